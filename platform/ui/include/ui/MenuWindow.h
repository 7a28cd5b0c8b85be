#pragma once

#include "ui/Api.h"
#include "ui/Host.h"

namespace ui {

// A popup menu as a window of its own at the request's point: it paints its items, follows the mouse
// and the arrow keys, and ends on a click or Enter (the item's id), or on Escape or a click outside (0).
// An item with a sub-menu opens it beside itself when the mouse reaches it or on Right, Enter or its
// mnemonic; Left and Escape close it again. Runs through the host's modal loop, so a screen host shows
// it and the user chooses.
UI_API UINT TrackMenuWindow(const PopupMenuRequest& request);

}  // namespace ui
