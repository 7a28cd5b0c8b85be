#pragma once

#include "os/Module.h"
#include "ui/Api.h"
#include "ui/Menu.h"
#include "ui/Wnd.h"

#include <functional>
#include <string_view>

namespace ui {

// Accelerator tables: entries with the platform's layout (FVIRTKEY, FSHIFT, FCONTROL, FALT).
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;
struct ACCEL {
  BYTE fVirt = 0;
  WORD key = 0;
  WORD cmd = 0;
};
struct AccelTable;
using HACCEL = AccelTable*;
UI_API HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
UI_API BOOL DestroyAcceleratorTable(HACCEL table);
// Table `id` (resource type "#9", 8-byte entries: flags, key, command, padding; 0x80 marks the last)
// of a resource module; null when missing or damaged. Loaded tables live as long as the process.
UI_API HACCEL LoadAccelerators(os::HMODULE module, uint32_t id);
UI_API int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count);
// A key-down message matching an entry sends WM_COMMAND (command, 1 in the high word) to `hwnd`.
UI_API BOOL TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);

// Window classes registered by a library: windows of the class get the procedure as class behaviour
// (names ignore case). The built-in classes cannot be replaced.
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
UI_API BOOL RegisterWindowClass(std::string_view name, WNDPROC proc);
UI_API BOOL UnregisterWindowClass(std::string_view name);
// The behaviour of a plain window, for registered class procedures to fall back on.
UI_API LRESULT PlainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace ui
