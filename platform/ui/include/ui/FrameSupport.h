#pragma once

#include "ui/Api.h"
#include "ui/Defs.h"

#include <string>
#include <string_view>
#include <vector>

// What a main frame needs of the window system beyond plain windows: the maximised size, window
// placement, full screen, dropped files and pop-up menus built at run time.
namespace ui {

inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_SETTINGCHANGE = 0x001A;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

struct MINMAXINFO {
  POINT ptReserved{};
  POINT ptMaxSize{};
  POINT ptMaxPosition{};
  POINT ptMinTrackSize{};
  POINT ptMaxTrackSize{};
};

// The rectangle a window needs around a client rectangle: grown by the frame border for a window
// with a sizing frame, by the caption for one with a caption.
UI_API BOOL AdjustWindowRectEx(RECT& rect, DWORD style, BOOL menu, DWORD exStyle);

inline constexpr UINT WPF_SETMINPOSITION = 0x0001;
struct WINDOWPLACEMENT {
  UINT flags = 0;
  UINT showCmd = 0;
  POINT ptMinPosition{};
  POINT ptMaxPosition{};
  RECT rcNormalPosition{};
};
// Setting moves the window to its normal rectangle (parent coordinates) and shows it as asked;
// the placement is kept with the window until it is destroyed.
UI_API BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT& placement);
UI_API BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT& placement);

// Full screen: the frame covers its monitor and the listed bars are hidden; leaving restores the
// frame's rectangle and shows the bars again.
class UI_API CFullScreenImpl {
 public:
  bool IsFullScreen() const { return on_; }
  void ShowFullScreen(HWND frame, const std::vector<HWND>& bars);
  void RestoreState();

 private:
  bool on_ = false;
  HWND frame_ = nullptr;
  RECT before_{};
  std::vector<HWND> hidden_;
};

// Files dropped on a window: the drop handle travels in WM_DROPFILES's wParam. DragQueryFile with
// index 0xFFFFFFFF gives the count; otherwise it fills the name and gives its length (0 for a
// bad index).
struct CDropFiles {
  std::vector<std::string> files;
  POINT point{};
  bool finished = false;
};
using HDROP = CDropFiles*;
UI_API UINT DragQueryFile(HDROP drop, UINT index, std::string& name);
UI_API void DragFinish(HDROP drop);

// Pop-up menus built at run time: a sub-menu appended to a menu (owned by it), and a sub-menu
// inserted before a position.
UI_API HMENU AppendPopup(HMENU menu, std::string_view text);
// Removes every sub-menu whose first item has one of the ids; the number removed.
UI_API int RemoveSubMenusStartingWith(HMENU menu, const std::vector<UINT>& ids);

}  // namespace ui
