/*
 * Ties printing into the desktop shell and the main frame. InstallPrinting stores the hooks
 * through which the report choice, the printer choice, the preview area and the closing of the
 * preview are reached. The report dialog writes its ticks into the shared print object, while the
 * printer setup and the printer choice share one set of settings, so a printer confirmed in either
 * is proposed by the other.
 */
#include "Printing.h"

#include "Desktop.h"
#include "MainFrame.h"
#include "MainView.h"
#include "Shell.h"
#include "gfx/DC.h"
#include "groundwork/Application.h"
#include "groundwork/ProjectReports.h"
#include "os/MessageBox.h"
#include "ui/DialogBuilder.h"
#include "ui/Host.h"
#include "ui/Printers.h"

namespace dirur {

namespace {

// The PDF file proposed: the project's name beside it, else in the current folder.
std::string PrintingProposedPdf() {
  const std::string& project = GetDesktopShell().documentPath;
  if (project.empty()) return "Dirur.pdf";
  // A dot counts as the start of an extension only after the last slash: "/p/haus.pro" gives
  // "/p/haus.pdf", but "/p.1/haus" keeps its folder whole and gives "/p.1/haus.pdf".
  const std::size_t slash = project.find_last_of('/');
  const std::size_t dot = project.find_last_of('.');
  return (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? project.substr(0, dot)
                                                                                  : project) +
         ".pdf";
}

// The application's printer settings: the printer chosen last, in the printer choice or a print.
ui::PrintDialogAnswer& PrinterSettings() {
  static ui::PrintDialogAnswer settings;
  return settings;
}

ui::PrintDialogRequest PrintingRequest() {
  CDesktopShell& shell = GetDesktopShell();
  ui::PrintDialogRequest request;
  request.owner = shell.mainWindow ? shell.mainWindow->m_hWnd : nullptr;
  request.pdfPath = PrintingProposedPdf();
  request.printer = PrinterSettings().printer;
  return request;
}

// The printer choice (Datei > Druckereinrichtung): the print dialog on the printer settings; what
// the user confirms becomes the printer of the next print.
void PrintingSetup() {
  gw::BeginModalDialog();
  const ui::PrintDialogAnswer answer = ui::GetHost().PrintDialog(PrintingRequest());
  // A cancelled dialog leaves the earlier settings in force.
  if (answer.ok) PrinterSettings() = answer;
  gw::EndModalDialog();
}

// Null means either cancelled or not opened; only the second shows a message. The answer is kept
// before the printer is opened, so the choice stays proposed even when opening fails.
std::unique_ptr<gfx::DC> PrintingChoosePrinter() {
  CDesktopShell& shell = GetDesktopShell();
  const ui::PrintDialogRequest request = PrintingRequest();
  ui::PrintDialogAnswer answer = ui::GetHost().PrintDialog(request);
  if (!answer.ok) return nullptr;
  PrinterSettings() = answer;
  std::unique_ptr<gfx::DC> dc = ui::CreatePrinterDC(answer, shell.documentTitle.value_or("Dirur"));
  if (!dc)
    os::MessageBox(request.owner, Tr("Der Drucker kann nicht geöffnet werden."), "Dirur",
                   os::MB_OK | os::MB_ICONEXCLAMATION);
  return dc;
}

}  // namespace

CReportChoiceDlg::CReportChoiceDlg(gw::CPrintObject& print, ui::CWnd* parent)
    : ui::CDialog(0, parent), print_(print) {}

// Builds the dialog in memory, hence the resource id 0 in the constructor. A template that cannot
// be set up gives -1, which ChooseReports treats like a cancel.
intptr_t CReportChoiceDlg::DoModal() {
  ui::DialogTemplate t;
  t.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME | ui::DS_SETFONT;
  t.cx = 200;
  t.cy = 130;
  t.pointSize = 8;
  t.face = "MS Shell Dlg";
  t.title = Tr("Berichte drucken");
  t.items = {
      {ui::SS_LEFT | ui::WS_VISIBLE, 0, 7, 7, 186, 10, 0xFFFF, "Static",
       Tr("Gedruckt werden die angekreuzten Berichte:")},
      {ui::LBS_NOTIFY | ui::LBS_NOINTEGRALHEIGHT | ui::WS_VSCROLL | ui::WS_BORDER | ui::WS_TABSTOP |
           ui::WS_VISIBLE,
       0, 7, 20, 186, 84, static_cast<int>(kList), "ListBox", ""},
      {ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP | ui::WS_VISIBLE, 0, 89, 109, 50, 14, ui::IDOK, "Button", "OK"},
      {ui::BS_PUSHBUTTON | ui::WS_TABSTOP | ui::WS_VISIBLE, 0, 143, 109, 50, 14, ui::IDCANCEL, "Button",
       Tr("Abbrechen")},
  };
  if (!InitModalIndirect(ui::BuildDialogTemplate(t), m_pParentWnd)) return -1;
  return ui::CDialog::DoModal();
}

ui::BOOL CReportChoiceDlg::OnInitDialog() {
  ui::CDialog::OnInitDialog();
  list_.SubclassDlgItem(kList, this);
  list_.SetCheckStyle(ui::BS_AUTOCHECKBOX);
  for (const gw::CReportEntry& entry : print_.reports) {
    // Entries without print get no row, so a row number is not an index into reports. OnOK must
    // skip the same entries, and the list must stay unsorted for rows and entries to match.
    if (!entry.print) continue;
    const int index = list_.AddString(entry.title);
    list_.SetCheck(index, entry.selected ? 1 : 0);
  }
  if (list_.GetCount() > 0) list_.SetCurSel(0);
  return TRUE;
}

// Counts the ticks before storing them, so a refused OK changes no entry. With printable reports A
// and C and an unprintable B between them, A is row 0 and C is row 1; B keeps its selected value.
void CReportChoiceDlg::OnOK() {
  int index = 0, ticked = 0;
  for (const gw::CReportEntry& entry : print_.reports)
    if (entry.print) ticked += list_.GetCheck(index++) ? 1 : 0;
  if (ticked == 0) {
    os::MessageBox(m_hWnd, Tr("Kreuzen Sie mindestens einen Bericht an."), Tr("Berichte drucken"),
                   os::MB_OK | os::MB_ICONEXCLAMATION);
    return;
  }
  // The count above left index past the last row.
  index = 0;
  for (gw::CReportEntry& entry : print_.reports)
    if (entry.print) entry.selected = list_.GetCheck(index++) != 0;
  ui::CDialog::OnOK();
}

int ChooseReports() {
  CDesktopShell& shell = GetDesktopShell();
  CReportChoiceDlg dialog(gw::GetPrintObject(), shell.mainWindow);
  return dialog.DoModal() == ui::IDOK ? 1 : 0;
}

void InstallPrinting(CMainFrame& frame) {
  gw::AddProjectReports(gw::GetPrintObject());
  gw::GetPrintObject().chooser = ChooseReports;
  GetDesktopShell().makePrinterDC = PrintingChoosePrinter;
  frame.RegisterCommand(kCmdPrintSetup, {PrintingSetup, [](CFrameCmdUI& c) { c.Enable(true); }});
  // The window and view are looked up at each call, not captured, so the hooks cope with either
  // being absent: an empty rectangle here, false from closePrintPreview below.
  GetDesktopShell().previewArea = [] {
    auto* main = dynamic_cast<CMainFrame*>(GetDesktopShell().mainWindow);
    return main && main->m_hWnd ? main->PreviewArea() : RECT{};
  };
  frame.closePrintPreview = [] {
    CMainView* view = CMainView::s_mainView;
    ui::CmvkPrintPreview* preview = view ? view->Preview() : nullptr;
    if (!preview) return false;
    preview->Close();
    return true;
  };
}

}  // namespace dirur
