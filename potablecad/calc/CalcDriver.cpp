#include "CalcDriver.h"

#include "ArticleDbImport.h"
#include "BomPositions.h"
#include "Config1988.h"
#include "DrawingFiles.h"
#include "EjectionTestSettings.h"
#include "Fliessweg.h"
#include "FlushingVolume.h"
#include "FluxContainer.h"
#include "HydraulicFormulas.h"
#include "MarvekVars.h"
#include "ModuleProgress.h"
#include "MvkStrUtil.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "NetStatistics.h"
#include "PeakFlow.h"
#include "PipeTableObjects.h"
#include "ReportUtil.h"
#include "RingMains.h"
#include "RohrDimension.h"
#include "SegmentPrefetch.h"
#include "SizingSteps.h"
#include "Teilstrecke.h"
#include "Tstueck.h"
#include "VenturiDuese.h"
#include "Verbraucher.h"
#include "ZetaTabellen.h"
#include "ZirkAnlage.h"
#include "ZirkValues.h"
#include "pipetables/PipeTables.h"

#include <strings.h>

#include <algorithm>
#include <optional>
#include <typeinfo>
#include <vector>

namespace {

constexpr double kCalcDriverDataVersion = 11.0;

// The wait text of a run: the variant's name only while two variants are compared.
std::string calcDriverRunText(bool flows, const std::string* variant) {
  const std::string name = variant && getC1988Config().compareZeta != 0 ? *variant : std::string();
  return flows ? formatLangText("Trinkwasseranlage %s: Durchflüsse verteilen...", name.c_str())
               : formatLangText("Trinkwasseranlage %s: Vorbereitungen...", name.c_str());
}

void calcDriverResetSegment(mvkNetTeilstrecke& segment, int32_t& highestLevel) {
  segment.resetPipeSize();
  segment.workIndex = -1;
  segment.workFlag = 0;
  segment.selectPipeSize();
  segment.calcRecord.Reset();
  highestLevel = std::max<int32_t>(highestLevel, segment.subNetLevel);
}

// For the reset walk (resets, level, pipe-material check), which reads of a segment its component
// list, record, walk marks, size and level, and of its components the kind, size and pipe table: those
// lines only. Asking for the whole segment and the components' records as well (SegmentPrefetch), four
// lines a segment and one a component that the walk never reads, made it wait longer.
class CalcDriverResetPrefetch {
 public:
  explicit CalcDriverResetPrefetch(const std::vector<mvkNetTeilstrecke*>& segments) : segments_(segments) {}

  void ahead(size_t i) const {
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kSegment)) {
      // The walk marks and sizeSetTo share the list's and the size's lines.
      netPrefetchLine(&segment->bauteile);
      netPrefetchLine(&segment->calcRecord);
      netPrefetchLine(&segment->dimension);
      netPrefetchLine(&segment->workFlag);
      netPrefetchLine(&segment->subNetLevel);
    }
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kList))
      netPrefetchLine(segment->bauteile.data());
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kComponents))
      for (const mvkNetBauteil* component : segment->bauteile) {
        // The size shares the kind's line.
        netPrefetchComponent(component);
        netPrefetchLine(&component->pipeTable);
      }
  }

 private:
  const mvkNetTeilstrecke* at(size_t i) const { return i < segments_.size() ? segments_[i] : nullptr; }

  const std::vector<mvkNetTeilstrecke*>& segments_;
};

// Adds a segment's length and water content to the totals, split by cold and other medium. A
// sub-network fed by several riser outlets exists that many times (its link multiplicity).
void calcDriverAddToTotals(NetzSummen& totals, mvkNetTeilstrecke& segment, uint64_t keepSince) {
  const double multiplicity =
      segment.bauteile.empty() ? 1.0 : bom::multiplied(*segment.bauteile.front(), 1.0);
  const float length = static_cast<float>(segment.lengthSince(keepSince) * multiplicity);
  const float volume = static_cast<float>(segment.dimension.getFlowArea() * length);
  ++totals.segmentCount;
  totals.componentCount += static_cast<int32_t>(segment.bauteile.size());
  totals.totalLength += length;
  totals.totalVolume += volume;
  if (segment.calcRecord.mediumFlags == kTwKalt) {
    totals.coldLength += length;
    totals.coldVolume += volume;
  } else {
    totals.otherLength += length;
    totals.otherVolume += volume;
  }
  if (segment.dimension.dn > 0) {
    totals.maxSize = static_cast<int16_t>(std::max<int32_t>(totals.maxSize, segment.dimension.dn));
    totals.minSize = static_cast<int16_t>(std::min<int32_t>(totals.minSize, segment.dimension.dn));
  }
}

