#pragma once

#include "os/Api.h"

#include <string>

namespace os {

// Upper and lower case of the ASCII letters only; every other byte, UTF-8 included, stays.
OS_API std::string AsciiLower(std::string text);
OS_API std::string AsciiUpper(std::string text);

}  // namespace os
