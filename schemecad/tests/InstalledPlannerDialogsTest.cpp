// The copy and symbol-data dialogs of the installed module, reached as the user reaches them: the
// assistant opened through the module's interface object, the command chosen in its menu, the dialog
// filled and confirmed; what they change lands in the desktop module's scheme.
#include "../../cadframework/tests/ExportsTestModule.h"
#include "InstalledModules.h"
#include "ModelessDialog.h"
#include "SchemeFixture.h"
#include "StrangSchema.h"
#include "VxUiInterface.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Host.h"
#include "ui/Menu.h"
#include "ui/Wnd.h"

#include <functional>
#include <memory>
#include <string>

using namespace SchemaData;

namespace {

class InstalledPlannerDialogs : public schemetest::SchemeSettingsTest {
 protected:
  void SetUp() override {
    SchemeSettingsTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(schemetest::LoadInstalledSchemeCad(vx_, quitHost_));
    ASSERT_TRUE(windows_.Create());
    schemetest::ChooseMenuKeyword(host_, pick_);
  }
  void TearDown() override {
    assistant_.reset();
    if (vx_ && desk_) vx_->RegisterModule(nullptr, scheme_.GetNetType());
    desk_.reset();
    windows_.Destroy();
    if (quitHost_) quitHost_();
    SchemeSettingsTest::TearDown();
  }
  // A scheme of the net type, storeys by risers, each riser with the medium keys; the net's desktop
  // module registered as the desktop registers it.
  void MakeScheme(int netType, int storeys, int risers, std::vector<std::string> keys) {
    desk_ = std::make_unique<schemetest::InstalledModuleDesk>(&exports_);
    vx_->RegisterModule(desk_.get(), netType);
    scheme_.New(netType);
    for (int r = 0; r < risers; ++r) {
      scheme_.InsertStrang(r);
      scheme_.GetStrangData(r).MediumKeys.RemoveAll();
      for (const std::string& key : keys) scheme_.GetStrangData(r).MediumKeys.Add(key);
    }
    for (int s = 0; s < storeys; ++s) scheme_.InsertStorey(s);
    scheme_.Modified = 0;
  }
  void Put(const tSymbolPos& at, const char* block, int type) {
    tSymbol& symbol = scheme_.GetStrangSide(at).GetSymbol(at.index);
    symbol.SetBlockName(block);
    symbol.Type = type;
  }
  bool OpenAssistant() {
    assistant_.reset(vx_->OpenSchemeAssistant(scheme_, &windows_.part));
    if (!assistant_) return false;
    ui::ShowWindow(assistant_->m_hWnd, ui::SW_SHOW);
    return true;
  }
  // The riser's button above the grid: the last child showing its number (the riser column's cell
  // above the top storey shows it too; the button is made after the grid).
  ui::HWND RiserButton(int riser) {
    const std::string number = std::to_string(riser + 1);
    ui::HWND found = nullptr;
    for (ui::HWND child = ui::GetWindow(assistant_->m_hWnd, ui::GW_CHILD); child;
         child = ui::GetWindow(child, ui::GW_HWNDNEXT)) {
      if (ui::GetDlgCtrlID(child) >= 6000 && ui::GetWindowText(child) == number) found = child;
    }
    return found;
  }
  // Chooses the command in the menu the action opens; the steps run in the dialog it opens.
  std::vector<std::string> Choose(const std::string& command, const std::function<void()>& action,
                                  std::vector<std::function<void(ui::HWND)>> steps) {
    pick_ = command;
    host_.modalCaptions.clear();
    for (auto& step : steps) host_.Then(step);
    action();
    ui::PumpMessages();
    return host_.modalCaptions;
  }

  schemetest::InstalledDesktopWindows windows_;
  ui::ScriptedHost host_;
  os::RecordingMessageBoxHost boxes_;
  std::string pick_;
  CVxUiInterface* vx_ = nullptr;
  void (*quitHost_)() = nullptr;
  ExportsTestModule exports_;
  std::unique_ptr<schemetest::InstalledModuleDesk> desk_;
  CStrangSchema scheme_;
  std::unique_ptr<CModelessDialog> assistant_;
};

void SelectIn(ui::HWND dialog, int id, int index) {
  ui::SendMessage(ui::GetDlgItem(dialog, id), ui::CB_SETCURSEL, static_cast<ui::WPARAM>(index));
  ui::SendMessage(dialog, ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::CBN_SELENDOK), 0);
}

void Press(ui::HWND dialog, int id) {
  ui::SendMessage(dialog, ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::BN_CLICKED), 0);
}

