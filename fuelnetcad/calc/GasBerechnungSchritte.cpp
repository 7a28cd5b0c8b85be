// The gas calculation's own steps, the material update and the pipe-data refresh.
#include "GasBerechnung.h"
#include "GasDimensionierung.h"
#include "GasDruckpruefung.h"
#include "GasEinstellungen.h"
#include "GasGSAbgleich.h"
#include "GasHydraulik.h"
#include "GasKonstruktionPruefung.h"
#include "GasModuleHooks.h"
#include "GasNetContainer.h"
#include "GasNetzVorbereitung.h"
#include "mvkGasAnlage.h"
#include "mvkGasEingang.h"
#include "mvkGasHAE.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"
#include "mvkNetBauteilGasExt.h"

#include "CtrString.h"
#include "Format.h"
#include "LabelPrintLanguage.h"
#include "MarvekLib.h"
#include "PipeTableSettings.h"
#include "ReportUtil.h"
#include "os/MessageBox.h"

#include <cmath>

namespace fuelnet {

namespace {

// Takes the current gas installation through one calculation run: the net is prepared and given
// start sizes, the flow paths are sized and, if the settings ask for it, balanced, and the results
// are checked. The steps pass nothing to one another directly. They work on the shared
// installation, its flow paths and marks and the active container's settings, so their order
// matters. A failed pre-check or failed start sizing ends the run, while later failures only turn
// the result false. The material update and the pipe-data refresh are separate entries that share
// the wait display helpers.
constexpr uint32_t kRunSizeUsable = 16;  // pt::kDimensionAvailable

void runWait(const std::string& text, int percent) {
  // The two hooks are tested separately, so a host may install both, one or none, and the
  // calculation still runs.
  if (gasWait().show) gasWait().show(text);
  if (gasWait().progress) gasWait().progress(percent);
}

void runProgress(int percent) {
  // Callers may pass values out of range: -5 is shown as 0 and 120 as 100.
  if (gasWait().progress) gasWait().progress(percent < 0 ? 0 : percent > 100 ? 100 : percent);
}

void runHide() {
  if (mvkNetApplication* application = mvkNetApplication::getInstance()) application->hideWaitMessage();
}

void runHint(int level, const char* title, const char* text) {
  if (mvkNetAnlage* installation = GasAktuelleAnlage())
    installation->messages().addHint(level, CtrString::translate(title), CtrString::translate(text));
}

// A ring is walked in two ways, numbered 0 and 1 for selectWay; other flow paths have only way 0.
int runWayCount(const mvkNetFliessweg& flowPath) {
  return flowPath.isRing() ? 2 : 1;
}

}  // namespace

bool GasRohrgroessenMarkieren() {
  mvkGasNetContainer* container = getActiveGasContainer();
  if (!container) return false;
  return findPipeTableKey(container->getPipeTables(), container->GasDeaktivierteRohre(), kRunSizeUsable);
}

// Overwrites both switches in the active container's settings. Methods other than the three tested
// here keep the values already stored.
void GasVerfahrenSchalterSetzen() {
  mvkGasNetContainer* container = getActiveGasContainer();
  if (!container) return;
  GasEinstellungen& settings = container->getEinstellungen();
  if (settings.verfahren == kGasTrgi || settings.verfahren == kGasTrf) {
    settings.schwereDruck = 1;
    settings.kinDruck = 0;
  } else if (settings.verfahren == kGasOevgw) {
    settings.schwereDruck = 1;
    settings.kinDruck = 1;
  }
}

void GasNetzanfangDruckAbfragen() {
  const mvkNetAnlage* installation = GasAktuelleAnlage();
  mvkNetBauteil* start = installation ? GasNetzanfang(*installation) : nullptr;
  // A cast of a null start gives null, so without a net start asks is false and start is not
  // dereferenced below.
  const bool asks = dynamic_cast<mvkGasHAE*>(start) || dynamic_cast<mvkGasEingang*>(start);
  // A pressure of exactly 0.0 counts as not entered yet. The value is not tested again after the
  // edit call.
  if (asks && start->getAnschlussdruck(0) == 0.0) start->edit(nullptr);
}

void GasAusdehnungPruefen() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  if (!container || container->drawingType != 1) return;
  mvkBaseExtents box;
  if (!container->getExtents(box)) return;
  const mvkBasePoint3d low = box.minPoint(), high = box.maxPoint();
  // An empty box (nothing captured) spans nothing.
  if (low.z > high.z) return;
  // The division turns drawing units into millimetres, matching the 2 m in the hint. Heights from
  // 0 to 2.5 with a factor of 0.001 give 2500 and raise the hint; exactly 2000 does not.
  const double dz = std::fabs(high.z - low.z) / drawingUnitFactor();
  if (dz > 2000.0)
    runHint(
        1, "Rohrnetzprüfung",
        "Netz hat Ausdehnung in z-Richtung von mehr als 2m.\n Das deutet auf eine dreidimensionale Planung "
        "hin.\n Zur korrekten Berechnung des Rohrnetzes muss der Erfassungstyp 3D-Grundriss eingestellt "
        "werden (Konfiguration).");
}

