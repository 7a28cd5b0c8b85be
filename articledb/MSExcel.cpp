#include "MSExcel.h"

#include "MatTextCommon.h"
#include "office/DispatchIds.h"
#include "office/Workbook.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

using office::COleDispatchDriver;
using office::COleDispatchException;
using office::COleVariant;
using office::VARIANT;

namespace {

using office::DISPATCH_METHOD;
using office::DISPATCH_PROPERTYGET;
using office::DISPATCH_PROPERTYPUT;

VARIANT Missing() {
  return COleVariant::Omitted();
}

COleVariant Bool(bool value) {
  return COleVariant(std::int16_t{value}, office::VT_BOOL);
}

void Error(const std::string& text) {
  MatShow(text, os::MB_ICONERROR);
}

std::string Tr(const char* text) {
  return MatTr(text);
}

office::LPDISPATCH DispatchOf(const VARIANT& v) {
  return v.vt == office::VT_DISPATCH ? v.pdispVal : nullptr;
}

int FindSheet(COleDispatchDriver& sheets, const std::string& name) {
  VARIANT count = sheets.GetProperty(office::dispid::kCount);
  int n = count.vt == office::VT_I4 ? count.lVal : 0;
  for (int i = 1; i <= n; ++i) {
    COleDispatchDriver sheet(DispatchOf(
        sheets.InvokeHelper(office::dispid::kItem, DISPATCH_PROPERTYGET, {COleVariant(std::int16_t(i))})));
    VARIANT sheetName = sheet.GetProperty(office::dispid::kName);
    if (sheetName.vt == office::VT_BSTR && sheetName.bstrVal == name) return i;
  }
  return -1;
}

}  // namespace

std::string MatExcelCellName(int column, int row) {
  if (column < 0 || row < 0) return {};
  if (column < 26) return MatPrintf("%c%d", 65 + column, row + 1);
  if (column <= 701) return MatPrintf("%c%c%d", 64 + column / 26, 65 + column % 26, row + 1);
  return office::CellName(column, row);  // three letters, beyond what two can name
}

// ---------------------------------------------------------------------------------------------------
// CMSExcel2k

CMSExcel2k::~CMSExcel2k() {
  Quit();
  workbook.ReleaseDispatch();
  workbooks.ReleaseDispatch();
}

int CMSExcel2k::Start() {
  try {
    if (!application.CreateDispatch("Excel.Application")) return 0;
    workbooks.AttachDispatch(DispatchOf(application.GetProperty(office::dispid::kWorkbooks)));
    return workbooks ? 1 : 0;
  } catch (const COleDispatchException&) {
    return 0;
  }
}

int CMSExcel2k::Quit() {
  if (!application) return 1;
  try {
    application.SetProperty(office::dispid::kDisplayAlerts, Bool(false));
    application.InvokeHelper(office::dispid::kQuit, DISPATCH_METHOD);
    application.ReleaseDispatch();
    return 1;
  } catch (const COleDispatchException&) {
    application.ReleaseDispatch();
    return 0;
  }
}

int CMSExcel2k::FindSheetByName(COleDispatchDriver& sheets, const std::string& name) {
  try {
    return FindSheet(sheets, name);
  } catch (const COleDispatchException&) {
    return -1;
  }
}

office::LPDISPATCH CMSExcel2k::GetSheet(COleDispatchDriver& sheets, int index) {
  try {
    return DispatchOf(sheets.InvokeHelper(office::dispid::kItem, DISPATCH_PROPERTYGET,
                                          {COleVariant(static_cast<std::int16_t>(index))}));
  } catch (const COleDispatchException&) {
    return nullptr;
  }
}

void CMSExcel2k::GetCellVariant(CMSExcelSheet& cursor, VARIANT& out, int column, int row) {
  std::string name = MatExcelCellName(column, row);
  cursor.range.AttachDispatch(DispatchOf(cursor.worksheet.InvokeHelper(
      office::dispid::kRange, DISPATCH_PROPERTYGET, {COleVariant(name), COleVariant(name)})));
  out = cursor.range.GetProperty(office::dispid::kValue);
}

int CMSExcel2k::GetCellText(CMSExcelSheet& cursor, std::string& out, int column, int row) {
  VARIANT value;
  GetCellVariant(cursor, value, column, row);
  if (value.vt == office::VT_BSTR)
    out = value.bstrVal;
  else if (value.vt == office::VT_R8)
    out = MatPrintf("%.0f", value.dblVal);
  else if (value.vt == office::VT_EMPTY)
    out.clear();
  return 1;
}

// ---------------------------------------------------------------------------------------------------
// CMSExcelFile

