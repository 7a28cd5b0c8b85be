#pragma once

#include "groundwork/Api.h"
#include "ui/ImageList.h"
#include "ui/TipWindow.h"
#include "ui/WindowQuery.h"
#include "ui/Wnd.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gw {

// A button of the library's tool bar: its picture in the bar's image list (-1: none); a separator
// has command 0.
struct GW_API CToolBarButton {
  ui::UINT command = 0;
  int image = -1;
  bool shown = false;
  bool IsSeparator() const { return command == 0; }
  bool operator==(const CToolBarButton&) const = default;
};

// The library's tool bar: the buttons in the order added, each with a copy of its picture (so the
// caller's strip may go), and the pictures of commands without a button, which the menus show.
class GW_API CLibraryToolBar {
 public:
  static constexpr int kImageSize = 20;
  CLibraryToolBar() : images_(kImageSize, kImageSize) {}
  // The tool-bar operation: image `image` of the strip for the command; all values 0 make a
  // separator. A strip without that image gives a button without a picture.
  void AddButton(const ui::CImageList* strip, int image, ui::UINT command, bool shown);
  const std::vector<CToolBarButton>& Buttons() const { return buttons_; }
  // Shows or hides the buttons of a command; true when one changed.
  bool SetShown(ui::UINT command, bool shown);
  // Takes buttons out (their pictures stay in the image list); a range past the end is cut short.
  void RemoveButtons(std::size_t first, std::size_t count);
  const ui::CImageList& Images() const { return images_; }
  // A command's picture for the menus; its number in Images(), -1 when the strip has no such image.
  int AddCommandImage(ui::UINT command, const ui::CImageList& strip, int image);
  // The picture of a command (a button's or a menu's), -1 for none.
  int CommandImage(ui::UINT command) const;
  // The menu a button drops down (the bar does not own it); null for none.
  void SetDropDown(ui::UINT command, ui::HMENU menu) { dropDowns_[command] = menu; }
  ui::HMENU DropDown(ui::UINT command) const;
  void Clear();
  // Module requests of 0x5A1 (kept for the bar's own handling).
  void Request(ui::WPARAM wParam, bool flag) { requests_.push_back({wParam, flag}); }
  const std::vector<std::pair<ui::WPARAM, bool>>& Requests() const { return requests_; }

 private:
  std::vector<CToolBarButton> buttons_;
  ui::CImageList images_;
  std::map<ui::UINT, int> commandImages_;
  std::map<ui::UINT, ui::HMENU> dropDowns_;
  std::vector<std::pair<ui::WPARAM, bool>> requests_;
};
GW_API CLibraryToolBar& GetLibraryToolBar();

// The window of the library's tool bar: one row of flat buttons along the top of a frame, drawn in
// the visual manager's colours. A click on an enabled button sends its command to the parent; the
// states come from the parent's update rules (updateCommand), asked again by UpdateButtons.
class GW_API CToolBarWnd : public ui::CWnd {
 public:
  static constexpr ui::UINT kTipTimer = 1;
  static constexpr ui::UINT kTipDelayMs = 500;
  static constexpr ui::UINT kId = 0xE800;
  static constexpr int kButtonSize = 26;
  static constexpr int kMargin = 1;
  static constexpr int kSeparatorWidth = 8;
  static constexpr int kDropArrowWidth = 11;
  static constexpr int kHeight = kButtonSize + 2 * kMargin;

  CToolBarWnd();
  ~CToolBarWnd() override;
  ui::BOOL Create(ui::CWnd* frame, ui::UINT id = kId);

  // A command's state: false when no rule covers it (the button stays enabled and unchecked).
  std::function<bool(ui::UINT command, bool& enabled, bool& checked)> updateCommand;
  // A command's tool tip (empty: none).
  std::function<std::string(ui::UINT command)> toolTipText;
  // The mouse came onto a button (its command) or left them all (0).
  std::function<void(ui::UINT command)> hotCommand;
  // Asks the update rules for every shown button; repaints when a state changed.
  void UpdateButtons();

  // The place of each button of the library's bar (an empty rectangle when it is not shown).
  std::vector<ui::RECT> ButtonRects() const;
  // The shown button (no separator) under a client point, -1 for none.
  int ButtonAt(ui::POINT point) const;
  bool IsEnabled(int index) const;
  bool IsChecked(int index) const;
  int HotButton() const { return hot_; }
  int PressedButton() const { return pressed_; }
  ui::CToolTipCtrl* ToolTip() const { return toolTip_.get(); }
  // The text of the tip window shown below the hot button (empty: none shown).
  std::string ShownTip() const;

  void OnPaint(ui::CDC* dc) override;
  ui::BOOL OnEraseBkgnd(ui::CDC*) override { return ui::TRUE; }
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::BOOL PreTranslateMessage(ui::MSG* msg) override;

 private:
  struct State {
    bool enabled = true;
    bool checked = false;
  };
  State StateOf(int index) const;
  bool OverDropArrow(int index, ui::POINT point) const;
  void SetHot(int index);
  void OnButtonUp(ui::POINT point);
  void ShowTip();
  void HideTip();

  std::vector<State> states_;
  int hot_ = -1;
  int pressed_ = -1;
  std::unique_ptr<ui::CToolTipCtrl> toolTip_;
  std::unique_ptr<ui::CTipWindow> tip_;  // below the hot button
};

}  // namespace gw
