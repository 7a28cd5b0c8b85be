#include "PotableReports.h"

#include "Config1988.h"
#include "Fliessweg.h"
#include "MarvekVars.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "PotableVars.h"
#include "PrintEngine.h"
#include "PrintEngineHolder.h"
#include "Teilstrecke.h"
#include "UmgebungDaten.h"
#include "VenturiDuese.h"
#include "VenturiRings.h"
#include "ZirkAnlage.h"

#include <algorithm>

namespace {

// The captured network when the stage is at least the given one; null otherwise or while a dialog's
// chart is printed.
mvkNetContainer* ReportTreeNetwork(int stage) {
  if (chartPrintFlag()) return nullptr;
  mvkNetContainer* network = getNetContainer();
  return network && getC1988Config().calcLevel >= stage ? network : nullptr;
}

// Whether a circulation installation of the network lists any of the components.
bool ReportTreeAnySystemLists(mvkNetContainer* network, std::vector<mvkNetBauteil*> mvkZirkAnlage::*list) {
  if (!network) return false;
  for (const auto& system : network->zirkAnlagen)
    if (!((*system).*list).empty()) return true;
  return false;
}

}  // namespace



void renderPotableReport(CPrintEngine* engine, gfx::DC* dc, int firstPage, int lastPage) {
  if (!engine) return;
  engine->SetCurPage(firstPage - 1);
  engine->SetEngineDC(dc);
  engine->RenderPage(0, lastPage - firstPage);
}

#define POTABLE_PRINT_ENGINE_GETTER(name) \
  CPrintEngine* name() {                  \
    static PrintEngineHolder holder;      \
    return getPrintEngineOf(holder);      \
  }
POTABLE_PRINT_ENGINE_GETTER(getPrintEngineTwBerechnung)
POTABLE_PRINT_ENGINE_GETTER(getPrintEngineTwFliesswege)
POTABLE_PRINT_ENGINE_GETTER(getPrintEngineTwTeilstrecken)
POTABLE_PRINT_ENGINE_GETTER(getPrintEngineTwSpitzendurchfluss)
POTABLE_PRINT_ENGINE_GETTER(getPrintEngineAusstosszeit)
POTABLE_PRINT_ENGINE_GETTER(getPrintEngineTwProbenahmeventile)
POTABLE_PRINT_ENGINE_GETTER(getPrintEngineTwAutoSpuelkasten)
POTABLE_PRINT_ENGINE_GETTER(getPrintEngineTwFliesswegName)
POTABLE_PRINT_ENGINE_GETTER(getPrintEngineTwSpeicher)
POTABLE_PRINT_ENGINE_GETTER(getPrintEngineTwFliesswegTs)
POTABLE_PRINT_ENGINE_GETTER(getPrintEngineTwNutzungseinheit)
#undef POTABLE_PRINT_ENGINE_GETTER

bool isTwReportAvailable() {
  return ReportTreeNetwork(C1988Config::kCaptured) != nullptr;
}

bool isFliesswegNameAvailable() {
  return ReportTreeNetwork(C1988Config::kPeakFlows) && !getAmbientRisers().empty();
}

bool isNutzungseinheitAvailable() {
  const C1988Config& config = getC1988Config();
  return ReportTreeNetwork(C1988Config::kPeakFlows) && config.method == C1988Config::kDin1988_300 &&
         !config.usageUnits.empty() && config.considerNe != 0;
}

bool isSpitzendurchflussAvailable() {
  mvkNetContainer* network = ReportTreeNetwork(C1988Config::kCaptured);
  return network && !mvkNetFliesswegIterator(network, 0).getItems().empty() &&
         network->summen.componentCount > 0;
}

bool isAusstosszeitAvailable() {
  mvkNetContainer* network = ReportTreeNetwork(C1988Config::kCaptured);
  if (!network || getC1988Config().method == C1988Config::kSvgw) return false;
  const mvkNetFliesswegIterator paths(network, 0);
  if (std::none_of(paths.getItems().begin(), paths.getItems().end(),
                   [](const mvkNetFliessweg* path) { return path->ejection != nullptr; }))
    return false;
  int check = 1;
  MARVEKVARS& vars = getPotableVars();
  if (!vars.getInt("TW_AUSSTOSS", &check, kVarsDrawing)) {
    check = 1;
    vars.addInt("TW_AUSSTOSS", &check, kVarsDrawing);
  }
  return check != 0;
}

bool isZirkulationAvailable() {
  mvkNetContainer* network = ReportTreeNetwork(C1988Config::kSized);
  return network && !network->zirkAnlagen.empty();
}

bool isZStrangventileAvailable() {
  return ReportTreeAnySystemLists(ReportTreeNetwork(C1988Config::kNothing), &mvkZirkAnlage::strangventile);
}

bool isZPumpenAvailable() {
  return ReportTreeAnySystemLists(ReportTreeNetwork(C1988Config::kSized), &mvkZirkAnlage::pumpen);
}

bool isTwVenturiAvailable() {
  mvkNetContainer* network = ReportTreeNetwork(C1988Config::kCaptured);
  if (!network) return false;
  const mvkNetFliesswegIterator branches(network, 1);
  for (mvkNetFliessweg* path : branches.getItems()) {
    mvkNetTeilstrecke* first = path->teilstrecken.empty() ? nullptr : path->teilstrecken.front();
    if (!first || first->branchMarker != 2) continue;
    // The nozzle hangs at the ring's first segment, as the ring sizing finds it.
    const auto* nozzle = dynamic_cast<const VenturiDuese*>(findRingVenturi(path));
    if (nozzle && nozzle->hasManufacturerData(0)) return true;
  }
  return false;
}

bool isStuecklisteAvailable() {
  return ReportTreeNetwork(C1988Config::kMaterials) != nullptr;
}

bool isFormAvailable() {
  return !chartPrintFlag();
}

bool isWerkstoffanfrageAvailable() {
  return isFormAvailable();
}

bool isNeverAvailable() {
  return false;
}
