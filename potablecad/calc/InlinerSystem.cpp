/*
 * Calculates circulation paths whose return runs inside the outer pipe, and writes the
 * temperatures back to segments and components. buildInlinerSystems comes first: it finds the two
 * runs between the fittings with code "IZ" and hangs the system on the path, which owns it.
 * calculateInlinerSystems then solves it, raises the flows once if the top is too cold, and drops
 * a system that cannot be solved; recomputeInlinerSections solves again with the flows then in the
 * records. solve fills two temperature curves over the length, and applyTemperatures reads them,
 * so it has to follow a successful solve.
 */
#include "InlinerSystem.h"

#include "Config1988.h"
#include "Fliessweg.h"
#include "Formstueck.h"
#include "NetBauteil.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "PipeHeatTransfer.h"
#include "PipeSystemRegistry.h"
#include "ReportUtil.h"
#include "Rohr.h"
#include "Teilstrecke.h"
#include "Tstueck.h"
#include "WaterProperties.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"

#include "NameRegistry.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace inliner_detail {

// A square system whose row i only holds columns i − lower … i + upper, solved by Gaussian elimination
// with row exchanges kept to the band; the exchanges widen the upper band by the lower one.
class BandSystem {
 public:
  // A row stores 2 * lower + upper + 1 values, the extra lower ones taking what row exchanges push
  // to the right. With 3 and 3 that is 10 values, so 200 unknowns need 2000 values instead of
  // 40000.
  BandSystem(int size, int lower, int upper)
      : size_(size),
        lower_(lower),
        width_(2 * lower + upper + 1),
        values_(static_cast<size_t>(size) * static_cast<size_t>(width_), 0.0),
        rhs_(static_cast<size_t>(size), 0.0) {}

  int size() const { return size_; }
  // The diagonal sits at offset lower_ of its row. There is no range check: a column outside the
  // band would reach into a neighbouring row's values.
  double& at(int row, int column) {
    return values_[static_cast<size_t>(row) * static_cast<size_t>(width_) +
                   static_cast<size_t>(column - row + lower_)];
  }
  double& rhs(int row) { return rhs_[static_cast<size_t>(row)]; }

  // False for a pivot of magnitude at most 1e-16 or a non-finite result.
  bool solve(std::vector<double>& x) {
    // Elimination overwrites the coefficients and the right side, so a system has to be filled
    // anew before another solve.
    const int reach = width_ - lower_ - 1;  // columns right of the diagonal after exchanges
    for (int k = 0; k < size_; ++k) {
      const int last = std::min(k + lower_, size_ - 1);
      int pivot = k;
      // Rows further down than lower_ hold nothing in column k, so the search for the largest
      // pivot can stop there.
      for (int r = k + 1; r <= last; ++r)
        if (std::fabs(at(r, k)) > std::fabs(at(pivot, k))) pivot = r;
      // Written as a negated comparison so that a NaN pivot is refused as well.
      if (!(std::fabs(at(pivot, k)) > 1e-16)) return false;
      const int right = std::min(k + reach, size_ - 1);
      if (pivot != k) {
        // Columns left of k are already eliminated, so the exchange starts at k and ends at the
        // widened band.
        for (int j = k; j <= right; ++j) std::swap(at(k, j), at(pivot, j));
        std::swap(rhs(k), rhs(pivot));
      }
      for (int r = k + 1; r <= last; ++r) {
        const double factor = at(r, k) / at(k, k);
        if (factor == 0) continue;
        for (int j = k; j <= right; ++j) at(r, j) -= factor * at(k, j);
        rhs(r) -= factor * rhs(k);
      }
    }
    x.assign(static_cast<size_t>(size_), 0.0);
    // Back substitution from the last unknown up, each value using those already found to its
    // right. On a non-finite value x is left partly filled, so callers must not use it after
    // false.
    for (int i = size_ - 1; i >= 0; --i) {
      double sum = rhs(i);
      const int right = std::min(i + reach, size_ - 1);
      for (int j = i + 1; j <= right; ++j) sum -= at(i, j) * x[static_cast<size_t>(j)];
      const double value = sum / at(i, i);
      if (!std::isfinite(value)) return false;
      x[static_cast<size_t>(i)] = value;
    }
    return true;
  }

