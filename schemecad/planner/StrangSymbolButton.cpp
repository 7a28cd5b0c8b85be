/*
 * Tracks a symbol drag from the press to the drop and draws riser stripes over the button. A press
 * is only remembered; enough movement turns it into a drag with captured mouse, during which the
 * window under the cursor is asked whether it accepts the symbol, and the release asks again
 * before dropping. The same class is also the target: it answers the question itself and relays
 * drops to its parent, which has to act on them. The copy rules are shared by all buttons, the
 * drag state belongs to each.
 */
#include "StrangSymbolButton.h"

#include "MarvekLib.h"
#include "VxUiInterface.h"
#include "ui/Cursor.h"
#include "ui/Gdi.h"
#include "ui/ResourcePictures.h"
#include "ui/WindowQuery.h"

#include <cstdlib>

namespace {

struct SymbolDragState {
  int copyUnlessShift = 0;
  int copyWithCtrl = 0;
};

// One state for every button, created on first use with both rules at 0, which means move.
SymbolDragState& SymbolDrag() {
  static SymbolDragState state;
  return state;
}

// Taken from the language module loaded now: one loaded again (another language) hands out other
// cursors, and those of the one it replaced are gone.
ui::HCURSOR DragCursor(ui::UINT id) {
  return ui::LoadCursor(getLanguageResourceHandle(), id);
}

// A drag starts once the mouse has moved this far from the press, across or down.
constexpr int kSymbolDragDistance = 4;

}  // namespace

CStrangSymbolButton::CStrangSymbolButton() = default;

CStrangSymbolButton::~CStrangSymbolButton() {
  // A button destroyed during its drag would otherwise leave the drag cursor showing.
  CancelDrag();
}

void CStrangSymbolButton::SetDragMode(int copyUnlessShift, int copyWithCtrl) {
  SymbolDrag().copyUnlessShift = copyUnlessShift;
  SymbolDrag().copyWithCtrl = copyWithCtrl;
}

int CStrangSymbolButton::GetCopyUnlessShift() {
  return SymbolDrag().copyUnlessShift;
}

int CStrangSymbolButton::GetCopyWithCtrl() {
  return SymbolDrag().copyWithCtrl;
}

void CStrangSymbolButton::SetStripeColours(const std::vector<gfx::COLORREF>& colours) {
  stripes_.insert(stripes_.begin(), colours.begin(), colours.end());
}

void CStrangSymbolButton::CancelDrag() {
  if (!dragging_) return;
  pressed_ = 0;
  dragging_ = 0;
  ui::SetCursor(savedCursor_);
  savedCursor_ = nullptr;
  // Released only if this button still holds it, so a capture taken by another window survives.
  if (m_hWnd && ui::GetCapture() == m_hWnd) ui::ReleaseCapture();
}

// The rules are tried in order: always-copy, then the Shift rule, then the Ctrl rule. With both
// modes set, Ctrl has no effect. GetKeyState is negative while the key is down.
int CStrangSymbolButton::IsCopyMode() const {
  if (alwaysCopy_) return 1;
  const SymbolDragState& state = SymbolDrag();
  if (state.copyUnlessShift) return ui::GetKeyState(static_cast<int>(ui::VK_SHIFT)) < 0 ? 0 : 1;
  if (state.copyWithCtrl) return ui::GetKeyState(static_cast<int>(ui::VK_CONTROL)) < 0 ? 1 : 0;
  return 0;
}

// A button being dragged refuses everything, so it cannot become its own target; otherwise the
// kinds must be equal.
int CStrangSymbolButton::CanAccept(int kind) const {
  return !dragging_ && !noDrop_ && kind_ == kind ? 1 : 0;
}

void CStrangSymbolButton::ShowDragCursor() {
  ui::POINT cursor;
  ui::GetCursorPos(cursor);
  ui::HWND over = ui::WindowFromPoint(cursor);
  // A window that does not know the question normally answers 0, which shows the refused cursor.
  // An accepting parent gets its own cursor whatever the copy mode.
  if (!over || !ui::SendMessage(over, kMsgSymbolCanDrop, static_cast<ui::WPARAM>(kind_), 0))
    ui::SetCursor(DragCursor(kCursorSymbolRefused));
  else if (over == ui::GetParent(m_hWnd))
    ui::SetCursor(DragCursor(kCursorSymbolOverParent));
  else
    ui::SetCursor(DragCursor(IsCopyMode() ? kCursorSymbolCopy : kCursorSymbolMove));
}

ui::LRESULT CStrangSymbolButton::PassToParent(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  ui::HWND parent = ui::GetParent(m_hWnd);
  return parent ? ui::SendMessage(parent, message, wParam, lParam) : 0;
}

