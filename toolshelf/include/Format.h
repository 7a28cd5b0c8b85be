#pragma once

#include "StringEx.h"
#include "ToolshelfApi.h"

#include <cstdarg>
#include <exception>
#include <string>

namespace toolshelf {
// The text of a format and its argument list; empty for a null or empty format.
TOOLSHELF_API std::string FormatV(const char* format, va_list args);
}  // namespace toolshelf

// printf-style texts. Arguments for "%s" are UTF-8 texts.
TOOLSHELF_API CStringEx sformat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The format is the string of that id in the current language module.
TOOLSHELF_API CStringEx sformat(unsigned int id, ...);

// A string built from a format and its arguments; empty for a null or empty format.
class TOOLSHELF_API CStringFormat : public std::string {
 public:
  explicit CStringFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// Shows an exception's message (at most 127 bytes of it) with the source file and line in an error
// box: "Error: %s\nFile: %s\nLine: %u".
TOOLSHELF_API void ReportException(const std::exception* e, const char* file, int line);
