#include "groundwork/Application.h"

#include "groundwork/CadInterplay.h"
#include "groundwork/ProjectCommands.h"
#include "groundwork/Projekt.h"

#include "groundwork/PrintObject.h"
#include "os/AsciiCase.h"

#include "DataTree.h"
#include "FolderPath.h"
#include "groundwork/ProjectData.h"
#include "groundwork/Services.h"
#include "modelcore/CatalogManager.h"
#include "os/FileSystem.h"
#include "os/Locale.h"
#include "os/ShellFolders.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace gw {

namespace {

struct AppState {
  bool started = false;
  bool closed = false;
  bool debug = false;
  int64_t programTime = 0;
  std::string company;
  std::string profile;
  std::string programFolder;
  std::string translator[2];
  std::string uiLanguage;
  std::string localizerBase;
  bool localizerOnline = false;
  bool catalogOnline = false;
  bool catalogOpen = false;
  std::string catalogName;
  std::string catalogRegion;
  std::unique_ptr<CNode> filter;
  SelectionAnswerer selectionAnswerer;
  bool nonSiUnits = false;
  int uwertNks = 2;
  int modalDepth = 0;
  int calculations = 0;
  int registrationComplete = 0;
  int moduleRefreshes = 0;
  int settingsChanges = 0;
};

AppState& S() {
  static AppState state;
  return state;
}

std::string SettingsKey() {
  std::string company = S().company.empty() ? "Marvek GmbH" : S().company;
  std::string key = "Software\\" + company;
  if (!S().profile.empty()) key += "\\" + S().profile;
  return key + "\\Groundwork";
}

}  // namespace

void EarlyStartup() {
  S().started = true;
  S().closed = false;
}
void CloseLibrary() {
  S().closed = true;
}
void FinalCleanup() {
  S().filter.reset();
  S().started = false;
}
bool IsStarted() {
  return S().started;
}
bool IsClosed() {
  return S().closed;
}

void SetDebugFlag(bool on) {
  S().debug = on;
}
bool GetDebugFlag() {
  return S().debug;
}
void SetProgramTime(int64_t time) {
  S().programTime = time;
}
int64_t GetProgramTime() {
  return S().programTime;
}

void SetCompanyAndProfile(const std::string& company, const std::string& profile) {
  S().company = company;
  S().profile = profile;
}
std::string GetCompanyName() {
  return S().company;
}
std::string GetProfileName() {
  return S().profile;
}

void SetProgramFolder(const std::string& folder) {
  S().programFolder = FolderWithSlash(folder);
}
std::string GetProgramFolder() {
  return S().programFolder;
}
std::string GetSupportFolder() {
  if (const char* env = std::getenv("MVK_SUPPORT_DIR"); env && *env) return FolderWithSlash(env);
  return S().programFolder + "Support/";
}
std::string GetCommonDataFolder() {
  return FolderWithSlash(os::GetCommonProgramFilesFolder()) + "Marvek/";
}
std::string GetProjectsFolder() {
  return FolderWithSlash(os::GetLocalAppDataFolder()) + "Marvek/Projekte/";
}

std::string GetConfiguredLanguage(int kind) {
  std::string configured = GetSettingText(kind == 1 ? "PrintLanguage" : "UILanguage");
  if (!configured.empty()) return os::AsciiUpper(configured);
  return (os::GetUserDefaultLangID() & 0x3FF) == 0x07 ? "DE" : "EN";
}
void SetTranslator(int kind, const std::string& code) {
  if (kind == 0 || kind == 1) S().translator[kind] = os::AsciiUpper(code);
}
std::string GetTranslatorLanguage(int kind) {
  return kind == 0 || kind == 1 ? S().translator[kind] : std::string();
}
void SetUiLanguage(const std::string& code) {
  S().uiLanguage = os::AsciiUpper(code);
  GetDesktopState().outputLanguage = S().uiLanguage;
  SetLanguage(os::AsciiLower(code));
}
std::string GetUiLanguage() {
  return S().uiLanguage;
}
void SetDataLanguage(const std::string& code) {
  GetDesktopState().languageData = os::AsciiUpper(code);
}
void SetPrintLanguage(const std::string& code) {
  GetDesktopState().languagePrint = os::AsciiUpper(code);
}

void SetLocalizerBaseFolder(const std::string& folder) {
  S().localizerBase = FolderWithSlash(folder);
}
std::string GetLocalizerBaseFolder() {
  return S().localizerBase;
}

namespace {
std::string Absolute(const std::string& path) {
  std::string p = os::WithSlashes(path);
  if (!p.empty() && p[0] != '/') p = S().localizerBase + p;
  return p;
}
}  // namespace

std::string LocalizePath(const std::string& path, const std::string& language) {
  std::string p = Absolute(path);
  if (p.find("/../") != std::string::npos) return p;
  bool folder = !p.empty() && p.back() == '/';
  std::string trimmed = folder ? p.substr(0, p.size() - 1) : p;
  std::size_t slash = trimmed.rfind('/');
  if (!language.empty() && slash != std::string::npos) {
    std::string candidate = trimmed.substr(0, slash + 1) + os::AsciiLower(language) + "/" +
                            trimmed.substr(slash + 1) + (folder ? "/" : "");
    if (os::FileExists(candidate)) return os::ResolvePath(candidate) + (folder ? "/" : "");
  }
  return LocalizerLookup(p);
}

