#include "ZirkSimulation.h"

#include "Config1988.h"
#include "Fliessweg.h"
#include "InlinerSystem.h"
#include "LogList.h"
#include "ModulePaths.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "Pumpe.h"
#include "ReportUtil.h"
#include "Rohr.h"
#include "ShMatrix.h"
#include "Teilstrecke.h"
#include "WaterProperties.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "ZirkSimNetz.h"
#include "ZirkSimSaetze.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace {

constexpr double kZirkSimDelta = 1.0 / 36000;  // kg/s, 0.1 kg/h
constexpr double kZirkSimMinFlow = 1e-12;      // kg/s
constexpr double kZirkSimMinRelaxation = 1e-12;
constexpr double kZirkSimStartFlowWeak = 2.777777777777778e-06;    // kg/s, 0.01 kg/h
constexpr double kZirkSimStartFlowDefault = 0.001388888888888889;  // kg/s, 5 kg/h
// A run that never converges nor stalls still ends.
constexpr int kZirkSimMaxSteps = 100;
// Halvings of a step's relaxation that a prediction may skip before the first evaluation.
constexpr int kZirkSimSkippedHalvings = 6;
// How far the prediction at twice a relaxation may overshoot that one's test before the relaxation is
// not tried.
constexpr double kZirkSimDoubtfulOvershoot = 2.5;
constexpr const char* kZirkSimLog = "ZSim";

void zirkSimDistributeByPath(mvkZirkAnlage& system);
void zirkSimTemperaturesByPath(mvkZirkAnlage& system);

// The segments that carry a circulation record, in their order.
std::vector<mvkNetTeilstrecke*> zirkSimWithRecord(std::vector<mvkNetTeilstrecke*> segments) {
  std::erase_if(segments, [](const mvkNetTeilstrecke* segment) { return !segment->zirkRecord; });
  return segments;
}

// The path's segments with a circulation record, the feeding path's first.
std::vector<mvkNetTeilstrecke*> zirkSimPathSegments(mvkNetFliessweg& path) {
  mvkNetZTeilstreckeIterator cursor(&path);
  return zirkSimWithRecord(cursor.getItems());
}

// The installation's segments with a circulation record (a Venturi ring whose nozzle has none is
// listed but not circulated).
std::vector<mvkNetTeilstrecke*> zirkSimSystemSegments(mvkZirkAnlage& system) {
  mvkNetZTeilstreckeIterator cursor(&system);
  return zirkSimWithRecord(cursor.getItems());
}

// Adds the flow to the segment and to every component on it, in the mode's set.
void zirkSimAddSegmentFlow(mvkNetTeilstrecke& segment, double flow) {
  segment.zirkRecord->AddMassenstrom(flow);
  for (mvkNetBauteil* component : segment.getBauteile())
    if (component->zirkRecord) component->zirkRecord->AddMassenstrom(flow);
}

// Pump heads minus pressure losses of every path (Pa), in path order.
std::vector<double> zirkSimResiduals(mvkZirkAnlage& system) {
  const bool disinfection = ZirkModus != ZirkModusBetrieb;
  std::vector<double> residuals;
  residuals.reserve(system.zirkFliesswege.size());
  for (mvkNetFliessweg* path : system.zirkFliesswege) {
    double loss = 0;
    for (mvkNetTeilstrecke* segment : zirkSimPathSegments(*path)) loss += segment->zirkRecord->GetDpGesamt();
    residuals.push_back(sumPumpHeads(disinfection, *path, false) - loss);
  }
  return residuals;
}

