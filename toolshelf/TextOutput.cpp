#include "MvkStrUtil.h"
#include "PrintEngine.h"
#include "os/CodePage.h"

#include <algorithm>

namespace {

// Places a text into the cells of its rectangle, line by line.
void PlaceText(std::vector<std::u32string>& grid, std::u32string text, int left, int top, int right,
               int bottom, int align) {
  const int width = right - left;
  for (int k = 0;; ++k) {
    const int row = top + k;
    // Every text shows at least its first line, even in a rectangle lower than a cell.
    if (row < 0 || row >= static_cast<int>(grid.size()) || (k > 0 && row >= bottom)) return;
    if (text.empty() && k > 0) return;
    std::u32string line;
    size_t lf = text.find(U'\n');
    const size_t room = static_cast<size_t>(std::max(width, 1));
    if (lf != std::u32string::npos && lf <= room) {
      line = text.substr(0, lf);
      text.erase(0, lf + 1);
    } else if (text.size() <= room) {
      line = text;
      text.clear();
    } else {
      size_t blank = text.rfind(U' ', room);
      if (blank != std::u32string::npos && blank > 0) {
        line = text.substr(0, blank);
        text.erase(0, blank + 1);
      } else {
        line = text.substr(0, room);
        text.erase(0, room);
        if (!text.empty() && (text[0] == U'\n' || text[0] == U' ')) text.erase(0, 1);
      }
    }
    int shift = 0;
    const int length = static_cast<int>(line.size());
    if (align == 1) {
      shift = (width - length) / 2;
    } else if (align == 2) {
      shift = width - length;
    }
    int start = left + std::max(shift, 0);
    std::u32string& cells = grid[static_cast<size_t>(row)];
    if (start < 0 || start > static_cast<int>(cells.size())) return;
    if (start + length > static_cast<int>(cells.size()))
      cells.resize(static_cast<size_t>(start + length), U' ');
    std::copy(line.begin(), line.end(), cells.begin() + start);
  }
}

}  // namespace

void CPrintEngine::OutputToTextFile(const char* path, int append) {
  if (!path) return;
  const int remembered = m_curPage - 1;
  m_loadPictures = false;
  std::vector<std::string> lines;
  if (append) mvkStrUtil::readStringlistFromFile(lines, path, 1252, 0);
  // The cell is a "W" of the stock fixed-pitch font on the screen.
  gfx::DC& dc = measureDC();
  const gfx::Font* old = dc.SelectObject(gfx::DC::StockFont(gfx::ANSI_FIXED_FONT));
  gfx::SIZE cell = dc.GetTextExtent("W");
  dc.SelectObject(old);
  cell.cx = std::max(cell.cx, 1);
  cell.cy = std::max(cell.cy, 1);
  for (int n = 0; n < m_pageCount; ++n) {
    loadPage(n);
    int pageWidth = m_pageDocWidth > 0 ? m_pageDocWidth : GetPageWidth();
    int pageHeight = m_pageHeight > 0 ? m_pageHeight
                                      : static_cast<int>(m_pageOrientation == 1 ? pageWidth / kPageRatio
                                                                                : pageWidth * kPageRatio);
    // A damaged page size must not ask for an endless grid.
    const int columns = std::clamp(pageWidth / cell.cx, 0, 4000);
    const int rows = std::clamp(pageHeight / cell.cy, 0, 4000);
    std::vector<std::u32string> grid(static_cast<size_t>(rows),
                                     std::u32string(static_cast<size_t>(columns), U' '));
    for (const PRINTOBJ& o : m_pageObjects) {
      if (o.kind != OBJ_TEXT || o.color == o.fillColor) continue;
      std::string text = pageVariableText(o);
      std::erase(text, '\r');
      PlaceText(grid, os::Utf8ToUtf32(text), o.left / cell.cx, o.top / cell.cy, o.right / cell.cx,
                o.bottom / cell.cy, o.align);
    }
    for (std::u32string& row : grid) {
      while (!row.empty() && row.back() == U' ') row.pop_back();
      lines.push_back(os::Utf32ToUtf8(row));
    }
  }
  mvkStrUtil::writeStringlistToFile(lines, path, kCodePageUtf8);
  if (remembered >= 0) loadPage(remembered);
  m_loadPictures = true;
  reset();
}
