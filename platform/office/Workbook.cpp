/*
 * Holds the in-memory spreadsheet: cell values, sheets, shared formats, copy and paste, the list
 * of open workbooks and the clipboard transfer. A sheet stores cells sparsely, and each cell
 * refers to its format by an index into the workbook's table. Formats are interned through a text
 * key of five fields, so equal formats share an index and a format can move to another workbook as
 * text. Copy collects values, indexes and keys into a CopiedRange, which Paste applies directly or
 * after a trip through SerializeRange and DeserializeRange. Indexes and keys must therefore stay
 * convertible into each other.
 */
#include "office/Workbook.h"

#include "Styles.h"
#include "os/Clipboard.h"
#include "os/CodePage.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace office {

// ---- values ----

bool IsEmpty(const Value& value) {
  return std::holds_alternative<std::monostate>(value);
}

bool IsNumber(const Value& value) {
  return std::holds_alternative<std::int32_t>(value) || std::holds_alternative<float>(value) ||
         std::holds_alternative<double>(value);
}

bool IsText(const Value& value) {
  return std::holds_alternative<std::string>(value);
}

// Booleans count as 1 or 0; text, errors and empty values give 0, so text that looks like a number
// is not converted.
double ToDouble(const Value& value) {
  if (auto* i = std::get_if<std::int32_t>(&value)) return *i;
  if (auto* f = std::get_if<float>(&value)) return *f;
  if (auto* d = std::get_if<double>(&value)) return *d;
  if (auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  return 0;
}

std::string ToText(const Value& value) {
  if (auto* s = std::get_if<std::string>(&value)) return *s;
  if (auto* e = std::get_if<CellError>(&value)) return e->code;
  if (auto* b = std::get_if<bool>(&value)) return *b ? "TRUE" : "FALSE";
  if (auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
  if (IsNumber(value)) {
    char buffer[32];
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3. The longest
    // result, with sign and three-digit exponent, is 22 characters and fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%.15g", ToDouble(value));
    return buffer;
  }
  return {};
}

// ---- cell names ----

std::string ColumnName(int col) {
  std::string name;
  // Letters act as digits from 1 to 26 with no zero, hence the minus one before each division. For
  // col 27, c is 28 and gives B, then c is 1 and gives A, so the name is AB.
  for (int c = col + 1; c > 0; c = (c - 1) / 26)
    name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
  return name;
}

std::string CellName(int col, int row) {
  return ColumnName(col) + std::to_string(row + 1);
}

// Takes one to three letters and one to seven digits, each group with an optional dollar sign, and
// nothing after them. $AB$12 gives column 1 * 26 + 2 = 28 and row 12, stored zero-based as {27,
// 11}. On failure pos is left unchanged.
bool ParseCellName(std::string_view name, CellPos& pos) {
  size_t i = 0;
  if (i < name.size() && name[i] == '$') ++i;
  long col = 0;
  size_t letters = 0;
  for (; i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])); ++i, ++letters) {
    col = col * 26 + (std::toupper(static_cast<unsigned char>(name[i])) - 'A' + 1);
    // The counter is raised after this test, so the fourth letter is the one refused. This keeps
    // col small however long the input is; the digit loop below does the same for row.
    if (letters >= 3) return false;
  }
  if (letters == 0) return false;
  if (i < name.size() && name[i] == '$') ++i;
  long row = 0;
  size_t digits = 0;
  for (; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i, ++digits) {
    row = row * 10 + (name[i] - '0');
    if (digits >= 7) return false;
  }
  if (digits == 0 || i != name.size() || col > kMaxColumns || row < 1 || row > kMaxRows) return false;
  pos = {static_cast<int>(col - 1), static_cast<int>(row - 1)};
  return true;
}

// A single cell name gives a range of one cell. Corners may come in any order and are sorted:
// C5:A2 becomes columns 0 to 2 and rows 1 to 4. A second colon fails, since it ends up inside the
// second cell name.
bool ParseRangeName(std::string_view name, RangeRef& range) {
  CellPos a, b;
  const size_t colon = name.find(':');
  if (colon == std::string_view::npos) {
    if (!ParseCellName(name, a)) return false;
    b = a;
  } else if (!ParseCellName(name.substr(0, colon), a) || !ParseCellName(name.substr(colon + 1), b)) {
    return false;
  }
  range = {std::min(a.col, b.col), std::min(a.row, b.row), std::max(a.col, b.col), std::max(a.row, b.row)};
  return true;
}

