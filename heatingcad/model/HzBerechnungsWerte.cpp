/*
 * Computes the flow velocity, the friction loss per metre and the pressure losses of one pipe
 * section. The temperature follows from the side, the temperature gives the fluid state, and
 * density and viscosity feed the velocity and the friction factor. The reset methods differ in
 * which inputs survive. The worst-case switch is shared by the whole process, so it affects every
 * section calculated after it is set.
 */
#include "HzBerechnungsWerte.h"

#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "MarvekLib.h"
#include "PipeMedium.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
constexpr double kHzLaminarLimit = 2320.0;
constexpr int kHzColebrookMaxSteps = 200;  // the 5 % rule stops within a few; a bound against NaN
bool& hzWorstCaseMediumFlag() {
  static bool worstCase = false;
  return worstCase;
}
}  // namespace

bool getHzWorstCaseMedium() {
  return hzWorstCaseMediumFlag();
}

void setHzWorstCaseMedium(bool on) {
  hzWorstCaseMediumFlag() = on;
}

// Laminar flow uses 64 / Re, so Re 1600 gives 0.04. Above the limit the Colebrook equation is
// iterated from 0.01 until a step changes the result by no more than 5 percent. Reynolds must not
// be 0, which calculate() ensures by skipping a velocity of 0.
double hzFrictionFactor(double reynolds, double roughness, double innerDiameter) {
  if (reynolds < kHzLaminarLimit) return 64.0 / reynolds;
  const double relative = innerDiameter != 0 ? roughness / (3.71 * innerDiameter) : 0.0;
  double lambda = 0.01;
  for (int step = 0; step < kHzColebrookMaxSteps; ++step) {
    const double x = -2.0 * std::log10(std::fabs(2.51 / (reynolds * std::sqrt(lambda)) + relative));
    const double next = 1.0 / (x * x);
    const bool settled = std::fabs(next - lambda) <= 0.05 * next;
    lambda = next;
    if (settled || !std::isfinite(lambda)) break;
  }
  return lambda;
}

void HzBerechnungsWerte::Reset() {
  const uint8_t keptFlag = flag;
  *this = HzBerechnungsWerte{};
  flag = keptFlag;
}

void HzBerechnungsWerte::ResetValues() {
  const float supply = supplyTemperature;
  const float back = returnTemperature;
  const float current = temperature;
  const uint8_t keptFlag = flag;
  const int32_t keptSide = side;
  const uint16_t kept24 = value24;
  *this = HzBerechnungsWerte{};
  supplyTemperature = supply;
  returnTemperature = back;
  temperature = current;
  flag = keptFlag;
  side = keptSide;
  value24 = kept24;
}

// A side of -1 makes deriveTemperature() use the mean of supply and return.
void HzBerechnungsWerte::ResetSummen() {
  ResetValues();
  flag = 0;
  side = -1;
}

void HzBerechnungsWerte::deriveTemperature() {
  if (side == 0)
    temperature = returnTemperature;
  else if (side == 1)
    temperature = supplyTemperature;
  else
    temperature = (supplyTemperature + returnTemperature) / 2.0f;
}

bool HzBerechnungsWerte::calculate() {
  deriveTemperature();
  HzFluidState fluid;
  if (const CPipeMedium* medium = getHzPipeMedium()) {
    if (getHzWorstCaseMedium()) {
      // Takes the lower density and the higher viscosity of the two temperatures, even if they
      // come from different ones.
      fluid.density = std::min(medium->GetDensity(supplyTemperature), medium->GetDensity(returnTemperature));
      fluid.viscosity =
          std::max(medium->GetViscosity(supplyTemperature), medium->GetViscosity(returnTemperature));
    } else {
      fluid.density = medium->GetDensity(temperature);
      fluid.viscosity = medium->GetViscosity(temperature);
    }
  }
  const CHeizungConfig* settings = getHeizungConfig();
  return calculate(fluid, settings ? settings->surchargePercent : 0);
}

bool HzBerechnungsWerte::calculate(const HzFluidState& fluid, int surchargePercent) {
  deriveTemperature();
  const double rho = fluid.density;
  // Without a fluid (no medium loaded) nothing that divides by it is computed.
  const bool haveFluid = rho > 0 && fluid.viscosity > 0;
  // The area is in square millimetres: 0.1 kg/s through 200 mm² at a density of 1000 gives 0.5
  // m/s. Without an area, a velocity already present is kept.
  if (area > 0 && haveFluid) velocity = static_cast<float>(massFlow / (area * 1e-6 * rho));
  if (area <= 0 || velocity == 0 || !haveFluid || innerDiameter <= 0) {
    rValue = 0;
  } else {
    const double v = velocity;
    const double reynolds = std::fabs(v) * innerDiameter * 0.001 / fluid.viscosity;
    const double lambda = hzFrictionFactor(reynolds, roughness, innerDiameter);
    rValue = static_cast<float>(lambda * rho * v * v / (2.0 * innerDiameter * 0.001));
  }
  dpFriction = length * rValue;
  // The heating parts' kv relation: without the density ratio of the standard's definition.
  if (kv != 0 && dpValve == 0 && rho > 0) {
    // A flow of 0.1 kg/s at a density of 1000 is 0.36 m³/h. With kv 0.72 the ratio is 0.5, giving
    // 25000 Pa. A valve loss already present is not overwritten.
    const double ratio = massFlow * 3600.0 / (rho * kv);
    dpValve = static_cast<float>(ratio * ratio * 100000.0);
  }
  // A surcharge replaces the zeta calculation and is not added to it: 30 percent of a friction
  // loss of 200 gives 60.
  if (surchargePercent >= 1)
    dpSingle = static_cast<float>(surchargePercent * static_cast<double>(dpFriction) / 100.0);
  else if (zeta != 0)
    dpSingle = static_cast<float>(zeta * rho * static_cast<double>(velocity) * velocity / 2.0);
  return true;
}

void HzRohrDimension::Reset() {
  tableWord = 0;
  dn = 0;
  innerDiameter = outerDiameter = 0;
  dnDisplay = 0;
  tableValue1 = sizeKey = listKey = article = tableValue2 = preText = 0;
  // The lookup may return null, and a std::string must not be assigned from a null pointer.
  const char* text = getLangText("@LayerPart-Bezeichnung@Unbenannt");
  name = text ? text : "Unbenannt";
}
