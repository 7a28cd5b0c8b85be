#pragma once

#include "gfx/DC.h"
#include "ui/Api.h"
#include "ui/Defs.h"

#include <string_view>

namespace ui {

// Draws a window with its frame and all its visible children into an image of its window size:
// WM_ERASEBKGND and WM_PAINT reach each window with the context (wParam) set to its client area.
UI_API bool PaintWindowToPng(HWND hwnd, std::string_view path);
UI_API void PaintWindow(HWND hwnd, gfx::DC& dc);

}  // namespace ui
