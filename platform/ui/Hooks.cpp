#include "ui/Hooks.h"

#include "WindowImpl.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace ui {

struct Hook {
  DWORD thread = 0;
  HOOKPROC proc = nullptr;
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

// The thread's first hook after `after` (from the chain's start for null); null when there is none or
// `after` is no longer installed.
HOOKPROC NextKeyboardHook(HHOOK after, DWORD thread) {
  HookChain& c = Hooks();
  std::lock_guard<std::mutex> guard(c.lock);
  auto it = c.hooks.begin();
  if (after) {
    it = std::find_if(c.hooks.begin(), c.hooks.end(), [&](const auto& h) { return h.get() == after; });
    if (it == c.hooks.end()) return nullptr;
    ++it;
  }
  for (; it != c.hooks.end(); ++it)
    if ((*it)->thread == thread) return (*it)->proc;
  return nullptr;
}

}  // namespace

DWORD GetCurrentThreadId() {
  return static_cast<DWORD>(::gettid());
}

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, os::HINSTANCE, DWORD threadId) {
  if (idHook != WH_KEYBOARD || !proc) return nullptr;
  auto hook = std::make_unique<Hook>(Hook{threadId ? threadId : GetCurrentThreadId(), proc});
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
  HOOKPROC next = NextKeyboardHook(hook, GetCurrentThreadId());
  return next ? next(code, wParam, lParam) : 0;
}

bool RunKeyboardHooks(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_SYSKEYDOWN &&
      msg.message != WM_SYSKEYUP)
    return false;
  HOOKPROC first = NextKeyboardHook(nullptr, GetCurrentThreadId());
  return first && first(HC_ACTION, msg.wParam, msg.lParam) != 0;
}

}  // namespace ui
