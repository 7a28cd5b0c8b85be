#pragma once
// The symbol tool-bars of the scheme planner: the list of their windows, whose shown state is kept
// under the module's registry key (their files: SymbolFiles.h).

#include <string>
#include <vector>

class CSymbolToolbarWindows {
 public:
  // The application's registry key (as it is now) followed by "Dialogs\DlgSymbolToolbar".
  std::string key() const;
  // The names of the tool-bar windows shown, in the order they were opened.
  std::vector<std::string>& windows() { return windows_; }

 private:
  std::vector<std::string> windows_;
};

// The module's list of tool-bar windows.
CSymbolToolbarWindows& GetSymbolToolbarWindows();
// Creates the list's key when it is missing and writes "%s_Show" = 1 under it for every window of the
// list; write failures are ignored.
void saveShownToolbars(CSymbolToolbarWindows& list);
