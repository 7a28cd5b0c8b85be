#include "os/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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

namespace {

// The one whole-file read: the rest of an open file from its position into storage that resize(n)
// makes at least n bytes long, keeping what it holds, and returns. Sized from the file (plus one
// byte, so the end is seen without a second buffer); a file that grew meanwhile, or a pipe, doubles
// it. The bytes read in size; false on a read error or when more than limit bytes remain.
template <typename Resize>
bool ReadRest(std::FILE* file, size_t limit, size_t& size, Resize resize) {
  size_t capacity = 0;
  struct stat st;
  if (::fstat(::fileno(file), &st) == 0 && S_ISREG(st.st_mode)) {
    const long at = std::ftell(file);
    const auto total = static_cast<size_t>(st.st_size);
    const size_t from = at > 0 ? static_cast<size_t>(at) : 0;
    capacity = total > from ? total - from : 0;
    if (capacity > limit) {
      errno = EFBIG;
      return false;
    }
  }
  capacity = capacity < 4095 ? 4096 : capacity + 1;
  char* data = resize(capacity);
  size = 0;
  for (;;) {
    size += std::fread(data + size, 1, capacity - size, file);
    if (size > limit) {
      errno = EFBIG;
      return false;
    }
    if (size < capacity) break;
    capacity *= 2;
    data = resize(capacity);
  }
  return !std::ferror(file);
}

}  // namespace

bool FileBytes::Read(std::FILE* file, size_t limit) {
  if (!file) return false;
  std::unique_ptr<char[]> buffer;
  size_t held = 0, size = 0;
  // One byte more than asked for: the terminating zero.
  auto resize = [&](size_t n) {
    auto bigger = std::make_unique_for_overwrite<char[]>(n + 1);
    if (held) std::memcpy(bigger.get(), buffer.get(), held);
    buffer = std::move(bigger);
    held = n;
    return buffer.get();
  };
  if (!ReadRest(file, limit, size, resize)) return false;
  buffer[size] = '\0';
  data_ = std::move(buffer);
  offset_ = 0;
  size_ = size;
  return true;
}

bool FileBytes::Read(std::string_view path) {
  std::FILE* file = OpenFile(path, "rb");
  if (!file) return false;
  const bool ok = Read(file);
  const int error = errno;
  std::fclose(file);
  errno = error;
  return ok;
}

void FileBytes::RemovePrefix(size_t n) {
  n = std::min(n, size_);
  offset_ += n;
  size_ -= n;
}

void FileBytes::Clear() {
  data_.reset();
  offset_ = size_ = 0;
}

bool ReadFile(std::string_view path, std::string& content) {
  std::FILE* file = OpenFile(path, "rb");
  if (!file) return false;
  std::string data;
  size_t size = 0;
  const bool ok = ReadRest(file, SIZE_MAX, size, [&](size_t n) {
    data.resize(n);
    return data.data();
  });
  const int error = errno;
  std::fclose(file);
  errno = error;
  if (!ok) return false;
  data.resize(size);
  content = std::move(data);
  return true;
}

AtomicFileWriter::AtomicFileWriter(std::string_view path) {
  target_ = WithSlashes(path);
  if (target_.empty()) return;
  if (!Exists(target_)) {
    size_t slash = target_.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
      target_ = ResolvePath(target_.substr(0, slash)) + target_.substr(slash);
  } else {
    target_ = ResolvePath(target_);
  }
  temp_ = target_ + ".tmpXXXXXX";
  fd_ = ::mkstemp(temp_.data());
  ok_ = fd_ >= 0;
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(temp_.c_str());
}

bool AtomicFileWriter::Write(std::string_view piece) {
  const char* data = piece.data();
  size_t left = piece.size();
  while (ok_ && left > 0) {
    ssize_t written = ::write(fd_, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      ok_ = false;
      break;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return ok_;
}

bool AtomicFileWriter::Commit() {
  if (fd_ < 0) return false;
  bool ok = ok_;
  if (ok && ::fsync(fd_) != 0) ok = false;
  // Keep the permissions an existing target had; new files get the usual 0666 & ~umask.
  struct stat st;
  if (ok && ::stat(target_.c_str(), &st) == 0) {
    ::fchmod(fd_, st.st_mode & 07777);
  } else if (ok) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
  }
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp_.c_str());
  ok_ = false;
  return ok;
}

bool WriteFileAtomic(std::string_view path, std::string_view content) {
  AtomicFileWriter file(path);
  file.Write(content);
  return file.Commit();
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
