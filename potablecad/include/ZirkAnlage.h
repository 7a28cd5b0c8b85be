#pragma once
// A circulation installation: the circulation pipes that lead back to one water heater, cut into
// circulation segments and flow paths, with the part of the hot-water supply the circulated water
// passes from the heater to where each circulation path branches off.

#include "LargeBlockAllocator.h"
#include "NetAnlage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class PtrChain;
struct ZirkPfadSummenListen;
template <typename Key, typename Value>
class ZirkAdressIndex;
class mvkNetContainer;

// Key figures of a circulation installation.
struct ZirkKennzahlen {
  mvkNetFliessweg* worstPath = nullptr;
  mvkNetFliessweg* worstPathDesinfektion = nullptr;
  double zirkLength = 0;  // m
  double hotLength = 0;   // m
  double zirkVolume = 0;  // m³
  double hotVolume = 0;   // m³
  double minPathLength = 0;
  double maxPathLength = 0;
  int32_t minSize = 0;
  int32_t maxSize = 0;
  int32_t checkValveCount = 0;
  int32_t inlinerCount = 0;
  double heatFlow = 0;         // W
  double heaterFlow = 0;       // m³/s
  double worstLoss = 0;        // Pa
  double temperatureDrop = 0;  // K
  double heatFlowDesinfektion = 0;
  double heaterFlowDesinfektion = 0;
  double worstLossDesinfektion = 0;
  double temperatureDropDesinfektion = 0;

  void Reset() { *this = ZirkKennzahlen(); }
};

class mvkZirkAnlage : public mvkNetAnlage {
 public:
  mvkZirkAnlage();
  ~mvkZirkAnlage() override;

  bool findBauteilByNumber(int32_t number, mvkNetBauteil*& found) const override;
  bool findBauteilByHandle(const std::string& handle, mvkNetBauteil*& found) const override;
  bool findTeilstreckeByNumber(int32_t number, mvkNetTeilstrecke*& found) const override;
  bool findTeilstreckeOf(const std::string& handle, mvkNetTeilstrecke*& found) const override;
  bool findFliesswegByNumber(int32_t number, mvkNetFliessweg*& found) const override;
  bool findFliesswegOf(const std::string& handle, mvkNetFliessweg*& found) const override;

  void setWassererwaermer(mvkNetBauteil* component);
  mvkNetBauteil* getWassererwaermer() const { return wassererwaermer; }
  void getName(std::string& text) const;
  void addTeilstrecke(mvkNetTeilstrecke* segment);
  void addBauteil(mvkNetBauteil* component);
  void addFliessweg(mvkNetFliessweg* path);
  // Cuts the circulation segments from the chain of circulation components, creating them on the
  // collecting path; true when at least one exists.
  bool buildSegments(mvkNetFliessweg* collector, PtrChain* chain);
  // The circulation flow paths and supply parts against the captured network.
  bool buildFlowPaths(mvkNetContainer* network);
  // The supply part of a circulation flow path; null when there is none.
  mvkNetFliessweg* buildUpstreamPath(mvkNetContainer* network, mvkNetFliessweg* path, bool force);
  void calculateSegments();
  // The same; `afterEach` sees each segment right after its calculation, before the paths' sums, which
  // are left out without `sumPaths`.
  void calculateSegments(const std::function<void(mvkNetTeilstrecke&)>& afterEach, bool sumPaths = true);
  // calculateSegments(), then calculateSegments(afterSecond, sumPaths) with `second` set while it
  // runs; with `inRow` (every component of the installation answers zirkPassStaysLocal) each segment's
  // two calculations back to back in one pass, the paths summed once after it (the first pass's sums
  // are overwritten unread).
  void calculateSegmentsTwice(bool inRow,
                              const std::function<void(mvkNetTeilstrecke&)>& afterSecond = nullptr,
                              bool sumPaths = true, bool* second = nullptr);
  // Every component of both segment lists' segments answers zirkPassStaysLocal.
  bool passesStayLocal() const;
  // Appends the ring segments of the installation's venturi nozzles (defined with the venturi rings).
  void appendVenturiRingSegments(class mvkNetZTeilstreckeIterator& cursor);
  mvkNetFliessweg* getFliessweg(int index) const;
  // The i-th circulation segment; an index outside the list throws std::out_of_range.
  mvkNetTeilstrecke* getTeilstrecke(int index) const;
  // The component at the index of the circulation components and of the supply components; an index
  // outside the list throws std::out_of_range.
  mvkNetBauteil* getBauteil(int index) const;
  mvkNetBauteil* getZirkBauteil(int index) const;
  // The i-th supply segment that feeds the circulation; an index outside the list throws std::out_of_range.
  mvkNetTeilstrecke* getZirkTeilstrecke(int index) const;

