#pragma once
// Service routines of the gas module shared by its container, settings and dialogs.

#include <string>
#include <vector>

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

namespace fuelnet {

// '|'-lists of a setting: the pieces up to the first empty one; the entries joined without a trailing
// separator; the entry at an index (empty when none); the index of a text, appended when missing.
void GasListeAusText(const std::string& text, std::vector<std::string>& list);
std::string GasListeAlsText(const std::vector<std::string>& list);
std::string GasListeEintrag(const std::vector<std::string>& list, int index);
int GasListeIndex(std::vector<std::string>& list, const std::string& text);

// Whether the active container's network is captured (calculation state 6 or more).
bool GasNetzErfasst();

// Captures the active container's network again, up to its installations; false when a step fails
// (the objects captured so far stay).
bool GasNetzAktualisieren();

// Releases the module's data when it unloads: asks to save changed article files, frees the network
// application, the master data and the pipe-system data. True.
bool GasModulDatenFreigeben();

}  // namespace fuelnet
