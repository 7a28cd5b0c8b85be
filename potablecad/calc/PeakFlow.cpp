/*
 * Works out the peak flow of the network's pipe segments by the configured sizing rule.
 * collectSegmentFlowParts must run first: it empties the segments' flow parts, then adds what
 * stands at each supply path's end to the segments along that path. calculatePeakFlows then turns
 * these sums into calcRecord.peakFlow and copies the result to the components. Both passes can
 * share one grouping from segmentsByLevel, highest sub-net level first. Flows are kept in m³/s,
 * while the curve formulas work in l/s, hence the factors 1000 and 0.001.
 */
#include "PeakFlow.h"

#include "Config1988.h"
#include "Fliessweg.h"
#include "FluxContainer.h"
#include "Hydrant.h"
#include "MarvekVars.h"
#include "Mischer.h"
#include "ModuleHelpers.h"
#include "MvkSubStr.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "Nutzungseinheit.h"
#include "PartialFlux.h"
#include "PotableVars.h"
#include "ReportUtil.h"
#include "SegmentPrefetch.h"
#include "Strangausgang.h"
#include "Teilstrecke.h"
#include "UsageUnitSizing.h"
#include "Verbraucher.h"
#include "Wassererwaermer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <unordered_set>
#include <vector>

namespace {

// Temperatures are kept in kelvin; the messages in splitMixedWaterFlows subtract this to show °C.
constexpr double kPeakFlowKelvin = 273.15;

// The current Anlage's list takes precedence over the network's own. The result may be null, which
// peakFlowHint and peakFlowError accept.
mvkReportUtil* peakFlowMessages(mvkNetContainer& network) {
  return network.currentAnlage ? network.currentAnlage->getReportList() : network.getReportList();
}

// Without a message list the hint is dropped. The title is translated here, so callers pass it
// raw, but they must pass the text already translated.
void peakFlowHint(mvkReportUtil* messages, int level, const char* title, const std::string& text, bool merge,
                  mvkNetObject* object = nullptr) {
  if (messages)
    messages->addHint(level, langText(title), text, 0, 0, object, HUGE_VAL, HUGE_VAL, HUGE_VAL, merge);
}

void peakFlowError(mvkReportUtil* messages, int level, const char* title, const std::string& text, bool merge,
                   mvkNetObject* object = nullptr) {
  if (messages)
    messages->addError(level, langText(title), text, 0, 0, object, HUGE_VAL, HUGE_VAL, HUGE_VAL, merge);
}

// The peak of V against the summed flow x (l/s): 0 below 0, never above x; in m³/s.
double peakFlowLimited(double v, double x) {
  return (v < 0 ? 0.0 : std::min(v, x)) * 0.001;
}

// Adds the end component's flow parts of one path; false for an end that adds none.
bool peakFlowAddEndParts(mvkNetFliessweg& path, FluxContainer& parts) {
  // A true result tells collectSegmentFlowParts to go on and spread the parts over the path. An
  // end whose type code and real class disagree counts as adding nothing.
  mvkNetBauteil* end = path.endBauteil;
  if (!end) return false;
  switch (end->getType()) {
    case kTwVerbraucher:
      if (auto* point = dynamic_cast<Verbraucher*>(end)) {
        // Only the draw-off point is given the path's medium; the hydrant and the outlet add their
        // parts without it.
        point->addFlowParts(parts, path.calcRecord.mediumFlags);
        return true;
      }
      return false;
    case kTwHydrant:
      if (auto* hydrant = dynamic_cast<Hydrant*>(end)) {
        hydrant->addFlowParts(parts);
        return true;
      }
      return false;
    case kTwStrangausgang:
      if (auto* outlet = dynamic_cast<Strangausgang*>(end)) {
        outlet->addFlowParts(parts);
        return true;
      }
      return false;
    default:
      return false;
  }
}

// Needed again after limitWaterHeaterFlows, because the components hold their own copy of the flow
// and would otherwise keep the unlimited one.
void peakFlowCopyToBauteile(mvkNetTeilstrecke& segment) {
  for (mvkNetBauteil* component : segment.getBauteile())
    if (component && component->calcRecord) component->calcRecord->peakFlow = segment.calcRecord.peakFlow;
}

// A water heater whose flow is limited.
bool peakFlowIsLimitingHeater(mvkNetBauteil* component) {
  if (!component || component->getType() != kTwWassererwaermer) return false;
  auto* heater = dynamic_cast<Wassererwaermer*>(component);
  return heater && heater->hasFlowLimit();
}

// Copies the segment's peak flow to its components, and tells whether one limits its flow.
bool peakFlowCopyFindingLimits(mvkNetTeilstrecke& segment) {
  bool limits = false;
  for (mvkNetBauteil* component : segment.getBauteile()) {
    if (component && component->calcRecord) component->calcRecord->peakFlow = segment.calcRecord.peakFlow;
    // Once a limit is found the heater test is skipped, but the loop must run on so that the
    // remaining components still get their flow.
    limits = limits || peakFlowIsLimitingHeater(component);
  }
  return limits;
}

// The simultaneous flow of the counted draw-off parts by building type.
double peakFlowDinCurves(const FluxContainer& parts, bool buildingMax, mvkReportUtil* messages) {
  constexpr int kCountedDrawOff = PartialFlux::kDrawOff | PartialFlux::kCounted;
  double peak = 0;
  // In this mode the whole flow is put through the curve of each building type present and the
  // largest result counts. Otherwise each type's curve sees only its own flow and the results are
  // added up.
  if (buildingMax) {
    const double total = parts.SumColdFlow(kCountedDrawOff) + parts.SumWarmFlow(kCountedDrawOff);
    const double largest = parts.MaxSingleFlowWithType(kCountedDrawOff);
    for (int type = 1; type <= 10; ++type) {
      if (!parts.HasBuildingType(type)) continue;
      double value;
      if (type == 7) {
        const double special = parts.SumFlow(7, kCountedDrawOff);
        // Type 7 has no curve: the ratio of its weighted to its plain flow is applied to the
        // total. With 0.001 weighted, 0.002 plain and a total of 0.004 this gives 0.002. A plain
        // sum of 0 would divide by zero, so the ratio is then 1.
        value = (special == 0 ? 1.0 : parts.SumWeightedSpecialFlow(kCountedDrawOff) / special) * total;
      } else {
        value = simultaneousFlowDin(type, total, largest, messages);
      }
      peak = std::max(peak, value);
    }
  } else {
    for (int type = 1; type <= 10; ++type) {
      if (!parts.HasBuildingType(type)) continue;
      peak += type == 7
                  ? parts.SumWeightedSpecialFlow(kCountedDrawOff)
                  : simultaneousFlowDin(type, parts.SumFlow(static_cast<uint32_t>(type), kCountedDrawOff),
                                        parts.MaxSingleFlow(type, kCountedDrawOff), messages);
    }
  }
  return peak;
}

// The segments at a path's end that the paths before it did not pass (most are shared with them).
constexpr size_t kPeakFlowOwnSegments = 2;

// Asks, stage by stage, for what the level test and the ends read of the paths ahead: the path, its
// segment list, its first segment's level and its end's kind (each a miss in a large network); then
// what the end's flow parts read of a draw-off point and the path's own last segments (their lines of
// the flow parts and building type, then their flow-part containers), which no path before touched.
void peakFlowPrefetchPaths(const std::vector<mvkNetFliessweg*>& paths, size_t k) {
  // The four stages look different distances ahead, and a stage is skipped once it would pass the
  // end of the list. They only warm the cache; no result depends on them.
  if (k + NetPrefetchDistance::kSegment < paths.size()) {
    const mvkNetFliessweg* path = paths[k + NetPrefetchDistance::kSegment];
    netPrefetchLine(&path->calcRecord.mediumFlags);
    netPrefetchLine(&path->teilstrecken);
    netPrefetchLine(&path->endBauteil);
  }
  if (k + NetPrefetchDistance::kList < paths.size()) {
    // This stage has to read the list's pointers out of the path, the line that the kSegment stage
    // asked for.
    const std::vector<mvkNetTeilstrecke*>& segments = paths[k + NetPrefetchDistance::kList]->teilstrecken;
    netPrefetchLine(segments.data());
    if (!segments.empty()) netPrefetchLine(&segments.back());
  }
  if (k + NetPrefetchDistance::kComponents < paths.size()) {
    const mvkNetFliessweg* path = paths[k + NetPrefetchDistance::kComponents];
    const std::vector<mvkNetTeilstrecke*>& segments = path->teilstrecken;
    if (!segments.empty()) netPrefetchLine(&segments.front()->subNetLevel);
    for (size_t j = netLastSegmentsFrom(segments, kPeakFlowOwnSegments); j < segments.size(); ++j) {
      netPrefetchLine(&segments[j]->flowParts);
      netPrefetchLine(&segments[j]->localBuildingType);
    }
    if (path->endBauteil) {
      netPrefetchLine(path->endBauteil);
      netPrefetchLine(&path->endBauteil->typeCode);
    }
  }
  if (k + NetPrefetchDistance::kRecords < paths.size()) {
    const mvkNetFliessweg* path = paths[k + NetPrefetchDistance::kRecords];
    const std::vector<mvkNetTeilstrecke*>& segments = path->teilstrecken;
    for (size_t j = netLastSegmentsFrom(segments, kPeakFlowOwnSegments); j < segments.size(); ++j)
      if (const FluxContainer* parts = segments[j]->flowParts.get()) netPrefetchLine(parts);
    // The exact type test makes the static_cast valid and is cheaper than a dynamic_cast. An
    // object of a derived class merely goes without the prefetch.
    if (const mvkNetBauteil* end = path->endBauteil; end && typeid(*end) == typeid(Verbraucher)) {
      const auto* point = static_cast<const Verbraucher*>(end);
      netPrefetchLine(&point->kind);
      netPrefetchLine(&point->own);
      netPrefetchLine(&point->coldPipes);
      netPrefetchLine(&point->getConnections());
      netPrefetchLine(&point->fixture);
    }
  }
}

// The connection checks' lines, stage by stage: a segment's component list, its components' first lines
// (a pipe's check reads nothing more), a draw-off point's counts. The whole segment and the components'
// records, which the checks do not read, are left alone.
class PeakFlowConnectionsPrefetch {
 public:
  // Only a reference is kept, so the list must outlive this object and must not be a temporary.
  explicit PeakFlowConnectionsPrefetch(const std::vector<mvkNetTeilstrecke*>& segments)
      : segments_(segments) {}

