#pragma once

#include "os/Api.h"

#include <cstdint>
#include <cstdio>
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

// Writes a whole file atomically: a temporary file beside the target, then a rename. The old file
// stays as it was when anything fails.
OS_API bool WriteFileAtomic(std::string_view path, std::string_view content);

// The same in pieces, for texts too big to make whole first: Commit renames the temporary file over
// the target (keeping the target's permissions). Without Commit, or when a piece failed, the
// temporary file is removed and the target stays as it was.
class OS_API AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string_view path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool Write(std::string_view piece);
  bool Commit();

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool ok_ = false;
};

// Creates a folder and its missing parents.
OS_API bool CreateDirectories(std::string_view path);

// Case-insensitive comparison of ASCII letters, as the platform's file names and registry keys do.
OS_API bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace os
