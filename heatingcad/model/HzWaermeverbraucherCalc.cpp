// The heat consumer in the network calculation: resetting, the dimension of its connections, the
// required kv, the flow quantity it derives, its fittings' pressure losses, its value codes and the
// decentral pump in the valve's place.
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzRohr.h"
#include "HzWaermeverbraucher.h"
#include "LinearInterpolation.h"
#include "PipeMedium.h"
#include "os/CodePage.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace heating {
namespace {

// l/h (the consumer's kg/h taken as litres) in m³/s.
constexpr double kWvFlowToCubicMetresPerSecond = 2.7777777777e-07;

// The defaults are static because a reference to them is returned and has to outlive the call.
const CHeizungConfigFields& wvSettings() {
  static const CHeizungConfigFields defaults;
  const CHeizungConfig* settings = getHeizungConfig();
  return settings ? *settings : defaults;
}

// Taken at the mean of supply and return temperature. Without a medium it is 0, which calculate()
// reads as "nothing can be derived".
double wvHeatCapacity(const HzBerechnungsWerte& record) {
  const CPipeMedium* medium = getHzPipeMedium();
  return medium ? medium->GetHeatCapacity((record.supplyTemperature + record.returnTemperature) / 2.0) : 0.0;
}

// Without a medium the density is 0; calculate() then takes the volume flow, and with it the
// losses, as 0.
double wvDensity(double kelvin) {
  const CPipeMedium* medium = getHzPipeMedium();
  return medium ? medium->GetDensity(kelvin) : 0.0;
}

// The pointer has to refer to a std::string, as the cast is unchecked. Null is allowed and copies
// nothing.
void wvCopyText(void* value, const std::string& text) {
  if (value) *static_cast<std::string*>(value) = text;
}

// Empty parts leave no stray comma: "A", "" and "C" become "A, C".
std::string wvJoinNonEmpty(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += ", ";
    out += part;
  }
  return out;
}

}  // namespace

// Puts the consumer back to its own inputs before a network run. The fields are set before the
// last step, because balance() and operatePump() both end in calculate(), which works from them.
void Waermeverbraucher::resetCalcValues() {
  materialResult = 0;
  // The member is in kg/h and the record in kg/s, so 360 becomes 0.1. A pending request of 1 or
  // more starts the record with no flow instead.
  calcValues->massFlow = zeroFlowRequest < 1 ? static_cast<float>(massFlow / 3600.0) : 0.0f;
  calcValues->heatFlow = static_cast<float>(heatOutput);
  // The request counts for one reset only.
  zeroFlowRequest = 0;
  pumpCurve = -1;
  // With no required kv, balance() has nothing to throttle for and leaves the fittings open.
  kvTotal = kvRequired = 0;
  dpTarget = 0;
  // A decentral pump takes the valve's place, so just one of the two paths runs. The negative
  // argument tells operatePump() to keep its current curve.
  if (hasDecentralPump())
    operatePump(-1);
  else
    balance();
}

void Waermeverbraucher::applyCalcResult(const HzBerechnungsWerte& record) {
  // Has to be set first, since balance() chooses fittings and presettings for this value.
  kvRequired = record.kv;
  if (hasDecentralPump())
    operatePump(-1);
  else
    balance();
  calcValues->kv = kvTotal;
}

void Waermeverbraucher::applyRequiredKv(const HzBerechnungsWerte& record) {
  // The base class handles the record first; the fittings are then balanced for its kv.
  mvkNetBauteil::applyRequiredKv(record);
  applyCalcResult(record);
}

// Takes the size over from the connected elements and balances again, as the fittings depend on
// it. Both neighbours have to supply a connection record; otherwise -4 is returned and nothing has
// changed.
int Waermeverbraucher::adoptDimension() {
  mvkNetBauteil* first = neighbours[0];
  mvkNetBauteil* second = neighbours[1];
  const HzRohrDimension* records[2] = {first ? first->getConnectionRecord(this) : nullptr,
                                       second ? second->getConnectionRecord(this) : nullptr};
  if (!records[0] || !records[1]) return -4;
  for (const HzRohrDimension* record : records) {
    // The second record is compared with what the first may just have set, so if both differ from
    // the current size the second one decides.
    if (record->dn == dimension.dn) continue;
    dimension.dn = static_cast<int16_t>(record->dnDisplay);
    dimension.dnDisplay = record->dnDisplay;
    dimension.innerDiameter = record->innerDiameter;
    dimension.name = hzDnText(dimension.dn);
  }
  calcValues->dn = dimension.dn;
  // Set before balancing, because nominalSizeForFittings() falls back to this value when the first
  // neighbour gives no size.
  calcValues->dn2 = static_cast<int16_t>(dimension.dnDisplay);
  calcValues->innerDiameter = calcValues->area = 0;
  valve.nominalSize = calcValues->dn2;
  if (hasDecentralPump())
    operatePump(-1);
  else
    balance();
  return dimension.dn;
}