// The circulation side of one path from its far end towards the heater; false when a joining segment
// was not computed yet (the rest of the path waits for the next pass).
bool zirkSimCirculationSide(mvkNetFliessweg& path, const std::vector<const ZirkSimSatz*>& sets) {
  const std::vector<mvkNetTeilstrecke*>& own = path.getTeilstrecken();
  for (size_t k = own.size(); k-- > 0;) {
    mvkNetTeilstrecke* segment = own[k];
    if (!segment->zirkRecord) continue;
    ZirkDaten& record = *segment->zirkRecord;
    const bool junction = endsAtJunction(*segment);
    for (const ZirkSimSatz* set : sets) {
      ZirkWerte& values = record.*(set->werte);
      double temperature = values.tEin;
      if (junction) {
        double enthalpy = 0;
        if (!sumJoiningEnthalpy(*segment, enthalpy, set->disinfection)) return false;
        mixingTemperature(enthalpy, values.massenstrom, temperature);
      } else if (k + 1 < own.size() && own[k + 1]->zirkRecord) {
        temperature = ((*own[k + 1]->zirkRecord).*(set->werte)).tAus;
      }
      if (std::isfinite(temperature)) values.tEin = temperature;
    }
    segment->workFlag = 1;
    segment->calcZirkEnthalpy();
  }
  return true;
}

// The largest |residual| (Pa); one that cannot be formed counts as the largest imbalance.
double zirkSimMaxNorm(const std::vector<double>& residuals) {
  double maxNorm = 0;
  for (double residual : residuals)
    maxNorm = std::max(maxNorm, std::isfinite(residual) ? std::fabs(residual) : HUGE_VAL);
  return maxNorm;
}

// Flows, temperatures and losses at the paths' present flows: along the trees where the paths form
// them, else path by path.
void zirkSimEvaluate(mvkZirkAnlage& system, ZirkSimNetz& net) {
  if (net.valid() && net.evaluate()) return;
  if (!net.valid()) distributePathFlows(system, net);
  zirkSimTemperaturesByPath(system);
  net.calculateSegments();
}

// Along the trees the residuals stay in `residuals` (the next step's start reads them); elsewhere it
// is left empty.
bool zirkSimImbalance(mvkZirkAnlage& system, ZirkSimNetz& net, double& maxNorm,
                      std::vector<double>& residuals) {
  residuals.clear();
  if (!net.valid()) return maxPathImbalance(system, maxNorm);
  net.residuals(residuals);
  maxNorm = zirkSimMaxNorm(residuals);
  return maxNorm < simulationThreshold(static_cast<int>(system.zirkFliesswege.size()));
}

// The Newton direction path by path: each column of the Jacobian by a forward difference of the whole
// network (paths x segments of work); for paths that do not form the trees.
bool zirkSimPathDirection(mvkZirkAnlage& system, const std::vector<double>& base,
                          std::vector<double>& change) {
  const std::vector<mvkNetFliessweg*>& paths = system.zirkFliesswege;
  const int n = static_cast<int>(paths.size());
  ShMatrix residual(n, 1), jacobian(n, n), direction(n, 1);
  for (int i = 0; i < n; ++i) residual.Set(i, 0, base[static_cast<size_t>(i)]);
  for (int j = 0; j < n; ++j) {
    mvkNetFliessweg& path = *paths[static_cast<size_t>(j)];
    const std::vector<mvkNetTeilstrecke*> segments = zirkSimPathSegments(path);
    ZirkFliesswegDaten& record = *path.getCalcRecord();
    record.SetMassenstrom(record.GetMassenstrom() + kZirkSimDelta);
    for (mvkNetTeilstrecke* segment : segments) zirkSimAddSegmentFlow(*segment, kZirkSimDelta);
    zirkSimTemperaturesByPath(system);
    calculateCirculationSegments(system);
    const std::vector<double> perturbed = zirkSimResiduals(system);
    for (int i = 0; i < n; ++i)
      jacobian.Set(i, j, (perturbed[static_cast<size_t>(i)] - base[static_cast<size_t>(i)]) / kZirkSimDelta);
    record.SetMassenstrom(record.GetMassenstrom() - kZirkSimDelta);
    for (mvkNetTeilstrecke* segment : segments) zirkSimAddSegmentFlow(*segment, -kZirkSimDelta);
  }
  if (!solveEquations(jacobian, residual, direction)) return false;
  change.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) change[static_cast<size_t>(i)] = -direction.Get(i, 0);
  return true;
}

