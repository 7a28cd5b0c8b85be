#pragma once

#include "Desktop.h"
#include "Fixture.h"
#include "MarvekLib.h"
#include "Shell.h"
#include "groundwork/CadInterplay.h"
#include "groundwork/PrintObject.h"
#include "groundwork/ProjectData.h"
#include "os/FileSystem.h"
#include "ui/Wnd.h"

#include <string>
#include <utility>
#include <vector>

namespace dirur::test {

// The module tab window as far as the desktop views call it.
class RecordingTabs : public IModuleTabWindow {
 public:
  void ToggleActivation(gw::CElement*, int) override {}
  void ShowViewClass(const std::string& viewClass) override { shown.push_back(viewClass); }
  std::vector<std::string> shown;
};

// A main window that records the commands it receives.
class RecordingFrame : public ui::CWnd {
 public:
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::WM_COMMAND) commands.push_back(static_cast<int>(ui::LOWORD(wParam)));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<int> commands;
};

// A desktop with a main window, a module tab window and user standards of its own.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initLanguage(0, "de");
    GetShell() = CShell{};
    GetDesktopShell() = CDesktopShell{};
    gw::GetDesktopState() = gw::CDesktopState{};
    gw::GetProjectData() = gw::CProjectMasterData{};
    gw::GetPrintObject() = gw::CPrintObject{};
    ASSERT_TRUE(frame.CreateEx(0, "Frame", "Dirur", ui::WS_OVERLAPPED | ui::WS_VISIBLE, RECT{0, 0, 1000, 700},
                               nullptr, 0));
    GetShell().moduleTabWindow = &tabs;
    GetDesktopShell().mainWindow = &frame;
    gw::GetDesktopState().userStandardsBase = dir.File("");
    gw::GetDesktopState().dataFolder = dir.File("data");
  }
  void TearDown() override {
    GetShell() = CShell{};
    GetDesktopShell() = CDesktopShell{};
    gw::GetPrintObject() = gw::CPrintObject{};
    gw::SetProjectOpen(false, false);
  }
  std::string TemplatesDir() const { return dir.File("User-Standards/Templates/"); }
  // A template file; a "ProEl" line when a name is given, else no such line.
  void WriteTemplate(const std::string& file, const char* proElName) {
    os::CreateDirectories(TemplatesDir());
    std::string text = "\xEF\xBB\xBF[PROJEKT]\r\n";  // UTF-8 with its byte-order mark
    if (proElName) text += std::string("ProEl:1:7:0:") + proElName + "\r\n";
    text += "[ENDE_PROJEKT]\r\n";
    ASSERT_TRUE(os::WriteFileAtomic(TemplatesDir() + file, text));
  }
  std::vector<int> PumpCommands() {
    ui::PumpMessages();
    return std::exchange(frame.commands, {});
  }

  TempDir dir;
  RecordingFrame frame;
  RecordingTabs tabs;
};

}  // namespace dirur::test
