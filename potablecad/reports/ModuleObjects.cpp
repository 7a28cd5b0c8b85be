#include "ModuleObjects.h"

#include "ReportData.h"

#include <array>
#include <cstring>

namespace {
constexpr const char* kPotableReportTreeNames[] = {
    "TW_Berechnung",      "TW_Fliesswege",        "TW_Teilstrecken",
    "Ausstosszeit",       "TW_Spitzendurchfluss", "TW_Probenahmeventile",
    "TW_AutoSpuelkasten", "TW_FliesswegName",     "TW_Speicher",
    "TW_FliesswegTs",     "TW_Nutzungseinheit",   "Diagramm",
    "DruckprobeWasser",   "DruckprobeLuft",       "Spuelprotokoll",
    "Werkstoffanfrage",   "ProbenahmeProtokoll",  "InbetriebnahmeProtokoll",
    "TW_ExportXML",       "TW_Venturi",           "Stueckliste",
    "Zirkulation",        "ZDruckverlustTs",      "ZDruckverlustFl",
    "ZWaermebilanz",      "ZStrangventile",       "ZPumpen"};
constexpr int kPotableReportTreeCount = sizeof kPotableReportTreeNames / sizeof kPotableReportTreeNames[0];

// Made in table order when the module loads, destroyed in reverse order when it unloads. The chart
// caption lies between the first eleven trees and the others, as the module keeps them.
struct PotableModuleObjects {
  std::array<CDataTree, 11> printouts;
  std::string chartText;
  std::array<CDataTree, kPotableReportTreeCount - 11> forms;
};
PotableModuleObjects& ModuleObjectsOfPotable() {
  static PotableModuleObjects objects;
  return objects;
}
// Made at load, not on first use.
[[maybe_unused]] PotableModuleObjects& potableObjectsAtLoad = ModuleObjectsOfPotable();
}  // namespace

CDataTree* getPotableReportTree(const std::string& name) {
  for (int i = 0; i < kPotableReportTreeCount; ++i)
    if (name == kPotableReportTreeNames[i])
      return i < 11 ? &ModuleObjectsOfPotable().printouts[i] : &ModuleObjectsOfPotable().forms[i - 11];
  return nullptr;
}

const char* const* potableReportTreeNames(int& count) {
  count = kPotableReportTreeCount;
  return kPotableReportTreeNames;
}

std::string& chartTextInfo() {
  return ModuleObjectsOfPotable().chartText;
}