// One damped Newton step on the installation's present state (2 converged, 1 accepted, 0 no progress).
// `residuals`: the present state's along the trees when the last imbalance test formed them (else
// empty); on return those of the last state tried.
int zirkSimStep(mvkZirkAnlage& system, ZirkSimNetz& net, double& relaxation, double& maxNorm,
                std::vector<double>& residuals) {
  const std::vector<mvkNetFliessweg*>& paths = system.zirkFliesswege;
  if (paths.empty()) return 0;
  std::vector<double> base;
  if (net.valid() && residuals.size() == paths.size())
    base.swap(residuals);
  else if (net.valid())
    net.residuals(base);
  else
    base = zirkSimResiduals(system);
  for (double residual : base)
    if (!std::isfinite(residual)) return 0;
  std::vector<double> change;
  if (!(net.valid() ? net.newtonChange(base, change) : zirkSimPathDirection(system, base, change))) return 0;
  // Along the trees the net holds the paths' records.
  auto record = [&net, &paths](size_t i) -> ZirkFliesswegDaten& {
    return net.valid() ? net.pathRecord(i) : *paths[i]->getCalcRecord();
  };
  std::vector<double> flows;
  flows.reserve(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) flows.push_back(record(i).GetMassenstrom());
  const double previous = maxNorm;
  // The first relaxation tried is the largest of the halving sequence whose imbalance the segments'
  // loss laws predict to pass the test below: a start that shoots far past the solution skips the
  // evaluations that would only halve it. At most kZirkSimSkippedHalvings are skipped. Where the
  // prediction at twice a relaxation below 1 overshoots that one's test kZirkSimDoubtfulOvershoot
  // times, the second-order model is not trusted at the relaxation either (the loss laws' higher terms
  // then decide the step): it is skipped too, instead of an evaluation that the test rejects.
  relaxation = 1;
  auto limit = [previous](double tried) { return (1 - tried / 4) * previous; };
  auto skip = [&](double tried) {
    return net.predictedImbalance(base, tried) > limit(tried) ||
           (tried < 1 &&
            net.predictedImbalance(base, 2 * tried) > kZirkSimDoubtfulOvershoot * limit(2 * tried));
  };
  if (net.valid() && previous > 0 && std::isfinite(previous))
    for (int skipped = 0; skipped < kZirkSimSkippedHalvings && skip(relaxation); ++skipped) relaxation /= 2;
  while (true) {
    for (size_t i = 0; i < paths.size(); ++i) {
      double flow = flows[i] + relaxation * change[i];
      if (!(flow >= kZirkSimMinFlow)) flow = kZirkSimMinFlow;
      record(i).SetMassenstrom(flow);
    }
    zirkSimEvaluate(system, net);
    if (zirkSimImbalance(system, net, maxNorm, residuals)) return 2;
    if (maxNorm <= limit(relaxation)) return 1;
    relaxation /= 2;
    if (relaxation < kZirkSimMinRelaxation) return 0;
  }
}

