/*
 * Throttles the riser valves of a circulation system until the paths through a pump lose about the
 * same pressure. balanceZirkAnlage opens the valves, takes the path with the largest loss as the
 * pump's reference and works from the highest valve stage down to the first, so that a valve
 * nearer the pump is set against losses that already include the valves behind it.
 * findCriticalFliessweg delivers the reference pressure and balanceStrangventilStage turns each
 * path's surplus into a kv value. Flag A marks a valve as set and is shared by the stages and
 * pumps of a run. markEndStrangventile stands apart and looks only at geometry.
 */
#include "Config1988.h"
#include "Fliessweg.h"
#include "NetBauteil.h"
#include "NetModelHooks.h"
#include "Pumpe.h"
#include "ReportUtil.h"
#include "Strangventil.h"
#include "Teilstrecke.h"
#include "WaterProperties.h"
#include "ZirkAnlage.h"
#include "ZirkBerechnung.h"
#include "ZirkDaten.h"
#include "ZirkPrefetch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr double kStrangAbgleichOpen = 10000;       // m³/h, more than any valve passes
constexpr double kStrangAbgleichEndDistance = 1.5;  // m

// The balancing's walks over all paths read each path's and its feeding path's segments (their lists,
// loss stamps, media and records), a short walk per path along chains of pointers: asked for stage by stage,
// the path 16 places ahead, its lists 12, its segments 8, its records 4 (the feeding path's two later).
class StrangAbgleichPrefetch {
 public:
  // The list is held by reference, so this object must not outlive it.
  explicit StrangAbgleichPrefetch(const std::vector<mvkNetFliessweg*>& paths) : paths_(paths) {}

  // Affects speed only, not results. Each distance reads pointers that a larger one asked for:
  // path 16 is requested at i = 0, read for its lists at i = 4, for its segments at i = 8 and for
  // its records at i = 12.
  void ahead(size_t i) const {
    if (const mvkNetFliessweg* path = at(i + 16)) {
      netPrefetchLine(&path->teilstrecken);
      netPrefetchLine(&path->upstream);
    }
    if (const mvkNetFliessweg* path = at(i + 12)) {
      netPrefetchItems(path->teilstrecken);
      if (const mvkNetFliessweg* feeding = path->getUpstream()) netPrefetchLine(&feeding->teilstrecken);
    }
    if (const mvkNetFliessweg* path = at(i + 8)) {
      segments(*path);
      if (const mvkNetFliessweg* feeding = path->getUpstream()) netPrefetchItems(feeding->teilstrecken);
    }
    if (const mvkNetFliessweg* path = at(i + 6))
      if (const mvkNetFliessweg* feeding = path->getUpstream()) segments(*feeding);
    if (const mvkNetFliessweg* path = at(i + 4)) records(*path);
    if (const mvkNetFliessweg* path = at(i + 2))
      if (const mvkNetFliessweg* feeding = path->getUpstream()) records(*feeding);
  }

 private:
  // Past the end this gives null, so the last paths of a walk need no special case.
  const mvkNetFliessweg* at(size_t i) const { return i < paths_.size() ? paths_[i] : nullptr; }
  static void segments(const mvkNetFliessweg& path) {
    for (const mvkNetTeilstrecke* segment : path.teilstrecken)
      if (segment) {
        netPrefetchLine(&segment->bauteile);
        netPrefetchLine(&segment->zirkRecord);
        netPrefetchLine(&segment->zirkLossStamp);
        netPrefetchLine(&segment->calcRecord.mediumFlags);
      }
  }
  static void records(const mvkNetFliessweg& path) {
    for (const mvkNetTeilstrecke* segment : path.teilstrecken)
      if (segment) zirkPrefetchRecord(segment->zirkRecord.get());
  }

  const std::vector<mvkNetFliessweg*>& paths_;
};

// A null component sets no condition, which lets the same walk serve a whole pump circuit or only
// the paths behind one branch valve.
bool strangAbgleichThrough(mvkNetFliessweg* path, const mvkNetBauteil* component) {
  return !component || path->containsBauteil(component);
}

void strangAbgleichChoose(Strangventil& valve, double kv) {
  valve.setSetting(kv);
  valve.selectValves();
}