 private:
  int size_;
  int lower_;
  int width_;
  std::vector<double> values_;
  std::vector<double> rhs_;
};

}  // namespace inliner_detail

namespace {

constexpr double kInlinerKelvin = 273.15;
constexpr double kInlinerMinFlow = 1e-6;         // kg/s
constexpr double kInlinerProbeFlow = 1.0 / 360;  // kg/s, 10 kg/h
constexpr double kInlinerInnerWall = 0.22;       // W/(m·K), the inner pipe's wall
constexpr double kInlinerInnerFallback = 10;     // W/(m·K) without an inner pipe
constexpr const char* kInlinerErrorTitle = "Fehler Inliner";
constexpr const char* kInlinerIncomplete =
    "Im Fließweg Nr. %d konnte das Inliner-System nicht vollständig erzeugt erzeugt werden.\n Das deutet auf "
    "einen Konstruktionsfehler hin.";
constexpr const char* kInlinerTooShort =
    "Im Fließweg Nr. %d hat das Inliner-System zu geringe Längen.\n Bitte prüfen.";
constexpr const char* kInlinerLengthHint =
    "Im Fließweg Nr. %d hat das Inliner-System eine Längendifferenz zwischen Haupt- und Hüllrohr von > "
    "10%%\n Bitte prüfen.";

// Null counts as no match, and upper or lower case makes no difference.
bool inlinerIsCode(const mvkNetBauteil* component) {
  return component && strcasecmp(component->stammdatenCode, "IZ") == 0;
}

// The components of a segment in flow order (a circulation segment against its capture order).
std::vector<mvkNetBauteil*> inlinerFlowOrder(mvkNetTeilstrecke* segment) {
  mvkNetZBauteilIterator cursor(segment);
  return cursor.getItems();
}

// The path's circulation segments: the feeding path's first, then its own in flow order.
std::vector<mvkNetTeilstrecke*> inlinerPathSegments(mvkNetFliessweg* path) {
  mvkNetZTeilstreckeIterator cursor(path);
  return cursor.getItems();
}

// Gives a reference into the record, so assigning through it changes the stored values of that
// mode.
ZirkWerte& inlinerSet(ZirkDaten& record, bool disinfection) {
  return disinfection ? record.desinfektion : record.betrieb;
}

double inlinerRunLength(const std::vector<mvkNetTeilstrecke*>& segments) {
  double length = 0;
  for (const mvkNetTeilstrecke* segment : segments) length += segment->getLength();
  return length;
}

void inlinerReport(mvkZirkAnlage& installation, const mvkNetFliessweg& path, const char* format, int level,
                   bool hint) {
  const std::string title = langText(hint ? "Hinweis Inliner" : kInlinerErrorTitle);
  const std::string text = formatLangText(format, path.number);
  if (hint)
    installation.getReportList()->addHint(level, title, text, path.number, 0, nullptr, HUGE_VAL, HUGE_VAL,
                                          HUGE_VAL, true);
  else
    installation.getReportList()->addError(level, title, text, path.number, 0, nullptr, HUGE_VAL, HUGE_VAL,
                                           HUGE_VAL, true);
}

// Removes the path's system, which its fittings forget; a failed one leaves its returning run to the
// ordinary circulation calculation.
void inlinerDrop(mvkNetFliessweg& path, bool failed) {
  InlinerSystem* system = path.inliner.get();
  if (!system) return;
  // The fittings hold plain pointers to the system, so these are cleared before the reset below
  // deletes it.
  system->linkFittings(nullptr);
  if (failed)
    for (mvkNetTeilstrecke* segment : system->innerSegments)
      if (segment->zirkRecord) segment->zirkRecord->inliner = 0;
  path.inliner.reset();
}

// Every circulation segment of the path gets the set's mass flow, then its enthalpy pass.
void inlinerSetPathFlows(const std::vector<mvkNetTeilstrecke*>& segments, const std::vector<double>& flows,
                         bool disinfection) {
  // The two lists run in parallel and each segment needs a zirkRecord; the caller removes segments
  // without one beforehand.
  for (size_t i = 0; i < segments.size(); ++i) {
    inlinerSet(*segments[i]->zirkRecord, disinfection).massenstrom = flows[i];
    segments[i]->calcZirkEnthalpy();
  }
}

// A segment ends at an inliner tee: a neighbour of its last component outside it has the key "IZ" and
// three connections.
bool inlinerAttached(const mvkNetTeilstrecke& segment) {
  if (segment.bauteile.empty()) return false;
  const mvkNetBauteil* last = segment.bauteile.back();
  for (int i = 0; i < last->getNeighbourCount(); ++i) {
    const mvkNetBauteil* neighbour = last->getNeighbour(i);
    if (neighbour && !segment.containsBauteil(neighbour) && inlinerIsCode(neighbour) &&
        neighbour->getConnectionCount() == 3)
      return true;
  }
  return false;
}

}  // namespace

