#pragma once
// A pipe segment: a run of components between two branch points through which one flow passes, the
// unit of sizing (one nominal size for all its pipes) with its summed calculation record, its flow
// parts, child segments and the size choice from the pipe tables.

#include "CalcRecords.h"
#include "InlineVector.h"
#include "NetLabelModel.h"
#include "NetObjectPool.h"
#include "RohrDimension.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CMatArtikelSet;
class FluxContainer;
class ZirkDaten;
class mvkZirkAnlage;
class mvkNetBauteil;
class StLList;
namespace pt {
class CPipeSeries;
}
namespace matdb {
template <typename Set>
class BasicArtikelSet;
}

// The friction gradients (Pa/m) a segment had at the sizes it was calculated at during one search,
// while its length and flow stay; a calculation that added a message is not kept, so it runs again.
struct SizeGradientMemo {
  float length = -1;
  double peakFlow = 0;
  std::vector<std::pair<int, double>> gradients;
  // A calculation since this clock that repeats (mvkNetTeilstrecke::calculationRepeats) is kept when
  // the size stays; the caller vouches that only calculations and size settings followed by their
  // segment's calculation wrote since.
  uint64_t keepSince = UINT64_MAX;
  // What the search asks at every trial and only an edit of the segment's components, pipe table or
  // flow parts changes (none happens during a search): asked once, at the first trial.
  bool limitsKnown = false;
  int ownMinSize = -1;  // without an inliner's minimum, which follows the current size record
  bool defaultSizeKnown = false;
  bool hasDefaultSize = false;
  int defaultSize = 0;
  // The maximum velocity the segment does not set itself; known only when no valve's loss coefficient
  // (a calculated value) enters it.
  bool maxVelocityKnown = false;
  double maxVelocity = 0;
  // The next enabled size of the table after a size (the size itself: none).
  std::vector<std::pair<int, int>> nextSizes;
};

// A segment's components; most segments hold one or two, which lie inside the segment.
using NetSegmentBauteile = InlineVector<mvkNetBauteil*, 2>;
// Its child segments: most have none or one (in the size of a std::vector).
using NetSegmentChildren = InlineVector<mvkNetTeilstrecke*, 1>;

// Aligned to cache lines, so that the values the passes read lie on the fewest lines; made from the
// network's pool (NetPooled), in the order of making.
class alignas(64) mvkNetTeilstrecke : public mvkNetTeilstreckeBase, public NetPooled {
 public:
  mvkNetTeilstrecke();
  ~mvkNetTeilstrecke() override;
  mvkNetTeilstrecke(const mvkNetTeilstrecke&) = delete;
  mvkNetTeilstrecke& operator=(const mvkNetTeilstrecke&) = delete;

  // The segment's positions (collectArticles); kind and number are not used by the segment.
  virtual bool addBillOfMaterials(int kind, StLList& list, int number);
  virtual void calcZirkPressureLoss();
  virtual void calcZirkEnthalpy();
  // The two above as the circulation services name them.
  void calculateZirkulation() { calcZirkPressureLoss(); }
  void calculateTemperaturen() { calcZirkEnthalpy(); }

  // Circulation values (TeilstreckeZirkulation.cpp): the records of a circulation segment and its
  // components, the heat losses and temperatures of both value sets, and the limits of its size.
  void createZirkDaten();
  void calcZirkTemperatures();
  // The same, the losses (calcZirkPressureLoss at its end) left out when not `withLosses`.
  void calcZirkTemperatures(bool withLosses);
  int getMinZirkDn() const;
  double getMaxZirkVelocity() const;
  bool isZirkBranch() const;
  // The circulation flow distribution (ZirkVerteilung.cpp).
  void sumSubtreeHeatLoss(ZirkDaten& sums);
  void distributeByHeatLoss();
  void distributeByBranchMethod(mvkZirkAnlage& installation);

  // The component walk: null past the end or for an empty segment.
  mvkNetBauteil* firstBauteil();
  mvkNetBauteil* nextBauteil();
  mvkNetBauteil* lastBauteil();
  int addBauteil(mvkNetBauteil* component);
  bool containsBauteil(const mvkNetBauteil* component) const;
  mvkNetBauteil* findBauteil(uint16_t typeCode) const;
  bool findBauteilByHandle(const std::string& handle, mvkNetBauteil*& found) const;
  mvkNetBauteil* findEndBauteil() const;
  mvkNetBauteil* findStartBauteil() const;
  void highlightAll();
  void addChildSegment(mvkNetTeilstrecke* child);
  bool hasFlag(uint16_t mask) const { return (calcRecord.mediumFlags & mask) != 0; }
  bool isMedium(uint16_t code) const { return calcRecord.mediumFlags == code; }
  uint16_t getMedium() const { return calcRecord.mediumFlags; }
  float getLength() const;
  // The nominal sizes of its dimension record and of the record's inner pipe (0 without one).
  void getPipeDimension(int* outer, int* inner) const;
  float getDrawnLength() const;
  bool hasPipeWithEnteredLength() const;
  void getBendCounts(int& bends45, int& bends90) const;
  void getLineTypeText(std::string& text, bool localized) const;
  bool getLocationText(bool lineBreaks, std::string& text) const;
  // Any output may be null.
  bool getSizingLimits(int* minSize, int* maxSize, double* maxVelocity) const;
  // The minimum size of getSizingLimits; with a memo, its part that stays is asked only once.
  int getMinSize(SizeGradientMemo* memo = nullptr) const;
  bool getMaxVelocity(double& velocity) const;
  bool resetPipeSize();
  bool increasePipeSize();
  bool selectPipeSize();
  bool getDefaultPipeSize(int& size);
  bool getNextPipeSize(int& size) const;
  bool isPipeSizeAvailable(int size) const;
  bool setPipeSize(int size, bool check);
  int setPipeSizeAll(int16_t size);
  void unfixDimensions();
  void getZetaSource(std::string& name) const;
  // Material and positions (TeilstreckeMaterial.cpp): every component's material from the pipe's pipe
  // system, the bend articles, then the article positions and the generic bends still to be listed.
  void determineSegmentMaterial();
  void collectArticles(StLList& list);
  int copyLocationToBauteile();
  int readLocationFromBauteile();
  bool readLegacyValues();