// The pump's head (Pa) at its normal-operation flow and mean temperature.
double strangAbgleichHead(const Pumpe& pump) {
  // Without a record the head counts as 0 and falls short of any required pressure that rounds to
  // 1 Pa or more.
  if (!pump.zirkRecord) return 0;
  const ZirkWerte& normal = pump.zirkRecord->betrieb;
  return pump.getPumpHead(false, normal.massenstrom, (normal.tEin + normal.tAus) / 2, false);
}

// Compares the pump's head with the required pressure; a larger head becomes the reference.
void strangAbgleichCheckPump(mvkZirkAnlage& installation, Pumpe& pump, double& required) {
  bool catalogue = false;
  if (const mvkPumpe* chosen = pump.getCatalogPump()) {
    // A pump without curves, or without a characteristic below, cannot be compared; the required
    // pressure then stays that of the critical path.
    if (chosen->curves.empty()) return;
    pump.calcOperatingPoint(required, false);
    catalogue = true;
  } else if (!pump.hasCharacteristic(false)) {
    return;
  }
  const double head = strangAbgleichHead(pump);
  // Both sides are compared in whole pascals, so 25000.3 against 25000.4 counts as equal and
  // neither reports an error nor moves the reference.
  const double roundedHead = std::round(head);
  const double roundedRequired = std::round(required);
  if (roundedHead < roundedRequired) {
    const char* format = catalogue
                             ? "Ausgewählte Hersteller-Zirkulationspumpe Nr. %d:\n Förderhöhe von %.2f m "
                               "ist nicht ausreichend.\n Erforderliche-Förderhöhe: %.2f m."
                             : "Fest eingestellte Zirkulationspumpe Nr. %d:\n Förderhöhe von %.2f m ist "
                               "nicht ausreichend.\n Erforderliche Förderhöhe: %.1f m.";
    char text[512];
    std::snprintf(text, sizeof text, langText(format).c_str(), pump.getNumber() + 1, head / 10000,
                  required / 10000);
    installation.getReportList()->addError(3, langText("Fehler Hydraulischer Abgleich"), text, 0, 0, &pump,
                                           HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
  } else if (roundedHead > roundedRequired) {
    // The caller's reference rises to the pump's head, so the first valve stage also throttles
    // away what the pump delivers beyond the critical path's need.
    required = head;
  }
}

void strangAbgleichSetCritical(mvkNetBauteil* component, mvkNetFliessweg* path) {
  if (auto* pump = dynamic_cast<Pumpe*>(component)) pump->normalPath = pump->disinfectionPath = path;
}

double strangAbgleichAxis(const mvkBasePoint3d& point, bool alongZ) {
  return alongZ ? point.z : point.y;
}

}  // namespace

double getStrangventilKvMax(Strangventil& valve) {
  double kv = 0;
  if (valve.isThermostatic()) {
    // The mean temperature is kept in kelvin and handed over in °C. The value that comes back is
    // used as a kv, whatever the called method's name suggests.
    const double mean = valve.zirkRecord ? valve.zirkRecord->GetTMittelBetrieb() - 273.15 : 0.0;
    kv = valve.getThermostaticLoss(mean);
  } else {
    kv = valve.getKvValue();
  }
  // Without a catalogue valve the valve passes what it is set to.
  return kv > 0 ? kv : valve.getSetting();
}

// Counts from 1 in flow order. For n = 0 the result is null, which the balancing uses to say that
// the stage starts at the pump and not at a branch valve.
Strangventil* findStrangventil(mvkNetFliessweg* path, int n) {
  if (!path || n <= 0) return nullptr;
  int count = 0;
  for (mvkNetTeilstrecke* segment : path->teilstrecken)
    for (mvkNetBauteil* component : segment->getBauteile())
      if (component->typeCode == kTwStrangventil && ++count == n)
        return dynamic_cast<Strangventil*>(component);
  return nullptr;
}

