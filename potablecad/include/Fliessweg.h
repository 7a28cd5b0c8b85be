#pragma once
// A flow path: the ordered segments from a network start to one end component, with its summed
// calculation record, its length and its circulation, ejection and pipe-in-pipe records.

#include "CalcRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPipeSimulation;
class InlinerSystem;
class ZirkFliesswegDaten;
class mvkNetBauteil;
class mvkNetTeilstrecke;

// After the segment's calculate in a pass of calculateAll: its path sums from its parent's of the same
// pass (none when the parent has none). False when it already had sums of the pass.
// With the segment's length given (its getLength), its components are not asked.
bool addPathSums(mvkNetTeilstrecke& segment, uint64_t pass, const float* length = nullptr);

// Deleters of the records built by the ejection and pipe-in-pipe calculations, defined with them.
struct PipeSimulationDeleter {
  void operator()(CPipeSimulation* simulation) const;
};
struct InlinerSystemDeleter {
  void operator()(InlinerSystem* system) const;
};

// Aligned to cache lines, so that the values the passes read lie on the fewest lines.
class alignas(64) mvkNetFliessweg : public NetPooled {
 public:
  mvkNetFliessweg();
  virtual ~mvkNetFliessweg();
  mvkNetFliessweg(const mvkNetFliessweg&) = delete;
  mvkNetFliessweg& operator=(const mvkNetFliessweg&) = delete;

  // The circulation sum of the path (the circulation calculation).
  virtual void sumZirkValues();
  void calculateZirkulation() { sumZirkValues(); }
  // The circulation pressure loss (Pa) of the path's segments after the one holding the component (all
  // of them without one) and of its upstream path, each recalculated; regular operation, the
  // disinfection value in the argument.
  double getZirkPressureLossAfter(const mvkNetBauteil* component, double& disinfection);

  mvkNetTeilstrecke* firstTeilstrecke();
  mvkNetTeilstrecke* nextTeilstrecke();
  mvkNetTeilstrecke* lastTeilstrecke();
  int addTeilstrecke(mvkNetTeilstrecke* segment);
  int removeTeilstrecke(mvkNetTeilstrecke* segment);
  void appendFrom(const mvkNetFliessweg& other);
  int copyFromIfEmpty(const mvkNetFliessweg* other);
  // A new segment of the components (each once), appended to the path; null for none. The caller's
  // network owns it.
  mvkNetTeilstrecke* createTeilstrecke(const std::vector<mvkNetBauteil*>& components);
  bool containsTeilstrecke(const mvkNetTeilstrecke* segment) const;
  bool containsBauteil(const mvkNetBauteil* component) const;
  bool findTeilstreckeOf(const std::string& handle, mvkNetTeilstrecke*& found) const;
  mvkNetBauteil* findBauteilAfter(uint16_t typeCode, const mvkNetBauteil* component) const;
  ZirkFliesswegDaten* getCalcRecord();
  // The sums of the value sets of the circulation mode back to zero.
  void resetZirkSums();
  bool hasOpenEnd() const;
  bool hasKind35Component() const;
  bool isCollector() const;
  float getZirkLength() const;
  void calculate(bool recalculateSegments);
  // calculate(true), except that a segment whose calculation would repeat since the clock (see
  // mvkNetTeilstrecke::calculationRepeats) keeps its values.
  void calculateRecalculatingSince(uint64_t since);
  // calculate(false), with the lengths of the segments whose calculation repeats since the clock taken
  // from those calculations (the caller vouches as for calculateRecalculatingSince).
  void calculateSince(uint64_t since);
  // The running sums (length, medium, losses) of calculateSince after its first `count` segments.
  struct SumsPrefix {
    size_t count = 0;
    bool known = false;
    uint64_t lengthEdits = 0;  // mvkNetTeilstrecke::lengthEditCount when taken
    float length = 0;
    BerechnungsWerte record;  // the path's record then
  };
  // calculateSince, starting from the prefix's sums when it is known and no length was edited since,
  // otherwise taking them on the way. The caller vouches that the first prefix.count segments do not
  // change while the prefix is kept. No prefix is kept for a mixed-water end or circulation values
  // within it.
  void calculateSince(uint64_t since, SumsPrefix& prefix);
  // What calculateSince reads of a segment without circulation values whose calculation repeats since
  // its clock.
  struct SegmentSums {
    float constantLoss = 0, additionalLoss = 0, singleLoss = 0, frictionLoss = 0, pressureGain = 0;
    float length = 0;
    uint16_t medium = 0;
  };
  // A known prefix from values the caller keeps of the path's first segments, as calculateSince would
  // read them: started empty, then each segment's values added in order. The caller vouches for the
  // values and that the prefix stops before the path's last segment.
  static void startSumsPrefix(SumsPrefix& prefix);
  static void addToSumsPrefix(SumsPrefix& prefix, const SegmentSums& values);
  // calculate(false) from the path sums of its last segment when they are of the pass and the path is
  // that segment's chain of parents from the start; false (nothing done) otherwise or where the plain
  // calculation does more (no open end, a mixed-water end, circulation values on the way).
  bool calculateFromPathSums(uint64_t pass);
  // A stretch of a sizing run in which no segment list of a path, no parent link of a segment and no
  // segment's medium changes but through a segment's calculation: a path found to be its last segment's
  // chain of parents is not walked again to check it (calculateFromPathSums), and a keeping pass of
  // calculateAll that would repeat the one before keeps that one's sums.
  class RunScope {
   public:
    RunScope();
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    // The open scope's number (0: none open).
    static uint64_t current();
  };
  // Found to be that chain within the open scope.
  bool chainKnown() const;
  // Counts the writes (calculations, sized marks) of path records that held the sums of a pass: a pass
  // of calculateAll that would repeat the one before keeps the records that took that one's sums when
  // none was written since (the others it calculates again).
  static uint64_t recordWrites();
  // A record write outside the path's calculations; the record no longer holds the sums of a pass.
  void noteRecordWrite();

