/*
 * Represents a pump, finds its operating point and writes it to storage and the bill of materials.
 * Type data, master data and stored records supply head, loss and settings. For a circulation
 * pump, calcOperatingPoint selects a catalogue curve or control pressure for the required head,
 * and getPumpHead then reads the head at a given flow from the curve. Normal operation and thermal
 * disinfection each have their own setting, head and curve cache. Heads are kept in metres, with
 * 10000 Pa to the metre, and flows in cubic metres per second.
 */
#include "Pumpe.h"
#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "BomPositions.h"
#include "StLList.h"
#include "StringEx.h"

#include "AnschlussPaar.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PressureDisplay.h"
#include "ReportUtil.h"
#include "WaterProperties.h"
#include "XDataFiler.h"
#include "ZirkDaten.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {
// The type-data block: head, flow, pressure loss, zeta, flags (36 bytes).
struct PumpeBlock {
  // The stored block is packed into 36 bytes, while this struct may end with padding after the
  // flags. readTypeXData therefore copies field by field at fixed offsets and not the struct as a
  // whole.
  double head;
  double flow;
  double pressureLoss;
  double zeta;
  int32_t flags;
};

// Names the entity's dictionary entry for the catalogue text. Reading and writing share it, and
// changing it would cut off texts already stored.
constexpr const char* kPumpeCatalogueValue = "PUMPENDATEN";

// DBL_MAX marks a failed interpolation. Infinity and NaN fail this test as well.
bool pumpeValid(double value) {
  return value < DBL_MAX;
}

// The head of the table at the flow; false for a table without points or curves not strictly monotonic.
bool pumpeHeadAt(CLinearInterpolation& table, double flow, double& result) {
  if (table.GetSize() == 0) return false;
  // result is overwritten even when the method returns false, so callers must check the return
  // value or test the number with pumpeValid.
  result = table.Interpolate(flow, false);
  return pumpeValid(result);
}

void pumpeError(const mvkNetBauteil& pump, const std::string& title, const std::string& text, bool merge) {
  mvkNetContainer* network = getNetContainer();
  mvkReportUtil* messages =
      network && network->currentAnlage ? network->currentAnlage->getReportList() : nullptr;
  // Without a network or a current installation there is no report list, and the message is
  // dropped. The cast is needed because getPumpHead is const but the list takes a non-const
  // pointer.
  if (messages)
    messages->addError(1, title, text, 0, 0, const_cast<mvkNetBauteil*>(&pump), HUGE_VAL, HUGE_VAL, HUGE_VAL,
                       merge);
}
}  // namespace

std::unique_ptr<mvkNetBauteil> createPumpe(const std::string& typeName, const std::string& systemKey,
                                           const std::string& thirdName, const std::string& handle,
                                           std::unique_ptr<RESBUFCLASS> entityData) {
  // If the memory for the object cannot be had, the result is an empty pointer and no exception,
  // so the receiver has to check it.
  return std::unique_ptr<mvkNetBauteil>(
      new (std::nothrow) Pumpe(typeName, systemKey, thirdName, handle, std::move(entityData)));
}

Pumpe::Pumpe(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
             const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData)
    : mvkNetBauteil(typeName, systemKey, thirdName, handle, std::move(entityData), kTwPumpe) {
  initType();
}

// Unlike applyStammdaten, this also discards the catalogue, both settings and the cached curves.
void Pumpe::initType() {
  head = 0;
  flow = 0;
  pressureLoss = 0;
  zeta = 0;
  flags = 0;
  anschluss[0] = AnschlussDaten();
  anschluss[1] = AnschlussDaten();
  disinfectionFlow = 0;
  disinfectionHead = 0;
  normalPath = disinfectionPath = nullptr;
  normalCurve.RemoveAll();
  disinfectionCurve.RemoveAll();
  catalogue.clear();
  disinfectionSetting = PumpenEinstellung();
  normalSetting = PumpenEinstellung();
  dimensionFlag = 1;
}