mvkNetFliessweg* findCriticalFliessweg(mvkZirkAnlage& installation, const mvkNetBauteil* a,
                                       const mvkNetBauteil* b, double& loss1, double& loss2) {
  mvkNetFliessweg* critical = nullptr;
  // Starting at the lowest double lets the first matching path win even with a loss of 0. If no
  // path matches, loss1 is put back to 0 at the end.
  loss1 = -std::numeric_limits<double>::max();
  loss2 = 0;
  const StrangAbgleichPrefetch prefetch(installation.zirkFliesswege);
  for (size_t i = 0; i < installation.zirkFliesswege.size(); ++i) {
    prefetch.ahead(i);
    mvkNetFliessweg* path = installation.zirkFliesswege[i];
    if (!strangAbgleichThrough(path, a) || !strangAbgleichThrough(path, b)) continue;
    double disinfection = 0;
    const double regular = path->getZirkPressureLossAfter(b, disinfection);
    // On equal losses the earlier path stays critical. loss2 is taken from the same path as loss1
    // and is not a maximum of its own.
    if (critical && !(regular > loss1)) continue;
    critical = path;
    loss1 = regular;
    loss2 = disinfection;
  }
  if (!critical) loss1 = 0;
  return critical;
}

void balanceStrangventilStage(mvkZirkAnlage& installation, mvkNetBauteil* pump, mvkNetBauteil* branchValve,
                              int n, double reference) {
  const StrangAbgleichPrefetch prefetch(installation.zirkFliesswege);
  for (size_t i = 0; i < installation.zirkFliesswege.size(); ++i) {
    prefetch.ahead(i);
    mvkNetFliessweg* path = installation.zirkFliesswege[i];
    if (!strangAbgleichThrough(path, pump) || !strangAbgleichThrough(path, branchValve)) continue;
    Strangventil* valve = findStrangventil(path, n + 1);
    // Several paths can share this valve. The first one to reach it decides the setting, and the
    // others leave it alone.
    if (!valve || valve->getFlagA()) continue;
    double disinfection = 0;
    double excess = reference - path->getZirkPressureLossAfter(branchValve, disinfection);
    // The path's loss contains the valve's present loss, so that is added back to get the pressure
    // the valve has to take. With a reference of 12000 Pa and a path loss of 9000 Pa, 1000 Pa of
    // it in the valve, the excess is 4000 Pa.
    if (valve->zirkRecord) excess += valve->zirkRecord->betrieb.dpVentil;
    if (std::fabs(excess) < 1e-10) excess = 0;
    const double kvMax = getStrangventilKvMax(*valve);
    double kv = kvMax;
    mvkNetTeilstrecke* segment = valve->owningSegment;
    // kv is the flow in m³/h at 1 bar, hence the factors 3600 and 1e-5. An excess of 4000 Pa is
    // 0.04 bar; at 0.2 m³/h and 1000 kg/m³ this gives 0.2 * sqrt(1 / 0.04) = 1.0. Without a
    // positive excess the valve stays fully open, and kvMax also caps a tiny excess that would ask
    // for more.
    if (excess > 0 && segment && segment->zirkRecord && valve->zirkRecord) {
      const double volumeFlow = segment->zirkRecord->GetVolumenstrom() * 3600;
      const double density = waterDensity(valve->zirkRecord->GetTMittelBetrieb());
      kv = std::min(volumeFlow * std::sqrt((density / 1000) / (excess * 1e-5)), kvMax);
    }
    // The setting comes first and the path's sums last, so that temperatures and losses are
    // renewed with the new kv before later stages compare paths.
    strangAbgleichChoose(*valve, kv);
    valve->setFlagA(1);
    if (segment) segment->calcZirkTemperatures();
    ZirkVerlustScope::changedIn(segment, valve);
    path->sumZirkValues();
  }
}

