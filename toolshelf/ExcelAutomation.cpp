#include "ExcelAutomation.h"

#include "MarvekLib.h"
#include "TextFormat.h"
#include "office/DispatchIds.h"
#include "office/Workbook.h"
#include "os/MessageBox.h"

#include <cstdio>

using office::DISPATCH_METHOD;
using office::DISPATCH_PROPERTYGET;
using office::DISPATCH_PROPERTYPUT;

namespace {

using namespace office::dispid;

LPDISPATCH Interface(const VARIANT& v) {
  return v.vt == office::VT_DISPATCH ? v.pdispVal : nullptr;
}

long Long(const VARIANT& v) {
  return v.vt == office::VT_I4 ? v.lVal : 0;
}

}  // namespace

// ---- holders ----

LPDISPATCH _Application::GetWorkbooks() {
  return Interface(GetProperty(kWorkbooks));
}
void _Application::SetDisplayAlerts(bool value) {
  SetProperty(kDisplayAlerts, COleVariant(std::int16_t{value}, office::VT_BOOL));
}
void _Application::Quit() {
  InvokeHelper(kQuit, DISPATCH_METHOD);
}

LPDISPATCH Workbooks::Add(const VARIANT& Template) {
  return Interface(InvokeHelper(kAdd, DISPATCH_METHOD, {Template}));
}

void _Workbook::Close(const VARIANT& SaveChanges, const VARIANT& Filename, const VARIANT& RouteWorkbook) {
  InvokeHelper(kClose, DISPATCH_METHOD, {SaveChanges, Filename, RouteWorkbook});
}
LPDISPATCH _Workbook::GetSheets() {
  return Interface(GetProperty(kSheets));
}
LPDISPATCH _Workbook::GetWorksheets() {
  return Interface(GetProperty(kWorksheets));
}

LPDISPATCH Worksheets::GetItem(const VARIANT& Index) {
  return Interface(InvokeHelper(kItem, DISPATCH_PROPERTYGET, {Index}));
}
long Worksheets::GetCount() {
  return Long(GetProperty(kCount));
}
LPDISPATCH Worksheets::Add(const VARIANT& Before, const VARIANT& After, const VARIANT& Count,
                           const VARIANT& Type) {
  return Interface(InvokeHelper(kAdd, DISPATCH_METHOD, {Before, After, Count, Type}));
}

void _Worksheet::Activate() {
  InvokeHelper(kActivate, DISPATCH_METHOD);
}
std::string _Worksheet::GetName() {
  return GetProperty(kName).bstrVal;
}
void _Worksheet::SetName(const std::string& name) {
  SetProperty(kName, COleVariant(name));
}
LPDISPATCH _Worksheet::GetRange(const VARIANT& Cell1, const VARIANT& Cell2) {
  return Interface(InvokeHelper(kRange, DISPATCH_PROPERTYGET, {Cell1, Cell2}));
}
LPDISPATCH _Worksheet::GetRows() {
  return Interface(GetProperty(kRows));
}
void _Worksheet::Paste(const VARIANT& Destination, const VARIANT& Link) {
  InvokeHelper(kPaste, DISPATCH_METHOD, {Destination, Link});
}

VARIANT Range::Activate() {
  return InvokeHelper(kActivate, DISPATCH_METHOD);
}
VARIANT Range::GetValue() {
  return GetProperty(kValue);
}
void Range::SetValue(const VARIANT& value) {
  SetProperty(kValue, value);
}
VARIANT Range::GetColumnWidth() {
  return GetProperty(kColumnWidth);
}
void Range::SetColumnWidth(const VARIANT& value) {
  SetProperty(kColumnWidth, value);
}
VARIANT Range::GetRowHeight() {
  return GetProperty(kRowHeight);
}
void Range::SetRowHeight(const VARIANT& value) {
  SetProperty(kRowHeight, value);
}
VARIANT Range::Copy(const VARIANT& Destination) {
  return InvokeHelper(kCopy, DISPATCH_METHOD, {Destination});
}
long Range::GetCount() {
  return Long(GetProperty(kCount));
}

// ---- CMSExcel2k ----

CMSExcel2k::CMSExcel2k() = default;

CMSExcel2k::~CMSExcel2k() {
  if (m_app) {
    try {
      m_app.SetDisplayAlerts(false);
      m_app.Quit();
    } catch (...) {
      // Quitting is best effort; the program goes away with its last interface anyway.
    }
  }
  m_workbooks.ReleaseDispatch();
  m_app.ReleaseDispatch();
}

int CMSExcel2k::RunMSExcel() {
  try {
    if (!m_app.CreateDispatch("Excel.Application")) return 0;
    m_workbooks = m_app.GetWorkbooks();
    return m_workbooks ? 1 : 0;
  } catch (const office::COleDispatchException&) {
    m_app.ReleaseDispatch();
    return 0;
  }
}

// ---- CWorkbook ----

namespace {
const COleVariant kTrue(std::int16_t{1}, office::VT_BOOL);
const COleVariant kFalse(std::int16_t{0}, office::VT_BOOL);
}  // namespace
const COleVariant& CWorkbook::m_covTRUE = kTrue;
const COleVariant& CWorkbook::m_covFALSE = kFalse;

