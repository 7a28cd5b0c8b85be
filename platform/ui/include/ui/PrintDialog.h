#pragma once

#include "ui/Dialog.h"
#include "ui/Host.h"

#include <string>
#include <vector>

namespace ui {

// The framework's print dialog as a window: the printers (ui/Printers.h) and the name of the PDF file.
// Printing refuses a PDF path that cannot be written, with the reason, and the dialog stays open.
class UI_API CPrintDialog : public CDialog {
 public:
  enum : UINT { kPrinterList = 1001, kFileName = 1002 };
  explicit CPrintDialog(const PrintDialogRequest& request, std::vector<std::string> printers);
  intptr_t DoModal() override;
  // What the user chose, after IDOK.
  const PrintDialogAnswer& GetAnswer() const { return answer_; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCmdMsg(UINT id, int code) override;

 private:
  void FollowPrinter();
  void SelectFileName();
  PrintDialogRequest request_;
  std::vector<std::string> printers_;
  PrintDialogAnswer answer_;
};

// Shows the print dialog with the printers of the system; cancelled when the user cancels.
UI_API PrintDialogAnswer ShowPrintDialog(const PrintDialogRequest& request);

}  // namespace ui
