// The connection manifold: its losses, outlet segments, size, cabinet set and material.
#include "HzAnbindeverteiler.h"

#include "ArticleDbImport.h"
#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzRohr.h"
#include "HzStammdaten.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "NameRegistry.h"
#include "RohrNetzSystem.h"
#include "StLList.h"
#include "XDataFiler.h"
#include "os/CodePage.h"
#include "os/MessageBox.h"
#include "pipetables/PipeTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace heating {
namespace {

// Function-local static returned by reference, so the setter below can exchange it in place. It
// stays null until a hook is installed, and edit() then returns 2 without changing anything.
HzManifoldEditor& manifoldEditor() {
  static HzManifoldEditor editor = nullptr;
  return editor;
}

HzManifoldSetChooser& manifoldSetChooser() {
  static HzManifoldSetChooser chooser = nullptr;
  return chooser;
}

void manifoldNotice(const std::string& text) {
  hzUi().message(text, os::MB_OK | os::MB_ICONINFORMATION);
}

// Turns a table path into a table pointer. An empty path and any result other than MAT_OK both
// give null, so callers need to test only the pointer.
CMatTableBody* manifoldTable(const std::string& path) {
  CMatTableBody* table = nullptr;
  return !path.empty() && matdb::MatGetTable(table, nullptr, path.c_str()) == MAT_OK ? table : nullptr;
}

}  // namespace

// After the swap the parameter holds the previously installed hook, which goes back to the caller
// so that it can be reinstated later. The set chooser below works the same way.
HzManifoldEditor setHzManifoldEditor(HzManifoldEditor editor) {
  std::swap(editor, manifoldEditor());
  return editor;
}

HzManifoldSetChooser setHzManifoldSetChooser(HzManifoldSetChooser chooser) {
  std::swap(chooser, manifoldSetChooser());
  return chooser;
}

Anbindeverteiler::Anbindeverteiler(const std::string& typeName, const std::string& systemKey,
                                   const std::string& thirdText, const std::string& handle,
                                   std::unique_ptr<RESBUFCLASS> xdata)
    : mvkNetBauteil(typeName, systemKey, thirdText, handle, std::move(xdata), kHzAnbindeverteiler) {}

std::unique_ptr<mvkNetBauteil> Anbindeverteiler::create(const std::string& typeName,
                                                        const std::string& systemKey,
                                                        const std::string& thirdText,
                                                        const std::string& handle,
                                                        std::unique_ptr<RESBUFCLASS> xdata) {
  return std::make_unique<Anbindeverteiler>(typeName, systemKey, thirdText, handle, std::move(xdata));
}

// An index of -1 means that no set has been chosen, because 0 is a valid registry index. The
// segment pointers are dropped without being deleted.
void Anbindeverteiler::initValues() {
  setIndex = -1;
  zetaInlet = zetaOutlet = dpManifold = 0;
  for (HzRohrDimension& record : dimensions) record.Reset();
  segments.fill(nullptr);
  valuesSet = 1;
}

// Reads the block that storeXData() writes: three 4-byte values, followed in the 16-byte form by
// the set index. A 12-byte block is accepted too and leaves the index at -1. Any other size is
// refused before a member changes, which tells applyStammdaten() that nothing usable was stored.
bool Anbindeverteiler::readXData() {
  std::vector<uint8_t> block;
  if (!hzReadStoredBlock(xdata.get(), block) || (block.size() != 16 && block.size() != 12)) return false;
  std::memcpy(&zetaInlet, block.data(), 4);
  std::memcpy(&zetaOutlet, block.data() + 4, 4);
  std::memcpy(&dpManifold, block.data() + 8, 4);
  setIndex = -1;
  if (block.size() == 16) std::memcpy(&setIndex, block.data() + 12, 4);
  if (const CHeizungConfig* config = getHeizungConfig(); config && !config->stockList.empty())
    readArticleRecord(xdata.get(), articles->get(), config->stockList.c_str(), 0);
  return true;
}

// The offsets 0, 4, 8 and 12 must stay in step with readXData(). The 16-byte form is written every
// time, so an element read from a 12-byte block gains its set index with the next store.
bool Anbindeverteiler::storeXData() {
  std::vector<uint8_t> block(16);
  std::memcpy(block.data(), &zetaInlet, 4);
  std::memcpy(block.data() + 4, &zetaOutlet, 4);
  std::memcpy(block.data() + 8, &dpManifold, 4);
  std::memcpy(block.data() + 12, &setIndex, 4);
  return hzWriteStoredBlock(xdata.get(), block);
}

