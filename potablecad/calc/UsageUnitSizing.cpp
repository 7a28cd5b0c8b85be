/*
 * Decides which draw-off points count towards the peak flow and brings the calculated flows of
 * usage units onto the pipe segments. applyUsageUnitSelection writes the resolved usage of the
 * points: within a unit it drops points until the agreed number is met or no rule applies, outside
 * it uses a preset or counts them. applyUsageUnitFlows lets the units add their flows at the
 * segment where a path enters them and then passes these on to the segments above. Both work with
 * marks left on shared objects, flag A on points and handledMark on paths, which must be cleared
 * before a pass relies on them.
 */
#include "UsageUnitSizing.h"

#include "Config1988.h"
#include "Fliessweg.h"
#include "FluxContainer.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "Nutzungseinheit.h"
#include "PartialFlux.h"
#include "ReportUtil.h"
#include "SegmentPrefetch.h"
#include "Teilstrecke.h"
#include "Verbraucher.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

namespace {

using UsageUnitPathOfEnd = std::unordered_map<const mvkNetBauteil*, mvkNetFliessweg*>;
using UsageUnitPathsOfEnd = std::unordered_map<const mvkNetBauteil*, std::vector<mvkNetFliessweg*>>;

constexpr int kUsageUnitColdDrawOff = PartialFlux::kCold | PartialFlux::kDrawOff | PartialFlux::kCounted;
constexpr int kUsageUnitWarmDrawOff = PartialFlux::kWarm | PartialFlux::kDrawOff | PartialFlux::kCounted;

// The supply flow paths (a copy: the cursor is a temporary).
std::vector<mvkNetFliessweg*> usageUnitSupplyPaths(mvkNetContainer& network) {
  return mvkNetFliesswegIterator(&network, 0).getItems();
}

// Messages go to the current installation's list if there is one, otherwise to that of the
// network.
mvkReportUtil* usageUnitMessages(mvkNetContainer& network) {
  return network.currentAnlage ? network.currentAnlage->getReportList() : network.getReportList();
}

// The first supply flow path of every end component.
UsageUnitPathOfEnd usageUnitPathsOfEnds(const std::vector<mvkNetFliessweg*>& supply) {
  UsageUnitPathOfEnd paths;
  paths.reserve(supply.size());
  // emplace leaves an existing key alone, which is what lets the first path win when several end
  // at the same component.
  for (mvkNetFliessweg* path : supply)
    if (path->endBauteil) paths.emplace(path->endBauteil, path);
  return paths;
}

// The cheap type code is compared before the dynamic_cast; null, another type or another class all
// give null.
Verbraucher* usageUnitPoint(mvkNetBauteil* component) {
  return component && component->getType() == kTwVerbraucher ? dynamic_cast<Verbraucher*>(component)
                                                             : nullptr;
}

// Flag A serves as a claim: a point taken here is marked and passed over by later calls. The flags
// must therefore be cleared before a new round, as usageUnitSelect does.
void usageUnitCategory(const UsageUnitPathOfEnd& pathOfEnd, Nutzungseinheit& unit, const std::string& code,
                       std::vector<mvkNetBauteil*>& out) {
  out.clear();
  for (mvkNetBauteil* component : unit.bauteile) {
    Verbraucher* point = usageUnitPoint(component);
    if (!point || point->getFlagA() != 0 || point->getFixtureCode() != code) continue;
    out.push_back(point);
    point->setFlagA(1);
  }
  if (out.size() < 2) return;
  // Points with a flow path are ordered longest first among themselves; a point without one (or without
  // a segment) keeps its place.
  std::vector<size_t> places;
  // With lengths A 3, B without a path and C 8, places holds 0 and 2, the sorted list is C, A, and
  // the result is C, B, A. Equal lengths keep the unit's order.
  std::vector<std::pair<float, mvkNetBauteil*>> ordered;
  for (size_t i = 0; i < out.size(); ++i) {
    if (!out[i]->owningSegment) continue;
    auto found = pathOfEnd.find(out[i]);
    if (found == pathOfEnd.end()) continue;
    places.push_back(i);
    ordered.emplace_back(found->second->length, out[i]);
  }
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < places.size(); ++i) out[places[i]] = ordered[i].second;
}

