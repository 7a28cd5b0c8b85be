// The library entry and the exported entries of "Cad/Rohrnetz Heizung/HeatingCad_2k3x32.so".
#include "CtrString.h"
#include "HeatingCadApp.h"
#include "HeatingWindows.h"
#include "HeizungConfig.h"
#include "HzCommands.h"
#include "HzNetModel.h"
#include "HzReportFill.h"
#include "ModulePaths.h"
#include "ModuleShell.h"
#include "NetObject.h"
#include "RegUtil.h"
#include "VentilDaten.h"
#include "VxHeatingDesk.h"
#include "WasserTabelle.h"
#include "cad/ClassDictionary.h"
#include "os/ResourceState.h"
#include "pipetables/PipeTables.h"

// Sets the heating module up as soon as the library is loaded and offers the entries the host
// calls by name. The constructor of one static object does the whole setup: module handle and
// paths come first because the word books are found through them, then language, tables, hooks and
// commands, and the shell last. The exported functions only pass calls on. C linkage keeps their
// names unmangled, and default visibility keeps them exported.
#define HEATINGCAD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Constructed at load and destroyed at unload. Copies are forbidden because each copy's destructor
// would unregister the module again.
struct HeatingCadLibraryEntry {
  HeatingCadLibraryEntry() {
    // The address of a function leads to the module that contains it, so no file name is needed.
    module = os::GetModuleOfAddress(reinterpret_cast<const void*>(&getHeatingDialogHelpId));
    getModulePaths().init(module);
    setHeatingCadApp(new HeatingCadApp(module));  // never freed: the host may call it to the end
    if (module) os::RegisterExtensionModule(module);
    std::string language;
    CRegUtil::getLanguage(language, true);
    const mvkModulePaths& paths = getModulePaths();
    CtrString::scanMiniWordBooks((paths.moduleFolder + paths.moduleStem + "PR").c_str());
    pt::PipeTablesInitLanguage(language.c_str());
    getEditionProfile().Activate();
    readValveCatalogueMode();
    // The class is known by name only: its factory returns null and its test accepts no object.
    cad::addClass(std::make_shared<cad::RxClass>(
        "HeatingCadApp", "", [] { return std::unique_ptr<cad::DbObject>(); },
        [](const cad::DbObject&) { return false; }));
    setNetMediumKey("HZ");
    installHeatingWindows();
    installHzNetworkHooks();
    installHzCalculation();
    installHzReportRoutines();
    installHzModuleCommands();
    mvkModuleShell shell;
    shell.reportTitle = [] { return getEditionProfile().GetReportTitle(); };
    shell.setDialogHelpContext = getDialogHelpId;
    shell.currentCatalogId = [] {
      const CHeizungConfig* config = getHeizungConfig();
      return config ? config->catalogueId : std::string();
    };
    setModuleShell(std::move(shell));
  }
  ~HeatingCadLibraryEntry() {
    if (module) os::UnregisterExtensionModule(module);
  }
  HeatingCadLibraryEntry(const HeatingCadLibraryEntry&) = delete;
  HeatingCadLibraryEntry& operator=(const HeatingCadLibraryEntry&) = delete;
  os::HMODULE module = nullptr;
};

HeatingCadLibraryEntry heatingCadLibraryEntry;

}  // namespace

HEATINGCAD_EXPORT int acrxEntryPoint(int message, void* packet) {
  HeatingCadApp* app = getHeatingCadApp();
  // A call without an application object is answered with the error code.
  if (!app) return MvkAppDbx::kRetError;
  return app->entryPoint(message, packet);
}

HEATINGCAD_EXPORT int getDwgVersion(int* version) {
  return AcadVersionInfo::getDwgVersion(version);
}

HEATINGCAD_EXPORT int releaseMinorVersion() {
  return AcadVersionInfo::releaseMinorVersion();
}

// The desktop heating module's one import: the module's exports object.
HEATINGCAD_EXPORT CVxRnModuleExports* GetImplPtr() {
  return CVxHeatingDesk::GetImplPtr();
}
