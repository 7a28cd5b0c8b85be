// Gas properties, pipe-flow quantities, load units and the texts of the gas settings.
#include "GasEigenschaften.h"

#include "mvkGasNetContainer.h"

#include "CadHelpers.h"
#include "LinearInterpolation.h"
#include "MarvekLib.h"
#include "ModulePaths.h"

#include <cmath>

namespace fuelnet {

namespace {

// Computes gas properties and pipe-flow quantities from the active settings, where the method code
// chooses between fixed constants and formulas. The state number turns normal density and heating
// value into operating values; flow, velocity, viscosity and Reynolds number then lead to the
// friction coefficient. Most functions answer unusable input with 0, and the next one in the chain
// accepts that 0 and returns 0 in turn. The unit codes of the display functions are those the
// conversion functions take.
const double kGasPi = 4.0 * std::atan(1.0);

const GasEinstellungen& gasSettings() {
  if (const mvkGasNetContainer* container = getActiveGasContainer()) return container->getEinstellungen();
  static const GasEinstellungen fallback(std::string{});
  return fallback;
}

int gasMethod() {
  return gasSettings().verfahren;
}

// A pressure that is no number counts as no overpressure.
double gasPressureOrZero(double pressure) {
  return std::isfinite(pressure) ? pressure : 0.0;
}

// Writes the method's value back into the container's settings, so merely asking for the heating
// value changes what later readers of normHeizwert find.
double gasFixedHeizwert(double value) {
  if (mvkGasNetContainer* container = getActiveGasContainer())
    container->getEinstellungen().normHeizwert = value;
  return value;
}

// Solves for y = 1/sqrt(lambda) by repeated insertion. For Reynolds 10000 and a relative roughness
// of 0.01, y runs 5.14, 4.80, 4.82 and lambda settles near 0.043. A negative roughness counts as
// smooth.
double gasColebrook(double reynolds, double relativeRoughness) {
  const double a = std::max(relativeRoughness, 0.0) / 3.71;
  // A smooth pipe has no start value of its own (log of 0); 7 lies near its result.
  double y = a > 0.0 ? -2.0 * std::log10(a) : 7.0;
  // The cap ends the loop even when the values never settle, for instance with NaN; the last y is
  // then used.
  for (int i = 0; i < 151; ++i) {
    const double l = std::log10(2.51 * y / reynolds + a);
    if (std::fabs(2.0 * l + y) <= 1e-10) break;
    y = -2.0 * l;
  }
  return 1.0 / (y * y);
}

// Direct formula without iteration. Below Reynolds 1 the logarithm is negative and its power is
// NaN, which GasRohrreibungszahl replaces by the laminar value.
double gasZanke(double reynolds, double relativeRoughness) {
  const double inner = std::pow(std::log(reynolds), 1.2) / reynolds + 0.27 * relativeRoughness;
  const double root = -0.868 * std::log(inner);
  return 1.0 / (root * root);
}

}  // namespace

double GasNormheizwert() {
  switch (gasMethod()) {
    case kGasTrgi:
      return gasFixedHeizwert(8.6);
    case kGasOevgw:
      return gasFixedHeizwert(11.2);
    default:
      return gasSettings().normHeizwert;
  }
}

double GasNormdichte() {
  return gasMethod() == kGasTrgi ? 0.784 : gasSettings().normDichte;
}

// The TRGI figure is a constant of its own and not the quotient, which would be 0.784 / 1.2929,
// about 0.61.
double GasRelativeDichte() {
  return gasMethod() == kGasTrgi ? 0.64 : GasNormdichte() / 1.2929;
}

// The density matters only for kGasOevgw and must be the operating density there.
double GasKinematischeViskositaet(double density) {
  switch (gasMethod()) {
    case kGasTrgi:
      return 1.49e-5;
    case kGasOevgw:
      // A dynamic viscosity over the operating density; no density, no viscosity.
      return density > 1e-10 && std::isfinite(density) ? 1.088e-5 / density : 0.0;
    default:
      return gasSettings().viskositaet;
  }
}

// Scales the density at 273.15 K by the absolute temperature: 288.15 K gives about 1.226.
double GasLuftdichte(double temperature) {
  return temperature > 1e-10 && std::isfinite(temperature) ? 1.2929 * 273.15 / temperature : 0.0;
}

double GasLuftdruck() {
  if (gasMethod() != kGasOevgw) return 101325.0;
  // Rounded before the bands are tested, so 300.4 still belongs to the first band. The pressure
  // changes in steps, without interpolation.
  const double altitude = roundHalfUp(gasSettings().hoehenlage, 0);
  if (altitude <= 300) return 99433.0;
  if (altitude <= 600) return 95783.0;
  if (altitude <= 900) return 92257.0;
  if (altitude <= 1200) return 88862.0;
  if (altitude <= 1500) return 85591.0;
  return 82441.0;
}

double GasKompressibilitaetszahl(double pressure) {
  if (gasMethod() != kGasOevgw) return 1.0;
  static CLinearInterpolation table;
  // Filled at the first call only; later calls find the points in place. 150000 Pa lies halfway
  // between 0.998 and 0.996 and gives 0.997.
  if (table.GetSize() == 0)
    for (const auto& [p, k] : {std::pair{0.0, 1.0},
                               {100000.0, 0.998},
                               {200000.0, 0.996},
                               {300000.0, 0.993},
                               {400000.0, 0.991},
                               {500000.0, 0.989}})
      table.AddValue(p, k);
  return table.Interpolate(gasPressureOrZero(pressure), false);
}

double GasZustandszahl(double pressure) {
  const double p = gasPressureOrZero(pressure);
  // Relates the gas at 288.15 K and operating pressure to 273.15 K and 101325 Pa. With normal air
  // pressure, 2300 Pa and a compressibility of 1 it is about 0.969.
  return (GasLuftdruck() + p) * 273.15 / (GasKompressibilitaetszahl(p) * 101325.0 * 288.15);
}

double GasBetriebsdichte(double pressure) {
  // Method codes outside the table compute as the methods that depend on the pressure.
  return gasMethod() == kGasTrgi ? 0.784 : GasNormdichte() * GasZustandszahl(pressure);
}

double GasBetriebsheizwert(double pressure) {
  switch (gasMethod()) {
    case kGasTrgi:
      return 8.6;
    case kGasTrf:
    case kGasAllgemein:
    case kGasOevgw:
      return GasZustandszahl(pressure) * GasNormheizwert();
    default:
      // An unknown method gives 0 here although GasBetriebsdichte still computes; GasVolumenstrom
      // turns that into no flow.
      return 0.0;
  }
}

double GasStroemungsgeschwindigkeit(double volumeFlow, double diameter) {
  // The negated comparison also catches a NaN diameter.
  if (!(diameter >= 1e-10) || !std::isfinite(volumeFlow)) return 0.0;
  return 4.0 * volumeFlow / (kGasPi * diameter * diameter);
}

double GasStaudruck(double density, double velocity) {
  return density / 2.0 * velocity * velocity;
}

double GasReynoldszahl(double velocity, double diameter, double viscosity) {
  if (!(viscosity >= 1e-10)) return 0.0;
  // The absolute value makes flow against the counting direction give the same friction.
  const double re = std::fabs(velocity * diameter / viscosity);
  return std::isfinite(re) ? re : 0.0;
}

double GasLambdaGlatt(double reynolds, double laminarLimit) {
  if (!(reynolds > 0.0)) return 0.0;
  if (reynolds < laminarLimit) return 75.0 / reynolds;
  // Starts from lambda 0.025, so y is about 6.32. For Reynolds 10000 it moves over 5.60 and 5.70
  // to 5.69, which is a lambda of about 0.031.
  double y = 1.0 / std::sqrt(0.025);  // 1/sqrt(lambda)
  for (int i = 0; i < 101; ++i) {
    const double next = 2.0 * std::log10(reynolds / y) - 0.8;
    if (std::fabs(next - y) <= 1e-10) break;
    y = next;
  }
  return 1.0 / (y * y);
}

double GasRohrreibungszahl(double velocity, double diameter, double roughness, double viscosity) {
  const double re = GasReynoldszahl(velocity, diameter, viscosity);
  if (re < 1e-10 || !(diameter >= 1e-10)) return 0.0;
  const double relative = std::isfinite(roughness) ? roughness / diameter : 0.0;
  const int law = gasSettings().lambdaModell;
  // Returns before the laminar correction below, because GasLambdaGlatt has its own laminar branch
  // with 75 / Re.
  if (law == 2) return GasLambdaGlatt(re, 2320.0);
  // Codes outside the table compute as the simplified law.
  double lambda = law == 1 ? gasColebrook(re, relative) : gasZanke(re, relative);
  // Below 2320 the larger of the two values counts: at Reynolds 1000 lambda is at least 0.064.
  if (re < 2320.0 && (!std::isfinite(lambda) || 64.0 / re > lambda)) lambda = 64.0 / re;
  return std::isfinite(lambda) ? lambda : 0.0;
}

double GasReibungsanteil(double value, double diameter, double lambda) {
  if (!(diameter >= 1e-10)) return 0.0;
  return value * lambda / diameter;
}

double GasVolumenstrom(double load, double heatingValue) {
  // A fixed flow, given per hour, takes precedence over the load and applies even without a usable
  // heating value.
  if (const mvkGasNetContainer* container = getActiveGasContainer())
    if (container->fixedFlowMode == 1 || container->fixedFlowMode == 2) return container->fixedFlow / 3600.0;
  if (!(heatingValue > 0.0) || !std::isfinite(load)) return 0.0;
  // kW over kWh/m³ is m³/h, and 3600 makes it m³/s: 17.2 kW at 8.6 give 2 m³/h, about 0.00056
  // m³/s.
  return load / (heatingValue * 3600.0);
}

// A negative result is a gain: 5 m under kGasTrgi give -20 Pa, which raises the available loss in
// the gradient search. The densities count only for kGasTrf and kGasAllgemein.
double GasHoehendruck(double heightDifference, double gasDensity, double airDensity) {
  switch (gasMethod()) {
    case kGasOevgw:
      return -4.944 * heightDifference;
    case kGasTrgi:
      return -4.0 * heightDifference;
    case kGasTrf:
    case kGasAllgemein:
      return (gasDensity - airDensity) * heightDifference * 9.81;
    default:
      return 0.0;
  }
}

// Unit 1 is kW, 2 kg/h and 3 m³/h. With 8.6 and 0.784 a load of 17.2 kW is 2 m³/h or 1.568 kg/h.
// GasBelastungInKW is the way back and must use the same codes.
double GasBelastungInEinheit(int unit, double load) {
  if (!std::isfinite(load)) return 0.0;
  const double hu = GasNormheizwert();
  switch (unit) {
    case 1:
      return load;
    case 2:
      return hu > 0.0 ? load * GasNormdichte() / hu : 0.0;
    case 3:
      return hu > 0.0 ? load / hu : 0.0;
    default:
      return 0.0;
  }
}

double GasBelastungInKW(int unit, double value) {
  if (!std::isfinite(value)) return 0.0;
  const double hu = GasNormheizwert();
  switch (unit) {
    case 1:
      return value;
    case 2: {
      const double density = GasNormdichte();
      return density > 0.0 ? value * hu / density : 0.0;
    }
    case 3:
      return value * hu;
    default:
      return 0.0;
  }
}

// The setting's code is not the unit code: setting 1 means unit 3. GasBelastungseinheit repeats
// this mapping and has to change with it.
GasAnzeige GasBelastungsanzeige() {
  switch (gasSettings().leistungAnzeige) {
    case 1:
      return {3, "%.2f", getUnitText("m³/h")};
    case 2:
      return {2, "%.2f", getUnitText("kg/h")};
    default:
      return {1, "%.1f", getUnitText("kW")};
  }
}

GasAnzeige GasDruckverlustanzeige() {
  if (gasSettings().druckverlustAnzeige == 1) return {1, "%.2f", getLangText("mbar")};
  return {0, "%.1f", getLangText("Pa")};
}

GasAnzeige GasEinzelwiderstandanzeige() {
  if (gasSettings().einzelwiderstandAnzeige == 0) return {1, "%.2f", getLangText("m")};
  return {0, "%.1f", getLangText("-")};
}

int GasBelastungseinheit() {
  switch (gasSettings().leistungAnzeige) {
    case 1:
      return 3;
    case 2:
      return 2;
    default:
      return 1;
  }
}

std::string GasBelastungseinheitText(bool plain) {
  switch (gasSettings().leistungAnzeige) {
    case 1:
      return getUnitText(plain ? "m3/h" : "m³/h");
    case 2:
      return getUnitText("kg/h");
    default:
      return getUnitText("kW");
  }
}

// Code 1 is mbar and 2 is bar, others leave Pa: 2300 Pa become 23 or 0.023.
double GasDruckInEinheit(double pascal, int unit) {
  switch (unit) {
    case 1:
      return pascal * 0.01;
    case 2:
      return pascal * 1e-5;
    default:
      return pascal;
  }
}

double GasZulDruckverlust(int unit) {
  return GasDruckInEinheit(gasSettings().zulDruckverlust, unit);
}

namespace {
// The code is the position in the list, so the order of the texts must follow the codes; a code
// outside the list shows a question mark.
std::string gasOptionText(int code, std::initializer_list<const char*> texts) {
  if (code < 0 || code >= static_cast<int>(texts.size())) return getLangText("?");
  return getLangText(texts.begin()[code]);
}
}  // namespace

// The order must match the choice of law in GasRohrreibungszahl. An unknown code shows a question
// mark here but is calculated by the simplified law.
std::string GasReibungsgesetzText(int code) {
  return gasOptionText(code, {"nach Zanke (vereinfacht)", "nach Prandtl-Colebrook", "nach Prandtl-Karman"});
}

std::string GasAnsichtText(int code) {
  return gasOptionText(code, {"2D-Grundriss", "Schema", "3D-Zeichnung"});
}

std::string GasVerfahrenText(int code) {
  return gasOptionText(code, {"Bemessung nach TRGI (Technische Regeln Gasinstallation)",
                              "Bemessung nach TRF (Technische Regeln Flüssiggas)",
                              "Bemessung nach allgemeinem Verfahren", "Bemessung nach ÖVGW G11"});
}

}  // namespace fuelnet
