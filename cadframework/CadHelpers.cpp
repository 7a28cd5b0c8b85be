/*
 * Collects small helpers for text lists, desktop field texts, code pages, file lookup, rounding
 * and point geometry. The text splitters treat empty fields differently, so one cannot stand in
 * for another. The three text converters each keep their result in static storage that their next
 * call overwrites; the other functions hold no state between calls.
 */
#include "CadHelpers.h"

#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// Empty pieces between separators are kept, but a trailing separator adds none: with ";" the text
// "a;;b;" gives "a", "" and "b", and the return value is 3. An empty separator gives 0 and no
// parts, since a search for it would never move forward.
int splitString(const std::string& text, const std::string& separator, std::vector<std::string>& parts) {
  parts.clear();
  if (separator.empty() || text.empty()) return 0;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      if (start < text.size()) parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  return static_cast<int>(parts.size());
}

// The list ends at the first empty field, so "a;b;;c" yields just "a" and "b". Text made by
// joinStringList therefore comes back unchanged only if no entry is empty or contains a semicolon.
void splitToStringList(const std::string& text, std::vector<std::string>& list) {
  list.clear();
  size_t start = 0;
  while (start <= text.size()) {
    size_t at = text.find(';', start);
    std::string field = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
    if (field.empty()) break;
    list.push_back(field);
    if (at == std::string::npos) break;
    start = at + 1;
  }
}

std::string joinStringList(const std::vector<std::string>& list) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i) out += ';';
    out += list[i];
  }
  return out;
}

// Collects all fields first, empty ones included, so that the groups of three stay aligned, then
// stores each group as one "a;b;c" entry. A group with an empty field ends the list, and a
// remainder of one or two fields is dropped: "1;2;3;4;5" gives the single entry "1;2;3".
void splitTripleList(const std::string& text, std::vector<std::string>& list) {
  list.clear();
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(';', start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  for (size_t i = 0; i + 2 < parts.size(); i += 3) {
    if (parts[i].empty() || parts[i + 1].empty() || parts[i + 2].empty()) break;
    list.push_back(parts[i] + ';' + parts[i + 1] + ';' + parts[i + 2]);
  }
}

// Keeps empty fields so that a field's index depends only on the colons before it: "a::b" gives
// three fields, and an empty text gives one empty field. desktopFieldInt and desktopFieldReal rely
// on these positions and read an index past the end as 0.
std::vector<std::string> splitDesktopFields(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t colon = text.find(':', start);
    fields.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return fields;
}

int desktopFieldInt(const std::vector<std::string>& fields, size_t index) {
  if (index >= fields.size()) return 0;
  const long value = std::strtol(fields[index].c_str(), nullptr, 10);
  // Matters where long is wider than int: 3000000000 becomes 2147483647 instead of wrapping to a
  // negative number. Text without a leading number has already become 0 in strtol.
  return static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

double desktopFieldReal(const std::vector<std::string>& fields, size_t index) {
  if (index >= fields.size()) return 0;
  std::string field = fields[index];
  // Lets a decimal comma through as well: "2,5" becomes "2.5" before it is parsed.
  std::replace(field.begin(), field.end(), ',', '.');
  const double value = std::strtod(field.c_str(), nullptr);
  if (!std::isfinite(value)) return 0;
  // The desktop's texts carry at most ten decimals: what strtod adds beyond them is noise.
  return std::round(value * 1e10) / 1e10;
}

std::string desktopRealText(double value) {
  // Also catches negative zero, which %g would print as "-0". Other values keep six significant
  // digits, so 1234567 comes out as "1.23457e+06".
  if (value == 0) return "0";
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

bool containsString(const std::vector<std::string>& array, const std::string& text) {
  return std::find(array.begin(), array.end(), text) != array.end();
}

void addStringLine(std::vector<std::string>& array, const std::string& text) {
  array.push_back(text + "\r\n");
}

void appendStrings(std::vector<std::string>& array, const std::vector<std::string>& other) {
  array.insert(array.end(), other.begin(), other.end());
}

// The reference names one static string, so a second call changes what an earlier caller still
// holds; copy the result before converting again. A null text counts as empty.
const std::string& ansiToCString(const char* text) {
  static std::string converted;
  converted = os::ToUtf8(text ? text : "", os::kAnsiCodePage);
  return converted;
}

namespace {
// Low bytes of the characters of a UTF-8 text, cut to fit the buffer with its zero.
const char* LowBytes(const std::string& text, char (&buffer)[1024]) {
  size_t n = 0;
  for (size_t i = 0; i < text.size() && n < sizeof buffer - 1;) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    unsigned cp = c;
    size_t len = 1;
    if (c >= 0xF0)
      len = 4, cp = c & 0x07;
    else if (c >= 0xE0)
      len = 3, cp = c & 0x0F;
    else if (c >= 0xC0)
      len = 2, cp = c & 0x1F;
    if (i + len > text.size()) len = 1, cp = c;  // a cut sequence: the byte as it is
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    // Only the low eight bits survive: U+00E4 stays 0xE4, while U+20AC is reduced to 0xAC.
    buffer[n++] = static_cast<char>(cp & 0xFF);
    i += len;
  }
  buffer[n] = '\0';
  return buffer;
}
}  // namespace

// Has a buffer separate from the one in cstringToAnsiBuffer, so one result of each can be in use
// at the same time. Two results of the same function cannot, and text beyond 1023 characters is
// cut.
const char* wideToAnsiBuffer(const std::string& text) {
  static char buffer[1024];
  return LowBytes(text, buffer);
}

const char* cstringToAnsiBuffer(const std::string& text) {
  static char buffer[1024];
  return LowBytes(text, buffer);
}

std::string findFirstFile(const std::string& folder, const std::string& extension) {
  std::string dir = os::ResolvePath(folder);
  std::error_code ec;
  std::vector<std::string> names;
  std::string suffix = "." + extension;
  // A folder that cannot be opened gives an empty range through ec instead of an exception, and
  // the function then returns an empty string.
  for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && name.size() > suffix.size() &&
        os::EqualNoCase(name.substr(name.size() - suffix.size()), suffix))
      names.push_back(name);
  }
  if (names.empty()) return {};
  // Directory iteration has no defined order; sorting makes the choice repeatable, with the lowest
  // name in byte order winning.
  std::sort(names.begin(), names.end());
  std::string joined = folder;
  if (!joined.empty() && joined.back() != '/' && joined.back() != '\\') joined += '/';
  return os::ResolvePath(joined + names.front());
}

