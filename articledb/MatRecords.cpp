#include "MatRecordList.h"

#include "MatArticles.h"
#include "MatModel.h"
#include "MatTextDatabase.h"
#include "VdiProduct.h"
#include "os/FileLock.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "os/Registry.h"
#include "os/ResourceState.h"
#include "ui/FileDialog.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace {

constexpr size_t kMaxPathChars = 260;

// The module language of this library (the convention's copy keeps its own).
std::string& ModuleLanguage() {
  static std::string language;
  return language;
}

std::string FullPath(const char* path) {
  if (!path || !*path) return {};
  std::string resolved = os::ResolvePath(path);
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(resolved, error);
  return error ? resolved : absolute.lexically_normal().string();
}

std::string RecordFolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

size_t CharCount(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The values of a list key, in order; a value that is no text, empty or too long is skipped.
// nullopt when the key can neither be opened nor created.
std::optional<std::vector<std::string>> ReadValues(const char* key) {
  if (!os::RegKeyExists(os::HKEY_CURRENT_USER, key) && !os::RegCreateKey(os::HKEY_CURRENT_USER, key))
    return std::nullopt;
  std::vector<std::string> values;
  auto names = os::RegEnumValueNames(os::HKEY_CURRENT_USER, key);
  if (!names) return std::nullopt;
  for (const std::string& name : *names) {
    auto value = os::RegGetValue(os::HKEY_CURRENT_USER, key, name);
    if (!value || (value->type != os::REG_SZ && value->type != os::REG_EXPAND_SZ)) continue;
    if (value->text.empty() || CharCount(value->text) > kMaxPathChars) continue;
    values.push_back(value->text);
  }
  return values;
}

void WriteValues(const char* key, const std::vector<std::string>& values) {
  if (auto names = os::RegEnumValueNames(os::HKEY_CURRENT_USER, key))
    for (const std::string& name : *names) os::RegDeleteValue(os::HKEY_CURRENT_USER, key, name);
  int n = 1;
  for (const std::string& value : values)
    os::RegSetValue(os::HKEY_CURRENT_USER, key, "Datensatz" + std::to_string(n++), os::RegValue::Text(value));
}

// The recent list as the library last read it.
std::vector<std::string>& RecentList() {
  static std::vector<std::string> list;
  return list;
}

void ReadRecent() {
  auto values = ReadValues(kMatRecentKey);
  if (!values) return;
  std::vector<std::string>& list = RecentList();
  list.clear();
  for (const std::string& value : *values) {
    if (!os::IsRegularFile(value)) continue;
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
  }
}

void WriteRecent() {
  WriteValues(kMatRecentKey, RecentList());
}

void AddRecent(const std::string& path) {
  ReadRecent();
  auto& list = RecentList();
  if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
  WriteRecent();
}

void RemoveRecent(const std::string& path) {
  ReadRecent();
  auto& list = RecentList();
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
  WriteRecent();
}

CMatDatenSatz* MatRecordsRecordOf(MATHANDLE handle) {
  uint32_t top = handle >> 24;
  return top ? MatFrame::Get().Slot(top - 1) : nullptr;
}

// The magic and manufacturer ID of a database file; false for other files.
bool ReadHeader(const std::string& path, bool& newer, char id[4]) {
  std::FILE* file = os::OpenFile(path, "rb");
  if (!file) return false;
  char header[8];
  bool read = std::fread(header, 1, 8, file) == 8;
  std::fclose(file);
  if (!read) return false;
  if (std::memcmp(header, "MMD3", 4) == 0)
    newer = true;
  else if (std::memcmp(header, "MMD2", 4) == 0)
    newer = false;
  else
    return false;
  std::memcpy(id, header + 4, 4);
  return true;
}

MATHANDLE AddRecordFile(const char* given, bool ex, bool replace) {
  std::string path = FullPath(given);
  bool newer = false;
  char id[4];
  if (path.empty() || !ReadHeader(path, newer, id)) return 0;
  std::string idText(id, strnlen(id, 4));
  MatFrame& frame = MatFrame::Get();
  for (auto& record : frame.records) {
    if (!record || !record->active || !record->HasId(idText)) continue;
    if (!ex) {
      if (MatEqualNoCase(record->path, path)) return record->RecordHandle();
      record->active = 0;  // superseded by the newer file
    } else if (!replace) {
      return record->RecordHandle();
    } else {
      record->active = 0;
    }
  }
  CMatDatenSatz* record = frame.AddRecord();
  if (!record) return 0;
  std::memcpy(record->id, id, 4);
  record->id[4] = 0;
  record->path = path;
  record->folder = frame.defaultFolder;
  record->changeWatch.Watch(RecordFolderOf(path));
  os::GetFileStatus(path, record->fileStatus);
  if (!ex) record->newerFormat = newer;
  return record->RecordHandle();
}

std::mutex& SwitchedOffMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::string> ReadSwitchedOff() {
  std::vector<std::string> list;
  auto values = ReadValues(kMatSwitchedOffKey);
  if (!values) return list;
  for (const std::string& value : *values) {
    size_t semicolon = value.find(';');
    if (semicolon == std::string::npos || !os::IsRegularFile(value.substr(semicolon + 1))) continue;
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
  }
  return list;
}

std::string ModifiedDate(const std::string& path) {
  os::FileStatus status;
  if (!os::GetFileStatus(path, status)) return {};
  time_t seconds = static_cast<time_t>(status.modifiedNs / 1000000000);
  tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y", &local);
  return text;
}

}  // namespace

