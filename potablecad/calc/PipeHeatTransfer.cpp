/*
 * Adds up a pipe's layer resistances in series to get its heat transfer per metre and kelvin, then
 * uses that value to find how far flowing water approaches ambient temperature by the outlet.
 */
#include "PipeHeatTransfer.h"

#include "WaterProperties.h"

#include <cmath>
#include <numbers>

double pipeHeatTransfer(const double& innerDiameter, const double& outerDiameter,
                        const double& insulatedDiameter, const double& wallConductivity,
                        const double& insulationConductivity) {
  double resistance = 0;
  // Outer surface: 10 W/(m²·K) on the radius d3 / 2.
  if (insulatedDiameter > 0) resistance += 1 / (5 * insulatedDiameter);
  // A bare pipe has a ratio of 1, whose logarithm adds nothing; a smaller ratio would subtract
  // resistance.
  if (outerDiameter > 0 && insulatedDiameter / outerDiameter >= 1 && insulationConductivity > 0)
    resistance += std::log(insulatedDiameter / outerDiameter) / insulationConductivity;
  if (innerDiameter > 0 && outerDiameter / innerDiameter >= 1 && wallConductivity > 0)
    resistance += std::log(outerDiameter / innerDiameter) / wallConductivity;
  // The negated comparison also catches NaN; pipeOutletTemperature takes the 0 as no heat
  // exchange.
  if (!(resistance > 0) || !std::isfinite(resistance)) return 0;
  return 2 * std::numbers::pi / resistance;
}

double pipeOutletTemperature(const double& length, const double& ambientTemperature,
                             const double& inletTemperature, const double& massFlow,
                             const double& heatTransfer) {
  if (!(length > 0)) return inletTemperature;
  if (!(massFlow > 0)) return ambientTemperature;
  const double cp = waterHeatCapacity(inletTemperature);
  if (!(heatTransfer > 0) || !(cp > 0)) return inletTemperature;
  const double decay = std::exp(-length * heatTransfer / (cp * massFlow));
  // With an exponent of -1, ambient 293 K and inlet 333 K give 293 + 40 * 0.368, about 307.7 K.
  return ambientTemperature - (ambientTemperature - inletTemperature) * decay;
}
