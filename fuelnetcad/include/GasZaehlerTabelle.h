#pragma once
// The gas meter table: meter size G, maximum flow (m³/h) and connection nominal size (mm) of each meter
// type 1 (G1,6) to 12 (G250); type 0 is no meter. Cocks, thermal shut-off devices, flow monitors and
// the tees of a meter manifold read it too.

#include <string>

namespace fuelnet {

struct GasZaehlerZeile {
  double g = 0.0;
  double maximalDurchfluss = 0.0;  // m³/h
  int nennweite = 0;               // mm
};

// Type 0 gives 0, 0, 0; a type outside 0 to 12 the end mark G -1, flow 0, size -1.
GasZaehlerZeile GasZaehlerTabelle(int type);
// "G1,6" ... "G250"; empty for other types.
std::string GasZaehlerTypText(int type);
double GasZaehlerNennwert(int type);
// The first type (from 0) whose maximum flow is not below the flow; above every row 12. A flow that is
// no number counts as 0.
int GasZaehlerIndexFuerDurchfluss(double flow);
// The first type (from 0) whose G is not below the value; above every row 12; negative (or no number)
// -1.
int GasZaehlerIndexFuerNennwert(double value);
// The TRGI loss in Pa of a meter of size G at a flow (m³/h) and operating density; 0 for G not above 0.
double GasZaehlerDruckverlustTRGI(double flow, double density, double g);

}  // namespace fuelnet
