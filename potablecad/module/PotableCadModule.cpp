// The library entry and the exported entry point of "Cad/Rohrnetz Trinkwasser/PotableCad_2k3x32.so".
#include "Config1988.h"
#include "CtrString.h"
#include "ModulePaths.h"
#include "ModuleShell.h"
#include "NetObject.h"
#include "PotableCadApp.h"
#include "RegUtil.h"
#include "cad/ClassDictionary.h"
#include "os/ResourceState.h"
#include "pipetables/PipeTables.h"
#include "ui/Dialog.h"
#include "ui/Wnd.h"

#include <cmath>

#define POTABLECAD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// The module's command stacks: nothing is added to them and nothing found.
class PotableCommandStack {
 public:
  virtual ~PotableCommandStack() = default;
  virtual int addCommand(const char*, const char*, const char*, int, void (*)(), void*, int, void*, void*) {
    return 0;
  }
  virtual void* lookupGlobalCmd(const char*) { return nullptr; }
  virtual void* lookupCmd(const char*, const char*) { return nullptr; }
};
PotableCommandStack potableCommandStacks[3];

const double potablePi = 4 * std::atan(1.0);

// Its one instance below has static storage, so the constructor runs when the library is loaded
// and the destructor when it is unloaded; acrxEntryPoint then finds the application already set.
// The steps build on each other: the module handle comes first, then the paths derived from it,
// then the word books looked up under those paths.
struct PotableCadLibraryEntry {
  PotableCadLibraryEntry() {
    // Finds the handle from the address of a function, so no library file name has to be known
    // here.
    module = os::GetModuleOfAddress(reinterpret_cast<const void*>(&mapPotableDialogHelpId));
    getModulePaths().init(module);
    setPotableCadApp(new PotableCadApp(module));  // never freed: the host may call it to the end
    if (module) os::RegisterExtensionModule(module);
    std::string language;
    CRegUtil::getLanguage(language, true);
    const mvkModulePaths& paths = getModulePaths();
    CtrString::scanMiniWordBooks((paths.moduleFolder + paths.moduleStem + "PR").c_str());
    pt::PipeTablesInitLanguage(language.c_str());
    getModuleProfile().Fill();
    // Registers the name only: the factory returns a null object and the type test answers false
    // for every object.
    cad::addClass(std::make_shared<cad::RxClass>(
        "PotableCadApp", "", [] { return std::unique_ptr<cad::DbObject>(); },
        [](const cad::DbObject&) { return false; }));
    mvkModuleShell shell;
    shell.reportTitle = [] { return getModuleProfile().GetReportTitle(); };
    shell.setDialogHelpContext = [](ui::CDialog* dialog) {
      // Without a window there is no control id to map to a help context.
      if (!dialog || !dialog->m_hWnd) return;
      dialog->m_nIDHelp =
          mapPotableDialogHelpId(static_cast<unsigned>(ui::GetWindowLong(dialog->m_hWnd, ui::GWL_ID)));
    };
    // Asked at each call rather than captured once, so a catalogue configured later is seen.
    shell.currentCatalogId = [] { return getC1988Config().catalogueId; };
    // The ids of the drinking-water catalogues carry the module's prefix ("TW_CORVALT").
    shell.catalogPrefix = [] { return getNetMediumKey() + "_"; };
    setModuleShell(std::move(shell));
  }
  ~PotableCadLibraryEntry() {
    // A null handle was not registered by the constructor, so there is nothing to take back.
    if (module) os::UnregisterExtensionModule(module);
  }
  // A copy would unregister the same module a second time.
  PotableCadLibraryEntry(const PotableCadLibraryEntry&) = delete;
  PotableCadLibraryEntry& operator=(const PotableCadLibraryEntry&) = delete;
  os::HMODULE module = nullptr;
};

PotableCadLibraryEntry potableCadLibraryEntry;
}  // namespace

POTABLECAD_EXPORT int acrxEntryPoint(int message, void* packet) {
  PotableCadApp* app = getPotableCadApp();
  // Without an application object the message is answered with an error code instead of being
  // forwarded.
  if (!app) return MvkAppDbx::kRetError;
  return app->entryPoint(message, packet);
}