bool IsValidSheetName(std::string_view name) {
  if (name.empty() || !os::IsValidUtf8(name)) return false;
  size_t characters = 0;
  for (unsigned char c : name) {
    // UTF-8 continuation bytes are skipped, so the limit of 31 applies to code points and not
    // bytes: Größe is 7 bytes but counts as 5.
    if ((c & 0xC0) != 0x80) ++characters;
    if (c == ':' || c == '\\' || c == '/' || c == '?' || c == '*' || c == '[' || c == ']') return false;
  }
  // The format also refuses a name that starts or ends with an apostrophe.
  return characters <= 31 && name.front() != '\'' && name.back() != '\'';
}

namespace {

// Gives each workbook built in this process its own number, which Copy records and Paste compares.
// It is atomic so that workbooks constructed on different threads do not get the same one.
std::atomic<std::uint64_t> nextWorkbookId{1};

}  // namespace

// ---- worksheet ----

Worksheet::Worksheet(Workbook& book) : book_(&book) {}
Worksheet::~Worksheet() = default;

bool Worksheet::SetName(std::string_view name) {
  // The sheet itself is left out of the duplicate check, so it can be renamed to its own name in
  // different case.
  if (!IsValidSheetName(name) || book_->NameTaken(name, this)) return false;
  name_ = std::string(name);
  return true;
}

Value Worksheet::GetValue(int col, int row) const {
  auto it = cells_.find({col, row});
  return it == cells_.end() ? Value{} : it->second.value;
}

std::string Worksheet::GetFormula(int col, int row) const {
  auto it = cells_.find({col, row});
  return it == cells_.end() ? std::string{} : it->second.formula;
}

// Setting a value also removes the formula. Positions outside the sheet are ignored.
void Worksheet::SetValue(int col, int row, Value value) {
  if (col < 0 || row < 0 || col >= kMaxColumns || row >= kMaxRows) return;
  Cell& cell = cells_[{col, row}];
  cell.value = std::move(value);
  cell.formula.clear();
  // A cell with no content and style 0 is not stored, which keeps the map sparse and UsedRange
  // tight. A styled cell stays even when it is empty.
  if (IsEmpty(cell.value) && cell.style == 0) cells_.erase({col, row});
}

// A stored cell decides alone, even with style 0. Otherwise the row's style applies if it is set
// (0 or above), then the column's, then 0.
int Worksheet::GetStyle(int col, int row) const {
  auto it = cells_.find({col, row});
  if (it != cells_.end()) return it->second.style;
  auto r = rows_.find(row);
  if (r != rows_.end() && r->second.style >= 0) return r->second.style;
  auto c = columns_.find(col);
  return c == columns_.end() ? 0 : c->second.style;
}

void Worksheet::SetStyle(int col, int row, int style) {
  if (col < 0 || row < 0 || col >= kMaxColumns || row >= kMaxRows) return;
  // An index outside the format table falls back to format 0, so stored cells do not point past
  // its end.
  if (style < 0 || style >= book_->FormatCount()) style = 0;
  auto it = cells_.find({col, row});
  if (it == cells_.end()) {
    if (style == 0) return;
    it = cells_.emplace(CellPos{col, row}, Cell{}).first;
  }
  it->second.style = style;
  if (style == 0 && IsEmpty(it->second.value) && it->second.formula.empty()) cells_.erase(it);
}

double Worksheet::GetColumnWidth(int col) const {
  auto it = columns_.find(col);
  return it == columns_.end() || it->second.width <= 0 ? defaultColumnWidth_ : it->second.width;
}

void Worksheet::SetColumnWidth(int col, double width) {
  // The negated comparison also refuses NaN, which a plain width < 0 would let through. Widths
  // above 255 are ignored, whereas SetRowHeight caps a large height at the maximum.
  if (col < 0 || col >= kMaxColumns || !(width >= 0) || width > 255) return;
  columns_[col].width = width;
}

