/*
 * Looks up component master records by file and number or by drawing block name, and loads the
 * files behind them on first need. load() empties everything, reads the catalogue files and then
 * the *.vol fixture files of the support folder; loaded_ notes that this was tried, so the lookups
 * trigger it at most once until the next clear(). The file objects held here own the records, so a
 * pointer returned by a lookup ends with clear() or load(). Once loading is done, block name
 * answers are kept per upper-case name.
 */
#include "BauteilStammdaten.h"
#include "CtrString.h"
#include "ModulePaths.h"
#include "ModuleShell.h"
#include "ModuleStrings.h"
#include "ReportUtil.h"
#include "TecFiles.h"
#include "cad/WcMatch.h"
#include "modelcore/CatalogManager.h"
#include "os/CodePage.h"
#include "os/Directory.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <algorithm>

namespace {
constexpr int kStammdatenManagerOk = 5100;
constexpr int kStammdatenManagerFailed = -5001;
constexpr int kStammdatenManagerRtNorm = 5100;
constexpr char kStammdatenManagerKind[] = "TEC_TW";
constexpr char kStammdatenManagerLeaf[] = "TecFile_TW";

// The static sits inside the function, so it is initialised before its first use even if another
// file's static initialiser calls this.
BauteilStammdatenManager*& stammdatenManagerPointer() {
  static BauteilStammdatenManager* manager = nullptr;
  return manager;
}

// Cuts at the first dot, so "a.b.vol" gives "a"; a name without a dot stays whole, because find
// then returns npos.
std::string stammdatenManagerStem(const std::string& name) {
  return name.substr(0, name.find('.'));
}

// The message when no catalogue file was found; the module's text 25031 when it has one.
std::string stammdatenManagerNoFilesText(const std::string& pattern) {
  std::string text;
  if (!mvkLoadString(text, 25031) || text.empty())
    text = "Es wurden keine Bauteil-Stammdaten gefunden.\nGesucht wurde nach:\n%s";
  // Replaces the first %s as plain text instead of formatting, so other percent signs in a
  // translated text stay as they are.
  if (std::size_t at = text.find("%s"); at != std::string::npos)
    text.replace(at, 2, pattern);
  else
    text += "\n" + pattern;
  return text;
}
}  // namespace

BauteilStammdatenManager* getBauteilStammdatenManager() {
  return stammdatenManagerPointer();
}

void setBauteilStammdatenManager(BauteilStammdatenManager* manager) {
  stammdatenManagerPointer() = manager;
}

BauteilStammdatenManager::BauteilStammdatenManager() = default;

BauteilStammdatenManager::~BauteilStammdatenManager() {
  // Clears the registration only when it points here; destroying an unregistered manager leaves
  // the current one in place.
  if (stammdatenManagerPointer() == this) stammdatenManagerPointer() = nullptr;
}

void BauteilStammdatenManager::clear() {
  // The kept answers point at records owned by the files, so they must go together with them.
  blockNameAnswers_.clear();
  catalogFiles_.clear();
  fixtureFiles_.clear();
  loaded_ = 0;
}

void BauteilStammdatenManager::loadCatalogFile(const std::string& displayName, const std::string& path,
                                               const std::string& fileName) {
  if (displayName.empty() || path.empty() || !os::FileExists(path)) return;
  CtrString::scanMiniWordBooks(path.c_str());
  catalogFiles_.push_back(std::make_unique<BauteilStammdatenUser>(displayName, path, fileName));
  catalogFiles_.back()->read();  // the file stays listed whatever reading returned
}

