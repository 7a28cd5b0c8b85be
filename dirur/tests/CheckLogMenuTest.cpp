#include "Fixture.h"
#include "MarvekLib.h"
#include "ProtokollView.h"
#include "ui/FileDialog.h"
#include "ui/Host.h"
#include "ui/Menu.h"

namespace dirur::test {
namespace {

class CheckLogMenuTest : public PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    initLanguage(0, "de");
    ASSERT_TRUE(MakePane({{true, false, false, false}}));
    log = pane->GetLogPage();
    log->AddText("Erste Zeile");
    log->AddText("Zweite Zeile");
  }
  void TearDown() override {
    ui::SetFileDialogAnswerer({});
    PaneTest::TearDown();
  }
  void RightClick() {
    log->SendMessage(ui::WM_CONTEXTMENU, reinterpret_cast<ui::WPARAM>(log->m_hWnd), ui::MAKELPARAM(120, 45));
    ui::PumpMessages();
  }
  CProtokollView* log = nullptr;
};

TEST_F(CheckLogMenuTest, ShowsTheLanguageModulesMenuAtTheMouse) {
  ui::ScriptedHost host;
  std::vector<std::pair<ui::UINT, std::string>> items;
  host.chooseMenuItem = [&](const ui::PopupMenuRequest& request) {
    for (int i = 0; i < ui::GetMenuItemCount(request.menu); ++i)
      items.emplace_back(ui::GetMenuItemID(request.menu, i), ui::GetMenuString(request.menu, i));
    return 0u;
  };
  RightClick();
  ASSERT_EQ(host.menuRequests.size(), 1u);
  EXPECT_EQ(host.menuRequests[0].owner, log->m_hWnd);
  EXPECT_EQ(host.menuRequests[0].point, (ui::POINT{120, 45}));
  EXPECT_TRUE(host.menuRequests[0].flags & ui::TPM_RIGHTBUTTON);
  EXPECT_EQ(items, (std::vector<std::pair<ui::UINT, std::string>>{
                       {12144, "Protokoll &löschen"}, {0, ""}, {32850, "Als &Text speichern..."}}));
  EXPECT_EQ(log->GetEntryCount(), 2u);  // dismissed: nothing happens
}

TEST_F(CheckLogMenuTest, ChosenCommandsReachThePage) {
  ui::ScriptedHost host;
  int asked = 0;
  ui::SetFileDialogAnswerer([&](const ui::CFileDialog&, std::string&) {
    ++asked;
    return ui::IDCANCEL;
  });
  host.menuAnswers = {32850};
  RightClick();
  EXPECT_EQ(asked, 1);  // saving asks for the file
  EXPECT_EQ(log->GetEntryCount(), 2u);
  host.menuAnswers = {12144};
  RightClick();
  EXPECT_EQ(log->GetEntryCount(), 0u);
}

}  // namespace
}  // namespace dirur::test