void InlinerSystemDeleter::operator()(InlinerSystem* system) const {
  // The fittings are not touched: they may already be gone with the drawing capture.
  delete system;
}

int InlinerSystem::pathNumber() const {
  return path ? path->number : 0;
}

// The grid spans the longer run with about two elements per unit of length and at least 2. A
// length of 7.3 gives 14 elements of about 0.52 and 28 unknowns, two per element. It must follow
// any change of the runs, as solve and applyTemperatures use these lengths.
void InlinerSystem::setupGrid() {
  outerLength = inlinerRunLength(outerSegments);
  innerLength = inlinerRunLength(innerSegments);
  systemLength = std::max(outerLength, innerLength);
  elements = std::max(static_cast<int>(2 * systemLength), 2);
  elementLength = systemLength / elements;
  rows = 2 * elements;
  cols = 2 * elements;
}

// Averages the outer pipes weighted by their length: 3 m at 20 °C and 1 m at 10 °C give 17.5 °C.
// Besides the two outputs it sets ambientTemperature, which solve reads afterwards. Without an
// outer pipe the ambient temperature and the outer transfer are 0.
void InlinerSystem::getHeatTransfer(double& outerTransfer, double& innerTransfer) {
  double length = 0, ambient = 0, transfer = 0;
  for (mvkNetTeilstrecke* segment : outerSegments)
    for (mvkNetBauteil* component : segment->getBauteile()) {
      auto* pipe = component->typeCode == kTwRohr ? dynamic_cast<Rohr*>(component) : nullptr;
      if (!pipe) continue;
      const double piece = pipe->getPipeLength();
      const double insulated = pipe->dimension.outerDiameter + 2 * pipe->insulationThickness;
      ambient += (pipe->getTemperatureK() - kInlinerKelvin) * piece;
      transfer += pipeHeatTransfer(pipe->dimension.innerDiameter, pipe->dimension.outerDiameter, insulated,
                                   pipe->additionalHeatTransfer, pipe->insulationLambda) *
                  piece;
      length += piece;
    }
  ambientTemperature = length > 0 ? ambient / length : 0;
  outerTransfer = length > 0 ? transfer / length : 0;
  innerTransfer = kInlinerInnerFallback;
  // The first pipe found in the inner run stands for the whole run. Passing its outer diameter
  // again as the insulated one means no insulation.
  for (mvkNetTeilstrecke* segment : innerSegments)
    if (const mvkNetBauteil* pipe = segment->findBauteil(kTwRohr)) {
      const double outer = pipe->dimension.outerDiameter;
      innerTransfer = pipeHeatTransfer(pipe->dimension.innerDiameter, outer, outer, kInlinerInnerWall, 0.0);
      break;
    }
}

