// Videdud's library: loading it makes the application object; the program calls the entry and hands
// the object to the project library.

#include "VidedudApp.h"
#include "VidedudValues.h"

namespace {

videdud::CVidedudApp& App() {
  static videdud::CVidedudApp app;
  return app;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) gw::CZyExtensionModule* MarvekZYFunc10() {
  App().moduleNumber = videdud::kModule;
  return &App();
}

extern "C" __attribute__((visibility("default"))) gw::mvkUnitSetting* usVidedudMasse() {
  return &videdud::VidedudMasse();
}
