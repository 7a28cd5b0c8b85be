/*
 * Checks a circulation installation for construction, surroundings, pumps, velocity, valves and
 * temperatures, and writes the findings to the installation's own message list. The checks walk
 * flow paths or segments and read the circulation records, so the network has to be calculated
 * before velocities, losses and temperatures mean anything. The pump check also changes the model:
 * it stores each pump's worst paths, may set operating points and recalculates the segments. The
 * valve check reads the stored worst path, so it belongs after the pump check. The public
 * functions accept a null installation and return at once.
 */
#include "ZirkPruefung.h"

#include "Config1988.h"
#include "Fliessweg.h"
#include "MvkSubStr.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "Pumpe.h"
#include "ReportUtil.h"
#include "Rohr.h"
#include "Strangventil.h"
#include "Teilstrecke.h"
#include "ZirkAnlage.h"
#include "ZirkBerechnung.h"
#include "ZirkDaten.h"
#include "ZirkPrefetch.h"
#include "ZirkValues.h"
#include "mvkArmatur.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Record and configuration temperatures are in Kelvin, while the limits below are in °C. Convert
// with zirkPruefungCelsius before comparing the two.
constexpr double kZirkPruefungKelvin = 273.15;
constexpr double kZirkPruefungMinBetrieb = 55;
constexpr double kZirkPruefungMinDesinfektion = 70;
constexpr double kZirkPruefungMaxHeater = 85;

// The installation's message list with the references the checks give: a flow path's number as
// stored, a segment's number plus 1, the component itself.
class ZirkPruefungReport {
 public:
  // Keeps a reference to the installation's list, so a report must not outlive its installation.
  explicit ZirkPruefungReport(mvkZirkAnlage& installation) : list_(*installation.getReportList()) {}

  void error(int level, const char* title, const std::string& text, int path = 0, int segment = 0,
             mvkNetObject* component = nullptr, bool merge = false) {
    list_.addError(level, langText(title), text, path, segment, component, HUGE_VAL, HUGE_VAL, HUGE_VAL,
                   merge);
  }
  void hint(int level, const char* title, const std::string& text, int path = 0, int segment = 0,
            mvkNetObject* component = nullptr, bool merge = false) {
    list_.addHint(level, langText(title), text, path, segment, component, HUGE_VAL, HUGE_VAL, HUGE_VAL,
                  merge);
  }

 private:
  mvkReportUtil& list_;
};

// Stored numbers start at 0 and messages count from 1, so component 0 appears as "Nr. 1". Flow
// paths carry their final number already and must not go through this function.
int zirkPruefungNumber(const mvkNetBauteil* component) {
  return component->getNumber() + 1;
}

int zirkPruefungNumber(const mvkNetTeilstrecke* segment) {
  return segment->number + 1;
}

double zirkPruefungCelsius(double kelvin) {
  return kelvin - kZirkPruefungKelvin;
}

double zirkPruefungWhole(double value) {
  return roundToDecimals(value, 0);
}

// Component types accepted in a segment with circulation flow. A type missing here gets a hint
// from zirkPruefungComponent, so a new type that may carry circulation has to be added to this
// list.
bool zirkPruefungAllowedType(uint16_t type) {
  switch (type) {
    case kTwRohr:
    case kTwVentil:
    case kTwStrangventil:
    case kTwPumpe:
    case kTwFormstueck:
    case kTwTstueck:
    case kTwVerteiler:
    case kTwDose:
    case kTwRueckflussverhinderer:
    case kTwAbsperrventil:
    case kTwVenturiDuese:
      return true;
    default:
      return false;
  }
}

// Keeps the order of zirkFliesswege and skips null entries. The result is empty when no path runs
// through the pump, so callers must not take the first element unchecked.
std::vector<mvkNetFliessweg*> zirkPruefungPathsOf(mvkZirkAnlage& installation, const mvkNetBauteil* pump) {
  std::vector<mvkNetFliessweg*> paths;
  for (mvkNetFliessweg* path : installation.zirkFliesswege)
    if (path && path->containsBauteil(pump)) paths.push_back(path);
  return paths;
}

// A thermostatic valve suits thermal disinfection when its catalogue valve opens further for it; one
// not found in the catalogue is taken as suitable.
bool zirkPruefungSuitsDisinfection(const Strangventil& valve) {
  // The cast gives null both for a failed lookup and for a catalogue entry of another class, so
  // either case counts as suitable.
  const auto* found = dynamic_cast<const mvkArmaturTSTRV*>(valve.lookupCurrent(true));
  return !found || found->hasKvThermisch();
}

// Construction of one component of a circulated segment.
struct ZirkPruefungPathState {
  // These values collect over all segments of one flow path and are judged together once the walk
  // has ended, so each path needs a fresh state.
  bool hot = false;
  bool circulation = false;
  bool checkValve = false;
  int pumps = 0;
};