  void ahead(size_t i) const {
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kSegment))
      netPrefetchLine(&segment->bauteile);
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kList))
      netPrefetchLine(segment->bauteile.data());
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kComponents))
      for (const mvkNetBauteil* component : segment->bauteile) netPrefetchLine(component);
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kRecords))
      for (const mvkNetBauteil* component : segment->bauteile)
        if (component && typeid(*component) == typeid(Verbraucher)) {
          const auto* point = static_cast<const Verbraucher*>(component);
          netPrefetchLine(&point->usageUnitNumber);
          netPrefetchLine(&point->coldPipes);
          netPrefetchLine(&point->getConnections());
        }
  }

 private:
  // Gives null past the end of the list, so the stages in ahead need no bounds checks of their
  // own.
  const mvkNetTeilstrecke* at(size_t i) const { return i < segments_.size() ? segments_[i] : nullptr; }

  const std::vector<mvkNetTeilstrecke*>& segments_;
};

// The flow parts' reset writes a segment's line of its flow parts and unit marks and its container:
// those lines only (not the peak flow's, which FlowPartsPrefetch adds for the passes after).
class PeakFlowResetPrefetch {
 public:
  // Keeps a reference as well; the caller's level list must stay alive during the loop.
  explicit PeakFlowResetPrefetch(const std::vector<mvkNetTeilstrecke*>& segments) : segments_(segments) {}

