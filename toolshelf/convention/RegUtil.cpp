#include "RegUtil.h"
#include "os/AsciiCase.h"

#include "MarvekLib.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "os/ShellFolders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

namespace {

constexpr const char* kMaker = "Marvek GmbH";
constexpr const char* kMakerEnvKey = "Software\\Marvek GmbH\\Env";

// Company and application under which the running program keeps its settings; one copy per
// deliverable that carries the convention.
std::unique_ptr<std::string>& Company() {
  static std::unique_ptr<std::string> company;
  return company;
}

std::unique_ptr<std::string>& Application() {
  static std::unique_ptr<std::string> application;
  return application;
}

const std::string& CompanyOrDefault() {
  if (!Company()) Company() = std::make_unique<std::string>(kMaker);
  return *Company();
}

std::string Tr(const char* text) {
  const char* translated = getLangText(text);
  return translated ? translated : "";
}

// Fills the first "%s" of a translated text; a translation without one keeps its text.
std::string Fill(const std::string& text, const std::string& argument) {
  size_t pos = text.find("%s");
  return pos == std::string::npos ? text : text.substr(0, pos) + argument + text.substr(pos + 2);
}

void Show(const std::string& text) {
  os::AfxMessageBox(text, os::MB_OK);
}

// out is the folder when it exists; otherwise, unless silent, the translated message names it.
bool ExistingFolder(std::string& out, const std::string& path, bool silent, const char* missing) {
  if (os::FileExists(path)) {
    out = path;
    return true;
  }
  if (!silent) Show(Fill(Tr(missing), path));
  return false;
}

// A registry path value as a path of this system: "/" separators, spelled as on disk where it exists.
std::string AsPath(const std::string& value) {
  return value.empty() ? value : os::ResolvePath(value);
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string TextValue(os::HKEY root, const std::string& key, const std::string& name) {
  std::string text;
  RegQueryValueW(root, key, name, text);
  return text;
}

// A folder value of an environment key as a folder path with a trailing "/"; empty when missing.
// An empty value counts as missing: it would name the root of the file system.
std::string FolderValue(const std::string& key, const char* name) {
  std::string value;
  if (!CRegUtil::GetProfileStringLMachine(value, key, name) || value.empty()) return {};
  return WithSlash(AsPath(value));
}

// The library file that holds this copy of the convention.
std::string OwnLibraryFile() {
  return os::GetModuleFileName(os::GetModuleOfAddress(reinterpret_cast<const void*>(&OwnLibraryFile)));
}

bool IsReadOnly(const struct stat& st) {
  return (st.st_mode & S_IWUSR) == 0;
}

// Appends the manufacturer data folders (sub-folders holding "MMD") one or two levels below root.
void ScanManufacturerRoot(const std::string& root, std::vector<std::string>& out, bool skipReadOnly,
                          int level) {
  std::string folder = os::ResolvePath(root);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    std::string sub = WithSlash(folder) + name;
    struct stat st;
    if (::stat(sub.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (skipReadOnly && IsReadOnly(st)) continue;
    if (os::IsDirectory(sub + "/MMD")) {
      out.push_back(sub + "/");
    } else if (level == 0) {
      ScanManufacturerRoot(sub + "/", out, skipReadOnly, 1);
    }
  }
}

// Number of UTF-8 characters in text.
size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

bool RegUtilStartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && os::EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && os::EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// %NAME% replaced by the environment variable; unknown names stay as written.
std::string ExpandEnvironment(const std::string& text) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t open = text.find('%', pos);
    size_t close = open == std::string::npos ? std::string::npos : text.find('%', open + 1);
    if (close == std::string::npos) {
      out += text.substr(pos);
      break;
    }
    out += text.substr(pos, open - pos);
    std::string name = text.substr(open + 1, close - open - 1);
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (value) {
      out += value;
      pos = close + 1;
    } else {
      out += '%';
      pos = open + 1;
    }
  }
  return out;
}

// The open command of a program id: "shell\open\command", else the first verb with a command.
std::string CommandOfProgId(const std::string& progId) {
  if (progId.empty()) return {};
  std::string command = TextValue(os::HKEY_CLASSES_ROOT, progId + "\\shell\\open\\command", "");
  if (!command.empty()) return command;
  std::vector<std::string> verbs =
      os::RegEnumKeys(os::HKEY_CLASSES_ROOT, progId + "\\shell").value_or(std::vector<std::string>{});
  for (const std::string& verb : verbs) {
    command = TextValue(os::HKEY_CLASSES_ROOT, progId + "\\shell\\" + verb + "\\command", "");
    if (!command.empty()) return command;
  }
  return {};
}

struct LanguageId {
  unsigned short id;
  const char* abbreviation;
};

constexpr LanguageId kLanguages[] = {
    {1026, "bg"}, {1029, "cz"}, {1030, "da"}, {1031, "de"}, {1032, "el"}, {1033, "en"},
    {1034, "es"}, {1035, "fi"}, {1036, "fr"}, {1038, "hu"}, {1040, "it"}, {1043, "nl"},
    {1045, "pl"}, {1048, "ro"}, {1049, "ru"}, {1050, "hr"}, {1051, "sk"}, {1052, "sq"},
    {1053, "sv"}, {1055, "tr"}, {1060, "sl"}, {1061, "et"}, {1062, "lv"}, {1063, "lt"},
    {2067, "fl"}, {2068, "no"}, {2070, "pt"}, {2074, "sr"}, {3098, "sr"},
};

struct LanguageCodepage {
  int codePage;
  const char* abbreviations[15];
};

constexpr LanguageCodepage kCodePages[] = {
    {1250, {"sq", "hr", "pl", "ro", "cz", "hu"}},
    {1251, {"bg", "ru", "sr"}},
    {1252, {"de", "da", "en", "uk", "fi", "fr", "it", "nl", "fl", "no", "pt", "sv", "sk", "sl", "es"}},
    {1253, {"el"}},
    {1254, {"tr"}},
    {1257, {"et", "lv", "lt"}},
};

}  // namespace

