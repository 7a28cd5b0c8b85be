#include "GridCell.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace ui;

namespace {

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A column format is code, not input, but a wrong one must not read what is not there: it is used
// only when it holds exactly one conversion of the expected family ('d' integers, 'f' reals, 's'
// texts) with plain flags, width and precision (and 'l' before a real's letter); otherwise the
// default form applies. Cells are painted and copied by this one formatter.
bool FormatFits(const std::string& format, char family) {
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < format.size() && std::strchr("-+ #0", format[j])) ++j;
    while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) ++j;
    if (j < format.size() && format[j] == '.') {
      ++j;
      while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) ++j;
    }
    if (family == 'f' && j < format.size() && format[j] == 'l') ++j;
    if (j >= format.size()) return false;
    char c = format[j];
    bool ok = family == 'd'   ? std::strchr("diuxXoc", c) != nullptr
              : family == 'f' ? std::strchr("fFeEgG", c) != nullptr
                              : c == 's';
    if (!ok) return false;
    ++conversions;
    i = j;
  }
  return conversions == 1;
}

template <typename T>
std::string Printf(const char* format, T value) {
  int n = std::snprintf(nullptr, 0, format, value);
  if (n < 0) return {};
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, value);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Amount(double value) {
  std::string plain = Printf("%0.2f", value);
  bool negative = !plain.empty() && plain[0] == '-';
  std::string digits = negative ? plain.substr(1) : plain;
  size_t dot = digits.find('.');
  if (dot == std::string::npos) return plain;  // nan, inf
  std::string whole = digits.substr(0, dot);
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += '.';
    grouped += whole[i];
  }
  return (negative ? "-" : "") + grouped + "," + digits.substr(dot + 1);
}

// Tabs to the next multiple of 8 characters since the last line break; stops at "|" unless verbatim.
std::string ExpandText(const char* text, bool verbatim) {
  std::string out;
  int column = 0;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (c == '|' && !verbatim) break;
    if (c == '\t') {
      do {
        out += ' ';
        ++column;
      } while (column % 8 != 0);
    } else {
      out += c;
      if (c == '\r' || c == '\n')
        column = 0;
      else if (!IsContinuation(c))
        ++column;
    }
  }
  return out;
}

}  // namespace

// ---- choice lists

CListBoxItemList ParseChoiceList(std::string_view s) {
  CListBoxItemList items;
  size_t pos = 0;
  while (pos < s.size() && s[pos] == '<') {
    size_t end = s.find('>', pos + 1);
    std::string_view body =
        s.substr(pos + 1, end == std::string_view::npos ? std::string_view::npos : end - pos - 1);
    CListBoxItem item;
    size_t bar1 = body.find('|');
    item.key = std::string(body.substr(0, bar1));
    if (bar1 != std::string_view::npos) {
      std::string_view rest = body.substr(bar1 + 1);
      size_t bar2 = rest.find('|');
      item.text = std::string(rest.substr(0, bar2));
      if (bar2 != std::string_view::npos) {
        std::string number(rest.substr(bar2 + 1));
        errno = 0;
        char* after = nullptr;
        long v = std::strtol(number.c_str(), &after, 10);
        if (after != number.c_str() && errno == 0 && v >= INT_MIN && v <= INT_MAX)
          item.image = static_cast<int>(v);
      }
    }
    if (item.text.empty()) break;
    items.push_back(std::move(item));
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  if (!items.empty()) return items;
  size_t start = 0;
  while (start < s.size()) {
    size_t bar = s.find('|', start);
    items.push_back(
        {"",
         std::string(s.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start)),
         -1});
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return items;
}

// ---- cells

CGrCell::~CGrCell() {
  ClearValue();
}

void CGrCell::GetText(const CGrColumn& column, std::string& text) const {
  if (choices) {
    // Only integer and text kinds have a key; the value word of others is no text to read.
    std::string key;
    if (kind == GK_INT || kind == GK_UINT)
      key = std::to_string(value.i);
    else if ((kind == GK_TEXT || kind == GK_TEXTREF || kind == GK_HTML) && value.text)
      key = value.text;
    for (const CListBoxItem& item : *choices)
      if (item.key == key) {
        text = item.text;
        break;
      }
    return;
  }
  GetValueText(column, text);
}

void CGrCell::GetValueText(const CGrColumn& column, std::string& text) const {
  bool verbatim = (flags & GF_VERBATIM) != 0;
  switch (kind) {
    case GK_INT:
    case GK_UINT:
      text =
          FormatFits(column.format, 'd') ? Printf(column.format.c_str(), value.i) : std::to_string(value.i);
      return;
    case GK_REAL:
      text = Printf(FormatFits(column.format, 'f') ? column.format.c_str() : "%.2f", value.d);
      text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
      return;
    case GK_TEXT:
    case GK_TEXTREF:
      if (!value.text) return;
      if (!column.format.empty()) {
        text = FormatFits(column.format, 's') ? Printf(column.format.c_str(), value.text)
                                              : std::string(value.text);
        if (!verbatim) text = text.substr(0, text.find('|'));
      } else {
        text = ExpandText(value.text, verbatim);
      }
      return;
    case GK_CHECK:
    case GK_CHECK2:
      text = Printf("%1d", value.i);
      return;
    case GK_AMOUNT:
      text = Amount(value.d);
      return;
    default:
      return;
  }
}

int CGrCell::GetLineCount(const CGrColumn& column) const {
  if (!(flags & GF_MULTILINE)) return 0;
  std::string text;
  GetText(column, text);
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

void CGrCell::ClearValue() {
  // HTML cells keep their document as an owned text too (the grid stores copies into them).
  if (kind == GK_TEXT || kind == GK_HTML) {
    std::free(value.text);
    value.text = nullptr;
  } else if (kind == GK_REAL || kind == GK_AMOUNT) {
    value.d = 0.0;
  } else {
    value.time = 0;
  }
}

bool CGrCell::SetIntFromText(const char* text) {
  const char* p = text ? text : "";
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  // Unsigned cells hold 0 to 4294967295, all others the signed range; nothing wraps.
  const int64_t low = kind == GK_UINT ? 0 : INT32_MIN;
  const int64_t high = kind == GK_UINT ? UINT32_MAX : INT32_MAX;
  int64_t magnitude = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > high + 1) return false;
  }
  int64_t v = negative ? -magnitude : magnitude;
  if (v < low || v > high) return false;
  value.time = 0;
  value.i = static_cast<int32_t>(static_cast<uint32_t>(v));
  return true;
}