int Pumpe::readTypeXData() {
  const RESBUFCLASS* data = getEntityData();
  unsigned char block[36] = {};
  if (!data || !readXDataBinary(data, sizeof block, block, kTypeXDataApp, 1)) return 0;
  PumpeBlock values{};
  std::memcpy(&values.head, block, 8);
  std::memcpy(&values.flow, block + 8, 8);
  std::memcpy(&values.pressureLoss, block + 16, 8);
  std::memcpy(&values.zeta, block + 24, 8);
  std::memcpy(&values.flags, block + 32, 4);
  head = values.head;
  flow = values.flow;
  pressureLoss = values.pressureLoss;
  zeta = values.zeta;
  flags = values.flags;
  return 1;
}

// The type data is read even without a record, and that case returns 1. Path pointers are dropped
// because they belong to the previous calculation; catalogue and settings are kept.
int Pumpe::applyStammdaten(const BauteilStammdatensatz* record) {
  head = 0;
  pressureLoss = 0;
  zeta = 0;
  flags = 0;
  normalPath = disinfectionPath = nullptr;
  stammdaten = record;
  const bool apply = stammdatenApply(readTypeXData());
  if (!record) return 1;
  forEachStammdatenValue(*record, [&](const std::string& key, const std::string& value) {
    if (!apply) return;
    // Just the first four characters count, so a key with a suffix is treated like its short form.
    const std::string k = key.substr(0, 4);
    if (k == "#ZTA") {
      zeta = stammdatenNumber(value);
      // Coefficient and fixed loss exclude each other, so each of the two keys replaces the whole
      // flags value. If both occur, the one visited last decides.
      flags = 0;
    } else if (k == "#DPP") {
      // The factor 100 gives Pa: 200 becomes 20000.
      pressureLoss = stammdatenNumber(value) * 100;
      flags = kFixedPressureLoss;
    } else if (k == "#FHO") {
      head = stammdatenNumber(value);
    }
  });
  if (mvkNetBauteil::getDisplayName().empty()) applyStammdatenDesignation(*this, *record);
  return 1;
}

// A computed height replaces the head only if no head was entered. checkDesign then runs again, so
// that the calculation record follows the new head.
void Pumpe::applyCalcResult(const BerechnungsWerte& record) {
  if (!isHeadEntered()) head = record.height;
  checkDesign();
}

int Pumpe::checkConnections() {
  // A computed head from an earlier run must not act as a given pressure in the next one, so it is
  // cleared along with the gain. An entered head stays.
  if (isCirculationPump() && !isHeadEntered()) {
    head = 0;
    calcRecord->pressureGain = 0;
  }
  return 0;
}

AnschlussDaten* Pumpe::getAnschlussData(mvkNetBauteil* asker) {
  return findAnschlussRecord(*this, anschluss, 2, asker);
}

int16_t Pumpe::getDnText() {
  AnschlussPaarRegel rule;
  rule.compareFilled = false;
  rule.inflowIndex = 1;
  rule.recordWhenInflow = 0;
  return takePairSizes(*this, anschluss, rule);
}

int Pumpe::getDimensionText(std::string& text) const {
  text = formatSizePair(anschluss[0].dn, anschluss[1].dn, "/");
  return anschluss[0].dn;
}

// The types behind argument differ: a 32-bit integer for 100, a double for 101 and 102. Request
// 102 overwrites the head without checking whether it was entered, so a caller that must respect
// an entry has to ask 100 first.
int Pumpe::queryConnection(int request, void* argument, mvkNetBauteil* neighbour) {
  switch (request) {
    case 100:
      if (argument) *static_cast<int32_t*>(argument) = isHeadEntered() ? 1 : 0;
      return 1;
    case 101:
      if (argument) *static_cast<double*>(argument) = head;
      return 1;
    case 102:
      if (argument) head = *static_cast<const double*>(argument);
      return 1;
    default:
      return mvkNetBauteil::queryConnection(request, argument, neighbour);
  }
}