  const std::vector<mvkNetTeilstrecke*>& getTeilstrecken() const { return teilstrecken; }
  ZirkFliesswegDaten* getZirkRecord() const { return zirkRecord.get(); }
  // Takes the upstream path (a path object of the segments before this path's own).
  void setUpstream(std::unique_ptr<mvkNetFliessweg> path);
  mvkNetFliessweg* getUpstream() const { return upstream.get(); }

  int32_t number = 0;
  // What the passes over all paths read lies together, from the start of the object on.
  BerechnungsWerte calcRecord;
  float length = 0;
  std::vector<mvkNetTeilstrecke*> teilstrecken;
  mvkNetBauteil* endBauteil = nullptr;
  mvkNetBauteil* startBauteil = nullptr;
  std::unique_ptr<ZirkFliesswegDaten> zirkRecord;
  uint64_t chainScope = 0;  // the RunScope in which it was found to be its last segment's chain
  uint64_t sumsPass = 0;    // the pass of calculateAll whose sums its record holds (0: none)
  std::unique_ptr<CPipeSimulation, PipeSimulationDeleter> ejection;
  int32_t cursor = 0;
  std::unique_ptr<InlinerSystem, InlinerSystemDeleter> inliner;
  mvkNetFliessweg* branchPath = nullptr;
  std::unique_ptr<mvkNetFliessweg> upstream;
  double supplyPressure = 0;
  double referenceHeight = 0;  // drawing units on the height axis, set by the component heights
  double startHeight = 0;      // m, the height of the network start (the start's check sets it)
  uint8_t handledMark = 0;     // set once the path's usage unit was handled

 private:
  enum Recalculation { kRecalculateNone, kRecalculateAll, kRecalculateChanged };
  void calculateSegments(Recalculation recalculation, uint64_t since, SumsPrefix* prefix = nullptr);
};
