#pragma once

#include "ui/Wnd.h"

#include <string>
#include <vector>

namespace ui {

inline constexpr UINT AFX_IDW_STATUS_BAR = 59393;
inline constexpr UINT SBPS_NOBORDERS = 0x0100;
inline constexpr UINT SBPS_STRETCH = 0x0800;
inline constexpr UINT SBT_OWNERDRAW = 0x1000;
inline constexpr UINT ID_SEPARATOR = 0;

// The status bar along the bottom of a frame: panes left to right, the first stretching over what
// the others leave; each pane has a command id, a style and a width.
class UI_API CMFCStatusBar : public CWnd {
 public:
  static constexpr int kHeight = 22;
  static constexpr int kIndicatorWidth = 60;  // a pane's width unless set
  struct Pane {
    UINT id;
    UINT style;
    int width;
    std::string text;
  };

  virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = AFX_IDW_STATUS_BAR);
  BOOL SetIndicators(const UINT* ids, int count);
  int GetCount() const { return static_cast<int>(panes_.size()); }
  int CommandToIndex(UINT id) const;
  UINT GetPaneStyle(int index) const { return panes_[static_cast<std::size_t>(index)].style; }
  void SetPaneStyle(int index, UINT style) { panes_[static_cast<std::size_t>(index)].style = style; }
  int GetPaneWidth(int index) const { return panes_[static_cast<std::size_t>(index)].width; }
  void SetPaneWidth(int index, int width);
  void SetPaneText(int index, std::string_view text);
  const std::string& GetPaneText(int index) const { return panes_[static_cast<std::size_t>(index)].text; }
  // The pane's rectangle in the bar's client coordinates.
  void GetItemRect(int index, RECT* rect) const;
  // Places the bar at the bottom of its parent's client area.
  void RecalcLayout();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual void OnSize(int cx, int cy);
  // A line along the top; each pane sunken unless SBPS_NOBORDERS, with its text unless owner-drawn.
  void OnPaint(CDC* dc) override;

 private:
  std::vector<Pane> panes_;
};

// The menu bar. Its layout (the order of its top-level items) is stored in the registry under the
// frame's workspace key by SaveState and restored by LoadState; ResetAll restores the built-in one.
class UI_API CMFCMenuBar : public CWnd {
 public:
  BOOL Create(CWnd* parent, const std::vector<std::string>& items, UINT id = 59419);
  const std::vector<std::string>& Items() const { return items_; }
  // The user's customisation.
  void RemoveItem(int index);
  void MoveItem(int from, int to);
  void ResetAll() { items_ = builtIn_; }
  // A new built-in layout (a menu bar made from a changed menu).
  void SetBuiltInItems(const std::vector<std::string>& items) { builtIn_ = items_ = items; }
  virtual BOOL LoadState(const std::string& profile, int index = -1, UINT id = 0);
  virtual BOOL SaveState(const std::string& profile, int index = -1, UINT id = 0);
  virtual ~CMFCMenuBar() = default;

 private:
  std::vector<std::string> builtIn_;
  std::vector<std::string> items_;
};

}  // namespace ui