CMSExcelFile::~CMSExcelFile() {
  Close();
}

int CMSExcelFile::Open(const std::string& path, uint32_t mode, const char* templ, CMatFileException* fe) {
  errno = 0;
  if (std::FILE* probe = os::OpenFile(path, "rb")) {
    flags |= kExisted;
    std::fclose(probe);
  } else {
    int cause = errno == ENOENT || errno == ENOTDIR ? CMatFileException::fileNotFound
                : errno == EACCES || errno == EPERM ? CMatFileException::accessDenied
                                                    : CMatFileException::genericException;
    if (!(cause == CMatFileException::fileNotFound && (mode & kOpen))) {
      if (fe) fe->m_cause = cause;
      return 0;
    }
  }
  if (mode & kOpen) flags |= kWritable;
  if (flags & kExisted) {
    if ((mode & kOpen) && (mode & kWorkbookWanted))
      flags |= kWorkbookWanted;
    else if (mode & kOpen)
      flags |= kReplace;
    else if (!(mode & kWorkbookWanted) && (mode & kExisted))
      flags |= kWorkbookWanted;
  }
  if (fe) fe->m_cause = CMatFileException::none;
  try {
    if (!application.CreateDispatch("Excel.Application")) throw COleDispatchException(0, "no application");
  } catch (const COleDispatchException&) {
    Error(Tr(
        "Microsoft Excel 2000 konnte nicht ausgeführt werden...\n\n1.: Programm ist nicht installiert\n2.: "
        "Ungültige Version installiert\n3.: \"Ole\" ist nicht initialisiert"));
    return 0;
  }
  try {
    workbooks.AttachDispatch(DispatchOf(application.GetProperty(office::dispid::kWorkbooks)));
  } catch (const COleDispatchException&) {
    Error(Tr("Kommunikation mit Excel fehlgeschlagen"));
    return 0;
  }
  if (flags & kWorkbookWanted) {
    try {
      std::vector<VARIANT> args{COleVariant(path)};
      for (int i = 0; i < 12; ++i) args.push_back(Missing());
      workbook.AttachDispatch(
          DispatchOf(workbooks.InvokeHelper(office::dispid::kOpen, DISPATCH_METHOD, args)));
      flags |= kWorkbookOpen;
      sheets.AttachDispatch(DispatchOf(workbook.GetProperty(office::dispid::kSheets)));
    } catch (const COleDispatchException&) {
      Error(MatPrintf(Tr("Datei \"%s\" konnte nicht mit MS Excel 2000 geöffnet werden...").c_str(),
                      path.c_str()));
      return 0;
    }
  } else if (templ && *templ) {
    if (!NewFromTemplate(templ)) return 0;
  }
  fullPath = path;
  size_t slash = path.find_last_of("/\\");
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  if (flags & kReplace) std::remove(os::ResolvePath(path).c_str());
  flags |= kOpen;
  return 1;
}

int CMSExcelFile::NewFromTemplate(const std::string& templ) {
  if (flags & kWorkbookOpen) {
    std::string question = MatPrintf(Tr("Soll die bisher geöffnete Datei \"%s\" verworfen\nund anhand der "
                                        "Vorlage \"%s\" eine neue angelegt "
                                        "werden?")
                                         .c_str(),
                                     fullPath.c_str(), templ.c_str());
    if (os::AfxMessageBox(question, os::MB_YESNO | os::MB_ICONQUESTION) != os::IDYES) return 1;
    try {
      // Discarded unsaved: neither the open file nor the template is written.
      workbook.InvokeHelper(office::dispid::kClose, DISPATCH_METHOD, {Bool(false), Missing(), Bool(false)});
      workbooks.InvokeHelper(office::dispid::kClose, DISPATCH_METHOD);
      workbook.ReleaseDispatch();
      sheets.ReleaseDispatch();
      worksheet.ReleaseDispatch();
      flags &= ~(kWorkbookOpen | kSheetSelected);
    } catch (const COleDispatchException&) {
      Error(MatPrintf(Tr("Datei \"%s\" konnte nicht geschlossen werden...").c_str(), fullPath.c_str()));
      return 0;
    }
  }
  try {
    workbook.AttachDispatch(
        DispatchOf(workbooks.InvokeHelper(office::dispid::kAdd, DISPATCH_METHOD, {COleVariant(templ)})));
    sheets.AttachDispatch(DispatchOf(workbook.GetProperty(office::dispid::kSheets)));
    flags &= ~kExisted;
    flags |= kWorkbookOpen | kWorkbookWanted;
    templatePath = templ;
    return 1;
  } catch (const COleDispatchException&) {
    Error(MatPrintf(Tr("Vorlage \"%s\" konnte nicht geladen werden...").c_str(), templ.c_str()));
    return 0;
  }
}

