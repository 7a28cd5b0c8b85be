#pragma once
// The water medium file the radiator and manifold dialogs convert with: "Calculation/Wasser.mdd" in the
// module's support folder, else in the user standards of the module's parent folder.

#include <string>

class CPipeMedium;

// The first of the two places that holds the file; the support folder's path when neither does.
std::string WaterMediumPath();
// False when the file cannot be read or holds no rows.
bool LoadWaterMedium(CPipeMedium& medium, const std::string& path);
// The medium's heat capacity in J/(kg·K) (the files give kJ) at a temperature in °C; 0 without rows.
double WaterHeatCapacityAt(const CPipeMedium& medium, double celsius);
