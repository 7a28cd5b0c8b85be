/*
 * Models a water heater with up to three connections: its flows, heating power, pressure loss and
 * connection material. Type data from the entity or values from the master record fill the fields;
 * applyCalcResult then derives the output flow from the power where one is given. Flows are held
 * in cubic metres per second and turned into litres per second for display. determineMaterial
 * analyses the wall outlets and keeps the installation and outlet kinds, which chooseManifoldSet
 * uses later. The sizing data travel separately, as a dictionary value of the entity.
 */
#include "Wassererwaermer.h"

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "NetModelHooks.h"
#include "PressureDisplay.h"
#include "WaterProperties.h"
#include "XDataFiler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {
// The type-data block: six floats and the flag.
#pragma pack(push, 1)
struct WassererwaermerBlock {
  // In the order readTypeXData unpacks them: pressure loss, output flow, heating power, fourth
  // value, second flow, nominal volume.
  float values[6];
  uint8_t valuesGiven;
};
#pragma pack(pop)
// Six floats make 24 bytes and the flag one more; without the packing, padding would bring the
// block to 28.
static_assert(sizeof(WassererwaermerBlock) == 25);

// The format needs a %s after the number exactly when a unit is passed, as the unit text is then
// handed over as a second argument.
std::string wassererwaermerFormat(const char* format, double value, const char* unit = nullptr) {
  char text[128];
  if (unit)
    std::snprintf(text, sizeof text, format, value, getUnitText(unit));
  else
    std::snprintf(text, sizeof text, format, value);
  return text;
}
}  // namespace

std::unique_ptr<mvkNetBauteil> createWassererwaermer(const std::string& typeName,
                                                     const std::string& systemKey,
                                                     const std::string& thirdName, const std::string& handle,
                                                     std::unique_ptr<RESBUFCLASS> entityData) {
  return std::unique_ptr<mvkNetBauteil>(
      new (std::nothrow) Wassererwaermer(typeName, systemKey, thirdName, handle, std::move(entityData)));
}

Wassererwaermer::Wassererwaermer(const std::string& typeName, const std::string& systemKey,
                                 const std::string& thirdName, const std::string& handle,
                                 std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwWassererwaermer) {
  initType();
}

void Wassererwaermer::initType() {
  pressureLoss = outputFlow = heatingPower = fourthValue = secondFlow = nominalVolume = 0;
  valuesGiven = false;
  for (AnschlussDaten& data : anschluss) data = AnschlussDaten();
  storageVolume = 0;
  dimensionFlag = 1;
}

// Without a complete block it returns 0 and leaves the fields alone; applyStammdaten has zeroed
// them by then.
int Wassererwaermer::readTypeXData() {
  WassererwaermerBlock block{};
  if (!readTypeXDataBlock(*this, &block, sizeof block)) return 0;
  pressureLoss = block.values[0];
  outputFlow = block.values[1];
  heatingPower = block.values[2];
  fourthValue = block.values[3];
  secondFlow = block.values[4];
  nominalVolume = block.values[5];
  valuesGiven = block.valuesGiven != 0;
  return 1;
}

// Clears the fields, lets the entity's type data fill them, and takes the record's numbers just
// when stammdatenApply says so. Returns 0 for a null record, otherwise 1, also when the type data
// are kept.
int Wassererwaermer::applyStammdaten(const BauteilStammdatensatz* record) {
  stammdaten = record;
  pressureLoss = outputFlow = heatingPower = 0;
  valuesGiven = false;
  fourthValue = secondFlow = nominalVolume = 0;
  storageVolume = 0;
  if (!record) return 0;
  if (!stammdatenApply(readTypeXData())) return 1;
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    const double number = stammdatenNumber(value);
    if (key == "#DPP") {
      // Scaled by 100 for storage: an entry of 25 becomes 2500.
      pressureLoss = static_cast<float>(number * 100);
    } else if (key == "#VRM") {
      // Litres become cubic metres: 0.35 l/s is kept as 0.00035. Flows and power also set
      // valuesGiven, whereas pressure loss and volume do not.
      outputFlow = static_cast<float>(number * 0.001);
      valuesGiven = true;
    } else if (key == "#VDM") {
      secondFlow = static_cast<float>(number * 0.001);
      valuesGiven = true;
    } else if (key == "#VOL") {
      nominalVolume = static_cast<float>(number * 0.001);
    } else if (key == "#LEI") {
      heatingPower = static_cast<float>(number);
      valuesGiven = true;
    }
  });
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  return 1;
}

