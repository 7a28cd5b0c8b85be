#pragma once
// The flow paths of a circulation installation as two trees of segments rooted at the heater: the
// hot-water tree (the feeding paths' segments, in flow direction) and the circulation tree (the paths'
// own segments, from the heater to each path's far end, against the flow). Every path closes a loop
// through both trees, and its far-end segment carries its flow alone. On these trees one pass over the
// segments distributes the flows, computes the temperatures and sums the losses of all paths, and the
// Newton step of the simulation is a sparse nodal solve with the segments' own derivatives.

#include <cstdint>
#include <memory>
#include <vector>

#include "LargeBlockAllocator.h"

class Pumpe;
struct ZirkSimSatz;
class ZirkFliesswegDaten;
class mvkNetBauteil;
class mvkNetFliessweg;
class mvkNetTeilstrecke;
class mvkZirkAnlage;
class ZirkDaten;

class ZirkSimNetz {
 public:
  // With describeAtStart, the segments' components are looked at first by startRun, in the visit that
  // copies the plain segments: the simulation's net, whose run starts right after.
  explicit ZirkSimNetz(mvkZirkAnlage& system, bool describeAtStart = false);
  ~ZirkSimNetz();
  ZirkSimNetz(const ZirkSimNetz&) = delete;
  ZirkSimNetz& operator=(const ZirkSimNetz&) = delete;

  // False when the paths do not share their segments as two trees do (a segment on both sides, a far
  // end another path passes, a segment without circulation record among a path's own segments): the
  // simulation then works path by path.
  bool valid() const { return valid_; }

  // setSegmentTemperatures on the installation's segments with a record. On valid trees, in the same
  // visit of their segments' records, every path's record reset with its opening pressure, as
  // sumPathValues sums it: the start of a run, whose end (finishRun) forms the other sums. With the copy,
  // copyLosses() in that same visit.
  void startRun(double temperature, bool withCopy = false);
  // The path flows of the active sets onto segments and components.
  void distributeFlows();
  // The temperatures of both sides, each segment once, with a square-law segment's losses when asked;
  // false when a junction waits for a segment no path brings before it (the caller then computes the
  // circulation side in passes).
  bool computeTemperatures(bool withLosses = false);
  // distributeFlows() and then computeTemperatures(), each tree segment visited once: the flows are
  // summed first and each segment and its components take theirs as the temperature pass reaches it.
  // For components whose heat loss reads their own record alone (no Venturi nozzle). False as
  // computeTemperatures, every segment then holding its flow.
  bool distributeWithTemperatures();
  // computeTemperatures() handing each tree segment (its place among treeSegments() and itself, with
  // `context`) to `visited` right after its visit, its outlet temperatures kept for the pass's later
  // reads: what `visited` does to the segment's own values reaches no other segment's temperatures.
  // Only where the pass cannot stop at a junction (each segment a junction mixes comes earlier in it);
  // false, and nothing done, elsewhere.
  using Visit = void (*)(void* context, size_t place, mvkNetTeilstrecke& segment);
  bool computeTemperaturesVisiting(Visit visited, void* context);
  // The trees' segments, in the places the passes number them.
  const auto& treeSegments() const { return segments_; }
  // Whether the tree segment at `place` is on the hot-water side.
  bool hotSide(size_t place) const { return own_[place] == 0; }
  // distributeWithTemperatures() on per-run lists of the segments' components (no segment object read
  // where a segment is no junction's and no junction mixes it), with the hot-water side's segments kept
  // apart: their flows, temperatures and enthalpy flows stay here (their components' records are
  // written as before) until the next computeTemperaturesVisiting(), which writes every such record
  // before reading it. For components whose heat loss reads their own record alone (as
  // distributeWithTemperatures), where that pass can run, for the loop that follows with it; nothing
  // else may read a hot-water tree segment's record in between (the other passes write them first).
  // False, and nothing done, elsewhere.
  bool distributeWithTemperaturesHotApart();
  // Every circulation segment's pressure losses at the current flows and temperatures.
  void calculateSegments();
  // Flows, temperatures and losses at the paths' present flows, a square-law segment's losses in the
  // same visit as its temperatures (one pass over the records instead of two); false as
  // computeTemperatures, the losses then to be computed after the caller's temperatures.
  bool evaluate();
  // Pump heads minus pressure losses of every path (Pa), in path order (the active set).
  void residuals(std::vector<double>& out);
  // The summed heads (Pa) of the pumps on every path's own segments (the active set), each pump's
  // curve rebuilt first when asked.
  void pathHeads(bool rebuild, std::vector<double>& out);
  // The record of path i of the installation (its getCalcRecord()).
  ZirkFliesswegDaten& pathRecord(size_t i);
  // Every path's circulation sums, as mvkNetFliessweg::sumZirkValues forms them.
  void sumPathValues();
  // The path-flow changes (kg/s) that drive the residuals to zero at the segments' present derivatives;
  // false when the system cannot be solved. Leaves the segments' losses to be computed at the flows the
  // caller tries next (as they were when it fails).
  bool newtonChange(const std::vector<double>& residuals, std::vector<double>& change);
  // The largest |residual| (Pa) that the segments' own loss laws, to second order in the flow change,
  // predict after the last newtonChange's step times the relaxation, from the residuals it was taken at.
  double predictedImbalance(const std::vector<double>& residuals, double relaxation) const;