std::vector<std::string> MatReadRecentList() {
  ReadRecent();
  return RecentList();
}

std::vector<std::string> MatReadSwitchedOffList() {
  std::lock_guard lock(SwitchedOffMutex());
  return ReadSwitchedOff();
}

int MatOpenRecord(const char* given) {
  std::string path = FullPath(given);
  MatFrame& frame = MatFrame::Get();
  ReadRecent();
  for (auto& record : frame.records) {
    if (record && record->path == path) {
      record->disabled = false;
      WriteRecent();
      return 0;
    }
  }
  if (path.empty() || !os::IsRegularFile(path)) return 0;
  frame.current = nullptr;
  CMatDatenSatz* record = frame.AddRecord();
  if (!record) return 0;
  frame.MakeCurrent(record);
  record->path = path;
  record->folder = frame.defaultFolder;
  if (record->Load()) {
    AddRecent(path);
    return 1;
  }
  record->disabled = true;
  RemoveRecent(path);
  frame.current = nullptr;
  return 0;
}

void MatAddRecordFile(const char* path) {
  AddRecordFile(path, false, false);
}

MATHANDLE MatAddRecordFileEx(const char* path, bool replace) {
  return AddRecordFile(path, true, replace);
}

std::string MatAddRecordFileGetId(const char* path, bool replace) {
  CMatDatenSatz* record = MatRecordsRecordOf(MatAddRecordFileEx(path, replace));
  if (!record) return {};
  if (!record->disabled) MatFrame::Get().MakeCurrent(record);
  return record->Id();
}

int MatCreateRecord(const char* id, const char* name, const char* path) {
  MatFrame& frame = MatFrame::Get();
  frame.current = nullptr;
  CMatDatenSatz* record = frame.AddRecord();
  if (!record) return -1;
  frame.MakeCurrent(record);
  std::memset(record->id, 0, sizeof record->id);
  for (size_t i = 0; id && i < 4 && id[i]; ++i) record->id[i] = id[i];
  record->modified = true;
  MatEnsureArticleTables();
  CMatTableBody* strings = nullptr;
  if (MatGetTable(strings, nullptr, "StringTable") == MAT_OK) {
    MatChangeTableFlags(strings, MAT_FLAG_STANDARD, 0);
    MATHANDLE key = MatStringToHandle("HERSTELLERNAME");
    if (!key) key = MatAddString("HERSTELLERNAME");
    MatSetValue(name ? name : "", strings, key, 0, 0);
  }
  MatWriteUnitTranslations();
  // The path comes last: a file already at that path must not be read into the new record.
  if (path && *path) {
    record->path = FullPath(path);
    AddRecent(record->path);
  }
  record->modified = true;
  return static_cast<int>(record->slot);
}

