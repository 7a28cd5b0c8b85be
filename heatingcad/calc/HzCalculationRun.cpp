// The calculation run of one system: strand checks, dimension reset, circuit temperatures, mass flows
// and pipe sizing, mixing valves, worst flow path, pumps, balancing and pump design, the pressure,
// flow-noise, temperature and medium checks, the results and the materials. A stop leaves the run state
// as it was; what earlier phases wrote stays.
#include "ArticleDbImport.h"
#include "DrawingFiles.h"
#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzMischventil.h"
#include "HzNetModel.h"
#include "HzRunLayout.h"
#include "HzTStueck.h"
#include "HzValveParts.h"
#include "HzWaermeverbraucher.h"
#include "MarvekVars.h"
#include "PipeMedium.h"
#include "ReportUtil.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace heating {
namespace {

// Drives one calculation of a heating system. calculate() builds the run layout, hands over to
// runCalculation() and drops the layout when that ends. runCalculation() is a fixed sequence: each
// phase reads what earlier ones left in the calcValues of components, segments and paths, so
// phases can't be swapped freely, and recalculate() brings those values up to date after a phase
// changes their inputs. The helpers here work on the system passed to them and report through its
// report list. Some findings end the run, others are only listed. The constant bounds the mixing
// valve positions of a path.
constexpr int kRunMixPositions = 5;

void runProgress(mvkNetAnlage& system, const char* phase, int percent) {
  hzUi().showWait(system.getSourceName() + " - " + hzLang(phase));
  hzUi().setWaitProgress(percent);
}

// Only the title is translated here; callers pass the text already finished by hzLang or
// hzFormatLang.
void runError(mvkNetAnlage& system, const char* title, const std::string& text, int32_t path = 0,
              mvkNetBauteil* component = nullptr, bool merge = false) {
  system.getReportList()->addError(1, hzLang(title), text, path, 0, component, HUGE_VAL, HUGE_VAL, HUGE_VAL,
                                   merge);
}

// False for a path without an end component, so such a path is not exempt where terminals are
// skipped.
bool runEndsAtTerminal(const mvkNetFliessweg& path) {
  return path.endBauteil && path.endBauteil->typeCode == kHzEndbauteil;
}

// Null for a missing end, another type code or a failed cast; callers need just the one null test.
Waermeverbraucher* runConsumerEnd(const mvkNetFliessweg& path) {
  if (!path.endBauteil || path.endBauteil->typeCode != kHzWaermeverbraucher) return nullptr;
  return dynamic_cast<Waermeverbraucher*>(path.endBauteil);
}

// DPE + DPR + DPA + DPV in that order, single precision; the pump's pressure not deducted.
float runPathTotal(const mvkNetFliessweg& path) {
  const HzBerechnungsWerte& v = path.calcValues;
  // Float addition depends on its order: summing differently could change the last digits, and
  // with them which path findWorstFliessweg picks.
  float total = v.dpSingle;
  total += v.dpFriction;
  total += v.dpApparatus;
  total += v.dpValve;
  return total;
}

// Phase 3: a flow path feeds exactly one consumer.
bool runCheckStrands(mvkNetAnlage& system) {
  bool ok = true;
  // Each segment's network ends counted once; the paths add them up by position.
  mvkNetAnlage::RunLayout* layout = system.runLayout();
  // A layout that doesn't fit the system is ignored; the ends are then counted directly from the
  // components, with the same result.
  if (layout && !layout->fits(system)) layout = nullptr;
  std::vector<int> endsOf;
  if (layout) {
    endsOf.reserve(layout->segments.size());
    for (const mvkNetTeilstrecke* segment : layout->segments)
      endsOf.push_back(
          static_cast<int>(std::count_if(segment->bauteile.begin(), segment->bauteile.end(),
                                         [](const mvkNetBauteil* c) { return c->isNetworkEnd(); })));
  }
  // Walked by index because the layout knows a path by its position in fliesswege, not by its
  // number.
  for (size_t at = 0; at < system.fliesswege.size(); ++at) {
    const mvkNetFliessweg* path = system.fliesswege[at];
    int ends = 0;
    // pathStart holds half-open ranges, so the entry after the last path is needed too. With
    // starts 0, 3, 5 the path at position 1 adds up the entries 3 and 4.
    if (layout)
      for (uint32_t k = layout->pathStart[at]; k < layout->pathStart[at + 1]; ++k)
        ends += endsOf[layout->pathSegments[k]];
    else
      for (const mvkNetTeilstrecke* segment : path->teilstrecken)
        for (const mvkNetBauteil* component : segment->bauteile)
          if (component->isNetworkEnd()) ++ends;
    // A path with no network end passes as well; two or more are reported.
    if (ends <= 1) continue;
    runError(system, "Fehler Verbraucher",
             hzFormatLang("Fehler: Im Fließweg Nr. %d befindet sich mehr als 1 Verbraucher.\nVerbraucher in "
                          "Reihenschaltung werden nicht unterstützt!",
                          path->number),
             path->number);
    // The loop goes on, so one run lists each offending path before the caller stops.
    ok = false;
  }
  return ok;
}

// Phases 6 and 7: every component's values and run state cleared, the tees' coefficients added anew.
void runPrepareComponents(mvkNetAnlage& system) {
  for (mvkNetTeilstrecke* segment : system.teilstrecken) {
    for (mvkNetBauteil* component : segment->bauteile) {
      component->clearCalcValues();
      component->resetCalcValues();
    }
    // The tees add their coefficients to it once per run.
    segment->extraZeta = 0;
  }
  // A second pass, since a tee adds to several segments: within the first pass, a segment cleared
  // later would lose what a tee had already added to it.
  for (mvkNetTeilstrecke* segment : system.teilstrecken)
    for (mvkNetBauteil* component : segment->bauteile) {
      if (component->typeCode == kHzTStueck) {
        if (auto* tee = dynamic_cast<TStueck*>(component)) tee->addZetaToSegments();
      } else if (component->typeCode == kHzTStueckKreuz) {
        if (auto* cross = dynamic_cast<TStueckKreuz*>(component)) cross->addZetaToSegments();
      }
    }
}

// Phase 12: the pumps from the highest control level down, each segment's first in segment order.
void runCollectPumps(mvkNetAnlage& system) {
  // Rebuilt on each run; the order made here is the order in which runCalculation balances and
  // checks the pumps.
  system.pumps.clear();
  // Level 0 is included: with regelEbenen 2 the segments of level 2 come first, then 1, then 0.
  // Segments outside that range contribute no pump.
  for (int32_t level = system.regelEbenen; level >= 0; --level)
    for (mvkNetTeilstrecke* segment : system.teilstrecken)
      if (segment->regelEbene == level)
        if (mvkNetBauteil* pump = segment->findComponentByType(kHzPumpe)) system.pumps.push_back(pump);
}

// Goes from the last position back to the first, so along a path the valve farthest from the
// source is set before those ahead of it. Empty positions fall out through the cast, which gives
// null for null. A valve shared by several paths is calculated once for each of them.
void runSetMixingValves(mvkNetAnlage& system) {
  for (mvkNetFliessweg* path : system.fliesswege)
    for (int at = kRunMixPositions - 1; at >= 0; --at)
      if (auto* mixer = dynamic_cast<Mischventil*>(path->mischer[at])) mixer->calculateKv();
}

// findFliesswegOf fills the path, and the && keeps it from being read when the pump lies on none;
// such a pump counts as not decentral.
bool runIsDecentralPump(const mvkNetAnlage& system, const mvkNetBauteil* pump) {
  mvkNetFliessweg* path = nullptr;
  return system.findFliesswegOf(pump, path) && system.hasDecentralPumpConsumer(path->number);
}

// Phase 17: the system's totals, the consumers without flow, the strand inlet's result, the summary.
void runPrepareResults(mvkNetAnlage& system, mvkNetFliessweg& worst) {
  HzAnlageSummary& s = system.summary;
  s.criticalPath = worst.number;
  // Replaces the whole number stored before balancing: the same path is summed again from its
  // present values and kept to one decimal.
  s.criticalLoss = static_cast<float>(hzRoundTo(runPathTotal(worst), 1));
  s.segmentCount = static_cast<int32_t>(system.teilstrecken.size());
  s.pathCount = static_cast<int32_t>(system.fliesswege.size());
  s.totalLength = 0;
  s.componentCount = 0;
  for (mvkNetTeilstrecke* segment : system.teilstrecken) {
    s.totalLength += segment->calcValues.length;
    s.componentCount += static_cast<int32_t>(segment->bauteile.size());
    for (mvkNetBauteil* component : segment->bauteile)
      if (component->typeCode == kHzKessel || component->typeCode == kHzStrangeingang) {
        // With several boilers or strand inlets, the last one in segment order sets the system's
        // temperatures.
        system.supplyTemperature = static_cast<float>(component->valueOf<double>(68));
        system.returnTemperature = static_cast<float>(component->valueOf<double>(69));
      }
  }
  for (mvkNetFliessweg* path : system.fliesswege) {
    mvkNetBauteil* end = path->endBauteil;
    if (!end || runEndsAtTerminal(*path)) continue;
    // Only a consumer answers whether it has a flow; other ends tell by their record.
    const bool flows = end->typeCode == kHzWaermeverbraucher ? end->accessValue(56, nullptr, 0) != 0
                                                             : end->calcValues->massFlow != 0;
    // A consumer without flow is reported but doesn't end the run; the results are still built.
    if (flows) continue;
    runError(
        system, "Fehler Verbraucher",
        hzFormatLang("Kein Massenstrom im Verbraucher in Fließweg %4ld !", static_cast<long>(path->number)),
        0, end);
  }
  // Without a pump of its own the system depends on pressure from outside, so the inlet has to
  // show how much is needed.
  if (system.pumps.empty() && system.quelle && system.quelle->typeCode == kHzStrangeingang)
    for (mvkNetTeilstrecke* segment : system.teilstrecken) {
      if (!segment->containsComponent(system.quelle)) continue;
      // A copy, so that the height set below reaches the inlet's result while the segment keeps
      // its own values.
      HzBerechnungsWerte result = segment->calcValues;
      // The pressure the strand needs.
      result.height = s.criticalLoss;
      system.quelle->applyCalcResult(result);
      break;
    }
  system.buildResultsSummary();
}

// Phase 18: the consumers take their connecting pipe's system, then every segment its materials.
void runDetermineMaterials(mvkNetAnlage& system, const CHeizungConfigFields& settings) {
  runProgress(system, "Material ermitteln...", 0);
  if (!settings.catalogueId.empty()) matdb::MatSelectRecord(settings.catalogueId.c_str());
  for (mvkNetFliessweg* path : system.fliesswege) {
    Waermeverbraucher* consumer = runConsumerEnd(*path);
    if (!consumer) continue;
    // The consumer's first neighbour is taken as its connection. One fitting in between is stepped
    // over to the first neighbour that isn't the consumer itself; behind a second fitting in a row
    // the type test below finds no pipe, and the consumer is skipped.
    mvkNetBauteil* pipe = consumer->neighbours[0];
    if (pipe && pipe->typeCode == kHzFormstueck) {
      mvkNetBauteil* fitting = pipe;
      pipe = nullptr;
      for (mvkNetBauteil* next : fitting->neighbours)
        if (next && next != consumer) {
          pipe = next;
          break;
        }
    }
    // A pipe of a series without articles (a plain pipe table) has no system to take materials
    // from; its segment skips it, and so does the consumer, rather than fail on every run.
    if (!pipe || pipe->typeCode != kHzRohr || !pipe->pipeSystem) continue;
    // Set before determineMaterial(), so that the consumer already carries its pipe's system when
    // its material is determined.
    consumer->pipeSystem = pipe->pipeSystem;
    consumer->determineMaterial();
  }
  const size_t count = system.teilstrecken.size();
  for (size_t i = 0; i < count; ++i) {
    system.teilstrecken[i]->addBendMaterials();
    // Shows the share done before this segment: with 4 segments 0, 25, 50 and 75, so 100 is not
    // reached here.
    hzUi().setWaitProgress(static_cast<int>(100 * i / count));
  }
}

}  // namespace