// Returns false only for a Strangeingang or Strangausgang. The other findings are reported but
// leave the result true, and all tests run regardless, so one component can produce several
// messages. For example, a Strangeingang gets the error here and also the hint about types that
// are not allowed.
bool zirkPruefungComponent(ZirkPruefungReport& report, const mvkNetTeilstrecke& segment,
                           mvkNetBauteil& component, ZirkPruefungPathState& state) {
  bool sound = true;
  const int number = zirkPruefungNumber(&component);
  const uint16_t type = component.typeCode;
  if (type == kTwStrangeingang || type == kTwStrangausgang) {
    report.error(
        1, "Fehler Konstruktion",
        langText("Fehler in Warmwasser-/Zirkulationskreisen!\n Abhilfe: - Die Zirkulationskreise dürfen "
                 "nicht über Strangein- oder ausgänge angeschlossen werden.\n "
                 "Zirkulationsfliesswege müssen immer geschlossen gezeichnet werden."),
        0, 0, &component, true);
    sound = false;
  }
  if (!component.zirkRecord)
    report.error(1, "Fehler Konstruktion",
                 formatLangText("Bauteil Nr. %d hat keine Zirkulationsdaten.\n Das deutet auf einen "
                                "Konstruktionsfehler hin. Bitte prüfen.",
                                number),
                 0, 0, &component, true);
  if (!zirkPruefungAllowedType(type))
    report.hint(
        1, "Hinweis Konstruktion",
        formatLangText("Bauteil Nr. %d ist in einer zirkulationsdurchströmten Teilstrecke nicht zulässig.",
                       number),
        0, 0, &component, true);
  // The hot water flag wins when a segment has both flags. A pump in a hot water segment gets its
  // hint but is not counted in state.pumps, so a path whose sole pump sits there is also reported
  // as having no pump.
  if (segment.hasFlag(kTwWarm)) {
    state.hot = true;
    const char* text = type == kTwPumpe ? "Pumpe Nr. %d ist in einer zirkulationsdurchströmten "
                                          "Warmwasserteilstrecke nicht zulässig!"
                       : type == kTwRueckflussverhinderer
                           ? "Rückflussverhinderer Nr. %d ist in einer zirkulationsdurchströmten "
                             "Warmwasserteilstrecke nicht zulässig!"
                       : type == kTwStrangventil
                           ? "Strangregulierventil Nr. %d ist in einer "
                             "zirkulationsdurchströmten Warmwasserteilstrecke nicht zulässig!"
                           : nullptr;
    // The text stays null for types that are acceptable in hot water segments, and then no hint is
    // given.
    if (text) report.hint(2, "Hinweis Konstruktion", formatLangText(text, number), 0, 0, &component, true);
  } else if (segment.hasFlag(kTwZirkulation)) {
    state.circulation = true;
    if (type == kTwRueckflussverhinderer) state.checkValve = true;
    if (type == kTwPumpe) ++state.pumps;
  }
  return sound;
}

// Judges what zirkPruefungComponent collected, so it must run after the last segment of the path.
// Exactly one pump in the circulation part passes silently; none or several give an error.
void zirkPruefungPathConstruction(ZirkPruefungReport& report, const mvkNetFliessweg& path,
                                  const ZirkPruefungPathState& state) {
  const int number = path.number;
  if (state.pumps <= 0)
    report.error(
        1, "Fehler Konstruktion",
        formatLangText("Im Fließweg Nr. %d wurde keine Umwälzpumpe gefunden!\n Für die Berechnungen ist "
                       "eine Pumpe erforderlich.",
                       number),
        number);
  else if (state.pumps > 1)
    report.error(
        1, "Fehler Konstruktion",
        formatLangText("Im Fließweg Nr. %d wurden %d Umwälzpumpen gefunden!\n Für die Berechnungen darf "
                       "lediglich eine Pumpe vorgesehen werden.",
                       number, state.pumps),
        number);
  if (!state.checkValve)
    report.hint(
        1, "Hinweis Konstruktion",
        formatLangText("Im Fließweg Nr. %d wurde kein Rückflussverhinderer gefunden!\n Um "
                       "Fehlzirkulationen zu vermeiden\n sollte ein Rückflussverhinderer vorgesehen werden.",
                       number),
        number);
  // A complete circuit has both a hot water and a circulation part. Past this line at least one of
  // them is missing, and the text names which one was found, if any.
  if (state.hot && state.circulation) return;
  const char* text =
      state.circulation
          ? "Im Fließweg Nr. %d wurden nur Zirkulationsteilstrecken gefunden\n Das deutet auf eine "
            "fehlerhafte Konstruktion hin. Bitte prüfen."
      : state.hot ? "Im Fließweg Nr. %d wurden nur Warmwasserteilstrecken gefunden\n Das deutet auf eine "
                    "fehlerhafte Konstruktion hin. Bitte prüfen."
                  : "Im Fließweg Nr. %d wurden keine Zirkulations- und Warmwasserteilstrecken gefunden\n Das "
                    "deutet auf eine fehlerhafte Konstruktion hin. Bitte prüfen.";
  report.hint(1, "Hinweis Konstruktionsprüfung", formatLangText(text, number), number);
}

}  // namespace