// The common last step of balance() and operatePump(). It fills in whichever of mass flow and heat
// output is missing, then the losses at the current kv values, and writes the result to the
// record.
void Waermeverbraucher::calculate() {
  const CHeizungConfigFields& settings = wvSettings();
  HzBerechnungsWerte& record = *calcValues;
  heatOutput = std::abs(heatOutput);
  const double spread = std::fabs(static_cast<double>(record.supplyTemperature) - record.returnTemperature);
  const double cp = wvHeatCapacity(record);
  // Guards the division: equal temperatures or a missing medium leave the flow or heat in the
  // record as it is.
  const bool canDerive = spread != 0 && cp > 0;
  const bool massGiven = (inputFlags & kMassFlowGiven) != 0;
  const bool heatGiven = (inputFlags & kHeatOutputGiven) != 0;
  bool store = false;
  // Heat output given: the mass flow from it.
  auto fromHeat = [&] {
    record.heatFlow = static_cast<float>(heatOutput);
    // With an output of 2100, a heat capacity of 4200 and a spread of 20 K this is 2100 / 84000 =
    // 0.025 kg/s, which the member below keeps as 90 kg/h.
    if (canDerive) record.massFlow = static_cast<float>(record.heatFlow / (cp * spread));
    record.massFlow = std::fabs(record.massFlow);
    massFlow = 3600.0 * record.massFlow;
  };
  // Mass flow given: the heat output from it.
  auto fromMass = [&] {
    record.massFlow = static_cast<float>(massFlow / 3600.0);
    if (canDerive) record.heatFlow = static_cast<float>(std::fabs(massFlow / 3600.0) * cp * spread);
    // Adding 0.5 before floor rounds to the nearest whole number, since the output is kept as an
    // integer: 1499.6 becomes 1500.
    heatOutput = static_cast<int32_t>(std::floor(record.heatFlow + 0.5));
  };
  // Values are derived only while the record has no flow; one that is already there is not
  // overwritten.
  if (record.massFlow == 0) {
    switch (settings.temperatureChoice) {
      case 0:
        if (heatGiven || massGiven) {
          // Asks whether the counterpart of the given quantity is known already. If it is, both
          // are used as they stand and nothing is stored.
          if (heatGiven ? massFlow != 0 : heatOutput != 0) {
            // Both known: taken as they are.
            record.massFlow = static_cast<float>(std::fabs(massFlow / 3600.0));
            record.heatFlow = static_cast<float>(heatOutput);
          } else {
            // If both are flagged as given but the flow is still 0, the flow is derived from the
            // heat first, and the next step then works with that flow.
            if (heatGiven) fromHeat();
            if (massGiven) {
              fromMass();
              record.massFlow = std::fabs(record.massFlow);
            }
            store = true;
          }
        }
        break;
      case 1:
        fromHeat();
        store = true;
        break;
      case 2:
        // The heat output derived from the mass flow, positive as in the other modes.
        fromMass();
        store = true;
        break;
      case 3:
        // The heat output takes precedence when both are given.
        if (heatGiven)
          fromHeat();
        else if (massGiven)
          fromMass();
        store = true;
        break;
      default:
        store = true;
        break;
    }
  }
  // Derived values are written back to the stored record and the drawing entity, but not while
  // capturedByType is set.
  if (store && capturedByType == 0) {
    storeRecord();
    writeToEntity();
  }

  record.massFlow = std::fabs(record.massFlow);
  record.kv = kvTotal;
  if (inputFlags & kUsesApparatusDp)
    record.dpApparatus = static_cast<float>(apparatusDp);
  else
    record.zeta = static_cast<float>(zeta);

  const double density = wvDensity(record.temperature);
  const double volume = density > 0 ? record.massFlow * 3600.0 / density : 0.0;
  // Loss in Pa from the volume flow in m³/h. A kv of 0 means no fitting and hence no loss here,
  // unlike in the presetting walks, where it stands for a closed one.
  dpValve = kvValve > 0 ? static_cast<float>(std::pow(volume / kvValve, 2) * 100000.0) : 0.0f;
  dpReturnFitting =
      kvReturnFitting > 0 ? static_cast<float>(std::pow(volume / kvReturnFitting, 2) * 100000.0) : 0.0f;

  if (settings.balancingPhase != 0) {
    if (dpTarget > 0) {
      // The losses at the chosen settings are kept for value codes 46 and 47, because the lines
      // below replace them with the share of the target each fitting has to take.
      dpValveAtSetting = dpValve;
      dpReturnFittingAtSetting = dpReturnFitting;
      if (kvValve > 0 && kvReturnFitting > 0) {
        // The fitting that was trimmed last takes what the other leaves: with a target of 5000 Pa
        // and 1200 Pa at the return fitting, the valve gets 3800 Pa. The two together then make up
        // the target.
        if (settings.rlvOpen != 0 && settings.searchCombination == 0)
          dpReturnFitting = static_cast<float>(dpTarget - dpValve);
        else
          dpValve = static_cast<float>(dpTarget - dpReturnFitting);
      } else if (kvValve > 0) {
        dpValve = static_cast<float>(dpTarget);
      } else if (kvReturnFitting > 0) {
        dpReturnFitting = static_cast<float>(dpTarget);
      }
      if (dpValve > settings.thkvDpMax && settings.thkvMode == 1)
        reportBalancing(2, false, "Hinweis Abgleich",
                        messageLine() + hzLang(" Thermostatventil überschreitet Maximaldruck"));
    }
  } else {
    // Outside the balancing phase the target simply follows the actual losses.
    dpTarget = dpValve + dpReturnFitting;
  }

  if (hasDecentralPump())
    record.value21 = static_cast<float>(pumpPressureAtFlow());
  else
    record.dpValve = dpValve + dpReturnFitting;
  // A consumer without a flow of its own takes over the one in the record, back in kg/h.
  if (massFlow == 0) massFlow = record.massFlow * 3600.0;
}

