/*
 * Models a two-connection valve whose resistance comes from a single zeta, a fixed pressure loss
 * or a zeta looked up by nominal size. Master data and the stored type block fill the loss mode
 * and the size tables, and getEffectiveZeta reduces them to the one coefficient that the design
 * check and the circulation calculation share. The connection records must hold their sizes first,
 * because the larger of the two selects the table line. The article tables filled from the same
 * master data are a second source for material determination, and the bill of materials lists the
 * valve's article sets.
 */
#include "Ventil.h"
#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "BomPositions.h"
#include "MatArtikelSet.h"
#include "StLList.h"

#include "AnschlussPaar.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ModuleHelpers.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PressureDisplay.h"
#include "ReportUtil.h"
#include "XDataFiler.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
// The type-data block: loss mode, zeta, pressure loss (Pa); the older block ends after the zeta.
struct VentilBlock {
  int32_t lossMode;
  float zeta;
  float pressureLoss;
};
// The block is filled as raw bytes, so three fields of four bytes must lie without padding; a new
// or wider field would shift what is read from stored drawings.
static_assert(sizeof(VentilBlock) == 12);

// A master-data entry "size:value[:third]" split at its colons.
struct VentilEntry {
  int size = 0;
  std::string value;
  std::string third;
};

// "50:3.2:7" gives size 50, value "3.2" and third "7"; "50" alone gives only the size. Text that
// does not start with a number gives size 0, which the callers drop.
VentilEntry splitVentilEntry(const std::string& text) {
  VentilEntry entry;
  const size_t first = text.find(':');
  entry.size = std::atoi(text.substr(0, first).c_str());
  if (first == std::string::npos) return entry;
  const size_t second = text.find(':', first + 1);
  entry.value = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (second != std::string::npos) entry.third = text.substr(second + 1);
  return entry;
}

// Compares only the first four characters of the key, so a key with a suffix still matches. The
// expected text must itself be exactly four characters long.
bool ventilKeyIs(const std::string& key, const char* expected) {
  return key.compare(0, 4, expected) == 0;
}
}  // namespace

std::unique_ptr<mvkNetBauteil> createVentil(const std::string& typeName, const std::string& systemKey,
                                            const std::string& thirdName, const std::string& handle,
                                            std::unique_ptr<RESBUFCLASS> entityData) {
  // A failed allocation of the object yields an empty pointer instead of an exception, so callers
  // have to test the result.
  return std::unique_ptr<mvkNetBauteil>(
      new (std::nothrow) Ventil(typeName, systemKey, thirdName, handle, std::move(entityData)));
}

Ventil::Ventil(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
               const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwVentil) {
  initType();
}

void Ventil::initType() {
  lossMode = kGivenZeta;
  zeta = 0;
  pressureLoss = 0;
  tableSizes.fill(0);
  tableZetas.fill(0);
  tableThirdValues.fill(0);
  articleSizes.fill(0);
  for (std::string& number : articleNumbers) number.clear();
  dimensionFlag = 0;
}

int Ventil::readTypeXData() {
  VentilBlock block{};
  // The older block has 8 bytes, the mode and the zeta at four bytes each. The block is zeroed
  // beforehand so that the field it lacks has a defined value. On failure the members stay as they
  // were.
  if (!readTypeXDataBlock(*this, &block, sizeof block, 8)) return 0;
  lossMode = block.lossMode;
  zeta = block.zeta;
  pressureLoss = block.pressureLoss;  // 0 from the older block
  return 1;
}

// A size of 0 ends the table, so a valid line can never have size 0. A full table has no end mark,
// which is why the index is tested before the element is read.
int Ventil::tableCount() const {
  int count = 0;
  while (count < kTableSize && tableSizes[count] != 0) ++count;
  return count;
}

// Takes the last line whose size does not exceed dn, which is the nearest smaller size as long as
// the lines ascend; nothing here sorts them. With sizes 15, 25 and 40, DN 32 gives index 1, and DN
// 10 falls back to index 0. Only an empty table gives -1.
int Ventil::findTableEntry(int dn) const {
  const int count = tableCount();
  if (count == 0) return -1;
  int found = 0;
  for (int i = 0; i < count; ++i)
    if (tableSizes[i] <= dn) found = i;
  return found;
}

