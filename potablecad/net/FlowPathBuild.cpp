/*
 * Links the captured segments of a network as parents and children and expands them into flow
 * paths, each a list of segments from a root to a leaf. The first entry of the supply and of the
 * ring-main list is a collector holding the segments to work on; the flow paths follow it in the
 * same list. Supply segments are ordered, linked, expanded and checked first, because each ring
 * path is then attached to a finished supply path. The circulation installations build their own
 * paths last. Errors go to the report list and reach the caller as one result.
 */
#include "FlowPathBuild.h"

#include "Fliessweg.h"
#include "ModuleHelpers.h"
#include "NetBauteil.h"
#include "NetConnections.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PfeilEinstellung.h"
#include "ReportUtil.h"
#include "Teilstrecke.h"
#include "ZirkAnlage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using FlowPathSegmentSet = std::unordered_set<const mvkNetTeilstrecke*>;

// A segment holding an end component is a leaf of the supply tree: neither way of linking gives it
// children.
bool flowPathHoldsEnd(const mvkNetTeilstrecke* segment) {
  return segment->findEndBauteil() != nullptr;
}

void flowPathLinkChild(mvkNetTeilstrecke* parent, mvkNetTeilstrecke* child) {
  // A child reached twice over one component stays one child.
  if (std::find(parent->children.begin(), parent->children.end(), child) == parent->children.end())
    parent->addChildSegment(child);
}

// Depth-first child linking from a segment, with its own stack: a long riser must not exhaust the
// call stack.
void flowPathLinkFrom(mvkNetTeilstrecke* root, FlowPathSegmentSet& visited) {
  // Keeps the place in a half-walked segment: last is its last component, slot the next neighbour
  // to look at, so the walk resumes there once a child has been dealt with.
  struct Frame {
    mvkNetTeilstrecke* segment;
    mvkNetBauteil* last;
    int slot;
  };
  std::vector<Frame> stack;
  // An entered segment is marked and cannot become a child afterwards, which keeps these links
  // free of loops. Leaves are not entered and so not marked, which lets every segment that reaches
  // a leaf take it as a child.
  auto enter = [&](mvkNetTeilstrecke* segment) {
    if (segment->bauteile.empty() || flowPathHoldsEnd(segment)) return;
    visited.insert(segment);
    stack.push_back({segment, segment->bauteile.back(), 0});
  };
  enter(root);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.slot >= frame.last->getNeighbourCount()) {
      stack.pop_back();
      continue;
    }
    mvkNetBauteil* neighbour = frame.last->getNeighbour(frame.slot++);
    mvkNetTeilstrecke* segment = frame.segment;
    mvkNetTeilstrecke* next = neighbour ? neighbour->owningSegment : nullptr;
    // Passes over neighbours without a segment, the way back inside this segment, and segments
    // already walked, among them the parent.
    if (!next || next == segment || visited.count(next)) continue;
    flowPathLinkChild(segment, next);
    enter(next);  // may move the stack: frame is not used after this
  }
}

// The segments of the list holding each component, in list order.
std::unordered_map<const mvkNetBauteil*, std::vector<mvkNetTeilstrecke*>> flowPathHolders(
    const std::vector<mvkNetTeilstrecke*>& segments) {
  std::unordered_map<const mvkNetBauteil*, std::vector<mvkNetTeilstrecke*>> holders;
  for (mvkNetTeilstrecke* segment : segments)
    for (const mvkNetBauteil* component : segment->bauteile) {
      // Segments can share a component, and owningSegment names just one of them, hence a list per
      // component. Comparing with the last entry is enough against doubles because a segment's
      // components are handled in one run.
      std::vector<mvkNetTeilstrecke*>& list = holders[component];
      if (list.empty() || list.back() != segment) list.push_back(segment);
    }
  return holders;
}