double Worksheet::GetRowHeight(int row) const {
  auto it = rows_.find(row);
  return it == rows_.end() || it->second.height <= 0 ? defaultRowHeight_ : it->second.height;
}

void Worksheet::SetRowHeight(int row, double height) {
  if (row < 0 || row >= kMaxRows || !(height >= 0)) return;
  rows_[row].height = std::min(height, kMaxRowHeight);
}

void Worksheet::Unmerge(const RangeRef& range) {
  std::erase_if(merged_, [&](const RangeRef& m) { return m.Overlaps(range); });
}

// Overlapping merges are dropped first, so merged areas added here do not overlap. A range of one
// cell is not stored, so merging it merely removes what covered it.
void Worksheet::Merge(const RangeRef& range) {
  Unmerge(range);
  if (range.Columns() > 1 || range.Rows() > 1) merged_.push_back(range);
}

void Worksheet::Select(int col, int row) {
  if (col >= 0 && row >= 0 && col < kMaxColumns && row < kMaxRows) selection_ = {col, row};
}

std::optional<RangeRef> Worksheet::UsedRange() const {
  if (cells_.empty()) return std::nullopt;
  // Starts inside out, with the minimums at the limits and the maximums at 0, so the first cell
  // sets all four bounds. Cells at B2 and D5 give columns 1 to 3 and rows 1 to 4. Cells that only
  // carry a style count as well.
  RangeRef r{kMaxColumns, kMaxRows, 0, 0};
  for (const auto& [pos, cell] : cells_) {
    r.col1 = std::min(r.col1, pos.col);
    r.col2 = std::max(r.col2, pos.col);
    r.row1 = std::min(r.row1, pos.row);
    r.row2 = std::max(r.row2, pos.row);
  }
  return r;
}

// ---- workbook ----

Workbook::Workbook() : id_(nextWorkbookId++) {}
Workbook::~Workbook() = default;

Worksheet* Workbook::GetSheet(int index) {
  return index >= 0 && index < SheetCount() ? sheets_[static_cast<size_t>(index)].get() : nullptr;
}

// Matches the exact spelling, unlike NameTaken, which ignores case when it looks for duplicates.
Worksheet* Workbook::FindSheet(std::string_view name) {
  for (auto& sheet : sheets_)
    if (sheet->name_ == name) return sheet.get();
  return nullptr;
}

bool Workbook::NameTaken(std::string_view name, const Worksheet* except) const {
  return std::any_of(sheets_.begin(), sheets_.end(), [&](const auto& sheet) {
    return sheet.get() != except && os::EqualNoCaseUtf8(sheet->name_, name);
  });
}

int Workbook::IndexOf(const Worksheet* sheet) const {
  for (size_t i = 0; i < sheets_.size(); ++i)
    if (sheets_[i].get() == sheet) return static_cast<int>(i);
  return -1;
}

Worksheet* Workbook::AddSheet(int before) {
  auto sheet = std::unique_ptr<Worksheet>(new Worksheet(*this));
  // Starts at the sheet count plus one and goes up until SetName accepts. With two sheets, one of
  // them already called Tabelle3, the new one becomes Tabelle4.
  for (int n = SheetCount() + 1;; ++n) {
    if (sheet->SetName("Tabelle" + std::to_string(n))) break;
  }
  sheet->partName_ = NewSheetPart();
  unsigned id = 1;
  // One above the highest id in use, so gaps are not filled: ids 1 and 3 lead to 4.
  for (unsigned used : sheetIds_) id = std::max(id, used + 1);
  Worksheet* raw = sheet.get();
  if (before < 0 || before > SheetCount()) before = SheetCount();
  // The three vectors run in parallel by sheet index, so each insertion must use the same
  // position. The relation id starts out empty.
  sheets_.insert(sheets_.begin() + before, std::move(sheet));
  sheetIds_.insert(sheetIds_.begin() + before, id);
  sheetRelIds_.insert(sheetRelIds_.begin() + before, std::string());
  // Keeps the same sheet active when the new one lands at or before it: active 1 becomes 2 after
  // an insertion at 0. The very first sheet has nothing to shift, so the index stays 0.
  if (activeSheet_ >= before && SheetCount() > 1) ++activeSheet_;
  return raw;
}

