#pragma once

#include "ui/Controls.h"
#include "ui/Gdi.h"
#include "ui/Wnd.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// ---- Scroll bars.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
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
inline constexpr UINT SB_LEFT = 6;
inline constexpr UINT SB_BOTTOM = 7;
inline constexpr UINT SB_RIGHT = 7;
inline constexpr UINT SB_ENDSCROLL = 8;
inline constexpr UINT SIF_RANGE = 0x1;
inline constexpr UINT SIF_PAGE = 0x2;
inline constexpr UINT SIF_POS = 0x4;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x8;
inline constexpr UINT SIF_TRACKPOS = 0x10;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
inline constexpr DWORD SBS_HORZ = 0x0;
inline constexpr DWORD SBS_VERT = 0x1;
// The framework's first horizontal and vertical scroll-bar ids.
inline constexpr UINT AFX_IDW_HSCROLL_FIRST = 0xEA00;
inline constexpr UINT AFX_IDW_VSCROLL_FIRST = 0xEA10;

// Mouse tracking, activation and non-client hits.
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_SIZING = 0x0214;
inline constexpr LRESULT HTTRANSPARENT = -1;  // the point belongs to the windows beneath
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT MA_ACTIVATE = 1;
inline constexpr LRESULT MA_NOACTIVATE = 3;

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};

