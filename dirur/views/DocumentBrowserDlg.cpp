#include "DocumentBrowserDlg.h"

#include "MarvekLib.h"
#include "Shell.h"
#include "groundwork/DocumentBrowser.h"
#include "os/MessageBox.h"

namespace dirur {

using namespace ui;

CDocumentBrowserDlg::CDocumentBrowserDlg(gw::CDocumentBrowser& browser, CWnd* parent)
    : CDialog(kTemplate, parent), browser_(browser) {}

void CDocumentBrowserDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, static_cast<int>(kList), list_);
}

BOOL CDocumentBrowserDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(browser_.Title());
  // Item i is the browser's file i: the list box keeps the browser's order.
  for (const std::string& name : browser_.Files()) list_.AddString(name);
  if (list_.GetCount() > 0) list_.SetCurSel(0);
  UpdateOpenButton();
  return TRUE;
}

void CDocumentBrowserDlg::UpdateOpenButton() {
  if (CWnd* open = GetDlgItem(kOpen)) open->EnableWindow(list_.GetCurSel() >= 0);
}

void CDocumentBrowserDlg::OpenSelected() {
  const int index = list_.GetCurSel();
  if (index < 0 || browser_.OpenFile(static_cast<std::size_t>(index))) return;
  // The system's viewer could not be started (xdg-open missing): said, not passed over.
  os::MessageBox(m_hWnd,
                 Tr("Das Dokument kann nicht angezeigt werden:") + "\n" +
                     browser_.Files()[static_cast<std::size_t>(index)] + "\n" +
                     Tr("Es ist kein Programm zum Anzeigen von Dokumenten eingerichtet (xdg-open)."),
                 browser_.Title(), os::MB_OK | os::MB_ICONEXCLAMATION);
}

void CDocumentBrowserDlg::OnOK() {
  OpenSelected();
}

LRESULT CDocumentBrowserDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kList) {
    if (HIWORD(wParam) == LBN_SELCHANGE) UpdateOpenButton();
    if (HIWORD(wParam) == LBN_DBLCLK) OpenSelected();
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void ShowDocumentBrowser(const std::string& title, const std::string& folder, CWnd* parent) {
  gw::CDocumentBrowser& browser = gw::GetDocumentBrowser();
  // A missing folder shows as an empty list: the user sees that there is nothing to open.
  browser.Show(title, folder);
  CLangResourceScope scope;
  CDocumentBrowserDlg dialog(browser, parent);
  dialog.DoModal();
}

}  // namespace dirur