std::string Workbook::NewSheetPart() {
  for (int n = 1;; ++n) {
    std::string name = "xl/worksheets/sheet" + std::to_string(n) + ".xml";
    // Both the sheets and the other stored parts are checked, since they share the package's
    // names.
    bool used =
        std::any_of(sheets_.begin(), sheets_.end(), [&](const auto& s) { return s->partName_ == name; }) ||
        std::any_of(parts_.begin(), parts_.end(), [&](const auto& p) { return p.first == name; });
    if (!used) return name;
  }
}

void Workbook::SetActiveSheet(int index) {
  if (index >= 0 && index < SheetCount()) activeSheet_ = index;
}

// ---- formats ----

std::string Workbook::FormatKey(int style) const {
  // Builds the text identity of a format from number format code, font, fill, border and the rest,
  // separated by the byte 0x1f. InternFormatKey splits on the same byte and AddFormat writes the
  // same order, so the three must change together. A table index out of range gives an empty
  // field.
  if (style < 0 || style >= FormatCount()) style = 0;
  const Xf& xf = xfs_[static_cast<size_t>(style)];
  auto pick = [](const std::vector<std::string>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : std::string();
  };
  std::string key = detail::NumberFormatCode(numFmts_, xf.numFmtId);
  key += '\x1f';
  key += pick(fonts_, xf.fontId);
  key += '\x1f';
  key += pick(fills_, xf.fillId);
  key += '\x1f';
  key += pick(borders_, xf.borderId);
  key += '\x1f';
  key += xf.rest;
  return key;
}

int Workbook::InternNumberFormat(const std::string& code) {
  const int builtin = detail::BuiltinNumberFormatId(code);
  if (builtin >= 0) return builtin;
  // Custom ids start at 164, as lower ones are reserved for built-in formats. The loop moves next
  // past the highest id: with 164 and 170 in use, a new code gets 171.
  int next = 164;
  for (const auto& [id, existing] : numFmts_) {
    if (existing == code) return id;
    next = std::max(next, id + 1);
  }
  numFmts_[next] = code;
  return next;
}

// Turns a key into a format index, adding table entries only for parts not yet present. A known
// key returns at once from xfIndex_; otherwise its five fields are interned one by one and a new
// entry is appended, so existing indexes stay valid.
int Workbook::InternFormatKey(const std::string& key) {
  if (auto it = xfIndex_.find(key); it != xfIndex_.end()) return it->second;
  std::vector<std::string> parts;
  size_t start = 0;
  // Runs one step past the end so that the last field, which no separator follows, is pushed too,
  // even when it is empty.
  for (size_t i = 0; i <= key.size(); ++i) {
    if (i == key.size() || key[i] == '\x1f') {
      parts.push_back(key.substr(start, i - start));
      start = i + 1;
    }
  }
  // A key without exactly five fields, such as an empty one, falls back to format 0.
  if (parts.size() != 5) return 0;
  auto intern = [](std::vector<std::string>& list, const std::string& xml) {
    // An empty field refers to entry 0 and adds nothing to the table.
    if (xml.empty()) return 0;
    auto it = std::find(list.begin(), list.end(), xml);
    if (it != list.end()) return static_cast<int>(it - list.begin());
    list.push_back(xml);
    return static_cast<int>(list.size() - 1);
  };
  Xf xf;
  xf.numFmtId = InternNumberFormat(parts[0]);
  xf.fontId = intern(fonts_, parts[1]);
  xf.fillId = intern(fills_, parts[2]);
  xf.borderId = intern(borders_, parts[3]);
  xf.rest = parts[4];
  xfs_.push_back(std::move(xf));
  const int index = FormatCount() - 1;
  // The key of the new entry may differ from the one asked for (e.g. a number format written
  // differently); both find it again.
  xfIndex_.emplace(key, index);
  xfIndex_.emplace(FormatKey(index), index);
  return index;
}

int Workbook::AddFormat(const CellFormat& format) {
  std::string key = format.numberFormat;
  key += '\x1f';
  key += detail::FontXml(format.font);
  key += '\x1f';
  key += detail::FillXml(format.fill);
  key += '\x1f';
  key += detail::BorderXml(format.border);
  key += '\x1f';
  key += detail::XfRestXml(format);
  return InternFormatKey(key);
}

