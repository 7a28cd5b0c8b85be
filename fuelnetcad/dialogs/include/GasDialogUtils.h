#pragma once
// Small utilities of the gas dialogs.

#include "os/Module.h"

#include <string>

namespace ui {
class CComboBox;
class CToolTipCtrl;
class CWnd;
}  // namespace ui

namespace fuelnet {

// Registers the control (its own window as the tool, subclassed, held by its parent) with the tooltip
// control; false when the tooltip control or the control has no window.
bool addToolTip(ui::CToolTipCtrl* tooltipControl, ui::CWnd* control, os::HINSTANCE instance,
                const std::string& text);

// The nominal-size choice of the calculation pages: "= Teilstrecke" (item data -1, the segment's size),
// then DN 6 to DN 300 with their sizes as item data.
void GasDnComboFuellen(ui::CComboBox& combo);

}  // namespace fuelnet
