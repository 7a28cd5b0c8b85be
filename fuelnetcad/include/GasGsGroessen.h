#pragma once
// Sizes, closing factors, pressure ranges and texts of gas flow monitors, also read by the pressure
// regulator, the calculation checks and the reports.

#include <string>

namespace fuelnet {

// Size index of a flow in m³/h (divided by 0.8 first for a single appliance): 0 up to 2.5, 1 up to 4,
// 2 up to 6, 3 up to 10, 4 up to 16; -1 above 16, for a negative flow and for no number.
int GasGsGroesse(double flow, bool singleAppliance);
// Nominal flow of a size index (2.5, 4, 6, 10, 16 m³/h); 0 for any other index.
double GasZaehlerGroesse(int index);
// 1.8 for type 2 (M) and for type 3 (M/K) rising (orientation 0); otherwise 1.45.
double GasGsSchliessfaktor(int type, int orientation);
// 0 from 1500 to 10000 Pa, 1 above, -1 below (and for no number).
int GasGsDruckbereich(double pressure);
// Texts of types, sizes, pressure ranges and places of installation; `translate` through the
// translation, else through the module's language texts.
std::string GasGsTypText(int type, bool translate);
std::string GasGsGroesseText(int index, bool translate);
std::string GasGsDruckbereichText(int range, bool translate);
std::string GasGsEinbauortText(int place, bool translate);

}  // namespace fuelnet
