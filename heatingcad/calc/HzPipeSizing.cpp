// The pipe sizing of a system: every segment up to its limits, sizes falling towards the consumers, the
// connection lines of the closures; the system's height range and fluid volume, shared by its vessels.
#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzEndbauteil.h"
#include "HzNetModel.h"
#include "HzRohr.h"
#include "HzRunLayout.h"
#include "MvkSubStr.h"
#include "NetLabelModel.h"
#include "ReportUtil.h"
#include "pipetables/PipeTables.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace heating {
namespace {

// The worst-case medium while the limits are sized; off again on every way out.
class SizingWorstCase {
 public:
  SizingWorstCase() { setHzWorstCaseMedium(true); }
  ~SizingWorstCase() { setHzWorstCaseMedium(false); }
  SizingWorstCase(const SizingWorstCase&) = delete;
  SizingWorstCase& operator=(const SizingWorstCase&) = delete;
};

void sizingError(mvkNetAnlage& system, const std::string& text) {
  system.getReportList()->addError(6, hzLang("Fehler Bemessung"), text, 0, 0, nullptr, HUGE_VAL, HUGE_VAL,
                                   HUGE_VAL, true);
}

void sizingHint(mvkNetAnlage& system, int level, const std::string& text) {
  system.getReportList()->addHint(level, hzLang("Hinweis Dimensionierung"), text, 0, 0, nullptr, HUGE_VAL,
                                  HUGE_VAL, HUGE_VAL, true);
}

bool sizingHoldsPipe(const mvkNetTeilstrecke& segment) {
  return segment.findComponentByType(kHzRohr) != nullptr;
}

// The DN of every pipe of the segment as it stands.
std::vector<int16_t> sizingPipeDns(const mvkNetTeilstrecke& segment) {
  std::vector<int16_t> dns;
  for (mvkNetBauteil* component : segment.bauteile) {
    if (!component || component->typeCode != kHzRohr) continue;
    const HzRohrDimension* record = component->getConnectionRecord(nullptr);
    dns.push_back(record ? record->dn : component->calcValues->dn);
  }
  return dns;
}

// The sizes of the largest series among the segment's pipes (as their size look-up finds it): no
// segment grows more often.
int sizingSeriesSizes(const mvkNetTeilstrecke& segment) {
  size_t sizes = 0;
  const pt::CPipeTables* tables = getHzSeriesTables();
  for (const mvkNetBauteil* component : segment.bauteile)
    if (const auto* pipe = dynamic_cast<const Rohr*>(component); pipe && tables)
      if (const pt::CPipeSeries* series = tables->GetSeriesAt(pipe->seriesId))
        sizes = std::max(sizes, series->GetDimensionCount());
  return static_cast<int>(std::min<size_t>(sizes, 10000));
}

// The enlargements of one segment, one nominal size at a time. A step fails for a fixed size, when a
// pipe cannot be raised, when no pipe's size changed (the tables may answer success without a table)
// and once the series' sizes are used up, so no caller's loop runs on.
class SizingGrowth {
 public:
  explicit SizingGrowth(mvkNetTeilstrecke& segment) : segment_(segment) {}
  // Raises and adjusts the sizes (adjusted also after a failed raise).
  bool step() {
    if (segment_.festDn != 0) return false;
    // Counted at the first step: most segments take none.
    if (left_ < 0) left_ = sizingSeriesSizes(segment_);
    if (left_ <= 0) return false;
    const std::vector<int16_t> before = sizingPipeDns(segment_);
    const bool raised = segment_.increaseDimensions();
    segment_.adjustDimensions();
    if (!raised || sizingPipeDns(segment_) == before) return false;
    --left_;
    return true;
  }
  // Steps, each followed by the segment's values, until its nominal size reaches the DN; false when a
  // step failed first.
  bool growTo(int dn) {
    while (segment_.calcValues.dn < dn) {
      if (!step()) return false;
      segment_.prepareCalculation();
    }
    return true;
  }

