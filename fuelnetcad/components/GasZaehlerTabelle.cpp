// The gas meter table and the flow monitor's size steps.
#include "GasZaehlerTabelle.h"

#include <cmath>
#include <iterator>

namespace fuelnet {

namespace {
// Holds the meter rows and the size steps of the flow monitor, both in ascending order because the
// searches take the first entry that is large enough.
constexpr GasZaehlerZeile kZaehler[] = {{1.6, 2.5, 25}, {2.5, 4, 25},    {4, 6, 25},      {6, 10, 25},
                                        {10, 16, 40},   {16, 25, 40},    {25, 40, 50},    {40, 65, 80},
                                        {65, 100, 80},  {100, 160, 100}, {160, 250, 150}, {250, 400, 200}};
constexpr double kGsStufen[] = {2.5, 4, 6, 10, 16};
}  // namespace

// Types count from 1, so type 3 is the third row, G4. Type 0 gives an empty row, other invalid
// types a row with -1.
GasZaehlerZeile GasZaehlerTabelle(int type) {
  if (type == 0) return {};
  if (type < 0 || type > static_cast<int>(std::size(kZaehler))) return {-1, 0, -1};
  return kZaehler[type - 1];
}

double GasZaehlerNennwert(int type) {
  return GasZaehlerTabelle(type).g;
}

int GasGsGroesse(double flow, bool singleAppliance) {
  // For a single appliance 3.5 becomes 4.375 and gives index 2, the step 6; otherwise it gives
  // index 1.
  if (singleAppliance) flow /= 0.8;
  if (!(flow >= 0.0)) return -1;
  for (size_t i = 0; i < std::size(kGsStufen); ++i)
    if (flow <= kGsStufen[i]) return static_cast<int>(i);
  return -1;
}

double GasZaehlerGroesse(int index) {
  return index >= 0 && index < static_cast<int>(std::size(kGsStufen)) ? kGsStufen[index] : 0.0;
}

}  // namespace fuelnet