int Ventil::getNominalSize() const {
  return std::max(anschluss[0].dn, anschluss[1].dn);
}

// The table mode is compared as a whole value before single bits are tested. After that bit 2 wins
// over bit 1, so a mode with both bits set gives 0.
float Ventil::getEffectiveZeta() const {
  if (lossMode == kZetaFromTable) {
    const int entry = findTableEntry(getNominalSize());
    return entry < 0 ? 0.0f : tableZetas[entry];
  }
  if (lossMode & 2) return 0;
  if (lossMode & 1) return zeta;
  return 0;
}

// The entry must be a valid table index, as it is not checked. A third value below 1 counts as
// absent and its column is left out.
std::string Ventil::formatTableLine(int entry) const {
  char text[64];
  if (tableThirdValues[entry] >= 1)
    std::snprintf(text, sizeof text, "DN%3d\t%5.2f\t%d", tableSizes[entry],
                  static_cast<double>(tableZetas[entry]), tableThirdValues[entry]);
  else
    std::snprintf(text, sizeof text, "DN%3d\t%5.2f", tableSizes[entry],
                  static_cast<double>(tableZetas[entry]));
  return text;
}

// Clears the tables, reads the stored type block and then goes through the record, so that later
// sources override earlier ones. Without a record only the cleared state remains and the result is
// 0.
int Ventil::applyStammdaten(const BauteilStammdatensatz* record) {
  stammdaten = record;
  lossMode = kGivenZeta;
  zeta = 0;
  tableSizes.fill(0);
  tableZetas.fill(0);
  tableThirdValues.fill(0);
  articleSizes.fill(0);
  // The -1 makes the first slot non-zero, which addBillOfMaterials tests, while determineMaterial
  // skips it because it is smaller than a real nominal size. The first accepted "#BSN" entry
  // overwrites it.
  articleSizes[0] = -1;
  if (!record) return 0;
  // Whether a type block was found decides, through stammdatenApply, if the record may set the
  // single zeta and the loss mode. The tables are filled in either case.
  const bool apply = stammdatenApply(readTypeXData());
  if (apply) materialText2.clear();
  int zetaCount = 0;
  int articleCount = 0;
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    if (ventilKeyIs(key, "#ZTA")) {
      if (apply) {
        zeta = static_cast<float>(stammdatenNumber(value));
        lossMode = kGivenZeta;
      }
    } else if (ventilKeyIs(key, "#DMW")) {
      dimensionFlag = std::atoi(value.c_str()) != 0 ? 1 : 0;
    } else if (ventilKeyIs(key, "#ZTD") || ventilKeyIs(key, "#ZPD")) {
      const VentilEntry entry = splitVentilEntry(value);
      const float entryZeta = static_cast<float>(stammdatenNumber(entry.value));
      // The return leaves only this callback, so the remaining entries are still handled. A line
      // of size 0 must not be stored because it would end the table early for tableCount.
      if (entry.size == 0 || entryZeta == 0 || zetaCount >= kTableSize) return;
      tableSizes[zetaCount] = static_cast<int16_t>(entry.size);
      tableZetas[zetaCount] = entryZeta;
      if (ventilKeyIs(key, "#ZPD"))
        tableThirdValues[zetaCount] = static_cast<int16_t>(std::atoi(entry.third.c_str()));
      ++zetaCount;
      // Entries take effect in record order: if the record has both a single zeta and table lines,
      // the last one seen sets the mode.
      if (apply) lossMode = kZetaFromTable;
    } else if (ventilKeyIs(key, "#HER")) {
      systemKey = value;
    } else if (ventilKeyIs(key, "#MMD")) {
      materialText2 = value;
    } else if (ventilKeyIs(key, "#BSN")) {
      const VentilEntry entry = splitVentilEntry(value);
      if (entry.size == 0 || entry.value.empty() || articleCount >= kTableSize) return;
      articleSizes[articleCount] = static_cast<int16_t>(entry.size);
      articleNumbers[articleCount] = entry.value;
      ++articleCount;
    }
  });
  if (zetaCount == 0) lossMode = kGivenZeta;
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  // The record keeps no manufacturer of its own: the "#HER" entry is the only source.
  if (materialText2.empty()) materialText2 = record->materialDbId;
  if (materialText2.empty()) materialText2 = "USER";
  return 1;
}

