#include "MvkStrUtil.h"
#include "PrintEngine.h"

#include <algorithm>

namespace {

constexpr double kPageRatio = 1.4142857142857144;

std::u32string Decode(const std::string& text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool valid = len > 0 && i + static_cast<size_t>(len) <= text.size();
    for (int k = 1; valid && k < len; ++k) {
      auto cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      valid = (cc >> 6) == 2;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out += valid ? cp : U'\uFFFD';
    i += valid ? static_cast<size_t>(len) : 1;
  }
  return out;
}

std::string Encode(const std::u32string& text) {
  std::string out;
  for (char32_t cp : text) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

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
      PlaceText(grid, Decode(text), o.left / cell.cx, o.top / cell.cy, o.right / cell.cx, o.bottom / cell.cy,
                o.align);
    }
    for (std::u32string& row : grid) {
      while (!row.empty() && row.back() == U' ') row.pop_back();
      lines.push_back(Encode(row));
    }
  }
  mvkStrUtil::writeStringlistToFile(lines, path, kCodePageUtf8);
  if (remembered >= 0) loadPage(remembered);
  m_loadPictures = true;
  reset();
}