// Lowest inlet or outlet temperature in Kelvin over circulation and supply components, for the
// chosen case. Without an installation, or when no component has a record, the result is the
// largest double, which callers have to recognise as "no value" before they convert or display it.
double getMinCirculationTemperature(mvkZirkAnlage* installation, bool disinfection) {
  double minimum = std::numeric_limits<double>::max();
  if (!installation) return minimum;
  for (const std::vector<mvkNetBauteil*>* list : {&installation->zirkBauteile, &installation->supplyBauteile})
    for (const mvkNetBauteil* component : *list) {
      // Components without a circulation record have no temperature to offer and must not pull the
      // minimum down.
      if (!component || !component->zirkRecord) continue;
      const ZirkWerte& values =
          disinfection ? component->zirkRecord->desinfektion : component->zirkRecord->betrieb;
      minimum = std::min(minimum, std::min(values.tAus, values.tEin));
    }
  return minimum;
}

// Reports construction faults along each flow path and returns false for a missing installation or
// when zirkPruefungComponent rejects a component. The walk does not stop at the first fault, so
// the user gets all findings in one run. A segment shared by several paths is visited once for
// each, and its messages go out with merge set.
bool checkCirculationConstruction(mvkZirkAnlage* installation) {
  if (!installation) return false;
  ZirkPruefungReport report(*installation);
  bool sound = true;
  for (mvkNetFliessweg* path : installation->zirkFliesswege) {
    if (!path) continue;
    // Declared inside the loop so that pumps and check valves of one path are not counted for the
    // next.
    ZirkPruefungPathState state;
    mvkNetZTeilstreckeIterator cursor(path);
    for (mvkNetTeilstrecke* segment = cursor.first(); segment; segment = cursor.next()) {
      const int number = zirkPruefungNumber(segment);
      // Such a segment sets neither hot nor circulation in the state, so the path summary may add
      // its own hint about a missing part.
      if (!segment->hasFlag(kTwWarm) && !segment->hasFlag(kTwZirkulation))
        report.hint(
            1, "Hinweis Konstruktion",
            formatLangText("Teilstrecke Nr. %d ist kein Leitungstyp Warmwasser oder Zirkulation.\n Das "
                           "deutet auf einen Konstruktionsfehler hin. Bitte prüfen.",
                           number),
            0, number, nullptr, true);
      if (!segment->zirkRecord)
        report.error(1, "Fehler Konstruktion",
                     formatLangText("Teilstrecke Nr. %d hat keine Zirkulationsdaten.\n Das deutet auf einen "
                                    "Konstruktionsfehler hin. Bitte prüfen.",
                                    number),
                     0, number, nullptr, true);
      // Either sign of a ring is enough, a linked ring partner or the ring flag alone.
      if (segment->ringPartner || segment->hasFlag(kTwRing))
        report.error(1, "Fehler Konstruktion",
                     formatLangText("Teilstrecke Nr. %d hat enthält eine Ringmasche.\n Das ist in "
                                    "zirkulationsdurchströmten Teilstrecken nicht zulässig. Bitte prüfen.",
                                    number),
                     0, number, nullptr, true);
      // Works on a copy because circulation segments are examined in reverse, and the segment's
      // own component order must stay as it is. The direction affects the order of the messages,
      // not the flags and counts in the state.
      std::vector<mvkNetBauteil*> components(segment->bauteile.begin(), segment->bauteile.end());
      if (segment->hasFlag(kTwZirkulation)) std::reverse(components.begin(), components.end());
      // The result is only ever cleared here, never set again, so a later good component cannot
      // hide an earlier bad one.
      for (mvkNetBauteil* component : components)
        if (component && !zirkPruefungComponent(report, *segment, *component, state)) sound = false;
    }
    zirkPruefungPathConstruction(report, *path, state);
  }
  return sound;
}