// Links each segment to the segments after it (still in P) that hold a neighbour of its last
// component; with mixers also to any other segment holding the mixer.
void flowPathLinkByOrder(const std::vector<mvkNetTeilstrecke*>& segments, bool supply) {
  const auto holders = flowPathHolders(segments);
  FlowPathSegmentSet pending(segments.begin(), segments.end());  // P
  for (mvkNetTeilstrecke* s : segments) {
    // A supply segment with an end component stays in P for good, so it can be linked as a child
    // wherever it stands in the list.
    if (supply && flowPathHoldsEnd(s)) continue;
    // Leaving P before linking gives the links their direction: with A, B, C in list order, B can
    // take C as a child but no longer A.
    pending.erase(s);
    if (s->bauteile.empty()) continue;
    const mvkNetBauteil* last = s->bauteile.back();
    // A supply segment that ends in a network start gets no children, just as a neighbouring
    // network start is not followed below.
    if (supply && last->isNetworkStart()) continue;
    for (int i = 0; i < last->getNeighbourCount(); ++i) {
      const mvkNetBauteil* x = last->getNeighbour(i);
      if (!x || s->containsBauteil(x) || (supply && x->isNetworkStart())) continue;
      const auto found = holders.find(x);
      if (found == holders.end()) continue;
      // Over a mixer even segments that have left P are linked, so a link can point back up the
      // tree. This is why the expansion after it must run with mayLoop set.
      const bool mixer = supply && x->getType() == kTwMischer;
      for (mvkNetTeilstrecke* t : found->second)
        if (pending.count(t) || (mixer && t != s)) flowPathLinkChild(s, t);
    }
  }
}

// Roots and expansion: one flow path per path from a root segment to a leaf, in creation order.
// Only a mixer's links can lead back to a segment on the path; without one nothing is looked up.
void flowPathExpand(mvkNetContainer& network, const std::vector<mvkNetTeilstrecke*>& segments, bool supply,
                    bool mayLoop) {
  // Holds the paths that may still grow; a path drops out once its last segment offers no further
  // child.
  std::vector<mvkNetFliessweg*> open;
  for (mvkNetTeilstrecke* s : segments) {
    if (s->parent) continue;
    auto path = std::make_unique<mvkNetFliessweg>();
    path->teilstrecken.push_back(s);
    open.push_back(path.get());
    if (supply ? network.addFliessweg(path.get()) : network.addBranchFliessweg(path.get())) path.release();
  }
  // Only paths whose last segment has children change in a pass; the others are done for good.
  while (!open.empty()) {
    // Traced for A with children B and C, and B with children D and E: the first pass turns [A]
    // into [A, B] and adds [A, C]; the second turns [A, B] into [A, B, D], adds [A, B, E] and
    // finds [A, C] finished.
    std::vector<mvkNetFliessweg*> next;
    for (mvkNetFliessweg* path : open) {
      mvkNetTeilstrecke* last = path->teilstrecken.back();
      std::vector<mvkNetTeilstrecke*> children;
      // A child already on the path would close a loop and never end the expansion.
      for (mvkNetTeilstrecke* child : last->children)
        if (!mayLoop || std::find(path->teilstrecken.begin(), path->teilstrecken.end(), child) ==
                            path->teilstrecken.end())
          children.push_back(child);
      if (children.empty()) continue;
      // Copied before the path grows, since the paths for the other children start from the path
      // as it was.
      const std::vector<mvkNetTeilstrecke*> prefix = path->teilstrecken;
      path->teilstrecken.push_back(children.front());
      next.push_back(path);
      for (size_t c = 1; c < children.size(); ++c) {
        auto copy = std::make_unique<mvkNetFliessweg>();
        copy->teilstrecken = prefix;
        copy->teilstrecken.push_back(children[c]);
        next.push_back(copy.get());
        if (supply ? network.addFliessweg(copy.get()) : network.addBranchFliessweg(copy.get()))
          copy.release();
      }
    }
    open = std::move(next);
  }
}

// Without an arrow settings object no marker is set; the report entry is made independently of it.
void flowPathMarker(const mvkBasePoint3d& point) {
  if (mvkPfeilEinstellung* arrows = mvkPfeilEinstellung::getInstance()) arrows->insertErrorMarker(point);
}