int BauteilStammdatenManager::load() {
  clear();
  const mvkModulePaths& paths = getModulePaths();
  for (const mvkTecFileRef& file : listTecFiles(kStammdatenManagerKind, kStammdatenManagerLeaf))
    loadCatalogFile(file.groupName, file.path, file.fileName);
  // Tests for listed files, not readable ones: a catalogue file that failed to read still counts.
  // On this path the fixture files are not read and loaded_ stays 0, which is why the lookups set
  // it themselves after calling load().
  if (catalogFiles_.empty()) {
    mvkMessageBox(stammdatenManagerNoFilesText(paths.supportFolder + "*.tec"),
                  os::MB_OK | os::MB_ICONINFORMATION);
    return kStammdatenManagerFailed;
  }
  for (const std::string& name : listFolderFiles(paths.supportFolder, "*.vol")) {
    const std::string path = paths.supportFolder + name;
    if (!os::FileExists(path)) continue;
    auto file = std::make_unique<BauteilStammdatenUser>(stammdatenManagerStem(name), path, name);
    // Unlike a catalogue file, a fixture file that fails to read is not listed.
    if (file->read() == kStammdatenManagerOk) fixtureFiles_.push_back(std::move(file));
  }
  loaded_ = 1;
  return kStammdatenManagerOk;
}

BauteilStammdatensatz* BauteilStammdatenManager::findInCatalogFiles(const std::string& fileName,
                                                                    const std::string& number, bool& found) {
  found = false;
  for (const auto& file : catalogFiles_) {
    if (!os::EqualNoCaseUtf8(file->getDisplayName(), fileName)) continue;
    // Set even when the number is then missing, so findRecord can tell an unknown file from an
    // unknown number.
    found = true;
    return file->findByNumber(number);  // only the first file of that name
  }
  return nullptr;
}

BauteilStammdatensatz* BauteilStammdatenManager::findRecord(const std::string& fileName,
                                                            const std::string& number) {
  if (fileName.empty() || number.empty()) return nullptr;
  bool found = false;
  BauteilStammdatensatz* record = findInCatalogFiles(fileName, number, found);
  // Only an unknown file name starts the load; a number missing from a known file gives null at
  // once.
  if (!found && !loaded_) {
    load();
    loaded_ = 1;  // a failed load is not retried
    record = findInCatalogFiles(fileName, number, found);
  }
  return record;
}

BauteilStammdatensatz* BauteilStammdatenManager::matchBlockName(const std::string& upperName,
                                                                bool secondPattern) const {
  for (const auto& file : catalogFiles_) {
    for (const auto& record : file->getRecords()) {
      const std::optional<std::string>& pattern =
          secondPattern ? record->secondBlockPattern : record->blockPattern;
      // Both sides are in upper case, so case does not matter; the first match in file and record
      // order wins.
      if (pattern && cad::wcMatch(upperName, os::ToUpperUtf8(*pattern)) == kStammdatenManagerRtNorm)
        return record.get();
    }
  }
  return nullptr;
}

BauteilStammdatensatz* BauteilStammdatenManager::findByBlockName(const std::string& blockName) {
  const std::string upper = os::ToUpperUtf8(blockName);
  if (loaded_) {
    if (auto it = blockNameAnswers_.find(upper); it != blockNameAnswers_.end()) return it->second;
  }
  // The second patterns of all files are tried before any first pattern, so a secondBlockPattern
  // match in a later file beats a blockPattern match in an earlier one.
  BauteilStammdatensatz* record = matchBlockName(upper, true);
  if (!record && !loaded_) {
    load();
    loaded_ = 1;
    record = matchBlockName(upper, true);
  }
  if (!record) record = matchBlockName(upper, false);
  // Null is kept too, so a block name that matches nothing does not scan the records again. An
  // answer found before loading is not kept, because load() replaces the records it points at.
  if (loaded_) blockNameAnswers_[upper] = record;
  return record;
}

BauteilStammdatensatz* BauteilStammdatenManager::findFixture(const std::string& fileName,
                                                             const std::string& number) const {
  if (fileName.empty() || number.empty()) return nullptr;
  for (const auto& file : fixtureFiles_) {
    // Compares the file name exactly, whereas findRecord compares display names without regard to
    // case. This lookup never starts a load, so it finds nothing until load() has run.
    if (file->getFileName() != fileName) continue;
    for (const auto& record : file->getRecords())
      if (record->number == number) return record.get();
  }
  return nullptr;
}
