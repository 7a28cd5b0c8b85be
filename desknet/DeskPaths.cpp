/*
 * Takes paths apart, joins and normalises them as plain text, without asking the file system, and
 * offers two printf-like formatters. Splitting and joining accept both slashes, while the UNC test
 * and the ".." step look for backslashes alone. NormalisePath therefore converts the slashes
 * first, then trims, collapses and resolves.
 */
#include "DeskPaths.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace desknet {

namespace {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

bool IsBlank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Where the folder part of a path ends (after its last separator) and where the drive ends.
std::size_t DriveLength(const std::string& path) {
  return path.size() > 1 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])) ? 2 : 0;
}

std::size_t NameStart(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  // With no separator the name starts after the drive: "C:a.txt" gives 2, and "a.txt" gives 0.
  return slash == std::string::npos ? DriveLength(path) : slash + 1;
}

std::string FormatV(const char* format, va_list args) {
  va_list copy;
  // The measuring pass uses up its argument list, so it runs on a copy and args stays fresh for
  // the real pass.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// Replaces every occurrence of what from the third character on until none is left.
void ReplaceFromThird(std::string& path, const std::string& what, const std::string& with) {
  // Starting at index 2 spares the leading "\\" of a UNC path. Each round searches from there
  // again, so a run of three backslashes shrinks to two and then to one. The loop ends only if the
  // replacement does not contain the searched text.
  for (std::size_t at; path.size() > 2 && (at = path.find(what, 2)) != std::string::npos;)
    path.replace(at, what.size(), with);
}

}  // namespace

void TrimPath(std::string& path) {
  std::size_t first = 0;
  while (first < path.size() && IsBlank(path[first])) ++first;
  path.erase(0, first);
  while (!path.empty() && (IsSeparator(path.back()) || IsBlank(path.back()))) path.pop_back();
}

bool IsUncPath(const std::string& path) {
  return path.size() > 1 && path[0] == '\\' && path[1] == '\\';
}

bool IsAbsolutePath(const std::string& path) {
  return path.size() > 1 && (DriveLength(path) == 2 || IsUncPath(path));
}

std::string GetFileNameWithExt(const std::string& path) {
  return path.substr(NameStart(path));
}

std::string GetFileTitle(const std::string& path) {
  const std::string name = GetFileNameWithExt(path);
  const std::size_t dot = name.rfind('.');
  // Only the last extension goes: "a.b.dwg" gives "a.b".
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string GetDirectory(const std::string& path) {
  // The folder keeps its closing separator, so folder and file name put together give the path
  // back.
  return path.substr(0, NameStart(path));
}

std::string JoinPath(const std::string& base, const std::string& tail) {
  if (base.empty()) return tail;
  if (tail.empty()) return base;
  // Exactly one of two meeting separators is dropped: "a\" and "\b" give "a\b".
  if (IsSeparator(base.back())) return base + (IsSeparator(tail.front()) ? tail.substr(1) : tail);
  return IsSeparator(tail.front()) ? base + tail : base + '\\' + tail;
}

void ReplaceDirectory(std::string& path, const std::string& folder) {
  path = JoinPath(folder, GetFileNameWithExt(path));
}

void NormalisePath(std::string& path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  TrimPath(path);
  ReplaceFromThird(path, "\\\\", "\\");
  ReplaceFromThird(path, "\\.\\", "\\");
  ReplaceFromThird(path, " \\", "\\");
  ReplaceFromThird(path, "\\ ", "\\");
  for (;;) {
    const std::size_t at = path.find("\\..");
    if (at == std::string::npos) return;
    // For "C:\a\b\..\c" the part before is "C:\a\b", its folder "C:\a\", and joined with "\c" it
    // gives "C:\a\c". Each round removes one "\..", so the loop ends.
    const std::string before = path.substr(0, at);
    std::string folder = GetDirectory(before);
    // A root (or nothing) above: this "\.." and the rest stay.
    const bool uncServer = IsUncPath(folder) && folder.find('\\', 2) == folder.size() - 1;
    // In "\\server\share\.." the folder is "\\server\", and going up would lose the share.
    if (folder.empty() || folder == "\\" || uncServer) return;
    path = JoinPath(folder, path.substr(at + 3));
  }
}

std::string NormalisedCopy(const std::string& path) {
  std::string copy = path;
  NormalisePath(copy);
  return copy;
}

std::string AppendChar(const std::string& text, char c) {
  return text + c;
}

std::string FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = format ? FormatV(format, args) : std::string();
  va_end(args);
  return text;
}

std::string FormatStringOrEmpty(const char* format, ...) {
  if (!format || !*format) return {};
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return text;
}

}  // namespace desknet