  void ahead(size_t i) const {
    if (i + NetPrefetchDistance::kSegment < segments_.size())
      netPrefetchLine(&segments_[i + NetPrefetchDistance::kSegment]->flowParts);
    if (i + NetPrefetchDistance::kList < segments_.size())
      if (const FluxContainer* parts = segments_[i + NetPrefetchDistance::kList]->flowParts.get())
        netPrefetchLine(parts);
  }

 private:
  const std::vector<mvkNetTeilstrecke*>& segments_;
};

}  // namespace

// Returns the segments grouped by sub-net level, highest first. Empty groups at the top are cut
// off but those in between stay, so the level of group g is size - 1 - g: levels 0, 0 and 2 give
// three groups with 1, 0 and 2 segments. collectorLevels may supply levels read earlier; it must
// run parallel to the first supply path's segments and is ignored if the sizes differ.
SegmentsByLevel segmentsByLevel(mvkNetContainer& network, const std::vector<uint16_t>* collectorLevels) {
  mvkNetTeilstreckeIterator cursor(&network);
  const mvkNetFliessweg* collector =
      network.getSupplyList().exists() ? network.getSupplyList().head->path.get() : nullptr;
  const std::vector<mvkNetTeilstrecke*>* known =
      collector && collectorLevels && collectorLevels->size() == collector->teilstrecken.size()
          ? &collector->teilstrecken
          : nullptr;
  // One walk: grouped by level from the lowest, then turned round.
  SegmentsByLevel levels;
  if (known) {
    // Counting first lets each group reserve its room once. Levels 0, 1, 0 give the counts 2 and
    // 1.
    std::vector<size_t> counts;
    for (const uint16_t level : *collectorLevels) {
      if (level >= counts.size()) counts.resize(level + 1u);
      ++counts[level];
    }
    levels.resize(counts.size());
    for (size_t i = 0; i < counts.size(); ++i) levels[i].reserve(counts[i]);
  }
  const std::vector<mvkNetTeilstrecke*>& items = cursor.getItems();
  for (size_t i = 0; i < items.size(); ++i) {
    mvkNetTeilstrecke* segment = items[i];
    if (!segment) continue;
    // The level read earlier is used only if the same segment stands at the same place in both
    // lists; this spares loading the segment itself. Otherwise the segment's own field decides.
    const int level =
        known && i < known->size() && (*known)[i] == segment ? (*collectorLevels)[i] : segment->subNetLevel;
    // A negative level would wrap to a huge index, so it is put in group 0.
    const auto index = static_cast<size_t>(std::max<int>(level, 0));
    if (index >= levels.size()) levels.resize(index + 1);
    levels[index].push_back(segment);
  }
  while (!levels.empty() && levels.back().empty()) levels.pop_back();
  // Empty top groups must be gone before the turn, or they would end up at the front and the first
  // group would not be the highest level.
  std::reverse(levels.begin(), levels.end());
  return levels;
}

