#include "ui/PrintSetupDialog.h"

#include "ui/Printers.h"

namespace ui {

CPrintSetupDialog::CPrintSetupDialog(std::string defaultPdfPath) {
  answer_.ok = true;
  answer_.pdfPath = std::move(defaultPdfPath);
  answer_.printer = kPdfPrinter;
}

intptr_t CPrintSetupDialog::DoModal(HWND owner) {
  PrintDialogRequest request;
  request.owner = owner;
  request.pdfPath = answer_.pdfPath;
  PrintDialogAnswer chosen = GetHost().PrintDialog(request);
  if (!chosen.ok) return IDCANCEL;
  if (chosen.printer.empty()) chosen.printer = kPdfPrinter;
  answer_ = std::move(chosen);
  return IDOK;
}

std::string CPrintSetupDialog::GetDeviceName() const {
  return answer_.printer;
}

std::unique_ptr<gfx::DC> CPrintSetupDialog::CreatePrinterDC(const std::string& title) const {
  return ui::CreatePrinterDC(answer_, title);
}

}  // namespace ui