// Start flows of the paths with the supply hints; the paths' sums (unless a run's start formed what it
// reads of them) and pump heads along the trees where the paths form them.
void zirkSimInitFlows(mvkZirkAnlage& system, ZirkSimNetz& net, bool started = false) {
  const bool disinfection = ZirkModus != ZirkModusBetrieb;
  std::vector<double> pathHeads;
  if (net.valid()) {
    if (!started) net.sumPathValues();
    net.pathHeads(true, pathHeads);
  }
  double flow = 0;
  for (size_t i = 0; i < system.zirkFliesswege.size(); ++i) {
    mvkNetFliessweg* path = system.zirkFliesswege[i];
    ZirkFliesswegDaten& record = *path->getCalcRecord();
    record.SetMassenstrom(0);
    mvkNetTeilstrecke* last = path->getTeilstrecken().empty() ? nullptr : path->getTeilstrecken().back();
    if (!last) continue;
    if (last->zirkRecord) {
      const ZirkDaten& own = *last->zirkRecord;
      if (ZirkModus == ZirkModusBetrieb)
        flow = own.betrieb.massenstrom;
      else if (ZirkModus == ZirkModusDesinfektion)
        flow = own.desinfektion.massenstrom > 0 ? own.desinfektion.massenstrom : own.betrieb.massenstrom;
    }
    if (!net.valid()) path->sumZirkValues();
    const double heads = net.valid() ? pathHeads[i] : sumPumpHeads(disinfection, *path, true);
    const double opening = record.oeffnungsdruck;
    if (opening + 100 >= heads) flow = kZirkSimStartFlowWeak;
    if (!(flow > 0) || !std::isfinite(flow)) flow = kZirkSimStartFlowDefault;
    record.SetMassenstrom(flow);
    mvkReportUtil* list = system.getReportList();
    char text[600];
    if (heads <= 0) {
      std::snprintf(text, sizeof text,
                    "Der Fließweg Nr.%d wird nicht mit Pumpenleistung versorgt\n Bitte Einstellungen prüfen!",
                    path->number);
      list->addHint(1, langText("Hinweis Simulation"), text, path->number, 0, nullptr, HUGE_VAL, HUGE_VAL,
                    HUGE_VAL, true);
    } else if (opening + 100 >= heads) {
      std::snprintf(text, sizeof text,
                    "Der Fließweg Nr.%d wird nicht ausreichend mit Pumpenleistung versorgt!\n Der "
                    "Öffnungsdruck des Rückflussverhinderers (RV) beträgt %.1f mbar. Die "
                    "Pumpendruckdifferenz ist geringer.\n Abhilfe: Verringerung der "
                    "Öffnungsdruckdifferenz des RV bzw. Erhöhung der Pumpenleistung",
                    path->number, opening * 0.01);
      list->addHint(1, langText("Hinweis Simulation"), text, path->number, 0, nullptr, HUGE_VAL, HUGE_VAL,
                    HUGE_VAL, true);
    }
  }
}

}  // namespace

double simulationThreshold(int pathCount) {
  return std::clamp(static_cast<double>(pathCount), 20.0, 40.0);
}

int simulationProgress(double maxNorm) {
  double percent = 1;
  if (maxNorm > 50000 || maxNorm < 0 || !std::isfinite(maxNorm))
    percent = 1;
  else if (maxNorm > 10000)
    percent = (50000 - maxNorm) * 33.33 / 40000;
  else if (maxNorm >= 1000)
    percent = (10000 - maxNorm) * 33.33 / 9000 + 33.33;
  else
    percent = (1000 - maxNorm) * 33.33 / 1000 + 66.66;
  const int whole = static_cast<int>(std::round(percent));
  return whole < 2 ? 1 : whole;
}

Pumpe* findPumpOnPath(mvkNetFliessweg& path) {
  for (mvkNetTeilstrecke* segment : path.getTeilstrecken())
    for (mvkNetBauteil* component : segment->getBauteile())
      if (component->typeCode == kTwPumpe)
        if (auto* pump = dynamic_cast<Pumpe*>(component)) return pump;
  return nullptr;
}

bool endsAtJunction(mvkNetTeilstrecke& segment) {
  if (segment.getBauteile().empty()) return false;
  const uint16_t type = segment.getBauteile().back()->typeCode;
  return type == kTwTstueck || type == kTwVerteiler;
}

bool sumJoiningEnthalpy(mvkNetTeilstrecke& segment, double& sum, bool disinfection) {
  if (!endsAtJunction(segment)) return true;
  sum = 0;
  const mvkNetBauteil* junction = segment.getBauteile().back();
  const double ZirkDaten::*leaving =
      disinfection ? &ZirkDaten::enthalpiestromAusDesinfektion : &ZirkDaten::enthalpiestromAusBetrieb;
  auto segmentAt = [junction](int i) {
    const mvkNetBauteil* neighbour = junction->getNeighbour(i);
    return neighbour ? neighbour->owningSegment : nullptr;
  };
  for (int i = 0; i < junction->getNeighbourCount(); ++i) {
    const mvkNetTeilstrecke* other = segmentAt(i);
    if (!other || other == &segment || !other->zirkRecord) continue;
    // A segment on two connections counts once (a junction has a handful: no list needed).
    bool counted = false;
    for (int j = 0; j < i && !counted; ++j) counted = segmentAt(j) == other;
    if (counted) continue;
    if (!other->workFlag) return false;
    sum += (*other->zirkRecord).*leaving;
  }
  return true;
}

