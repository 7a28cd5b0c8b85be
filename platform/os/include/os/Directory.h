#pragma once

#include "os/Api.h"
#include "os/Clock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace os {

// File attributes keep the platform's values.
enum : uint32_t {
  FILE_ATTRIBUTE_READONLY = 0x1,
  FILE_ATTRIBUTE_HIDDEN = 0x2,
  FILE_ATTRIBUTE_DIRECTORY = 0x10,
  FILE_ATTRIBUTE_NORMAL = 0x80,
};

// One directory entry as a folder search reports it. Where the file system keeps no creation time,
// the last write time stands in.
struct FindData {
  uint32_t attributes = 0;
  FILETIME creationTime = 0;
  FILETIME lastAccessTime = 0;
  FILETIME lastWriteTime = 0;
  uint64_t size = 0;
  std::string name;  // bare name, without folder

  bool IsDirectory() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

// The platform's wildcards: '*' any run of characters, '?' exactly one, letters without regard to
// ASCII case; "*.*" matches every name. Characters are UTF-8 code points.
OS_API bool MatchWildcard(std::string_view pattern, std::string_view name);
// The same two wildcards for names of things other than files, letters without regard to case by
// Unicode character as os::EqualNoCaseUtf8 compares them ("GRÜN*" matches "Grün-Leitung").
OS_API bool MatchWildcardUtf8(std::string_view pattern, std::string_view name);

// The entry of a path itself (a file or a folder); false and the last error set when there is none.
OS_API bool GetFileData(std::string_view path, FindData& data);

// A search over the entries of a folder, as the platform's find-first/find-next. The argument is the
// folder and a wildcard pattern as the last component ("data/*.DAT"; "\" accepted, the folder found
// without regard to case). Entries come in the order of the file system, "." and ".." included.
class OS_API FileFinder {
 public:
  FileFinder();
  ~FileFinder();
  FileFinder(FileFinder&&) noexcept;
  FileFinder& operator=(FileFinder&&) noexcept;
  FileFinder(const FileFinder&) = delete;
  FileFinder& operator=(const FileFinder&) = delete;

  // Closes any open search and opens a new one; false (and nothing open) when the folder does not
  // exist or no entry matches. The last error says which (3 path not found, 2 file not found).
  bool FindFirst(std::string_view pathAndPattern, FindData& data);
  // The next matching entry; false at the end (last error 18), the search then stays open until
  // Close.
  bool FindNext(FindData& data);
  void Close();
  bool IsOpen() const;

 private:
  struct Search;
  std::unique_ptr<Search> search_;
};

// The platform's file search for a bare or relative name: the program's folder, the current folder,
// then each folder of PATH. The full path of the first existing file; empty when none.
OS_API std::string SearchPath(std::string_view fileName);

// The run-time access test: mode 0 exists, 2 writable, 4 readable, 6 both.
OS_API bool Access(std::string_view path, int mode);

}  // namespace os