bool CWorkbook::Close(const char* fileName, const VARIANT& saveChanges, const VARIANT& routeWorkbook) {
  if (!m_lpDispatch) return false;
  const std::string name = fileName ? fileName : "";
  try {
    _Workbook::Close(saveChanges, COleVariant(name), routeWorkbook);
    return true;
  } catch (const office::COleDispatchException&) {
    os::AfxMessageBox(
        toolshelf::FormatText(getLangTextW("Speichern der Excel-Datei \"%s\" fehlgeschlagen..."), name),
        os::MB_ICONERROR);
    return false;
  }
}

// ---- CWorksheets ----

LPDISPATCH CWorksheets::GetItem(const std::string& name) {
  try {
    const long count = GetCount();
    for (long i = 1; i <= count; ++i) {
      _Worksheet sheet;
      sheet = Worksheets::GetItem(COleVariant(static_cast<std::int32_t>(i)));
      if (sheet.GetName() == name) {
        const short index = static_cast<short>(i);
        return Worksheets::GetItem(COleVariant(std::int16_t{index}));
      }
    }
  } catch (const office::COleDispatchException&) {
  }
  return nullptr;
}

LPDISPATCH CWorksheets::GetItem(const short& index) {
  try {
    return Worksheets::GetItem(COleVariant(std::int16_t{index}));
  } catch (const office::COleDispatchException&) {
    return nullptr;
  }
}

LPDISPATCH CWorksheets::Add(const VARIANT& before, const VARIANT& after, const VARIANT& count,
                            const VARIANT& type) {
  try {
    return Worksheets::Add(before, after, count, type);
  } catch (const office::COleDispatchException&) {
    return nullptr;
  }
}

// ---- CWorksheet ----

CWorksheet::CWorksheet() : m_covOptional(COleVariant::Omitted()) {}

void CWorksheet::SetName(const std::string& name) {
  m_name = name;
  _Worksheet::SetName(name);
}

std::string CWorksheet::GetName() {
  return m_name;
}

void CWorksheet::GetValueAt(VARIANT& value, const VARIANT& cell) {
  m_range = GetRange(cell, cell);
  value = m_range.GetValue();
}

void CWorksheet::SetValueAt(const VARIANT& value, const VARIANT& cell) {
  m_range = GetRange(cell, cell);
  m_range.SetValue(value);
}

void CWorksheet::GetValueAt(VARIANT& value, long column, long row) {
  GetValueAt(value, COleVariant(IndexToString(column, row)));
}

void CWorksheet::SetValueAt(const VARIANT& value, long column, long row) {
  SetValueAt(value, COleVariant(IndexToString(column, row)));
}

int CWorksheet::Copy(const VARIANT& from, const VARIANT& to) {
  try {
    Activate();
    m_range = GetRange(from, to);
    m_range.Activate();
    m_range.Copy(m_covOptional);
    return 1;
  } catch (const office::COleDispatchException&) {
    return 0;
  }
}

int CWorksheet::Copy(long column1, long row1, long column2, long row2) {
  return Copy(COleVariant(IndexToString(column1, row1)), COleVariant(IndexToString(column2, row2)));
}

int CWorksheet::Paste(const VARIANT& at) {
  try {
    Activate();
    m_range = GetRange(at, at);
    m_range.Activate();
    _Worksheet::Paste(m_covOptional, m_covOptional);
    return 1;
  } catch (const office::COleDispatchException&) {
    return 0;
  }
}

int CWorksheet::Paste(long column, long row) {
  return Paste(COleVariant(IndexToString(column, row)));
}

double CWorksheet::GetWidth(long column) {
  const COleVariant cell(IndexToString(column, 1));
  m_range = GetRange(cell, cell);
  return m_range.GetColumnWidth().dblVal;
}

int CWorksheet::SetWidth(double width, long column) {
  try {
    const COleVariant cell(IndexToString(column, 1));
    m_range = GetRange(cell, cell);
    m_range.SetColumnWidth(COleVariant(width));
    return 1;
  } catch (const office::COleDispatchException&) {
    return 0;
  }
}

double CWorksheet::GetHeight(long row) {
  const COleVariant cell(IndexToString(0, row));
  m_range = GetRange(cell, cell);
  return m_range.GetRowHeight().dblVal;
}

int CWorksheet::SetHeight(double height, long row) {
  try {
    const COleVariant cell(IndexToString(0, row));
    m_range = GetRange(cell, cell);
    m_range.SetRowHeight(COleVariant(height));
    return 1;
  } catch (const office::COleDispatchException&) {
    return 0;
  }
}

std::string CWorksheet::IndexToString(long column, long row) {
  char buffer[32];
  if (column >= 0 && column < 26) {
    std::snprintf(buffer, sizeof buffer, "%c%ld", static_cast<char>('A' + column), row + 1);
  } else if (column >= 26 && column < 702) {
    std::snprintf(buffer, sizeof buffer, "%c%c%ld", static_cast<char>('A' - 1 + column / 26),
                  static_cast<char>('A' + column % 26), row + 1);
  } else {
    // Beyond two letters (no caller goes there) the usual naming continues.
    return office::CellName(static_cast<int>(column < 0 ? 0 : column), static_cast<int>(row));
  }
  return buffer;
}
