/*
 * Checks the helpers that compare versions and split paths, the listing of modules loaded into the
 * running process, and the dialog that shows, sorts and prints such a list. The dialog tests put
 * their own function into enumerate, so the rows do not depend on the process. Their steps are
 * queued on a scripted host before DoModal and run in that order while the dialog is open; one of
 * them must end it, or a failed enumeration does. Sort column and direction are static and outlive
 * a dialog, which is why the fixture resets them.
 */
#include "Fixture.h"
#include "MarvekLib.h"
#include "SysInfoDlg.h"
#include "os/FileSystem.h"
#include "os/Module.h"
#include "os/Process.h"
#include "os/ResourceImage.h"
#include "ui/DialogUtils.h"
#include "ui/Host.h"
#include "ui/Panes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace dirur::test {
namespace {

// Only the first number compares by value, so 2.0 comes before 10.0. When these are equal the rest
// compares as text without regard to case, which puts 8.0.10 before 8.0.9.
TEST(SysInfo, VersionsCompareByTheirFirstNumberThenAsText) {
  const struct {
    const char* a;
    const char* b;
    int result;
  } cases[] = {
      {"1.10", "1.1", 0},                                // trailing zeros go first
      {"2.0", "10.0", -1},                               // the first part is a number
      {"10.0", "2.0", 1},                                //
      {" 3.0 ", "3", 0},                                 // blanks and trailing dots too
      {"1.2", "1.3", -1},                                // equal first numbers: the texts
      {"8.0.1.2a", "8.0.1.2A", 0}, {"", "0.0.0.1", -1},  // no version counts as 0
  };
  for (const auto& c : cases) EXPECT_EQ(CompareVersions(c.a, c.b), c.result) << c.a << " / " << c.b;
}

// Both kinds of slash separate. The folder keeps its last separator, so folder and name joined
// give the path again, and a bare name has an empty folder.
TEST(SysInfo, FileNamesAndFolders) {
  const struct {
    const char* path;
    const char* name;
    const char* folder;
  } cases[] = {{"/opt/Marvek/Dirur", "Dirur", "/opt/Marvek/"},
               {"C:\\Programme\\Toolshelf.dll", "Toolshelf.dll", "C:\\Programme\\"},
               {"Gridkit.so", "Gridkit.so", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(GetFileName(c.path), c.name);
    EXPECT_EQ(GetFolder(c.path), c.folder);
  }
}

TEST(SysInfo, TheLoaderListsTheProgramItsLibrariesAndLanguageModules) {
  initLanguage(0, "de");  // the tests' language module, read into memory
  std::vector<tModuleInfo> modules;
  ASSERT_TRUE(EnumerateLoadedModules(modules));
  // The path is resolved through symbolic links, because the comparison with the listed path below
  // is one of plain text.
  const std::string program = std::filesystem::canonical(os::GetModuleFileName(nullptr)).string();
  // Matches the file name alone and returns a pointer into the vector, which is good only until
  // the vector is filled again.
  auto find = [&](const std::string& name) -> const tModuleInfo* {
    for (const tModuleInfo& m : modules)
      if (GetFileName(m.path) == name) return &m;
    return nullptr;
  };
  ASSERT_FALSE(modules.empty());
  EXPECT_EQ(modules.front().path, program);
  // The language module just read; libraries load theirs when first used (a grid control its Gridkit
  // module), so others may be loaded beside it.
  const std::vector<os::HMODULE> resources = os::LoadedResourceModules();
  // The handle must be in the list before its file name is used to look for the module below.
  ASSERT_NE(std::find(resources.begin(), resources.end(), getLanguageResourceHandle()), resources.end());
  const std::string language = GetFileName(os::GetModuleFileName(getLanguageResourceHandle()));
  for (const std::string& name : {std::string("libmvkui.so"), std::string("Toolshelf.so"), language}) {
    const tModuleInfo* module = find(name);
    ASSERT_NE(module, nullptr) << name;
    EXPECT_NE(module->address, 0u);
    EXPECT_GT(module->date, 0);
    EXPECT_EQ(GetFolder(module->path), GetFolder(program)) << name;
  }
  EXPECT_EQ(find("libmvkui.so")->version, "");  // no version resource

  // A module with version information shows its file version.
  TempDir dir;
  os::ResourceImageWriter writer;
  // The two versions differ, so showing the product version by mistake would fail the test.
  const std::string info = "FILEVERSION=8.0.1.12\nPRODUCTVERSION=8.0\n";
  writer.Add("#16", 1, std::vector<uint8_t>(info.begin(), info.end()));
  const std::vector<uint8_t> image = writer.Build();
  ASSERT_TRUE(os::WriteFileAtomic(dir.File("Versioned.en"), std::string(image.begin(), image.end())));
  // Only loaded modules are listed, so this one has to stay loaded until the second enumeration is
  // done.
  os::HMODULE versioned = os::LoadLibrary(dir.File("Versioned.en"));
  ASSERT_NE(versioned, nullptr);
  // Emptied so that a hit below can come only from the second enumeration.
  modules.clear();
  EnumerateLoadedModules(modules);
  ASSERT_NE(find("Versioned.en"), nullptr);
  EXPECT_EQ(find("Versioned.en")->version, "8.0.1.12");
  os::FreeLibrary(versioned);
}

// The dialog over three modules a test gives.
class SysInfoDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Another test's clicks would otherwise decide the starting order, as the values belong to the
    // class and not to a dialog.
    CDlgSysInfo::s_sortColumn = 0;
    CDlgSysInfo::s_ascending = true;
    // The list is printed to a file in the temporary folder, so the variable points into the
    // test's own one, with a slash at its end.
    setenv("TMPDIR", (temp.File("tmp") + "/").c_str(), 1);
    std::filesystem::create_directories(temp.File("tmp"));
  }
  void TearDown() override { unsetenv("TMPDIR"); }

