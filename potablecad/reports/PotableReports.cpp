/*
 * Sets up the numbered table of potable-water printouts and decides which of them can be offered.
 * The table is built on first use and ties a 1-based number to a fill function, a text export, an
 * availability check and a print engine; callers reach an entry through potableReportEntry. Checks
 * that depend on the network go through ReportTreeNetwork, which compares the configuration's
 * calcLevel with a required stage. Engines sit in static holders and are made when first asked
 * for; renderPotableReport then draws a page range from one of them.
 */
#include "PotableReports.h"

#include "AusstosszeitReport.h"
#include "CirculationComponentReports.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "HygieneReports.h"
#include "MarvekVars.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "PotableVars.h"
#include "PrintEngine.h"
#include "PrintEngineHolder.h"
#include "StuecklisteReport.h"
#include "Teilstrecke.h"
#include "TwVenturiReport.h"
#include "UmgebungDaten.h"
#include "VenturiDuese.h"
#include "VenturiRings.h"
#include "ZirkAnlage.h"

#include <algorithm>
#include <array>

namespace {

// Engines of the entries whose printouts keep their getters elsewhere: one holder per entry until
// those set their own.
CPrintEngine* ReportTreeEntryEngine(int number) {
  // The array is static, so repeated calls with one number return the same engine until the
  // holders are reset. The number is not checked here and must lie between 1 and
  // kPotableReportEntryCount.
  static std::array<PrintEngineHolder, kPotableReportEntryCount> holders;
  return getPrintEngineOf(holders[static_cast<size_t>(number - 1)]);
}

// Number n lands in slot n - 1, so inserting a printout in the middle changes what the later
// numbers return.
std::array<PotableReportEntry, kPotableReportEntryCount> ReportTreeDefaults() {
  std::array<PotableReportEntry, kPotableReportEntryCount> entries;
  for (int i = 0; i < kPotableReportEntryCount; ++i) {
    const int number = i + 1;
    // The number is captured by value because the getter runs after this loop has ended. No engine
    // is made yet, just the means to get one.
    entries[static_cast<size_t>(i)].getEngine = [number] { return ReportTreeEntryEngine(number); };
  }
  // An empty fill, text or engine leaves what the entry already holds, whereas the availability
  // check is overwritten in any case and so must be given. Entry 7, for example, passes neither
  // fill nor text and keeps the defaults of PotableReportEntry for both.
  auto set = [&entries](int number, PotableFillFn fill, PotableFillTextFn text,
                        std::function<bool()> available, std::function<CPrintEngine*()> engine) {
    PotableReportEntry& entry = entries[static_cast<size_t>(number - 1)];
    if (fill) entry.fill = std::move(fill);
    if (text) entry.fillText = std::move(text);
    entry.isAvailable = std::move(available);
    if (engine) entry.getEngine = std::move(engine);
  };
  set(1, fillTwBerechnung, fillTwBerechnungText, isTwReportAvailable, getPrintEngineTwBerechnung);
  set(2, fillTwFliesswegName, fillTwFliesswegNameText, isFliesswegNameAvailable,
      getPrintEngineTwFliesswegName);
  set(3, fillTwFliesswege, fillTwFliesswegeText, isTwReportAvailable, getPrintEngineTwFliesswege);
  set(4, fillTwNutzungseinheit, fillTwNutzungseinheitText, isNutzungseinheitAvailable,
      getPrintEngineTwNutzungseinheit);
  set(5, fillTeilstreckenByMethod, fillTwTeilstreckenText, isTwReportAvailable, getPrintEngineTwTeilstrecken);
  set(6, fillTwSpitzendurchfluss, fillTwSpitzendurchflussText, isSpitzendurchflussAvailable,
      getPrintEngineTwSpitzendurchfluss);
  set(7, {}, {}, isNeverAvailable, getPrintEngineTwSpeicher);
  set(8, fillTwFliesswegTs, fillTwFliesswegTsText, isTwReportAvailable, getPrintEngineTwFliesswegTs);
  set(9, fillZirkulation, fillZirkulationText, isZirkulationAvailable, getPrintEngineZirkulation);
  set(10, fillZDruckverlustFl, fillZDruckverlustFlText, isZirkulationAvailable,
      getPrintEngineZDruckverlustFl);
  set(11, fillZDruckverlustTs, fillZDruckverlustTsText, isZirkulationAvailable,
      getPrintEngineZDruckverlustTs);
  set(12, fillZWaermebilanz, fillZWaermebilanzText, isZirkulationAvailable, getPrintEngineZWaermebilanz);
  set(13, fillZStrangventile, fillZStrangventileText, isZStrangventileAvailable,
      getPrintEngineZStrangventile);
  set(14, fillZPumpen, fillZPumpenText, isZPumpenAvailable, getPrintEngineZPumpen);
  set(15, fillTwVenturi, {}, isTwVenturiAvailable, getPrintEngineTwVenturi);
  set(16, fillAusstosszeit, fillAusstosszeitText, isAusstosszeitAvailable, getPrintEngineAusstosszeit);
  set(17, fillTwProbenahmeventile, fillTwProbenahmeventileText, isNeverAvailable,
      getPrintEngineTwProbenahmeventile);
  set(18, fillTwAutoSpuelkasten, fillTwAutoSpuelkastenText, isNeverAvailable,
      getPrintEngineTwAutoSpuelkasten);
  set(19, fillDruckprobeWasser, {}, isFormAvailable, getPrintEngineDruckprobeWasser);
  set(20, fillDruckprobeLuft, {}, isFormAvailable, getPrintEngineDruckprobeLuft);
  set(21, fillSpuelprotokoll, {}, isFormAvailable, getPrintEngineSpuelprotokoll);
  set(22, fillProbenahmeProtokoll, {}, isNeverAvailable, getPrintEngineProbenahmeProtokoll);
  set(23, fillInbetriebnahmeProtokoll, {}, isFormAvailable, getPrintEngineInbetriebnahmeProtokoll);
  set(24, fillWerkstoffanfrage, {}, isWerkstoffanfrageAvailable, getPrintEngineWerkstoffanfrage);
  set(25, fillStueckliste, exportStuecklisteText, isStuecklisteAvailable, getPrintEngineStueckliste);
  set(26, fillTwExportXml, fillTwExportXmlText, isNeverAvailable, getPrintEngineTwExportXml);
  return entries;
}

// Later calls return the same array by reference, so a change made through a pointer from
// potableReportEntry stays in force for the rest of the run.
std::array<PotableReportEntry, kPotableReportEntryCount>& ReportTreeEntries() {
  static std::array<PotableReportEntry, kPotableReportEntryCount> entries = ReportTreeDefaults();
  return entries;
}

// The captured network when the stage is at least the given one; null otherwise or while a dialog's
// chart is printed.
mvkNetContainer* ReportTreeNetwork(int stage) {
  // The callers test the result for null, so this one line switches off the network printouts
  // together while a chart is printed.
  if (chartPrintFlag()) return nullptr;
  mvkNetContainer* network = getNetContainer();
  return network && getC1988Config().calcLevel >= stage ? network : nullptr;
}

// Whether a circulation installation of the network lists any of the components.
bool ReportTreeAnySystemLists(mvkNetContainer* network, std::vector<mvkNetBauteil*> mvkZirkAnlage::*list) {
  // A null network is accepted, so callers can pass the result of ReportTreeNetwork straight in.
  // The member pointer lets the same loop serve valves and pumps.
  if (!network) return false;
  for (const auto& system : network->zirkAnlagen)
    if (!((*system).*list).empty()) return true;
  return false;
}

}  // namespace

