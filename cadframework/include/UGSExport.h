#pragma once
// The articles of the bill of materials as a UGS order file: a dated header line and one fixed-column
// line per position with an article number.

#include "ASCIIExport.h"

namespace ui {
class CWnd;
}
class mvkProjectAddress;

class CUGSExport : public CASCIIExport {
 public:
  explicit CUGSExport(ui::CWnd* parent) : parentWindow(parent) {}

  // An empty name asks for one. -1 when cancelled, when the file cannot be written ("Dateifehler !")
  // or when a quantity does not fit its eight columns (then no file is written).
  int Export(const std::string& fileName) override;

  const mvkProjectAddress* projectAddress = nullptr;  // not used by this format
  ui::CWnd* parentWindow = nullptr;                   // not used by this format
};

namespace ugsexport {
// The quantity with three implied decimals, cut towards zero, "%08d"; taken at the decimal value the
// float shows (2.3, not 2.2999999523). Empty when it needs more than eight characters.
std::string QuantityText(float quantity);
}  // namespace ugsexport
