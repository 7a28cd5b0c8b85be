#pragma once
// The heating network as captured from the drawing: systems (one per start component), flow paths
// (from a system's source to one end component), segments (runs of components) and the cursor lists
// that walk them without disturbing their owners' cursors. The container is the module's one.

#include "HzBerechnungsWerte.h"
#include "HzNetBauteil.h"
#include "HzRecordBlocks.h"
#include "NetLabelModel.h"
#include "PrefetchLine.h"
#include "ZusArtikelHersteller.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CMatArtikelSet;
namespace matdb {
template <typename Set>
class BasicArtikelSet;
}
class StLList;
class mvkNetLayerGruppe;
class mvkReportUtil;
class mvkPumpe;

namespace heating {

class mvkNetAnlage;

// first / next / last over a pointer array: next at the last element answers null and keeps the cursor.
template <class T>
T* hzCursorFirst(const std::vector<T*>& items, int32_t& cursor) {
  cursor = 0;
  return items.empty() ? nullptr : items.front();
}
template <class T>
T* hzCursorNext(const std::vector<T*>& items, int32_t& cursor) {
  if (cursor + 1 >= static_cast<int32_t>(items.size())) return nullptr;
  return items[static_cast<size_t>(++cursor)];
}
template <class T>
T* hzCursorLast(const std::vector<T*>& items, int32_t& cursor) {
  cursor = static_cast<int32_t>(items.size()) - 1;
  return items.empty() ? nullptr : items.back();
}

class mvkNetTeilstrecke : public mvkNetTeilstreckeBase {
 public:
  mvkNetTeilstrecke();
  ~mvkNetTeilstrecke() override;
  mvkNetTeilstrecke(const mvkNetTeilstrecke&) = delete;
  mvkNetTeilstrecke& operator=(const mvkNetTeilstrecke&) = delete;
  // Cut from the network's record blocks (HzRecordBlocks.h).
  static void* operator new(std::size_t size) { return hzRecordNew(size); }
  static void operator delete(void* record, std::size_t size) noexcept { hzRecordDelete(record, size); }
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}

  mvkNetBauteil* firstComponent() { return hzCursorFirst(bauteile, cursor); }
  mvkNetBauteil* nextComponent() { return hzCursorNext(bauteile, cursor); }
  mvkNetBauteil* lastComponent() { return hzCursorLast(bauteile, cursor); }
  bool addComponent(mvkNetBauteil* component);
  bool containsComponent(const mvkNetBauteil* component) const;
  mvkNetBauteil* findComponentByType(uint16_t typeCode) const;
  bool findComponentByHandle(const std::string& handle, mvkNetBauteil*& found) const;
  bool hasEndComponent() const { return getEndComponent() != nullptr; }
  mvkNetBauteil* getEndComponent() const;
  bool hasHeatExchanger() const;
  void reverseComponents();
  void setMarked(bool on) { calcValues.flag = on ? 1 : 0; }
  bool isMarked() const { return calcValues.flag != 0; }
  void highlightComponents();
  float sumShutOffValveLoss() const;
  // The record of the last pipe that has one; magnitudes below 1e-10 stored as 0. True when one had.
  bool takePipeRecord();
  // Hands the record to every pipe; true when one took it.
  bool storePipeRecord();

  // The segment's values (HzSegmentValues.cpp). Gathers the components' values into `calcValues`.
  void prepareCalculation();
  // Sums this segment's and, once, the following segments' loads of the circuit into the segment and
  // adds the segment's to the accumulator; another circuit's key changes nothing.
  void sumLoads(HzBerechnungsWerte& accumulator, uint16_t circuitKey, bool chained);
  void sumComponentLoads();
  void distributeLoads();
  // The segment's loads of its circuit summed (marks cleared by the caller), handed to its components,
  // their velocities from the first pipe's.
  void determineMassFlow();
  void spreadPipeVelocity();
  // The sizing steps; false when a component failed (a message filed once per call).
  // Makes the pipes' fixed sizes the first fixed pipe's (the free ones too), with the hints; the
  // pipes it changed.
  std::vector<mvkNetBauteil*> unifyFixedDimensions();
  bool resetDimensions();
  bool increaseDimensions();
  bool adjustDimensions();
  // The bends of the record (counted form, or the older summed coefficient converted in a copy).
  void getBendCounts(int32_t& c45, int32_t& c90) const;
  float getBendZeta() const;
  // Of the first pipe, kelvin; 0 without pipe or value.
  double getMaxTemperature() const;
  double getMinTemperature() const;
  void addFolgestrecke(mvkNetTeilstrecke* next) { folgestrecken.push_back(next); }