  // The label (TeilstreckeLabel.cpp). It belongs to one of its pipes: that pipe's name holds the
  // handle of the label block. Pipe names that name no object are cleared on the way.
  std::string getLabelHandle();
  // The given pipe of this segment (else the first pipe) takes the handle, every other pipe an empty
  // name; nothing when the handle names no object.
  void setLabelHandle(const std::string& handle, mvkNetBauteil* pipe);
  // Unless centre is set, the existing label's insertion point and direction; otherwise the centre of
  // the pipe in the middle (or of the component there), direction 0. False for an empty segment.
  bool getLabelPosition(bool centre, mvkBasePoint3d& point, double& direction);
  // Refreshes the labels of its other components, then its own label's attributes.
  void updateBlockAttributes();
  // The value of a label tag (TeilstreckeLabelWerte.cpp); false for a tag it does not know.
  bool getAttributeValue(const std::string& tag, std::string& value);

  // The same as the framework's labels ask for them.
  std::string getPipeLabelText() override { return getLabelHandle(); }
  bool setPipeLabelText(const std::string& labelHandle) override;
  void updateLabelAttributes() override { updateBlockAttributes(); }
  bool getLabelPoint(mvkBasePoint3d& point, double& rotation, bool centre) override {
    return getLabelPosition(centre, point, rotation);
  }
  void getBauteile(std::vector<mvkNetComponent*>& components) const override;

  // Segment calculation, length distribution, bends and the size choice by friction gradient
  // (TeilstreckeBerechnung.cpp).
  int calculate();
  void distributeBauteilValue(float total);
  float getBendZeta();
  // Sizes from the start size up to the largest (0 or less: none) for the target gradient (Pa/m);
  // true when a size within the segment's maximum velocity was set. With a memo, sizes whose gradient
  // it knows are not calculated again; the segment ends with the same values as without.
  bool sizeByGradient(int32_t startSize, int32_t largestSize, double targetGradient, bool keepLarger,
                      SizeGradientMemo* memo = nullptr);

  mvkNetBauteil* firstPipe() const;
  // The pipe table of the segment's first pipe; null when it has none.
  const pt::CPipeSeries* getPipeTable() const;
  const NetSegmentBauteile& getBauteile() const { return bauteile; }
  const NetSegmentChildren& getChildren() const { return children; }
  CMatArtikelSet* getArticleSet() const;
  FluxContainer& getFlowParts() const { return *flowParts; }

