#pragma once
// The sizing helpers outside the captured network: the bisection of a flow path's friction gradient,
// one size step on a deficient flow path, the largest size falling sizes allow a segment, the material
// pass and the marking of a flow path in the drawing.

#include "NetContainer.h"

#include <cstdint>
#include <string>
#include <vector>

class mvkNetAnlage;
class mvkNetBauteil;
class mvkNetContainer;
class mvkNetFliessweg;
class mvkNetTeilstrecke;
class mvkReportUtil;

// Narrows the gradient (Pa/m) between a (remainder not negative) and b (remainder negative) and leaves
// the flow path sized for the better end.
void bisectGradient(mvkNetFliessweg* path, double a, double b, double remainderA, double remainderB);
// Raises one segment of the flow path by one size; false when none can grow.
bool raiseLastSizeStep(mvkNetFliessweg* path);
// The largest size the segment may take under falling sizes; -1 for no limit.
int32_t getUpstreamSizeLimit(const mvkNetTeilstrecke* segment);
// One supply segment's part of the pipe-material check: adds the number of a hint for every pipe with a
// pipe system named otherwise than the segment's first pipe, and whether a segment so far holds a
// pressure reducer (true once found). fileMaterialHints files the hints in their order.
bool checkSegmentMaterials(const mvkNetTeilstrecke& segment, bool& reducers, std::vector<int32_t>& hints);
void fileMaterialHints(mvkReportUtil& list, const std::vector<int32_t>& hints);
// The supply- and static-pressure checks (mvkNetContainer::checkSupplyPressure, checkStaticPressure) in
// one walk over the supply flow paths, their messages in the order of the two passes.
void checkSupplyAndStaticPressure(mvkNetContainer& network, bool searchReducers);
// The hot-water ejection check one flow path at a time, in list order from the collector (checkEjectionTime
// walks them so): check simulates a tap's path, file adds the hint of the worst path.
class EjectionTimeCheck {
 public:
  explicit EjectionTimeCheck(const mvkNetContainer& network);
  void check(mvkNetFliessweg* path);
  void file(mvkReportUtil& list) const;

 private:
  double testTime_, testTemperature_;
  double worstTime_ = 0;
  mvkNetFliessweg* worst_ = nullptr;
  std::string listed_;
  bool waitShown_ = false;
  int count_ = 0, position_ = 0;
};
// Whether checkEjectionTime checks the network (an installation, the calculation level reached).
bool ejectionCheckApplies(const mvkNetContainer* network);
// buildNetworkStatistics and checkNominalSizes with one walk over the segments (NetStatistics.cpp).
void buildStatisticsAndCheckSizes(mvkNetAnlage* installation);
// mvkNetContainer::checkHydrants in two parts: the starts of the flow paths that end at a hydrant, in
// list order from the collector (each start once), then the hints of each start's group.
void addHydrantStart(const mvkNetFliessweg& path, std::vector<mvkNetBauteil*>& starts);
void checkHydrantGroups(mvkNetContainer& network, const std::vector<mvkNetBauteil*>& starts);
// For a walk over flow paths that reads each path's record and its end (kind, a draw-off point's kind):
// those lines a few paths ahead, stage by stage, and as asked the path's first segment's level line and a
// draw-off point's pipe counts; with kEndKindOnly of the end only its kind's line (no type test, no
// draw-off point's kind). Hints only.
class FlowPathEndsPrefetch {
 public:
  using Node = mvkNetContainer::FliesswegList::Node;
  enum Lines : unsigned { kEnds = 0, kFirstSegment = 1, kDrawOffPipes = 2, kEndKindOnly = 4 };
  FlowPathEndsPrefetch(const Node* first, unsigned lines);
  // Before the walk works on the next node.
  void ahead();

 private:
  static constexpr int kStages = 3;
  const Node* stages_[kStages] = {};
  unsigned lines_;
};
// One flow path's part of storeFlushingVolumes.
void storeFlushingVolume(mvkNetFliessweg& path);
// One flow path's part of mvkNetContainer::checkWaterVolumes (whose method and installation checks come
// first); its hints go to the list.
void checkFlowPathWaterVolume(mvkReportUtil& list, mvkNetFliessweg& path, uint64_t keepSince);
// Whether checkWaterVolumes checks the network's paths (an installation and a method with the limits).
bool waterVolumeCheckApplies(const mvkNetContainer& network);
// Determines the materials of all segments and circulation segments after the sizing.
void runMaterialPass();
// Copies the drawing geometry of every pipe of the flow path onto the layer with the colour and line
// weight (mm); false for a null flow path or an empty layer name.
bool markFlowPathInDrawing(mvkNetFliessweg* path, const std::string& layer, int& colour, double& lineWeight);
// The same with the colour and the line width given by value.
inline bool markFliessweg(mvkNetFliessweg* path, const std::string& layer, int colour, double lineWidth) {
  return markFlowPathInDrawing(path, layer, colour, lineWidth);
}
// The velocity pass raises a segment only when its velocity is above 1.001 times its limit.
bool segmentExceedsVelocity(double velocity, double maxVelocity);
// The module's wait window during a calculation.
void calcWaitProgress(const std::string& text, int percent);
void calcWaitHide();
