/*
 * Builds a circulation installation out of a chain of connected components and runs its
 * calculation. buildSegments cuts the chain into segments; buildFlowPaths then links these into
 * paths and finds for each the hot-water path that feeds it, which fills the supply lists. Only
 * after both can the calculate functions pass over the circulation and supply segments. The lists
 * hold plain pointers: the network takes over the circulation paths, and each path its upstream
 * path.
 */
#include "ZirkAnlage.h"

#include "Fliessweg.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "ReportUtil.h"
#include "Teilstrecke.h"
#include "ZirkPrefetch.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

mvkZirkAnlage::mvkZirkAnlage() : mvkNetAnlage(0) {
  kennzahlen.Reset();
}

mvkZirkAnlage::~mvkZirkAnlage() = default;

bool mvkZirkAnlage::findBauteilByNumber(int32_t wanted, mvkNetBauteil*& found) const {
  // The circulation list is searched first, so it wins when a number occurs in both lists.
  return findBauteilInList(zirkBauteile, wanted, found) || findBauteilInList(supplyBauteile, wanted, found);
}

bool mvkZirkAnlage::findBauteilByHandle(const std::string& handle, mvkNetBauteil*& found) const {
  return findBauteilInList(zirkBauteile, handle, found) || findBauteilInList(supplyBauteile, handle, found);
}

bool mvkZirkAnlage::findTeilstreckeByNumber(int32_t wanted, mvkNetTeilstrecke*& found) const {
  return findTeilstreckeInList(zirkTeilstrecken, wanted, found) ||
         findTeilstreckeInList(supplyTeilstrecken, wanted, found);
}

bool mvkZirkAnlage::findTeilstreckeOf(const std::string& handle, mvkNetTeilstrecke*& found) const {
  return findTeilstreckeInList(zirkTeilstrecken, handle, found) ||
         findTeilstreckeInList(supplyTeilstrecken, handle, found);
}

bool mvkZirkAnlage::findFliesswegByNumber(int32_t wanted, mvkNetFliessweg*& found) const {
  // Only circulation paths are searched; the hot-water paths hang on them as upstream paths and
  // are not listed here.
  return findFliesswegInList(zirkFliesswege, wanted, found);
}

bool mvkZirkAnlage::findFliesswegOf(const std::string& handle, mvkNetFliessweg*& found) const {
  // Needed only as the target of the look-up; the caller gets the path and not the component.
  mvkNetBauteil* component = nullptr;
  for (mvkNetFliessweg* path : zirkFliesswege) {
    mvkNetZTeilstreckeIterator cursor(path);
    for (mvkNetTeilstrecke* segment = cursor.first(); segment; segment = cursor.next())
      if (segment->findBauteilByHandle(handle, component)) {
        found = path;
        return true;
      }
  }
  return false;
}

void mvkZirkAnlage::setWassererwaermer(mvkNetBauteil* component) {
  // A component of another type clears the pointer, and buildUpstreamPath then finds nothing.
  wassererwaermer = component && component->typeCode == kTwWassererwaermer ? component : nullptr;
}

void mvkZirkAnlage::getName(std::string& text) const {
  // The heater's own name is used when it has one. Otherwise the number, counted from 0, is shown
  // from 1: number 0 gives Nr. 1.
  text = wassererwaermer ? wassererwaermer->getOwnName() : std::string();
  if (text.empty()) text = formatLangText("Zirkulationsanlage Nr. %d", number + 1);
}

void mvkZirkAnlage::addTeilstrecke(mvkNetTeilstrecke* segment) {
  if (segment) zirkTeilstrecken.push_back(segment);
}

void mvkZirkAnlage::addBauteil(mvkNetBauteil* component) {
  if (component) zirkBauteile.push_back(component);
}

void mvkZirkAnlage::addFliessweg(mvkNetFliessweg* path) {
  if (path) zirkFliesswege.push_back(path);
}

namespace {

// The item at the index; an index outside the list throws.
template <typename T>
T* zirkAnlageItemAt(const std::vector<T*>& items, int index, const char* what) {
  // The negative test comes before the cast, which would turn -1 into a huge index.
  if (index < 0 || index >= static_cast<int>(items.size())) throw std::out_of_range(what);
  return items[static_cast<size_t>(index)];
}

}  // namespace

mvkNetFliessweg* mvkZirkAnlage::getFliessweg(int index) const {
  return zirkAnlageItemAt(zirkFliesswege, index, "mvkZirkAnlage::getFliessweg");
}

