/*
 * Lets a dialog's controls follow its size, draws a size grip and makes Enter move the focus.
 * WindowProc offers each message to the layout object first, once EnableLayout has made one, and
 * reaches the base dialog only if passOn is still set afterwards. The layout measures the dialog
 * at WM_INITDIALOG, and later sizes are worked out from those first rectangles. EnableLayout must
 * therefore run before that message arrives, since without a record Relayout returns at once.
 */
#include "DialogUtils.h"

#include "gfx/DC.h"
#include "ui/App.h"
#include "ui/Panes.h"

namespace dirur {

namespace {
constexpr int kGripSize = 12;
constexpr int kNearEdge = 26;  // a control closer than this to both sides stretches
}  // namespace

// The dragged edge gives way and the opposite one stays put; a limit of 0 switches that direction
// off. With minWidth 200 and a rect from 100 to 250, dragging the left edge sets left to 50, while
// dragging the right one sets right to 300.
void ApplyMinimumSize(ui::RECT& rect, ui::WPARAM edge, int minWidth, int minHeight) {
  if (minWidth != 0 && rect.right - rect.left < minWidth) {
    if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
      rect.left = rect.right - minWidth;
    else
      rect.right = rect.left + minWidth;
  }
  if (minHeight != 0 && rect.bottom - rect.top < minHeight) {
    if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
      rect.top = rect.bottom - minHeight;
    else
      rect.bottom = rect.top + minHeight;
  }
}

void DrawSizeGrip(ui::CDC& dc, const ui::RECT& client) {
  gfx::DC* out = dc.gfx();
  if (!out) return;
  const int r = client.right, b = client.bottom;
  const gfx::Pen white(gfx::PS_SOLID, 1, ui::RGB(255, 255, 255));
  const gfx::Pen shadow(gfx::PS_SOLID, 1, ui::RGB(172, 168, 153));
  const gfx::Pen* old = out->SelectObject(&white);
  // Three groups, 4 pixels apart: with r and b at 100 the white lines start at x 88, 92 and 96 on
  // the bottom row and rise to the right edge. The shadow lines below start one and two pixels
  // further right.
  for (int i = 0; i <= 8; i += 4) {
    out->MoveTo(r - 12 + i, b - 1);
    out->LineTo(r, b - 13 + i);
  }
  out->SelectObject(&shadow);
  for (int i = 0; i <= 8; i += 4) {
    out->MoveTo(r - 11 + i, b - 1);
    out->LineTo(r, b - 12 + i);
    out->MoveTo(r - 10 + i, b - 1);
    out->LineTo(r, b - 11 + i);
  }
  // Both pens are locals, so the old pen goes back in before they are destroyed.
  out->SelectObject(old);
}

bool InSizeGrip(const ui::RECT& window, ui::POINT point) {
  return point.x >= window.right - kGripSize && point.x < window.right &&
         point.y >= window.bottom - kGripSize && point.y < window.bottom;
}

// ---- CDialogLayout

void CDialogLayout::AddAnchor(int id, int flags) {
  if (ui::HWND control = ui::GetDlgItem(owner_->m_hWnd, id)) SetAnchor(control, flags);
}

void CDialogLayout::SetAnchor(ui::HWND window, int flags) {
  anchors_[window] = flags;
}

// -1 means the window is unknown, unlike 0, which is an entry that Relayout leaves alone.
int CDialogLayout::GetAnchor(ui::HWND window) const {
  auto it = anchors_.find(window);
  return it == anchors_.end() ? -1 : it->second;
}

// Takes the present client size as the minimum and guesses each direct child's anchors from its
// gaps. Anchors set earlier are dropped here, so AddAnchor and SetAnchor have a lasting effect
// only after this call.
void CDialogLayout::Record() {
  ui::RECT client;
  owner_->GetClientRect(&client);
  minWidth_ = client.right - client.left;
  minHeight_ = client.bottom - client.top;
  if (!anchors_.empty()) {
    anchors_.clear();
    rects_.clear();
  }
  if (client.right > client.left && client.bottom > client.top) {
    // The dialog's own entry is the reference size for Relayout; an empty client area leaves it
    // out.
    rects_[owner_->m_hWnd] = client;
    for (ui::HWND child = ui::GetWindow(owner_->m_hWnd, ui::GW_CHILD); child;
         child = ui::GetWindow(child, ui::GW_HWNDNEXT)) {
      ui::RECT r;
      ui::GetWindowRect(child, r);
      // GetWindowRect gives screen coordinates, but MoveWindow expects a child's position in the
      // parent's client area.
      ui::POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
      ui::ScreenToClient(owner_->m_hWnd, topLeft);
      ui::ScreenToClient(owner_->m_hWnd, bottomRight);
      r = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
      rects_[child] = r;
      const int leftGap = r.left, rightGap = client.right - r.right;
      const int topGap = r.top, bottomGap = client.bottom - r.bottom;
      // The nearer side wins, and a tie counts as right. In a client 400 wide, a control from 300
      // to 380 has gaps of 300 and 20 and gets kRight; one from 10 to 390 has 10 on both sides and
      // gets both flags, so it stretches.
      int flags = rightGap <= leftGap ? kRight : kLeft;
      if (rightGap <= leftGap && leftGap < kNearEdge) flags |= kLeft;
      if (rightGap > leftGap && rightGap < kNearEdge) flags |= kRight;
      flags |= topGap < bottomGap ? kTop : kBottom;
      if (!(flags & kTop) && topGap < kNearEdge) flags |= kTop;
      if (flags <= 7 && bottomGap < kNearEdge) flags |= kBottom;
      anchors_[child] = flags;
    }
  }
  ui::CWnd* main = ui::AfxGetMainWnd();
  if (main && main != owner_ && (owner_->GetStyle() & ui::WS_POPUP))
    owner_->SetIcon(main->GetIcon(ui::FALSE), ui::FALSE);
}

// Starts from the recorded rectangles, not the present ones, so repeated sizing adds up no error.
// If the width grows from 400 to 460, a right-anchored control at 300 to 380 moves to 360 to 440,
// and one anchored on both sides from 10 to 390 ends at 450.
void CDialogLayout::Relayout() {
  auto opening = rects_.find(owner_->m_hWnd);
  if (opening == rects_.end()) return;
  ui::RECT client;
  owner_->GetClientRect(&client);
  const int dx = (client.right - client.left) - (opening->second.right - opening->second.left);
  const int dy = (client.bottom - client.top) - (opening->second.bottom - opening->second.top);
  for (const auto& [window, flags] : anchors_) {
    auto recorded = rects_.find(window);
    if (flags == 0 || recorded == rects_.end() || window == owner_->m_hWnd) continue;
    ui::RECT r = recorded->second;
    if (flags & kGrow) {
      r.right += dx;
      r.bottom += dy;
    } else {
      // The comparison needs both bits; a plain bit test would also accept a control anchored on
      // one side.
      if ((flags & (kLeft | kRight)) == (kLeft | kRight)) {
        r.right += dx;
      } else if (flags & kRight) {
        r.left += dx;
        r.right += dx;
      }
      if ((flags & (kTop | kBottom)) == (kTop | kBottom)) {
        r.bottom += dy;
      } else if (flags & kBottom) {
        r.top += dy;
        r.bottom += dy;
      }
    }
    // Without a repaint here, the single Invalidate at the end redraws everything together.
    ui::MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, ui::FALSE);
  }
  owner_->Invalidate(ui::TRUE);
}

