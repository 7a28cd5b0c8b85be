#include "office/Automation.h"

#include "office/DispatchIds.h"
#include "office/Workbook.h"
#include "os/CodePage.h"

#include <algorithm>
#include <cctype>

namespace office {

COleVariant::COleVariant(std::int16_t v, VARTYPE type) {
  vt = type == VT_BOOL ? VT_BOOL : VT_I2;
  if (vt == VT_BOOL) {
    boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
  } else {
    iVal = v;
  }
}

COleVariant COleVariant::Null() {
  COleVariant v;
  v.vt = VT_NULL;
  return v;
}

COleVariant COleVariant::Omitted() {
  return Error(DISP_E_PARAMNOTFOUND);
}

COleVariant COleVariant::Error(std::int32_t code) {
  COleVariant v;
  v.vt = VT_ERROR;
  v.scode = code;
  return v;
}

Dispatch::~Dispatch() = default;
COleDispatchDriver::~COleDispatchDriver() = default;

bool COleDispatchDriver::CreateDispatch(const std::string& progId) {
  LPDISPATCH created = office::CreateDispatch(progId);
  if (!created) return false;
  AttachDispatch(std::move(created), true);
  return true;
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH dispatch, bool autoRelease) {
  ReleaseDispatch();
  m_lpDispatch = std::move(dispatch);
  m_bAutoRelease = autoRelease;
}

LPDISPATCH COleDispatchDriver::DetachDispatch() {
  LPDISPATCH out = std::move(m_lpDispatch);
  m_lpDispatch.reset();
  return out;
}

void COleDispatchDriver::ReleaseDispatch() {
  m_lpDispatch.reset();
}

VARIANT COleDispatchDriver::InvokeHelper(int dispid, unsigned short flags,
                                         const std::vector<VARIANT>& args) const {
  if (!m_lpDispatch) return {};
  return m_lpDispatch->Invoke(dispid, flags, args);
}

namespace {

using namespace dispid;

[[noreturn]] void Fail(std::int32_t code, const std::string& what) {
  throw COleDispatchException(code, what);
}

[[noreturn]] void NoMember() {
  Fail(DISP_E_MEMBERNOTFOUND, "Unknown member");
}

bool Given(const std::vector<VARIANT>& args, size_t i) {
  return i < args.size() && !(args[i].vt == VT_ERROR && args[i].scode == DISP_E_PARAMNOTFOUND) &&
         args[i].vt != VT_EMPTY;
}

const VARIANT& Arg(const std::vector<VARIANT>& args, size_t i) {
  if (i >= args.size()) Fail(DISP_E_BADPARAMCOUNT, "Missing argument");
  return args[i];
}

bool IsNumeric(const VARIANT& v) {
  return v.vt == VT_I2 || v.vt == VT_I4 || v.vt == VT_R4 || v.vt == VT_R8 || v.vt == VT_BOOL;
}

double Number(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2:
      return v.iVal;
    case VT_I4:
      return v.lVal;
    case VT_R4:
      return v.fltVal;
    case VT_R8:
      return v.dblVal;
    case VT_BOOL:
      return v.boolVal ? 1 : 0;
    default:
      Fail(DISP_E_TYPEMISMATCH, "Type mismatch");
  }
}

bool Truth(const VARIANT& v) {
  if (v.vt == VT_BSTR) {
    std::string s = v.bstrVal;
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "true") return true;
    if (s == "false") return false;
  }
  return Number(v) != 0;
}

// The error values of cells as the program hands them out: VT_ERROR with its own result codes.
constexpr struct {
  const char* code;
  std::int32_t scode;
} kCellErrors[] = {
    {"#NULL!", static_cast<std::int32_t>(0x800A07D0)},  {"#DIV/0!", static_cast<std::int32_t>(0x800A07D7)},
    {"#VALUE!", static_cast<std::int32_t>(0x800A07DF)}, {"#REF!", static_cast<std::int32_t>(0x800A07E7)},
    {"#NAME?", static_cast<std::int32_t>(0x800A07ED)},  {"#NUM!", static_cast<std::int32_t>(0x800A07F4)},
    {"#N/A", static_cast<std::int32_t>(0x800A07FA)},
};