// The code decides what value points to: a std::string, double, float or int32_t. The casts are
// unchecked, so the caller must pass the matching type. Null skips the transfer. The result is 1
// for a handled code and 0 for an unknown one, except for codes 37 and 56, which answer a
// yes-or-no question with it.
int Waermeverbraucher::accessValue(int code, void* value, int) {
  const bool withReturn = (fittingFlags & kHasReturnFitting) != 0;
  auto getDouble = [&](double v) {
    if (value) *static_cast<double*>(value) = v;
  };
  auto getFloat = [&](float v) {
    if (value) *static_cast<float*>(value) = v;
  };
  auto setDouble = [&](double& field) {
    if (value) field = *static_cast<const double*>(value);
  };
  switch (code) {
    case 10:
      wvCopyText(value, hzLang("Raum Nr.") + roomNumber + "\n" + roomName);
      return 1;
    case 19:
      wvCopyText(value, roomNumber + roomName);
      return 1;
    case 25:
      wvCopyText(value, !fittingNamed(valve) ? hzLang("ohne Ventil") : ventilText(valve.type));
      return 1;
    case 26:
      wvCopyText(value, !withReturn                    ? std::string()
                        : !fittingNamed(returnFitting) ? hzLang("ohne Rlv")
                                                       : ventilText(returnFitting.type));
      return 1;
    case 30: {
      std::string text;
      // The pump takes the valve's place in the text too, described by its names and the speed of
      // the current curve, or 0 if none is selected.
      if (const mvkPumpe* pump = hasDecentralPump() ? pumpData.getFirstPump() : nullptr) {
        const mvkPumpenKennlinie* curve = currentCurve();
        char stage[160];
        std::snprintf(stage, sizeof stage, "%s %d", hzLang("Drehzahl").c_str(), curve ? curve->speed : 0);
        text = wvJoinNonEmpty({pump->getHerstellerName(), pump->getSerienName(), pump->name, stage});
      } else {
        text = !fittingNamed(valve) ? hzLang("ohne Ventil")
                                    : wvJoinNonEmpty({ventilText(valve.manufacturer), ventilText(valve.type),
                                                      ventilText(valve.version)});
      }
      wvCopyText(value, text);
      return 1;
    }
    case 31:
      wvCopyText(value,
                 !withReturn ? std::string()
                 : !fittingNamed(returnFitting)
                     ? hzLang("ohne Rlv")
                     : wvJoinNonEmpty({ventilText(returnFitting.manufacturer), ventilText(returnFitting.type),
                                       ventilText(returnFitting.version)}));
      return 1;
    case 33: {
      std::string text;
      // With a pump this text shows its operating point, without one the valve's presetting. A
      // pump with no curve selected leaves it empty.
      const mvkPumpenKennlinie* curve = hasDecentralPump() ? currentCurve() : nullptr;
      if (curve) {
        char buffer[200];
        std::snprintf(buffer, sizeof buffer, "%.1f %s, %.0f %s, %d 1/%s", massFlow, hzLang("kg/h").c_str(),
                      pumpPressureAtFlow(), hzLang("Pa").c_str(), curve->speed, hzLang("min").c_str());
        text = buffer;
      } else if (!hasDecentralPump()) {
        text = presettingName(valve, valveSetting);
      }
      wvCopyText(value, text);
      return 1;
    }
    case 34:
      wvCopyText(value, withReturn ? presettingName(returnFitting, returnFittingSetting) : std::string());
      return 1;
    case 35: {
      char buffer[64];
      // The format pads and cuts the setting to four characters so that the columns line up: "2"
      // gets three blanks, "12.55" becomes "12.5".
      std::snprintf(buffer, sizeof buffer, "ThV: %-4.4s ", presettingName(valve, valveSetting).c_str());
      std::string text = buffer;
      if (withReturn) {
        std::snprintf(buffer, sizeof buffer, "RlV: %-5.5s ",
                      presettingName(returnFitting, returnFittingSetting).c_str());
        text += buffer;
      }
      wvCopyText(value, text);
      return 1;
    }
    case 37:
      return connectionSetIndex >= 0 ? 1 : 0;
    case 40:
      if (value) connectionSetIndex = *static_cast<const int32_t*>(value);
      // The record is stored even if no new index was passed, and the configuration's saved mark
      // is reset afterwards.
      storeConnectionSetRecord();
      if (CHeizungConfig* settings = getHeizungConfig()) settings->saved = 0;
      return 1;
    case 41:
      wvCopyText(value, connectionCode);
      return 1;
    case 42:
      // Only the first three characters are kept, so "ABCD" becomes "ABC".
      if (value) connectionCode = static_cast<const std::string*>(value)->substr(0, 3);
      return 1;
    case 43:
      wvCopyText(value, std::to_string(heatOutput));
      return 1;
    case 45:
      getDouble(massFlow);
      return 1;
    case 46:
      getFloat(dpValveAtSetting);
      return 1;
    case 47:
      getFloat(dpReturnFittingAtSetting);
      return 1;
    case 56:
      return std::fabs(massFlow) > 0 ? 1 : 0;
    case 70:
      getDouble(waterContent);
      return 1;
    case 105:
      // With a decentral pump there is no valve loss to report, so the value is 0.
      getDouble(hasDecentralPump() ? 0.0 : static_cast<double>(dpValve) + dpReturnFitting);
      return 1;
    case 106:
    case 114:
    case 141:
      setDouble(dpTarget);
      return 1;
    case 109:
      getFloat(kvRequired);
      return 1;
    case 110:
      getFloat(kvTotal);
      return 1;
    case 111:
      getFloat(kvValve);
      return 1;
    case 112:
      getFloat(kvReturnFitting);
      return 1;
    case 113:
    case 140:
      getDouble(dpTarget);
      return 1;
    case 115:
      setDouble(massFlow);
      calcValues->massFlow = static_cast<float>(massFlow);
      return 1;
    case 145:
      getDouble(ratio);
      return 1;
    case 146:
      setDouble(ratio);
      return 1;
    case 161:
      // Only noted here; the next resetCalcValues() acts on it and clears it.
      if (value) zeroFlowRequest = *static_cast<const int32_t*>(value);
      return 1;
    default:
      return 0;
  }
}

