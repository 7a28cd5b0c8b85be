#include "MvkToolTipCtrl.h"

#include "MvkTooltipWnd.h"

mvkToolTipCtrl::mvkToolTipCtrl()
    : m_crBackground(ui::GetSysColor(ui::COLOR_INFOBK)),
      m_crColors{ui::GetSysColor(ui::COLOR_INFOTEXT), ui::GetSysColor(ui::COLOR_INFOTEXT),
                 ui::GetSysColor(ui::COLOR_INFOTEXT)} {}

mvkToolTipCtrl::~mvkToolTipCtrl() {
  // A tip never outlives its control (it would tell a window that is gone).
  DropTip();
}

ui::BOOL mvkToolTipCtrl::Create(ui::CWnd* parent, ui::DWORD defaultFlags) {
  m_dwDefaultFlags = defaultFlags;
  return CToolTipCtrl::Create(parent, 0);
}

int mvkToolTipCtrl::addTool(ui::CWnd* control, MVKTOOLTIPINFOEX* info, os::HINSTANCE instance) {
  if (!control || !ui::IsWindow(control->GetSafeHwnd()) || !info) return 0;
  const ui::HWND hwnd = control->GetSafeHwnd();
  const ui::HWND parent = ui::GetParent(hwnd);
  ui::RECT rect;
  ui::GetWindowRect(hwnd, rect);
  ui::POINT topLeft{rect.left, rect.top}, bottomRight{rect.right, rect.bottom};
  if (parent) {
    ui::ScreenToClient(parent, topLeft);
    ui::ScreenToClient(parent, bottomRight);
  }
  ui::TOOLINFO tool;
  tool.uFlags = ui::TTF_IDISHWND | ui::TTF_SUBCLASS;
  tool.hwnd = parent;
  tool.uId = reinterpret_cast<ui::UINT_PTR>(hwnd);
  tool.rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  tool.hinst = instance;
  tool.lpszText = " ";
  if (!AddTool(tool)) return 0;
  info->rcTool = tool.rect;
  MVKTOOLTIPINFOEX copy = *info;
  copy.hWndParent = parent;
  copy.hWndCtrl = hwnd;
  copy.dwFlags |= m_dwDefaultFlags;
  m_tools.push_back(std::move(copy));
  return 1;
}

ui::LRESULT mvkToolTipCtrl::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::TTM_WINDOWFROMPOINT) {
    // The standard control never finds a window: the tips are this control's.
    if (lParam) OnWindowFromPoint(*reinterpret_cast<const ui::POINT*>(lParam));
    return 0;
  }
  if (message == WM_MVKTOOLTIP_DESTROYED) {
    OnTipDestroyed();
    return 0;
  }
  return CToolTipCtrl::WindowProc(message, wParam, lParam);
}

void mvkToolTipCtrl::OnWindowFromPoint(ui::POINT screen) {
  const ui::HWND under = ui::WindowFromPoint(screen);
  if (!under) return;
  // A focused push button held down starts no tip.
  if (ui::GetFocus() == under && (ui::SendMessage(under, ui::WM_GETDLGCODE) & ui::DLGC_BUTTON) &&
      (ui::SendMessage(under, ui::BM_GETSTATE) & ui::BST_PUSHED))
    return;
  const ui::HWND parent = ui::GetParent(under);
  if (!parent || m_tools.empty()) return;
  int found = -1;
  for (size_t i = 0; i < m_tools.size() && found < 0; ++i)
    if (m_tools[i].hWndCtrl == under) found = static_cast<int>(i);
  if (found >= 0) {
    ui::RECT r;
    if (!ui::GetWindowRect(under, r) || !ui::PtInRect(r, screen)) return;
  } else {
    for (size_t i = 0; i < m_tools.size() && found < 0; ++i) {
      const ui::RECT& t = m_tools[i].rcTool;
      ui::POINT a{t.left, t.top}, b{t.right, t.bottom};
      ui::ClientToScreen(parent, a);
      ui::ClientToScreen(parent, b);
      if (ui::PtInRect(ui::RECT{a.x, a.y, b.x, b.y}, screen)) found = static_cast<int>(i);
    }
    if (found < 0) return;
  }
  if (found == m_nCurrentTool) return;

  m_working = m_tools[static_cast<size_t>(found)];
  m_hWndCurrentCtrl = m_working.hWndCtrl;
  m_nCurrentTool = found;
  ui::POINT cursor;
  ui::GetCursorPos(cursor);
  ui::ScreenToClient(parent, cursor);
  m_working.nAnchorX = cursor.x;
  m_working.nAnchorY = cursor.y;

  const int delay = GetDelayTime(ui::TTDT_INITIAL);
  DropTip();
  auto tip = std::make_shared<CMvkTooltipWnd>();
  if (!m_lfTitle.lfFaceName.empty()) {
    auto font = std::make_unique<ui::CFont>();
    if (font->CreateFontIndirect(&m_lfTitle)) tip->SetTitleFont(std::move(font));
  }
  if (!m_lfText.lfFaceName.empty()) {
    auto font = std::make_unique<ui::CFont>();
    if (font->CreateFontIndirect(&m_lfText)) tip->SetTextFont(std::move(font));
  }
  tip->SetTitleColor(m_crColors[1]);
  tip->SetTextColor(m_crColors[2]);
  m_working.pToolTipCtrl = this;
  m_working.pParentWnd = ui::CWnd::FromHandle(parent);
  m_pTipWnd = tip;
  m_tipWnd = tip;
  SetTimer(MVKTT_TIMER_DELAY, static_cast<ui::UINT>(delay));
}

void mvkToolTipCtrl::OnTimer(ui::UINT_PTR id) {
  if (id != MVKTT_TIMER_DELAY) return CToolTipCtrl::OnTimer(id);
  KillTimer(id);
  ui::POINT cursor;
  ui::GetCursorPos(cursor);
  ui::RECT r;
  const bool inside = m_hWndCurrentCtrl && ui::WindowFromPoint(cursor) == m_hWndCurrentCtrl &&
                      ui::GetWindowRect(m_hWndCurrentCtrl, r) && ui::PtInRect(r, cursor);
  std::shared_ptr<CMvkTooltipWnd> tip = m_pTipWnd;
  if (inside && tip && !tip->GetSafeHwnd() && tip->CreateAndShow(m_working, m_working.pParentWnd)) {
    // A self-deleting tip owns itself from now on; the control only keeps track of it.
    if (tip->GetFlags() & MVKTT_SELFDELETE) m_pTipWnd.reset();
    return;
  }
  // Nothing shown: the tool may start again when the mouse comes back.
  ForgetTip();
}

void mvkToolTipCtrl::OnTipDestroyed() {
  // A notice of a tip that was replaced meanwhile changes nothing.
  if (std::shared_ptr<CMvkTooltipWnd> tip = m_tipWnd.lock(); tip && !tip->IsDestroyed()) return;
  const ui::HWND control = m_hWndCurrentCtrl;
  ForgetTip();
  if (ui::IsWindow(control)) {
    ui::InvalidateRect(control, nullptr, ui::TRUE);
    ui::UpdateWindow(control);
  }
}

void mvkToolTipCtrl::ForgetTip() {
  m_pTipWnd.reset();
  m_tipWnd.reset();
  m_nCurrentTool = -1;
}

void mvkToolTipCtrl::DropTip() {
  KillTimer(MVKTT_TIMER_DELAY);
  if (std::shared_ptr<CMvkTooltipWnd> tip = m_tipWnd.lock(); tip && tip->GetSafeHwnd()) tip->DestroyWindow();
  m_pTipWnd.reset();
  m_tipWnd.reset();
}
