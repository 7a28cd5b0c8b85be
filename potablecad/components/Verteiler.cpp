/*
 * Models a drinking-water manifold: one inflow connection, several outlets, and the resistances,
 * sizes and articles that follow from them. Master data and the entity's type data fill the two
 * zeta values first; checkDesign then hands the outlet zeta to the neighbouring segments and the
 * inlet zeta to the calculation record. getDnText copies the neighbours' sizes into the connection
 * array, which getDimensionText later reads. determineMaterial can join a nearby manifold as
 * partner, so that a cold and a warm one share one cabinet set. chooseManifoldSet lets the user
 * pick that set and stores it with the entity.
 */
#include "Verteiler.h"
#include "BomPositions.h"
#include "MatArtikelSet.h"
#include "StLList.h"

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "Config1988.h"
#include "ModuleHelpers.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "Teilstrecke.h"
#include "Tstueck.h"
#include "XDataFiler.h"
#include "ZetaReferenz.h"
#include "ZirkDaten.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {
#pragma pack(push, 1)
// Mirrors the stored bytes, so field order and packing must stay: three floats at offsets 0, 4 and
// 8, the set index at 12.
struct VerteilerBlock {
  float values[3];
  int32_t setIndex;
};
#pragma pack(pop)
static_assert(sizeof(VerteilerBlock) == 16);

// The neighbour's own segment link comes first; the network is searched just when that link is
// missing. Null means no neighbour, no network or no segment found, and determineZetas skips such
// a connection.
mvkNetTeilstrecke* verteilerSegmentOf(mvkNetBauteil* neighbour) {
  if (!neighbour) return nullptr;
  if (neighbour->owningSegment) return neighbour->owningSegment;
  mvkNetContainer* network = getNetContainer();
  return network ? network->findTeilstreckeOf(neighbour) : nullptr;
}
}  // namespace

std::unique_ptr<mvkNetBauteil> createVerteiler(const std::string& typeName, const std::string& systemKey,
                                               const std::string& thirdName, const std::string& handle,
                                               std::unique_ptr<RESBUFCLASS> entityData) {
  // With nothrow a failed allocation yields an empty pointer instead of an exception, so callers
  // have to test the result.
  return std::unique_ptr<mvkNetBauteil>(
      new (std::nothrow) Verteiler(typeName, systemKey, thirdName, handle, std::move(entityData)));
}

Verteiler::Verteiler(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
                     const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwVerteiler) {
  initType();
}

void Verteiler::initType() {
  zetaAus.reset();
  zetaEin.reset();
  std::fill(std::begin(typeValues), std::end(typeValues), 0.0f);
  for (AnschlussDaten& data : anschluss) data = AnschlussDaten();
  setPresets[0] = setPresets[1] = 0;
  dimensionFlag = 1;
}

// Returns 0 when no block is found; typeValues then keep what they held, while setIndex is already
// back at -1.
int Verteiler::readTypeXData() {
  setIndex = -1;
  VerteilerBlock block{};
  // Twelve bytes are the three floats alone, so a block that ends before the set index is accepted
  // here too.
  const int found = readTypeXDataBlock(*this, &block, sizeof block, 12);
  if (found) {
    // The floats are copied before the second read, because that read reuses the same buffer.
    std::copy(std::begin(block.values), std::end(block.values), typeValues);
    // The older block has no set index; its missing bytes read as 0, which is no set chosen.
    if (readTypeXDataBlock(*this, &block, sizeof block)) setIndex = block.setIndex;
  }
  return found;
}

