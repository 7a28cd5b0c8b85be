#include "ui/Screen.h"

#include "ui/Host.h"
#include "ui/Wnd.h"

namespace ui {
void PostQuitMessage(int code) {
  PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(code), 0);
}

int RunMessageLoop(const std::function<bool()>& idle) {
  for (;;) {
    MSG msg;
    while (PeekMessage(msg, TRUE)) {
      if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
      ProcessMessage(msg);
    }
    if (!idle || !idle()) return -1;
  }
}

int RunMessageLoop(HWND main) {
  return RunMessageLoop([main] { return IsWindow(main) && GetHost().ModalIdle(main); });
}

}  // namespace ui