int MatSelectManufacturer(const char* id) {
  MatFrame& frame = MatFrame::Get();
  if (!frame.AnyRecord()) {
    ReadRecent();
    for (const std::string& path : RecentList()) {
      CMatDatenSatz* record = frame.AddRecord();
      if (!record) break;
      record->path = path;
      if (!record->Load()) {
        frame.records.pop_back();
        continue;
      }
      record->active = 1;
      frame.current = nullptr;
      frame.MakeCurrent(record);
      record->setTable = record->FindTop("ArtikelSetGruppen");
    }
  }
  std::string wanted = id ? id : "";
  if (!wanted.empty()) {
    for (auto& record : frame.records) {
      if (!record) continue;
      if (record->HasId(wanted)) {
        record->disabled = false;
        frame.MakeCurrent(record.get());
      } else if (!record->HasId("USER")) {
        record->disabled = true;
      }
    }
  }
  int count = 0;
  for (auto& record : frame.records)
    if (record) ++count;
  if (!frame.current)
    for (auto& record : frame.records)
      if (record) {
        frame.MakeCurrent(record.get());
        break;
      }
  return count;
}

int MatSelectRecord(const char* id) {
  MatFrame& frame = MatFrame::Get();
  CMatDatenSatz* record = frame.FindActiveId(id ? id : "");
  if (!record) return -1;
  frame.MakeCurrent(record);
  if (record->disabled) return -2;
  return static_cast<int>(record->slot);
}

int MatSetCurrentRecord(const char* id) {
  MatFrame& frame = MatFrame::Get();
  for (auto& record : frame.records)
    if (record && record->active && !record->disabled && record->HasId(id ? id : "")) {
      frame.MakeCurrent(record.get());
      return MAT_OK;
    }
  return MAT_NO_ID;
}

int MatDisableRecord(MATHANDLE handle) {
  MatFrame& frame = MatFrame::Get();
  if (CMatDatenSatz* record = MatRecordsRecordOf(handle)) {
    record->disabled = true;
    if (!record->path.empty()) RemoveRecent(record->path);
  }
  frame.current = nullptr;
  return 1;
}

void MatDeleteRecordFile(MATHANDLE handle) {
  MatFrame& frame = MatFrame::Get();
  CMatDatenSatz* record = MatRecordsRecordOf(handle);
  if (!record) return;
  std::string path = record->path;
  std::string question =
      MatFormat(MatTr("Soll die Datei <%s>\nZuletzt am %s bearbeited, entgültig gelöscht werden?"), path,
                ModifiedDate(path));
  if (os::AfxMessageBox(question, os::MB_YESNO | os::MB_ICONQUESTION) != os::IDYES) return;
  if (!path.empty()) RemoveRecent(path);
  record->disabled = true;
  if (frame.current == record) frame.current = nullptr;
  std::string resolved = os::ResolvePath(path);
  frame.records[record->slot].reset();
  if (path.empty()) return;
  ::unlink(resolved.c_str());
  if (path.size() >= 3) {
    std::string backup = os::ResolvePath(path.substr(0, path.size() - 3) + "bak");
    if (os::IsRegularFile(backup)) ::unlink(backup.c_str());
  }
}

bool MatAskRecordPath(CMatDatenSatz& record) {
  std::string proposed = record.Id() + ".mmd";
  if (!record.folder.empty()) proposed = record.folder + "/" + proposed;
  ui::CFileDialog dialog(ui::FALSE, ".MMD", proposed, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                         "Zarezozo Radizer Database (*.mmd)|*.mmd||");
  if (dialog.DoModal() != ui::IDOK) return false;
  std::string path = FullPath(dialog.GetPathName().c_str());
  if (path.empty()) return false;
  for (auto& other : MatFrame::Get().records)
    if (other && other.get() != &record && MatEqualNoCase(other->path, path)) {
      other->disabled = true;
      RemoveRecent(other->path);
    }
  record.path = path;
  record.folder = RecordFolderOf(path);
  AddRecent(path);
  return true;
}

int MatReleaseAll() {
  MatFrame::Get().Clear();
  return 1;
}

