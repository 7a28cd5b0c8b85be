/*
 * Keeps one process-wide list of shown tool-bars and, on saving, writes a value of 1 for each name
 * in it; values of names not in the list are left alone.
 */
#include "SymbolToolbars.h"

#include "App.h"
#include "os/Registry.h"

std::string CSymbolToolbarWindows::key() const {
  return (getSchemeApp() ? getSchemeApp()->registryKey() : std::string()) + "Dialogs\\DlgSymbolToolbar";
}

CSymbolToolbarWindows& GetSymbolToolbarWindows() {
  static CSymbolToolbarWindows list;
  return list;
}

void saveShownToolbars(CSymbolToolbarWindows& list) {
  // The key is there after every quit.
  const std::string key = list.key();
  os::RegCreateKey(os::HKEY_CURRENT_USER, key);
  for (const std::string& name : list.windows())
    os::RegSetValue(os::HKEY_CURRENT_USER, key, name + "_Show", os::RegValue::Dword(1));
}
