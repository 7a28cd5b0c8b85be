#pragma once

#include "cad/Api.h"

#include <string_view>

namespace cad {

// The platform's wildcard match: # a digit, @ a letter, . a character that is neither, * any sequence,
// ? one character, ~ (first) negates the pattern, [...] one of, [~...] none of, ` escapes, ","
// separates alternatives. Case-sensitive. Text and pattern are UTF-8 and matched by character: ? is one
// character, @ a letter of any script. RTNORM on a match, RTERROR otherwise.
CAD_API int wcMatch(std::string_view text, std::string_view pattern);

}  // namespace cad
