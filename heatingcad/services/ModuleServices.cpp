// The module's service objects from the set-up to the release, the first-use loading of the
// manufacturer data, the desktop's entry operations and the storing of the module's data.
#include "ArticleDbImport.h"
#include "CatalogList.h"
#include "DaemmungTabellenEintrag.h"
#include "HeatingDrawingSettings.h"
#include "HeatingMedium.h"
#include "HeatingModuleUi.h"
#include "HeatingReports.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzArmaturen.h"
#include "HzStammdaten.h"
#include "HzSubsystem12.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "NameRegistry.h"
#include "NetCapture.h"
#include "PipeMedium.h"
#include "RohrNetzSystem.h"
#include "VentilDatenbank.h"
#include "cad/Database.h"
#include "cad/ResBuf.h"
#include "modelcore/CatalogManager.h"
#include "os/MessageBox.h"
#include "pipetables/PipeTablesExports.h"

namespace {

// Tables made in memory of the module's own, as PipeTables builds and ends them.
struct HzPipeTablesDeleter {
  // The storage comes from ::operator new in replaceHzPipeTables, not from a new expression, so
  // ending the object and freeing its memory are two steps. The object must be ended first.
  void operator()(pt::CPipeTables* tables) const {
    PipeTables_Destroy(tables);
    ::operator delete(static_cast<void*>(tables));
  }
  void operator()(pt::CInsulationTables* tables) const {
    InsulationTables_Destroy(tables);
    ::operator delete(static_cast<void*>(tables));
  }
};

// Everything the module owns for its running time, reached through HzState(). The getters below
// lend raw pointers into it, which become invalid once the member is replaced or released.
struct HzModuleState {
  std::unique_ptr<CPipeMedium> medium;
  std::unique_ptr<CHeizungConfig> config;
  std::unique_ptr<pt::CPipeTables, HzPipeTablesDeleter> seriesTables;
  std::unique_ptr<pt::CInsulationTables, HzPipeTablesDeleter> insulationTables;
  cad::ResBufPtr appNames;
  std::unique_ptr<mvkNetErfassung> capture;
  std::unique_ptr<VentilDatenbank> valves;
  std::vector<std::unique_ptr<DaemmungTabellenEintrag>> insulationList;
  mvkCatalogEntry defaultCatalog{"Benutzerdefiniert", "USER"};
  // Set only when catalogues, valves and medium are in place, and cleared by the release.
  // CHeizungConfig::LoadDrawingSettings does nothing while it is false.
  bool manufacturerData = false;
  HzNetworkHooks hooks;
};

HzModuleState& HzState() {
  static HzModuleState state;
  return state;
}

}  // namespace

mvkNetErfassung* getHzNetErfassung() {
  return HzState().capture.get();
}

// The previous capture is destroyed here, so pointers from getHzNetErfassung must not be kept
// across this call. Passing null just drops it.
void setHzNetErfassung(std::unique_ptr<mvkNetErfassung> capture) {
  HzState().capture = std::move(capture);
}

CPipeMedium* getHzPipeMedium() {
  return HzState().medium.get();
}

pt::CPipeTables* getHzSeriesTables() {
  return HzState().seriesTables.get();
}

pt::CInsulationTables* getHzInsulationTables() {
  return HzState().insulationTables.get();
}

// Both old tables go before new ones are built, and any pointer taken from the two getters is
// stale afterwards. With makeNew false both getters return null until the next call that builds
// tables.
void replaceHzPipeTables(bool makeNew) {
  HzModuleState& s = HzState();
  s.seriesTables.reset();
  s.insulationTables.reset();
  if (!makeNew) return;
  s.seriesTables.reset(PipeTables_Construct(::operator new(sizeof(pt::CPipeTables))));
  s.insulationTables.reset(InsulationTables_Construct(::operator new(sizeof(pt::CInsulationTables))));
}

VentilDatenbank* getHzVentilDatenbank() {
  return HzState().valves.get();
}