// Phase 11: the path with the largest total (compared at four decimals, the first wins a tie).
mvkNetFliessweg* mvkNetAnlage::findWorstFliessweg(double& worst) const {
  // Stays null when no path has a total above 0, for instance without any flow; the caller has to
  // test for it. Totals of 12.34561 and 12.34564 both round to 12.3456, so the earlier path is
  // kept.
  mvkNetFliessweg* found = nullptr;
  worst = 0;
  for (mvkNetFliessweg* path : fliesswege) {
    const double total = hzRoundTo(runPathTotal(*path), 4);
    if (total > worst) worst = total, found = path;
  }
  return found;
}

// Phase 15: the larger pressure difference over a consumer's valves against "HZ_DPMAX_THKV".
void mvkNetAnlage::checkFlowNoise(double limit) {
  // A limit up to 0.01 turns the check off; written as a negation, the test also catches NaN.
  if (!(limit > 0.01)) return;
  // Limit and difference are compared as whole numbers: with a limit of 10000, a difference of
  // 10000.4 gives no hint, while 10000.6 becomes 10001 and does.
  const double allowed = hzRoundTo(limit, 0);
  for (mvkNetFliessweg* path : fliesswege) {
    Waermeverbraucher* consumer = runConsumerEnd(*path);
    if (!consumer || consumer->hasDecentralPump()) continue;
    const double dp = hzRoundTo(std::max(static_cast<double>(consumer->valueOf<float>(46)),
                                         static_cast<double>(consumer->valueOf<float>(47))),
                                0);
    if (!(allowed < dp)) continue;
    const std::string pa = hzLang("Pa");
    getReportList()->addHint(
        1, hzLang("Hinweis Strömungsrauschen"),
        hzFormatLang(
            "%s Nr. %d: Die Druckdifferenz über Thermostatventil/ Rücklaufverschraubung ist größer als "
            "%.0f %s (%.0f %s).\n Abhilfe: Z.B. Einsatz von geeigneten Differenzdruckreglern/ "
            "Strangventilen",
            consumer->getDisplayName().c_str(), consumer->number + 1, limit, pa.c_str(), dp, pa.c_str()),
        0, 0, consumer);
  }
}