// ---- names, keys and company

void CRegUtil::setRegistryKey(const char* company, const char* application) {
  Company() = company ? std::make_unique<std::string>(company) : nullptr;
  if (application) Application() = std::make_unique<std::string>(application);
}

const char* CRegUtil::getRegCompany() {
  return Company() ? Company()->c_str() : nullptr;
}

const char* CRegUtil::getRegApplikation() {
  return Application() ? Application()->c_str() : nullptr;
}

std::string CRegUtil::getEnvKeyName(bool useCompany) {
  return useCompany ? "Software\\" + CompanyOrDefault() + "\\Env" : kMakerEnvKey;
}

// ---- registry access

namespace {

bool GetProfileString(os::HKEY root, std::string& out, const std::string& subKey, const std::string& name) {
  std::optional<os::RegValue> value = os::RegGetValue(root, subKey, name);
  if (!value) {
    out.clear();
    return false;
  }
  if (value->type == os::REG_DWORD && value->bytes.empty()) {
    out = std::to_string(static_cast<int32_t>(value->dword));
  } else if (value->type == os::REG_SZ) {
    out = value->text;
  }
  return true;
}

}  // namespace

bool CRegUtil::GetProfileStringLMachine(std::string& out, const std::string& subKey,
                                        const std::string& name) {
  return GetProfileString(os::HKEY_LOCAL_MACHINE, out, subKey, name);
}

bool CRegUtil::GetProfileStringCurUser(std::string& out, const std::string& subKey, const std::string& name) {
  return GetProfileString(os::HKEY_CURRENT_USER, out, subKey, name);
}

bool CRegUtil::GetProfileIntCurUser(int& out, const std::string& subKey, const std::string& name) {
  std::string text;
  bool found = GetProfileStringCurUser(text, subKey, name);
  long value = std::strtol(text.c_str(), nullptr, 10);
  out = static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
  return found;
}

bool CRegUtil::WriteProfileStringCurUser(const std::string& text, const std::string& subKey,
                                         const std::string& name) {
  return os::RegCreateKey(os::HKEY_CURRENT_USER, subKey) &&
         os::RegSetValue(os::HKEY_CURRENT_USER, subKey, name, os::RegValue::Text(text));
}