// The first entry of the path into a usage unit, from its start; null for none.
mvkNetTeilstrecke* usageUnitEntry(const mvkNetFliessweg& path, size_t* position = nullptr) {
  const auto& segments = path.getTeilstrecken();
  for (size_t i = 0; i < segments.size(); ++i)
    if (segments[i] && segments[i]->usageUnitMark) {
      if (position) *position = i;
      return segments[i];
    }
  return nullptr;
}

// The index of the last segment decides. Both negative values, -1 and the -2 set in
// applyUsageUnitFlows, mean that the path does not end in a unit.
bool usageUnitEndsInUnit(const mvkNetFliessweg& path) {
  const auto& segments = path.getTeilstrecken();
  return !segments.empty() && segments.back() && segments.back()->usageUnitIndex >= 0;
}

void usageUnitClearHandled(const std::vector<mvkNetFliessweg*>& supply) {
  for (mvkNetFliessweg* path : supply) path->handledMark = 0;
}

// Every path of the list by its end component, in the list's order.
UsageUnitPathsOfEnd usageUnitIndexPaths(const std::vector<mvkNetFliessweg*>& paths) {
  UsageUnitPathsOfEnd index;
  index.reserve(paths.size());
  for (mvkNetFliessweg* path : paths)
    if (path && path->endBauteil) index[path->endBauteil].push_back(path);
  return index;
}

// The flow paths of every unit by medium, as the unit collects them, in one pass over the installation.
void usageUnitCollectPaths(mvkNetContainer& network, NutzungseinheitContainer& units) {
  // Turning the relation round, from point to units, lets a single run over the paths serve all
  // units. A point shared by two units hands its paths to both.
  std::unordered_map<const mvkNetBauteil*, std::vector<Nutzungseinheit*>> unitsOfPoint;
  for (size_t i = 0; i < units.size(); ++i) {
    Nutzungseinheit& unit = *units.getAt(i);
    unit.coldFliesswege.clear();
    unit.warmFliesswege.clear();
    for (const mvkNetBauteil* point : unit.bauteile) {
      auto& owners = unitsOfPoint[point];
      // A point listed twice in the same unit must not register it twice, or its paths would be
      // collected double.
      if (std::find(owners.begin(), owners.end(), &unit) == owners.end()) owners.push_back(&unit);
    }
  }
  // The lists were emptied above, so without an installation the units are left with no paths
  // rather than old ones.
  if (!network.currentAnlage) return;
  for (mvkNetFliessweg* path : network.currentAnlage->fliesswege) {
    if (!path || !usageUnitPoint(path->endBauteil)) continue;
    auto found = unitsOfPoint.find(path->endBauteil);
    if (found == unitsOfPoint.end()) continue;
    // The flags are compared as a whole value, not bit by bit. Mixed water is collected with the
    // warm paths, and other media are left out.
    const uint16_t medium = path->calcRecord.mediumFlags;
    for (Nutzungseinheit* unit : found->second) {
      if (medium == kTwKalt)
        unit->coldFliesswege.push_back(path);
      else if (medium == kTwWarm || medium == kTwMisch)
        unit->warmFliesswege.push_back(path);
    }
  }
}

// Walks down from the entry to the segments without children and marks, for the draw-off point
// found there, one path that runs through the entry. The parent is handed along because the last
// step needs the segment just above.
void usageUnitMarkHandled(mvkNetTeilstrecke* entry, const UsageUnitPathsOfEnd& ends,
                          mvkNetTeilstrecke* parent, mvkNetTeilstrecke* segment) {
  if (!segment) return;
  if (!segment->getChildren().empty()) {
    for (mvkNetTeilstrecke* child : segment->getChildren()) usageUnitMarkHandled(entry, ends, segment, child);
    return;
  }
  const mvkNetBauteil* point = segment->findBauteil(kTwVerbraucher);
  if (!point) return;
  auto found = ends.find(point);
  if (found == ends.end()) return;
  for (mvkNetFliessweg* path : found->second) {
    // Several paths can end at the same point; those already marked or not passing the entry
    // belong to another turn. A path that contains the entry has at least one segment, so back()
    // below is valid.
    if (path->handledMark || !flowPathContainsSegment(path, entry)) continue;
    const auto& segments = path->getTeilstrecken();
    const mvkNetTeilstrecke* last = segments.back();
    const bool onlyThePoint =
        last->getBauteile().size() == 1 && last->getBauteile().front()->getType() == kTwVerbraucher;
    // When the last segment holds nothing but the point, the path must also have come through the
    // parent of this walk. That tells apart paths which reach one point through different
    // segments.
    if (onlyThePoint) {
      const mvkNetTeilstrecke* before = segments.size() > 1 ? segments[segments.size() - 2] : nullptr;
      if (before != parent) continue;
    }
    // One path for each end segment and walk is enough; further paths to the same point stay open
    // for another branch.
    path->handledMark = 1;
    return;
  }
}

