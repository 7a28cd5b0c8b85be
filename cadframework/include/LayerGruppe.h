#pragma once
// Layer groups: the drawing layers of one kind of network object, found from layer parts (trade,
// component, medium) or chosen by hand and kept in a drawing setting ("" is automatic, else the layer
// names each followed by ';').

#include <list>
#include <string>
#include <vector>

// The ';'-fields of a text up to the first empty one.
std::vector<std::string> splitLayerFields(const std::string& text);
// The names of the working drawing's layers in table order; without includeAll only layers that are
// neither frozen, hidden nor off. The number of names.
int listDrawingLayers(std::list<std::string>& names, bool includeAll);
// The names of the existing layers the layer framework matches for any combination of the ';'-separated
// parts, ';'-separated (a layer matching several combinations is listed each time).
void findMatchingLayers(const std::string& tradeParts, const std::string& componentParts,
                        const std::string& mediumParts, std::string& result);

// Appends the layer abbreviations of the media of a medium group's attribute to result, ';'-separated
// (a medium without record gives its key); nothing for an unknown group or attribute.
void getMediumLayerNames(const std::string& mediumGroup, const std::string& attribute, std::string& result,
                         bool clearFirst);
// The layer name ModelCore's layer parts compose from a trade's and a component's dictionary key in the
// working drawing (parts the drawing lacks are left out).
std::string composeLayerName(const std::string& tradeKey, const std::string& componentKey);
// Defines the component layer part of the key (colour 7, default line weight) unless the drawing has it.
void createKomponenteRecord(const std::string& dictKey, const std::string& abbreviation,
                            const std::string& designation);

class mvkNetLayerGruppe {
 public:
  bool setNameAndParts(const std::string& name, const std::string& settingsKey, const std::string& tradeParts,
                       const std::string& componentParts, const std::string& mediumParts);
  bool setParts(const std::string& tradeParts, const std::string& componentParts,
                const std::string& mediumParts);
  // Rebuilds the layers from the setting or the parts; true when the setting was found or defined.
  bool collectLayers();
  // Drops layers that no longer exist; a manual choice left empty turns automatic.
  void refresh();
  bool store();
  bool getLayerNames(std::list<std::string>& names, bool clearFirst);
  void getLayerNamesForParts(std::list<std::string>& names, bool clearFirst);

  std::string name;
  std::string settingsKey;
  bool automatic = true;
  std::list<std::string> layers;
  std::string tradeParts;
  std::string componentParts;
  std::string mediumParts;
  // A group switched off is neither captured nor checked by the modules that offer the switch.
  bool enabled = true;
};
