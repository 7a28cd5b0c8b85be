#pragma once

#include "ui/Api.h"
#include "ui/Defs.h"

namespace ui {

// The cursor the host shows now (the arrow until one is set); SetCursor answers the previous one.
UI_API HCURSOR SetCursor(HCURSOR cursor);
UI_API HCURSOR GetCursor();
// A cursor of the framework's own resources (0x7904: the horizontal split bar); null when missing.
UI_API HCURSOR LoadFrameworkCursor(UINT id);

// The wait cursor over long operations. Calls nest: the cursor shown before the first Begin comes
// back with the last End; an End without Begin changes nothing.
UI_API void BeginWaitCursor();
UI_API void EndWaitCursor();
// Whether a wait cursor is shown (the nesting depth).
UI_API int WaitCursorDepth();

// The wait cursor for the life of the object.
class UI_API CWaitCursor {
 public:
  CWaitCursor() { BeginWaitCursor(); }
  ~CWaitCursor() { EndWaitCursor(); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  // Shows the wait cursor again after something else set a cursor while the object lives.
  void Restore();
};

}  // namespace ui