// Starts from cleared values, so a null record leaves the manifold without type data and returns
// 0. With a record, readTypeXData runs first and its result goes into stammdatenApply, which
// decides whether the record's zetas replace the user values.
int Verteiler::applyStammdaten(const BauteilStammdatensatz* record) {
  stammdaten = record;
  zetaAus.reset();
  zetaEin.reset();
  std::fill(std::begin(typeValues), std::end(typeValues), 0.0f);
  if (!record) return 0;
  const bool apply = stammdatenApply(readTypeXData());
  // The text is cleared just when the record applies; otherwise an earlier text survives unless
  // #MMD replaces it.
  if (apply) materialText2.clear();
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    if (key == "#ZVE" && apply)
      zetaEin.setUser(stammdatenNumber(value));
    else if (key == "#ZVA" && apply)
      zetaAus.setUser(stammdatenNumber(value));
    else if (key == "#MMD")
      materialText2 = value;
    else if (key == "#HER")
      systemKey = value;
  });
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  // materialText2 is never left empty here. determineMaterial compares it with the catalogue in
  // use before it looks for that catalogue's own set.
  if (materialText2.empty()) materialText2 = "USER";
  return 1;
}

// Sums are zeroed before determineZetas fills zetaSum. determinePressureLoss comes last, since it
// passes that sum on to the circulation.
int Verteiler::checkDesign() {
  if (!calcRecord) calcRecord = std::make_unique<BerechnungsWerte>();
  calcRecord->mediumFlags = medium;
  calcRecord->zetaSum = 0;
  calcRecord->constantLoss = 0;
  determineZetas();
  determinePressureLoss();
  return 99;
}

// Splits the resistance by side: the outlet zeta is written into each neighbouring segment, the
// inlet zeta into this manifold's own record. User values survive, as just the determined part is
// reset.
void Verteiler::determineZetas() {
  zetaAus.resetDetermined();
  zetaEin.resetDetermined();
  const int method = getC1988Config().method;
  for (int i = 0; i < getConnectionCount() && i < kConnections; ++i) {
    mvkNetBauteil* neighbour = nullptr;
    if (!getAnschlussObject(i, neighbour) || !neighbour) continue;
    mvkNetTeilstrecke* segment = verteilerSegmentOf(neighbour);
    // The segment that contains the manifold is left out; its share is the inlet zeta, set after
    // the loop.
    if (!segment || segment == owningSegment) continue;
    // These methods look the zeta up by pipe system, the segment's zeta source and the outlet
    // segment's nominal size, so outlets of different size can get different values. Without an
    // owning segment there is no source to look up, and neither branch sets a value.
    if ((method == C1988Config::kDin1988_300 || method == C1988Config::kSvgw) && owningSegment) {
      if (mvkNetBauteil* pipe = owningSegment->firstPipe()) pipeSystem = pipe->pipeSystem;
      std::string reference;
      owningSegment->getZetaSource(reference);
      ZetaResult result;
      if (CZetaReferenz::GetInstance().LookupZeta(pipeSystem, reference.c_str(), "STV",
                                                  static_cast<int16_t>(segment->dimension.dn), result)) {
        zetaAus.determined = result.zeta;
        zetaAus.source = result.source;
      }
    } else if (method == C1988Config::kDin1988_3 || method == C1988Config::kVewin) {
      // A flat value that needs no table: unless a user value overrides it, every outlet segment
      // gets 0.5 whatever its size.
      zetaAus.determined = 0.5;
      zetaAus.source = 0;
    }
    // Written inside the loop, because zetaAus holds the value for the current connection and may
    // change with the next.
    segment->additionalZeta = static_cast<float>(zetaAus.effective());
  }
  if (calcRecord) calcRecord->zetaSum = static_cast<float>(zetaEin.effective());
}

void Verteiler::determinePressureLoss() {
  // Without a circulation record there is nothing to do. Otherwise the zetas are determined again,
  // so the method does not depend on checkDesign having run just before.
  if (!zirkRecord) return;
  zirkRecord->Reset();
  determineZetas();
  setCirculationZetaLosses(*this, calcRecord ? calcRecord->zetaSum : 0.0f);
}

bool Verteiler::getAttributeValue(const std::string& tag, std::string& value) const {
  // In a circulation the manifold shows its losses of normal operation.
  if (componentPressureLossAttribute(*this, tag, value, true)) return true;
  char text[32];
  if (tag == "ZETAEIN" || tag == "ZETAAUS") {
    // Index 0 is the inlet and 1 the outlet value. Both come from the type data, not from the
    // zetas determined for the calculation.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(typeValues[tag == "ZETAEIN" ? 0 : 1]));
    value = text;
    return true;
  }
  return mvkNetBauteil::getAttributeValue(tag, value);
}

