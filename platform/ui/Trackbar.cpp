// The trackbar ("msctls_trackbar32"): a position within a range, shown as a thumb on a channel. A drag
// of the thumb, an arrow or page key, Home, End or the wheel moves it; each move goes to the parent as
// WM_HSCROLL, followed by TB_ENDTRACK when the button or the key is released (the wheel's at once).
#include "WindowImpl.h"
#include "ui/Gdi.h"

#include <algorithm>

namespace ui {

namespace {

constexpr int kTrackbarMargin = 6;  // the channel's inset at both ends, half the thumb
// Scroll codes of the platform the keys send.
constexpr UINT kTrackbarPageUp = 2;
constexpr UINT kTrackbarPageDown = 3;
constexpr UINT kTrackbarTop = 6;
constexpr UINT kTrackbarBottom = 7;

// A page is a fifth of the range, as the platform's default.
int TrackbarPage(const ControlState& c) {
  return std::max(1, (c.upper - c.lower) / 5);
}

int TrackbarClamp(const ControlState& c, int value) {
  return std::clamp(value, c.lower, std::max(c.lower, c.upper));
}

// The position under x (client coordinates) along the channel.
int TrackbarPosAt(HWND bar, int x) {
  RECT client;
  GetClientRect(bar, client);
  const int length = std::max(1, client.Width() - 2 * kTrackbarMargin);
  const int span = std::max(0, bar->ctl.upper - bar->ctl.lower);
  const int offset = std::clamp(x - kTrackbarMargin, 0, length);
  return bar->ctl.lower + (offset * span + length / 2) / length;
}

void TrackbarNotify(HWND bar, UINT code) {
  if (HWND parent = GetParent(bar))
    SendMessage(parent, WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(bar->ctl.pos)),
                reinterpret_cast<LPARAM>(bar));
}

void TrackbarMove(HWND bar, int pos, UINT code) {
  bar->ctl.pos = TrackbarClamp(bar->ctl, pos);
  InvalidateRect(bar, nullptr, TRUE);
  TrackbarNotify(bar, code);
}

void TrackbarPaint(HWND bar, CDC& dc) {
  RECT client;
  GetClientRect(bar, client);
  dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  const int middle = client.Height() / 2;
  RECT channel{kTrackbarMargin, middle - 2, client.right - kTrackbarMargin, middle + 2};
  dc.FillSolidRect(&channel, RGB(231, 234, 234));
  dc.FrameRect(&channel, RGB(214, 214, 214));
  const ControlState& c = bar->ctl;
  const int length = std::max(1, client.Width() - 2 * kTrackbarMargin);
  const int span = std::max(1, c.upper - c.lower);
  const int x = kTrackbarMargin + (c.pos - c.lower) * length / span;
  RECT thumb{x - kTrackbarMargin / 2 - 1, middle - 8, x + kTrackbarMargin / 2 + 1, middle + 8};
  dc.FillSolidRect(&thumb, IsWindowEnabled(bar) ? RGB(0, 120, 215) : RGB(204, 204, 204));
  if (GetFocus() == bar) DrawFocusFrame(dc, client);
}

}  // namespace

LRESULT TrackbarProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  ControlState& c = hwnd->ctl;
  switch (message) {
    case TBM_SETRANGE:
      c.lower = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(l)));
      c.upper = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(l)));
      c.pos = TrackbarClamp(c, c.pos);
      if (w) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
      (message == TBM_SETRANGEMIN ? c.lower : c.upper) = static_cast<int>(l);
      c.pos = TrackbarClamp(c, c.pos);
      if (w) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_GETRANGEMIN:
      return c.lower;
    case TBM_GETRANGEMAX:
      return c.upper;
    case TBM_SETPOS:
      c.pos = TrackbarClamp(c, static_cast<int>(l));
      if (w) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_GETPOS:
      return c.pos;
    case TBM_SETTICFREQ:
      c.ticFrequency = std::max(1, static_cast<int>(static_cast<intptr_t>(w)));
      return 0;
    case TBM_GETTICFREQ:
      return c.ticFrequency;
    case WM_LBUTTONDOWN:
      if (IsWindowEnabled(hwnd)) {
        SetFocus(hwnd);
        c.pushed = true;
        SetCapture(hwnd);
        TrackbarMove(hwnd, TrackbarPosAt(hwnd, GET_X_LPARAM(l)), TB_THUMBTRACK);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (c.pushed) TrackbarMove(hwnd, TrackbarPosAt(hwnd, GET_X_LPARAM(l)), TB_THUMBTRACK);
      return 0;
    case WM_LBUTTONUP:
      if (c.pushed) {
        c.pushed = false;
        ReleaseCapture();
        TrackbarNotify(hwnd, TB_ENDTRACK);
      }
      return 0;
    case WM_CAPTURECHANGED:
      c.pushed = false;
      return 0;
    case WM_KEYDOWN:
      if (w == VK_LEFT || w == VK_DOWN) TrackbarMove(hwnd, c.pos - 1, TB_LINEUP);
      if (w == VK_RIGHT || w == VK_UP) TrackbarMove(hwnd, c.pos + 1, TB_LINEDOWN);
      if (w == VK_PRIOR) TrackbarMove(hwnd, c.pos - TrackbarPage(c), kTrackbarPageUp);
      if (w == VK_NEXT) TrackbarMove(hwnd, c.pos + TrackbarPage(c), kTrackbarPageDown);
      if (w == VK_HOME) TrackbarMove(hwnd, c.lower, kTrackbarTop);
      if (w == VK_END) TrackbarMove(hwnd, c.upper, kTrackbarBottom);
      return 0;
    case WM_KEYUP:
      if (w >= VK_PRIOR && w <= VK_DOWN) TrackbarNotify(hwnd, TB_ENDTRACK);
      return 0;
    case WM_MOUSEWHEEL: {
      // A notch up moves towards the lower end, as the platform's.
      const int notches = static_cast<int16_t>(HIWORD(w)) / 120;
      if (notches) {
        TrackbarMove(hwnd, c.pos - notches, notches > 0 ? TB_LINEUP : TB_LINEDOWN);
        TrackbarNotify(hwnd, TB_ENDTRACK);
      }
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      if (w) TrackbarPaint(hwnd, *reinterpret_cast<CDC*>(w));
      return 0;
    default:
      return DefaultProc(hwnd, message, w, l);
  }
}

}  // namespace ui
