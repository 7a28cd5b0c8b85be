#include "CabinetHandling.h"

#include "Unzipper.h"
#include "os/Clock.h"
#include "os/FileSystem.h"
#include "os/ShellFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <map>

namespace {

struct Caches {
  std::map<std::string, CCabinetHandling::EGetFileFrom> sources;
  std::map<std::string, std::unique_ptr<CCabDecompression>> cabinets;
};

Caches& CabinetCaches() {
  static Caches caches;
  return caches;
}

std::string TempCprFolder() {
  return os::GetTempPath() + "TempCpr";
}

bool Readable(const std::string& path) {
  std::string resolved = os::ResolvePath(path);
  struct stat st;
  return ::stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(resolved.c_str(), R_OK) == 0;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EndsWithZip(const std::string& archive) {
  return archive.size() >= 3 && os::EqualNoCase(std::string_view(archive).substr(archive.size() - 3), "zip");
}

// The cabinet of a folder, opened on first use and kept; a failed open is not kept.
CCabDecompression* CabinetOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return nullptr;
  std::string folder = path.substr(0, slash);
  Caches& caches = CabinetCaches();
  auto it = caches.cabinets.find(folder);
  if (it != caches.cabinets.end()) return it->second.get();
  auto cabinet = std::make_unique<CCabDecompression>();
  if (!cabinet->OpenCabinet(folder + "/data.cab", true)) return nullptr;
  return caches.cabinets.emplace(folder, std::move(cabinet)).first->second.get();
}

bool ZipHasEntry(CUnzipper& zip, const std::string& name, ZipEntryInfo* found) {
  for (bool more = zip.FirstEntry(); more; more = zip.NextEntry()) {
    ZipEntryInfo info;
    if (zip.ReadEntryInfo(info) && os::EqualNoCase(info.name, name)) {
      if (found) *found = info;
      return true;
    }
  }
  return false;
}

std::time_t PlainTime(const std::string& path) {
  struct stat st;
  if (::stat(os::ResolvePath(path).c_str(), &st) != 0) return 0;
  std::tm local{};
  if (!::localtime_r(&st.st_mtime, &local) || local.tm_year < 0) return 0;  // before 1900 counts as none
  return st.st_mtime;
}

bool ExtractFromZip(const std::string& path, std::string& out) {
  out = path;
  CUnzipper zip;
  if (!zip.OpenArchive(FolderOf(path) + "/data.zip")) return false;
  std::string copy = CCabinetHandling::CopyPathOf(path);
  if (Readable(copy)) {
    out = copy;
    return true;
  }
  std::string copyFolder = FolderOf(copy);
  if (!CUnzipper::CreateFolderChain(copyFolder)) return false;
  std::string name = NameOf(path);
  if (!ZipHasEntry(zip, name, nullptr) || !zip.ExtractEntryAs(copyFolder, name)) return false;
  out = copy;
  return true;
}

bool ExtractFromCabinet(const std::string& path, std::string& out) {
  out = path;
  CCabDecompression* cabinet = CabinetOf(path);
  if (!cabinet) return false;
  std::string copy = CCabinetHandling::CopyPathOf(path);
  if (Readable(copy)) {
    out = copy;
    return true;
  }
  out = cabinet->ExtractEntry(NameOf(path), FolderOf(copy));
  return !out.empty();
}

}  // namespace

std::string CCabinetHandling::NormalizePath(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  // Doubled separators go, except the leading pair of a UNC path.
  for (size_t pos; path.size() > 2 && (pos = path.find("//", 2)) != std::string::npos;) path.erase(pos, 1);
  // A ".." takes the folder before it away; a leading ".." has nothing before it and stays.
  size_t start = 0;
  while (true) {
    size_t dots = path.find("/..", start);
    if (dots == std::string::npos) break;
    size_t end = dots + 3;
    if (end < path.size() && path[end] != '/') {
      start = end;
      continue;
    }
    size_t folderStart = dots == 0 ? std::string::npos : path.find_last_of('/', dots - 1);
    folderStart = folderStart == std::string::npos ? 0 : folderStart + 1;
    std::string folder = path.substr(folderStart, dots - folderStart);
    if (folder.empty() || folder == "..") {
      start = end;
      continue;
    }
    path.erase(folderStart, (end < path.size() ? end + 1 : end) - folderStart);
    if (path.size() > 1 && path.back() == '/' && end >= path.size()) path.pop_back();
    start = 0;
  }
  return path;
}

