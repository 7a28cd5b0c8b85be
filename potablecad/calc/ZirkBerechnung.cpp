#include "ZirkBerechnung.h"

#include "CalcDriver.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "InlinerSystem.h"
#include "LargeBlockAllocator.h"
#include "ModuleProgress.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "Pumpe.h"
#include "ReportUtil.h"
#include "StrvVorwahl.h"
#include "Teilstrecke.h"
#include "VenturiDuese.h"
#include "VenturiRings.h"
#include "WaterProperties.h"
#include "ZirkAdressIndex.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "ZirkPrefetch.h"
#include "ZirkPruefung.h"
#include "ZirkRechenzustand.h"
#include "ZirkSimNetz.h"
#include "ZirkSimulation.h"
#include "ZirkValues.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kZirkBerechnungMaxIterations = 31;
constexpr double kZirkBerechnungHygieneC = 70;
constexpr double kZirkBerechnungHeaterLimitC = 85;
constexpr double kZirkBerechnungHeaterLimitK = 358.15;

std::string zirkBerechnungName(const mvkZirkAnlage& installation) {
  std::string name;
  installation.getName(name);
  return name;
}

void zirkBerechnungWait(const mvkZirkAnlage& installation, const char* step, int percent) {
  calcWaitProgress(zirkBerechnungName(installation) + "\n" + langText(step), percent);
}

void zirkBerechnungRedraw() {
  if (ModuleProgress* progress = getModuleProgress()) progress->showDrawing();
}

ZirkSimulationProgress* zirkBerechnungSimulation() {
  ModuleProgress* progress = getModuleProgress();
  return progress ? progress->simulation() : nullptr;
}

void zirkBerechnungCheckSizes() {
  if (mvkNetErfassung* capture = getNetErfassung()) capture->checkNominalDiameters();
}

// The temperature pass after the flows of the paths were put onto the segments; in one pass where
// each component's heat loss reads its own record alone (no Venturi nozzle).
void zirkBerechnungFlowsAndTemperatures(mvkZirkAnlage& installation, ZirkSimNetz& net, bool ownHeat) {
  if (ownHeat) {
    distributeWithTemperatures(installation, net);
    return;
  }
  distributePathFlows(installation, net);
  computeCirculationTemperatures(installation, net);
}

// What the sizing asks of a segment at every iteration that nothing in the run changes: its pipe table's
// first size and its limits (its own velocity limit and the settings; without pipe-in-pipe circulation
// no record's mark changes during the loop). Asked at the segment's first sizing.
struct ZirkBerechnungSizing {
  bool known = false;
  bool hasDefault = false;
  int defaultSize = 0;
  int minDn = 0;
  double maxVelocity = 0;
};

// Velocity sizing of the circulation pipes. Without `losses` the segment's losses are left to the next
// segment pass (the sizing reads none, nor does anything before that pass). With `kept` what the
// segment's sizing asks every time is asked once.
void zirkBerechnungSizeSegment(mvkNetTeilstrecke& segment, bool losses,
                               ZirkBerechnungSizing* kept = nullptr) {
  if (segment.dimension.fixed) return;
  ZirkBerechnungSizing asked;
  ZirkBerechnungSizing& limits = kept ? *kept : asked;
  if (!limits.known) {
    limits.hasDefault = segment.getDefaultPipeSize(limits.defaultSize);
    limits.maxVelocity = segment.getMaxZirkVelocity();
    limits.minDn = segment.getMinZirkDn();
    limits.known = true;
  }
  if (limits.hasDefault) segment.setPipeSize(limits.defaultSize, false);
  segment.selectPipeSize();
  segment.calcZirkTemperatures(losses);
  for (;;) {
    const double area = segment.dimension.getFlowArea();
    const double velocity =
        area > 0 && segment.zirkRecord ? std::fabs(segment.zirkRecord->GetVolumenstrom()) / area : 0.0;
    if (!(velocity > limits.maxVelocity) && segment.dimension.dn >= limits.minDn) break;
    const int before = segment.dimension.dn;
    segment.increasePipeSize();
    segment.selectPipeSize();
    segment.calcZirkTemperatures(losses);
    if (segment.dimension.dn <= before) break;
  }
}

// A Venturi nozzle among the components the loop's passes calculate.
bool zirkBerechnungHasNozzle(const mvkZirkAnlage& installation) {
  for (const auto* list : {&installation.zirkBauteile, &installation.supplyBauteile})
    for (const mvkNetBauteil* component : *list)
      if (component && component->typeCode == kTwVenturiDuese) return true;
  return false;
}