 private:
  mvkNetTeilstrecke& segment_;
  int left_ = -1;
};

struct SizingLimits {
  int32_t mode = 3;
  double rValue = 150.0;
  double velocity = static_cast<double>(0.8f);
  double velocityConnection = 0.5;
};

SizingLimits sizingLimits() {
  SizingLimits limits;
  if (const CHeizungConfig* config = getHeizungConfig()) {
    limits.mode = config->calcMode;
    limits.rValue = config->maxPressureGradient;
    limits.velocity = config->maxVelocity;
    limits.velocityConnection = config->maxVelocityConnection;
  }
  return limits;
}

// One segment up to its limits; false when a limit could not be kept (the error filed).
bool sizingKeepLimits(mvkNetAnlage& system, mvkNetTeilstrecke& segment, const SizingLimits& limits) {
  SizingGrowth growth(segment);
  const long shown = static_cast<long>(segment.number) + 1;
  float v = segment.calcValues.velocity;
  float r = segment.calcValues.rValue;
  while (v > 0) {
    bool changed = false;
    if (limits.mode & 1) {
      const double limit = segment.maxRValue > 0 ? static_cast<double>(segment.maxRValue) : limits.rValue;
      if (static_cast<double>(r) > limit) {
        if (!growth.step()) {
          sizingError(system, hzFormatLang(
                                  "Teilstrecke-Nr. %ld: R-Wert-Überschreitung (zulässig %.1f Pa/m, berechnet "
                                  "%.1f Pa/m)",
                                  shown, limit, static_cast<double>(r)));
          return false;
        }
        changed = true;
      }
    }
    if (!changed && (limits.mode & 2)) {
      double limit = limits.velocity;
      if (segment.maxVelocity > 0)
        limit = segment.maxVelocity;
      else if (limits.velocityConnection > 0 && segment.findComponentByType(kHzWaermeverbraucher))
        limit = limits.velocityConnection;
      if (static_cast<double>(v) > limit) {
        if (!growth.step()) {
          sizingError(system, hzFormatLang("Teilstrecke-Nr. %ld: Geschwindigkeits-Überschreitung (zulässig "
                                           "%.2f m/s, berechnet %.2f m/s)",
                                           shown, limit, static_cast<double>(v)));
          return false;
        }
        changed = true;
      }
    }
    segment.spreadPipeVelocity();
    segment.prepareCalculation();
    if (!changed) break;
    v = segment.calcValues.velocity;
    r = segment.calcValues.rValue;
  }
  return true;
}

// What the falling passes read of each segment, by its position in the run's layout: the passes
// walk every path, and a large network's segments no longer fit the caches. A segment a pass grows
// is read again.
struct SizingFallingMirror {
  explicit SizingFallingMirror(const std::vector<mvkNetTeilstrecke*>& segments) {
    dn.reserve(segments.size());
    fixed.reserve(segments.size());
    pipe.reserve(segments.size());
    for (const mvkNetTeilstrecke* segment : segments) {
      dn.push_back(segment->calcValues.dn);
      fixed.push_back(segment->festDn);
      pipe.push_back(sizingHoldsPipe(*segment));
    }
  }
  std::vector<int16_t> dn;
  std::vector<int16_t> fixed;
  std::vector<char> pipe;
};

// One direction along a flow path (its segment positions) from its end component's segment at
// `start`: the sizes met never fall behind.
bool sizingFallingPass(mvkNetAnlage& system, const mvkNetFliessweg& path, const uint32_t* positions,
                       size_t count, size_t start, bool towardsStart,
                       const std::vector<mvkNetTeilstrecke*>& segments, SizingFallingMirror& mirror) {
  bool all = true;
  auto i = static_cast<ptrdiff_t>(start);
  const ptrdiff_t step = towardsStart ? -1 : 1;
  int16_t largest = 0;
  for (; i + step >= 0 && i + step < static_cast<ptrdiff_t>(count); i += step) {
    const uint32_t cur = positions[i];
    const uint32_t nxt = positions[i + step];
    if (mirror.pipe[cur] && mirror.dn[cur] > largest) largest = mirror.dn[cur];
    if (mirror.fixed[cur] != 0 && mirror.fixed[nxt] != 0 && mirror.dn[cur] > mirror.dn[nxt])
      sizingHint(system, 10,
                 hzFormatLang("Nennweite der Teilstrecke Nr. %d ist kleiner als die Nennweite der "
                              "Folgeteilstrecke Nr. %d in Fließrichtung",
                              segments[nxt]->number + 1, segments[cur]->number + 1));
    if (mirror.pipe[nxt] && mirror.fixed[nxt] == 0 && mirror.dn[nxt] < largest) {
      mvkNetTeilstrecke& grow = *segments[nxt];
      SizingGrowth growth(grow);
      bool grown = false, failed = false;
      while (grow.calcValues.dn < largest) {
        if (!growth.step()) {
          failed = true;
          break;
        }
        grow.prepareCalculation();
        grown = true;
      }
      if (grown) largest = grow.calcValues.dn;
      if (failed) {
        all = false;
        sizingHint(system, 4,
                   hzFormatLang("Fließweg Nr. %ld konnte nicht durchgehend fallend dimensioniert werden.",
                                static_cast<long>(path.number)) +
                       "\n " +
                       hzFormatLang("- Fehler zwischen Teilstrecke Nr. %ld und Teilstrecke Nr. %ld.",
                                    static_cast<long>(grow.number) + 1,
                                    static_cast<long>(segments[cur]->number) + 1));
      }
      grow.spreadPipeVelocity();
      grow.prepareCalculation();
      mirror.dn[nxt] = grow.calcValues.dn;
    }
  }
  return all;
}

Endbauteil* sizingClosure(const mvkNetFliessweg& path) {
  return path.endBauteil && path.endBauteil->typeCode == kHzEndbauteil
             ? dynamic_cast<Endbauteil*>(path.endBauteil)
             : nullptr;
}

double sizingHeightOf(const mvkBasePoint3d& point) {
  const CHeizungConfig* config = getHeizungConfig();
  return !config || config->drawingType == 1 ? point.y : point.z;
}

// The water content (l) of a component without which the volume misses it; named when a vessel needs it.
double sizingWaterContent(mvkNetAnlage& system, mvkNetBauteil& component, bool vesselPresent, int level) {
  double litres = 0;
  const bool answered = component.accessValue(70, &litres, 0) != 0;
  if (answered && litres > 0) return litres;
  if (vesselPresent)
    system.getReportList()->addHint(level, hzLang("Hinweis Ausdehnungsgefäß"),
                                    hzFormatLang("Im Bauteil %s (Nr. %d) ist kein Wasserinhalt eingetragen.",
                                                 component.getDisplayName().c_str(), component.number + 1),
                                    0, 0, &component);
  return 0;
}

}  // namespace