bool InlinerSystem::solve(bool disinfection) {
  setupGrid();
  Ergebnis& result = results(disinfection);
  // Result and curves are cleared before the first check, so a failed solve leaves empty curves
  // that applyTemperatures turns away, and no old values.
  result = Ergebnis();
  CLinearInterpolation& outer = outerCurve(disinfection);
  CLinearInterpolation& inner = innerCurve(disinfection);
  outer.RemoveAll();
  inner.RemoveAll();
  if (outerSegments.empty() || !outerSegments.front()->zirkRecord) return false;

  const ZirkWerte& inlet = inlinerSet(*outerSegments.front()->zirkRecord, disinfection);
  // The records hold kelvin while the system and its curves work in °C; applyTemperatures adds the
  // offset again.
  const double tIn = inlet.tEin - kInlinerKelvin;
  // The flow is a divisor below, so zero and negative values are raised to the minimum.
  const double flow = std::max(inlet.massenstrom, kInlinerMinFlow);
  double outerTransfer = 0, innerTransfer = 0;
  getHeatTransfer(outerTransfer, innerTransfer);
  const double cp = waterHeatCapacity(inlet.tEin);
  // These numbers compare the heat passed by one element per kelvin with the heat the flow carries
  // per kelvin. An element of 0.5 with a transfer of 10, cp 4200 and flow 0.05 gives 5 / 210,
  // about 0.024.
  const double no = elementLength * outerTransfer / (cp * flow);
  const double ni = elementLength * innerTransfer / (cp * flow);
  const double ambient = ambientTemperature;
  if (!std::isfinite(tIn) || !std::isfinite(no) || !std::isfinite(ni) || !std::isfinite(ambient))
    return false;

  // Unknowns interleaved by node, which keeps the system banded: To,k (k = 1 … n) at 2(k − 1), Ti,k
  // (k = 0 … n − 1) at 2k + 1; Ti,n is To,n. Element j gives the outer balance in row 2j and the inner
  // one in row 2j + 1.
  const int n = elements;
  // The band is as narrow as the numbering allows: the outer row 2j reaches column 2j + 3 through
  // Ti,j+1, and the inner row 2j + 1 reaches column 2j - 2 through To,j. Another numbering of the
  // unknowns needs other widths here.
  inliner_detail::BandSystem system(rows, 3, 3);
  auto outerIndex = [](int k) { return 2 * (k - 1); };
  // Node n is shared: the water leaves the outer run at the top and enters the inner run with the
  // same temperature.
  auto innerIndex = [n](int k) { return k == n ? 2 * (n - 1) : 2 * k + 1; };
  // An element's mean temperature is half the sum of its two end temperatures.
  const double half = 0.5;
  for (int j = 0; j < n; ++j) {
    const int rowOuter = 2 * j;
    const int rowInner = 2 * j + 1;
    // outer: (To,j+1 − To,j) + No·(mean_o − Ta) + Ni·(mean_o − mean_i) = 0
    system.at(rowOuter, outerIndex(j + 1)) += 1 + half * (no + ni);
    // The outer temperature at node 0 is the known inlet and has no column, so its term moves to
    // the right side with the opposite sign.
    if (j == 0)
      system.rhs(rowOuter) += (1 - half * (no + ni)) * tIn;
    else
      system.at(rowOuter, outerIndex(j)) += -1 + half * (no + ni);
    system.at(rowOuter, innerIndex(j)) -= half * ni;
    // In the last element innerIndex(n) is the same column as outerIndex(n), so two terms meet
    // there. The coefficients must therefore be added up and not assigned.
    system.at(rowOuter, innerIndex(j + 1)) -= half * ni;
    system.rhs(rowOuter) += no * ambient;
    // inner, downwards: (Ti,j − Ti,j+1) + Ni·(mean_i − mean_o) = 0
    system.at(rowInner, innerIndex(j)) += 1 + half * ni;
    system.at(rowInner, innerIndex(j + 1)) += -1 + half * ni;
    // The same known inlet enters the mean outer temperature of the first inner balance.
    if (j == 0)
      system.rhs(rowInner) += half * ni * tIn;
    else
      system.at(rowInner, outerIndex(j)) -= half * ni;
    system.at(rowInner, outerIndex(j + 1)) -= half * ni;
  }
  std::vector<double> x;
  if (!system.solve(x)) return false;

  const double top = std::fabs(x[static_cast<size_t>(outerIndex(n))]);
  result.tEin = tIn;
  result.tOben = top;
  result.tRuecklauf = std::fabs(x[static_cast<size_t>(innerIndex(0))]);
  result.massenstrom = flow;
  // Both curves get n + 1 points at the same positions, from 0 at the bottom to systemLength at
  // the top. The ends without an unknown of their own take the inlet temperature and the shared
  // top value.
  for (int i = 0; i <= n; ++i) {
    const double position = i * elementLength;
    outer.AddValue(position, i == 0 ? tIn : std::fabs(x[static_cast<size_t>(outerIndex(i))]));
    inner.AddValue(position, i == n ? top : std::fabs(x[static_cast<size_t>(innerIndex(i))]));
  }
  return true;
}