// The lines the decisions read of the paths ahead, stage by stage: the path's end, the end's kind, a
// draw-off point's mode and usages (each a miss in a large network).
void usageUnitResolvePrefetch(const std::vector<mvkNetFliessweg*>& supply, size_t k) {
  // Each stage reads what an earlier one has fetched, so the distances need to fall from kSegment
  // over kComponents to kRecords to be of use. Results do not depend on them.
  if (k + NetPrefetchDistance::kSegment < supply.size())
    netPrefetchLine(&supply[k + NetPrefetchDistance::kSegment]->endBauteil);
  if (k + NetPrefetchDistance::kComponents < supply.size())
    if (const mvkNetBauteil* end = supply[k + NetPrefetchDistance::kComponents]->endBauteil) {
      netPrefetchLine(end);
      netPrefetchLine(&end->typeCode);
    }
  if (k + NetPrefetchDistance::kRecords < supply.size())
    if (const mvkNetBauteil* end = supply[k + NetPrefetchDistance::kRecords]->endBauteil;
        end && typeid(*end) == typeid(Verbraucher)) {
      // The exact typeid match makes the static_cast valid; an object of a derived class merely
      // goes without prefetching.
      const auto* point = static_cast<const Verbraucher*>(end);
      netPrefetchLine(&point->own);
      netPrefetchLine(&point->resolvedUsage);
      netPrefetchLine(&point->presetUsage);
    }
}

// Decisions of the points in automatic mode outside units: their preset, else counted.
void usageUnitResolveOutside(const std::vector<mvkNetFliessweg*>& supply, bool usePreset,
                             bool onlyOutsideUnits) {
  for (size_t k = 0; k < supply.size(); ++k) {
    usageUnitResolvePrefetch(supply, k);
    mvkNetFliessweg* path = supply[k];
    Verbraucher* point = usageUnitPoint(path->endBauteil);
    // Modes 0 and 1 are set by hand, and their resolved usage is not touched here.
    if (!point || point->own.peakFlowMode != 2) continue;
    // Points in units were already decided by usageUnitSelect, and writing 1 here would undo that
    // choice.
    if (onlyOutsideUnits && point->getUsageUnitNumber() >= 0) continue;
    // A preset of -1 means none. With usePreset, a preset of 0 leaves the point out and -1 gives
    // 1; without it the result is 1 in both cases.
    point->resolvedUsage = usePreset && point->presetUsage != -1 ? point->presetUsage : 1;
  }
}

