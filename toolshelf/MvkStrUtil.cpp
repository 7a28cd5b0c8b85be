/*
 * Converts file contents to UTF-8 text and back, and offers string helpers for cutting fields,
 * matching wildcards and replacing text. A read passes through PrepareFileText, which undoes the
 * byte shift and finds the mark; marked, valid UTF-8 is then handed on as it stands, and other
 * forms go through ConvertFileText. A write encodes the whole text in memory first, so an unusable
 * code page is refused before the target is touched. The mark goes in front after encoding, and
 * the optional shift comes last and covers the mark too.
 */
#include "MvkStrUtil.h"

#include "MvkSubStr.h"
#include "ScrambleByte.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Code points of UTF-8 text; a broken sequence gives U+FFFD per byte.
std::u32string Decode(const char* text) {
  std::u32string out;
  // Null counts as empty text, so the callers below need no null check of their own.
  if (!text) return out;
  std::u16string units = os::Utf8ToUtf16(text);
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size()) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. It
      // relies on Utf8ToUtf16 putting the low half right behind the high one.
      u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    out += u;
  }
  return out;
}

// Letters outside A to Z stay as they are, so É and é remain different when case is ignored.
char32_t LowerAscii(char32_t c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Reached for text without a mark, as marked UTF-16 and UTF-8 are handled earlier in
// ConvertFileText. That is why the Unicode and UTF-8 selectors also read as ANSI here. Numbers not
// listed pass through as system code pages.
int ReadCodePage(unsigned codePage) {
  switch (codePage) {
    case kCodePageAnsi:
    case kCodePageUnicode:
    case kCodePage1252Read:
    case kCodePageUtf8:
      return os::kAnsiCodePage;
    case kCodePageOemRead:
      return os::kOemCodePage;
    default:
      return static_cast<int>(codePage);
  }
}

// The sum wraps at 256, so the subtraction in PrepareFileText restores the same byte.
void Scramble(std::string& bytes) {
  for (char& c : bytes) c = static_cast<char>(static_cast<unsigned char>(c) + kScrambleByte);
}

}  // namespace

namespace {

// A file text's form by its byte-order mark.
enum class TextMark { kNone, kUtf16Le, kUtf16Be, kUtf8 };

// Undoes the scramble in place (not over a UTF-8 mark) and tells the form and the mark's length.
TextMark PrepareFileText(char* bytes, size_t size, bool scrambled, size_t& markLength) {
  // Looks at the bytes as they are at the moment of the call: before the loop it sees the stored
  // form, after it the unshifted one.
  auto starts = [&](const char* prefix, size_t n) { return size >= n && std::memcmp(bytes, prefix, n) == 0; };
  if (scrambled)
    for (size_t i = starts("\xEF\xBB\xBF", 3) ? 3 : 0; i < size; ++i)
      bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) - kScrambleByte);
  // Set before the two UTF-16 tests because both return at once; the lines below overwrite it for
  // the other forms.
  markLength = 2;
  if (starts("\xFF\xFE", 2)) return TextMark::kUtf16Le;
  if (starts("\xFE\xFF", 2)) return TextMark::kUtf16Be;
  // The mark is recognised by two bytes; three are dropped (fewer when the file is shorter).
  markLength = std::min<size_t>(3, size);
  if (starts("\xEF\xBB", 2)) return TextMark::kUtf8;
  markLength = 0;
  return TextMark::kNone;
}

// The text of a file's bytes (the mark already dropped) as UTF-8, for every form but valid UTF-8.
std::string ConvertFileText(std::string_view bytes, TextMark mark, unsigned codePage) {
  switch (mark) {
    // UTF-16: a last odd byte is no character; lone surrogates become U+FFFD.
    case TextMark::kUtf16Le:
      // Clearing the lowest bit rounds the length down to even, so 7 bytes are converted as 6.
      return os::ToUtf8(bytes.substr(0, bytes.size() & ~size_t{1}), os::CP_UTF16LE);
    case TextMark::kUtf16Be:
      return os::ToUtf8(bytes.substr(0, bytes.size() & ~size_t{1}), os::CP_UTF16BE);
    case TextMark::kUtf8:
      return os::ToUtf8(bytes, os::CP_UTF8);
    case TextMark::kNone:
      break;
  }
  return os::ToUtf8(bytes, ReadCodePage(codePage));
}

}  // namespace

