#pragma once

#include "GridData.h"
#include "GridHost.h"
#include "GridkitApi.h"
#include "ui/Controls.h"

#include <cstdint>
#include <string>
#include <vector>

// Keys and commands the editors use, with the platform's numbers.
namespace gridkey {
inline constexpr ui::UINT kPrior = 0x21;
inline constexpr ui::UINT kNext = 0x22;
inline constexpr ui::UINT kF5 = 0x74;
inline constexpr ui::UINT kF6 = 0x75;
inline constexpr ui::UINT kLeftControl = 0xA2;
inline constexpr ui::UINT kRightControl = 0xA3;
}  // namespace gridkey
inline constexpr ui::UINT WM_MOUSEWHEEL_GRID = 0x020A;
inline constexpr ui::UINT ID_EDIT_COPY = 0xE122;
inline constexpr ui::UINT ID_EDIT_CUT = 0xE123;
inline constexpr ui::UINT ID_EDIT_PASTE = 0xE125;
inline constexpr ui::UINT ID_EDIT_UNDO = 0xE12B;
// A refused character sounds a 1000 Hz tone for 100 ms; the host hears it as this beep type.
inline constexpr ui::UINT kGridToneBeep = 1000;
// The title of the desktop's calculator window: focus moving into it keeps the editor open.
inline constexpr const char* kCalculatorTitle = "GWK-MiniCalc";

// The text editor over a cell (control id 999). Its parent is the grid, which implements IGridHost.
class GRIDKIT_API CZellEdit : public ui::CEdit {
 public:
  enum { kControlId = 999 };
  CZellEdit() = default;
  ~CZellEdit() override;

  // Places the editor over the cell rectangle (grid coordinates) as the grid does when editing starts.
  ui::BOOL CreateOverCell(ui::CWnd* grid, const ui::RECT& cellRect, const CGrCell& cell,
                          const CGrColumn& column, ui::HFONT font, const std::string& text);

  ui::BOOL PreTranslateMessage(ui::MSG* msg) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  ui::BOOL OnChildNotify(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam,
                         ui::LRESULT* result) override;
  // Whether a command of the edit menu is available now.
  bool IsCommandEnabled(ui::UINT id) const;
  // The text changed: a growing multi-line row follows the line count.
  void OnTextUpdate();
  // Painted in the colours the grid answers to WM_CTLCOLOREDIT.
  ui::BOOL OnEraseBkgnd(ui::CDC* dc) override;
  void OnPaint(ui::CDC* dc) override;

 private:
  IGridHost* Grid() const;
  bool Zoomed() const;
  void ToGrid(ui::UINT key, ui::LPARAM flags);
  void OnKeyDown(ui::UINT key, ui::LPARAM flags);
  void OnChar(ui::UINT ch, ui::LPARAM flags);
  void OnKillFocus(ui::HWND newFocus);
  bool MoveCaret(ui::UINT key);  // the edit's own caret keys; true when something changed
  void ShiftTabStops(int from, int by);

  bool m_swallowReturnChar = false;
};

// The date editor (control id 782): the cell's time as seconds since 1970.
class GRIDKIT_API CmvkDateTimeCtrl : public ui::CWnd {
 public:
  enum { kControlId = 782 };
  ~CmvkDateTimeCtrl() override;
  ui::BOOL CreateOverCell(ui::CWnd* grid, const ui::RECT& cellRect, ui::HFONT font, int64_t time);
  void SetTime(int64_t time) { m_time = time; }
  int64_t GetTime() const { return m_time; }
  ui::BOOL PreTranslateMessage(ui::MSG*) override { return ui::FALSE; }
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  int64_t m_time = 0;
};

// The drop-down list of choice and image cells: a top-most popup drawn by itself.
class GRIDKIT_API CZellListBox : public ui::CWnd {
 public:
  CZellListBox(IGridHost* grid, const CListBoxItemList* sharedItems = nullptr);
  ~CZellListBox() override;

  IGridHost* m_pGrid;
  CGridImageList* const* m_imageLists = nullptr;
  int m_imageListCount = 0;

  // Creates the popup at a screen rectangle, with the grid's normal font.
  ui::BOOL CreatePopup(const ui::RECT& screenRect, ui::HFONT font);

  int AddString(const std::string& text);
  void GetText(int index, std::string& text) const;
  int FindString(const std::string& text) const;
  int SetCurSel(int index);
  int GetCurSel() const { return m_selected; }
  int GetCount() const;
  ui::SIZE MeasureList();
  const CListBoxItemList& Items() const;

  // The scroll strip: on when not all rows fit.
  void EnableScrollStrip(int visibleCount);
  bool IsScrollStripActive() const { return m_stripActive; }
  int FirstVisible() const { return m_firstVisible; }
  int RowHeight() const { return m_rowHeight; }
  void SetRowHeight(int height) { m_rowHeight = height; }
  ui::COLORREF RowColor(int index) const;  // the fill of a row that is not selected
  ui::COLORREF Color90() const { return m_color90; }
  ui::COLORREF Color50() const { return m_color50; }

  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnPaint(ui::CDC* dc) override;
  ui::BOOL OnEraseBkgnd(ui::CDC*) override { return ui::TRUE; }
  void OnTimer(ui::UINT_PTR id) override;

 private:
  void OnLButtonDown(ui::POINT p);
  void OnLButtonUp(ui::POINT p);
  void OnMouseMove(ui::POINT p);
  void OnKeyDown(ui::UINT key);
  int ItemAt(ui::POINT p) const;
  void ScrollBy(int items);
  void LayoutStrip();
  ui::RECT ListArea() const;  // the client area without the shadow

  CListBoxItemList m_ownItems;
  const CListBoxItemList* m_items;
  ui::COLORREF m_color90;
  ui::COLORREF m_color50;
  ui::COLORREF m_frameColor;
  int m_shadowDepth = 4;
  bool m_shadowDrawn = false;
  bool m_buttonPressed = false;
  bool m_scrollingUp = false;
  bool m_scrollingDown = false;
  int m_rowHeight = 0;
  ui::UINT_PTR m_timer = 0;
  int m_selected = -1;
  bool m_stripActive = false;
  int m_stripCount = 0;
  int m_visibleCount = 0;
  int m_firstVisible = 0;
  int m_dragFirstVisible = 0;
  double m_pixelsPerItem = 0;
  bool m_dragging = false;
  ui::POINT m_dragStart;
  ui::RECT m_thumb;
  ui::RECT m_strip;
};

// The tooltip that shows the whole text of a clipped cell.
class GRIDKIT_API CmvkTooTipCtrl : public ui::CWnd {
 public:
  enum { kTimerId = 1997 };
  ~CmvkTooTipCtrl() override;
  ui::BOOL Create(ui::CWnd* grid);
  // Hides the tip and forgets its lines; a text is split into lines, measured and placed at the mouse.
  void ShowText(const char* text);
  const std::vector<std::string>& Lines() const { return m_lines; }

  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnPaint(ui::CDC* dc) override;
  ui::BOOL OnEraseBkgnd(ui::CDC*) override { return ui::TRUE; }
  void OnTimer(ui::UINT_PTR id) override;

 private:
  std::vector<std::string> m_lines;
  ui::CFont m_font;
  uint64_t m_shownTick = 0;
  ui::POINT m_mouse{0, 0};
  bool m_mouseKnown = false;
};

// Splits a tooltip text into its lines (line breaks, tabs to multiples of 8, at most 258 characters).
GRIDKIT_API std::vector<std::string> SplitTooltipLines(const std::string& text);
