#include "ui/Screen.h"

#include "ui/Host.h"
#include "ui/Wnd.h"

namespace ui {
namespace {
HCURSOR& Current() {
  static HCURSOR cursor = nullptr;
  return cursor;
}
}  // namespace

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = Current();
  Current() = cursor;
  return old;
}

HCURSOR GetCursor() {
  return Current();
}

void RunMessageLoop(HWND main) {
  while (IsWindow(main)) {
    MSG msg;
    if (PeekMessage(msg, TRUE)) {
      if (msg.message == WM_QUIT) return;
      ProcessMessage(msg);
      continue;
    }
    if (!GetHost().ModalIdle(main)) return;
  }
}

}  // namespace ui