// Parses the stored XML on each call. Parts the model does not hold are missing from the result,
// so passing it to AddFormat creates a format without them, while copying the index keeps them.
CellFormat Workbook::GetFormat(int style) const {
  if (style < 0 || style >= FormatCount()) style = 0;
  const Xf& xf = xfs_[static_cast<size_t>(style)];
  CellFormat format;
  auto pick = [](const std::vector<std::string>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : std::string();
  };
  detail::ParseFont(pick(fonts_, xf.fontId), format.font);
  detail::ParseFill(pick(fills_, xf.fillId), format.fill);
  detail::ParseBorder(pick(borders_, xf.borderId), format.border);
  detail::ParseAlignment(xf.rest, format.alignment);
  format.numberFormat = detail::NumberFormatCode(numFmts_, xf.numFmtId);
  return format;
}

// ---- copy and paste ----

CopiedRange Workbook::Copy(const Worksheet& sheet, const RangeRef& range) const {
  CopiedRange out;
  out.source = id_;
  out.columns = range.Columns();
  out.rows = range.Rows();
  out.cells.reserve(static_cast<size_t>(out.columns) * static_cast<size_t>(out.rows));
  for (int r = range.row1; r <= range.row2; ++r) {
    for (int c = range.col1; c <= range.col2; ++c) {
      CopiedRange::Cell cell;
      auto it = sheet.cells_.find({c, r});
      if (it != sheet.cells_.end()) {
        cell.value = it->second.value;
        cell.formula = it->second.formula;
      }
      // Asks GetStyle instead of the cell, so a position with no stored cell still takes along its
      // row or column style.
      cell.style = sheet.GetStyle(c, r);
      out.cells.push_back(std::move(cell));
    }
  }
  // Formats go along in full only once per distinct format.
  std::map<int, std::string> keys;
  for (auto& cell : out.cells) {
    auto [it, added] = keys.emplace(cell.style, std::string());
    if (added) it->second = FormatKey(cell.style);
    cell.format = it->second;
  }
  for (const RangeRef& m : sheet.merged_) {
    // Only merges lying fully inside the range are copied, with positions relative to its corner.
    // For B2:D4, a merge of C3:D3 is stored as columns 1 to 2, row 1.
    if (m.col1 >= range.col1 && m.col2 <= range.col2 && m.row1 >= range.row1 && m.row2 <= range.row2)
      out.merged.push_back(
          {m.col1 - range.col1, m.row1 - range.row1, m.col2 - range.col1, m.row2 - range.row1});
  }
  return out;
}

bool Workbook::Paste(Worksheet& sheet, int col, int row, const CopiedRange& content) {
  // Everything is checked before the first change, so a refused paste leaves the sheet as it was.
  // The cell count must match the dimensions because the loop below indexes cells without further
  // tests.
  if (&sheet.GetWorkbook() != this || content.columns <= 0 || content.rows <= 0 || col < 0 || row < 0 ||
      col + content.columns > kMaxColumns || row + content.rows > kMaxRows ||
      content.cells.size() != static_cast<size_t>(content.columns) * static_cast<size_t>(content.rows))
    return false;
  const bool sameBook = content.source == id_;
  // The keys are views into content's format strings, which outlive this map. Each distinct format
  // is thus interned once per paste, however many cells use it.
  std::map<std::string_view, int> styles;
  size_t i = 0;
  for (int r = 0; r < content.rows; ++r) {
    for (int c = 0; c < content.columns; ++c, ++i) {
      const CopiedRange::Cell& from = content.cells[i];
      int style = 0;
      // With a matching source id the index is taken over as it is; otherwise the text key is
      // turned into an index of this workbook.
      if (sameBook && from.style >= 0 && from.style < FormatCount()) {
        style = from.style;
      } else {
        auto [it, added] = styles.emplace(from.format, 0);
        if (added) it->second = InternFormatKey(from.format);
        style = it->second;
      }
      const CellPos pos{col + c, row + r};
      // An empty source cell clears its target, as the paste replaces the whole area.
      if (IsEmpty(from.value) && from.formula.empty() && style == 0) {
        sheet.cells_.erase(pos);
        continue;
      }
      Worksheet::Cell& cell = sheet.cells_[pos];
      cell.value = from.value;
      cell.formula = from.formula;
      cell.style = style;
    }
  }
  // Old merges touching the target must go before the copied ones are added, or this call would
  // remove the new ones again.
  sheet.Unmerge({col, row, col + content.columns - 1, row + content.rows - 1});
  for (const RangeRef& m : content.merged)
    sheet.merged_.push_back({m.col1 + col, m.row1 + row, m.col2 + col, m.row2 + row});
  return true;
}

