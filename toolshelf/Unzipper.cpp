#include "Unzipper.h"

#include "os/Clock.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

unzFile Handle(void* archive) {
  return static_cast<unzFile>(archive);
}

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// An entry name that would leave the target folder: absolute, a drive, or a ".." component.
bool EscapesFolder(const std::string& name) {
  if (name.empty() || name[0] == '/' || (name.size() > 1 && name[1] == ':')) return true;
  size_t pos = 0;
  while (pos <= name.size()) {
    size_t next = name.find('/', pos);
    if (next == std::string::npos) next = name.size();
    if (name.compare(pos, next - pos, "..") == 0 && next - pos == 2) return true;
    pos = next + 1;
  }
  return false;
}

// The moment of a DOS date and time, read as local time.
std::time_t DosLocalTime(uint32_t date, uint32_t time, int isDst) {
  return os::MakeLocalTime(static_cast<int>(((date >> 9) & 0x7F) + 1980),
                           static_cast<int>((date >> 5) & 0x0F), static_cast<int>(date & 0x1F),
                           static_cast<int>((time >> 11) & 0x1F), static_cast<int>((time >> 5) & 0x3F),
                           static_cast<int>((time & 0x1F) * 2), isDst);
}

bool CaseInsensitiveEqual(const std::string& a, const std::string& b) {
  // Entry names compare as the platform compares file names: letters of the ANSI code page without case.
  std::string x = os::FromUtf8(a, os::kAnsiCodePage), y = os::FromUtf8(b, os::kAnsiCodePage);
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    unsigned char p = static_cast<unsigned char>(x[i]), q = static_cast<unsigned char>(y[i]);
    auto lower = [](unsigned char c) -> unsigned char {
      if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 32);
      return c;
    };
    if (lower(p) != lower(q)) return false;
  }
  return true;
}

}  // namespace

CUnzipper::CUnzipper(const std::string& archive) {
  if (!archive.empty()) OpenArchive(archive);
}

CUnzipper::~CUnzipper() {
  CloseArchive();
}

bool CUnzipper::OpenArchive(const std::string& archive) {
  CloseArchive();
  std::string resolved = os::ResolvePath(archive);
  archive_ = unzOpen64(resolved.c_str());
  if (!archive_) return false;
  size_t dot = resolved.find_last_of('.');
  size_t slash = resolved.find_last_of('/');
  defaultFolder_ = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                       ? resolved.substr(0, dot)
                       : resolved;
  return true;
}

bool CUnzipper::CloseArchive() {
  if (!archive_) return false;
  unzCloseCurrentFile(Handle(archive_));
  bool ok = unzClose(Handle(archive_)) == UNZ_OK;
  archive_ = nullptr;
  return ok;
}

bool CUnzipper::FirstEntry() {
  return archive_ && unzGoToFirstFile(Handle(archive_)) == UNZ_OK;
}

bool CUnzipper::NextEntry() {
  return archive_ && unzGoToNextFile(Handle(archive_)) == UNZ_OK;
}

bool CUnzipper::ReadEntryInfo(ZipEntryInfo& info) {
  info = ZipEntryInfo{};
  if (!archive_) return false;
  unz_file_info64 raw{};
  char name[1024];
  char comment[256];
  if (unzGetCurrentFileInfo64(Handle(archive_), &raw, name, sizeof name, nullptr, 0, comment,
                              sizeof comment) != UNZ_OK)
    return false;
  // Bit 11 marks UTF-8 names; older archives store the ANSI code page.
  int codePage = (raw.flag & 0x800) ? os::CP_UTF8 : os::kAnsiCodePage;
  info.name = os::WithSlashes(os::ToUtf8(std::string(name, strnlen(name, sizeof name)), codePage));
  info.comment = os::ToUtf8(std::string(comment, strnlen(comment, sizeof comment)), codePage);
  info.versionMadeBy = static_cast<uint32_t>(raw.version);
  info.versionNeeded = static_cast<uint32_t>(raw.version_needed);
  info.flags = static_cast<uint32_t>(raw.flag);
  info.compressionMethod = static_cast<uint32_t>(raw.compression_method);
  info.dosDateTime = static_cast<uint32_t>(raw.dosDate);
  info.crc = static_cast<uint32_t>(raw.crc);
  info.compressedSize = static_cast<uint32_t>(raw.compressed_size);
  info.uncompressedSize = static_cast<uint32_t>(raw.uncompressed_size);
  info.internalAttributes = static_cast<uint32_t>(raw.internal_fa);
  info.externalAttributes = static_cast<uint32_t>(raw.external_fa);
  info.folder = EndsWithSeparator(info.name);
  info.entryTime = DosLocalTime(info.dosDateTime >> 16, 0, 0);
  return true;
}

