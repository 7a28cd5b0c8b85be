#pragma once

#include "office/Api.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A workbook model in place of a spreadsheet program: workbooks opened from and saved to Office Open
// XML files (.xlsx, also under the legacy names .xls and .xlt), sheets, cells with values and styles,
// column widths, row heights and merged cells. Parts of a file the model does not know are kept as
// they were read.
namespace office {

// Columns and rows are zero-based inside; cell names ("B3") are one-based as usual.
inline constexpr int kMaxColumns = 16384;
inline constexpr int kMaxRows = 1048576;
// The tallest row the format allows, in points; taller ones are cut to it.
inline constexpr double kMaxRowHeight = 409.5;
// The longest text a cell holds, in UTF-16 units; longer ones are cut when saved.
inline constexpr size_t kMaxCellText = 32767;

// An error value of a cell ("#N/A", "#DIV/0!", "#NUM!", ...), kept apart from a text that reads the same.
struct CellError {
  std::string code;
  friend bool operator==(const CellError&, const CellError&) = default;
};

// A cell value: empty, 32-bit integer, single, double, text, truth value or error. Numbers read back
// from a file are doubles, as a spreadsheet program hands them out.
using Value = std::variant<std::monostate, std::int32_t, float, double, std::string, bool, CellError>;

OFFICE_API bool IsEmpty(const Value& value);
OFFICE_API bool IsNumber(const Value& value);
OFFICE_API bool IsText(const Value& value);
// The number of a numeric value (0 otherwise).
OFFICE_API double ToDouble(const Value& value);
// The value as a text as a spreadsheet shows it in its general format (an error as its code).
OFFICE_API std::string ToText(const Value& value);

struct CellPos {
  int col = 0;
  int row = 0;
  friend bool operator==(const CellPos&, const CellPos&) = default;
  friend auto operator<=>(const CellPos&, const CellPos&) = default;
};

// A rectangle of cells, corners included.
struct RangeRef {
  int col1 = 0, row1 = 0, col2 = 0, row2 = 0;
  int Columns() const { return col2 - col1 + 1; }
  int Rows() const { return row2 - row1 + 1; }
  bool Contains(int col, int row) const { return col >= col1 && col <= col2 && row >= row1 && row <= row2; }
  bool Overlaps(const RangeRef& o) const {
    return col1 <= o.col2 && o.col1 <= col2 && row1 <= o.row2 && o.row1 <= row2;
  }
  friend bool operator==(const RangeRef&, const RangeRef&) = default;
};

// "AB12" -> column 27, row 11; "$A$1" accepted. False for anything else or outside the sheet.
OFFICE_API bool ParseCellName(std::string_view name, CellPos& pos);
// "A1:C3" or a single cell; corners are ordered.
OFFICE_API bool ParseRangeName(std::string_view name, RangeRef& range);
OFFICE_API std::string CellName(int col, int row);
OFFICE_API std::string ColumnName(int col);

// Sheet names as the file format allows them: 1 to 31 characters of UTF-8, none of : \ / ? * [ ].
OFFICE_API bool IsValidSheetName(std::string_view name);

// Cell formats. A colour is an ARGB text ("FF000000"), empty for the automatic one.
struct Font {
  std::string name = "Calibri";
  double size = 11;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::string color;
};
struct Fill {
  std::string pattern = "none";  // "none", "solid", "gray125", ...
  std::string color;             // foreground colour of the pattern
};
struct BorderLine {
  std::string style;  // empty for none; "thin", "medium", "thick", "double", ...
  std::string color;
};
struct Border {
  BorderLine left, right, top, bottom;
};
struct Alignment {
  std::string horizontal;  // empty for general
  std::string vertical;
  bool wrap = false;
};
// A complete cell format, used to build templates and to compare formats.
struct CellFormat {
  Font font;
  Fill fill;
  Border border;
  std::string numberFormat = "General";
  Alignment alignment;
};

class Workbook;

class OFFICE_API Worksheet {
 public:
  Worksheet(const Worksheet&) = delete;
  Worksheet& operator=(const Worksheet&) = delete;
  ~Worksheet();

