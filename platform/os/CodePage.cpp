#include "os/CodePage.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace os {
namespace {

const char* IconvName(int codePage) {
  switch (codePage) {
    case 437:
      return "CP437";
    case 850:
      return "CP850";
    case 1200:
      return "UTF-16LE";
    case 1201:
      return "UTF-16BE";
    case 1250:
      return "CP1250";
    case 1251:
      return "CP1251";
    case 1252:
      return "CP1252";
    case 1253:
      return "CP1253";
    case 1254:
      return "CP1254";
    case 1257:
      return "CP1257";
    case 65001:
      return "UTF-8";
    default:
      return nullptr;
  }
}

// Units of one character of the source encoding to skip when a sequence cannot be converted.
size_t SkipWidth(int codePage) {
  return codePage == 1200 || codePage == 1201 ? 2 : 1;
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts in; on a sequence it cannot convert it writes replacement and skips skip bytes.
  std::string Run(std::string_view in, std::string_view replacement, size_t skip, bool& clean) {
    std::string out;
    out.reserve(in.size() * 2 + 4);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buffer[4096];
    clean = true;
    while (srcLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (r == static_cast<size_t>(-1)) {
        if (errno == E2BIG) continue;
        clean = false;
        out.append(replacement);
        size_t n = std::min(skip, srcLeft);
        src += n;
        srcLeft -= n;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    return out;
  }

 private:
  iconv_t cd_;
};

// Length of the valid UTF-8 sequence at s[i], 0 when invalid.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  size_t len;
  unsigned cp;
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  return len;
}

// Calls onChar for each code point of well-formed UTF-8, onByte for each byte of a broken sequence.
template <class OnChar, class OnByte>
void ForEachCodePoint(std::string_view text, OnChar onChar, OnByte onByte) {
  for (size_t i = 0; i < text.size();) {
    const size_t len = Utf8SequenceLength(text, i);
    if (len == 0) {
      onByte(text[i++]);
      continue;
    }
    char32_t cp = static_cast<unsigned char>(text[i]);
    if (len > 1) {
      cp &= (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    onChar(cp);
    i += len;
  }
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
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

bool IsValidUtf8(std::string_view text) {
  const char* data = text.data();
  size_t size = text.size();
  for (size_t i = 0; i < size;) {
    // Skip ASCII eight bytes at a time.
    while (i + 8 <= size) {
      uint64_t word;
      std::memcpy(&word, data + i, 8);
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= size) break;
    if (static_cast<unsigned char>(data[i]) < 0x80) {
      ++i;
      continue;
    }
    size_t len = Utf8SequenceLength(text, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::u32string Utf8ToUtf32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  ForEachCodePoint(
      text, [&](char32_t c) { out += c; }, [&](char) { out += U'\uFFFD'; });
  return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) AppendUtf8(out, cp);
  return out;
}

bool IsKnownCodePage(int codePage) {
  return IconvName(codePage) != nullptr;
}

std::string ToUtf8(std::string_view bytes, int codePage, bool* ok) {
  bool clean = true;
  std::string result;
  if (codePage == CP_UTF8 && IsValidUtf8(bytes)) {
    result.assign(bytes);
  } else if (codePage == CP_UTF8) {
    // Replace broken sequences.
    result.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
      size_t len = Utf8SequenceLength(bytes, i);
      if (len == 0) {
        result += "\xEF\xBF\xBD";
        clean = false;
        ++i;
      } else {
        result.append(bytes.substr(i, len));
        i += len;
      }
    }
  } else if (codePage == CP_UTF16LE || codePage == CP_UTF16BE) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
      units +=
          codePage == CP_UTF16LE ? static_cast<char16_t>(a | (b << 8)) : static_cast<char16_t>((a << 8) | b);
    }
    result = Utf16ToUtf8(units, &clean);
    if (bytes.size() % 2 != 0) {
      result += "\xEF\xBF\xBD";
      clean = false;
    }
  } else if (const char* name = IconvName(codePage)) {
    Converter converter("UTF-8", name);
    if (converter.Valid()) {
      result = converter.Run(bytes, "\xEF\xBF\xBD", SkipWidth(codePage), clean);
    } else {
      clean = false;
    }
  } else {
    clean = false;
    result = ToUtf8(bytes, kAnsiCodePage);
  }
  if (ok) *ok = clean;
  return result;
}

std::string FromUtf8(std::string_view utf8, int codePage, bool* ok) {
  bool clean = true;
  std::string result;
  if (codePage == CP_UTF8) {
    result = ToUtf8(utf8, CP_UTF8, &clean);
  } else if (codePage == CP_UTF16LE || codePage == CP_UTF16BE) {
    std::u16string units = Utf8ToUtf16(utf8, &clean);
    result.reserve(units.size() * 2);
    for (char16_t u : units) {
      char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
      if (codePage == CP_UTF16LE) {
        result += lo;
        result += hi;
      } else {
        result += hi;
        result += lo;
      }
    }
  } else if (const char* name = IconvName(codePage)) {
    std::string valid = ToUtf8(utf8, CP_UTF8, &clean);
    Converter converter(name, "UTF-8");
    if (converter.Valid()) {
      // An unconvertible character is skipped whole: its UTF-8 sequence length.
      std::string out;
      for (size_t i = 0; i < valid.size();) {
        size_t len = Utf8SequenceLength(valid, i);
        bool partClean = true;
        out += converter.Run(std::string_view(valid).substr(i, len), "?", len, partClean);
        if (!partClean) clean = false;
        i += len;
      }
      result = std::move(out);
    } else {
      clean = false;
    }
  } else {
    clean = false;
    result = FromUtf8(utf8, kAnsiCodePage);
  }
  if (ok) *ok = clean;
  return result;
}

std::string Utf16ToUtf8(std::u16string_view text, bool* ok) {
  bool clean = true;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;
      clean = false;
    }
    AppendUtf8(out, u);
  }
  if (ok) *ok = clean;
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text, bool* ok) {
  bool clean = true;
  std::u16string out;
  out.reserve(text.size());
  ForEachCodePoint(
      text,
      [&](char32_t cp) {
        if (cp >= 0x10000) {
          cp -= 0x10000;
          out += static_cast<char16_t>(0xD800 + (cp >> 10));
          out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
          out += static_cast<char16_t>(cp);
        }
      },
      [&](char) {
        out += u'\uFFFD';
        clean = false;
      });
  if (ok) *ok = clean;
  return out;
}

namespace {

// The C.UTF-8 character classes, fixed for the life of the process.
locale_t UnicodeCtype() {
  static const locale_t ctype = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return ctype;
}

char32_t LowerCodePoint(char32_t c) {
  if (locale_t ctype = UnicodeCtype())
    return static_cast<char32_t>(::towlower_l(static_cast<wint_t>(c), ctype));
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  return c;
}

std::string FoldCaseUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachCodePoint(
      text, [&](char32_t c) { AppendUtf8(out, LowerCodePoint(UpperCodePoint(c))); },
      [&](char byte) { out += byte; });
  return out;
}

}  // namespace

char32_t UpperCodePoint(char32_t c) {
  if (locale_t ctype = UnicodeCtype())
    return static_cast<char32_t>(::towupper_l(static_cast<wint_t>(c), ctype));
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
  return c;
}

bool IsLetterCodePoint(char32_t c) {
  if (locale_t ctype = UnicodeCtype()) return ::iswalpha_l(static_cast<wint_t>(c), ctype) != 0;
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

bool IsLetterOrDigitCodePoint(char32_t c) {
  return (c >= '0' && c <= '9') || IsLetterCodePoint(c);
}

std::string ToUpperUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachCodePoint(
      text, [&](char32_t c) { AppendUtf8(out, UpperCodePoint(c)); }, [&](char byte) { out += byte; });
  return out;
}

bool EqualNoCaseUtf8(std::string_view a, std::string_view b) {
  return a == b || FoldCaseUtf8(a) == FoldCaseUtf8(b);
}

}  // namespace os
