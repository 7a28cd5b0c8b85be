#pragma once
// Dimensioning of the current gas installation's flow paths to the permissible pressure loss, and the
// check of its flow-monitor balancing records.

#include <cstddef>
#include <functional>

namespace fuelnet {

// Sizes the flow paths, the most critical first, to the permissible loss, then the sections up to the
// pressure regulators, and evens out neighbouring segments; the first flow path picked becomes the
// installation's worst.
void GasDimensionierung();
// The progress of a pass over the flow paths, 0 ... 100 (100 without flow paths).
int GasDimensionierungFortschritt(int pass, size_t flowPaths);
// The step of the gradient search from the smallest available gradient (Pa/m): at least ten steps
// below it.
double GasGradientSchrittweite(double rMin);
// Searches the largest gradient from rMin whose sizing still leaves a reserve; `reserveAt` sizes the
// flow path for a gradient and answers the reserve in Pa. The gradient of the sizing kept.
double GasGradientSuche(double rMin, const std::function<double(double)>& reserveAt);
// Gives a segment without fixed size at least the size of its downstream neighbour at the same
// operating pressure, on every way; each flow path is recalculated.
void GasNennweitenAngleichen();
// True when every balancing record keeps a remaining pressure of 0 or more; an error per failing
// monitor or regulator otherwise.
bool GasGSAbgleichPruefen();

}  // namespace fuelnet
