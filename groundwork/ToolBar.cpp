/*
 * Keeps the library's list of buttons with their pictures and drop-down menus, and shows it in a
 * window that turns clicks into WM_COMMAND messages to its parent. The window holds no buttons
 * itself: it lays out the shared list afresh for each paint or hit test. Its states and its hot
 * and pressed marks are indexes into that list, so UpdateButtons has to run after the list
 * changes. What is enabled or checked, and the tip texts, come from callbacks set by the owner.
 */
#include "groundwork/ToolBar.h"

#include "groundwork/Modules.h"
#include "ui/Gdi.h"
#include "ui/Menu.h"

#include <algorithm>

namespace gw {

// ---- the library's bar

void CLibraryToolBar::AddButton(const ui::CImageList* strip, int image, ui::UINT command, bool shown) {
  CToolBarButton button;
  button.command = command;
  button.shown = shown;
  // Command 0 gets no picture, even when a strip is given.
  if (command != 0 && strip) button.image = images_.Add(*strip, image);
  buttons_.push_back(button);
}

// Changes every button with this command and tells whether one really changed, so the caller can
// skip needless work. Command 0 matches nothing.
bool CLibraryToolBar::SetShown(ui::UINT command, bool shown) {
  bool changed = false;
  for (CToolBarButton& b : buttons_)
    if (b.command == command && command != 0 && b.shown != shown) {
      b.shown = shown;
      changed = true;
    }
  return changed;
}

void CLibraryToolBar::RemoveButtons(std::size_t first, std::size_t count) {
  if (first >= buttons_.size()) return;
  // Clamps without adding first and count, which could overflow: of 10 buttons, first 8 and count
  // 5 removes 2. The pictures stay in images_, so the indexes held by the other buttons remain
  // valid.
  count = std::min(count, buttons_.size() - first);
  const auto at = buttons_.begin() + static_cast<std::ptrdiff_t>(first);
  buttons_.erase(at, at + static_cast<std::ptrdiff_t>(count));
}

int CLibraryToolBar::AddCommandImage(ui::UINT command, const ui::CImageList& strip, int image) {
  const int index = images_.Add(strip, image);
  // A failed add is not recorded, so a picture stored earlier for the command stays in use.
  if (index >= 0) commandImages_[command] = index;
  return index;
}

// A picture on a bar button, hidden or not, comes before one added for the command alone; -1 means
// there is none.
int CLibraryToolBar::CommandImage(ui::UINT command) const {
  for (const CToolBarButton& b : buttons_)
    if (b.command == command && command != 0 && b.image >= 0) return b.image;
  auto it = commandImages_.find(command);
  return it == commandImages_.end() ? -1 : it->second;
}

ui::HMENU CLibraryToolBar::DropDown(ui::UINT command) const {
  auto it = dropDowns_.find(command);
  return it == dropDowns_.end() ? nullptr : it->second;
}

void CLibraryToolBar::Clear() {
  buttons_.clear();
  // The picture list is emptied together with the buttons and the command map, as both hold
  // indexes into it.
  images_.Create(kImageSize, kImageSize);
  commandImages_.clear();
  dropDowns_.clear();
}

// ---- its window

namespace {
ui::COLORREF Mix(ui::COLORREF a, ui::COLORREF b, int percentOfB) {
  // 0 percent gives a and 100 gives b, in whole numbers: from 200 to 255 at 70 percent is 200 + 55
  // * 70 / 100 = 238.
  auto mix = [&](int x, int y) { return x + (y - x) * percentOfB / 100; };
  return gfx::RGB(mix(gfx::GetRValue(a), gfx::GetRValue(b)), mix(gfx::GetGValue(a), gfx::GetGValue(b)),
                  mix(gfx::GetBValue(a), gfx::GetBValue(b)));
}
}  // namespace

CToolBarWnd::CToolBarWnd() = default;

CToolBarWnd::~CToolBarWnd() {
  HideTip();
  // Destroyed here, while this class's WindowProc still receives WM_DESTROY; in the base
  // destructor its clean-up would no longer be reached.
  if (m_hWnd) DestroyWindow();
}

std::string CToolBarWnd::ShownTip() const {
  return tip_ && tip_->m_hWnd ? tip_->Text() : std::string();
}

// Also stops a timer still waiting to open a tip. It may run repeatedly, as it does when the
// window is destroyed.
void CToolBarWnd::HideTip() {
  if (m_hWnd) KillTimer(kTipTimer);
  if (tip_ && tip_->m_hWnd) tip_->DestroyWindow();
  tip_.reset();
}

void CToolBarWnd::ShowTip() {
  HideTip();
  const std::vector<CToolBarButton>& buttons = GetLibraryToolBar().Buttons();
  // The list may have shrunk since hot_ was set, so the index is checked before use.
  if (hot_ < 0 || hot_ >= static_cast<int>(buttons.size()) || !toolTipText) return;
  const std::string text = toolTipText(buttons[static_cast<std::size_t>(hot_)].command);
  if (text.empty()) return;
  const ui::RECT r = ButtonRects()[static_cast<std::size_t>(hot_)];
  ui::POINT below{r.left, r.bottom + 2};
  ClientToScreen(&below);
  tip_ = std::make_unique<ui::CTipWindow>();
  if (!tip_->Open(text, below, this)) tip_.reset();
}

ui::BOOL CToolBarWnd::Create(ui::CWnd* frame, ui::UINT id) {
  ui::RECT r{0, 0, 100, kHeight};
  if (frame) {
    frame->GetClientRect(&r);
    r.bottom = r.top + kHeight;
  }
  if (!CreateEx(0, "ToolBar", "", ui::WS_CHILD | ui::WS_VISIBLE, r, frame, id)) return ui::FALSE;
  ui::EnableToolTips(m_hWnd);
  // Held until WM_DESTROY, where EndOwnToolTip is called for it.
  toolTip_ = ui::MakeOwnToolTip(m_hWnd);
  return ui::TRUE;
}

// Gives one rectangle per button, in the same order, so an index fits both lists. Hidden buttons
// get an empty rectangle and take no room; separators take theirs whatever their shown flag says.
std::vector<ui::RECT> CToolBarWnd::ButtonRects() const {
  const std::vector<CToolBarButton>& buttons = GetLibraryToolBar().Buttons();
  std::vector<ui::RECT> rects(buttons.size(), ui::RECT{0, 0, 0, 0});
  int x = kMargin;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const CToolBarButton& b = buttons[i];
    if (!b.IsSeparator() && !b.shown) continue;
    int width = b.IsSeparator() ? kSeparatorWidth : kButtonSize;
    if (!b.IsSeparator() && GetLibraryToolBar().DropDown(b.command)) width += kDropArrowWidth;
    rects[i] = ui::RECT{x, kMargin, x + width, kMargin + kButtonSize};
    x += width;
  }
  return rects;
}

