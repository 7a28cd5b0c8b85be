#include "ui/ScrollBar.h"

namespace ui {

BOOL ScrollWindow(HWND hwnd, int, int, const RECT* rect, const RECT* clip) {
  if (!IsWindow(hwnd)) return FALSE;
  const RECT* area = clip ? clip : rect;
  return InvalidateRect(hwnd, area, FALSE);
}

}  // namespace ui
