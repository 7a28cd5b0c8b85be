#pragma once
// The positions of the bill of materials as rows of a workbook made from the parts-list templates.

#include "ASCIIExport.h"

namespace ui {
class CWnd;
}
class mvkProjectAddress;

class CExcelRowArray;

class CEXCELExport : public CASCIIExport {
 public:
  explicit CEXCELExport(ui::CWnd* parent) : parentWindow(parent) {}

  // An empty name asks for one. The number of rows, or -1 when cancelled or the workbook was not
  // saved (an existing workbook is then left as it was).
  int Export(const std::string& fileName) override;
  // One row per position that is not text only: "POS" (from 1), "MENGE", "EINHEIT", "TEXT", "ARTNR",
  // "ALT" ("A" or empty), "PREIS".
  void BuildRows(CExcelRowArray& rows);
  // The localised layout template below the user standards of the module's parent folder and the
  // localised empty template in its support folder.
  static std::string LayoutTemplate();
  static std::string EmptyTemplate();

  const mvkProjectAddress* projectAddress = nullptr;  // not used by this format
  ui::CWnd* parentWindow = nullptr;                   // not used by this format
};
