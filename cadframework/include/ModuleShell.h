#pragma once
// What a CAD module supplies to its framework: the report title of its edition profile (the default
// caption of its message boxes), its help-id table for module dialogs and its current data catalogue.
// All are optional.

#include <functional>
#include <string>

namespace ui {
class CDialog;
}

struct mvkModuleShell {
  std::function<std::string()> reportTitle;
  // Maps the template id the dialog keeps as its window user data to its help context and sets it.
  std::function<void(ui::CDialog*)> setDialogHelpContext;
  // The id of the module's current data catalogue, and the prefix the ids of its catalogues begin with.
  std::function<std::string()> currentCatalogId = nullptr;
  std::function<std::string()> catalogPrefix = nullptr;
};

void setModuleShell(mvkModuleShell shell);
const mvkModuleShell& getModuleShell();
