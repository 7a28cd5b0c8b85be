#pragma once

// Workbooks through the spreadsheet program's automation: CMSExcel2k starts the program and reads
// cells of a worksheet (CMSExcelSheet is its cursor); CMSExcelFile opens, creates from a template,
// saves and closes a workbook and reports every failure in a message box. Columns and rows count
// from 0. A workbook opened only to be read is never saved, and nothing is saved under a template's
// path.

#include "ArticleDbApi.h"
#include "office/Automation.h"

#include <cstdint>
#include <string>

// The cause of a failed file probe, numbered as the framework's file exceptions.
struct ARTICLEDB_API CMatFileException {
  enum : int { none = 0, genericException = 1, fileNotFound = 2, accessDenied = 5 };
  int m_cause = none;
};

// The cell name of a 0-based column and row: (0,0) "A1", (26,0) "AA1".
ARTICLEDB_API std::string MatExcelCellName(int column, int row);

class ARTICLEDB_API CMSExcelSheet {
 public:
  office::COleDispatchDriver worksheet;
  office::COleDispatchDriver range;
  std::string text;
};

class ARTICLEDB_API CMSExcel2k {
 public:
  CMSExcel2k() = default;
  virtual ~CMSExcel2k();
  CMSExcel2k(const CMSExcel2k&) = delete;
  CMSExcel2k& operator=(const CMSExcel2k&) = delete;

  int Start();
  int Quit();
  // 1-based index of the sheet with exactly this name; -1 when none.
  int FindSheetByName(office::COleDispatchDriver& sheets, const std::string& name);
  office::LPDISPATCH GetSheet(office::COleDispatchDriver& sheets, int index);
  // Throws office::COleDispatchException.
  void GetCellVariant(CMSExcelSheet& cursor, office::VARIANT& out, int column, int row);
  // A text as it is, a number as "%.0f", an empty cell as empty text.
  int GetCellText(CMSExcelSheet& cursor, std::string& out, int column, int row);

  office::COleDispatchDriver application;
  office::COleDispatchDriver workbooks;
  office::COleDispatchDriver workbook;
};

class ARTICLEDB_API CMSExcelFile {
 public:
  enum : uint32_t {
    kOpen = 0x1,
    kWritable = 0x2,  // opened with mode 0x1: Close may save it
    kWorkbookWanted = 0x10,
    kExisted = 0x100,
    kReplace = 0x1000,
    kWorkbookOpen = 0x10000,
    kSheetSelected = 0x100000,
    kQuit = 0x1000000,
    kClosed = 0x10000000,
  };

  CMSExcelFile() = default;
  virtual ~CMSExcelFile();
  CMSExcelFile(const CMSExcelFile&) = delete;
  CMSExcelFile& operator=(const CMSExcelFile&) = delete;

  virtual int Open(const std::string& path, uint32_t mode, const char* templatePath,
                   CMatFileException* fileException);
  virtual int Save();
  virtual int SaveAs();
  virtual int FileExists(const char* path);
  virtual int Close();
  virtual int IsClosed() { return (flags & kClosed) != 0; }
  virtual int DeleteFile();
  virtual std::string GetPath() { return fullPath; }
  virtual std::string GetFolder() { return folder; }
  virtual std::string GetFileName() { return fileName; }
  virtual int NewFromTemplate(const std::string& templatePath);
  virtual int SelectSheet(int index);
  virtual int SelectSheetByName(const std::string& name);
  virtual int GetValue(office::VARIANT& out, int column, int row);
  virtual int SetValue(const std::string& text, int column, int row);
  virtual int CountRows(int column);
  virtual int AutoFit(int k0, int k1, int r0, int r1, double defaultRowHeight, double defaultColumnWidth,
                      double heightPerLine, double widthPerCharacter);
  virtual int ShowExcel();
  virtual int HideExcel();
  virtual int Quit();
  virtual void Reset();
  static std::string CellName(int column, int row) { return MatExcelCellName(column, row); }
  // Characters of the longest line (lines end at line feeds).
  static int MaxLineLength(const std::string& text);

  // A text as it is with CR put before every bare LF, a number as "%g", an empty cell as empty text.
  int GetCellText(std::string& out, int column, int row);

  uint32_t flags = 0;
  std::string fullPath, fileName, folder, templatePath, message;
  office::COleDispatchDriver application, workbooks, workbook, sheets, worksheet, range;
};
