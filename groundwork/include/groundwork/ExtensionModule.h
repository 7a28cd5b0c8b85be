#pragma once

#include "groundwork/Api.h"

#include <cstdint>
#include <string>

namespace gw {

// A desktop module as the desktop program sees it: the module library's own application object,
// handed out by its entry "MarvekZYFunc10". The order of the operations is shared with the modules.
class GW_API CZyExtensionModule {
 public:
  virtual ~CZyExtensionModule();
  // The module's flag word (bit value 4: the module edits the building structure).
  virtual uint32_t GetFlags() const { return flags; }
  virtual std::string GetDisplayName() const { return displayName; }
  // Resets the module's document data (a new riser scheme in the pipe-network modules).
  virtual void ResetDocumentData() {}
  // Registers the module's views, element classes and commands.
  virtual void InitModule() {}
  // The work bench switched the module on or off.
  virtual void OnActivation(uint32_t moduleId, bool on) { (void)moduleId, (void)on; }
  // Builds and registers the module's report theme tree.
  virtual void RegisterReportThemes() {}
  // A project was read: the module takes up what it keeps in it.
  virtual void OnProjectLoaded() {}

  uint32_t flags = 0;
  std::string displayName;
};

// The entry every desktop module exports.
using ZyModuleEntry = CZyExtensionModule* (*)();

}  // namespace gw