  Workbook& GetWorkbook() const { return *book_; }
  const std::string& Name() const { return name_; }
  // False, with the name unchanged, for a name the format refuses or another sheet of this workbook
  // carries (letter case ignored, by Unicode character).
  bool SetName(std::string_view name);

  Value GetValue(int col, int row) const;
  void SetValue(int col, int row, Value value);
  std::string GetFormula(int col, int row) const;

  // Index of the cell's format in the workbook's format table (0 is the default format).
  int GetStyle(int col, int row) const;
  void SetStyle(int col, int row, int style);

  // Column widths in characters, row heights in points (at most kMaxRowHeight); the sheet's defaults
  // where nothing is set.
  double GetColumnWidth(int col) const;
  void SetColumnWidth(int col, double width);
  double GetRowHeight(int row) const;
  void SetRowHeight(int row, double height);

  const std::vector<RangeRef>& MergedRanges() const { return merged_; }
  // Merges a range; merged ranges it overlaps are dissolved first. A single cell merges nothing.
  void Merge(const RangeRef& range);
  // Dissolves every merged range that overlaps the range.
  void Unmerge(const RangeRef& range);

  // The cell the sheet's view selects.
  void Select(int col, int row);
  CellPos Selection() const { return selection_; }

  // Bounds of the cells that hold a value or a format; nullopt for an empty sheet.
  std::optional<RangeRef> UsedRange() const;

 private:
  friend class Workbook;
  struct Cell {
    Value value;
    std::string formula;
    int style = 0;
  };
  struct Column {
    double width = 0;  // 0: default
    int style = 0;
    bool hidden = false;
  };
  struct Row {
    double height = 0;  // 0: default
    int style = -1;     // -1: none
    bool hidden = false;
  };
  explicit Worksheet(Workbook& book);

  Workbook* book_;
  std::string name_;
  std::string partName_;   // e.g. "xl/worksheets/sheet1.xml"
  std::string sourceXml_;  // the part as read, for what the model does not know
  struct RowMajor {
    bool operator()(const CellPos& a, const CellPos& b) const {
      return a.row != b.row ? a.row < b.row : a.col < b.col;
    }
  };
  std::map<CellPos, Cell, RowMajor> cells_;
  std::map<int, Column> columns_;
  std::map<int, Row> rows_;
  std::vector<RangeRef> merged_;
  double defaultColumnWidth_ = 8.43;
  double defaultRowHeight_ = 15;
  CellPos selection_;
};

// Values, formats and merged cells of a copied range, independent of the workbook they came from.
struct CopiedRange {
  std::uint64_t source = 0;  // the workbook copied from; formats are taken over as they are within it
  struct Cell {
    Value value;
    std::string formula;
    int style = 0;       // within the source workbook
    std::string format;  // the complete format, for another workbook
  };
  int columns = 0;
  int rows = 0;
  std::vector<Cell> cells;       // row by row
  std::vector<RangeRef> merged;  // relative to the range's top left corner
};

class OFFICE_API Workbook {
 public:
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;
  ~Workbook();

  // A new workbook with one empty sheet of the given name.
  static std::unique_ptr<Workbook> Create(std::string_view sheetName = "Tabelle1");
  // Opens a workbook file (a template is opened as a new workbook from it). Null, with the reason in
  // error, for a file that is no workbook: not a zip, parts missing, damaged XML, absurd sizes.
  static std::unique_ptr<Workbook> Open(std::string_view path, std::string* error = nullptr);

  // Saves as a workbook; atomic: the old file stays as it was when anything fails.
  bool Save(std::string_view path, std::string* error = nullptr);

  int SheetCount() const { return static_cast<int>(sheets_.size()); }
  Worksheet* GetSheet(int index);  // zero-based; null outside
  // Exact name, letter case included.
  Worksheet* FindSheet(std::string_view name);
  int IndexOf(const Worksheet* sheet) const;
  // Adds a sheet with a free default name ("Tabelle2", ...) before the given index (-1: at the end).
  Worksheet* AddSheet(int before = -1);

  void SetActiveSheet(int index);
  int ActiveSheet() const { return activeSheet_; }

  // The format table: formats are added once and found again by their content.
  int AddFormat(const CellFormat& format);
  CellFormat GetFormat(int style) const;
  int FormatCount() const { return static_cast<int>(xfs_.size()); }

