#include "SymbolToolbars.h"

#include "App.h"
#include "os/Registry.h"

CSymbolToolbarWindows& GetSymbolToolbarWindows() {
  static CSymbolToolbarWindows list([] {
    std::string key =
        (getSchemeApp() ? getSchemeApp()->registryKey() : std::string()) + "Dialogs\\DlgSymbolToolbar";
    os::RegCreateKey(os::HKEY_CURRENT_USER, key);
    return key;
  }());
  return list;
}

void saveShownToolbars(CSymbolToolbarWindows& list) {
  // The key is there after every quit, also when it went missing since the list was made.
  os::RegCreateKey(os::HKEY_CURRENT_USER, list.key());
  for (const std::string& name : list.windows())
    os::RegSetValue(os::HKEY_CURRENT_USER, list.key(), name + "_Show", os::RegValue::Dword(1));
}
