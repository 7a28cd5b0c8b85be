#pragma once

#include "os/Module.h"
#include "ui/Api.h"
#include "ui/Menu.h"
#include "ui/Wnd.h"

#include <cstdint>
#include <functional>
#include <string>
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
// Window classes as the platform registers them: procedure, class style, cursor and background (a
// system colour index + 1, 0 for none). Registering a name that exists (built in or registered) fails
// with os error ERROR_CLASS_ALREADY_EXISTS; GetClassInfo then tells what it is.
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_SAVEBITS = 0x0800;
inline constexpr UINT CS_DROPSHADOW = 0x00020000;  // the screen draws a shadow under the window
inline constexpr int GCL_STYLE = -26;
inline constexpr uint32_t ERROR_CLASS_ALREADY_EXISTS = 1410;
using ATOM = WORD;
struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  HCURSOR hCursor = nullptr;
  int hbrBackground = 0;
  std::string lpszClassName;
};
UI_API ATOM RegisterClass(const WNDCLASS& wndClass);
UI_API BOOL GetClassInfo(std::string_view name, WNDCLASS& wndClass);
// GCL_STYLE of the window's class (0 for a built-in class or no window).
UI_API DWORD GetClassLong(HWND hwnd, int index);

// The behaviour of a plain window, for registered class procedures to fall back on.
UI_API LRESULT PlainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace ui
