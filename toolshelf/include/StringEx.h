#pragma once

#include "ToolshelfApi.h"

#include <string>
#include <string_view>

// A string with case-insensitive search and replace. Case folding is the suite's own: 'A' to 'Z',
// U+00C0 to U+00DE and U+0410 to U+042F fold to the code 32 above, nothing else (so Greek capitals
// and the German sharp s stay as they are). Positions are byte offsets into the UTF-8 text.
class TOOLSHELF_API CStringEx : public std::string {
 public:
  CStringEx() = default;
  CStringEx(const char* text) : std::string(text ? text : "") {}
  CStringEx(const char* text, size_t length) : std::string(text, length) {}
  CStringEx(const std::string& text) : std::string(text) {}
  CStringEx(std::string&& text) : std::string(std::move(text)) {}
  CStringEx(size_t count, char c) : std::string(count, c) {}

  // Index of the first occurrence of find at or after start; -1 when none, for a null find, a
  // negative start or a start beyond the length.
  int FindNoCase(const char* find, int start = 0) const;
  // A copy with every occurrence of find replaced (as String::ReplaceNoCase).
  CStringEx ReplacedNoCase(const char* find, const char* replacement) const;
};

namespace String {

// The first occurrence of find in text without regard to case, or null; an empty find gives text.
TOOLSHELF_API const char* FindNoCase(const char* text, const char* find);

// Replaces every occurrence of find from left to right, going on after each inserted replacement
// (so a replacement is never searched again); the number of replacements. 0 and no change for a
// null or empty find or a null replacement.
TOOLSHELF_API int ReplaceNoCase(std::string& s, const char* find, const char* replacement);

// The text with every capital folded as the comparisons above fold it; bytes that start no valid
// UTF-8 sequence are kept.
TOOLSHELF_API std::string ToLower(std::string_view text);
// Replaces every occurrence of find, left to right, never inside a replacement; an empty find
// changes nothing.
TOOLSHELF_API void ReplaceAll(std::string& text, std::string_view find, std::string_view with);

}  // namespace String