  // What the passes over all segments and paths read lies on the first lines. Line 0: the last
  // calculation's trace (calculationRepeats and lengthSince read it with the record's medium; the flags
  // in the base's tail), sized and workIndex (the pressure choice writes both of every segment), the
  // walk cursor and the component list. Line 1 the record, line 2 the links and the path sums, line 3
  // the size, what getSizingLimits keeps and what the size setting and the reset write besides the size;
  // line 4 what the calculation reads besides (location, bends, additional losses) and the circulation
  // losses write (zeta sum, stamp); line 5 the level, flow parts, children and usage-unit values.
  bool calcSelfContained = false;  // the last calculate wrote nothing outside the segment and its components
  bool calcWarm = false;           // the temperature it used was the hot water's
  bool sized = false;
  int32_t cursor = 0;
  NetSegmentBauteile bauteile;
  uint64_t calcStamp = 0;  // the clock at the end of the last calculate (see calculationRepeats)
  float calcLength = 0;    // getLength after it (where it kept to itself)
  int32_t workIndex = -1;
  BerechnungsWerte calcRecord;
  mvkNetTeilstrecke* parent = nullptr;
  std::unique_ptr<ZirkDaten> zirkRecord;
  // A linked riser outlet's segment: the segment of its riser inlet.
  mvkNetTeilstrecke* linkedSegment = nullptr;
  // A flow path's sums from the network start through this segment, as one pass of calculateAll left
  // them (Fliessweg.cpp): a path that is a chain of parents takes its sums from its last segment.
  struct PathSums {
    uint64_t pass = 0;          // the pass that wrote them (0: none)
    uint16_t medium = 0;        // the path's medium through this segment
    uint16_t mediumBefore = 0;  // through its parent (a first segment: its own)
    bool zirk = false;          // a segment on the way has circulation values
    float constantLoss = 0, additionalLoss = 0, singleLoss = 0, frictionLoss = 0, pressureGain = 0;
    float length = 0;
  } pathSums;
  RohrDimension dimension;
  // What getSizingLimits asks that stays within the open MinSizeScope of that number: which limit sets
  // the maximum velocity (0: not asked yet) and ownMinSize (INT16_MIN: not asked yet).
  mutable uint8_t velocityLimitMemo = 0;
  uint8_t workFlag = 0;
  mutable int16_t minSizeMemo = INT16_MIN;
  mutable uint32_t limitsScope = 0;
  int32_t number = 0;
  // The size of the last setPipeSize when it filed no message on a segment of one pipe (-1: none, or
  // the size was changed by other means since), and the clock then.
  int32_t sizeSetTo = -1;
  uint64_t sizeSetClock = 0;
  ZusatzRecord location;
  uint32_t zirkLossStamp = 0;  // the ZirkVerlustScope pass its circulation losses were last taken in
  float additionalZeta = 0;
  float additionalLoss = 0;
  float zirkZetaSum = 0;  // as the circulation pressure losses left it
  uint16_t subNetLevel = 0;
  // Usage units and the flows of draw-off points: on the line of the flow parts, which the same passes
  // read (the flow parts' collection writes the marks of every segment).
  uint8_t usageUnitMark = 0;  // on the way from a unit's points to their join
  bool zirkPassed = false;
  float maxZirkVelocity = 0;  // m/s, the segment's own limit (0: none)
  std::unique_ptr<FluxContainer> flowParts;
  NetSegmentChildren children;
  int32_t usageUnitIndex = -1;     // the usage unit all below belongs to (-1 none)
  int32_t localBuildingType = 0;   // 0 or less: the configured one
  float buildingPercentage = 100;  // for building type 7 (special building)
  int32_t branchMarker = 0;
  bool forceZirkRecord = false;  // a circulation record whatever the medium
  // The circulation passes read the friction and the ring partner on one line; the zeta sum and the
  // losses' stamp lie on the line of the additional losses.
  // The friction gradient the circulation losses last took (one operating case), with its inputs: the
  // simulation's Newton slope reads it instead of solving the friction law again.
  struct ZirkFriction {
    double velocity = 0, viscosity = 0, density = 0, diameter = 0, roughness = 0, gradient = 0;
    bool valid = false;
  } zirkFriction;
  mvkNetTeilstrecke* ringPartner = nullptr;  // set for segments in ring mains
  int32_t workValue = 0;
  int32_t elbows90 = 0;
  int32_t elbows135 = 0;
  double workDouble = 0;

  // How often distributeBauteilValue ran (it may change any segment's length).
  static uint64_t lengthEditCount();

  // While a scope is open, a segment's minimum size from hydrants and draw-off points is asked once: the
  // opener vouches that no flow part, ring marker, child link or point size is written meanwhile.
  class MinSizeScope {
   public:
    MinSizeScope();
    ~MinSizeScope();
    MinSizeScope(const MinSizeScope&) = delete;
    MinSizeScope& operator=(const MinSizeScope&) = delete;
    // The open scope's number (0: none open).
    static uint32_t current();
  };

  // The trace of the last calculate: a segment whose components all keep to themselves
  // (designCheckStaysLocal), that lengthened no pipe and whose temperature stays, writes the same bits
  // when calculated again, unless something wrote to its inputs since. Only calculations are tracked:
  // a caller asks with the clock of a moment after which it wrote nothing itself but calculations
  // (and called invalidateCalculations after any other write).
  static uint64_t calcClock();
  static void invalidateCalculations();
  // No invalidation and no calculation that wrote outside its segment and its components since the
  // clock.
  static bool calculationsLocalSince(uint64_t since);
  bool calculationRepeats(uint64_t since) const;
  // getLength, taken from the last calculation where that repeats since the clock (same caller's vow).
  float lengthSince(uint64_t since) const { return calculationRepeats(since) ? calcLength : getLength(); }
  // setPipeSize(size, false) and calculate, unless the segment's last writes were that very size
  // setting and a calculation that repeats since the clock: both would write the same bits again.
  void setPipeSizeAndCalculate(int size, uint64_t since);

 private:
  // The minimum size from hydrants and draw-off points (-1: none).
  int ownMinSize() const;
  // Whether getMaxVelocity reads a valve's loss coefficient.
  bool maxVelocityReadsValves() const;
  // Which limit sets the maximum velocity (see getMaxVelocity).
  uint8_t velocityLimit() const;
  void fileSizeMessage(const std::string& text);
  std::unique_ptr<matdb::BasicArtikelSet<CMatArtikelSet>> articles_;
};

// Reason texts of the size operations by result code.
std::string pipeSizeReason(int code, bool increasing);