// The supply collector's calculation sums only its segments' lengths (it has no end and takes no sums): a
// walk over every segment. In the hand-over walk that sum waits while the hand-overs write nothing a
// segment's length is read from (settle() makes it first when one would calculate or apply a result), and
// otherwise is made in the totals' walk right after, from the same segments in the same order.
class CalcDriverCollectorLength {
 public:
  explicit CalcDriverCollectorLength(uint64_t since) : since_(since) {}
  // The collector's calculation up to its length: true when the sum waits.
  bool defer(mvkNetFliessweg& collector) {
    if (collector.isCollector() || collector.hasOpenEnd() || collector.teilstrecken.empty()) return false;
    collector.noteRecordWrite();
    collector.calcRecord.Reset();
    pending_ = &collector;
    return true;
  }
  mvkNetFliessweg* pending() const { return pending_; }
  // One segment's share, in the collector's order (after start()).
  void start() const { pending_->length = 0; }
  void add(const mvkNetTeilstrecke& segment) const { pending_->length += segment.lengthSince(since_); }
  void settle() {
    if (!pending_) return;
    start();
    for (const mvkNetTeilstrecke* segment : pending_->teilstrecken) add(*segment);
    pending_ = nullptr;
  }
  void done() { pending_ = nullptr; }

 private:
  uint64_t since_;
  mvkNetFliessweg* pending_ = nullptr;
};

// A linked riser inlet at the start of a main-network flow path takes the path's demand. Segments
// calculated since the clock whose calculation would repeat keep their values; a path whose record is
// current (the sums of a keeping pass with nothing changed since) is not recalculated.
void calcDriverHandToLinkedInlet(mvkNetFliessweg& path, uint64_t since, bool current,
                                 CalcDriverCollectorLength& collector) {
  if (!current) {
    collector.settle();
    path.calculateRecalculatingSince(since);
  }
  if (path.teilstrecken.empty()) return;
  mvkNetTeilstrecke* first = path.teilstrecken.front();
  if (first->subNetLevel != 0) return;
  mvkNetBauteil* inlet = first->findBauteil(kTwStrangeingang);
  if (!inlet || inlet->queryConnection(35, nullptr, nullptr) == 0) return;
  collector.settle();
  const BerechnungsWerte copy = path.calcRecord;
  inlet->applyCalcResult(copy);
  mvkNetTeilstrecke::invalidateCalculations();
  first->calculate();
  path.calculateRecalculatingSince(since);
}

// The hand-over walk's fetch-ahead. A path whose record is current (its sums of the kept pass) is read
// at its segment list's first item only: for it just the path's list and sums lines and the list's first
// line. Any other path is calculated: for it the stages of FliesswegPrefetch (sums-only while a kept
// pass stands). The whole path's hint for every path took the memory's time from the lines waited on.
class CalcDriverHandOverPrefetch {
 public:
  using Node = mvkNetContainer::FliesswegList::Node;
  explicit CalcDriverHandOverPrefetch(const Node* first) { netPathStagesStart(stages_, first, kDistance); }

  // Before the walk works on the next node, with the walk's kept pass then (0: none).
  void ahead(uint64_t kept) {
    netPathStagesAhead(stages_, [kept](int stage, const mvkNetFliessweg& path) {
      if (stage == 0) {
        netPrefetchLine(&path.teilstrecken);
        netPrefetchLine(&path.sumsPass);
        return;
      }
      if (kept != 0 && path.sumsPass == kept) {
        if (stage == 1) netPrefetchLine(path.teilstrecken.data());
        return;
      }
      const size_t count = path.teilstrecken.size();
      if (stage == 1) netPrefetchLine(&path.calcRecord);
      if (kept == 0 || stage < 2) {
        netPrefetchPathStage(path, stage, kept != 0 ? 0 : netLastSegmentsFrom(path.teilstrecken, 2), true);
      } else if (stage == 2) {
        netPrefetchPathStage(path, stage, count, true, !path.chainKnown());
        if (count) netPrefetchLine(&path.teilstrecken.back()->pathSums);
      }
    });
  }

 private:
  static constexpr int kStages = 4;
  // A current path takes the walk a few instructions: its lines are asked for further ahead.
  static constexpr int kDistance[kStages] = {40, 20, NetPrefetchDistance::kComponents,
                                             NetPrefetchDistance::kRecords};
  const Node* stages_[kStages] = {};
};

// The capture's size check may write anything a calculation reads.
void calcDriverCheckCapturedSizes(mvkNetErfassung* capture) {
  if (!capture) return;
  capture->checkNominalDiameters();
  mvkNetTeilstrecke::invalidateCalculations();
}

template <typename Fitting>
void calcDriverTellFitting(mvkNetBauteil* component, uint16_t type, const mvkNetTeilstrecke* inlet,
                           const mvkNetTeilstrecke* passage) {
  if (component && component->typeCode == type)
    if (auto* fitting = dynamic_cast<Fitting*>(component)) fitting->clearSegmentLinks(inlet, passage);
}

