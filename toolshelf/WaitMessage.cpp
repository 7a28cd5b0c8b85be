#include "WaitMessage.h"

#include "ComboDropDown.h"

#include "MarvekLib.h"
#include "os/Module.h"
#include "ui/Host.h"

#include <algorithm>

using namespace ui;

namespace {
constexpr UINT kTemplate = 2000;
constexpr int kProgress = 1000, kText = 1001;
bool g_listWidened = false;  // one widening per capture change, for all wide combo boxes
}  // namespace

CWaitMessage::CWaitMessage(CWnd* parent)
    : CDialog(kTemplate, parent), disabled_(std::make_unique<Disabled>()) {}

CWaitMessage::~CWaitMessage() {
  if (IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CWaitMessage::Create(CWnd* parent) {
  CLangResourceScope scope;
  if (!AfxFindResourceHandle(kTemplate, os::RT_DIALOG)) return FALSE;
  return CDialog::Create(kTemplate, parent);
}

BOOL CWaitMessage::OnInitDialog() {
  CDialog::OnInitDialog();
  ui::SendMessage(ui::GetDlgItem(m_hWnd, kProgress), PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  CenterWindow();
  return TRUE;
}

void CWaitMessage::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kText, m_text);
  DDX_Control(dx, kProgress, m_progress);
}

void CWaitMessage::SetText(const std::string& text) {
  if (!m_hWnd) return;
  m_text = text;
  Invalidate(TRUE);
  UpdateWindow();
  UpdateData(FALSE);
}

void CWaitMessage::SetProzent(int percent) {
  if (!m_hWnd) return;
  HWND bar = ui::GetDlgItem(m_hWnd, kProgress);
  if (ui::SendMessage(bar, PBM_GETPOS) == percent) return;
  ui::SendMessage(bar, PBM_SETPOS, static_cast<WPARAM>(percent));
  UpdateData(FALSE);
  // Let the full bar be seen: the host's pause (a run without a screen has no one to see it).
  if (percent == 100) ui::GetHost().Sleep(100);
}

void CWaitMessage::SetPosition(int position) {
  if (!m_hWnd) return;
  ui::SendMessage(ui::GetDlgItem(m_hWnd, kProgress), PBM_SETPOS, static_cast<WPARAM>(position));
  UpdateData(FALSE);
}

void CWaitMessage::SetRange(int lower, int upper) {
  if (!m_hWnd) return;
  ui::SendMessage(ui::GetDlgItem(m_hWnd, kProgress), PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}

void CWaitMessage::Show(CWnd* parent) {
  if (!m_hWnd) return;
  CWnd* current = GetParent();
  if (parent && parent != current) SetParent(parent);
  if (disabled_->window && ui::IsWindow(disabled_->window) && disabled_->wasEnabled == 1 && current)
    current->EnableWindow(TRUE);
  CWnd* owner = parent ? parent : current;
  disabled_->window = owner ? owner->m_hWnd : nullptr;
  if (disabled_->window) {
    disabled_->wasEnabled = ui::IsWindowEnabled(disabled_->window) ? 1 : 0;
    ui::EnableWindow(disabled_->window, FALSE);
  } else {
    disabled_->wasEnabled = -1;
  }
  CenterWindow(current);
  ShowWindow(SW_SHOW);
}

void CWaitMessage::GiveBack() {
  if (disabled_->window && ui::IsWindow(disabled_->window) && disabled_->wasEnabled != -1) {
    if (disabled_->wasEnabled == 1) ui::EnableWindow(disabled_->window, TRUE);
    ui::SetForegroundWindow(disabled_->window);
  }
  *disabled_ = Disabled{};
}

void CWaitMessage::Hide() {
  if (!m_hWnd) return;
  GiveBack();
  ShowWindow(SW_HIDE);
}

BOOL CWaitMessage::DestroyWindow() {
  GiveBack();
  return CDialog::DestroyWindow();
}

LRESULT CWideComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return toolshelf::DropDownWindowProc(*this, message, wParam, lParam, g_listWidened, [this] { Widen(); });
}

void CWideComboBox::Widen() {
  int n = GetCount();
  if (n <= 0) return;
  COMBOBOXINFO info;
  if (!GetComboBoxInfo(&info) || !info.hwndList) return;
  CClientDC dc(CWnd::FromHandle(info.hwndList));
  if (HFONT font = reinterpret_cast<HFONT>(ui::SendMessage(info.hwndList, WM_GETFONT))) dc.SelectFont(font);
  int widest = 0, height = 0;
  for (int i = 0; i < n; ++i) {
    SIZE size;
    dc.GetTextExtentPoint32(GetLBText(i), &size);
    widest = std::max(widest, static_cast<int>(size.cx));
    height = size.cy;
  }
  RECT list;
  ui::GetWindowRect(info.hwndList, list);
  if (list.Height() < height * n) widest += GetSystemMetrics(SM_CXVSCROLL);
  int width = std::max(widest + 5, static_cast<int>(list.Width()));
  RECT widened{list.left, list.top, list.left + width, list.bottom};
  MONITORINFO monitor;
  if (GetMonitorInfo(MonitorFromPoint(POINT{list.left, list.top}, MONITOR_DEFAULTTONEAREST), monitor) &&
      widened.right > monitor.rcMonitor.right) {
    widened.left -= widened.right - monitor.rcMonitor.right;
    widened.right = monitor.rcMonitor.right;
  }
  ui::SetWindowPos(info.hwndList, nullptr, widened.left, widened.top, widened.Width(), widened.Height(),
                   SWP_NOZORDER);
}
