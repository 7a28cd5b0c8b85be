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
constexpr const char* kZirkSimLog = "ZSim";

// One value set of a circulation record with its leaving enthalpy flow.
struct ZirkSimSatz {
  ZirkWerte ZirkDaten::*werte;
  double ZirkDaten::*enthalpieEin;
  double ZirkDaten::*enthalpieAus;
  ZirkFliesswegWerte ZirkFliesswegDaten::*pfad;
  bool disinfection;
};

constexpr ZirkSimSatz kZirkSimSaetze[] = {
    {&ZirkDaten::betrieb, &ZirkDaten::enthalpiestromEinBetrieb, &ZirkDaten::enthalpiestromAusBetrieb,
     &ZirkFliesswegDaten::betrieb, false},
    {&ZirkDaten::desinfektion, &ZirkDaten::enthalpiestromEinDesinfektion,
     &ZirkDaten::enthalpiestromAusDesinfektion, &ZirkFliesswegDaten::desinfektion, true},
};

// The sets the circulation mode works on (both in mode 0).
std::vector<const ZirkSimSatz*> zirkSimAktiveSaetze() {
  std::vector<const ZirkSimSatz*> sets;
  if (zirkModusBetriebAktiv()) sets.push_back(&kZirkSimSaetze[0]);
  if (zirkModusDesinfektionAktiv()) sets.push_back(&kZirkSimSaetze[1]);
  return sets;
}

double zirkSimStorageTemperature(const ZirkSimSatz& set) {
  const C1988Config& config = getC1988Config();
  return set.disinfection ? config.tempHotWaterTh : config.tempHotWater;
}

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