namespace mvk {

// Takes over the caller's buffer and may unshift it in place, so the argument's content must not
// be used afterwards.
std::string DecodeFileText(std::string&& bytes, unsigned codePage, bool scrambled) {
  size_t markLength = 0;
  const TextMark mark = PrepareFileText(bytes.data(), bytes.size(), scrambled, markLength);
  // Both conditions matter: a UTF-8 mark followed by broken sequences goes to ConvertFileText
  // instead, so the result does not carry the invalid bytes on.
  if (mark == TextMark::kUtf8 && os::IsValidUtf8(std::string_view(bytes).substr(markLength))) {
    bytes.erase(0, markLength);
    return std::move(bytes);
  }
  return ConvertFileText(std::string_view(bytes).substr(markLength), mark, codePage);
}

// The view returned points either into bytes or into converted, so both must outlive it and stay
// unchanged while it is in use.
std::string_view DecodeFileText(os::FileBytes& bytes, unsigned codePage, bool scrambled,
                                std::string& converted) {
  size_t markLength = 0;
  const TextMark mark = PrepareFileText(bytes.data(), bytes.size(), scrambled, markLength);
  bytes.RemovePrefix(markLength);
  if (mark == TextMark::kUtf8 && os::IsValidUtf8(bytes.view())) return bytes.view();
  converted = ConvertFileText(bytes.view(), mark, codePage);
  // Must follow the conversion, which still reads through the view of these bytes.
  bytes.Clear();
  return converted;
}

bool StartsWithUnicodeMark(std::string_view bytes, bool scrambled) {
  // A file of just FF FE gives false here, although PrepareFileText would accept that two-byte
  // mark.
  if (bytes.size() < 3) return false;
  unsigned char b[3];
  std::memcpy(b, bytes.data(), 3);
  // Follows the same rule as PrepareFileText, a plain UTF-8 mark being left unshifted, but works
  // on a copy so the caller's bytes do not change.
  if (scrambled && !(b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF))
    for (unsigned char& c : b) c = static_cast<unsigned char>(c - kScrambleByte);
  return (b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xEF && b[1] == 0xBB);
}

}  // namespace mvk

// Fields count from 1, and a smaller n gives an empty string. The scan position is kept in
// mvkSubStrUtil between calls, so GetInit must come first and no other scan may start before the
// loop ends.
std::string mvkStrUtil::GetSubStr(const char* text, long n, char separator) {
  std::string field;
  if (n < 1) return field;
  mvkSubStrUtil::GetInit(text, separator);
  for (long i = 1; i <= n; ++i) {
    bool more = mvkSubStrUtil::Get(field);
    // Running out before field n gives an empty result. For field n itself the return value is
    // ignored, since the last field may have nothing after it.
    if (i < n && !more) return "";
  }
  return field;
}

std::string mvkStrUtil::GetSubStr(const char* text, long n, const char* separatorText) {
  std::string field;
  if (n < 1) return field;
  mvkSubStrUtil::GetInit(text, separatorText);
  for (long i = 1; i <= n; ++i) {
    bool more = mvkSubStrUtil::Get(field);
    if (i < n && !more) return "";
  }
  return field;
}

// Commas become points and signs are kept wherever they stand: "EUR -12,5" gives "-12.5", while
// "1.234,5" gives "1.234.5".
std::string mvkStrUtil::removeAllNonNumeric(const std::string& text) {
  std::string out;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || c == '.' || c == '-')
      out += c;
    else if (c == ',')
      out += '.';
  }
  return out;
}

// Without a match the two left-hand variants return an empty string and the two right-hand ones
// the whole text. For "a.b.c" and '.', this one gives "a", the next "a.b", then "b.c" and "c".
std::string mvkStrUtil::SubStrLeftFromFirstOccurence(const std::string& text, char ch) {
  size_t at = text.find(ch);
  return at == std::string::npos ? std::string() : text.substr(0, at);
}