void mixingTemperature(double enthalpy, double massFlow, double& temperature) {
  double current = temperature;
  for (int i = 0; i < 5; ++i) {
    const double capacity = waterHeatCapacity(current) * massFlow;
    if (capacity == 0 || std::isnan(capacity)) return;
    const double next = enthalpy / capacity;
    if (!std::isfinite(next)) return;
    const double change = std::fabs(next - current);
    current = next;
    temperature = current;
    if (change < 0.001) return;
  }
}

double sumPumpHeads(bool disinfection, mvkNetFliessweg& path, bool rebuild) {
  double heads = 0;
  for (mvkNetTeilstrecke* segment : path.getTeilstrecken())
    for (mvkNetBauteil* component : segment->getBauteile()) {
      if (component->typeCode != kTwPumpe || !component->zirkRecord) continue;
      auto* pump = dynamic_cast<Pumpe*>(component);
      if (!pump) continue;
      const ZirkDaten& record = *pump->zirkRecord;
      const ZirkWerte& values = disinfection ? record.desinfektion : record.betrieb;
      heads += pump->getPumpHead(disinfection, values.massenstrom, (values.tEin + values.tAus) / 2, rebuild);
      break;
    }
  return heads;
}

void refreshPipeValues() {
  mvkNetBauteilIterator cursor(getNetErfassung());
  for (mvkNetBauteil* component = cursor.first(); component; component = cursor.next()) {
    if (component->typeCode != kTwRohr) continue;
    auto* pipe = dynamic_cast<Rohr*>(component);
    if (!pipe) continue;
    pipe->getTemperatureK();
    pipe->getInsulationValue(true);
    pipe->getTableValue(true);
  }
}

void setSegmentTemperatures(mvkZirkAnlage& system, double temperature) {
  for (mvkNetTeilstrecke* segment : zirkSimSystemSegments(system)) {
    segment->zirkRecord->SetTEin(temperature);
    segment->zirkRecord->SetTAus(temperature);
  }
}

void distributePathFlows(mvkZirkAnlage& system) {
  ZirkSimNetz net(system);
  distributePathFlows(system, net);
}

void distributePathFlows(mvkZirkAnlage& system, ZirkSimNetz& net) {
  if (net.valid())
    net.distributeFlows();
  else
    zirkSimDistributeByPath(system);
}

void distributeWithTemperatures(mvkZirkAnlage& system, ZirkSimNetz& net) {
  if (!net.valid()) {
    zirkSimDistributeByPath(system);
    zirkSimTemperaturesByPath(system);
  } else if (!net.distributeWithTemperatures()) {
    zirkSimTemperaturesByPath(system);
  }
}

void computeCirculationTemperatures(mvkZirkAnlage& system) {
  ZirkSimNetz net(system);
  computeCirculationTemperatures(system, net);
}

void computeCirculationTemperatures(mvkZirkAnlage& system, ZirkSimNetz& net) {
  if (!net.valid() || !net.computeTemperatures()) zirkSimTemperaturesByPath(system);
}

