#include "ui/Printers.h"

#include "gfx/DC.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "os/ShellFolders.h"
#include "ui/Host.h"

#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ui {

namespace {

// A connection to the CUPS server the system names (CUPS_SERVER, client.conf, else the local
// socket); null when none answers within a few seconds.
struct PrintersCupsConnection {
  http_t* http = nullptr;
  PrintersCupsConnection() {
    http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 3000, nullptr);
  }
  ~PrintersCupsConnection() {
    if (http) httpClose(http);
  }
  PrintersCupsConnection(const PrintersCupsConnection&) = delete;
  PrintersCupsConnection& operator=(const PrintersCupsConnection&) = delete;
};

std::string PrintersFolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void PrintersTell(const std::string& text) {
  os::MessageBox(nullptr, text, "Drucken", os::MB_OK | os::MB_ICONEXCLAMATION);
}

// Hands a written PDF file to a CUPS queue and removes it; a refusal is the user's to read.
bool PrintersSubmit(const std::string& printer, const std::string& file, const std::string& title,
                    bool written) {
  std::string error;
  if (!written) {
    error = "Die Druckdatei konnte nicht geschrieben werden.";
  } else {
    PrintersCupsConnection cups;
    if (!cups.http) {
      error = "Der Druckserver antwortet nicht.";
    } else if (cupsPrintFile2(cups.http, printer.c_str(), file.c_str(),
                              title.empty() ? "Druck" : title.c_str(), 0, nullptr) == 0) {
      const char* why = cupsLastErrorString();
      error = why && *why ? why : "unbekannter Fehler";
    }
  }
  std::remove(file.c_str());
  if (error.empty()) return true;
  PrintersTell("Der Druckauftrag wurde vom Drucker \"" + printer + "\" nicht angenommen: " + error);
  return false;
}

}  // namespace

std::vector<std::string> ListPrinters() {
  std::vector<std::string> printers{kPdfPrinter};
  PrintersCupsConnection cups;
  if (!cups.http) return printers;
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(cups.http, &dests);
  for (int i = 0; i < count; ++i) {
    std::string name = dests[i].name ? dests[i].name : "";
    if (dests[i].instance) name += std::string("/") + dests[i].instance;
    if (!name.empty() && name != kPdfPrinter) printers.push_back(std::move(name));
  }
  cupsFreeDests(count, dests);
  return printers;
}

std::string PdfPathProblem(const std::string& path) {
  if (path.empty() || path.back() == '/') return "Bitte geben Sie den Namen der PDF-Datei an.";
  if (os::IsDirectory(path)) return "\"" + path + "\" ist ein Ordner, keine Datei.";
  const std::string folder = PrintersFolderOf(path);
  if (!os::IsDirectory(folder)) return "Den Ordner \"" + folder + "\" gibt es nicht.";
  // The file is written beside itself and renamed: the folder must take new files.
  if (::access(folder.c_str(), W_OK | X_OK) != 0 ||
      (os::FileExists(path) && ::access(path.c_str(), W_OK) != 0))
    return "In \"" + path + "\" kann nicht geschrieben werden.";
  return {};
}

std::unique_ptr<gfx::DC> CreatePrinterDC(const PrintDialogAnswer& answer, const std::string& title,
                                         bool landscape) {
  if (answer.printer.empty() || answer.printer == kPdfPrinter) {
    if (!PdfPathProblem(answer.pdfPath).empty()) return nullptr;
    std::unique_ptr<gfx::DC> dc = gfx::DC::CreatePdf(answer.pdfPath, landscape);
    if (dc)
      dc->SetEndDocAction([path = answer.pdfPath](bool written) {
        if (!written) PrintersTell("Die Datei \"" + path + "\" konnte nicht geschrieben werden.");
        return written;
      });
    return dc;
  }
  // A print queue takes the job as a PDF file, written to a private temporary file first.
  std::string spool = os::GetTempPath() + "mvk-print-XXXXXX";
  const int fd = ::mkstemp(spool.data());
  if (fd < 0) return nullptr;
  ::close(fd);
  std::unique_ptr<gfx::DC> dc = gfx::DC::CreatePdf(spool, landscape);
  if (!dc) {
    std::remove(spool.c_str());
    return nullptr;
  }
  dc->SetEndDocAction([printer = answer.printer, spool, title](bool written) {
    return PrintersSubmit(printer, spool, title, written);
  });
  return dc;
}

}  // namespace ui
