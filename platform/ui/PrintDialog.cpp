#include "ui/PrintDialog.h"

#include "os/MessageBox.h"
#include "ui/Controls.h"
#include "ui/DialogBuilder.h"
#include "ui/Printers.h"

#include <unistd.h>

#include <algorithm>

namespace ui {

namespace {

std::string PrintDialogAbsolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char folder[4096];
  if (!::getcwd(folder, sizeof folder)) return path;
  return std::string(folder) + "/" + path;
}

}  // namespace

CPrintDialog::CPrintDialog(const PrintDialogRequest& request, std::vector<std::string> printers)
    : CDialog(0, CWnd::FromHandlePermanent(request.owner)),
      request_(request),
      printers_(std::move(printers)) {
  if (printers_.empty()) printers_.push_back(kPdfPrinter);
}

intptr_t CPrintDialog::DoModal() {
  DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  dialog.cx = 220;
  dialog.cy = 150;
  dialog.title = "Drucken";
  const DWORD child = WS_CHILD | WS_VISIBLE;
  dialog.items = {
      {child | SS_LEFT, 0, 7, 7, 206, 10, -1, "Static", "&Drucker:"},
      {child | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0, 7, 19, 206, 60, kPrinterList, "ListBox",
       ""},
      {child | SS_LEFT, 0, 7, 86, 206, 10, -1, "Static", "&PDF-Datei:"},
      {child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 7, 98, 206, 14, kFileName, "Edit",
       request_.pdfPath},
      {child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 109, 125, 50, 16, IDOK, "Button", "Drucken"},
      {child | WS_TABSTOP, 0, 163, 125, 50, 16, IDCANCEL, "Button", "Abbrechen"},
  };
  if (!InitModalIndirect(BuildDialogTemplate(dialog), m_pParentWnd)) return -1;
  return CDialog::DoModal();
}

BOOL CPrintDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND list = ui::GetDlgItem(m_hWnd, kPrinterList);
  for (const std::string& printer : printers_)
    ui::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(printer.c_str()));
  const auto proposed = std::find(printers_.begin(), printers_.end(), request_.printer);
  ui::SendMessage(list, LB_SETCURSEL, proposed == printers_.end() ? 0 : proposed - printers_.begin(), 0);
  FollowPrinter();
  // The PDF printer comes first: the user names its file.
  SelectFileName();
  return FALSE;
}

void CPrintDialog::SelectFileName() {
  // Typing replaces the whole name, as on a field reached by Tab.
  if (CWnd* name = GetDlgItem(kFileName); name && name->IsWindowEnabled()) {
    GotoDlgCtrl(name);
    name->SendMessage(EM_SETSEL, 0, -1);
  }
}

void CPrintDialog::FollowPrinter() {
  const LRESULT chosen = ui::SendMessage(ui::GetDlgItem(m_hWnd, kPrinterList), LB_GETCURSEL, 0, 0);
  if (CWnd* name = GetDlgItem(kFileName)) name->EnableWindow(chosen <= 0);
}

BOOL CPrintDialog::OnCmdMsg(UINT id, int code) {
  if (id == kPrinterList && code == LBN_SELCHANGE) {
    FollowPrinter();
    return TRUE;
  }
  if (id == kPrinterList && code == LBN_DBLCLK) {
    OnOK();
    return TRUE;
  }
  return CDialog::OnCmdMsg(id, code);
}

void CPrintDialog::OnOK() {
  const LRESULT chosen = ui::SendMessage(ui::GetDlgItem(m_hWnd, kPrinterList), LB_GETCURSEL, 0, 0);
  const std::size_t index = chosen < 0 ? 0 : static_cast<std::size_t>(chosen);
  answer_ = {};
  answer_.printer = index < printers_.size() ? printers_[index] : std::string(kPdfPrinter);
  if (answer_.printer == kPdfPrinter) {
    answer_.pdfPath = PrintDialogAbsolute(GetDlgItemText(kFileName));
    if (std::string problem = PdfPathProblem(answer_.pdfPath); !problem.empty()) {
      os::MessageBox(m_hWnd, problem, "Drucken", os::MB_OK | os::MB_ICONEXCLAMATION);
      SelectFileName();
      return;
    }
  }
  answer_.ok = true;
  EndDialog(IDOK);
}

PrintDialogAnswer ShowPrintDialog(const PrintDialogRequest& request) {
  CPrintDialog dialog(request, ListPrinters());
  if (dialog.DoModal() != IDOK) return {};
  return dialog.GetAnswer();
}

}  // namespace ui
