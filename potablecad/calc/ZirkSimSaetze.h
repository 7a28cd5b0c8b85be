#pragma once
// The value sets the circulation simulation works on, and its construction hints on temperatures:
// shared by the path-by-path passes (ZirkSimulation.cpp) and the tree passes (ZirkSimNetz.cpp).

#include "Config1988.h"
#include "Fliessweg.h"
#include "NetModelHooks.h"
#include "ReportUtil.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"

#include <cmath>
#include <vector>

// One value set of a circulation record with its enthalpy flows and the path's set.
struct ZirkSimSatz {
  ZirkWerte ZirkDaten::*werte;
  double ZirkDaten::*enthalpieEin;
  double ZirkDaten::*enthalpieAus;
  ZirkFliesswegWerte ZirkFliesswegDaten::*pfad;
  bool disinfection;
};

inline constexpr ZirkSimSatz kZirkSimSaetze[] = {
    {&ZirkDaten::betrieb, &ZirkDaten::enthalpiestromEinBetrieb, &ZirkDaten::enthalpiestromAusBetrieb,
     &ZirkFliesswegDaten::betrieb, false},
    {&ZirkDaten::desinfektion, &ZirkDaten::enthalpiestromEinDesinfektion,
     &ZirkDaten::enthalpiestromAusDesinfektion, &ZirkFliesswegDaten::desinfektion, true},
};

// The sets the circulation mode works on (both in mode 0).
inline std::vector<const ZirkSimSatz*> zirkSimAktiveSaetze() {
  std::vector<const ZirkSimSatz*> sets;
  if (zirkModusBetriebAktiv()) sets.push_back(&kZirkSimSaetze[0]);
  if (zirkModusDesinfektionAktiv()) sets.push_back(&kZirkSimSaetze[1]);
  return sets;
}

inline double zirkSimStorageTemperature(const ZirkSimSatz& set) {
  const C1988Config& config = getC1988Config();
  return set.disinfection ? config.tempHotWaterTh : config.tempHotWater;
}

inline constexpr const char* kZirkSimNoHotWater =
    "Fließweg Nr. %d hier wurde zum Zirkulationsnetz kein zugehöriges Warmwassernetz gefunden.\n Das führt "
    "zu Fehlern bei der Temperaturberechnung.\n Das deutet auf einen Konstruktionsfehler hin. Bitte prüfen.";
inline constexpr const char* kZirkSimNoTransition =
    "Fließweg Nr. %d kann den Übergang von Warmwasser auf Zirkulationnetz nicht finden.\n Das führt zu "
    "Fehlern bei der Temperaturberechnung.\n Das deutet auf einen Konstruktionsfehler hin. Bitte prüfen.";

inline void zirkSimReportTemperature(mvkZirkAnlage& system, const mvkNetFliessweg& path, const char* format) {
  system.getReportList()->addError(3, langText("Fehler Konstruktion"), formatLangText(format, path.number),
                                   path.number, 0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
}