// Looks at the pipes of the installation for frost risk and insulation. Missing insulation makes
// the result false when dimensioning, because sizing needs it; in a simulation the same finding is
// a hint and the result stays true.
bool checkCirculationEnvironment(mvkZirkAnlage* installation) {
  if (!installation) return false;
  ZirkPruefungReport report(*installation);
  const C1988Config& config = getC1988Config();
  const bool simulation = config.zirkSimulation != 0;
  if (config.zirkDeltaT != 0)
    report.hint(
        10, "Hinweis Umgebung",
        formatLangText("Die Umgebungstemperaturen werden um %d K global geändert.", config.zirkDeltaT));
  // Both flags gather over the whole walk. Frost is reported once at the end instead of once for
  // each cold pipe.
  bool frost = false;
  bool missing = false;
  mvkNetZTeilstreckeIterator cursor(installation);
  for (mvkNetTeilstrecke* segment = cursor.first(); segment; segment = cursor.next())
    for (mvkNetBauteil* component : segment->bauteile) {
      auto* pipe = dynamic_cast<Rohr*>(component);
      if (!pipe) continue;
      const int number = zirkPruefungNumber(pipe);
      // The temperature is not rounded here, so 4.9 °C already sets the flag and exactly 5 °C does
      // not.
      if (zirkPruefungCelsius(pipe->getTemperatureK()) < 5.0) frost = true;
      // Written as a negated comparison so that a value that is not a number counts as missing
      // insulation too, as zero and negative values do.
      if (!(pipe->getInsulationValue(true) > 0)) {
        if (simulation)
          report.hint(10, "Hinweis Umgebung",
                      formatLangText("Dämmung am Rohr Nr. %d ist nicht vorhanden.", number), 0, 0, pipe);
        else
          report.error(
              1, "Fehler Umgebung",
              formatLangText("Dämmung am Rohr Nr. %d ist nicht vorhanden.\n Für die Dimensionierung ist "
                             "eine zugewiesene Dämmung zwingend erforderlich.",
                             number),
              0, 0, pipe);
        missing = true;
        // Without insulation there is no thickness to judge, so the percentage test below is
        // skipped for this pipe.
        continue;
      }
      pipe->getTableValue(true);
      const int percent = pipe->getInsulationPercent();
      // 100 % is the first value that passes; 99 % gives a hint, which does not affect the result.
      if (percent < 100)
        report.hint(
            11, "Hinweis Umgebung",
            formatLangText("Dämmung an Zirkulationsleitung Nr. %d ist kleiner 100%% (%d %%).\n Abhilfe: "
                           "Dämmstärke in Dämmtabelle prüfen.",
                           number, percent),
            0, 0, pipe);
    }
  if (frost)
    report.hint(20, "Hinweis Umgebung",
                langText("Frostgefahr bei Umgebungstemperaturen kleiner 5°C\n Siehe Umgebungstemperaturen im "
                         "Netz.\n Abhilfe: Begleitheizung oder Rohrverlegung ändern."));
  // False only in the combination of missing insulation and dimensioning; frost and thin
  // insulation do not count.
  return !(missing && !simulation);
}

namespace {

// The worst paths and each pump's operating point on its worst path.
void zirkPruefungOperatingPoints(mvkZirkAnlage* installation, bool apply, bool summed) {
  // Runs in two steps: first the worst paths of the whole installation, then those of each pump.
  // With summed true the caller guarantees that the path sums match the current records; otherwise
  // each path is summed here. With apply false the worst paths are stored but no operating point
  // is calculated.
  ZirkKennzahlen& figures = installation->kennzahlen;
  // The old results must be cleared first, since noteWorstZirkPath is handed the same figures path
  // after path and an earlier run could otherwise remain as the worst.
  figures.worstPath = figures.worstPathDesinfektion = nullptr;
  figures.worstLoss = figures.worstLossDesinfektion = 0;
  for (mvkNetFliessweg* path : installation->zirkFliesswege) {
    if (!path) continue;
    if (!summed) path->sumZirkValues();
    noteWorstZirkPath(figures, *path);
  }
  for (mvkNetBauteil* component : installation->pumpen) {
    auto* pump = dynamic_cast<Pumpe*>(component);
    if (!pump) continue;
    // Index 0 is normal operation and index 1 disinfection, here and in the arrays below. Starting
    // at the lowest double lets the first path win even with a loss of 0.
    double worst[2] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    mvkNetFliessweg* critical[2] = {nullptr, nullptr};
    // The sums of the walk above still stand: a sum reads only the records, and a pump's operating
    // point writes no record.
    for (mvkNetFliessweg* path : zirkPruefungPathsOf(*installation, pump)) {
      const ZirkFliesswegDaten& sums = *path->getCalcRecord();
      const double losses[2] = {sums.betrieb.dpGesamt, sums.desinfektion.dpGesamt};
      // The two cases are decided separately and may end on different paths. With losses of 120
      // and 300 on path A and 150 and 250 on path B, B is critical for normal operation and A for
      // disinfection. On equal losses the earlier path stays.
      for (int c = 0; c < 2; ++c)
        if (losses[c] > worst[c]) {
          worst[c] = losses[c];
          critical[c] = path;
        }
    }
    // Stored even when null, so a pump that is on no path loses any path left from an earlier run.
    pump->normalPath = critical[0];
    pump->disinfectionPath = critical[1];
    // A pump with its own characteristic for a case keeps it. For the others the operating point
    // follows from the loss of the critical path; without such a path nothing is calculated.
    for (int c = 0; c < 2; ++c)
      if (critical[c] && apply && !pump->hasCharacteristic(c == 1))
        pump->calcOperatingPoint(worst[c], c == 1);
  }
}

bool zirkPruefungHasPump(const mvkNetTeilstrecke& segment) {
  for (const mvkNetBauteil* component : segment.getBauteile())
    if (component && component->typeCode == kTwPumpe) return true;
  return false;
}

}  // namespace

