#pragma once
// Small utilities of the gas dialogs.

#include "os/Module.h"

#include <string>

namespace ui {
class CToolTipCtrl;
class CWnd;
}  // namespace ui

namespace fuelnet {

// Registers the control (its own window as the tool, subclassed, held by its parent) with the tooltip
// control; false when the tooltip control or the control has no window.
bool addToolTip(ui::CToolTipCtrl* tooltipControl, ui::CWnd* control, os::HINSTANCE instance,
                const std::string& text);

}  // namespace fuelnet