int CToolBarWnd::ButtonAt(ui::POINT point) const {
  const std::vector<CToolBarButton>& buttons = GetLibraryToolBar().Buttons();
  const std::vector<ui::RECT> rects = ButtonRects();
  // Empty rectangles belong to hidden buttons and are passed over, as are separators; -1 means no
  // button was hit.
  for (std::size_t i = 0; i < rects.size(); ++i)
    if (!buttons[i].IsSeparator() && rects[i].right > rects[i].left && ui::PtInRect(rects[i], point))
      return static_cast<int>(i);
  return -1;
}

// An index outside the states, as before the first UpdateButtons, gives the default state instead
// of reading past the end.
CToolBarWnd::State CToolBarWnd::StateOf(int index) const {
  return index >= 0 && index < static_cast<int>(states_.size()) ? states_[static_cast<std::size_t>(index)]
                                                                : State{};
}

bool CToolBarWnd::IsEnabled(int index) const {
  return StateOf(index).enabled;
}

bool CToolBarWnd::IsChecked(int index) const {
  return StateOf(index).checked;
}

// Asks the owner about each visible button and repaints only if a state or the number of buttons
// differs, so it is cheap to call often. Buttons the callback does not answer for keep the default
// state.
void CToolBarWnd::UpdateButtons() {
  const std::vector<CToolBarButton>& buttons = GetLibraryToolBar().Buttons();
  std::vector<State> states(buttons.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const CToolBarButton& b = buttons[i];
    if (b.IsSeparator() || !b.shown || !updateCommand) continue;
    bool enabled = true, checked = false;
    if (updateCommand(b.command, enabled, checked)) states[i] = State{enabled, checked};
  }
  const bool changed =
      states.size() != states_.size() ||
      !std::equal(states.begin(), states.end(), states_.begin(), [](const State& a, const State& b) {
        return a.enabled == b.enabled && a.checked == b.checked;
      });
  states_ = std::move(states);
  // A button that has just been disabled must not stay highlighted under a resting mouse.
  if (hot_ >= 0 && !IsEnabled(hot_)) hot_ = -1;
  if (changed && m_hWnd) Invalidate(ui::FALSE);
}

