#include "ZirkBerechnung.h"

#include "CalcDriver.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "InlinerSystem.h"
#include "ModuleProgress.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "Pumpe.h"
#include "ReportUtil.h"
#include "StrvVorwahl.h"
#include "Teilstrecke.h"
#include "VenturiDuese.h"
#include "VenturiRings.h"
#include "WaterProperties.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "ZirkPrefetch.h"
#include "ZirkPruefung.h"
#include "ZirkRechenzustand.h"
#include "ZirkSimNetz.h"
#include "ZirkSimulation.h"
#include "ZirkValues.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kZirkBerechnungMaxIterations = 31;
constexpr double kZirkBerechnungHygieneC = 70;
constexpr double kZirkBerechnungHeaterLimitC = 85;
constexpr double kZirkBerechnungHeaterLimitK = 358.15;

std::string zirkBerechnungName(const mvkZirkAnlage& installation) {
  std::string name;
  installation.getName(name);
  return name;
}

void zirkBerechnungWait(const mvkZirkAnlage& installation, const char* step, int percent) {
  calcWaitProgress(zirkBerechnungName(installation) + "\n" + langText(step), percent);
}

void zirkBerechnungRedraw() {
  if (ModuleProgress* progress = getModuleProgress()) progress->showDrawing();
}

ZirkSimulationProgress* zirkBerechnungSimulation() {
  ModuleProgress* progress = getModuleProgress();
  return progress ? progress->simulation() : nullptr;
}

void zirkBerechnungCheckSizes() {
  if (mvkNetErfassung* capture = getNetErfassung()) capture->checkNominalDiameters();
}

// The temperature pass after the flows of the paths were put onto the segments; in one pass where
// each component's heat loss reads its own record alone (no Venturi nozzle).
void zirkBerechnungFlowsAndTemperatures(mvkZirkAnlage& installation, ZirkSimNetz& net, bool ownHeat) {
  if (ownHeat) {
    distributeWithTemperatures(installation, net);
    return;
  }
  distributePathFlows(installation, net);
  computeCirculationTemperatures(installation, net);
}

// Velocity sizing of the circulation pipes. Without `losses` the segment's losses are left to the next
// segment pass (the sizing reads none, nor does anything before that pass).
void zirkBerechnungSizeSegment(mvkNetTeilstrecke& segment, bool losses) {
  if (segment.dimension.fixed) return;
  int size = 0;
  if (segment.getDefaultPipeSize(size)) segment.setPipeSize(size, false);
  segment.selectPipeSize();
  segment.calcZirkTemperatures(losses);
  for (;;) {
    const double area = segment.dimension.getFlowArea();
    const double velocity =
        area > 0 && segment.zirkRecord ? std::fabs(segment.zirkRecord->GetVolumenstrom()) / area : 0.0;
    if (!(velocity > segment.getMaxZirkVelocity()) && segment.dimension.dn >= segment.getMinZirkDn()) break;
    const int before = segment.dimension.dn;
    segment.increasePipeSize();
    segment.selectPipeSize();
    segment.calcZirkTemperatures(losses);
    if (segment.dimension.dn <= before) break;
  }
}

// A Venturi nozzle among the components the loop's passes calculate.
bool zirkBerechnungHasNozzle(const mvkZirkAnlage& installation) {
  for (const auto* list : {&installation.zirkBauteile, &installation.supplyBauteile})
    for (const mvkNetBauteil* component : *list)
      if (component && component->typeCode == kTwVenturiDuese) return true;
  return false;
}

constexpr size_t kZirkBerechnungFeedAhead = 8;

// The record of each path's last segment with that of its feeding path's last, in path order.
std::vector<std::pair<ZirkDaten*, const ZirkDaten*>> zirkBerechnungFeeds(const mvkZirkAnlage& installation) {
  std::vector<std::pair<ZirkDaten*, const ZirkDaten*>> feeds;
  feeds.reserve(installation.zirkFliesswege.size());
  for (const mvkNetFliessweg* path : installation.zirkFliesswege) {
    const mvkNetTeilstrecke* last = path->teilstrecken.empty() ? nullptr : path->teilstrecken.back();
    const mvkNetFliessweg* parent = path->getUpstream();
    const mvkNetTeilstrecke* from =
        parent && !parent->teilstrecken.empty() ? parent->teilstrecken.back() : nullptr;
    if (!last || !from || !last->zirkRecord || !from->zirkRecord) continue;
    feeds.emplace_back(last->zirkRecord.get(), from->zirkRecord.get());
  }
  return feeds;
}

