#pragma once
// The heat loss of a pipe per metre and kelvin and the water temperature at its end.

// Diameters in m (inner, outer of the pipe, outer over the insulation), conductivities of the pipe
// wall and the insulation in W/(m·K); a term whose diameters or conductivity do not fit is left out.
// Result in W/(m·K); 0 when no resistance is left.
double pipeHeatTransfer(const double& innerDiameter, const double& outerDiameter,
                        const double& insulatedDiameter, const double& wallConductivity,
                        const double& insulationConductivity);
// The end temperature of a pipe of the length (m) at the mass flow (kg/s) and heat transfer per metre
// (W/(m·K)): it tends to the ambient temperature and never crosses it.
double pipeOutletTemperature(const double& length, const double& ambientTemperature,
                             const double& inletTemperature, const double& massFlow,
                             const double& heatTransfer);
