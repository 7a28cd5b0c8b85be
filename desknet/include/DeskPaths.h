#pragma once
// Path and string helpers of the desktop network modules. Paths keep '\' (they also form registry
// keys); what they form for files passes the path layer (os::ResolvePath) where a file is opened.

#include <string>

namespace desknet {

// Leading white space off, then trailing '/', '\' and white space.
void TrimPath(std::string& path);
bool IsUncPath(const std::string& path);
// A drive letter and ':' or a UNC path.
bool IsAbsolutePath(const std::string& path);
std::string GetFileNameWithExt(const std::string& path);
std::string GetFileTitle(const std::string& path);
// Drive and folder, with the separator at the end.
std::string GetDirectory(const std::string& path);
std::string JoinPath(const std::string& base, const std::string& tail);
void ReplaceDirectory(std::string& path, const std::string& folder);
// '/' to '\', doubled separators, "\.\" and blanks beside separators removed, "\.." resolved down to
// the root (a "\.." above a root stays).
void NormalisePath(std::string& path);
std::string NormalisedCopy(const std::string& path);
std::string AppendChar(const std::string& text, char c);
// printf formatting; an empty format gives an empty text.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringOrEmpty(const char* format, ...);

}  // namespace desknet
