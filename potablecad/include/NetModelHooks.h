#pragma once
// What the network model asks of other parts of the module that are built separately: the medium of a
// layer (the settings service installs it), the values of a component master-data record (the
// master-data store installs it), the ambient-location names (the circulation settings install them)
// and the names of media (defined with the module helpers).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class BauteilStammdatensatz;
class mvkNetBauteil;

// The medium code of a drinking-water network layer, 0 for any other layer; 0 while none is installed.
using LayerMediumLookup = std::function<uint16_t(const std::string& layer)>;
void setLayerMediumLookup(LayerMediumLookup lookup);
uint16_t lookupLayerMedium(const std::string& layer);

// The values of a key ("#ANS", "#STD") of a master-data record in record order; none for a null record
// or while no lookup is installed.
using StammdatenValueLookup =
    std::function<std::vector<std::string>(const BauteilStammdatensatz* record, const std::string& key)>;
void setStammdatenValueLookup(StammdatenValueLookup lookup);
std::vector<std::string> lookupStammdatenValues(const BauteilStammdatensatz* record, const std::string& key);

// The riser, storey and room names of an ambient location (1-based indices; 0 or beyond a list gives an
// empty name); empty names while none is installed.
using AmbientLocationLookup = std::function<void(int riser, int storey, int room, std::string& riserName,
                                                 std::string& storeyName, std::string& roomName)>;
void setAmbientLocationLookup(AmbientLocationLookup lookup);
void getAmbientLocationNames(int riser, int storey, int room, std::string& riserName, std::string& storeyName,
                             std::string& roomName);

// Translated name of a medium ("Kaltwasser", "Warmwasser", "Mischwasser", "Zirkulation", "-"); defined
// with the module helpers.
std::string getMediumName(uint16_t medium);

// The translation of a format text, formatted with the arguments.
std::string formatLangText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The translation of a text.
std::string langText(const char* text);

// Files the hint that no transition fitting joins a component's connection type (first article) to the
// size at that connection (second article), in master mode only; defined with the network's size checks.
void reportMissingReductions(mvkNetBauteil* component, uint32_t first, uint32_t second);
