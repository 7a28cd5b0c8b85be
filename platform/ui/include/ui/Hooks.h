#pragma once

#include "os/Module.h"
#include "ui/Api.h"
#include "ui/Defs.h"

namespace ui {

// Thread keyboard and mouse hooks: when the message loop takes a key message (WM_KEYDOWN ...
// WM_SYSKEYUP) from the queue of the thread, its keyboard hooks see it first, the latest installed
// first, with the code HC_ACTION, the virtual key and the key message's lParam (bit 31 set on
// release); a mouse message (WM_MOUSEMOVE ... WM_MOUSEWHEEL) goes to its mouse hooks with the message
// and a MOUSEHOOKSTRUCT* (screen point, window). A hook passes the event on with CallNextHookEx; a hook
// answering non-zero drops the message.
inline constexpr int WH_KEYBOARD = 2;
inline constexpr int WH_MOUSE = 7;
inline constexpr int HC_ACTION = 0;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
struct MOUSEHOOKSTRUCT {
  POINT pt;
  HWND hwnd = nullptr;
  UINT wHitTestCode = 0;
  uintptr_t dwExtraInfo = 0;
};
struct Hook;
using HHOOK = Hook*;

UI_API DWORD GetCurrentThreadId();
// Only WH_KEYBOARD and WH_MOUSE hooks of a thread (0: the calling thread); null for anything else.
UI_API HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, os::HINSTANCE module, DWORD threadId);
UI_API BOOL UnhookWindowsHookEx(HHOOK hook);
// The next hook of the chain after `hook` (0 when there is none or `hook` is no longer installed).
UI_API LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

}  // namespace ui
