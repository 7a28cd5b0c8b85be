/*
 * Turns the bytes of a text file into UTF-32 and reads words, strings, numbers and separated
 * fields from it through one moving cursor. MatDecodeText picks the encoding, the constructor
 * appends an end mark that the scans stop at, and TakeLine sets line start, cursor and next line
 * together. The read methods move the cursor, while NextLine changes lines. ReadBlock switches
 * NextLine over to copied lines until these are used up, then the reader resumes in the text. The
 * helpers for messages, paths and line splitting are here as well.
 */
#include "MatTextReader.h"

#include "MatTextCommon.h"
#include "NumString.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace {

// Not owned: whoever sets a reader keeps it alive and sets the previous one or null before it goes
// away.
CMatTextReader* g_current = nullptr;

constexpr size_t kNumberChars = 64;  // numbers are taken from buffers of this size
// The most characters ReadField and ReadToLineEnd take in one call.
constexpr size_t kFieldChars = 259;

bool IsBlank(char32_t c) {
  return c == ' ' || c == '\t';
}

bool IsDigit(char32_t c) {
  return c >= '0' && c <= '9';
}

// Returns -1 for anything but a hex digit, which ends the digit loop in ReadInt.
int HexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// The value range decides the length, from one to four bytes: U+00E4 is below 0x800 and becomes C3
// A4.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A malformed sequence gives one U+FFFD and moves on by a single byte, so decoding picks up again
// at the next valid lead byte.
std::u32string FromUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // The number of continuation bytes, taken from the high bits of the lead byte; -1 for a byte
    // that can't start a character.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    // Catches a sequence cut off by the end of the text: a two-byte lead at index 5 of 6 bytes
    // gives 5 + 1 >= 6. For plain ASCII the added 1 keeps the test false.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. C3 A4 starts with 3 and ends as (3 << 6) | 0x24 = 0xE4.
    char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
    bool good = true;
    for (int k = 1; k <= extra; ++k) {
      auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((n & 0xC0) != 0x80) {
        good = false;
        break;
      }
      c = (c << 6) | (n & 0x3F);
    }
    // Surrogates and values above 0x10FFFF are no characters, even when their bytes are well
    // formed.
    if (!good || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += c;
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// The characters from p up to the line end (exclusive).
const char32_t* LineEnd(const char32_t* p) {
  while (*p != '\r' && *p != '\n' && *p != CMatTextReader::kEndMark && *p != 0) ++p;
  return p;
}

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. A result that is not finite or
// doesn't fit 32 bits gives 0; the range is tested before the cast because casting such a value is
// undefined.
int32_t Evaluate(const std::string& expression, int line) {
  (void)line;
  CNumString number;
  number = expression;
  double value = number.Value();
  if (!std::isfinite(value)) return 0;
  value = std::round(value);
  if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Shared helpers

std::string MatPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The arguments are walked twice, once for the length and once for the text, and a va_list can't
  // be used again after vsnprintf has consumed it.
  va_list copy;
  va_copy(copy, args);
  // A negative result reports a format error and leads to an empty string.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  // The size includes the terminator, which falls on the string's own closing zero.
  std::vsnprintf(out.data(), out.size() + 1, format, args);
  va_end(args);
  return out;
}

void MatShow(const std::string& text, unsigned icon) {
  os::AfxMessageBox(text, os::MB_OK | icon);
}

// Returned by reference to one static string, so an assignment through it is seen by all callers.
std::string& MatTextWorkFolder() {
  static std::string folder;
  return folder;
}

// Backslashes are turned into "/" as well: "C:\a\b.txt" gives "C:/a/".
std::string MatFolderOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return {};
  std::string folder = path.substr(0, slash + 1);
  for (char& c : folder)
    if (c == '\\') c = '/';
  return folder;
}

std::string MatJoinTextPath(const std::string& folder, const std::string& name) {
  if (name.size() >= 2 && name[1] == ':') return name;
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return name;
  return folder + name;
}

// "a\r\n\nb" gives "a", "" and "b": the CR takes the LF behind it along, and the second LF ends an
// empty line.
std::vector<std::string> MatSplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '\r' && text[k] != '\n') continue;
    lines.emplace_back(text, start, k - start);
    if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
    start = k + 1;
  }
  if (start < text.size()) lines.emplace_back(text, start);
  return lines;
}

std::string MatToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

