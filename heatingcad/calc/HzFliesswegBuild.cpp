// Flow paths formed from a system's segments: the following segments, one path per route, supply and
// return halves joined, oriented, checked for open ends and short circuits.
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "PfeilEinstellung.h"
#include "ReportUtil.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace heating {
namespace {

constexpr const char* kNoSegments = "Im erfassten Netz konnten keine Teilstrecken gebildet werden.";
constexpr const char* kMarkedFaults =
    "Bei der Fließwegerfassung wurden Fehler an den markierten Stellen gefunden.";
constexpr const char* kNoConsumer =
    "Fließweg Nr. %d hat keinen Verbraucher! Strangprüfungen können nicht durchgeführt werden.\n Abhilfe: "
    "Fließwegverlauf auf Kurzschlüsse untersuchen.";
constexpr const char* kNoValidConsumer = "Es wurde kein gültiger Verbraucher im Netz gefunden!";
constexpr const char* kShortCircuit = "Es wurde ein Kurzschluss zwischen Vor- und Rücklauf gefunden!";

void buildFile(const std::string& text, mvkNetObject* object = nullptr, int32_t pathNumber = 0) {
  mvkNetContainer* network = getHzNetContainer();
  if (!network) return;
  network->getReportList()->addError(1, hzLang("Fehler Netzgeometrie"), text, pathNumber, 0, object);
}

// Every failure leaves no usable network behind: the next calculation captures anew.
void buildUnusable() {
  if (CHeizungConfig* config = getHeizungConfig()) config->calcState = CHeizungConfig::kNothing;
}

bool buildFails(const std::string& text, mvkNetObject* object = nullptr, int32_t pathNumber = 0) {
  buildFile(text, object, pathNumber);
  buildUnusable();
  return false;
}

void buildMark(const mvkNetBauteil* component) {
  if (mvkPfeilEinstellung* arrows = mvkPfeilEinstellung::getInstance())
    arrows->insertErrorMarker(component->getCenter());
}

bool buildIsTerminal(const mvkNetBauteil* component) {
  return component && component->typeCode == kHzEndbauteil;
}

// Whether the following segments of the segments (and those they reach) hold a cycle.
bool buildFollowersCyclic(const std::vector<mvkNetTeilstrecke*>& segments) {
  // 1 on the walk's stack, 2 done.
  std::unordered_map<const mvkNetTeilstrecke*, char> state;
  std::vector<std::pair<mvkNetTeilstrecke*, size_t>> stack;
  for (mvkNetTeilstrecke* root : segments) {
    if (state[root] != 0) continue;
    state[root] = 1;
    stack.emplace_back(root, 0);
    while (!stack.empty()) {
      auto& [segment, next] = stack.back();
      if (next >= segment->folgestrecken.size()) {
        state[segment] = 2;
        stack.pop_back();
        continue;
      }
      mvkNetTeilstrecke* follower = segment->folgestrecken[next++];
      char& seen = state[follower];
      if (seen == 1) return true;
      if (seen == 2) continue;
      seen = 1;
      stack.emplace_back(follower, 0);
    }
  }
  return false;
}

}  // namespace

bool mvkNetAnlage::ownsSegment(const mvkNetTeilstrecke* segment) const {
  // The formation numbers the segments by their index first.
  return segment->number >= 0 && static_cast<size_t>(segment->number) < teilstrecken.size() &&
         teilstrecken[static_cast<size_t>(segment->number)] == segment;
}

void mvkNetAnlage::collectFollowingSegments(mvkNetTeilstrecke* segment, const std::vector<char>* stops) {
  // The recursion's walk on a stack of its own: a long chain of segments must not exhaust the stack.
  struct Frame {
    mvkNetTeilstrecke* segment;
    mvkNetBauteil* last;
    size_t next;
  };
  std::vector<Frame> frames;
  auto stopsAt = [this, stops](const mvkNetTeilstrecke* s) {
    if (stops && ownsSegment(s)) return (*stops)[static_cast<size_t>(s->number)] != 0;
    return s->hasEndComponent() || s->hasHeatExchanger();
  };
  auto enter = [&frames, &stopsAt](mvkNetTeilstrecke* s) {
    if (s->bauteile.empty() || stopsAt(s)) return;
    s->setMarked(true);
    frames.push_back({s, s->bauteile.back(), 0});
  };
  enter(segment);
  while (!frames.empty()) {
    Frame& top = frames.back();
    if (top.next >= top.last->neighbours.size()) {
      frames.pop_back();
      continue;
    }
    mvkNetBauteil* neighbour = top.last->neighbours[top.next++];
    if (!neighbour || neighbour == quelle) continue;
    mvkNetTeilstrecke* n = neighbour->segment;
    mvkNetTeilstrecke* s = top.segment;
    // Another system's segment counts as none (the route ends open there), but for the heat exchanger
    // that feeds the other system: the primary side's routes end in its segment.
    if (!n || (!ownsSegment(n) && !neighbour->isHeatExchanger()) || n->isMarked() || n == s) continue;
    if (std::find(s->folgestrecken.begin(), s->folgestrecken.end(), n) == s->folgestrecken.end())
      s->addFolgestrecke(n);
    enter(n);
  }
}

