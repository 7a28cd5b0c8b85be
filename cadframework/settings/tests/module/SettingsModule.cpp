// A stand-in CAD module with its own copy of the settings service: creates its service and reaches it
// only through its module-wide pointer, as a module's code does.
#include "MarvekVars.h"

#include <memory>

#define MODULE_API extern "C" __attribute__((visibility("default")))
#define MODULE_FN2(module, name) SettingsModule##module##_##name
#define MODULE_FN(module, name) MODULE_FN2(module, name)
#define FN(name) MODULE_FN(MVK_SETTINGS_MODULE, name)

namespace {
std::unique_ptr<MARVEKVARS> g_service;
}

MODULE_API void FN(start)() {
  g_service = std::make_unique<MARVEKVARS>();
  setMarvekVars(g_service.get());
}

MODULE_API void FN(stop)() {
  setMarvekVars(nullptr);
  g_service.reset();
}

MODULE_API int FN(addInt)(const char* name, int value, int scope) {
  return getMarvekVars() ? getMarvekVars()->addInt(name, &value, scope) : 0;
}

MODULE_API bool FN(getInt)(const char* name, int* value, int scope) {
  return getMarvekVars() && getMarvekVars()->getInt(name, value, scope);
}

MODULE_API bool FN(setInt)(const char* name, int value, int scope) {
  return getMarvekVars() && getMarvekVars()->setInt(name, &value, scope);
}
