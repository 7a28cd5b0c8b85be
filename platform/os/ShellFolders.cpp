#include "os/ShellFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace os {
namespace {

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

}  // namespace

std::string GetCommonProgramFilesFolder() {
  if (const char* folder = std::getenv("MVK_PROGRAM_FILES_COMMON")) return WithoutTrailingSlash(folder);
  return "/opt/Common Files";
}

std::string GetTempPath() {
  // Relative values are ignored, as the other XDG-style variables are.
  const char* folder = std::getenv("TMPDIR");
  std::string path = folder && *folder == '/' ? WithoutTrailingSlash(folder) : "/tmp";
  if (path.back() != '/') path += '/';
  return path;
}

std::string GetLocalAppDataFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
    return WithoutTrailingSlash(data);
  std::string home = HomeFolder();
  return home.empty() ? std::string() : WithoutTrailingSlash(home) + "/.local/share";
}

}  // namespace os
