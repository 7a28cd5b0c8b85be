/*
 * Draws a list box and a combo box whose rows alternate between two shades and may hold several
 * lines of text. The constructors derive the colours from the system colours, MeasureItem sets the
 * row heights, and DrawItem paints background and text by row number and state. The combo box also
 * places its drop-down list above or below itself, wherever more rows fit. That placement is
 * started from WindowProc through the shared drop-down handling, with one flag for all combo
 * boxes.
 */
#include "DblList.h"

#include "ComboDropDown.h"

#include <algorithm>

using namespace ui;

namespace {

bool g_listPlaced = false;  // one drop-down placement per capture change, for all combo boxes

int Channel(COLORREF c, int shift) {
  // A COLORREF holds red in the lowest byte, then green, then blue, so shifts of 0, 8 and 16 match
  // the argument order of RGB.
  return static_cast<int>((c >> shift) & 0xFF);
}

COLORREF SelectionColour() {
  COLORREF window = GetSysColor(COLOR_WINDOW), highlight = GetSysColor(COLOR_HIGHLIGHT);
  int v[3];
  for (int i = 0; i < 3; ++i) {
    // Seven parts window to three parts highlight, then darkened. A window channel of 255 and a
    // highlight of 0 give 178, and 178 * 225 / 255 gives 157.
    int mixed = (7 * Channel(window, 8 * i) + 3 * Channel(highlight, 8 * i)) / 10;
    v[i] = mixed * 225 / 255;
  }
  return RGB(v[0], v[1], v[2]);
}

COLORREF LightFace(int percent) {
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  int v[3];
  for (int i = 0; i < 3; ++i) {
    int c = Channel(face, 8 * i);
    // Moves each channel the given percentage of the way to white: 240 at 50 percent becomes 240 +
    // 7 = 247. A higher percentage is lighter, and 100 is white.
    v[i] = c + (255 - c) * percent / 100;
  }
  return RGB(v[0], v[1], v[2]);
}

void DrawText(CDC& dc, const std::string& text, RECT r) {
  r = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  // DT_NOPREFIX shows an ampersand as itself instead of underlining the next letter.
  dc.DrawText(text, &r, gfx::DT_NOPREFIX);
}

}  // namespace

CDblListBox::CDblListBox()
    : m_selection(SelectionColour()),
      m_focusFrame(GetSysColor(COLOR_HIGHLIGHT)),
      m_oddRow(LightFace(90)),
      m_evenRow(LightFace(50)),
      m_disabledOdd(LightFace(65)),
      m_disabledEven(LightFace(30)) {}

void CDblListBox::MeasureItem(MEASUREITEMSTRUCT* mis) {
  std::string text = GetText(static_cast<int>(mis->itemID));
  // A positive m_lines fixes the line count; otherwise the line feeds are counted, so "a\nb" has
  // two lines.
  int lines = m_lines > 0 ? m_lines : 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  CClientDC dc(this);
  SIZE size;
  dc.GetTextExtentPoint32(text, &size);
  // The extent is that of a single line, hence the factor, with a tenth added as spacing: a height
  // of 16 and two lines give 35.
  mis->itemHeight = static_cast<UINT>(size.cy * lines * 1.1);
}

