// The library entry and the exported entries of "Cad/Rohrnetz Gas/FuelNetCad_2k3x32.so".
#include "CtrString.h"
#include "DizozidarizUiApp.h"
#include "GasBauteilEditoren.h"
#include "GasModuleHooks.h"
#include "GasTecListe.h"
#include "ModulePaths.h"
#include "ModuleShell.h"
#include "NetObject.h"
#include "RegUtil.h"
#include "ReportUtil.h"
#include "VxFuelNetDesk.h"
#include "WaitMessage.h"
#include "cad/ClassDictionary.h"
#include "os/ResourceState.h"
#include "pipetables/PipeTables.h"
#include "ui/Cursor.h"
#include "ui/Dialog.h"
#include "ui/Wnd.h"

#define FUELNETCAD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// What the engine shows while it works: the framework's wait message and the wait cursor.
void installGasWait() {
  fuelnet::GasWaitHooks& wait = fuelnet::gasWait();
  wait.show = [](const std::string& text) {
    CWaitMessage* message = mvkWaitMessageHolder::getInstance()->get();
    message->SetText(text);
    message->Show(nullptr);
  };
  wait.progress = [](int percent) { mvkWaitMessageHolder::getInstance()->get()->SetProzent(percent); };
  wait.hide = [] { mvkWaitMessageHolder::getInstance()->hide(); };
  wait.waitCursor = [](bool on) { on ? ui::BeginWaitCursor() : ui::EndWaitCursor(); };
}

struct FuelNetCadLibraryEntry {
  FuelNetCadLibraryEntry() {
    module = os::GetModuleOfAddress(reinterpret_cast<const void*>(&fuelnet::registerNetModelClasses));
    getModulePaths().init(module);
    // Never freed: the host may call it to the end. It makes the module's settings service.
    fuelnet::setDizozidarizUiApp(new fuelnet::DizozidarizUiApp(module));
    if (module) os::RegisterExtensionModule(module);
    std::string language;
    CRegUtil::getLanguage(language, true);
    const mvkModulePaths& paths = getModulePaths();
    CtrString::scanMiniWordBooks((paths.moduleFolder + paths.moduleStem + "PR").c_str());
    pt::PipeTablesInitLanguage(language.c_str());
    cad::addClass(std::make_shared<cad::RxClass>(
        "DizozidarizUiApp", "", [] { return std::unique_ptr<cad::DbObject>(); },
        [](const cad::DbObject&) { return false; }));
    setNetMediumKey("GAS");
    mvkModuleShell shell;
    shell.reportTitle = [] { return fuelnet::getGasModulProfil().GetReportTitle(); };
    shell.setDialogHelpContext = [](ui::CDialog* dialog) {
      if (!dialog || !dialog->m_hWnd) return;
      dialog->m_nIDHelp = fuelnet::gasDialogHelpId(
          static_cast<unsigned>(ui::GetWindowLong(dialog->m_hWnd, ui::GWL_USERDATA)));
    };
    // The ids of the gas catalogues carry the module's prefix ("GAS_KATALOG").
    shell.catalogPrefix = [] { return getNetMediumKey() + "_"; };
    setModuleShell(std::move(shell));
    fuelnet::registerNetModelClasses();
    installGasWait();
    // The dialogs behind the components' `edit`.
    fuelnet::installGasBauteilEditoren();
  }
  ~FuelNetCadLibraryEntry() {
    fuelnet::removeGasBauteilEditoren();
    if (module) os::UnregisterExtensionModule(module);
  }
  FuelNetCadLibraryEntry(const FuelNetCadLibraryEntry&) = delete;
  FuelNetCadLibraryEntry& operator=(const FuelNetCadLibraryEntry&) = delete;
  os::HMODULE module = nullptr;
};

FuelNetCadLibraryEntry fuelNetCadLibraryEntry;

}  // namespace

// The host's messages go to the application object: the start registers the module, each drawing
// the host loads gets its network container (which loads its settings), a save stores the settings,
// unloading drops the containers and releases the module's data.
FUELNETCAD_EXPORT int acrxEntryPoint(int message, void* packet) {
  fuelnet::DizozidarizUiApp* app = fuelnet::getDizozidarizUiApp();
  if (!app) return MvkAppDbx::kRetError;
  return app->entryPoint(message, packet);
}

// The desktop gas module's one import: the module's exports object.
FUELNETCAD_EXPORT CVxRnModuleExports* GetImplPtr() {
  return CVxFuelNetDesk::GetImplPtr();
}
