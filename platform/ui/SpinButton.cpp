// The up-down control ("msctls_updown32"): a position within a range, stepped by its two arrows, and
// an optional buddy edit that shows the position.
#include "WindowImpl.h"
#include "ui/Gdi.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace ui {

namespace {

int SpinClamp(const ControlState& c, int value) {
  return std::clamp(value, std::min(c.lower, c.upper), std::max(c.lower, c.upper));
}

bool SpinShowsInBuddy(HWND spin) {
  return (spin->style & UDS_SETBUDDYINT) && IsWindow(spin->ctl.buddy);
}

void SpinWriteBuddy(HWND spin) {
  if (SpinShowsInBuddy(spin)) SetWindowText(spin->ctl.buddy, std::to_string(spin->ctl.pos));
}

// The buddy's number becomes the position; false when its text is no number within the range, which
// leaves the position as it was.
bool SpinReadBuddy(HWND spin) {
  if (!SpinShowsInBuddy(spin)) return true;
  std::string text = GetWindowText(spin->ctl.buddy);
  const char* first = text.data();
  const char* last = first + text.size();
  while (first < last && *first == ' ') ++first;
  while (last > first && last[-1] == ' ') --last;
  int value = 0;
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || first == last || SpinClamp(spin->ctl, value) != value)
    return false;
  spin->ctl.pos = value;
  return true;
}

// One step towards the upper end of the range (up) or the lower end (down), from what the buddy shows.
void SpinStep(HWND spin, bool up) {
  ControlState& c = spin->ctl;
  SpinReadBuddy(spin);
  int towardsUpper = c.upper >= c.lower ? 1 : -1;
  c.pos = SpinClamp(c, c.pos + (up ? towardsUpper : -towardsUpper));
  SpinWriteBuddy(spin);
  InvalidateRect(spin, nullptr, TRUE);
}

// With UDS_ALIGNRIGHT the control takes the right end of its buddy, as high as the buddy.
void SpinAlign(HWND spin) {
  HWND buddy = spin->ctl.buddy;
  if (!(spin->style & UDS_ALIGNRIGHT) || !IsWindow(buddy) || buddy->parent != spin->parent) return;
  RECT b = buddy->rect;
  int width = spin->rect.Width();
  MoveWindow(buddy, b.left, b.top, std::max(0, b.Width() - width), b.Height(), TRUE);
  MoveWindow(spin, b.right - width, b.top, width, b.Height(), TRUE);
}

HWND SpinSetBuddy(HWND spin, HWND buddy) {
  HWND old = spin->ctl.buddy;
  if (IsWindow(old) && old->ctl.spin == spin) old->ctl.spin = nullptr;
  spin->ctl.buddy = IsWindow(buddy) ? buddy : nullptr;
  if (spin->ctl.buddy) {
    spin->ctl.buddy->ctl.spin = spin;
    SpinAlign(spin);
  }
  return IsWindow(old) ? old : nullptr;
}

void SpinArrow(CDC& dc, const RECT& half, bool up, COLORREF colour) {
  // A triangle of four rows, pointing up or down, in the middle of its half.
  int cx = (half.left + half.right) / 2;
  int top = (half.top + half.bottom) / 2 - 2;
  for (int row = 0; row < 4; ++row) {
    int reach = up ? row : 3 - row;
    RECT line{cx - reach, top + row, cx + reach + 1, top + row + 1};
    dc.FillSolidRect(&line, colour);
  }
}

void SpinPaint(HWND spin, CDC& dc) {
  RECT client;
  GetClientRect(spin, client);
  int middle = client.Height() / 2;
  const RECT halves[2] = {{client.left, client.top, client.right, client.top + middle},
                          {client.left, client.top + middle, client.right, client.bottom}};
  COLORREF arrow = GetSysColor(IsWindowEnabled(spin) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (int i = 0; i < 2; ++i) {
    dc.FillSolidRect(&halves[i], RGB(225, 225, 225));
    dc.FrameRect(&halves[i], RGB(173, 173, 173));
    SpinArrow(dc, halves[i], i == 0, arrow);
  }
}

}  // namespace