// A byte order mark decides first: FF FE for UTF-16 little endian, EF BB BF for UTF-8. Without one
// the bytes are converted from the code page given, or from the interface's code page when that is
// 0 or less. The utf16 pointer may be null.
std::u32string MatDecodeText(std::string_view bytes, int codePage, bool* utf16) {
  if (utf16) *utf16 = false;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    if (utf16) *utf16 = true;
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Starts behind the mark; an odd last byte is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    std::u32string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
      char16_t u = units[i];
      if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
          units[i + 1] <= 0xDFFF) {
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
        // surrogate without its partner becomes U+FFFD below.
        out += static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
        ++i;
      } else if (u >= 0xD800 && u <= 0xDFFF) {
        out += U'\uFFFD';
      } else {
        out += u;
      }
    }
    return out;
  }
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
    return FromUtf8(bytes.substr(3));
  return FromUtf8(os::ToUtf8(bytes, codePage > 0 ? codePage : MatInterfaceCodePage()));
}

// ---------------------------------------------------------------------------------------------------
// CMatTextReader

CMatTextReader* CMatTextReader::Current() {
  return g_current;
}

void CMatTextReader::SetCurrent(CMatTextReader* reader) {
  g_current = reader;
}

bool CMatTextReader::ReadFileBytes(const std::string& path, std::string& bytes) {
  return os::ReadFile(path, bytes);
}

// The end mark must be appended before TakeLine takes pointers into text_, since appending may
// move the buffer. For the same reason text_ must not change later.
CMatTextReader::CMatTextReader(std::string_view bytes, std::string filePath, int codePage)
    : filePath_(std::move(filePath)) {
  text_ = MatDecodeText(bytes, codePage, &utf16_);
  text_ += kEndMark;
  TakeLine(text_.data());
}

// CR LF and LF CR both count as one line end. Looking at p[1] is possible because an end mark
// follows the last character. The line number goes up by one on every call, so callers that jump
// set it afterwards.
void CMatTextReader::TakeLine(const char32_t* start) {
  lineStart_ = start;
  cur_ = start;
  const char32_t* p = LineEnd(start);
  if (*p == '\r')
    p += p[1] == '\n' ? 2 : 1;
  else if (*p == '\n')
    p += p[1] == '\r' ? 2 : 1;
  nextLine_ = p;
  ++lineNumber_;
}

// Serves the lines held by ReadBlock first, then goes back to the text at the place ReadBlock
// noted.
void CMatTextReader::NextLine() {
  if (serving_) {
    // Frees the line the cursor is in, so nothing may still point into it; the cursor is moved
    // right after.
    held_.pop_front();
    if (!held_.empty()) {
      TakeLine(held_.front().data());
      return;
    }
    serving_ = false;
    TakeLine(resumeLine_);
    // Replaces the number TakeLine has just counted up.
    lineNumber_ = resumeNumber_;
    return;
  }
  // At the end the cursor rests on the end mark; further calls change nothing and the line number
  // stops counting.
  if (*nextLine_ == kEndMark || *nextLine_ == 0) {
    lineStart_ = cur_ = nextLine_;
    return;
  }
  TakeLine(nextLine_);
}

// Looks across line ends but not past the end of the text; asking for more returns the end
// character itself.
char32_t CMatTextReader::Peek(size_t ahead) const {
  const char32_t* p = cur_;
  for (size_t i = 0; i < ahead; ++i) {
    if (*p == kEndMark || *p == 0) return *p;
    ++p;
  }
  return *p;
}

void CMatTextReader::SkipBlanks() {
  while (IsBlank(*cur_)) ++cur_;
}

bool CMatTextReader::LooksAt(std::string_view ascii) const {
  const char32_t* p = cur_;
  for (char c : ascii) {
    if (*p != static_cast<unsigned char>(c)) return false;
    ++p;
  }
  return true;
}

// Moves only the cursor: the line number and nextLine_ stay as they are, even if a line end is
// passed.
void CMatTextReader::Skip(size_t n) {
  for (size_t i = 0; i < n && !IsEndOfText(); ++i) ++cur_;
}

std::string CMatTextReader::RestOfLine() const {
  return MatToUtf8(std::u32string_view(cur_, static_cast<size_t>(LineEnd(cur_) - cur_)));
}

std::string CMatTextReader::CurrentLine() const {
  return MatToUtf8(std::u32string_view(lineStart_, static_cast<size_t>(LineEnd(lineStart_) - lineStart_)));
}