// Sets the operating points first and recalculates the segments afterwards, because a pump's
// segment reads the operating point. Parameter inRow matters only together with twice. The result
// is false without an installation or without a pump.
bool checkCirculationPumps(mvkZirkAnlage* installation, bool apply, bool summed, bool twice, bool inRow) {
  if (!installation) return false;
  zirkPruefungOperatingPoints(installation, apply, summed);
  // Tested after the call above so that the worst paths of the installation are up to date even
  // when there is no pump. The segments are then left as they are.
  if (installation->pumpen.empty()) {
    ZirkPruefungReport(*installation)
        .hint(5, "Hinweis Pumpenprüfung", langText("Es befindet sich keine Zirkulationspumpe im Netz!"));
    return false;
  }
  if (twice)
    installation->calculateSegmentsTwice(inRow);
  else
    installation->calculateSegments();
  return true;
}

// Performs one segment pass, the pump check and two further passes, but touches most segments only
// once by running their three calculations together. This works because the operating points are
// derived from the path sums of the first pass, which the snapshot in taken preserves.
bool checkCirculationPumpsAfterPass(mvkZirkAnlage* installation) {
  if (!installation) return false;
  mvkZirkAnlage& anlage = *installation;
  ZirkPfadSummenAbbild taken(anlage);
  // Without pumps or without a usable snapshot, the plain sequence does the work: one full pass,
  // then the pump check with the sums taken as current and two more passes. The hint about a
  // missing pump also comes from there.
  if (anlage.pumpen.empty() || !taken.usable()) {
    anlage.calculateSegments();
    return checkCirculationPumps(installation, true, true, true, true);
  }
  // Only a pump's segment reads what the operating points write: every other segment's three
  // calculations run back to back, the pumps' segments' last two after the check.
  std::vector<mvkNetTeilstrecke*> withPump;
  // Runs on across both lists and is not reset. With 3 circulation segments, the first supply
  // segment has position 3.
  size_t position = 0;
  for (auto* list : {&anlage.zirkTeilstrecken, &anlage.supplyTeilstrecken}) {
    const auto prefetch = zirkSegmentPrefetch(*list);
    for (size_t i = 0; i < list->size(); ++i, ++position) {
      prefetch.ahead(i);
      mvkNetTeilstrecke& segment = *(*list)[i];
      segment.calculate();
      calculateZirkSegment(segment);
      // Must stand between the first calculation and the two repeats. Taken later, the sums would
      // hold values of the third pass, and the operating points would rest on different losses
      // than in the plain sequence.
      taken.take(position, segment);
      // The remaining two calculations have to wait until the new operating point exists.
      if (zirkPruefungHasPump(segment)) {
        withPump.push_back(&segment);
        continue;
      }
      for (int pass = 0; pass < 2; ++pass) {
        segment.calculate();
        calculateZirkSegment(segment);
      }
    }
  }
  // Builds the path sums from the first-pass values, which the next call relies on when it is told
  // that the sums are ready.
  taken.sum(anlage);
  zirkPruefungOperatingPoints(installation, true, true);
  // Second and third calculation of the pump segments, now with the new operating points. Each
  // segment again runs calculate before calculateZirkSegment, as in the loop above.
  for (mvkNetTeilstrecke* segment : withPump)
    for (int pass = 0; pass < 2; ++pass) {
      segment->calculate();
      calculateZirkSegment(*segment);
    }
  // The sums so far describe the first pass, so they are formed again from the final records.
  sumZirkPathValues(anlage);
  return true;
}

// Compares the velocity in the circulation segments with the limit of each segment; supply
// segments are not looked at. Findings are hints only, so the result is true for any installation
// that exists.
bool checkCirculationVelocity(mvkZirkAnlage* installation) {
  if (!installation) return false;
  ZirkPruefungReport report(*installation);
  for (mvkNetTeilstrecke* segment : installation->zirkTeilstrecken) {
    if (!segment || !segment->zirkRecord) continue;
    const double area = segment->dimension.getFlowArea();
    // Guards the division below: a segment without a positive flow area has no velocity to judge.
    if (!(area > 0)) continue;
    // Rounded to the two decimals shown in the message. With a limit of 0.50 m/s, 0.504 becomes
    // 0.50 and passes, while 0.506 becomes 0.51 and is reported.
    const double velocity = roundToDecimals(segment->zirkRecord->GetVolumenstrom() / area, 2);
    const double allowed = segment->getMaxZirkVelocity();
    if (!(allowed < velocity)) continue;
    const std::string kind = langText(segment->zirkRecord->inliner ? "Inliner-Teilstrecke" : "Teilstrecke");
    const int number = zirkPruefungNumber(segment);
    report.hint(
        10, "Hinweis Geschwindigkeitsprüfung",
        formatLangText("Geschwindigkeit in %s %d beträgt %.2f m/s. Zulässige Geschwindigkeit: %.2f m/s",
                       kind.c_str(), number, velocity, allowed),
        0, number, nullptr, true);
  }
  return true;
}