// The fitting roles' lines of the flow paths ahead, node by node and stage by stage: the path, its whole
// segment list (each path has its own; the walk compares it with the path before), its last segments'
// component lists (the paths before passed the others), their lists' items, their first and last
// components' kinds.
class CalcDriverRolesPrefetch {
 public:
  using Node = mvkNetContainer::FliesswegList::Node;

  explicit CalcDriverRolesPrefetch(const Node* first) { netPathStagesStart(stages_, first, kDistance); }

  void ahead() { netPathStagesAhead(stages_, fetch); }

 private:
  static constexpr int kStages = 5;
  static constexpr int kDistance[kStages] = {16, 12, 8, 5, 2};
  static constexpr size_t kOwnSegments = 3;

  static void fetch(int stage, const mvkNetFliessweg& path) {
    const std::vector<mvkNetTeilstrecke*>& segments = path.teilstrecken;
    if (stage == 0) {
      netPrefetchLine(&path.teilstrecken);
      return;
    }
    if (stage == 1) {
      netPrefetchItems(segments);
      return;
    }
    for (size_t i = netLastSegmentsFrom(segments, kOwnSegments); i < segments.size(); ++i) {
      const mvkNetTeilstrecke* segment = segments[i];
      if (stage == 2) {
        netPrefetchLine(&segment->bauteile);
      } else if (segment->bauteile.empty()) {
        continue;
      } else if (stage == 3) {
        netPrefetchLine(&segment->bauteile.front());
        netPrefetchLine(&segment->bauteile.back());
      } else {
        for (const mvkNetBauteil* component : {segment->bauteile.front(), segment->bauteile.back()}) {
          netPrefetchLine(component);
          netPrefetchLine(&component->typeCode);
        }
      }
    }
  }

  const Node* stages_[kStages] = {};
};

// Tells the tees (and nozzles) at the ends of the segments, in flow order, their inlet and passage,
// from the segment at `from` on.
void calcDriverAssignRoles(const std::vector<mvkNetTeilstrecke*>& segments, bool circulation,
                           size_t from = 0) {
  for (size_t i = from; i < segments.size(); ++i) {
    mvkNetTeilstrecke* segment = segments[i];
    mvkNetBauteil* first = nullptr;
    mvkNetBauteil* last = nullptr;
    if (circulation) {
      mvkNetZBauteilIterator order(segment);
      first = order.first();
      last = order.last();
    } else if (!segment->bauteile.empty()) {
      first = segment->bauteile.front();
      last = segment->bauteile.back();
    }
    const bool firstIsFitting =
        first && (first->typeCode == kTwTstueck || (!circulation && first->typeCode == kTwVenturiDuese));
    if (firstIsFitting) {
      if (i == 0) continue;
      calcDriverTellFitting<Tstueck>(first, kTwTstueck, segments[i - 1], segment);
      calcDriverTellFitting<VenturiDuese>(first, kTwVenturiDuese, segments[i - 1], segment);
    } else if (last &&
               (last->typeCode == kTwTstueck || (!circulation && last->typeCode == kTwVenturiDuese))) {
      if (i + 1 >= segments.size()) continue;
      calcDriverTellFitting<Tstueck>(last, kTwTstueck, segment, segments[i + 1]);
      calcDriverTellFitting<VenturiDuese>(last, kTwVenturiDuese, segment, segments[i + 1]);
    }
  }
}

// The inliner's dimension record: the first size of the table the inliner pipe names, else of "PE-X
// Rohr", else of the first table; false without pipe tables.
bool calcDriverInlinerDimension(RohrDimension& inliner) {
  const pt::CPipeTables* tables = getPipeSeriesTable();
  if (!tables || tables->GetSeriesCount() == 0) return false;
  const std::string key = mvkStrUtil::GetSubStr(getC1988Config().inlinerPipe.c_str(), 4, '#');
  pt::CPipeSeries* series = key.empty() ? nullptr : tables->GetSeriesAt(tables->GetSeriesIndex(key));
  if (!series) series = tables->GetSeriesAt(tables->GetSeriesIndex("PE-X Rohr"));
  if (!series) series = tables->GetSeriesAt(0);
  if (!series) return false;
  pt::POSITION position = series->GetFirstDimensionPos();
  const pt::CPipeDimension* first = series->GetNextDimension(position);
  if (!first) return false;
  inliner.clear();
  inliner.dn = static_cast<int16_t>(first->dn);
  inliner.innerDiameter = first->innerDiameter() * 0.001;
  inliner.outerDiameter = first->outerDiameter * 0.001;
  return true;
}

bool calcDriverIsInlinerCode(const mvkNetBauteil* component) {
  return component && strcasecmp(component->stammdatenCode, "IZ") == 0;
}

