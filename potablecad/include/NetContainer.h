#pragma once
// The captured network: network starts and ends, the supply, circulation and branch flow-path lists
// (each headed by its collector, which owns the segments of its kind), the installations and
// circulation installations, the network totals and the message list. One module-wide instance.

#include "CalcRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class mvkNetAnlage;
class mvkNetBauteil;
class mvkNetErfassung;
class mvkNetFliessweg;
class mvkNetLayerGruppe;
class mvkNetTeilstrecke;
class mvkReportUtil;
class mvkZirkAnlage;

class mvkNetContainer {
 public:
  // A singly linked list of flow paths with a cursor; the head holds the collector.
  struct FliesswegList {
    struct Node {
      std::unique_ptr<mvkNetFliessweg> path;
      Node* next = nullptr;
    };
    Node* head = nullptr;
    Node* cursor = nullptr;
    Node* tail = nullptr;
    // The nodes lie in blocks in list order: a walk reads them line after line instead of one scattered
    // block each (a large list's walk waited on every node).
    std::vector<std::unique_ptr<Node[]>> blocks;
    size_t blockSize = 0, blockUsed = 0;
    bool exists() const { return head != nullptr; }
  };

  mvkNetContainer();
  virtual ~mvkNetContainer();
  mvkNetContainer(const mvkNetContainer&) = delete;
  mvkNetContainer& operator=(const mvkNetContainer&) = delete;

  virtual int reserved1(int32_t) { return 0; }
  virtual int reserved2(int32_t) { return 0; }

  mvkNetTeilstrecke* findTeilstreckeByHandle(const std::string& handle) const;

  // The list walks: first gives the collector; null without list or at the end.
  mvkNetFliessweg* firstFliessweg() { return firstOf(supply); }
  mvkNetFliessweg* nextFliessweg() { return nextOf(supply); }
  mvkNetFliessweg* firstZirkFliessweg() { return firstOf(zirk); }
  mvkNetFliessweg* nextZirkFliessweg() { return nextOf(zirk); }
  mvkNetFliessweg* firstBranchFliessweg() { return firstOf(branch); }
  mvkNetFliessweg* nextBranchFliessweg() { return nextOf(branch); }
  // Append behind the tail; false for null or without list. The container owns the path.
  bool addFliessweg(mvkNetFliessweg* path);
  bool addBranchFliessweg(mvkNetFliessweg* path);
  // Also false when the path's last segment holds an end closure.
  bool addZirkFliessweg(mvkNetFliessweg* path);
  // Starts a list with its collector (the build of the network does).
  void createSupplyList(std::unique_ptr<mvkNetFliessweg> collector);
  void createZirkList(std::unique_ptr<mvkNetFliessweg> collector);
  void createBranchList(std::unique_ptr<mvkNetFliessweg> collector);
  mvkReportUtil* getReportList();

  // Searches and walks by component or handle.
  mvkNetTeilstrecke* findTeilstreckeOf(const mvkNetBauteil* component) const;
  bool findZirkFliesswegOf(const std::string& handle, mvkNetFliessweg*& found) const;
  bool findFliesswegOf(const std::string& handle, mvkNetTeilstrecke*& found) const;
  bool findBauteilByHandle(const std::string& handle, mvkNetBauteil*& found) const;
  mvkNetFliessweg* findFliesswegWithBauteil(const mvkNetBauteil* component) const;
  void setSupplyPressure(const mvkNetBauteil* component, double pressure);
  // The start height (m) of every supply flow path that passes the component.
  void setStartHeight(const mvkNetBauteil* component, double height);
  void deleteZirkAnlagen();
  // A circulation installation for the heater starting with the circulation component; false for null
  // or when the heater has one.
  bool addZirkAnlage(mvkNetBauteil* heater, mvkNetBauteil* first);
  // Segments, flow paths and the installation of the current drawing capture: 5100 or -5001.
  int buildNetwork(std::string& message);
  // Recalculates the supply and branch segments and the supply flow paths; 0 without supply list.
  int calculateAll();
  // The same, except that a segment whose calculation since the clock repeats
  // (mvkNetTeilstrecke::calculationRepeats) keeps its values: the caller vouches that since then only
  // calculations and size settings followed by their segment's calculation wrote.
  int calculateAll(uint64_t keepSince);
  // The pass of calculateAll(keepSince) after which nothing was calculated, invalidated or edited and no
  // other pass ran within the open run scope (0: none): a path whose record holds that pass's sums
  // (mvkNetFliessweg::sumsPass) is as its calculation would leave it.
  uint64_t keptSumsPass(uint64_t keepSince) const;
  // Every supply segment, in the collector's order, has just added its sums (addPathSums, with its
  // calculation's length) under that pass number, once, each one's calculation repeating since
  // keepSince and nothing invalidated since then: the next keeping pass of calculateAll with that clock
  // takes them instead of adding them again, while nothing is calculated, invalidated, edited or summed
  // since. Pass 0: no such sums.
  void noteSegmentSums(uint64_t pass, uint64_t keepSince);
  // Right after noteSegmentSums, every supply path offered those sums: all took their records from them
  // (mvkNetFliessweg::calculateFromPathSums) except these, in the list's order. While no path record is
  // written either, the keeping pass that takes the sums walks only these.
  void notePathSums(std::vector<mvkNetFliessweg*> walked);
  // Finds the real network starts (those no riser outlet feeds), gives every supply segment the level
  // of its sub-network and every component its link multiplicity, and sorts the supply segments by
  // level; false for circular links or a link out of a multiply fed sub-network (a box when
  // interactive).
  bool checkNetworkStarts(bool interactive);
  // The same as the riser-outlet dialog asks for it after a link changed.
  bool resolveNetworkStarts(bool interactive) { return checkNetworkStarts(interactive); }
  // Orders the supply flow paths (longest first, then the branches closest to its end) and numbers flow
  // paths, segments and components.
  void numberFliesswege();
  // With the setting "MARKIERUNG" on, a line on "REPORT" from each linked riser outlet to its inlet.
  void drawRiserLinks();
  // Layer groups (NetTextLayer.cpp): the default group "Texte" of the text layers, made by the
  // constructor; a new group with its parts (its layers collected); the first group of that name.
  void initLayerGruppen();
  bool addLayerGruppe(const std::string& name, const std::string& settingsKey, const std::string& trade,
                      const std::string& component, const std::string& medium);
  mvkNetLayerGruppe* findLayerGruppe(const std::string& name) const;

