#pragma once

#include "gfx/DC.h"
#include "ui/Api.h"
#include "ui/Host.h"

#include <memory>
#include <string>

namespace ui {

// The print-setup dialog: the printer and its PDF file, chosen through the host's print dialog. Until
// the user chooses, the printer is the PDF printer writing the file given.
class UI_API CPrintSetupDialog {
 public:
  explicit CPrintSetupDialog(std::string defaultPdfPath);
  // IDOK when the user confirmed a printer (kept from then on), else IDCANCEL.
  intptr_t DoModal(HWND owner);
  // The printer's name as the user sees it.
  std::string GetDeviceName() const;
  const PrintDialogAnswer& GetAnswer() const { return answer_; }
  // A device context of the chosen printer (null when it cannot be opened).
  std::unique_ptr<gfx::DC> CreatePrinterDC(const std::string& title) const;

 private:
  PrintDialogAnswer answer_;
};

}  // namespace ui