void InlinerSystem::applyTemperatures(bool disinfection) {
  CLinearInterpolation& outer = outerCurve(disinfection);
  CLinearInterpolation& inner = innerCurve(disinfection);
  // Fewer than two points means that no solution is at hand, and the records keep their values.
  if (outer.GetSize() < 2 || inner.GetSize() < 2) return;
  auto kelvin = [](CLinearInterpolation& curve, double x) {
    return curve.Interpolate(x, false) + kInlinerKelvin;
  };

  // Positions run from the bottom; a run shorter than the system is stretched over it.
  const double outerScale = outerLength > 0 ? systemLength / outerLength : 0;
  double running = 0;
  for (mvkNetTeilstrecke* segment : outerSegments) {
    ZirkWerte* values = segment->zirkRecord ? &inlinerSet(*segment->zirkRecord, disinfection) : nullptr;
    if (values) values->tEin = kelvin(outer, running * outerScale);
    // The running length grows by each component's pipe length between inlet and outlet, so one
    // component's outlet temperature is the next one's inlet temperature. The segment takes the
    // values at its two ends.
    for (mvkNetBauteil* component : inlinerFlowOrder(segment)) {
      ZirkWerte* own = component->zirkRecord ? &inlinerSet(*component->zirkRecord, disinfection) : nullptr;
      if (own) own->tEin = kelvin(outer, running * outerScale);
      running += component->getPipeLength();
      if (own) own->tAus = kelvin(outer, running * outerScale);
    }
    if (values) values->tAus = kelvin(outer, running * outerScale);
  }

  // The returning run from the bottom up: each component's outlet lies below its inlet.
  const double innerScale = innerLength > 0 ? systemLength / innerLength : 0;
  running = 0;
  // Segments and components are both walked against the flow, so the running length is 0 where the
  // return leaves the system. The outlet is therefore written before the length grows and the
  // inlet after it.
  for (auto it = innerSegments.rbegin(); it != innerSegments.rend(); ++it) {
    mvkNetTeilstrecke* segment = *it;
    ZirkWerte* values = segment->zirkRecord ? &inlinerSet(*segment->zirkRecord, disinfection) : nullptr;
    if (values) values->tAus = kelvin(inner, running * innerScale);
    const std::vector<mvkNetBauteil*> components = inlinerFlowOrder(segment);
    for (auto part = components.rbegin(); part != components.rend(); ++part) {
      mvkNetBauteil* component = *part;
      ZirkWerte* own = component->zirkRecord ? &inlinerSet(*component->zirkRecord, disinfection) : nullptr;
      if (own) own->tAus = kelvin(inner, running * innerScale);
      running += component->getPipeLength();
      if (own) own->tEin = kelvin(inner, running * innerScale);
    }
    if (values) values->tEin = kelvin(inner, running * innerScale);
  }
}

void InlinerSystem::markSegments() {
  for (auto* run : {&outerSegments, &innerSegments})
    for (mvkNetTeilstrecke* segment : *run) segment->workFlag = 1;
}

// Sets the links, or clears them when given null. They do not own the system. A missing fitting or
// one of another type fails the cast and is passed over.
void InlinerSystem::linkFittings(InlinerSystem* system) {
  for (mvkNetBauteil* fitting : {startFitting, endFitting})
    if (auto* typed = dynamic_cast<Formstueck*>(fitting)) typed->inlinerSection = system;
  if (auto* tee = dynamic_cast<Tstueck*>(turningTee)) tee->inlinerLink = system;
}

bool isInlinerZirkulation() {
  return getC1988Config().inlinerZirkulation != 0;
}

// The result is in °C and is compared with tOben. The share f of the allowed temperature
// difference is held back: 333.15 K with a difference of 5 and f = 0.2 gives 60 - 4 = 56 °C, and f
// = 0.02 gives 55.1 °C.
double requiredInlinerTopTemperature(bool disinfection) {
  const C1988Config& config = getC1988Config();
  const double f = config.method == C1988Config::kDin1988_300 ? 0.02 : 0.2;
  return disinfection ? config.tempHotWaterTh - config.dtZirkTh * (1 - f) - kInlinerKelvin
                      : config.tempHotWater - config.dtZirk * (1 - f) - kInlinerKelvin;
}

