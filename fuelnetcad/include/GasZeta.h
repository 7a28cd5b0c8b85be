#pragma once
// Loss coefficients of the gas components: reference coefficient tables of the pipe systems, inner
// diameters by nominal size, and the coefficients of tees, cross-section changes, bends, cocks, meters,
// appliance connections and welded pipes. Pressures are overpressures in Pa, velocities m/s, diameters
// and lengths m, volume flows m³/s. No state.

#include <string>

namespace fuelnet {

// "RefZeta_General" 0 ... "RefZeta_Stahl_Kunststoff" 6, case-blind; any other name 0.
int GasRefZetaIndex(const std::string& name);
// A and B of a tee for the passage or the branch; false (A and B untouched) outside 1 to 4.
bool GasTStueckBeiwerte(int index, double& a, double& b, bool passage);
double GasZetaTStueckDurchgang(int index, double d, double w, double w2, double pressure);
double GasZetaTStueckAbzweig(int index, double d, double w, double wa, double wp, double pressure);
double GasZetaQuerschnittsaenderung(int index, double bigD, double d, double w, double pressure);
// False (k 0) where the table has no ratio; true with k 0 for indexes that have no table.
bool GasBogenVerhaeltnis(int index, int dn, double& k);
double GasZetaPressfitting(int dn, double d, int index);
// The angle only matters where no radius ratio is known; otherwise the 90° formula applies.
double GasZetaBogen(double d, int dn, int index, double lambda, double angle);
double GasBogenFaktor(double a, double b);
double GasZetaGeraeteanschluss(double volumeFlow, double length, double& d, double& re);
double GasZetaHahn(int dn, double volumeFlow, double pressure, bool angleForm, double& d, double& re);
double GasZetaHahnFED(int dn, double volumeFlow, double pressure, bool angleForm, double& d, double& re);
double GasZetaZaehler(double volumeFlow, double pressure, int kind, double& d, double& re);
double GasZetaSchweissnaehte(int index, double length);
// The ÖVGW inner diameter of a size in a reference table; the default where the table has none.
double GasInnendurchmesserOevgw(int index, double fallback, int dn);
// Inner diameter of a cock; 0 for a size not in the list.
double GasHahnInnendurchmesser(int dn);

}  // namespace fuelnet