AnschlussDaten* Ventil::getAnschlussData(mvkNetBauteil* asker) {
  return findAnschlussRecord(*this, anschluss, 2, asker);
}

int16_t Ventil::getDnText() {
  const int16_t dn = takePairSizes(*this, anschluss, AnschlussPaarRegel{});
  // -4 is handed on without a design check. Otherwise the check runs at once, because new sizes
  // can select another table line and so another zeta.
  if (dn == -4) return dn;
  checkDesign();
  return dn;
}

int Ventil::getDimensionText(std::string& text) const {
  text = formatSizePair(anschluss[0].dn, anschluss[1].dn, "/");
  return anschluss[0].dn;
}

int Ventil::queryConnection(int request, void* argument, mvkNetBauteil* neighbour) {
  if (request == 61) return lossMode >= kGivenPressureLoss ? 1 : 0;
  return mvkNetBauteil::queryConnection(request, argument, neighbour);
}

// Needs an existing calcRecord. The fixed loss goes into constantLoss only in the fixed-loss mode;
// otherwise a leftover value in pressureLoss has no effect.
int Ventil::checkDesign() {
  calcRecord->mediumFlags = medium;
  calcRecord->zetaSum = getEffectiveZeta();
  calcRecord->constantLoss = hasFixedPressureLoss() ? pressureLoss : 0.0f;
  determinePressureLoss();
  return 99;
}

// Does nothing outside circulation. The reset has to come before the zeta losses are entered, or
// it would wipe them out.
void Ventil::determinePressureLoss() {
  if (!zirkRecord) return;
  zirkRecord->Reset();
  const float effective = getEffectiveZeta();
  calcRecord->zetaSum = effective;
  setCirculationZetaLosses(*this, effective);
  if (!hasFixedPressureLoss() || pressureLoss <= 0) return;
  // A fixed loss is not counted in circulation, as the hint tells the user. Both operating states
  // are zeroed before the report list is looked up, so this also holds when there is nowhere to
  // post the hint.
  zirkRecord->betrieb.dpArmaturen = 0;
  zirkRecord->desinfektion.dpArmaturen = 0;
  mvkNetContainer* network = getNetContainer();
  mvkReportUtil* messages =
      network && network->firstZirkAnlage ? network->firstZirkAnlage->getReportList() : nullptr;
  if (!messages) return;
  messages->addHint(
      23, langText("Hinweis Berechnung"),
      formatLangText("Armatur Nr. %d (%s) kann innerhalb von Zirkulationskreisen\n nicht mit festem "
                     "Druckverlust verwendet werden.\n Druckverlust wird nicht berücksichtigt.",
                     getNumber() + 1, getDisplayName().c_str()),
      0, 0, this, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}

// The loss coefficient of the loss mode; a given pressure loss posts a hint.
bool Ventil::zirkLossTerm(ZirkLossTerm& term) const {
  // typeid compares the exact class, so an object of a class derived from Ventil is turned down
  // too. The term is left untouched whenever the result is false.
  if (typeid(*this) != typeid(Ventil) || hasFixedPressureLoss()) return false;
  term.area = dimension.getFlowArea();
  term.zeta = getEffectiveZeta();
  return true;
}

bool Ventil::getAttributeValue(const std::string& tag, std::string& value) const {
  if (zetaAttribute(tag, zeta, value)) return true;
  return componentPressureLossAttribute(*this, tag, value) || mvkNetBauteil::getAttributeValue(tag, value);
}

// The items must be read in the order writeData writes them: zeta, pressure loss, mode. Records of
// a kind other than 2 carry none of them.
int Ventil::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  // A missing item leaves its field and those behind it as they were.
  if (filer.status() == kFilerOk) filer.readFloat(zeta);
  if (filer.status() == kFilerOk) filer.readFloat(pressureLoss);
  int mode = lossMode;
  if (filer.status() == kFilerOk && filer.readInt32(mode) == kFilerOk) lossMode = mode;
  return filer.status();
}