std::string mvkStrUtil::SubStrLeftFromLastOccurence(const std::string& text, char ch) {
  size_t at = text.rfind(ch);
  return at == std::string::npos ? std::string() : text.substr(0, at);
}

std::string mvkStrUtil::SubStrRightFromFirstOccurence(const std::string& text, char ch) {
  size_t at = text.find(ch);
  return at == std::string::npos ? text : text.substr(at + 1);
}

std::string mvkStrUtil::SubStrRightFromLastOccurence(const std::string& text, char ch) {
  size_t at = text.rfind(ch);
  return at == std::string::npos ? text : text.substr(at + 1);
}

// Writes one byte per code point, keeping the low 8 bits: U+00E9 becomes E9 and U+20AC becomes AC.
// The target needs room for the number of code points plus the closing zero.
void mvkStrUtil::bstrcpy(unsigned char* dst, const char* src) {
  for (char32_t c : Decode(src)) *dst++ = static_cast<unsigned char>(c & 0xFF);
  *dst = 0;
}

// Stops after n bytes and adds neither a closing zero nor padding, so the caller must terminate
// the target.
void mvkStrUtil::bstrncpy(unsigned char* dst, const char* src, unsigned n) {
  unsigned written = 0;
  for (char32_t c : Decode(src)) {
    if (written >= n) break;
    dst[written++] = static_cast<unsigned char>(c & 0xFF);
  }
}

bool mvkStrUtil::MatchesWildcardPattern(const char* textIn, const char* patternIn, int caseSensitive) {
  // Matching runs on code points, so one '?' stands for é even though it takes two bytes in UTF-8.
  std::u32string text = Decode(textIn), pattern = Decode(patternIn);
  if (!caseSensitive) {
    for (char32_t& c : text) c = LowerAscii(c);
    for (char32_t& c : pattern) c = LowerAscii(c);
  }
  size_t t = 0, p = 0;
  size_t star = std::u32string::npos;
  // Moves the text to the next place where the pattern character after the star can match.
  auto advance = [&]() {
    // With nothing behind the star, it takes the rest of the text: "a*" against "abc" jumps from
    // position 1 to 3 and succeeds.
    if (p >= pattern.size()) {
      t = text.size();
    } else if (pattern[p] != U'?') {
      while (t < text.size() && text[t] != pattern[p]) ++t;
    }
  };
  while (p < pattern.size()) {
    if (pattern[p] == U'*') {
      while (p < pattern.size() && pattern[p] == U'*') ++p;
      // Remembers the position behind the whole run of stars, so "**" acts like "*".
      star = p;
      advance();
      continue;
    }
    bool match = t < text.size() && (pattern[p] == U'?' || pattern[p] == text[t]);
    if (match) {
      ++p;
      ++t;
      continue;
    }
    if (star == std::u32string::npos || t >= text.size()) return false;
    p = star;
    advance();
  }
  return t == text.size();
}

void mvkStrUtil::FindAndReplace(std::string& s, const std::string& find, const std::string& replacement) {
  // An empty search text would be found at the same position again and again, and the loop would
  // never end.
  if (find.empty()) return;
  std::string out;
  size_t from = 0;
  for (size_t at = s.find(find); at != std::string::npos; at = s.find(find, from)) {
    out.append(s, from, at - from);
    out += replacement;
    // Continues behind the match in the source, so inserted text is not searched again: replacing
    // "aa" by "a" in "aaa" gives "aa".
    from = at + find.size();
  }
  out.append(s, from, std::string::npos);
  s = std::move(out);
}

// Rewrites the char codes in a decorated C++ name as wchar_t codes, D being char and _W wchar_t:
// "?f@@YAXPBD@Z" becomes "?f@@YAXPB_W@Z". The steps are plain text replacements, each working on
// the result of the one before.
std::string mvkStrUtil::translateDecoratedName(const std::string& name) {
  std::string s = name;
  FindAndReplace(s, "@D", "@_W");
  FindAndReplace(s, "$StrTraitMFC@", "$StrTraitMFC_DLL@");
  FindAndReplace(s, "PBD", "PB_W");
  FindAndReplace(s, "PAD", "PA_W");
  FindAndReplace(s, "QBD", "QB_W");
  return s;
}