// Starts with the automatic points counted, then lets a fixed sequence of rules drop at most one
// point each while more are counted than agreed. There are five such steps, so a large unit can
// stay above the agreed number.
void usageUnitSelect(mvkNetContainer& network, const UsageUnitPathOfEnd& pathOfEnd, Nutzungseinheit& unit,
                     int number) {
  mvkReportUtil* messages = usageUnitMessages(network);
  const int agreed = unit.simultaneousCount;
  std::vector<Verbraucher*> points;
  for (mvkNetBauteil* component : unit.bauteile)
    if (Verbraucher* point = usageUnitPoint(component)) points.push_back(point);

  int off = 0, on = 0, automatic = 0;
  Verbraucher* firstOff = nullptr;
  for (Verbraucher* point : points) {
    switch (point->own.peakFlowMode) {
      case 0:
        ++off;
        if (!firstOff) firstOff = point;
        break;
      case 1:
        ++on;
        break;
      case 2:
        ++automatic;
        break;
      default:
        break;
    }
  }
  // With 4 points, 2 of them switched off, and 3 agreed, 2 < 3 reports the error. The selection
  // still goes on, and the message refers to the first point switched off, if there is one.
  if (static_cast<int>(points.size()) - off < agreed)
    messages->addError(
        1, langText("Fehler Nutzungseinheit"),
        formatLangText("In der Nutzungseinheit %d ist die vereinbarte Nutzeranzahl von %d nicht "
                       "erreichbar\nAbhilfe: Die für Spitzendurchfluss deaktivierten "
                       "Entnahmestellen müssen wieder aktiviert werden.",
                       number, agreed),
        0, 0, firstOff, HUGE_VAL, HUGE_VAL, HUGE_VAL, false);
  // Must run before the categories are built: it discards the usages of an earlier run and
  // releases flag A, without which usageUnitCategory would skip points claimed before.
  for (Verbraucher* point : points) {
    if (point->own.peakFlowMode == 2) point->resolvedUsage = 1;
    point->setFlagA(0);
  }

  static const char* const kCodes[] = {"WT", "DU", "BW", "BI", "UR", "AV"};
  // The order must match kCodes, since these values index the categories filled from it. A point
  // with another code is in no category and is not dropped by the rules.
  enum { kWt, kDu, kBw, kBi, kUr, kAv };
  std::vector<mvkNetBauteil*> categories[std::size(kCodes)];
  for (size_t i = 0; i < std::size(kCodes); ++i) usageUnitCategory(pathOfEnd, unit, kCodes[i], categories[i]);
  auto pointAt = [&](int category, size_t index) {
    // usageUnitCategory stores nothing but Verbraucher objects, so the cast needs no check.
    return static_cast<Verbraucher*>(categories[category][index]);
  };
  int counting = on + automatic;

  // A shower beside a bath is not used at the same time.
  if (!categories[kDu].empty() && !categories[kBw].empty() && pointAt(kBw, 0)->getUsageCount() == 1 &&
      pointAt(kDu, 0)->own.peakFlowMode == 2 && counting > agreed) {
    // Say shower, bath and one washbasin are automatic, the bath's usage count is 1 and 2 are
    // agreed: counting is 3, the shower gets 0, counting falls to 2, and the rules below no longer
    // apply.
    pointAt(kDu, 0)->resolvedUsage = 0;
    --counting;
  }
  // Of two washbasins one is used at a time.
  if (categories[kWt].size() >= 2 && counting > agreed) {
    Verbraucher* first = pointAt(kWt, 0);
    Verbraucher* second = pointAt(kWt, 1);
    const int a = first->own.peakFlowMode, b = second->own.peakFlowMode;
    // If both are automatic the first goes, which has the longer path when both have one. If one
    // is switched on by hand the automatic one goes, and with any other pair neither does. A third
    // washbasin is not looked at.
    Verbraucher* dropped = a == 2 && b == 2   ? first
                           : a == 1 && b == 2 ? second
                           : a == 2 && b == 1 ? first
                                              : nullptr;
    if (dropped) {
      dropped->resolvedUsage = 0;
      --counting;
    }
  }
  // BI comes before UR, and counting is tested anew each time: at 5 counted and 3 agreed, one of
  // each brings it to 3, and the AV step then does nothing.
  for (int category : {static_cast<int>(kBi), static_cast<int>(kUr)})
    if (!categories[category].empty() && counting > agreed) {
      pointAt(category, 0)->resolvedUsage = 0;
      --counting;
    }
  // Counting is not lowered any more because nothing reads it after this step.
  if (!categories[kAv].empty() && counting > agreed) pointAt(kAv, 0)->resolvedUsage = 0;

  // A point left out that draws more than every counted one.
  Verbraucher* largestOff = nullptr;
  double largestOffFlow = 0, largestOnFlow = 0;
  for (Verbraucher* point : points) {
    // The larger of the point's two flows stands for it, so a point is judged by its stronger
    // side.
    const double flow = std::max(point->getQKW(), point->getQWW());
    if (point->getUsageCount() == 0) {
      // The first test lets a point with zero flow be taken too; on equal flows the earlier point
      // stays.
      if (!largestOff || flow > largestOffFlow) {
        largestOff = point;
        largestOffFlow = flow;
      }
    } else {
      largestOnFlow = std::max(largestOnFlow, flow);
    }
  }
  // The small margin keeps rounding differences between equal flows from raising the hint. Flows
  // are in cubic metres per second, so 0.0003 against 0.00015 is shown as 0.30 and 0.15 l/s.
  if (largestOff && largestOnFlow + 1e-10 < largestOffFlow)
    messages->addHint(
        4, langText("Hinweis Nutzungseinheit"),
        formatLangText("In der Nutzungseinheit %d hat die nicht berücksichtigte Entnahmestelle "
                       "Nr.%d einen höheren Durchfluss (max. %.2f l/s)\nals die berücksichtigten "
                       "Entnahmestellen (max. %.2f l/s).\nAbhilfe: Bitte überprüfen und ggf. manuell "
                       "einstellen.",
                       number, largestOff->getNumber() + 1, largestOffFlow * 1000, largestOnFlow * 1000),
        0, 0, largestOff, HUGE_VAL, HUGE_VAL, HUGE_VAL, false);
}

}  // namespace