void Wassererwaermer::applyCalcResult(const BerechnungsWerte&) {
  // A given power overrides the stored output flow. Without one, the flow from the type or master
  // data stays.
  if (heatingPower > 0) {
    const C1988Config& config = getC1988Config();
    const double hot = config.tempHotWater;
    // Power divided by heat capacity, temperature rise and density gives the volume flow. With
    // rounded values of 4180, 50 K and 1000 the product is 209,000,000, so 20,900 W yield 0.0001
    // m³/s, shown as 0.10 l/s.
    const float product = static_cast<float>(waterHeatCapacity(hot)) *
                          static_cast<float>(hot - config.tempColdWater) *
                          static_cast<float>(waterDensity(hot));
    // Hot water no warmer than cold gives no output rather than a division by zero.
    outputFlow = product > 0 ? heatingPower / product : 0;
  }
  // Negative flows from the data are raised to zero here, after the derivation, so both fields end
  // up non-negative.
  secondFlow = std::max(secondFlow, 0.0f);
  outputFlow = std::max(outputFlow, 0.0f);
}

int Wassererwaermer::checkDesign() {
  if (!calcRecord) calcRecord = std::make_unique<BerechnungsWerte>();
  calcRecord->mediumFlags = medium;
  // The pressure loss enters as a fixed amount, not as a zeta sum as in the manifold.
  calcRecord->constantLoss = pressureLoss;
  return 99;
}

AnschlussDaten* Wassererwaermer::getAnschlussData(mvkNetBauteil* asker) {
  const int index = findConnectionOf(*this, asker);
  // The array holds three connections; an unknown asker or a higher index gets null.
  return index >= 0 && index < 3 ? &anschluss[index] : nullptr;
}

int16_t Wassererwaermer::getDnText() {
  const int count = std::min(getConnectionCount(), 3);
  if (!takeNeighbourSizes(*this, anschluss, count, formatDnText)) return -4;
  int largest = 0;
  for (int i = 1; i < count; ++i)
    if (anschluss[i].filledDn > anschluss[largest].filledDn) largest = i;
  bool common = true;
  for (int i = 0; i < count; ++i)
    if (anschluss[i].dn != anschluss[largest].dn) common = false;
  // If all equal the largest, the first speaks for all: 25, 25, 25 gives 25, but 25, 25, 20 gives
  // 0, meaning mixed sizes. The diameters are still set, from the inflow or else the largest.
  dimension.dn = common ? anschluss[0].dn : 0;
  const int main = inflowConnection >= 0 && inflowConnection < count ? inflowConnection : largest;
  dimension.innerDiameter = anschluss[main].innerDiameter * 0.001;
  dimension.outerDiameter = anschluss[main].outerDiameter * 0.001;
  return static_cast<int16_t>(dimension.dn);
}

// Uses the sizes from the last getDnText. The return value is the first connection's DN in every
// case, even when the text stays empty because the count is not 1 to 3.
int Wassererwaermer::getDimensionText(std::string& text) const {
  char buffer[64];
  const int count = getConnectionCount();
  const int a = anschluss[0].dn;
  const int b = anschluss[1].dn;
  const int c = anschluss[2].dn;
  if (count == 1)
    text = formatLangText("DN%d", a);
  else if (count == 2)
    text = formatLangText("DN%d/DN%d", a, b);
  else if (count == 3) {
    std::snprintf(buffer, sizeof buffer, "%d/%d/%d", a, b, c);
    text = buffer;
  } else
    text.clear();
  return a;
}