// On each supply flow path, the segments from one whose first component is an inliner passage up to
// and including the next whose last one is get the inliner as their inner dimension, their pipes too.
void calcDriverAssignInliners(mvkNetContainer& network, const RohrDimension& inliner) {
  const mvkNetContainer::FliesswegList& supply = network.getSupplyList();
  for (auto* node = supply.head ? supply.head->next : nullptr; node && node->path; node = node->next) {
    const std::vector<mvkNetTeilstrecke*>& segments = node->path->teilstrecken;
    auto from = std::find_if(segments.begin(), segments.end(), [](const mvkNetTeilstrecke* s) {
      return !s->bauteile.empty() && calcDriverIsInlinerCode(s->bauteile.front());
    });
    if (std::none_of(from, segments.end(), [](const mvkNetTeilstrecke* s) {
          return !s->bauteile.empty() && calcDriverIsInlinerCode(s->bauteile.back());
        }))
      continue;
    bool inside = false;
    for (mvkNetTeilstrecke* segment : segments) {
      if (segment->bauteile.empty()) continue;
      inside = inside || calcDriverIsInlinerCode(segment->bauteile.front());
      if (!inside) continue;
      segment->dimension.setInner(inliner);
      for (mvkNetBauteil* component : segment->bauteile)
        if (component->typeCode == kTwRohr) component->setInnerDimension(inliner);
      if (calcDriverIsInlinerCode(segment->bauteile.back())) inside = false;
    }
  }
}

// The flow-path checks' fetch-ahead: the lines the water volumes and the flushing volumes read of a path,
// its end and its own last segments (the volumes stop at the first branch, where the paths before turned
// off), stage by stage. The whole last segments, every segment's parent and the ends' records, which the
// checks do not read, took the memory's time from the lines waited on.
class CalcDriverVolumesPrefetch {
 public:
  using Node = mvkNetContainer::FliesswegList::Node;
  explicit CalcDriverVolumesPrefetch(const Node* first) { netPathStagesStart(stages_, first, kDistance); }

  void ahead() { netPathStagesAhead(stages_, fetch); }

 private:
  static constexpr int kStages = 4;
  static constexpr int kDistance[kStages] = {16, 12, 8, 4};
  static constexpr size_t kOwnSegments = 2;

  static void fetch(int stage, const mvkNetFliessweg& path) {
    // Stage 0 reads nothing of the path: its lines are asked for there.
    if (stage == 0) {
      netPrefetchLine(&path.teilstrecken);
      netPrefetchLine(&path.endBauteil);
      netPrefetchLine(&path.calcRecord);
      return;
    }
    const std::vector<mvkNetTeilstrecke*>& segments = path.teilstrecken;
    const mvkNetBauteil* end = path.endBauteil;
    const size_t from = netLastSegmentsFrom(segments, kOwnSegments);
    if (stage == 1) {
      if (end) {
        netPrefetchLine(end);
        netPrefetchLine(&end->typeCode);
      }
      if (!segments.empty())
        netPrefetchBytes(segments.data() + from, (segments.size() - from) * sizeof(void*));
      return;
    }
    // A draw-off point's kind (its end's first line was asked for the stage before).
    if (stage == 2 && end && typeid(*end) == typeid(Verbraucher))
      netPrefetchLine(&static_cast<const Verbraucher*>(end)->kind);
    for (size_t i = from; i < segments.size(); ++i) {
      const mvkNetTeilstrecke* segment = segments[i];
      if (stage == 2) {
        netPrefetchLine(&segment->calcStamp);
        netPrefetchLine(&segment->bauteile);
        netPrefetchLine(&segment->calcRecord.mediumFlags);
        netPrefetchLine(&segment->dimension);
        netPrefetchLine(&segment->branchMarker);
        netPrefetchLine(&segment->flowParts);
      } else {
        if (!segment->bauteile.empty()) netPrefetchLine(segment->bauteile.data());
        if (const FluxContainer* parts = segment->flowParts.get()) netPrefetchLine(parts);
      }
    }
  }

  const Node* stages_[kStages] = {};
};

