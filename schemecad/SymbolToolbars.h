#pragma once
// The symbol tool-bars of the scheme planner: the registry of their definition files and the list of
// their windows, whose shown state is kept under the module's registry key.

#include <string>
#include <vector>

class CSymbolFiles {
 public:
  // How often the definitions were loaded.
  int loadCount() const { return loads_; }

 private:
  friend bool loadSymbolToolbars(CSymbolFiles& files);
  int loads_ = 0;
};

class CSymbolToolbarWindows {
 public:
  // The application's registry key followed by "Dialogs\DlgSymbolToolbar".
  explicit CSymbolToolbarWindows(std::string key) : key_(std::move(key)) {}
  const std::string& key() const { return key_; }
  // The names of the tool-bar windows shown, in the order they were opened.
  std::vector<std::string>& windows() { return windows_; }

 private:
  std::string key_;
  std::vector<std::string> windows_;
};

// The module's registry of tool-bar files, made on first use.
CSymbolFiles& GetSymbolFiles();
// Loads the definitions once, and again on every call while the memory variable "MCDB_MASTERMODE" is
// not 0 (the master mode edits them). True when it loaded.
bool loadSymbolToolbars(CSymbolFiles& files);
// The module's list of tool-bar windows, made on first use: its key is created under
// HKEY_CURRENT_USER.
CSymbolToolbarWindows& GetSymbolToolbarWindows();
// Creates the list's key when it is missing and writes "%s_Show" = 1 under it for every window of the
// list; write failures are ignored.
void saveShownToolbars(CSymbolToolbarWindows& list);
