#pragma once

#include "ToolshelfApi.h"
#include "office/Automation.h"

#include <string>

// Holders of the spreadsheet program's automation interfaces, one class per interface of its object
// model, each operation a single dispatch call. A holder that holds no interface ignores every call
// made through it. Failed calls throw office::COleDispatchException unless an operation says
// otherwise. Texts are UTF-8.

using office::COleDispatchDriver;
using office::COleVariant;
using office::LPDISPATCH;
using office::VARIANT;

class TOOLSHELF_API _Application : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;
  using COleDispatchDriver::operator=;
  LPDISPATCH GetWorkbooks();
  void SetDisplayAlerts(bool value);
  void Quit();
};

class TOOLSHELF_API Workbooks : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;
  using COleDispatchDriver::operator=;
  LPDISPATCH Add(const VARIANT& Template);
};

class TOOLSHELF_API _Workbook : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;
  using COleDispatchDriver::operator=;
  void Close(const VARIANT& SaveChanges, const VARIANT& Filename, const VARIANT& RouteWorkbook);
  LPDISPATCH GetSheets();
  LPDISPATCH GetWorksheets();
};

class TOOLSHELF_API Worksheets : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;
  using COleDispatchDriver::operator=;
  LPDISPATCH GetItem(const VARIANT& Index);
  long GetCount();
  LPDISPATCH Add(const VARIANT& Before, const VARIANT& After, const VARIANT& Count, const VARIANT& Type);
};

class TOOLSHELF_API _Worksheet : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;
  using COleDispatchDriver::operator=;
  void Activate();
  std::string GetName();
  void SetName(const std::string& name);
  LPDISPATCH GetRange(const VARIANT& Cell1, const VARIANT& Cell2);
  LPDISPATCH GetRows();
  void Paste(const VARIANT& Destination, const VARIANT& Link);
};

class TOOLSHELF_API Range : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;
  using COleDispatchDriver::operator=;
  VARIANT Activate();
  VARIANT GetValue();
  void SetValue(const VARIANT& value);
  VARIANT GetColumnWidth();
  void SetColumnWidth(const VARIANT& value);
  VARIANT GetRowHeight();
  void SetRowHeight(const VARIANT& value);
  VARIANT Copy(const VARIANT& Destination);
  long GetCount();
};

// Starts the spreadsheet program invisibly and makes it quit, without asking, when destroyed.
class TOOLSHELF_API CMSExcel2k {
 public:
  CMSExcel2k();
  virtual ~CMSExcel2k();
  CMSExcel2k(const CMSExcel2k&) = delete;
  CMSExcel2k& operator=(const CMSExcel2k&) = delete;

  // 1 when the program runs and its workbook collection is at hand; 0 (silently) otherwise.
  int RunMSExcel();

  _Application m_app;
  Workbooks m_workbooks;
};

class TOOLSHELF_API CWorkbook : public _Workbook {
 public:
  using _Workbook::_Workbook;
  using _Workbook::operator=;
  // Closes the workbook; a failed close or save is shown to the user ("Speichern der Excel-Datei
  // ... fehlgeschlagen...") and answered with false. An empty holder closes nothing: false.
  bool Close(const char* fileName, const VARIANT& saveChanges, const VARIANT& routeWorkbook);

  // Exported as references: a copy of an exported object in a program would miss its initialisation.
  static const COleVariant& m_covTRUE;
  static const COleVariant& m_covFALSE;
};

class TOOLSHELF_API CWorksheets : public Worksheets {
 public:
  using Worksheets::Worksheets;
  using Worksheets::operator=;
  // The sheet of exactly this name (letter case counts), or null; never throws.
  LPDISPATCH GetItem(const std::string& name);
  // The sheet at a one-based index, or null; never throws.
  LPDISPATCH GetItem(const short& index);
  LPDISPATCH Add(const VARIANT& before, const VARIANT& after, const VARIANT& count, const VARIANT& type);
};

// A worksheet addressed by cell names ("B3") or by zero-based column and row.
class TOOLSHELF_API CWorksheet : public _Worksheet {
 public:
  CWorksheet();
  using _Worksheet::operator=;

  void SetName(const std::string& name);
  std::string GetName();  // the name last given through SetName

  void GetValueAt(VARIANT& value, const VARIANT& cell);
  void SetValueAt(const VARIANT& value, const VARIANT& cell);
  void GetValueAt(VARIANT& value, long column, long row);
  void SetValueAt(const VARIANT& value, long column, long row);

  // Copy puts the range from..to on the clipboard, Paste pastes it at a cell; 1 on success, 0 when
  // the program refused.
  int Copy(const VARIANT& from, const VARIANT& to);
  int Copy(long column1, long row1, long column2, long row2);
  int Paste(const VARIANT& at);
  int Paste(long column, long row);

  double GetWidth(long column);
  int SetWidth(double width, long column);
  double GetHeight(long row);
  int SetHeight(double height, long row);

  static std::string IndexToString(long column, long row);

  Range m_range;
  std::string m_name;
  COleVariant m_covOptional;
};