void CGrCell::AfterFetch() {
  if (kind == GK_TEXT && value.text) {
    tabStops.clear();
    // "<%T>" is as long as the four spaces that replace it, so the owned text is changed in place.
    int position = 0;
    for (char* p = value.text; *p; ++p) {
      if (std::strncmp(p, "<%T>", 4) == 0) {
        std::memset(p, ' ', 4);
        tabStops.push_back(static_cast<uint16_t>(std::min(position, 0xFFFF)));
        p += 3;
        position += 4;
      } else if (!IsContinuation(*p)) {
        ++position;
      }
    }
    if (!(flags & GF_VERBATIM)) {
      if (IsDisabled()) {
        if (char* bar = std::strchr(value.text, '|')) *bar = '\0';
      } else if (std::strchr(value.text, '|')) {
        flags |= std::strchr(value.text, '\n') ? GF_LISTEDITOR : GF_DROPDOWN;
      }
    }
  }
  if (choices) flags |= GF_DROPDOWN;
}

void CGrCell::DrawCheck(CDC* dc, const RECT& rect, bool focused, COLORREF color, COLORREF frameColor) const {
  if (!dc || !dc->gfx()) return;
  gfx::DC& g = *dc->gfx();
  if (ImageListCount() > 0 && ImageLists()[0]) {
    const CGridImageList& list = *ImageLists()[0];
    SIZE size = list.GetImageSize();
    list.Draw(dc, value.i == 0 ? 1 : 0,
              {(rect.left + rect.right - size.cx) / 2, (rect.top + rect.bottom - size.cy) / 2});
  } else if (value.i != 0) {
    // A tick around the centre: down in one 2-pixel step, then up in three.
    int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    const POINT steps[] = {
        {cx - 4, cy - 1}, {cx - 2, cy + 1}, {cx, cy - 1}, {cx + 2, cy - 3}, {cx + 4, cy - 5}};
    for (const POINT& p : steps) g.FillSolidRect({p.x, p.y, p.x + 2, p.y + 2}, color);
  }
  if (focused) {
    gfx::Brush frame(frameColor);
    g.FrameRect(rect, &frame);
  }
}

void CGrCell::DrawImage(CDC* dc, const RECT& rect) const {
  int count = ImageListCount();
  if (count <= 0 || choices) return;
  int list = std::min(value.i / 16, count - 1);
  if (list < 0 || !ImageLists()[list]) return;
  const CGridImageList& images = *ImageLists()[list];
  SIZE size = images.GetImageSize();
  images.Draw(dc, value.i % 16,
              {(rect.left + rect.right - size.cx) / 2, (rect.top + rect.bottom - size.cy) / 2});
}

// ---- columns

CGrColumn::CGrColumn(int type_, std::string title_, std::string format_, int width_, uint32_t flags_,
                     int extra_)
    : type(type_),
      title(std::move(title_)),
      format(std::move(format_)),
      width(width_),
      defaultWidth(width_),
      flags(flags_),
      extra(extra_) {}

CGrColumn::~CGrColumn() {
  // Unlinked one by one, so a long list is not destroyed recursively.
  while (next) next = std::move(next->next);
}

std::unique_ptr<CGrCell> CGrColumn::NewCell() const {
  auto cell = std::make_unique<CGrCell>();
  cell->kind = type;
  cell->flags = flags | GF_STALE;
  cell->object = defaultObject;
  cell->editorKind = defaultEditorKind;
  return cell;
}

CGrCell* CGrColumn::GetCell(int row) {
  size_t index = static_cast<size_t>(std::max(row, 0));
  if (cells.size() <= index) cells.resize(index + 1);
  if (!cells[index]) cells[index] = NewCell();
  return cells[index].get();
}

CGrCell* CGrColumn::InsertCell(int row) {
  size_t index = static_cast<size_t>(std::max(row, 0));
  if (index >= cells.size()) {
    cells.push_back(NewCell());
    return cells.back().get();
  }
  auto it = cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(index), NewCell());
  return it->get();
}

void CGrColumn::RemoveCells(int row, int count) {
  if (row < 0 || static_cast<size_t>(row) >= cells.size()) return;
  size_t first = static_cast<size_t>(row);
  size_t last = count < 0 ? cells.size() : std::min(cells.size(), first + static_cast<size_t>(count));
  cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(first),
              cells.begin() + static_cast<std::ptrdiff_t>(last));
}

void CGrColumn::SetCellCount(int n) {
  cells.resize(static_cast<size_t>(std::max(n, 0)));
}

void CGrColumn::MarkAllStale() {
  for (auto& cell : cells)
    if (cell) cell->flags |= GF_STALE;
}
