#pragma once

#include "os/Api.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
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

// A whole file's bytes, read at once into memory of the file's size that is not cleared first, and
// followed by a zero byte that is not part of the file (text parsers may stop at it). A file that
// grows while it is read is read to its end. The one whole-file read of the suite: ReadFile is made
// of it.
class OS_API FileBytes {
 public:
  // False when the file cannot be opened or read (errno tells why); the bytes read before are kept
  // then. A folder cannot be read.
  bool Read(std::string_view path);
  // The rest of an open file from its position; false also when more than limit bytes remain.
  bool Read(std::FILE* file, size_t limit = SIZE_MAX);

  const char* data() const { return data_ ? data_.get() + offset_ : ""; }
  char* data() { return data_ ? data_.get() + offset_ : nullptr; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {data(), size_}; }
  // Drops the first n bytes (a byte-order mark) without moving the rest.
  void RemovePrefix(size_t n);
  void Clear();

 private:
  std::unique_ptr<char[]> data_;
  size_t offset_ = 0;  // bytes dropped at the front
  size_t size_ = 0;
};

// A regular file's bytes mapped read-only: the page cache's pages are read where they are, without a
// copy into fresh memory and that memory's page faults. An anonymous page behind the file's pages holds
// a zero byte, so the bytes end in a zero as FileBytes' do. A file cut short by another process while it
// is mapped ends the program (SIGBUS) when the pages cut off are read.
class OS_API MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { Clear(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // False, nothing mapped and errno untouched, for what is not a regular file of at least one byte or
  // cannot be mapped. A file smaller than populateBelow has its pages read in at once (one call instead
  // of a page fault for every few pages; SIZE_MAX: every file, 0: none).
  bool Map(int fd, size_t populateBelow);
  bool Map(std::string_view path, size_t populateBelow);

  bool mapped() const { return map_ != nullptr; }
  const char* data() const { return map_; }
  size_t size() const { return size_; }
  std::string_view view() const { return {map_, size_}; }
  // The whole pages before upto are given back; read again, they come from the file anew.
  void Release(const char* upto);
  void Clear();

 private:
  char* map_ = nullptr;
  size_t size_ = 0;
  size_t length_ = 0;  // the mapping, the zero page after the file included
};

// Writes a whole file atomically: a temporary file beside the target, then a rename. The old file
// stays as it was when anything fails. The new file keeps the old file's permission bits, owner and
// group; a file that did not exist takes the umask. Replacing a file the process may not write, or
// whose permission bits, owner or group cannot be given to the new file, fails (errno EACCES or
// EPERM) and leaves the old file.
OS_API bool WriteFileAtomic(std::string_view path, std::string_view content);

// The same in pieces, for texts too big to make whole first: Commit renames the temporary file over
// the target. Without Commit, or when a piece failed, the temporary file is removed and the target
// stays as it was. While the writer lives it holds a lock on its temporary file, so
// RemoveLeftoverTempFiles leaves it alone.
class OS_API AtomicFileWriter {
 public:
  // The temporary file is "<target>.tmpXXXXXX".
  explicit AtomicFileWriter(std::string_view path);
  // A temporary file of its own path: a name ending in "XXXXXX" is made unique; any other name is a
  // fixed one, and what an earlier writer left under it is replaced.
  AtomicFileWriter(std::string_view path, std::string_view tempPath);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool Write(std::string_view piece);
  // For writers that fill the temporary file themselves, by name or through a stream of their own.
  const std::string& TempPath() const { return temp_; }
  int Descriptor() const { return fd_; }
  const std::string& Target() const { return target_; }

  // The permission bits the new file gets in place of the old file's, by a caller that answers for
  // the right to replace the target (a database under its edit lock keeps the lock's protection).
  void SetMode(uint32_t mode);

  // beforeReplace runs when the new file is complete and has its permissions, just before it
  // replaces the target (a backup of the old file is made there); false from it keeps the old file.
  bool Commit(const std::function<bool()>& beforeReplace = {});
  // The errno of the step that failed (0 after a good commit).
  int Error() const { return error_; }

 private:
  bool Fail(int error);

  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool ok_ = false;
  int error_ = 0;
  int mode_ = -1;  // SetMode's, or -1: the old file's
};

// Removes the temporary files that atomic writers left in a folder ("<name>.tmpXXXXXX") when their
// process ended before the commit; the file of a writer still at work stays. Gives the number
// removed.
OS_API int RemoveLeftoverTempFiles(std::string_view folder);
// Removes one atomic writer's temporary file (of any name) unless its writer is still at work.
OS_API bool RemoveAbandonedTempFile(std::string_view path);

// Creates a folder and its missing parents.
OS_API bool CreateDirectories(std::string_view path);

// Case-insensitive comparison of ASCII letters, as the platform's file names and registry keys do.
OS_API bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace os
