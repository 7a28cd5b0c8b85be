#pragma once

#include "ExcelAutomation.h"
#include "ListExportProgress.h"
#include "ToolshelfApi.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class CProgressCtrl;
}
namespace toolshelf {
class PagedWorkbook;
}

// One value of a list row, named by the column it belongs to (matched without regard to case).
class TOOLSHELF_API CExcelCell {
 public:
  enum Kind { kEmpty = 0, kInt = 1, kFloat = 2, kDouble = 3, kText = 4 };

  explicit CExcelCell(const std::string& identifier);
  CExcelCell(const std::string& identifier, int value);
  CExcelCell(const std::string& identifier, float value);
  CExcelCell(const std::string& identifier, double value);
  // An empty text gives an empty cell.
  CExcelCell(const std::string& identifier, const std::string& text);
  CExcelCell(const std::string& identifier, const char* text);

  const std::string& GetIdentifier() const { return m_identifier; }
  int GetKind() const { return m_kind; }
  // Each hands out the value only when the cell has that kind.
  bool GetInt(int& value) const;
  bool GetFloat(float& value) const;
  bool GetDouble(double& value) const;
  bool GetText(std::string& value) const;
  // 1, or for a text 1 plus its line feeds.
  int GetLineCount() const;

  // Takes identifier, value and kind of another cell (not of an empty one).
  void Assign(const CExcelCell& other);
  void SetText(std::string text);

 private:
  std::string m_identifier;
  int m_kind = kEmpty;
  int m_int = 0;
  float m_float = 0;
  double m_double = 0;
  std::string m_text;
};

// A list row: cells it owns, and what the row stands for when it is no data row.
class TOOLSHELF_API CExcelRow : public std::vector<std::unique_ptr<CExcelCell>> {
 public:
  CExcelRow();

  // Adds a cell, or, when the row has one of that identifier (letter case ignored), gives that one the
  // new cell's identifier, value and kind and drops the new cell.
  void append(std::unique_ptr<CExcelCell> cell);
  // The largest line count of the cells, at least 1.
  int GetLineCount() const;
  // Cuts the row after n lines: the cells keep their first n lines, and the returned row (inserted by
  // the caller after this one) carries the rest.
  std::unique_ptr<CExcelRow> Split(int n);

  bool m_pageBreak = false;
  bool m_blankRow = false;
  bool m_newSheet = false;
  std::string m_sheetName;
};

// The rows of a list; owns them.
class TOOLSHELF_API CExcelRowArray : public std::vector<std::unique_ptr<CExcelRow>> {
 public:
  CExcelRowArray();
  ~CExcelRowArray();
};

class TOOLSHELF_API CExcelProjectInfo {
 public:
  std::string m_number;
  std::string m_name;
  std::string m_date;
};

// Writes a list into a paged workbook laid out by a format template (sheets "Variablen",
// "SpaltenInhalt", "KopfSeite1", "KopfFolgende", "Fussleiste").
class TOOLSHELF_API CExcelListExport {
 public:
  CExcelListExport();
  virtual ~CExcelListExport();
  CExcelListExport(const CExcelListExport&) = delete;
  CExcelListExport& operator=(const CExcelListExport&) = delete;

  // True when the workbook was saved as the output file. Under the wait cursor, moving the progress bar
  // (a bar without a window counts as none).
  bool doExport(CExcelRowArray& rows, const std::string& outputFile, const std::string& sheetName,
                const std::string& formatTemplate, const std::string& outputTemplate, int& pageCounter,
                CExcelProjectInfo* project, ui::CProgressCtrl* progress, bool append);
  // The export itself, without cursor or window: the progress runs from 0 to the number of rows plus 10.
  bool doExport(CExcelRowArray& rows, const std::string& outputFile, const std::string& sheetName,
                const std::string& formatTemplate, const std::string& outputTemplate, int& pageCounter,
                CExcelProjectInfo* project, const ListExportProgress& progress, bool append);

 private:
  bool OpenSheets();
  bool ReadLayout();
  bool WriteDataRow(const CExcelRow& row, int outRow, int lines, double lineHeight);

  std::unique_ptr<toolshelf::PagedWorkbook> m_book;
  std::string m_outputSheetName;
  std::vector<std::string> m_identifiers;
};
