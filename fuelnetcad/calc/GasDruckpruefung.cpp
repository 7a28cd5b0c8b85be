// Pressure stages and the pressure checks of a calculated gas installation.
#include "GasDruckpruefung.h"

#include "GasEinstellungen.h"
#include "GasHydraulik.h"
#include "GasPruefMeldung.h"
#include "mvkGasFliessweg.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"

#include "MvkSubStr.h"

#include <algorithm>
#include <cfloat>

namespace fuelnet {

namespace {

// Assigns operating pressures to the gas segments and later judges the calculated installation
// against the limits of the chosen method. GasDruckstufenSetzen carries the connection pressure
// along each way, changes it at regulators and stores it in the segments. GasDruckpruefung reads
// these stored pressures together with losses and velocities, so the stages must be set and the
// flow paths calculated before it runs. Findings are filed as errors, which turn the result false,
// or as hints, which leave it alone. Both functions select the ways one after another and leave
// the last one selected.
struct GasMindestdruck {
  double limit;    // Pa: a preset pressure below is too low
  double printed;  // mbar
};

// The two figures of a row are one pressure in two units: 2100 Pa are 21 mbar. For other methods
// the limit is 0, so only a negative preset pressure would be reported.
GasMindestdruck gasMindestdruck(int method) {
  if (method == kGasTrgi) return {2100.0, 21.0};
  if (method == kGasTrf) return {5000.0, 50.0};
  return {0.0, 0.0};
}

const char* const kGasFehlerBerechnung = "Fehler Berechnung";
const char* const kGasFehlerDruckpruefung = "Fehler Druckprüfung";
const char* const kGasHinweisDruckpruefung = "Hinweis Druckprüfung";

void gasDruckZuNiedrig(mvkNetBauteil* component, int level, const GasMindestdruck& minimum) {
  gasAnlageFehler(level, kGasFehlerBerechnung, component, true,
                  "Der vorgegebene Druck am Bauteil %d ist kleiner als der min. zul. Druck von %.0f mbar",
                  component->getNumber(), minimum.printed);
}

// Returns the first regulator in component order, or null; a second one in the same segment is not
// seen.
mvkNetBauteil* gasRegler(const mvkNetTeilstrecke& segment) {
  for (mvkNetBauteil* component : segment.components)
    if (isGasKlasse(component, "mvkGasDruckregler")) return component;
  return nullptr;
}

bool gasHoldsClass(const mvkNetTeilstrecke& segment, const char* className) {
  for (const mvkNetBauteil* component : segment.components)
    if (isGasKlasse(component, className)) return true;
  return false;
}

// A component without a calculation record counts as 0 Pa and therefore passes the loss checks.
double gasRecordSum(const mvkNetBauteil& component) {
  GasCalcRecord record;
  if (!component.getCalcRecord(&record)) return 0.0;
  return record.reibung + record.apparat1 + record.apparat2 + record.einzel;
}

// The way's appliance pressure against the method's upper limit.
bool gasEndDruckPruefen(mvkNetFliessweg& flowPath, int method, double pl) {
  struct Limit {
    int method;
    double pa;
    int level;
    const char* text;
    double printed;
  };
  // Level and wording differ by method, so they stand beside the limit; a method without a row has
  // no upper limit. The printed figure is the same limit in mbar and has to change with it.
  static const Limit limits[] = {
      {kGasTrgi, 10000.0, 2,
       "Der Betriebsdruck am Verbraucher des Strömungsweg %d ist größer als der nach TRGI zugelassene Druck "
       "von "
       "%.0f mbar",
       100.0},
      {kGasTrf, 5000.0, 2,
       "Der Betriebsdruck am Verbraucher des Strömungsweg %d ist größer als der nach TRF zugelassene Druck "
       "von "
       "%.0f mbar",
       50.0},
      {kGasAllgemein, 500000.0, 3,
       "Der Betriebsdruck am Verbraucher des Strömungsweg %d ist größer als der allg. zugelassene Druck von "
       "%.0f mbar",
       5000.0},
      {kGasOevgw, 500000.0, 3,
       "Der Betriebsdruck am Verbraucher des Strömungsweg %d ist größer als der allg. zugelassene Druck von "
       "%.0f mbar",
       5000.0},
  };
  bool ok = true;
  for (const Limit& limit : limits) {
    // The limit itself is still allowed: under TRGI 10000 Pa pass and 10001 Pa are reported.
    if (method != limit.method || pl <= limit.pa) continue;
    gasAnlageFehler(limit.level, kGasFehlerBerechnung, &flowPath, true, limit.text, flowPath.getNumber(),
                    limit.printed);
    ok = false;
  }
  return ok;
}

// Follows the pressure along the selected way. It only ever turns ok to false, so the caller can
// collect the result over several ways in one variable.
void gasDruckstufeWeg(mvkNetAnlage& anlage, mvkNetFliessweg& flowPath, int method, bool& ok) {
  const GasMindestdruck minimum = gasMindestdruck(method);
  // Without a network start the pressure stays 0 up to the first regulator, and any positive
  // regulator pressure is then reported as higher than the one before it.
  double p = 0.0;
  if (mvkNetBauteil* start = GasNetzanfang(anlage)) {
    p = start->getAnschlussdruck(0);
    if (p < minimum.limit) {
      gasDruckZuNiedrig(start, 1, minimum);
      ok = false;
    }
  }
  mvkGasTeilstrecke* last = nullptr;
  for (mvkNetTeilstrecke* segment : flowPath.working) {
    auto* gas = dynamic_cast<mvkGasTeilstrecke*>(segment);
    if (!gas) continue;
    // Stored before the regulator is looked up, so the segment holding the regulator keeps the
    // inlet pressure and the outlet pressure begins with the next one. From 4500 Pa with a
    // regulator set to 2300 Pa, the segments up to and including the regulator's get 4500, those
    // after it 2300.
    gas->setBetriebsdruck(p, 0);
    last = gas;
    mvkNetBauteil* regler = gasRegler(*gas);
    if (!regler) continue;
    const double before = p;
    p = regler->getReglerdruck(0);
    if (p < minimum.limit) {
      gasDruckZuNiedrig(regler, 2, minimum);
      ok = false;
    }
    // A regulator can only reduce. Equal pressures pass; a higher setting is reported but is still
    // carried on to the following segments.
    if (before < p) {
      gasAnlageFehler(2, kGasFehlerBerechnung, regler, true,
                      "Der vorgegebene Druck am Bauteil %d von %.0f mbar ist größer als der am Hausanschluss "
                      "eingestellte Druck von %.0f mbar",
                      regler->getNumber(), p / 100.0, before / 100.0);
      ok = false;
    }
  }
  // The last gas segment stands for the appliance end; a way without gas segments has nothing to
  // test.
  if (last && !gasEndDruckPruefen(flowPath, method, last->getBetriebsdruck(0))) ok = false;
}

// The connection pressure and the losses of one way; false after an error.
bool gasWegPruefen(mvkNetFliessweg& flowPath, const GasEinstellungen& settings, double& pmin) {
  auto* gasPath = dynamic_cast<mvkGasFliessweg*>(&flowPath);
  // A path of another kind passes and leaves pmin as it was.
  if (!gasPath) return true;
  bool ok = true;
  const int method = settings.verfahren;
  const double zul = settings.zulDruckverlust;
  const int number = flowPath.getNumber();
  // Pressure and loss are rounded to whole Pa before the comparisons, so a message shows the very
  // figures that were compared. A loss of 300.4 Pa counts as 300 and passes a limit of 300; 300.6
  // counts as 301 and fails.
  const double pe = roundToDecimals(gasPath->getEndDruck(0), 0);
  const double dp = roundToDecimals(gasPath->getDruckaenderung(0), 0);
  // Collects the smallest pressure over the ways for the volume flow test at the end of
  // GasDruckpruefung.
  pmin = std::min(pmin, pe);
  // The pressure left at the appliance: 2300 Pa less 280 Pa leaves 2020 Pa, enough for the 2000 Pa
  // of TRGI, while a loss of 310 Pa leaves 1990 Pa and fails.
  const double rest = pe - dp;
  // The least connection pressure of the method at the appliance.
  struct Anschlussdruck {
    int method;
    double pa;
    const char* text;
  };
  // One call serves the texts of both rows, so each must take the path number, the pressure, the
  // loss and the rest in this order. Methods without a row have no minimum.
  static const Anschlussdruck minima[] = {
      {kGasTrgi, 2000.0,
       "Der Geräteanschlussdruck im Strömungsweg %d unterschreitet den mind. zul. Druck von 20 mbar (2000 "
       "Pa)\n "
       "Eingangsdruck - Druckverlust Strömungsweg =  %.0f Pa - %.0f Pa = %.0f Pa\n Abhilfe: Größere "
       "Nennweiten "
       "zulassen oder zul. Druckverlust prüfen."},
      {kGasTrf, 4750.0,
       "Der Geräteanschlussdruck im Strömungsweg %d unterschreitet den mind. zul. Druck von 47,5 mbar (4750 "
       "Pa)\n "
       "Eingangsdruck - Druckverlust Strömungsweg =  %.0f Pa - %.0f Pa = %.0f Pa\n Abhilfe: Größere "
       "Nennweiten "
       "zulassen oder zul. Druckverlust prüfen."},
  };
  for (const Anschlussdruck& minimum : minima) {
    if (method != minimum.method || rest >= minimum.pa) continue;
    gasAnlageFehler(2, kGasFehlerDruckpruefung, &flowPath, false, minimum.text, number, pe, dp, rest);
    ok = false;
  }
  if (dp > zul) {
    gasAnlageFehler(
        1, kGasFehlerDruckpruefung, &flowPath, false,
        "Der Druckverlust %.0f Pa im Strömungsweg %d überschreitet den max. zul. Druckverlust von "
        "%.0f Pa\n Abhilfe: Größere Nennweiten zulassen oder zul. Druckverlust prüfen.",
        dp, number, zul);
    ok = false;
  }
  // Tested apart from the allowed loss, so one way can file both errors.
  if (dp > pe) {
    gasAnlageFehler(
        1, kGasFehlerDruckpruefung, &flowPath, false,
        "Der Druckverlust %.0f Pa im Strömungsweg %d überschreitet den max. möglichen Druckverlust "
        "%.0f Pa (Eingangsdruck)\n Abhilfe: kleineren zul. Druckverlust in der Konfiguration "
        "einstellen oder größeren Eingangsdruck wählen.",
        dp, number, pe);
    ok = false;
  }
  return ok;
}

// Pipes before the regulator, velocity, meters and flow monitors of one segment; false after an error.
bool gasStreckePruefen(mvkGasTeilstrecke& segment, const GasEinstellungen& settings) {
  bool ok = true;
  const int method = settings.verfahren;
  // This is the pressure stored by GasDruckstufenSetzen; after a change of regulator or connection
  // pressure the stages have to be set again first.
  const double pressure = segment.getBetriebsdruck(0);
  // Applies only before the regulator and above 100 mbar; exactly 10000 Pa pass.
  if (segment.hinterRegler == 0 && pressure > 10000.0 && method == kGasTrgi &&
      gasHoldsClass(segment, "mvkGasRohr")) {
    gasAnlageFehler(
        1, kGasFehlerDruckpruefung, &segment, true,
        "Teilstrecke Nr. %d zwischen Hauptabsperreinrichtung und Druckregler enthält eine "
        "Rohrleitung.\nBei einem Eingangsdruck grösser 100 mbar muss der Druckregler direkt an der HAE "
        "sitzen.",
        segment.getNumber());
    ok = false;
  }
  // Only a hint, so the result stays true. Fixed sizes are included here, unlike in
  // GasGeschwindigkeitEingehalten.
  if (settings.wmaxPruefen && segment.w > settings.wmax)
    gasAnlageHinweis(1, "Hinweis Geschwindigkeitsprüfung", &segment, true,
                     "Teilstrecke Nr. %d überschreitet mit %.2f m/s die zul. Geschwindigkeit von %.2f m/s.\n "
                     "Abilfe: höhere Nennweiten zulassen oder anderen Geschwindigkeitsgrenzwert wählen.",
                     segment.getNumber(), segment.w, settings.wmax);
  for (mvkNetBauteil* component : segment.components) {
    if (isGasKlasse(component, "mvkGasZaehler")) {
      // The four parts of the record are added: 60, 40, 20 and 10 Pa make 130 Pa and bring the
      // hint. Both meter tests leave ok unchanged.
      if (gasRecordSum(*component) > 125.0 && method == kGasTrgi)
        gasAnlageHinweis(5, kGasHinweisDruckpruefung, component, true,
                         "Der Druckverlust der Zählergruppe Nr. %d überschreitet den empfohlenen max. "
                         "Druckverlust von %.0f Pa.\nAbhilfe: Auswahl eines größeren Gaszählers.",
                         component->getNumber(), 125.0);
      if (pressure > 5000.0 && method == kGasTrf)
        gasAnlageHinweis(5, kGasHinweisDruckpruefung, component, true,
                         "Der Betriebsdruck der Zählergruppe Nr. %d überschreitet nach TRF den max. zul. "
                         "Betriebsdruck von %.0f mbar.\nAbhilfe: Auswahl eines größeren Gaszählers.",
                         component->getNumber(), 50.0);
      continue;
    }
    // A flow monitor is either a component of its own or built into a regulator. In the second
    // case the loss compared below is that of the whole regulator record.
    const bool monitor = isGasKlasse(component, "mvkGasGS") || (isGasKlasse(component, "mvkGasDruckregler") &&
                                                                component->hasGasstroemungswaechter());
    if (!monitor) continue;
    // Outside TRGI the user is only told that the monitor is not part of the calculation; its loss
    // is not tested.
    if (method != kGasTrgi) {
      gasAnlageHinweis(
          5, "Hinweis GS-Prüfung", component, true,
          "Der Gasströmungswächter Nr. %d wird nur beim TRGI Verfahren rechnerisch berücksichtigt!",
          component->getNumber());
      continue;
    }
    const double sum = gasRecordSum(*component);
    // Unlike the meter limit this one is an error and makes the check fail; exactly 50 Pa pass.
    if (sum > 50.0) {
      gasAnlageFehler(5, "Fehler GS-Prüfung", component, true,
                      "Der max. zul. Druckverlust des Gasströmungswächters Nr %d von %.0f Pa (%.0f Pa) wurde "
                      "überschritten!\n Bitte den Einsatz des GS prüfen.",
                      component->getNumber(), 50.0, sum);
      ok = false;
    }
  }
  return ok;
}

}  // namespace

// Returns true when there is no installation. Errors do not stop the walk, so later ways still get
// their pressures.
bool GasDruckstufenSetzen() {
  mvkNetAnlage* anlage = GasAktuelleAnlage();
  if (!anlage) return true;
  const int method = GasAktiveEinstellungen().verfahren;
  bool ok = true;
  for (mvkNetFliessweg* flowPath : anlage->flowPaths) {
    if (!flowPath) continue;
    for (int way = 0; way < flowPath->wayCount; ++way) {
      // The way must be selected first, because the stage walk reads the path's working list.
      flowPath->selectWay(way);
      gasDruckstufeWeg(*anlage, *flowPath, method, ok);
    }
  }
  return ok;
}

bool GasDruckpruefung() {
  mvkNetAnlage* anlage = GasAktuelleAnlage();
  if (!anlage) return true;
  const GasEinstellungen& settings = GasAktiveEinstellungen();
  const double zul = settings.zulDruckverlust;
  // The two tests of the configured loss concern the settings, not a way. They are filed once per
  // check and do not affect the result.
  if (settings.verfahren == kGasTrf && zul > 250.0)
    gasAnlageHinweis(
        1, kGasHinweisDruckpruefung, nullptr, false,
        "Der vorgegebene Druckverlust von %.0f Pa überschreitet den zul Druckverlust von %.0f Pa nach "
        "TRF (Niederdruckstufe) ",
        zul, 250.0);
  if (settings.verfahren == kGasTrgi && zul > 300.0)
    gasAnlageHinweis(
        1, kGasHinweisDruckpruefung, nullptr, false,
        "Der vorgegebene max. Druckverlust von %.0f Pa überschreitet den zul. Druckverlust von %.0f Pa "
        "nach TRGI",
        zul, 300.0);
  bool ok = true;
  // Starts at the largest value so that the first way replaces it. If no gas path is found it
  // stays there, the change below comes out as 0 and neither message appears.
  double pmin = DBL_MAX;
  for (mvkNetFliessweg* flowPath : anlage->flowPaths) {
    if (!flowPath) continue;
    for (int way = 0; way < flowPath->wayCount; ++way) {
      flowPath->selectWay(way);
      // The result is noted without leaving the loop, so one check files the findings of all ways.
      if (!gasWegPruefen(*flowPath, settings, pmin)) ok = false;
      for (mvkNetTeilstrecke* segment : flowPath->working) {
        auto* gas = dynamic_cast<mvkGasTeilstrecke*>(segment);
        if (gas && !gasStreckePruefen(*gas, settings)) ok = false;
      }
    }
  }
  // The allowed loss changes the volume flow by its share of the smallest absolute pressure.
  const double absolute = pmin + 101325.0;
  // Equals the allowed loss divided by the absolute pressure, in percent. With a smallest pressure
  // of 2300 Pa and 300 Pa allowed it is 300 / 103625, about 0.29; with 5000 and 2500 Pa it is 2500
  // / 106325, about 2.35, and the hint is due.
  const double change = (1.0 - (absolute - zul) / absolute) * 100.0;
  // The hint is held back when an error was already found. Exactly 2 percent brings nothing,
  // exactly 5 percent still the hint.
  if (ok && change > 2.0 && change <= 5.0)
    gasAnlageHinweis(
        1, kGasHinweisDruckpruefung, nullptr, false,
        "Die Druckänderung entlang der Strömungswege von %.1f auf %.1f mbar durch den zul. "
        "Druckverlust von %.1f mbar\n verursacht eine Änderung des Volumenstroms entlang des "
        "Strömungsweges von > 2%% (ca. %.1f %%)\n\n Abhilfe 1: Verringerung des zul. Druckverlusts "
        "reduziert die prozentuale Änderung.\n Abhilfe 2: Der Fehler kann aufgrund seiner geringen "
        "Abweichung vernachlässigt werden.\n Ggf. müssen Zuschläge an den Anschlusswerten der "
        "Verbraucher vorgenommen werden.",
        pmin / 100.0, (pmin - zul) / 100.0, zul / 100.0, change);
  // Filed whatever the earlier result was, since this alone makes the check fail.
  if (change > 5.0) {
    gasAnlageFehler(1, kGasFehlerDruckpruefung, nullptr, false,
                    "Die Druckänderung entlang der Strömungswege von %.1f auf %.1f mbar durch den zul. "
                    "Druckverlust %.1f mbar\n verursacht eine Änderung des Volumenstroms entlang des "
                    "Strömungsweges von > 5%% (ca. %.1f %%)\n\n Abhilfe: Verringerung des zul. Druckverlusts "
                    "reduziert die prozentuale Änderung.",
                    pmin / 100.0, (pmin - zul) / 100.0, zul / 100.0, change);
    ok = false;
  }
  return ok;
}

}  // namespace fuelnet