// Stored values are loaded first. Master data is then applied only if there was no readable block
// or if the configuration sets applyMasterData. In that second case it replaces stored values one
// attribute at a time, and an empty attribute leaves the stored value standing.
bool Anbindeverteiler::applyStammdaten(const HzStammdatensatz* record) {
  zetaInlet = zetaOutlet = dpManifold = 0;
  stammdaten = record;
  const bool stored = readXData();
  const CHeizungConfig* config = getHeizungConfig();
  if (record && (!stored || (config && config->applyMasterData)))
    for (const HzStammdatenAttribut& attribute : record->attributes) {
      const std::string value = hzLang(attribute.value.c_str());
      if (value.empty()) continue;
      // Only the first four characters count, compared without regard to case, so a tag with a
      // longer ending still matches.
      const std::string tag = attribute.tag.substr(0, 4);
      const float number = static_cast<float>(std::atof(value.c_str()));
      if (os::EqualNoCaseUtf8(tag, "#ZVE")) zetaInlet = number;
      if (os::EqualNoCaseUtf8(tag, "#ZVA")) zetaOutlet = number;
      // The attribute is scaled on the way in: a text of "15" is kept as 1500. The two zeta values
      // are taken over unscaled.
      if (os::EqualNoCaseUtf8(tag, "#DPP")) dpManifold = number * 100;
    }
  if (record && getDisplayName().empty()) setTypeName(record->description);
  return true;
}

bool Anbindeverteiler::isManifold(size_t connection) const {
  return neighbours[connection] && neighbours[connection]->typeCode == kHzAnbindeverteiler;
}

// Capped at the slot count because the result bounds the subscripts into neighbours, dimensions
// and segments, whatever the length of connections.
size_t Anbindeverteiler::connectionCount() const {
  return std::min(connections.size(), kHzNeighbourSlots);
}

// Has to hold before inletIndex is cast to size_t and used as a subscript.
bool Anbindeverteiler::validInlet() const {
  return inletIndex >= 0 && static_cast<size_t>(inletIndex) < connectionCount();
}

// A positive pressure drop takes precedence over the inlet zeta. Just one of the two is handed on,
// so the same resistance is not counted twice.
void Anbindeverteiler::calculate() {
  if (dpManifold > 0)
    calcValues->dpApparatus = dpManifold;
  else
    calcValues->zeta = zetaInlet;
}

// Collects the segment behind each outlet and charges zetaOutlet to it. The inlet slot stays null,
// since its resistance is handled in calculate(). A neighbouring manifold keeps its slot but gets
// no extra zeta. adoptDimension() and edit() rely on the pointers gathered here.
void Anbindeverteiler::resetCalcValues() {
  if (!getHzNetContainer()) return;
  materialResult = 0;
  for (size_t i = 0; i < connectionCount(); ++i) {
    segments[i] = nullptr;
    if (static_cast<int>(i) == inletIndex || !neighbours[i]) continue;
    segments[i] = neighbours[i]->segment;
    if (segments[i] && !isManifold(i)) segments[i]->extraZeta = zetaOutlet;
  }
}

// Compares by address and returns a pointer into this object's own array, so it is valid only as
// long as the manifold lives. adoptDimension() asks its neighbours the same question with itself
// as the argument.
HzRohrDimension* Anbindeverteiler::getConnectionRecord(const mvkNetBauteil* neighbour) {
  if (!neighbour) return nullptr;
  for (size_t i = 0; i < kHzNeighbourSlots; ++i)
    if (neighbours[i] == neighbour) return &dimensions[i];
  return nullptr;
}

