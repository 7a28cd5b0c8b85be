// A module without a network model (the scheme module, the tests of other parts) has no container,
// factory or components. The network modules define these themselves; their definitions win over
// these weak ones, and a module that links the framework never lacks them, whichever of the
// framework's objects the linker takes.
#include "NetModel.h"

__attribute__((weak)) mvkReportUtil* getNetReportList() {
  return nullptr;
}

__attribute__((weak)) mvkNetContainer* getNetContainer() {
  return nullptr;
}

__attribute__((weak)) mvkNetErfassung* getNetErfassung() {
  return nullptr;
}

__attribute__((weak)) mvkNetFactory* getNetFactory() {
  return nullptr;
}

__attribute__((weak)) std::unique_ptr<mvkNetComponent> recognizeDrawingBlock(mvkNetFactory*,
                                                                             const std::string&) {
  return nullptr;
}