// Numbers outside the table give null: 0 is refused, 1 returns the first slot. The entry stays
// owned by the table.
PotableReportEntry* potableReportEntry(int number) {
  if (number < 1 || number > kPotableReportEntryCount) return nullptr;
  return &ReportTreeEntries()[static_cast<size_t>(number - 1)];
}

// Page numbers count from 1 here and from 0 in the engine. Pages 3 to 5 set the current page to 2
// and call RenderPage(0, 2). The data tree is not filled here and WriteTempFile is not called.
void renderPotableReport(CPrintEngine* engine, gfx::DC* dc, int firstPage, int lastPage) {
  if (!engine) return;
  engine->SetCurPage(firstPage - 1);
  engine->SetEngineDC(dc);
  engine->RenderPage(0, lastPage - firstPage);
}

// Each expansion has its own static holder, so no two of these printouts share an engine, layout
// path or page count. A holder reset makes the next call create a new engine, so the returned
// pointer must not be kept across a reset.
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

// Needs the peak flows and at least one ambient riser.
bool isFliesswegNameAvailable() {
  return ReportTreeNetwork(C1988Config::kPeakFlows) && !getAmbientRisers().empty();
}

// Usage units count for DIN 1988-300 alone, so another method hides the printout even when units
// are defined. With units defined, considerNe must also be switched on.
bool isNutzungseinheitAvailable() {
  const C1988Config& config = getC1988Config();
  return ReportTreeNetwork(C1988Config::kPeakFlows) && config.method == C1988Config::kDin1988_300 &&
         !config.usageUnits.empty() && config.considerNe != 0;
}