int Pumpe::checkDesign() {
  calcRecord->mediumFlags = medium;
  if (isCirculationPump() && zirkRecord) {
    calcRecord->velocity = 0;
    // The reset comes before the two flows are read, so they are taken from the record's state
    // after it. This branch returns early and leaves loss and pressure gain in the calculation
    // record untouched.
    zirkRecord->Reset();
    flow = zirkRecord->GetVolumenstrom();
    disinfectionFlow = zirkRecord->GetVolumenstromDesinfektion();
    return 99;
  }
  if (flags & kFixedPressureLoss) calcRecord->constantLoss = static_cast<float>(pressureLoss);
  // Metres to Pa: a head of 3.5 gives a gain of 35000.
  calcRecord->pressureGain = static_cast<float>(head * 10000);
  flow = calcRecord->peakFlow;
  return 99;
}

// A catalogue pump needs a chosen curve or an active control setting; a merely computed curve does
// not count. Without a catalogue pump an entered head takes the place of the curve.
bool Pumpe::hasCharacteristic(bool disinfection) const {
  if (!getCatalogPump()) return isHeadEntered();
  const PumpenEinstellung& state = disinfection ? disinfectionSetting : normalSetting;
  return state.chosenCurve >= 0 || state.controlled != 0;
}

void Pumpe::getCatalogNames(std::string& manufacturer, std::string& series, std::string& pump) const {
  // Cleared first, so without a catalogue pump the caller gets three empty texts and not its old
  // contents.
  manufacturer.clear();
  series.clear();
  pump.clear();
  if (const mvkPumpe* chosen = getCatalogPump()) {
    manufacturer = chosen->getHerstellerName();
    series = chosen->getSerienName();
    pump = chosen->name;
  }
}

// Puts the setting to the pump's highest level and returns true only if that changed something, so
// the caller can tell whether the values moved.
bool Pumpe::takeCatalogSetting(bool disinfection) {
  const mvkPumpe* chosen = getCatalogPump();
  if (!chosen) return false;
  PumpenEinstellung& state = setting(disinfection);
  if (chosen->controlMode == mvkPumpe::kCurve) {
    // The last curve is taken as the highest level: with three curves the index is 2.
    const int32_t last = static_cast<int32_t>(chosen->curves.size()) - 1;
    if (state.chosenCurve == last && state.calcCurve == last) return false;
    state.chosenCurve = state.calcCurve = last;
    return true;
  }
  // This range test relies on the order of the enumerators; a mode inserted between the two limits
  // would be treated as pressure controlled.
  if (chosen->controlMode < mvkPumpe::kConstantPressure ||
      chosen->controlMode > mvkPumpe::kConstantOrProportional)
    return false;
  const double rated = std::round(chosen->dpMax);
  // Set heads are in Pa and dpMax is a hundredth of that. Comparing rounded values keeps tiny
  // floating-point differences from being reported as a change.
  if (std::round(state.setHead / 100) == rated && std::round(state.calcHead / 100) == rated) return false;
  state.setHead = state.calcHead = chosen->dpMax * 100;
  return true;
}

