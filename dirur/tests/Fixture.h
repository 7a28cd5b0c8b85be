#pragma once

#include "OutputPane.h"
#include "Shell.h"
#include "groundwork/Groundwork.h"

#include "../../platform/os/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace dirur::test {

// A frame window, the central object's modules as a test sets them, and the output pane.
class PaneTest : public ::testing::Test {
 protected:
  struct Pages {
    bool log, results, remarks, help;
  };

  void SetUp() override {
    gw::GetCentralObject().RemoveAllModules();
    gw::GetCentralObject().NewProject();
    gw::GetCentralObject().SetNavigator({});
    GetShell() = CShell{};
    ASSERT_TRUE(frame.CreateEx(0, "Frame", "Dirur", ui::WS_OVERLAPPED | ui::WS_VISIBLE, RECT{0, 0, 1000, 700},
                               nullptr, 0));
  }
  void TearDown() override {
    pane.reset();
    gw::GetCentralObject().RemoveAllModules();
    GetShell() = CShell{};
  }
  // Registers a module per page set and creates the pane.
  bool MakePane(std::initializer_list<Pages> modules) {
    int id = 10;
    for (const Pages& p : modules)
      gw::GetCentralObject().RegisterModule({id++, "Modul", "CView", p.log, p.results, p.remarks, p.help});
    pane = std::make_unique<COutputPane>();
    return pane->Create(&frame) != FALSE;
  }
  ui::LRESULT Command(int command, ui::LPARAM argument = 0) {
    return gw::GetCentralObject().OutputCommand(command, argument);
  }
  int Counter(int command) {
    int32_t value = -1;
    Command(command, reinterpret_cast<ui::LPARAM>(&value));
    return value;
  }

  ui::CWnd frame;
  std::unique_ptr<COutputPane> pane;
};

// A folder of its own for a test.
class TempDir : public ostest::TempDir {
 public:
  TempDir() : ostest::TempDir("dirurtest") {}
  std::string File(const std::string& name) const { return *this / name; }
};

}  // namespace dirur::test
