#pragma once

#include <cstdarg>
#include <string>

namespace toolshelf {

// printf-style text from a format and its argument list; empty for a null, empty or bad format.
std::string FormatV(const char* format, va_list args);

}  // namespace toolshelf