// A quoted word may hold blanks and ";" and ends at the closing quote or at a control character.
// An unquoted one ends before a blank, "(", ";" or "*", but takes a "=" along: "HerstellerID=ABCD"
// gives "HerstellerID=" with the cursor on "A". The result is empty, and the cursor stays, when
// such an end character comes first.
std::string CMatTextReader::ReadWord() {
  SkipBlanks();
  const char32_t* start;
  if (*cur_ == '"') {
    start = ++cur_;
    while (*cur_ != '"' && *cur_ >= 0x20) ++cur_;
    std::string word = MatToUtf8(std::u32string_view(start, static_cast<size_t>(cur_ - start)));
    if (*cur_ == '"') ++cur_;
    return word;
  }
  start = cur_;
  while (*cur_ > ' ' && *cur_ != '(' && *cur_ != ';' && *cur_ != '*') {
    if (*cur_ == '=') {
      ++cur_;
      break;
    }
    ++cur_;
  }
  return MatToUtf8(std::u32string_view(start, static_cast<size_t>(cur_ - start)));
}

void CMatTextReader::Message1() {
  MatShow(MatPrintf("Datei: %s, Zeile:%d LoadString() Fehler.", filePath_.c_str(), lineNumber_));
}

// Reads a text between "(*" and "*)", with an optional _TR or _PTR in front. Nothing before the
// line end or a ";" counts as an empty text and succeeds. On failure a message is shown, and out
// keeps what was read before the error.
bool CMatTextReader::LoadString(std::string& out, bool multiLine) {
  out.clear();
  SkipBlanks();
  if (*cur_ == '\r' || *cur_ == '\n' || *cur_ == ';') return true;
  // Only the prefix is skipped, which leaves the cursor on "(*" for the common test below.
  if (LooksAt("_PTR(*"))
    cur_ += 4;
  else if (LooksAt("_TR(*"))
    cur_ += 3;
  if (!LooksAt("(*")) {
    Message1();
    return false;
  }
  cur_ += 2;
  const char32_t* start = cur_;
  auto append = [&](const char32_t* end) {
    out += MatToUtf8(std::u32string_view(start, static_cast<size_t>(end - start)));
  };
  for (;;) {
    char32_t c = *cur_;
    if (c == '*' && cur_[1] == ')') {
      append(cur_);
      cur_ += 2;
      return true;
    }
    // A second opening before the end means that the terminator of the first text is missing.
    if (c == '(' && cur_[1] == '*') {
      append(cur_);
      Message1();
      return false;
    }
    // "-)" continues the text on the next line behind a "(" and one more character: "(*one-)"
    // followed by "(-two*)" gives "one", CR LF, "two".
    if (c == '-' && cur_[1] == ')') {
      // The piece must be copied before NextLine, which may free the held line it lies in; start
      // is set anew afterwards.
      append(cur_);
      out += "\r\n";
      NextLine();
      while (*cur_ != '(' && !AtLineEnd()) ++cur_;
      if (*cur_ != '(') {
        Message1();
        return false;
      }
      cur_ += 1;
      if (!AtLineEnd()) ++cur_;
      start = cur_;
      continue;
    }
    if (c == kEndMark || c == 0) {  // cut off by the end of the text
      append(cur_);
      Message1();
      return false;
    }
    if (c == '\r' || c == '\n') {
      append(cur_);
      out += "\r\n";
      // With multiLine the text simply runs on in the next line, joined by CR LF; otherwise the
      // open text is an error, and the reader still moves on one line.
      if (!multiLine)
        MatShow(
            MatPrintf("Datei: %s, Zeile:%d LoadString() Fehler. Die Terminierung \"*)\" ist nicht vorhanden.",
                      filePath_.c_str(), lineNumber_));
      NextLine();
      if (!multiLine) return false;
      start = cur_;
      continue;
    }
    ++cur_;
  }
}

// Takes what stands between the outer parentheses, without them: "(a*(b+1))" gives "a*(b+1)".
bool CMatTextReader::LoadNumString(std::string& out) {
  out.clear();
  SkipBlanks();
  if (*cur_ != '(') {
    MatShow(MatPrintf("Zeile:%d LoadNumString() Fehler.", lineNumber_));
    return false;
  }
  const char32_t* start = ++cur_;
  int depth = 0;
  for (;;) {
    char32_t c = *cur_;
    if (c == kEndMark || c == 0) break;
    // Depth counts the inner parentheses only, so the ")" met at depth 0 is the outer one. A
    // control character such as a line end closes a level like a ")".
    if (c == '(') {
      ++depth;
    } else if (c == ')' || c < 0x20) {
      if (depth == 0) break;
      --depth;
    }
    ++cur_;
  }
  out = MatToUtf8(std::u32string_view(start, static_cast<size_t>(cur_ - start)));
  if (*cur_ == ')') ++cur_;
  return true;
}