// Compares only the x position with the right end of the button, so the point must already be
// known to lie on it, as after ButtonAt.
bool CToolBarWnd::OverDropArrow(int index, ui::POINT point) const {
  const std::vector<CToolBarButton>& buttons = GetLibraryToolBar().Buttons();
  if (index < 0 || index >= static_cast<int>(buttons.size())) return false;
  if (!GetLibraryToolBar().DropDown(buttons[static_cast<std::size_t>(index)].command)) return false;
  const ui::RECT r = ButtonRects()[static_cast<std::size_t>(index)];
  return point.x >= r.right - kDropArrowWidth;
}

void CToolBarWnd::SetHot(int index) {
  // Mouse moves within one button end here; otherwise each would restart the tip delay.
  if (index == hot_) return;
  hot_ = index;
  Invalidate(ui::FALSE);
  // The tip shows once the mouse rests on a button; it goes with the mouse.
  HideTip();
  // Must follow HideTip, which stops this same timer.
  if (index >= 0 && m_hWnd) SetTimer(kTipTimer, kTipDelayMs);
  const std::vector<CToolBarButton>& buttons = GetLibraryToolBar().Buttons();
  if (hotCommand)
    hotCommand(index >= 0 && index < static_cast<int>(buttons.size())
                   ? buttons[static_cast<std::size_t>(index)].command
                   : 0);
}

void CToolBarWnd::OnPaint(ui::CDC* dc) {
  if (!dc) return;
  const CVisualColors& colors = GetVisualColors();
  const CLibraryToolBar& bar = GetLibraryToolBar();
  ui::RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, colors.background);
  const std::vector<ui::RECT> rects = ButtonRects();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const CToolBarButton& b = bar.Buttons()[i];
    ui::RECT r = rects[i];
    if (r.right <= r.left) continue;
    if (b.IsSeparator()) {
      const int x = (r.left + r.right) / 2;
      ui::RECT line{x - 1, r.top + 3, x, r.bottom - 3};
      dc->FillSolidRect(&line, colors.scrollColumn);
      line = ui::RECT{x, r.top + 3, x + 1, r.bottom - 3};
      dc->FillSolidRect(&line, Mix(colors.background, gfx::RGB(255, 255, 255), 70));
      continue;
    }
    const int index = static_cast<int>(i);
    const State state = StateOf(index);
    const bool hot = index == hot_ && state.enabled;
    // Needs the hot mark as well: dragged off, the button looks released while pressed_ is kept,
    // and dragged back it looks pressed again.
    const bool pressed = index == pressed_ && hot;
    // Hot and pressed in the selection colours of the captions, checked a lighter frame of them.
    if (pressed) {
      dc->FillSolidRect(&r, colors.captionSecond);
      dc->FrameRect(&r, colors.captionFirst);
    } else if (hot) {
      dc->FillSolidRect(&r, state.checked ? colors.captionSecond : colors.gradientLeft);
      dc->FrameRect(&r, colors.captionFirst);
    } else if (state.checked) {
      dc->FillSolidRect(&r, Mix(colors.gradientLeft, colors.gradientRight, 50));
      dc->FrameRect(&r, colors.captionSecond);
    }
    const int shift = pressed ? 1 : 0;
    // Centres the picture in the square part of the button, so a drop-down arrow does not move it;
    // a pressed picture shifts by one pixel.
    const ui::POINT at{r.left + (kButtonSize - CLibraryToolBar::kImageSize) / 2 + shift,
                       r.top + (kButtonSize - CLibraryToolBar::kImageSize) / 2 + shift};
    if (b.image >= 0 && state.enabled) {
      bar.Images().Draw(dc, b.image, at);
    } else if (b.image >= 0) {
      // Disabled: the picture's shape in a pale grey of its own brightness.
      for (int y = 0; y < CLibraryToolBar::kImageSize; ++y)
        for (int x = 0; x < CLibraryToolBar::kImageSize; ++x) {
          const ui::COLORREF c = bar.Images().GetPixel(b.image, x, y);
          if (c == ui::CLR_NONE) continue;
          const int grey = (gfx::GetRValue(c) * 30 + gfx::GetGValue(c) * 59 + gfx::GetBValue(c) * 11) / 100;
          // Maps brightness 0 to 255 onto 128 to 255: black becomes 128, and pure red, with grey
          // 76, becomes 166.
          const int pale = 128 + grey / 2;
          ui::RECT dot{at.x + x, at.y + y, at.x + x + 1, at.y + y + 1};
          dc->FillSolidRect(&dot, gfx::RGB(pale, pale, pale));
        }
    }
    if (bar.DropDown(b.command)) {
      // The drop-down arrow: a small triangle in its own part of the button.
      const int cx = r.right - kDropArrowWidth / 2 - 1, cy = (r.top + r.bottom) / 2;
      const ui::COLORREF ink = state.enabled ? gfx::RGB(0, 0, 0) : gfx::RGB(160, 160, 160);
      for (int k = 0; k < 3; ++k) {
        // The rows are 5, 3 and 1 pixels wide, so the triangle points down.
        ui::RECT row{cx - 2 + k, cy - 1 + k, cx + 3 - k, cy + k};
        dc->FillSolidRect(&row, ink);
      }
    }
  }
}

