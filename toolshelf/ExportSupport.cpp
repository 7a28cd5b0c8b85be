#include "ExportSupport.h"

#include "os/FileSystem.h"

#include <unistd.h>
#include <algorithm>
#include <cctype>

namespace toolshelf {

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string CutCharacters(std::string_view s, size_t n) {
  size_t characters = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && characters++ == n)
      return std::string(s.substr(0, i));
  }
  return std::string(s);
}

bool ReplaceFirstNoCase(std::string& text, std::string_view what, std::string_view by) {
  const std::string lower = LowerAscii(text), key = LowerAscii(what);
  const size_t at = lower.find(key);
  if (at == std::string::npos) return false;
  text.replace(at, what.size(), by);
  return true;
}

bool OutputReplaceable(const std::string& path) {
  const std::string resolved = os::ResolvePath(path);
  if (!os::FileExists(resolved)) return true;
  if (!os::IsRegularFile(resolved) || ::access(resolved.c_str(), W_OK) != 0) return false;
  const size_t slash = resolved.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : resolved.substr(0, slash);
  return ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace toolshelf
