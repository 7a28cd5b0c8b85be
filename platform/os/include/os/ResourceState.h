#pragma once

#include "os/Api.h"
#include "os/Module.h"

#include <vector>

namespace os {

// The window framework's process-wide resource state: the module in which resources are looked up
// first (the framework's current resource handle), and the extension libraries registered with the
// application, each with the module its resources come from (its language module once one is loaded).

// The current resource handle; null until set.
OS_API HINSTANCE GetResourceHandle();
OS_API void SetResourceHandle(HINSTANCE resources);

struct ExtensionModule {
  HMODULE module = nullptr;       // the library itself
  HINSTANCE resources = nullptr;  // where its resources are found
};

// Registers a library (its resources are its own until changed); registering it again changes nothing.
OS_API void RegisterExtensionModule(HMODULE module);
OS_API void UnregisterExtensionModule(HMODULE module);
// The registered libraries in the order of registration.
OS_API std::vector<ExtensionModule> ExtensionModules();
// Sets the resource module of a registered library; false when it is not registered.
OS_API bool SetExtensionModuleResources(HMODULE module, HINSTANCE resources);

}  // namespace os
