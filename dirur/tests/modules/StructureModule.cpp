// A desktop module whose only trait is its flag word: it edits the building structure. A program
// run with it offers the structure commands as with the suite's structure modules.
#include "groundwork/ExtensionModule.h"
#include "groundwork/ProjectCommands.h"

namespace {

struct StructureModule : gw::CZyExtensionModule {
  StructureModule() {
    flags = gw::kStructureEditing;
    displayName = "Struktur";
  }
};

StructureModule g_structureModule;

}  // namespace

extern "C" __attribute__((visibility("default"))) gw::CZyExtensionModule* MarvekZYFunc10() {
  return &g_structureModule;
}