bool mvkNetAnlage::dimensionByLimits() {
  SizingWorstCase worstCase;
  hzUi().showWait(getSourceName() + " - " + hzLang("Dimensionieren..."));
  hzUi().setWaitProgress(5);
  for (mvkNetTeilstrecke* segment : HzSegmentsAhead(teilstrecken)) segment->spreadPipeVelocity();
  recalculate();
  const SizingLimits limits = sizingLimits();
  bool all = true;
  for (mvkNetTeilstrecke* segment : teilstrecken)
    if (!sizingKeepLimits(*this, *segment, limits)) all = false;
  setHzWorstCaseMedium(false);
  for (mvkNetTeilstrecke* segment : HzSegmentsAhead(teilstrecken)) segment->spreadPipeVelocity();
  recalculate();
  return all;
}

bool mvkNetAnlage::dimensionFalling() {
  const CHeizungConfig* config = getHeizungConfig();
  if (config && config->dimFalling == 0) return true;
  bool all = true;
  // The paths' segment positions: the run's layout, else one of its own.
  std::unique_ptr<RunLayout> own;
  const RunLayout* layout = run_ && run_->fits(*this) ? run_.get() : nullptr;
  if (!layout) layout = (own = std::make_unique<RunLayout>(*this)).get();
  // The positions of the segments holding each path's end component, found in one visit of the
  // segments rather than along every path.
  std::unordered_map<const mvkNetBauteil*, std::vector<uint32_t>> endsAt;
  for (const mvkNetFliessweg* path : fliesswege)
    if (path->endBauteil && path->endBauteil->typeCode != kHzEndbauteil) endsAt.try_emplace(path->endBauteil);
  for (uint32_t at = 0; at < layout->segments.size(); ++at)
    for (const mvkNetBauteil* component : layout->segments[at]->bauteile)
      if (auto found = endsAt.find(component); found != endsAt.end())
        if (found->second.empty() || found->second.back() != at) found->second.push_back(at);
  SizingFallingMirror mirror(layout->segments);
  for (size_t p = 0; p < fliesswege.size(); ++p) {
    mvkNetFliessweg* path = fliesswege[p];
    mvkNetBauteil* end = path->endBauteil;
    if (!end || end->typeCode == kHzEndbauteil) continue;
    const std::vector<uint32_t>& holding = endsAt[end];
    // Only an end held by one of the system's own segments (laid out first) is sized from.
    if (std::none_of(holding.begin(), holding.end(),
                     [own = teilstrecken.size()](uint32_t at) { return at < own; }))
      continue;
    const uint32_t* positions = layout->pathSegments.data() + layout->pathStart[p];
    const size_t count = layout->pathStart[p + 1] - layout->pathStart[p];
    const auto start = std::find_if(positions, positions + count, [&holding](uint32_t at) {
      return std::find(holding.begin(), holding.end(), at) != holding.end();
    });
    if (start == positions + count) continue;
    for (bool towardsStart : {true, false})
      if (!sizingFallingPass(*this, *path, positions, count, static_cast<size_t>(start - positions),
                             towardsStart, layout->segments, mirror))
        all = false;
  }
  for (mvkNetTeilstrecke* segment : HzSegmentsAhead(teilstrecken)) segment->spreadPipeVelocity();
  recalculate();
  return all;
}