// The checks after the circulation calculation that walk the supply flow paths, in one walk: the water
// volumes, and in the final run the ejection times and the flushing volumes. What one writes the others do
// not read: a water-volume check only files hints; an ejection simulation writes its path's result and its
// pipes' insulation values (read by none of the others) and looks only at taps; a flushing volume is
// written on a flushing point (never a tap) and its entity. The water-volume hints are filed as they come
// and the ejection hint after the last path, as their passes did. The ejection check and the flushing
// volumes work on the module's network: for another one the passes run as before.
void calcDriverCheckFlowPaths(mvkNetContainer& network, uint64_t keepSince, bool finalRun) {
  if (getNetContainer() != &network) {
    network.checkWaterVolumes(keepSince);
    if (!finalRun) return;
    if (isEjectionCheckEnabled()) checkEjectionTime();
    storeFlushingVolumes();
    return;
  }
  bool volumes = waterVolumeCheckApplies(network);
  std::optional<EjectionTimeCheck> ejection;
  if (finalRun && isEjectionCheckEnabled() && ejectionCheckApplies(&network)) ejection.emplace(network);
  if (!volumes && !ejection && !finalRun) return;
  const mvkNetContainer::FliesswegList& supply = network.getSupplyList();
  // The ejection check reads a draw-off point's lines that the water-volume check does not, and its
  // simulation the path's segments and components.
  std::optional<FliesswegPrefetch> paths;
  std::optional<CalcDriverVolumesPrefetch> volumePaths;
  std::optional<FlowPathEndsPrefetch> ends;
  if (ejection) {
    paths.emplace(supply.head);
    ends.emplace(supply.head, FlowPathEndsPrefetch::kDrawOffPipes);
  } else {
    volumePaths.emplace(supply.head);
  }
  for (const auto* node = supply.head; node; node = node->next) {
    if (paths) paths->ahead();
    if (volumePaths) volumePaths->ahead();
    if (ends) ends->ahead();
    mvkNetFliessweg* path = node->path.get();
    // The water-volume pass stopped at the first empty node.
    volumes = volumes && path;
    if (volumes) checkFlowPathWaterVolume(*network.currentAnlage->getReportList(), *path, keepSince);
    if (ejection) ejection->check(path);
    if (finalRun && path) storeFlushingVolume(*path);
  }
  if (ejection) ejection->file(*network.currentAnlage->getReportList());
}

// fillNetworkTotals' part of the supply segments and the ring segments of the branch list.
void calcDriverSegmentTotals(mvkNetContainer& network, uint64_t keepSince,
                             CalcDriverCollectorLength* collectorLength = nullptr) {
  NetzSummen& summen = network.summen;
  summen.minSize = 32767;
  const mvkNetContainer::FliesswegList& supply = network.getSupplyList();
  if (mvkNetFliessweg* collector = supply.head ? supply.head->path.get() : nullptr) {
    // The collector's waiting length sums the same lengths (the hand-overs' keep clock is the totals').
    const bool length = collectorLength && collectorLength->pending() == collector;
    if (length) collectorLength->start();
    const SegmentTotalsPrefetch prefetch(collector->teilstrecken);
    for (size_t i = 0; i < collector->teilstrecken.size(); ++i) {
      prefetch.ahead(i);
      mvkNetTeilstrecke* segment = collector->teilstrecken[i];
      if (length) collectorLength->add(*segment);
      calcDriverAddToTotals(summen, *segment, keepSince);
      summen.maxSupplyPressure = std::max(summen.maxSupplyPressure, segment->calcRecord.supplyPressure);
    }
    if (length) collectorLength->done();
  }
  // Any other waiting length (not this network's collector) as the hand-over would have made it.
  if (collectorLength) collectorLength->settle();
  const mvkNetContainer::FliesswegList& branch = network.getBranchList();
  if (branch.head && branch.head->path)
    for (mvkNetTeilstrecke* segment : branch.head->path->teilstrecken)
      if (segment->hasFlag(kTwRing)) calcDriverAddToTotals(summen, *segment, keepSince);
}

// fillNetworkTotals' part of a supply flow path.
void calcDriverPathTotals(NetzSummen& summen, mvkNetFliessweg& path) {
  // This run's flushing runs (m³): the volumes stored on the points come later, in litres.
  if (auto* point = dynamic_cast<Verbraucher*>(path.endBauteil); point && point->kind > 0) {
    if (path.calcRecord.mediumFlags == kTwKalt)
      summen.coldFlushVolume += getFlushingVolume(path);
    else
      summen.hotFlushVolume += getFlushingVolume(path);
  }
  ++summen.fliesswegCount;
  // The end's kind (a line of its own) only for a path higher than those before.
  if ((!summen.highestEnd || path.calcRecord.height > summen.maxHeight) && path.hasOpenEnd()) {
    summen.maxHeight = path.calcRecord.height;
    summen.maxHeightPressure = pressureFromHeight(path.calcRecord);
    summen.highestEnd = path.endBauteil;
  }
}

// fillNetworkTotals and checkHydrants in one walk over the flow paths: the totals only add up, the
// hydrant check reads the paths' starts and ends.
void calcDriverTotalsAndHydrants(mvkNetContainer& network, uint64_t keepSince,
                                 CalcDriverCollectorLength& collectorLength) {
  calcDriverSegmentTotals(network, keepSince, &collectorLength);
  const mvkNetContainer::FliesswegList& supply = network.getSupplyList();
  if (!supply.head) return;
  const bool hydrants = network.currentAnlage != nullptr;
  // The hydrant starts from the collector on, up to the first empty node, as the check's walk.
  bool collecting = hydrants && supply.head->path;
  std::vector<mvkNetBauteil*> starts;
  if (collecting) addHydrantStart(*supply.head->path, starts);
  FlowPathEndsPrefetch prefetch(supply.head->next, FlowPathEndsPrefetch::kEnds);
  for (const auto* node = supply.head->next; node && node->path; node = node->next) {
    prefetch.ahead();
    calcDriverPathTotals(network.summen, *node->path);
    if (collecting) addHydrantStart(*node->path, starts);
  }
  if (hydrants) checkHydrantGroups(network, starts);
}

}  // namespace

