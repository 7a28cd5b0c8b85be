/*
 * Reads and changes file status and permissions, and provides a lock between processes based on
 * flock. TryLock opens the file, locks it and marks it with host and process number in an extended
 * attribute; SetMode and Write then work on the held descriptor until Release closes it. Abandoned
 * reads that mark from outside to tell whether the owner has died. A FileLock holds a lock exactly
 * while fd_ is not negative.
 */
#include "os/FileLock.h"

#include "os/FileSystem.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

namespace os {

bool GetFileStatus(std::string_view path, FileStatus& status) {
  struct stat st;
  if (::stat(ResolvePath(path).c_str(), &st) != 0) return false;
  status.size = static_cast<uint64_t>(st.st_size);
  status.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  status.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  status.mode = static_cast<uint32_t>(st.st_mode & 07777);
  return true;
}

bool IsWriteProtected(std::string_view path) {
  FileStatus status;
  // Protected means that no write bit is set for anyone; a file whose status cannot be read counts
  // as not protected.
  return GetFileStatus(path, status) && (status.mode & 0222) == 0;
}

namespace {

mode_t UmaskWriteBits() {
  // umask can only be read by setting it; keep others from seeing the temporary value.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  mode_t mask = ::umask(022);
  ::umask(mask);
  // The write bits a new file would be allowed: a umask of 022 leaves 0200, one of 002 leaves
  // 0220.
  return 0222 & ~mask;
}

constexpr const char* kFileLockOwnerAttribute = "user.marvek.owner";

std::string FileLockHostName() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return {};
  return host;
}

// "<host> <process number>".
std::string FileLockOwnerMark() {
  return FileLockHostName() + " " + std::to_string(::getpid());
}

}  // namespace

bool SetWriteProtected(std::string_view path, bool protect) {
  std::string resolved = ResolvePath(path);
  struct stat st;
  if (::stat(resolved.c_str(), &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
  // Earlier write bits are not remembered: 0664 becomes 0444, and lifting the protection under
  // umask 022 gives 0644. The owner's bit is added whatever the umask says.
  mode = protect ? (mode & ~0222) : (mode | UmaskWriteBits() | S_IWUSR);
  return ::chmod(resolved.c_str(), mode) == 0;
}

FileLock::~FileLock() {
  Release(false);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
  // Leaves the source without a descriptor, so that its destructor does not close the one taken
  // over.
  other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release(false);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

FileLock::Result FileLock::TryLock(std::string_view path, bool create) {
  // A lock already held is given up first, even if the new attempt then fails.
  Release(false);
  std::string resolved = ResolvePath(path);
  for (int attempt = 0; attempt < 8; ++attempt) {
    // O_CLOEXEC keeps the descriptor out of programs started by exec; an inherited copy would keep
    // the lock held after this process closes its own.
    int fd = ::open(resolved.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    if (fd < 0) return errno == ENOENT ? kMissing : kError;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // Saved before close, which may change errno.
      int error = errno;
      ::close(fd);
      return error == EWOULDBLOCK ? kBusy : kError;
    }
    // The holder before us may have removed the file between our open and our lock: then we lock a
    // file nobody else can see, and must try again with the one at the path.
    struct stat opened, current;
    if (::fstat(fd, &opened) == 0 && ::stat(resolved.c_str(), &current) == 0 &&
        opened.st_ino == current.st_ino && opened.st_dev == current.st_dev) {
      fd_ = fd;
      path_ = resolved;
      // The mark is only an aid: where attributes are not supported the lock still counts, and
      // Abandoned answers false.
      const std::string owner = FileLockOwnerMark();
      (void)::fsetxattr(fd, kFileLockOwnerAttribute, owner.data(), owner.size(), 0);
      return kTaken;
    }
    ::close(fd);
    // The file that was opened is no longer the one at the path; without create this counts as
    // missing, otherwise the next round may create a new one.
    if (!create) return kMissing;
  }
  return kError;
}

// Answers true only if the mark names this host, its process is gone and the lock can be taken;
// every doubt gives false. The result describes one moment, since the probing lock is dropped
// before returning.
bool FileLock::Abandoned(std::string_view path) {
  const std::string resolved = ResolvePath(path);
  char mark[300];
  const ssize_t size = ::getxattr(resolved.c_str(), kFileLockOwnerAttribute, mark, sizeof mark - 1);
  if (size <= 0) return false;
  const std::string_view text(mark, static_cast<size_t>(size));
  // Splits at the last blank: "box 4711" gives host "box" and process 4711.
  const size_t blank = text.rfind(' ');
  const std::string host = FileLockHostName();
  if (host.empty() || blank == std::string_view::npos || text.substr(0, blank) != host) return false;
  char* end = nullptr;
  const std::string digits(text.substr(blank + 1));
  const long pid = std::strtol(digits.c_str(), &end, 10);
  if (pid <= 0 || *end != 0 || pid == ::getpid()) return false;
  // Signal 0 sends nothing and only tests for the process. Only ESRCH proves it gone; a refusal
  // for lack of rights means it exists.
  if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return false;
  // Nobody holds it: a new holder of the same process number would have marked it anew.
  const int fd = ::open(resolved.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

bool FileLock::SetMode(uint32_t mode) {
  return fd_ >= 0 && ::fchmod(fd_, static_cast<mode_t>(mode & 07777)) == 0;
}

// Replaces the whole content in place. The file is emptied first, so a failure midway leaves it
// empty or partly written.
bool FileLock::Write(std::string_view bytes) {
  if (fd_ < 0 || ::ftruncate(fd_, 0) != 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked, so the next one continues at the offset reached.
    ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void FileLock::Release(bool removeFile) {
  if (fd_ < 0) return;
  // Removed while the lock is still held: after closing, another process could have locked the
  // file, and its file would be deleted.
  if (removeFile) ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace os
