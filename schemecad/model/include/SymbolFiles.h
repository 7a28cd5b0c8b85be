#pragma once
// The module's registry of symbol tool-bar files: every file below the program's and the user's
// "Symbol Toolbars" folders read once (again when its write time changes, or on every scan in master
// mode), each symbol definition indexed by its block name, the user's "UserSettings.inf" merged into
// the definitions.

#include "SymbolFile.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CNode;

// The two "Symbol Toolbars/" folders: "SYMBOLE_PATH" + "/Support/" and "/User-Standards/" when that
// setting names an existing folder, else the module's "Support/" and "User-Standards/".
struct SymbolToolbarRoots {
  std::string program;
  std::string user;
};
SymbolToolbarRoots GetSymbolToolbarRoots();
// The folder of a symbol group below each root ("MCDB_SYMBOLTB_DIRNAME_<code>", else the trade's
// folder name), each ending in '/'.
std::vector<std::string> GetGroupFolders(const std::string& group);
// The name in upper case; a path ("c:\...", or with the stored ':' U+00AE) gives its file title.
std::string NormalizeSymbolKey(const std::string& name);

class CSymbolFiles {
 public:
  CSymbolFiles();
  ~CSymbolFiles();
  CSymbolFiles(const CSymbolFiles&) = delete;
  CSymbolFiles& operator=(const CSymbolFiles&) = delete;

  // Reads the folders: once, unless the memory setting "MCDB_MASTERMODE" is not 0.
  void Scan();
  // Reads or refreshes one file; true when it is loaded and current.
  bool LoadFile(const std::string& path);
  // The loaded files of the group's folders (with the subfolder appended to them), sorted by path.
  void CollectFiles(const std::string& group, std::vector<CSymbolFile*>& list,
                    const std::string& subfolder) const;
  // The registered definition of a block, by the name as given, else by its key.
  bool FindSymbolNode(const std::string& name, CNode*& node) const;
  // Deletes a symbol definition from its page (of a loaded file); its key goes to another loaded
  // definition of the block, when there is one.
  void RemoveSymbol(CNode& page, CNode* symbol);
  // "UserSettings.inf" of the user root; with create a missing one is made and written.
  CSymbolFile* GetUserFile(bool create);

  // Set whenever symbols were registered or removed; users reset it once they have refreshed.
  int GetChanged() const { return changed_; }
  void SetChanged(int changed) { changed_ = changed; }
  const std::map<std::string, std::unique_ptr<CSymbolFile>>& Files() const { return files_; }

 private:
  void ReadUserSettings(const std::string& userRoot);
  void ScanFolder(const std::string& folder);
  void RegisterSymbols(CSymbolFile& file);
  void UnregisterSymbols(CSymbolFile& file);

  std::map<std::string, std::unique_ptr<CSymbolFile>> files_;
  std::unordered_map<std::string, CNode*> symbols_;
  std::unordered_map<std::string, CNode*> overrides_;
  std::unique_ptr<CSymbolFile> userFile_;
  int changed_ = 0;
};

// The module's registry, made on first use.
CSymbolFiles& GetSymbolFiles();

namespace assistent {
// The first value of a leaf of the block's symbol definition in the tool-bar files; empty when the
// block has no definition or the definition no such leaf.
std::string SymbolDefinitionLeaf(const std::string& blockName, const char* leaf);
}  // namespace assistent
