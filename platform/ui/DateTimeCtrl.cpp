/*
 * Shows a date as day, month and year fields; the left and right arrows pick a field, up and down
 * step it. Steps and SetDate both go through Apply, which checks the calendar range and builds a
 * timestamp. SetTime then derives all the stored fields from that timestamp, so they agree with
 * it. A successful step also notifies the parent.
 */
#include "ui/DateTimeCtrl.h"

#include "os/Clock.h"

#include <cstdio>
#include <ctime>

namespace ui {

namespace {

bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Steps a value inside [low, high], wrapping at both ends.
int Wrap(int value, int delta, int low, int high) {
  int span = high - low + 1;
  // The remainder takes the sign of the dividend, so span is added before the second one. Stepping
  // day 1 by -1 in a 31-day month gives (-1 + 31) % 31 = 30, hence day 31.
  return low + ((value - low + delta) % span + span) % span;
}

}  // namespace

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CWnd::Create("SysDateTimePick32", "", style, rect, parent, id)) return FALSE;
  // Comes after the window is created so that SetTime can also set its text.
  SetTime(os::GetSystemTime());
  return TRUE;
}

BOOL CDateTimeCtrl::SetTime(int64_t time) {
  std::tm tm{};
  if (!os::LocalTime(time, tm)) return FALSE;
  int year = tm.tm_year + 1900;
  // Both checks come before the first assignment, so a rejected time leaves the previous date
  // intact.
  if (year < 1601 || year > 9999) return FALSE;
  hour_ = tm.tm_hour;
  minute_ = tm.tm_min;
  second_ = tm.tm_sec;
  year_ = year;
  month_ = tm.tm_mon + 1;
  day_ = tm.tm_mday;
  time_ = time;
  if (m_hWnd) {
    SetWindowText(GetText());
    Invalidate();
  }
  return TRUE;
}

BOOL CDateTimeCtrl::SetDate(int year, int month, int day) {
  return Apply(year, month, day) ? TRUE : FALSE;
}

bool CDateTimeCtrl::Apply(int year, int month, int day) {
  // The month test must precede the day test, because DaysInMonth indexes its table with month -
  // 1.
  if (year < 1601 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  // Passes the stored time of day along, so a date change does not reset it to midnight.
  int64_t time = os::MakeLocalTime(year, month, day, hour_, minute_, second_);
  if (time == -1) return false;
  return SetTime(time) != FALSE;
}

std::string CDateTimeCtrl::GetText() const {
  char text[16];
  // The remainders cap the field widths, so the ten characters and terminator fit the buffer.
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", day_ % 100, month_ % 100, year_ % 10000);
  return text;
}

void CDateTimeCtrl::Step(int delta) {
  int year = year_, month = month_, day = day_;
  switch (field_) {
    case kDay:
      day = Wrap(day, delta, 1, DaysInMonth(year, month));
      break;
    case kMonth:
      month = Wrap(month, delta, 1, 12);
      break;
    case kYear:
      // Unlike day and month, the year does not wrap: stepping up from 9999 is refused by Apply,
      // and no notification goes out.
      year += delta;
      break;
  }
  // A day the new month does not have becomes its last day.
  if (year >= 1601 && year <= 9999 && day > DaysInMonth(year, month)) day = DaysInMonth(year, month);
  if (Apply(year, month, day)) Notify();
}

void CDateTimeCtrl::Notify() {
  CWnd* parent = GetParent();
  if (!parent) return;
  NMHDR header;
  header.hwndFrom = m_hWnd;
  header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  header.code = DTN_DATETIMECHANGE;
  parent->SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

LRESULT CDateTimeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      // Keeps a dialog from using the arrow keys to move the focus between controls.
      return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_UP:
          Step(1);
          return 0;
        case VK_DOWN:
          Step(-1);
          return 0;
        case VK_LEFT:
          // Relies on the day, month, year order of the field values, which OnPaint also compares
          // with its part index.
          field_ = static_cast<Field>(field_ == kDay ? kYear : field_ - 1);
          Invalidate();
          return 0;
        case VK_RIGHT:
          field_ = static_cast<Field>(field_ == kYear ? kDay : field_ + 1);
          Invalidate();
          return 0;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CDateTimeCtrl::OnPaint(CDC* dc) {
  if (!dc) return;
  RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, GetSysColor(IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE));
  dc->FrameRect(&client, GetSysColor(COLOR_BTNSHADOW));
  if (CFont* font = GetFont()) dc->SelectObject(font);
  dc->SetBkMode(gfx::TRANSPARENT);
  // Day, month and year one after another; the field under the caret highlighted while focused.
  std::string text = GetText();
  // The offsets follow the fixed layout from GetText: 05.03.2024 splits into 05, 03 and 2024.
  const std::string parts[3] = {text.substr(0, 2), text.substr(3, 2), text.substr(6)};
  bool focused = CWnd::GetFocus() == this;
  int x = client.left + 3;
  for (int i = 0; i < 3; ++i) {
    SIZE size = dc->GetTextExtent(parts[i]);
    RECT cell{x, client.top + 2, x + size.cx, client.bottom - 2};
    bool current = focused && i == field_;
    if (current) dc->FillSolidRect(&cell, GetSysColor(COLOR_HIGHLIGHT));
    dc->SetTextColor(GetSysColor(current ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc->DrawText(parts[i], &cell, gfx::DT_LEFT | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
    x += size.cx;
    if (i < 2) {
      SIZE dot = dc->GetTextExtent(".");
      RECT sep{x, client.top + 2, x + dot.cx, client.bottom - 2};
      dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
      dc->DrawText(".", &sep, gfx::DT_LEFT | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
      x += dot.cx;
    }
  }
}

void DDX_DateTimeCtrl(CDataExchange* dx, int id, int64_t& time) {
  HWND hwnd = dx->PrepareCtrl(id);
  auto* control = dynamic_cast<CDateTimeCtrl*>(CWnd::FromHandlePermanent(hwnd));
  // If the id belongs to another kind of control, the caller's time stays unchanged.
  if (!control) return;
  if (dx->m_bSaveAndValidate)
    time = control->GetTime();
  else
    control->SetTime(time);
}

}  // namespace ui
