#pragma once
// Choosing a gas meter from the meter table (GasZaehlerTabelle.h): its type by flow or by size, the
// type's text and the TRGI loss of a meter.

#include "GasZaehlerTabelle.h"

#include <string>

namespace fuelnet {

constexpr int kGasLetzterZaehlertyp = 12;

// "G1,6" ... "G250"; empty for other types.
std::string GasZaehlerTypText(int type);
// The first type (from 0) whose maximum flow is not below the flow; above every row 12. A flow that is
// no number counts as 0.
int GasZaehlerIndexFuerDurchfluss(double flow);
// The first type (from 0) whose G is not below the value; above every row 12; negative (or no number)
// -1.
int GasZaehlerIndexFuerNennwert(double value);
// The TRGI loss in Pa of a meter of size G at a flow (m³/h) and operating density; 0 for G not above 0.
double GasZaehlerDruckverlustTRGI(double flow, double density, double g);

}  // namespace fuelnet
