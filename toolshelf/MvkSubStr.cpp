/*
 * Joins fields into separator-delimited text and splits such text again, with escapes that keep
 * colons and line breaks out of the raw fields. Writing runs AddInit, Add for each field, then
 * AddEnd; reading runs GetInit, then Get until the text is used up. All writers share one static
 * buffer, so a join must be finished with AddEnd before another instance starts one. The readers
 * hold only a pointer into the caller's text and move it forward. The free substr functions cut
 * out the n-th field and leave escapes as they are.
 */
#include "MvkSubStr.h"

#include <locale.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kColonEscape[] = "\xC2\xAE";     // U+00AE
constexpr char kApproxMark[] = "\xE2\x89\x88";  // U+2248

// The join buffer every instance writes into; it grows instead of overflowing.
std::string& JoinBuffer() {
  static std::string buffer;
  return buffer;
}

}  // namespace

void AppendMvkField(std::string& buffer, const char* field) {
  // A reader takes a leading approximation mark for a mark, not for text: a text that begins with
  // the character gets it twice, so it reads back as it was.
  if (std::strncmp(field, kApproxMark, 3) == 0) buffer += kApproxMark;
  for (const char* p = field; *p; ++p) {
    switch (*p) {
      case ':':
        buffer += kColonEscape;
        break;
      case '\r':
        buffer += "&r";
        break;
      case '\n':
        buffer += "&n";
        break;
      default:
        buffer += *p;
    }
  }
}

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A number beyond the range of a double, as the run-time library's conversion gives it: infinity
// when too large, 0 or the nearest tiny value when too small.
double OutOfRange(const char* digits) {
  // Created once and kept, so that the decimal point stays '.' whatever locale the process has
  // set.
  static locale_t c = ::newlocale(LC_ALL_MASK, "C", nullptr);
  return ::strtod_l(digits, nullptr, c);
}

}  // namespace

// Rounds the magnitude and puts the sign back, so halves move away from zero: -2.5 with n = 0
// becomes 2.5, floor(3.0) = 3, then -3. The negated comparison also returns NaN and infinity
// unchanged.
double roundToDecimals(double x, int n) {
  double scale = std::pow(10.0, n);
  double scaled = std::fabs(x) * scale;
  // Beyond 2^53 the value has no digits left to round at this precision.
  if (!(scaled < 9007199254740992.0)) return x;
  double rounded = std::floor(scaled + 0.5) / scale;
  return x < 0 ? -rounded : rounded;
}