// The swap leaves the former medium in the parameter, which is returned, so the caller owns it and
// can put it back later.
std::unique_ptr<CPipeMedium> exchangeHzPipeMedium(std::unique_ptr<CPipeMedium> medium) {
  std::swap(medium, HzState().medium);
  return medium;
}

std::unique_ptr<VentilDatenbank> setHzVentilDatenbank(std::unique_ptr<VentilDatenbank> valves) {
  std::swap(valves, HzState().valves);
  return valves;
}

const cad::ResBuf* getHzAppNames() {
  return HzState().appNames.get();
}

void setHzAppNames(const std::vector<std::string>& names) {
  std::vector<cad::ResItem> items;
  for (const std::string& name : names) items.push_back({1001, name});
  // An empty list clears the chain, after which getHzAppNames returns null instead of an empty
  // chain.
  HzState().appNames = items.empty() ? nullptr : cad::chainFromItems(items);
}

std::vector<std::unique_ptr<DaemmungTabellenEintrag>>& getHzInsulationList() {
  return HzState().insulationList;
}

NameRegistry& getHzPipeSystemRegistry() {
  static NameRegistry registry("HERSTELLER_SYSTEME_HEIZUNG");
  return registry;
}

NameRegistry& getHzConnectionSystemRegistry() {
  static NameRegistry registry("HERSTELLER_ANBINDESYSTEME");
  return registry;
}

const mvkCatalogEntry& getHzDefaultCatalog() {
  return HzState().defaultCatalog;
}

bool isManufacturerDataLoaded() {
  return HzState().manufacturerData;
}

void setHzNetworkHooks(HzNetworkHooks hooks) {
  HzState().hooks = std::move(hooks);
}

const HzNetworkHooks& getHzNetworkHooks() {
  return HzState().hooks;
}

bool isHzNetworkCaptured() {
  const HzNetworkHooks& hooks = HzState().hooks;
  // Without an installed hook the network counts as not captured; calling an empty hook would
  // throw.
  return hooks.captured && hooks.captured();
}

// Can be called repeatedly: existing objects are kept and only absent ones are made. The
// configuration is also published through setHeizungConfig, which keeps a plain pointer while
// ownership stays in the module state.
bool createModuleServices() {
  HzModuleState& s = HzState();
  if (!s.medium) s.medium = std::make_unique<CPipeMedium>();
  if (!s.config) {
    s.config = std::make_unique<CHeizungConfig>();
    setHeizungConfig(s.config.get());
  }
  if (!getHzStammdaten()) setHzStammdaten(std::make_unique<HzStammdaten>());
  return true;
}

// Capture and network are ended first, while configuration, medium and tables still exist. The
// remaining services follow, and clearing manufacturerData at the end makes the next
// ensureManufacturerData load everything anew.
bool releaseModuleServices() {
  HzModuleState& s = HzState();
  matdb::MatSaveModified(false);
  s.capture.reset();
  if (s.hooks.deleteNetwork) s.hooks.deleteNetwork();
  // The published pointer is withdrawn before its object is destroyed, and only when it is the
  // module's own; another configuration set meanwhile stays in place.
  if (getHeizungConfig() == s.config.get()) setHeizungConfig(nullptr);
  s.config.reset();
  setHzStammdaten(nullptr);
  s.medium.reset();
  s.appNames.reset();
  getHzPipeSystemRegistry().clear();
  getHzConnectionSystemRegistry().clear();
  replaceHzPipeTables(false);
  if (s.valves) s.valves->Clear();
  s.valves.reset();
  heating::releaseArmaturenKataloge();
  CRohrNetzSystem::Release(nullptr);
  clearCatalogList();
  s.insulationList.clear();
  s.manufacturerData = false;
  return true;
}

