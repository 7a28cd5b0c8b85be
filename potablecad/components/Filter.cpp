/*
 * Calculates the pressure loss of a filter, and of the system separator that shares its code, and
 * warns when the chosen size is too small. Without a valve series the loss is a lump sum or is
 * scaled from the reference point dpMax and vMax; with a series it follows from the kvs of the
 * chosen entry. checkDesign needs a calcRecord with the peak flow and leaves its losses there for
 * the attributes. isSeparator switches the texts, the rounding of the nominal flow and the length
 * of the stored record.
 */
#include "Filter.h"
#include "BomPositions.h"
#include "MatArtikelSet.h"
#include "StLList.h"

#include "ArmaturBauteil.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "MvkSubStr.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PressureDisplay.h"
#include "SystemTrenner.h"
#include "XDataFiler.h"

#include <cmath>
#include <cstdio>

namespace {
// The type-data block of filter and separator.
struct FilterBlock {
  // dpMax in Pa and vMax in m³/s form one point of the loss curve: the component loses dpMax when
  // vMax flows through it.
  float dpMax;
  float vMax;
  int32_t nennweite;
  int32_t pauschal;
};
static_assert(sizeof(FilterBlock) == 16);

constexpr float kFilterLumpSum = 20000;       // Pa at the design flow
// 30000 Pa are 300 mbar, so an entry may exceed the sizing limit of 200 mbar by half before a hint
// appears.
constexpr double kFilterHintLoss = 30000;     // Pa
constexpr double kFilterSizingLimit = 200.0;  // mbar
}  // namespace

std::unique_ptr<mvkNetBauteil> createFilter(const std::string& typeName, const std::string& systemKey,
                                            const std::string& thirdName, const std::string& handle,
                                            std::unique_ptr<RESBUFCLASS> entityData) {
  return createComponentOf<Filter>(typeName, systemKey, thirdName, handle, std::move(entityData));
}

std::unique_ptr<mvkNetBauteil> createSystemTrenner(const std::string& typeName, const std::string& systemKey,
                                                   const std::string& thirdName, const std::string& handle,
                                                   std::unique_ptr<RESBUFCLASS> entityData) {
  return createComponentOf<SystemTrenner>(typeName, systemKey, thirdName, handle, std::move(entityData));
}

Filter::Filter(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
               const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData, uint16_t typeCode)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), typeCode) {
  initType();
}

void Filter::initType() {
  dpMax = kFilterLumpSum;
  vMax = 0;
  nennweite = 0;
  // 1 selects the lump sum in checkDesign; any other value makes it scale the loss from dpMax and
  // vMax.
  pauschal = 1;
  kvEingabe = 0;
  anschluss[0] = AnschlussDaten();
  anschluss[1] = AnschlussDaten();
  armaturListe.RemoveAll();
  dimensionFlag = 0;
}

int Filter::readTypeXData() {
  FilterBlock block{};
  if (!readTypeXDataBlock(*this, &block, sizeof block)) return 0;
  dpMax = block.dpMax;
  vMax = block.vMax;
  nennweite = block.nennweite;
  pauschal = block.pauschal;
  return 1;
}

int Filter::applyStammdaten(const BauteilStammdatensatz* record) {
  // The defaults are set before the early return, so a failed start does not leave the values of
  // an earlier record in place.
  dpMax = kFilterLumpSum;
  nennweite = 0;
  kvEingabe = 0;
  vMax = 0;
  pauschal = 1;
  bool apply = false;
  if (!beginArmaturStammdaten(*this, armaturListe, record, apply)) return 0;
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    if (key == "#DPM") {
      // Converts mbar to Pa: 200 in the master data becomes 20000.
      if (apply) dpMax = static_cast<float>(stammdatenNumber(value) * 100);
    } else if (key != "#ZTD" && key != "#ZPD" && key != "#POD") {
      applyArmaturKey(*this, armaturListe, key, value);
    }
  });
  completeArmaturStammdaten(*this, armaturListe, *record);
  return 1;
}

// The callers pass nennweite as chosenDn. The result is null without a calcRecord, since the peak
// flow is part of the choice, so callers must test it.
CArmatur* Filter::chooseArmatur(int chosenDn) const {
  if (!calcRecord) return nullptr;
  return chooseArmaturEntry(armaturListe, chosenDn, kFilterSizingLimit, calcRecord->peakFlow * 3600,
                            armaturReferenceDn(anschluss));
}

AnschlussDaten* Filter::getAnschlussData(mvkNetBauteil* asker) {
  return armaturAnschlussOf(*this, anschluss, asker);
}

int16_t Filter::getDnText() {
  return static_cast<int16_t>(takeArmaturDimensions(*this, anschluss));
}

int Filter::getDimensionText(std::string& text) const {
  text.clear();
  if (armaturListe.entries.empty()) return armaturConnectionText(anschluss, text);
  // With a series the text stays empty and only the DN is returned, or 0 if no entry was found.
  // getDisplayName therefore adds a size only when there is no series.
  const CArmatur* entry = chooseArmatur(nennweite);
  return entry ? entry->dn : 0;
}

std::string Filter::getDisplayName() const {
  std::string size;
  getDimensionText(size);
  const std::string name = mvkNetBauteil::getDisplayName();
  return size.empty() ? name : name + " " + size;
}