void zirkBerechnungStoreDrops(mvkZirkAnlage& installation) {
  installation.temperatureDrop1 = getCirculationTemperatureDrop(installation, false);
  installation.temperatureDrop2 = getCirculationTemperatureDrop(installation, true);
}

// The most riser valves in series on one flow path.
int zirkBerechnungStages(const mvkZirkAnlage& installation) {
  int stages = 0;
  for (mvkNetFliessweg* path : installation.zirkFliesswege) {
    int count = 0;
    for (mvkNetTeilstrecke* segment : path->teilstrecken)
      for (mvkNetBauteil* component : segment->getBauteile())
        if (component->typeCode == kTwStrangventil) ++count;
    stages = std::max(stages, count);
  }
  return stages;
}

// The normal-operation drop lies inside the allowed difference.
bool zirkBerechnungDropAllowed(double drop, double allowed) {
  return allowed >= 0 ? drop < allowed : drop > allowed;
}

std::string zirkBerechnungDisinfectionText(const mvkZirkAnlage& installation, const char* tail, double tmin) {
  const std::string format = langText(
                                 "Thermische Desinfektion (%s): In der Anlage wird die hygienische "
                                 "Mindesttemperatur von %.0f °C \nunterschritten (%.1f °C). ") +
                             langText(tail);
  char text[1024];
  std::snprintf(text, sizeof text, format.c_str(), zirkBerechnungName(installation).c_str(),
                kZirkBerechnungHygieneC, tmin, kZirkBerechnungHeaterLimitC);
  return text;
}

}  // namespace