// Underscores only group digits: "%1010_0101" gives 165. Beyond 32 digits the leading bits are
// shifted out.
uint32_t CMatTextReader::ReadBinary() {
  if (*cur_ == '%') ++cur_;
  uint32_t value = 0;
  for (;;) {
    if (*cur_ == '0' || *cur_ == '1')
      value = (value << 1) | static_cast<uint32_t>(*cur_ - '0');
    else if (*cur_ != '_')
      break;
    ++cur_;
  }
  return value;
}

// Accepts a quoted character constant, a binary number after "%", an expression in parentheses, a
// hex number after "0x" or a decimal one. An empty rest of line or a ";" gives 0 without a
// message.
int32_t CMatTextReader::ReadInt() {
  SkipBlanks();
  if (*cur_ == '\n' || *cur_ == '\r' || *cur_ == ';') return 0;
  if (*cur_ == '\'') {
    ++cur_;
    uint32_t value = 0;
    while (*cur_ != '\'') {
      if (*cur_ < 0x20) {  // the constant is cut off by the line or text end
        Message1();
        return static_cast<int32_t>(value);
      }
      // Each character shifts the earlier ones up by eight bits: 'AB' gives 0x41 * 256 + 0x42 =
      // 16706.
      value = (value << 8) + static_cast<uint32_t>(*cur_);
      ++cur_;
    }
    ++cur_;
    return static_cast<int32_t>(value);
  }
  if (*cur_ == '%') return static_cast<int32_t>(ReadBinary());
  if (*cur_ == '(') {
    std::string expression;
    LoadNumString(expression);
    return Evaluate(expression, lineNumber_);
  }
  // Collected unsigned so that overflow wraps in a defined way; 0xFFFFFFFF comes out as -1.
  uint32_t value = 0;
  if (*cur_ == '0' && (cur_[1] == 'x' || cur_[1] == 'X')) {
    cur_ += 2;
    for (size_t n = 0; n < kNumberChars && HexDigit(*cur_) >= 0; ++n, ++cur_)
      value = (value << 4) | static_cast<uint32_t>(HexDigit(*cur_));
  } else {
    bool negative = false;
    size_t n = 0;
    if (*cur_ == '-') {
      negative = true;
      ++cur_;
      ++n;
    }
    size_t digits = 0;
    for (; n < kNumberChars && IsDigit(*cur_); ++n, ++cur_, ++digits)
      value = value * 10 + static_cast<uint32_t>(*cur_ - '0');
    // Without a digit a message is shown and the result is 0.
    if (digits == 0) {
      MatShow(MatPrintf("Fehler beim interpretieren von Integerwert.\nZeile: %d\nFile: %s", lineNumber_,
                        filePath_.c_str()));
      return 0;
    }
    // Negating in unsigned arithmetic lets -2147483648 through, whose positive value has no
    // int32_t.
    if (negative) value = 0u - value;
  }
  SkipBlanks();
  // Takes the comma behind a plain decimal or hex number, so the next read starts at the next
  // value.
  if (*cur_ == ',') ++cur_;
  return static_cast<int32_t>(value);
}

// A comma counts as a decimal point, so "-1,5" gives -1.5 and a comma can't separate two values
// here. Text that holds no number gives 0.
float CMatTextReader::ReadFloat() {
  SkipBlanks();
  if (*cur_ == '(') {
    std::string expression;
    LoadNumString(expression);
    CNumString number;
    number = expression;
    return number.Float();
  }
  std::string buffer;
  if (*cur_ == '-') {
    buffer += '-';
    ++cur_;
  }
  while (buffer.size() < kNumberChars && (IsDigit(*cur_) || *cur_ == '.' || *cur_ == ',')) {
    // std::from_chars knows only "." and ignores the locale, hence the replacement.
    buffer += *cur_ == ',' ? '.' : static_cast<char>(*cur_);
    ++cur_;
  }
  // The exponent "%g" writes for very large and very small values.
  if ((*cur_ == 'e' || *cur_ == 'E') && !buffer.empty() &&
      (IsDigit(cur_[1]) || ((cur_[1] == '-' || cur_[1] == '+') && IsDigit(cur_[2])))) {
    // Reached only when a digit follows, with or without a sign, so a stray "e" behind a number
    // stays unread.
    buffer += 'e';
    ++cur_;
    if (*cur_ == '-' || *cur_ == '+') buffer += static_cast<char>(*cur_++);
    while (buffer.size() < kNumberChars && IsDigit(*cur_)) buffer += static_cast<char>(*cur_++);
  }
  double value = 0;
  std::from_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return static_cast<float>(value);
}