void assignInlinerPipes(mvkZirkAnlage* installation) {
  if (!installation) return;
  const bool on = isInlinerZirkulation();
  // With the inliner switched off, pipes of attached segments are given the series -1.
  int series = -1;
  if (on) {
    NameRegistry& registry = getPipeSystemRegistry();
    const int before = registry.getCount();
    series = registry.findOrAdd(getC1988Config().inlinerPipe);
    // The registry is saved only if findOrAdd really added the name.
    if (registry.getCount() != before) registry.save();
  }
  for (mvkNetTeilstrecke* segment : installation->zirkTeilstrecken) {
    // The mark is cleared on each segment before the test, so one that no longer ends at an
    // inliner tee loses it.
    if (segment->zirkRecord) segment->zirkRecord->inliner = 0;
    if (!inlinerAttached(*segment)) continue;
    if (on && segment->zirkRecord) segment->zirkRecord->inliner = 1;
    for (mvkNetBauteil* component : segment->bauteile) {
      auto* pipe = component->typeCode == kTwRohr ? dynamic_cast<Rohr*>(component) : nullptr;
      if (!pipe) continue;
      int32_t flag = on ? 1 : 0;
      pipe->queryConnection(80, &flag, nullptr);
      pipe->seriesIndex = series;
      pipe->assignPipeTable();
      pipe->writeToEntity(nullptr, {2, 8, 9, 3});
    }
  }
}

void buildInlinerSystems(mvkZirkAnlage* installation) {
  if (!installation) return;
  // Old systems go first, even when the inliner is switched off, so that no path keeps one from an
  // earlier build.
  for (mvkNetFliessweg* path : installation->zirkFliesswege) inlinerDrop(*path, false);
  if (!isInlinerZirkulation()) return;
  for (mvkNetFliessweg* path : installation->zirkFliesswege) {
    // Until it is moved to the path the system belongs to this loop pass, so a continue deletes
    // it. No fitting points to it by then, as the links are set last.
    std::unique_ptr<InlinerSystem, InlinerSystemDeleter> system(new InlinerSystem());
    system->path = path;
    for (mvkNetTeilstrecke* segment : inlinerPathSegments(path)) {
      const std::vector<mvkNetBauteil*> components = inlinerFlowOrder(segment);
      if (components.empty()) continue;
      mvkNetBauteil* first = components.front();
      mvkNetBauteil* last = components.back();
      // The walk passes three stages: the first segment that begins with "IZ" opens the system,
      // the first from there on that ends with "IZ" gives the turning tee, and a later one that
      // ends with it closes the system. Segments before the start are ignored.
      if (!system->startFitting && inlinerIsCode(first)) system->startFitting = first;
      if (!system->startFitting) continue;
      // This test stands before the one that sets the tee, so the segment ending at the tee cannot
      // also close the system.
      if (system->turningTee && !system->endFitting && inlinerIsCode(last)) {
        system->endFitting = last;
        system->innerSegments.push_back(segment);
        break;
      }
      if (!system->turningTee) {
        system->outerSegments.push_back(segment);
        if (inlinerIsCode(last)) system->turningTee = last;
      } else {
        system->innerSegments.push_back(segment);
      }
    }
    InlinerSystem& built = *system;
    // A path without any of the three fittings simply has no inliner and gets no message; one with
    // only some of them is reported as incomplete.
    if (!built.endFitting && !built.startFitting && !built.turningTee) continue;
    if (!built.endFitting || !built.startFitting || !built.turningTee || built.innerSegments.empty()) {
      inlinerReport(*installation, *path, kInlinerIncomplete, 1, false);
      continue;
    }
    // The lengths checked next are filled in by this call.
    built.setupGrid();
    if (!(built.outerLength > 0) || !(built.innerLength > 0)) {
      inlinerReport(*installation, *path, kInlinerTooShort, 2, false);
      continue;
    }
    // The system's address does not change when ownership moves to the path, so the links set here
    // stay valid.
    built.linkFittings(&built);
    for (mvkNetTeilstrecke* segment : built.innerSegments)
      if (segment->zirkRecord) segment->zirkRecord->inliner = 1;
    path->inliner = std::move(system);
  }
}