ui::LRESULT CStrangSymbolButton::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == kMsgSymbolCanDrop) return CanAccept(static_cast<int>(wParam));
  if (message == kMsgSymbolDropColumn || message == kMsgSymbolDrop)
    return PassToParent(message, wParam, lParam);
  // The desktop's own drag messages (registered by the desktop module; 0 while none is handed over).
  const CVxUiInterface* desktop = CVxUiInterface::GetImplPtr();
  const unsigned draggedOver = desktop ? desktop->ProjectMessage(1) : 0;
  const unsigned dropped = desktop ? desktop->ProjectMessage(2) : 0;
  // Without a desktop both numbers are 0, which is also the value of WM_NULL; the first test keeps
  // that message out of this branch.
  if (message != 0 && (message == draggedOver || message == dropped)) {
    // Desktop elements count as kind 0, so a button of another kind ignores them.
    if (!CanAccept(0)) return 0;
    // The low word is passed on unchanged, while the high word is replaced by this button's id so
    // that the parent knows the target.
    const ui::WPARAM withId = ui::MAKEWPARAM(ui::LOWORD(wParam), static_cast<ui::WORD>(GetDlgCtrlID()));
    return PassToParent(message == draggedOver ? kMsgDesktopDragOver : kMsgDesktopDrop, withId, lParam);
  }

  // The base class handles the message first and its result is returned; the drag is tracked on
  // top of that.
  ui::LRESULT result = CSymbolButton::WindowProc(message, wParam, lParam);
  switch (message) {
    case ui::WM_LBUTTONDOWN:
      pressed_ = 1;
      ui::GetCursorPos(pressPoint_);
      break;
    case ui::WM_MOUSEMOVE:
      if (dragging_) {
        ShowDragCursor();
      } else if (pressed_) {
        ui::POINT cursor;
        ui::GetCursorPos(cursor);
        // Pressed at (100, 100), a mouse at (103, 97) is still a click, while (104, 100) starts
        // the drag. Either direction is enough.
        if (std::abs(cursor.x - pressPoint_.x) < kSymbolDragDistance &&
            std::abs(cursor.y - pressPoint_.y) < kSymbolDragDistance)
          break;
        dragging_ = 1;
        savedCursor_ = ui::SetCursor(DragCursor(kCursorSymbolRefused));
        // The capture keeps moves and the release coming to this button when the mouse is over
        // other windows.
        ui::SetCapture(m_hWnd);
      }
      break;
    case ui::WM_KEYDOWN:
    case ui::WM_KEYUP:
      // A key press moves no mouse, so the cursor is switched here while the mouse rests.
      if (dragging_ && (wParam == ui::VK_SHIFT || wParam == ui::VK_CONTROL))
        ui::SetCursor(DragCursor(IsCopyMode() ? kCursorSymbolCopy : kCursorSymbolMove));
      break;
    case ui::WM_LBUTTONUP: {
      pressed_ = 0;
      if (!dragging_) break;
      // The drag is ended completely before the target is told, so its handler runs with the
      // cursor restored and the capture free.
      dragging_ = 0;
      ui::SetCursor(savedCursor_);
      savedCursor_ = nullptr;
      if (ui::GetCapture() == m_hWnd) ui::ReleaseCapture();
      ui::POINT cursor;
      ui::GetCursorPos(cursor);
      ui::HWND target = ui::WindowFromPoint(cursor);
      if (!target || target == m_hWnd ||
          !ui::SendMessage(target, kMsgSymbolCanDrop, static_cast<ui::WPARAM>(kind_), 0))
        break;
      // The ids are read before the drop is sent, and the copy mode with it, so the keys held at
      // the release decide and not those at the start.
      const ui::WPARAM ids = ui::MAKEWPARAM(static_cast<ui::WORD>(GetDlgCtrlID()),
                                            static_cast<ui::WORD>(ui::GetDlgCtrlID(target)));
      ui::SendMessage(target, kind_ > 0 ? kMsgSymbolDropColumn : kMsgSymbolDrop, ids,
                      static_cast<ui::LPARAM>(IsCopyMode()));
      break;
    }
    default:
      break;
  }
  return result;
}

void CStrangSymbolButton::OnPaint(ui::CDC* dc) {
  CSymbolButton::OnPaint(dc);
  gfx::DC* target = dc ? dc->gfx() : nullptr;
  const int n = static_cast<int>(stripes_.size());
  if (!target || n == 0) return;
  ui::RECT client;
  GetClientRect(&client);
  const int top = client.top + 1, bottom = client.bottom - 1;
  const int centre = (client.left + 1 + client.right - 1) / 2;
  for (int k = 0; k < n; ++k) {
    // Stripes are one pixel wide, four apart and centred as a group. Around centre 50, three stand
    // at 46, 50 and 54; two are shifted by 2 to 48 and 52.
    const int x = centre - (n / 2) * 4 + 4 * k + (n % 2 == 0 ? 2 : 0);
    target->FillSolidRect(ui::RECT{x, top, x + 1, bottom}, stripes_[static_cast<size_t>(k)]);
  }
}