  // The label (HzSegmentLabels.cpp): its handle lives in one pipe of the segment.
  // The first pipe's valid label handle; stale handles are cleared on the way.
  std::string getLabelHandle();
  // The preferred pipe (else the first) takes a valid handle, the other pipes none; false when the
  // handle is invalid or no pipe took it.
  bool setLabelHandle(const std::string& handle, mvkNetBauteil* preferred);
  // Mode 0: the placed label's insertion point and rotation first; else a pipe near the middle.
  bool getLabelPosition(int mode, mvkBasePoint3d& point, double& rotation);
  // The text of a label attribute; false for a tag the segment does not know (and "DPV" without loss).
  bool getLabelValue(const std::string& tag, std::string& text);
  // The components' labels, then the segment's own attributes.
  void updateLabel();
  // The framework's label operations.
  std::string getPipeLabelText() override;
  bool setPipeLabelText(const std::string& labelHandle) override;
  void updateLabelAttributes() override { updateLabel(); }
  bool getLabelPoint(mvkBasePoint3d& point, double& rotation, bool centre) override {
    return getLabelPosition(centre ? 1 : 0, point, rotation);
  }
  void getBauteile(std::vector<mvkNetComponent*>& components) const override;

  // Material (HzSegmentMaterial.cpp): the components' materials, the bends and sleeves into `articles`.
  void addBendMaterials();
  // The positions of `articles` and of the bends without article (the factor is not applied).
  void addSegmentPositions(StLList& list, double factor);
  // With chosen entities the unprocessed components' own positions, then the segment's.
  void addBillOfMaterials(StLList& list, double factor);
  mvkNetBauteil* firstPipe() const { return findComponentByType(kHzRohr); }

  int32_t cursor = -1;
  std::vector<mvkNetBauteil*> bauteile;  // not owned
  int32_t number = 0;
  HzPipeRecord pipeRecord;
  int16_t festDn = 0;
  HzBerechnungsWerte calcValues;
  uint16_t level = 0;
  std::vector<mvkNetTeilstrecke*> folgestrecken;                               // not owned
  std::unique_ptr<matdb::BasicArtikelSet<CMatArtikelSet>> articles;            // the own material
  std::unique_ptr<matdb::BasicArtikelSet<CMatArtikelSet>> connectionArticles;  // of the connections
  int32_t bends90 = 0;
  int32_t bends45 = 0;
  float extraZeta = 0;
  mvkNetBauteil* regler = nullptr;
  int32_t regelEbene = 0;
  // The segment's own limits of the sizing; 0: the settings apply.
  float maxVelocity = 0;  // m/s
  float maxRValue = 0;    // Pa/m
};

// How far ahead a walk along a flow path's segments asks for one.
inline constexpr size_t kHzPathAhead = 8;

// A section's controller at the next level: the loss it adds of its own (a controller's set pressure
// and its own loss, a valve's loss, none for a strand outlet) and its set value (105).
double hzControllerOwnLoss(mvkNetBauteil& controller, double& setValue);