void GasOevgwZuordnungPruefen() {
  mvkNetAnlage* installation = GasAktuelleAnlage();
  if (!installation || GasAktiveEinstellungen().verfahren != kGasOevgw) return;
  for (mvkNetBauteil* component : installation->components) {
    const auto* ext = dynamic_cast<const mvkNetBauteilGasExt*>(component);
    // A component without the gas extension counts as unassigned, just like one with an empty
    // table name. The first such component raises the hint and ends the loop, so the user sees it
    // once per call.
    if (ext && !ext->getRefZetaName().empty()) continue;
    runHint(1, "Hinweis ÖVGW Widerstandsbeiwerte",
            "Die verwendeten Rohrsysteme haben noch keine Zuordnung zu den Widerstandsbeiwert-Tabellen gemäß "
            "ÖVGW.\n Es wird mit den allgemeinen Widerstandsbeiwerten gerechnet.\n Die Zuordnung kann im "
            "Rohrtabellen-Dialog vorgenommen werden.");
    return;
  }
}

bool GasBerechnung() {
  mvkGasAnlage* installation = getCurrentGasAnlage();
  if (!installation) return false;
  const DrawingUnitScope unit;
  bool result = true;
  installation->deleteGsFlowPaths();
  GasRohrgroessenMarkieren();
  // Must come before the steps below, since it adjusts the settings to the chosen method.
  GasVerfahrenSchalterSetzen();
  GasFliesswegMarkenLoeschen();
  // No wait text has been shown by this function yet, so this return needs no runHide.
  if (GasVorpruefung() != 0) return false;
  // Comes after the pre-check, so the user is not asked for a pressure when the run stops anyway.
  GasNetzanfangDruckAbfragen();
  const int method = GasAktiveEinstellungen().verfahren;
  const std::string name = installation->getName();
  // The format is translated before the name is filled in, because the lookup needs the text with
  // its %s still in place.
  auto phase = [&name](const char* format) {
    runWait(CStringFormat(CtrString::translate(format), name.c_str()), 0);
  };

  phase("%s:\nVorbereitung Dimensionierung...");
  GasLeitungsartenBestimmen();
  runProgress(10);
  GasReglerstreckenMarkieren();
  runProgress(20);
  GasDruckstufenSetzen();
  runProgress(30);
  GasLastenVerteilen();
  runProgress(40);
  GasGleichzeitigkeitAnwenden();
  GasNetzOrientieren();
  GasFormstueckAnteileBerechnen();
  GasTAEVorgabeSetzen();
  if (method == kGasTrgi || method == kGasTrf) GasTAEPruefen();
  runProgress(60);
  // The wait message is already on screen here, so it has to be hidden before leaving.
  if (!GasStartdimensionenSetzen()) {
    runHide();
    return false;
  }
  runProgress(80);
  GasFliesswegeBerechnen();
  // A failed placement check is only remembered. Sizing goes on, and the later checks can't turn
  // the result back to true.
  if (method == kGasTrgi && !GasGSPlatzierungPruefen()) result = false;
  runProgress(100);
  if (GasAlleDimensionenFest())
    runHint(2, "Hinweis Berechnung",
            "Es sind alle Dimensionen festgesetzt. Dimensionierung ist dadurch nicht möglich.");

  phase("%s:\nDimensionierung...");
  GasDimensionierung();
  runProgress(100);
  if (GasAktiveEinstellungen().gsAbgleich) {
    GasGSAbgleich();
    // Calculates the flow paths again, so that the checks below see the state after balancing.
    GasFliesswegeBerechnen();
  } else if (method == kGasTrgi) {
    runHint(
        1, "Hinweis Berechnung",
        "Der GS-Abgleich ist abgeschaltet. Nach DVGW G600 (TRGI 2008)\nist ein Gasströmungswächter-Abgleich "
        "durchzuführen!");
  }

  // Every check runs; each failure makes the result false.
  phase("%s:\nPrüfung der Ergebnisse...");
  // The call stands to the left of &&, so it runs even when result is already false. With the
  // operands swapped, an earlier failure would skip the check and its messages.
  result = GasGSAbgleichPruefen() && result;
  runProgress(33);
  result = GasVerbraucherPruefen() && result;
  runProgress(66);
  result = GasDruckpruefung() && result;
  runProgress(100);
  runHide();
  GasFliesswegMarkenLoeschen();
  return result;
}