// required is in Pa. The method fills the setting, the head and the curve cache of the chosen
// operating mode. Without a circulation record the flow is 0, so curves are judged at their start.
void Pumpe::calcOperatingPoint(double required, bool disinfection) {
  PumpenEinstellung& state = setting(disinfection);
  double& stateHeadValue = stateHead(disinfection);
  CLinearInterpolation& cache = disinfection ? disinfectionCurve : normalCurve;
  double volumeFlow = 0;
  if (zirkRecord)
    volumeFlow = disinfection ? zirkRecord->GetVolumenstromDesinfektion() : zirkRecord->GetVolumenstrom();
  const int number = getNumber() + 1;
  const std::string title =
      langText(disinfection ? "Fehler Pumpenauslegung (Th. Desinfektion" : "Fehler Pumpenauslegung");
  const mvkPumpe* chosen = getCatalogPump();
  if (!chosen) {
    // Without a catalogue pump there is no curve to choose: the requirement itself becomes the
    // head, unless the user entered one.
    if (!isHeadEntered()) stateHeadValue = required / 10000;
    return;
  }
  // A starting value that the curve mode replaces with the head actually reached; the
  // pressure-controlled modes keep it.
  stateHeadValue = required / 10000;
  const std::string badCurve = formatLangText("Ausgewählte Pumpe Nr.%d hat fehlerhafte Kennlinie", number);
  switch (chosen->controlMode) {
    case mvkPumpe::kCurve: {
      // An earlier manual choice is dropped too, because getPumpHead prefers chosenCurve over
      // calcCurve and would otherwise ignore the new result.
      state.chosenCurve = state.calcCurve = -1;
      const int count = static_cast<int>(chosen->curves.size());
      double lastHead = DBL_MAX;
      // Takes the first curve that is high enough, so the order in the catalogue matters. If 30000
      // Pa is required and the curves give 20000, 32000 and 45000, index 1 is chosen and the head
      // becomes 3.2 m.
      for (int i = 0; i < count; ++i) {
        CLinearInterpolation table;
        chosen->getKennlinie(i, table);
        double curveHead = 0;
        if (!pumpeHeadAt(table, volumeFlow, curveHead)) {
          pumpeError(*this, langText("Fehler Pumpenauslegung"), badCurve, false);
          if (i == count - 1) lastHead = DBL_MAX;
          // A damaged curve is reported and skipped, and the search goes on with the next one.
          continue;
        }
        lastHead = curveHead;
        if (curveHead >= required) {
          state.calcCurve = i;
          cache = table;
          break;
        }
      }
      // No curve was sufficient, so the last one is used and the shortfall is reported. With an
      // empty curve list calcCurve stays -1 and the head becomes 0.
      if (state.calcCurve < 0 && count > 0) {
        state.calcCurve = count - 1;
        chosen->getKennlinie(count - 1, cache);
        pumpeHeadAt(cache, volumeFlow, lastHead);
        char text[512];
        std::snprintf(
            text, sizeof text,
            langText("Ausgewählte Zirkulations-Pumpe Nr.%d hat keine ausreichende Förderhöhe.\n Sollhöhe "
                     "%.3f m, Isthöhe %.3f m")
                .c_str(),
            number, required / 10000, pumpeValid(lastHead) ? lastHead / 10000 : 0.0);
        pumpeError(*this, title, text, false);
      }
      double computedHead = 0;
      stateHeadValue =
          state.calcCurve >= 0 && pumpeHeadAt(cache, volumeFlow, computedHead) ? computedHead / 10000 : 0;
      break;
    }
    case mvkPumpe::kProportionalPressure:
      state.controlMode = 1;
      state.calcHead = -1.0;
      state.controlled = 0;
      break;
    case mvkPumpe::kConstantPressure:
    case mvkPumpe::kConstantOrProportional: {
      // -1 stands for no computed pressure: getPumpHead builds a control curve from calcHead only
      // if it is above 0.
      state.calcHead = -1.0;
      state.controlMode = 0;
      state.controlled = 0;
      // The pump cannot be set below its minimum: with 8000 Pa required and a dpMin of 100, the
      // pressure is 10000 Pa.
      const double pressure = std::max(required, chosen->dpMin * 100);
      const bool built = chosen->getControlCurve(pressure, state.controlMode, cache);
      // Stays -1 if no control curve could be built, which leads into the branch for an
      // insufficient pump.
      double reached = -1;
      if (built && !pumpeHeadAt(cache, volumeFlow, reached)) {
        pumpeError(*this, langText("Fehler Pumpenauslegung"), badCurve, false);
        // calcHead is still -1 here, so a damaged curve leaves no computed setting behind.
        return;
      }
      // Compared in whole Pa, so that interpolation noise does not make a sufficient pump look too
      // weak.
      if (std::round(reached) < std::round(pressure)) {
        // The pump then runs at its maximum, and the cache is rebuilt to match before the message
        // goes out.
        state.calcHead = chosen->dpMax * 100;
        chosen->getControlCurve(state.calcHead, state.controlMode, cache);
        const C1988Config& config = getC1988Config();
        // The configuration holds kelvin, and the message shows °C for the operating mode being
        // calculated.
        const double temperature = (disinfection ? config.tempHotWaterTh : config.tempHotWater) - 273.15;
        char text[512];
        std::snprintf(text, sizeof text,
                      langText("Ausgewählte Zirkulations-Pumpe Nr.%d hat keine ausreichende Förderhöhe.\n "
                               "Erforderliche Förderhöhe %.3f m (%.0f °C)")
                          .c_str(),
                      number, pressure / 10000, temperature);
        pumpeError(*this, title, text, false);
      } else {
        state.calcHead = pressure;
      }
      break;
    }
    default:
      break;
  }
}