namespace {

// The grouping a caller made, or one made here into `made`.
const SegmentsByLevel& peakFlowLevels(mvkNetContainer& network, const SegmentsByLevel* known,
                                      SegmentsByLevel& made) {
  // The result refers either to the caller's grouping or to `made`, so `made` has to live as long
  // as the result is used.
  if (known) return *known;
  made = segmentsByLevel(network);
  return made;
}

}  // namespace

// Rebuilds the flow parts of the segments from scratch. The order matters: connections are
// checked, containers emptied and unit marks cleared, then the usage units are checked and
// selected, then the path ends are added, and last the usage unit flows are applied to the
// finished sums. Any grouping passed in must cover the segments on the supply paths, since only
// grouped segments get their container here.
void collectSegmentFlowParts(mvkNetContainer& network, const SegmentsByLevel* known) {
  C1988Config& config = getC1988Config();
  mvkReportUtil* messages = peakFlowMessages(network);
  SegmentsByLevel made;
  const SegmentsByLevel& levels = peakFlowLevels(network, known, made);
  // An empty network gives -1, so the level loop below does not run.
  const int highest = static_cast<int>(levels.size()) - 1;

  // Across sub-nets the usage units need the complete paths from the main network.
  // The cursor's list itself, no copy: at 100,000 segments a copy is fresh pages each run.
  const mvkNetFliesswegIterator supplyCursor(&network, 0);
  // This refers to the cursor's own list, so the cursor must stay alive until the end of the
  // function.
  const std::vector<mvkNetFliessweg*>& supply = supplyCursor.getItems();
  std::vector<std::unique_ptr<mvkNetFliessweg>> linked;
  std::vector<mvkNetFliessweg*> linkedPaths;
  if (highest > 0) {
    // `linked` owns the joined paths and linkedPaths only points into them; both are needed until
    // applyUsageUnitFlows has run.
    buildLinkedFliesswege(network, linked);
    for (const auto& path : linked) linkedPaths.push_back(path.get());
  }
  // Only the usage unit steps use these paths. The end parts below are still spread along the
  // supply paths, level by level.
  const std::vector<mvkNetFliessweg*>& paths = highest > 0 ? linkedPaths : supply;

  for (const auto& level : levels) {
    const PeakFlowConnectionsPrefetch prefetch(level);
    for (size_t i = 0; i < level.size(); ++i) {
      prefetch.ahead(i);
      for (mvkNetBauteil* component : level[i]->getBauteile())
        if (component) component->checkConnections();
    }
  }
  // The segments' first parts (a network's first run) come from one store, not each from the heap.
  size_t segmentCount = 0;
  for (const auto& level : levels) segmentCount += level.size();
  // About two parts a segment and their lists: a large network's first block is whole huge pages.
  const auto store = std::make_shared<FluxPartStore>(segmentCount * 2 * (sizeof(PartialFlux) + 16));
  for (const auto& level : levels) {
    const PeakFlowResetPrefetch prefetch(level);
    for (size_t i = 0; i < level.size(); ++i) {
      prefetch.ahead(i);
      mvkNetTeilstrecke* segment = level[i];
      // A container from an earlier run is emptied and used again. After this loop every grouped
      // segment has one, and the adding loop below relies on that when it dereferences flowParts
      // of the segments ahead.
      if (segment->flowParts)
        segment->flowParts->RemoveAll();
      else
        segment->flowParts = std::make_unique<FluxContainer>();
      segment->flowParts->drawFrom(store);
      // A run's unit marks start afresh (a comparison sizes twice).
      segment->usageUnitIndex = -1;
      // Together with the index of -1 this puts the segment back into the state of belonging to no
      // usage unit, so marks of a previous run cannot steer peakFlowDin.
      segment->usageUnitMark = 0;
    }
  }

  const bool din300 = config.method == C1988Config::kDin1988_300;
  if (din300) {
    // The references are checked only when usage units are to be considered. If units are defined
    // but switched off, the user is told that the curves alone decide.
    if (config.considerNe)
      config.usageUnits.checkReferences(network, paths);
    else if (!config.usageUnits.empty())
      peakFlowHint(messages, 2, "Hinweis Nutzungseinheit",
                   langText("In der Konfiguration wurde die \"Nutzungseinheit berücksichtigen\" "
                            "abgeschaltet.\nDie Berechnung erfolgt nur anhand der Gleichzeitigkeitskurven"),
                   false);
  }

  applyUsageUnitSelection(network, &supply);

  FluxContainer scratch;
  // A path belongs to the level of its first segment, so each supply path is handled in at most
  // one round and the higher sub-nets come before the main network.
  for (int level = highest; level >= 0; --level) {
    for (size_t k = 0; k < supply.size(); ++k) {
      peakFlowPrefetchPaths(supply, k);
      mvkNetFliessweg* path = supply[k];
      const auto& segments = path->getTeilstrecken();
      if (segments.empty() || segments.front()->subNetLevel != level) continue;
      // Paths without an end component, or closed off by a kTwAbschluss, bring no flow.
      if (!path->endBauteil || path->endBauteil->getType() == kTwAbschluss) continue;
      if (!peakFlowAddEndParts(*path, scratch)) continue;
      // The end's parts carry the whole mixed flow; the split leaves only the share that reaches
      // the mixer by this path. It must happen before the parts are added to the segments.
      if (path->calcRecord.mediumFlags == kTwMisch) {
        mvkNetTeilstreckeIterator cursor(path, false);
        splitMixedWaterFlows(cursor, scratch, messages);
      }
      // Each segment's container, its list and first part are asked for ahead (misses near the path's end).
      for (size_t j = 0; j < segments.size(); ++j) {
        // Each stage reads what the one before it fetched: six ahead the pointer to the container,
        // three ahead the container, one ahead its first part.
        if (j + 6 < segments.size()) netPrefetchLine(&segments[j + 6]->flowParts);
        if (j + 3 < segments.size()) netPrefetchLine(segments[j + 3]->flowParts.get());
        if (j + 1 < segments.size()) {
          const FluxContainer& next = *segments[j + 1]->flowParts;
          if (next.GetCount() > 0) netPrefetchLine(next.GetAt(0));
        }
        segments[j]->getFlowParts().AddContainer(scratch);
      }
    }
  }

  // Comes after all paths are added, because the usage unit flows build on complete segment sums.
  if (din300 && config.considerNe) applyUsageUnitFlows(network, paths);
}