// A click counts only if the button is released where it was pressed. The mark is cleared first,
// so each early return leaves the bar unpressed.
void CToolBarWnd::OnButtonUp(ui::POINT point) {
  const int pressed = pressed_;
  pressed_ = -1;
  if (ui::GetCapture() == m_hWnd) ui::ReleaseCapture();
  Invalidate(ui::FALSE);
  if (pressed < 0 || ButtonAt(point) != pressed) return;
  // The state right now: a rule may have changed since the last update.
  UpdateButtons();
  if (!IsEnabled(pressed)) return;
  // Copied before sending, since the command's handler may change the button list.
  const ui::UINT command = GetLibraryToolBar().Buttons()[static_cast<std::size_t>(pressed)].command;
  if (ui::CWnd* parent = GetParent()) parent->SendMessage(ui::WM_COMMAND, command, 0);
}

ui::LRESULT CToolBarWnd::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // Worked out for every message but meaningful only for the mouse ones; for WM_NOTIFY lParam is a
  // pointer.
  const ui::POINT point{ui::GET_X_LPARAM(lParam), ui::GET_Y_LPARAM(lParam)};
  switch (message) {
    case ui::WM_MOUSEMOVE: {
      const int hit = ButtonAt(point);
      // A disabled button counts as no button, so it gets neither highlight nor the delayed tip.
      SetHot(hit >= 0 && IsEnabled(hit) ? hit : -1);
      return 0;
    }
    case 0x02A3:  // WM_MOUSELEAVE
      SetHot(-1);
      return 0;
    case ui::WM_TIMER:
      if (wParam != kTipTimer) break;
      // Timers repeat until stopped, and the tip should open once per rest of the mouse.
      KillTimer(kTipTimer);
      ShowTip();
      return 0;
    case ui::WM_LBUTTONDOWN: {
      HideTip();
      const int hit = ButtonAt(point);
      if (hit < 0 || !IsEnabled(hit)) return 0;
      const CToolBarButton& b = GetLibraryToolBar().Buttons()[static_cast<std::size_t>(hit)];
      // The arrow opens its menu on the press and returns before pressed_ and the capture are set,
      // so the later release sends no command for the button itself.
      if (OverDropArrow(hit, point)) {
        // The drop-down's commands go to the frame as the menu bar's do.
        ui::RECT r = ButtonRects()[static_cast<std::size_t>(hit)];
        ui::POINT below{r.left, r.bottom};
        ClientToScreen(&below);
        if (ui::CWnd* parent = GetParent())
          ui::TrackPopupMenu(GetLibraryToolBar().DropDown(b.command), ui::TPM_LEFTALIGN, below.x, below.y,
                             parent->m_hWnd);
        return 0;
      }
      pressed_ = hit;
      hot_ = hit;
      // With the mouse captured, the release arrives even outside the window, and pressed_ is
      // cleared there.
      ui::SetCapture(m_hWnd);
      Invalidate(ui::FALSE);
      return 0;
    }
    case ui::WM_LBUTTONUP:
      OnButtonUp(point);
      return 0;
    case ui::WM_NOTIFY: {
      auto* info = reinterpret_cast<ui::NMTTDISPINFO*>(lParam);
      if (!info || info->hdr.code != ui::TTN_NEEDTEXT) break;
      const int hit = ButtonAt(info->pt);
      info->text = hit >= 0 && toolTipText
                       ? toolTipText(GetLibraryToolBar().Buttons()[static_cast<std::size_t>(hit)].command)
                       : std::string();
      return 0;
    }
    case ui::WM_DESTROY:
      HideTip();
      ui::EndOwnToolTip(m_hWnd, toolTip_);
      // Breaks instead of returning, so the base class handles the message too.
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

ui::BOOL CToolBarWnd::PreTranslateMessage(ui::MSG* msg) {
  // The tooltip gets to see this window's messages, and normal handling then goes on unchanged.
  if (msg && toolTip_ && msg->hwnd == m_hWnd) toolTip_->RelayEvent(*msg);
  return CWnd::PreTranslateMessage(msg);
}

}  // namespace gw