// The data version is written on each call, even when the early return skips everything else
// because the configuration is already marked as saved.
void storeAllSettings() {
  if (MARVEKVARS* vars = getMarvekVars())
    vars->setDouble("VERSION_HEIZUNG", &kHeatingDataVersion, kVarsDrawingFirst);
  CHeizungConfig* config = getHeizungConfig();
  if (!config || config->saved == 1) return;
  HzWaitCursor cursor;
  config->Save();
  HzModuleState& s = HzState();
  if (s.hooks.writeFliesswegNumbers) s.hooks.writeFliesswegNumbers();
  if (s.capture) s.capture->writeAllToDrawing(cad::workingDatabase());
  getHzPipeSystemRegistry().save();
  getHzConnectionSystemRegistry().save();
  // Marked last, after the configuration, flow path numbers, capture and both registries have been
  // written; later calls then stop at the check above.
  config->saved = 1;
}

// Returns at once after the first success. Without any catalogue it reports this and returns false
// but keeps the services already made; if the medium cannot be loaded it releases everything.
// Either way manufacturerData stays false, so the next call tries again from the start.
bool ensureManufacturerData() {
  HzModuleState& s = HzState();
  if (s.manufacturerData) return true;
  HzWaitCursor cursor;
  HzModuleUi& ui = hzUi();
  ui.showWait(getLangText("Herstellerdaten werden initialisiert..."));
  ui.setWaitProgress(0);
  createModuleServices();
  ui.setWaitProgress(30);
  buildCatalogList("Heizung", "RS_HZ", s.defaultCatalog);
  if (getCatalogList().empty()) {
    ui.hideWait();
    ui.message(ui.moduleString(kHzNoCatalogueText), os::MB_ICONINFORMATION);
    return false;
  }
  mvkCatalogManager* manager = mvkCatalogManager::getInstance();
  std::vector<mvkCatalogInfo*> pumps;
  manager->getCatalogList(pumps, nullptr, "PMP_HZ");
  // The pump catalogues' data are requested here, ahead of the valves and the medium, so that they
  // belong to the same first-use loading.
  for (const mvkCatalogInfo* catalogue : pumps) manager->ensureMMDLoaded(catalogue, "PMP_HZ");
  ui.setWaitProgress(60);
  s.valves = std::make_unique<VentilDatenbank>();
  // The calculation's valves come from where the mode says: the catalogues' files or the manufacturer
  // folders.
  if (getValveCatalogueMode())
    s.valves->LoadKataloge();
  else
    s.valves->Load();
  if (!loadMediumFile("MEDIUM_HEIZUNG", "Wasser.mdd", *s.medium)) {
    ui.message(getLangText("mdd-Datei konnte nicht geladen werden!"), os::MB_ICONINFORMATION);
    ui.hideWait();
    releaseModuleServices();
    return false;
  }
  // Must come before LoadDrawingSettings, which returns without reading anything while this flag
  // is false.
  s.manufacturerData = true;
  ui.setWaitProgress(80);
  s.config->LoadDrawingSettings();
  registerReportThemes();
  ui.setWaitProgress(100);
  ui.hideWait();
  return true;
}

// Each desktop command first passes through the loading of the manufacturer data, and nothing is
// run or stored if that fails.
void runHeatingEntry(HzEntry entry) {
  if (!ensureManufacturerData()) return;
  if (HzModuleCommands* commands = getHzModuleCommands()) {
    switch (entry) {
      case HzEntry::kCalcSettings:
        commands->runCalcSettingsDialog(nullptr);
        break;
      case HzEntry::kPipeTables:
        commands->runPipeTableCommand(nullptr);
        break;
      case HzEntry::kValvePreselection:
        commands->runValvePreselection(nullptr);
        break;
      case HzEntry::kCalculation:
        commands->runCalculation(nullptr);
        break;
      case HzEntry::kLabelSettings:
        commands->runLabelSettings(nullptr);
        break;
    }
  }
  // Runs after whichever dialog was called, and also when no commands are registered;
  // storeAllSettings decides by the saved mark whether there is work.
  storeAllSettings();
}