constexpr size_t kZirkBerechnungFeedAhead = 8;

// The record of each path's last segment with that of its feeding path's last, in path order.
std::vector<std::pair<ZirkDaten*, const ZirkDaten*>> zirkBerechnungFeeds(const mvkZirkAnlage& installation) {
  std::vector<std::pair<ZirkDaten*, const ZirkDaten*>> feeds;
  feeds.reserve(installation.zirkFliesswege.size());
  for (const mvkNetFliessweg* path : installation.zirkFliesswege) {
    const mvkNetTeilstrecke* last = path->teilstrecken.empty() ? nullptr : path->teilstrecken.back();
    const mvkNetFliessweg* parent = path->getUpstream();
    const mvkNetTeilstrecke* from =
        parent && !parent->teilstrecken.empty() ? parent->teilstrecken.back() : nullptr;
    if (!last || !from || !last->zirkRecord || !from->zirkRecord) continue;
    feeds.emplace_back(last->zirkRecord.get(), from->zirkRecord.get());
  }
  return feeds;
}

// The records whose flows the distribution onto the trees after each branch distribution writes before
// anything reads them: the trees' segments', but the feeding ends the loop copies and the paths' far
// ends, whose flows make the paths' own.
LargeVector<const ZirkDaten*> zirkBerechnungFlowsWrittenOver(
    const mvkZirkAnlage& installation, const ZirkSimNetz& net,
    const std::vector<std::pair<ZirkDaten*, const ZirkDaten*>>& feeds) {
  ZirkAdressIndex<ZirkDaten, char> read;
  read.reserve(2 * feeds.size() + installation.zirkFliesswege.size());
  for (const auto& [to, from] : feeds) {
    read.tryEmplace(to, 1);
    read.tryEmplace(from, 1);
  }
  for (const mvkNetFliessweg* path : installation.zirkFliesswege)
    if (!path->teilstrecken.empty() && path->teilstrecken.back())
      read.tryEmplace(path->teilstrecken.back()->zirkRecord.get(), 1);
  LargeVector<const ZirkDaten*> over;
  over.reserve(net.treeSegments().size());
  for (const mvkNetTeilstrecke* segment : net.treeSegments())
    if (const ZirkDaten* record = segment->zirkRecord.get(); record && !read.find(record))
      over.push_back(record);
  return over;
}

// No segment the sizing calculates is on the trees' hot-water side.
bool zirkBerechnungSizesNoHotSegment(const mvkZirkAnlage& installation, const ZirkSimNetz& net) {
  ZirkAdressIndex<mvkNetTeilstrecke, char> sized;
  sized.reserve(installation.zirkTeilstrecken.size());
  for (const mvkNetTeilstrecke* segment : installation.zirkTeilstrecken)
    if (segment) sized.tryEmplace(segment, 1);
  const auto& tree = net.treeSegments();
  for (size_t t = 0; t < tree.size(); ++t)
    if (net.hotSide(t) && sized.find(tree[t])) return false;
  return true;
}

void zirkBerechnungStoreDrops(mvkZirkAnlage& installation) {
  installation.temperatureDrop1 = getCirculationTemperatureDrop(installation, false);
  installation.temperatureDrop2 = getCirculationTemperatureDrop(installation, true);
}

// The most riser valves in series on one flow path.
int zirkBerechnungStages(const mvkZirkAnlage& installation) {
  int stages = 0;
  for (mvkNetFliessweg* path : installation.zirkFliesswege) {
    int count = 0;
    for (mvkNetTeilstrecke* segment : path->teilstrecken)
      for (mvkNetBauteil* component : segment->getBauteile())
        if (component->typeCode == kTwStrangventil) ++count;
    stages = std::max(stages, count);
  }
  return stages;
}

// The normal-operation drop lies inside the allowed difference.
bool zirkBerechnungDropAllowed(double drop, double allowed) {
  return allowed >= 0 ? drop < allowed : drop > allowed;
}

std::string zirkBerechnungDisinfectionText(const mvkZirkAnlage& installation, const char* tail, double tmin) {
  const std::string format = langText(
                                 "Thermische Desinfektion (%s): In der Anlage wird die hygienische "
                                 "Mindesttemperatur von %.0f °C \nunterschritten (%.1f °C). ") +
                             langText(tail);
  char text[1024];
  std::snprintf(text, sizeof text, format.c_str(), zirkBerechnungName(installation).c_str(),
                kZirkBerechnungHygieneC, tmin, kZirkBerechnungHeaterLimitC);
  return text;
}