  // The sizing (CalcDriver.cpp, PipeSizing.cpp): one or two runs as the settings ask, then the data
  // version; a run that sizes, checks and stores; the velocity and pressure passes; the choice of the
  // next flow path (null gradient: none) and its sizing for a gradient (Pa/m); the repair of remaining
  // deficits (true when a flow path had one); the tees' and nozzles' inlets (0 supply, 1 circulation).
  void runCalculation();
  void sizeNetwork(const std::string* variant, bool finalRun);
  void sizeByVelocity(const std::string* variant);
  // The pressure pass keeps each flow path's gradient between its rounds and works out again only those
  // whose inputs changed; plainChoice works out every one every round (the same choices, slower).
  // chosen, when given, receives the flow paths in the order they were sized. Calculations since
  // keepSince that repeat are kept (see calculateAll).
  void sizeByPressure(const std::string* variant, bool plainChoice = false,
                      std::vector<mvkNetFliessweg*>* chosen = nullptr, uint64_t keepSince = UINT64_MAX);
  void selectNextFliessweg(mvkNetFliessweg*& next, double& gradient);
  void sizeFliesswegForGradient(mvkNetFliessweg* path, double gradient);
  bool repairPressureDeficits();
  void assignFittingRoles(int flag);
  void markCriticalFliesswege();
  // Lengths of calculations since keepSince that repeat are taken from them (see calculateAll).
  void fillNetworkTotals(uint64_t keepSince = UINT64_MAX);
  // The checks of a run (SizingChecks.cpp); they file messages with the current installation.
  void addSubNetworkHint();
  // Also tells whether a supply segment holds a pressure reducer (the static-pressure check's search).
  bool checkPipeMaterials();
  // Calculations since keepSince that repeat are kept (see calculateAll).
  void enforceFallingSizes(uint64_t keepSince = UINT64_MAX);
  void checkSupplyPressure();
  // searchReducers false: no supply segment holds a pressure reducer (checkPipeMaterials said so this run).
  void checkStaticPressure(bool searchReducers = true);
  void checkHydrants();
  void checkWaterVolumes(uint64_t keepSince = UINT64_MAX);

  const FliesswegList& getSupplyList() const { return supply; }
  const FliesswegList& getZirkList() const { return zirk; }
  const FliesswegList& getBranchList() const { return branch; }

  std::vector<mvkNetBauteil*> netzStarts;
  std::vector<mvkNetBauteil*> netzEnden;
  NetzSummen summen;
  std::vector<mvkNetBauteil*> strangausgaenge;
  std::vector<mvkNetBauteil*> strangeingaenge;
  int32_t sizingStatus = 0;
  int32_t maxSubNetLevel = 0;
  std::vector<std::unique_ptr<mvkNetAnlage>> anlagen;
  std::vector<std::unique_ptr<mvkZirkAnlage>> zirkAnlagen;
  mvkNetAnlage* currentAnlage = nullptr;
  mvkZirkAnlage* firstZirkAnlage = nullptr;
  std::vector<std::unique_ptr<mvkNetLayerGruppe>> layerGruppen;

 private:
  static mvkNetFliessweg* firstOf(FliesswegList& list);
  static mvkNetFliessweg* nextOf(FliesswegList& list);
  static bool append(FliesswegList& list, mvkNetFliessweg* path);
  static void create(FliesswegList& list, std::unique_ptr<mvkNetFliessweg> collector);
  static void destroy(FliesswegList& list);
  static FliesswegList::Node* newNode(FliesswegList& list, std::unique_ptr<mvkNetFliessweg> path);

  FliesswegList supply;
  FliesswegList zirk;
  FliesswegList branch;
  std::unique_ptr<mvkReportUtil> reportList_;
};

// The module-wide captured network and drawing capture; null while none exists.
mvkNetContainer* getNetContainer();
void setNetContainer(std::unique_ptr<mvkNetContainer> network);
mvkNetErfassung* getNetErfassung();
void setNetErfassung(std::unique_ptr<mvkNetErfassung> capture);

// The capture entries: the calculation's (false when it stopped), a dialog's (topology only), and the
// reading of the drawing with its connection search (5100, -5001 or -5002 with a message).
bool captureNetwork();
// The calculation command's entry.
inline bool calculateDrawing() {
  return captureNetwork();
}
bool analyzeNetworkGeometry();
int startCapture(std::string& message);

// The name of the network's text layer, composed of the trade "S", the component "TEXTE" and no medium;
// keeps the captured network's "Texte" group on the trade's current layer abbreviation.
std::string getTextLayerName();
