#pragma once

#include "ToolshelfApi.h"

#include <cstdint>
#include <ctime>
#include <string>

// One entry of a zip archive as the archive stores it.
struct TOOLSHELF_API ZipEntryInfo {
  std::string name;     // stored path, UTF-8, '/' between folders
  std::string comment;  // UTF-8
  uint32_t versionMadeBy = 0;
  uint32_t versionNeeded = 0;
  uint32_t flags = 0;
  uint32_t compressionMethod = 0;
  uint32_t dosDateTime = 0;  // date in the high 16 bits, time in the low 16 bits
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t uncompressedSize = 0;
  uint32_t internalAttributes = 0;
  uint32_t externalAttributes = 0;
  bool folder = false;        // the stored name ends with a separator
  std::time_t entryTime = 0;  // the entry's date at 00:00:00 local time, standard time
};

// Reads a zip archive through minizip: walks its entries and extracts one entry into a folder with the
// entry's date as the file's last-write time.
class TOOLSHELF_API CUnzipper {
 public:
  explicit CUnzipper(const std::string& archive = {});
  virtual ~CUnzipper();
  CUnzipper(const CUnzipper&) = delete;
  CUnzipper& operator=(const CUnzipper&) = delete;

  bool OpenArchive(const std::string& archive);
  bool CloseArchive();
  bool FirstEntry();
  bool NextEntry();
  bool ReadEntryInfo(ZipEntryInfo& info);

  // Extracts the first entry whose stored name equals name without regard to case into folder (the
  // archive's path without its extension when null).
  bool ExtractByName(const char* name, const char* folder);
  // Extracts the current entry below folder, keeping the archive's sub-folders.
  bool ExtractEntry(const std::string& folder);
  // The same with the file's own name in place of the stored one (the archive access asks for a name
  // in its own letter case).
  bool ExtractEntryAs(const std::string& folder, const std::string& fileName);

  static bool CreateFolderChain(const std::string& folder);
  static bool CreateParentFolders(const std::string& path);
  static bool SetFileTimeFromDos(const std::string& path, uint32_t dosDateTime);

 private:
  bool Extract(const std::string& folder, const std::string* fileName);

  void* archive_ = nullptr;
  std::string defaultFolder_;
};