namespace {

// Checks the regulating valves on one flow path and the opening pressure of its check valves. The
// valve is fetched with a single lookup per segment, so the thermostatic count rises by at most
// one for each segment.
void zirkPruefungPathValves(ZirkPruefungReport& report, mvkNetFliessweg& path) {
  int thermostatic = 0;
  mvkNetZTeilstreckeIterator cursor(&path);
  for (mvkNetTeilstrecke* segment = cursor.first(); segment; segment = cursor.next()) {
    auto* valve = dynamic_cast<Strangventil*>(segment->findBauteil(kTwStrangventil));
    if (!valve) continue;
    const int number = zirkPruefungNumber(valve);
    if (!segment->hasFlag(kTwZirkulation))
      report.error(3, "Fehler Ventilprüfung",
                   formatLangText("Strangregulierventile (Nr. %d) dürfen nur in Zirkulationsteilstrecken "
                                  "eingesetzt werden!",
                                  number),
                   0, 0, valve);
    if (valve->isThermostatic()) ++thermostatic;
    // The two errors exclude each other: either the valve has no names at all, or it has names but
    // the catalogue offers nothing for its setting. A valve with the preset flag is not looked up.
    if (!valve->hasValveNames())
      report.error(1, "Fehler Ventilprüfung",
                   formatLangText("Strangregulierventil Nr. %d: Kein passendes Ventil gefunden!", number), 0,
                   0, valve);
    else if (!valve->hasPresetFlag() && !valve->lookupCurrent(true))
      report.error(
          1, "Fehler Ventilprüfung",
          formatLangText("Strangregulierventil Nr. %d:\n Es konnte kein geeignetes Regelventil in der "
                         "Nennweite\n DN %d für den kv-Wert %.5f gefunden werden.\n Abhilfe: Erweiterung "
                         "der Ventilvorauswahl oder Ventil in der passenden Dimension fest auswählen.",
                         number, valve->valveSize.dn, valve->getSetting()),
          0, 0, valve);
  }
  if (thermostatic > 1)
    report.error(
        1, "Fehler Ventilprüfung",
        formatLangText("Mehr als 1 thermostatisches Regelventil im Fließweg Nr. %d gefunden!\n Das kann "
                       "zu Problemen im Zirkulationskreis führen.",
                       path.number),
        path.number);
  const ZirkFliesswegDaten* sums = path.getZirkRecord();
  // A path without a circulation record counts as having no opening pressure and so gets no hint.
  const double opening = sums ? sums->oeffnungsdruck : 0.0;
  // The sum is in Pa and the message in mbar, with 100 Pa to 1 mbar. 7500 Pa is shown as 75 mbar,
  // and exactly 6000 Pa gives no hint.
  if (opening > 6000)
    report.hint(
        10, "Tipp Energieeinsparung",
        formatLangText("Im Fließweg dieser Anlage befinden sich Rückflussverhinderer mit "
                       "Feder-Öffnungsdruck > 60 mbar (%.0f mbar).\n Empfehlung: Verwendung von "
                       "Rückflussverhinderern mit einem Öffnungsdruck von wesentlich kleiner 60 mbar\n "
                       "reduziert den Hilfsenergieaufwand.",
                       opening / 100),
        path.number, 0, nullptr, true);
}

// Compares the number of flow paths a pump serves with the number of regulating valves on them,
// then looks for high valve losses on the pump's worst path.
void zirkPruefungPumpValves(ZirkPruefungReport& report, mvkZirkAnlage& installation, Pumpe& pump) {
  const int number = zirkPruefungNumber(&pump);
  const std::vector<mvkNetFliessweg*> paths = zirkPruefungPathsOf(installation, &pump);
  std::vector<mvkNetBauteil*> valves;
  for (mvkNetFliessweg* path : paths) {
    mvkNetBauteil* valve = findStrangventil(path, 1);
    // A valve shared by several paths counts once. With 3 paths, two of which share a valve, 2
    // valves stand against 3 paths, and the hint about incomplete balancing appears.
    if (valve && std::find(valves.begin(), valves.end(), valve) == valves.end()) valves.push_back(valve);
  }
  const int pathCount = static_cast<int>(paths.size());
  const int valveCount = static_cast<int>(valves.size());
  // A single path needs no balancing against others, so its valve is superfluous. A single path
  // without a valve fits neither branch and gives no message.
  if (pathCount == 1 && valveCount == 1)
    report.hint(10, "Tipp Energieeinsparung",
                formatLangText("Die Zirkulationspumpe Nr. %d versorgt lediglich den Fließweg Nr. %d.\n Ein "
                               "Zirkulationsventil ist daher nicht notwendig",
                               number, paths.front()->number),
                0, 0, valves.front(), true);
  else if (pathCount > 1 && valveCount != pathCount)
    report.hint(
        10, "Hinweis Hydraulik",
        formatLangText("Die Zirkulationspumpe Nr. %d versorgt mehrere Fließwege (%d) mit nicht genügend "
                       "Strangventilen (%d).\n Der hydraulische Abgleich kann hier nicht vollständig "
                       "durchgeführt werden.\n Die planmässige Funktion kann nur mittels "
                       "Zirkulations-Simulation festgestellt werden.",
                       number, pathCount, valveCount),
        0, 0, &pump, true);
  // The worst path is set by zirkPruefungOperatingPoints, so without an earlier pump check, or for
  // a pump on no path, the search for high losses is left out.
  if (!pump.normalPath) return;
  const double limit = zirkPruefungWhole(getC1988Config().zirkMaxValveDp);
  mvkNetZTeilstreckeIterator cursor(pump.normalPath);
  for (mvkNetTeilstrecke* segment = cursor.first(); segment; segment = cursor.next())
    for (mvkNetBauteil* valve : segment->bauteile) {
      if (!valve || valve->typeCode != kTwStrangventil || !valve->zirkRecord) continue;
      // Converts Pa to mbar, the unit of the limit. Only normal operation is considered, matching
      // the path chosen above.
      const double loss = valve->zirkRecord->betrieb.dpVentil / 100;
      // Both sides are whole mbar. With a limit of 200, a loss of 20040 Pa is 200.4 mbar and
      // passes as 200, while 20060 Pa counts as 201 and is reported.
      if (!(limit < zirkPruefungWhole(loss))) continue;
      report.hint(
          10, "Tipp Energieeinsparung",
          formatLangText("Im ungünstigen Fließweg Nr. %d befindet sich ein Strangventil mit einem "
                         "Druckverlust > %.0f mbar (%.0f mbar).\n Empfehlung: Verwendung von Ventilen "
                         "mit größerem kv-Werten reduziert den Hilfsenergieaufwand.",
                         pump.normalPath->number, limit, loss),
          0, 0, valve, true);
    }
}

}  // namespace