// Passes over every segment of a large system read each segment, its component list, its components'
// first lines and their value records through pointers that lie scattered in memory: asks for those of
// the segments some steps ahead of `i` (each stage reads only what an earlier stage asked for).
inline void hzPrefetchSegmentsAhead(const std::vector<mvkNetTeilstrecke*>& list, size_t i) {
  constexpr size_t kSegment = 16, kList = 12, kComponents = 8, kValues = 4;
  const size_t n = list.size();
  if (i + kSegment < n) {
    const char* segment = reinterpret_cast<const char*>(list[i + kSegment]);
    for (size_t line = 0; line < sizeof(mvkNetTeilstrecke); line += 64) prefetchLine(segment + line);
  }
  if (i + kList < n && !list[i + kList]->bauteile.empty()) prefetchLine(list[i + kList]->bauteile.data());
  if (i + kComponents < n)
    for (const mvkNetBauteil* component : list[i + kComponents]->bauteile) {
      if (!component) continue;
      prefetchLine(component);
      prefetchLine(&component->typeCode);
      prefetchLine(&component->calcValues);
    }
  if (i + kValues < n)
    for (const mvkNetBauteil* component : list[i + kValues]->bauteile)
      if (component && component->calcValues) prefetchLine(component->calcValues.get());
}

// The segments of a list in order for a range-for, asking for those ahead at each one.
class HzSegmentsAhead {
 public:
  explicit HzSegmentsAhead(const std::vector<mvkNetTeilstrecke*>& list) : list_(list) {}
  class iterator {
   public:
    iterator(const std::vector<mvkNetTeilstrecke*>& list, size_t at) : list_(&list), at_(at) {}
    mvkNetTeilstrecke* operator*() const {
      hzPrefetchSegmentsAhead(*list_, at_);
      return (*list_)[at_];
    }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator!=(const iterator& other) const { return at_ != other.at_; }

   private:
    const std::vector<mvkNetTeilstrecke*>* list_;
    size_t at_;
  };
  iterator begin() const { return {list_, 0}; }
  iterator end() const { return {list_, list_.size()}; }

 private:
  const std::vector<mvkNetTeilstrecke*>& list_;
};

class mvkNetFliessweg {
 public:
  mvkNetTeilstrecke* firstTeilstrecke() { return hzCursorFirst(teilstrecken, cursor); }
  mvkNetTeilstrecke* nextTeilstrecke() { return hzCursorNext(teilstrecken, cursor); }
  mvkNetTeilstrecke* lastTeilstrecke() { return hzCursorLast(teilstrecken, cursor); }
  bool addTeilstrecke(mvkNetTeilstrecke* segment);
  bool removeTeilstrecke(mvkNetTeilstrecke* segment);
  bool containsTeilstrecke(const mvkNetTeilstrecke* segment) const;
  bool containsComponent(const mvkNetBauteil* component) const;
  // The first component of the type; with a control level of 0 or above only in segments of that level.
  mvkNetBauteil* findComponentByType(uint16_t typeCode, int32_t regelEbene) const;
  int32_t countPumps() const;
  mvkNetBauteil* findPumpWithoutValue() const;
  void highlightComponents();
  // Sums of the segments' values; a path to a terminal component sums only lengths and heights.
  void sumSegmentValues();
  void appendSegmentsOf(const mvkNetAnlage& system, bool clearFirst);
  void setAnlage(mvkNetAnlage* system) { anlage = system; }
  mvkNetAnlage* getAnlage() const { return anlage; }
  void setMarked(bool on) { calcValues.flag = on ? 1 : 0; }
  bool isMarked() const { return calcValues.flag != 0; }

  int32_t cursor = -1;
  std::vector<mvkNetTeilstrecke*> teilstrecken;  // not owned
  int32_t number = 0;
  HzBerechnungsWerte calcValues;
  mvkNetAnlage* anlage = nullptr;
  mvkNetBauteil* endBauteil = nullptr;
  mvkNetBauteil* mischer[5] = {};
  mvkNetBauteil* gegenbauteile[5] = {};
};

// The bus material of a system's decentral pumps: servers for the nodes (252 each) and at least one
// per two heating circuits, as many bus couplers, at least one circuit.
struct HzTesselCount {
  int32_t servers = 0;
  int32_t busCouplers = 0;
  int32_t circuits = 0;
};
HzTesselCount hzTesselCount(int32_t busNodes, int32_t circuits);

// Whether a mixing valve's secondary temperatures (K) fit the system's: heating needs the secondary
// supply not above the primary and a spread of at least 2 K, cooling the reverse; equal secondary
// temperatures stand for the system's.
bool hzMixerTemperaturesPlausible(double systemSupply, double systemReturn, double secondarySupply,
                                  double secondaryReturn);