// The segment pass that follows the loop's second temperature pass, each segment calculated right after
// the pass's visit of it (its lines still at hand), where the segments keep to themselves: of a visited
// segment the pass reads only its outlets (kept apart for it) and the enthalpy flows leaving it, which
// the calculation does not write, and the pass's visits write nothing the calculation reads of other
// segments. The loop's drop is taken at the heater's visit, before its calculation. Whether the loop
// goes on (the driver's pass, its heat losses taken) or ends (the pass after the loop) is known only
// once the pass is through: `goOn` and `end` do what tells the two apart, in the lists' order. A
// segment whose calculation reads the driver's flag (a pipe-in-pipe part) waits for it.
class ZirkBerechnungPassAfter {
 public:
  ZirkBerechnungPassAfter(mvkZirkAnlage& installation, ZirkSimNetz& net) : anlage_(installation), net_(net) {
    size_t count = 0;
    for (const auto* list : {&anlage_.zirkTeilstrecken, &anlage_.supplyTeilstrecken}) count += list->size();
    ZirkAdressIndex<mvkNetTeilstrecke, uint32_t> positions;
    positions.reserve(count);
    order_.reserve(count);
    for (const auto* list : {&anlage_.zirkTeilstrecken, &anlage_.supplyTeilstrecken})
      for (mvkNetTeilstrecke* segment : *list) {
        const auto at = static_cast<uint32_t>(order_.size());
        // A segment listed twice is calculated twice by the pass: not taken apart here.
        if (!segment || *positions.tryEmplace(segment, at) != at) return;
        order_.push_back(segment);
      }
    const auto& tree = net_.treeSegments();
    place_.resize(tree.size());
    for (size_t t = 0; t < tree.size(); ++t) {
      const uint32_t* at = positions.find(tree[t]);
      place_[t] = at ? static_cast<int64_t>(*at) : -1;
    }
    slots_.resize(order_.size());
    done_.resize(order_.size());
    seen_.reserve(tree.size());
    if (const mvkNetBauteil* heater = anlage_.getWassererwaermer()) heaterSegment_ = heater->owningSegment;
    usable_ = true;
  }

  bool usable() const { return usable_; }

  // The second temperature pass with the calculations; false (nothing done) where it cannot take them.
  bool run() {
    if (!usable_) return false;
    std::fill(done_.begin(), done_.end(), 0);
    visits_ = 0;
    dropsTaken_ = false;
    stamp_ = ZirkVerlustScope::reserve();
    const ZirkSimNetz::Visit visited = [](void* self, size_t t, mvkNetTeilstrecke& segment) {
      static_cast<ZirkBerechnungPassAfter*>(self)->visit(t, segment);
    };
    if (!net_.computeTemperaturesVisiting(visited, this)) return false;
    if (!dropsTaken_) takeDrops();
    return true;
  }
  double drop1 = 0, drop2 = 0;

  // The loop goes on: the segments left as the driver's pass, the heat losses summed in the lists' order.
  void goOn(double& heat1, double& heat2, bool sumPaths) {
    getZirkRechenzustand().treiberDurchlauf = true;
    for (size_t i = 0; i < order_.size(); ++i)
      if (!done_[i]) {
        calculate(*order_[i]);
        take(i, *order_[i]);
      }
    getZirkRechenzustand().treiberDurchlauf = false;
    heat1 = heat2 = 0;
    for (size_t i = 0; i < order_.size(); ++i)
      if (slots_[i].record) {
        heat1 += slots_[i].heat1;
        heat2 += slots_[i].heat2;
      }
    if (sumPaths) sumZirkPathValues(anlage_);
  }

  // The losses of the pass stamped (see calculate), for a ZirkVerlustScope of the balancing after the loop.
  uint32_t stamp() const { return stamp_; }

  // The loop ended: the pass after it, the sums' marks as the distribution left them.
  void end() {
    for (size_t i = 0; i < order_.size(); ++i) {
      if (i + kAhead < order_.size() && done_[i + kAhead] && slots_[i + kAhead].record)
        zirkPrefetchRecord(slots_[i + kAhead].record);
      if (!done_[i]) {
        calculate(*order_[i]);
        continue;
      }
      const Slot& slot = slots_[i];
      if (!slot.record) continue;
      slot.record->summeBerechnet = slot.mark;
      slot.record->betrieb.waermestromSumme = slot.sum1;
      slot.record->desinfektion.waermestromSumme = slot.sum2;
    }
    sumZirkPathValues(anlage_);
  }