void flowPathError(mvkNetContainer& network, const char* text, mvkNetObject* object = nullptr) {
  network.getReportList()->addError(1, langText("Fehler Konstruktion"), langText(text), 0, 0, object);
}

// Start and end of every supply flow path; false when any path is faulty (all are filed first).
bool flowPathCheck(mvkNetContainer& network) {
  bool ok = true;
  const mvkNetContainer::FliesswegList& list = network.getSupplyList();
  // Starts behind the head, whose path is the collector and not a flow path.
  for (mvkNetContainer::FliesswegList::Node* node = list.head ? list.head->next : nullptr; node;
       node = node->next) {
    mvkNetFliessweg* path = node->path.get();
    if (!path || path->teilstrecken.empty()) continue;
    mvkNetTeilstrecke* f = path->teilstrecken.front();
    mvkNetTeilstrecke* e = path->teilstrecken.back();
    // Both ends are stored even when null. The numbering later groups paths by endBauteil.
    path->startBauteil = f->findStartBauteil();
    path->endBauteil = e->findEndBauteil();
    auto markEnds = [&] {
      if (!f->bauteile.empty()) flowPathMarker(f->bauteile.front()->getCenterPoint());
      if (!e->bauteile.empty()) flowPathMarker(e->bauteile.back()->getCenterPoint());
    };
    if (!path->startBauteil) {
      flowPathError(network, "Fehlender Netzeingang im Fließweg. Bitte prüfen.");
      markEnds();
      ok = false;
    }
    if (!path->endBauteil) {
      flowPathError(network,
                    "Fehlender Verbraucher im Fließweg. Möglicherweise wurde ein Netz\n mit mehreren "
                    "Netzeingängen konstruiert. Bitte prüfen.");
      markEnds();
      ok = false;
    }
    // A path of one segment rightly has its start and end in the same place, so the crossed tests
    // below apply to longer paths alone.
    if (f == e) continue;
    if (mvkNetBauteil* start = e->findStartBauteil()) {
      flowPathError(network, "Fließweg hat am Verbraucher einen Netzeingang. Bitte prüfen.", start);
      flowPathMarker(start->getCenterPoint());
      ok = false;
    }
    if (mvkNetBauteil* end = f->findEndBauteil()) {
      flowPathError(network, "Fließweg hat am Netzeingang einen Verbraucher. Bitte prüfen.", end);
      flowPathMarker(end->getCenterPoint());
      ok = false;
    }
  }
  return ok;
}

// Each ring-main flow path takes over the supply section between the two segments it touches.
void flowPathAttachBranches(mvkNetContainer& network) {
  const mvkNetContainer::FliesswegList& supply = network.getSupplyList();
  const mvkNetContainer::FliesswegList& branch = network.getBranchList();
  if (!supply.head || !branch.head) return;
  const std::vector<mvkNetTeilstrecke*>& collector = supply.head->path->teilstrecken;
  // True when the component is a neighbour of the segment's last component, the point from which
  // the segment's children are linked too.
  auto touches = [](const mvkNetTeilstrecke* segment, const mvkNetBauteil* component) {
    if (segment->bauteile.empty()) return false;
    const mvkNetBauteil* last = segment->bauteile.back();
    return std::find(last->neighbours.begin(), last->neighbours.end(), component) != last->neighbours.end();
  };
  for (mvkNetContainer::FliesswegList::Node* node = branch.head->next; node; node = node->next) {
    mvkNetFliessweg* b = node->path.get();
    if (!b || b->teilstrecken.empty() || b->teilstrecken.front()->bauteile.empty() ||
        b->teilstrecken.back()->bauteile.empty())
      continue;
    const mvkNetBauteil* x = b->teilstrecken.front()->bauteile.front();
    const mvkNetBauteil* y = b->teilstrecken.back()->bauteile.back();
    size_t ts = 0;
    while (ts < collector.size() && !touches(collector[ts], x)) ++ts;
    // The second contact is searched behind the first. If x found no contact, ts equals the size
    // and te lies beyond it, so the test below skips the ring path in that case as well.
    size_t te = ts + 1;
    while (te < collector.size() && !touches(collector[te], y)) ++te;
    if (te >= collector.size()) continue;
    for (mvkNetContainer::FliesswegList::Node* s = supply.head->next; s; s = s->next) {
      mvkNetFliessweg* path = s->path.get();
      if (!path) continue;
      const auto begin = std::find(path->teilstrecken.begin(), path->teilstrecken.end(), collector[ts]);
      const auto end = std::find(path->teilstrecken.begin(), path->teilstrecken.end(), collector[te]);
      if (begin == path->teilstrecken.end() || end == path->teilstrecken.end()) continue;
      // The first supply path holding both segments gets the ring path. The section leaves out
      // collector[ts] and includes collector[te]: with S0, S1, S2, S3 and contacts at S0 and S2,
      // the segments S1 and S2 are appended. If the second stands before the first in the path,
      // nothing is appended.
      path->branchPath = b;
      b->startBauteil = path->startBauteil;
      for (auto it = begin + 1; it < end + 1; ++it) b->teilstrecken.push_back(*it);
      break;
    }
  }
}

}  // namespace