// ---- application ----

Application::Application() = default;
Application::~Application() {
  Quit();
}

std::shared_ptr<Workbook> Application::AddWorkbook(std::string_view templatePath, std::string* error) {
  std::shared_ptr<Workbook> book = Workbook::Open(templatePath, error);
  if (book) books_.push_back(book);
  return book;
}

std::shared_ptr<Workbook> Application::AddWorkbook() {
  std::shared_ptr<Workbook> book = Workbook::Create();
  books_.push_back(book);
  return book;
}

bool Application::CloseWorkbook(const std::shared_ptr<Workbook>& book, bool save, std::string_view fileName) {
  auto it = std::find(books_.begin(), books_.end(), book);
  if (it == books_.end()) return false;
  // Holds a reference past the erase, because book may refer to the very list element being
  // removed. The workbook leaves the list before saving, so it stays closed even if Save fails.
  std::shared_ptr<Workbook> keep = *it;
  books_.erase(it);
  if (!save) return true;
  return !fileName.empty() && keep->Save(fileName);
}

// Releases the list's references without saving. A workbook that a caller still holds lives on.
void Application::Quit() {
  books_.clear();
}

// ---- clipboard ----

namespace {

// Writes eight bytes, low byte first, whatever the machine's own order; Reader::U64 reads the same
// layout.
void PutU32(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void PutText(std::string& out, const std::string& s) {
  PutU32(out, s.size());
  out += s;
}

// Consumes the input from the front. Once a read runs short, ok stays false and the reads return
// harmless defaults or leftovers, so callers may read several fields and test ok once afterwards.
struct Reader {
  std::string_view in;
  bool ok = true;
  std::uint64_t U64() {
    if (in.size() < 8) {
      ok = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    in.remove_prefix(8);
    return v;
  }
  std::string Text() {
    const std::uint64_t n = U64();
    // The length is compared with what is left before any copy, so a false length cannot read past
    // the end.
    if (!ok || n > in.size()) {
      ok = false;
      return {};
    }
    std::string s(in.substr(0, n));
    in.remove_prefix(n);
    return s;
  }
};

constexpr const char* kRangeFormat = "MARVEK_OFFICE_RANGE";
constexpr std::uint64_t kRangeMagic = 0x45474e41524b564dull;  // "MVKRANGE"

}  // namespace

std::string SerializeRange(const CopiedRange& range) {
  std::string out;
  PutU32(out, kRangeMagic);
  PutU32(out, range.source);
  PutU32(out, static_cast<std::uint64_t>(range.columns));
  PutU32(out, static_cast<std::uint64_t>(range.rows));
  PutU32(out, range.cells.size());
  for (const auto& cell : range.cells) {
    // The variant index serves as the type tag in the stream. DeserializeRange has fixed cases for
    // it, so reordering the alternatives of Value changes the format.
    PutU32(out, cell.value.index());
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::string>) {
            PutText(out, v);
          } else if constexpr (std::is_same_v<T, CellError>) {
            PutText(out, v.code);
          } else if constexpr (std::is_same_v<T, std::monostate>) {
            // An empty value still writes eight bytes, because the reader takes a number for every
            // tag except text and error.
            PutU32(out, 0);
          } else {
            // Integers, floats and booleans all travel as the bits of a double, which holds each
            // of them exactly; the tag restores the type.
            double d = static_cast<double>(v);
            std::uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            PutU32(out, bits);
          }
        },
        cell.value);
    PutText(out, cell.formula);
    PutU32(out, static_cast<std::uint64_t>(cell.style));
    PutText(out, cell.format);
  }
  PutU32(out, range.merged.size());
  for (const RangeRef& m : range.merged) {
    for (int v : {m.col1, m.row1, m.col2, m.row2}) PutU32(out, static_cast<std::uint64_t>(v));
  }
  return out;
}