// Null when there is no pump or the index does not fit its curves, including the -1 for none
// selected. The pump keeps ownership of the curve returned.
const mvkPumpenKennlinie* Waermeverbraucher::currentCurve() const {
  const mvkPumpe* pump = pumpData.getFirstPump();
  if (!pump || pumpCurve < 0 || pumpCurve >= static_cast<int>(pump->curves.size())) return nullptr;
  return pump->curves[static_cast<size_t>(pumpCurve)].get();
}

// DBL_MAX marks a missing pump, a negative index or a curve that cannot be loaded, so callers must
// test for it before using the pressure.
double Waermeverbraucher::pumpPressureOnCurve(int curve) const {
  const mvkPumpe* pump = pumpData.getFirstPump();
  CLinearInterpolation table;
  if (!pump || curve < 0 || !pump->getKennlinie(curve, table)) return DBL_MAX;
  // The flow in kg/h is read as l/h and converted to m³/s for the table: 360 becomes 0.0001.
  return table.Interpolate(massFlow * kWvFlowToCubicMetresPerSecond, false);
}

// Turns the DBL_MAX mark into 0, so that the value can go straight into texts and the record.
double Waermeverbraucher::pumpPressureAtFlow() const {
  const double pressure = pumpPressureOnCurve(pumpCurve);
  return pressure == DBL_MAX ? 0.0 : pressure;
}

