#pragma once

#include <cstddef>
#include <string_view>

namespace toolshelf {

// The next character of UTF-8 text at i, folded as the suite folds case; i moves past it. A byte
// that starts no valid sequence stands for itself, as a value no character has.
char32_t NextFolded(std::string_view text, size_t& i);

// Length in bytes of a match of find at the start of text, without regard to case; 0 when it does
// not match there (find must not be empty).
size_t MatchNoCaseAt(std::string_view text, std::string_view find);

// Position of the first match of find at or after start, npos when none; length gets its byte
// length.
size_t FindNoCase(std::string_view text, std::string_view find, size_t start, size_t& length);

bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace toolshelf
