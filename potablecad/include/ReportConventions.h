#pragma once
// What every printout of the module shares: the fill that loads its layout, writes its report data and
// lays the pages out; the text export through its text layout; the pressure balance of a flow path and
// the name of a flow path's end component.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDataTree;
class CPrintEngine;
class mvkNetFliessweg;
namespace gfx {
class DC;
}
namespace ui {
class CPrintInfo;
}

// A printout: its engine, its report data tree and its layouts (formats with one "%s" for the
// "PrintLayouts/" folder, as "%sTW_Berechnung.prx"; the text layout empty when it has no text variant).
struct PotablePrintout {
  CPrintEngine* (*engine)() = nullptr;
  const char* treeName = "";
  const char* layoutFormat = "";
  const char* textLayoutFormat = "";
};

// The fill of a printout: with device context and print information the layout is loaded and the
// report data emptied (without them both stay as the text export left them); then write adds the data,
// the pages are laid out (from the print information's start page on the context, when given) and the
// page count is stored in the counter. False without engine or tree.
using PotableReportWriter = std::function<void(CDataTree& tree)>;
bool fillPotableReport(const PotablePrintout& printout, gfx::DC* dc, ui::CPrintInfo* info, int* pageCounter,
                       const PotableReportWriter& write);

// The text export of a printout for the format "TXT" (any other changes nothing): the text layout is
// loaded, the report data emptied, the fill run without context, and the laid-out text written to the
// target. A counter of 0 writes the target afresh, above 0 appends (a caller collecting several reports
// in one file hands on its running count); the counter leaves as handed in plus the pages written.
// The file is written beside the target and renamed, so a failed export leaves the target as it was.
using PotableFill = std::function<bool(gfx::DC*, ui::CPrintInfo*, std::vector<std::string>*, int*)>;
void exportPotableReportText(const PotablePrintout& printout, const std::string& format,
                             const std::string& target, std::vector<std::string>* indexList, int* pageCounter,
                             const PotableFill& fill);

// The pressure balance of a flow path (Pa): what the supply gives and what the flow path uses.
struct FlowPathBalance {
  uint8_t afterWaterMeter = 0;  // starts at a house connection whose minimum pressure is after the meter
  float minSupplyPressure = 0;
  float geodeticDifference = 0;
  float minFlowPressure = 0;
  float otherApparatus = 0;
  float waterMeter = 0;
  float filter = 0;
  float dosing = 0;
  float softening = 0;
  float waterHeater = 0;
  float pipes = 0;  // not part of the sums
  float singleResistances = 0;
  float pumpIncrease = 0;

  void clear() { *this = FlowPathBalance(); }
  // Meter, height, filter, softening, dosing, heater, other apparatus and minimum flow pressure.
  float sumLosses() const;
  // What remains for pipe friction: supply and pumps less the losses and the single resistances.
  float remainder() const;
};

// The display name of the flow path's end component; empty without one.
std::string getEndComponentName(const mvkNetFliessweg* path);