void AttachSpinBuddy(HWND spin) {
  // The platform's range until one is set: 100 at the lower end, 0 at the upper.
  spin->ctl.lower = 100;
  spin->ctl.upper = 0;
  spin->ctl.pos = 0;
  if (!(spin->style & UDS_AUTOBUDDY) || !spin->parent) return;
  const std::vector<HWND>& siblings = spin->parent->children;
  auto it = std::find(siblings.begin(), siblings.end(), spin);
  if (it != siblings.begin() && it != siblings.end()) SpinSetBuddy(spin, *(it - 1));
}

constexpr UINT_PTR kSpinRepeatTimer = 1;
constexpr UINT kSpinFirstRepeatMs = 400;
constexpr UINT kSpinRepeatMs = 80;

LRESULT SpinProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  ControlState& c = hwnd->ctl;
  switch (message) {
    case UDM_SETRANGE:
      c.upper = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(l)));
      c.lower = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(l)));
      c.pos = SpinClamp(c, c.pos);
      return 0;
    case UDM_SETRANGE32:
      c.lower = static_cast<int>(static_cast<intptr_t>(w));
      c.upper = static_cast<int>(l);
      c.pos = SpinClamp(c, c.pos);
      return 0;
    case UDM_GETRANGE:
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(c.upper), static_cast<WORD>(c.lower)));
    case UDM_GETRANGE32:
      if (w) *reinterpret_cast<int*>(w) = c.lower;
      if (l) *reinterpret_cast<int*>(l) = c.upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = c.pos;
      int wanted = message == UDM_SETPOS ? static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(l)))
                                         : static_cast<int>(l);
      c.pos = SpinClamp(c, wanted);
      SpinWriteBuddy(hwnd);
      return old;
    }
    case UDM_GETPOS: {
      bool read = SpinReadBuddy(hwnd);
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(c.pos), read ? 0 : 1));
    }
    case UDM_GETPOS32: {
      bool read = SpinReadBuddy(hwnd);
      if (l) *reinterpret_cast<BOOL*>(l) = read ? FALSE : TRUE;
      return c.pos;
    }
    case UDM_SETBUDDY:
      return reinterpret_cast<LRESULT>(SpinSetBuddy(hwnd, reinterpret_cast<HWND>(w)));
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(IsWindow(c.buddy) ? c.buddy : nullptr);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (IsWindowEnabled(hwnd)) {
        // A held button steps on, after a pause, as the desktops' arrows do.
        RECT client;
        GetClientRect(hwnd, client);
        const bool up = GET_Y_LPARAM(l) < client.Height() / 2;
        c.pushed = true;
        c.check = up ? 1 : 2;  // the half held
        SetCapture(hwnd);
        SpinStep(hwnd, up);
        SetTimer(hwnd, kSpinRepeatTimer, kSpinFirstRepeatMs);
      }
      return 0;
    case WM_TIMER:
      if (w == kSpinRepeatTimer && c.pushed) {
        SetTimer(hwnd, kSpinRepeatTimer, kSpinRepeatMs);
        SpinStep(hwnd, c.check == 1);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (c.pushed) {
        c.pushed = false;
        KillTimer(hwnd, kSpinRepeatTimer);
        if (message == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_KEYDOWN:
      if ((hwnd->style & UDS_ARROWKEYS) && (w == VK_UP || w == VK_DOWN)) SpinStep(hwnd, w == VK_UP);
      return 0;
    case WM_DESTROY:
      SpinSetBuddy(hwnd, nullptr);
      return 0;
    case WM_PAINT:
      if (w) SpinPaint(hwnd, *reinterpret_cast<CDC*>(w));
      return 0;
    default:
      return DefaultProc(hwnd, message, w, l);
  }
}

}  // namespace ui
