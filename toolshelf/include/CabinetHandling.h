#pragma once

#include "ToolshelfApi.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

// One entry of a cabinet.
struct TOOLSHELF_API COMPRESSEDFILEINFO {
  std::string name;  // UTF-8
  uint16_t dosDate = 0;
  uint16_t dosTime = 0;
  uint16_t attributes = 0;
};

// One opened cabinet archive (read through libmspack): its entry list, read once, and extraction of
// one named entry. Copies it extracted are deleted again when it closes, if asked to.
class TOOLSHELF_API CCabDecompression {
 public:
  CCabDecompression();
  virtual ~CCabDecompression();
  CCabDecompression(const CCabDecompression&) = delete;
  CCabDecompression& operator=(const CCabDecompression&) = delete;

  bool OpenCabinet(const std::string& path, bool deleteAtClose);
  bool CloseCabinet();
  bool ListEntries();
  // Extracts the entry of that name (without regard to case) into folder; the target path, or empty.
  std::string ExtractEntry(const std::string& name, const std::string& folder);
  bool HasEntry(const std::string& name) const;
  const std::list<COMPRESSEDFILEINFO>& GetEntries() const { return entries_; }
  bool IsOpen() const { return open_; }

 private:
  struct Library;
  std::unique_ptr<Library> library_;
  std::string path_;
  std::string name_;
  std::string folder_;
  uint32_t count_ = 0;
  bool open_ = false;
  bool deleteAtClose_ = true;
  std::vector<std::string> extracted_;
  std::list<COMPRESSEDFILEINFO> entries_;
};

// Turns the path of a wanted data file into the path of a readable file: the plain file, or a copy
// extracted from the "data.zip" or "data.cab" beside it into the temporary folder's "TempCpr/".
class TOOLSHELF_API CCabinetHandling {
 public:
  enum EGetFileFrom { FromArchive = 0, FromFile = 1, NotAvailable = 2 };

  static bool getUncabedPathName(std::string path, std::string& out);
  static bool accessFile(std::string path, int checkPlainFile);
  static void destroy();

  // The path as the archive access keys it: "/" separators, doubled separators and ".." removed.
  static std::string NormalizePath(std::string path);
  // Where the copy of a data file goes: <temp>/TempCpr/<folder without its root>/<name>.
  static std::string CopyPathOf(const std::string& normalizedPath);
};