VARIANT FromValue(const Value& value) {
  if (auto* s = std::get_if<std::string>(&value)) return COleVariant(*s);
  if (auto* e = std::get_if<CellError>(&value)) {
    for (const auto& known : kCellErrors)
      if (e->code == known.code) return COleVariant::Error(known.scode);
    return COleVariant(e->code);  // an error the program's codes do not name: its text
  }
  if (auto* b = std::get_if<bool>(&value)) return COleVariant(std::int16_t{*b}, VT_BOOL);
  if (IsNumber(value)) return COleVariant(ToDouble(value));  // the program hands out numbers as doubles
  return {};
}

Value ToValue(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL:
      return Value{};
    case VT_I2:
      return std::int32_t{v.iVal};
    case VT_I4:
      return v.lVal;
    case VT_R4:
      return v.fltVal;
    case VT_R8:
      return v.dblVal;
    case VT_BSTR:
      return v.bstrVal;
    case VT_BOOL:
      return v.boolVal != 0;
    case VT_ERROR:
      for (const auto& known : kCellErrors)
        if (v.scode == known.scode) return CellError{known.code};
      [[fallthrough]];
    default:
      Fail(DISP_E_TYPEMISMATCH, "Type mismatch");
  }
}

// A width or height of a range's columns or rows first..last: put sets each within 0..most (a value
// above most gives most when capped, else it is refused), get answers the common value, or null where
// they differ.
template <typename Get, typename Set>
VARIANT Extent(unsigned short flags, const std::vector<VARIANT>& args, int first, int last, double most,
               bool capped, const char* refused, Get get, Set set) {
  if (flags & DISPATCH_PROPERTYPUT) {
    double value = Number(Arg(args, 0));
    if (capped && value > most) value = most;
    if (!(value >= 0 && value <= most)) Fail(DISP_E_EXCEPTION, refused);
    for (int i = first; i <= last; ++i) set(i, value);
    return {};
  }
  const double value = get(first);
  for (int i = first + 1; i <= last; ++i)
    if (get(i) != value) return COleVariant::Null();
  return COleVariant(value);
}

// Every object below holds what it refers to, so an interface outlives a closed workbook or a quit
// application without dangling (its calls then fail or act on a discarded workbook).
struct SheetContext {
  std::shared_ptr<Application> app;
  std::shared_ptr<Workbook> book;
  Worksheet* sheet = nullptr;
};

Worksheet& Checked(const SheetContext& c) {
  if (!c.sheet || c.book->IndexOf(c.sheet) < 0) Fail(DISP_E_EXCEPTION, "Sheet is gone");
  return *c.sheet;
}

class RangeObject : public Dispatch {
 public:
  RangeObject(SheetContext context, RangeRef range) : c_(std::move(context)), range_(range) {}
  const RangeRef& range() const { return range_; }
  Worksheet* sheet() const { return c_.sheet; }
  // The range a variant passes; what names the argument in the failure.
  static RangeObject* From(const VARIANT& v, const char* what) {
    auto* range = dynamic_cast<RangeObject*>(v.pdispVal.get());
    if (v.vt != VT_DISPATCH || !range) Fail(DISP_E_TYPEMISMATCH, what);
    return range;
  }

