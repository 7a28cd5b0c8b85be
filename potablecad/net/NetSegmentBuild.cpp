/*
 * Turns the captured components into the network's segments. The components are sorted by medium
 * into supply, circulation and ring; the supply is then walked from the network starts and cut
 * into segments at branches, mixers, heaters and draw-off points. The walk shares one set of open
 * components and one queue of starts, and a component leaves the set when it joins a run. Ring
 * closures and circulation follow after the walk, the latter built by one installation per water
 * heater. A failure on the way leaves in the network what was built up to then.
 */
#include "NetSegmentBuild.h"

#include "Fliessweg.h"
#include "ModuleHelpers.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PfeilEinstellung.h"
#include "PtrChain.h"
#include "ReportUtil.h"
#include "RingMains.h"
#include "Teilstrecke.h"
#include "ZirkAnlage.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_set>

namespace {

constexpr int kSegmentsZirkText = 25064;
constexpr int kSegmentsNoHeaterText = 25065;
constexpr int kSegmentsRiserText = 25066;

void segmentsError(mvkNetContainer& network, const std::string& text, mvkNetObject* object = nullptr,
                   const mvkBasePoint3d* at = nullptr, bool merge = false) {
  network.getReportList()->addError(1, langText("Fehler Konstruktion"), text, 0, 0, object,
                                    at ? at->x : HUGE_VAL, at ? at->y : HUGE_VAL, at ? at->z : HUGE_VAL,
                                    merge);
}

// A kTwDose counts as a branch only from three connections on; with two the walk passes through it
// as through a pipe.
bool segmentsIsBranch(const mvkNetBauteil* p) {
  const uint16_t type = p->getType();
  return type == kTwTstueck || type == kTwVenturiDuese || type == kTwVerteiler ||
         (type == kTwDose && p->getConnectionCount() > 2);
}

// The slot through which the component refers to the other; -1 when none.
int16_t segmentsSlotOf(const mvkNetBauteil* component, const mvkNetBauteil* other) {
  // The first matching slot wins if the component refers to the other twice.
  for (int i = 0; i < component->getNeighbourCount(); ++i)
    if (component->getNeighbour(i) == other) return static_cast<int16_t>(i);
  return -1;
}

// Compares whole values, so combined media get null too, and the caller then leaves that half of
// its message out.
const char* segmentsMediumName(uint16_t medium) {
  switch (medium) {
    case kTwKalt:
      return "Kaltwasser";
    case kTwWarm:
      return "Warmwasser";
    case kTwMisch:
      return "Mischwasser";
    case kTwZirkulation:
      return "Zirkulation";
    default:
      return nullptr;
  }
}

// The walk over the supply set: an ordered set of the components not yet in a segment.
class SegmentsWalk {
 public:
  SegmentsWalk(mvkNetContainer& network, mvkNetFliessweg& collector, std::vector<mvkNetBauteil*> supply)
      : network_(network),
        collector_(collector),
        order_(std::move(supply)),
        open_(order_.begin(), order_.end()) {}

  void queue(mvkNetBauteil* start) { starts_.push_back(start); }
  bool cancelled() const { return cancelled_; }

  // Components that no start reaches stay in the open set and get no segment.
  void run() {
    while (!open_.empty() && !starts_.empty() && !cancelled_) {
      mvkNetBauteil* p = starts_.front();
      starts_.pop_front();
      // Two branches can queue the same component before its turn comes; the later entry is
      // dropped here.
      if (!open_.count(p)) continue;
      take(p);
      walkFrom(p);
    }
  }

 private:
  void take(mvkNetBauteil* component) {
    run_.push_back(component);
    open_.erase(component);
  }
  // An empty run makes no segment, so closing twice in a row does no harm.
  void close() {
    if (!run_.empty()) collector_.createTeilstrecke(run_);
    run_.clear();
  }
  void queueNeighbours(mvkNetBauteil* branch) {
    for (mvkNetBauteil* n : branch->neighbours)
      if (n && open_.count(n)) {
        // Set when queued, not when taken: if a second branch queues the component while it is
        // still open, the later slot stands.
        n->inflowConnection = segmentsSlotOf(n, branch);
        starts_.push_back(n);
      }
  }