namespace {

// Path by path: each path's flow added to its segments.
void zirkSimDistributeByPath(mvkZirkAnlage& system) {
  const std::vector<const ZirkSimSatz*> sets = zirkSimAktiveSaetze();
  for (mvkNetFliessweg* path : system.zirkFliesswege) {
    const std::vector<mvkNetTeilstrecke*> segments = zirkSimPathSegments(*path);
    // Without simulation the path's own flow is that of its far-end segment, which no other path
    // passes; the feeding segments carry the sum of every path they feed.
    if (ZirkModus == ZirkModusBeide && !segments.empty()) {
      mvkNetTeilstrecke* own = nullptr;
      for (mvkNetTeilstrecke* segment : path->getTeilstrecken())
        if (segment->zirkRecord) own = segment;
      if (own) {
        ZirkFliesswegDaten& record = *path->getCalcRecord();
        record.betrieb.massenstrom = own->zirkRecord->betrieb.massenstrom;
        record.desinfektion.massenstrom = own->zirkRecord->desinfektion.massenstrom;
      }
    }
    for (mvkNetTeilstrecke* segment : segments) {
      for (const ZirkSimSatz* set : sets) ((*segment->zirkRecord).*(set->werte)).massenstrom = 0;
      for (mvkNetBauteil* component : segment->getBauteile())
        if (component->zirkRecord)
          for (const ZirkSimSatz* set : sets) ((*component->zirkRecord).*(set->werte)).massenstrom = 0;
    }
  }
  for (mvkNetFliessweg* path : system.zirkFliesswege) {
    const ZirkFliesswegDaten& record = *path->getCalcRecord();
    for (mvkNetTeilstrecke* segment : zirkSimPathSegments(*path))
      for (const ZirkSimSatz* set : sets) {
        const double flow = (record.*(set->pfad)).massenstrom;
        ((*segment->zirkRecord).*(set->werte)).massenstrom += flow;
        for (mvkNetBauteil* component : segment->getBauteile())
          if (component->zirkRecord) ((*component->zirkRecord).*(set->werte)).massenstrom += flow;
      }
  }
}

}  // namespace

namespace {

// Path by path: the hot-water side along each feeding path, the circulation side in passes until every
// path is complete.
void zirkSimTemperaturesByPath(mvkZirkAnlage& system) {
  const std::vector<const ZirkSimSatz*> sets = zirkSimAktiveSaetze();
  for (mvkNetTeilstrecke* segment : zirkSimSystemSegments(system)) {
    for (const ZirkSimSatz* set : sets) {
      (*segment->zirkRecord).*(set->enthalpieEin) = 0;
      (*segment->zirkRecord).*(set->enthalpieAus) = 0;
    }
    segment->workFlag = 0;
  }
  // Hot-water side: from the heater along each feeding path to where the circulation begins.
  for (mvkNetFliessweg* path : system.zirkFliesswege) {
    std::vector<double> temperatures;
    for (const ZirkSimSatz* set : sets) temperatures.push_back(zirkSimStorageTemperature(*set));
    if (mvkNetFliessweg* feeding = path->getUpstream()) {
      for (mvkNetTeilstrecke* segment : feeding->getTeilstrecken()) {
        if (!segment->zirkRecord) continue;
        if (!segment->workFlag) {
          segment->workFlag = 1;
          for (size_t s = 0; s < sets.size(); ++s)
            ((*segment->zirkRecord).*(sets[s]->werte)).tEin = temperatures[s];
          segment->calcZirkEnthalpy();
        }
        for (size_t s = 0; s < sets.size(); ++s)
          temperatures[s] = ((*segment->zirkRecord).*(sets[s]->werte)).tAus;
      }
    } else {
      zirkSimReportTemperature(system, *path, kZirkSimNoHotWater);
    }
    mvkNetTeilstrecke* transition = nullptr;
    for (mvkNetTeilstrecke* segment : path->getTeilstrecken())
      if (segment->zirkRecord) transition = segment;
    if (!transition) {
      zirkSimReportTemperature(system, *path, kZirkSimNoTransition);
      continue;
    }
    for (size_t s = 0; s < sets.size(); ++s)
      if (std::isfinite(temperatures[s]))
        ((*transition->zirkRecord).*(sets[s]->werte)).tEin = temperatures[s];
  }
  // Pipe-in-pipe sections take their temperatures from their own counter-flow solution.
  recomputeInlinerSections(system);
  // Circulation side, in passes until every path is complete. A pass that computes no segment the
  // previous one had not left the network waiting for a junction no path reaches.
  const std::vector<mvkNetTeilstrecke*> all = zirkSimSystemSegments(system);
  size_t computedBefore = static_cast<size_t>(-1);
  while (true) {
    std::vector<mvkNetFliessweg*> incomplete;
    for (mvkNetFliessweg* path : system.zirkFliesswege)
      if (!zirkSimCirculationSide(*path, sets)) incomplete.push_back(path);
    if (incomplete.empty()) return;
    const size_t computed = static_cast<size_t>(
        std::count_if(all.begin(), all.end(), [](const mvkNetTeilstrecke* s) { return s->workFlag != 0; }));
    if (computed == computedBefore) {
      for (mvkNetFliessweg* path : incomplete) zirkSimReportTemperature(system, *path, kZirkSimNoTransition);
      return;
    }
    computedBefore = computed;
  }
}

}  // namespace