std::string CCabinetHandling::CopyPathOf(const std::string& normalizedPath) {
  std::string path = normalizedPath;
  if (path.size() > 1 && path[1] == ':') path.erase(0, 2);  // a drive of a stored path
  if (path.rfind("//", 0) == 0) {
    size_t server = path.find('/', 2);  // "//server" goes with the root
    path = server == std::string::npos ? std::string() : path.substr(server);
  }
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  return TempCprFolder() + "/" + path;
}

bool CCabinetHandling::getUncabedPathName(std::string pathIn, std::string& out) {
  out = pathIn;
  std::string path = NormalizePath(pathIn);
  if (path.find('/') == std::string::npos) return false;
  std::string folder = FolderOf(path);

  std::string archive;
  if (Readable(folder + "/data.zip"))
    archive = folder + "/data.zip";
  else if (Readable(folder + "/data.cab"))
    archive = folder + "/data.cab";
  if (archive.empty()) {
    out = path;
    return os::FileExists(path);
  }

  Caches& caches = CabinetCaches();
  auto cached = caches.sources.find(path);
  EGetFileFrom from;
  if (cached != caches.sources.end()) {
    from = cached->second;
  } else {
    std::string name = NameOf(path);
    std::time_t entryTime = 0;
    if (EndsWithZip(archive)) {
      CUnzipper zip;
      if (!zip.OpenArchive(archive)) {
        out = path;
        return false;
      }
      ZipEntryInfo info;
      if (ZipHasEntry(zip, name, &info)) entryTime = info.entryTime;
    } else if (CCabDecompression* cabinet = CabinetOf(path)) {
      for (const COMPRESSEDFILEINFO& entry : cabinet->GetEntries()) {
        if (!os::EqualNoCase(entry.name, name)) continue;
        entryTime = os::MakeLocalTime(((entry.dosDate >> 9) & 0x7F) + 1980, (entry.dosDate >> 5) & 0x0F,
                                      entry.dosDate & 0x1F, (entry.dosTime >> 11) & 0x1F,
                                      (entry.dosTime >> 5) & 0x3F, (entry.dosTime & 0x1F) * 2);
        break;
      }
    }
    std::time_t plainTime = PlainTime(path);
    if (entryTime == 0 && plainTime == 0)
      from = NotAvailable;
    else
      from = plainTime >= entryTime ? FromFile : FromArchive;
    caches.sources[path] = from;
  }

  if (from == NotAvailable) {
    out = cached != caches.sources.end() ? path : std::string();
    return false;
  }
  if (from == FromFile) {
    out = path;
    return true;
  }
  return EndsWithZip(archive) ? ExtractFromZip(path, out) : ExtractFromCabinet(path, out);
}

bool CCabinetHandling::accessFile(std::string pathIn, int checkPlainFile) {
  std::string path = NormalizePath(pathIn);
  if (checkPlainFile && Readable(path)) return true;
  std::string folder = FolderOf(path);
  CUnzipper zip;
  if (!folder.empty() && zip.OpenArchive(folder + "/data.zip") && ZipHasEntry(zip, NameOf(path), nullptr))
    return true;
  CCabDecompression* cabinet = CabinetOf(path);
  return cabinet && cabinet->HasEntry(NameOf(path));
}

void CCabinetHandling::destroy() {
  Caches& caches = CabinetCaches();
  caches.sources.clear();
  caches.cabinets.clear();
  std::error_code error;
  std::filesystem::remove_all(TempCprFolder(), error);
}