std::string CRegUtil::getRegCompanyProfileString(const std::string& subKey, const std::string& name,
                                                 const std::string& defaultValue) {
  std::string key = "Software\\" + CompanyOrDefault();
  if (!subKey.empty()) key += "\\" + subKey;
  if (!os::RegCreateKey(os::HKEY_CURRENT_USER, key)) return defaultValue;
  std::string text;
  return RegQueryValueW(os::HKEY_CURRENT_USER, key, name, text) ? text : defaultValue;
}

int CRegUtil::setRegCompanyProfileString(const char* subKey, const char* name, const char* value) {
  std::string company = "Software\\" + CompanyOrDefault();
  std::string key = subKey && *subKey ? company + "\\" + subKey : company;
  if (!name) {
    // Only a named sub-key is deleted, never the company key itself.
    if (!subKey || !*subKey) return false;
    return os::RegDeleteKey(os::HKEY_CURRENT_USER, key);
  }
  if (!value) return os::RegDeleteValue(os::HKEY_CURRENT_USER, key, name);
  return os::RegSetValue(os::HKEY_CURRENT_USER, key, name, os::RegValue::Text(value));
}

std::string CRegUtil::ReadENVfromCU(const std::string& name, const std::string& /*unused*/) {
  std::string text;
  RegQueryValueW(os::HKEY_CURRENT_USER, kMakerEnvKey, name, text);
  return text;
}

void CRegUtil::WriteENVtoCU(const std::string& name, const std::string& value) {
  if (!os::RegKeyExists(os::HKEY_CURRENT_USER, kMakerEnvKey)) return;
  os::RegSetValue(os::HKEY_CURRENT_USER, kMakerEnvKey, name, os::RegValue::Text(value));
}

// ---- folders

bool CRegUtil::getCommonDir(std::string& out, bool useCompany, bool silent) {
  std::string candidate;
  if (useCompany && Company()) {
    candidate = FolderValue(getEnvKeyName(true), "CommonFiles");
    if (!candidate.empty()) {
      out = candidate;
      if (os::FileExists(candidate)) return true;
    }
  }
  candidate = FolderValue(kMakerEnvKey, "CommonFiles");
  if (!candidate.empty()) {
    out = candidate;
    if (os::FileExists(candidate)) return true;
  }
  // The parent of the shared libraries' folder.
  for (const std::string& key : {getEnvKeyName(true), std::string(kMakerEnvKey)}) {
    std::string dll = FolderValue(key, "DllPath");
    if (dll.empty() || !os::FileExists(dll)) continue;
    dll.pop_back();
    size_t slash = dll.find_last_of('/');
    candidate = slash == std::string::npos ? std::string() : dll.substr(0, slash + 1);
    out = candidate;
    if (!candidate.empty() && os::FileExists(candidate)) return true;
  }
  std::string programFiles = os::GetCommonProgramFilesFolder();
  if (!programFiles.empty()) {
    candidate = WithSlash(programFiles) + (useCompany && Company() ? *Company() : std::string(kMaker)) + "/";
    out = candidate;
    if (os::FileExists(candidate)) return true;
  }
  if (!silent) {
    Show(Tr("Der Pfad für gemeinsam genutzte Dateien der Marvek GmbH wurde nicht gefunden.\nÜberprüfen Sie "
            "den "
            "Eintrag \n") +
         "\"HKEY_LOCAL_MACHINE\\Software\\Marvek GmbH\\ENV\\COMMONFILES\"" + Tr("\nin der Registry"));
  }
  return false;
}

bool CRegUtil::getDllPath(std::string& out, bool silent) {
  std::string common;
  if (!getCommonDir(common, true, silent)) return false;
  return ExistingFolder(
      out, common + "Dll/", silent,
      "Das Verzeichnis der Dlls wurde nicht gefunden.Überprüfen Sie den folgenden Pfad:\n%s");
}

bool CRegUtil::getMvksysDllPath(std::string& out, bool silent) {
  std::string common;
  if (!getCommonDir(common, false, true) && !getCommonDir(common, true, silent)) return false;
  for (const char* folder : {"MvksysDll/", "Dll/"}) {
    if (os::FileExists(common + folder)) {
      out = common + folder;
      return true;
    }
  }
  if (!silent)
    Show(Fill(Tr("Das Verzeichnis der Dlls wurde nicht gefunden.Überprüfen Sie den folgenden Pfad:\n%s"),
              common + "Dll/"));
  return false;
}

