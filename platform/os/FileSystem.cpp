#include "os/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace os {

std::string WithSlashes(std::string_view path) {
  std::string result(path);
  for (char& c : result)
    if (c == '\\') c = '/';
  return result;
}

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 || ::stat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name without regard to case; empty when none.
std::string FindEntryNoCase(const std::string& folder, std::string_view name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string found;
  while (dirent* entry = ::readdir(dir)) {
    if (EqualNoCase(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::string ResolvePath(std::string_view path) {
  std::string plain = WithSlashes(path);
  if (plain.empty() || Exists(plain)) return plain;

  // Walk the components; keep the exact spelling where it exists, else look for one in other case.
  std::string resolved;
  size_t pos = 0;
  if (plain[0] == '/') {
    resolved = "/";
    pos = 1;
  }
  while (pos <= plain.size()) {
    size_t next = plain.find('/', pos);
    if (next == std::string::npos) next = plain.size();
    std::string_view part(plain.data() + pos, next - pos);
    if (!part.empty()) {
      std::string candidate = resolved + std::string(part);
      if (!Exists(candidate)) {
        std::string match = FindEntryNoCase(resolved, part);
        if (match.empty()) return plain;  // nothing of that name: keep the caller's spelling
        candidate = resolved + match;
      }
      resolved = candidate;
    }
    if (next < plain.size()) {
      if (resolved.empty() || resolved.back() != '/') resolved += '/';
    }
    pos = next + 1;
  }
  return resolved;
}

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  struct stat st;
  return ::stat(ResolvePath(path).c_str(), &st) == 0;
}

bool IsDirectory(std::string_view path) {
  if (path.empty()) return false;
  struct stat st;
  return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(std::string_view path) {
  if (path.empty()) return false;
  struct stat st;
  return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::FILE* OpenFile(std::string_view path, const char* mode) {
  std::string resolved = ResolvePath(path);
  if (!Exists(resolved) && mode && (mode[0] == 'w' || mode[0] == 'a')) {
    // A new file: resolve the folder and keep the name as given.
    size_t slash = resolved.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
      resolved = ResolvePath(resolved.substr(0, slash)) + resolved.substr(slash);
  }
  return std::fopen(resolved.c_str(), mode);
}

bool ReadFile(std::string_view path, std::string& content) {
  std::FILE* file = OpenFile(path, "rb");
  if (!file) return false;
  std::string data;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.append(buffer, n);
  bool ok = !std::ferror(file);
  std::fclose(file);
  if (ok) content = std::move(data);
  return ok;
}

bool WriteFileAtomic(std::string_view path, std::string_view content) {
  std::string target = WithSlashes(path);
  if (target.empty()) return false;
  if (!Exists(target)) {
    size_t slash = target.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
      target = ResolvePath(target.substr(0, slash)) + target.substr(slash);
  } else {
    target = ResolvePath(target);
  }
  std::string temp = target + ".tmpXXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  const char* data = content.data();
  size_t left = content.size();
  bool ok = true;
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  // Keep the permissions an existing target had; new files get the usual 0666 & ~umask.
  struct stat st;
  if (ok && ::stat(target.c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);
  } else if (ok) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool CreateDirectories(std::string_view path) {
  std::string plain = WithSlashes(path);
  if (plain.empty()) return false;
  if (IsDirectory(plain)) return true;
  size_t pos = plain[0] == '/' ? 1 : 0;
  while (true) {
    size_t next = plain.find('/', pos);
    std::string prefix = plain.substr(0, next);
    if (!prefix.empty() && !IsDirectory(prefix)) {
      std::string resolvedParent;
      size_t slash = prefix.find_last_of('/');
      std::string create = prefix;
      if (slash != std::string::npos && slash > 0)
        create = ResolvePath(prefix.substr(0, slash)) + prefix.substr(slash);
      if (::mkdir(create.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  return IsDirectory(plain);
}

}  // namespace os