// Reads only the flow parts already on the segments, so collectSegmentFlowParts must have run
// since the last change to the network. A method without a case here leaves the peak flows as they
// are.
void calculatePeakFlows(mvkNetContainer& network, const SegmentsByLevel* levels) {
  switch (getC1988Config().method) {
    case C1988Config::kVewin:
      peakFlowVewin(network, levels);
      break;
    case C1988Config::kDin1988_3:
    case C1988Config::kDin1988_300:
      peakFlowDin(network, levels);
      break;
    case C1988Config::kSvgw:
      peakFlowSvgw(network, levels);
      break;
    default:
      break;
  }
}

void peakFlowDin(mvkNetContainer& network, const SegmentsByLevel* known) {
  int buildingMax = 1;
  // If the drawing variable cannot be read, the largest-type mode of peakFlowDinCurves applies.
  if (!getPotableVars().getInt("TW_BUILDINGMAX", &buildingMax, kVarsDrawing)) buildingMax = 1;
  const bool din300 = getC1988Config().method == C1988Config::kDin1988_300;
  mvkReportUtil* messages = peakFlowMessages(network);
  SegmentsByLevel made;
  const SegmentsByLevel& levels = peakFlowLevels(network, known, made);
  bool limits = false;
  for (const auto& level : levels) {
    const FlowPartsPrefetch prefetch(level);
    for (size_t i = 0; i < level.size(); ++i) {
      prefetch.ahead(i);
      mvkNetTeilstrecke* segment = level[i];
      const FluxContainer& parts = segment->getFlowParts();
      const double largestDrawOff = parts.MaxSingleFlowWithType(PartialFlux::kDrawOff);
      // The curve may fall below what one tap needs. A single 0.3 l/s tap in building type 1 gives
      // about 0.24 l/s under DIN 1988-300, which is raised to 0.3 here.
      double peak = std::max(peakFlowDinCurves(parts, buildingMax != 0, messages), largestDrawOff);
      const double calculated = din300 ? parts.SumCalculatedFlow() : 0.0;
      if (calculated > 0) {
        // With an index of 0 or more the calculated flow replaces the curve value; with -1 it can
        // only lower it. For a curve value of 0.5 l/s and a calculated 0.7, the first case gives
        // 0.7 and the second 0.5. Below -1 the curve value stands. The largest draw-off remains
        // the lower bound in each case.
        if (segment->usageUnitIndex >= 0)
          peak = std::max(calculated, largestDrawOff);
        else if (segment->usageUnitIndex == -1)
          peak = std::max(std::min(peak, calculated), largestDrawOff);
      }
      // Continuous flow is added in full after the curves, so no simultaneity reduction touches
      // it.
      peak += parts.SumContinuousFlow(0);
      segment->calcRecord.peakFlow = std::max(peak, parts.SumContinuousColdFlow());
      // While the segment is at hand; a limit found changes the flows afterwards, copied again then.
      limits = peakFlowCopyFindingLimits(*segment) || limits;
    }
  }
  // Limits must wait until all segments have their flow, since they act on the children of the
  // heater's segment too. The components were given the unlimited values in the loop, hence the
  // second copy.
  if (!limits) return;
  limitWaterHeaterFlows(network);
  for (const auto& level : levels)
    for (mvkNetTeilstrecke* segment : level) peakFlowCopyToBauteile(*segment);
}

