#pragma once

// The scroll-bar control lives with the panes; this header adds the headless window scrolling.
#include "ui/Panes.h"

namespace ui {

// Moves a window's content: headless, the affected area (or the whole client area) is invalidated.
UI_API BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect = nullptr, const RECT* clip = nullptr);

}  // namespace ui
