#pragma once
// The minimum insulation of hot-water and circulation pipes.

// mm for a pipe of the inner diameter (m) at "Dämmung 100%" (100) or "Dämmung 50%" (50); 0 for any
// other percentage.
int minInsulationThickness(const double& innerDiameter, int percent);