int MatIsAnyModified() {
  MatFrame& frame = MatFrame::Get();
  for (auto& record : frame.records)
    if (record && record->modified) {
      frame.MakeCurrent(record.get());
      return 1;
    }
  return 0;
}

void MatSetRecordPath(int slot, const char* path) {
  if (slot < 0) return;
  if (CMatDatenSatz* record = MatFrame::Get().Slot(static_cast<uint32_t>(slot)))
    record->path = path ? path : "";
}

std::string MatGetRecordPath(MATHANDLE handle) {
  CMatDatenSatz* record = handle ? MatRecordsRecordOf(handle) : MatFrame::Get().current;
  return record ? record->path : std::string();
}

std::string MatGetRecordPath(const CMatDatenSatz* record) {
  if (!record) record = MatFrame::Get().current;
  for (auto& loaded : MatFrame::Get().records)
    if (loaded.get() == record) return record->path;  // only a record that is still in the list
  return {};
}

int MatGetDataFilePath(std::string& file, const char* sub, const char* suffix) {
  MatFrame& frame = MatFrame::Get();
  CMatDatenSatz* record = frame.current;
  if (!record) return MAT_NOT_FOUND;
  std::string base = RecordFolderOf(RecordFolderOf(os::ResolvePath(record->path))) + "/";
  std::string folder = base + (sub ? sub : "");
  for (char& c : folder)
    if (c == '\\') c = '/';
  if (folder.back() != '/') folder += '/';
  std::string tail = file + (suffix ? suffix : "");
  std::vector<std::string> candidates;
  if (!frame.dataLanguage.empty()) candidates.push_back(folder + frame.dataLanguage + "/" + tail);
  candidates.push_back(folder + tail);
  for (const std::string& candidate : candidates)
    if (os::IsRegularFile(candidate)) {
      file = os::ResolvePath(candidate);
      return MAT_OK;
    }
  return MAT_NO_VALUE;
}

void MatSetRecordActive(MATHANDLE handle, bool active) {
  std::lock_guard lock(SwitchedOffMutex());
  CMatDatenSatz* record = MatRecordsRecordOf(handle);
  if (!record) return;
  std::vector<std::string> list = ReadSwitchedOff();
  if (active) {
    record->active = 1;
    auto matches = [&](const std::string& entry) {
      size_t semicolon = entry.find(';');
      return semicolon != std::string::npos && MatEqualNoCase(entry.substr(semicolon + 1), record->path);
    };
    if (auto it = std::find_if(list.begin(), list.end(), matches); it != list.end()) list.erase(it);
  } else {
    record->active = 0;
    std::string entry = MatFormat("%s;%s", record->name, record->path);
    if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
  }
  WriteValues(kMatSwitchedOffKey, list);
}

std::string MatGetModuleLanguage() {
  return ModuleLanguage();
}

int changeLanguage(const char* code) {
  std::string language = code ? code : "";
  ModuleLanguage() = language;
  MatFrame& frame = MatFrame::Get();
  frame.dataLanguage = language;
  for (auto& record : frame.records)
    if (record) record->stringTable = nullptr;
  int count = 0;
  for (auto& record : frame.records)
    if (record) ++count;
  return count;
}

namespace {

// Loading the library registers it with the framework so its resources are found; unloading
// destroys the records (last slot first) before the process-wide objects go.
struct LibraryAttach {
  LibraryAttach() {
    MatFrame::Get();      // made first, so it is destroyed after this object
    MatVdiReleaseData();  // the same for the VDI caches, which tables reach when they go
    module = os::GetModuleOfAddress(reinterpret_cast<const void*>(&MatOpenRecord));
    if (module) os::RegisterExtensionModule(module);
    MatSetScriptVdiImport(&MatVdiImport);
  }
  ~LibraryAttach() {
    MatFrame::Get().Clear();
    MatVdiReleaseData();
    if (module) os::UnregisterExtensionModule(module);
  }
  LibraryAttach(const LibraryAttach&) = delete;
  LibraryAttach& operator=(const LibraryAttach&) = delete;
  os::HMODULE module = nullptr;
};

LibraryAttach attach;

}  // namespace