std::string LocalizePath(const std::string& path, const std::string& language,
                         const std::string& furtherFolder) {
  std::string found = LocalizePath(path, language);
  if (furtherFolder.empty() || os::FileExists(found)) return found;
  std::string name = path;
  std::replace(name.begin(), name.end(), '\\', '/');
  std::size_t slash = name.rfind('/');
  name = name.substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.empty()) return found;
  std::string folder = furtherFolder;
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  std::string further = LocalizePath(folder + name, language);
  return os::FileExists(further) ? further : found;
}

std::string LocalizerLookup(const std::string& path) {
  std::string p = Absolute(path);
  bool folder = !p.empty() && p.back() == '/';
  if (!os::FileExists(p)) return p;
  std::string resolved = os::ResolvePath(p);
  if (folder && (resolved.empty() || resolved.back() != '/')) resolved += '/';
  return resolved;
}

std::string GetLocalizerRegion() {
  std::string region = GetSettingText("Region");
  return region.empty() ? "DEU" : region;
}
void setEnableLocalizerOnlineUsage(bool on) {
  S().localizerOnline = on;
}
bool GetLocalizerOnlineUsage() {
  return S().localizerOnline;
}

void setEnableCatalogManagerOnlineUsage(bool on) {
  S().catalogOnline = on;
}
bool GetCatalogManagerOnlineUsage() {
  return S().catalogOnline;
}
void InitCatalogManager(const std::string& name, const std::string& region,
                        const std::vector<std::string>& texts) {
  S().catalogName = name;
  S().catalogRegion = region;
  S().catalogOpen = mvkCatalogManager::getInstance()->init(name, region, texts);
}
void CloseCatalogManager() {
  mvkCatalogManager::getInstance()->close();
  S().catalogOpen = false;
}
bool IsCatalogManagerOpen() {
  return S().catalogOpen;
}
std::string GetCatalogManagerName() {
  return S().catalogName;
}

bool SetupFilter(const std::string& path) {
  std::unique_ptr<CNode> root;
  if (!ReadTreeFile(path, root)) {
    S().filter.reset();
    return false;
  }
  S().filter = std::move(root);
  return true;
}
bool HasFilter() {
  return S().filter != nullptr;
}

bool ReadTreeFile(const std::string& path, std::unique_ptr<CNode>& root) {
  if (path.empty() || !os::IsRegularFile(path)) return false;
  std::unique_ptr<CNode> read;
  if (TreeItems::ReadFromFile(os::ResolvePath(path), read, 1) != 1 || !read) return false;
  root = std::move(read);
  return true;
}

std::vector<std::string> SplitFields(const std::string& text, char separator) {
  std::vector<std::string> fields;
  if (text.empty()) return fields;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    fields.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return fields;
}

std::string GetSettingText(const std::string& name) {
  return GetRegString(SettingsKey(), name, "");
}
bool SetSettingText(const std::string& name, const std::string& value) {
  return SetRegString(SettingsKey(), name, value);
}

SelectionAnswerer SetSelectionAnswerer(SelectionAnswerer answerer) {
  return std::exchange(S().selectionAnswerer, std::move(answerer));
}

int SelectionDialog(const std::string& prompt, const std::string& list, int preselectedShifted,
                    const std::string& title, const std::string& checkText, int& checkState) {
  CSelectionRequest request;
  request.prompt = prompt;
  request.entries = SplitFields(list, ';');
  if (!request.entries.empty() && request.entries.back().empty()) request.entries.pop_back();
  request.preselected = preselectedShifted >> 8;
  request.title = title;
  request.checkText = checkText;
  request.checkState = checkState;
  if (!S().selectionAnswerer) return -1;
  BeginModalDialog();
  int chosen = S().selectionAnswerer(request);
  EndModalDialog();
  if (chosen < 0 || chosen >= static_cast<int>(request.entries.size())) return -1;
  checkState = request.checkState;
  return chosen;
}

void SetUnitSystem(bool nonSi) {
  S().nonSiUnits = nonSi;
}
bool GetUnitSystem() {
  return S().nonSiUnits;
}
void SetUwertNks(int decimals) {
  S().uwertNks = decimals;
}
int GetUwertNks() {
  return S().uwertNks;
}

void BeginCalculation() {
  ++S().calculations;
}
void EndCalculation() {
  if (S().calculations > 0) --S().calculations;
}
bool IsCalculationRunning() {
  return S().calculations > 0;
}

void BeginModalDialog() {
  ++S().modalDepth;
}
void EndModalDialog() {
  if (S().modalDepth > 0) --S().modalDepth;
}
int ModalDialogDepth() {
  return S().modalDepth;
}
void ModuleRegistrationComplete(int, int, int) {
  ++S().registrationComplete;
}
int RegistrationCompleteCount() {
  return S().registrationComplete;
}
void RefreshModuleState() {
  ++S().moduleRefreshes;
}
int ModuleStateRefreshCount() {
  return S().moduleRefreshes;
}
void SettingsMayHaveChanged() {
  ++S().settingsChanges;
}
int SettingsChangeCount() {
  return S().settingsChanges;
}

void ResetApplicationState() {
  S() = AppState{};
  GetPrintObject() = CPrintObject{};
  SetSelectedElement(nullptr);
  SetProjectOpen(false, false);
  SetCadMode(false);
  GetProjekt().moduleFlags = 0;
  mvkCatalogManager::getInstance()->close();
}

}  // namespace gw
