#pragma once
// What SchemeCad lends the framework's dialog base: its help-context table and the window positions
// in the current user's registry (Toolshelf's position store).

#include <string>

namespace ui {
class CDialogUtils;
struct CDialogServices;
}  // namespace ui

const ui::CDialogServices& schemeDialogServices();
// The dialog uses the module's services and keeps its position under "<module key>Dialogs" in the
// value "<dialog name>_WndPos".
void useSchemeDialogServices(ui::CDialogUtils& dialog, const std::string& dialogName);
