// The library entry and the exported entry point of "Cad/Schema/SchemeCad_2k3x32.so".
#include "App.h"
#include "CommandStack.h"
#include "CtrString.h"
#include "ModulePaths.h"
#include "os/ResourceState.h"

#define SCHEMECAD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// Nothing in the module calls them; they exist from load to unload as the editor's would.
AcEdCommandStack schemeCommandStacks[3];

struct SchemeCadLibraryEntry {
  SchemeCadLibraryEntry() {
    module = os::GetModuleOfAddress(reinterpret_cast<const void*>(&mapDialogHelpId));
    if (!module) return;  // the extension module cannot be set up: the entry point refuses the load
    getModulePaths().init(module);
    setSchemeApp(new CApp(module));  // never freed: the host may call it until the process ends
    const mvkModulePaths& paths = getModulePaths();
    CtrString::scanMiniWordBooks((paths.moduleFolder + paths.moduleStem + "PR").c_str());
    os::RegisterExtensionModule(module);
  }
  ~SchemeCadLibraryEntry() {
    if (module) os::UnregisterExtensionModule(module);
  }
  SchemeCadLibraryEntry(const SchemeCadLibraryEntry&) = delete;
  SchemeCadLibraryEntry& operator=(const SchemeCadLibraryEntry&) = delete;
  os::HMODULE module = nullptr;
};

SchemeCadLibraryEntry schemeCadLibraryEntry;
}  // namespace

SCHEMECAD_EXPORT int acrxEntryPoint(int message, void* packet) {
  CApp* app = getSchemeApp();
  if (!app) return MvkAppDbx::kRetError;
  return app->entryPoint(message, packet);
}