int Filter::checkDesign() {
  if (!calcRecord) return 99;
  BerechnungsWerte& record = *calcRecord;
  record.mediumFlags = medium;
  // Cleared first because the paths below set at most one of the losses; otherwise a value from an
  // earlier run would remain in the sum.
  record.constantLoss = 0;
  record.additionalLoss = 0;
  record.singleLoss = 0;
  const double flow = record.peakFlow;
  if (armaturListe.entries.empty()) {
    if (pauschal == 1) {
      // The reference point moves along with the flow, so the lump sum is 20000 Pa at whatever
      // peak flow, and DPMAX and VMAX show the current design point.
      dpMax = kFilterLumpSum;
      vMax = static_cast<float>(flow);
      record.constantLoss = kFilterLumpSum;
    } else if (vMax > 0) {
      // The loss grows with the square of the flow: 20000 Pa at 0.001 m³/s gives 5000 Pa at 0.0005
      // m³/s. Taking the absolute value of one factor keeps the sign of a reversed flow, and the
      // test of vMax above prevents a division by 0.
      record.constantLoss = static_cast<float>(dpMax * flow * std::fabs(flow) / (double{vMax} * vMax));
    }
    return 99;
  }
  // The separator's nominal flow follows the peak flow even if no entry is found below; the
  // filter's changes only after a successful choice.
  if (isSeparator()) vMax = static_cast<float>(flow);
  const CArmatur* entry = chooseArmatur(nennweite);
  if (!entry) return 99;
  vMax = static_cast<float>(flow);
  const double loss = armaturKvLoss(flow * 3600, entry->kvs);
  record.additionalLoss = static_cast<float>(loss);
  // A hint appears only for a fixed size or for the last entry of the series. An entry chosen
  // automatically with others after it gives none, even above the limit.
  if ((nennweite > 0 || entry == armaturListe.GetLast()) && loss > kFilterHintLoss) {
    // The two ends of the list are printed as the range, which reads correctly only if the series
    // is ordered from the smallest to the largest kvs.
    const double first = armaturListe.GetFirst()->kvs, last = armaturListe.GetLast()->kvs;
    const long number = static_cast<long>(getNumber()) + 1;
    const std::string text =
        isSeparator() ? formatLangText(
                            "System-Trenner Nr. %ld (Qs = %.1f m³/h) sollte aufgrund des "
                            "Leistungsbereichs (%.1f ... %.1f m³/h) in einen SystemTrenner mit "
                            "größerer Leistung umdefiniert werden.",
                            number, flow * 3600, first, last)
                      : formatLangText(
                            "Filter Nr. %d (Qs = %.1f m³/h) sollte aufgrund des Leistungsbereichs "
                            "(%.1f ... %.1f m³/h) in einen Filter mit größerer Leistung umdefiniert "
                            "werden.",
                            static_cast<int>(number), flow * 3600, first, last);
    addArmaturHint(armaturInstallationReportList(), *this, text);
  }
  return 99;
}

bool Filter::getAttributeValue(const std::string& tag, std::string& value) const {
  // A trailing plus asks for the unit: DP+ is treated as DP and the unit text is appended to the
  // number.
  const bool withUnit = !tag.empty() && tag.back() == '+';
  const std::string base = withUnit ? tag.substr(0, tag.size() - 1) : tag;
  std::string number;
  char text[64];
  if (base == "DPMAX") {
    formatPressure(number, dpMax, -1);
  } else if (base == "DP") {
    formatPressure(number, calcRecord ? calcRecord->constantLoss + calcRecord->additionalLoss : 0.0f, -1);
  } else if (base == "VMAX") {
    // The separator labels its nominal flow in whole m³/h.
    const double flow = isSeparator() ? roundToDecimals(vMax * 3600.0, 0) : vMax * 3600.0;
    // For a filter, a vMax of 0.001 m³/s prints as 3.60.
    if (withUnit)
      std::snprintf(text, sizeof text, "%.2f %s", flow, getUnitText("m3/h"));
    else
      std::snprintf(text, sizeof text, "%.2f", flow);
    value = text;
    return true;
  } else {
    // The base receives the tag as it came, including a plus, and not the shortened form.
    return mvkNetBauteil::getAttributeValue(tag, value);
  }
  // Only the two pressure tags get this far; VMAX has already returned with its own unit.
  value = withUnit ? number + " " + getPressureUnitText(-1) : number;
  return true;
}

int Filter::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  // The separator's record ends before the kv entry.
  if (isSeparator()) return readArmaturItems(filer, {&dpMax, &vMax}, {&nennweite, &pauschal});
  // Number and order of the items must equal those in writeData for both kinds, or stored records
  // would be misread.
  return readArmaturItems(filer, {&dpMax, &vMax}, {&nennweite, &pauschal, &kvEingabe});
}

int Filter::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  if (isSeparator()) return writeArmaturItems(filer, {dpMax, vMax}, {nennweite, pauschal});
  return writeArmaturItems(filer, {dpMax, vMax}, {nennweite, pauschal, kvEingabe});
}

// Bill of materials: the positions of the valve series.
bool Filter::addBillOfMaterials(StLList& components, StLList& articles, double factor) {
  return bom::addValveSeriesPositions(*this, armaturListe, components, articles, factor);
}

// ---- Material determination ----

#include "MaterialDetermination.h"

void Filter::determineMaterial(int32_t*) {
  std::vector<int32_t> sizes;
  if (!beginMaterialDetermination(*this, sizes, true, true)) return;
  // Uses the same choice as the loss calculation, so nennweite and peak flow must be settled
  // before the material is determined.
  addCatalogueValveMaterial(*this, armaturListe, chooseArmatur(nennweite), sizes, false);
}