// Reads the leading number and ignores what follows: "12abc" gives 12, text without digits gives
// 0. strtoll clamps at its own limits, so the two range checks catch numbers of any length.
int mvkToInt(const std::string& text) {
  const char* p = text.c_str();
  while (IsBlank(*p)) ++p;
  errno = 0;
  long long v = std::strtoll(p, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double mvkToDouble(const std::string& text) {
  const char* p = text.c_str();
  const char* end = p + text.size();
  while (p < end && IsBlank(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // from_chars would itself accept a minus here, and "+-5" would pass as a number.
  if (p < end && (*p == '+' || *p == '-')) return 0.0;
  double v = 0.0;
  // On a range error from_chars leaves v untouched, hence the second conversion.
  auto result = std::from_chars(p, end, v);
  if (result.ec == std::errc::result_out_of_range)
    v = OutOfRange(p);
  else if (result.ec != std::errc())
    return 0.0;
  return negative ? -v : v;
}

void CMvkSubStr::AddInit(char separator) {
  separator_ = separator;
  separatorText_ = nullptr;
  separatorLength_ = 1;
  writing_ = true;
  write_ = 0;
}

// Only the pointer is kept, so the separator text must outlive the join.
void CMvkSubStr::AddInit(const char* separatorText) {
  separator_ = 0;
  separatorText_ = separatorText ? separatorText : "";
  separatorLength_ = std::strlen(separatorText_);
  writing_ = true;
  write_ = 0;
}

void CMvkSubStr::AppendSeparator(std::string& buffer) const {
  if (separator_ != 0 || separatorText_ == nullptr)
    buffer += separator_;
  else
    buffer.append(separatorText_, separatorLength_);
}

// A null field adds nothing, not even a separator; an empty string adds an empty field.
void CMvkSubStr::Add(const char* field) {
  if (!field) return;
  std::string& buffer = JoinBuffer();
  if (!writing_) AddInit(separator_ ? separator_ : ':');
  // Cuts off what an earlier join left behind. The min keeps resize from padding with zero bytes
  // when the buffer has been cleared in the meantime.
  buffer.resize(std::min(write_, buffer.size()));
  AppendMvkField(buffer, field);
  AppendSeparator(buffer);
  write_ = buffer.size();
}

void CMvkSubStr::Add(int value) {
  char text[128];
  std::snprintf(text, sizeof text, "%d", value);
  Add(text);
}

// Negative zero also compares equal to 0 and is written as "0". Other values keep six significant
// digits: 1234567 becomes "1.23457e+06".
void CMvkSubStr::Add(const double& value) {
  char text[128];
  if (value == 0.0)
    std::snprintf(text, sizeof text, "0");
  else
    std::snprintf(text, sizeof text, "%g", value);
  Add(text);
}

void CMvkSubStr::AddEnd(std::string& out) {
  std::string& buffer = JoinBuffer();
  size_t end = writing_ ? std::min(write_, buffer.size()) : 0;
  // Each Add ends with a separator, so the last one is dropped here: "a:b:" has end 4, cut to 3,
  // giving "a:b".
  if (end > 0) end -= std::min(end, separatorLength_);
  out.assign(buffer, 0, end);
  buffer.clear();
  write_ = 0;
}

// The text is not copied and must stay alive until the last Get. False means there is nothing to
// read: null, empty or starting with a line break.
bool CMvkSubStr::GetInit(const char* text, char separator) {
  read_ = text;
  separator_ = separator;
  separatorText_ = nullptr;
  separatorLength_ = 1;
  return text && *text && *text != '\r' && *text != '\n';
}

bool CMvkSubStr::GetInit(const char* text, const char* separatorText) {
  read_ = text;
  separator_ = 0;
  separatorText_ = separatorText ? separatorText : "";
  separatorLength_ = std::strlen(separatorText_);
  return text && *text && *text != '\r' && *text != '\n';
}

// The result tells whether text remains, not whether a field was read: with "a:b" the second call
// delivers "b" and returns false. A line end is not consumed, so further calls there give empty
// fields and still return true.
bool CMvkSubStr::Get(std::string& out) {
  out.clear();
  if (!read_ || !*read_) return false;
  const char* p = read_;
  if (std::strncmp(p, kApproxMark, 3) == 0) p += 3;
  // An empty separator text separates nothing; the field then runs to the line end.
  const bool byText = separator_ == 0 && separatorText_ != nullptr && separatorLength_ > 0;
  for (;;) {
    char c = *p;
    if (c == 0 || c == '\n' || (c == '\r' && p[1] == '\n')) break;
    if (byText) {
      if (std::strncmp(p, separatorText_, separatorLength_) == 0) {
        p += separatorLength_;
        break;
      }
    } else if (c == separator_ && separator_ != 0) {
      ++p;
      break;
    }
    if (c == kColonEscape[0] && p[1] == kColonEscape[1]) {
      out += ':';
      p += 2;
    } else if (c == '&' && p[1] == 'r') {
      out += '\r';
      p += 2;
    } else if (c == '&' && p[1] == 'n') {
      out += '\n';
      p += 2;
    } else {
      out += c;
      ++p;
    }
  }
  read_ = p;
  return *p != 0;
}

// Decodes like Get with a single-character separator, but is bounded by the view's length and
// needs no terminating zero.
void FirstMvkField(std::string_view text, char separator, std::string& out) {
  out.clear();
  const char* p = text.data();
  const char* const end = p + text.size();
  if (text.size() >= 3 && std::memcmp(p, kApproxMark, 3) == 0) p += 3;
  // Runs of plain characters are appended whole; only the bytes marked here end a run.
  static const auto marks = [] {
    std::array<bool, 256> table{};
    for (char c : {'\n', '\r', '&', kColonEscape[0]}) table[static_cast<unsigned char>(c)] = true;
    return table;
  }();
  const char* run = p;
  for (;; ++p) {
    while (p < end && !marks[static_cast<unsigned char>(*p)] && (*p != separator || separator == 0)) ++p;
    if (p == end) break;
    const char c = *p;
    const bool next = p + 1 < end;
    if (c == '\n' || (c == '\r' && next && p[1] == '\n') || (c == separator && separator != 0)) break;
    const char* escaped = nullptr;
    if (c == kColonEscape[0] && next && p[1] == kColonEscape[1])
      escaped = ":";
    else if (c == '&' && next && p[1] == 'r')
      escaped = "\r";
    else if (c == '&' && next && p[1] == 'n')
      escaped = "\n";
    // A marked byte that starts no escape stays in the current run.
    if (!escaped) continue;
    out.append(run, static_cast<size_t>(p - run));
    out += *escaped;
    // Steps onto the escape's second byte, and the loop's increment passes it. In "x&ny" p goes
    // from 1 to 2 and the new run starts at 3.
    run = ++p + 1;
  }
  out.append(run, static_cast<size_t>(p - run));
}

// An empty field leaves value as it was unless force is set, which stores 0.
bool CMvkSubStr::Get(int& value, bool force) {
  std::string field;
  bool more = Get(field);
  if (!field.empty() || force) value = mvkToInt(field);
  return more;
}

bool CMvkSubStr::Get(double& value, bool force) {
  std::string field;
  bool more = Get(field);
  for (char& c : field)
    if (c == ',') c = '.';
  if (!field.empty() || force) value = roundToDecimals(mvkToDouble(field), 10);
  return more;
}

// Unlike the numeric overloads, an empty field always sets the value, to false.
bool CMvkSubStr::Get(bool& value, bool) {
  std::string field;
  bool more = Get(field);
  value = !field.empty() && mvkToInt(field) != 0;
  return more;
}

CMvkSubStr& mvkSubStrUtil::Instance() {
  static CMvkSubStr instance;
  return instance;
}

// Fields count from 1. Returns 0 when the line has too few fields, but 1 for a field that exists
// and is empty.
int substr(const char* text, int n, char separator, std::string& out) {
  out.clear();
  if (!text) return 0;
  const char* p = text;
  for (int field = 1; field < n; ++field) {
    while (*p && *p != separator && *p != '\n') ++p;
    if (!*p || *p != separator) return 0;  // a zero separator must not step over the end
    ++p;
  }
  const char* start = p;
  while (*p && *p != separator && *p != '\n') ++p;
  out.assign(start, p);
  return 1;
}

std::string substr(const std::string& text, int n, const char* separators) {
  std::string seps = separators ? separators : "";
  std::string rest = text;
  for (int i = 1; i < n; ++i) {
    size_t at = seps.empty() ? std::string::npos : rest.find(seps);
    if (at == std::string::npos) return "";
    rest.erase(0, at + 1);
  }
  if (!seps.empty()) {
    size_t cut = rest.find_first_of(seps);
    if (cut != std::string::npos) rest.resize(cut);
  }
  size_t cr = rest.find('\r');
  if (cr != std::string::npos) rest.resize(cr);
  size_t lf = rest.find('\n');
  if (lf != std::string::npos) rest.resize(lf);
  return rest;
}

std::string substr(const std::string& text, int n, const std::string& separator) {
  const size_t len = text.size(), sepLen = separator.size();
  int field = 1;
  size_t start = 0, i = 0;
  while (i < len && sepLen > 0) {
    size_t k = 0;
    while (k < sepLen && i + k < len && text[i + k] == separator[k]) ++k;
    if (k == sepLen) {
      if (field == n) return text.substr(start, i - start);
      ++field;
      i += sepLen;
      start = i;
    } else {
      // After a partial match the walk continues behind the partly matched characters.
      i += k > 0 ? k : 1;
    }
  }
  // An n below 1 never matches in the loop and ends up with the last field.
  if (n > field) return "";
  std::string last = text.substr(start);
  // Only the last field loses a line feed, and only one.
  if (!last.empty() && last.back() == '\n') last.pop_back();
  return last;
}