void applyUsageUnitSelection(mvkNetContainer& network, const std::vector<mvkNetFliessweg*>* given) {
  // The caller's list or the cursor's itself, no copy (fresh pages each run in a large network).
  const mvkNetFliesswegIterator cursor(given ? nullptr : &network, 0);
  const std::vector<mvkNetFliessweg*>& supply = given ? *given : cursor.getItems();
  C1988Config& config = getC1988Config();
  // Without the method that considers units, unit membership is ignored: for the methods named
  // below, automatic points take their preset or 1, and for other methods nothing is written.
  if (config.method != C1988Config::kDin1988_300 || !config.considerNe) {
    const int method = config.method;
    if (method == C1988Config::kDin1988_3 || method == C1988Config::kVewin ||
        method == C1988Config::kDin1988_300 || method == C1988Config::kSvgw)
      usageUnitResolveOutside(supply, true, false);
    return;
  }
  // Only the units read the map.
  const UsageUnitPathOfEnd pathOfEnd =
      config.usageUnits.empty() ? UsageUnitPathOfEnd() : usageUnitPathsOfEnds(supply);
  // The units are numbered from 1 in the messages, from 0 in the container.
  for (size_t i = 0; i < config.usageUnits.size(); ++i)
    usageUnitSelect(network, pathOfEnd, *config.usageUnits.getAt(i), static_cast<int>(i) + 1);
  // Under this method presets are ignored, so automatic points outside the units simply count.
  usageUnitResolveOutside(supply, false, true);
}