 private:
  static constexpr size_t kAhead = 8;
  static constexpr size_t kSeenAhead = 16;
  struct Slot {
    ZirkDaten* record = nullptr;  // null: the segment has none
    double heat1 = 0, heat2 = 0;  // the heat losses after the calculation
    double sum1 = 0, sum2 = 0;    // the summed losses and mark the driver's pass clears
    unsigned char mark = 0;
  };

  // The losses of a segment whose components repeat them are stamped for a balancing after the loop.
  void calculate(mvkNetTeilstrecke& segment) const {
    segment.calculate();
    calculateZirkSegment(segment);
    if (zirkLossesRepeat(segment)) segment.zirkLossStamp = stamp_;
  }

  // The driver's pass's part after a segment's calculation: its heat losses, its sums cleared.
  void take(size_t i, mvkNetTeilstrecke& segment) {
    Slot& slot = slots_[i];
    slot.record = segment.zirkRecord.get();
    if (!slot.record) return;
    ZirkDaten& record = *slot.record;
    slot.heat1 = record.betrieb.waermestrom;
    slot.heat2 = record.desinfektion.waermestrom;
    slot.mark = record.summeBerechnet;
    slot.sum1 = record.betrieb.waermestromSumme;
    slot.sum2 = record.desinfektion.waermestromSumme;
    record.summeBerechnet = 0;
    record.betrieb.waermestromSumme = 0;
    record.desinfektion.waermestromSumme = 0;
  }

  void takeDrops() {
    drop1 = getCirculationTemperatureDrop(anlage_, false);
    drop2 = getCirculationTemperatureDrop(anlage_, true);
    dropsTaken_ = true;
  }

  // Pipe-in-pipe parts read the driver's flag in their heat loss: without pipe-in-pipe circulation (as
  // the segments keep to themselves) no dimension is one, a record may still be marked.
  static bool readsDriverFlag(const mvkNetTeilstrecke& segment) {
    if (segment.zirkRecord && segment.zirkRecord->inliner) return true;
    for (const mvkNetBauteil* component : segment.getBauteile())
      if (!component || (component->zirkRecord && component->zirkRecord->inliner)) return true;
    return false;
  }

  // The tree segment's place in order_: from the visits' sequence of an earlier pass where this one
  // follows it (the trees stay over the run), read in the visits' order instead of the trees'.
  int64_t placeOf(size_t t) {
    const size_t v = visits_++;
    // A visit is long: the sequence's next line is asked for, not left to the processor's guess.
    if (v + kSeenAhead < seen_.size()) netPrefetchLine(&seen_[v + kSeenAhead]);
    if (v < seen_.size() && seen_[v].tree == t) return seen_[v].at;
    const int64_t at = place_[t];
    if (v == seen_.size() && seen_.size() < seen_.capacity())
      seen_.push_back({static_cast<uint32_t>(t), static_cast<int32_t>(at)});
    return at;
  }

  void visit(size_t t, mvkNetTeilstrecke& segment) {
    if (&segment == heaterSegment_) takeDrops();
    const int64_t at = placeOf(t);
    if (at < 0 || readsDriverFlag(segment)) return;
    const auto i = static_cast<size_t>(at);
    calculate(segment);
    take(i, segment);
    done_[i] = 1;
  }

  mvkZirkAnlage& anlage_;
  ZirkSimNetz& net_;
  // Per run and of the network's size: their blocks come back with their pages for the next run.
  LargeVector<mvkNetTeilstrecke*> order_;  // the pass's segments in its order
  LargeVector<int64_t> place_;             // each tree segment's place in order_, -1 if none
  LargeVector<Slot> slots_;
  LargeVector<unsigned char> done_;  // calculated in the temperature pass
  struct Seen {
    uint32_t tree;
    int32_t at;
  };
  LargeVector<Seen> seen_;  // the visits of the first pass: tree segment and its place_
  size_t visits_ = 0;
  const mvkNetTeilstrecke* heaterSegment_ = nullptr;
  bool dropsTaken_ = false;
  bool usable_ = false;
  uint32_t stamp_ = 0;  // the pass the losses of this pass's calculations are stamped with
};

}  // namespace