void calcZirkMassenstrom(mvkZirkAnlage& installation, const double& heatLoss1, const double& heatLoss2,
                         double& massFlow1, double& massFlow2) {
  const C1988Config& config = getC1988Config();
  massFlow1 =
      config.dtZirk == 0 ? 0.0 : heatLoss1 * 1.001 / (waterHeatCapacity(config.tempHotWater) * config.dtZirk);
  massFlow2 = config.dtZirkTh == 0
                  ? 0.0
                  : heatLoss2 * 1.001 / (waterHeatCapacity(config.tempHotWaterTh) * config.dtZirkTh);
  if (massFlow1 > 0 && massFlow2 > 0) return;
  installation.getReportList()->addError(
      1, langText("Fehler Zirkulationsmassenstrom"),
      langText("Die Wärmeverluste des Zirkulationsnetzes und die vorgegebene Temperaturdifferenz führen zu "
               "Massenströmen kleiner gleich Null.\n Bitte prüfen!"),
      0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  massFlow1 = std::fabs(massFlow1);
  massFlow2 = std::fabs(massFlow2);
}

void prepareZirkDaten() {
  mvkNetContainer* network = getNetContainer();
  if (!network) return;
  for (const auto& owned : network->zirkAnlagen) {
    mvkZirkAnlage* installation = owned.get();
    if (!installation) continue;
    installation->venturiDuesen.clear();
    mvkNetZTeilstreckeIterator cursor(installation);
    for (mvkNetTeilstrecke* segment = cursor.first(); segment; segment = cursor.next()) {
      segment->createZirkDaten();
      mvkNetBauteil* last = segment->lastBauteil();
      if (last && last->typeCode == kTwVenturiDuese) installation->venturiDuesen.push_back(last);
    }
  }
  prepareVenturiRingCirculation();
}

void prepareZirkAnlage(mvkZirkAnlage* installation) {
  if (!installation) return;
  const C1988Config& config = getC1988Config();
  resetZirkResults(installation->kennzahlen);
  initValvePreselection(installation);
  for (mvkNetFliessweg* path : installation->zirkFliesswege) {
    path->noteRecordWrite();
    path->calcRecord.Reset();
  }
  for (mvkNetTeilstrecke* segment : installation->supplyTeilstrecken)
    if (segment->zirkRecord) segment->zirkRecord->Init();
  for (mvkNetTeilstrecke* segment : installation->zirkTeilstrecken) {
    if (config.zirkSimulation == 0) segment->resetPipeSize();
    segment->selectPipeSize();
    segment->calcRecord.Reset();
    for (mvkNetBauteil* component : segment->getBauteile()) {
      if (component->calcRecord) component->calcRecord->Reset();
      component->selectDimension();
      component->checkConnections();
    }
    if (segment->zirkRecord) segment->zirkRecord->Init();
  }
  for (mvkNetTeilstrecke* segment : installation->zirkTeilstrecken) {
    const mvkNetBauteil* first = segment->firstPipe();
    if (!first) continue;
    for (mvkNetBauteil* component : segment->getBauteile())
      if (component != first && component->typeCode == kTwRohr &&
          component->getDisplayName() != first->getDisplayName()) {
        installation->getReportList()->addHint(
            20, langText("Hinweis Material"),
            formatLangText("Teilstrecke Nr. %d enthält Rohre unterschiedlicher Materialien.",
                           segment->number + 1),
            0, segment->number + 1, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
      }
  }
  zirkBerechnungCheckSizes();
  installation->calculateSegments();
  if (isInlinerZirkulation()) zirkBerechnungWait(*installation, "Zirkulation: Inliner prüfen...", 20);
  assignInlinerPipes(installation);
  buildInlinerSystems(installation);
  markEndStrangventile(installation);
}

void calculateZirkAnlage(mvkZirkAnlage* installation) {
  if (!installation) return;
  mvkZirkAnlage& anlage = *installation;
  C1988Config& config = getC1988Config();
  zirkBerechnungWait(anlage, "Zirkulation: Vorbereitungen...", 10);
  // Each path's segment records in one list for the paths' sums of every segment pass of the run.
  const ZirkPfadSummenScope pathSums(anlage);
  const int stages = zirkBerechnungStages(anlage);
  for (mvkNetTeilstrecke* segment : anlage.zirkTeilstrecken) {
    if (segment->dimension.fixed) continue;
    const bool inliner = segment->zirkRecord && segment->zirkRecord->inliner;
    const int size =
        inliner && config.inlinerZirkDnMin > 0 ? config.inlinerZirkDnMin : std::max(config.zirkDnMin, 10);
    segment->setPipeSizeAll(static_cast<int16_t>(size));
  }
  // The heat losses summed in the segment pass, each segment's record read while it is at hand: no
  // later segment's calculation changes an earlier one's record.
  double heat1 = 0, heat2 = 0;
  const auto takeHeat = [&heat1, &heat2](mvkNetTeilstrecke& segment) {
    if (!segment.zirkRecord) return;
    ZirkDaten& record = *segment.zirkRecord;
    heat1 += record.betrieb.waermestrom;
    heat2 += record.desinfektion.waermestrom;
    record.summeBerechnet = 0;
    record.betrieb.waermestromSumme = 0;
    record.desinfektion.waermestromSumme = 0;
  };
  // Where the segments keep to themselves the first iteration's segment pass follows this one for each
  // segment at once: what comes between reads only the paths, the segments' places and their media.
  const bool inRow = !isInlinerZirkulation() && anlage.passesStayLocal();
  if (inRow)
    anlage.calculateSegmentsTwice(true, takeHeat, false, &getZirkRechenzustand().treiberDurchlauf);
  else
    anlage.calculateSegments();
  anlage.symmetric = canUseBranchMethod(anlage);
  // The paths' trees, walked by every flow and temperature pass of the run.
  ZirkSimNetz net(anlage);
  const bool branchMethod = config.method == C1988Config::kDin1988_300 && anlage.symmetric;
  // The branch distribution's index of the paths, kept over the iterations (the paths stay).
  std::optional<ZirkVerteilungIndexScope> distributionIndex;
  if (branchMethod) distributionIndex.emplace(anlage);

  // The paths' sums are a function of the segments' records alone (each sum starts from zero), and
  // the loop reads none of them when both sets run on the paths' trees without pipe-in-pipe systems:
  // the flows come from the far-end segments. The segment pass after the loop sums them.
  const bool sumsUnread = ZirkModus == ZirkModusBeide && net.valid() && !isInlinerZirkulation();
  // After the sizing the flows of the distribution before it still stand: the sizing writes no flow but
  // a Venturi nozzle's heat loss (its ring's) and the pipe-in-pipe sections'.
  const bool ownHeat = !zirkBerechnungHasNozzle(anlage);
  const bool flowsKept = net.valid() && !isInlinerZirkulation() && ownHeat;
  // Each path's last segment takes the far-end flow of its feeding path in every iteration: the record
  // pairs found once (the paths, their segments and records stay over the run).
  const std::vector<std::pair<ZirkDaten*, const ZirkDaten*>> feeds = zirkBerechnungFeeds(anlage);
  // The sizing's losses are overwritten by the next segment pass (in the loop or after it) before any
  // reader: the temperatures, the drops and the size check read none. Left out where each component's
  // losses read and write only its own record and add no message, in both sets.
  const bool sizingWithoutLosses = inRow && ZirkModus == ZirkModusBeide;
  // The first iteration's pass above left the sums to this point (nothing between reads them).
  if (inRow && !sumsUnread) sumZirkPathValues(anlage);
  int percent = 0;
  zirkBerechnungWait(anlage, "Zirkulation: Bemessung der Leitungsanlage...", percent);
  double previous = std::numeric_limits<double>::max();
  int k = 1;
  for (;; ++k) {
    percent = std::min(percent + 3, 100);
    calcWaitProgress({}, percent);
    if (k > 1 || !inRow) {
      heat1 = heat2 = 0;
      getZirkRechenzustand().treiberDurchlauf = true;
      anlage.calculateSegments(takeHeat, !sumsUnread);
      getZirkRechenzustand().treiberDurchlauf = false;
    }
    anlage.heatLoss1 = heat1;
    anlage.heatLoss2 = heat2;

    double flow1 = 0, flow2 = 0;
    calcZirkMassenstrom(anlage, heat1, heat2, flow1, flow2);
    if (branchMethod)
      distributeMassFlowsBranch(anlage, flow1, flow2);
    else
      distributeMassFlows(anlage, flow1, flow2);

    for (size_t i = 0; i < feeds.size(); ++i) {
      if (i + kZirkBerechnungFeedAhead < feeds.size()) {
        zirkPrefetchRecord(feeds[i + kZirkBerechnungFeedAhead].first);
        zirkPrefetchRecord(feeds[i + kZirkBerechnungFeedAhead].second);
      }
      ZirkDaten& to = *feeds[i].first;
      const ZirkDaten& from = *feeds[i].second;
      to.betrieb.massenstrom = from.betrieb.massenstrom;
      to.desinfektion.massenstrom = from.desinfektion.massenstrom;
    }

    if (isInlinerZirkulation()) {
      zirkBerechnungFlowsAndTemperatures(anlage, net, ownHeat);
      calculateInlinerSystems(installation, false);
      calculateInlinerSystems(installation, true);
    }
    zirkBerechnungFlowsAndTemperatures(anlage, net, ownHeat);
    const auto sizingAhead = zirkSegmentPrefetch(anlage.zirkTeilstrecken);
    for (size_t i = 0; i < anlage.zirkTeilstrecken.size(); ++i) {
      sizingAhead.ahead(i);
      zirkBerechnungSizeSegment(*anlage.zirkTeilstrecken[i], !sizingWithoutLosses);
    }
    zirkBerechnungCheckSizes();
    // The sizing changes sizes and temperatures, not flows: on the trees the path flows and each
    // segment's and component's flow from the distribution above still stand.
    if (flowsKept)
      computeCirculationTemperatures(anlage, net);
    else
      zirkBerechnungFlowsAndTemperatures(anlage, net, ownHeat);
    zirkBerechnungStoreDrops(anlage);

    const double drop = anlage.temperatureDrop1;
    if (previous != std::numeric_limits<double>::max() && std::fabs(drop - previous) < 1e-6 &&
        zirkBerechnungDropAllowed(drop, config.dtZirk))
      break;
    previous = drop;
    if (k >= kZirkBerechnungMaxIterations) break;
  }

  distributionIndex.reset();
  calcWaitProgress({}, 100);
  anlage.calculateSegments();
  zirkBerechnungWait(anlage, "Zirkulation: Hydraulischer Abgleich...", 80);
  balanceZirkAnlage(installation, stages);
  if (config.zirkAutoFlow != 0 && config.zirkBalancing != 0 && adjustCirculationFlows(installation)) {
    computeCirculationTemperatures(anlage, net);
    balanceZirkAnlage(installation, stages);
    zirkBerechnungStoreDrops(anlage);
  }
  anlage.calculateSegments();
  for (mvkNetBauteil* divider : anlage.venturiDuesen)
    if (auto* nozzle = dynamic_cast<VenturiDuese*>(divider)) nozzle->checkRingPressure();

  zirkBerechnungWait(anlage, "Zirkulation: Pumpendaten ermitteln...", 90);
  // The segment pass above summed the paths; only a nozzle's ring check came between. The check ends
  // with a segment pass, and so does the calculation: each segment's two back to back where the
  // components keep to themselves.
  if (!checkCirculationPumps(installation, true, anlage.venturiDuesen.empty(), true, inRow))
    anlage.calculateSegments();

  const double drop = anlage.temperatureDrop1;
  const double allowed = config.dtZirk;
  if ((k >= 10 && allowed >= 0 && drop > 1.005 * allowed) || (allowed < 0 && drop < 1.005 * allowed))
    anlage.getReportList()->addError(1, langText("Fehler Bemessung"),
                                     langText("Die zulässige Temperaturdifferenz konnte nicht eingehalten "
                                              "werden.\n Das deutet auf fehlende Dämmung/ unzureichende "
                                              "Rohrdimensionen hin\n Bitte prüfen!"),
                                     0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  if (config.calcLevel >= C1988Config::kPeakFlows) config.calcLevel = C1988Config::kSized;
  calcWaitHide();
}

bool setPumpsToMaximum(mvkZirkAnlage& installation, bool disinfection) {
  bool changed = false;
  for (mvkNetBauteil* component : installation.pumpen) {
    auto* pump = dynamic_cast<Pumpe*>(component);
    if (!pump || !pump->takeCatalogSetting(disinfection)) continue;
    pump->writeToEntity(cad::workingDatabase(), {2, 8, 9});
    changed = true;
  }
  return changed;
}

void runThermalDisinfection(mvkZirkAnlage& installation) {
  C1988Config& config = getC1988Config();
  for (;;) {
    if (!simulateZirkulation(installation, zirkBerechnungSimulation())) return;
    const double tmin = std::round(getMinCirculationTemperature(&installation, true) - 273.15);
    if (tmin >= kZirkBerechnungHygieneC) return;
    zirkBerechnungRedraw();
    if (setPumpsToMaximum(installation, true)) {
      mvkMessageBox(zirkBerechnungDisinfectionText(
                        installation, "Die Pumpen werden auf maximale Drehzahl eingestellt.", tmin),
                    os::MB_OK | os::MB_ICONINFORMATION);
      continue;
    }
    const double heater = std::round((config.tempHotWaterTh - 273.15) * 10) / 10;
    if (heater >= kZirkBerechnungHeaterLimitC) {
      mvkMessageBox(zirkBerechnungDisinfectionText(installation,
                                                   "Eine weitere Erhöhung der Temperatur des "
                                                   "Trinkwassererwärmers über %.0f ist nicht sinnvoll.",
                                                   tmin),
                    os::MB_OK | os::MB_ICONINFORMATION);
      return;
    }
    const int answer = mvkMessageBox(
        zirkBerechnungDisinfectionText(
            installation, "Soll die Temperatur des Trinkwassererwärmers angehoben werden?", tmin),
        os::MB_YESNO | os::MB_ICONQUESTION);
    if (answer != os::IDYES) return;
    const float raised = static_cast<float>(config.tempHotWaterTh) +
                         static_cast<float>(kZirkBerechnungHygieneC) - static_cast<float>(tmin);
    config.tempHotWaterTh = std::min(static_cast<double>(raised), kZirkBerechnungHeaterLimitK);
    config.Save();
  }
}

void calculateThermalDisinfection(mvkZirkAnlage& installation) {
  ZirkModus = ZirkModusBeide;
  installation.getReportList()->clear();
  prepareZirkAnlage(&installation);
  calcWaitProgress({}, 5);
  if (!checkCirculationConstruction(&installation) || !checkCirculationEnvironment(&installation)) return;
  if (getC1988Config().zirkSimulation == 0) {
    calculateZirkAnlage(&installation);
  } else {
    zirkBerechnungRedraw();
    ZirkModus = ZirkModusBetrieb;
    simulateZirkulation(installation, zirkBerechnungSimulation());
    ZirkModus = ZirkModusDesinfektion;
    runThermalDisinfection(installation);
  }
  ZirkModus = ZirkModusBeide;
  checkCirculationVelocity(&installation);
  checkCirculationValves(&installation);
  checkCirculationTemperatures(&installation);
  computeCirculationFigures(&installation);
  writeCirculationSummary(&installation);
}

void calculateZirkulation() {
  mvkNetContainer* network = getNetContainer();
  if (!network) return;
  prepareZirkDaten();
  network->assignFittingRoles(1);
  mvkNetAnlage* remembered = network->currentAnlage;
  for (const auto& owned : network->zirkAnlagen) {
    mvkZirkAnlage* installation = owned.get();
    if (!installation) continue;
    network->currentAnlage = installation;
    calculateThermalDisinfection(*installation);
  }
  ZirkModus = ZirkModusBeide;
  network->currentAnlage = remembered;
  for (const auto& owned : network->zirkAnlagen)
    if (owned && owned->getReportList()->hasErrors()) {
      network->currentAnlage = owned.get();
      break;
    }
}
