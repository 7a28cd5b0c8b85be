#pragma once

// The workbook handling the spreadsheet list exports share: a format template with the sheets
// "Variablen", "SpaltenInhalt", "KopfSeite1", "KopfFolgende" and "Fussleiste" lays out the pages of
// an output workbook. Each export words its messages its own way and finds its sheets itself.
#include "ExcelAutomation.h"

#include <functional>
#include <string>

namespace toolshelf {

// A message box with an error icon, and a plain one.
void ShowError(const std::string& text);
void ShowNote(const std::string& text);

// Fixed message texts of one export (shown as they are, untranslated).
struct PagedWorkbookTexts {
  // The layout numbers of "Variablen" C4, C5, C7, C8, C9 and C10, as the messages name them.
  const char* layoutNames[6];
  // The least number of printable rows (C9, C10) accepted.
  int printableRowsMinimum;
  // The message for a missing or out-of-range layout number.
  std::string (*invalidLayoutValue)(const std::string& name, int minimum);
  const char* variablesUnreadable;
  const char* projectVariablesUnreadable;
  const char* headerUnreadable;
  const char* headerUnwritable;
  const char* headerNotCopied;
  const char* footerNotCopied;  // a note, not an error
  const char* footerUnreadable;
  const char* footerUnwritable;
  const char* rowNotCopied;  // the notes of a data row
  const char* rowNotPasted;
  const char* rowUnwritable;
  const char* columnsUnreadable;
  const char* columnsUnwritable;
};

class PagedWorkbook {
 public:
  explicit PagedWorkbook(const PagedWorkbookTexts& texts) : m_texts(texts) {}
  PagedWorkbook(const PagedWorkbook&) = delete;
  PagedWorkbook& operator=(const PagedWorkbook&) = delete;

  // Checks that the output file can be replaced (else notes stillOpen) and starts the program.
  bool Start(const std::string& outputFile, const std::string& stillOpen);
  // Opens a workbook from a template file; shows unopened when that fails.
  bool OpenBook(CWorkbook& book, const std::string& path, const std::string& unopened);
  // Reads the layout numbers from "Variablen" C4..C10 into the fields below.
  bool ReadLayoutNumbers();
  // Puts project name, number and date for the first "$proj_na", "$proj_nr" and "$proj_da" of each
  // header and footer cell.
  bool FillProjectVariables(const std::string& name, const std::string& number, const std::string& date);
  // Copies the header of the page (0: the first) to row; the rows copied, 0 when none or on failure.
  int CopyHeader(int page, int row);
  bool CopyFooter(int row);
  // The data row height and the column widths of "SpaltenInhalt"; the widths go to the output sheet.
  bool CopyColumnLayout(double& lineHeight);
  // Pastes the template data row at row, lines high, and sets each printable column for which
  // valueOf gives a value.
  bool WriteRow(int row, int lines, double lineHeight,
                const std::function<bool(int column, COleVariant& value)>& valueOf);
  // Leaves the output sheet active at A1, as the user should find it.
  void ActivateFirstCell();
  // Saves the output workbook as the file and closes it.
  bool Save(const std::string& outputFile);

  CMSExcel2k m_excel;
  CWorkbook m_formatBook;
  CWorkbook m_outputBook;
  CWorksheets m_formatSheets;
  CWorksheets m_outputSheets;
  CWorksheet m_headFirst;
  CWorksheet m_headNext;
  CWorksheet m_footer;
  CWorksheet m_variables;
  CWorksheet m_columns;
  CWorksheet m_output;
  int m_printableColumns = 0;
  int m_footerRows = 0;
  int m_headerRowsFirst = 0;
  int m_headerRowsNext = 0;
  int m_printableRowsFirst = 0;
  int m_printableRowsNext = 0;

 private:
  // Gives the output rows from row on the heights of the first rows of a sheet.
  bool CopyRowHeights(CWorksheet& from, int rows, int row, const char* unreadable, const char* unwritable);

  const PagedWorkbookTexts& m_texts;
};

}  // namespace toolshelf
