#pragma once
// What differs between the three builds of the desktop network module. The module's build sets
// the net type (DESKNET_NET_TYPE), key and number; the rest follows from the net type.

#include <string>
#include <vector>

namespace desknet {

struct DeskParameters {
  const char* key;               // module key, hosted drawing and extension key
  int module;                    // the project library's module number
  int netType;                   // 0 drinking water, 1 heating, 2 gas
  const char* titleWord;         // translated
  const char* rootCaption;       // report theme root, translated
  int riserKind;                 // the project's riser element kind
  std::vector<int> schemeKinds;  // element kinds that show the scheme view
  bool heatingSurfaces;          // kind 5000 is the module's main kind; radiators, temperatures, links
  bool consumUnits;              // consumption units stored with the building
  std::vector<int> requiredSymbols;
  const char* thirdLabelMode;
};

// The parameters of a net type (0-2); null for any other.
const DeskParameters* ParametersOfNet(int netType);
// The module's own parameters (the build's net type); tests switch them with DeskScope.
const DeskParameters& Desk();
void SetDesk(const DeskParameters* parameters);
// A text of the module in the language in use.
std::string DeskTr(const char* text);
// The name the program knows a view class of the module by, "<key>.<class>": the three builds' views
// share their class names, and the program makes and keeps one view per name.
std::string DeskViewClass(const char* viewClass);

}  // namespace desknet
