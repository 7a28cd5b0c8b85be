// The library entry and the exported entries of "Cad/Rohrnetz Gas/FuelNetCad_2k3x32.so".
#include "GasBauteilEditoren.h"
#include "GasModulInit.h"
#include "GasModuleHooks.h"
#include "GasModuleServices.h"
#include "GasNetContainer.h"
#include "GasTecListe.h"
#include "MarvekVars.h"
#include "ModulePaths.h"
#include "ModuleShell.h"
#include "NetObject.h"
#include "ReportUtil.h"
#include "WaitMessage.h"
#include "cad/Database.h"
#include "modelcore/AppDbx.h"
#include "os/ResourceState.h"
#include "ui/Cursor.h"

#define FUELNETCAD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct FuelNetCadLibraryEntry {
  FuelNetCadLibraryEntry() {
    module = os::GetModuleOfAddress(reinterpret_cast<const void*>(&fuelnet::registerNetModelClasses));
    getModulePaths().init(module);
    if (module) os::RegisterExtensionModule(module);
    setNetMediumKey("GAS");
    // The ids of the gas catalogues carry the module's prefix ("GAS_KATALOG").
    mvkModuleShell shell;
    shell.catalogPrefix = [] { return getNetMediumKey() + "_"; };
    setModuleShell(std::move(shell));
    // The module's settings service, on the host's working drawing.
    setMarvekVars(&vars);
    fuelnet::registerNetModelClasses();
    // What the engine shows while it captures: the framework's wait message.
    fuelnet::GasWaitHooks& wait = fuelnet::gasWait();
    wait.show = [](const std::string& text) {
      CWaitMessage* message = mvkWaitMessageHolder::getInstance()->get();
      message->SetText(text);
      message->Show(nullptr);
    };
    wait.progress = [](int percent) { mvkWaitMessageHolder::getInstance()->get()->SetProzent(percent); };
    wait.hide = [] { mvkWaitMessageHolder::getInstance()->hide(); };
    wait.waitCursor = [](bool on) { on ? ui::BeginWaitCursor() : ui::EndWaitCursor(); };
    // The dialogs behind the components' `edit`.
    fuelnet::installGasBauteilEditoren();
  }
  ~FuelNetCadLibraryEntry() {
    fuelnet::removeGasBauteilEditoren();
    setMarvekVars(nullptr);
    if (module) os::UnregisterExtensionModule(module);
  }
  FuelNetCadLibraryEntry(const FuelNetCadLibraryEntry&) = delete;
  FuelNetCadLibraryEntry& operator=(const FuelNetCadLibraryEntry&) = delete;
  os::HMODULE module = nullptr;
  MARVEKVARS vars;
};

FuelNetCadLibraryEntry fuelNetCadLibraryEntry;

}  // namespace

// The host's messages: each drawing it loads gets its network container (which loads its settings);
// a save stores the settings; unloading releases the module's data.
FUELNETCAD_EXPORT int acrxEntryPoint(int message, void*) {
  switch (message) {
    case MvkAppDbx::kInitAppMsg:
      fuelnet::GasRegisterClasses();
      return MvkAppDbx::kRetOK;
    case MvkAppDbx::kLoadDwgMsg:
      if (fuelnet::mvkNetApplication* application = fuelnet::mvkNetApplication::getInstance())
        application->openDrawing(cad::workingDatabase());
      return MvkAppDbx::kRetOK;
    case MvkAppDbx::kSaveMsg:
      if (mvkNetContainer* container = getNetContainer()) container->writeSettings();
      return MvkAppDbx::kRetOK;
    case MvkAppDbx::kUnloadAppMsg:
      fuelnet::GasModulDatenFreigeben();
      return MvkAppDbx::kRetOK;
    default:
      return MvkAppDbx::kRetOK;
  }
}