void calcWaitProgress(const std::string& text, int percent) {
  ModuleProgress* wait = getModuleProgress();
  if (!wait) return;
  if (!text.empty()) wait->setText(text);
  wait->show();
  wait->setPercent(percent);
}

void calcWaitHide() {
  if (ModuleProgress* wait = getModuleProgress()) wait->hide();
}

void mvkNetContainer::runCalculation() {
  C1988Config& config = getC1988Config();
  calcWaitProgress({}, 0);
  CZetaTabellen& zeta = CZetaTabellen::GetInstance();
  zeta.prepare();
  zeta.setMode(CZetaTabellen::kNoTables);
  if (config.compareZeta != 0) {
    zeta.setMode(CZetaTabellen::kVariantB);
    const std::string variantB = langText("Variante B");
    sizeNetwork(&variantB, false);
    calcWaitHide();
    if (config.calcLevel > C1988Config::kCaptured) config.calcLevel = C1988Config::kCaptured;
    zeta.setMode(CZetaTabellen::kVariantA);
  } else if (config.manufacturerZeta != 0) {
    zeta.setMode(CZetaTabellen::kVariantA);
  }
  const std::string variantA = langText("Variante A");
  sizeNetwork(&variantA, true);
  if (MARVEKVARS* vars = getMarvekVars()) {
    if (!vars->setDouble("VERSION_1988", &kCalcDriverDataVersion, kVarsDrawingFirst))
      vars->addDouble("VERSION_1988", &kCalcDriverDataVersion, kVarsDrawing);
  }
  calcWaitProgress({}, 100);
  calcWaitHide();
}

