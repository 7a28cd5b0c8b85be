#pragma once

#include "ui/Api.h"
#include "ui/Defs.h"

namespace ui {

// Layered windows: a top-level window with WS_EX_LAYERED is shown with a constant alpha and/or a
// colour that lets the screen through. Both take effect wherever the window is shown: in pictures of
// it (PaintWindowToPng) and on the screen host.
inline constexpr DWORD WS_EX_LAYERED = 0x00080000;
inline constexpr DWORD LWA_COLORKEY = 0x1;
inline constexpr DWORD LWA_ALPHA = 0x2;

// FALSE for a window without WS_EX_LAYERED.
UI_API BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
UI_API BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);

}  // namespace ui