std::string Wassererwaermer::getDisplayName() const {
  std::string text = mvkNetBauteil::getDisplayName();
  // storageVolume is already in litres and is shown unscaled, unlike nominalVolume, which is
  // stored in cubic metres.
  if (storageVolume > 0)
    text += "\r\n" + formatLangText("Speichervolumen: %.0f %s", storageVolume, getUnitText("l"));
  return text;
}

bool Wassererwaermer::getAttributeValue(const std::string& tag, std::string& value) const {
  const double flow = outputFlow * 1000.0;
  const double second = secondFlow * 1000.0;
  const double power = std::round(heatingPower);
  // Rounded to two decimals in litres per second, so 0.000456 becomes 0.46; without a calculation
  // record 0 is shown.
  const double calculated = calcRecord ? std::round(calcRecord->peakFlow * 1000 * 100) / 100 : 0;
  if (tag == "QMAX")
    value = wassererwaermerFormat("%.2f", flow);
  else if (tag == "QMAX+")
    value = wassererwaermerFormat("%.2f %s", flow, "l/s");
  else if (tag == "QDMAX")
    value = wassererwaermerFormat("%.2f", second);
  else if (tag == "QDMAX+")
    value = wassererwaermerFormat("%.2f %s", second, "l/s");
  else if (tag == "Q")
    value = wassererwaermerFormat("%.0f", power);
  else if (tag == "Q+")
    value = wassererwaermerFormat("%.0f %s", power, "W");
  else if (tag == "QS")
    value = wassererwaermerFormat("%.2f", calculated);
  else if (tag == "QS+")
    value = wassererwaermerFormat("%.2f %s", calculated, "l/s");
  else if (tag == "DP" || tag == "DP+") {
    formatPressure(value, pressureLoss, -1);
    if (tag == "DP+") value += std::string(" ") + getPressureUnitText(-1);
  } else if (tag == "VOL+" && storageVolume > 0)
    value = wassererwaermerFormat("%.0f %s", storageVolume, "l");
  else
    return mvkNetBauteil::getAttributeValue(tag, value);
  return true;
}

int Wassererwaermer::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  filer.readFloat(pressureLoss);
  filer.readFloat(outputFlow);
  filer.readFloat(heatingPower);
  float dropped = 0;
  // Reads past the slot that writeData fills with 0. Leaving it out would shift every value after
  // it; fourthValue itself is not restored from here.
  filer.readFloat(dropped);
  filer.readFloat(secondFlow);
  filer.readFloat(nominalVolume);
  int given = valuesGiven ? 1 : 0;
  // The flag changes just after a successful read, so a record that ends earlier keeps the
  // previous state.
  if (filer.readInt32(given) == kFilerOk) valuesGiven = given != 0;
  filer.readString(note);
  filer.readDouble(storageVolume);
  return filer.status();
}

int Wassererwaermer::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  filer.writeFloat(pressureLoss);
  filer.writeFloat(outputFlow);
  filer.writeFloat(heatingPower);
  // Placeholder for the slot readData discards; it must stay between heatingPower and secondFlow.
  filer.writeFloat(0);
  filer.writeFloat(secondFlow);
  filer.writeFloat(nominalVolume);
  filer.writeInt32(valuesGiven ? 1 : 0);
  filer.writeString(note);
  filer.writeDouble(storageVolume);
  return filer.status();
}

// The sizing data go with the BT record, as a value of the entity of their own; the entity is not open
// for the records then.
int Wassererwaermer::readFromEntity(cad::Database* database, const std::vector<int>& kinds) {
  const int status = mvkNetBauteil::readFromEntity(database, kinds);
  std::string text;
  // Read just when record kind 2 is asked for. If the entity has no such value, sizingData keeps
  // its content, and the returned status is the base's alone.
  if (std::find(kinds.begin(), kinds.end(), 2) != kinds.end() &&
      getObjectDictValue(getHandle(), "TWE", text) == 0)
    sizingData = text;
  return status;
}