bool mvkStrUtil::isUnicodeFile(const char* path, int scrambled) {
  if (!path) return false;
  // Binary mode keeps the mark bytes untranslated, and the holder closes the file on each return
  // path.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(os::OpenFile(path, "rb"), std::fclose);
  if (!f) return false;
  char b[3];
  if (std::fread(b, 1, 3, f.get()) != 3) return false;
  return mvk::StartsWithUnicodeMark(std::string_view(b, 3), scrambled != 0);
}

bool mvk::ReadFileText(os::FileBytes& bytes, const char* path) {
  return path && os::IsRegularFile(path) && bytes.Read(path);
}

// On failure text keeps its previous content, unlike the list reader below, which clears its
// result first.
bool mvkStrUtil::readStringBufferFromFile(std::string& text, const char* path, unsigned codePage,
                                          int scrambled) {
  os::FileBytes bytes;
  if (!mvk::ReadFileText(bytes, path)) return false;
  std::string converted;
  std::string_view decoded = mvk::DecodeFileText(bytes, codePage, scrambled != 0, converted);
  // Comparing the pointers tells which storage holds the result. Converted text can be moved out,
  // but a view into bytes must be copied because bytes ends with this function.
  if (decoded.data() == converted.data())
    text = std::move(converted);
  else
    text.assign(decoded);
  return true;
}

bool mvkStrUtil::readStringlistFromFile(std::vector<std::string>& lines, const char* path, unsigned codePage,
                                        int scrambled) {
  lines.clear();
  std::string text;
  if (!readStringBufferFromFile(text, path, codePage, scrambled)) return false;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) {
      // Last line without a line end. Text that does end in one adds no empty line after it.
      lines.emplace_back(text, i);
      break;
    }
    lines.emplace_back(text, i, end - i);
    // Steps over CR LF as one line end; the bounds test keeps a CR at the very end from reading
    // past the text.
    i = end + (text[end] == '\r' && end + 1 < n && text[end + 1] == '\n' ? 2 : 1);
    // Further line ends: each CR LF pair is an empty line, lone CR or LF are skipped.
    while (i < n && (text[i] == '\r' || text[i] == '\n')) {
      // "a\r\n\r\nb" gives "a", "" and "b", while "a\n\nb" gives just "a" and "b".
      if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') {
        lines.emplace_back();
        i += 2;
      } else {
        ++i;
      }
    }
  }
  return true;
}

// With unicode set, the UTF-8 and UTF-16 selectors are accepted and a mark is written. Without it
// the text goes out unmarked in the given code page. Line ends are left as they are.
bool mvkStrUtil::writeStringBufferToFile(const std::string& text, const char* path, bool unicode,
                                         unsigned codePage, bool scramble) {
  if (!path) return false;
  std::string bytes;
  if (unicode) {
    if (codePage == kCodePageUtf8)
      bytes = "\xEF\xBB\xBF" + os::FromUtf8(text, os::CP_UTF8);
    else if (codePage == kCodePageUnicode)
      bytes = "\xFF\xFE" + os::FromUtf8(text, os::CP_UTF16LE);
    else
      return false;
  } else {
    int cp = codePage == kCodePageAnsi ? os::kAnsiCodePage : static_cast<int>(codePage);
    if (!os::IsKnownCodePage(cp)) return false;
    bytes = os::FromUtf8(text, cp);
  }
  // Must come after the mark is added: the reader shifts the bytes back first and then looks for
  // the mark.
  if (scramble) Scramble(bytes);
  return os::WriteFileAtomic(path, bytes);
}

