#pragma once

#include "ui/Api.h"
#include "ui/Wnd.h"

namespace ui {

// Scroll bar numbers, with the platform's values.
inline constexpr UINT SB_LINEUP = 0;
inline constexpr UINT SB_LINELEFT = 0;
inline constexpr UINT SB_LINEDOWN = 1;
inline constexpr UINT SB_LINERIGHT = 1;
inline constexpr UINT SB_PAGEUP = 2;
inline constexpr UINT SB_PAGELEFT = 2;
inline constexpr UINT SB_PAGEDOWN = 3;
inline constexpr UINT SB_PAGERIGHT = 3;
inline constexpr UINT SB_THUMBPOSITION = 4;
inline constexpr UINT SB_THUMBTRACK = 5;
inline constexpr UINT SB_TOP = 6;
inline constexpr UINT SB_BOTTOM = 7;
inline constexpr UINT SB_ENDSCROLL = 8;
inline constexpr DWORD SBS_HORZ = 0x0000;
inline constexpr DWORD SBS_VERT = 0x0001;
inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
inline constexpr UINT AFX_IDW_HSCROLL_FIRST = 59904;
inline constexpr UINT AFX_IDW_VSCROLL_FIRST = 59920;

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};

// A scroll bar child window. Nothing is drawn by the user here: its settings are kept on the object
// and its owner reads them back; the position is clamped as the platform clamps it.
class UI_API CScrollBar : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL SetScrollInfo(const SCROLLINFO* info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const;
  int SetScrollPos(int pos, BOOL redraw = TRUE);
  int GetScrollPos() const { return info_.nPos; }
  void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
  void GetScrollRange(int* minPos, int* maxPos) const;
  int GetScrollLimit() const;
  void SetTrackPos(int pos) { info_.nTrackPos = pos; }
  void ShowScrollBar(BOOL show = TRUE);
  void OnPaint(CDC* dc) override;

 private:
  void Clamp();
  SCROLLINFO info_;
};

// Moves a window's content: headless, the affected area (or the whole client area) is invalidated.
UI_API BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect = nullptr, const RECT* clip = nullptr);

}  // namespace ui