// The primary mass flow of a mixing valve: the secondary heat flow (at the secondary temperatures, as
// checked) over cp × spread of the system; the secondary mass flow when the system has no spread.
double hzMixerPrimaryMassFlow(double secondaryMassFlow, double systemSupply, double systemReturn,
                              double secondarySupply, double secondaryReturn);

// The pressure (Pa) a pre-set valve throttles: by authority (mode 0) the share a of the circuit's loss
// and its own, p / (1 - a) * a, at least the minimum; otherwise the minimum.
double hzThrottlePressure(double circuitLoss, int32_t mode, double authority, int32_t minimum);
// The kv (m³/h) that throttles the pressure (Pa) at the mass flow (kg/s) and density (kg/m³); 0 when
// the pressure or the density is not above 0.
double hzThrottleKv(double massFlow, double pressure, double density);

// Totals of a system's last calculation run.
struct HzAnlageSummary {
  int32_t criticalPath = 0;
  int32_t pathCount = 0;
  int32_t segmentCount = 0;
  int32_t componentCount = 0;
  float criticalLoss = 0;  // Pa
  float totalLength = 0;   // m
  double volume = 0;       // m³
  double highest = 0;
  double lowest = 0;
};

// A system: its segments and flow paths (the container owns them), its messages and result lines.
// The operations of the calculation live in calc/.
class mvkNetAnlage {
 public:
  mvkNetAnlage();
  virtual ~mvkNetAnlage();
  mvkNetAnlage(const mvkNetAnlage&) = delete;
  mvkNetAnlage& operator=(const mvkNetAnlage&) = delete;

  // Look-ups: the first match in array order goes into the out parameter; false (untouched) when none.
  virtual bool findBauteilByNumber(int32_t number, mvkNetBauteil*& found) const;
  virtual bool findBauteilByHandle(const std::string& handle, mvkNetBauteil*& found) const;
  virtual bool findTeilstreckeOfHandle(const std::string& handle, mvkNetTeilstrecke*& found) const;
  virtual bool findTeilstreckeByNumber(int32_t number, mvkNetTeilstrecke*& found) const;
  virtual bool findFliesswegOfHandle(const std::string& handle, mvkNetFliessweg*& found) const;
  virtual bool findFliesswegOf(const mvkNetBauteil* component, mvkNetFliessweg*& found) const;
  virtual bool findFliesswegByNumber(int32_t number, mvkNetFliessweg*& found) const;

  // A new segment of the components in list order, appended to the system's; null (and nothing made)
  // when the list holds a component twice or a null entry.
  mvkNetTeilstrecke* createTeilstrecke(const std::vector<mvkNetBauteil*>& components);
  mvkNetTeilstrecke* getTeilstrecke(size_t index) const { return teilstrecken.at(index); }
  mvkNetFliessweg* getFliessweg(size_t index) const { return fliesswege.at(index); }
  size_t getTeilstreckenCount() const { return teilstrecken.size(); }
  size_t getFliesswegCount() const { return fliesswege.size(); }
  // Made empty on first use.
  mvkReportUtil* getReportList();
  std::vector<std::string>* getResultLines();

