#pragma once
// Service routines of the gas module shared by its container, settings and dialogs.

#include <string>

namespace fuelnet {

// The layer-part filters of a kind of gas layer group (0 lines, 1 symbols, 2 texts, 3 component
// symbols of all trades) as the working drawing abbreviates them: trades and parts ';'-separated.
// Other kinds give two empty filters.
void GasLayerFilter(std::string& tradeFilter, std::string& partFilter, int kind);

}  // namespace fuelnet

namespace fuelnet {

// The translation of a message whose "%s" stands for a name (the name is never read as a format).
std::string gasTextWithName(const char* format, const std::string& name);
// Field 4 of a pipe-series text "%s#%s#%s#%s": the key the pipe tables find the series by.
std::string gasSeriesKey(const std::string& text);

}  // namespace fuelnet
