// Panel heating on the strand outlet: the circuit formulas, the concrete-core module of a dynamic
// block, and the outlet's panel step of the calculation.
#include "EntityUtil.h"
#include "FlaechenModulDaten.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzStrangausgang.h"
#include "HzValveParts.h"
#include "MvkSubStr.h"
#include "NetLabelModel.h"
#include "PipeMedium.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace heating {
namespace {

// Midpoint of the two temperatures, at which the formulas below take the heat capacity; 308 and
// 300 give 304, in either order.
double panelMean(double t1, double t2) {
  return t1 - (t1 - t2) / 2;
}

}  // namespace

// Takes the mass flow in kg/h, hence the division by 3600 to kg/s. The sign is dropped, so
// swapping t1 and t2 gives the same output. With a heat capacity of 4180, 360 kg/h and a spread of
// 10 K yield 0.1 * 4180 * 10 = 4180 W.
double heatOutputFromMassFlow(double massFlow, double t1, double t2) {
  return roundToDecimals(std::fabs(massFlow / 3600 * hzHeatCapacityAt(panelMean(t1, t2)) * (t1 - t2)), 0);
}

double massFlowFromHeatOutput(double heatOutput, double t1, double t2) {
  const double cp = hzHeatCapacityAt(panelMean(t1, t2));
  // Equal temperatures or a missing heat capacity would divide by zero; the mass flow is then 0.
  if (std::fabs(t1 - t2) <= 1e-8 || cp <= 0) return 0;
  return roundToDecimals(std::fabs(heatOutput / (cp * (t1 - t2)) * 3600), 1);
}

// Solves the same balance for the spread. Without a flow or a heat capacity there is nothing to
// divide by, so the spread of the given temperatures is returned instead.
double spreadFromFlow(double heatOutput, double massFlow, double t1, double t2) {
  const double cp = hzHeatCapacityAt(panelMean(t1, t2));
  if (massFlow == 0 || cp <= 0) return roundToDecimals(std::fabs(t1 - t2), 1);
  return roundToDecimals(std::fabs(heatOutput / (massFlow / 3600 * cp)), 1);
}

double circuitPressureLoss(double massFlow, double t1, double t2, double innerDiameter, double roughness,
                           double length) {
  const CPipeMedium* medium = getHzPipeMedium();
  const double mean = (t1 + t2) / 2;
  const double density = medium ? medium->GetDensity(mean) : 0;
  const double viscosity = medium ? medium->GetViscosity(mean) : 0;
  // A missing medium arrives here as density 0, so it ends in the same zero loss as unusable
  // material data or a pipe without a bore.
  if (density <= 0 || viscosity <= 0 || innerDiameter <= 0) return 0;
  const double pi = 4 * std::atan(1.0);
  // The bore is in millimetres: 0.25e-6 combines the quarter of the circle formula with mm² to m².
  // A bore of 10 gives 7.85e-5 m², so 36 kg/h at density 1000 flows at about 0.127 m/s.
  const double velocity = (massFlow / 3600) / (pi * innerDiameter * innerDiameter * 0.25e-6 * density);
  if (roughness == 0 || velocity == 0) return 0;
  const double reynolds = std::fabs(velocity) * innerDiameter * 0.001 / viscosity;
  const double lambda = hzFrictionFactor(reynolds, roughness, innerDiameter);
  // Darcy-Weisbach loss per metre of pipe, which is why the result is multiplied by the length in
  // metres.
  const double gradient = lambda * density * velocity * velocity / (2 * innerDiameter * 0.001);
  return roundToDecimals(gradient * length, 0);
}

// Cylinder volume in litres, unrounded: a bore of 10 mm over 100 m holds about 7.85 l.
double circuitWaterContent(double innerDiameter, double length) {
  const double metres = innerDiameter * 0.001;
  return metres * metres * 4 * std::atan(1.0) * 0.25 * length * 1000;
}

