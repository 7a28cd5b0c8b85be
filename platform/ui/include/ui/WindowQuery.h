#pragma once

#include "os/Module.h"
#include "ui/Api.h"
#include "ui/Defs.h"
#include "ui/TipWindow.h"
#include "ui/Wnd.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Registered messages: one number from 0xC000 per name (case ignored), the same for the whole process.
UI_API UINT RegisterWindowMessage(std::string_view name);

// The deepest visible window at a screen point (the last top-level window created lies on top);
// null over no window.
UI_API HWND WindowFromPoint(POINT screen);
// The window's visible children in creation order whose rectangles hold the client point.
UI_API std::vector<HWND> ChildWindowsAtPoint(HWND parent, POINT client);
UI_API BOOL PtInRect(const RECT& rect, POINT point);

// Framework flags of a window: it shows tool tips (plain or tracking), it runs a modal loop
// (CDialog::DoModal sets and clears that one).
inline constexpr UINT WF_TOOLTIPS = 0x0001;
inline constexpr UINT WF_MODALLOOP = 0x0008;
inline constexpr UINT WF_TRACKINGTOOLTIPS = 0x0400;
UI_API UINT GetFrameworkFlags(HWND hwnd);  // 0 for no window
UI_API void ModifyFrameworkFlags(HWND hwnd, UINT remove, UINT add);
UI_API void EnableToolTips(HWND hwnd, BOOL enable = TRUE);
UI_API void EnableTrackingToolTips(HWND hwnd, BOOL enable = TRUE);

// The text request of a callback tool, sent as WM_NOTIFY to the tool's window with the mouse in its
// client co-ordinates; an empty answer shows no tip.
inline constexpr UINT TTN_NEEDTEXT = static_cast<UINT>(-520);
struct NMTTDISPINFO {
  NMHDR hdr;
  POINT pt{};
  std::string text;
};

// Tools as the standard control registers them: a tool is its own window (TTF_IDISHWND, uId is the
// window) or a rectangle of a window; TTF_SUBCLASS lets the control see the mouse messages of the tool's
// window without relaying them.
inline constexpr UINT TTF_IDISHWND = 0x0001;
inline constexpr UINT TTF_SUBCLASS = 0x0010;
struct TOOLINFO {
  UINT uFlags = 0;
  HWND hwnd = nullptr;  // the window that holds the tool
  UINT_PTR uId = 0;     // with TTF_IDISHWND the tool's window
  RECT rect;            // in hwnd's client co-ordinates
  os::HINSTANCE hinst = nullptr;
  std::string lpszText;
};
// The control asks its own window which window lies under the mouse (lParam: POINT* on the screen);
// the answer is the window, null for none (no tip then).
inline constexpr UINT TTM_WINDOWFROMPOINT = WM_USER + 16;
// Delay times (GetDelayTime): before a tip shows (500 ms), how long it stays (5000), between tips (100).
inline constexpr DWORD TTDT_RESHOW = 1;
inline constexpr DWORD TTDT_AUTOPOP = 2;
inline constexpr DWORD TTDT_INITIAL = 3;

// A tooltip control: the tools of windows with their texts, one shown at a time. Without a window it
// works on the messages it is given (RelayEvent); with its window (Create) it also asks the window which
// window lies under the mouse, sees the messages of subclassed tools by itself and puts the tip on the
// screen.
class UI_API CToolTipCtrl : public CWnd {
 public:
  struct Tool {
    HWND hwnd = nullptr;
    std::string text;
    bool callback = false;  // the text is asked for with TTN_NEEDTEXT
    UINT flags = TTF_IDISHWND;
    HWND holder = nullptr;  // a rectangle tool's window
    RECT rect;              // a rectangle tool's rectangle in its window
  };
  CToolTipCtrl() = default;
  ~CToolTipCtrl() override;
  // The control's window: a popup of class "tooltips_class32" owned by the parent's top-level window.
  virtual BOOL Create(CWnd* parent, DWORD style = 0);
  // FALSE without the control's window or for a tool whose window does not exist.
  BOOL AddTool(const TOOLINFO& info);
  int GetDelayTime(DWORD which) const;
  void SetDelayTime(DWORD which, int ms);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void SetOwner(HWND owner) { owner_ = owner; }
  HWND GetOwner() const { return owner_; }
  void AddTool(HWND hwnd, std::string_view text);
  void AddCallbackTool(HWND hwnd);
  void DelTool(HWND hwnd);
  // Changes the text of the tool of that window, nothing else; FALSE when it has no tool.
  BOOL UpdateTipText(std::string_view text, HWND hwnd);
  void RemoveAll();
  const std::vector<Tool>& Tools() const { return tools_; }
  // The tool shown: its text, the description below it, and whether it is up. A control with a
  // window shows a tool's text in a tip window below the mouse once it has stayed on the tool for the
  // initial delay; Pop takes it down.
  void Show(HWND hwnd);
  void Pop();
  // The tip window on the screen; null while none is up.
  HWND GetTipWindow() const;
  BOOL IsVisible() const { return visible_ && !tools_.empty(); }
  HWND GetShownTool() const { return visible_ ? shown_ : nullptr; }
  std::string GetText() const;
  void SetDescription(std::string_view text) { description_ = std::string(text); }
  const std::string& GetDescription() const { return description_; }
  // A message on its way to a window: a mouse move over a tool's window shows the tool (a callback
  // tool with the text its window gives for the point), a move elsewhere, leaving the window, a
  // button or a key hides it.
  void RelayEvent(const MSG& msg);

 private:
  HWND owner_ = nullptr;
  std::vector<Tool> tools_;
  HWND shown_ = nullptr;
  bool visible_ = false;
  std::string description_;
  std::string callbackText_;
  int delays_[4] = {500, 100, 5000, 500};
  // The timer of the control's window that opens the tip window when the initial delay is over.
  static constexpr UINT_PTR kShowTimer = 1;
  POINT mouse_{};  // on the screen, from the last relayed mouse move
  HWND tipTool_ = nullptr;
  std::string tipText_;  // the text of the tip waiting for its delay or up
  std::unique_ptr<CTipWindow> tipWindow_;
  void OpenTipWindow();
  void CloseTipWindow();
};

// The tool tip of a window that gives its own tips: one callback tool for the whole window, owned by
// it (tool bars, tab strips).
UI_API std::unique_ptr<CToolTipCtrl> MakeOwnToolTip(HWND window);
// What such a window undoes at WM_DESTROY: the capture it may hold while a button is down, and its
// tool tip.
UI_API void EndOwnToolTip(HWND window, std::unique_ptr<CToolTipCtrl>& toolTip);

}  // namespace ui