int Wassererwaermer::writeToEntity(cad::Database* database, const std::vector<int>& kinds) {
  const int status = mvkNetBauteil::writeToEntity(database, kinds);
  // Written after the base is done with the entity, and for any choice of kinds.
  setObjectDictValue(getHandle(), "TWE", sizingData);
  return status;
}

// ---- Material determination ----

#include "ArticleDbImport.h"
#include "Config1988.h"
#include "MatArtikelSet.h"
#include "MaterialDetermination.h"

// The connection set for the way the heater hangs at its wall outlets, and the sleeves; without a
// standard set in the master data the base's material.
void Wassererwaermer::determineMaterial(int32_t* size) {
  // Both article sets are emptied before the stored articles are read back, so nothing from an
  // earlier run remains.
  clearArticleSets();
  installationKind = outletKind = 0;
  const bool stored = readStoredArticles(*this, getArticleSet());
  const WallOutletAnalysis outlets = analyseWallOutlets(*this);
  // The system found at the outlets takes precedence; without one the present pipe system is kept
  // and checked below.
  if (outlets.system) pipeSystem = outlets.system;
  installationKind = outlets.installationKind;
  outletKind = outlets.outletKind;
  const std::vector<std::string> standard = lookupStammdatenValues(stammdaten, "#STD");
  // The base handles a heater whose record names no standard set. A heater without any record goes
  // on here with an empty set name.
  if (stammdaten && standard.empty()) {
    mvkNetBauteil::determineMaterial(size);
    return;
  }
  if (!checkMaterialPipeSystem(pipeSystem)) return;
  uint32_t types[4] = {0, 0, 0, 0};
  // Stored articles win over the standard set, which would otherwise replace the user's choice.
  // The sleeves below are added in either case.
  if (outlets.atOutlet && !stored)
    loadApparatusSet(*this, outlets, standard.empty() ? std::string() : langText(standard.front().c_str()),
                     types);
  if (outlets.sleeveRequest && (getSleeveTable(true) || getSleeveTable(false)))
    addWallOutletSleeves(*this, outlets.sizes, outlets.media[0] == kTwKalt);
}

#include "ReportUtil.h"
#include "RohrNetzSystem.h"

// Opens the article dialog for the standard set. Returns 2 when no pipe system is known and 1
// otherwise, also when the base took over or the dialog was left without a change.
int Wassererwaermer::chooseManifoldSet(ui::CWnd* parent) {
  const std::vector<std::string> standard = lookupStammdatenValues(stammdaten, "#STD");
  std::string setName = standard.empty() ? std::string() : langText(standard.front().c_str());
  if (setName.empty()) {
    mvkNetBauteil::chooseManifoldSet(parent);
    return 1;
  }
  CMatArtikelSet* set = getArticleSet();
  readStoredArticles(*this, set);
  if (!pipeSystem) {
    // The number is counted from 0 internally, hence the plus one for the user.
    mvkMessageBox(formatLangText("Bauteil %d: Kein Rohrsystem gefunden.", getNumber() + 1), 0x40);
    return 2;
  }
  // An empty set is filled with the standard articles first, so the dialog has something to show.
  // The kinds kept by determineMaterial replace those of the fresh analysis.
  if (matdb::MatSet_GetHeadPosition(set) == nullptr) {
    WallOutletAnalysis outlets = analyseWallOutlets(*this);
    outlets.installationKind = installationKind;
    outlets.outletKind = outletKind;
    uint32_t types[4] = {0, 0, 0, 0};
    loadApparatusSet(*this, outlets, setName, types);
  }
  // The dialog works with a copy, so outletKind keeps the value determineMaterial gave it.
  int kind = outletKind;
  if (pipeSystem->editComponentMaterials(set, nullptr, setName, kind, installationKind, 0, false, false) ==
      1) {
    // The articles go into entityData first and from there to the entity; the other order would
    // write the old state.
    writeArticleRecord(entityData.get(), set, getC1988Config().stockList.c_str(), 0);
    writeXDataToEntity();
  }
  return 1;
}