double roundHalfUp(double x, int decimals) {
  double p = std::pow(10.0, decimals);
  return std::floor(x * p + 0.5) / p;
}

float roundHalfUpF(float x, int decimals) {
  float p = std::pow(10.0f, static_cast<float>(decimals));
  float product = x * p;
  return std::floor(product + 0.5f) / p;
}

int compareReals(const void* a, const void* b) {
  double x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x < y ? -1 : (x > y ? 1 : 0);
}

double polylineLength(const std::vector<mvkBasePoint3d>& points) {
  double length = 0;
  for (size_t i = 1; i < points.size(); ++i) length += points[i].distanceTo(points[i - 1]);
  return length;
}

// Reads two points and ignores z. A line counts as steep only above 45 degrees, so dx = dy does
// not qualify, and the first test keeps the division away from a zero dy.
bool isSteep(const mvkBasePoint3d* line) {
  double dx = std::fabs(line[1].x - line[0].x), dy = std::fabs(line[1].y - line[0].y);
  return dy > 1e-10 && dx / dy < 1;
}

// Each element to sort is a pair of adjacent points, so the element size given to the sort must be
// that of two mvkBasePoint3d.
int compareLengthsDescending(const void* a, const void* b) {
  auto* la = static_cast<const mvkBasePoint3d*>(a);
  auto* lb = static_cast<const mvkBasePoint3d*>(b);
  double da = la[0].distanceTo(la[1]), db = lb[0].distanceTo(lb[1]);
  return da > db ? -1 : (da < db ? 1 : 0);
}