void mvkNetContainer::sizeNetwork(const std::string* variant, bool finalRun) {
  C1988Config& config = getC1988Config();
  checkMethod();
  if (!currentAnlage || config.calcLevel >= C1988Config::kSized || !supply.exists()) return;
  // The circulation calculation may make a circulation installation with errors the current one; the
  // statistics and the size check stay with the installation sized here.
  mvkNetAnlage* const sized = currentAnlage;
  summen.Reset();
  currentAnlage->getReportList()->clear();
  calcWaitProgress(calcDriverRunText(false, variant), 5);
  sizingStatus = 0;
  RohrDimension inliner;
  const bool hasInliner = calcDriverInlinerDimension(inliner);

  maxSubNetLevel = 0;
  for (FliesswegList::Node* node = supply.head; node && node->path; node = node->next) {
    node->path->noteRecordWrite();
    node->path->calcRecord.Reset();
  }
  // The peak flows group the segments by level: the levels are kept while the segments are at hand. The
  // pipe-material check reads each segment's pipes right after its reset (no reset writes what it reads
  // of another segment's components); its hints follow the sub-network hint, as in their own pass.
  std::vector<uint16_t> collectorLevels;
  bool reducers = false;
  std::vector<int32_t> materialHints;
  {
    const std::vector<mvkNetTeilstrecke*>& segments = supply.head->path->teilstrecken;
    collectorLevels.resize(segments.size());
    const CalcDriverResetPrefetch prefetch(segments);
    for (size_t i = 0; i < segments.size(); ++i) {
      prefetch.ahead(i);
      mvkNetTeilstrecke& segment = *segments[i];
      calcDriverResetSegment(segment, maxSubNetLevel);
      collectorLevels[i] = segment.subNetLevel;
      checkSegmentMaterials(segment, reducers, materialHints);
    }
  }
  if (branch.head && branch.head->path)
    for (mvkNetTeilstrecke* segment : branch.head->path->teilstrecken)
      calcDriverResetSegment(*segment, maxSubNetLevel);
  if (maxSubNetLevel > 1) addSubNetworkHint();
  fileMaterialHints(*currentAnlage->getReportList(), materialHints);
  prepareZirkDaten();
  assignFittingRoles(0);
  assignFittingRoles(1);
  if (config.inlinerZirkulation != 0 && hasInliner) calcDriverAssignInliners(*this, inliner);

  mvkNetErfassung* capture = getNetErfassung();
  if (capture) {
    capture->resetCalcValues();
    capture->checkNominalDiameters();
  }
  calculateAll();

  calcWaitProgress(calcDriverRunText(true, variant), 10);
  {
    const SegmentsByLevel levels = segmentsByLevel(*this, &collectorLevels);
    collectSegmentFlowParts(*this, &levels);
    calculatePeakFlows(*this, &levels);
  }
  sizeRingMains(true);
  // From here segments calculated since the clock keep their values when their calculation repeats: only
  // calculations and size settings followed by their segment's calculation write, or the calculations
  // are invalidated (the ring mains, the capture's size check, the linked inlets). Settings read only by
  // components that do not keep to themselves (the calculation level) need none: their segments are
  // always calculated.
  const uint64_t since = mvkNetTeilstrecke::calcClock();
  const bool rings = !getRingMains().empty();
  // Up to the circulation calculation the flow paths and parent links stay, and only calculations set
  // a segment's medium.
  std::optional<mvkNetFliessweg::RunScope> scope(std::in_place);
  // Up to the circulation calculation only the ring mains write flow parts and ring markers (the checks
  // read them, the calculations and size settings do not touch them): the velocity pass, the pressure
  // sizing and the size check ask a segment's minimum size from hydrants and points and what sets its
  // maximum velocity once.
  std::optional<mvkNetTeilstrecke::MinSizeScope> minSizes(std::in_place);
  sizeByVelocity(variant);
  sizeByPressure(variant, false, nullptr, since);
  if (rings) minSizes.reset();
  sizeRingMains(false);
  if (rings) minSizes.emplace();
  if (rings) mvkNetTeilstrecke::invalidateCalculations();
  enforceFallingSizes(since);
  calcDriverCheckCapturedSizes(capture);
  calculateAll(since);
  if (repairPressureDeficits()) calculateAll(since);
  checkVenturiNozzles();
  if (rings) mvkNetTeilstrecke::invalidateCalculations();
  checkSupplyAndStaticPressure(*this, reducers);
  calcDriverCheckCapturedSizes(capture);
  calculateAll(since);
  sizingStatus = 2;

  // Paths whose records are current are not walked: only their start is read then.
  CalcDriverHandOverPrefetch paths(supply.head);
  CalcDriverCollectorLength collectorLength(since);
  for (FliesswegList::Node* node = supply.head; node && node->path; node = node->next) {
    const uint64_t kept = keptSumsPass(since);
    paths.ahead(kept);
    const bool current = kept != 0 && node->path->sumsPass == kept;
    // The collector's calculation without its length; the rest of its hand-over as for any path.
    const bool deferred = node == supply.head && !current && collectorLength.defer(*node->path);
    calcDriverHandToLinkedInlet(*node->path, since, current || deferred, collectorLength);
  }
  calcDriverTotalsAndHydrants(*this, since, collectorLength);
  config.calcLevel = C1988Config::kPeakFlows;
  calcDriverCheckCapturedSizes(capture);
  calculateAll(since);
  // The circulation calculation writes media and links circulation segments, and what it writes is not
  // followed by calculations: nothing calculated before it is kept.
  const bool circulation = netHasSystems();
  if (circulation) {
    scope.reset();
    minSizes.reset();
    calcWaitHide();
    calculateZirkulation();
    mvkNetTeilstrecke::invalidateCalculations();
  }
  // The checks write no value a kept segment's calculation reads (the ejection check a pipe's insulation
  // values, which only pipes with circulation values read; the flushing volumes are not read), and the
  // calculation level is read only by components that do not keep to themselves: without a circulation
  // calculation the last pass repeats the one before and reads no segment.
  calcDriverCheckFlowPaths(*this, circulation ? UINT64_MAX : since, finalRun);
  buildStatisticsAndCheckSizes(sized);
  if (finalRun) markCriticalFliesswege();
  config.calcLevel = C1988Config::kSized;
  calculateAll(since);
}

FlowPathEndsPrefetch::FlowPathEndsPrefetch(const Node* first, unsigned lines) : lines_(lines) {
  static constexpr int kDistance[kStages] = {32, 20, 10};
  netPathStagesStart(stages_, first, kDistance);
}

void FlowPathEndsPrefetch::ahead() {
  netPathStagesAhead(stages_, [this](int stage, const mvkNetFliessweg& path) {
    switch (stage) {
      case 0:
        // The lines the walks and the next stage read: the record, the segment list and the ends. The
        // whole object (four or five lines a path) took the memory's time from the lines waited on.
        netPrefetchLine(&path.calcRecord);
        netPrefetchLine(&path.teilstrecken);
        netPrefetchLine(&path.endBauteil);
        break;
      case 1:
        if (const mvkNetBauteil* end = path.endBauteil) {
          if ((lines_ & kEndKindOnly) == 0) netPrefetchLine(end);
          netPrefetchLine(&end->typeCode);
        }
        if ((lines_ & kFirstSegment) != 0) netPrefetchLine(path.teilstrecken.data());
        break;
      default:
        if (const mvkNetBauteil* end = path.endBauteil;
            (lines_ & kEndKindOnly) == 0 && end && typeid(*end) == typeid(Verbraucher)) {
          netPrefetchLine(&static_cast<const Verbraucher*>(end)->kind);
          if ((lines_ & kDrawOffPipes) != 0)
            netPrefetchLine(&static_cast<const Verbraucher*>(end)->warmPipes);
        }
        if ((lines_ & kFirstSegment) != 0 && !path.teilstrecken.empty())
          netPrefetchLine(&path.teilstrecken.front()->subNetLevel);
        break;
    }
  });
}