// A scroll-bar control. Its state lives in the object; a click on an arrow or the track sends
// WM_HSCROLL or WM_VSCROLL (code in the low word, lParam the bar) to the parent.
class UI_API CScrollBar : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL SetScrollInfo(const SCROLLINFO* info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const;
  void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
  void GetScrollRange(int* minPos, int* maxPos) const;
  int SetScrollPos(int pos, BOOL redraw = TRUE);  // limited to the range; returns the previous one
  int GetScrollPos() const { return info_.nPos; }
  void SetTrackPos(int pos) { info_.nTrackPos = pos; }
  int GetScrollLimit() const;  // the greatest position (max - page + 1 with a page)
  void ShowScrollBar(BOOL show = TRUE) { ShowWindow(show ? SW_SHOWNA : SW_HIDE); }
  bool IsVertical() const { return (GetStyle() & SBS_VERT) != 0; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint(CDC* dc) override;

 private:
  SCROLLINFO info_;
};

// A push button of the framework with a tooltip and an image from the framework's image set.
class UI_API CMFCButton : public CButton {
 public:
  static void EnableWindowsTheming(BOOL enable = TRUE);
  static BOOL IsWindowsThemingEnabled();
  void SetTooltip(std::string_view text) { tooltip_ = std::string(text); }
  const std::string& GetTooltip() const { return tooltip_; }
  void SetStdImage(int imageIndex) { image_ = imageIndex; }
  int GetStdImage() const { return image_; }

 private:
  std::string tooltip_;
  int image_ = -1;
};

// The framework's notification of an active tab change, sent to the tab control's parent: wParam
// the new tab, lParam the tab control.
inline constexpr UINT AFX_WM_CHANGE_ACTIVE_TAB = 0xC1A0;

// A tab control whose tabs are windows: the active tab's window fills the area above (or below) the
// tab strip; extra buttons sit in the strip at its right end. A click on a tab activates it; while
// the keyboard is inside the control Ctrl+Tab and Ctrl+Page Down go to the next tab, Ctrl+Shift+Tab
// and Ctrl+Page Up to the previous one, and the keyboard goes into the tab's window.
class UI_API CMFCTabCtrl : public CWnd {
 public:
  enum Style { STYLE_3D = 0, STYLE_FLAT = 1, STYLE_FLAT_SHARED_HORZ_SCROLL = 2, STYLE_3D_ROUNDED_SCROLL = 7 };
  enum Location { LOCATION_BOTTOM = 0, LOCATION_TOP = 1 };
  static constexpr int kStripHeight = 24;
  static constexpr int kButtonWidth = 22;

  BOOL Create(Style style, const RECT& rect, CWnd* parent, UINT id, Location location = LOCATION_BOTTOM,
              BOOL closeButton = FALSE);
  void AddTab(CWnd* wnd, std::string_view label, UINT imageId = static_cast<UINT>(-1),
              BOOL detachable = TRUE);
  int GetTabsNum() const { return static_cast<int>(tabs_.size()); }
  CWnd* GetTabWnd(int tab) const;
  std::string GetTabLabel(int tab) const;
  BOOL IsTabDetachable(int tab) const;
  BOOL SetActiveTab(int tab);
  int GetActiveTab() const { return active_; }
  CWnd* GetActiveWnd() const { return GetTabWnd(active_); }
  int GetTabFromHwnd(HWND hwnd) const;
  int GetTabFromPoint(POINT point) const;  // -1 outside the tabs
  void ModifyTabStyle(Style style) { style_ = style; }
  Style GetTabStyle() const { return style_; }
  Location GetLocation() const { return location_; }
  void EnableTabLabelWrapping(BOOL enable = TRUE) { wrapLabels_ = enable; }
  BOOL IsTabLabelWrapping() const { return wrapLabels_; }
  // Extra buttons laid out in the tab strip, rightmost first added last.
  void AddExtraButton(CWnd* button);
  const std::vector<CWnd*>& ExtraButtons() const { return buttons_; }
  // The strip (tab area) in client coordinates: top strip empty when the tabs are at the bottom.
  void GetTabArea(RECT& top, RECT& bottom) const;
  RECT GetTabRect(int tab) const;
  void RecalcLayout();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnPaint(CDC* dc) override;

 private:
  struct Tab {
    CWnd* wnd;
    std::string label;
    bool detachable;
  };
  std::vector<Tab> tabs_;
  std::vector<CWnd*> buttons_;
  int active_ = -1;
  Style style_ = STYLE_3D;
  Location location_ = LOCATION_BOTTOM;
  BOOL wrapLabels_ = FALSE;
};

// Docking.
inline constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
inline constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
inline constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;
inline constexpr DWORD AFX_CBRS_FLOAT = 0x1;
inline constexpr DWORD AFX_CBRS_AUTOHIDE = 0x2;
inline constexpr DWORD AFX_CBRS_RESIZE = 0x4;
inline constexpr DWORD AFX_CBRS_CLOSE = 0x8;
inline constexpr DWORD AFX_CBRS_REGULAR_TABS = 0x10;
inline constexpr DWORD AFX_CBRS_OUTLOOK_TABS = 0x20;
inline constexpr DWORD AFX_DEFAULT_DOCKING_PANE_STYLE =
    AFX_CBRS_FLOAT | AFX_CBRS_AUTOHIDE | AFX_CBRS_RESIZE | AFX_CBRS_CLOSE;

// A pane that docks to a side of its frame (or floats). Docked at the bottom it spans the frame's
// client width at its own height; the frame's remaining client area is left to the frame.
class UI_API CDockablePane : public CWnd {
 public:
  BOOL Create(std::string_view caption, CWnd* parent, const RECT& rect, BOOL hasGripper, UINT id, DWORD style,
              DWORD tabbedStyle = AFX_CBRS_REGULAR_TABS,
              DWORD controlBarStyle = AFX_DEFAULT_DOCKING_PANE_STYLE);
  void EnableDocking(DWORD alignment) { enabledAlignment_ = alignment; }
  DWORD GetEnabledAlignment() const { return enabledAlignment_; }
  // Docks to the side (one of CBRS_ALIGN_*) when docking there is enabled.
  BOOL DockToFrame(DWORD side);
  DWORD GetCurrentAlignment() const { return docked_; }
  BOOL IsDocked() const { return docked_ != 0; }
  BOOL CanFloat() const { return (controlBarStyle_ & AFX_CBRS_FLOAT) != 0; }
  BOOL CanAutoHide() const { return (controlBarStyle_ & AFX_CBRS_AUTOHIDE) != 0; }
  BOOL CanBeClosed() const { return (controlBarStyle_ & AFX_CBRS_CLOSE) != 0; }
  BOOL CanBeResized() const { return (controlBarStyle_ & AFX_CBRS_RESIZE) != 0; }
  BOOL HasGripper() const { return hasGripper_; }
  DWORD GetTabbedStyle() const { return tabbedStyle_; }
  // Further panes may join as tabs only when they are dockable panes themselves.
  virtual BOOL CanAcceptPane(const CWnd* pane) const;

 protected:
  DWORD enabledAlignment_ = 0;
  DWORD docked_ = 0;
  DWORD controlBarStyle_ = 0;
  DWORD tabbedStyle_ = 0;
  BOOL hasGripper_ = FALSE;
  int floatWidth_ = 0;
  int floatHeight_ = 0;
};

// A dockable pane that shows its content in tabs.
class UI_API CBaseTabbedPane : public CDockablePane {
 public:
  // The tab area in screen coordinates.
  virtual void GetTabArea(RECT& top, RECT& bottom) const;
};

// A memory context over a window's paint context: drawing goes into an image of the client size,
// copied to the window's context when it ends.
class UI_API CMemDC {
 public:
  CMemDC(CDC& target, const RECT& client);
  ~CMemDC();
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;
  CDC& GetDC() { return dc_; }

 private:
  CDC& target_;
  RECT client_;
  std::unique_ptr<gfx::DC> image_;
  CDC dc_;
};

}  // namespace ui
