#pragma once

namespace os {

// The character a comparison without regard to case uses: the lower case of the upper case, so that
// "ẞ" and "ß" fold alike (os::EqualNoCaseUtf8, os::MatchWildcardUtf8).
char32_t FoldCodePoint(char32_t c);

}  // namespace os