int Verteiler::checkConnections() {
  // int{kConnections} gives std::min two arguments of the same type. The limit keeps the check
  // within the connections the array can hold.
  if (getNetContainer()) checkPipesOnly(*this, std::min(getConnectionCount(), int{kConnections}));
  return 0;
}

AnschlussDaten* Verteiler::getAnschlussData(mvkNetBauteil* asker) {
  const int index = findConnectionOf(*this, asker);
  // Null stands for an asker that is not connected here, or for a connection beyond the array.
  return index >= 0 && index < kConnections ? &anschluss[index] : nullptr;
}

// Takes the sizes over from the neighbours and derives the manifold's own. Returns the common DN,
// 0 when the connections differ, or -4 when the neighbours' sizes could not be taken. With no
// connections the stored DN is returned unchanged.
int16_t Verteiler::getDnText() {
  const int count = std::min(getConnectionCount(), int{kConnections});
  if (count <= 0) return static_cast<int16_t>(dimension.dn);
  if (!takeNeighbourSizes(*this, anschluss, count, formatDnText)) return -4;
  int largest = 0;
  for (int i = 1; i < count; ++i)
    if (anschluss[i].dn > anschluss[largest].dn) largest = i;
  const bool leadingValid = inflowConnection >= 0 && inflowConnection < count;
  dimension.dn = anschluss[0].dn;
  for (int i = 0; i < count; ++i) {
    mvkNetBauteil* neighbour = nullptr;
    const bool manifold =
        getAnschlussObject(i, neighbour) && neighbour && neighbour->getType() == kTwVerteiler;
    // A neighbouring manifold does not count as a differing size unless it feeds this one. Pipes
    // of 25, 25 and 20 give 0, because the third differs from the largest; if the 20 belongs to an
    // outlet-side manifold, the result stays 25.
    if ((!manifold || i == inflowConnection) && anschluss[i].dn != anschluss[largest].dn) dimension.dn = 0;
  }
  // The diameters follow the inflow when it is known, otherwise the largest connection, so they
  // are set even when the DN is 0.
  const int main = leadingValid ? inflowConnection : largest;
  dimension.innerDiameter = anschluss[main].innerDiameter * 0.001;
  dimension.outerDiameter = anschluss[main].outerDiameter * 0.001;
  // Connections to other manifolds take over the inflow's size. This has to come after the
  // comparison above, which works on the sizes as the neighbours reported them.
  if (leadingValid)
    for (int i = 0; i < count; ++i) {
      mvkNetBauteil* neighbour = nullptr;
      if (i == main || !getAnschlussObject(i, neighbour) || !neighbour ||
          neighbour->getType() != kTwVerteiler)
        continue;
      anschluss[i].filledDn = anschluss[main].filledDn;
      anschluss[i].innerDiameter = anschluss[main].innerDiameter;
      anschluss[i].dn = anschluss[main].dn;
      anschluss[i].dimensionText = formatDnText(anschluss[i].dn);
    }
  return static_cast<int16_t>(dimension.dn);
}

// Reads the sizes getDnText stored and takes nothing from the neighbours itself, so it shows the
// state of the last such call.
int Verteiler::getDimensionText(std::string& text) const {
  const int count = std::min(getConnectionCount(), int{kConnections});
  int index = inflowConnection;
  if (index < 0 || index >= count) {
    // Without a leading connection the main one: the largest.
    index = 0;
    for (int i = 1; i < count; ++i)
      if (anschluss[i].dn > anschluss[index].dn) index = i;
  }
  text = formatDnText(anschluss[index].dn);
  return anschluss[index].dn;
}

int Verteiler::readData(mvkDbXDataFiler& filer) {
  // The manifold's own fields follow the base's in records of kind 2 and in no other; reading them
  // elsewhere would consume foreign data.
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  filer.readDouble(zetaEin.user);
  filer.readDouble(zetaAus.user);
  filer.readFloat(typeValues[2]);
  filer.readInt32(setIndex);
  return filer.status();
}