int Ventil::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  filer.writeFloat(zeta);
  filer.writeFloat(pressureLoss);
  filer.writeInt32(lossMode);
  return filer.status();
}

// Bill of materials: the articles of both sets under the valve's record; without own articles the
// base's positions, named by the master data's alternative designation when the valve has article sizes.
bool Ventil::addBillOfMaterials(StLList& components, StLList& articles, double factor) {
  CMatArtikelSet* own = getArticleSet();
  if (own->IsEmpty()) {
    const std::string alternative = stammdaten && stammdaten->alternativeDesignation
                                        ? *stammdaten->alternativeDesignation
                                        : std::string();
    if (articleSizes[0] == 0 || alternative.empty())
      return mvkNetBauteil::addBillOfMaterials(components, articles, factor);
    // The three names are exchanged only for the base call. They must be restored on each way out,
    // or the valve would keep the alternative name.
    const std::string keptType = typeName, keptSystem = systemKey, keptArticle = articleName;
    typeName = alternative;
    systemKey.clear();
    articleName.clear();
    const bool added = mvkNetBauteil::addBillOfMaterials(components, articles, factor);
    typeName = keptType;
    systemKey = keptSystem;
    articleName = keptArticle;
    return added;
  }
  const double quantity = bom::multiplied(*this, factor);
  std::string dimensionText;
  const int nominalSize = getDimensionText(dimensionText);
  for (CMatArtikelSet* set : {own, getConnectionArticleSet()}) {
    // The valve's record is selected again for each set before that set is expanded. Only the own
    // articles carry the dimension text and nominal size; the connection articles go in without
    // them.
    matdb::MatSelectRecord(materialText2.c_str());
    matdb::MatSet_ExpandSets(set);
    if (set == own)
      bom::addArticlePositions(components, set, quantity, systemKey, materialText2, dimensionText,
                               nominalSize);
    else
      bom::addArticlePositions(components, set, quantity, systemKey, materialText2);
  }
  return true;
}

// ---- Material determination ----

#include "ArticleDbImport.h"
#include "MatArtikelSet.h"
#include "MaterialDetermination.h"
#include "RohrNetzSystem.h"

// The article of the master data's table for the two pipe sizes, else the one the own size table keeps
// for the larger nominal size (its connection types from the pipe system).
void Ventil::determineMaterial(int32_t*) {
  std::vector<int32_t> sizes;
  if (!beginMaterialDetermination(*this, sizes, true, true)) return;
  selectCatalogueRecord();
  CMatTableBody* sleeves = getSleeveTable(medium == kTwKalt);
  CMatTableBody* table = getMaterialTable(getMaterialKey());
  MATHANDLE pair[2] = {static_cast<MATHANDLE>(sizes[0]), static_cast<MATHANDLE>(sizes[1])};
  MATHANDLE types[2] = {0, 0};
  MATHANDLE article = 0;
  if (!table || !pipeSystem->FindArticleForConnections(article, table, pair, types, false, false)) {
    article = 0;
    const int dn = std::max(anschluss[0].dn, anschluss[1].dn);
    for (size_t i = 0; i < articleSizes.size() && articleSizes[i] != 0; ++i) {
      // Takes the first size that is at least dn, so the list should ascend: with 20, 25, 40 and
      // 50, DN 32 gets the article for 40. The search ends there even if that slot has no article
      // number.
      if (articleSizes[i] < dn) continue;
      if (!articleNumbers[i].empty()) {
        // The article number is resolved under the valve's own record, so that record has to be
        // selected before the lookup.
        matdb::MatSelectRecord(materialText2.c_str());
        article = matdb::MatStringToHandle(articleNumbers[i].c_str());
        pipeSystem->GetArticleConnections(article, types);
      }
      break;
    }
  }
  if (article) {
    addTwoWayArticle(*this, article, types, pair, sleeves, sizes);
  } else {
    resetArticleTexts();
  }
  // Goes back to the catalogue record, since the size table search may have left the valve's own
  // record selected.
  selectCatalogueRecord();
}
