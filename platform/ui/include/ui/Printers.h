#pragma once

#include "ui/Api.h"

#include <memory>
#include <string>
#include <vector>

namespace gfx {
class DC;
}

namespace ui {

struct PrintDialogAnswer;

// The printer that writes a PDF file the user names; always the first of the list.
inline constexpr const char* kPdfPrinter = "PDF-Datei";

// The printers the user may choose: the PDF printer, then the queues of the CUPS server when one
// answers (none, and no error, when there is no server).
UI_API std::vector<std::string> ListPrinters();

// The device context of the printer the user chose: the PDF file itself, or for a CUPS queue a
// temporary PDF file that EndDoc hands to the queue. A file that cannot be written and a refused job
// are told in a message box and fail EndDoc. Null when the printer cannot be opened. Pages are A4,
// portrait or landscape.
UI_API std::unique_ptr<gfx::DC> CreatePrinterDC(const PrintDialogAnswer& answer, const std::string& title,
                                                bool landscape = false);

// Why a PDF file cannot be written at path (an empty path, a missing folder, a folder without write
// permission, a folder in its place); empty when it can.
UI_API std::string PdfPathProblem(const std::string& path);

}  // namespace ui
