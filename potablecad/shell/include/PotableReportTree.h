#pragma once
// The module's report tree as the desktop and the print view reach it: four themes and 26 entries, each
// with the callbacks of its printout.

#include <functional>
#include <string>
#include <vector>

class CPrintEngine;
namespace gfx {
class DC;
}
namespace ui {
class CPrintInfo;
}

using PotableFillFn = std::function<bool(gfx::DC*, ui::CPrintInfo*, std::vector<std::string>*, int*)>;
using PotableFillTextFn =
    std::function<void(const std::string&, const std::string&, std::vector<std::string>*, int*)>;

// The callbacks of one registered entry. The registry calls through this table when it runs, so a
// printout that sets its fill or text export later is still reached.
struct PotableReportEntry {
  PotableFillFn fill;
  PotableFillTextFn fillText;
  std::function<bool()> isAvailable;
  std::function<CPrintEngine*()> getEngine;
};
constexpr int kPotableReportEntryCount = 26;
// Entry 1 to 26 in registration order; null outside.
PotableReportEntry* potableReportEntry(int number);

// Adds the four themes and 26 entries to the print-info registry; a second call changes nothing.
void registerReportTree();

// Puts the water-heater printout's fill and text export into its registered entry.
void installTwSpeicherReport();
