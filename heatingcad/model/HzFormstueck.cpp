// The fitting: its loss coefficient, the dimensions it passes between its pipes, its article.
#include "HzFormstueck.h"

#include "ArticleDbImport.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzRohr.h"
#include "HzStammdaten.h"
#include "MatArtikelSet.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace heating {
namespace {

// The hook is returned by reference so that setHzFittingEditor can swap it in place. It starts as
// nullptr, and edit answers 2 for as long as no editor is set.
HzFittingEditor& fittingEditor() {
  static HzFittingEditor editor = nullptr;
  return editor;
}

}  // namespace

// Hands back the editor that was set before, so a caller can put it back later. After the swap the
// parameter holds the old pointer.
HzFittingEditor setHzFittingEditor(HzFittingEditor editor) {
  std::swap(editor, fittingEditor());
  return editor;
}

// The editor works on a copy of the coefficient. Only result 1 takes the copy over and writes it
// to the drawing data; with another result the fitting keeps its old value.
int Formstueck::edit(ui::CWnd* parent) {
  double zeta = zetaValue;
  const HzFittingEditor editor = fittingEditor();
  const int result = editor ? editor(*this, zeta, parent) : 2;
  if (result == 1) {
    zetaValue = zeta;
    storeZeta();
  }
  return result;
}

Formstueck::Formstueck(const std::string& typeName, const std::string& systemKey,
                       const std::string& thirdText, const std::string& handle,
                       std::unique_ptr<RESBUFCLASS> xdata)
    : mvkNetBauteil(typeName, systemKey, thirdText, handle, std::move(xdata), kHzFormstueck) {}

std::unique_ptr<mvkNetBauteil> Formstueck::create(const std::string& typeName, const std::string& systemKey,
                                                  const std::string& thirdText, const std::string& handle,
                                                  std::unique_ptr<RESBUFCLASS> xdata) {
  return std::make_unique<Formstueck>(typeName, systemKey, thirdText, handle, std::move(xdata));
}

// The two dimension pointers refer to records that neighbours hand out, so they start empty and
// are filled by adoptDimension.
void Formstueck::initValues() {
  zetaValue = 0;
  dimensionA = dimensionB = nullptr;
  valuesSet = 0;
}

// The stored block begins with the raw bytes of the zeta double. A shorter block counts as not
// stored and leaves zetaValue untouched, which is why applyStammdaten sets it to 0 first.
bool Formstueck::readXData() {
  std::vector<uint8_t> block;
  if (!hzReadStoredBlock(xdata.get(), block) || block.size() < sizeof zetaValue) return false;
  std::memcpy(&zetaValue, block.data(), sizeof zetaValue);
  return true;
}

bool Formstueck::storeZeta() {
  std::vector<uint8_t> block(sizeof zetaValue);
  std::memcpy(block.data(), &zetaValue, sizeof zetaValue);
  return hzWriteStoredBlock(xdata.get(), block);
}

// A stored zeta wins over the master record unless the configuration asks for master data. With
// 0.5 stored and 1.2 in the record the result is 0.5, or 1.2 with applyMasterData on. Without a
// stored block the record's value is used.
bool Formstueck::applyStammdaten(const HzStammdatensatz* record) {
  zetaValue = 0;
  const bool stored = readXData();
  const CHeizungConfig* config = getHeizungConfig();
  const bool takeMaster = !stored || (config && config->applyMasterData);
  if (record) {
    for (const HzStammdatenAttribut& attribute : record->attributes) {
      const std::string value = hzLang(attribute.value.c_str());
      if (value.empty()) continue;
      if (takeMaster && attribute.tag == "#ZTA") zetaValue = std::atof(value.c_str());
      // This flag is not part of the stored block, so it is read from the record whether or not
      // master data takes precedence.
      if (attribute.tag == "#DMW") valuesSet = std::atoi(value.c_str()) != 0 ? 1 : 0;
    }
    if (getDisplayName().empty()) typeName = record->description;
  }
  return true;
}

void Formstueck::calculate() {
  calcValues->side = supplySide;
  calcValues->zeta = static_cast<float>(zetaValue);
}

// Tells a neighbour which dimension it meets here. A reducer answers from its own two records.
// Other fittings pass the question on to the far side, so a row of fittings is walked until a
// component answers with a record of its own or an open end gives nullptr. A component that is not
// connected here also gets nullptr.
HzRohrDimension* Formstueck::getConnectionRecord(const mvkNetBauteil* neighbour) {
  if (!neighbour) return nullptr;
  const bool at0 = neighbours[0] == neighbour;
  const bool at1 = neighbours[1] == neighbour;
  if (isReducer()) return at0 ? dimensionA : at1 ? dimensionB : nullptr;
  // Not reducing: each side is given what the other side's neighbour gives.
  if (at1) return neighbours[0] ? neighbours[0]->getConnectionRecord(this) : nullptr;
  if (at0) return neighbours[1] ? neighbours[1]->getConnectionRecord(this) : nullptr;
  return nullptr;
}