bool mvkNetAnlage::dimensionTerminalLines() {
  std::vector<mvkNetFliessweg*> terminal;
  bool vesselPresent = false;
  for (mvkNetFliessweg* path : fliesswege) {
    if (!path->endBauteil || path->endBauteil->typeCode != kHzEndbauteil) continue;
    terminal.push_back(path);
    if (const Endbauteil* closure = sizingClosure(*path); closure && closure->kind == Endbauteil::kVessel)
      vesselPresent = true;
  }
  const double hottest = quelle ? std::max(getSupplyTemperature(), getReturnTemperature()) : 0.0;
  const double heatFlow = getSourceHeatFlow();
  updateHeightRange();
  const double unit = getDrawingUnit();
  const CHeizungConfig* config = getHeizungConfig();
  const double heightFactor = config ? config->heightFactor : 1.0;
  for (mvkNetFliessweg* path : terminal) {
    Endbauteil* closure = sizingClosure(*path);
    if (!closure) continue;
    const double height =
        (summary.highest - sizingHeightOf(closure->getCenter())) * 0.001 * unit * heightFactor;
    closure->setSubStaticHeight(height);
    closure->setSubTemperature(hottest);
    closure->setSubHeatOutput(heatFlow);
    closure->calculateSub();
  }
  bool all = true;
  for (mvkNetFliessweg* path : terminal) {
    const Endbauteil* closure = sizingClosure(*path);
    const int least = closure ? closure->getBomDn() : 8;
    // The dead leg up to the first segment with flow: only the closure's connection line.
    for (auto it = path->teilstrecken.rbegin(); it != path->teilstrecken.rend(); ++it) {
      mvkNetTeilstrecke& segment = **it;
      if (segment.calcValues.massFlow != 0) break;
      if (segment.calcValues.dn >= least) continue;
      if (segment.festDn == 0 && SizingGrowth(segment).growTo(least)) continue;
      all = false;
      sizingHint(*this, 4,
                 hzFormatLang("Teilstrecke Nr. %d konnte nicht auf die Mindest-Nennweite DN %d dimensioniert "
                              "werden",
                              segment.number + 1, least));
    }
  }
  const double volume = updateFluidVolume(vesselPresent);
  int vessels = 0, fixed = 0;
  double fixedVolume = 0;
  for (mvkNetFliessweg* path : terminal) {
    const Endbauteil* closure = sizingClosure(*path);
    const CSubAusdehnungsgefaess* vessel = closure ? closure->vessel() : nullptr;
    if (!vessel || closure->kind != Endbauteil::kVessel) continue;
    ++vessels;
    if (vessel->volumeByUser) ++fixed, fixedVolume += vessel->systemVolumeUser * 0.001;
  }
  double rest = volume - fixedVolume;
  if (!(rest > 0)) rest = 0;
  const double share = vessels - fixed > 0 ? rest / (vessels - fixed) : rest;
  if (vessels > 0 && fixed == vessels && volume > 0) {
    const double covered = fixedVolume * 100 / volume;
    if (roundToDecimals(covered, 0) <= 99)
      getReportList()->addHint(
          7, hzLang("Hinweis Ausdehnungsgefäß"),
          hzFormatLang("Es werden nur %.1f %% vom Anlagenvolumen durch die vorhandenen Ausdehnungsgefäße "
                       "abgedeckt.\n Abhilfe 1: Festgesetztes Anlagenvolumen lösen\n Abhilfe 2: Ein weiteres "
                       "Gefäß vorsehen",
                       covered));
  }
  for (mvkNetFliessweg* path : terminal) {
    Endbauteil* closure = sizingClosure(*path);
    if (!closure) continue;
    closure->setSubSystemVolume(share);
    closure->calculateSub();
    closure->writeToEntity();
  }
  if (!terminal.empty()) recalculate();
  return all;
}