bool CUnzipper::ExtractByName(const char* name, const char* folder) {
  if (!archive_ || !name) return false;
  std::string wanted = os::WithSlashes(name);
  for (bool more = FirstEntry(); more; more = NextEntry()) {
    ZipEntryInfo info;
    if (ReadEntryInfo(info) && CaseInsensitiveEqual(info.name, wanted))
      return ExtractEntry(folder ? std::string(folder) : defaultFolder_);
  }
  return false;
}

bool CUnzipper::ExtractEntry(const std::string& folder) {
  return Extract(folder, nullptr);
}

bool CUnzipper::ExtractEntryAs(const std::string& folder, const std::string& fileName) {
  return Extract(folder, &fileName);
}

bool CUnzipper::Extract(const std::string& folderIn, const std::string* fileName) {
  if (!archive_) return false;
  std::string folder = os::WithSlashes(folderIn);
  if (!CreateFolderChain(folder)) return false;
  ZipEntryInfo info;
  if (!ReadEntryInfo(info)) return false;
  if (info.folder) return true;
  if (EscapesFolder(info.name)) return false;  // never write outside the target folder

  std::string target = folder;
  if (!EndsWithSeparator(target)) target += '/';
  if (fileName) {
    size_t slash = info.name.find_last_of('/');
    target += (slash == std::string::npos ? std::string() : info.name.substr(0, slash + 1)) + *fileName;
  } else {
    target += info.name;
  }
  if (!CreateParentFolders(target)) return false;
  std::string targetFolder = target.substr(0, target.find_last_of('/'));

  // Make sure file dates can be set here before anything is written.
  std::string check = targetFolder + "/dtchk.tmp";
  std::FILE* probe = std::fopen(check.c_str(), "wb");
  if (!probe) return false;
  std::fclose(probe);
  if (!SetFileTimeFromDos(check, info.dosDateTime)) {
    int error = errno;
    char text[1024];
    std::snprintf(
        text, sizeof text,
        "Fehler beim ändern des Dateidatums!\r\nEntpackvorgang wird nicht fortgesetzt\r\nVerzeichnis: "
        "%s\r\nFehlercode: %d",
        targetFolder.c_str(), error);
    os::MessageBox(nullptr, text, os::GetAppTitle(), os::MB_OK | os::MB_ICONERROR);
    std::remove(check.c_str());
    return false;
  }
  std::remove(check.c_str());

  // The data goes to a temporary file that replaces the target only after a clean end with a good CRC.
  std::string temp = target + ".partXXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  std::FILE* out = ::fdopen(fd, "wb");
  if (!out) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  if (unzOpenCurrentFile(Handle(archive_)) != UNZ_OK) {
    std::fclose(out);
    ::unlink(temp.c_str());
    return false;
  }
  char buffer[20480];
  bool clean = false;
  while (true) {
    int n = unzReadCurrentFile(Handle(archive_), buffer, sizeof buffer);
    if (n == 0) {
      clean = true;
      break;
    }
    if (n < 0) break;
    if (std::fwrite(buffer, 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) break;
  }
  if (std::fclose(out) != 0) clean = false;
  if (unzCloseCurrentFile(Handle(archive_)) != UNZ_OK) clean = false;  // UNZ_CRCERROR among others
  if (clean) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temp.c_str(), 0666 & ~mask);
    clean = std::rename(temp.c_str(), target.c_str()) == 0;
  }
  if (!clean) {
    ::unlink(temp.c_str());
    return false;
  }
  SetFileTimeFromDos(target, info.dosDateTime);
  return true;
}

bool CUnzipper::CreateFolderChain(const std::string& folderIn) {
  std::string folder = os::WithSlashes(folderIn);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty()) return false;
  std::string resolved = os::ResolvePath(folder);
  struct stat st;
  if (::stat(resolved.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !CreateFolderChain(folder.substr(0, slash))) return false;
  std::string create = slash != std::string::npos && slash > 0
                           ? os::ResolvePath(folder.substr(0, slash)) + folder.substr(slash)
                           : folder;
  return ::mkdir(create.c_str(), 0777) == 0 || errno == EEXIST;
}

bool CUnzipper::CreateParentFolders(const std::string& path) {
  std::string plain = os::WithSlashes(path);
  size_t slash = plain.find_last_of('/');
  if (slash == std::string::npos) return false;
  if (slash == 0) return true;
  return CreateFolderChain(plain.substr(0, slash));
}

bool CUnzipper::SetFileTimeFromDos(const std::string& path, uint32_t dosDateTime) {
  std::string resolved = os::ResolvePath(path);
  struct stat st;
  if (::stat(resolved.c_str(), &st) != 0) return false;
  std::time_t when = DosLocalTime(dosDateTime >> 16, dosDateTime & 0xFFFF, -1);
  if (when == static_cast<std::time_t>(-1)) return false;
  // Last-write time carries the entry's date; the last access stays as it was.
  struct utimbuf times;
  times.actime = st.st_atime;
  times.modtime = when;
  return ::utime(resolved.c_str(), &times) == 0;
}