void mvkNetContainer::fillNetworkTotals(uint64_t keepSince) {
  calcDriverSegmentTotals(*this, keepSince);
  for (FliesswegList::Node* node = supply.head ? supply.head->next : nullptr; node && node->path;
       node = node->next)
    calcDriverPathTotals(summen, *node->path);
}

void mvkNetContainer::assignFittingRoles(int flag) {
  if (flag == 1) {
    for (const auto& installation : zirkAnlagen)
      for (mvkNetFliessweg* path : installation->zirkFliesswege) {
        mvkNetZTeilstreckeIterator order(path);
        calcDriverAssignRoles(order.getItems(), true);
      }
    return;
  }
  if (!supply.head) return;
  // A fitting is told the same for the same neighbours whenever it is told (its flags follow from the
  // two segments alone), and only the segment that holds it tells it. The segments a path shares from
  // its start with the path before it told theirs then already, all but the last of them with the same
  // neighbours (a path passes a segment once): the path goes on from that last shared one.
  const std::vector<mvkNetTeilstrecke*>* previous = nullptr;
  CalcDriverRolesPrefetch roles(supply.head->next);
  for (FliesswegList::Node* node = supply.head->next; node && node->path; node = node->next) {
    roles.ahead();
    const std::vector<mvkNetTeilstrecke*>& segments = node->path->teilstrecken;
    size_t shared = 0;
    if (previous) {
      const size_t common = std::min(previous->size(), segments.size());
      shared = static_cast<size_t>(std::mismatch(segments.begin(),
                                                 segments.begin() + static_cast<std::ptrdiff_t>(common),
                                                 previous->begin())
                                       .first -
                                   segments.begin());
    }
    calcDriverAssignRoles(segments, false, shared > 0 ? shared - 1 : 0);
    previous = &segments;
  }
}

void mvkNetContainer::markCriticalFliesswege() {
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return;
  int mark = 0;
  if (!vars->getInt("MARKIEREN_1988", &mark, kVarsDrawingFirst)) {
    const int none = 0;
    vars->addInt("MARKIEREN_1988", &none, kVarsConfig);
    mark = 0;
  }
  if (mark == 0) return;
  const std::string layer = "REPORT_TW";
  double lineWeight = 0.7;
  int cold = 3;
  int hot = 1;
  if (summen.worstCold) markFlowPathInDrawing(summen.worstCold, layer, cold, lineWeight);
  if (summen.worstHot) markFlowPathInDrawing(summen.worstHot, layer, hot, lineWeight);
}

bool markFlowPathInDrawing(mvkNetFliessweg* path, const std::string& layer, int& colour, double& lineWeight) {
  if (!path || layer.empty()) return false;
  std::vector<std::vector<mvkBasePoint3d>> runs;
  for (mvkNetTeilstrecke* segment : path->teilstrecken)
    for (mvkNetBauteil* component : segment->bauteile) {
      if (component->typeCode != kTwRohr) continue;
      runs.emplace_back();
      component->getVertices(runs.back());
    }
  drawRunsOnLayer(runs, layer, colour, lineWeight);
  return true;
}

void runMaterialPass() {
  mvkNetContainer* network = getNetContainer();
  C1988Config& config = getC1988Config();
  calcWaitProgress(langText("Trinkwasseranlage: Materialien ermitteln..."), 0);
  if (!config.catalogueId.empty()) matdb::MatSelectRecord(config.catalogueId.c_str());
  if (network) {
    mvkNetTeilstreckeIterator segments(network);
    const std::vector<mvkNetTeilstrecke*>& all = segments.getItems();
    for (size_t i = 0; i < all.size(); ++i) {
      calcWaitProgress({}, static_cast<int>(i * 100 / all.size()));
      all[i]->determineSegmentMaterial();
    }
    for (const auto& installation : network->zirkAnlagen) {
      std::string name;
      installation->getName(name);
      calcWaitProgress(name + "\n" + langText("Zirkulation: Materialien ermitteln..."), 0);
      const std::vector<mvkNetTeilstrecke*>& own = installation->zirkTeilstrecken;
      for (size_t i = 0; i < own.size(); ++i) {
        own[i]->determineSegmentMaterial();
        calcWaitProgress({}, static_cast<int>((i + 1) * 100 / own.size()));
      }
    }
  }
  if (config.calcLevel >= C1988Config::kSized) config.calcLevel = C1988Config::kMaterials;
  calcWaitProgress({}, 100);
  calcWaitHide();
}
