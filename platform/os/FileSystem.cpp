#include "os/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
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

namespace {
size_t PageSize() {
  static const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}
}  // namespace

bool MappedFile::Map(int fd, size_t populateBelow) {
  Clear();
  const int error = errno;
  struct stat st;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    const auto size = static_cast<size_t>(st.st_size);
    const size_t length = (size / PageSize() + 1) * PageSize();
    void* region = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region != MAP_FAILED) {
      const int flags = MAP_PRIVATE | MAP_FIXED | (size < populateBelow ? MAP_POPULATE : 0);
      if (::mmap(region, size, PROT_READ, flags, fd, 0) != MAP_FAILED) {
        map_ = static_cast<char*>(region);
        size_ = size;
        length_ = length;
      } else {
        ::munmap(region, length);
      }
    }
  }
  errno = error;
  return map_ != nullptr;
}

bool MappedFile::Map(std::string_view path, size_t populateBelow) {
  Clear();
  const int error = errno;
  if (std::FILE* file = OpenFile(path, "rb")) {
    Map(::fileno(file), populateBelow);
    std::fclose(file);
  }
  errno = error;
  return map_ != nullptr;
}

void MappedFile::Release(const char* upto) {
  if (!map_ || upto <= map_) return;
  const size_t bytes = std::min(static_cast<size_t>(upto - map_), size_) / PageSize() * PageSize();
  if (bytes) ::madvise(map_, bytes, MADV_DONTNEED);
}

void MappedFile::Clear() {
  if (map_) ::munmap(map_, length_);
  map_ = nullptr;
  size_ = length_ = 0;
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

namespace {

// Creates the temporary file of an atomic writer with the permissions a new file gets (0666 less the
// umask, or what the folder's default ACL says) and locks it; a name ending in "XXXXXX" is made
// unique. The lock tells RemoveLeftoverTempFiles that a writer is still at work; a file such a
// cleaner removed between the creation and the lock is made again.
int CreateLockedTemp(std::string& path) {
  thread_local std::mt19937_64 random{std::random_device{}() ^ (static_cast<uint64_t>(::getpid()) << 32)};
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const bool unique = path.size() >= 6 && path.compare(path.size() - 6, 6, "XXXXXX") == 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (unique) {
      for (size_t i = path.size() - 6; i < path.size(); ++i) path[i] = kLetters[random() % 62];
    } else {
      ::unlink(path.c_str());  // left by an earlier writer of this name
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST && (unique || attempt < 2)) continue;
      return -1;
    }
    struct stat opened, now;
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &now) == 0 &&
        opened.st_ino == now.st_ino && opened.st_dev == now.st_dev)
      return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

// The name of an atomic writer's temporary file: "<name>.tmp" and six letters or digits.
bool IsAtomicTempName(std::string_view name) {
  constexpr std::string_view kTmp = ".tmp";
  if (name.size() <= kTmp.size() + 6) return false;
  if (name.substr(name.size() - 6 - kTmp.size(), kTmp.size()) != kTmp) return false;
  return std::all_of(name.end() - 6, name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string_view path) : AtomicFileWriter(path, {}) {}

AtomicFileWriter::AtomicFileWriter(std::string_view path, std::string_view tempPath) {
  target_ = WithSlashes(path);
  if (target_.empty()) {
    error_ = ENOENT;
    return;
  }
  if (!Exists(target_)) {
    size_t slash = target_.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
      target_ = ResolvePath(target_.substr(0, slash)) + target_.substr(slash);
  } else {
    target_ = ResolvePath(target_);
  }
  temp_ = tempPath.empty() ? target_ + ".tmpXXXXXX" : std::string(tempPath);
  fd_ = CreateLockedTemp(temp_);
  ok_ = fd_ >= 0;
  if (!ok_) error_ = errno;
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ < 0) return;
  ::unlink(temp_.c_str());  // while still locked: no cleaner takes it for its own
  ::close(fd_);
}

bool AtomicFileWriter::Write(std::string_view piece) {
  const char* data = piece.data();
  size_t left = piece.size();
  while (ok_ && left > 0) {
    ssize_t written = ::write(fd_, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      ok_ = false;
      break;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return ok_;
}

void AtomicFileWriter::SetMode(uint32_t mode) {
  mode_ = static_cast<int>(mode & 07777);
}

bool AtomicFileWriter::Fail(int error) {
  error_ = error ? error : EIO;
  if (fd_ >= 0) {
    ::unlink(temp_.c_str());
    ::close(fd_);
    fd_ = -1;
  }
  ok_ = false;
  return false;
}

bool AtomicFileWriter::Commit(const std::function<bool()>& beforeReplace) {
  if (fd_ < 0) return Fail(error_ ? error_ : ENOENT);
  if (!ok_) return Fail(error_);
  if (::fsync(fd_) != 0) return Fail(errno);
  struct stat old;
  const bool exists = ::stat(target_.c_str(), &old) == 0;
  if (exists) {
    // A file the process may not write is not replaced behind its owner's back.
    if (mode_ < 0 && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return Fail(errno);
    // Owner and group before the mode: changing them clears the set-id bits. A file that cannot
    // keep them is not replaced: its owner and group would lose their rights to it.
    struct stat mine;
    if (::fstat(fd_, &mine) != 0) return Fail(errno);
    if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
        ::fchown(fd_, old.st_uid, old.st_gid) != 0)
      (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);  // the group alone, where a member
    if (::fstat(fd_, &mine) != 0) return Fail(errno);
    if (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) return Fail(EPERM);
  }
  if (exists || mode_ >= 0) {
    const mode_t mode = mode_ >= 0 ? static_cast<mode_t>(mode_) : old.st_mode & 07777;
    struct stat now;
    if (::fchmod(fd_, mode) != 0) return Fail(errno);
    if (::fstat(fd_, &now) != 0 || (now.st_mode & 07777) != mode) return Fail(EPERM);
  }
  if (beforeReplace) {
    errno = 0;
    if (!beforeReplace()) return Fail(errno);
  }
  // Renamed while still locked, so no cleaner removes it first.
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return Fail(errno);
  ::close(fd_);
  fd_ = -1;
  ok_ = false;
  error_ = 0;
  return true;
}

bool WriteFileAtomic(std::string_view path, std::string_view content) {
  AtomicFileWriter file(path);
  file.Write(content);
  if (file.Commit()) return true;
  errno = file.Error();
  return false;
}

bool RemoveAbandonedTempFile(std::string_view file) {
  const std::string path(file);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened, now;
  // A writer at work holds the lock; only a regular file still at its name is removed.
  const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
                       S_ISREG(opened.st_mode) && ::lstat(path.c_str(), &now) == 0 &&
                       opened.st_ino == now.st_ino && opened.st_dev == now.st_dev &&
                       ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

int RemoveLeftoverTempFiles(std::string_view folder) {
  const std::string dir = ResolvePath(folder);
  DIR* stream = ::opendir(dir.c_str());
  if (!stream) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(stream))
    if (IsAtomicTempName(entry->d_name) && RemoveAbandonedTempFile(dir + "/" + entry->d_name)) ++removed;
  ::closedir(stream);
  return removed;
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