// "Geschoss kopieren..." on the riser column of the ground storey copies its cells onto the storey
// chosen; "Strang kopieren..." on the riser's button copies the riser onto the new one offered.
TEST_F(InstalledPlannerDialogs, StoreyAndRiserCopiesLandInTheScheme) {
  MakeScheme(CStrangSchema::kHeating, 2, 1, {"VL", "RL"});
  Put(tSymbolPos(0, 0, kRight, 0), "H_PUMPE", Symbol::kPump);
  ASSERT_TRUE(OpenAssistant());
  ui::HWND riserCell = schemetest::InstalledAssistantCell(assistant_->m_hWnd, 0);
  ASSERT_TRUE(riserCell);

  const auto storeyCaptions =
      Choose("CopyStorey", [&] { ui::SendMessage(riserCell, ui::BM_CLICK); }, {[](ui::HWND d) {
               ui::SetWindowText(ui::GetDlgItem(d, 2676), "1");
               SelectIn(d, 2675, 1);
               Press(d, 2677);
             }});
  EXPECT_EQ(storeyCaptions, std::vector<std::string>{"Geschoss kopieren"});
  ASSERT_EQ(scheme_.GetStoreyCount(), 2);
  const tSymbol* copied = scheme_.FindSymbolPtr(tSymbolPos(1, 0, kRight, 0));
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->BlockName, "H_PUMPE");
  EXPECT_EQ(scheme_.IsModified(), 1);

  scheme_.Modified = 0;
  ui::HWND riser = RiserButton(0);
  ASSERT_TRUE(riser);
  const auto riserCaptions = Choose(
      "CopyStrang", [&] { assistant_->SendMessage(ui::WM_CONTEXTMENU, reinterpret_cast<ui::WPARAM>(riser)); },
      {[](ui::HWND d) { Press(d, 2677); }});
  EXPECT_EQ(riserCaptions, std::vector<std::string>{"Strang kopieren"});
  ASSERT_EQ(scheme_.GetStrangCount(), 2);
  for (int s : {0, 1}) {
    SCOPED_TRACE(s);
    const tSymbol* onNew = scheme_.FindSymbolPtr(tSymbolPos(s, 1, kRight, 0));
    ASSERT_TRUE(onNew);
    EXPECT_EQ(onNew->BlockName, "H_PUMPE");
  }
  EXPECT_EQ(scheme_.GetStrangData(1).MediumKeys.GetSize(), 2);  // the source's keys, not added to
  EXPECT_EQ(scheme_.IsModified(), 1);
  EXPECT_TRUE(RiserButton(1));  // the new riser has its button
}

// "Warmwasserspeicher..." on a tank of a drinking-water scheme: the valve and pump chosen are the
// symbol's data; a cancelled dialog leaves them.
TEST_F(InstalledPlannerDialogs, SymbolDataOfATankLandInTheScheme) {
  MakeScheme(CStrangSchema::kSanitary, 1, 1, {"TWK", "TWW"});
  Put(tSymbolPos(0, 0, kRight, 0), "TW_SPEICHER", Symbol::kHotWaterTank);
  ASSERT_TRUE(OpenAssistant());
  ui::HWND cell = schemetest::InstalledAssistantCell(assistant_->m_hWnd, 1);
  ASSERT_TRUE(cell);
  const auto captions =
      Choose("HotWaterTankProps", [&] { ui::SendMessage(cell, ui::BM_CLICK); }, {[](ui::HWND d) {
               SelectIn(d, 2703, 1);
               SelectIn(d, 2702, 2);
               Press(d, ui::IDOK);
             }});
  EXPECT_EQ(captions, std::vector<std::string>{"Warmwasserspeicher"});
  tSymbol& tank = scheme_.GetSymbol(tSymbolPos(0, 0, kRight, 0));
  EXPECT_EQ(tank.HotWaterTank().Valve, 1);
  EXPECT_EQ(tank.HotWaterTank().Pump, 2);
  EXPECT_EQ(scheme_.IsModified(), 1);

  scheme_.Modified = 0;
  Choose("HotWaterTankProps", [&] { ui::SendMessage(cell, ui::BM_CLICK); }, {[](ui::HWND d) {
           SelectIn(d, 2703, 0);
           Press(d, ui::IDCANCEL);
         }});
  EXPECT_EQ(tank.HotWaterTank().Valve, 1);
  EXPECT_EQ(scheme_.IsModified(), 0);
}

}  // namespace