int CMSExcelFile::Save() {
  try {
    workbook.InvokeHelper(office::dispid::kSave, DISPATCH_METHOD);
    return 1;
  } catch (const COleDispatchException&) {
    Error(MatPrintf(Tr("Datei \"%s\" konnte nicht gespeichert werden...").c_str(), fullPath.c_str()));
    return 0;
  }
}

int CMSExcelFile::SaveAs() {
  try {
    std::vector<VARIANT> args{COleVariant(fullPath)};
    for (int i = 0; i < 5; ++i) args.push_back(Missing());
    args.push_back(COleVariant(std::int32_t{0}));
    for (int i = 0; i < 4; ++i) args.push_back(Missing());
    workbook.InvokeHelper(office::dispid::kSaveAs, DISPATCH_METHOD, args);
    return 1;
  } catch (const COleDispatchException&) {
    Error(MatPrintf(Tr("Datei \"%s\" konnte nicht gespeichert werden...").c_str(), fullPath.c_str()));
    return 0;
  }
}

int CMSExcelFile::FileExists(const char* path) {
  if (!path) return (flags & kExisted) != 0;
  std::FILE* probe = os::OpenFile(path, "rb");
  if (!probe) return 0;
  std::fclose(probe);
  return 1;
}

int CMSExcelFile::Close() {
  if (flags & kClosed) return 1;
  if ((flags & kOpen) && (flags & kWorkbookOpen) && ((flags & kWritable) || !templatePath.empty())) {
    if (flags & kExisted)
      Save();
    else
      SaveAs();
  }
  if (flags & kWorkbookOpen) {
    try {
      workbook.InvokeHelper(office::dispid::kClose, DISPATCH_METHOD, {Bool(false), Missing(), Bool(false)});
      workbooks.InvokeHelper(office::dispid::kClose, DISPATCH_METHOD);
    } catch (const COleDispatchException&) {
    }
  }
  flags |= kClosed;
  Quit();
  Reset();
  flags = kClosed;  // Close stays idempotent
  return 1;
}

int CMSExcelFile::DeleteFile() {
  return std::remove(os::ResolvePath(fullPath).c_str()) == 0 ? 1 : 0;
}

int CMSExcelFile::SelectSheet(int index) {
  try {
    worksheet.AttachDispatch(DispatchOf(sheets.InvokeHelper(
        office::dispid::kItem, DISPATCH_PROPERTYGET, {COleVariant(static_cast<std::int16_t>(index))})));
    if (!worksheet) throw COleDispatchException(0, "no sheet");
    flags |= kSheetSelected;
    return 1;
  } catch (const COleDispatchException&) {
    Error(Tr("Tabelle existiert nicht..."));
    return 0;
  }
}

int CMSExcelFile::SelectSheetByName(const std::string& name) {
  int index = -1;
  try {
    index = FindSheet(sheets, name);
  } catch (const COleDispatchException&) {
    index = -1;
  }
  if (index < 1) {
    Error(MatPrintf(Tr("Eine Tabelle namens \"%s\" existiert nicht!").c_str(), name.c_str()));
    return 0;
  }
  if (!SelectSheet(index)) return 0;
  flags |= kSheetSelected;
  return 1;
}

int CMSExcelFile::GetValue(VARIANT& out, int column, int row) {
  try {
    std::string name = CellName(column, row);
    range.AttachDispatch(DispatchOf(worksheet.InvokeHelper(office::dispid::kRange, DISPATCH_PROPERTYGET,
                                                           {COleVariant(name), COleVariant(name)})));
    if (!range) throw COleDispatchException(0, "no range");
    out = range.GetProperty(office::dispid::kValue);
    return 1;
  } catch (const COleDispatchException&) {
    Error(Tr("Kommunikation mit Excel fehlgeschlagen;\nWert konnte nicht gelesen werden..."));
    return 0;
  }
}

int CMSExcelFile::SetValue(const std::string& text, int column, int row) {
  try {
    std::string name = CellName(column, row);
    range.AttachDispatch(DispatchOf(worksheet.InvokeHelper(office::dispid::kRange, DISPATCH_PROPERTYGET,
                                                           {COleVariant(name), COleVariant(name)})));
    if (!range) throw COleDispatchException(0, "no range");
    range.SetProperty(office::dispid::kValue, COleVariant(text));
    return 1;
  } catch (const COleDispatchException&) {
    Error(Tr("Kommunikation mit Excel fehlgeschlagen;\nWert konnte nicht gesetzt werden..."));
    return 0;
  }
}

