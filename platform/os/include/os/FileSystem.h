#pragma once

#include "os/Api.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace os {

// The platform's file names ignore case and use "\" as separator; stored data and the suite's own
// code rely on both. Every file open and existence test goes through ResolvePath: it turns "\" into
// "/" and, where the exact spelling does not exist, finds each component without regard to case.
// A path that cannot be resolved comes back with the separators converted and is otherwise unchanged.
OS_API std::string ResolvePath(std::string_view path);
// The path with every "\\" turned into "/".
OS_API std::string WithSlashes(std::string_view path);

OS_API bool FileExists(std::string_view path);  // a file or a folder
OS_API bool IsDirectory(std::string_view path);
OS_API bool IsRegularFile(std::string_view path);

// fopen through ResolvePath. For a write mode the folder part is resolved and the name kept as given
// when no file of that name exists in any case.
OS_API std::FILE* OpenFile(std::string_view path, const char* mode);

// Reads a whole file; false when it cannot be opened or read.
OS_API bool ReadFile(std::string_view path, std::string& content);

// Writes a whole file atomically: a temporary file beside the target, then a rename. The old file
// stays as it was when anything fails.
OS_API bool WriteFileAtomic(std::string_view path, std::string_view content);

// Creates a folder and its missing parents.
OS_API bool CreateDirectories(std::string_view path);

// Case-insensitive comparison of ASCII letters, as the platform's file names and registry keys do.
OS_API bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace os
