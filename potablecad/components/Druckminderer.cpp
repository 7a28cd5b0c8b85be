/*
 * Calculates the pressure loss of a pressure reducer, picks its valve from a catalogue series and
 * lists its articles. Master data and stored records supply lossValue, setLoss and lossFlags;
 * master data also supplies the series in armaturListe. checkDesign turns these into losses in
 * calcRecord, from which the pressure attributes are read. Whether armaturListe has entries
 * decides what lossValue means: a zeta without a series, the chosen DN with one. Losses are held
 * in Pa and flows in m³/s, while the series works in mbar and m³/h, hence the factors 100 and
 * 3600.
 */
#include "Druckminderer.h"
#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "BomPositions.h"
#include "Config1988.h"
#include "MatArtikelSet.h"
#include "StLList.h"

#include "ArmaturBauteil.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ModuleHelpers.h"
#include "MvkSubStr.h"
#include "NetModelHooks.h"
#include "PressureDisplay.h"
#include "XDataFiler.h"

#include <cmath>
#include <cstdio>

namespace {
// Filled as raw bytes, so field order and types must match the stored type data; the assertion
// catches a changed size only.
struct DruckmindererBlock {
  float lossValue;
  float setLoss;
  int32_t lossFlags;
};
static_assert(sizeof(DruckmindererBlock) == 12);

// Passed to the series choice in mbar, unlike the losses in the fields: 200 mbar are 20000 Pa.
constexpr double kDruckmindererSizingLimit = 200.0;  // mbar
}  // namespace

std::unique_ptr<mvkNetBauteil> createDruckminderer(const std::string& typeName, const std::string& systemKey,
                                                   const std::string& thirdName, const std::string& handle,
                                                   std::unique_ptr<RESBUFCLASS> entityData) {
  return createComponentOf<Druckminderer>(typeName, systemKey, thirdName, handle, std::move(entityData));
}

Druckminderer::Druckminderer(const std::string& typeName, const std::string& systemKey,
                             const std::string& thirdName, const std::string& handle,
                             std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwDruckminderer) {
  initType();
}

void Druckminderer::initType() {
  lossValue = 0;
  setLoss = 0;
  lossFlags = 0;
  anschluss[0] = AnschlussDaten();
  anschluss[1] = AnschlussDaten();
  armaturListe.RemoveAll();
  dimensionFlag = 1;
}

int Druckminderer::readTypeXData() {
  DruckmindererBlock block{};
  // If the block cannot be read, the fields keep their present values and 0 goes back to the
  // caller.
  if (!readTypeXDataBlock(*this, &block, sizeof block)) return 0;
  lossValue = block.lossValue;
  setLoss = block.setLoss;
  lossFlags = block.lossFlags;
  return 1;
}

int Druckminderer::applyStammdaten(const BauteilStammdatensatz* record) {
  lossValue = 0;
  setLoss = 0;
  lossFlags = 0;
  bool apply = false;
  if (!beginArmaturStammdaten(*this, armaturListe, record, apply)) return 0;
  // -1 means that no #ZTA was taken over, which keeps a genuine zeta of 0 apart from a missing
  // one.
  double masterZeta = -1;
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    if (key == "#ZTA") {
      if (apply) masterZeta = stammdatenNumber(value);
    } else if (key == "#DPP") {
      // The master data gives mbar and the field holds Pa: 250 becomes 25000.
      if (apply) setLoss = static_cast<float>(stammdatenNumber(value) * 100);
    } else if (key != "#ZTD" && key != "#ZPD" && key != "#POD") {
      applyArmaturKey(*this, armaturListe, key, value);
    }
  });
  completeArmaturStammdaten(*this, armaturListe, *record);
  // Decided only once the list is complete, because with entries lossValue is read as a DN: a zeta
  // of 2.5 would ask for DN 2.
  if (armaturListe.entries.empty() && masterZeta >= 0) lossValue = static_cast<float>(masterZeta);
  return 1;
}

CArmatur* Druckminderer::chooseType(int chosenDn) const {
  if (!calcRecord) return nullptr;
  return chooseArmaturEntry(armaturListe, chosenDn, kDruckmindererSizingLimit, calcRecord->peakFlow * 3600,
                            armaturReferenceDn(anschluss));
}

AnschlussDaten* Druckminderer::getAnschlussData(mvkNetBauteil* asker) {
  return armaturAnschlussOf(*this, anschluss, asker);
}

int16_t Druckminderer::getDnText() {
  return static_cast<int16_t>(takeArmaturDimensions(*this, anschluss, true));
}

