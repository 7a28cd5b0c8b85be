/*
 * Gives dialogs resizing with anchored controls, a size grip, saved window positions, tooltips and
 * changed-text tracking. CDialogUtils::WindowProc offers each message it does not answer itself to
 * the optional CDialogLayout before the base class, then reads passOn and result to see whether
 * the layout has answered it. On WM_INITDIALOG the layout records the client area and the child
 * rectangles; on WM_SIZE it places the children again from those records. PreTranslateMessage
 * changes what Enter and mouse clicks do before the normal dialog keys apply.
 */
#include "ui/DialogUtils.h"

#include "gfx/DC.h"
#include "ui/App.h"
#include "ui/Panes.h"
#include "ui/WindowQuery.h"

namespace ui {

namespace {
constexpr int kDialogUtilsGripSize = 12;
constexpr int kDialogUtilsNearEdge = 26;  // a control closer than this to both sides stretches
}  // namespace

// Moves the edge being dragged and keeps the opposite one still. With left 100, right 150, a
// minimum of 80 and WMSZ_LEFT, left becomes 70. A minimum of 0 turns the check off for that
// direction.
void ApplyMinimumSize(RECT& rect, WPARAM edge, int minWidth, int minHeight) {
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

void DrawSizeGrip(CDC& dc, const RECT& client) {
  gfx::DC* out = dc.gfx();
  if (!out) return;
  const int r = client.right, b = client.bottom;
  const gfx::Pen white(gfx::PS_SOLID, 1, RGB(255, 255, 255));
  const gfx::Pen shadow(gfx::PS_SOLID, 1, RGB(172, 168, 153));
  const gfx::Pen* old = out->SelectObject(&white);
  // Three diagonals 4 pixels apart; the shadow loop below adds two darker lines beside each.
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
  // The pens are local, so the old one must be selected again before they go out of scope.
  out->SelectObject(old);
}

bool InSizeGrip(const RECT& window, POINT point) {
  // The right and bottom edges are exclusive: for a window ending at 200, x from 188 to 199
  // counts.
  return point.x >= window.right - kDialogUtilsGripSize && point.x < window.right &&
         point.y >= window.bottom - kDialogUtilsGripSize && point.y < window.bottom;
}

// ---- CDialogLayout

void CDialogLayout::SetItemAnchor(int id, int flags) {
  if (HWND control = GetDlgItem(owner_->m_hWnd, id)) SetAnchor(control, flags);
}

void CDialogLayout::SetAnchor(HWND window, int flags) {
  anchors_[window] = flags;
}

int CDialogLayout::GetAnchor(HWND window) const {
  auto it = anchors_.find(window);
  // -1 means not recorded, which differs from 0, a recorded control that Relayout leaves in place.
  return it == anchors_.end() ? -1 : it->second;
}

void CDialogLayout::Capture() {
  RECT client;
  owner_->GetClientRect(&client);
  anchors_.clear();
  rects_.clear();
  // With an empty client area nothing is recorded, and Relayout then does nothing.
  if (client.right > client.left && client.bottom > client.top) {
    rects_[owner_->m_hWnd] = client;
    for (HWND child = GetWindow(owner_->m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      RECT r;
      GetWindowRect(child, r);
      POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
      ScreenToClient(owner_->m_hWnd, topLeft);
      ScreenToClient(owner_->m_hWnd, bottomRight);
      r = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
      rects_[child] = r;
      const int leftGap = r.left, rightGap = client.right - r.right;
      const int topGap = r.top, bottomGap = client.bottom - r.bottom;
      // The nearer side wins, and a tie goes right. In a client 300 wide, a control from 200 to
      // 290 has gaps of 200 and 10 and follows the right edge; one from 10 to 290 has gaps of 10
      // and 10, gets both sides and stretches.
      int flags = rightGap <= leftGap ? kRight : kLeft;
      if (rightGap <= leftGap && leftGap < kDialogUtilsNearEdge) flags |= kLeft;
      if (rightGap > leftGap && rightGap < kDialogUtilsNearEdge) flags |= kRight;
      flags |= topGap < bottomGap ? kTop : kBottom;
      if (!(flags & kTop) && topGap < kDialogUtilsNearEdge) flags |= kTop;
      if (flags <= 7 && bottomGap < kDialogUtilsNearEdge) flags |= kBottom;
      anchors_[child] = flags;
    }
  }
}

// Works from the recorded rectangles, not the current ones, so repeated resizing adds up no drift.
// If the client grows from 300 to 360, dx is 60: a control anchored right moves by 60, one
// anchored on both sides widens by 60.
void CDialogLayout::Relayout() {
  auto opening = rects_.find(owner_->m_hWnd);
  if (opening == rects_.end()) return;
  RECT client;
  owner_->GetClientRect(&client);
  const int dx = (client.right - client.left) - (opening->second.right - opening->second.left);
  const int dy = (client.bottom - client.top) - (opening->second.bottom - opening->second.top);
  for (const auto& [window, flags] : anchors_) {
    auto recorded = rects_.find(window);
    if (flags == 0 || recorded == rects_.end() || window == owner_->m_hWnd) continue;
    RECT r = recorded->second;
    // kGrow takes precedence over the side flags and stretches both ways.
    if (flags & kGrow) {
      r.right += dx;
      r.bottom += dy;
    } else {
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
    MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  }
  // The moves above do not repaint, so one repaint is requested here for all of them.
  owner_->Invalidate(TRUE);
}

void CDialogLayout::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Reset for every message, so the caller must read both fields right after the call.
  passOn = 1;
  result = 0;
  switch (message) {
    case WM_INITDIALOG: {
      RECT client;
      owner_->GetClientRect(&client);
      minWidth_ = client.right - client.left;
      minHeight_ = client.bottom - client.top;
      // Discards earlier anchors, so SetAnchor calls belong after this point, for example in
      // OnInitDialog, which runs later for the same message.
      Capture();
      CWnd* main = AfxGetMainWnd();
      if (main && main != owner_ && (owner_->GetStyle() & WS_POPUP))
        owner_->SetIcon(main->GetIcon(FALSE), FALSE);
      break;
    }
    case WM_SIZE:
      Relayout();
      break;
    case WM_SIZING:
      // lParam points to the proposed window rectangle, and changing it in place limits the drag.
      if (lParam) ApplyMinimumSize(*reinterpret_cast<RECT*>(lParam), wParam, minWidth_, minHeight_);
      break;
    case WM_PAINT:
      if (wParam && !(owner_->GetStyle() & WS_CHILD)) {
        RECT client;
        owner_->GetClientRect(&client);
        DrawSizeGrip(*reinterpret_cast<CDC*>(wParam), client);
      }
      break;
    case WM_NCHITTEST: {
      RECT window;
      owner_->GetWindowRect(&window);
      if (InSizeGrip(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
        passOn = 0;
        // Reporting a corner makes the system start a resize when the grip is dragged.
        result = HTBOTTOMRIGHT;
      }
      break;
    }
    default:
      break;
  }
}

// ---- CDialogUtils

namespace {
constexpr DWORD kDialogUtilsTipFlags = TTF_IDISHWND | TTF_SUBCLASS;

// The edit that holds a control's text: the control itself, or an editable combo box's edit field
// (the combo box itself when it has no separate field).
HWND DialogUtilsEditOf(HWND control) {
  const std::string cls = ui::GetClassName(control);
  if (cls == "Edit") return control;
  // The low two style bits hold the combo box kind; a drop-down list has no text to edit.
  if (cls == "ComboBox" && (ui::GetWindowLong(control, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST) {
    COMBOBOXINFO info;
    if (ui::GetComboBoxInfo(control, info) && info.hwndItem) return info.hwndItem;
    return control;
  }
  return nullptr;
}
}  // namespace

CDialogUtils::CDialogUtils(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {
  m_nIDHelp = templateId;
  if (!parent)
    if (CWnd* main = AfxGetMainWnd()) m_pParentWnd = main->IsWindowEnabled() ? main : nullptr;
}

CDialogUtils::~CDialogUtils() = default;

// Call before the window is created: the layout records its starting sizes on WM_INITDIALOG.
void CDialogUtils::EnableLayout() {
  if (!layout_) layout_ = std::make_unique<CDialogLayout>(this);
}

// An empty value name turns off both restoring and storing the position.
void CDialogUtils::SetWndPosKey(const std::string& section, const std::string& valueName) {
  keyText = section;
  valueText = valueName;
}

// TRUE means a stored position was applied. Otherwise the dialog is sized and centred and the
// result is FALSE; a width or height below 1 keeps the current one.
BOOL CDialogUtils::RestoreWndPos(int flag, int width, int height) {
  if (!m_hWnd) return FALSE;
  if (services_ && services_->restoreWndPos && !valueText.empty() &&
      services_->restoreWndPos(this, keyText.c_str(), valueText.c_str(), flag))
    return TRUE;
  RECT window;
  GetWindowRect(&window);
  const int cx = width >= 1 ? width : window.Width();
  const int cy = height >= 1 ? height : window.Height();
  SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
  CenterWindow();
  return FALSE;
}

void CDialogUtils::EnableItems(BOOL enable, std::initializer_list<int> ids) {
  for (int id : ids) {
    // An id of 0 ends the list, and ids after it are ignored.
    if (id == 0) break;
    if (HWND control = ui::GetDlgItem(m_hWnd, id)) ui::EnableWindow(control, enable);
  }
}

void CDialogUtils::ShowItems(int showCommand, std::initializer_list<int> ids) {
  for (int id : ids) {
    if (id == 0) break;
    if (HWND control = ui::GetDlgItem(m_hWnd, id)) ui::ShowWindow(control, showCommand);
  }
}

RECT CDialogUtils::GetItemRect(int id) const {
  HWND control = m_hWnd ? ui::GetDlgItem(m_hWnd, id) : nullptr;
  if (!control) return RECT{};
  RECT r;
  ui::GetWindowRect(control, r);
  POINT topLeft{r.left, r.top}, bottomRight{r.right, r.bottom};
  ui::ScreenToClient(m_hWnd, topLeft);
  ui::ScreenToClient(m_hWnd, bottomRight);
  return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

BOOL CDialogUtils::AddToolTip(CWnd* control, const std::string& text) {
  if (!control || !control->m_hWnd || !m_hWnd) return FALSE;
  if (!toolTip_) {
    auto made = std::make_unique<CToolTipCtrl>();
    if (!made->Create(this)) return FALSE;
    // Kept only once Create has succeeded, so a failed attempt is repeated on the next call.
    toolTip_ = std::move(made);
  }
  TOOLINFO info;
  info.uFlags = kDialogUtilsTipFlags;
  info.hwnd = ui::GetParent(control->m_hWnd);
  // With TTF_IDISHWND the tool is identified by the control's window handle, not by a number.
  info.uId = reinterpret_cast<UINT_PTR>(control->m_hWnd);
  info.lpszText = text;
  return toolTip_->AddTool(info);
}

BOOL CDialogUtils::AddItemToolTip(int id, const std::string& text) {
  return AddToolTip(GetDlgItem(id), text);
}

void CDialogUtils::UpdateToolTip(CWnd* control, const std::string& text) {
  if (toolTip_ && control) toolTip_->UpdateTipText(text, control->m_hWnd);
}

void CDialogUtils::UpdateItemToolTip(int id, const std::string& text) {
  UpdateToolTip(GetDlgItem(id), text);
}

BOOL CDialogUtils::IsItemModified(int id) const {
  HWND control = m_hWnd ? ui::GetDlgItem(m_hWnd, id) : nullptr;
  HWND edit = control ? DialogUtilsEditOf(control) : nullptr;
  // A control without an edit field cannot report changes, so it counts as modified.
  if (!edit) return TRUE;
  return ui::SendMessage(edit, EM_GETMODIFY) != 0;
}

void CDialogUtils::ClearItemModified(int id) {
  HWND control = m_hWnd ? ui::GetDlgItem(m_hWnd, id) : nullptr;
  if (HWND edit = control ? DialogUtilsEditOf(control) : nullptr) ui::SendMessage(edit, EM_SETMODIFY, 0);
}

void CDialogUtils::CommitIfModified() {
  // A commitItem of 0 turns this off.
  if (!m_hWnd || commitItem == 0 || !IsItemModified(commitItem)) return;
  UpdateData(TRUE);
  ClearItemModified(commitItem);
}

void CDialogUtils::InitHelpIds() {
  ui::SetWindowLong(m_hWnd, GWL_USERDATA, static_cast<LONG>(templateId_));
  if (!services_ || !services_->helpContext) return;
  m_nIDHelp = services_->helpContext(templateId_);
  SetWindowContextHelpId(m_nIDHelp);
  // Each control's help id is the dialog's plus its own: 1000 and 12 give 1012.
  for (HWND child = ui::GetWindow(m_hWnd, GW_CHILD); child; child = ui::GetWindow(child, GW_HWNDNEXT))
    ui::SetWindowContextHelpId(child, static_cast<DWORD>(m_nIDHelp + ui::GetDlgCtrlID(child)));
}

LRESULT CDialogUtils::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HELP:
      return 0;
    case WM_INITDIALOG:
      InitHelpIds();
      break;
    case WM_DESTROY:
      // Stored while the window still exists; a minimised window is passed over, since its
      // rectangle is not the normal one.
      if (services_ && services_->storeWndPos && !valueText.empty() && !(GetStyle() & WS_MINIMIZE))
        services_->storeWndPos(this, keyText.c_str(), valueText.c_str());
      break;
    default:
      break;
  }
  // Runs before the base class so that the layout records the template positions before
  // OnInitDialog can move anything.
  if (layout_) {
    layout_->HandleMessage(message, wParam, lParam);
    if (!layout_->passOn) return layout_->result;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CDialogUtils::OnCmdMsg(UINT id, int code) {
  // Noted first, so that OnOK or OnCancel, called from the base method, can already read it.
  lastCommand = id;
  return CDialog::OnCmdMsg(id, code);
}

BOOL CDialogUtils::PreTranslateMessage(MSG* msg) {
  if (!msg || !m_hWnd) return FALSE;
  CWnd* parent = GetParent();
  // DoModal disables the owner, so an enabled parent is taken as the sign of a modeless dialog.
  const bool modeless = parent && parent->IsWindowEnabled();
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    if (modeless) {
      // Enter moves the focus instead of pressing the default button; with Shift it goes
      // backwards.
      SendMessage(WM_NEXTDLGCTL, (ui::GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
      return TRUE;
    }
    if (enterMovesFocus && msg->hwnd) {
      const auto code = static_cast<UINT>(ui::SendMessage(msg->hwnd, WM_GETDLGCODE));
      // DLGC_HASSETSEL marks edit controls. One with ES_WANTRETURN keeps Enter for its own line
      // breaks.
      if ((code & DLGC_HASSETSEL) && !(ui::GetWindowLong(msg->hwnd, GWL_STYLE) & ES_WANTRETURN)) {
        NextDlgCtrl();
        return TRUE;
      }
    }
  } else if (msg->message == WM_LBUTTONUP && modeless) {
    // Climbs from the focused window; reaching null means the focus is outside this dialog, so the
    // click has to bring it in.
    HWND focus = ui::GetFocus();
    while (focus && focus != m_hWnd) focus = ui::GetParent(focus);
    if (!focus) {
      SetFocus();
      NextDlgCtrl();
      SendMessage(WM_NEXTDLGCTL, 1, 0);
    }
  }
  return CDialog::PreTranslateMessage(msg);
}

}  // namespace ui