// The same reading as pumpPressureOnCurve(), but on the pump's maximum curve and independent of
// the curve selected.
double Waermeverbraucher::pumpMaxPressureAtFlow() const {
  const mvkPumpe* pump = pumpData.getFirstPump();
  const mvkPumpenKennlinie* curve = pump ? pump->getMaxKennlinie() : nullptr;
  CLinearInterpolation table;
  if (!curve || !curve->fillInterpolation(table)) return 0.0;
  const double pressure = table.Interpolate(massFlow * kWvFlowToCubicMetresPerSecond, false);
  return pressure == DBL_MAX ? 0.0 : pressure;
}

// The counterpart of balance() for a consumer with a decentral pump. A required pressure of 0 or
// more selects a curve; a negative one keeps the present curve and only refreshes the result. A
// pump in another control mode goes straight to calculate().
int Waermeverbraucher::operatePump(double required) {
  const mvkPumpe* pump = pumpData.getFirstPump();
  if (pump && pump->controlMode == mvkPumpe::kCurve) {
    valve.Clear();
    // The order number is put in upper case first, so the mark is found however it was typed.
    const bool hBlock = os::ToUpperUtf8(pump->orderNumber).find("H-BLOCK") != std::string::npos;
    if (hBlock) returnFitting.Clear();
    // The two have to agree: a valve radiator goes with an H-BLOCK pump, any other radiator with a
    // pump without that mark. Both mismatches are reported, but the calculation goes on.
    if (isValveRadiator() != hBlock)
      reportBalancing(
          10, false, "Hinweis Material",
          hzFormatLang("Bauteil-Nr. %ld: Die dezentrale Pumpe ist für diesen Heizkörper-Anschluss "
                       "ungeeignet.\nDezentrale Pumpen sind je nach Ausführung für den Einsatz "
                       "entweder an Heizkörpern oder Ventilheizkörpern konzipiert.",
                       static_cast<long>(componentNumber) + 1));
    if (calcValues->temperature > 0) {
      // Rounded to whole degrees before the comparison, so 363.35 K counts as 90 °C and still
      // meets a limit of 90. A temperature of 0 K means not yet known and skips the check.
      const double celsius = std::round(calcValues->temperature - 273.15);
      if (celsius > pump->tempMax || celsius < pump->tempMin)
        reportBalancing(11, false, "Hinweis Material",
                        hzFormatLang("Bauteil-Nr. %ld: Die dezentrale Pumpe ist für den geforderten "
                                     "Temperaturbereich nicht geeignet",
                                     static_cast<long>(componentNumber) + 1));
    }
    if (required >= 0) {
      pumpCurve = -1;
      const int count = static_cast<int>(pump->curves.size());
      for (int i = 0; i < count; ++i) {
        const double pressure = pumpPressureOnCurve(i);
        // The first curve that reaches the pressure wins: with 800, 1500 and 2600 at this flow and
        // 1200 required, index 1 is chosen.
        if (pressure != DBL_MAX && pressure >= required) {
          pumpCurve = i;
          break;
        }
      }
      // If no curve is sufficient the last one is used. Without any curves this gives -1 again,
      // meaning none selected.
      if (pumpCurve < 0) pumpCurve = count - 1;
    }
    // Reset first, so that an unusable curve leaves 0 in the record and not the pressure of an
    // earlier run.
    calcValues->value21 = 0;
    const double pressure = pumpPressureOnCurve(pumpCurve);
    if (pressure != DBL_MAX) calcValues->value21 = static_cast<float>(pressure);
  }
  calculate();
  return kHzOk;
}

}  // namespace heating
