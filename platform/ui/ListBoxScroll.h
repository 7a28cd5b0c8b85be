#pragma once

#include "WindowImpl.h"

namespace ui {

class CDC;

// Scrolling of list boxes: the first item shown (ControlState::topIndex) and, with WS_VSCROLL while
// the items do not fit, a vertical bar at the right of the client area, drawn and used as the
// platform's (arrows, track, thumb).
namespace listscroll {

int BarWidth(HWND hwnd);  // 0 when no bar shows
int MaxTop(HWND hwnd);
void SetTop(HWND hwnd, int top);  // kept in range; repaints on a change
void EnsureVisible(HWND hwnd, int index);
// A WM_VSCROLL code (SB_...), with the thumb's item for SB_THUMBPOSITION and SB_THUMBTRACK.
void Scroll(HWND hwnd, UINT code, int thumb);
// Mouse on the bar: true when the point is the bar's (a press scrolls or starts dragging the thumb).
bool Press(HWND hwnd, POINT point);
bool Drag(HWND hwnd, POINT point);  // true while the thumb is dragged
bool Release(HWND hwnd);
void DrawBar(HWND hwnd, CDC& dc);

}  // namespace listscroll
}  // namespace ui
