// The module's start: class registration and the once-only initialisation of the manufacturer data.
#include "GasModulInit.h"

#include "CatalogList.h"
#include "GasModuleHooks.h"
#include "GasModuleServices.h"
#include "GasTecListe.h"
#include "MarvekLib.h"
#include "ReportUtil.h"
#include "cad/Database.h"
#include "mvkGasNetContainer.h"
#include "os/MessageBox.h"

namespace fuelnet {

namespace {

// The one load state shared by GasInitHerstellerdaten, which sets it, and
// GasHerstellerdatenFreigeben, which resets it.
bool& gasHerstellerdatenGeladen() {
  static bool loaded = false;
  return loaded;
}

// The wait message and cursor while the data load; hidden and ended on every way out.
class GasInitWarten {
 public:
  // Each hook may be unset and is therefore tested before its call; without any hook the
  // initialisation simply runs silently.
  GasInitWarten() {
    if (gasWait().waitCursor) gasWait().waitCursor(true);
    if (gasWait().show) gasWait().show(getLangText("Herstellerdaten werden initialisiert..."));
    fortschritt(0);
  }
  ~GasInitWarten() {
    ausblenden();
    if (gasWait().waitCursor) gasWait().waitCursor(false);
  }
  GasInitWarten(const GasInitWarten&) = delete;
  GasInitWarten& operator=(const GasInitWarten&) = delete;
  static void fortschritt(int percent) {
    if (gasWait().progress) gasWait().progress(percent);
  }
  // Can be called early, before a message box, and again by the destructor; shown_ makes sure the
  // message is hidden only once.
  void ausblenden() {
    if (shown_ && gasWait().hide) gasWait().hide();
    shown_ = false;
  }

 private:
  bool shown_ = true;
};

}  // namespace

// Returns at once when the data are already loaded. On failure the loaded state stays false, so
// the next call tries again from the start.
bool GasInitHerstellerdaten() {
  if (gasHerstellerdatenGeladen()) return true;
  mvkNetApplication* application = mvkNetApplication::getInstance();
  // With no container yet, the working drawing is opened first so that an active container can be
  // found below.
  if (application && application->getContainerCount() == 0) application->openDrawing(cad::workingDatabase());
  mvkGasNetContainer* container = getActiveGasContainer();
  if (!container) {
    mvkMessageBox("Unknown error: Document is not available!", os::MB_ICONERROR);
    return false;
  }
  GasInitWarten wait;
  mvkCatalogEntry standard;
  buildCatalogList("Gas", "RS_GAS", standard);
  if (getCatalogList().empty()) {
    wait.ausblenden();
    mvkMessageBox(getLangText("Keine Kataloge gefunden!"), os::MB_ICONINFORMATION);
    return false;
  }
  // A catalogue already set in the container is kept; the standard one only fills an empty
  // setting, id and name together.
  if (container->herstellerKatalog.empty()) {
    container->herstellerKatalog = standard.id;
    container->hersteller = standard.name;
  }
  GasInitWarten::fortschritt(60);
  container->initPipeTables();
  container->updateDefaultSeries();
  // Set only after the tables and the default series are done, so neither early return can leave
  // the state as loaded.
  gasHerstellerdatenGeladen() = true;
  GasInitWarten::fortschritt(80);
  GasRegisterReports();
  GasInitWarten::fortschritt(100);
  return true;
}

// After this the next GasInitHerstellerdaten builds the catalogue list and the pipe tables anew.
void GasHerstellerdatenFreigeben() {
  gasHerstellerdatenGeladen() = false;
  clearCatalogList();
}

bool GasRegisterClasses() {
  mvkTecDataList* list = GetTecListe();
  loadAll(*list);
  const std::pair<TecListText, const char*> names[] = {
      {kTecConnectionKey, "P[1-9],G*"},           {kTecPipeClass, "mvkGasRohr"},
      {kTecSegmentClass, "mvkGasTeilstrecke"},    {kTecFlowPathClass, "mvkGasFliessweg"},
      {kTecInstallationClass, "mvkGasAnlage"},    {kTecHouseEntryClass, "mvkGasHAE"},
      {kTecContainerClass, "mvkGasNetContainer"}, {kTecApplicationClass, "mvkGasNetApplication"},
  };
  // The names are entered after loadAll has run on the list, and before the model classes are
  // registered.
  for (const auto& [which, name] : names) setTecListText(which, name);
  registerNetModelClasses();
  return true;
}

}  // namespace fuelnet
