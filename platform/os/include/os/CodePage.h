#pragma once

#include "os/Api.h"

#include <string>
#include <string_view>

namespace os {

// Code pages named by the platform's numbers.
enum : int {
  CP_UTF16LE = 1200,
  CP_UTF16BE = 1201,
  CP_OEM_US = 437,
  CP_OEM_LATIN1 = 850,
  CP_UTF8 = 65001,
};

// The platform's "system ANSI code page" and "OEM code page" as this installation fixes them.
constexpr int kAnsiCodePage = 1252;
constexpr int kOemCodePage = 850;

// True for the code pages the conversions know: 437, 850, 1200, 1201, 1250-1254, 1257, 65001.
OS_API bool IsKnownCodePage(int codePage);

// Converts bytes in a code page to UTF-8. Invalid input is not an error: each byte sequence that
// cannot be converted becomes U+FFFD, so the result is always valid UTF-8. ok (when given) tells
// whether everything converted cleanly.
OS_API std::string ToUtf8(std::string_view bytes, int codePage, bool* ok = nullptr);

// Converts UTF-8 to a code page. Characters the code page lacks become '?'; ok tells whether all
// converted.
OS_API std::string FromUtf8(std::string_view utf8, int codePage, bool* ok = nullptr);

// UTF-16 (host order code units) to and from UTF-8; lone surrogates become U+FFFD.
OS_API std::string Utf16ToUtf8(std::u16string_view text, bool* ok = nullptr);
OS_API std::u16string Utf8ToUtf16(std::string_view text, bool* ok = nullptr);

// UTF-8 to code points and back. Each byte of a broken sequence becomes U+FFFD; code points UTF-8
// cannot carry (surrogates, beyond U+10FFFF) become U+FFFD.
OS_API std::u32string Utf8ToUtf32(std::string_view text);
OS_API std::string Utf32ToUtf8(std::u32string_view text);
OS_API void AppendUtf8(std::string& out, char32_t codePoint);

// Whether text is well-formed UTF-8 (no overlong forms, no surrogates); fast on ASCII runs.
OS_API bool IsValidUtf8(std::string_view text);

// Letter case and classes by Unicode character (the simple mappings of Unicode), whatever the
// process locale says.
OS_API char32_t UpperCodePoint(char32_t c);
OS_API bool IsLetterCodePoint(char32_t c);
OS_API bool IsLetterOrDigitCodePoint(char32_t c);
// UTF-8 text in capitals, character by character ("Grün" gives "GRÜN"); bytes of broken sequences
// stay as they are.
OS_API std::string ToUpperUtf8(std::string_view text);
// Equal without regard to case, character by character ("Grün" and "GRÜN", "ß" and "ẞ").
OS_API bool EqualNoCaseUtf8(std::string_view a, std::string_view b);

}  // namespace os
