#pragma once
// Ring mains: the capture of the ring closures, the checks of a ring, the balance of its mesh by
// Newton's method and the sizing until the ring performs no worse than a branch. A ring is a flow path
// of the branch list whose first segment is the ring closure; its flows are in l/s here.

#include <vector>

class FluxContainer;
class ShMatrix;
class mvkNetBauteil;
class mvkNetFliessweg;
class mvkNetTeilstrecke;
class mvkReportUtil;
template <typename T>
class mvkNetCursor;

// Result codes of the sizing of one ring.
enum : int {
  kRingDone = 0,
  kRingNoBalance = 1,
  kRingConstructionFault = 2,
  kRingNoDefaultSize = 3,
  kRingNoLargerSize = 4,
  kRingNoPressureDifference = 5
};

// The ring-main step of a sizing run: before (true) and after (false) the pipe sizing.
void sizeRingMains(bool firstPass);
bool isRingSizingOn();
bool checkRingMain(mvkNetFliessweg* ring);
int sizeRingMain(mvkNetFliessweg* ring, bool firstPass);
int balanceMesh(mvkNetFliessweg* ring);

// The mesh of a ring: node draw-offs D (l/s, one per branch), section resistances R (n × 1), the
// number n of flows to find (branches + 1) and the flow parts of all branches.
bool prepareMesh(mvkNetFliessweg* ring, std::vector<double>& D, ShMatrix& R, int& n, FluxContainer& parts);
// The branch components of the ring after its closure and the segment leaving each.
bool collectMeshBranches(mvkNetFliessweg* ring, std::vector<mvkNetTeilstrecke*>& segments,
                         std::vector<mvkNetBauteil*>& components);
void collectMeshFlowParts(const std::vector<mvkNetTeilstrecke*>& segments,
                          const std::vector<mvkNetBauteil*>& components, FluxContainer& parts);
bool meshNodeFlowsByUsageUnits(const std::vector<mvkNetTeilstrecke*>& segments,
                               const std::vector<mvkNetBauteil*>& components, std::vector<double>& D);
bool meshNodeFlowsBySimultaneity(const std::vector<mvkNetTeilstrecke*>& segments,
                                 const std::vector<mvkNetBauteil*>& components, std::vector<double>& D);
bool meshResistances(mvkNetFliessweg* ring, ShMatrix& R, const int& n);
bool meshSectionResistances(mvkNetFliessweg* ring, std::vector<double>& values);
// Gives the ring's segments the flows Q (l/s; Q(n-1) the closure) and recalculates them.
void applyMeshFlows(mvkNetFliessweg* ring, const std::vector<double>& D, const ShMatrix& Q, const int& n,
                    const FluxContainer& parts);
// The segment's design flow q (l/s) and the parts scaled by q / total.
void setRingSegmentFlow(mvkNetTeilstrecke* segment, double q, double total, const FluxContainer& parts);
bool collectMeshNodePressures(mvkNetFliessweg* ring, std::vector<double>& pressures);
bool checkMeshNodePressures(mvkNetFliessweg* ring, const std::vector<double>& pressures);
// 1 for no node; else 1 less 0.1 per further node, never below 0.7.
double ringSimultaneityFactor(int count);

// Collects the ring closures from the supply segments into the branch list's collector (network build).
void captureRingClosures();

// The rings of the captured network's branch list in order; the message list of its installation
// (the network's own without one); null without network.
std::vector<mvkNetFliessweg*> getRingMains();
mvkReportUtil* getRingReportList();

// Look-ups for the checks and the flushing run.
mvkNetFliessweg* findRingOfSegment(const mvkNetTeilstrecke& segment);
double getRingWaterVolume(const mvkNetTeilstrecke& segment);
void addRingSegments(const mvkNetTeilstrecke& segment, mvkNetCursor<mvkNetTeilstrecke>& cursor);
mvkNetBauteil* getBranchComponent(const mvkNetTeilstrecke& segment);