void CDialogLayout::HandleMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // Reset for each message, so a claim made for one hit test does not swallow the next message.
  passOn = 1;
  result = 0;
  switch (message) {
    case ui::WM_INITDIALOG:
      Record();
      break;
    case ui::WM_SIZE:
      Relayout();
      break;
    case ui::WM_SIZING:
      if (lParam) ApplyMinimumSize(*reinterpret_cast<ui::RECT*>(lParam), wParam, minWidth_, minHeight_);
      break;
    case ui::WM_PAINT:
      if (wParam && !(owner_->GetStyle() & ui::WS_CHILD)) {
        ui::RECT client;
        owner_->GetClientRect(&client);
        DrawSizeGrip(*reinterpret_cast<ui::CDC*>(wParam), client);
      }
      break;
    case ui::WM_NCHITTEST: {
      ui::RECT window;
      owner_->GetWindowRect(&window);
      if (InSizeGrip(window, ui::POINT{ui::GET_X_LPARAM(lParam), ui::GET_Y_LPARAM(lParam)})) {
        // Claiming the corner makes Windows size the dialog as if its frame were dragged there.
        passOn = 0;
        result = HTBOTTOMRIGHT;
      }
      break;
    }
    default:
      break;
  }
}

// ---- CDialogUtils

CDialogUtils::CDialogUtils(ui::UINT templateId, ui::CWnd* parent) : ui::CDialog(templateId, parent) {
  // A disabled main window, as under another modal dialog, is not taken as parent; the pointer is
  // then null.
  if (!parent)
    if (ui::CWnd* main = ui::AfxGetMainWnd()) m_pParentWnd = main->IsWindowEnabled() ? main : nullptr;
}

