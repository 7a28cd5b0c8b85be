/*
 * Finds the tool-bar files of the program and user folders and keeps an index from normalized
 * block names to their symbol nodes. Scan reads the user settings first, then the program folders,
 * then the user folders; a later definition of a name replaces an earlier one, and user overrides
 * are merged into each symbol as it is registered. The index and the overrides hold plain pointers
 * into trees owned by the CSymbolFile objects, so entries must leave the index before their tree
 * is reset, reloaded or trimmed.
 */
#include "SymbolFiles.h"

#include "CtrString.h"
#include "DataTree.h"
#include "MarvekVars.h"
#include "ModulePaths.h"
#include "SchemeText.h"
#include "os/AsciiCase.h"
#include "os/CodePage.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Lies directly in the user root, while Scan loads tool-bar files from subfolders only, so it is
// never taken for one of them.
constexpr const char* kUserSettingsFile = "UserSettings.inf";
// The folders of the program root that hold tool-bar files.
constexpr const char* kProgramToolbarFolders[] = {
    "Architektur", "Brandschutz", "Elektro", "Gas", "Heizung", "Lueftung", "Sanitaer", "Kaelte", "Schemata"};

bool IsDirectoryPath(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

// The sorted names of the folder's entries of one kind (folders or files).
std::vector<std::string> SymbolFolderEntries(const std::string& folder, bool folders) {
  std::vector<std::string> names;
  std::error_code error;
  // Errors end the loop instead of throwing: a missing folder gives an empty list, and a failure
  // midway keeps the names found so far.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code kindError;
    if ((folders ? it->is_directory(kindError) : it->is_regular_file(kindError)))
      names.push_back(it->path().filename().string());
  }
  // Directory order is unspecified; sorting fixes the load order and with it which of two files
  // wins a shared block name.
  std::sort(names.begin(), names.end());
  return names;
}

// "*.inf*" whose extension holds "inf", in any case.
bool IsToolbarFileName(const std::string& name) {
  const std::string lower = os::AsciiLower(name);
  const size_t dot = lower.rfind('.');
  // The last dot decides: "Pumps.INF" and "pumps.inf_old" pass, "pumps.inf.bak" does not.
  return lower.find(".inf") != std::string::npos && dot != std::string::npos &&
         lower.find("inf", dot) != std::string::npos;
}

std::string BlockNameOf(const CNode& symbol) {
  const CLeaf* leaf = symbol.FindLeaf("BlockName");
  std::string name;
  if (leaf) leaf->GetValue(1, name, ':');
  return name;
}

// Visits the symbols of each page in order. The next symbol is looked up from the current one, so
// visit must not delete the node it is given.
template <class Visit>
void ForEachSymbolNode(CNode* pages, Visit visit) {
  if (!pages) return;
  for (CNode* page = pages->FindChild("Page"); page; page = pages->FindChild("Page", page))
    for (CNode* symbol = page->FindChild("Symbol"); symbol; symbol = page->FindChild("Symbol", symbol))
      visit(*symbol);
}

}  // namespace

SymbolToolbarRoots GetSymbolToolbarRoots() {
  SymbolToolbarRoots roots;
  std::string base;
  if (MARVEKVARS* vars = getMarvekVars()) vars->getString("SYMBOLE_PATH", &base, kVarsConfig);
  // A configured path counts only if the directory exists; otherwise both roots come from the
  // module paths. With "D:/Sym" the program root becomes "D:/Sym/Support/Symbol Toolbars/".
  if (!base.empty() && IsDirectoryPath(base)) {
    roots.program = base + "/Support/";
    roots.user = base + "/User-Standards/";
  } else {
    roots.program = getModulePaths().supportFolder;
    roots.user = getModulePaths().userStandardsFolder;
  }
  // Appended without a separator, so the module folders have to end with a slash.
  roots.program += "Symbol Toolbars/";
  roots.user += "Symbol Toolbars/";
  return roots;
}

std::vector<std::string> GetGroupFolders(const std::string& group) {
  std::string name;
  MARVEKVARS* vars = getMarvekVars();
  // Without a configured folder name the group's display name serves as one.
  if (!vars || !vars->getString("MCDB_SYMBOLTB_DIRNAME_" + group, &name, kVarsConfig))
    name = tradeDisplayName(group);
  const SymbolToolbarRoots roots = GetSymbolToolbarRoots();
  return {roots.program + name + "/", roots.user + name + "/"};
}