bool CRegUtil::getAdrPath20(std::string& out, bool silent) {
  std::string postbook = ReadENVfromCU("Postbook20");
  if (!postbook.empty()) {
    out = AsPath(postbook);
    return true;
  }
  std::string common;
  if (!getCommonDir(common, false, silent)) return false;
  return ExistingFolder(
      out, common + "Adressen/", silent,
      "Der Pfad für das Addressbuch wurde nicht gefunden.Überprüfen Sie den folgenden Pfad:\n%s");
}

bool CRegUtil::getProjektverwaltung(std::string& out, bool silent) {
  for (const std::string& key : {getEnvKeyName(true), std::string(kMakerEnvKey)}) {
    std::string value;
    if (GetProfileStringLMachine(value, key, "Prv") && !value.empty()) {
      out = AsPath(value);
      return true;
    }
  }
  if (!silent)
    Show(Tr("Die Projektverwaltung wurde nicht gefunden.\nEine Neuinstallation könnte das Problem beheben."));
  return false;
}

namespace {

const char* kUpdateMissing =
    "Das Online-Update-Programm wurde nicht gefunden.\nÜberprüfen Sie bitte folgenden Pfad:\n%s";

}  // namespace

bool CRegUtil::getOnlineUpdate(std::string& out, bool silent) {
  std::string folder = os::GetModuleFileName(nullptr);
  std::string tried;
  for (size_t slash = folder.find_last_of('/'); slash != std::string::npos;
       slash = folder.find_last_of('/')) {
    folder.resize(slash);
    tried = folder + "/Common Files/Dll/mvkUpdater.exe";
    if (os::IsRegularFile(tried)) {
      out = os::ResolvePath(tried);
      return true;
    }
  }
  std::string common;
  if (getCommonDir(common, true, true)) {
    tried = common + "Dll/mvkUpdater.exe";
    if (os::IsRegularFile(tried)) {
      out = os::ResolvePath(tried);
      return true;
    }
  }
  if (!silent) Show(Fill(Tr(kUpdateMissing), tried));
  return false;
}

bool CRegUtil::getOnlineUpdate2k(std::string& out, bool silent) {
  std::string folder;
  if (!getMvksysDllPath(folder, false)) return false;
  std::string path = folder + "mvkUpdater/mvkupdater2k8.exe";
  if (os::IsRegularFile(path)) {
    out = os::ResolvePath(path);
    return true;
  }
  if (!silent) Show(Fill(Tr(kUpdateMissing), path));
  return false;
}

bool CRegUtil::getAllHerstellerDirs(std::vector<std::string>& out, bool skipReadOnly) {
  std::string commonLib = FolderValue(kMakerEnvKey, "CommonLib");
  if (!commonLib.empty() && os::FileExists(commonLib)) ScanManufacturerRoot(commonLib, out, skipReadOnly, 0);

  std::string plus;
  if (GetProfileStringLMachine(plus, kMakerEnvKey, "CommonLibPlus")) {
    size_t pos = 0;
    while (pos <= plus.size()) {
      size_t end = std::min(plus.find(';', pos), plus.size());
      std::string entry = plus.substr(pos, end - pos);
      if (entry.empty()) break;  // an empty entry ends the list
      std::string root = WithSlash(AsPath(entry));
      if (os::FileExists(root)) ScanManufacturerRoot(root, out, skipReadOnly, 0);
      pos = end + 1;
    }
  }

  std::string folder = OwnLibraryFile();
  for (size_t slash = folder.find_last_of('/'); slash != std::string::npos;
       slash = folder.find_last_of('/')) {
    folder.resize(slash);
    ScanManufacturerRoot(folder + "/DataSrc/", out, skipReadOnly, 0);
    ScanManufacturerRoot(folder + "/DataSrc_2/", out, skipReadOnly, 0);
  }
  return true;
}

bool CRegUtil::getAllHerstellerDirsReversed(std::vector<std::string>& out, bool skipReadOnly) {
  std::vector<std::string> found;
  if (!getAllHerstellerDirs(found, skipReadOnly)) return false;
  out.insert(out.end(), found.rbegin(), found.rend());
  return true;
}