CDialogUtils::~CDialogUtils() = default;

void CDialogUtils::EnableLayout() {
  if (!layout_) layout_ = std::make_unique<CDialogLayout>(this);
}

ui::LRESULT CDialogUtils::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (layout_) {
    layout_->HandleMessage(message, wParam, lParam);
    if (!layout_->passOn) return layout_->result;
  }
  return ui::CDialog::WindowProc(message, wParam, lParam);
}

ui::BOOL CDialogUtils::OnCmdMsg(ui::UINT id, int code) {
  lastCommand = id;
  return ui::CDialog::OnCmdMsg(id, code);
}

ui::BOOL CDialogUtils::PreTranslateMessage(ui::MSG* msg) {
  if (!msg || !m_hWnd) return ui::FALSE;
  ui::CWnd* parent = GetParent();
  // A modal dialog disables its parent, so an enabled parent marks this one as modeless.
  const bool modeless = parent && parent->IsWindowEnabled();
  if (msg->message == ui::WM_KEYDOWN && msg->wParam == ui::VK_RETURN) {
    if (modeless) {
      // Enter acts like Tab here, and with Shift it goes back to the previous control.
      SendMessage(ui::WM_NEXTDLGCTL, (ui::GetKeyState(ui::VK_SHIFT) & 0x8000) ? 1 : 0, 0);
      return ui::TRUE;
    }
    if (enterMovesFocus && msg->hwnd) {
      const auto code = static_cast<ui::UINT>(ui::SendMessage(msg->hwnd, ui::WM_GETDLGCODE));
      // In a modal dialog only edit fields pass Enter on as a focus move; those with ES_WANTRETURN
      // keep it for a new line.
      if ((code & ui::DLGC_HASSETSEL) && !(ui::GetWindowLong(msg->hwnd, ui::GWL_STYLE) & ui::ES_WANTRETURN)) {
        NextDlgCtrl();
        return ui::TRUE;
      }
    }
  } else if (msg->message == ui::WM_LBUTTONUP && modeless) {
    // The walk up ends at null when the focus lies outside this dialog; a click then brings it in.
    ui::HWND focus = ui::GetFocus();
    while (focus && focus != m_hWnd) focus = ui::GetParent(focus);
    if (!focus) {
      SetFocus();
      NextDlgCtrl();
      SendMessage(ui::WM_NEXTDLGCTL, 1, 0);
    }
    return ui::CDialog::PreTranslateMessage(msg);
  }
  return ui::CDialog::PreTranslateMessage(msg);
}

}  // namespace dirur