// Upper-cases a name and, if it looks like a path, cuts it down to the file title.
// "C:\Sym\Pump.dwg" becomes "PUMP", while the plain name "Pump.v2" keeps its dot and becomes
// "PUMP.V2".
std::string NormalizeSymbolKey(const std::string& name) {
  std::string key = os::ToUpperUtf8(name);
  const bool path = key.size() >= 2 && (key[1] == ':' || key.compare(1, 2, "\xC2\xAE") == 0);
  if (!path) return key;
  const size_t slash = key.find_last_of("\\/");
  std::string title = slash == std::string::npos ? key : key.substr(slash + 1);
  if (const size_t dot = title.rfind('.'); dot != std::string::npos) title.erase(dot);
  return title;
}

CSymbolFiles::CSymbolFiles() {
  symbols_.reserve(2011);
}

CSymbolFiles::~CSymbolFiles() = default;

CSymbolFiles& GetSymbolFiles() {
  static CSymbolFiles files;
  return files;
}

void CSymbolFiles::Scan() {
  int masterMode = 0;
  if (MARVEKVARS* vars = getMarvekVars()) masterMode = vars->getIntValue("MCDB_MASTERMODE", kVarsMemory, 0);
  const bool anyLoaded = std::any_of(files_.begin(), files_.end(),
                                     [](const auto& entry) { return entry.second->GetRoot() != nullptr; });
  // Outside master mode one successful scan is enough. In master mode each call goes through the
  // folders again, and LoadFile rereads only what has changed.
  if (masterMode == 0 && anyLoaded) return;
  changed_ = 0;
  const SymbolToolbarRoots roots = GetSymbolToolbarRoots();
  // Must come before the folders, because RegisterSymbols merges the overrides while it registers.
  if (!userFile_) ReadUserSettings(roots.user);
  for (const std::string& name : SymbolFolderEntries(roots.program, true)) {
    const bool known =
        std::any_of(std::begin(kProgramToolbarFolders), std::end(kProgramToolbarFolders),
                    [&](const char* folder) { return os::AsciiLower(name) == os::AsciiLower(folder); });
    if (known) ScanFolder(roots.program + name + "/");
  }
  for (const std::string& name : SymbolFolderEntries(roots.user, true))
    if (name[0] != '.') ScanFolder(roots.user + name + "/");
}

void CSymbolFiles::ReadUserSettings(const std::string& userRoot) {
  const std::string path = userRoot + kUserSettingsFile;
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return;
  auto file = std::make_unique<CSymbolFile>(path);
  if (!file->Load()) {
    // A file that cannot be read is kept beside the new one rather than written over.
    fs::rename(path, path + ".bak", error);
    // Only after the rename has worked, since creating the new file saves it to this same path.
    if (!error) GetUserFile(true);
    return;
  }
  userFile_ = std::move(file);
  CNode* pages = userFile_->GetPages();
  CNode* page = pages ? pages->FindChild("Page") : nullptr;
  bool removed = false;
  for (CNode* symbol = page ? page->FindChild("Symbol") : nullptr; symbol;) {
    // Fetched before the symbol may be deleted, as the search continues from that node.
    CNode* next = page->FindChild("Symbol", symbol);
    const std::string blockName = BlockNameOf(*symbol);
    // An override needs a block name and at least one more leaf; with the name alone there is
    // nothing to merge.
    if (!blockName.empty() && symbol->NrOfLeaves() > 1) {
      overrides_[NormalizeSymbolKey(blockName)] = symbol;
    } else {
      page->DeleteChild(symbol);
      removed = true;
    }
    symbol = next;
  }
  if (removed) userFile_->Save();
}

void CSymbolFiles::ScanFolder(const std::string& folder) {
  CtrString::scanMiniWordBooks(folder.c_str());
  for (const std::string& name : SymbolFolderEntries(folder, false))
    if (IsToolbarFileName(name)) LoadFile(folder + name);
}

// Brings one file up to date and returns whether it is loaded. A known file is reread when it is
// newer than the loaded state or has no tree; an unknown one is added only if it loads.
bool CSymbolFiles::LoadFile(const std::string& path) {
  auto found = files_.find(path);
  if (found != files_.end()) {
    CSymbolFile& file = *found->second;
    int64_t written = 0;
    if (!CSymbolFile::ReadWriteTime(path, written)) {
      // Gone: read again once it is back, whatever its time then.
      UnregisterSymbols(file);
      file.Reset();
      return false;
    }
    if (file.GetRoot() && written <= file.GetFileTime()) return true;
    // Load starts by dropping the old tree, so the index entries pointing into it have to go
    // first.
    UnregisterSymbols(file);
    if (!file.Load()) return false;
    RegisterSymbols(file);
    return true;
  }
  std::error_code error;
  if (!fs::exists(path, error)) return false;
  auto file = std::make_unique<CSymbolFile>(path);
  if (!file->Load()) return false;
  RegisterSymbols(*file);
  // Moving the unique_ptr leaves the file object and its tree in place, so the pointers just
  // registered stay valid.
  files_.emplace(path, std::move(file));
  return true;
}