// Returns Pa, not metres. A pump that is not a circulation pump gives 0. With rebuild false the
// curve left by calcOperatingPoint or an earlier call is used, so the caller must ask for a
// rebuild after changing a setting.
double Pumpe::getPumpHead(bool disinfection, double massFlow, double temperature, bool rebuild) const {
  if (!isCirculationPump()) return 0;
  const double density = waterDensity(temperature);
  // Guards the division; a density of 0 leads to a flow of 0.
  const double volumeFlow = density > 0 ? massFlow / density : 0;
  const mvkPumpe* chosen = getCatalogPump();
  const PumpenEinstellung& state = disinfection ? disinfectionSetting : normalSetting;
  // An entered head is the one head of a pump without a catalogue curve: it drives thermal
  // disinfection too (the disinfection head is only ever the computed requirement).
  if (!chosen) return (disinfection && !isHeadEntered() ? disinfectionHead : head) * 10000;
  CLinearInterpolation& cache = disinfection ? disinfectionCurve : normalCurve;
  if (rebuild) {
    // Emptied first, so if none of the cases below applies, the old curve is not used by mistake
    // and the message at the end appears.
    cache.RemoveAll();
    if (chosen->controlMode == mvkPumpe::kCurve) {
      // A manually chosen curve takes precedence over the computed one.
      const int index = state.chosenCurve >= 0 ? state.chosenCurve : state.calcCurve;
      if (index >= 0) chosen->getKennlinie(index, cache);
    } else if (state.controlled) {
      chosen->getControlCurve(state.setHead, state.controlMode, cache);
    } else if (state.chosenCurve >= 0) {
      chosen->getKennlinie(state.chosenCurve, cache);
    } else if (state.calcHead > 0) {
      chosen->getControlCurve(state.calcHead, state.controlMode, cache);
    }
  }
  double result = 0;
  if (pumpeHeadAt(cache, volumeFlow, result)) return result;
  pumpeError(*this, langText("Fehler Pumpendaten"),
             formatLangText("Zirkulations-Pumpe Nr.%d: Pumpenkennlinie nicht ermittelbar.", getNumber() + 1),
             true);
  // After the message the pump counts as having no head, so the calculation can go on.
  return 0;
}

bool Pumpe::getAttributeValue(const std::string& tag, std::string& value) const {
  char text[256];
  const bool withRecord = isCirculationPump() && zirkRecord;
  const bool plus = !tag.empty() && tag.back() == '+';
  if (tag == "FH" || tag == "FH+") {
    double shown = head;
    if (withRecord)
      shown =
          getPumpHead(false, zirkRecord->betrieb.massenstrom, zirkRecord->GetTMittelBetrieb(), true) / 10000;
    if (plus)
      std::snprintf(text, sizeof text, "%.2f %s", shown, getUnitText("m"));
    else
      std::snprintf(text, sizeof text, "%.2f", shown);
  } else if (tag == "DF" || tag == "DF+" ||
             ((tag == "TH_DF" || tag == "TH_DF+") && withRecord && zirkModusDesinfektionAktiv())) {
    double shown = 0;
    if (tag.compare(0, 3, "TH_") == 0)
      shown = zirkRecord->GetVolumenstromDesinfektion() * 3600;
    else
      shown = (withRecord ? zirkRecord->GetVolumenstrom() : calcRecord->peakFlow) * 3600;
    if (plus)
      std::snprintf(text, sizeof text, "%.2f %s", shown, getUnitText("m3/h"));
    else
      std::snprintf(text, sizeof text, "%.2f", shown);
  } else if ((tag == "HERST" || tag == "SERIE" || tag == "TYP") && getCatalogPump()) {
    std::string manufacturer, series, pump;
    getCatalogNames(manufacturer, series, pump);
    value = tag == "HERST" ? manufacturer : tag == "SERIE" ? series : pump;
    return true;
  } else {
    return mvkNetBauteil::getAttributeValue(tag, value);
  }
  value = text;
  return true;
}

