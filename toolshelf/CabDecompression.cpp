#include "CabinetHandling.h"

#include "Unzipper.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

struct CCabDecompression::Library {
  mscab_decompressor* decompressor = nullptr;
  mscabd_cabinet* cabinet = nullptr;

  ~Library() {
    if (decompressor) {
      if (cabinet) decompressor->close(decompressor, cabinet);
      mspack_destroy_cab_decompressor(decompressor);
    }
  }
};

namespace {

std::string EntryName(const mscabd_file* file) {
  std::string raw = file->filename ? file->filename : "";
  return os::ToUtf8(raw, (file->attribs & MSCAB_ATTRIB_UTF_NAME) ? os::CP_UTF8 : os::kAnsiCodePage);
}

std::string Lower(std::string text) {
  // Lower case of ASCII and of the Latin-1 letters, on the UTF-8 text.
  std::u16string wide = os::Utf8ToUtf16(text);
  for (char16_t& c : wide) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c = static_cast<char16_t>(c + 32);
  }
  return os::Utf16ToUtf8(wide);
}

}  // namespace

CCabDecompression::CCabDecompression() = default;

CCabDecompression::~CCabDecompression() {
  if (open_) CloseCabinet();
}

bool CCabDecompression::OpenCabinet(const std::string& pathIn, bool deleteAtClose) {
  std::string path = os::ResolvePath(pathIn);
  if (!os::IsRegularFile(path)) return false;
  if (open_) CloseCabinet();
  path_ = path;
  size_t slash = path.find_last_of('/');
  name_ = slash == std::string::npos ? path : path.substr(slash + 1);
  folder_ = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  deleteAtClose_ = deleteAtClose;

  auto library = std::make_unique<Library>();
  library->decompressor = mspack_create_cab_decompressor(nullptr);
  if (!library->decompressor) return false;
  library->cabinet = library->decompressor->open(library->decompressor, path_.c_str());
  if (!library->cabinet) return false;
  library_ = std::move(library);
  if (!ListEntries()) {
    library_.reset();
    return false;
  }
  open_ = true;
  return true;
}

bool CCabDecompression::ListEntries() {
  entries_.clear();
  count_ = 0;
  if (!library_ || !library_->cabinet) return false;
  for (const mscabd_file* file = library_->cabinet->files; file; file = file->next) {
    COMPRESSEDFILEINFO info;
    info.name = EntryName(file);
    info.dosDate = static_cast<uint16_t>(((file->date_y - 1980) << 9) | (file->date_m << 5) | file->date_d);
    info.dosTime = static_cast<uint16_t>((file->time_h << 11) | (file->time_m << 5) | (file->time_s / 2));
    info.attributes = static_cast<uint16_t>(file->attribs);
    entries_.push_back(std::move(info));
    ++count_;
  }
  return true;
}

bool CCabDecompression::CloseCabinet() {
  library_.reset();
  entries_.clear();
  count_ = 0;
  if (deleteAtClose_) {
    for (const std::string& file : extracted_) std::remove(file.c_str());
    extracted_.clear();
  }
  open_ = false;
  return true;
}

bool CCabDecompression::HasEntry(const std::string& name) const {
  std::string wanted = Lower(name);
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const COMPRESSEDFILEINFO& entry) { return Lower(entry.name) == wanted; });
}

std::string CCabDecompression::ExtractEntry(const std::string& name, const std::string& folderIn) {
  if (!open_ || !library_) return {};
  std::string folder = os::WithSlashes(folderIn);
  if (folder.empty() || folder.back() != '/') folder += '/';
  std::string target = folder + name;
  if (!CUnzipper::CreateFolderChain(folder)) return {};

  // Entries match by their name in lower case; two entries that differ only in case both match and
  // the extraction fails.
  std::string wanted = Lower(name);
  const mscabd_file* match = nullptr;
  int matches = 0;
  for (const mscabd_file* file = library_->cabinet->files; file; file = file->next) {
    if (Lower(EntryName(file)) == wanted) {
      match = file;
      ++matches;
    }
  }
  if (matches != 1) return {};

  // Extract under a temporary name; only a complete copy takes the target's name.
  std::string temp = target + ".partXXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return {};
  ::close(fd);
  mscab_decompressor* decompressor = library_->decompressor;
  if (decompressor->extract(decompressor, const_cast<mscabd_file*>(match), temp.c_str()) != MSPACK_ERR_OK) {
    ::unlink(temp.c_str());
    return {};
  }
  ::chmod(temp.c_str(), 0600);
  std::remove(target.c_str());
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return {};
  }
  if (std::find(extracted_.begin(), extracted_.end(), target) == extracted_.end())
    extracted_.push_back(target);
  for (const COMPRESSEDFILEINFO& entry : entries_) {
    if (entry.name == name) {
      CUnzipper::SetFileTimeFromDos(target, (static_cast<uint32_t>(entry.dosDate) << 16) | entry.dosTime);
      break;
    }
  }
  return target;
}