  // Flow paths (calc/HzAnlageFliesswege.cpp). A path made with `new`; false for null or present.
  bool addFliessweg(mvkNetFliessweg* path);
  // Takes the path out and deletes it; the rest numbered by index. False (nothing deleted) when absent.
  bool removeFliessweg(mvkNetFliessweg* path);
  // Whether the path holds the segment or the component, through the index of the system's paths.
  bool fliesswegHolds(const mvkNetFliessweg* path, const mvkNetTeilstrecke* segment) const;
  bool fliesswegHolds(const mvkNetFliessweg* path, const mvkNetBauteil* component) const;
  // The index of the paths' segments and components: made again when paths are added, removed or
  // sorted; after a path's segments changed in place the changer calls it.
  void rebuildFliesswegIndex() const;
  // The paths laid out by segment position for the passes of a calculation run (calc/HzRunLayout.h):
  // made by `calculate` for its run, null otherwise.
  struct RunLayout;
  RunLayout* runLayout() const { return run_.get(); }
  // The paths holding the segment or component in list order, through that index (no scan of every
  // path); empty when none does.
  std::vector<mvkNetFliessweg*> fliesswegeHolding(const mvkNetTeilstrecke* segment) const;
  std::vector<mvkNetFliessweg*> fliesswegeHolding(const mvkNetBauteil* component) const;
  // The same as positions in the path list, ascending.
  std::vector<uint32_t> fliesswegPositionsHolding(const mvkNetTeilstrecke* segment) const;
  std::vector<uint32_t> fliesswegPositionsHolding(const mvkNetBauteil* component) const;
  // Per position in the path list, whether the path holds the component (as fliesswegHolds answers).
  std::vector<char> fliesswegeHoldingMask(const mvkNetBauteil* component) const;
  void scanComponentKinds();
  void assignControlLevels();
  // Terminal paths last, each group longest first (equal lengths keep their order); numbered on from
  // the counter, which it advances.
  void sortAndNumberFliesswege(int32_t& counter);
  bool recalculate();
  // DPE + DPR + DPA + DPV - P of the path's summed values.
  static float remainingPressure(const mvkNetFliessweg& path);
  // The non-terminal path (holding the component, when given) with the largest remaining pressure;
  // null and -FLT_MAX when none.
  mvkNetFliessweg* findCriticalFliessweg(const mvkNetBauteil* component, float& pressure) const;

  // Formation and geometry check (calc/HzFliesswegBuild.cpp); messages to the container's list.
  bool buildFliesswege();
  // `stops`, when given: per own segment by number, whether it holds a network end or a heat
  // exchanger (where a route stops), asked once for every segment before the walk.
  void collectFollowingSegments(mvkNetTeilstrecke* segment, const std::vector<char>* stops = nullptr);
  // Whether the segment is the system's own (by its number, once the formation numbered them).
  bool ownsSegment(const mvkNetTeilstrecke* segment) const;

  // Checks (calc/HzAnlageChecks.cpp).
  void checkCounterparts();
  void checkPumpDesign(mvkNetBauteil* pump);
  bool resetDimensions();
  mvkNetBauteil* findPumpAtLevel(const mvkNetFliessweg* path, int32_t level, int32_t n) const;

  // Circuit temperatures (calc/HzCircuitTemperatures.cpp): every component and segment takes its
  // circuit's supply and return temperature and circuit index, end components compute their values;
  // segments left at 0/0 get 293.15 K; then the pipe-material check, the recompute and, with mixing
  // valves, their circuits' flows.
  void assignCircuitTemperatures();
  // Every mixing valve and its partner take the largest loss outside (98) and inside (102) its
  // circuit over the flow paths through the valve; the caller recomputes the system after.
  void assignMixingCircuitLosses();
  // "Hinweis Rohrmaterial" for each pipe with table data whose name differs from the segment's first.
  void checkPipeMaterials();
  // "Fehler Mischer" for each mixing valve whose secondary temperatures do not fit the system's.
  void checkMixerTemperatures();
  void fileMixerTemperatures(mvkNetBauteil& mixer);
  // Each mixing valve (last position first) takes its secondary circuit's heat and mass flow and its
  // primary mass flow; its segment and its partner's segments carry the primary flow.
  void sumMixingCircuits();

  // Control sections (calc/HzAnlageBalancing.cpp).
  // The critical path of the section behind the level (through the component, when given) and its loss.
  mvkNetFliessweg* findCriticalFliesswegAtLevel(const mvkNetFliessweg& path, const mvkNetBauteil* component,
                                                int32_t level, float& loss) const;
  // Passes the pressure the section leaves over (p - its loss) to the next level's control components.
  void balanceControlSection(const mvkNetFliessweg& critical, const mvkNetBauteil* pump,
                             const mvkNetBauteil* control, int32_t level, float available);
  // Balancing of all control levels with the pump's head (null: once without a pump)
  // (calc/HzBalancing.cpp).
  void balanceByControlLevels(mvkNetBauteil* pump);