// Order and types must match readData exactly, as the values carry no names. The first two type
// values are not part of this record.
int Verteiler::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  filer.writeDouble(zetaEin.user);
  filer.writeDouble(zetaAus.user);
  filer.writeFloat(typeValues[2]);
  filer.writeInt32(setIndex);
  return filer.status();
}

// Bill of materials: the articles of both sets; without articles the base's positions, which the
// partner of a cabinet pair leaves to the other manifold.
bool Verteiler::addBillOfMaterials(StLList& components, StLList& articles, double factor) {
  // determineMaterial sets this flag on the manifold it takes as partner, whose pipes are already
  // covered by the set of the one that found it.
  if (getFlagA()) return false;
  if (!getArticleSet()->IsEmpty() || !getConnectionArticleSet()->IsEmpty()) {
    bom::addCatalogueSetPositions(*this, components, articles, bom::multiplied(*this, factor));
    return true;
  }
  if (partner) return true;
  return mvkNetBauteil::addBillOfMaterials(components, articles, factor);
}

// ---- Material determination ----

#include "ArticleDbImport.h"
#include "Config1988.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "MaterialDetermination.h"
#include "NetCapture.h"
#include "PipeSystemRegistry.h"
#include "RohrNetzSystem.h"

namespace {

// The size list handed to the cabinet set: cold inflow, cold outlets, warm inflow, warm outlets.
constexpr size_t kVerteilerSizeList = 34;

// True just for a neighbour that is a pipe and answers the query. The size is zeroed first, so it
// is defined on failure too.
bool verteilerPipeSize(mvkNetBauteil& manifold, int index, int32_t& size) {
  mvkNetBauteil* neighbour = manifold.getNeighbour(index);
  size = 0;
  return neighbour && neighbour->isRohr() && neighbour->queryConnection(21, &size, &manifold) != 0;
}

// Accepts a null pipe, so callers can pass a neighbour unchecked; an answer other than 1 means no
// sleeve.
bool verteilerPipeAsksSleeve(mvkNetBauteil& manifold, mvkNetBauteil* pipe) {
  int32_t asks = 0;
  return pipe && pipe->queryConnection(24, &asks, &manifold) && asks == 1;
}

// The first pipe's pipe system on a connection other than the inflow; null when there is none.
CRohrNetzSystem* verteilerOutletSystem(const Verteiler& manifold) {
  const int inflow = Verteiler::getInflowIndex(&manifold);
  for (int i = 0; i < manifold.getNeighbourCount() && i < 16; ++i) {
    if (i == inflow) continue;
    const mvkNetBauteil* neighbour = manifold.getNeighbour(i);
    // The first outlet pipe decides, even if its own pipe system is null; callers therefore test
    // the result.
    if (neighbour && neighbour->isRohr()) return neighbour->pipeSystem;
  }
  return nullptr;
}

// The sizes of one manifold's pipes: the inflow's to the inflow entry, the outlets' from the first
// outlet entry on.
void verteilerFillSizes(Verteiler& manifold, int outlets, std::vector<MATHANDLE>& list, size_t inflowEntry,
                        size_t outletEntry) {
  const int inflow = Verteiler::getInflowIndex(&manifold);
  for (int i = 0; i <= outlets && i < 16; ++i) {
    int32_t size = 0;
    // A connection without a usable pipe leaves no gap. With inflow 0 and outlets 1 to 3, where 2
    // is no pipe, connection 1 goes to the first outlet entry and 3 to the second.
    if (!verteilerPipeSize(manifold, i, size)) continue;
    // A reference, so that the increment below moves the outlet position itself; the inflow entry
    // stays put.
    size_t& entry = i == inflow ? inflowEntry : outletEntry;
    if (entry < list.size()) list[entry] = static_cast<MATHANDLE>(size);
    if (i != inflow) ++entry;
  }
}

}  // namespace

int Verteiler::getInflowIndex(const Verteiler* manifold) {
  // With no known inflow, connection 0 counts as the inflow, also for a null manifold.
  return manifold && manifold->inflowConnection >= 0 ? manifold->inflowConnection : 0;
}