void calculateCirculationSegments(mvkZirkAnlage& system) {
  for (mvkNetTeilstrecke* segment : zirkSimSystemSegments(system)) segment->calcZirkPressureLoss();
}

void initPathFlows(mvkZirkAnlage& system) {
  ZirkSimNetz net(system);
  zirkSimInitFlows(system, net);
}

bool maxPathImbalance(mvkZirkAnlage& system, double& maxNorm) {
  maxNorm = zirkSimMaxNorm(zirkSimResiduals(system));
  return maxNorm < simulationThreshold(static_cast<int>(system.zirkFliesswege.size()));
}

int simulationStep(mvkZirkAnlage& system, double /*storageTemperature*/, double& relaxation,
                   double& maxNorm) {
  ZirkSimNetz net(system);
  std::vector<double> residuals;
  return zirkSimStep(system, net, relaxation, maxNorm, residuals);
}

namespace {

// The running thread's last scope opened.
thread_local ZirkSimulationScope* zirkSimInnermost = nullptr;

}  // namespace

ZirkSimulationScope::ZirkSimulationScope(mvkZirkAnlage& installation)
    : installation_(installation), outer_(zirkSimInnermost) {
  zirkSimInnermost = this;
}

ZirkSimulationScope::~ZirkSimulationScope() {
  zirkSimInnermost = outer_;
}

ZirkSimulationScope* ZirkSimulationScope::of(const mvkZirkAnlage& installation) {
  for (ZirkSimulationScope* scope = zirkSimInnermost; scope; scope = scope->outer_)
    if (&scope->installation_ == &installation) return scope;
  return nullptr;
}

std::unique_ptr<ZirkSimNetz> ZirkSimulationScope::take(mvkZirkAnlage& installation) {
  ZirkSimulationScope* scope = of(installation);
  if (!scope || !scope->net_) return nullptr;
  std::unique_ptr<ZirkSimNetz> net = std::move(scope->net_);
  return net->sameNetwork() ? std::move(net) : nullptr;
}

void ZirkSimulationScope::keep(mvkZirkAnlage& installation, std::unique_ptr<ZirkSimNetz> net) {
  ZirkSimulationScope* scope = of(installation);
  if (!scope) return;
  // Noted after its first run: the run made the paths' records it holds.
  if (!net->networkNoted()) net->noteNetwork();
  scope->net_ = std::move(net);
}

