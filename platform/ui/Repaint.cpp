#include "WindowImpl.h"
#include "ui/FrameSupport.h"
#include "ui/Screen.h"
#include "ui/Wnd.h"

namespace ui {

namespace {

int& RepaintPaintDepth() {
  static int depth = 0;
  return depth;
}

}  // namespace

PaintPass::PaintPass() {
  ++RepaintPaintDepth();
}

PaintPass::~PaintPass() {
  --RepaintPaintDepth();
}

void MarkRepaint(HWND hwnd) {
  if (RepaintPaintDepth() > 0 || !IsWindow(hwnd)) return;
  if (hwnd->redrawOff) return;
  while (hwnd->parent) {
    hwnd = hwnd->parent;
    if (hwnd->redrawOff) return;
  }
  hwnd->repaint = true;
}

bool IsQuietMessage(UINT message) {
  switch (message) {
    case WM_TIMER:
    case WM_SETREDRAW:  // marks by itself when switched on
    case WM_PAINT:
    case WM_ERASEBKGND:
    case WM_NCPAINT:
    case WM_PRINTCLIENT:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETFONT:
    case WM_GETICON:
    case WM_GETDLGCODE:
    case WM_GETMINMAXINFO:
    case WM_NCHITTEST:
    case WM_SETCURSOR:
    case WM_QUERYUISTATE:
    case EM_GETSEL:
    case EM_GETMODIFY:
    case BM_GETCHECK:
    case CB_GETCURSEL:
    case LB_GETCURSEL:
    case LB_GETCOUNT:
    case PBM_GETPOS:
      return true;
    default:
      return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
  }
}

bool TakeRepaint(HWND top) {
  if (!IsWindow(top)) return false;
  const bool repaint = top->repaint;
  top->repaint = false;
  return repaint;
}

}  // namespace ui