void checkCirculationValves(mvkZirkAnlage* installation) {
  if (!installation) return;
  ZirkPruefungReport report(*installation);
  for (mvkNetFliessweg* path : installation->zirkFliesswege)
    if (path) zirkPruefungPathValves(report, *path);
  // Advice on valve counts and valve losses is given when dimensioning, not in a simulation.
  if (getC1988Config().zirkSimulation == 0)
    for (mvkNetBauteil* component : installation->pumpen)
      if (auto* pump = dynamic_cast<Pumpe*>(component)) zirkPruefungPumpValves(report, *installation, *pump);
  for (mvkNetBauteil* component : installation->strangventile) {
    const auto* valve = dynamic_cast<const Strangventil*>(component);
    if (!valve || !valve->isThermostatic() || zirkPruefungSuitsDisinfection(*valve)) continue;
    report.hint(3, "Hinweis Ventilprüfung",
                langText("Es werden thermostatische Strangventile eingesetzt, die für den thermischen "
                         "Desinfektionsfall nicht geeignet sind.\n Unter Umständen können daher hohe "
                         "Druckverluste zum Erreichen der Desinfektionstemperaturen notwendig sein."),
                0, 0, component);
    // The text speaks of the installation as a whole, so one message is enough; it refers to the
    // first unsuitable valve.
    break;
  }
}