  VARIANT Invoke(int dispid, unsigned short flags, const std::vector<VARIANT>& args) override {
    Worksheet& sheet = Checked(c_);
    switch (dispid) {
      case kActivate:
        c_.book->SetActiveSheet(c_.book->IndexOf(&sheet));
        sheet.Select(range_.col1, range_.row1);
        return COleVariant(std::int16_t{1}, VT_BOOL);
      case kValue:
        if (flags & DISPATCH_PROPERTYPUT) {
          const Value value = ToValue(Arg(args, 0));
          for (int r = range_.row1; r <= range_.row2; ++r)
            for (int col = range_.col1; col <= range_.col2; ++col) sheet.SetValue(col, r, value);
          return {};
        }
        if (range_.Columns() != 1 || range_.Rows() != 1) Fail(DISP_E_TYPEMISMATCH, "Value of several cells");
        return FromValue(sheet.GetValue(range_.col1, range_.row1));
      case kColumnWidth:
        return Extent(
            flags, args, range_.col1, range_.col2, 255, false, "Unable to set the ColumnWidth property",
            [&](int col) { return sheet.GetColumnWidth(col); },
            [&](int col, double width) { sheet.SetColumnWidth(col, width); });
      case kRowHeight:
        return Extent(
            // A row taller than the format allows gets the tallest height rather than none.
            flags, args, range_.row1, range_.row2, office::kMaxRowHeight, true,
            "Unable to set the RowHeight property", [&](int r) { return sheet.GetRowHeight(r); },
            [&](int r, double height) { sheet.SetRowHeight(r, height); });
      case kCopy: {
        CopiedRange copied = c_.book->Copy(sheet, range_);
        if (!Given(args, 0)) {
          if (!SetClipboardRange(copied)) Fail(DISP_E_EXCEPTION, "Cannot open the clipboard");
          return COleVariant(std::int16_t{1}, VT_BOOL);
        }
        RangeObject* target = From(Arg(args, 0), "Copy destination");
        Worksheet& to = Checked(target->c_);
        if (!target->c_.book->Paste(to, target->range_.col1, target->range_.row1, copied))
          Fail(DISP_E_EXCEPTION, "Copy method of Range class failed");
        return COleVariant(std::int16_t{1}, VT_BOOL);
      }
      case kCount: {
        const long long count = static_cast<long long>(range_.Columns()) * range_.Rows();
        if (count > 0x7FFFFFFF) Fail(DISP_E_EXCEPTION, "Overflow");
        return COleVariant(static_cast<std::int32_t>(count));
      }
      default:
        NoMember();
    }
  }

 private:
  SheetContext c_;
  RangeRef range_;
};

RangeRef RangeArgument(const VARIANT& v) {
  if (v.vt != VT_BSTR) Fail(DISP_E_TYPEMISMATCH, "Range address must be text");
  RangeRef range;
  if (!office::ParseRangeName(v.bstrVal, range))
    Fail(DISP_E_EXCEPTION, "Method 'Range' of object '_Worksheet' failed");
  return range;
}

class SheetObject : public Dispatch {
 public:
  explicit SheetObject(SheetContext context) : c_(std::move(context)) {}
  Worksheet* sheet() const { return c_.sheet; }

  VARIANT Invoke(int dispid, unsigned short flags, const std::vector<VARIANT>& args) override {
    Worksheet& sheet = Checked(c_);
    switch (dispid) {
      case kActivate:
        c_.book->SetActiveSheet(c_.book->IndexOf(&sheet));
        return {};
      case kName:
        if (flags & DISPATCH_PROPERTYPUT) {
          const VARIANT& name = Arg(args, 0);
          if (name.vt != VT_BSTR || !sheet.SetName(name.bstrVal))
            Fail(DISP_E_EXCEPTION,
                 "Cannot rename a sheet to the same name as another sheet or to an invalid name");
          return {};
        }
        return COleVariant(sheet.Name());
      case kRange: {
        RangeRef range = RangeArgument(Arg(args, 0));
        if (Given(args, 1)) {
          const RangeRef other = RangeArgument(args[1]);
          range = {std::min(range.col1, other.col1), std::min(range.row1, other.row1),
                   std::max(range.col2, other.col2), std::max(range.row2, other.row2)};
        }
        return COleVariant(LPDISPATCH(std::make_shared<RangeObject>(c_, range)));
      }
      case kRows:
        return COleVariant(
            LPDISPATCH(std::make_shared<RangeObject>(c_, RangeRef{0, 0, kMaxColumns - 1, kMaxRows - 1})));
      case kPaste: {
        const std::optional<CopiedRange> copied = GetClipboardRange();
        if (!copied) Fail(DISP_E_EXCEPTION, "Paste method of Worksheet class failed");
        CellPos at = sheet.Selection();
        if (Given(args, 0)) {
          RangeObject* target = RangeObject::From(args[0], "Paste destination");
          if (target->sheet() != &sheet) Fail(DISP_E_EXCEPTION, "Paste destination on another sheet");
          at = {target->range().col1, target->range().row1};
        }
        if (!c_.book->Paste(sheet, at.col, at.row, *copied))
          Fail(DISP_E_EXCEPTION, "Paste method of Worksheet class failed");
        return {};
      }
      default:
        NoMember();
    }
  }

