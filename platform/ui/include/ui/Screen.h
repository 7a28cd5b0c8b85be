#pragma once

#include "ui/Api.h"
#include "ui/Defs.h"

#include <cstdint>

namespace ui {

// The cursor shown over the window under the mouse. A screen host sets the window's class cursor
// before it sends WM_SETCURSOR; a handler that wants another sets it here.
UI_API HCURSOR SetCursor(HCURSOR cursor);
UI_API HCURSOR GetCursor();

// When the next timer is due on the process clock (os::GetTickCount64); false without timers. A host
// that waits for input wakes up then.
UI_API bool NextTimerDue(uint64_t& due);

// The program's message loop: processes messages and, whenever the queue is empty, lets the host act
// (Host::ModalIdle with `main`). Ends when `main` is destroyed, WM_QUIT arrives or the host has
// nothing more to do.
UI_API void RunMessageLoop(HWND main);

}  // namespace ui