// Works in two passes. The first gathers the records of all neighbours and returns -4 if one is
// missing, before any size has been touched. The second copies the sizes, so a failed call leaves
// the dimensions as they were.
int Anbindeverteiler::adoptDimension() {
  const size_t count = connectionCount();
  std::vector<const HzRohrDimension*> theirs(count, nullptr);
  for (size_t i = 0; i < count; ++i) {
    theirs[i] = neighbours[i] ? neighbours[i]->getConnectionRecord(this) : nullptr;
    if (!theirs[i]) return -4;
  }
  int16_t largest = 0;
  for (size_t i = 0; i < count; ++i) {
    // Copied only when the nominal size differs; with an equal size, this side keeps its own inner
    // diameter, display size and name.
    if (theirs[i]->dn != dimensions[i].dn) {
      dimensions[i].dn = theirs[i]->dn;
      dimensions[i].innerDiameter = theirs[i]->innerDiameter;
      dimensions[i].dnDisplay = theirs[i]->dnDisplay;
      dimensions[i].name = hzDnText(dimensions[i].dn);
    }
    largest = std::max(largest, dimensions[i].dn);
  }
  if (count > 0) {
    calcValues->dn = dimensions[0].dn;
    calcValues->dn2 = static_cast<int16_t>(dimensions[0].dnDisplay);
  }
  // The manifold reports a common size only if the inlet and all outlets to parts other than
  // manifolds have the largest size found. If all have 25, the result is 25; if one of them has
  // 20, both sizes become 0. Outlets into another manifold are exempt because they receive the
  // inlet size below.
  for (size_t i = 0; i < count; ++i)
    if ((!isManifold(i) || static_cast<int>(i) == inletIndex) && dimensions[i].dn != largest)
      calcValues->dn = calcValues->dn2 = 0;
  calcValues->innerDiameter = calcValues->area = 0;
  // An outlet that leads to another manifold passes the inlet size on, replacing what was copied
  // from the neighbour above. Its segment must then be resized and prepared again. That happens
  // only if resetCalcValues() has filled the slot.
  if (validInlet()) {
    const HzRohrDimension& inlet = dimensions[static_cast<size_t>(inletIndex)];
    for (size_t i = 0; i < count; ++i) {
      if (static_cast<int>(i) == inletIndex || !isManifold(i)) continue;
      dimensions[i].dn = inlet.dn;
      dimensions[i].innerDiameter = inlet.innerDiameter;
      dimensions[i].dnDisplay = inlet.dnDisplay;
      dimensions[i].name = inlet.name;
      if (mvkNetTeilstrecke* outlet = segments[i]) {
        outlet->adjustDimensions();
        outlet->spreadPipeVelocity();
        outlet->prepareCalculation();
      }
    }
  }
  return calcValues->dn;
}

// Outlets come first, joined by slashes, then an "x" and the inlet. With outlets 16 and 20 the
// text starts "16/20x" and the inlet size follows. The return value is the size of the last
// outlet, here 20, or 0 if there is none.
int Anbindeverteiler::getDimensionText(std::string& text) {
  text.clear();
  int last = 0;
  for (size_t i = 0; i < connectionCount(); ++i) {
    if (static_cast<int>(i) == inletIndex) continue;
    if (!text.empty()) text += "/";
    text += std::to_string(dimensions[i].dn);
    last = dimensions[i].dn;
  }
  if (validInlet()) text += "x" + hzDnText(dimensions[static_cast<size_t>(inletIndex)].dn);
  return last;
}

// The material belongs to the supply side, so a manifold with supplySide 0 adds nothing. The list
// size is compared to see whether the article set produced any position; if it did not, the
// general listing of the base class steps in.
void Anbindeverteiler::addBillOfMaterials(StLList& list, double factor) {
  if (supplySide == 0) return;
  const size_t before = list.GetSize();
  addArticleSetPositions(list, factor);
  if (list.GetSize() == before) mvkNetBauteil::addBillOfMaterials(list, factor);
}

