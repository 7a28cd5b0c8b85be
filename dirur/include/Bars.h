#pragma once

#include "UiTypes.h"
#include "groundwork/ProjectData.h"
#include "ui/Bars.h"
#include "ui/Dialog.h"

#include <memory>
#include <string>

namespace dirur {

// The main frame's menu bar: its layout is never stored, so every start shows the built-in one.
// It owns the frame's menu and shows its top-level menus, one of which may be kept off the bar.
class CBqMenuBar : public ui::CMFCMenuBar {
 public:
  CBqMenuBar() = default;
  CBqMenuBar(const CBqMenuBar&) = delete;
  CBqMenuBar& operator=(const CBqMenuBar&) = delete;
  ~CBqMenuBar() override;
  // Takes the menu over (null: an empty one); `hiddenIndex` (-1: none) is left off the bar.
  BOOL CreateFromMenu(ui::CWnd* parent, ui::HMENU menu, int hiddenIndex = -1);
  ui::HMENU GetHMenu() const { return menu_; }
  // The bar's buttons again from the menu, after the menu changed.
  void RebuildFromMenu();
  BOOL LoadState(const std::string&, int = -1, UINT = 0) override { return TRUE; }
  BOOL SaveState(const std::string&, int = -1, UINT = 0) override { return TRUE; }
  // The places of the bar's items (visible order), measured once; one item's place (empty for none).
  std::vector<RECT> ItemRects() const;
  RECT ItemRect(int item) const;
  // The item under a client point, -1 for none.
  int ItemAt(POINT point) const;
  // Opens the item's menu below it as the user's click does (its commands go to the bar's parent).
  void OpenItem(int item);
  // The item whose underlined letter is the key (A to Z, 0 to 9): its index, -1 for none.
  int ItemOfKey(UINT key) const;
  // The item whose menu is open (drawn highlighted), -1 for none.
  int OpenedItem() const { return opened_; }
  void OnPaint(ui::CDC* dc) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  ui::HMENU menu_ = nullptr;
  int hidden_ = -1;
  int opened_ = -1;
};

// The status bar with the about button on pane 4100.
class CmarvekSBar : public ui::CMFCStatusBar {
 public:
  static constexpr UINT kAboutPane = 4100;
  static constexpr UINT kAboutButton = 132;
  static constexpr UINT kCmdAbout = 57664;

  CmarvekSBar();
  ~CmarvekSBar() override;
  BOOL Create(ui::CWnd* parent, DWORD style = ui::WS_CHILD | ui::WS_VISIBLE,
              UINT id = ui::AFX_IDW_STATUS_BAR) override;
  BOOL SetIndicators(const UINT* ids, int count);
  void OnSize(int cx, int cy) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAboutButton();

  gw::CBitmapButton& Button() { return *button_; }
  ui::CWnd& ButtonWindow() { return buttonWindow_; }
  static CmarvekSBar* s_instance;

 private:
  std::unique_ptr<gw::CBitmapButton> button_;
  ui::CWnd buttonWindow_;
};

// The mini calculator: evaluates a one-line expression into the edit field that had the focus.
class CCalcLine : public ui::CDialog {
 public:
  static constexpr UINT kTemplate = 4018;
  static constexpr UINT kExpression = 1255;
  explicit CCalcLine(ui::HWND target, ui::CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;

 private:
  ui::HWND target_;
};

// The application's message filter for F7: true when the key was taken (the calculator ran).
bool CalcLinePreTranslate(ui::MSG* msg);

}  // namespace dirur