namespace {
// Reads one setting in the order of pumpeWriteSetting. After a failed read the remaining items are
// skipped and keep their values; integers pass through locals for that reason.
void pumpeReadSetting(mvkDbXDataFiler& filer, PumpenEinstellung& state) {
  int option = state.controlMode;
  if (filer.status() == kFilerOk && filer.readInt32(option) == kFilerOk) state.controlMode = option;
  if (filer.status() == kFilerOk) filer.readDouble(state.setHead);
  if (filer.status() == kFilerOk) filer.readDouble(state.calcHead);
  int set = state.controlled;
  if (filer.status() == kFilerOk && filer.readInt32(set) == kFilerOk) state.controlled = set;
  int chosen = state.chosenCurve;
  if (filer.status() == kFilerOk && filer.readInt32(chosen) == kFilerOk) state.chosenCurve = chosen;
  int computed = state.calcCurve;
  if (filer.status() == kFilerOk && filer.readInt32(computed) == kFilerOk) state.calcCurve = computed;
}

// Six items in fixed order; readData depends on the same number of items to find what follows.
void pumpeWriteSetting(mvkDbXDataFiler& filer, const PumpenEinstellung& state) {
  filer.writeInt32(state.controlMode);
  filer.writeDouble(state.setHead);
  filer.writeDouble(state.calcHead);
  filer.writeInt32(state.controlled);
  filer.writeInt32(state.chosenCurve);
  filer.writeInt32(state.calcCurve);
}
}  // namespace

int Pumpe::readData(mvkDbXDataFiler& filer) {
  if (mvkNetBauteil::readData(filer) != kFilerOk || filer.recordKind() != 2) return filer.status();
  std::string unused;
  // writeData puts an empty text in this place. It must be consumed, or each following item would
  // be read from the wrong position.
  if (filer.status() == kFilerOk) filer.readString(unused);
  pumpeReadSetting(filer, normalSetting);
  for (double* field : {&head, &flow, &disinfectionFlow, &pressureLoss, &zeta})
    if (filer.status() == kFilerOk) filer.readDouble(*field);
  int value = flags;
  if (filer.status() == kFilerOk && filer.readInt32(value) == kFilerOk) flags = value;
  if (filer.status() == kFilerOk) filer.readDouble(disinfectionHead);
  pumpeReadSetting(filer, disinfectionSetting);
  return filer.status();
}

// The normal setting comes before the plain values and the disinfection setting after them, as in
// readData. The catalogue is not part of this record; writeToEntity stores it separately.
int Pumpe::writeData(mvkDbXDataFiler& filer) {
  mvkNetBauteil::writeData(filer);
  if (filer.recordKind() != 2) return filer.status();
  filer.writeString(std::string());
  pumpeWriteSetting(filer, normalSetting);
  for (double field : {head, flow, disinfectionFlow, pressureLoss, zeta}) filer.writeDouble(field);
  filer.writeInt32(flags);
  filer.writeDouble(disinfectionHead);
  pumpeWriteSetting(filer, disinfectionSetting);
  return filer.status();
}

// The catalogue text is an object value of the entity, reached while the entity is not open.
int Pumpe::readFromEntity(cad::Database* database, const std::vector<int>& kinds) {
  const int status = mvkNetBauteil::readFromEntity(database, kinds);
  // The catalogue is loaded only together with record kind 2; for other kinds the one in memory
  // stays.
  if (std::find(kinds.begin(), kinds.end(), 2) == kinds.end()) return status;
  // A missing or damaged text leaves the catalogue empty.
  std::string text;
  getObjectDictValue(getHandle(), kPumpeCatalogueValue, text);
  catalogue.clear();
  // A failed parse may leave parts behind, so the catalogue is cleared again.
  if (!text.empty() && !catalogue.readPmp("", text)) catalogue.clear();
  return status;
}

int Pumpe::writeToEntity(cad::Database* database, const std::vector<int>& kinds) {
  const int status = mvkNetBauteil::writeToEntity(database, kinds);
  // Written whatever kinds contains, in the text form that readFromEntity parses.
  setObjectDictValue(getHandle(), kPumpeCatalogueValue, catalogue.toPmpText(true));
  return status;
}

