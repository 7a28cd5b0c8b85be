#pragma once
// What a CAD module supplies to its framework: the report title of its edition profile (the default
// caption of its message boxes) and its help-id table for module dialogs. Both are optional.

#include <functional>
#include <string>

namespace ui {
class CDialog;
}

struct mvkModuleShell {
  std::function<std::string()> reportTitle;
  // Maps the template id the dialog keeps as its window user data to its help context and sets it.
  std::function<void(ui::CDialog*)> setDialogHelpContext;
};

void setModuleShell(mvkModuleShell shell);
const mvkModuleShell& getModuleShell();
