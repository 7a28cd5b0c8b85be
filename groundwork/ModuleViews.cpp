/*
 * Keeps view factories by class name. Registering an empty factory removes the name, and looking
 * up an unknown name gives an empty factory, so a caller must test the result before calling it.
 */
#include "groundwork/ModuleViews.h"

#include <map>

namespace gw {

namespace {
std::map<std::string, ModuleViewFactory>& ModuleViewClasses() {
  static std::map<std::string, ModuleViewFactory> classes;
  return classes;
}
}  // namespace

void RegisterModuleView(const std::string& viewClass, ModuleViewFactory factory) {
  if (factory)
    ModuleViewClasses()[viewClass] = std::move(factory);
  else
    ModuleViewClasses().erase(viewClass);
}

ModuleViewFactory FindModuleView(const std::string& viewClass) {
  auto it = ModuleViewClasses().find(viewClass);
  return it == ModuleViewClasses().end() ? ModuleViewFactory() : it->second;
}

}  // namespace gw