// Checks the calculated pipe temperatures path by path, then the configured heater temperatures,
// which are tested even if there are no paths. Too low a temperature in normal operation is an
// error, in disinfection a hint.
void checkCirculationTemperatures(mvkZirkAnlage* installation) {
  if (!installation) return;
  ZirkPruefungReport report(*installation);
  const C1988Config& config = getC1988Config();
  // A simulation has a given pump, so the advice is to raise its speed; when dimensioning, the
  // permitted temperature difference is the value to change.
  const std::string remedy = langText(
      config.zirkSimulation ? " Abhilfe 1: Die Pumpendrehzahl höher einstellen.\n Abhilfe 2: "
                              "Speichertemperatur höher setzen."
                            : " Abhilfe 1: Die zulässige Temperaturdifferenz reduzieren.\n Abhilfe 2: "
                              "Speichertemperatur höher setzen.");
  for (mvkNetFliessweg* path : installation->zirkFliesswege) {
    if (!path) continue;
    double lowest[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    mvkNetBauteil* coldest[2] = {nullptr, nullptr};
    mvkNetZTeilstreckeIterator cursor(path);
    for (mvkNetTeilstrecke* segment = cursor.first(); segment; segment = cursor.next())
      for (mvkNetBauteil* pipe : segment->bauteile) {
        if (!pipe || pipe->typeCode != kTwRohr || !pipe->zirkRecord) continue;
        const ZirkDaten& record = *pipe->zirkRecord;
        // The colder end counts, whichever direction the water flows through the pipe.
        const double values[2] = {std::min(record.betrieb.tEin, record.betrieb.tAus),
                                  std::min(record.desinfektion.tEin, record.desinfektion.tAus)};
        for (int c = 0; c < 2; ++c)
          if (values[c] < lowest[c]) {
            lowest[c] = values[c];
            coldest[c] = pipe;
          }
      }
    // Without a pipe that has a record, coldest stays null and the minimum is still the largest
    // double, so this test has to come first.
    if (coldest[0] && zirkPruefungWhole(zirkPruefungCelsius(lowest[0])) < kZirkPruefungMinBetrieb)
      report.error(
          2, "Fehler Temperaturprüfung",
          formatLangText("Betrieb %.0f °C:Temperaturunterschreitung im Fließweg Nr. %d (%.1f °C)\n Die "
                         "Mindesttemperatur von %.0f °C wird unterschritten\n%s",
                         zirkPruefungCelsius(config.tempHotWater), path->number,
                         zirkPruefungCelsius(lowest[0]), kZirkPruefungMinBetrieb, remedy.c_str()),
          0, 0, coldest[0]);
    if (coldest[1] && zirkPruefungWhole(zirkPruefungCelsius(lowest[1])) < kZirkPruefungMinDesinfektion)
      report.hint(
          1, "Hinweis Temperaturprüfung",
          formatLangText("Desinfektionsbetrieb %.0f °C: Temperaturunterschreitung im Fließweg Nr. %d "
                         "(%.1f °C)\n Die Mindesttemperatur von %.0f °C wird unterschritten\n%s",
                         zirkPruefungCelsius(config.tempHotWaterTh), path->number,
                         zirkPruefungCelsius(lowest[1]), kZirkPruefungMinDesinfektion, remedy.c_str()),
          0, 0, coldest[1]);
  }
  const char* title = "Hinweis Temperaturprüfung";
  const double heater = zirkPruefungCelsius(config.tempHotWater);
  const double heaterTh = zirkPruefungCelsius(config.tempHotWaterTh);
  // The temperature difference is in K and can be subtracted from °C directly. A heater at 60 °C
  // with 5 K leaves 55 °C and passes; with 6 K it leaves 54 °C and gives the hint.
  const double lowestNormal = heater - config.dtZirk;
  if (zirkPruefungWhole(lowestNormal) < kZirkPruefungMinBetrieb)
    report.hint(
        1, title,
        formatLangText("Die Speichertemperaturvorgabe am Speicher (%.0f °C) und die max. zul. "
                       "Temperaturdifferenz (%.1f K)\n führen zu einer unzulässigen Temperatur < %.0f °C "
                       "(%.1f °C)",
                       heater, config.dtZirk, kZirkPruefungMinBetrieb, lowestNormal));
  // The upper limit itself is allowed: 85.4 °C rounds to 85 and passes, 85.6 °C rounds to 86 and
  // is reported.
  if (zirkPruefungWhole(heaterTh) > kZirkPruefungMaxHeater)
    report.hint(1, title,
                formatLangText("Im Betriebsfall thermische Desinfektion ist eine Temperatur des "
                               "Trinkwassererwärmers größer als %.0f °C (%.0f °C) nicht zulässig!",
                               kZirkPruefungMaxHeater, heaterTh));
  // Same reasoning as for normal operation, with the disinfection values: 75 °C less 5 K just
  // reaches the minimum of 70 °C.
  const double lowestTh = heaterTh - config.dtZirkTh;
  if (zirkPruefungWhole(lowestTh) < kZirkPruefungMinDesinfektion)
    report.hint(
        1, title,
        formatLangText("Die Temperaturvorgabe am Trinkwassererwärmer (%.0f °C) und die max. zul. "
                       "Temperaturdifferenz (%.1f K)\n führen im Betriebsfall thermische Desinfektion zu "
                       "einer unzulässigen Temperatur < %.0f °C (%.1f °C)",
                       heaterTh, config.dtZirkTh, kZirkPruefungMinDesinfektion, lowestTh));
  if (zirkPruefungWhole(heater) > kZirkPruefungMaxHeater)
    report.hint(
        2, title,
        formatLangText("Im Normalbetrieb ist eine Temperatur des Trinkwassererwärmers größer als %.0f °C "
                       "(%.0f °C) nicht zulässig!",
                       kZirkPruefungMaxHeater, heater));
}
