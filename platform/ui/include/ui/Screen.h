#pragma once

#include "ui/Api.h"
#include "ui/Cursor.h"
#include "ui/Defs.h"

#include <cstdint>
#include <functional>

namespace ui {

// The cursor shown over the window under the mouse is ui/Cursor.h's: a screen host sets the window's
// class cursor before it sends WM_SETCURSOR; a handler that wants another sets it there.

// When the next timer is due on the process clock (os::GetTickCount64); false without timers. A host
// that waits for input wakes up then.
UI_API bool NextTimerDue(uint64_t& due);

// True once after anything in the top-level window changed since the last call: an invalidation, a
// message other than a timer's, a paint or a question (a window shown, moved, created or destroyed,
// a control's text or state set, input). A screen host draws the window anew only then.
UI_API bool TakeRepaint(HWND top);

// Ends the message loop with the code (WM_QUIT for the thread).
UI_API void PostQuitMessage(int code);
// The program's message loop: processes messages until WM_QUIT (answers its code); whenever the
// queue is empty it asks idle, and ends with -1 when idle answers false (nothing more will come).
UI_API int RunMessageLoop(const std::function<bool()>& idle);
// The same loop with the host acting whenever the queue is empty (Host::ModalIdle with `main`); ends
// also when `main` is destroyed.
UI_API int RunMessageLoop(HWND main);

}  // namespace ui