int CRegUtil::getWindowsTempPath(std::string& out) {
  // The platform always names a temporary folder (TMPDIR, else /tmp); "/tmp/" stands in for the
  // fall-back should it ever name none.
  std::string path = os::GetTempPath();
  if (path.empty()) path = "/tmp/";
  path = WithSlash(path);
  if (!os::IsDirectory(path)) os::CreateDirectories(path);
  if (!os::IsDirectory(path)) return 0;
  out = path;
  return 1;
}

bool CRegUtil::getLocalAppDataPath(std::string& out) {
  std::string folder;
  RegQueryValueW(os::HKEY_CURRENT_USER,
                 "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Local AppData",
                 folder);
  folder = folder.empty() ? os::GetLocalAppDataFolder() : AsPath(folder);
  if (folder.empty()) return false;
  out = WithSlash(folder);
  return true;
}

// ---- languages

namespace {

bool ReadLanguage(const char* name, std::string& value) {
  CRegUtil::GetProfileStringCurUser(value, CRegUtil::getEnvKeyName(true), name);
  if (value.empty()) CRegUtil::GetProfileStringCurUser(value, kMakerEnvKey, name);
  return !value.empty();
}

}  // namespace

bool CRegUtil::getLanguage(std::string& out, bool silent) {
  std::string value;
  if (ReadLanguage("Lang", value)) {
    out = value;
    return true;
  }
  if (!silent) {
    Show(Tr("Der Eintrag für die Sprache wurde nicht gefunden.\nÜberprüfen Sie den Eintrag \n") +
         "\"HKEY_CURRENT_USER\\Software\\" + CompanyOrDefault() + "\\ENV\\Lang\"" + Tr("\nin der Registry"));
  }
  return false;
}

bool CRegUtil::getPrintLanguage(std::string& out, bool silent) {
  std::string value;
  if (ReadLanguage("PrintLang", value)) {
    out = value;
    return true;
  }
  out = "de";
  if (!silent) {
    Show(Tr("Der Eintrag für die Drucksprache wurde nicht gefunden.\nÜberprüfen Sie den Eintrag \n") +
         "\"HKEY_CURRENT_USER\\Software\\" + CompanyOrDefault() + "\\ENV\\Printlang\"" +
         Tr("\nin der Registry"));
  }
  return false;
}

void CRegUtil::setLanguage(const std::string& language) {
  WriteProfileStringCurUser(language, getEnvKeyName(true), "Lang");
}

void CRegUtil::setPrintLanguage(const std::string& language) {
  WriteProfileStringCurUser(language, getEnvKeyName(true), "PrintLang");
}

bool CRegUtil::getLanguageKuerzel(unsigned short languageId, std::string& out) {
  for (const LanguageId& entry : kLanguages) {
    if (entry.id == languageId) {
      out = entry.abbreviation;
      return true;
    }
  }
  out.clear();
  return false;
}

int CRegUtil::getLanguageCodepage(const std::string& abbreviation) {
  for (const LanguageCodepage& entry : kCodePages)
    for (const char* known : entry.abbreviations)
      if (known && os::EqualNoCase(known, abbreviation)) return entry.codePage;
  return -1;
}

