#pragma once
// The gas-flow-monitor balancing of the current installation: per monitor a partial flow path at the
// monitor's closing flow, sized up until its loss fits the pressure at the monitor, a balancing record
// and a log of the final balance.

#include <string>

namespace fuelnet {

void GasGSAbgleich();
// The folder of the balancing logs, with a trailing "/": the module's folder when it can be written,
// else the user's data folder for the module (created); empty when neither can be had.
std::string GasAbgleichLogOrdner();

}  // namespace fuelnet