mvkNetTeilstrecke* mvkZirkAnlage::getTeilstrecke(int index) const {
  return zirkAnlageItemAt(zirkTeilstrecken, index, "mvkZirkAnlage::getTeilstrecke");
}

mvkNetBauteil* mvkZirkAnlage::getBauteil(int index) const {
  return zirkAnlageItemAt(zirkBauteile, index, "mvkZirkAnlage::getBauteil");
}

mvkNetTeilstrecke* mvkZirkAnlage::getZirkTeilstrecke(int index) const {
  // Reads the supply list; the circulation segments come from getTeilstrecke.
  return zirkAnlageItemAt(supplyTeilstrecken, index, "mvkZirkAnlage::getZirkTeilstrecke");
}

mvkNetBauteil* mvkZirkAnlage::getZirkBauteil(int index) const {
  // Likewise the supply components, while getBauteil returns those of the circulation.
  return zirkAnlageItemAt(supplyBauteile, index, "mvkZirkAnlage::getZirkBauteil");
}

namespace {

// A kTwDose counts as a branch only from three connections on; with two it is passed through like
// a pipe.
bool zirkAnlageBranches(const mvkNetBauteil& component) {
  return component.typeCode == kTwTstueck || component.typeCode == kTwVenturiDuese ||
         component.typeCode == kTwVerteiler ||
         (component.typeCode == kTwDose && component.getConnectionCount() >= 3);
}

bool zirkAnlageMediumKnown(uint16_t medium) {
  return medium != 0 && medium != kTwUnbekannt;
}

// Circulation meets hot water at its branches; any other pair of media there is a wiring fault.
bool zirkAnlageMediaFit(uint16_t a, uint16_t b) {
  return a == b || (a == kTwWarm && b == kTwZirkulation) || (a == kTwZirkulation && b == kTwWarm);
}

// The index at which component is attached to neighbour; -1 when it is not.
int16_t zirkAnlageIndexAt(const mvkNetBauteil& neighbour, const mvkNetBauteil* component) {
  for (int i = 0; i < neighbour.getNeighbourCount(); ++i)
    if (neighbour.getNeighbour(i) == component) return static_cast<int16_t>(i);
  return -1;
}

}  // namespace