// Finds the cabinet set and joins the pipes to it. The set name is sought in falling priority: the
// set chosen earlier, the catalogue's own set, the drawing's standard, then the default of the
// pipe system. Connection articles are rebuilt on each run, while stored articles of the main set
// are read back.
void Verteiler::determineMaterial(int32_t*) {
  CMatArtikelSet* set = getArticleSet();
  matdb::MatSet_RemoveAll(getConnectionArticleSet());
  coldOutletCount = warmOutletCount = 0;
  if (!checkMaterialPipeSystem(pipeSystem)) return;
  if (getDisplayName().find(langText("Kreuzung")) != std::string::npos) {
    matdb::MatSet_RemoveAll(set);
    return;
  }
  C1988Config& config = getC1988Config();
  const bool stored = readStoredArticles(*this, set);
  const bool cold = medium == kTwKalt;

  // With two connections there is nothing to distribute: a transition between both sizes is
  // enough, plus a sleeve on the outlet side if the pipe asks for one.
  if (getConnectionCount() == 2) {
    // At least two entries, since sizes[0] and sizes[1] are read below however few neighbours
    // there are.
    std::vector<int32_t> sizes(std::max<size_t>(neighbours.size(), 2), 0);
    if (!hasPipeWithConnection(sizes)) return;
    addTransition(static_cast<MATHANDLE>(sizes[0]), static_cast<MATHANDLE>(sizes[1]), true);
    for (int i = 0; i < 2; ++i) {
      mvkNetBauteil* pipe = getNeighbour(i);
      if (i == getInflowIndex(this) || !pipe || !pipe->isRohr() || !verteilerPipeAsksSleeve(*this, pipe) ||
          !pipe->pipeSystem)
        continue;
      addSleeve(getSleeveTable(cold, pipe->pipeSystem), sizes[static_cast<size_t>(i)]);
    }
    return;
  }

  Verteiler* other = nullptr;
  // A radius of 0 turns pairing off. The first manifold within reach in capture order is taken,
  // which need not be the nearest.
  if (config.manifoldSearchRadius > 0) {
    const double tolerance = config.manifoldSearchRadius * getDrawingUnit(false, kVarsDrawingFirst);
    if (mvkNetErfassung* capture = getNetErfassung())
      for (const auto& component : capture->components) {
        auto* candidate = dynamic_cast<Verteiler*>(component.get());
        if (!candidate || candidate == this || candidate->getType() != kTwVerteiler ||
            candidate->getCenter().distanceTo(getCenter()) > tolerance)
          continue;
        other = candidate;
        break;
      }
  }
  // Both sides are linked, so either one can reach the other later. The partner's stored articles
  // are used just when this manifold has none of its own.
  if (other) {
    other->setFlagA(1);
    partner = other;
    other->partner = this;
    if (!stored) readStoredArticles(*other, set);
  }
  // This manifold fills one of the two roles by its medium; the other role stays null without a
  // partner.
  Verteiler* coldManifold = cold ? this : other;
  Verteiler* warmManifold = cold ? other : this;

  CRohrNetzSystem* system = verteilerOutletSystem(*this);
  if (!checkMaterialPipeSystem(system)) return;
  CMatTableBody* systemTable = system->GetSystemTable();
  // One connection is the inflow, hence the minus one: four connections make three outlets.
  if (coldManifold) coldOutletCount = coldManifold->getConnectionCount() - 1;
  if (warmManifold) warmOutletCount = warmManifold->getConnectionCount() - 1;

  std::string name = getPipeSystemRegistry().getAt(setIndex);
  CMatTableBody* kept = nullptr;
  if (!name.empty() && matdb::MatGetTable(kept, nullptr, name.c_str()) == MAT_OK && kept &&
      matdb::MatGetParentTable(matdb::MatGetParentTable(kept)) != systemTable) {
    name.clear();
    matdb::MatSet_RemoveAll(set);
    set->table = nullptr;
  }
  if (name.empty() && materialText2 == config.catalogueId) {
    const char* systemName = matdb::MatGetTableNameStr(systemTable);
    const std::string key = getMaterialKey();
    CMatTableBody* own = nullptr;
    if (systemName && !key.empty() &&
        matdb::MatGetTable(own, systemTable, ("VerteilerSchrankSets." + key).c_str()) == MAT_OK && own)
      name = config.catalogueId + "\\DIN1988.Systeme." + systemName + ".VerteilerSchrankSets." + key;
  }
  if (name.empty() && config.catalogueId != "USER")
    if (MARVEKVARS* vars = getMarvekVars()) vars->getString("STDVERTEILER_1988", &name, kVarsDrawingFirst);
  if (!name.empty()) {
    CMatTableBody* table = nullptr;
    set->table = matdb::MatGetTable(table, nullptr, name.c_str()) == MAT_OK ? table : nullptr;
  }

  std::vector<MATHANDLE> list(kVerteilerSizeList, 0);
  // A manifold without connections has an outlet count of -1, which would turn into a huge index
  // when converted to size_t.
  const size_t coldCount = static_cast<size_t>(std::max(coldOutletCount, 0));
  if (coldManifold) verteilerFillSizes(*coldManifold, coldOutletCount, list, 0, 1);
  if (warmManifold)
    verteilerFillSizes(*warmManifold, warmOutletCount, list, coldManifold ? coldCount + 1 : 0,
                       coldManifold ? coldCount + 2 : 1);

  // Reached without a table when no name was found or the name could not be resolved. The default
  // set is then also stored as the drawing's standard, so later manifolds start from it.
  if (!set->table) {
    CMatTableBody* sets = getMaterialTable("VerteilerSchrankSets", system);
    MATHANDLE item = 0;
    CMatTableBody* table = nullptr;
    const char* itemName = nullptr;
    if (sets && matdb::MatGetDefaultItem(item, sets) == MAT_OK &&
        (itemName = matdb::MatHandleToString(item)) && matdb::MatGetTable(table, sets, itemName) == MAT_OK &&
        table) {
      set->table = table;
      std::string tableName;
      matdb::MatGetTableName(tableName, table);
      if (MARVEKVARS* vars = getMarvekVars())
        vars->setString("STDVERTEILER_1988", &tableName, kVarsDrawingFirst, 0);
    }
  }
  if (!set->table) return;
  // In a pair the cold manifold carries the cabinet set; the warm one gives up its articles, or
  // the cabinet would be counted twice.
  if (coldManifold && warmManifold && medium == kTwWarm) {
    matdb::MatSet_RemoveAll(set);
    return;
  }
  if (!system->UpdateManifoldSet(set, list.data(), coldOutletCount, warmOutletCount)) return;

  size_t next = 1;
  auto joinPipes = [&](Verteiler& manifold, int outlets, bool coldTable) {
    CMatTableBody* sleeves = getSleeveTable(coldTable, system);
    const int inflow = getInflowIndex(&manifold);
    int32_t size = 0;
    if (verteilerPipeSize(manifold, inflow, size)) {
      addTransition(list[static_cast<size_t>(inflow)], static_cast<MATHANDLE>(size), true);
      if (verteilerPipeAsksSleeve(manifold, manifold.getNeighbour(inflow))) addSleeve(sleeves, size, system);
    }
    for (int i = 0; i <= outlets && i < 16; ++i) {
      // Skips the same connections as verteilerFillSizes, which made no entry for them, so next
      // must not advance here either.
      if (i == inflow || !verteilerPipeSize(manifold, i, size)) continue;
      addTransition(static_cast<MATHANDLE>(size), next < list.size() ? list[next] : 0, false, system);
      ++next;
      // Outlets get a sleeve without being asked; the inflow gets one just when its pipe requests
      // it.
      addSleeve(sleeves, size, system);
    }
  };
  if (coldManifold) joinPipes(*coldManifold, coldOutletCount, true);
  next = coldCount + 1;
  if (warmManifold) joinPipes(*warmManifold, warmOutletCount, false);
}

