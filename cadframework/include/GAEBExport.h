#pragma once
// The bill of materials as a GAEB 90 tender file of exchange type 81 (".D81"): fixed records of 80
// characters and a line end, numbered through the file.

#include "ASCIIExport.h"

namespace ui {
class CWnd;
}
class mvkProjectAddress;

class CGAEBExport : public CASCIIExport {
 public:
  // What the header dialog shows and returns.
  struct Header {
    std::string billName;
    std::string projectName;
    std::string clientName;
    std::string currencyKey;
    std::string currencyName;
    std::string date;  // "%d.%m.%y"
    int structureMode = 2;
    bool convertCharset = true;
  };

  explicit CGAEBExport(ui::CWnd* parent) : parentWindow(parent) {}

  // An empty name asks for one; then the header dialog runs. -1 when cancelled, when the file cannot
  // be written or when a number does not fit its field (no file is written then).
  int Export(const std::string& fileName) override;
  // The dialog's values before it opens: the project's and client's names, the first package's name,
  // today's date and the remembered structure mode and character-set switch.
  Header PrepareHeader() const;
  // The records of the file (80 bytes each, without line end) and the position count; false, after
  // the message, when a number needs more digits than its field.
  bool Records(const Header& header, std::vector<std::string>& records, int& positions) const;

  const mvkProjectAddress* projectAddress = nullptr;
  ui::CWnd* parentWindow = nullptr;
};

namespace gaebexport {
// A text as the bytes of a record's field, one per character: in the system's ANSI code page, or
// converted to the DOS character set (code page 437 without "[", "\", "]", "{", "}", "~" and
// control characters). A character the code page lacks is "?"; a line break is a blank.
std::string FieldBytes(const std::string& text, bool dosCharset);
}  // namespace gaebexport