  ZirkKennzahlen kennzahlen;
  int32_t workValue = 0;
  std::vector<mvkNetBauteil*> pumpen;
  std::vector<mvkNetBauteil*> strangventile;
  std::vector<mvkNetBauteil*> venturiDuesen;
  std::vector<mvkNetBauteil*> zirkBauteile;
  std::vector<mvkNetBauteil*> supplyBauteile;
  std::vector<mvkNetTeilstrecke*> zirkTeilstrecken;
  std::vector<mvkNetTeilstrecke*> supplyTeilstrecken;
  std::vector<mvkNetFliessweg*> zirkFliesswege;
  mvkNetBauteil* wassererwaermer = nullptr;
  mvkNetBauteil* startBauteil = nullptr;
  // Written by the circulation calculation: the summed heat losses (W) and temperature drops (K) of
  // normal operation (1) and thermal disinfection (2), and whether the branch method suits the tree.
  double heatLoss1 = 0;
  double heatLoss2 = 0;
  double temperatureDrop1 = 0;
  double temperatureDrop2 = 0;
  bool symmetric = false;
};

// While one lives, the installation's calculateSegments sums each circulation flow path from a list of
// its segments' records made here instead of walking the segments and their components: the
// calculation's run, during which paths, segments, components and records stay as they are.
class ZirkPfadSummenScope {
 public:
  explicit ZirkPfadSummenScope(const mvkZirkAnlage& installation);
  ~ZirkPfadSummenScope();
  ZirkPfadSummenScope(const ZirkPfadSummenScope&) = delete;
  ZirkPfadSummenScope& operator=(const ZirkPfadSummenScope&) = delete;

 private:
  std::unique_ptr<ZirkPfadSummenListen> lists;
};
// The values the paths' sums read of each segment of both lists, taken right after a calculation of
// the segment: the paths summed as they stood then, though their segments were calculated again since.
class ZirkPfadSummenAbbild {
 public:
  explicit ZirkPfadSummenAbbild(const mvkZirkAnlage& installation);
  ~ZirkPfadSummenAbbild();
  ZirkPfadSummenAbbild(const ZirkPfadSummenAbbild&) = delete;
  ZirkPfadSummenAbbild& operator=(const ZirkPfadSummenAbbild&) = delete;

  // False where a segment is listed twice (its values would be taken twice).
  bool usable() const { return usable_; }
  // The segment at `position` of both lists (circulation segments first).
  void take(size_t position, const mvkNetTeilstrecke& segment);
  // Every path's sums from the values taken; a segment not taken adds its record as it stands.
  void sum(mvkZirkAnlage& installation) const;

 private:
  struct Werte;
  LargeVector<Werte> values_;  // per run, of the network's size
  std::unique_ptr<ZirkAdressIndex<mvkNetTeilstrecke, uint32_t>> positions_;
  bool usable_ = true;
};
// While one lives, mvkNetFliessweg::getZirkPressureLossAfter takes a segment's circulation losses once
// and then reads them from its record, as long as the segment's components answer zirkLossesRepeat:
// the balancing, which walks the trunk segments once for every path and every path twice, and changes
// nothing of a segment but a riser valve's setting, with that segment's temperatures taken anew.
class ZirkVerlustScope {
 public:
  ZirkVerlustScope();
  // The pass reserved before (reserve()): the losses stamped with it since hold.
  explicit ZirkVerlustScope(uint32_t reserved);
  ~ZirkVerlustScope();
  ZirkVerlustScope(const ZirkVerlustScope&) = delete;
  ZirkVerlustScope& operator=(const ZirkVerlustScope&) = delete;

  // After `changed` got other settings and `segment` (null: none) was calculated again: the losses
  // kept stay only where that segment holds the component and all its components repeat.
  static void changedIn(mvkNetTeilstrecke* segment, const mvkNetBauteil* changed);
  // The pass whose losses a segment stamped with it holds (0: no scope).
  static uint32_t current() { return active; }
  // A pass no scope has had, for stamping losses ahead of the scope that takes them.
  static uint32_t reserve();

 private:
  static void next();
  static inline uint32_t active = 0;
  static inline uint32_t counter = 0;
  uint32_t previous;
};
// True where a repeat of the segment's circulation losses writes the same (zirkLossesRepeat of each
// component).
bool zirkLossesRepeat(const mvkNetTeilstrecke& segment);

// Every circulation flow path's sums (mvkNetFliessweg::sumZirkValues), from the lists while a scope of
// the installation lives.
void sumZirkPathValues(mvkZirkAnlage& installation);

// The circulation part of the segment calculation (defined with the circulation calculation).
void calculateZirkSegment(mvkNetTeilstrecke& segment);
