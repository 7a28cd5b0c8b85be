#pragma once
// Pressure losses of single resistances, valves and opening pressures, and the geodetic pressure of a
// calculation record. Mass flows in kg/s, densities in kg/m³, kv values in m³/h, pressures in Pa.

class RohrDimension;
struct BerechnungsWerte;

// zeta · m · |m| / (2 · ρ · A²) with A the record's flow area; 0 when A or ρ is not above 0.
double pressureLossFromZeta(float zeta, double density, double massFlow, const RohrDimension& dimension);
// The same with the flow area given.
double pressureLossFromZetaArea(float zeta, double density, double massFlow, double area);
// The loss of a valve of the kv value at the mass flow, its sign kept; 0 when kv or ρ is not above 0.
double pressureLossFromKv(double kv, double density, double massFlow);
// The loss of an opening pressure: it grows with the mass flow up to the opening pressure; 0 without one.
double openingPressureLoss(double massFlow, double openingPressure);
inline double limitedOpeningLoss(double massFlow, double openingPressure) {
  return openingPressureLoss(massFlow, openingPressure);
}

// The geodetic pressure of the record's height: 10 kPa per metre under "DIN 1988-300/ EN 806", else the
// weight of cold water.
float pressureFromHeight(const BerechnungsWerte& record);