void zirkSimReportTemperature(mvkZirkAnlage& system, const mvkNetFliessweg& path, const char* format) {
  system.getReportList()->addError(3, langText("Fehler Konstruktion"), formatLangText(format, path.number),
                                   path.number, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}

constexpr const char* kZirkSimNoHotWater =
    "Fließweg Nr. %d hier wurde zum Zirkulationsnetz kein zugehöriges Warmwassernetz gefunden.\n Das führt "
    "zu Fehlern bei der Temperaturberechnung.\n Das deutet auf einen Konstruktionsfehler hin. Bitte prüfen.";
constexpr const char* kZirkSimNoTransition =
    "Fließweg Nr. %d kann den Übergang von Warmwasser auf Zirkulationnetz nicht finden.\n Das führt zu "
    "Fehlern bei der Temperaturberechnung.\n Das deutet auf einen Konstruktionsfehler hin. Bitte prüfen.";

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
  std::vector<const mvkNetTeilstrecke*> counted;
  for (int i = 0; i < junction->getNeighbourCount(); ++i) {
    const mvkNetBauteil* neighbour = junction->getNeighbour(i);
    const mvkNetTeilstrecke* other = neighbour ? neighbour->owningSegment : nullptr;
    if (!other || other == &segment || !other->zirkRecord) continue;
    if (std::find(counted.begin(), counted.end(), other) != counted.end()) continue;
    counted.push_back(other);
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

void computeCirculationTemperatures(mvkZirkAnlage& system) {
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

void calculateCirculationSegments(mvkZirkAnlage& system) {
  for (mvkNetTeilstrecke* segment : zirkSimSystemSegments(system)) segment->calcZirkPressureLoss();
}

void initPathFlows(mvkZirkAnlage& system) {
  const bool disinfection = ZirkModus != ZirkModusBetrieb;
  double flow = 0;
  for (mvkNetFliessweg* path : system.zirkFliesswege) {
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
    path->sumZirkValues();
    const double heads = sumPumpHeads(disinfection, *path, true);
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

bool maxPathImbalance(mvkZirkAnlage& system, double& maxNorm) {
  maxNorm = 0;
  for (double residual : zirkSimResiduals(system)) {
    // A residual that cannot be formed counts as the largest imbalance.
    const double size = std::isfinite(residual) ? std::fabs(residual) : HUGE_VAL;
    maxNorm = std::max(maxNorm, size);
  }
  return maxNorm < simulationThreshold(static_cast<int>(system.zirkFliesswege.size()));
}

int simulationStep(mvkZirkAnlage& system, double /*storageTemperature*/, double& relaxation,
                   double& maxNorm) {
  const std::vector<mvkNetFliessweg*>& paths = system.zirkFliesswege;
  const int n = static_cast<int>(paths.size());
  if (n == 0) return 0;
  ShMatrix flows(n, 1), residual(n, 1), jacobian(n, n), direction(n, 1), trial(n, 1);
  for (int i = 0; i < n; ++i)
    flows.Set(i, 0, paths[static_cast<size_t>(i)]->getCalcRecord()->GetMassenstrom());
  const std::vector<double> base = zirkSimResiduals(system);
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(base[static_cast<size_t>(i)])) return 0;
    residual.Set(i, 0, base[static_cast<size_t>(i)]);
  }
  for (int j = 0; j < n; ++j) {
    mvkNetFliessweg& path = *paths[static_cast<size_t>(j)];
    const std::vector<mvkNetTeilstrecke*> segments = zirkSimPathSegments(path);
    ZirkFliesswegDaten& record = *path.getCalcRecord();
    record.SetMassenstrom(record.GetMassenstrom() + kZirkSimDelta);
    for (mvkNetTeilstrecke* segment : segments) zirkSimAddSegmentFlow(*segment, kZirkSimDelta);
    computeCirculationTemperatures(system);
    calculateCirculationSegments(system);
    const std::vector<double> perturbed = zirkSimResiduals(system);
    for (int i = 0; i < n; ++i)
      jacobian.Set(i, j, (perturbed[static_cast<size_t>(i)] - base[static_cast<size_t>(i)]) / kZirkSimDelta);
    record.SetMassenstrom(record.GetMassenstrom() - kZirkSimDelta);
    for (mvkNetTeilstrecke* segment : segments) zirkSimAddSegmentFlow(*segment, -kZirkSimDelta);
  }
  if (!solveEquations(jacobian, residual, direction)) return 0;
  const double previous = maxNorm;
  relaxation = 1;
  while (true) {
    for (int i = 0; i < n; ++i) {
      double flow = flows.Get(i, 0) - relaxation * direction.Get(i, 0);
      if (!(flow >= kZirkSimMinFlow)) flow = kZirkSimMinFlow;
      trial.Set(i, 0, flow);
      paths[static_cast<size_t>(i)]->getCalcRecord()->SetMassenstrom(flow);
    }
    distributePathFlows(system);
    computeCirculationTemperatures(system);
    calculateCirculationSegments(system);
    if (maxPathImbalance(system, maxNorm)) return 2;
    if (maxNorm <= (1 - relaxation / 4) * previous) return 1;
    relaxation /= 2;
    if (relaxation < kZirkSimMinRelaxation) return 0;
  }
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

  setSegmentTemperatures(system, storage);
  initPathFlows(system);
  refreshPipeValues();

  double relaxation = 1;
  double maxNorm = 0;
  distributePathFlows(system);
  computeCirculationTemperatures(system);
  calculateCirculationSegments(system);
  maxPathImbalance(system, maxNorm);
  // The progress may stop the run before its first and before each step.
  auto goOn = [progress](double percent) { return !progress || progress->progress(percent); };

  int status = 0;
  if (goOn(0)) {
    for (int step = 1; step <= kZirkSimMaxSteps && goOn(simulationProgress(maxNorm)); ++step) {
      log.WriteLine(kZirkSimLog, "%s", "\n\n");
      log.WriteLine(kZirkSimLog, "\nSchritt %d", step);
      log.WriteLine(kZirkSimLog, "%s", "\nGleichungssystem lösen...");
      status = simulationStep(system, storage, relaxation, maxNorm);
      log.WriteLine(kZirkSimLog, "\nMaximum Norm: %.2f Pa", maxNorm);
      log.WriteLine(kZirkSimLog, "\nRelaxationsfaktor: %.10f ", relaxation);
      if (status != 1) break;
    }
  }
  // Held at the step limit, the run ends as not converged.
  if (status == 1) status = 0;

  for (mvkNetFliessweg* path : system.zirkFliesswege) path->sumZirkValues();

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

  for (mvkNetFliessweg* path : system.zirkFliesswege) {
    if (Pumpe* pump = findPumpOnPath(*path)) {
      pump->normalPath = path;
      pump->disinfectionPath = path;
      break;
    }
  }
  return status == 2;
}
