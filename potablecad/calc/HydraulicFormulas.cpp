/*
 * Turns mass flows into pressure losses from a zeta value, a kv value or an opening pressure, and
 * balances the pressures of a calculation record. The loss functions answer 0 when their divisors
 * or limits are not positive.
 */
#include "HydraulicFormulas.h"

#include "CalcRecords.h"
#include "Config1988.h"
#include "RohrDimension.h"
#include "WaterProperties.h"

#include <algorithm>
#include <cmath>

namespace {

// A loss that cannot be formed (non-finite input) counts as none.
double hydraulicFinite(double value) {
  return std::isfinite(value) ? value : 0.0;
}

}  // namespace

double pressureLossFromZeta(float zeta, double density, double massFlow, const RohrDimension& dimension) {
  return pressureLossFromZetaArea(zeta, density, massFlow, dimension.getFlowArea());
}

double pressureLossFromZetaArea(float zeta, double density, double massFlow, double area) {
  // The negated tests also catch NaN. Flow times its magnitude keeps the sign, so reversed flow
  // gives a negative loss. Zeta 2, density 1000, flow 1 and area 0.01 give 10.
  if (!(area > 0) || !(density > 0)) return 0;
  return hydraulicFinite(zeta * massFlow * std::fabs(massFlow) / (2 * density * area * area));
}

double pressureLossFromKv(double kv, double density, double massFlow) {
  if (!(kv > 0) || !(density > 0)) return 0;
  // A kv of 3.6 per hour becomes 0.001 per second; with density 1000 and flow 1 the loss is
  // 100000.
  const double kvPerSecond = kv / 3600;
  return hydraulicFinite(100000 * massFlow * std::fabs(massFlow) /
                         (1000 * density * kvPerSecond * kvPerSecond));
}

double openingPressureLoss(double massFlow, double openingPressure) {
  if (!(openingPressure > 0) || !std::isfinite(massFlow)) return 0;
  // The loss rises with the flow up to the opening pressure: for 5000, a flow of 0.001 gives 3600
  // and 0.01 gives 5000.
  return hydraulicFinite(std::min(openingPressure, 3600000 * massFlow));
}

float pressureFromHeight(const BerechnungsWerte& record) {
  const C1988Config& config = getC1988Config();
  // This method uses fixed round values, so a height of 3 gives 30000.
  if (config.method == C1988Config::kDin1988_300)
    return static_cast<float>(double{record.height} * 1000 * 10);
  constexpr float gravity = 9.81f;
  return static_cast<float>(waterDensity(config.tempColdWater) * record.height * gravity);
}

float BerechnungsWerte::getRemainingPressure() const {
  return supplyPressure + pressureGain - pressureFromHeight(*this) - constantLoss - additionalLoss -
         singleLoss - frictionLoss - minFlowPressure;
}

float BerechnungsWerte::getLossSum() const {
  return constantLoss + additionalLoss + singleLoss + frictionLoss;
}