  // Pipe sizing (calc/HzPipeSizing.cpp); false when a segment could not be sized.
  bool dimensionByLimits();
  bool dimensionFalling();
  bool dimensionTerminalLines();
  // The highest and lowest pipe end along the height axis into the summary (0 and 0 without pipes).
  void updateHeightRange();
  // The fluid volume (m³) of pipes, source and end components into the summary; with a vessel the
  // components without water content are named.
  double updateFluidVolume(bool vesselPresent);

  // Decentral pumps (calc/HzDecentralPumps.cpp).
  int32_t countDecentralPumps() const;
  const mvkPumpe* getFirstDecentralPump() const;
  int32_t countBusNodes() const;
  bool checkDecentralPumpPaths();
  bool checkBusNodes();
  bool addBillOfMaterials(StLList& list, double factor);

  // The calculation run (calc/HzCalculationRun.cpp): checks, temperatures, sizing, balancing, pump
  // design and results of the system; the outcome is in the run state, the messages and the records.
  void calculate();
  // With "MARKIEREN_HEIZUNG" set, every pump's critical flow path drawn on "REPORT_HZ".
  void markCriticalFliesswege();
  // The result lines (calc/HzResultsSummary.cpp); the worst flow path is set.
  void buildResultsSummary();
  // The path with the largest DPE + DPR + DPA + DPV (compared at four decimals, the first wins a tie);
  // null when none is above 0.
  mvkNetFliessweg* findWorstFliessweg(double& total) const;
  // "Hinweis Strömungsrauschen" for each consumer whose larger valve pressure difference (whole Pa)
  // exceeds the limit; off at 0.01 and below.
  void checkFlowNoise(double limit);
  // The segments' temperatures against their pipe systems and the medium table; the medium's density.
  void checkOperatingTemperatures();

  // The source's operations (HzNetAnlageOps.cpp).
  // "HZ_ZUSATZMATERIAL" of the source's entity into `zusatzmaterial`.
  void loadZusatzmaterial();
  // The boiler's or strand inlet's name, cached in `sourceName`; the cached name for other sources.
  std::string getSourceName();
  void setSourceName(const std::string& text);
  // The heat flow of the segment holding the source; 0 without.
  float getSourceHeatFlow() const;
  // The source's value codes 68 and 69 (K); 0 without source.
  double getSupplyTemperature() const;
  double getReturnTemperature() const;
  double getTemperatureSpread() const { return getSupplyTemperature() - getReturnTemperature(); }
  // Whether the flow path of the number ends at a heat consumer with a decentral pump.
  bool hasDecentralPumpConsumer(int32_t fliesswegNumber) const;
  // The losses of a path's section from the control level on to the next level's controller.
  bool sumSectionLoss(mvkNetFliessweg& path, int32_t regelEbene, double& loss, double& setValue,
                      double& massFlow) const;
  // The valve that balances the path's section of the control level; null when none.
  mvkNetBauteil* findSectionValve(mvkNetFliessweg& path, int32_t regelEbene) const;

  mvkNetBauteil* quelle = nullptr;
  int16_t regelEbenen = 0;      // the highest control level
  float supplyTemperature = 0;  // K
  float returnTemperature = 0;  // K
  int32_t hasDecentralConsumers = 0;
  int32_t hasPumps = 0;
  std::string sourceName;          // the system's name, cached by getSourceName
  ZusArtikelListe zusatzmaterial;  // the accessories of the source's entity
  int32_t hasMixers = 0;
  int32_t hasControllers = 0;
  int32_t hasBalancingValves = 0;
  int32_t hasPlainConsumers = 0;
  HzAnlageSummary summary;
  std::vector<mvkNetBauteil*> decentralControlValves;  // not owned
  std::vector<mvkNetBauteil*> decentralMixingValves;   // not owned
  std::vector<mvkNetBauteil*> pumps;                   // not owned
  std::vector<mvkNetTeilstrecke*> teilstrecken;        // not owned
  std::vector<mvkNetFliessweg*> fliesswege;            // not owned
  // The segments made by createTeilstrecke until the container's register takes them.
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> created;
  // The flow paths added until the container takes them.
  std::vector<std::unique_ptr<mvkNetFliessweg>> createdPaths;