bool mvkNetAnlage::buildFliesswege() {
  if (teilstrecken.empty()) return buildFails(hzLang(kNoSegments));
  int32_t componentNumber = 0;
  // Each segment's end component and whether a route stops in it, asked here in segment order: the
  // walks below meet the segments in the network's order, each a wait for its components.
  std::vector<mvkNetBauteil*> ends(teilstrecken.size());
  std::vector<char> stops(teilstrecken.size());
  for (size_t i = 0; i < teilstrecken.size(); ++i) {
    hzPrefetchSegmentsAhead(teilstrecken, i);
    mvkNetTeilstrecke* segment = teilstrecken[i];
    segment->setMarked(false);
    segment->number = static_cast<int32_t>(i);
    segment->folgestrecken.clear();
    // The messages, labels and material positions name a component by its number within the system.
    for (mvkNetBauteil* c : segment->bauteile) c->number = c->componentNumber = componentNumber++;
    ends[i] = segment->getEndComponent();
    stops[i] = ends[i] || segment->hasHeatExchanger();
  }

  std::vector<mvkNetTeilstrecke*> starts;
  if (quelle)
    for (mvkNetBauteil* neighbour : quelle->neighbours)
      if (neighbour && neighbour->segment && ownsSegment(neighbour->segment))
        starts.push_back(neighbour->segment);
  for (mvkNetTeilstrecke* start : starts) collectFollowingSegments(start, &stops);
  for (size_t i = 0; i < teilstrecken.size(); ++i)
    if (stops[i]) teilstrecken[i]->folgestrecken.clear();

  for (mvkNetTeilstrecke* start : starts) {
    auto* path = new mvkNetFliessweg();
    path->addTeilstrecke(start);
    if (!addFliessweg(path)) delete path;
  }
  // Extension: a route that branches becomes one path per following segment, sharing the prefix. The
  // walk enters each segment once, so the following segments form no cycle and a route never meets a
  // segment it holds: the look-ups along the route are needed only for a cyclic set (made elsewhere).
  const bool cyclic = buildFollowersCyclic(teilstrecken);
  // Each pass extends every path by a segment, in list order, the branches it makes appended and met
  // in the same pass. A path that stopped never goes on (it only grows): the passes visit only those
  // still growing, in the same order.
  std::vector<size_t> growing(fliesswege.size());
  for (size_t i = 0; i < growing.size(); ++i) growing[i] = i;
  while (!growing.empty()) {
    std::vector<size_t> grown;
    for (size_t k = 0; k < growing.size(); ++k) {
      mvkNetFliessweg* path = fliesswege[growing[k]];
      const std::vector<mvkNetTeilstrecke*>& following = path->teilstrecken.back()->folgestrecken;
      // A following segment the path already holds would branch again on every pass.
      if (following.empty() || (cyclic && path->containsTeilstrecke(following.front()))) continue;
      const std::vector<mvkNetTeilstrecke*> branches(following.begin() + 1, following.end());
      for (mvkNetTeilstrecke* next : branches) {
        if (cyclic && path->containsTeilstrecke(next)) continue;
        auto* branch = new mvkNetFliessweg();
        branch->teilstrecken.reserve(path->teilstrecken.size() + 1);
        branch->teilstrecken = path->teilstrecken;
        branch->teilstrecken.push_back(next);
        adoptNewFliessweg(branch);
        growing.push_back(fliesswege.size() - 1);
      }
      if (cyclic)
        path->addTeilstrecke(following.front());
      else
        path->teilstrecken.push_back(following.front());
      grown.push_back(growing[k]);
    }
    growing = std::move(grown);
  }
  if (fliesswege.empty()) return buildFails(hzLang(kNoSegments));

  if (fliesswege.size() == 1) {
    mvkNetFliessweg* path = fliesswege.front();
    for (const mvkNetTeilstrecke* segment : path->teilstrecken)
      if (mvkNetBauteil* end = segment->getEndComponent()) path->endBauteil = end;
  } else {
    for (mvkNetFliessweg* path : fliesswege) path->setMarked(false);
    // A path ending where another ends takes that one's segments in reverse and the other goes. The
    // paths by their last segment, in list order (the list keeps its order as paths go), stand in for
    // a search of the whole list per path; the removed go in one sweep.
    const std::vector<mvkNetFliessweg*> order = fliesswege;
    std::unordered_map<const mvkNetTeilstrecke*, std::vector<size_t>> byLast;
    for (size_t k = 0; k < order.size(); ++k)
      if (!order[k]->teilstrecken.empty()) byLast[order[k]->teilstrecken.back()].push_back(k);
    std::vector<char> removed(order.size(), 0);
    // The segments of the path taking another's (the path holds each once): the system's own marked
    // with the taking path's position, others' in a set. Each own segment's end component was found
    // once, before the walks: a segment lies on many paths.
    std::vector<size_t> heldBy(teilstrecken.size(), SIZE_MAX);
    std::unordered_set<const mvkNetTeilstrecke*> heldOthers;
    auto hold = [&](const mvkNetTeilstrecke* segment, size_t by) {
      if (!ownsSegment(segment)) return heldOthers.insert(segment).second;
      size_t& mark = heldBy[static_cast<size_t>(segment->number)];
      if (mark == by) return false;
      mark = by;
      return true;
    };
    auto endOf = [&](const mvkNetTeilstrecke* segment) {
      return ownsSegment(segment) ? ends[static_cast<size_t>(segment->number)] : segment->getEndComponent();
    };
    for (size_t i = 0; i < order.size(); ++i) {
      mvkNetFliessweg* f = order[i];
      if (removed[i] || f->isMarked()) continue;
      mvkNetTeilstrecke* last = f->teilstrecken.back();
      if (mvkNetBauteil* terminal = last->findComponentByType(kHzEndbauteil)) {
        f->endBauteil = terminal;
        f->setMarked(true);
        continue;
      }
      bool paired = false, filled = false;
      heldOthers.clear();
      const std::vector<size_t> candidates = byLast[last];
      for (size_t j : candidates) {
        mvkNetFliessweg* g = order[j];
        if (j == i || removed[j] || g->teilstrecken.empty() || g->teilstrecken.back() != last) continue;
        paired = true;
        f->setMarked(true);
        while (!g->teilstrecken.empty()) {
          if (g->teilstrecken.size() > kHzPathAhead)
            prefetchLine(&g->teilstrecken[g->teilstrecken.size() - 1 - kHzPathAhead]->number);
          mvkNetTeilstrecke* taken = g->teilstrecken.back();
          if (mvkNetBauteil* end = endOf(taken)) f->endBauteil = end;
          if (!filled) {
            const std::vector<mvkNetTeilstrecke*>& held = f->teilstrecken;
            for (size_t k = 0; k < held.size(); ++k) {
              if (k + kHzPathAhead < held.size()) prefetchLine(&held[k + kHzPathAhead]->number);
              hold(held[k], i);
            }
            filled = true;
          }
          if (hold(taken, i)) f->teilstrecken.push_back(taken);
          g->teilstrecken.pop_back();
        }
        removed[j] = 1;
      }
      if (paired && f->teilstrecken.back() != last) {
        std::vector<size_t>& now = byLast[f->teilstrecken.back()];
        now.insert(std::lower_bound(now.begin(), now.end(), i), i);
      }
      if (!paired) {
        removeFliesswege(order, removed);
        if (!last->bauteile.empty()) {
          buildMark(last->bauteile.front());
          buildMark(last->bauteile.back());
        }
        f->highlightComponents();
        return buildFails(hzLang(kMarkedFaults), last->bauteile.empty() ? nullptr : last->bauteile.back());
      }
    }
    removeFliesswege(order, removed);
  }

  int32_t valid = 0;
  for (size_t i = 0; i < fliesswege.size(); ++i) {
    mvkNetFliessweg* path = fliesswege[i];
    if (!path->endBauteil)
      // The paths of this run carry no number yet: the message names the path by its position.
      return buildFails(hzFormatLang(kNoConsumer, static_cast<int>(i + 1)), nullptr,
                        static_cast<int32_t>(i + 1));
    const mvkNetTeilstrecke* first = path->teilstrecken.front();
    if (!buildIsTerminal(path->endBauteil) && !first->bauteile.empty() &&
        first->bauteile.front()->supplySide == 0)
      std::reverse(path->teilstrecken.begin(), path->teilstrecken.end());
    if (!buildIsTerminal(path->endBauteil)) ++valid;
  }
  for (mvkNetTeilstrecke* segment : teilstrecken)
    if (!segment->bauteile.empty() && segment->bauteile.front()->supplySide == 0)
      segment->reverseComponents();
  if (valid == 0) return buildFails(hzLang(kNoValidConsumer));

  bool shorted = false;
  for (mvkNetFliessweg* path : fliesswege) {
    path->setAnlage(this);
    if (buildIsTerminal(path->endBauteil) || valid < 2 || path->teilstrecken.size() < 2) continue;
    const mvkNetTeilstrecke* first = path->teilstrecken.front();
    const mvkNetTeilstrecke* last = path->teilstrecken.back();
    if (first->bauteile.empty() || last->bauteile.empty()) continue;
    mvkNetBauteil* head = first->bauteile.front();
    mvkNetBauteil* tail = last->bauteile.back();
    if (head->supplySide != tail->supplySide) continue;
    mvkNetBauteil* named = !head->isNetworkStart() ? head : !tail->isNetworkStart() ? tail : nullptr;
    if (!named) continue;
    buildFile(hzLang(kShortCircuit), named);
    shorted = true;
  }
  // The index follows on first use (the paths are sorted and numbered before).
  index_.reset();
  if (!shorted) return true;
  buildUnusable();
  return false;
}

}  // namespace heating