// Returns 0 when the calculation may go on and 1 when the construction or ring check found
// something. The extent and ÖVGW checks only give hints and don't affect the value.
int GasVorpruefung() {
  GasAusdehnungPruefen();
  int result = 0;
  // Both checks run whatever the first one found.
  if (GasKonstruktionPruefen() != 0) result = 1;
  if (GasRingleitungPruefen() != 0) result = 1;
  GasOevgwZuordnungPruefen();
  return result;
}

void GasMaterialermittlung() {
  mvkNetAnlage* installation = GasAktuelleAnlage();
  if (!installation) return;
  runWait(CStringFormat(CtrString::translate("%s:\nMaterialermittlung..."), installation->getName().c_str()),
          0);
  const size_t total = installation->components.size();
  size_t done = 0;
  // A mark left over from another walk would make the loop skip that component.
  GasFliesswegMarkenLoeschen();
  {
    // Article texts and translations in the print language.
    CLabelPrintLanguage printLanguage;
    for (mvkNetFliessweg* flowPath : installation->flowPaths)
      for (int w = 0; w < runWayCount(*flowPath); ++w) {
        flowPath->selectWay(w);
        for (mvkNetTeilstrecke* segment : flowPath->selectedWay()) {
          // Runs before the segment's components determine their material, and again whenever
          // another way contains the same segment.
          if (auto* gas = dynamic_cast<mvkGasTeilstrecke*>(segment)) gas->updateRohrreihe();
          for (mvkNetBauteil* component : segment->components) {
            // Flow paths share segments, so a component can be met several times. The mark lets it
            // be handled and counted once.
            if (component->getFlagA()) continue;
            ++done;
            // The total covers the whole installation, but only components on flow paths are
            // counted: 30 of 120 shows 25, and the display may end below 100.
            runProgress(static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * 100.0));
            component->determineMaterial();
            component->setFlagA(1);
          }
        }
      }
  }
  GasFliesswegMarkenLoeschen();
  runHide();
}

// Stops at the first component whose pipe series can't be updated; those before it keep their new
// data. An empty container gives true.
bool GasBauteilRohrdatenSetzen(mvkNetContainer& container, bool showProgress) {
  const size_t total = container.getBauteilCount();
  for (size_t i = 0; i < total; ++i) {
    if (showProgress)
      runProgress(static_cast<int>(static_cast<double>(i) / static_cast<double>(total) * 100.0));
    mvkNetBauteil* component = container.getBauteil(i);
    auto* ext = dynamic_cast<mvkNetBauteilGasExt*>(component);
    if (!ext) continue;
    if (!ext->updateRohrreihe()) {
      runHide();
      mvkMessageBox(getLangText("Es wurde kein Rohrmaterial gewählt!"), os::MB_OK | os::MB_ICONINFORMATION);
      return false;
    }
    // Reached only after updateRohrreihe succeeded, so the article set is read after the update.
    component->setRohrsystemDaten(ext->getSystemArtikelSet());
  }
  return true;
}

void GasRohrleitungsdatenAktualisieren() {
  mvkNetApplication* application = mvkNetApplication::getInstance();
  mvkNetContainer* container = application ? application->getActiveContainer() : nullptr;
  if (!container) return;
  runWait(CtrString::translate("Rohrleitungsdaten werden aktualisiert..."), 0);
  // The wait message was already hidden on the failure path, so a plain return is enough.
  if (!GasBauteilRohrdatenSetzen(*container, true)) return;
  runProgress(100);
  runHide();
}

}  // namespace fuelnet