int Druckminderer::getDimensionText(std::string& text) const {
  return armaturConnectionText(anschluss, text);
}

int Druckminderer::checkDesign() {
  if (!calcRecord) return 99;
  resetArmaturCalcRecord(*this);
  BerechnungsWerte& record = *calcRecord;
  if (armaturListe.entries.empty()) {
    // Without a series the flag selects one form of loss: lossValue as a zeta, or setLoss as a
    // constant loss in Pa.
    if (lossFlags == 0)
      record.zetaSum = lossValue;
    else
      record.constantLoss = setLoss;
    return 99;
  }
  // Set before the type is chosen, so the flag stays 1 even if no type is found below.
  lossFlags = 1;
  const CArmatur* type = chooseType(static_cast<int>(lossValue));
  if (!type || !(type->kvs > 0)) return 99;
  const double loss = armaturKvLoss(record.peakFlow * 3600, type->kvs);
  record.additionalLoss = static_cast<float>(loss);
  // An unset loss takes over the loss of the chosen type at peak flow. Later runs find it above 0
  // and only compare it.
  if (!(setLoss > 0)) {
    setLoss = static_cast<float>(loss);
  } else if (std::round(setLoss / 100.0) < std::round(loss / 100)) {
    // Both losses were compared in whole mbar, the precision of the text: 20020 Pa set and 20040
    // Pa needed both round to 200, so no hint appears.
    addArmaturHint(
        armaturInstallationReportList(), *this,
        formatLangText("Druckminderer Nr. %.ld: Der eingestellte Druckverlust muss bei dem gewählten "
                       "Typ (kvs/ Spitzenvolumenstrom)\n mindestens %.0f mbar betragen.",
                       static_cast<long>(getNumber()) + 1, loss / 100));
  }
  return 99;
}

bool Druckminderer::getAttributeValue(const std::string& tag, std::string& value) const {
  // With a series lossValue holds a DN, so the tag is left to the base.
  if (tag == "ZETA" && armaturListe.entries.empty()) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", roundToDecimals(lossValue, 2));
    value = text;
    return true;
  }
  if (tag == "DP" || tag == "DP+") {
    std::string number;
    formatPressure(number, calcRecord ? calcRecord->constantLoss + calcRecord->singleLoss : 0.0f, -1);
    value = tag == "DP+" ? number + " " + getPressureUnitText(-1) : number;
    return true;
  }
  return mvkNetBauteil::getAttributeValue(tag, value);
}

int Druckminderer::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  // Floats come first, then the integer, exactly as writeData stores them; changing one side alone
  // would misread stored records.
  return readArmaturItems(filer, {&lossValue, &setLoss}, {&lossFlags});
}

int Druckminderer::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  return filer.recordKind() == 2 ? writeArmaturItems(filer, {lossValue, setLoss}, {lossFlags})
                                 : filer.status();
}

// Bill of materials: the articles of both sets (the first under the valve data's record), then the
// reducer's own position of the base.
bool Druckminderer::addBillOfMaterials(StLList& components, StLList& articles, double factor) {
  CMatArtikelSet* own = getArticleSet();
  CMatArtikelSet* material = getConnectionArticleSet();
  const bool listed = !own->IsEmpty() || !material->IsEmpty();
  if (listed) {
    const double quantity = bom::multiplied(*this, factor);
    // currentRecordTexts depends on the selected record, so the valve record must be selected
    // before its manufacturer is read. The second set needs the catalogue record selected in the
    // same way.
    matdb::MatSelectRecord(armaturListe.shortKey.c_str());
    bom::addArticlePositions(components, own, quantity, bom::currentRecordTexts().manufacturer,
                             armaturListe.shortKey);
    const std::string catalogueId = getC1988Config().catalogueId;
    selectCatalogueRecord();
    bom::addArticlePositions(components, material, quantity, bom::currentRecordTexts().manufacturer,
                             catalogueId);
  }
  systemKey = "1988";
  // The articles are listed above: the base adds the own position only.
  StLList listedAbove;
  return mvkNetBauteil::addBillOfMaterials(components, listed ? listedAbove : articles, factor);
}

// ---- Material determination ----

#include "MaterialDetermination.h"

void Druckminderer::determineMaterial(int32_t*) {
  std::vector<int32_t> sizes;
  if (!beginMaterialDetermination(*this, sizes, true, true)) return;
  // Repeats the choice made in checkDesign, so the material fits the calculated type as long as
  // flow and lossValue are unchanged.
  addCatalogueValveMaterial(*this, armaturListe, chooseType(static_cast<int>(lossValue)), sizes, false);
}