 private:
  // A path just made with `new` (in no list) appended and owned.
  void adoptNewFliessweg(mvkNetFliessweg* path);
  // The paths flagged in `removed` (by position in `order`, the path list as it stands) taken out and
  // deleted as removeFliessweg does, in one sweep.
  void removeFliesswege(const std::vector<mvkNetFliessweg*>& order, const std::vector<char>& removed);
  struct FliesswegIndex;
  const FliesswegIndex& fliesswegIndex() const;
  std::unique_ptr<mvkReportUtil> reportList_;
  std::unique_ptr<std::vector<std::string>> resultLines_;
  mutable std::unique_ptr<FliesswegIndex> index_;
  std::unique_ptr<RunLayout> run_;
  void runCalculation();
};

// Cursor lists: copies of pointer arrays with a cursor of their own.
template <class T>
class HzCursorList {
 public:
  T* first() { return hzCursorFirst(items, cursor); }
  // Forward past the end: null. Backward below 0: null.
  T* next(bool forward = true) {
    if (forward) {
      if (cursor + 1 >= static_cast<int32_t>(items.size())) {
        cursor = static_cast<int32_t>(items.size());
        return nullptr;
      }
      return items[static_cast<size_t>(++cursor)];
    }
    if (--cursor < 0) return nullptr;
    return items[static_cast<size_t>(cursor)];
  }
  T* last() { return hzCursorLast(items, cursor); }
  void add(T* item) { items.push_back(item); }
  std::vector<T*> items;
  int32_t cursor = 0;
};

class mvkNetBauteilIterator : public HzCursorList<mvkNetBauteil> {
 public:
  mvkNetBauteilIterator() = default;
  explicit mvkNetBauteilIterator(const mvkNetTeilstrecke& segment) { items = segment.bauteile; }
  explicit mvkNetBauteilIterator(const mvkNetAnlage& system);
  // The component list sets its cursor back to 0 below the start.
  mvkNetBauteil* next(bool forward = true) {
    mvkNetBauteil* item = HzCursorList::next(forward);
    if (!forward && cursor < 0) cursor = 0;
    return item;
  }
};

class mvkNetTeilstreckeIterator : public HzCursorList<mvkNetTeilstrecke> {
 public:
  mvkNetTeilstreckeIterator() = default;
  explicit mvkNetTeilstreckeIterator(const mvkNetFliessweg& path) { items = path.teilstrecken; }
  explicit mvkNetTeilstreckeIterator(const mvkNetAnlage& system) { items = system.teilstrecken; }
};

class mvkNetFliesswegIterator : public HzCursorList<mvkNetFliessweg> {
 public:
  mvkNetFliesswegIterator() = default;
  explicit mvkNetFliesswegIterator(const mvkNetAnlage& system) { items = system.fliesswege; }
};

// "MASSSTAB" (drawing, then tables), 1.0 when missing.
double getScale();
// "HZ_SUCHRADIUS" (drawing only), 1.0 when missing.
double getSearchRadius();

}  // namespace heating

// The module's network: flow path 0 is the segment register (every segment, owned), the others the
// flow paths; the systems; the end components; the messages.
class mvkNetContainer {
 public:
  // Empty, with the text layer group.
  mvkNetContainer();
  ~mvkNetContainer();
  mvkNetContainer(const mvkNetContainer&) = delete;
  mvkNetContainer& operator=(const mvkNetContainer&) = delete;

  heating::mvkNetFliessweg* firstFliessweg() { return heating::hzCursorFirst(fliesswege, cursor); }
  heating::mvkNetFliessweg* nextFliessweg() { return heating::hzCursorNext(fliesswege, cursor); }
  void clear();
  mvkReportUtil* getReportList();
  heating::mvkNetTeilstrecke* findSegmentOf(const heating::mvkNetBauteil* component) const;
  bool findSegmentByHandle(const std::string& handle, heating::mvkNetTeilstrecke*& found) const;
  // The first flow path behind the container's own (the register) that holds the component.
  heating::mvkNetFliessweg* findFliesswegOf(const heating::mvkNetBauteil* component) const;
  // While one lives, findFliesswegOf answers from an index of the paths made at its start: for a pass
  // that asks every component and changes no path or segment. An inner one leaves the outer's index.
  class FliesswegLookup {
   public:
    explicit FliesswegLookup(const mvkNetContainer& network);
    ~FliesswegLookup();
    FliesswegLookup(const FliesswegLookup&) = delete;
    FliesswegLookup& operator=(const FliesswegLookup&) = delete;