int CMSExcelFile::GetCellText(std::string& out, int column, int row) {
  VARIANT value;
  if (!GetValue(value, column, row)) {
    out.clear();
    return 0;
  }
  if (value.vt == office::VT_BSTR) {
    out.clear();
    for (size_t i = 0; i < value.bstrVal.size(); ++i) {
      if (value.bstrVal[i] == '\n' && (i == 0 || value.bstrVal[i - 1] != '\r')) out += '\r';
      out += value.bstrVal[i];
    }
  } else if (value.vt == office::VT_R8) {
    out = MatPrintf("%g", value.dblVal);
  } else if (value.vt == office::VT_EMPTY) {
    out.clear();
  }
  return 1;
}

int CMSExcelFile::CountRows(int column) {
  int rows = 0;
  for (;; ++rows) {
    VARIANT value;
    if (!GetValue(value, column, rows) || value.vt == office::VT_EMPTY) break;
  }
  return rows;
}

int CMSExcelFile::MaxLineLength(const std::string& text) {
  int longest = 0, current = 0;
  for (unsigned char c : text) {
    if (c == '\n') {
      current = 0;
      continue;
    }
    if ((c & 0xC0) != 0x80) longest = std::max(longest, ++current);
  }
  return longest;
}

int CMSExcelFile::AutoFit(int k0, int k1, int r0, int r1, double defaultRowHeight, double defaultColumnWidth,
                          double heightPerLine, double widthPerCharacter) {
  for (int k = k0; k < k1; ++k) {
    double width = defaultColumnWidth;
    for (int r = r0; r < r1; ++r) {
      VARIANT value;
      if (!GetValue(value, k, r)) return 0;
      if (value.vt == office::VT_BSTR && !value.bstrVal.empty()) {
        double w = MaxLineLength(value.bstrVal) * widthPerCharacter + 1.5;
        if (w > width) width = w;
      }
    }
    try {
      range.SetProperty(office::dispid::kColumnWidth, COleVariant(width));
    } catch (const COleDispatchException&) {
      Error(Tr("Kommunikation mit Excel fehlgeschlagen;\nSpaltenbreite konnte nicht modifiziert werden..."));
      return 0;
    }
  }
  for (int r = r0; r < r1; ++r) {
    double height = defaultRowHeight;
    for (int k = k0; k < k1; ++k) {
      VARIANT value;
      if (!GetValue(value, k, r)) return 0;
      if (value.vt == office::VT_BSTR && !value.bstrVal.empty()) {
        double h = (static_cast<double>(std::count(value.bstrVal.begin(), value.bstrVal.end(), '\n')) + 1) *
                   heightPerLine;
        if (h > height) height = h;
      }
    }
    try {
      range.SetProperty(office::dispid::kRowHeight, COleVariant(height));
    } catch (const COleDispatchException&) {
      Error(Tr("Kommunikation mit Excel fehlgeschlagen;\nZeilenhöhe konnte nicht modifiziert werden..."));
      return 0;
    }
  }
  return 1;
}

int CMSExcelFile::ShowExcel() {
  try {
    VARIANT visible = application.GetProperty(office::dispid::kVisible);
    if (visible.vt == office::VT_BOOL && visible.boolVal) return 1;
    application.SetProperty(office::dispid::kVisible, Bool(true));
    return 1;
  } catch (const COleDispatchException&) {
    return 0;
  }
}

int CMSExcelFile::HideExcel() {
  try {
    VARIANT visible = application.GetProperty(office::dispid::kVisible);
    if (!(visible.vt == office::VT_BOOL && visible.boolVal)) return 0;
    application.SetProperty(office::dispid::kVisible, Bool(false));
    return 1;
  } catch (const COleDispatchException&) {
    return 0;
  }
}

int CMSExcelFile::Quit() {
  if ((flags & kQuit) || !application) return 1;
  try {
    application.SetProperty(office::dispid::kDisplayAlerts, Bool(false));
    application.InvokeHelper(office::dispid::kQuit, DISPATCH_METHOD);
    application.ReleaseDispatch();
    flags |= kQuit;
    return 1;
  } catch (const COleDispatchException&) {
    Error(Tr("Microsoft Excel 2000 konnte nicht beendet werden..."));
    return 0;
  }
}

void CMSExcelFile::Reset() {
  flags = 0;
  fullPath.clear();
  fileName.clear();
  folder.clear();
  templatePath.clear();
  message.clear();
  range.ReleaseDispatch();
  worksheet.ReleaseDispatch();
  sheets.ReleaseDispatch();
  workbook.ReleaseDispatch();
  workbooks.ReleaseDispatch();
}