  // For a simulation run: the next evaluate() copies what the losses of the plain segments (pipes,
  // tees, fittings, regulating riser valves) read into arrays as it computes them, and later ones
  // compute those segments' losses from the arrays, without visiting their components or records.
  // Where every component's heat loss is the plain one, such a segment's flow and temperatures (and its
  // components') live in the copy too. The records get what the copy holds when the run leaves it
  // (calculateSegments, a failed temperature pass, writeBackLosses), the flows and temperatures also
  // before a pass from outside (distributeFlows, computeTemperatures).
  // writeBackLosses() gives the components their losses once at the end and stops the copy.
  void copyLosses();
  void writeBackLosses();
  // At the run's end: writeBackLosses(), then sumPathValues(), in one visit of each segment.
  void finishRun();

  // A net kept from one run to the next (ZirkSimulationScope) is taken again only while the installation
  // holds what it was built from: noteNetwork() notes it, sameNetwork() compares. That is the segments of
  // the installation's lists, each with its record; its paths, each with its record, its segments and
  // its feeding path's; every tree segment's components, and the record of each pump the net found. The
  // rest (values, settings, temperatures) each run reads anew.
  void noteNetwork();
  bool networkNoted() const { return shape_ != nullptr; }
  bool sameNetwork() const;

 private:
  struct Solver;
  struct LossCopy;
  void segmentLosses(size_t s);
  void recordLosses(size_t s);
  void copiedLosses(size_t s);
  template <bool Raised>
  double lossesOnCopy(size_t s);
  void recordHeat(size_t s);
  bool makeCopy();
  void noteJunctions();
  void noteJunction(size_t s);
  void describeSegment(size_t s);
  void describeSegments();
  void noteInPass();
  void copyInputs(size_t s, int first, bool notPipe);
  void copyPlain(double temperature, double* opening);
  void copyPart(mvkNetBauteil& component, bool withValues);
  void copiedHeat(size_t s);
  void writeBackHeat();
  void heatBack(size_t s);
  void writeBackSegmentLosses();
  void lossesBack(size_t s);
  void leave(size_t s, bool heat, bool losses);
  void sumPaths(bool heat, bool losses);
  void stopHeat();
  void distribute(bool onCopy, bool reset);
  // distribute's parts: each path's own flow from its far-end segment (both sets, no simulation), and
  // one set's path flows summed on the trees into every segment.
  void farEndPathFlows();
  template <typename Sums>
  void sumTreeFlows(const ZirkSimSatz& set, Sums& into);
  void clearEnthalpy(mvkNetTeilstrecke& segment, const std::vector<const ZirkSimSatz*>& sets);
  bool temperatures(bool withLosses, bool onCopy, bool reset);
  int add(mvkNetTeilstrecke* segment, bool own, size_t position, int unplaced);
  void renumber();
  bool walk(const std::vector<mvkNetTeilstrecke*>& list, bool own, int& leaf);
  double pumpHead(int segment, bool rebuild = false) const;

