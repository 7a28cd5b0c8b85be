/*
 * Keeps one shared cursor state: the current cursor and a nesting count for the wait cursor. The
 * outermost begin saves the cursor in use, and the end that brings the count back to zero puts it
 * back, so each begin needs a matching end.
 */
#include "ui/Cursor.h"

#include "os/Module.h"
#include "ui/ResourcePictures.h"
#include "ui/Wnd.h"

namespace ui {

namespace {

struct CursorState {
  HCURSOR current = nullptr;  // null: the arrow
  HCURSOR beforeWait = nullptr;
  int waitDepth = 0;
};

CursorState& State() {
  static CursorState state;
  return state;
}

}  // namespace

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = GetCursor();
  State().current = cursor;
  return previous;
}

HCURSOR GetCursor() {
  return State().current ? State().current : LoadCursor(IDC_ARROW);
}

HCURSOR LoadFrameworkCursor(UINT id) {
  // The address of this static identifies the module this code is linked into.
  static const int anchor = 0;
  return LoadCursor(os::GetModuleOfAddress(&anchor), id);
}

void BeginWaitCursor() {
  CursorState& state = State();
  if (state.waitDepth++ == 0) state.beforeWait = GetCursor();
  state.current = LoadCursor(IDC_WAIT);
}

void EndWaitCursor() {
  CursorState& state = State();
  if (state.waitDepth == 0) return;
  if (--state.waitDepth == 0) state.current = state.beforeWait;
}

int WaitCursorDepth() {
  return State().waitDepth;
}

void CWaitCursor::Restore() {
  if (State().waitDepth > 0) State().current = LoadCursor(IDC_WAIT);
}

}  // namespace ui
