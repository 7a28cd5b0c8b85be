#pragma once
// The properties of the configured fuel gas, the flow quantities of a pipe, load units and the display
// formats and option texts of the gas settings. All read the settings of the active gas container;
// without one they read a TRGI record of the installation's defaults.

#include <string>

namespace fuelnet {

// Calorific value at norm conditions, kWh/m³: TRGI 8.6 and ÖVGW 11.2 (both also stored), else stored.
double GasNormheizwert();
double GasNormdichte();
double GasRelativeDichte();
double GasKinematischeViskositaet(double density);
// Density of air at the temperature in K.
double GasLuftdichte(double temperature);
// Ambient air pressure in Pa (ÖVGW by the site's altitude, else 101325).
double GasLuftdruck();
// Compressibility factor at an overpressure in Pa (ÖVGW table, else 1.0).
double GasKompressibilitaetszahl(double pressure);
double GasZustandszahl(double pressure);
double GasBetriebsdichte(double pressure);
// Calorific value at an operating overpressure, kWh/m³.
double GasBetriebsheizwert(double pressure);

double GasStroemungsgeschwindigkeit(double volumeFlow, double diameter);
double GasStaudruck(double density, double velocity);
double GasReynoldszahl(double velocity, double diameter, double viscosity);
// Friction factor of the configured friction law (roughness in the unit of the diameter).
double GasRohrreibungszahl(double velocity, double diameter, double roughness, double viscosity);
// The smooth-pipe friction factor (Prandtl-Karman) with its laminar limit.
double GasLambdaGlatt(double reynolds, double laminarLimit);
double GasReibungsanteil(double value, double diameter, double lambda);
// Volume flow in m³/s of a load in kW at a calorific value in kWh/m³.
double GasVolumenstrom(double load, double heatingValue);
double GasHoehendruck(double heightDifference, double gasDensity, double airDensity);

// Load unit codes 1 kW, 2 kg/h, 3 m³/h; other codes give 0.
double GasBelastungInEinheit(int unit, double load);
double GasBelastungInKW(int unit, double value);

// What the display settings mean: a unit code, a number format and the unit label.
struct GasAnzeige {
  int code = 0;
  std::string format;
  std::string unit;
};
GasAnzeige GasBelastungsanzeige();
GasAnzeige GasDruckverlustanzeige();
GasAnzeige GasEinzelwiderstandanzeige();
int GasBelastungseinheit();
// "m3/h" instead of "m³/h" when plain.
std::string GasBelastungseinheitText(bool plain);
// A pressure in Pa in unit 0 Pa, 1 mbar, 2 bar; other units Pa.
double GasDruckInEinheit(double pascal, int unit);
// The permissible pressure loss in 0 Pa, 1 mbar, 2 bar (other codes Pa).
double GasZulDruckverlust(int unit);

// Option texts; "?" for a code outside the table.
std::string GasReibungsgesetzText(int code);
std::string GasAnsichtText(int code);
std::string GasVerfahrenText(int code);

}  // namespace fuelnet