void peakFlowSvgw(mvkNetContainer& network, const SegmentsByLevel* known) {
  mvkReportUtil* messages = peakFlowMessages(network);
  SegmentsByLevel made;
  for (const auto& level : peakFlowLevels(network, known, made))
    for (mvkNetTeilstrecke* segment : level) {
      const FluxContainer& parts = segment->getFlowParts();
      const double x =
          (parts.SumColdFlow(PartialFlux::kCounted) + parts.SumWarmFlow(PartialFlux::kCounted)) * 1000;
      const double largest = parts.MaxSingleFlowWithType(PartialFlux::kDrawOff) * 1000;
      // Rounding keeps a tap of 0.3 l/s held in single precision, such as 0.30000001, on the right
      // side of the 0.3 test.
      const double largest4 = roundToDecimals(largest, 4);
      double v;
      // The largest draw-off chooses the curve. Small taps leave the straight line v = x at 0.3
      // l/s, larger ones at 0.5, and from 15 l/s on both use the same formula.
      if (largest4 <= 0.3)
        v = x <= 0.3 ? x : 0.459 * std::pow(x, 0.353);
      else if (x <= 0.5)
        v = x;
      else if (x < 15)
        v = 0.598 * std::pow(x, 0.257);
      else
        v = 0.459 * std::pow(x, 0.353);
      // This only informs the user; the curve is still applied beyond its range.
      if (x > 300)
        peakFlowHint(messages, 1, "Hinweis Gleichzeitigkeit",
                     langText("Die Gleichzeitigkeitskurven sind nur gültig bis 300 l/s.\nDie Bemessung der "
                              "Rohrleitungen erfolgt auf eigene Verantwortung."),
                     true);
      // The segment must at least carry its largest single draw-off.
      v = std::max(v, largest);
      segment->calcRecord.peakFlow = parts.SumContinuousFlow(0) + v * 0.001 + parts.SumContinuousColdFlow();
      peakFlowCopyToBauteile(*segment);
    }
}

void peakFlowVewin(mvkNetContainer& network, const SegmentsByLevel* known) {
  SegmentsByLevel made;
  for (const auto& level : peakFlowLevels(network, known, made))
    for (mvkNetTeilstrecke* segment : level) {
      const FluxContainer& parts = segment->getFlowParts();
      const double square = parts.SumNlSquareUnits(PartialFlux::kCounted);
      const double fourth = parts.SumNlFourthPowerUnits();
      const double continuous =
          parts.SumColdFlow(PartialFlux::kContinuous) + parts.SumWarmFlow(PartialFlux::kContinuous);
      // With 4 square units, 16 fourth-power units and no continuous flow this is 0.083 * 2 +
      // 0.417 * 2 = 1 l/s, or 0.001 m³/s. The lower bound of 0 keeps the roots from turning a
      // negative sum into NaN.
      double v = (0.083 * std::sqrt(std::max(square, 0.0)) + 0.417 * std::pow(std::max(fourth, 0.0), 0.25) +
                  continuous * 1000) *
                 0.001;
      v = std::max(v, parts.MaxSingleFlowWithType(PartialFlux::kDrawOff));
      segment->calcRecord.peakFlow = std::max(v, parts.SumContinuousColdFlow() + continuous);
      peakFlowCopyToBauteile(*segment);
    }
}

// The largest single flow matters only under DIN 1988-3; the DIN 1988-300 curves depend on the
// summed flow alone.
double simultaneousFlowDin(int buildingType, double sumFlow, double maxSingleFlow, mvkReportUtil* messages) {
  if (getC1988Config().method == C1988Config::kDin1988_300)
    return simultaneousFlowDin1988_300(buildingType, sumFlow, messages);
  return simultaneousFlowDin1988_3(buildingType, sumFlow, maxSingleFlow, messages);
}

double simultaneousFlowDin1988_300(int buildingType, double sumFlow, mvkReportUtil* messages) {
  struct Curve {
    double a, b, c;
  };
  // Indexed by building type. The zero rows are placeholders that keep the index aligned; types 4,
  // 7 and 10 are kept out by the tests below and never reach the formula.
  static constexpr Curve kCurves[] = {{0, 0, 0},          {1.48, 0.19, 0.94}, {0.91, 0.31, 0.38},
                                      {0.70, 0.48, 0.13}, {0, 0, 0},          {0.75, 0.44, 0.18},
                                      {0.91, 0.31, 0.38}, {0, 0, 0},          {1.48, 0.19, 0.94},
                                      {1.40, 0.14, 0.92}, {0, 0, 0}};
  // The sign of the flow is dropped, so the result is not negative even for a negative sum.
  const double x = std::fabs(sumFlow * 1000);
  if (x == 0) return 0;
  // Up to and including 0.2 l/s every tap may run at once; the margin takes in the rounding of flows
  // summed from single-precision taps (0.07 + 0.13 l/s).
  if (x <= 0.2 + 1e-6) return x * 0.001;
  if (x > 500)
    peakFlowHint(messages, 1, "Hinweis Gleichzeitigkeit",
                 langText("Die Gleichzeitigkeitskurven sind nur gültig bis 500 l/s.\nDie Bemessung der "
                          "Rohrleitungen erfolgt auf eigene Verantwortung."),
                 true);
  // The starting value is the unreduced flow. It stands for type 7, for types outside the table
  // and for the unsupported ones, which are also reported.
  double v = x;
  if (buildingType == 4 || buildingType == 10) {
    peakFlowError(messages, 1, "Fehler",
                  formatLangText("Der Gebäudetyp \"%s\" wird nach DIN 1988-300 nicht unterstützt.\nAbhilfe: "
                                 "Lokale Teilstrecken-Einstellungen umdefinieren.",
                                 getBuildingTypeText(buildingType).c_str()),
                  true);
  } else if (buildingType >= 1 && buildingType <= 10 && buildingType != 7) {
    const Curve& curve = kCurves[buildingType];
    // For type 1 at 1 l/s this is 1.48 - 0.94 = 0.54 l/s; peakFlowLimited converts it to 0.00054
    // m³/s.
    v = curve.a * std::pow(x, curve.b) - curve.c;
  }
  return peakFlowLimited(v, x);
}

