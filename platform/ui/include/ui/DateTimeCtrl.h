#pragma once

#include "ui/Api.h"
#include "ui/Dialog.h"
#include "ui/Wnd.h"

#include <cstdint>

namespace ui {

// The date picker's change notice to its parent (WM_NOTIFY, the control's NMHDR).
inline constexpr UINT DTN_DATETIMECHANGE = static_cast<UINT>(-759);

// A date picker: a date shown as "dd.mm.yyyy"; the arrow keys up and down step the field under the
// caret (day, month or year), left and right move the caret between the fields. Each change is
// reported to the parent with DTN_DATETIMECHANGE. Times are seconds since 1970 as os::LocalTime
// reads them; the time of day is kept through date changes.
class UI_API CDateTimeCtrl : public CWnd {
 public:
  enum Field { kDay = 0, kMonth = 1, kYear = 2 };

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // False (and nothing changes) for a time the local calendar cannot show or a year outside 1601-9999.
  BOOL SetTime(int64_t time);
  int64_t GetTime() const { return time_; }
  BOOL SetDate(int year, int month, int day);
  int GetYear() const { return year_; }
  int GetMonth() const { return month_; }
  int GetDay() const { return day_; }
  // The text shown: "dd.mm.yyyy".
  std::string GetText() const;
  Field GetField() const { return field_; }
  void SetField(Field field) { field_ = field; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint(CDC* dc) override;

 private:
  bool Apply(int year, int month, int day);
  void Step(int delta);
  void Notify();
  int year_ = 1970, month_ = 1, day_ = 1;
  int hour_ = 0, minute_ = 0, second_ = 0;
  int64_t time_ = 0;
  Field field_ = kDay;
};

// Data exchange of a date picker's time.
UI_API void DDX_DateTimeCtrl(CDataExchange* dx, int id, int64_t& time);

}  // namespace ui