namespace {

// The bytes of UTF-8 text in a writing code page, without a mark; false for an unknown one.
bool EncodeForWriting(const std::string& text, unsigned codePage, std::string& bytes) {
  switch (codePage) {
    case kCodePageAnsi:
      bytes = os::FromUtf8(text, os::kAnsiCodePage);
      return true;
    case kCodePageUtf8:
      bytes = os::FromUtf8(text, os::CP_UTF8);
      return true;
    case kCodePageUnicode:
      bytes = os::FromUtf8(text, os::CP_UTF16LE);
      return true;
    // Code points up to FF become the byte of the same value and higher ones a question mark: "é€"
    // is a single run of five bytes and gives E9 and '?'.
    case kCodePageOneByte:
      bytes.clear();
      bytes.reserve(text.size());
      // ASCII stands for itself (never part of another sequence); only the runs between are decoded.
      for (size_t i = 0; i < text.size();) {
        size_t other = i;
        while (other < text.size() && static_cast<unsigned char>(text[other]) < 0x80) ++other;
        bytes.append(text, i, other - i);
        i = other;
        while (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x80) ++i;
        if (i > other)
          for (char32_t c : os::Utf8ToUtf32(std::string_view(text).substr(other, i - other)))
            bytes += c <= 0xFF ? static_cast<char>(c) : '?';
      }
      return true;
    // Numeric code pages are refused here, although writeStringBufferToFile accepts known ones.
    default:
      return false;
  }
}

}  // namespace

bool mvkStrUtil::writeStringlistToFile(const std::vector<std::string>& lines, const char* path,
                                       unsigned codePage) {
  if (!path) return false;
  std::string joined;
  for (const std::string& line : lines) {
    joined += line;
    // The last line gets a line end too, and an empty string becomes a bare CR LF, which
    // readStringlistFromFile turns back into an empty line.
    joined += "\r\n";
  }
  std::string bytes;
  if (!EncodeForWriting(joined, codePage, bytes)) return false;
  // The marks are finished bytes, so they are inserted after encoding; placed in joined they would
  // be encoded as text.
  if (codePage == kCodePageUtf8) bytes.insert(0, "\xEF\xBB\xBF");
  if (codePage == kCodePageUnicode) bytes.insert(0, "\xFF\xFE");
  return os::WriteFileAtomic(path, bytes);
}

// Adds to what bytes already holds, writes no mark and leaves bytes unchanged when it returns
// false. The text should use bare LF, since a CR already before it would give CR CR LF.
bool mvkStrUtil::appendFileBytes(std::string_view text, unsigned codePage, std::string& bytes) {
  if (codePage != kCodePageOneByte) {
    std::string lines;
    lines.reserve(text.size() + 16);
    for (char c : text) {
      // Added before encoding so that in UTF-16 the CR gets its two bytes like the other
      // characters.
      if (c == '\n') lines += '\r';
      lines += c;
    }
    std::string encoded;
    if (!EncodeForWriting(lines, codePage, encoded)) return false;
    bytes += encoded;
    return true;
  }
  // One pass: line ends and characters as EncodeForWriting gives them for the text with CR LF (the CR
  // added is ASCII, so the runs of other bytes are the same).
  bytes.reserve(bytes.size() + text.size() + 16);
  for (size_t i = 0; i < text.size();) {
    size_t plain = i;
    while (plain < text.size() && static_cast<unsigned char>(text[plain]) < 0x80 && text[plain] != '\n')
      ++plain;
    bytes.append(text, i, plain - i);
    i = plain;
    // The plain run may have reached the end, and the next test reads text[i].
    if (i == text.size()) break;
    if (text[i] == '\n') {
      bytes += "\r\n";
      ++i;
      continue;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x80) ++i;
    // Here plain marks the start of the non-ASCII run and i its end, so whole sequences are
    // decoded together.
    for (char32_t c : os::Utf8ToUtf32(text.substr(plain, i - plain)))
      bytes += c <= 0xFF ? static_cast<char>(c) : '?';
  }
  return true;
}

// The caller keeps ownership of the file, which should be open in binary mode: a Windows text
// stream would expand the LF of each CR LF again. False can also mean that part of the bytes was
// written.
bool mvkStrUtil::writeStringToFile(const std::string& text, std::FILE* file, unsigned codePage) {
  if (!file) return false;
  std::string bytes;
  if (!appendFileBytes(text, codePage, bytes)) return false;
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}