void CDblListBox::DrawItem(DRAWITEMSTRUCT* dis) {
  CDC& dc = *dis->hDC;
  bool enabled = IsWindowEnabled();
  bool selected = dis->itemState & ODS_SELECTED;
  bool odd = dis->itemID % 2;
  COLORREF back = selected  ? m_selection
                  : enabled ? (odd ? m_oddRow : m_evenRow)
                            : (odd ? m_disabledOdd : m_disabledEven);
  dc.FillSolidRect(&dis->rcItem, back);
  if (selected && (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && enabled)
    dc.FrameRect(&dis->rcItem, m_focusFrame);
  dc.SetBkMode(gfx::TRANSPARENT);
  dc.SetTextColor(enabled ? RGB(0, 0, 0) : RGB(180, 180, 180));
  // An empty list reports item -1, which arrives as a large unsigned number. The cast makes it
  // negative again, so just the background is painted.
  if (static_cast<int>(dis->itemID) >= 0) DrawText(dc, GetText(static_cast<int>(dis->itemID)), dis->rcItem);
}

// Answers 1, first item after second, for each pair without looking at the texts.
int CDblListBox::CompareItem(COMPAREITEMSTRUCT*) {
  return 1;
}

BOOL CDblListBox::OnEraseBkgnd(CDC* dc) {
  RECT client;
  GetClientRect(&client);
  if (IsWindowEnabled()) {
    // Continues the stripes below the last row: with three items the next row would be number 3,
    // an odd one.
    if (dc) dc->FillSolidRect(&client, GetCount() % 2 ? m_oddRow : m_evenRow);
  } else {
    if (GetCount() == 0) AddString("");
    if (dc) dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  }
  return TRUE;
}

CDblComboBox::CDblComboBox()
    : m_selection(SelectionColour()), m_oddRow(LightFace(85)), m_evenRow(LightFace(50)) {}

void CDblComboBox::MeasureItem(MEASUREITEMSTRUCT* mis) {
  // Without a fixed line count, each row is measured in the font of the drop-down list, which
  // DrawItem also uses.
  if ((GetStyle() & CBS_OWNERDRAWVARIABLE) && m_lines < 1) {
    COMBOBOXINFO info;
    GetComboBoxInfo(&info);
    CClientDC dc(this);
    if (HFONT font = reinterpret_cast<HFONT>(ui::SendMessage(info.hwndList, WM_GETFONT, 0, 0)))
      dc.SelectFont(font);
    RECT r{0, 0, 10000, 0};
    dc.DrawText(GetLBText(static_cast<int>(mis->itemID)), &r, gfx::DT_CALCRECT | gfx::DT_NOPREFIX);
    // DT_CALCRECT draws nothing and just sets the rectangle's height. The 4 makes up for the two
    // pixels DrawText leaves free at top and bottom.
    mis->itemHeight = static_cast<UINT>(r.Height() + 4);
  } else {
    // The height preset in the structure is that of one line; a line count below 1 counts as 1.
    mis->itemHeight *= static_cast<UINT>(std::max(m_lines, 1));
  }
}

void CDblComboBox::DrawItem(DRAWITEMSTRUCT* dis) {
  CDC& dc = *dis->hDC;
  COLORREF back;
  if (!IsWindowEnabled()) {
    back = GetSysColor(COLOR_BTNFACE);
    dc.SetTextColor(RGB(40, 40, 40));
  } else {
    // The order matters: a selected item keeps the selection colour in the edit field too, and the
    // stripes apply to list rows alone.
    back = (dis->itemState & ODS_SELECTED)       ? m_selection
           : (dis->itemState & ODS_COMBOBOXEDIT) ? RGB(255, 255, 255)
           : (dis->itemID % 2)                   ? m_oddRow
                                                 : m_evenRow;
    dc.SetTextColor(RGB(0, 0, 0));
  }
  dc.FillSolidRect(&dis->rcItem, back);
  COMBOBOXINFO info;
  GetComboBoxInfo(&info);
  HFONT previous = nullptr;
  if (HFONT font = reinterpret_cast<HFONT>(ui::SendMessage(info.hwndList, WM_GETFONT, 0, 0)))
    previous = dc.SelectFont(font);
  dc.SetBkMode(gfx::TRANSPARENT);
  if (static_cast<int>(dis->itemID) >= 0) DrawText(dc, GetLBText(static_cast<int>(dis->itemID)), dis->rcItem);
  // The caller's device context gets its former font back.
  if (previous) dc.SelectFont(previous);
}

int CDblComboBox::CompareItem(COMPAREITEMSTRUCT*) {
  return 1;
}

void CDblComboBox::PlaceList() {
  int n = GetCount();
  if (n <= 0) return;
  COMBOBOXINFO info;
  GetComboBoxInfo(&info);
  RECT list, combo;
  ui::GetWindowRect(info.hwndList, list);
  GetWindowRect(&combo);
  MONITORINFO monitor;
  GetMonitorInfo(MonitorFromPoint(POINT{list.left, list.top}, MONITOR_DEFAULTTONEAREST), monitor);
  // Both candidate rectangles start two pixels high and grow by the rows that still fit on the
  // monitor.
  RECT down{combo.left, combo.bottom, combo.right, combo.bottom + 2};
  RECT up{combo.left, combo.top - 2, combo.right, combo.top};
  int downCount = 0, upCount = 0;
  for (int i = 0; i < n; ++i) {
    int h = GetItemHeight(i);
    // From 902 with a monitor bottom of 1000 and rows of 20, four rows fit and end at 982; a fifth
    // would reach 1002.
    if (down.bottom + h < monitor.rcMonitor.bottom) {
      down.bottom += h;
      ++downCount;
    }
    if (up.top - h > monitor.rcMonitor.top) {
      up.top -= h;
      ++upCount;
    }
  }
  // On a tie the list opens downwards, as it does when all rows fit on both sides.
  const RECT& r = upCount > downCount ? up : down;
  ui::SetWindowPos(info.hwndList, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER);
}

// For CB_SHOWDROPDOWN the base class acts first, so PlaceList has the last word on the list's
// rectangle. A list opened by a click is placed before the base class handles the colouring
// message.
LRESULT CDblComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return toolshelf::DropDownWindowProc(*this, message, wParam, lParam, g_listPlaced, [this] { PlaceList(); });
}