bool simulateCirculation(mvkZirkAnlage& system, ZirkSimulationProgress* progress) {
  const int n = static_cast<int>(system.zirkFliesswege.size());
  if (n == 0) return false;
  const C1988Config& config = getC1988Config();
  const double storage = ZirkModus == ZirkModusBetrieb ? config.tempHotWater : config.tempHotWaterTh;
  const double storageCelsius = storage - 273.15;

  if (progress)
    progress->begin(system,
                    formatLangText("Simulation (%.0f °C): Analysiere Massenströme...", storageCelsius));

  CLogList& log = getLogList();
  char fileName[64];
  std::snprintf(fileName, sizeof fileName, "Zirkulationssimulation_%.0f.log", storageCelsius);
  log.Open(kZirkSimLog, getModulePaths().userStandardsFolder + fileName);
  log.WriteLine(kZirkSimLog, "%s", "\n\n///////////////////Anfang Simulation///////////////////////////");
  log.WriteLine(kZirkSimLog, "\nSpeichertemperatur: %.1f °C", storageCelsius);
  log.WriteLine(kZirkSimLog, "%s", "\n");

  // The run's copy of the plain segments reads the pipes' fresh values.
  refreshPipeValues();
  // The net lists the installation's segments with a record as setSegmentTemperatures does: their
  // start temperatures in one pass over that list (the net reads no temperature to build its trees),
  // with the opening pressures the start flows read, and the copy of the plain segments in that visit.
  // Nothing reads the paths' other sums before the run's end forms them anew.
  // Within a scope the net of the last run, where it still fits the installation.
  std::unique_ptr<ZirkSimNetz> kept = ZirkSimulationScope::take(system);
  if (!kept) kept = std::make_unique<ZirkSimNetz>(system, true);
  ZirkSimNetz& net = *kept;
  net.startRun(storage, true);
  zirkSimInitFlows(system, net, true);

  double relaxation = 1;
  double maxNorm = 0;
  // The first evaluation copies what the other segments' losses and temperatures read; from the next
  // one on they come from arrays (see ZirkSimNetz).
  zirkSimEvaluate(system, net);
  std::vector<double> residuals;
  zirkSimImbalance(system, net, maxNorm, residuals);
  // The progress may stop the run before its first and before each step.
  auto goOn = [progress](double percent) { return !progress || progress->progress(percent); };

  int status = 0;
  if (goOn(0)) {
    for (int step = 1; step <= kZirkSimMaxSteps && goOn(simulationProgress(maxNorm)); ++step) {
      log.WriteLine(kZirkSimLog, "%s", "\n\n");
      log.WriteLine(kZirkSimLog, "\nSchritt %d", step);
      log.WriteLine(kZirkSimLog, "%s", "\nGleichungssystem lösen...");
      status = zirkSimStep(system, net, relaxation, maxNorm, residuals);
      log.WriteLine(kZirkSimLog, "\nMaximum Norm: %.2f Pa", maxNorm);
      log.WriteLine(kZirkSimLog, "\nRelaxationsfaktor: %.10f ", relaxation);
      if (status != 1) break;
    }
  }
  // Held at the step limit, the run ends as not converged.
  if (status == 1) status = 0;
  if (net.valid()) {
    net.finishRun();
  } else {
    net.writeBackLosses();
    for (mvkNetFliessweg* path : system.zirkFliesswege) path->sumZirkValues();
  }

  if (status != 2 && maxNorm > 100) {
    const std::string text = formatLangText(
        "Zirkulationsnetz konnte (Betrieb bei %.0f °C) mittels Simulation nicht vollständig abgeglichen "
        "werden.\n Maximaler Restdruckverlust +/-%.1f mbar \n Abhilfe: Pumpeneinstellung varieren, "
        "Öffnungsdruck des Rückflussverhinderers, Nennweiten, Dämmungen, etc. prüfen",
        storageCelsius, maxNorm * 0.01);
    if (maxNorm > 1000)
      system.getReportList()->addError(3, langText("Fehler Simulation"), text);
    else
      system.getReportList()->addHint(1, langText("Hinweis Simulation"), text);
  }

  log.WriteLine(kZirkSimLog, "%s", "\n");
  log.WriteLine(kZirkSimLog, "\nLösung: %s", status == 2 ? "gefunden" : "nicht gefunden");
  log.WriteLine(kZirkSimLog, "%s", "\n//////////////////Ende Simulation//////////////////////////////");
  log.Close(kZirkSimLog);

  if (progress) {
    progress->progress(100);
    progress->end();
  }

  ZirkSimulationScope::keep(system, std::move(kept));

  for (mvkNetFliessweg* path : system.zirkFliesswege) {
    if (Pumpe* pump = findPumpOnPath(*path)) {
      pump->normalPath = path;
      pump->disinfectionPath = path;
      break;
    }
  }
  return status == 2;
}