// Returns 1 only when a set was chosen and stored. Every other way out gives 2.
int Anbindeverteiler::editConnections(ui::CWnd* parent) {
  if (supplySide == 0) {
    manifoldNotice(hzLang("Material bitte am Vorlauf editieren."));
    return 2;
  }
  CMatArtikelSet* set = articles->get();
  if (const CHeizungConfig* config = getHeizungConfig(); config && !config->stockList.empty())
    readArticleRecord(xdata.get(), set, config->stockList.c_str(), 0);
  // Lowers the calculation state to 2 at most. This happens before the choice, so it also takes
  // effect when the user cancels.
  if (CHeizungConfig* config = getHeizungConfig()) config->calcState = std::min(config->calcState, 2);
  NameRegistry& names = getHzConnectionSystemRegistry();
  std::string path;
  // A saved index may point to a table that can no longer be opened. The user is told, by name
  // where the path is known, and the reset to -1 lets the default search below run.
  if (setIndex >= 0) {
    path = names.getAt(setIndex);
    if (!manifoldTable(path)) {
      manifoldNotice(
          path.empty()
              ? hzLang("Gewählter Hersteller ist nicht mehr vorhanden!\nHersteller wird zurückgesetzt.")
              : hzFormatLang("Gewählter Hersteller %s ist nicht mehr vorhanden!\nHersteller wird "
                             "zurückgesetzt.",
                             path.c_str()));
      setIndex = -1;
    }
  }
  // The drawing variable has priority. Without it the path is built from the default system: for a
  // default item X it reads "Heizung.Systeme.X.VerteilerSchrankSets".
  if (setIndex == -1) {
    path.clear();
    if (MARVEKVARS* vars = getMarvekVars()) vars->getString("STDVERTEILER_HEIZUNG", &path, kVarsDrawingFirst);
    if (path.empty()) {
      const std::string systems = std::string("Heizung") + "." + "Systeme";
      MATHANDLE item = 0;
      const char* itemName = nullptr;
      // The default item's name is the system's table name (its short text is only a description).
      if (CMatTableBody* table = manifoldTable(systems);
          table && matdb::MatGetDefaultItem(item, table) == MAT_OK && item &&
          (itemName = matdb::MatHandleToString(item)) != nullptr)
        path = systems + "." + itemName + ".VerteilerSchrankSets";
    }
  }
  CMatTableBody* table = manifoldTable(path);
  if (!table) {
    manifoldNotice(hzLang("Keine Verteilerdaten vorhanden !\n"));
    return 2;
  }
  const HzManifoldSetChooser chooser = manifoldSetChooser();
  // One connection is the inlet, so a manifold with five connections asks for a set with four
  // outlets.
  const int outlets = static_cast<int>(connections.size()) - 1;
  if (!chooser || chooser(set, table, hzLang("Wählen Sie ein Verteiler-Set"), outlets, parent) != 1) return 2;
  // The index has to be set before storeXData(), which writes it into the block. The chosen
  // articles are saved separately, under the configured stock list.
  setIndex = names.findOrAdd(path);
  if (const CHeizungConfig* config = getHeizungConfig(); config && !config->stockList.empty())
    writeArticleRecord(xdata.get(), set, config->stockList.c_str(), 0);
  storeXData();
  return 1;
}