// The network must have both flow paths and a counted component; either one alone is not enough.
bool isSpitzendurchflussAvailable() {
  mvkNetContainer* network = ReportTreeNetwork(C1988Config::kCaptured);
  return network && !mvkNetFliesswegIterator(network, 0).getItems().empty() &&
         network->summen.componentCount > 0;
}

// Refuses the SVGW method, then needs at least one flow path with ejection data before it reads
// the drawing's own switch.
bool isAusstosszeitAvailable() {
  mvkNetContainer* network = ReportTreeNetwork(C1988Config::kCaptured);
  if (!network || getC1988Config().method == C1988Config::kSvgw) return false;
  const mvkNetFliesswegIterator paths(network, 0);
  if (std::none_of(paths.getItems().begin(), paths.getItems().end(),
                   [](const mvkNetFliessweg* path) { return path->ejection != nullptr; }))
    return false;
  // A drawing without the variable gets it stored as 1, so asking for availability can write to
  // the drawing's variables. The value is set to 1 again before storing, so the default does not
  // depend on what a failed read left behind. A stored 0 hides the printout.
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

// Asks for stage kNothing, while the pump printout needs kSized; the valves can therefore be
// listed before the circulation is sized.
bool isZStrangventileAvailable() {
  return ReportTreeAnySystemLists(ReportTreeNetwork(C1988Config::kNothing), &mvkZirkAnlage::strangventile);
}

bool isZPumpenAvailable() {
  return ReportTreeAnySystemLists(ReportTreeNetwork(C1988Config::kSized), &mvkZirkAnlage::pumpen);
}

// One ring with a nozzle that has manufacturer data is enough; the search stops there.
bool isTwVenturiAvailable() {
  mvkNetContainer* network = ReportTreeNetwork(C1988Config::kCaptured);
  if (!network) return false;
  const mvkNetFliesswegIterator branches(network, 1);
  for (mvkNetFliessweg* path : branches.getItems()) {
    // A flow path without segments gives null here and is skipped, as front() on an empty list
    // would be undefined.
    mvkNetTeilstrecke* first = path->teilstrecken.empty() ? nullptr : path->teilstrecken.front();
    if (!first || first->branchMarker != 2) continue;
    // The nozzle hangs at the ring's first segment, as the ring sizing finds it.
    const auto* nozzle = dynamic_cast<const VenturiDuese*>(findRingVenturi(path));
    // The cast gives null for a component of another type as well as for a ring without a nozzle,
    // so both fall through to the next path.
    if (nozzle && nozzle->hasManufacturerData(0)) return true;
  }
  return false;
}

bool isStuecklisteAvailable() {
  return ReportTreeNetwork(C1988Config::kMaterials) != nullptr;
}

// Blank forms need no network, so the chart flag is the sole condition.
bool isFormAvailable() {
  return !chartPrintFlag();
}

bool isWerkstoffanfrageAvailable() {
  return isFormAvailable();
}

// Entries wired to this keep their number and engine in the table, so the numbers after them do
// not shift.
bool isNeverAvailable() {
  return false;
}