// Phase 16: the segments' temperatures against their pipe systems and the medium table, the medium's
// density.
void mvkNetAnlage::checkOperatingTemperatures() {
  double lowest = 1000, highest = 0;
  const std::string celsius = hzLang("°C");
  for (mvkNetTeilstrecke* segment : teilstrecken) {
    const double supply = hzRoundTo(segment->calcValues.supplyTemperature, 0);
    const double back = hzRoundTo(segment->calcValues.returnTemperature, 0);
    // Gathered before the tests below can skip the segment, so segments without a usable pipe
    // range still count in the medium check.
    lowest = std::min({lowest, supply, back});
    highest = std::max({highest, supply, back});
    const double lower = hzRoundTo(segment->getMinTemperature(), 0);
    const double upper = hzRoundTo(segment->getMaxTemperature(), 0);
    // A bound of 0 or less means there is no range to compare with.
    if (!(lower > 0 && upper > 0)) continue;
    // Both bounds are themselves allowed. The comparison is in whole kelvins, and 273.15 comes off
    // only for the message: 343 is printed as 70.
    if (std::max(supply, back) <= upper && std::min(supply, back) >= lower) continue;
    // The segment is no drawing object: the message names none.
    runError(*this, "Fehler Material",
             hzFormatLang("Die Betriebstemperatur (%.0f, %.0f %s) liegt außerhalb des zulässigen "
                          "Temperaturbereichs des Rohrsystems (%.0f...%.0f %s).",
                          supply - 273.15, back - 273.15, celsius.c_str(), lower - 273.15, upper - 273.15,
                          celsius.c_str()),
             0, nullptr, true);
  }
  const CPipeMedium* medium = getHzPipeMedium();
  if (!medium) return;
  if (medium->GetRowCount() > 0 && highest > 0) {
    // The medium table is compared in degrees Celsius, so the kelvin extremes are converted and
    // rounded again: 328 gives 54.85 and then 55.
    const double low = hzRoundTo(lowest - 273.15, 0), high = hzRoundTo(highest - 273.15, 0);
    const double first = hzRoundTo(medium->GetFirstRowTemperature(), 0);
    const double last = hzRoundTo(medium->GetLastRowTemperature(), 0);
    if (last < high || first > low)
      runError(*this, "Fehler Medium",
               hzFormatLang("Die Betriebstemperaturen (%.0f ... %.0f %s) liegen außerhalb des zulässigen\n "
                            "Temperaturbereichs der Medientabelle %s (%.0f ... %.0f %s).",
                            low, high, celsius.c_str(), medium->GetDisplayName().c_str(), first, last,
                            celsius.c_str()),
               0, quelle, true);
  }
  // Asked again because the test above also depended on the temperatures; the density below is
  // read from row 0, which must exist.
  if (medium->GetRowCount() == 0) return;
  const double density = medium->GetDensity(0);
  const char* text =
      density < 500    ? "Das gewählte Medium hat eine wesentlich kleinere Dichte als Wasser. Bitte prüfen."
      : density > 2000 ? "Das gewählte Medium hat eine wesentlich größere Dichte als Wasser. Bitte prüfen."
                       : nullptr;
  if (text) getReportList()->addHint(33, hzLang("Hinweis Medium"), hzLang(text));
}