  CopiedRange Copy(const Worksheet& sheet, const RangeRef& range) const;
  // Pastes values, formats and merged cells with the top left corner at (col, row); false when the
  // range would leave the sheet.
  bool Paste(Worksheet& sheet, int col, int row, const CopiedRange& content);

 private:
  friend class Worksheet;
  struct Xf {
    int numFmtId = 0;
    int fontId = 0;
    int fillId = 0;
    int borderId = 0;
    int xfId = 0;
    std::string rest;  // the element without those attributes (alignment, protection, apply flags)
  };
  Workbook();
  // Whether a sheet other than except carries the name, letter case ignored.
  bool NameTaken(std::string_view name, const Worksheet* except) const;
  bool LoadParts(std::vector<std::pair<std::string, std::string>> entries, std::string& error);
  bool LoadStyles(const std::string& xml, std::string& error);
  bool LoadSheet(Worksheet& sheet, const std::string& xml, const std::vector<std::string>& shared,
                 std::string& error);
  std::string WriteStyles() const;
  struct TextRepairs;
  std::string WriteSheet(const Worksheet& sheet, bool active, std::vector<std::string>& shared,
                         std::map<std::string, int, std::less<>>& sharedIndex, TextRepairs& repairs) const;
  std::string WriteWorkbookXml() const;
  std::string WriteContentTypes() const;
  std::string WriteWorkbookRels();
  std::string RelativeTarget(const std::string& part) const;
  std::string FormatKey(int style) const;
  int InternFormatKey(const std::string& key);
  int InternNumberFormat(const std::string& code);
  std::string NewSheetPart();

  // Parts kept as read, by name, in their order; the modelled ones are written anew.
  std::vector<std::pair<std::string, std::string>> parts_;
  std::string workbookPart_ = "xl/workbook.xml";
  std::string workbookRelsPart_;
  std::string stylesPart_;
  std::string sharedStringsPart_;
  std::string calcChainPart_;
  std::string workbookXml_;
  std::string contentTypesXml_;
  std::string workbookRelsXml_;
  std::string stylesXml_;
  std::vector<std::unique_ptr<Worksheet>> sheets_;
  std::vector<std::string> sheetRelIds_;
  std::vector<unsigned> sheetIds_;
  std::map<int, std::string> numFmts_;
  std::vector<std::string> fonts_, fills_, borders_;
  std::vector<Xf> xfs_;
  std::map<std::string, int> xfIndex_;
  int activeSheet_ = 0;
  std::uint64_t id_;
};

// The spreadsheet program itself: workbooks made from templates, the clipboard of copied ranges,
// and quitting, which discards every workbook still open.
class OFFICE_API Application {
 public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // A new workbook from a template file, as the program's "add workbook" does; null when the file is
  // no workbook. The workbook stays alive while anyone holds it, also after it was closed.
  std::shared_ptr<Workbook> AddWorkbook(std::string_view templatePath, std::string* error = nullptr);
  std::shared_ptr<Workbook> AddWorkbook();
  // Saves (when a file name is given and save is set) and discards a workbook; false when the save
  // failed (the workbook is discarded all the same).
  bool CloseWorkbook(const std::shared_ptr<Workbook>& book, bool save, std::string_view fileName);
  int WorkbookCount() const { return static_cast<int>(books_.size()); }
  // Discards every open workbook without saving.
  void Quit();

  bool displayAlerts = true;
  bool visible = false;  // the program's window; it starts hidden under automation

 private:
  std::vector<std::shared_ptr<Workbook>> books_;
};

// The clipboard of platform/os carries copied ranges under a format of their own (and their values
// as tab-separated text, as a spreadsheet program puts them there). False when the clipboard is held
// by someone else.
OFFICE_API bool SetClipboardRange(const CopiedRange& range);
// Nullopt when the clipboard holds no range or is held by someone else.
OFFICE_API std::optional<CopiedRange> GetClipboardRange();

// The byte form of a copied range on the clipboard; false for bytes that are no such range.
OFFICE_API std::string SerializeRange(const CopiedRange& range);
OFFICE_API bool DeserializeRange(std::string_view bytes, CopiedRange& range);

}  // namespace office