#include "ComponentEditors.h"
#include "EntityUtil.h"
#include "cad/Database.h"
#include "os/CodePage.h"

// Opens the set dialog with the best known set preselected. Returns 2 for a crossing, which has no
// sets, otherwise the dialog's result; 1 means a choice was made and stored.
int Verteiler::chooseManifoldSet(ui::CWnd* parent) {
  if (getDisplayName().find(langText("Kreuzung")) != std::string::npos) {
    showNoSetsNotice(parent);
    return 2;
  }
  // The warm manifold of a pair has no set of its own, so the choice is made on its partner.
  if (partner && medium == kTwWarm) return partner->chooseManifoldSet(parent);
  CMatArtikelSet* set = getArticleSet();
  readStoredArticles(*this, set);
  C1988Config& config = getC1988Config();
  // Lowers the calculation level to kSized at most; a lower level stays as it is.
  if (config.calcLevel > C1988Config::kSized) config.calcLevel = C1988Config::kSized;
  MARVEKVARS* vars = getMarvekVars();
  auto standardSet = [vars] {
    std::string name;
    if (vars) vars->getString("STDVERTEILER_1988", &name, kVarsDrawingFirst);
    return name;
  };
  std::string path;
  if (config.catalogueId == "JRG_" || config.catalogueId == "GFJG") {
    const CRohrNetzSystem* system = verteilerOutletSystem(*this);
    const char* systemName = system ? matdb::MatGetTableNameStr(system->GetSystemTable()) : nullptr;
    const std::string block = getEntityBlockName(getHandle());
    // For these catalogues the drawing block's name, compared without regard to case, selects the
    // variant. Any other block, or a missing outlet system, leads to the standard set.
    const char* variant = os::EqualNoCaseUtf8(block, "VV_JRG3")   ? "V07"
                          : os::EqualNoCaseUtf8(block, "VV_JRG4") ? "V08"
                                                                  : nullptr;
    if (systemName && variant)
      path = std::string("JRG_\\DIN1988.Systeme.") + systemName + ".VerteilerSchrankSets." + variant;
    else
      path = standardSet();
  } else {
    path = setIndex >= 0 ? getPipeSystemRegistry().getAt(setIndex) : standardSet();
  }
  // Last resort: the cabinet sets of the default heating system. If that fails too, the path stays
  // empty and the dialog is still opened.
  if (path.empty()) {
    const std::string systems = std::string("Heizung") + "." + "Systeme";
    CMatTableBody* table = nullptr;
    MATHANDLE item = 0;
    const char* itemName = nullptr;
    if (matdb::MatGetTable(table, nullptr, systems.c_str()) == MAT_OK && table &&
        matdb::MatGetDefaultItem(item, table) == MAT_OK && (itemName = matdb::MatHandleToString(item)))
      path = systems + "." + itemName + ".VerteilerSchrankSets";
  }
  CMatTableBody* table = nullptr;
  set->table = matdb::MatGetTable(table, nullptr, path.c_str()) == MAT_OK ? table : nullptr;
  if (set->table) matdb::MatGetTableName(path, set->table);
  if (partner)
    for (int i = 0; i < 2; ++i)
      if (setPresets[i] == 0) setPresets[i] = partner->setPresets[i];
  const intptr_t result =
      matdb::Import<22, intptr_t(CMatArtikelSet*, CMatTableBody*, const char*, const char*, int, int,
                                 int)>::Call(set, nullptr, nullptr,
                                             langText("Verteiler-Set auswählen").c_str(),
                                             static_cast<int>(setPresets[0]), static_cast<int>(setPresets[1]),
                                             0);
  if (result == 1) {
    // The chosen table is read back from the set the dialog worked on. setIndex has to be updated
    // before writeToEntity, because writeData stores it, and the article record has to be in
    // entityData before the extended data are written.
    std::string chosen;
    if (set->table) matdb::MatGetTableName(chosen, set->table);
    setIndex = getPipeSystemRegistry().findOrAdd(chosen);
    writeToEntity(cad::workingDatabase(), {2, 8, 9});
    writeArticleRecord(entityData.get(), set, config.stockList.c_str(), 0);
    writeXDataToEntity();
  }
  return static_cast<int>(result);
}