// Needs a filled supply collector and fails without a message if there is none. Faulty paths do
// not stop the build: ring paths and circulation installations still follow and can add their
// reports, and the result is failed at the end.
int buildFlowPaths(mvkNetContainer& network, std::string& message) {
  showCaptureWait(langText("Fließwege werden erfasst..."), 60);
  mvkNetFliessweg* collector = network.firstFliessweg();
  if (!collector) return kTwFailed;
  // A reference, so the new order stays in the collector, where the numbering and the linking by
  // order use it. Segments with an end component move to the back; both groups keep their order.
  std::vector<mvkNetTeilstrecke*>& segments = collector->teilstrecken;
  std::stable_partition(segments.begin(), segments.end(),
                        [](const mvkNetTeilstrecke* s) { return !flowPathHoldsEnd(s); });
  bool mixer = false;
  for (mvkNetTeilstrecke* segment : segments)
    for (mvkNetBauteil* component : segment->bauteile) {
      // For a component held by several segments the last one in the list wins. The walk from the
      // network starts depends on this being set for all supply segments first.
      component->owningSegment = segment;
      mixer = mixer || component->getType() == kTwMischer;
    }
  if (mixer) {
    flowPathLinkByOrder(segments, true);
  } else {
    // Shared by all starts, so a segment walked from one start is not made a child again from the
    // next.
    FlowPathSegmentSet visited;
    for (mvkNetBauteil* start : network.netzStarts)
      if (start->owningSegment) flowPathLinkFrom(start->owningSegment, visited);
  }
  flowPathExpand(network, segments, true, mixer);

  bool ok = flowPathCheck(network);

  if (mvkNetFliessweg* branchCollector = network.firstBranchFliessweg()) {
    const std::vector<mvkNetTeilstrecke*> branchSegments = branchCollector->teilstrecken;
    // Ring segments are always linked by order: owningSegment has been set here for the supply
    // segments alone.
    flowPathLinkByOrder(branchSegments, false);
    flowPathExpand(network, branchSegments, false, false);
    flowPathAttachBranches(network);
  }

  int32_t number = 0;
  for (const std::unique_ptr<mvkZirkAnlage>& installation : network.zirkAnlagen) {
    // The number counts from 0 and is set before the installation builds its paths.
    installation->number = number++;
    if (!installation->buildFlowPaths(&network)) ok = false;
  }
  // A plain pointer to the first installation; the list keeps ownership.
  network.firstZirkAnlage = network.zirkAnlagen.empty() ? nullptr : network.zirkAnlagen.front().get();

  if (ok) return kTwOk;
  message = langText("Stranganalyse abgebrochen.");
  return kTwFailed;
}
