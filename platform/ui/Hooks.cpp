/*
 * Keeps a process-wide chain of keyboard and mouse hooks, newest first, and offers input messages
 * to it. RunKeyboardHooks calls the first hook that matches the current thread and kind; older
 * ones are reached when that hook calls CallNextHookEx. A mutex guards the list but is released
 * before a procedure runs, so a hook can install, remove or call other hooks without deadlock.
 */
#include "ui/Hooks.h"

#include "WindowImpl.h"
#include "ui/Panes.h"
#include "ui/Wnd.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace ui {

struct Hook {
  DWORD thread = 0;
  HOOKPROC proc = nullptr;
  int kind = WH_KEYBOARD;
};

namespace {

struct HookChain {
  std::mutex lock;
  std::vector<std::unique_ptr<Hook>> hooks;  // the latest installed first
};

HookChain& Hooks() {
  static HookChain chain;
  return chain;
}

// The thread's first hook of the kind after `after` (from the chain's start for null; of after's kind
// then); null when there is none or `after` is no longer installed.
HOOKPROC NextInputHook(HHOOK after, DWORD thread, int kind) {
  HookChain& c = Hooks();
  std::lock_guard<std::mutex> guard(c.lock);
  auto it = c.hooks.begin();
  if (after) {
    // The handle is only compared until it is found, so one that was removed simply ends the
    // chain.
    it = std::find_if(c.hooks.begin(), c.hooks.end(), [&](const auto& h) { return h.get() == after; });
    if (it == c.hooks.end()) return nullptr;
    kind = (*it)->kind;
    ++it;
  }
  for (; it != c.hooks.end(); ++it)
    if ((*it)->thread == thread && (*it)->kind == kind) return (*it)->proc;
  return nullptr;
}

// The screen point of a mouse message (the wheel's is one already).
POINT HookMessagePoint(const MSG& msg) {
  POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  if (msg.message != WM_MOUSEWHEEL && msg.hwnd) ClientToScreen(msg.hwnd, pt);
  return pt;
}

}  // namespace

DWORD GetCurrentThreadId() {
  return static_cast<DWORD>(::gettid());
}

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, os::HINSTANCE, DWORD threadId) {
  if ((idHook != WH_KEYBOARD && idHook != WH_MOUSE) || !proc) return nullptr;
  // Thread 0 stands for the calling thread here, not for every thread.
  auto hook = std::make_unique<Hook>(Hook{threadId ? threadId : GetCurrentThreadId(), proc, idHook});
  // The raw pointer is taken before the move empties hook; it serves as the handle.
  HHOOK handle = hook.get();
  HookChain& c = Hooks();
  std::lock_guard<std::mutex> guard(c.lock);
  c.hooks.insert(c.hooks.begin(), std::move(hook));
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  HookChain& c = Hooks();
  std::lock_guard<std::mutex> guard(c.lock);
  auto it = std::find_if(c.hooks.begin(), c.hooks.end(), [&](const auto& h) { return h.get() == hook; });
  if (it == c.hooks.end()) return FALSE;
  c.hooks.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  // The keyboard kind counts only for a null hook; otherwise the search takes the kind of the
  // given hook.
  HOOKPROC next = NextInputHook(hook, GetCurrentThreadId(), WH_KEYBOARD);
  return next ? next(code, wParam, lParam) : 0;
}

// Returns true when a hook answered nonzero, which by hook convention means the message is to be
// swallowed.
bool RunKeyboardHooks(const MSG& msg) {
  if (msg.message >= WM_MOUSEMOVE && msg.message <= WM_MOUSEWHEEL) {
    HOOKPROC first = NextInputHook(nullptr, GetCurrentThreadId(), WH_MOUSE);
    if (!first) return false;
    // Lives on the stack: a hook may use the structure only during the call.
    MOUSEHOOKSTRUCT info{};
    info.pt = HookMessagePoint(msg);
    info.hwnd = msg.hwnd;
    info.wHitTestCode = HTCLIENT;
    return first(HC_ACTION, msg.message, reinterpret_cast<LPARAM>(&info)) != 0;
  }
  if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_SYSKEYDOWN &&
      msg.message != WM_SYSKEYUP)
    return false;
  HOOKPROC first = NextInputHook(nullptr, GetCurrentThreadId(), WH_KEYBOARD);
  return first && first(HC_ACTION, msg.wParam, msg.lParam) != 0;
}

}  // namespace ui