double Heizungsstrangausgang::moduleHeatOutput(double specific) const {
  return roundToDecimals(moduleFactor * specific, 0);
}

// Inverse of moduleHeatOutput. Both round to whole numbers, so a value sent through both may come
// back slightly changed.
double Heizungsstrangausgang::specificOutput(double heat) const {
  return moduleFactor == 0 ? 0 : roundToDecimals(heat / moduleFactor, 0);
}

// Works on local values until the catalogue lookup has succeeded, so a false result leaves the
// outlet as it was.
bool Heizungsstrangausgang::recognizeConcreteCore() {
  cad::Value distance;
  if (!getDynBlockProperty(handle, "Abstand", distance)) return false;
  std::string name;
  getDynBlockName(handle, name);
  std::string module = "EM17_15";
  if (const size_t at = name.find("BKT_"); at != std::string::npos) module = name.substr(at + 4, 8);
  double widthNumber = 2100.0;
  // The three characters after the marker are scaled by ten: "VARx210" gives 2100, the same as the
  // default width.
  if (const size_t at = name.find("VARx"); at != std::string::npos)
    widthNumber = std::atof(name.substr(at + 4, 3).c_str()) * 10;
  double along = 0;
  if (const double* real = std::get_if<double>(&distance))
    along = *real;
  else if (const int32_t* whole = std::get_if<int32_t>(&distance))
    along = *whole;
  const double unit = getDrawingUnit(false);
  // Written as a negation so that a NaN unit is turned away as well as zero and negative ones.
  if (!(unit > 0)) return false;
  // With a unit of 1, 2100 becomes 2.1. Both sizes are rounded to four decimals before they serve
  // as lookup keys.
  const double moduleWidth = roundToDecimals(widthNumber / unit / 1000, 4);
  const double moduleLength = roundToDecimals(along / unit / 1000, 4);
  mvkFlaechenModulModell model;
  mvkFlaechenModulEintrag variant;
  if (!mvkFlaechenModulDaten::getInstance()->findModule(module, moduleWidth, moduleLength, model, variant))
    return false;
  outletKind = kConcreteCore;
  width = moduleWidth;
  length = moduleLength;
  pipeInnerDiameter = model.pipeInnerDiameter;
  pipeRoughness = model.pipeRoughness;
  pipeLength = variant.pipeLength;
  moduleFactor = variant.moduleFactor;
  waterContent = circuitWaterContent(pipeInnerDiameter, pipeLength);
  return true;
}

// The first input flag found decides which value is given and which are derived: specific output,
// then heat output, then mass flow. With none of them set, the three values stay as they are.
// heightValue carries the specific output here.
void Heizungsstrangausgang::calculatePanel(bool derived) {
  const double t1 = calcValues->supplyTemperature;
  const double t2 = calcValues->returnTemperature;
  if (inputFlags & kSpecificGiven) {
    heatOutput = moduleHeatOutput(heightValue);
    massFlow = std::fabs(massFlowFromHeatOutput(heatOutput, t1, t2));
  } else if (inputFlags & kHeatOutputGiven) {
    heightValue = specificOutput(heatOutput);
    massFlow = std::fabs(massFlowFromHeatOutput(heatOutput, t1, t2));
  } else if (inputFlags & kMassFlowGiven) {
    heatOutput = heatOutputFromMassFlow(massFlow, t1, t2);
    heightValue = specificOutput(heatOutput);
  }
  // Without bore or length the earlier pressure loss and water content remain.
  if (pipeInnerDiameter > 0 && pipeLength > 0) {
    pressureLoss = circuitPressureLoss(massFlow, t1, t2, pipeInnerDiameter, pipeRoughness, pipeLength);
    waterContent = roundToDecimals(circuitWaterContent(pipeInnerDiameter, pipeLength), 1);
  }
  if (derived) storeData();
}

}  // namespace heating