  // Expects p already in the run. From start S over pipes A and B to a tee T with arms C and D,
  // one segment S, A, B, T results; C and D are queued and each begins a segment of its own.
  void walkFrom(mvkNetBauteil* p) {
    if (segmentsIsBranch(p)) {
      close();
      queueNeighbours(p);
      return;
    }
    if (p->getType() == kTwVerbraucher) {
      close();
      return;
    }
    if (p->getType() == kTwMischer) p = mixedOutlet(p);
    for (;;) {
      mvkNetBauteil* n = nullptr;
      for (mvkNetBauteil* candidate : p->neighbours)
        if (candidate && open_.count(candidate)) {
          n = candidate;
          break;
        }
      // A dead end, or all neighbours already taken: what was collected so far becomes the
      // segment.
      if (!n) {
        close();
        return;
      }
      n->inflowConnection = segmentsSlotOf(n, p);
      const uint16_t type = n->getType();
      if (segmentsIsBranch(n)) {
        // Taken before closing, so the branch is the last component of the segment that reached
        // it.
        take(n);
        close();
        queueNeighbours(n);
        checkMedia(n);
        return;
      }
      // Tested before the draw-off point, so one with a single connection ends the running segment
      // instead of getting its own.
      if (n->getConnectionCount() == 1) {
        take(n);
        close();
        return;
      }
      if (type == kTwVerbraucher) {
        close();
        take(n);
        close();
        return;
      }
      // Not taken here: it must stay open, or run() would skip it when its turn comes. It then
      // begins a new run.
      if (type == kTwMischer || (n->perConnectionDesignations && type != kTwWassererwaermer)) {
        close();
        starts_.push_back(n);
        return;
      }
      if (type == kTwWassererwaermer) {
        take(n);
        close();
        queueNeighbours(n);
        return;
      }
      take(n);
      p = n;
    }
  }

  // The mixer's mixed-water outlet joins the mixer's run; the walk goes on from it.
  mvkNetBauteil* mixedOutlet(mvkNetBauteil* mixer) {
    for (mvkNetBauteil* n : mixer->neighbours)
      if (n && n->medium == kTwMisch) {
        n->inflowConnection = segmentsSlotOf(n, mixer);
        take(n);
        return n;
      }
    // Without a mixed-water neighbour the walk goes on from the mixer itself.
    return mixer;
  }

  // If the branch has no known medium, the first neighbour that has one sets the measure. With
  // neighbours cold, cold, warm, the third is reported as "Warmwasser an Kaltwasser". Warm water
  // and circulation may meet, and ring neighbours pass.
  void checkMedia(mvkNetBauteil* n) {
    uint16_t m = n->medium;
    for (int k = 0; k < n->getNeighbourCount() && !cancelled_; ++k) {
      const mvkNetBauteil* x = n->getNeighbour(k);
      if (!x || x->getType() == kTwVerbraucher || x->getType() == kTwWassererwaermer) continue;
      if (m == 0 || m == kTwUnbekannt) {
        m = x->medium;
        continue;
      }
      const uint16_t xm = x->medium;
      if (xm == m || (xm == kTwZirkulation && m == kTwWarm) || (xm == kTwWarm && m == kTwZirkulation) ||
          (xm & kTwRing))
        continue;
      mvkNetAnschluss* record = nullptr;
      if (n->getAnschluss(k, record))
        if (mvkPfeilEinstellung* arrows = mvkPfeilEinstellung::getInstance())
          arrows->insertErrorMarker(record->point);
      std::string text = langText("Fehlerhafte Leitungsanbindung:\n");
      if (const char* from = segmentsMediumName(xm)) text += langText((std::string(from) + " an ").c_str());
      if (const char* to = segmentsMediumName(m)) text += langText(to);
      segmentsError(network_, text, n, nullptr, true);
      // Cancelling ends this check and, through run(), the whole walk; otherwise the remaining
      // neighbours are still checked.
      if (mvkMessageBox(text, os::MB_OKCANCEL) == os::IDCANCEL) cancelled_ = true;
    }
  }

  mvkNetContainer& network_;
  mvkNetFliessweg& collector_;
  // Must stay declared before open_: members are initialised in declaration order, and open_ is
  // filled from this list.
  std::vector<mvkNetBauteil*> order_;
  std::unordered_set<mvkNetBauteil*> open_;
  std::deque<mvkNetBauteil*> starts_;
  std::vector<mvkNetBauteil*> run_;
  bool cancelled_ = false;
};

}  // namespace

