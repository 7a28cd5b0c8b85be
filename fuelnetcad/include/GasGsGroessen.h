#pragma once
// Sizes, closing factors, pressure ranges and texts of gas flow monitors, also read by the pressure
// regulator, the calculation checks and the reports. The size steps are in GasZaehlerTabelle.h.

#include "GasZaehlerTabelle.h"

#include <string>

namespace fuelnet {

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