  mvkZirkAnlage& system_;
  bool valid_ = true;
  LargeVector<mvkNetTeilstrecke*> segments_;  // the trees' segments
  LargeVector<int> parent_;                   // towards the heater, -1 at the heater
  LargeVector<int> child_;                    // the last path's next segment (-1 none)
  LargeVector<int> children_;                 // the walks' only
  LargeVector<size_t> position_;              // place in the path lists that reach it; the walks' only
  LargeVector<char> own_;                     // circulation tree
  LargeVector<char> junction_;                // a circulation segment ending at a tee or manifold
  LargeVector<Pumpe*> pump_;                  // the first circulation pump of a circulation segment
  LargeVector<char> quadratic_;               // losses friction and flow squared only: analytic slope
  LargeVector<char> flagged_;                 // the segment carries the circulation flag
  LargeVector<mvkNetBauteil*> valve_;         // the segment's first riser valve
  LargeVector<int> order_;                    // every parent before its children
  LargeVector<int> hotOrder_, ownOrder_;      // order_'s hot-water segments; its circulation ones reversed
  LargeVector<int> feedLeaf_, ownLeaf_;       // per path; -1 without feeding path
  LargeVector<ZirkFliesswegDaten*> pathRecords_;
  std::vector<mvkNetFliessweg*> unfed_;      // the paths without feeding path
  size_t components_ = 0;                    // of the trees' segments
  bool described_ = true;                    // junction_ to valve_, components_ and inPass_ are known
  LargeVector<mvkNetTeilstrecke*> all_;      // the installation's segments with a record
  LargeVector<char> inPass_;                 // per segment of all_: its losses come with its temperatures
  LargeVector<int> allTree_;                 // per segment of all_: its place in the trees (-1 none)
  LargeVector<char> listed_;                 // per tree segment: all_ holds it
  LargeVector<mvkNetTeilstrecke*> outside_;  // all_'s segments outside the trees
  struct SegmentIndex;
  std::unique_ptr<SegmentIndex> index_;
  struct PathScratch;
  std::unique_ptr<PathScratch> pathScratch_;
  PathScratch& pathScratch(size_t sets);
  LargeVector<double> sum_;
  LargeVector<double> pathLosses_;  // residuals: per tree segment the losses from the heater to it
  LargeVector<int> pumps_;          // the pump segments in order_'s order
  LargeVector<int> pathPumpFirst_, pathPumps_;  // each path's pumps (places in pumps_), heater first
  LargeVector<double> pumpHeads_;               // per pump of pumps_
  void listPathPumps();
  std::unique_ptr<Solver> solver_;
  std::unique_ptr<LossCopy> losses_;
  // noteNetwork's values, and the walk that lists them in the same order for both.
  std::unique_ptr<LargeVector<uintptr_t>> shape_;
  template <typename Take>
  bool listNetwork(Take&& take) const;
  // The temperature pass clears only the segments outside the trees when it writes every tree segment's
  // enthalpy flows and work flag before anything reads them: each segment a junction mixes comes before
  // the junction's segment in the pass.
  bool treeWrittenFirst();
  int joinsBefore_ = -1;  // treeWrittenFirst's structural part once known (the trees stay)
  // distributeWithTemperatures: the flows of segment s and its components from the sums.
  void pendingFlows(size_t s, const std::vector<const ZirkSimSatz*>& sets);
  LargeVector<double> pendingSums_[2];  // per active set
  bool flowsPending_ = false;
  // computeTemperaturesVisiting: the hand-over and each tree segment's outlets (two per segment, one per
  // active set) from its visit on.
  Visit visited_ = nullptr;
  void* visitContext_ = nullptr;
  LargeVector<double> outlets_;
  bool joinsOutside_ = false;  // a junction mixes a segment outside the trees (treeWrittenFirst)
  // distributeWithTemperaturesHotApart: per tree segment whether a junction mixes it (treeWrittenFirst),
  // whether its values are kept apart (a hot-water segment no junction mixes), its components with a
  // record in the order its enthalpy pass takes them (from hotPartFirst_[s] to hotPartFirst_[s + 1]),
  // and what its enthalpy pass would have left on its record (the enthalpy flows follow from the
  // temperatures and the flow: writeKept).
  struct HotKept {
    double tIn[2], tOut[2];  // per active set
  };
  LargeVector<char> joined_;
  LargeVector<char> hotFlat_;
  LargeVector<int> hotPartFirst_;
  LargeVector<mvkNetBauteil*> hotParts_;
  LargeVector<ZirkDaten*> hotPartRecords_;
  LargeVector<ZirkDaten*> flatRecord_;  // every tree segment's record
  LargeVector<char> listable_;
  // Per tree segment: each listed component's losses, called again on what they left, write the same
  // (zirkLossesRepeat), so a kept segment's enthalpy pass on the same inlets and flows repeats its values.
  LargeVector<char> repeats_;
  void listSegment(size_t s);
  LargeVector<HotKept> hotKept_;
  bool hotApart_ = false;    // the pass keeping them apart runs
  bool hotPending_ = false;  // their records wait for the next pass
  int hotListed_ = -1;       // the lists above made (1), or not possible (0)
  bool hotApartUsable();
  void hotApartHeat(size_t s, int up, const std::vector<const ZirkSimSatz*>& sets);
  void ownApartHeat(size_t s, const std::vector<const ZirkSimSatz*>& sets);
  void flatEnthalpy(size_t s, const ZirkSimSatz& set, double temperature, double massFlow, double& enthalpyIn,
                    double& outlet, double& enthalpyOut);
  void hotApartAhead(const LargeVector<int>& order, size_t i) const;
  const mvkNetTeilstrecke* unlisted(const LargeVector<int>& order, size_t k) const;
  void writeHotApart(const std::vector<const ZirkSimSatz*>& sets);
  void writeKept(size_t s, const std::vector<const ZirkSimSatz*>& sets);
};