  // The rows are in order by neither address, name nor version, so each of these sorts has to move
  // some. The result true stands for a successful enumeration.
  static bool Three(std::vector<tModuleInfo>& modules) {
    modules = {{0x7F0000, "/opt/marvek/Gridkit.so", "8.0.10.0", 1700000000},
               {0x400000, "/opt/marvek/Dirur", "", 1600000000},
               {0x7E0000, "/usr/lib/libc.so.6", "8.0.9.0", 1800000000}};
    return true;
  }
  static std::vector<std::string> Column(ui::CListCtrl& list, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < list.GetItemCount(); ++row) texts.push_back(list.GetItemText(row, column));
    return texts;
  }
  // Adds up the widths of the columns to the left and clicks 2 pixels into the heading, which
  // holds as long as the list is not scrolled sideways.
  static void ClickHeading(ui::CListCtrl& list, int column) {
    int x = 2;
    for (int c = 0; c < column; ++c) x += list.GetColumnWidth(c);
    ui::ClickAt(list.m_hWnd, ui::POINT{x, 3});
  }

  TempDir temp;
};

TEST_F(SysInfoDialog, ListsSortsAndWritesTheModules) {
  // Records the program starts, so the test can check which viewer was asked for and with what
  // file.
  os::RecordingProgramStarter starter;
  ui::ScriptedHost host;
  CDlgSysInfo dialog;
  dialog.enumerate = Three;
  host.Then([&](ui::HWND) {
    EXPECT_EQ(dialog.GetWindowText(), "Systeminfo");
    EXPECT_EQ(dialog.List().GetItemCount(), 0);  // filled when the timer fires, after the dialog shows
    // The test sends the timer message itself, so the list is filled at a known point and the next
    // step finds the rows.
    dialog.SendMessage(ui::WM_TIMER, CDlgSysInfo::kFillTimer);
  });
  std::vector<std::vector<std::string>> orders;
  // Column 0 is the ascending sort column from the start, so the first click on it already
  // reverses to descending and the second goes back to ascending.
  for (int column : {0, 0, 2, 1}) {
    // The column is captured by value because the step runs in DoModal, long after the loop
    // variable is gone. Each step notes the order before it clicks, so orders[n] shows the effect
    // of the click before.
    host.Then([&, column](ui::HWND) {
      orders.push_back(Column(dialog.List(), 1));
      ClickHeading(dialog.List(), column);
    });
  }
  std::string written;
  host.Then([&](ui::HWND) {
    // The fourth click has no later click step to note its effect, so this one does and makes it
    // five orders.
    orders.push_back(Column(dialog.List(), 1));
    written = dialog.Print();
    dialog.EndDialog(ui::IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), ui::IDOK);

  // The rows in the loader's order, then by address descending, ascending, by version, by name.
  using V = std::vector<std::string>;
  ASSERT_EQ(orders.size(), 5u);
  EXPECT_EQ(orders[0], (V{"Gridkit.so", "Dirur", "libc.so.6"}));
  EXPECT_EQ(orders[1], (V{"Gridkit.so", "libc.so.6", "Dirur"}));  // the sorted column again: reversed
  EXPECT_EQ(orders[2], (V{"Dirur", "libc.so.6", "Gridkit.so"}));
  EXPECT_EQ(orders[3], (V{"Dirur", "Gridkit.so", "libc.so.6"}));  // "" < "8.0.10" < "8.0.9" (as texts)
  EXPECT_EQ(orders[4], (V{"Dirur", "Gridkit.so", "libc.so.6"}));
  // The choice outlives the dialog: the last heading clicked is still the sort column after it
  // closed.
  EXPECT_EQ(CDlgSysInfo::s_sortColumn, 1);

  // The text file has the rows as the list showed them, lines ending in CR LF, and opens in the viewer.
  ASSERT_EQ(written, temp.File("tmp") + "/sysinfo.txt");
  std::string content;
  ASSERT_TRUE(os::ReadFile(written, content));
  EXPECT_EQ(content.find(" - Geladene Bibliotheken\r\n" + std::string(65, '-') + "\r\n"),
            content.find(" - "));
  // The address 0x400000 is written as eight hex digits, 00400000, and the empty version of Dirur
  // still takes up its column as blanks.
  EXPECT_NE(content.find("\r\n00400000 Dirur                                             "),
            std::string::npos)
      << content;
  EXPECT_NE(content.find("\r\n007F0000 Gridkit.so                       8.0.10.0         "),
            std::string::npos);
  // The folder comes last in its line, with its final slash.
  EXPECT_NE(content.find(" /opt/marvek/\r\n"), std::string::npos);
  ASSERT_EQ(starter.starts.size(), 1u);
  EXPECT_EQ(starter.starts[0].program, "xdg-open");
  EXPECT_EQ(starter.starts[0].arguments, std::vector<std::string>{written});
}

TEST_F(SysInfoDialog, ControlsSitAtTheEdgesAndTheDialogKeepsItsMinimum) {
  ui::ScriptedHost host;
  CDlgSysInfo dialog;
  dialog.enumerate = Three;
  host.Then([&](ui::HWND) {
    ui::RECT window;
    dialog.GetWindowRect(&window);
    dialog.MoveWindow(window.left, window.top, 600, 400);
    ui::RECT client;
    dialog.GetClientRect(&client);
    // The expected places are worked out from the client size, since the 600 x 400 given above
    // include the window's frame.
    const int r = client.right, b = client.bottom;
    auto at = [&](ui::CWnd& control) {
      ui::RECT rect;
      control.GetWindowRect(&rect);
      dialog.ScreenToClient(&rect);
      return rect;
    };
    // The three buttons are 23 high and end 12 above the lower edge; the list ends at b - 47,
    // which is 12 above them.
    EXPECT_EQ(at(dialog.PrintButton()), (ui::RECT{12, b - 35, 98, b - 12}));
    EXPECT_EQ(at(dialog.SystemInfoButton()), (ui::RECT{102, b - 35, 230, b - 12}));
    EXPECT_EQ(at(*dialog.GetDlgItem(ui::IDOK)), (ui::RECT{r - 87, b - 35, r - 12, b - 12}));
    EXPECT_EQ(at(dialog.List()), (ui::RECT{12, 12, r - 12, b - 47}));
    EXPECT_EQ(dialog.PrintButton().GetWindowText(), "&Drucken");
    // No system-information program of the operating system here: the button stays off.
    EXPECT_FALSE(dialog.SystemInfoButton().IsWindowEnabled());
    EXPECT_TRUE(dialog.GetStyle() & ui::WS_THICKFRAME);
    ui::RECT dragged{100, 100, 200, 150};
    dialog.SendMessage(ui::WM_SIZING, ui::WMSZ_BOTTOMRIGHT, reinterpret_cast<ui::LPARAM>(&dragged));
    // The handler corrects the rectangle in place. Dragged to 100 x 50, it goes back to the
    // minimum of 350 x 200, and as the bottom right corner is the one being moved, left and top
    // stay.
    EXPECT_EQ(dragged, (ui::RECT{100, 100, 450, 300}));
    // Ends the modal loop; without it DoModal would not return.
    dialog.SendMessage(ui::WM_COMMAND, ui::IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), ui::IDOK);
}

TEST_F(SysInfoDialog, AFailedEnumerationCancelsTheDialog) {
  ui::ScriptedHost host;
  CDlgSysInfo dialog;
  dialog.enumerate = [](std::vector<tModuleInfo>&) { return false; };
  // There is no step after this one: the failed enumeration itself has to close the dialog with
  // IDCANCEL.
  host.Then([&](ui::HWND) { dialog.SendMessage(ui::WM_TIMER, CDlgSysInfo::kFillTimer); });
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
}

}  // namespace
}  // namespace dirur::test