// With summed set, the caller vouches that the path sums are current; with lossesKept, no loss
// scope is opened here.
void balanceZirkAnlage(mvkZirkAnlage* installation, int stages, bool summed, bool lossesKept) {
  if (!installation) return;
  for (mvkNetBauteil* component : installation->strangventile) component->setFlagA(0);
  if (!summed)
    for (mvkNetFliessweg* path : installation->zirkFliesswege) path->sumZirkValues();
  for (mvkNetBauteil* component : installation->strangventile)
    if (auto* valve = dynamic_cast<Strangventil*>(component)) {
      // The first call selects for the widest opening, so that the maximum read next belongs to
      // that selection. A valve without a catalogue kv keeps the 10000 as its setting.
      strangAbgleichChoose(*valve, kStrangAbgleichOpen);
      strangAbgleichChoose(*valve, getStrangventilKvMax(*valve));
    }
  if (getC1988Config().zirkBalancing == 0) {
    installation->getReportList()->addHint(
        4, langText("Hinweis Hydraulischer Abgleich"),
        langText(
            "Der hydraulische Abgleich der Zirkulationsstränge ist abgeschaltet.\n Die "
            "Zirkulationsregulierventile werden vollständig geöffnet.\n Die planmässige Funktion kann nur "
            "mittels Zirkulations-Simulation festgestellt werden."),
        0, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
    return;
  }
  // From here on a segment's losses change only with a riser valve's setting (changedIn). The valves
  // were opened: their segments' kept losses no longer hold.
  std::optional<ZirkVerlustScope> losses;
  if (lossesKept)
    for (mvkNetBauteil* component : installation->strangventile)
      if (component->owningSegment) component->owningSegment->zirkLossStamp = 0;
  if (!lossesKept) losses.emplace();
  for (mvkNetBauteil* component : installation->pumpen) {
    // A stage once balanced for a branch valve leaves nothing to do for it: every valve it reaches is
    // marked.
    std::set<std::pair<const mvkNetBauteil*, int>> balanced;
    // Clears the path left by an earlier run. Flag A is not cleared per pump, so a valve reached
    // from two pumps keeps the setting made for the first.
    strangAbgleichSetCritical(component, nullptr);
    double required = 0, required2 = 0;
    mvkNetFliessweg* critical = findCriticalFliessweg(*installation, component, nullptr, required, required2);
    if (auto* pump = dynamic_cast<Pumpe*>(component)) strangAbgleichCheckPump(*installation, *pump, required);
    if (stages == 0) strangAbgleichSetCritical(component, critical);
    // Level n sets the n-th valve of a path, measured behind valve n - 1. With stages = 2, the
    // second valves are first balanced behind each first valve, then the first valves against the
    // pump's reference.
    for (int level = stages; level >= 1; --level)
      for (mvkNetFliessweg* path : installation->zirkFliesswege) {
        if (!path->containsBauteil(component)) continue;
        // The critical path starts no stage itself, but a stage started by another path still
        // passes over it.
        if (path == critical) {
          strangAbgleichSetCritical(component, critical);
          continue;
        }
        Strangventil* branchValve = findStrangventil(path, level - 1);
        // A missing branch valve is expected at level 1 only. At level 3 it means the path has
        // fewer than two valves and nothing to set.
        if (!branchValve && level != 1) continue;
        if (balanced.emplace(branchValve, level).second) {
          double reference = required;
          if (level != 1) {
            double unused = 0;
            // Behind a branch valve the largest loss among its own paths is the reference, and it
            // overwrites the pump's value.
            findCriticalFliessweg(*installation, component, branchValve, reference, unused);
          }
          balanceStrangventilStage(*installation, component, branchValve, level - 1, reference);
        }
        if (level == 1) strangAbgleichSetCritical(component, critical);
      }
  }
}

void markEndStrangventile(mvkZirkAnlage* installation) {
  if (!installation) return;
  // Cleared for all valves beforehand, because one path near enough is sufficient to set the mark
  // and no later path takes it back.
  for (mvkNetBauteil* component : installation->strangventile)
    if (auto* valve = dynamic_cast<Strangventil*>(component)) valve->atPathEnd = false;
  const double factor = getDrawingUnit(false, 0);
  const bool alongZ = getC1988Config().drawingType == 2;
  for (mvkNetFliessweg* path : installation->zirkFliesswege) {
    // Overwritten at each match, so the path's last riser valve remains.
    Strangventil* valve = nullptr;
    for (mvkNetTeilstrecke* segment : path->teilstrecken)
      for (mvkNetBauteil* component : segment->getBauteile())
        if (component->typeCode == kTwStrangventil) valve = dynamic_cast<Strangventil*>(component);
    mvkNetTeilstrecke* last = path->teilstrecken.empty() ? nullptr : path->teilstrecken.back();
    const mvkNetBauteil* end = last ? last->lastBauteil() : nullptr;
    if (!valve || !end) continue;
    const double top = std::max(strangAbgleichAxis(end->getConnectionPoint0(), alongZ),
                                strangAbgleichAxis(end->getConnectionPoint1(), alongZ));
    // Measured along one axis only, from the valve's centre to the higher connection point of the
    // last component. With a drawing factor of 1, a valve at 2000 and a top at 3200 are 1.2 m
    // apart, which is below the limit.
    const double distance = std::fabs(strangAbgleichAxis(valve->getCenter(), alongZ) - top) * factor * 0.001;
    if (distance < kStrangAbgleichEndDistance) valve->atPathEnd = true;
  }
}
