// Construction and rule checks of a gas installation.
#include "GasKonstruktionPruefung.h"

#include "GasEinstellungen.h"
#include "GasHydraulik.h"
#include "GasNetzWege.h"
#include "GasPruefMeldung.h"
#include "GasTypFall.h"
#include "mvkGasBauteile.h"
#include "mvkGasFliessweg.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"

#include "MvkSubStr.h"

#include <algorithm>
#include <unordered_map>

namespace fuelnet {

namespace {

const char* const kGasRohrnetzpruefung = "Rohrnetzprüfung";
const char* const kGasFehlerKonstruktion = "Fehler Konstruktion";

// A separate monitor counts, and so does a regulator with one built in, so gasGsKettenPruefen also
// compares a monitor with the one inside a regulator ahead of it.
bool gasIstMonitor(const mvkNetBauteil* component) {
  return isGasKlasse(component, "mvkGasGS") ||
         (isGasKlasse(component, "mvkGasDruckregler") && component->hasGasstroemungswaechter());
}

// Searches only the segments in working, so the answer holds for the way selected at that moment;
// GasKonstruktionPruefen selects a way before each call. The first match in path order wins, null
// means none.
mvkNetBauteil* gasKlasseAufWeg(const mvkNetFliessweg& flowPath, const char* className) {
  for (const mvkNetTeilstrecke* segment : flowPath.working)
    for (mvkNetBauteil* component : segment->components)
      if (isGasKlasse(component, className)) return component;
  return nullptr;
}

mvkNetBauteil* gasKlasseInStrecke(const mvkNetTeilstrecke& segment, const char* className) {
  for (mvkNetBauteil* component : segment.components)
    if (isGasKlasse(component, className)) return component;
  return nullptr;
}

// Where a flow monitor is required: one appliance up to 12.8 m³/h, several up to 16 m³/h.
bool gasImGsBereich(const mvkNetTeilstrecke* segment) {
  const auto* gas = gasTypFall<const mvkGasTeilstrecke>(segment);
  if (!gas) return false;
  // The flow is rounded to one decimal before it is compared, so 12.84 becomes 12.8 and is still
  // inside for one appliance, while 12.86 becomes 12.9 and is outside.
  const double flow = roundToDecimals(gas->getAnschlussbelastung(3), 1);
  if (gas->lastAnzahl == 1) return flow <= 12.8;
  return gas->lastAnzahl > 1 && flow <= 16.0;
}

bool gasIstGsKlasse(const mvkNetBauteil& component) {
  return isGasKlasse(&component, "mvkGasGS");
}

bool gasIstTaeKlasse(const mvkNetBauteil& component) {
  return isGasKlasse(&component, "mvkGasTAE");
}

// The appliances a thermal shut-off device is looked for in front of.
mvkGasVerbraucher* gasVerbraucherMitTaeWahl(mvkNetFliessweg* flowPath) {
  auto* path = dynamic_cast<mvkGasFliessweg*>(flowPath);
  auto* appliance = path ? dynamic_cast<mvkGasVerbraucher*>(path->getVerbraucher()) : nullptr;
  // Null tells the callers to skip this path: it has no gas appliance at its end, noChoice is set,
  // or the appliance is a gas socket that brings its own device.
  if (!appliance || appliance->noChoice != 0 || appliance->isGassteckdoseMitTAE()) return nullptr;
  return appliance;
}

using GasGsMarken = std::unordered_map<const mvkNetTeilstrecke*, bool>;

// Chains of monitors along each flow path; marks the segments that lie behind one.
bool gasGsKettenPruefen(mvkNetAnlage& anlage, GasGsMarken& upstream) {
  bool ok = true;
  for (mvkNetFliessweg* flowPath : anlage.flowPaths) {
    double prev = 0.0;
    bool up = false;
    for (const mvkNetTeilstrecke* segment : flowPath->working) {
      // The mark is set before the components are looked at, so the segment that holds the first
      // monitor stays unmarked. A segment shared by several paths keeps the mark of the path
      // handled last.
      upstream[segment] = up;
      for (mvkNetBauteil* component : segment->components) {
        if (!gasIstMonitor(component)) continue;
        const double nominal = GasGSNennvolumenstrom(component);
        // Each further monitor must be smaller than the one before it: behind a 10, a 6 passes,
        // while another 10 or a 16 is reported. With prev at 0 there is nothing to compare.
        if (prev > 0.0 && nominal >= prev) {
          gasAnlageFehler(1, kGasFehlerKonstruktion, component, true,
                          "Der Zusatz-Gasströmungswächter Nr. %d hat einen vorgeschalteten GS mit gleicher "
                          "Größe\n Nach TRGI ist das nicht erlaubt.\n Der Zusatz-GS muss an anderer Stelle "
                          "platziert oder entfernt werden.",
                          component->getNumber());
          ok = false;
        }
        prev = nominal;
        // A size of 0 means that no monitor fits the flow. It is reported, up keeps its value, and
        // the next monitor is not compared because prev is now 0.
        if (prev <= 0.0) {
          const auto* gas = gasTypFall<const mvkGasTeilstrecke>(segment);
          gasAnlageFehler(
              2, "Fehler GS-Prüfung", component, true,
              "Der Gasströmungswächters Nr %d kann nicht berücksichtigt werden\n Hier wurde kein GS "
              "für den Summenvolumenstrom %.1f m³/h gefunden!\n Der Einsatz eines GS darf nur in "
              "Leitungen bis 12.8 m³/h oder 110 kW (ein Verbraucher)\n bzw. 16 m³/h oder 138 kW "
              "(mehrere Verbraucher) erfolgen.",
              component->getNumber(), gas ? roundToDecimals(gas->getAnschlussbelastung(3), 1) : 0.0);
          ok = false;
        } else {
          up = true;
        }
      }
    }
  }
  return ok;
}

// A monitor within three components behind the house entry or regulator, with at most 0.5 m of pipe.
bool gasGsDahinterPruefen(mvkNetBauteil* from, const GasGsMarken& upstream, const char* missing,
                          const char* far) {
  const auto* segment = gasTypFall<const mvkNetTeilstrecke>(from->getOwner());
  if (!segment) return true;
  const auto mark = upstream.find(segment);
  // Nothing is demanded where a monitor already lies ahead or the flow is above the limits, so
  // upstream must have been filled by gasGsKettenPruefen before.
  if ((mark != upstream.end() && mark->second) || !gasImGsBereich(segment)) return true;
  double length = 0.0;
  const mvkNetBauteil* monitor = GasFolgeBauteilMitLaenge(from, true, 3, &gasIstGsKlasse, &length);
  // A monitor at 0.4 m passes; one at 0.7 m is found but too far away and leads to the text in
  // far.
  if (monitor && length <= 0.5) return true;
  // Both texts serve as format strings with the component number as the only argument, so each
  // must hold exactly one %d.
  gasAnlageFehler(1, kGasFehlerKonstruktion, from, true, monitor ? far : missing, from->getNumber());
  return false;
}

// A meter in the monitor range without a monitor ahead makes the result false. An unprotected
// appliance behind the meter and a path without a meter are reported without changing it.
bool gasZaehlerPruefen(mvkNetFliessweg& flowPath, const GasGsMarken& upstream) {
  bool ok = true;
  bool seen = false;
  for (const mvkNetTeilstrecke* segment : flowPath.working) {
    const auto mark = upstream.find(segment);
    const bool up = mark != upstream.end() && mark->second;
    if (mvkNetBauteil* meter = gasKlasseInStrecke(*segment, "mvkGasZaehler")) {
      seen = true;
      // A meter behind a monitor ends the walk: what follows lies behind the same monitor, and
      // seen is already set, so the hint about a missing meter is not given.
      if (up) break;
      if (gasImGsBereich(segment)) {
        gasAnlageFehler(
            1, kGasFehlerKonstruktion, meter, true,
            "Es ist kein Gasströmungswächter vor dem Gaszähler Nr. %d vorgesehen.\n Hier muss ein GS "
            "vor dem Zähler eingefügt werden.",
            meter->getNumber());
        ok = false;
      }
    }
    if (seen && !up && gasKlasseInStrecke(*segment, "mvkGasVerbraucher") && gasImGsBereich(segment))
      gasAnlageFehler(2, kGasFehlerKonstruktion, &flowPath, true,
                      "Strömungsweg Nr. %d ist am Verbraucher nicht aktiv gesichert\n Hier sollte ein GS "
                      "vorgesehen werden.",
                      flowPath.getNumber());
  }
  if (flowPath.working.empty() || !seen)
    gasAnlageHinweis(1, "Hinweis Konstruktion", &flowPath, true,
                     "Es ist kein Gaszähler im Strömungsweg Nr. %d vorgesehen.\n Ein Gaszähler muss zur "
                     "korrekten Prüfung der GS vorgesehen werden.",
                     flowPath.getNumber());
  return ok;
}

}  // namespace

// Gives 0 for a component that is no monitor and for a regulator without a built-in one;
// gasGsKettenPruefen takes 0 as no usable size.
double GasGSNennvolumenstrom(const mvkNetBauteil* component) {
  if (const auto* monitor = dynamic_cast<const mvkGasGS*>(component)) return monitor->getZaehlergroesse();
  if (const auto* regler = dynamic_cast<const mvkGasDruckregler*>(component))
    return regler->hasGasstroemungswaechter() ? regler->monitorNominalFlow : 0.0;
  return 0.0;
}

// Checks the end of each path: it must be linked, and a gas appliance there must stay within its
// maximum load. Without a current installation there is nothing to fault and the result is true.
bool GasVerbraucherPruefen() {
  mvkNetAnlage* anlage = GasAktuelleAnlage();
  if (!anlage) return true;
  bool ok = true;
  for (mvkNetFliessweg* flowPath : anlage->flowPaths) {
    auto* path = dynamic_cast<mvkGasFliessweg*>(flowPath);
    mvkNetBauteil* end = path ? path->getVerbraucher() : nullptr;
    if (!end) {
      gasAnlageFehler(
          1, kGasRohrnetzpruefung, flowPath, false,
          "Der Strangausgang des Strömungsweges Nr. %d ist noch nicht verknüpft.\n Strangausgänge sind "
          "als Verbraucher nicht zulässig.",
          flowPath->getNumber());
      ok = false;
      continue;
    }
    auto* appliance = dynamic_cast<mvkGasVerbraucher*>(end);
    if (!appliance) continue;
    if (!appliance->checkBelastung()) {
      gasAnlageFehler(
          2, kGasRohrnetzpruefung, appliance, false,
          "Der Verbraucher \"%s\" im Strömungsweg Nr %d überschreitet mit Qb = %.2f kW\nseine max. "
          "zulässige Belastung (%.2f kW)",
          appliance->getDisplayName().c_str(), flowPath->getNumber(), appliance->nominalLoad,
          appliance->maximumLoad);
      ok = false;
    } else if (appliance->hasNoBelastung()) {
      gasAnlageHinweis(10, "Hinweis", appliance, false,
                       "Der Verbraucher \"%s\" im Strömungsweg Nr %d hat eine Belastung von %.2f kW ",
                       appliance->getDisplayName().c_str(), flowPath->getNumber(), appliance->nominalLoad);
    }
  }
  return ok;
}

// Returns 1 if a forbidden component is found in a ring path and 0 otherwise, the reverse of the
// bool checks here. The walk goes on after a hit so that further ones are reported too.
int GasRingleitungPruefen() {
  mvkNetAnlage* anlage = GasAktuelleAnlage();
  if (!anlage) return 0;
  struct Verboten {
    const char* className;
    const char* text;
  };
  // The first matching class supplies the text; each text is a format string that takes the number
  // of the flow path, so a new entry needs exactly one %d.
  static const Verboten verboten[] = {
      {"mvkGasDruckregler",
       "Im Strömungsweg %d befindet sich ein Druckregler (DR).\nEin DR ist für Ringleitungen nicht "
       "zugelassen!"},
      {"mvkGasGS",
       "Im Strömungsweg %d befindet sich ein Gasströmungswächter (GS).\nEin GS ist für Ringleitungen nicht "
       "zugelassen!"},
      {"mvkGasTAE",
       "Im Strömungsweg %d befindet sich eine Thermische Absperreinrichtung (TAE).\nDie TAE ist für "
       "Ringleitungen nicht zugelassen!"},
      {"mvkGasZaehler",
       "Im Strömungsweg %d befindet sich ein Gaszähler (GZ).\nEin GZ ist für Ringleitungen nicht "
       "zugelassen!"},
  };
  int result = 0;
  for (auto it = anlage->flowPaths.rbegin(); it != anlage->flowPaths.rend(); ++it) {
    mvkNetFliessweg* flowPath = *it;
    if (!flowPath->isRing()) continue;
    for (int way = 0; way < flowPath->wayCount; ++way) {
      flowPath->selectWay(way);
      for (auto s = flowPath->working.rbegin(); s != flowPath->working.rend(); ++s) {
        // Segments that containsInAllWays rejects are left out, so a regulator or meter there is
        // not reported.
        if (!flowPath->containsInAllWays(*s)) continue;
        for (mvkNetBauteil* component : (*s)->components) {
          const char* text = nullptr;
          for (const Verboten& v : verboten)
            if (isGasKlasse(component, v.className)) {
              text = v.text;
              break;
            }
          if (!text && (dynamic_cast<mvkNetEingang*>(component) || dynamic_cast<mvkNetAusgang*>(component)))
            text =
                "Im Strömungsweg %d befindet sich ein Strangeingang/ Strangausgang.\nDiese Bauteile sind für "
                "Ringleitungen nicht zugelassen!";
          if (!text) continue;
          gasAnlageFehler(2, kGasRohrnetzpruefung, component, false, text, flowPath->getNumber());
          result = 1;
        }
      }
    }
  }
  return result;
}

// Runs in three stages: monitor chains, the monitor right behind regulator or house entry, then
// the meters. The chains must come first because that stage fills the marks the other two read.
bool GasGSPlatzierungPruefen() {
  mvkNetAnlage* anlage = GasAktuelleAnlage();
  if (!anlage) return true;
  GasGsMarken upstream;
  bool ok = gasGsKettenPruefen(*anlage, upstream);
  for (mvkNetFliessweg* flowPath : anlage->flowPaths) {
    // With a regulator on the path the monitor is looked for behind it, otherwise behind the start
    // of the network. A regulator with a built-in monitor needs no further one and is not checked.
    mvkNetBauteil* regler = gasKlasseAufWeg(*flowPath, "mvkGasDruckregler");
    if (!regler) {
      mvkNetBauteil* start = GasNetzanfang(*anlage);
      if (start && !gasGsDahinterPruefen(
                       start, upstream,
                       "Es ist kein Gasströmungswächter nach der Hauptabsperreinrichtung Nr. %d "
                       "vorgesehen.\n Hier muss ein GS unmittelbar nach der HAE eingefügt werden.",
                       "Es ist ein Gasströmungswächter nach der Hauptabsperreinrichtung Nr. %d "
                       "vorgesehen.\n Dieser GS muss \"unmittelbar\" nach der HAE eingefügt werden."))
        ok = false;
    } else if (!regler->hasGasstroemungswaechter() &&
               !gasGsDahinterPruefen(
                   regler, upstream,
                   "Es ist kein Gasströmungswächter nach dem Gasdruckregler Nr. %d "
                   "vorgesehen.\n Hier muss ein GS unmittelbar nach dem GDR eingefügt werden.",
                   "Es ist ein Gasströmungswächter nach dem Gasdruckregler Nr. %d "
                   "vorgesehen.\n Dieser GS muss \"unmittelbar\" nach dem GDR eingefügt "
                   "werden.")) {
      ok = false;
    }
  }
  // The meter stage is skipped after an earlier error, so a monitor missing at the entry is not
  // reported a second time at the meter.
  if (!ok) return false;
  for (mvkNetFliessweg* flowPath : anlage->flowPaths)
    if (!gasZaehlerPruefen(*flowPath, upstream)) ok = false;
  return ok;
}

bool GasTAEPruefen() {
  mvkNetAnlage* anlage = GasAktuelleAnlage();
  if (!anlage) return true;
  bool ok = true;
  for (auto it = anlage->flowPaths.rbegin(); it != anlage->flowPaths.rend(); ++it) {
    mvkGasVerbraucher* appliance = gasVerbraucherMitTaeWahl(*it);
    // The search runs from the appliance against the flow, over at most 100 components, and the
    // first device found settles this path.
    if (!appliance || GasFolgeBauteil(appliance, false, 100, &gasIstTaeKlasse)) continue;
    gasAnlageHinweis(
        10, "Hinweis Konstruktion", appliance, false,
        "Der Verbraucher Nr. %d hat keine vorgeschaltete Thermische Absperreinrichtung (TAE)\n Eine "
        "TAE ist am Verbraucher nach TRGI erforderlich.",
        appliance->getNumber());
    ok = false;
  }
  return ok;
}

void GasTAEVorgabeSetzen() {
  mvkNetAnlage* anlage = GasAktuelleAnlage();
  if (!anlage) return;
  for (auto it = anlage->flowPaths.rbegin(); it != anlage->flowPaths.rend(); ++it) {
    mvkGasVerbraucher* appliance = gasVerbraucherMitTaeWahl(*it);
    if (!appliance || appliance->gasSocket != 0) continue;
    // Here the device must lie within two components in front of the appliance, much nearer than
    // the 100 allowed in GasTAEPruefen.
    auto* device = dynamic_cast<mvkGasTAE*>(GasFolgeBauteil(appliance, false, 2, &gasIstTaeKlasse));
    // Only a variantFlag still at -1 is changed, so any other value is kept and a second run
    // changes nothing.
    if (device && device->gkh != 0 && device->meterDevice == 0 && device->variantFlag == -1)
      device->variantFlag = 1;
  }
}

// The first pass hints at very short pipes and counts regulators per path, the second looks for
// paths without a regulator. Returns 1 if a regulator rule is broken, otherwise 0; short pipes
// alone do not change the result.
int GasKonstruktionPruefen() {
  mvkNetAnlage* anlage = GasAktuelleAnlage();
  if (!anlage) return 0;
  mvkNetApplication* application = mvkNetApplication::getInstance();
  const mvkNetContainer* container = application ? application->getActiveContainer() : nullptr;
  // Without an active container the radius is 0, and only pipes with no length get the hint.
  const double radius = container ? container->searchRadius : 0.0;
  int result = 0;
  int maxRegler = 0;
  for (auto it = anlage->flowPaths.rbegin(); it != anlage->flowPaths.rend(); ++it) {
    mvkNetFliessweg* flowPath = *it;
    int count = 0;
    for (int way = 0; way < flowPath->wayCount; ++way) {
      flowPath->selectWay(way);
      for (auto s = flowPath->working.rbegin(); s != flowPath->working.rend(); ++s)
        for (auto c = (*s)->components.rbegin(); c != (*s)->components.rend(); ++c) {
          mvkNetBauteil* component = *c;
          // The pipe length is in metres and the radius in millimetres: 0.02 m gives 20, which is
          // flagged at a radius of 25.
          if (gasTypFall<mvkNetRohr>(component) && component->getLength() * 1000.0 <= radius) {
            const std::string text =
                CStringFormat(CtrString::translate("Rohrstück (Nr. %d) mit einer Länge (%.2f mm) kleiner als "
                                                   "Suchradius (%.2f mm) gefunden."),
                              component->getNumber(), component->getLength() * 1000.0, radius) +
                CtrString::translate(
                    "\n Das kann zu unerwünschten Netzverknüpfungen führen, deshalb sollte die Situation "
                    "bereinigt werden.\n Die Ursache für zu kurze Leitungen können u.a. sehr dicht "
                    "nebeneinander positionierte Abzweige sein.");
            gasAnlageMeldung(false, 1, "Hinweis Konstruktion", text, component, true);
          }
          if (isGasKlasse(component, "mvkGasDruckregler")) ++count;
        }
    }
    maxRegler = std::max(maxRegler, count);
    if (count > 1) {
      gasAnlageFehler(2, kGasFehlerKonstruktion, flowPath, false,
                      "Im Strömungsweg %d befinden sich %d Druckregler.\nEs ist max. 1 Druckregler je "
                      "Strömungsweg zugelassen!",
                      flowPath->getNumber(), count);
      result = 1;
    }
  }
  // The second pass makes sense only when some path has a regulator and none has too many. With
  // one regulator on the first of two paths and none on the second, the second path is reported
  // and the result is 1.
  if (result == 0 && maxRegler > 0) {
    for (auto it = anlage->flowPaths.rbegin(); it != anlage->flowPaths.rend(); ++it) {
      mvkNetFliessweg* flowPath = *it;
      bool regler = false;
      for (int way = 0; way < flowPath->wayCount && !regler; ++way) {
        flowPath->selectWay(way);
        regler = gasKlasseAufWeg(*flowPath, "mvkGasDruckregler") != nullptr;
      }
      if (flowPath->working.empty() || !regler) {
        gasAnlageMeldung(
            true, 1, kGasFehlerKonstruktion,
            CtrString::translate("Es wurde ein Verbraucher zwischen Druckregler und HAE angeschlossen\n"),
            flowPath, true);
        result = 1;
      }
    }
  }
  return result;
}

}  // namespace fuelnet