// Returns the common nominal size, 0 when the two sides differ, or -4 when a neighbour or a record
// is missing. The records stay with the neighbours; just the pointers are kept here.
int Formstueck::adoptDimension() {
  mvkNetBauteil* first = neighbours[0];
  mvkNetBauteil* second = neighbours[1];
  if (!first || !second) return -4;
  if (isReducer()) {
    dimensionA = first->getConnectionRecord(this);
    dimensionB = second->getConnectionRecord(this);
  } else if (first->typeCode == kHzRohr) {
    // A pipe on one side settles both sides, and side 0 is asked first. With no pipe on either
    // side the pointers keep what they had, which after initValues is nullptr and leads to -4.
    dimensionA = dimensionB = first->getConnectionRecord(this);
  } else if (second->typeCode == kHzRohr) {
    dimensionA = dimensionB = second->getConnectionRecord(this);
  }
  if (!dimensionA || !dimensionB) return -4;
  if (dimensionA->dn == dimensionB->dn) {
    calcValues->dn = dimensionA->dn;
    calcValues->dn2 = static_cast<int16_t>(dimensionA->dnDisplay);
  } else {
    // Two different sizes have no single nominal value, so a reducer from 25 to 20 reports 0 here;
    // its sizes are read from dimensionA and dimensionB.
    calcValues->dn = calcValues->dn2 = 0;
  }
  calcValues->innerDiameter = calcValues->area = 0;
  return calcValues->dn;
}

// Equal sides give the name of the dimension, different sides give both sizes joined by "x". The
// return value is the size of side 0 even for a reducer, and 0 while a record is missing.
int Formstueck::getDimensionText(std::string& text) {
  text.clear();
  if (!dimensionA || !dimensionB) return 0;
  if (dimensionA->dn != dimensionB->dn) {
    if (dimensionA->dn > 0) text = hzDnText(dimensionA->dn);
    if (dimensionB->dn > 0) text += "x" + hzDnText(dimensionB->dn);
  } else if (dimensionA->dn > 0) {
    text = dimensionA->name;
  }
  return dimensionA->dn;
}

// Finds the fitting's article for the two connected pipes, then the accessories and sleeves that
// go with it. Both sets are emptied first, so an early return leaves no articles from an earlier
// run.
void Formstueck::determineMaterial() {
  CMatArtikelSet* own = articles->get();
  CMatArtikelSet* ofConnections = connectionArticles->get();
  matdb::MatSet_RemoveAll(own);
  matdb::MatSet_RemoveAll(ofConnections);
  if (!pipeSystem) {
    mvkNetBauteil::determineMaterial();  // files the missing pipe system
    return;
  }
  if (materialResult) return;
  std::vector<int32_t> values(2, 0);
  if (!collectPipeValues(values)) return;
  if (values.size() < 2) values.resize(2, 0);
  // A side without a pipe value borrows the other side's, so the search below has two ends: {0, 7}
  // becomes {7, 7}. With both at 0 nothing changes.
  if (values[0] == 0) values[0] = values[1];
  if (values[1] == 0) values[1] = values[0];
  CMatTableBody* systemTable = pipeSystem->GetSystemTable();
  CMatTableBody* fittings = nullptr;
  const std::string fittingTable = stammdaten ? stammdaten->materialText : std::string();
  MATHANDLE pair[2] = {static_cast<MATHANDLE>(values[0]), static_cast<MATHANDLE>(values[1])};
  MATHANDLE sizes[2] = {0, 0};
  MATHANDLE article = 0;
  if (!systemTable || fittingTable.empty() ||
      matdb::MatGetTable(fittings, systemTable, fittingTable.c_str()) != MAT_OK || !fittings ||
      !pipeSystem->findArticleForSizes(article, fittings, pair, sizes, false, false) || !article) {
    // Without a matching article the name falls back to the master record's description, and the
    // key and third text are cleared so they don't keep describing an article found earlier.
    if (stammdaten && !stammdaten->description.empty()) setTypeName(stammdaten->description);
    setSystemKey("");
    setThirdText("");
    return;
  }
  assignArticle(article);
  matdb::MatSet_AddArticle(own, 1.0f, article, 0);
  if (isReducer()) {
    addConnectionAccessory(ofConnections, pair[0], pair[1]);
  } else {
    // The accessory is looked up between each pipe and the fitting's own end. An end that is still
    // 0 adds nothing, because addConnectionAccessory returns on a zero handle.
    addConnectionAccessory(ofConnections, pair[0], sizes[0]);
    addConnectionAccessory(ofConnections, pair[1], sizes[1]);
  }
  pipeSystem->collectArticleIds(ofConnections, pair[0], sizes[0], false, 0);
  pipeSystem->collectArticleIds(ofConnections, sizes[1], pair[1], false, 0);

  CMatTableBody* sleeves = nullptr;
  const char* sleeveTable = supplySide == 0 ? "Schutztüllen, kalt" : "Schutztüllen, warm";
  if (matdb::MatGetTable(sleeves, systemTable, sleeveTable) != MAT_OK || !sleeves) return;
  // The values are read afresh because an open side may have been filled from the other one above,
  // and sleeves need what belongs to each side itself.
  values.assign(values.size(), 0);
  collectPipeValues(values);
  for (size_t i = 0; i < values.size() && i < neighbours.size(); ++i) {
    // Sleeves are added per side, and just where the neighbour answers 1 to code 55.
    if (!neighbours[i] || neighbours[i]->accessValue(55, nullptr, 0) != 1) continue;
    MATHANDLE sleevePair[2] = {static_cast<MATHANDLE>(values[i]), static_cast<MATHANDLE>(values[i])};
    MATHANDLE ends[2] = {0, 0};
    MATHANDLE sleeve = 0;
    if (pipeSystem->findArticleForSizes(sleeve, sleeves, sleevePair, ends, false, false) && sleeve)
      matdb::MatSet_AddArticle(ofConnections, 1.0f, sleeve, 0);
  }
}

}  // namespace heating