double simultaneousFlowDin1988_3(int buildingType, double sumFlow, double maxSingleFlow,
                                 mvkReportUtil* messages) {
  const double x = std::fabs(sumFlow * 1000);
  const double m = std::fabs(maxSingleFlow * 1000);
  if (x == 0) return 0;
  // The low range of residential and office buildings, and of hotels, stores and hospitals.
  auto residentialLow = [&] {
    // A single draw-off of 0.5 l/s or more selects the steeper curve. At x = 1 the small taps give
    // 0.682 - 0.14 = 0.542 l/s, the large ones the full 1 l/s.
    if (m < 0.5) return x <= 0.07 ? x : 0.682 * std::pow(x, 0.45) - 0.14;
    return x <= 1 ? x : 1.7 * std::pow(x, 0.21) - 0.7;
  };
  auto hotelLow = [&] {
    // There is no straight part for tiny flows here: x = 0.01 gives about -0.05, which
    // peakFlowLimited turns into 0. peakFlowDin then raises the result to the largest draw-off.
    if (m < 0.5) return 0.698 * std::pow(x, 0.5) - 0.12;
    return x <= 1 ? x : std::pow(x, 0.366);
  };
  // Types without a formula, including the unsupported 8 to 10, keep the full summed flow.
  double v = x;
  // Up to 20 l/s the types share two low ranges, 1 and 2 the residential one, 3 to 5 the hotel
  // one. Above that each has its own formula and the largest single flow no longer counts.
  switch (buildingType) {
    case 1:
      v = x <= 20 ? residentialLow() : 1.7 * std::pow(x, 0.21) - 0.7;
      break;
    case 2:
      v = x <= 20 ? residentialLow() : 0.4 * std::pow(x, 0.54) + 0.48;
      break;
    case 3:
      v = x <= 20 ? hotelLow() : 1.08 * std::pow(x, 0.5) - 1.83;
      break;
    case 4:
      v = x <= 20 ? hotelLow() : 4.3 * std::pow(x, 0.27) - 6.65;
      break;
    case 5:
      v = x <= 20 ? hotelLow() : 0.25 * std::pow(x, 0.65) + 1.25;
      break;
    case 6:
      // Type 6 has its own three ranges and ignores the largest single flow. At 25 l/s the last
      // one gives 11.5 - 22.5 / 5 = 7 l/s.
      if (x <= 1.5)
        v = x;
      else if (x <= 20)
        v = 4.4 * std::pow(x, 0.27) - 3.41;
      else
        v = 11.5 - 22.5 * std::pow(x, -0.5);
      break;
    case 8:
    case 9:
    case 10:
      peakFlowError(messages, 1, "Fehler",
                    formatLangText("Der Gebäudetyp \"%s\" wird nach DIN 1988-3 nicht unterstützt.\nAbhilfe: "
                                   "Lokale Teilstrecken-Einstellungen umdefinieren.",
                                   getBuildingTypeText(buildingType).c_str()),
                    true);
      break;
    default:
      break;
  }
  return peakFlowLimited(v, x);
}

