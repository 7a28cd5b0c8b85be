#include "Printing.h"

#include "Desktop.h"
#include "MainFrame.h"
#include "MainView.h"
#include "Shell.h"
#include "gfx/DC.h"
#include "groundwork/ProjectReports.h"
#include "os/MessageBox.h"
#include "ui/Host.h"
#include "ui/Printers.h"

namespace dirur {

namespace {

// The PDF file proposed: the project's name beside it, else in the current folder.
std::string PrintingProposedPdf() {
  const std::string& project = GetDesktopShell().documentPath;
  if (project.empty()) return "Dirur.pdf";
  const std::size_t slash = project.find_last_of('/');
  const std::size_t dot = project.find_last_of('.');
  return (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? project.substr(0, dot)
                                                                                  : project) +
         ".pdf";
}

std::unique_ptr<gfx::DC> PrintingChoosePrinter() {
  CDesktopShell& shell = GetDesktopShell();
  ui::PrintDialogRequest request;
  request.owner = shell.mainWindow ? shell.mainWindow->m_hWnd : nullptr;
  request.pdfPath = PrintingProposedPdf();
  ui::PrintDialogAnswer answer = ui::GetHost().PrintDialog(request);
  if (!answer.ok) return nullptr;
  std::unique_ptr<gfx::DC> dc = ui::CreatePrinterDC(answer, shell.documentTitle.value_or("Dirur"));
  if (!dc)
    os::MessageBox(request.owner, Tr("Der Drucker kann nicht geöffnet werden."), "Dirur",
                   os::MB_OK | os::MB_ICONEXCLAMATION);
  return dc;
}

}  // namespace

void InstallPrinting(CMainFrame& frame) {
  gw::AddProjectReports(gw::GetPrintObject());
  GetDesktopShell().makePrinterDC = PrintingChoosePrinter;
  frame.closePrintPreview = [] {
    CMainView* view = CMainView::s_mainView;
    ui::CmvkPrintPreview* preview = view ? view->Preview() : nullptr;
    if (!preview) return false;
    preview->Close();
    return true;
  };
}

}  // namespace dirur
