/*
 * Makes a library file available on the local disk, copying it from a source folder when it is
 * missing and online mode is on. Both file queries end in Fetch, which looks at the disk first and
 * consults the settings when the file is not there. The settings are read on first need into one
 * cached copy behind a mutex, so a later registry change takes effect after reInit. The plain
 * functions at the end forward to the static methods.
 */
#include "fetchwell/LibraryFilesManager.h"

#include "os/FileSystem.h"
#include "os/Registry.h"
#include "os/SecretStore.h"

#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace {

struct Settings {
  bool online = false;
  std::string libraryFolder;  // "/" separated, no trailing "/"
  std::string sourceFolder;
  mvkProxySettings proxy;
};

// Gives paths and roots one form for comparing: "lib\sub\" becomes "lib/sub". A lone "/" stays as
// it is, since the loop stops at one character.
std::string Folder(std::string text) {
  for (char& c : text)
    if (c == '\\') c = '/';
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

Settings Read() {
  Settings s;
  // A number counts as on when it is not 0, a text when it is neither empty nor "0". A missing
  // value leaves online mode off.
  if (auto mode = os::RegGetValue(os::HKEY_CURRENT_USER, fetchwell::kSettingsKey, "ONLINEMODE"))
    s.online = mode->type == os::REG_DWORD ? mode->dword != 0 : (!mode->text.empty() && mode->text != "0");
  if (auto folder = os::RegGetValue(os::HKEY_CURRENT_USER, fetchwell::kSettingsKey, "LIBRARYFOLDER"))
    s.libraryFolder = Folder(folder->text);
  if (auto folder = os::RegGetValue(os::HKEY_CURRENT_USER, fetchwell::kSettingsKey, "SOURCEFOLDER"))
    s.sourceFolder = Folder(folder->text);
  auto text = [](const char* name) {
    auto value = os::RegGetValue(os::HKEY_CURRENT_USER, fetchwell::kConnectivityKey, name);
    return value ? value->text : std::string();
  };
  if (auto use = os::RegGetValue(os::HKEY_CURRENT_USER, fetchwell::kConnectivityKey, "USEPROXY"))
    s.proxy.useProxy =
        use->type == os::REG_DWORD ? use->dword != 0 : (!use->text.empty() && use->text != "0");
  s.proxy.address = text("PROXYADRESSE");
  s.proxy.port = text("PROXYPORT");
  s.proxy.user = text("PROXYUSER");
  // The password never lives in the registry: the secret store holds it.
  s.proxy.password = os::GetSecretStore().Lookup(fetchwell::kProxySecretName).value_or(std::string());
  return s;
}

std::mutex mutex;
// Empty until the first Current() or reInit(); read and written under the mutex.
std::optional<Settings> settings;

// Hands out a copy, so a caller works on without the lock and a reInit in another thread cannot
// change its settings halfway through a fetch.
Settings Current() {
  std::lock_guard lock(mutex);
  if (!settings) settings = Read();
  return *settings;
}

// The path below the library folder, component by component; nullopt when the path lies elsewhere or
// climbs out with "..".
std::optional<std::string> RelativePart(const std::string& path, const std::string& root) {
  // The path needs the root, a slash and at least one more character: for the root "/lib" (4),
  // "/lib/" (5) is still refused.
  if (root.empty() || path.size() <= root.size() + 1) return std::nullopt;
  // The check for the slash keeps "/library2/a" from passing as a file below "/library".
  if (!os::EqualNoCase(std::string_view(path).substr(0, root.size()), root) || path[root.size()] != '/')
    return std::nullopt;
  std::string rest = path.substr(root.size() + 1);
  size_t start = 0;
  // The "<=" allows one more round after a trailing slash: "a/" yields "a" and then an empty part,
  // which is refused.
  while (start <= rest.size()) {
    size_t slash = rest.find('/', start);
    if (slash == std::string::npos) slash = rest.size();
    std::string_view part(rest.data() + start, slash - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    start = slash + 1;
  }
  return rest;
}

bool Fetch(const std::string& wanted, std::string& local) {
  std::string path = Folder(wanted);
  // A file already on disk is accepted wherever it lies, inside the library folder or not, and
  // without reading the settings.
  if (os::IsRegularFile(path)) {
    local = os::ResolvePath(path);
    return true;
  }
  Settings s = Current();
  if (!s.online || s.sourceFolder.empty()) return false;
  auto relative = RelativePart(path, s.libraryFolder);
  if (!relative) return false;
  std::string source = s.sourceFolder + "/" + *relative;
  std::string content;
  // The content is read in full before anything is created locally, so a source that cannot be
  // read leaves no trace in the library. On failure `local` keeps its old value.
  if (!os::IsRegularFile(source) || !os::ReadFile(source, content)) return false;
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && !os::CreateDirectories(path.substr(0, slash))) return false;
  if (!os::WriteFileAtomic(path, content)) return false;
  local = os::ResolvePath(path);
  return true;
}

}  // namespace

bool mvkLibraryFilesManager::accessFile(const std::string& path) {
  std::string local;
  return Fetch(path, local);
}

bool mvkLibraryFilesManager::getFile(const std::string& path, std::string& localPath) {
  return Fetch(path, localPath);
}

mvkProxySettings mvkLibraryFilesManager::proxySettings() {
  return Current().proxy;
}

void mvkLibraryFilesManager::reInit() {
  std::lock_guard lock(mutex);
  settings = Read();
}

bool mvkFetchwellAccessFile(const std::string& path) {
  return mvkLibraryFilesManager::accessFile(path);
}

bool mvkFetchwellGetFile(const std::string& path, std::string& localPath) {
  return mvkLibraryFilesManager::getFile(path, localPath);
}

void mvkFetchwellReInit() {
  mvkLibraryFilesManager::reInit();
}