// Bill of materials: the catalogue pump's position, else the position of its master data; then the
// component's article positions.
bool Pumpe::addBillOfMaterials(StLList& components, StLList& articles, double factor) {
  const double quantity = bom::multiplied(*this, factor);
  std::string dimensionText;
  const int nominalSize = getDimensionText(dimensionText);
  const std::string unit = langText("@Stückliste_Menge@Stck");
  if (const mvkPumpe* pump = getCatalogPump()) {
    std::string text = langText("Zirkulations-Umwälzpumpe:") + "\n" + langText("Serie:") + " " +
                       pump->getSerienName() + "\n" + langText("Typ:") + " " + pump->name + "\n";
    if (!pump->orderNumber.empty()) text += langText("Bestellnummer:") + " " + pump->orderNumber;
    char buffer[160];
    if (pump->dn > 0) {
      std::snprintf(buffer, sizeof buffer, "DN %d", pump->dn);
      // The catalogue size replaces the text taken from the connections, and the position below
      // uses the same size. If the catalogue gives none, the connection size stays in both.
      dimensionText = buffer;
      text += std::string(",\n") + buffer;
    }
    if (pump->pressureRating > 0) {
      std::snprintf(buffer, sizeof buffer, "PN %.0f", pump->pressureRating);
      text += std::string(", ") + buffer;
    }
    if (!pump->voltage.empty()) text += ", " + pump->voltage + " " + langText("@Einheit@V");
    const std::string celsius = getUnitText("°C", true);
    // The range is printed only if both limits are above 0, so a missing limit does not appear as
    // 0 degrees.
    if (pump->tempMin > 0 && pump->tempMax > 0)
      text += ",\n" + formatLangText("%s %.0f ... %.0f %s", langText("Temperatur").c_str(), pump->tempMin,
                                     pump->tempMax, celsius.c_str());
    if (pump->tempShortTerm > 0)
      text += ",\n" + formatLangText("%s %.0f %s", langText("kurzzeitig").c_str(), pump->tempShortTerm,
                                     celsius.c_str());
    const std::string control = pump->getRegelungText();
    if (!control.empty()) text += ",\n" + control;
    components.AddPosition(static_cast<float>(quantity), unit, pump->getHerstellerName(),
                           pump->getHerstellerKuerzel(), pump->orderNumber, text, dimensionText,
                           static_cast<int16_t>(pump->dn > 0 ? pump->dn : nominalSize), pump->orderNumber, 0);
  } else if (stammdaten) {
    std::string text = getDisplayName();
    if (head > 0) text += "\n" + formatLangText("Förderhöhe %.2f m", head);
    // The flow is shown per hour: 0.0005 gives 1.80.
    if (flow > 0) text += "\n" + formatLangText("Durchfluss %.2f m³/h", flow * 3600);
    text += "\n" + getConnectionMaterialText();
    // The system key serves as manufacturer until the material database supplies a name.
    std::string manufacturer = systemKey;
    CMatTableBody* table = nullptr;
    std::string name;
    // The order of the conditions matters: the record must be selected before its table is
    // fetched, and the name is read only from a table that was found. If a step fails, the system
    // key stays.
    if (!materialText2.empty() && matdb::MatSelectRecord(materialText2.c_str()) >= 0 &&
        matdb::MatGetTable(table, nullptr, "ArtikelInfo1") == MAT_OK && table &&
        matdb::MatGetHerstellerName(name, table) == MAT_OK)
      manufacturer = name;
    // Master data from this general file belong to no manufacturer, so the name is removed, even
    // one found in the database.
    if (String::ToLower(stammdaten->fileName) == "1988") manufacturer.clear();
    char key[32];
    // The size is padded to three digits: 25 gives ZZ08025.
    std::snprintf(key, sizeof key, "ZZ08%03d", nominalSize);
    components.AddPosition(static_cast<float>(quantity), unit, manufacturer, "", stammdaten->number, text,
                           dimensionText, static_cast<int16_t>(nominalSize), key, 0);
  }
  // Runs in each case, so article positions are added even for a pump with neither catalogue data
  // nor master data.
  getArticleInfo(components, articles, quantity);
  return true;
}