   private:
    const mvkNetContainer* owner_ = nullptr;
  };
  void sortAnlagen();
  void sortFliesswege();
  bool writeFliesswegNumbers();
  // The register (made when missing) takes the system's new segments.
  void adoptSegments(heating::mvkNetAnlage& system);
  // The container takes the system's new flow paths behind its own.
  void adoptFliesswege(heating::mvkNetAnlage& system);

  // The layer group "Texte" of the heating text layer (trade "H", component "TEXTE", no medium).
  void addTextLayerGroup();
  // The group's parts composed again; nothing without the group.
  void refreshTextLayerGroup();
  mvkNetLayerGruppe* findLayerGroup(const std::string& name) const;
  // Every system's positions (the calculation's bill of materials), in system order.
  void addAnlagenBillOfMaterials(StLList& list, double factor);
  // Colours every pipe of the register by its pipe system (on) or by layer; the switch is module-wide.
  void setPipeColours(bool on);
  // The arrow marker at every controlling component of a controlled segment of the flow paths.
  void showMarkers();
  // Tells every tee and cross its entering and leaving segment along each flow path.
  void assignTeeSegments();
  // Every segment's dimensions adjusted, then its values gathered; the flow paths' sums. True.
  bool prepareCalculation();

  // The network build (HzNetBuild.cpp, HzNetLevels.cpp, HzNetChecks.cpp): systems, segments, levels,
  // flow paths and checks from the capture; true when a current system exists at the end. Problems go
  // into the message list and leave `calcState` 0.
  bool build();
  // Its two halves, as the capture driver runs them: the geometry (systems, segments, levels, flow
  // paths, the consumers' check; false on a fault), then the preparation (pipe records, dimensions,
  // segment values, orders, tees, the systems' checks, names); the current system, null on a fault.
  bool analyseGeometry();
  heating::mvkNetAnlage* prepareNetwork();
  bool formSegments();
  // The segments' levels behind strand couplings and the repetition counts; false (with its message)
  // when the couplings form a cycle.
  bool orderByLevel();
  bool formFliesswege();
  void collectFliesswege(heating::mvkNetAnlage& system);
  bool checkMixers();
  void showReportMarks();
  // Names the unnamed systems ("Unbenannte Anlage %d" after the highest such number) and lists every
  // system (list may be null); the index of the current system, 0 when not listed.
  int fillAnlagenList(std::vector<std::pair<std::string, heating::mvkNetAnlage*>>* list);
  void calculateAll();
  heating::mvkNetAnlage* findAnlageWithErrors();

  int32_t cursor = -1;
  std::vector<heating::mvkNetFliessweg*> fliesswege;  // owned, as are the register's segments
  std::vector<heating::mvkNetAnlage*> anlagen;        // owned
  std::vector<heating::mvkNetBauteil*> endBauteile;   // not owned
  heating::mvkNetAnlage* currentAnlage = nullptr;
  std::vector<std::unique_ptr<mvkNetLayerGruppe>> layerGruppen;

 private:
  std::unique_ptr<mvkReportUtil> reportList_;
  mutable std::unique_ptr<std::unordered_map<const heating::mvkNetBauteil*, heating::mvkNetFliessweg*>>
      fliesswegLookup_;
};

// The switch of the pipe colouring (setPipeColours).
bool getHzPipeColoursOn();
// The services' hooks into the module's network (HzNetworkHooks): whether one is captured, its
// deletion, its flow-path numbers, its pipe colours.
void installHzNetworkHooks();

// The module's container (the framework's getNetContainer); null while no network is captured.
mvkNetContainer* getHzNetContainer();
std::unique_ptr<mvkNetContainer> setHzNetContainer(std::unique_ptr<mvkNetContainer> container);
