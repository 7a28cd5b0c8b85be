#pragma once
// The installed modules as the desktop program has them: SchemeCad loaded by the CAD host, a network's
// CAD module started as the host starts it, each after the desktop's language pass (German).
#include "BqRnModuleExports.h"
#include "CmdLineInput.h"
#include "VxRnModuleExports.h"
#include "VxUiInterface.h"
#include "modelcore/AppDbx.h"
#include "os/Module.h"
#include "ui/App.h"
#include "ui/Host.h"
#include "ui/Menu.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <string>

namespace schemetest {

// A desktop network module's object as it registers itself with the installed SchemeCad.
class InstalledModuleDesk : public CBqRnModuleExports {
 public:
  using CBqRnModuleExports::CBqRnModuleExports;
  int SelectProjectElement() override { return 0; }
  int ShowElement(int) override { return 0; }
  std::string& GetProjectPath(std::string& path) override { return path = "/Projekte/Haus.pro"; }
  std::string GetPrintLayoutFolder() override { return {}; }
};

template <typename Function>
Function InstalledCall(os::HMODULE module, const char* name) {
  return reinterpret_cast<Function>(os::GetProcAddress(module, name));
}

// The CAD host as the desktop program reaches it.
template <typename Function>
Function InstalledHostCall(const char* name) {
  static const os::HMODULE host = os::LoadLibrary(SCHEMECAD_HOSTRUNNER);
  return InstalledCall<Function>(host, name);
}

// The host started for the company and profile "Firma", "Profil", SchemeCad loaded: its interface
// object. quitHost is set as soon as it is known (the caller quits the host).
inline void LoadInstalledSchemeCad(CVxUiInterface*& vx, void (*&quitHost)()) {
  auto initHost = InstalledHostCall<bool (*)(bool)>("initHostRunner");
  auto tellKey = InstalledHostCall<void (*)(const char*, const char*)>("setModuleRegistryKey");
  auto load = InstalledHostCall<os::HMODULE (*)(const char*)>("loadCadModule");
  quitHost = InstalledHostCall<void (*)()>("uninitHostRunner");
  ASSERT_TRUE(initHost && tellKey && load && quitHost);
  ASSERT_TRUE(initHost(true));
  tellKey("Firma", "Profil");
  os::HMODULE scheme = load(SCHEMECAD_MODULE);
  ASSERT_TRUE(scheme);
  auto implPtr = InstalledCall<CVxUiInterface* (*)()>(scheme, "_ZN14CVxUiInterface10GetImplPtrEv");
  auto language = InstalledCall<void (*)(int, const char*)>(scheme, "initLanguage");
  ASSERT_TRUE(implPtr && language);
  language(0, "de");
  vx = implPtr();
}

// A network's installed CAD module started: its entry point (the caller unloads it) and its exports
// object.
inline void StartInstalledCadModule(const char* path, int (*&entry)(int, void*),
                                    CVxRnModuleExports*& exports) {
  auto common =
      InstalledCall<void (*)(int, const char*)>(os::GetModuleHandle("Toolshelf.so"), "initLanguage");
  ASSERT_TRUE(common);
  common(0, "de");
  os::HMODULE module = os::LoadLibrary(path);
  ASSERT_TRUE(module);
  auto start = InstalledCall<int (*)(int, void*)>(module, "acrxEntryPoint");
  auto implPtr = InstalledCall<CVxRnModuleExports* (*)()>(module, "GetImplPtr");
  auto language = InstalledCall<void (*)(int, const char*)>(module, "initLanguage");
  ASSERT_TRUE(start && implPtr && language);
  ASSERT_EQ(start(MvkAppDbx::kInitAppMsg, nullptr), 0);
  entry = start;
  language(0, "de");
  exports = implPtr();
  ASSERT_TRUE(exports);
}

// The assistant's grid button of the bottom row in the column counted from the riser's (0 the riser's
// own, 1 the first right of it): that row holds the first ids, left to right; the riser column is its
// middle.
inline ui::HWND InstalledAssistantCell(ui::HWND assistant, int column) {
  auto topOf = [&](int id) {
    ui::RECT rect{};
    ui::HWND button = ui::GetDlgItem(assistant, id);
    if (button) ui::GetWindowRect(button, rect);
    return button ? rect.top : -1;
  };
  int columns = 0;
  while (columns < 500 && topOf(6000) >= 0 && topOf(6000 + columns) == topOf(6000)) ++columns;
  return ui::GetDlgItem(assistant, 6000 + columns / 2 + column);
}

// The host chooses the menu item of the keyword the text holds when the menu shows (none when no
// item has it).
inline void ChooseMenuKeyword(ui::ScriptedHost& host, const std::string& keyword) {
  host.chooseMenuItem = [&keyword](const ui::PopupMenuRequest& request) {
    for (int i = 0; i < ui::GetMenuItemCount(request.menu); ++i) {
      const auto* item = reinterpret_cast<const CContextMenuItem*>(
          ui::GetMenuItemData(request.menu, static_cast<ui::UINT>(i), ui::MF_BYPOSITION));
      if (item && item->keyword == "_" + keyword) return ui::GetMenuItemID(request.menu, i);
    }
    return ui::UINT(0);
  };
}

// The program's main window, which owns the menus, and a desktop module's part window, which the
// planner's windows open in.
struct InstalledDesktopWindows {
  bool Create() {
    if (!main.CreateEx(0, "Frame", "Dirur", ui::WS_OVERLAPPED, ui::RECT{0, 0, 200, 100}, nullptr, 0))
      return false;
    app.m_pMainWnd = &main;
    return part.CreateEx(0, "Frame", "DesktopPartWnd", ui::WS_POPUP | ui::WS_VISIBLE,
                         ui::RECT{0, 0, 1400, 1000}, nullptr, 0);
  }
  void Destroy() {
    part.DestroyWindow();
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
  }
  ui::CWinApp app;
  ui::CWnd main;
  ui::CWnd part;
};

}  // namespace schemetest
