/*
 * Converts between zip archives on disk and in-memory lists of name and content pairs, using
 * minizip. Reading checks the entry count first, then unpacks entry by entry while a running total
 * limits the memory used. Writing deflates the pairs in list order. Both report failure by
 * returning false with a short reason in error.
 */
#include "Zip.h"

#include "os/FileSystem.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <memory>

namespace office::detail {
namespace {

// Workbooks are small; these bounds keep a damaged or hostile file from exhausting memory.
constexpr unsigned long long kMaxEntrySize = 256ull << 20;
// Four entries of exactly 256 MiB fill this total; one more byte is refused.
constexpr unsigned long long kMaxTotalSize = 1024ull << 20;
constexpr unsigned long kMaxEntries = 10000;

// Lets unique_ptr close the archive on every early return of ReadZip.
struct UnzCloser {
  void operator()(void* f) const { unzClose(f); }
};

}  // namespace

// Entries is emptied first, but a failure midway leaves the entries read up to then, so callers
// must look at the result.
bool ReadZip(std::string_view path, ZipEntries& entries, std::string& error) {
  entries.clear();
  const std::string resolved = os::ResolvePath(path);
  if (!os::IsRegularFile(resolved)) {
    error = "file not found";
    return false;
  }
  std::unique_ptr<void, UnzCloser> zip(unzOpen64(resolved.c_str()));
  if (!zip) {
    error = "not a zip file";
    return false;
  }
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK || global.number_entry > kMaxEntries) {
    error = "damaged zip file";
    return false;
  }
  unsigned long long total = 0;
  for (int rc = unzGoToFirstFile(zip.get()); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(zip.get())) {
    if (rc != UNZ_OK) {
      error = "damaged zip file";
      return false;
    }
    unz_file_info64 info{};
    char name[1024];
    if (unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
      error = "damaged zip file";
      return false;
    }
    // The entry bound is tested first, so the sum with total, itself at most 1 GiB, cannot
    // overflow. Passing both also bounds the reserve below.
    if (info.uncompressed_size > kMaxEntrySize || total + info.uncompressed_size > kMaxTotalSize) {
      error = "zip entry too large";
      return false;
    }
    std::string data;
    data.reserve(static_cast<size_t>(info.uncompressed_size));
    if (unzOpenCurrentFile(zip.get()) != UNZ_OK) {
      error = "damaged zip file";
      return false;
    }
    char buffer[65536];
    int n;
    while ((n = unzReadCurrentFile(zip.get(), buffer, sizeof buffer)) > 0) {
      // The header's size may lie; the bounds hold for what really unpacks.
      if (data.size() + n > kMaxEntrySize || total + data.size() + n > kMaxTotalSize) {
        unzCloseCurrentFile(zip.get());
        error = "zip entry too large";
        return false;
      }
      data.append(buffer, static_cast<size_t>(n));
    }
    // Closing comes first so that it happens even after a read error; it also reports a checksum
    // mismatch once all data was read.
    if (unzCloseCurrentFile(zip.get()) != UNZ_OK || n < 0) {
      error = "damaged zip file";
      return false;
    }
    total += data.size();
    std::string entryName(name);
    // Directory entries end in a slash and are dropped.
    if (!entryName.empty() && entryName.back() != '/')
      entries.emplace_back(std::move(entryName), std::move(data));
  }
  return true;
}

bool WriteZip(const std::string& path, const ZipEntries& entries, std::string& error) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) {
    error = "cannot create file";
    return false;
  }
  bool ok = true;
  for (const auto& [name, data] : entries) {
    zip_fileinfo info{};
    // A fixed time stamp (1 January 2000) keeps saved files reproducible.
    info.tmz_date.tm_year = 2000;
    // tm_mon stays 0 from the initializer, which means January.
    info.tmz_date.tm_mday = 1;
    if (zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, data.size() >= 0xFFFFFFFFull) != ZIP_OK ||
        zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK) {
      ok = false;
      break;
    }
  }
  // Runs after a failed entry too, since it frees the handle; it also writes the central
  // directory, so its own failure counts.
  if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
  if (!ok) error = "cannot write file";
  return ok;
}

}  // namespace office::detail
