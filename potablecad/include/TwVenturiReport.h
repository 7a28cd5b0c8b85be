#pragma once
// The printout of the ring mains driven by a venturi nozzle: each nozzle with its position and, where
// the nozzle has sizing data, whether the ring meets the conditions for hygienic operation.

#include <string>
#include <vector>

class CPrintEngine;
class mvkNetBauteil;
class mvkNetFliessweg;
namespace gfx {
class DC;
}
namespace ui {
class CPrintInfo;
}

// The figures of a nozzle's ring that decide its hygienic operation.
struct NozzleRingFigures {
  double waterVolume = 0;  // l, the ring's pipes
  int largestSize = 0;     // largest nominal size of its segments
  double resistance = 0;   // square root of the ring's total resistance coefficient at 0.1 m/s (hot water)
  int branchCount = 0;     // components of the ring with more than two connections
};

NozzleRingFigures measureNozzleRing(mvkNetFliessweg* ring);
// Volume at most 4.0 l (one decimal), DN at most 12, resistance not below 0.1 (two decimals), at most
// two branching components.
bool isNozzleRingHygienic(const NozzleRingFigures& figures);

CPrintEngine* getPrintEngineTwVenturi();
bool fillTwVenturi(gfx::DC* dc, ui::CPrintInfo* info, std::vector<std::string>* indexList, int* pages);