// Scales the parts in place to the share of cold or warm water that the path brings to its central
// mixer. Without a mixer the parts keep their full flow and a hint is given.
void splitMixedWaterFlows(mvkNetTeilstreckeIterator& segments, FluxContainer& parts,
                          mvkReportUtil* messages) {
  const auto& items = segments.getItems();
  if (items.empty()) return;
  Mischer* mixer = nullptr;
  bool throughWarmInlet = false;
  // Searches from the path's end back to its start, so the mixer nearest the draw-off point is
  // used if there are several.
  for (size_t i = items.size(); i-- > 0 && !mixer;) {
    if (!items[i]) continue;
    for (mvkNetBauteil* component : items[i]->getBauteile())
      if (component && component->getType() == kTwMischer && (mixer = dynamic_cast<Mischer*>(component)))
        break;
    // The segment just before the mixer's tells which inlet the path uses. If there is none, or it
    // is not purely warm, the path counts as the cold one.
    if (mixer) throughWarmInlet = i > 0 && items[i - 1] && items[i - 1]->calcRecord.mediumFlags == kTwWarm;
  }
  if (!mixer) {
    const mvkNetTeilstrecke* last = items.back();
    // The hint points to the last component of the path, or to no object if the last segment is
    // empty.
    mvkNetObject* object = last && !last->getBauteile().empty() ? last->getBauteile().back() : nullptr;
    peakFlowHint(
        messages, 5, "Hinweis Mischwasserberechnung",
        langText("In einem Mischwasserfließweg wurde keine zentrale Mischarmatur gefunden. Bitte prüfen."),
        false, object);
    return;
  }
  const C1988Config& config = getC1988Config();
  // All three temperatures are rounded to hundredths, so tiny differences do not raise a fault.
  // This one is not const because it is brought into the range from cold to warm below.
  double mixed = roundToDecimals(mixer->mischTemperatur, 2);
  const double cold = roundToDecimals(config.tempColdWater, 2);
  const double warm = roundToDecimals(config.tempHotWater, 2);
  const int number = mixer->getNumber() + 1;
  const std::string name = mixer->getDisplayName();
  auto fault = [&](const char* format, double first, double second) {
    peakFlowError(
        messages, 5, "Fehler Mischwasserberechnung",
        formatLangText(format, number, name.c_str(), first - kPeakFlowKelvin, second - kPeakFlowKelvin), true,
        mixer);
  };
  if (cold > warm)
    fault("Bauteil Nr. %d (%s): Kaltwassertemperatur (%.1f°C) ist höher als Warmwassertemperatur (%.1f°C)",
          cold, warm);
  if (mixed > warm) {
    fault("Bauteil Nr. %d (%s): Mischtemperatur (%.1f°C) ist höher als Warmwassertemperatur (%.1f°C)", mixed,
          warm);
    mixed = warm;
  } else if (mixed < cold) {
    fault("Bauteil Nr. %d (%s): Mischtemperatur (%.1f°C) ist niedriger als Kaltwassertemperatur (%.1f°C)",
          mixed, cold);
    mixed = cold;
  }
  // With cold at 10°C, warm at 60°C and mixed at 40°C the cold share is 20 / 50 = 0.4 and the warm
  // path takes 0.6. Equal or swapped supply temperatures would give a zero or negative divisor, so
  // the flow is then halved.
  const double coldShare = warm - cold <= 0 ? 0.5 : (warm - mixed) / (warm - cold);
  const double factor = throughWarmInlet ? 1 - coldShare : coldShare;
  // The two shares add up to 1, so segments shared by the cold and the warm path receive the full
  // summed flow again.
  for (int i = 0; i < parts.GetCount(); ++i) {
    PartialFlux* part = parts.GetAt(i);
    part->summedFlow *= factor;
    part->largestFlow *= factor;
    if (auto* nl = part->asNl()) {
      nl->squareUnits *= factor;
      nl->fourthPowerUnits *= factor;
    }
  }
}

void limitWaterHeaterFlows(mvkNetContainer& network) {
  mvkReportUtil* messages = peakFlowMessages(network);
  // The heaters are gathered first and the limits applied afterwards, in one pass over this list.
  std::vector<std::pair<mvkNetTeilstrecke*, Wassererwaermer*>> limited;
  mvkNetTeilstreckeIterator cursor(&network);
  for (mvkNetTeilstrecke* segment : cursor.getItems()) {
    if (!segment) continue;
    for (mvkNetBauteil* component : segment->getBauteile()) {
      if (!peakFlowIsLimitingHeater(component)) continue;
      auto* heater = dynamic_cast<Wassererwaermer*>(component);
      peakFlowHint(
          messages, 1, "Hinweis Durchflussbegrenzung",
          formatLangText("Trinkwassererwärmer Nr. %d: Die Begrenzung des Durchflusses ist nicht Gegenstand "
                         "der gegenwärtigen Bemessungsregeln.\n Die Begrenzung erfolgt auf eigene "
                         "Verantwortung.",
                         heater->getNumber() + 1),
          false, heater);
      limited.emplace_back(segment, heater);
    }
  }
  // Limits only ever lower the amount of a flow, so a segment behind several heaters ends with the
  // smallest limit, whatever their order.
  for (const auto& [segment, heater] : limited) limitSegmentFlow(segment, heater->getFlowLimit());
}

void limitSegmentFlow(mvkNetTeilstrecke* segment, float limit) {
  // Iterative, and each segment once: a damaged child chain must not loop.
  std::vector<mvkNetTeilstrecke*> open{segment};
  std::unordered_set<const mvkNetTeilstrecke*> seen;
  while (!open.empty()) {
    mvkNetTeilstrecke* current = open.back();
    open.pop_back();
    if (!current || !seen.insert(current).second) continue;
    double& flow = current->calcRecord.peakFlow;
    // Dividing by the absolute value keeps the sign: a flow of -0.5 under a limit of 0.2 becomes
    // -0.2. A flow of 0 does not pass the test for a limit of 0 or more, so nothing is divided by
    // zero.
    if (std::fabs(flow) > limit) flow = flow * limit / std::fabs(flow);
    // The children go onto the stack in reverse, so they are taken off in their own order. They
    // are visited even where the flow was already within the limit.
    for (auto child = current->getChildren().rbegin(); child != current->getChildren().rend(); ++child)
      open.push_back(*child);
  }
}