// A column type is given as a number or by one letter in either case; -1 stands for none or an
// unknown letter. One following comma is consumed.
int CMatTextReader::ReadColumnType() {
  SkipBlanks();
  int type = -1;
  if (IsDigit(*cur_)) {
    type = 0;
    // Digits past the limit are read but no longer counted in, which keeps the value below
    // 10000000 and the int from overflowing.
    for (size_t n = 0; n < kNumberChars && IsDigit(*cur_); ++n, ++cur_)
      type = type < 1000000 ? type * 10 + static_cast<int>(*cur_ - '0') : type;
  } else if (*cur_ > ' ') {
    // Setting bit 0x20 folds upper case to lower: "S" (0x53) becomes "s" (0x73).
    switch (*cur_ | 0x20) {
      case 'h':
        type = 0;
        break;
      case 'c':
        type = 1;
        break;
      case 'i':
        type = 2;
        break;
      case 'f':
        type = 3;
        break;
      case 's':
        type = 4;
        break;
      case 'b':
        type = 5;
        break;
      case 'v':
        type = 6;
        break;
      case 'a':  // text array
        type = 7;
        break;
      case 'd':  // double-word array
        type = 8;
        break;
      case 'l':
        type = 9;
        break;
      case 'u':
        type = 10;
        break;
      default:
        break;
    }
    ++cur_;
  }
  SkipBlanks();
  if (*cur_ == ',') ++cur_;
  return type;
}

// Copies the lines after the current one up to the first line with a "}" and returns their count,
// so the caller knows the number of rows before reading them. It drops lines held earlier, so it
// is to be called while the reader is in the text itself.
int CMatTextReader::ReadBlock() {
  held_.clear();
  serving_ = false;
  int baseNumber = lineNumber_;
  const char32_t* p = nextLine_;
  int count = 0;
  for (;;) {
    if (*p == kEndMark || *p == 0) break;
    const char32_t* end = LineEnd(p);
    bool closes = false;
    for (const char32_t* q = p; q < end; ++q)
      if (*q == '}') closes = true;
    if (closes) break;
    // Each copy gets its own line end and end mark, so TakeLine and the scans treat it like a line
    // of the text.
    std::u32string line(p, end);
    line += U'\n';
    line += kEndMark;
    held_.push_back(std::move(line));
    ++count;
    if (*end == '\r')
      end += end[1] == '\n' ? 2 : 1;
    else if (*end == '\n')
      end += end[1] == '\r' ? 2 : 1;
    p = end;
  }
  resumeLine_ = p;
  resumeNumber_ = baseNumber + count + 1;
  // An empty block goes straight to the closing line.
  if (held_.empty()) {
    TakeLine(resumeLine_);
    lineNumber_ = resumeNumber_;
    return 0;
  }
  serving_ = true;
  TakeLine(held_.front().data());
  return count;
}

// Takes the separator along but doesn't return it; with ";" as separator, "a;;b" gives "a", "" and
// "b". At a line end the cursor stays there, so further calls return empty fields.
std::string CMatTextReader::ReadField() {
  const char32_t* start = cur_;
  size_t n = 0;
  while (n < kFieldChars && !AtLineEnd() && *cur_ != static_cast<unsigned char>(separator)) {
    ++cur_;
    ++n;
  }
  std::string field = MatToUtf8(std::u32string_view(start, n));
  if (*cur_ == static_cast<unsigned char>(separator)) ++cur_;
  return field;
}

// Unlike ReadField, separators inside the rest of the line stay part of the result.
std::string CMatTextReader::ReadToLineEnd() {
  const char32_t* start = cur_;
  size_t n = 0;
  while (n < kFieldChars && !AtLineEnd()) {
    ++cur_;
    ++n;
  }
  std::string field = MatToUtf8(std::u32string_view(start, n));
  if (*cur_ == static_cast<unsigned char>(separator)) ++cur_;
  return field;
}

// Blank fields give 0, and reading stops at the first character that is no digit: " -12 mm" gives
// -12.
int CMatTextReader::ReadFieldInt() {
  std::string field = ReadField();
  size_t i = field.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  bool negative = field[i] == '-';
  if (field[i] == '-' || field[i] == '+') ++i;
  uint32_t value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
    value = value * 10 + static_cast<uint32_t>(field[i] - '0');
  return static_cast<int>(negative ? 0u - value : value);
}

double CMatTextReader::ReadFieldFloat() {
  std::string field = ReadField();
  size_t i = field.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  // std::from_chars accepts a minus sign but no plus.
  if (field[i] == '+') ++i;
  double value = 0;
  std::from_chars(field.data() + i, field.data() + field.size(), value);
  return value;
}