void Anbindeverteiler::determineMaterial() {
  CMatArtikelSet* own = articles->get();
  CMatArtikelSet* ofConnections = connectionArticles->get();
  // Emptied ahead of every exit, so sleeves from an earlier run cannot pile up.
  matdb::MatSet_RemoveAll(ofConnections);
  if (!pipeSystem) {
    mvkNetBauteil::determineMaterial();  // files the missing pipe system
    return;
  }
  if (const CHeizungConfig* config = getHeizungConfig(); config && !config->stockList.empty())
    readArticleRecord(xdata.get(), own, config->stockList.c_str(), 0);
  if (supplySide == 0) return;
  // The first outlet that is a pipe decides the pipe system for the whole manifold. The inlet is
  // passed over even if it is a pipe.
  const Rohr* pipe = nullptr;
  for (size_t i = 0; i < connectionCount() && !pipe; ++i)
    if (static_cast<int>(i) != inletIndex && neighbours[i] && neighbours[i]->typeCode == kHzRohr)
      pipe = dynamic_cast<const Rohr*>(neighbours[i]);
  // pipeSystem is cleared first so that the base method meets the same state as in the early exit
  // above.
  if (!pipe || !pipe->pipeSystem) {
    pipeSystem = nullptr;
    mvkNetBauteil::determineMaterial();
    return;
  }
  pipeSystem = pipe->pipeSystem;
  if (pipe->series && pipe->series->displayName == "Benutzerdefiniert")
    matdb::MatSelectRecord("USER");
  else if (const CHeizungConfig* config = getHeizungConfig())
    matdb::MatSelectRecord(config->manufacturer.c_str());
  std::vector<int32_t> values(connectionCount(), 0);
  collectPipeValues(values);
  // With two connections there is a single outlet, so the articles come straight from the two pipe
  // values, without a cabinet set or sleeves.
  if (connectionCount() == 2) {
    for (int twice = 0; twice < 2; ++twice)
      pipeSystem->collectArticleIds(own, static_cast<MATHANDLE>(values[0]), static_cast<MATHANDLE>(values[1]),
                                    false, 0);
    return;
  }
  CMatTableBody* systemTable = pipeSystem->GetSystemTable();
  // A table that came with the stored articles is kept. Otherwise the set saved under setIndex is
  // tried, then the set table of the pipe system, whose name is registered so that setIndex refers
  // to it.
  if (!own->table) {
    CMatTableBody* sets = manifoldTable(getHzConnectionSystemRegistry().getAt(setIndex));
    if (!sets && systemTable && matdb::MatGetTable(sets, systemTable, "VerteilerSchrankSets") == MAT_OK &&
        sets) {
      MATHANDLE item = 0;
      std::string name;
      if (matdb::MatGetDefaultItem(item, sets) == MAT_OK && matdb::MatGetTableName(name, sets) == MAT_OK)
        setIndex = getHzConnectionSystemRegistry().findOrAdd(name);
    }
    if (sets) own->table = sets;
  }
  const int outlets = static_cast<int>(connectionCount()) - 1;
  // Slot 0 holds the article end of the inlet and slots 1 to outlets those of the outlets, hence
  // one more entry than there are outlets.
  std::vector<MATHANDLE> ends(static_cast<size_t>(outlets) + 1, 0);
  if (!pipeSystem->addVerteilerArtikel(own, ends.data(), outlets, 0)) return;
  CMatTableBody* warm = nullptr;
  CMatTableBody* cold = nullptr;
  if (systemTable) {
    if (matdb::MatGetTable(warm, systemTable, "Schutztüllen, warm") != MAT_OK) warm = nullptr;
    if (matdb::MatGetTable(cold, systemTable, "Schutztüllen, kalt") != MAT_OK) cold = nullptr;
  }
  // The counter advances only for outlet pipes that deliver a value, so the ends are used up in
  // order and not by connection number. With the inlet at 0 and no pipe at 2, connections 1 and 3
  // take ends 1 and 2. Once the ends run out, 0 is passed.
  for (size_t i = 0, end = 1; i < connectionCount(); ++i) {
    if (!neighbours[i] || neighbours[i]->typeCode != kHzRohr) continue;
    int32_t value = 0;
    if (neighbours[i]->accessValue(130, &value, 0) == 0) continue;
    const bool inlet = static_cast<int>(i) == inletIndex;
    const MATHANDLE connection = inlet ? ends[0] : (end < ends.size() ? ends[end++] : 0);
    pipeSystem->collectArticleIds(own, connection, static_cast<MATHANDLE>(value), inlet, 0);
    pipeSystem->collectArticleIds(own, connection, static_cast<MATHANDLE>(value), false, 0);
    if (inlet || neighbours[i]->accessValue(55, nullptr, 0) != 1) continue;
    // Each outlet that gets this far can add one warm and one cold sleeve. They go into the
    // articles of the connections, not into the manifold's own set, and a missing sleeve table is
    // skipped.
    for (CMatTableBody* sleeves : {warm, cold}) {
      MATHANDLE pair[2] = {static_cast<MATHANDLE>(value), static_cast<MATHANDLE>(value)};
      MATHANDLE sizes[2] = {0, 0};
      MATHANDLE article = 0;
      if (sleeves && pipeSystem->findArticleForSizes(article, sleeves, pair, sizes, false, false) && article)
        matdb::MatSet_AddArticle(ofConnections, 1.0f, article, 0);
    }
  }
}

// The editor works on copies, so the members change only when it returns 1. resetCalcValues() must
// follow the assignment, because it carries the new zetaOutlet into the outlet segments.
int Anbindeverteiler::edit(ui::CWnd* parent) {
  float inlet = zetaInlet;
  float outlet = zetaOutlet;
  const HzManifoldEditor editor = manifoldEditor();
  const int result = editor ? editor(*this, inlet, outlet, parent) : 2;
  if (result != 1) return result;
  zetaInlet = inlet;
  zetaOutlet = outlet;
  storeXData();
  resetCalcValues();
  // Only the segments that received the new zeta need preparing again; those behind neighbouring
  // manifolds are left out.
  for (size_t i = 0; i < connectionCount(); ++i)
    if (segments[i] && !isManifold(i)) segments[i]->prepareCalculation();
  return result;
}

}  // namespace heating
