#pragma once

#include "gfx/DC.h"
#include "ui/Api.h"
#include "ui/Defs.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace ui {

// Draws a window with its frame and all its visible children into an image of its window size:
// WM_ERASEBKGND and WM_PAINT reach each window with the context (wParam) set to its client area.
// A top-level window's shape (SetWindowRgn) and layer (SetLayeredWindowAttributes) make the pixels the
// screen would show through transparent in the picture.
UI_API bool PaintWindowToPng(HWND hwnd, std::string_view path);
// How much of each pixel of a top-level window's picture shows (0 to 255, row by row); false when all
// of it shows (no shape, no layer).
UI_API bool WindowCoverage(HWND hwnd, const gfx::Bitmap& painted, std::vector<uint8_t>& coverage);
UI_API void PaintWindow(HWND hwnd, gfx::DC& dc);

}  // namespace ui
