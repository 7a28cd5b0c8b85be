/*
 * Reads a text file of results into rows and draws them as a stack of white sheets. Load splits
 * the text into headings, label and value pairs and empty rows, and replaces the table only once
 * the whole file has passed. Draw records the sheet size it was given, and GetHeight later reckons
 * the total height from it, so both must use the same sums for row height, margin and rows per
 * sheet.
 */
#include "groundwork/ResultsTable.h"

#include "gfx/Objects.h"
#include "os/FileSystem.h"

#include <algorithm>
#include <filesystem>

namespace gw {

namespace {
constexpr std::size_t kMaxFileBytes = 16u << 20;
constexpr std::size_t kMaxRows = 100000;
}  // namespace

// Rows are gathered in a local vector, so a refused file leaves the former table, selection and
// scroll position as they were.
bool CResultsTable::Load(const std::string& path) {
  std::string content;
  if (!os::IsRegularFile(path)) return false;
  // A file too big is refused before it is read.
  std::error_code error;
  auto size = std::filesystem::file_size(os::ResolvePath(path), error);
  if (error || size > kMaxFileBytes || !os::ReadFile(path, content)) return false;
  // The size is tested again because the file may have grown between the first test and the read.
  if (content.size() > kMaxFileBytes || content.find('\0') != std::string::npos) return false;
  if (content.starts_with("\xEF\xBB\xBF")) content.erase(0, 3);
  std::vector<Row> rows;
  std::size_t start = 0;
  bool header = false;
  while (start <= content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Taken before start moves on. Text ending in a newline leaves one empty last piece, which
    // must not become an empty row; an empty line further up does.
    bool last = end >= content.size();
    start = end + 1;
    if (!header) {
      if (line != "[MVKERG1]") return false;
      header = true;
      continue;
    }
    if (last && line.empty()) break;
    if (line.starts_with("#")) continue;
    Row row;
    if (line.empty()) {
      row.kind = Row::kEmpty;
    } else if (line.starts_with("=")) {
      row.kind = Row::kHeading;
      row.label = line.substr(1);
    } else {
      row.kind = Row::kValue;
      std::size_t tab = line.find('\t');
      // Without a tab, substr takes the whole line as the label and the value stays empty. Only
      // the first tab splits: "a\tb\tc" gives label "a" and value "b\tc".
      row.label = line.substr(0, tab);
      if (tab != std::string::npos) row.value = line.substr(tab + 1);
    }
    rows.push_back(std::move(row));
    if (rows.size() > kMaxRows) return false;
  }
  if (!header) return false;
  rows_ = std::move(rows);
  selected_ = -1;
  scroll_ = 0;
  return true;
}

void CResultsTable::Reset() {
  scroll_ = 0;
}

// Both results are at least 1, so callers can divide by the count. A sheet 900 by 1272 has rows of
// 22 and margins of 42, hence (1272 - 84) / 22 = 54 rows.
int CResultsTable::RowsPerSheet(int width, int height) const {
  int rowHeight = std::max(width / 40, 1);
  int margin = width / 21;
  return std::max((height - 2 * margin) / rowHeight, 1);
}

int CResultsTable::GetHeight() const {
  int width = lastWidth_ > 0 ? lastWidth_ : 900;
  int height = lastHeight_ > 0 ? lastHeight_ : width * 297 / 210;
  int perSheet = RowsPerSheet(width, height);
  // Rounds up: with 54 rows per sheet, 55 rows need 2 sheets. An empty table still counts as one.
  int sheets = std::max<int>(1, static_cast<int>((rows_.size() + perSheet - 1) / perSheet));
  return sheets * height;
}

// Works from the given width alone and leaves the size recorded by Draw untouched.
int CResultsTable::HeightAt(int width) const {
  if (width <= 0) return 0;
  int height = width * 297 / 210;
  int perSheet = RowsPerSheet(width, height);
  int sheets = std::max<int>(1, static_cast<int>((rows_.size() + perSheet - 1) / perSheet));
  return sheets * height;
}

void CResultsTable::Draw(gfx::DC& dc, int width, int height, int offsetY) {
  if (width <= 0 || height <= 0) return;
  lastWidth_ = width;
  lastHeight_ = height;
  int rowHeight = std::max(width / 40, 1);
  int margin = width / 21;
  int perSheet = RowsPerSheet(width, height);
  int sheets = std::max<int>(1, static_cast<int>((rows_.size() + perSheet - 1) / perSheet));
  gfx::RECT clip;
  dc.GetClipBox(clip);
  gfx::Font regular = gfx::Font::Create(-rowHeight * 3 / 4, 0, 0, 0, 400, false, false, false, 0, "Arial");
  gfx::Font bold = gfx::Font::Create(-rowHeight * 3 / 4, 0, 0, 0, 700, false, false, false, 0, "Arial");
  const gfx::Font* oldFont = dc.GetCurrentFont();
  int oldMode = dc.SetBkMode(gfx::TRANSPARENT);
  for (int sheet = 0; sheet < sheets; ++sheet) {
    int top = sheet * height - offsetY;
    if (top > clip.bottom || top + height < clip.top) continue;
    dc.FillSolidRect(gfx::RECT{0, top, width, top + height}, gfx::RGB(255, 255, 255));
    gfx::Pen frame(gfx::PS_SOLID, 1, gfx::RGB(128, 128, 128));
    const gfx::Pen* oldPen = dc.SelectObject(&frame);
    dc.MoveTo(0, top + height - 1);
    dc.LineTo(width, top + height - 1);
    // The pen lives for one pass of the loop, so the old one goes back before it is destroyed.
    dc.SelectObject(oldPen);
    for (int i = 0; i < perSheet; ++i) {
      std::size_t index = static_cast<std::size_t>(sheet) * perSheet + i;
      if (index >= rows_.size()) break;
      int y = top + margin + i * rowHeight;
      if (y + rowHeight < clip.top || y > clip.bottom) continue;
      const Row& row = rows_[index];
      if (static_cast<int>(index) == selected_)
        dc.FillSolidRect(gfx::RECT{margin, y, width - margin, y + rowHeight}, gfx::RGB(255, 255, 192));
      if (row.kind == Row::kHeading) {
        dc.SelectObject(&bold);
        dc.TextOut(margin, y, row.label);
      } else if (row.kind == Row::kValue) {
        dc.SelectObject(&regular);
        dc.TextOut(margin, y, row.label);
        dc.TextOut(margin + (width - 2 * margin) * 6 / 10, y, row.value);
      }
    }
  }
  dc.SetBkMode(oldMode);
  // Puts the caller's font back while the two local fonts still exist.
  dc.SelectObject(oldFont);
}

}  // namespace gw
