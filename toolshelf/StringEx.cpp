#include "StringEx.h"

#include "TextFold.h"

namespace toolshelf {

char32_t NextFolded(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  char32_t cp = c;
  if (length == 0 || i + length > s.size()) {
    ++i;
    return 0x110000 + c;  // beyond every code point
  }
  if (length > 1) {
    cp = c & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xC0) != 0x80) {
        ++i;
        return 0x110000 + c;
      }
      cp = (cp << 6) | (next & 0x3F);
    }
  }
  i += length;
  if ((cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE) || (cp >= 0x410 && cp <= 0x42F)) cp += 32;
  return cp;
}

size_t MatchNoCaseAt(std::string_view text, std::string_view find) {
  size_t t = 0, f = 0;
  while (f < find.size()) {
    if (t >= text.size()) return 0;
    if (NextFolded(text, t) != NextFolded(find, f)) return 0;
  }
  return t;
}

size_t FindNoCase(std::string_view text, std::string_view find, size_t start, size_t& length) {
  length = 0;
  if (start > text.size()) return std::string_view::npos;
  if (find.empty()) return start;
  for (size_t i = start; i < text.size(); ++i) {
    size_t n = MatchNoCaseAt(text.substr(i), find);
    if (n > 0) {
      length = n;
      return i;
    }
  }
  return std::string_view::npos;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  size_t n = MatchNoCaseAt(a, b);
  return a.empty() ? b.empty() : !b.empty() && n == a.size();
}

}  // namespace toolshelf

int CStringEx::FindNoCase(const char* find, int start) const {
  if (!find || start < 0 || static_cast<size_t>(start) > size()) return -1;
  size_t length;
  size_t pos = toolshelf::FindNoCase(*this, find, static_cast<size_t>(start), length);
  return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

CStringEx CStringEx::ReplacedNoCase(const char* find, const char* replacement) const {
  CStringEx copy(*this);
  String::ReplaceNoCase(copy, find, replacement);
  return copy;
}

namespace String {

const char* FindNoCase(const char* text, const char* find) {
  if (!text || !find) return nullptr;
  size_t length;
  size_t pos = toolshelf::FindNoCase(text, find, 0, length);
  return pos == std::string_view::npos ? nullptr : text + pos;
}

int ReplaceNoCase(std::string& s, const char* find, const char* replacement) {
  if (!find || !*find || !replacement) return 0;
  std::string result;
  int count = 0;
  size_t pos = 0, length = 0;
  while (true) {
    size_t match = toolshelf::FindNoCase(s, find, pos, length);
    if (match == std::string_view::npos) break;
    result.append(s, pos, match - pos).append(replacement);
    pos = match + length;
    ++count;
  }
  if (count > 0) {
    result.append(s, pos, std::string::npos);
    s = std::move(result);
  }
  return count;
}

void ReplaceAll(std::string& text, std::string_view find, std::string_view with) {
  if (find.empty()) return;
  for (size_t pos = 0; (pos = text.find(find, pos)) != std::string::npos; pos += with.size())
    text.replace(pos, find.size(), with);
}

std::string ToLower(std::string_view text) {
  std::string lower;
  lower.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t start = i;
    char32_t c = toolshelf::NextFolded(text, i);
    if (i - start == 1 && c < 0x80) {
      lower += static_cast<char>(c);
    } else if (i - start == 2 && c >= 0x80 && c < 0x800) {  // every folded capital is here
      lower += static_cast<char>(0xC0 | (c >> 6));
      lower += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      lower.append(text.substr(start, i - start));
    }
  }
  return lower;
}

}  // namespace String
