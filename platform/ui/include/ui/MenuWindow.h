#pragma once

#include "ui/Api.h"
#include "ui/Host.h"

namespace ui {

// A popup menu as a window of its own at the request's point: it paints its items, follows the mouse
// and the arrow keys, and ends on a click or Enter (the item's id), or on Escape or a click outside (0).
// Runs through the host's modal loop, so a screen host shows it and the user chooses; items that
// open submenus are shown but not opened.
UI_API UINT TrackMenuWindow(const PopupMenuRequest& request);

}  // namespace ui