void calcZirkMassenstrom(mvkZirkAnlage& installation, const double& heatLoss1, const double& heatLoss2,
                         double& massFlow1, double& massFlow2) {
  const C1988Config& config = getC1988Config();
  massFlow1 =
      config.dtZirk == 0 ? 0.0 : heatLoss1 * 1.001 / (waterHeatCapacity(config.tempHotWater) * config.dtZirk);
  massFlow2 = config.dtZirkTh == 0
                  ? 0.0
                  : heatLoss2 * 1.001 / (waterHeatCapacity(config.tempHotWaterTh) * config.dtZirkTh);
  if (massFlow1 > 0 && massFlow2 > 0) return;
  installation.getReportList()->addError(
      1, langText("Fehler Zirkulationsmassenstrom"),
      langText("Die Wärmeverluste des Zirkulationsnetzes und die vorgegebene Temperaturdifferenz führen zu "
               "Massenströmen kleiner gleich Null.\n Bitte prüfen!"),
      0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  massFlow1 = std::fabs(massFlow1);
  massFlow2 = std::fabs(massFlow2);
}

void prepareZirkDaten() {
  mvkNetContainer* network = getNetContainer();
  if (!network) return;
  for (const auto& owned : network->zirkAnlagen) {
    mvkZirkAnlage* installation = owned.get();
    if (!installation) continue;
    installation->venturiDuesen.clear();
    mvkNetZTeilstreckeIterator cursor(installation);
    for (mvkNetTeilstrecke* segment = cursor.first(); segment; segment = cursor.next()) {
      segment->createZirkDaten();
      mvkNetBauteil* last = segment->lastBauteil();
      if (last && last->typeCode == kTwVenturiDuese) installation->venturiDuesen.push_back(last);
    }
  }
  prepareVenturiRingCirculation();
}

void prepareZirkAnlage(mvkZirkAnlage* installation) {
  if (!installation) return;
  const C1988Config& config = getC1988Config();
  resetZirkResults(installation->kennzahlen);
  initValvePreselection(installation);
  for (mvkNetFliessweg* path : installation->zirkFliesswege) {
    path->noteRecordWrite();
    path->calcRecord.Reset();
  }
  for (mvkNetTeilstrecke* segment : installation->supplyTeilstrecken)
    if (segment->zirkRecord) segment->zirkRecord->Init();
  for (mvkNetTeilstrecke* segment : installation->zirkTeilstrecken) {
    if (config.zirkSimulation == 0) segment->resetPipeSize();
    segment->selectPipeSize();
    segment->calcRecord.Reset();
    for (mvkNetBauteil* component : segment->getBauteile()) {
      if (component->calcRecord) component->calcRecord->Reset();
      component->selectDimension();
      component->checkConnections();
    }
    if (segment->zirkRecord) segment->zirkRecord->Init();
  }
  for (mvkNetTeilstrecke* segment : installation->zirkTeilstrecken) {
    const mvkNetBauteil* first = segment->firstPipe();
    if (!first) continue;
    for (mvkNetBauteil* component : segment->getBauteile())
      if (component != first && component->typeCode == kTwRohr &&
          component->getDisplayName() != first->getDisplayName()) {
        installation->getReportList()->addHint(
            20, langText("Hinweis Material"),
            formatLangText("Teilstrecke Nr. %d enthält Rohre unterschiedlicher Materialien.",
                           segment->number + 1),
            0, segment->number + 1, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
      }
  }
  zirkBerechnungCheckSizes();
  installation->calculateSegments();
  if (isInlinerZirkulation()) zirkBerechnungWait(*installation, "Zirkulation: Inliner prüfen...", 20);
  assignInlinerPipes(installation);
  buildInlinerSystems(installation);
  markEndStrangventile(installation);
}

void calculateZirkAnlage(mvkZirkAnlage* installation) {
  if (!installation) return;
  mvkZirkAnlage& anlage = *installation;
  C1988Config& config = getC1988Config();
  zirkBerechnungWait(anlage, "Zirkulation: Vorbereitungen...", 10);
  // Each path's segment records in one list for the paths' sums of every segment pass of the run.
  const ZirkPfadSummenScope pathSums(anlage);
  const int stages = zirkBerechnungStages(anlage);
  for (mvkNetTeilstrecke* segment : anlage.zirkTeilstrecken) {
    if (segment->dimension.fixed) continue;
    const bool inliner = segment->zirkRecord && segment->zirkRecord->inliner;
    const int size =
        inliner && config.inlinerZirkDnMin > 0 ? config.inlinerZirkDnMin : std::max(config.zirkDnMin, 10);
    segment->setPipeSizeAll(static_cast<int16_t>(size));
  }
  // The heat losses summed in the segment pass, each segment's record read while it is at hand: no
  // later segment's calculation changes an earlier one's record.
  double heat1 = 0, heat2 = 0;
  const auto takeHeat = [&heat1, &heat2](mvkNetTeilstrecke& segment) {
    if (!segment.zirkRecord) return;
    ZirkDaten& record = *segment.zirkRecord;
    heat1 += record.betrieb.waermestrom;
    heat2 += record.desinfektion.waermestrom;
    record.summeBerechnet = 0;
    record.betrieb.waermestromSumme = 0;
    record.desinfektion.waermestromSumme = 0;
  };
  // Where the segments keep to themselves the first iteration's segment pass follows this one for each
  // segment at once: what comes between reads only the paths, the segments' places and their media.
  const bool inRow = !isInlinerZirkulation() && anlage.passesStayLocal();
  if (inRow)
    anlage.calculateSegmentsTwice(true, takeHeat, false, &getZirkRechenzustand().treiberDurchlauf);
  else
    anlage.calculateSegments();
  anlage.symmetric = canUseBranchMethod(anlage);
  // The paths' trees, walked by every flow and temperature pass of the run.
  ZirkSimNetz net(anlage);
  const bool branchMethod = config.method == C1988Config::kDin1988_300 && anlage.symmetric;
  // The branch distribution's index of the paths, kept over the iterations (the paths stay).
  std::optional<ZirkVerteilungIndexScope> distributionIndex;
  if (branchMethod) distributionIndex.emplace(anlage);

  // The paths' sums are a function of the segments' records alone (each sum starts from zero), and
  // the loop reads none of them when both sets run on the paths' trees without pipe-in-pipe systems:
  // the flows come from the far-end segments. The segment pass after the loop sums them.
  const bool sumsUnread = ZirkModus == ZirkModusBeide && net.valid() && !isInlinerZirkulation();
  // After the sizing the flows of the distribution before it still stand: the sizing writes no flow but
  // a Venturi nozzle's heat loss (its ring's) and the pipe-in-pipe sections'.
  const bool ownHeat = !zirkBerechnungHasNozzle(anlage);
  const bool flowsKept = net.valid() && !isInlinerZirkulation() && ownHeat;
  // Each path's last segment takes the far-end flow of its feeding path in every iteration: the record
  // pairs found once (the paths, their segments and records stay over the run).
  const std::vector<std::pair<ZirkDaten*, const ZirkDaten*>> feeds = zirkBerechnungFeeds(anlage);
  if (distributionIndex && net.valid() && !isInlinerZirkulation() && ZirkModus == ZirkModusBeide)
    distributionIndex->flowsWrittenOver(zirkBerechnungFlowsWrittenOver(anlage, net, feeds));
  // The sizing's losses are overwritten by the next segment pass (in the loop or after it) before any
  // reader: the temperatures, the drops and the size check read none. Left out where each component's
  // losses read and write only its own record and add no message, in both sets.
  const bool sizingWithoutLosses = inRow && ZirkModus == ZirkModusBeide;
  // The first iteration's pass above left the sums to this point (nothing between reads them).
  if (inRow && !sumsUnread) sumZirkPathValues(anlage);
  // Where the segments keep to themselves the segment pass after the second temperature pass (the next
  // iteration's or the one after the loop) goes along with that pass.
  std::optional<ZirkBerechnungPassAfter> passAfter;
  if (inRow && flowsKept) passAfter.emplace(anlage, net);
  // The loop's first temperature pass keeps the hot-water segments' own values apart for the second,
  // which calculates them, where the sizing between reads no hot-water segment of the trees.
  const bool hotApart = passAfter && passAfter->usable() && zirkBerechnungSizesNoHotSegment(anlage, net);
  // The sizing's questions to each circulation segment, per place in the list (the list stays).
  LargeVector<ZirkBerechnungSizing> sizing;
  if (!isInlinerZirkulation()) sizing.resize(anlage.zirkTeilstrecken.size());
  bool passPending = false;
  int percent = 0;
  zirkBerechnungWait(anlage, "Zirkulation: Bemessung der Leitungsanlage...", percent);
  double previous = std::numeric_limits<double>::max();
  int k = 1;
  for (;; ++k) {
    percent = std::min(percent + 3, 100);
    calcWaitProgress({}, percent);
    if (passPending) {
      passAfter->goOn(heat1, heat2, !sumsUnread);
      passPending = false;
    } else if (k > 1 || !inRow) {
      heat1 = heat2 = 0;
      getZirkRechenzustand().treiberDurchlauf = true;
      anlage.calculateSegments(takeHeat, !sumsUnread);
      getZirkRechenzustand().treiberDurchlauf = false;
    }
    anlage.heatLoss1 = heat1;
    anlage.heatLoss2 = heat2;

    double flow1 = 0, flow2 = 0;
    calcZirkMassenstrom(anlage, heat1, heat2, flow1, flow2);
    if (branchMethod)
      distributeMassFlowsBranch(anlage, flow1, flow2);
    else
      distributeMassFlows(anlage, flow1, flow2);

    for (size_t i = 0; i < feeds.size(); ++i) {
      if (i + kZirkBerechnungFeedAhead < feeds.size()) {
        zirkPrefetchRecord(feeds[i + kZirkBerechnungFeedAhead].first);
        zirkPrefetchRecord(feeds[i + kZirkBerechnungFeedAhead].second);
      }
      ZirkDaten& to = *feeds[i].first;
      const ZirkDaten& from = *feeds[i].second;
      to.betrieb.massenstrom = from.betrieb.massenstrom;
      to.desinfektion.massenstrom = from.desinfektion.massenstrom;
    }

    if (isInlinerZirkulation()) {
      zirkBerechnungFlowsAndTemperatures(anlage, net, ownHeat);
      calculateInlinerSystems(installation, false);
      calculateInlinerSystems(installation, true);
    }
    if (!hotApart || !net.distributeWithTemperaturesHotApart())
      zirkBerechnungFlowsAndTemperatures(anlage, net, ownHeat);
    const auto sizingAhead = zirkSegmentPrefetch(anlage.zirkTeilstrecken);
    for (size_t i = 0; i < anlage.zirkTeilstrecken.size(); ++i) {
      sizingAhead.ahead(i);
      zirkBerechnungSizeSegment(*anlage.zirkTeilstrecken[i], !sizingWithoutLosses,
                                sizing.empty() ? nullptr : &sizing[i]);
    }
    zirkBerechnungCheckSizes();
    // The sizing changes sizes and temperatures, not flows: on the trees the path flows and each
    // segment's and component's flow from the distribution above still stand.
    if (flowsKept) {
      passPending = passAfter && passAfter->run();
      if (!passPending) computeCirculationTemperatures(anlage, net);
    } else {
      zirkBerechnungFlowsAndTemperatures(anlage, net, ownHeat);
    }
    if (passPending) {
      anlage.temperatureDrop1 = passAfter->drop1;
      anlage.temperatureDrop2 = passAfter->drop2;
    } else {
      zirkBerechnungStoreDrops(anlage);
    }

    const double drop = anlage.temperatureDrop1;
    if (previous != std::numeric_limits<double>::max() && std::fabs(drop - previous) < 1e-6 &&
        zirkBerechnungDropAllowed(drop, config.dtZirk))
      break;
    previous = drop;
    if (k >= kZirkBerechnungMaxIterations) break;
  }

  distributionIndex.reset();
  calcWaitProgress({}, 100);
  if (passPending)
    passAfter->end();
  else
    anlage.calculateSegments();
  zirkBerechnungWait(anlage, "Zirkulation: Hydraulischer Abgleich...", 80);
  // The segment pass above summed the paths; after the one along with the temperatures each segment's
  // losses stand as stamped.
  {
    std::optional<ZirkVerlustScope> kept;
    if (passPending) kept.emplace(passAfter->stamp());
    balanceZirkAnlage(installation, stages, true, kept.has_value());
  }
  if (config.zirkAutoFlow != 0 && config.zirkBalancing != 0 && adjustCirculationFlows(installation)) {
    computeCirculationTemperatures(anlage, net);
    balanceZirkAnlage(installation, stages);
    zirkBerechnungStoreDrops(anlage);
  }
  // Without a nozzle nothing comes between the segment pass and the pump check but the progress: where
  // the components keep to themselves the pass goes along with the check's own.
  const bool passWithCheck = inRow && anlage.venturiDuesen.empty();
  if (passWithCheck) {
    zirkBerechnungWait(anlage, "Zirkulation: Pumpendaten ermitteln...", 90);
    if (!checkCirculationPumpsAfterPass(installation)) anlage.calculateSegments();
  } else {
    anlage.calculateSegments();
    for (mvkNetBauteil* divider : anlage.venturiDuesen)
      if (auto* nozzle = dynamic_cast<VenturiDuese*>(divider)) nozzle->checkRingPressure();

    zirkBerechnungWait(anlage, "Zirkulation: Pumpendaten ermitteln...", 90);
    // The segment pass above summed the paths; only a nozzle's ring check came between. The check ends
    // with a segment pass, and so does the calculation: each segment's two back to back where the
    // components keep to themselves.
    if (!checkCirculationPumps(installation, true, anlage.venturiDuesen.empty(), true, inRow))
      anlage.calculateSegments();
  }

  const double drop = anlage.temperatureDrop1;
  const double allowed = config.dtZirk;
  if ((k >= 10 && allowed >= 0 && drop > 1.005 * allowed) || (allowed < 0 && drop < 1.005 * allowed))
    anlage.getReportList()->addError(1, langText("Fehler Bemessung"),
                                     langText("Die zulässige Temperaturdifferenz konnte nicht eingehalten "
                                              "werden.\n Das deutet auf fehlende Dämmung/ unzureichende "
                                              "Rohrdimensionen hin\n Bitte prüfen!"),
                                     0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  if (config.calcLevel >= C1988Config::kPeakFlows) config.calcLevel = C1988Config::kSized;
  calcWaitHide();
}

bool setPumpsToMaximum(mvkZirkAnlage& installation, bool disinfection) {
  bool changed = false;
  for (mvkNetBauteil* component : installation.pumpen) {
    auto* pump = dynamic_cast<Pumpe*>(component);
    if (!pump || !pump->takeCatalogSetting(disinfection)) continue;
    pump->writeToEntity(cad::workingDatabase(), {2, 8, 9});
    changed = true;
  }
  return changed;
}

void runThermalDisinfection(mvkZirkAnlage& installation) {
  C1988Config& config = getC1988Config();
  for (;;) {
    if (!simulateZirkulation(installation, zirkBerechnungSimulation())) return;
    const double tmin = std::round(getMinCirculationTemperature(&installation, true) - 273.15);
    if (tmin >= kZirkBerechnungHygieneC) return;
    zirkBerechnungRedraw();
    if (setPumpsToMaximum(installation, true)) {
      mvkMessageBox(zirkBerechnungDisinfectionText(
                        installation, "Die Pumpen werden auf maximale Drehzahl eingestellt.", tmin),
                    os::MB_OK | os::MB_ICONINFORMATION);
      continue;
    }
    const double heater = std::round((config.tempHotWaterTh - 273.15) * 10) / 10;
    if (heater >= kZirkBerechnungHeaterLimitC) {
      mvkMessageBox(zirkBerechnungDisinfectionText(installation,
                                                   "Eine weitere Erhöhung der Temperatur des "
                                                   "Trinkwassererwärmers über %.0f ist nicht sinnvoll.",
                                                   tmin),
                    os::MB_OK | os::MB_ICONINFORMATION);
      return;
    }
    const int answer = mvkMessageBox(
        zirkBerechnungDisinfectionText(
            installation, "Soll die Temperatur des Trinkwassererwärmers angehoben werden?", tmin),
        os::MB_YESNO | os::MB_ICONQUESTION);
    if (answer != os::IDYES) return;
    const float raised = static_cast<float>(config.tempHotWaterTh) +
                         static_cast<float>(kZirkBerechnungHygieneC) - static_cast<float>(tmin);
    config.tempHotWaterTh = std::min(static_cast<double>(raised), kZirkBerechnungHeaterLimitK);
    config.Save();
  }
}

void calculateThermalDisinfection(mvkZirkAnlage& installation) {
  ZirkModus = ZirkModusBeide;
  installation.getReportList()->clear();
  prepareZirkAnlage(&installation);
  calcWaitProgress({}, 5);
  if (!checkCirculationConstruction(&installation) || !checkCirculationEnvironment(&installation)) return;
  if (getC1988Config().zirkSimulation == 0) {
    calculateZirkAnlage(&installation);
  } else {
    // The runs of both cases on one net: between them only pump settings and the heater change.
    ZirkSimulationScope keptNet(installation);
    zirkBerechnungRedraw();
    ZirkModus = ZirkModusBetrieb;
    simulateZirkulation(installation, zirkBerechnungSimulation());
    ZirkModus = ZirkModusDesinfektion;
    runThermalDisinfection(installation);
  }
  ZirkModus = ZirkModusBeide;
  checkCirculationVelocity(&installation);
  checkCirculationValves(&installation);
  checkCirculationTemperatures(&installation);
  computeCirculationFigures(&installation);
  writeCirculationSummary(&installation);
}

void calculateZirkulation() {
  mvkNetContainer* network = getNetContainer();
  if (!network) return;
  prepareZirkDaten();
  network->assignFittingRoles(1);
  mvkNetAnlage* remembered = network->currentAnlage;
  for (const auto& owned : network->zirkAnlagen) {
    mvkZirkAnlage* installation = owned.get();
    if (!installation) continue;
    network->currentAnlage = installation;
    calculateThermalDisinfection(*installation);
  }
  ZirkModus = ZirkModusBeide;
  network->currentAnlage = remembered;
  for (const auto& owned : network->zirkAnlagen)
    if (owned && owned->getReportList()->hasErrors()) {
      network->currentAnlage = owned.get();
      break;
    }
}
