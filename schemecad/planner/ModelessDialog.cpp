/*
 * Routes mouse and cancel input of a modeless dialog according to where it sits. The first message
 * looks up the chain of parents for the part window by its title and keeps the answer in host_.
 * With a host, PreTranslateMessage forwards mouse input that PassesThrough finds to be on an empty
 * area; without one, messages take the usual dialog path. OnCancel relies on the same lookup.
 */
#include "ModelessDialog.h"

#include "DialogServices.h"
#include "ui/App.h"
#include "ui/WindowQuery.h"

#include <vector>

namespace {
constexpr const char* kModelessHostTitle = "DesktopPartWnd";

bool ModelessIsChild(ui::HWND hwnd) {
  return hwnd && (ui::GetWindowLong(hwnd, ui::GWL_STYLE) & ui::WS_CHILD);
}
}  // namespace

CModelessDialog::CModelessDialog(ui::UINT templateId, ui::CWnd* parent)
    : ui::CDialogUtils(templateId, parent) {
  SetServices(&schemeDialogServices());
}

void CModelessDialog::LookUpHost() {
  // Set even when no host is found, so the search runs once; a dialog moved under another parent
  // later keeps the first answer.
  hostLookedUp_ = true;
  host_ = nullptr;
  for (ui::HWND w = m_hWnd ? ui::GetParent(m_hWnd) : nullptr; w; w = ui::GetParent(w)) {
    if (ui::GetWindowText(w) == kModelessHostTitle) {
      host_ = w;
      return;
    }
  }
}

bool CModelessDialog::PassesThrough(ui::POINT screen) const {
  ui::HWND at = ui::WindowFromPoint(screen);
  // The dialog's own child under the point (a control's inner window counts as the control).
  while (at && at != m_hWnd && ui::GetParent(at) != m_hWnd) at = ui::GetParent(at);
  if (!at) return false;  // another window lies on top
  if (at == m_hWnd) {
    // Labels and frames let the mouse through to the dialog: the child beneath is asked for directly.
    ui::POINT client = screen;
    ui::ScreenToClient(m_hWnd, client);
    const std::vector<ui::HWND> under = ui::ChildWindowsAtPoint(m_hWnd, client);
    if (under.empty()) return true;
    at = under.back();  // later children lie on top
  }
  // A disabled control takes no mouse input, so it counts as empty area. Of the enabled ones, only
  // a static control can pass, and a sunken white or etched frame does not.
  if (!ui::IsWindowEnabled(at)) return true;
  if (ui::GetClassName(at) != "Static") return false;
  const ui::DWORD style = static_cast<ui::DWORD>(ui::GetWindowLong(at, ui::GWL_STYLE));
  const ui::DWORD type = style & ui::SS_TYPEMASK;
  const bool sunkenFrame =
      (style & ui::SS_SUNKEN) && (type == ui::SS_WHITEFRAME || type == ui::SS_ETCHEDFRAME);
  return !sunkenFrame;
}

ui::BOOL CModelessDialog::PreTranslateMessage(ui::MSG* msg) {
  if (!msg || !m_hWnd) return ui::FALSE;
  if (!hostLookedUp_) LookUpHost();
  if (!host_) return ui::CDialogUtils::PreTranslateMessage(msg);
  const bool inChildWindow = ModelessIsChild(ui::GetParent(m_hWnd));
  auto screenPoint = [&] {
    ui::POINT p{ui::GET_X_LPARAM(msg->lParam), ui::GET_Y_LPARAM(msg->lParam)};
    ui::ClientToScreen(msg->hwnd, p);
    return p;
  };
  switch (msg->message) {
    case ui::WM_LBUTTONDOWN:
      // The host's window object sees the press first, then the dialog still handles it as usual.
      if (inChildWindow && PassesThrough(screenPoint()))
        if (ui::CWnd* host = ui::CWnd::FromHandlePermanent(host_)) host->PreTranslateMessage(msg);
      break;
    case ui::WM_MOUSEMOVE:
    case ui::WM_LBUTTONUP:
      // While a window of this thread holds the capture, moves and releases belong to it and are
      // not forwarded. A forwarded move ends here; a forwarded release also goes on to the dialog.
      if (inChildWindow && !ui::GetCapture() && PassesThrough(screenPoint())) {
        ui::PostMessage(host_, msg->message, msg->wParam, msg->lParam);
        if (msg->message == ui::WM_MOUSEMOVE) return ui::TRUE;
      }
      break;
    case ui::WM_MOUSEWHEEL: {
      // The wheel's point is on the screen already.
      ui::HWND under =
          ui::WindowFromPoint(ui::POINT{ui::GET_X_LPARAM(msg->lParam), ui::GET_Y_LPARAM(msg->lParam)});
      // ComboLBox is the Windows class of a combo box's drop-down list. The wheel message is sent
      // to the focus window, so it is handed to the list under the mouse instead.
      if (under && !ModelessIsChild(under) && ui::GetClassName(under) == "ComboLBox") {
        ui::PostMessage(under, msg->message, msg->wParam, msg->lParam);
        return ui::TRUE;
      }
      break;
    }
    default:
      break;
  }
  return ui::CDialogUtils::PreTranslateMessage(msg);
}

void CModelessDialog::OnCancel() {
  ui::CWnd* parent = GetParent();
  if (hostLookedUp_ && !host_) {
    if (parent && parent == ui::AfxGetMainWnd()) {
      ui::CDialogUtils::OnCancel();
      return;
    }
    // The parent and its parent close the window that holds the dialog.
    if (parent) {
      // Fetched before the parent is told to cancel, since that may destroy the parent; for the
      // same reason the handle is tested again before use.
      ui::HWND grandparent = ui::GetParent(parent->m_hWnd);
      parent->SendMessage(ui::WM_COMMAND, ui::IDCANCEL);
      if (grandparent && ui::IsWindow(grandparent))
        ui::SendMessage(grandparent, ui::WM_COMMAND, ui::IDCANCEL);
    }
    return;
  }
  // Inside a part window, or before the lookup, cancelling closes nothing and just gives the focus
  // to the parent.
  if (parent) parent->SetFocus();
}