bool DeserializeRange(std::string_view bytes, CopiedRange& range) {
  Reader in{bytes};
  if (in.U64() != kRangeMagic) return false;
  CopiedRange out;
  out.source = in.U64();
  const std::uint64_t columns = in.U64(), rows = in.U64(), count = in.U64();
  // Both dimensions are capped before they are multiplied, so the product cannot overflow. Each
  // cell takes at least 40 bytes, so a count above the input length is false and is refused before
  // resize allocates memory for it.
  if (!in.ok || columns == 0 || rows == 0 || columns > kMaxColumns || rows > kMaxRows ||
      count != columns * rows || count > bytes.size())
    return false;
  out.columns = static_cast<int>(columns);
  out.rows = static_cast<int>(rows);
  out.cells.resize(count);
  for (auto& cell : out.cells) {
    const std::uint64_t kind = in.U64();
    if (kind == 4) {
      cell.value = in.Text();
    } else if (kind == 6) {
      cell.value = CellError{in.Text()};
    } else {
      const std::uint64_t bits = in.U64();
      double d;
      std::memcpy(&d, &bits, sizeof d);
      switch (kind) {
        case 0:
          break;
        case 1:
          cell.value = static_cast<std::int32_t>(d);
          break;
        case 2:
          cell.value = static_cast<float>(d);
          break;
        case 3:
          cell.value = d;
          break;
        case 5:
          cell.value = d != 0;
          break;
        default:
          return false;
      }
    }
    cell.formula = in.Text();
    cell.style = static_cast<int>(in.U64());
    cell.format = in.Text();
    if (!in.ok) return false;
  }
  const std::uint64_t merged = in.U64();
  if (!in.ok || merged > count) return false;
  for (std::uint64_t i = 0; i < merged; ++i) {
    RangeRef m;
    m.col1 = static_cast<int>(in.U64());
    m.row1 = static_cast<int>(in.U64());
    m.col2 = static_cast<int>(in.U64());
    m.row2 = static_cast<int>(in.U64());
    // Merges must lie within the copied block, since Paste only adds its offset to them and does
    // not check again.
    if (!in.ok || m.col1 < 0 || m.row1 < 0 || m.col2 < m.col1 || m.row2 < m.row1 || m.col2 >= out.columns ||
        m.row2 >= out.rows)
      return false;
    out.merged.push_back(m);
  }
  // Leftover bytes also count as an error. The caller's range is assigned only after this last
  // test, so a failure leaves it unchanged.
  if (!in.ok || !in.in.empty()) return false;
  range = std::move(out);
  return true;
}

// Offers the range in two forms: the full binary one for GetClipboardRange, and plain text for
// other programs. Cells are separated by tabs and each row ends with a line break, so 1 beside x
// becomes 1, tab, x, CR LF.
bool SetClipboardRange(const CopiedRange& range) {
  if (!os::OpenClipboard(nullptr)) return false;
  std::string text;
  for (int r = 0; r < range.rows; ++r) {
    for (int c = 0; c < range.columns; ++c) {
      if (c) text += '\t';
      text += ToText(
          range.cells[static_cast<size_t>(r) * static_cast<size_t>(range.columns) + static_cast<size_t>(c)]
              .value);
    }
    text += "\r\n";
  }
  // Old contents are cleared before the new ones are set, and the chain stops at the first
  // failure. The clipboard is closed either way.
  const bool ok = os::EmptyClipboard() &&
                  os::SetClipboardData(os::RegisterClipboardFormat(kRangeFormat), SerializeRange(range)) &&
                  os::SetClipboardData(os::CF_TEXT, text);
  os::CloseClipboard();
  return ok;
}

// Reads the binary form alone; plain text on the clipboard gives no range. The bytes are copied
// out first, so the clipboard is closed again before they are parsed.
std::optional<CopiedRange> GetClipboardRange() {
  if (!os::OpenClipboard(nullptr)) return std::nullopt;
  std::optional<std::string> bytes = os::GetClipboardData(os::RegisterClipboardFormat(kRangeFormat));
  os::CloseClipboard();
  CopiedRange range;
  if (!bytes || !DeserializeRange(*bytes, range)) return std::nullopt;
  return range;
}

}  // namespace office