// Only a cancelled walk sets the message; the other errors raised here go to the network's report
// list.
int buildSupplySegments(mvkNetContainer& network, mvkNetErfassung& capture, std::string& message) {
  capture.unhighlightAll();
  std::vector<mvkNetBauteil*> supply, zirk, ring;
  for (const auto& component : capture.components) {
    auto* part = static_cast<mvkNetBauteil*>(component.get());
    // Circulation is tested first, so a component with both bits counts as circulation.
    if (part->medium & kTwZirkulation)
      zirk.push_back(part);
    else if (part->medium & kTwRing)
      ring.push_back(part);
    else
      supply.push_back(part);
  }
  // Checked before any list is created, so a capture without supply leaves the network's existing
  // segments alone.
  if (supply.empty()) {
    segmentsError(network, langText("Keine TW/TWW-Leitungen gefunden."));
    return kTwFailed;
  }
  network.createSupplyList(std::make_unique<mvkNetFliessweg>());
  if (!zirk.empty()) network.createZirkList(std::make_unique<mvkNetFliessweg>());
  if (!ring.empty()) network.createBranchList(std::make_unique<mvkNetFliessweg>());

  network.netzStarts.clear();
  network.netzEnden.clear();
  network.strangausgaenge.clear();
  network.strangeingaenge.clear();
  // Gets a copy of the supply list, because the loop below still reads it.
  SegmentsWalk walk(network, *network.firstFliessweg(), supply);
  for (mvkNetBauteil* part : supply) {
    // The end is tested first: a component that is both end and start is not queued.
    if (part->isNetworkEnd()) {
      network.netzEnden.push_back(part);
      if (part->getType() == kTwStrangausgang) network.strangausgaenge.push_back(part);
    } else if (part->isNetworkStart()) {
      walk.queue(part);
      network.netzStarts.push_back(part);
      if (part->getType() == kTwStrangeingang) network.strangeingaenge.push_back(part);
    }
  }
  if (network.netzStarts.empty()) {
    segmentsError(network, langText("Erfaßtes Netz kann nicht berechnet werden. Kein Netzanfang gefunden!"));
    return kTwFailed;
  }
  for (mvkNetBauteil* start : network.netzStarts) {
    double pressure = 0;
    if (start->queryConnection(105, &pressure, nullptr) && !start->queryConnection(35, nullptr, nullptr) &&
        !(pressure > 0))
      start->edit(nullptr);
  }

  walk.run();
  if (walk.cancelled()) {
    message = langText("Stranganalyse abgebrochen.");
    return kTwFailed;
  }
  // The call takes no network, so it is made only when this one is the current one.
  if (!ring.empty() && getNetContainer() == &network) captureRingClosures();

  // Circulation: one installation per water heater the circulation pipes reach.
  network.deleteZirkAnlagen();
  bool riserError = false;
  if (network.getZirkList().exists()) {
    for (mvkNetBauteil* part : zirk)
      for (mvkNetBauteil* n : part->neighbours) {
        if (!n) continue;
        if (n->getType() == kTwWassererwaermer) {
          // A heater that already has an installation is refused, so the first circulation
          // component found next to it remains its start.
          network.addZirkAnlage(n, part);
        } else if (n->getType() == kTwStrangeingang || n->getType() == kTwStrangausgang) {
          const mvkBasePoint3d at = n->getCenterPoint();
          segmentsError(network,
                        moduleResourceText(kSegmentsZirkText) + moduleResourceText(kSegmentsRiserText), n,
                        &at);
          riserError = true;
        }
      }
  }
  if (!network.zirkAnlagen.empty() && !riserError) {
    mvkNetFliessweg* collector = network.firstZirkFliessweg();
    for (const auto& anlage : network.zirkAnlagen) {
      // Each installation gets a fresh chain of all circulation components, whatever the one
      // before did with its own.
      PtrChain chain;
      for (mvkNetBauteil* part : zirk) chain.AddUnique(part);
      if (!anlage->buildSegments(collector, &chain)) return kTwFailed;
    }
  } else if (network.getZirkList().exists()) {
    if (network.zirkAnlagen.empty())
      segmentsError(network,
                    moduleResourceText(kSegmentsZirkText) + moduleResourceText(kSegmentsNoHeaterText));
    // The build goes on without circulation: neither its list nor its installations stay.
    network.deleteZirkAnlagen();
    // A null collector only deletes the old list with its segments. The build still returns kTwOk,
    // so the dropped circulation shows only in the report list.
    network.createZirkList(nullptr);
  }
  return kTwOk;
}
