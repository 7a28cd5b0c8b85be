#pragma once
// The gas meter table (meter size G, maximum flow, connection size by meter type) and the size steps of
// the gas flow monitor, as the components at a meter and the regulator's built-in monitor read them.

namespace fuelnet {

struct GasZaehlerZeile {
  double g = 0.0;              // meter size G
  double maxDurchfluss = 0.0;  // m³/h
  int dn = 0;                  // connection size, mm
};

// Type 0 gives 0, 0, 0; a type outside 1 to 12 the end mark G -1, 0, DN -1.
GasZaehlerZeile GasZaehlerTabelle(int type);
double GasZaehlerNennwert(int type);

// The flow-monitor size index of a flow in m³/h (one appliance: the flow over 0.8): 0 up to 2.5,
// 1 up to 4, 2 up to 6, 3 up to 10, 4 up to 16 m³/h; -1 above and for a negative flow.
int GasGsGroesse(double flow, bool singleAppliance);
// The nominal flow of a size index in m³/h; 0 for none.
double GasZaehlerGroesse(int index);

}  // namespace fuelnet