void mvkNetAnlage::calculate() {
  // An empty system stops at once; the layout is for the others.
  if (!teilstrecken.empty() && !fliesswege.empty()) run_ = std::make_unique<RunLayout>(*this);
  // The destructor drops the layout on a normal return, an early stop or an exception, so no
  // layout outlives its run. For an empty system the pointer is null and the reset does nothing.
  struct Release {
    std::unique_ptr<RunLayout>& run;
    ~Release() { run.reset(); }
  } release{run_};
  runCalculation();
}

void mvkNetAnlage::runCalculation() {
  // Without the module's settings the defaults steer the run.
  static CHeizungConfigFields fallback;
  // Held by reference, because the run writes its balancing phase and state back into the
  // settings. The fallback is static and so keeps those values between runs.
  CHeizungConfigFields& settings = getHeizungConfig() ? *getHeizungConfig() : fallback;
  // Cleared before the test for an empty system, so that one doesn't keep the messages of an
  // earlier run.
  getReportList()->clear();
  getResultLines()->clear();
  if (teilstrecken.empty() || fliesswege.empty()) return;

  runProgress(*this, "Strangprüfungen durchführen...", 5);
  if (!runCheckStrands(*this)) return;
  checkCounterparts();

  runProgress(*this, "Nennweiten zurücksetzen...", 10);
  // Stays 0 through sizing and the choice of the worst path; the balancing loop sets it to 1.
  settings.balancingPhase = 0;
  summary = HzAnlageSummary{};
  if (!resetDimensions()) {
    runError(*this, "Fehler Dimensionen",
             hzLang("Dimensionen konnten nicht zurückgesetzt werden. Bitte Rohrtabellen prüfen."));
    return;
  }
  runPrepareComponents(*this);

  runProgress(*this, "Temperaturen ermitteln...", 15);
  assignCircuitTemperatures();

  runProgress(*this, "Massenströme ermitteln...", 20);
  // Mass flows come before the sizing calls further down, with a recalculation in between so that
  // those start from current values.
  for (mvkNetTeilstrecke* segment : HzSegmentsAhead(teilstrecken)) segment->determineMassFlow();
  recalculate();
  if (countDecentralPumps() > 0)
    getReportList()->addHint(
        1, hzLang("Hinweis dezentrale Pumpen"),
        hzLang("Bezüglich der erforderlichen Anzahl der Tessel-Server, Buskoppler und Buskabel\nwird die "
               "Rücksprache mit der Nardex Planungsabteilung empfohlen.\nInsbesondere die Buskabellänge hat "
               "Einfluss auf die Anzahl der notwendigen Buskoppler.") +
            "\n" +
            hzLang("Weitere Informationen erhalten Sie bei der Planungsabteilung des Pumpenherstellers."));
  dimensionByLimits();
  dimensionFalling();
  dimensionTerminalLines();

  if (hasMixers) {
    runProgress(*this, "Mischventile einstellen...", 30);
    assignMixingCircuitLosses();
  }
  // Sizes and mixing circuit losses have changed since the last recalculation, and the path totals
  // compared next are read from the stored values.
  recalculate();
  double worstTotal = 0;
  mvkNetFliessweg* worst = findWorstFliessweg(worstTotal);
  if (!worst) {
    runError(*this, "Fehler ungünstigster Fließweg",
             hzLang("Es konnte kein ungünstigster Fließweg ermittelt werden!\nPrüfen Sie bitte die "
                    "Wärmestromangaben der Verbraucher"));
    return;
  }
  // The path chosen here is kept to the end: balancing changes its values, but the search isn't
  // repeated, and runPrepareResults reports this same path.
  summary.criticalPath = worst->number;
  summary.criticalLoss = static_cast<float>(hzRoundTo(worstTotal, 0));

  runProgress(*this, "Pumpen ermitteln...", 40);
  // Has to come before the marking and the balancing loop, since both work from the pump list.
  runCollectPumps(*this);
  markCriticalFliesswege();
  if (hasMixers) runSetMixingValves(*this);
  recalculate();
  if (countDecentralPumps() > 0 && !checkDecentralPumpPaths()) return;
  if (!checkBusNodes()) return;

  std::vector<mvkNetBauteil*> loop(pumps);
  // The null entry makes the loop run once for a system without pumps, so it is balanced too, just
  // without a pump design check.
  if (loop.empty()) loop.push_back(nullptr);
  for (mvkNetBauteil* pump : loop) {
    if (settings.balancing != 0) {
      runProgress(*this, "Hydraulischer Abgleich...", 50);
      settings.balancingPhase = 1;
      balanceByControlLevels(pump);
    }
    // Runs even with balancing switched off, so the pump check reads current values in either
    // case.
    recalculate();
    if (pump && !runIsDecentralPump(*this, pump)) checkPumpDesign(pump);
  }
  recalculate();
  // Asked only when there are pumps, since otherwise no path could have received pump pressure.
  // Each unsupplied path is reported and the run goes on.
  if (!pumps.empty())
    for (mvkNetFliessweg* path : fliesswege)
      if (!runEndsAtTerminal(*path) && path->calcValues.value21 == 0)
        runError(*this, "Fehler Abgleich",
                 hzFormatLang("Fließweg Nr. %ld wird nicht mit Pumpendruck versorgt",
                              static_cast<long>(path->number)),
                 path->number);
  checkFlowNoise(settings.maxDpThermostaticValve);
  checkOperatingTemperatures();

  runProgress(*this, "Ergebnisse aufbereiten...", 95);
  runPrepareResults(*this, *worst);
  // Set only after the results are prepared, so a run stopped earlier doesn't reach this state. It
  // is also the final state when materials aren't requested.
  settings.calcState = CHeizungConfig::kDimensioned;
  if (settings.alwaysRecalcMaterials == 0) return;
  runDetermineMaterials(*this, settings);
  settings.calcState = CHeizungConfig::kMaterials;
}

void mvkNetAnlage::markCriticalFliesswege() {
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return;
  int mark = 0;
  // A missing setting is created with 0, so marking is off until someone changes the value.
  if (!vars->getInt("MARKIEREN_HEIZUNG", &mark, kVarsConfig)) {
    const int none = 0;
    vars->addInt("MARKIEREN_HEIZUNG", &none, kVarsConfig);
    mark = 0;
  }
  if (mark == 0) return;
  for (mvkNetBauteil* pump : pumps) {
    float pressure = 0;
    // One path for each pump; a pump without one is passed over and the others are still drawn.
    const mvkNetFliessweg* path = findCriticalFliessweg(pump, pressure);
    if (!path) continue;
    std::vector<std::vector<mvkBasePoint3d>> runs;
    for (const mvkNetTeilstrecke* segment : path->teilstrecken)
      for (const mvkNetBauteil* component : segment->bauteile) {
        if (component->typeCode != kHzRohr) continue;
        // Each pipe gets a list of its own, so the vertices of separate pipes aren't joined into
        // one run; components other than pipes leave gaps.
        runs.emplace_back();
        component->getVertices(runs.back());
      }
    drawRunsOnLayer(runs, "REPORT_HZ", 3, 0.7);
  }
}

}  // namespace heating
