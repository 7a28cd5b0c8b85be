/*
 * Binds the dialog base to this module through one table of three function pointers: help ids,
 * storing a window position and restoring it. The table lives in a function static, so the pointer
 * a dialog receives stays valid.
 */
#include "DialogServices.h"

#include "App.h"
#include "WndUtil.h"
#include "ui/DialogUtils.h"

namespace {
ui::BOOL SchemeDialogStoreWndPos(const ui::CWnd* wnd, const char* section, const char* valueName) {
  return StoreWndPosition(wnd, os::HKEY_CURRENT_USER, section, valueName);
}

ui::BOOL SchemeDialogRestoreWndPos(ui::CWnd* wnd, const char* section, const char* valueName, int flag) {
  return RestoreWndPosition(wnd, os::HKEY_CURRENT_USER, section, valueName, flag);
}
}  // namespace

const ui::CDialogServices& schemeDialogServices() {
  static const ui::CDialogServices services{&mapDialogHelpId, &SchemeDialogStoreWndPos,
                                            &SchemeDialogRestoreWndPos};
  return services;
}

void useSchemeDialogServices(ui::CDialogUtils& dialog, const std::string& dialogName) {
  dialog.SetServices(&schemeDialogServices());
  // Without an app object the key is empty and the section is plain "Dialogs".
  const std::string key = getSchemeApp() ? getSchemeApp()->registryKey() : std::string();
  dialog.SetWndPosKey(key + "Dialogs", dialogName + "_WndPos");
}
