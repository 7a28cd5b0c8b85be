#pragma once

#include "gfx/Objects.h"
#include "os/Module.h"
#include "ui/Api.h"
#include "ui/Defs.h"

#include <cstdint>
#include <span>

// Bitmaps, icons and cursors of a resource module. Bitmaps (type "#2") are device-independent
// bitmaps without the file header; icons and cursors are groups ("#14", "#12") naming pictures
// ("#3", "#1"; a cursor's with its hot spot first) whose DIBs are twice as high: the colour rows,
// then a 1-bit mask.
namespace ui {

inline constexpr const char* RT_BITMAP = "#2";
inline constexpr const char* RT_CURSOR = "#1";
inline constexpr const char* RT_ICON = "#3";
inline constexpr const char* RT_GROUP_CURSOR = "#12";
inline constexpr const char* RT_GROUP_ICON = "#14";

// A DIB (header, colour table, pixels) into a bitmap; false for a damaged or unsupported one. Pixels of
// the key colour (unless CLR_INVALID) become transparent.
UI_API bool DibBytesToBitmap(std::span<const uint8_t> dib, gfx::Bitmap& out, COLORREF key = gfx::CLR_INVALID);
// False when the module has no such bitmap or it is damaged; the bitmap is then empty.
UI_API bool LoadBitmap(os::HINSTANCE module, UINT id, gfx::Bitmap& out, COLORREF key = gfx::CLR_INVALID);
// Through the framework's resource search (current resources, then the extension modules).
UI_API bool LoadBitmap(UINT id, gfx::Bitmap& out);
// LoadBitmap with one colour replaced (the platform's mapped bitmaps: a button picture's grey
// becomes the button face).
UI_API bool LoadMappedBitmap(UINT id, gfx::Bitmap& out, COLORREF from, COLORREF to);
// The picture of the group nearest 32 x 32. Handles are shared and live as long as the process;
// null when the module has no such icon or cursor or it is damaged.
UI_API HICON LoadIcon(os::HINSTANCE module, UINT id);
// The picture of the group nearest `size` x `size` (a 16 x 16 icon for a caption).
UI_API HICON LoadIcon(os::HINSTANCE module, UINT id, int size);
UI_API HCURSOR LoadCursor(os::HINSTANCE module, UINT id);

}  // namespace ui