 private:
  SheetContext c_;
};

LPDISPATCH MakeSheet(const std::shared_ptr<Application>& app, const std::shared_ptr<Workbook>& book,
                     Worksheet* sheet) {
  return std::make_shared<SheetObject>(SheetContext{app, book, sheet});
}

// An object of one workbook.
class BookObject : public Dispatch {
 public:
  BookObject(std::shared_ptr<Application> app, std::shared_ptr<Workbook> book)
      : app_(std::move(app)), book_(std::move(book)) {}

 protected:
  std::shared_ptr<Application> app_;
  std::shared_ptr<Workbook> book_;
};

class SheetsObject : public BookObject {
 public:
  using BookObject::BookObject;

  VARIANT Invoke(int dispid, unsigned short, const std::vector<VARIANT>& args) override {
    switch (dispid) {
      case kCount:
        return COleVariant(static_cast<std::int32_t>(book_->SheetCount()));
      case kItem: {
        const VARIANT& index = Arg(args, 0);
        Worksheet* sheet = nullptr;
        if (index.vt == VT_BSTR) {
          // The program finds a sheet by name without regard to case.
          for (int i = 0; i < book_->SheetCount() && !sheet; ++i)
            if (os::EqualNoCaseUtf8(book_->GetSheet(i)->Name(), index.bstrVal)) sheet = book_->GetSheet(i);
        } else if (IsNumeric(index)) {
          sheet = book_->GetSheet(static_cast<int>(Number(index)) - 1);
        }
        if (!sheet) Fail(DISP_E_EXCEPTION, "Subscript out of range");
        return COleVariant(MakeSheet(app_, book_, sheet));
      }
      case kAdd: {
        // Before or after a given sheet; with neither, before the active sheet. The new sheet becomes
        // the active one.
        auto position = [&](size_t i) -> int {
          if (!Given(args, i) || args[i].vt == VT_NULL) return -1;
          auto* s = dynamic_cast<SheetObject*>(args[i].pdispVal.get());
          if (args[i].vt != VT_DISPATCH || !s || book_->IndexOf(s->sheet()) < 0)
            Fail(DISP_E_TYPEMISMATCH, "Sheet expected");
          return book_->IndexOf(s->sheet());
        };
        int before = position(0);
        if (before < 0) {
          const int after = position(1);
          before = after >= 0 ? after + 1 : book_->ActiveSheet();
        }
        int count = 1;
        if (Given(args, 2) && args[2].vt != VT_NULL) count = static_cast<int>(Number(args[2]));
        if (count < 1 || count > 255 || book_->SheetCount() + count > 1000)
          Fail(DISP_E_EXCEPTION, "Add method failed");
        Worksheet* sheet = nullptr;
        for (int i = 0; i < count; ++i) sheet = book_->AddSheet(before);
        book_->SetActiveSheet(book_->IndexOf(sheet));
        return COleVariant(MakeSheet(app_, book_, sheet));
      }
      default:
        NoMember();
    }
  }
};

class WorkbookObject : public BookObject {
 public:
  // path: the file the workbook was opened from; empty for a new one.
  WorkbookObject(std::shared_ptr<Application> app, std::shared_ptr<Workbook> book, std::string path = {})
      : BookObject(std::move(app), std::move(book)), path_(std::move(path)) {}

