#pragma once
// The design flows of the pipe segments: every segment collects the flow parts of the ends it supplies,
// and the configured method turns them into its peak flow, which its components take over. Flows in
// m³/s; the curves work in l/s. Messages go to the current installation's list (the network's own
// without installation).

#include <cstdint>
#include <vector>

class FluxContainer;
class mvkNetContainer;
class mvkNetTeilstrecke;
class mvkNetTeilstreckeIterator;
class mvkReportUtil;

// The segments of the network walk grouped by sub-net level, the highest level first; each group keeps
// the walk's order. collectorLevels, when given, holds the level of each of the supply collector's
// segments in its order (a pass that read them already): those segments are not read again.
using SegmentsByLevel = std::vector<std::vector<mvkNetTeilstrecke*>>;
SegmentsByLevel segmentsByLevel(mvkNetContainer& network,
                                const std::vector<uint16_t>* collectorLevels = nullptr);

// The passes below take the grouping when given (the network's segments and levels do not change
// during a run) and make it otherwise.
// Fills every segment's flow parts from the ends of the flow paths through it (usage units included).
void collectSegmentFlowParts(mvkNetContainer& network, const SegmentsByLevel* levels = nullptr);
// The design flow of every segment by the configured method (none for method 2).
void calculatePeakFlows(mvkNetContainer& network, const SegmentsByLevel* levels = nullptr);
void peakFlowDin(mvkNetContainer& network, const SegmentsByLevel* levels = nullptr);
void peakFlowSvgw(mvkNetContainer& network, const SegmentsByLevel* levels = nullptr);
void peakFlowVewin(mvkNetContainer& network, const SegmentsByLevel* levels = nullptr);

// The simultaneous flow of a building type (flows in m³/s): the DIN 1988-300 curve under that method,
// else the DIN 1988-3 one. Range and building-type messages go to the list when one is given.
double simultaneousFlowDin(int buildingType, double sumFlow, double maxSingleFlow,
                           mvkReportUtil* messages = nullptr);
double simultaneousFlowDin1988_300(int buildingType, double sumFlow, mvkReportUtil* messages = nullptr);
double simultaneousFlowDin1988_3(int buildingType, double sumFlow, double maxSingleFlow,
                                 mvkReportUtil* messages = nullptr);

// Scales the parts of a mixed-water draw-off point to the share its path carries (segments from the
// start to the point).
void splitMixedWaterFlows(mvkNetTeilstreckeIterator& segments, FluxContainer& parts, mvkReportUtil* messages);
// Caps the design flows at and below every water heater with a flow limit.
void limitWaterHeaterFlows(mvkNetContainer& network);
// Caps the segment's design flow at the limit (m³/s), then that of every segment below it.
void limitSegmentFlow(mvkNetTeilstrecke* segment, float limit);