int CRegUtil::enumPrintLanguages(const std::string& fileName, std::vector<std::string>& names,
                                 std::vector<std::string>& languages) {
  size_t slash = fileName.find_last_of("/\\");
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || dot < nameStart + 1) return 0;
  std::string base = fileName.substr(0, dot);
  std::string extension = fileName.substr(dot + 1);
  if (base.size() >= nameStart + 3 && base[base.size() - 3] == '_') base.resize(base.size() - 3);

  std::string folder = slash == std::string::npos ? "." : os::ResolvePath(fileName.substr(0, slash + 1));
  std::string stem = base.substr(nameStart);
  std::vector<std::string> matches;
  if (DIR* dir = ::opendir(folder.c_str())) {
    std::string prefix = stem + "_", suffix = "." + extension;
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name.size() < prefix.size() + suffix.size() || !RegUtilStartsWithNoCase(name, prefix) ||
          !EndsWithNoCase(name, suffix))
        continue;
      std::string_view middle =
          std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size());
      if (CharacterCount(middle) != 2 || !os::IsRegularFile(WithSlash(folder) + name)) continue;
      matches.push_back(name);
    }
    ::closedir(dir);
  }
  // In name order, as the platform's file systems list them.
  std::sort(matches.begin(), matches.end(),
            [](const std::string& a, const std::string& b) { return os::AsciiLower(a) < os::AsciiLower(b); });
  int added = 0;
  for (const std::string& name : matches) {
    size_t underscore = name.find_last_of('_');
    std::string language;
    if (underscore != std::string::npos) {
      std::string_view rest = std::string_view(name).substr(underscore + 1);
      size_t length = 0;
      for (int characters = 0; length < rest.size() && characters < 2; ++characters) {
        ++length;
        while (length < rest.size() && (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80) ++length;
      }
      language = std::string(rest.substr(0, length));
    }
    languages.push_back(language);
    names.push_back("");
    ++added;
  }
  if (added == 0 && os::IsRegularFile(base + "." + extension)) {
    std::string language;
    if (!getLanguage(language, true) || language.empty()) language = "de";
    languages.push_back(language);
    names.push_back("");
    ++added;
  }
  return added;
}

// ---- other

bool CRegUtil::getAppFromExtension(const std::string& extension, std::string& out, bool quote) {
  std::string ext = !extension.empty() && extension.front() == '.' ? extension : "." + extension;
  std::string progId = TextValue(
      os::HKEY_CURRENT_USER,
      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\" + ext + "\\UserChoice", "ProgId");
  std::string command = CommandOfProgId(progId);
  if (command.empty()) command = CommandOfProgId(TextValue(os::HKEY_CLASSES_ROOT, ext, ""));
  if (command.empty()) return false;

  command = ExpandEnvironment(command);
  if (size_t dot = command.find_last_of('.'); dot != std::string::npos) {
    size_t cut = command.find(' ', dot);
    if (cut == std::string::npos) cut = command.find('%', dot);
    if (cut != std::string::npos) command.resize(cut);
  }
  if (quote) {
    if (command.empty() || command.front() != '"') command = "\"" + command + "\"";
  } else {
    if (!command.empty() && command.front() == '"') command.erase(0, 1);
    if (!command.empty() && command.back() == '"') command.pop_back();
  }
  out = command;
  return true;
}

// ---- free registry functions

int RegValueExists(os::HKEY root, const std::string& subKey, const std::string& name) {
  return os::RegGetValue(root, subKey, name).has_value();
}

int RegCreateKeyW(os::HKEY root, const std::string& subKey) {
  return os::RegCreateKey(root, subKey);
}

int RegSetValueW(os::HKEY root, const std::string& subKey, const std::string& name, const std::string& text) {
  return os::RegSetValue(root, subKey, name, os::RegValue::Text(text));
}

int RegSetValueW(os::HKEY root, const std::string& subKey, const std::string& name, uint32_t value) {
  return os::RegSetValue(root, subKey, name, os::RegValue::Dword(value));
}

int RegDeleteValueW(os::HKEY root, const std::string& subKey, const std::string& name) {
  return os::RegDeleteValue(root, subKey, name);
}

int RegQueryValueW(os::HKEY root, const std::string& subKey, const std::string& name, std::string& out) {
  std::optional<os::RegValue> value = os::RegGetValue(root, subKey, name);
  if (!value || (value->type != os::REG_SZ && value->type != os::REG_EXPAND_SZ)) return false;
  out = value->text;
  return true;
}

int RegQueryValueW(os::HKEY root, const std::string& subKey, const std::string& name, uint32_t& out) {
  std::optional<os::RegValue> value = os::RegGetValue(root, subKey, name);
  if (!value || value->type != os::REG_DWORD || !value->bytes.empty()) return false;
  out = value->dword;
  return true;
}

int RegEnumValues(os::HKEY root, const std::string& subKey, std::vector<std::string>& names) {
  names.clear();
  std::optional<std::vector<std::string>> found = os::RegEnumValueNames(root, subKey);
  if (!found) return false;
  names = std::move(*found);
  return true;
}