void mvkNetAnlage::updateHeightRange() {
  double highest = -DBL_MAX, lowest = DBL_MAX;
  bool any = false;
  for (const mvkNetTeilstrecke* segment : teilstrecken)
    for (const mvkNetBauteil* component : segment->bauteile) {
      if (component->typeCode != kHzRohr || component->getConnections().size() < 2 ||
          !component->getConnections()[0] || !component->getConnections()[1])
        continue;
      const double h0 = sizingHeightOf(component->getConnections()[0]->point);
      const double h1 = sizingHeightOf(component->getConnections()[1]->point);
      highest = std::max({highest, h0, h1});
      lowest = std::min({lowest, h0, h1});
      any = true;
    }
  summary.highest = any ? highest : 0;
  summary.lowest = any ? lowest : 0;
}

double mvkNetAnlage::updateFluidVolume(bool vesselPresent) {
  double volume = 0;
  for (const mvkNetTeilstrecke* segment : teilstrecken)
    volume += static_cast<double>(segment->calcValues.area) * segment->calcValues.length * 1e-6;
  if (quelle) volume += sizingWaterContent(*this, *quelle, vesselPresent, 10) * 0.001;
  for (mvkNetFliessweg* path : fliesswege)
    if (path->endBauteil && path->endBauteil->typeCode != kHzEndbauteil)
      volume += sizingWaterContent(*this, *path->endBauteil, vesselPresent, 11) * 0.001;
  summary.volume = volume;
  return volume;
}

}  // namespace heating
