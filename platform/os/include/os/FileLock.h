#pragma once

#include "os/Api.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace os {

// Size, times and permission bits of a file, as far as the suite uses them.
struct FileStatus {
  uint64_t size = 0;
  int64_t modifiedNs = 0;  // last write, nanoseconds since the epoch
  int64_t changedNs = 0;   // last status change
  uint32_t mode = 0;       // permission bits
  bool operator==(const FileStatus&) const = default;
};

// False when the file's status cannot be read (no such file).
OS_API bool GetFileStatus(std::string_view path, FileStatus& status);

// The platform's read-only attribute is the file's write bits: protected means none is set.
OS_API bool IsWriteProtected(std::string_view path);
// Clears every write bit, or gives back the write bits a new file would get (the umask's).
OS_API bool SetWriteProtected(std::string_view path, bool protect);

// An exclusive advisory lock (flock) on a lock file, held while the object holds the file open. The
// lock belongs to the process: when it ends, however it ends, the lock is free again.
class OS_API FileLock {
 public:
  enum Result { kTaken, kBusy, kMissing, kError };

  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens the lock file (creating it when create is set) and takes the lock without waiting.
  // kBusy: another open file holds it; kMissing: no such file and create is not set. A lock taken
  // marks the file with this machine and process (an extended attribute, where the file system
  // keeps them), for Abandoned.
  Result TryLock(std::string_view path, bool create);
  // True when the lock file was marked by a process of this machine that no longer runs and nobody
  // holds its lock: what a process left that ended without letting go. A file of another machine,
  // of a process still running, or without a mark is not abandoned.
  static bool Abandoned(std::string_view path);
  bool Held() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

  // Replaces the lock file's content.
  bool Write(std::string_view bytes);
  // The lock file's permission bits (a lock keeps there what it must give back).
  bool SetMode(uint32_t mode);

  // Gives the lock up; with removeFile the lock file is deleted first, while still held, so no other
  // process can be left locking a file that is gone.
  void Release(bool removeFile);

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace os
