#pragma once
// The heating module's small data services beside its components: the medium file of the drawing, the
// default layers of the network, the layer filters of the trades and components, and the order of
// flow paths by length.

#include <string>

class CPipeMedium;

// Loads the medium file the setting names (the default file when it names none) into the medium
// object, trying the setting's folder, the parent's "User-Standards/", its "Calculation/" and the
// parent's "Support/"; then the file dialog. The loaded file's path goes into the setting. False, after
// the messages, when nothing loads.
bool loadMediumFile(const std::string& settingName, const std::string& defaultFile, CPipeMedium& medium);

// The ';'-joined existing layers that are the default of kind 0 (symbols), 1 (supply pipes) or 2
// (return pipes); empty for another kind.
std::string getDefaultNetworkLayers(int kind);
// The layer codes of the trades "H", "K", "S", "G", "A" and of the network's components, ';'-joined;
// withoutDrawingLayers leaves out the drawing components "ZEICHNEN" and "SYMBOLE".
void buildLayerFilters(std::string& tradeCodes, std::string& componentCodes, bool withoutDrawingLayers);

// The order of flow paths longest first: 1 when the second is longer, -1 when shorter, 0 when equal
// (the difference in single precision).
int compareFlowPathLengths(double first, double second);
// compareFliesswegLength on the network model's flow paths (their summed `calcValues.length`).
template <class Fliessweg>
int compareFliesswegLength(Fliessweg* const* first, Fliessweg* const* second) {
  return compareFlowPathLengths((*first)->calcValues.length, (*second)->calcValues.length);
}
