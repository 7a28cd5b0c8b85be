#pragma once
// A heating drawing's own settings (data version, scale and unit, standard manifold, deactivated pipes,
// layers, medium file), the module's pipe series and insulation tables for a catalogue, the network's
// layers in the drawing and the display names of layer-name parts.

#include <string>
#include <vector>

namespace pt {
class CPipeTables;
}

// The data version storeAllSettings writes, and the versions loading tells apart.
constexpr double kHeatingDataVersion = 8.6;
constexpr double kHeatingOldSimultaneityVersion = 8.5;
constexpr double kHeatingSymbolLayerVersion = 8.02;

// Makes new series and insulation tables for the catalogue, fills the empty default pipes and the
// stock-list key, rebuilds the application list and makes the catalogue's database current. True.
bool setUpPipeTables(const std::string& catalogueId);
// The network's layers of the three layer settings (empty ones by their default layers) that exist in
// the working drawing, in the settings' order up to the first empty name; empty without layer table.
void collectHzNetzLayer(std::vector<std::string>& layers);
// The display text of a layer-name part key; the key itself when the table has none.
std::string getLayerPartName(const std::string& key);
// The series a key's fourth '#'-field names becomes the tables' default of its kind; the key is added
// to the pipe systems. Nothing for an empty field.
void hzApplyDefaultPipe(pt::CPipeTables& tables, const std::string& key, bool rigid);