void applyUsageUnitFlows(mvkNetContainer& network, const std::vector<mvkNetFliessweg*>& paths) {
  NutzungseinheitContainer& units = getC1988Config().usageUnits;
  if (units.empty()) return;
  mvkReportUtil* messages = usageUnitMessages(network);
  usageUnitCollectPaths(network, units);
  for (size_t i = 0; i < units.size(); ++i) {
    Nutzungseinheit& unit = *units.getAt(i);
    // A unit spread over several subnets is reported, but its flows are still calculated.
    if (!unit.liesInOneSubnet())
      messages->addError(
          1, langText("Fehler Nutzungseinheit"),
          formatLangText("Die Nutzungseinheit Nr. %d ist auf mehrere Teilnetze verteilt. Das kann "
                         "zu Bemessungs-Fehlern führen.\nAbhilfe: Nutzungseinheiten sind nur "
                         "innerhalb von Teilnetzen zu definieren.",
                         static_cast<int>(i) + 1),
          0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  }

  // Each unit's calculated flows on its entry segment and below.
  const std::vector<mvkNetFliessweg*> supply = usageUnitSupplyPaths(network);
  // Both passes below skip marked paths, so leftovers from an earlier run would make units
  // disappear from the result.
  usageUnitClearHandled(supply);
  std::vector<int32_t> indices;
  for (mvkNetFliessweg* path : supply) {
    if (path->handledMark || !usageUnitEndsInUnit(*path)) continue;
    mvkNetTeilstrecke* entry = usageUnitEntry(*path);
    if (!entry) continue;
    indices.clear();
    collectUsageUnitIndices(entry, indices);
    // One entry segment can lead to several units, and each of them adds its flows there. Negative
    // indices are sorted out before the cast, which would make them huge.
    for (int32_t index : indices) {
      Nutzungseinheit* unit = index >= 0 ? units.getAt(static_cast<size_t>(index)) : nullptr;
      if (!unit) continue;
      // Cold and warm are tested separately, so a unit gets flows only for a medium that the entry
      // really carries as counted draw-off.
      if (entry->getFlowParts().FindByFlags(kUsageUnitColdDrawOff)) {
        unit->addCalculatedFlows(true, entry);
        unit->markColdPaths();
      }
      if (entry->getFlowParts().FindByFlags(kUsageUnitWarmDrawOff)) {
        unit->addCalculatedFlows(false, entry);
        unit->markWarmPaths();
      }
    }
  }

  // Each entry's calculated flows once to every segment above it.
  for (mvkNetFliessweg* path : paths) path->handledMark = 0;
  const UsageUnitPathsOfEnd ends = usageUnitIndexPaths(paths);
  for (mvkNetFliessweg* path : paths) {
    if (path->handledMark || !usageUnitEndsInUnit(*path)) continue;
    size_t position = 0;
    mvkNetTeilstrecke* entry = usageUnitEntry(*path, &position);
    if (!entry) continue;
    // A path that begins with its entry has no segment above it; the parent is then null and the
    // loop below does not run.
    mvkNetTeilstrecke* parent = position > 0 ? path->getTeilstrecken()[position - 1] : nullptr;
    // Marks the paths that reach their points through this same entry. Otherwise each of them
    // would add the entry's flows to the shared segments above once more.
    usageUnitMarkHandled(entry, ends, parent, entry);
    // Testing before decrementing keeps the unsigned index from running below 0: with the entry at
    // position 3, segments 2, 1 and 0 are visited.
    for (size_t i = position; i-- > 0;)
      path->getTeilstrecken()[i]->getFlowParts().AddResultFlows(entry->getFlowParts());
  }

  // Segments that also feed points outside units keep their curve value.
  for (const mvkNetFliessweg* path : paths) {
    const auto& segments = path->getTeilstrecken();
    if (segments.empty() || usageUnitEndsInUnit(*path) || !path->hasOpenEnd() ||
        path->endBauteil->getType() == kTwHydrant)
      continue;
    // Only -1 becomes -2, so segments belonging to a unit keep their index. As both values are
    // negative, the change does not affect usageUnitEndsInUnit for the paths still to come.
    for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment)
      if ((*segment)->getFlowParts().SumCalculatedFlow() > 0 && (*segment)->usageUnitIndex == -1)
        (*segment)->usageUnitIndex = -2;
  }
  // Leaves the supply paths unmarked for whoever uses the mark next.
  usageUnitClearHandled(supply);
}

// Does not clear flag A, so a second call with the same code finds nothing until the flags are
// reset. The path map is built anew on each call.
void collectCategory(mvkNetContainer& network, Nutzungseinheit& unit, const std::string& code,
                     std::vector<mvkNetBauteil*>& out) {
  usageUnitCategory(usageUnitPathsOfEnds(usageUnitSupplyPaths(network)), unit, code, out);
}

// Searches the supply paths in order and returns the first match. For many components a map as in
// usageUnitPathsOfEnds avoids repeating the search.
mvkNetFliessweg* findFlowPathOfEnd(mvkNetContainer& network, const mvkNetBauteil* component) {
  for (mvkNetFliessweg* path : usageUnitSupplyPaths(network))
    if (path->endBauteil == component) return path;
  return nullptr;
}

// Builds the index for this one call; applyUsageUnitFlows builds it once and calls the inner
// function in its loop instead.
void markHandledPaths(mvkNetTeilstrecke* entry, const std::vector<mvkNetFliessweg*>& paths,
                      mvkNetTeilstrecke* parent, mvkNetTeilstrecke* segment) {
  usageUnitMarkHandled(entry, usageUnitIndexPaths(paths), parent, segment);
}

// A null path contains nothing and gives false.
bool flowPathContainsSegment(const mvkNetFliessweg* path, const mvkNetTeilstrecke* segment) {
  return path && path->containsTeilstrecke(segment);
}
