/*
 * Writes a parts list as an Excel workbook. Export settles the file name, BuildRows turns the
 * collected positions into rows of keyed cells, and CExcelListExport writes them using the layout
 * and the empty template. The result is the number of rows, or -1 if no file name was taken or the
 * writing failed.
 */
#include "EXCELExport.h"

#include "ExcelListExport.h"
#include "ExportFileChoice.h"
#include "Localizer.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "ui/FileDialog.h"

void CEXCELExport::BuildRows(CExcelRowArray& rows) {
  int number = 0;
  asciiexport::ForEachPosition(*this, [&](const exportPosition& p) {
    // Leaves before the number is raised, so the POS column has no gaps and the count returned by
    // Export does not include these positions.
    if (p.unit == "_VT") return;
    auto row = std::make_unique<CExcelRow>();
    row->append(std::make_unique<CExcelCell>("POS", ++number));
    row->append(std::make_unique<CExcelCell>("MENGE", p.quantity));
    row->append(std::make_unique<CExcelCell>("EINHEIT", p.unit));
    row->append(std::make_unique<CExcelCell>("TEXT", p.text));
    row->append(std::make_unique<CExcelCell>("ARTNR", p.articleNumber));
    row->append(std::make_unique<CExcelCell>("ALT", p.alternative ? "A" : ""));
    row->append(std::make_unique<CExcelCell>("PREIS", p.price));
    rows.push_back(std::move(row));
  });
}

std::string CEXCELExport::LayoutTemplate() {
  return CLocalizer::instance().GetLocalizedFileEx(
      getModulePaths().parentUserStandardsFolder + "PrintLayouts/VorlageStuecklisteFormat.xlt", 1, 0, 1, 0,
      CLocalizer::GetEditionName().c_str());
}

std::string CEXCELExport::EmptyTemplate() {
  return CLocalizer::instance().GetLocalizedFile(getModulePaths().parentSupportFolder + "VorlageLeer.xlt", 0);
}

int CEXCELExport::Export(const std::string& name) {
  // Stores the settled name in the member fileName, which runBomExport reads afterwards to open
  // the workbook.
  if (!asciiexport::TakeFileName(fileName, name, "XLS", ".XLS",
                                 "Excel-Datei (*.XLS)|*.XLS|Alle Dateien (*.*)|*.*||",
                                 ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT, nullptr))
    return -1;
  // An existing workbook stays until the new one is saved in its place.
  CExcelRowArray rows;
  BuildRows(rows);
  // Counted before doExport receives the rows, so the result does not depend on what that call
  // does with them.
  const int count = static_cast<int>(rows.size());
  int rowCounter = 1;
  CExcelListExport list;
  if (!list.doExport(rows, fileName, getLangText("@Excel-Tabellenname@Stueckliste"), LayoutTemplate(),
                     EmptyTemplate(), rowCounter, nullptr, static_cast<ui::CProgressCtrl*>(nullptr), true))
    return -1;
  return count;
}