void calculateInlinerSystems(mvkZirkAnlage* installation, bool disinfection) {
  if (!installation || !isInlinerZirkulation()) return;
  const double required = requiredInlinerTopTemperature(disinfection);
  for (mvkNetFliessweg* path : installation->zirkFliesswege) {
    InlinerSystem* system = path->inliner.get();
    if (!system) continue;
    system->setupGrid();
    // The difference is taken relative to the inner run: 11.5 against 10 gives 0.15 and a hint,
    // and the calculation goes on.
    if (system->innerLength > 0 &&
        std::fabs(system->outerLength - system->innerLength) / system->innerLength > 0.1)
      inlinerReport(*installation, *path, kInlinerLengthHint, 2, true);
    if (!system->solve(disinfection)) {
      // Dropping it as failed also clears the mark on the inner segments, which hands them back to
      // the ordinary calculation.
      inlinerDrop(*path, true);
      continue;
    }
    const double t0 = system->results(disinfection).tOben;
    // Flows are changed only when the top is too cold; a top that is warm enough does not lower
    // them.
    if (t0 < required) {
      std::vector<mvkNetTeilstrecke*> segments = inlinerPathSegments(path);
      // The flow is read and written through the record, so segments without one are taken out
      // first.
      std::erase_if(segments, [](const mvkNetTeilstrecke* s) { return !s->zirkRecord; });
      std::vector<double> flows;
      // The flows are saved so that they can be put back if the probe fails.
      for (mvkNetTeilstrecke* segment : segments)
        flows.push_back(inlinerSet(*segment->zirkRecord, disinfection).massenstrom);
      const double v0 = system->results(disinfection).massenstrom * 3600;
      std::vector<double> probe = flows;
      for (double& flow : probe) flow += kInlinerProbeFlow;
      inlinerSetPathFlows(segments, probe, disinfection);
      // A first solve with 10 kg/h more in each segment shows how strongly the top temperature
      // reacts to the flow.
      bool solved = system->solve(disinfection);
      const double t1 = system->results(disinfection).tOben;
      // A failed solve has reset the results, so t1 means something only if solved is true.
      // Without a rise the division below would have no usable divisor.
      if (solved && t1 > t0) {
        // Linear step in kg/h, where the 10 is the probe's increase and must match
        // kInlinerProbeFlow. With 100 kg/h at 55 °C, 55.5 °C after the probe and 57 °C required,
        // the flow becomes 100 + 2 * 10 / 0.5 = 140 kg/h.
        const double v = v0 + (required - t0) * 10 / (t1 - t0);
        // All segments of the list get this one flow, while the probe kept their differences.
        inlinerSetPathFlows(segments, std::vector<double>(segments.size(), v / 3600), disinfection);
      } else {
        // The probe did not help: the flows stay as they were.
        inlinerSetPathFlows(segments, flows, disinfection);
      }
      // Result and curves still stem from the probe, so both branches need a new solve before the
      // temperatures are applied.
      solved = system->solve(disinfection);
      if (!solved) {
        inlinerDrop(*path, true);
        continue;
      }
    }
    system->applyTemperatures(disinfection);
  }
}

// Repeats the temperatures without touching the mass flows. It does nothing when only disinfection
// is calculated.
void recomputeInlinerSections(mvkZirkAnlage& installation) {
  if (!isInlinerZirkulation() || ZirkModus == ZirkModusDesinfektion) return;
  for (mvkNetFliessweg* path : installation.zirkFliesswege) {
    InlinerSystem* system = path->inliner.get();
    if (!system) continue;
    if (system->solve(false)) system->applyTemperatures(false);
    // The disinfection values are solved only when both modes are calculated, whether or not the
    // normal solve succeeded.
    if (ZirkModus == ZirkModusBeide && system->solve(true)) system->applyTemperatures(true);
    // The segments are marked even after a failed solve, in which case their former temperatures
    // stay in place.
    system->markSegments();
  }
}
