/*
 * Turns one line of separated text into a PRINTOBJ. The split method cuts the line into fields,
 * and readObjectRecord then takes the filled parser, turns its fields into numbers, flags, colours
 * and text, and scales the measures. Numbers are clamped as they are read, so they can be added
 * before scaling.
 */
#include "PrintObjects.h"
#include "StringEx.h"

#include "os/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

// Coordinates beyond this are taken as damage and clamped, so scaled sums never overflow.
constexpr long long kCoordinateLimit = 100'000'000;

// The value is clamped again because a sum such as left + width can exceed the limit. Fractions
// are cut towards zero: 105 at scale 0.5 gives 52, -105 gives -52. The second clamp keeps the cast
// to int defined for a large scale.
int Scaled(long long value, double scale) {
  double v = std::trunc(static_cast<double>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit)) * scale);
  return static_cast<int>(std::clamp(v, -2e9, 2e9));
}

long long ReadLong(const std::string& field) {
  const char* p = field.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  // Plain short numbers, as page files and masks write them, directly; anything else through strtoll.
  const char* digits = p + (*p == '-');
  if (*digits >= '0' && *digits <= '9') {
    // Eighteen digits fit a long long without overflow. If another digit follows, strtoll takes
    // over and saturates. Text after the number is ignored, so "12pt" gives 12.
    long long v = 0;
    const char* d = digits;
    for (; *d >= '0' && *d <= '9' && d - digits < 18; ++d) v = v * 10 + (*d - '0');
    if (*d < '0' || *d > '9') return std::clamp(p == digits ? v : -v, -kCoordinateLimit, kCoordinateLimit);
  }
  long long v = std::strtoll(p, nullptr, 10);
  return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}

}  // namespace

// Empty fields count: "a,,b" gives three, and "a," gives two with the last one empty. Only empty
// text gives none.
int CStringParser::split(std::string_view text, char separator) {
  m_count = 0;
  if (text.empty()) return 0;
  // The fields keep their strings' room from record to record.
  for (size_t start = 0;;) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view field = text.substr(start, end - start);
    if (static_cast<size_t>(m_count) < m_fields.size()) {
      std::string& kept = m_fields[static_cast<size_t>(m_count)];
      kept.clear();
      kept.append(field.data(), field.size());
    } else {
      m_fields.emplace_back(field);
    }
    ++m_count;
    if (end == text.size()) break;
    start = end + 1;
  }
  return m_count;
}

const std::string& CStringParser::operator[](int index) const {
  // The bound is GetCount, not the size of m_fields, which may still hold strings of an earlier,
  // longer record.
  if (index < 0 || index >= GetCount())
    throw std::invalid_argument("CStringParser: field index out of range");
  return m_fields[static_cast<size_t>(index)];
}

int readRecordInt(const std::string& field) {
  return static_cast<int>(ReadLong(field));
}

// Only the beginning is compared, in either case. Other text counts as a number, so "-1" is true
// and "yes", which reads as 0, is false.
bool readRecordBool(const std::string& field) {
  if (field.size() >= 4 && os::EqualNoCase(std::string_view(field).substr(0, 4), "TRUE")) return true;
  if (field.size() >= 5 && os::EqualNoCase(std::string_view(field).substr(0, 5), "FALSE")) return false;
  return readRecordInt(field) != 0;
}

bool readObjectRecord(const CStringParser& f, double scale, PRINTOBJ& o) {
  const int count = f.GetCount();
  // A wrong field count returns before o is touched. The lambdas below take field numbers from
  // one, hence the - 1.
  if (count != 28 && count != 29 && count != 34) return false;
  auto num = [&](int field) { return ReadLong(f[field - 1]); };
  auto flag = [&](int field) { return readRecordBool(f[field - 1]); };
  auto color = [&](int field) {
    auto channel = [&](int k) { return static_cast<int>(std::clamp(num(field + k), 0LL, 255LL)); };
    return gfx::RGB(channel(0), channel(1), channel(2));
  };
  o = PRINTOBJ();
  o.kind = static_cast<int>(num(1));
  o.text = f[1];
  if (o.text == "<*E*>") {
    o.text.clear();
  } else {
    String::ReplaceAll(o.text, "<*R*>", "\r");
    String::ReplaceAll(o.text, "<*N*>", "\n");
    String::ReplaceAll(o.text, "<*K*>", ",");
  }
  o.face = f[2] == "<*E*>" ? std::string() : f[2];
  long long size = num(4), left = num(5), x1 = num(6), x2 = num(7), top = num(8), y1 = num(9), y2 = num(10);
  // Fields 11 and 12 are extents. They are added before scaling so that only one cut happens: left
  // 3 and width 3 at scale 0.5 give right 3, not 1 + 1.
  long long right = left + num(11), bottom = top + num(12);
  o.align = static_cast<int>(num(13));
  o.singleLine = flag(14);
  o.vBinding = static_cast<int>(num(15));
  o.grows = flag(16);
  o.bold = flag(17);
  o.italic = flag(18);
  o.underline = flag(19);
  o.frame = flag(20);
  o.angle = static_cast<int>(num(21));
  o.variable = f[21];
  String::ReplaceAll(o.variable, "<*K*>", ",");
  o.color = color(23);
  o.fillColor = color(26);
  if (count >= 29) o.richText = num(29) > 0;
  long long border = 0, corner = 0;
  if (count == 34) {
    o.richBlock = static_cast<int>(num(30));
    o.blockStart = static_cast<int>(num(31));
    o.blockEnd = static_cast<int>(num(32));
    border = num(33);
    corner = num(34);
  } else if (o.kind != OBJ_TEXT) {
    // Shorter records have no border or corner fields; objects other than text carry these values
    // in the size and angle fields.
    border = size;
    corner = o.angle;
  }
  o.left = Scaled(left, scale);
  o.top = Scaled(top, scale);
  o.right = Scaled(right, scale);
  o.bottom = Scaled(bottom, scale);
  o.size = Scaled(size, scale);
  o.x1 = Scaled(x1, scale);
  o.x2 = Scaled(x2, scale);
  o.y1 = Scaled(y1, scale);
  o.y2 = Scaled(y2, scale);
  o.borderWidth = Scaled(border, scale);
  o.corner = Scaled(corner, scale);
  return true;
}