void CSymbolFiles::RegisterSymbols(CSymbolFile& file) {
  ForEachSymbolNode(file.GetPages(), [&](CNode& symbol) {
    const std::string blockName = BlockNameOf(symbol);
    if (blockName.empty()) return;
    const std::string key = NormalizeSymbolKey(blockName);
    // The last file to register a key wins, which lets user files replace program symbols of the
    // same name.
    symbols_[key] = &symbol;
    // The merge changes the loaded node itself: leaves of the override replace those of the same
    // name, and the others are added.
    if (auto override = overrides_.find(key); override != overrides_.end())
      MergeLeaves(*override->second, symbol);
  });
  changed_ = 1;
}

void CSymbolFiles::UnregisterSymbols(CSymbolFile& file) {
  ForEachSymbolNode(file.GetPages(), [&](CNode& symbol) {
    const std::string blockName = BlockNameOf(symbol);
    if (blockName.empty()) return;
    // Only this file's own definition: a later file may have taken the key.
    auto entry = symbols_.find(NormalizeSymbolKey(blockName));
    if (entry != symbols_.end() && entry->second == &symbol) symbols_.erase(entry);
  });
  changed_ = 1;
}

void CSymbolFiles::CollectFiles(const std::string& group, std::vector<CSymbolFile*>& list,
                                const std::string& subfolder) const {
  // Lists the loaded files of a group, in path order. The subfolder is appended to folders that
  // already end with a slash; left empty, it selects the whole group.
  list.clear();
  std::vector<std::string> folders = GetGroupFolders(group);
  for (std::string& folder : folders) folder += subfolder;
  for (const auto& entry : files_) {
    const std::string& path = entry.first;
    if (!entry.second->GetRoot()) continue;
    if (std::any_of(folders.begin(), folders.end(),
                    [&](const std::string& folder) { return path.find(folder) != std::string::npos; }))
      list.push_back(entry.second.get());
  }
  // The map keeps its paths in ordinal order.
}

void CSymbolFiles::RemoveSymbol(CNode& page, CNode* symbol) {
  if (!symbol) return;
  // Key and registration are settled before the node is deleted, because both are read through it.
  const std::string key = NormalizeSymbolKey(BlockNameOf(*symbol));
  auto entry = symbols_.find(key);
  const bool registered = entry != symbols_.end() && entry->second == symbol;
  if (registered) symbols_.erase(entry);
  page.DeleteChild(symbol);
  // Another file may define the same key. If "PUMP" is in files A and B and the registered one in
  // B is removed, the one in A takes over; with several left, the last in path order wins.
  if (registered && !key.empty())
    for (const auto& [path, file] : files_)
      ForEachSymbolNode(file->GetPages(), [&](CNode& other) {
        if (NormalizeSymbolKey(BlockNameOf(other)) == key) symbols_[key] = &other;
      });
  changed_ = 1;
}

bool CSymbolFiles::FindSymbolNode(const std::string& name, CNode*& node) const {
  // The name is tried as given and then normalized, so callers may pass a key, a block name or a
  // path. Without a match node is left unchanged.
  for (const std::string& key : {name, NormalizeSymbolKey(name)}) {
    auto found = symbols_.find(key);
    if (found != symbols_.end() && found->second) {
      node = found->second;
      return true;
    }
  }
  return false;
}

// Returns null when there is no user file and create is false. The file stays owned by this
// object.
CSymbolFile* CSymbolFiles::GetUserFile(bool create) {
  if (!userFile_ && create) {
    userFile_ = std::make_unique<CSymbolFile>(GetSymbolToolbarRoots().user + kUserSettingsFile);
    userFile_->CreateNew();
  }
  return userFile_.get();
}

namespace assistent {

// An empty result can mean an empty or unknown block name, a missing leaf or an empty value.
std::string SymbolDefinitionLeaf(const std::string& blockName, const char* leaf) {
  CNode* node = nullptr;
  if (blockName.empty() || !GetSymbolFiles().FindSymbolNode(blockName, node) || !node) return {};
  const CLeaf* found = node->FindLeaf(leaf);
  return found ? found->GetStrLeafValue(1, ':', "") : std::string();
}

}  // namespace assistent
