#include "os/ResourceState.h"

#include <algorithm>
#include <mutex>

namespace os {
namespace {

struct ResourceState {
  std::mutex mutex;
  HINSTANCE current = nullptr;
  std::vector<ExtensionModule> extensions;
};

ResourceState& ResourceStateState() {
  static ResourceState state;
  return state;
}

}  // namespace

HINSTANCE GetResourceHandle() {
  ResourceState& state = ResourceStateState();
  std::lock_guard lock(state.mutex);
  return state.current;
}

void SetResourceHandle(HINSTANCE resources) {
  ResourceState& state = ResourceStateState();
  std::lock_guard lock(state.mutex);
  state.current = resources;
}

void RegisterExtensionModule(HMODULE module) {
  if (!module) return;
  ResourceState& state = ResourceStateState();
  std::lock_guard lock(state.mutex);
  for (const ExtensionModule& entry : state.extensions)
    if (entry.module == module) return;
  state.extensions.push_back({module, module});
}

void UnregisterExtensionModule(HMODULE module) {
  ResourceState& state = ResourceStateState();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.extensions, [module](const ExtensionModule& entry) { return entry.module == module; });
}

std::vector<ExtensionModule> ExtensionModules() {
  ResourceState& state = ResourceStateState();
  std::lock_guard lock(state.mutex);
  return state.extensions;
}

bool SetExtensionModuleResources(HMODULE module, HINSTANCE resources) {
  ResourceState& state = ResourceStateState();
  std::lock_guard lock(state.mutex);
  for (ExtensionModule& entry : state.extensions) {
    if (entry.module == module) {
      entry.resources = resources;
      return true;
    }
  }
  return false;
}

}  // namespace os