  VARIANT Invoke(int dispid, unsigned short, const std::vector<VARIANT>& args) override {
    switch (dispid) {
      case kSheets:
      case kWorksheets:
        return COleVariant(LPDISPATCH(std::make_shared<SheetsObject>(app_, book_)));
      case kClose: {
        const bool save = Given(args, 0) && Truth(args[0]);
        std::string fileName;
        if (Given(args, 1)) {
          if (args[1].vt != VT_BSTR) Fail(DISP_E_TYPEMISMATCH, "Filename must be text");
          fileName = args[1].bstrVal;
        }
        if (save && fileName.empty()) Fail(DISP_E_EXCEPTION, "No file name to save under");
        if (!app_->CloseWorkbook(book_, save, fileName))
          Fail(DISP_E_EXCEPTION, "Cannot access '" + fileName + "'");
        return {};
      }
      case kSave:
        if (path_.empty()) Fail(DISP_E_EXCEPTION, "The workbook has no file yet");
        if (!book_->Save(path_)) Fail(DISP_E_EXCEPTION, "Cannot access '" + path_ + "'");
        return {};
      case kSaveAs: {
        const VARIANT& name = Arg(args, 0);
        if (name.vt != VT_BSTR || name.bstrVal.empty()) Fail(DISP_E_TYPEMISMATCH, "Filename must be text");
        if (!book_->Save(name.bstrVal)) Fail(DISP_E_EXCEPTION, "Cannot access '" + name.bstrVal + "'");
        path_ = name.bstrVal;
        return {};
      }
      default:
        NoMember();
    }
  }

 private:
  std::string path_;
};

class WorkbooksObject : public Dispatch {
 public:
  explicit WorkbooksObject(std::shared_ptr<Application> app) : app_(std::move(app)) {}

  VARIANT Invoke(int dispid, unsigned short, const std::vector<VARIANT>& args) override {
    switch (dispid) {
      case kCount:
        return COleVariant(static_cast<std::int32_t>(app_->WorkbookCount()));
      case kOpen: {
        const VARIANT& name = Arg(args, 0);
        if (name.vt != VT_BSTR) Fail(DISP_E_TYPEMISMATCH, "Filename must be text");
        std::string error;
        std::shared_ptr<Workbook> book = app_->AddWorkbook(name.bstrVal, &error);
        if (!book) Fail(DISP_E_EXCEPTION, "'" + name.bstrVal + "' could not be opened: " + error);
        return COleVariant(LPDISPATCH(std::make_shared<WorkbookObject>(app_, book, name.bstrVal)));
      }
      case kClose:  // every workbook, unsaved (alerts are off where this is called)
        app_->Quit();
        return {};
      case kAdd: {
        std::shared_ptr<Workbook> book;
        if (Given(args, 0)) {
          if (args[0].vt != VT_BSTR) Fail(DISP_E_TYPEMISMATCH, "Template must be a file name");
          std::string error;
          book = app_->AddWorkbook(args[0].bstrVal, &error);
          if (!book) Fail(DISP_E_EXCEPTION, "'" + args[0].bstrVal + "' could not be opened: " + error);
        } else {
          book = app_->AddWorkbook();
        }
        return COleVariant(LPDISPATCH(std::make_shared<WorkbookObject>(app_, book)));
      }
      default:
        NoMember();
    }
  }

 private:
  std::shared_ptr<Application> app_;
};

class ApplicationObject : public Dispatch {
 public:
  ApplicationObject() : app_(std::make_shared<Application>()) {}

  VARIANT Invoke(int dispid, unsigned short flags, const std::vector<VARIANT>& args) override {
    switch (dispid) {
      case kWorkbooks:
        return COleVariant(LPDISPATCH(std::make_shared<WorkbooksObject>(app_)));
      case kDisplayAlerts:
        app_->displayAlerts = Truth(Arg(args, 0));
        return {};
      case kVisible:
        if (flags & DISPATCH_PROPERTYPUT) {
          app_->visible = Truth(Arg(args, 0));
          return {};
        }
        return COleVariant(std::int16_t{app_->visible}, VT_BOOL);
      case kQuit:
        app_->Quit();
        return {};
      default:
        NoMember();
    }
  }

 private:
  std::shared_ptr<Application> app_;
};

}  // namespace

LPDISPATCH CreateDispatch(const std::string& progId) {
  std::string id = progId;
  for (char& c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (id == "excel.application") return std::make_shared<ApplicationObject>();
  return nullptr;
}

}  // namespace office