// Divides the chain by walking from startBauteil and uses it up: a component is removed when it is
// placed, which keeps it out of a second segment and ends the walk in a ring. For A-B-T with C and
// D behind the branch T the segments are {A, B, T}, {C} and {D}.
bool mvkZirkAnlage::buildSegments(mvkNetFliessweg* collector, PtrChain* chain) {
  zirkTeilstrecken.clear();
  zirkBauteile.clear();
  pumpen.clear();
  strangventile.clear();
  if (!collector || !chain) return false;
  PtrChain starts;
  starts.AddUnique(startBauteil);
  std::vector<mvkNetBauteil*> current;
  // Closes the running segment. When createTeilstrecke returns none, nothing is listed, and the
  // collected components are dropped in either case.
  auto close = [&] {
    if (mvkNetTeilstrecke* segment = collector->createTeilstrecke(current))
      zirkTeilstrecken.push_back(segment);
    current.clear();
  };
  for (;;) {
    mvkNetBauteil* start = nullptr;
    // A waiting start may have been reached from another side meanwhile; only one still in the
    // chain is taken.
    for (void* open = starts.GetFirst(); open; open = starts.GetNext())
      if (chain->Contains(open)) {
        start = static_cast<mvkNetBauteil*>(open);
        break;
      }
    if (!start) break;
    starts.Remove(start);
    chain->Remove(start);
    current.push_back(start);
    for (mvkNetBauteil* component = start; component;) {
      if (zirkAnlageBranches(*component)) {
        // A branch without a known medium takes that of its first neighbour. If this is unknown
        // too, the check below lets every pair pass.
        uint16_t medium = component->medium;
        if (!zirkAnlageMediumKnown(medium) && component->getNeighbour(0))
          medium = component->getNeighbour(0)->medium;
        for (int i = 0; i < component->getNeighbourCount(); ++i) {
          const mvkNetBauteil* neighbour = component->getNeighbour(i);
          if (!neighbour || !zirkAnlageMediumKnown(neighbour->medium) || !zirkAnlageMediumKnown(medium) ||
              zirkAnlageMediaFit(medium, neighbour->medium))
            continue;
          const std::string text = langText("Fehlerhafte Leitungsanbindung:\n") + getMediumName(medium) +
                                   " - " + getMediumName(neighbour->medium);
          if (mvkReportUtil* messages = getNetReportList())
            messages->addError(1, langText("Fehler Konstruktion"), text, 0, 0, component, HUGE_VAL, HUGE_VAL,
                               HUGE_VAL, true);
          mvkMessageBox(text, os::MB_OK | os::MB_ICONINFORMATION);
          // Segments closed so far stay in zirkTeilstrecken, while the component, pump and valve
          // lists are still empty.
          current.clear();
          return false;
        }
        // The branch is the last component of the segment leading to it; whatever lies behind it
        // begins new segments.
        close();
        for (int i = 0; i < component->getNeighbourCount(); ++i) {
          mvkNetBauteil* neighbour = component->getNeighbour(i);
          if (!neighbour || !chain->Contains(neighbour)) continue;
          // Remembers by which connection of the neighbour the walk comes in, which is the one
          // leading back to the branch.
          neighbour->inflowConnection = zirkAnlageIndexAt(*neighbour, component);
          starts.AddUnique(neighbour);
        }
        break;
      }
      // A component with a single connection is an end of the pipework, so the segment closes with
      // it.
      if (component->getConnectionCount() == 1) {
        close();
        break;
      }
      // The first neighbour still in the chain is followed. The one the walk came from has been
      // removed, so it cannot turn back.
      mvkNetBauteil* next = nullptr;
      for (int i = 0; i < component->getNeighbourCount() && !next; ++i)
        if (mvkNetBauteil* neighbour = component->getNeighbour(i); neighbour && chain->Contains(neighbour))
          next = neighbour;
      if (!next) {
        close();
        break;
      }
      next->inflowConnection = zirkAnlageIndexAt(*next, component);
      // Removal comes before the next step, otherwise the walk would return to this component.
      chain->Remove(next);
      // A component with its own connection designations begins a segment of its own.
      if (next->perConnectionDesignations) close();
      current.push_back(next);
      component = next;
    }
  }
  // The component lists are derived from the finished segments, so their order is that of the
  // segments, and pumps and riser valves are picked out on the way.
  for (mvkNetTeilstrecke* segment : zirkTeilstrecken)
    for (mvkNetBauteil* component : segment->getBauteile()) {
      zirkBauteile.push_back(component);
      if (component->typeCode == kTwPumpe) pumpen.push_back(component);
      if (component->typeCode == kTwStrangventil) strangventile.push_back(component);
    }
  if (!zirkTeilstrecken.empty()) return true;
  if (mvkReportUtil* messages = getNetReportList())
    messages->addError(
        1, langText("Fehler Zirkulation"),
        langText("Teilstrecken konnten nicht erzeugt werden. Möglicherweise ist mehr als ein TWE an "
                 "einem Zirkulationsnetz angeschlossen."),
        0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  return false;
}

// Needs the segments of buildSegments and the water heater. It links the segments as parents and
// children, spreads them into paths and attaches the hot-water path to each. A path without a
// hot-water path makes the whole call fail.
bool mvkZirkAnlage::buildFlowPaths(mvkNetContainer* network) {
  zirkFliesswege.clear();
  supplyTeilstrecken.clear();
  supplyBauteile.clear();
  if (!network || !startBauteil) return false;
  std::set<const mvkNetTeilstrecke*> handled;
  for (mvkNetTeilstrecke* segment : zirkTeilstrecken) {
    // Segments handled earlier, and this one itself, are no longer candidates for children, so the
    // links made here run from an earlier to a later list entry and two neighbours are not linked
    // both ways.
    handled.insert(segment);
    for (mvkNetBauteil* component : segment->getBauteile()) component->owningSegment = segment;
    if (segment->getBauteile().empty()) continue;
    const mvkNetBauteil* last = segment->getBauteile().back();
    for (int i = 0; i < last->getNeighbourCount(); ++i) {
      const mvkNetBauteil* neighbour = last->getNeighbour(i);
      // The water heater is not crossed, as the circulation ends there.
      if (!neighbour || neighbour == wassererwaermer || segment->containsBauteil(neighbour)) continue;
      for (mvkNetTeilstrecke* other : zirkTeilstrecken)
        if (!handled.count(other) && other->containsBauteil(neighbour) &&
            std::find(segment->children.begin(), segment->children.end(), other) == segment->children.end())
          segment->addChildSegment(other);
    }
  }
  // The network's circulation list owns the paths it takes.
  auto addPath = [&](std::unique_ptr<mvkNetFliessweg> path) {
    // The raw pointer is kept because release gives up the unique_ptr. A path the network refuses
    // is still owned here and is destroyed on return.
    mvkNetFliessweg* taken = path.get();
    if (!network->addZirkFliessweg(taken)) return false;
    path.release();
    zirkFliesswege.push_back(taken);
    return true;
  };
  // startBauteil has an owner only if it ended up in a segment; without one there is no first
  // path.
  if (!startBauteil->owningSegment) return false;
  auto first = std::make_unique<mvkNetFliessweg>();
  first->addTeilstrecke(startBauteil->owningSegment);
  if (!addPath(std::move(first))) return false;
  for (bool changed = true; changed;) {
    changed = false;
    // An index is used because addPath appends to this vector inside the loop, which would
    // invalidate iterators. New branches are reached in the same pass.
    for (size_t p = 0; p < zirkFliesswege.size(); ++p) {
      mvkNetFliessweg* path = zirkFliesswege[p];
      if (path->teilstrecken.empty()) continue;
      const NetSegmentChildren children = path->teilstrecken.back()->children;
      // A child the path holds already would lead round in a circle: the path ends there.
      if (children.empty() || path->containsTeilstrecke(children[0])) continue;
      // The state before the first child is added is the beginning of each further branch: path
      // {1} with children 2 and 3 becomes {1, 2} and {1, 3}.
      const std::vector<mvkNetTeilstrecke*> before = path->teilstrecken;
      for (size_t c = 0; c < children.size(); ++c) {
        if (c == 0) {
          path->addTeilstrecke(children[0]);
          changed = true;
          continue;
        }
        auto branch = std::make_unique<mvkNetFliessweg>();
        branch->teilstrecken = before;
        branch->addTeilstrecke(children[c]);
        // addPath stands on the left on purpose: changed is already true from the first child, and
        // with the operands swapped the branch would not be added.
        changed = addPath(std::move(branch)) || changed;
      }
    }
  }
  for (mvkNetFliessweg* path : zirkFliesswege) {
    // Forced, so an upstream path from an earlier build is replaced.
    mvkNetFliessweg* upstream = buildUpstreamPath(network, path, true);
    if (!upstream) {
      network->getReportList()->addError(
          3, langText("Fehler Konstruktion"),
          langText("Es konnte zu einem Zirkulationsfließweg kein WW-Fließweg zugeordnet "
                   "werden.\nMöglicherweise ist "
                   "der Trinkwassererwärmer nicht korrekt angeschlossen.\nBitte prüfen"),
          0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, false);
      return false;
    }
    for (mvkNetTeilstrecke* segment : upstream->teilstrecken) {
      // createZirkDaten reads this mark and gives the hot-water segment a circulation record.
      segment->zirkPassed = true;
      // The mark is cleared for all upstream paths before the next loop sets it. Clearing it there
      // would list a segment shared by two paths twice.
      segment->calcRecord.sized = false;
    }
  }
  // The sized mark of the records serves as listed mark here.
  for (mvkNetFliessweg* path : zirkFliesswege)
    for (mvkNetTeilstrecke* segment : path->getUpstream()->teilstrecken) {
      if (segment->calcRecord.sized) continue;
      segment->calcRecord.sized = true;
      supplyTeilstrecken.push_back(segment);
      for (mvkNetBauteil* component : segment->getBauteile()) {
        // Supply components get their owner here, as the circulation components did above.
        component->owningSegment = segment;
        supplyBauteile.push_back(component);
      }
    }
  return !zirkFliesswege.empty();
}

mvkNetFliessweg* mvkZirkAnlage::buildUpstreamPath(mvkNetContainer* network, mvkNetFliessweg* path,
                                                  bool force) {
  // Without a water heater there is no point at which a hot-water path could begin.
  if (!path || !wassererwaermer) return nullptr;
  // An upstream path found before is returned unless the caller forces a new search.
  if (!force && path->getUpstream()) return path->getUpstream();
  if (!network) return nullptr;
  const mvkNetContainer::FliesswegList& supply = network->getSupplyList();
  if (!supply.exists()) return nullptr;
  // The search starts behind the head node and ends at a node without a path. The first supply
  // path that fits is taken.
  for (const mvkNetContainer::FliesswegList::Node* node = supply.head->next; node && node->path;
       node = node->next) {
    const std::vector<mvkNetTeilstrecke*>& segments = node->path->teilstrecken;
    // The list's size stands for "heater not met yet", so segments ahead of the heater are skipped
    // by the test below.
    size_t heater = segments.size();
    for (size_t i = 0; i < segments.size(); ++i) {
      if (segments[i]->containsBauteil(wassererwaermer)) {
        heater = i;
        continue;
      }
      if (heater == segments.size() || segments[i]->getBauteile().empty()) continue;
      // The supply reaches the circulation where the last component of a segment has a neighbour
      // in the circulation path.
      const mvkNetBauteil* last = segments[i]->getBauteile().back();
      bool junction = false;
      for (int n = 0; n < last->getNeighbourCount() && !junction; ++n)
        junction = last->getNeighbour(n) && path->containsBauteil(last->getNeighbour(n));
      if (!junction) continue;
      auto upstream = std::make_unique<mvkNetFliessweg>();
      // The heater's own segment is left out: with the heater in segment 0 and the junction after
      // segment 3, the upstream path holds 1, 2 and 3.
      for (size_t k = heater + 1; k <= i; ++k) upstream->addTeilstrecke(segments[k]);
      // The path takes over ownership, so the pointer returned is valid only until its upstream
      // path is replaced.
      path->setUpstream(std::move(upstream));
      return path->getUpstream();
    }
  }
  // A failed search also removes an older upstream path, so the path does not keep an outdated
  // one.
  path->setUpstream(nullptr);
  return nullptr;
}

void mvkZirkAnlage::calculateSegments() {
  calculateSegments(nullptr);
}

void mvkZirkAnlage::calculateSegmentsTwice(bool inRow,
                                           const std::function<void(mvkNetTeilstrecke&)>& afterSecond,
                                           bool sumPaths, bool* second) {
  // The caller's flag is optional; where given, it is true while the second pass calculates.
  auto secondRuns = [second](bool runs) {
    if (second) *second = runs;
  };
  // The plain order runs through all segments once and then again, with afterSecond called in the
  // second run only.
  if (!inRow) {
    calculateSegments();
    secondRuns(true);
    calculateSegments(afterSecond, sumPaths);
    secondRuns(false);
    return;
  }
  // A segment's calculation reads and writes only its own segment, components and records, and adds
  // the same messages (merged) each time: the second pass's calculation of a segment sees what the
  // first left in it, whatever the others' calculations did in between.
  for (auto* list : {&zirkTeilstrecken, &supplyTeilstrecken}) {
    const auto prefetch = zirkSegmentPrefetch(*list);
    for (size_t i = 0; i < list->size(); ++i) {
      prefetch.ahead(i);
      mvkNetTeilstrecke* segment = (*list)[i];
      for (int pass = 0; pass < 2; ++pass) {
        // The flag changes before the calculation, so code run by it can tell the passes apart. In
        // this order it is false again when afterSecond is called, while in the plain order it is
        // still true then.
        secondRuns(pass == 1);
        segment->calculate();
        calculateZirkSegment(*segment);
      }
      secondRuns(false);
      if (afterSecond) afterSecond(*segment);
    }
  }
  // The path values are summed only after the last segment, since a path runs over several of
  // them.
  if (sumPaths) sumZirkPathValues(*this);
}

bool mvkZirkAnlage::passesStayLocal() const {
  for (const auto* list : {&zirkTeilstrecken, &supplyTeilstrecken})
    for (const mvkNetTeilstrecke* segment : *list)
      for (const mvkNetBauteil* component : segment->getBauteile())
        if (!component || !component->zirkPassStaysLocal()) return false;
  return true;
}

void mvkZirkAnlage::calculateSegments(const std::function<void(mvkNetTeilstrecke&)>& afterEach,
                                      bool sumPaths) {
  for (auto* list : {&zirkTeilstrecken, &supplyTeilstrecken}) {
    const auto prefetch = zirkSegmentPrefetch(*list);
    for (size_t i = 0; i < list->size(); ++i) {
      prefetch.ahead(i);
      mvkNetTeilstrecke* segment = (*list)[i];
      // The segment's general calculation comes before its circulation calculation, and both
      // before the callback, which therefore sees finished values.
      segment->calculate();
      calculateZirkSegment(*segment);
      if (afterEach) afterEach(*segment);
    }
  }
  if (sumPaths) sumZirkPathValues(*this);
}
