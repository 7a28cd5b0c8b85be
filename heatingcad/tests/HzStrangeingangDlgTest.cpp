/*
 * Runs the inlet's modal edit dialog from scripted steps and checks the template it opens with,
 * its status text and what it writes back to inlet, outlet and settings. The fixture starts each
 * test with the inlet linked to the outlet, and a test then relinks or unlinks it. Steps are
 * queued on a scripted host before edit() is called, because edit() returns once a step has closed
 * the dialog. Settings, network container and dialog services are reached through global
 * accessors, so a test that swaps one has to put the former one back.
 */
#include "DrawingFiles.h"
#include "EntityUtil.h"
#include "HzComponentTestSupport.h"
#include "HzDialogServicesStub.h"
#include "HzStrandEndsTestSupport.h"
#include "HzStrangausgang.h"
#include "HzStrangeingang.h"
#include "HzStrangeingangDlg.h"
#include "HzSubsystem12.h"
#include "NetCapture.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

namespace {

using heating::Heizungsstrangausgang;
using heating::Heizungsstrangeingang;

// The calculation's temperature question answering as told; option 2 left in the settings.
class HzTemperatureQuestion : public HzDialogServicesStub {
 public:
  explicit HzTemperatureQuestion(int answer) : answer_(answer) {}
  int runTemperaturDialog(ui::CWnd*) override {
    // Written before the answer is known to the caller, and for a cancel too. The test can thus
    // tell whether the inlet takes option 2 over just because it stands in the settings.
    getHeizungConfig()->temperatureChoice = 2;
    return answer_;
  }

 private:
  int answer_;
};

// The inlet linked to the outlet.
class HzInletDialog : public HzStrandEndsDialog {
 protected:
  void SetUp() override {
    HzStrandEndsDialog::SetUp();
    link(outletHandle);
  }
  // Opens the dialog and reads its template and status, then cancels.
  std::pair<int, std::string> shown() {
    ui::ScriptedHost host;
    std::pair<int, std::string> seen;
    // The step captures by reference and runs inside edit(), so seen is filled by the time edit()
    // returns.
    host.Then([&](ui::HWND modal) {
      seen.first = static_cast<int>(ui::GetWindowLong(modal, ui::GWL_USERDATA));
      seen.second = ui::GetWindowText(ui::GetDlgItem(modal, CHeizungsstrangeingangDlg::kStatus));
      ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
    });
    EXPECT_EQ(inlet->edit(nullptr), ui::IDCANCEL);
    return seen;
  }
};

TEST_F(HzInletDialog, TheLinkChecksShowTheirStatus) {
  EXPECT_EQ(shown(),
            std::pair(30007, std::string("Netz ist noch nicht erfaßt. Anbindung an: ") + outletHandle));
  // Nothing is captured yet here either, but the unknown handle wins over the message about the
  // uncaptured network.
  link("FFFFF");
  EXPECT_EQ(shown(), std::pair(30007, std::string("Fehler: Strangausgang nicht in dieser Zeichnung.")));
  link(inletHandle);  // a captured component, but no outlet
  // Without this the check would stop at the uncaptured network, as in the first case, and not
  // reach the kind of the component or the subnet.
  captured();
  EXPECT_EQ(shown(), std::pair(30007, std::string("Fehler: Anbindebauteil ist kein Strangausgang.")));
  link(outletHandle);
  // Joined in both directions, the two ends lie in one subnet, where a link between them is
  // refused.
  inlet->neighbours[0] = outlet;
  outlet->neighbours[0] = inlet;
  EXPECT_EQ(shown(), std::pair(30007, std::string("Fehler: Strangausgang ist im gleichen Teilnetz.")));
  inlet->neighbours[0] = outlet->neighbours[0] = nullptr;
  // An empty handle selects the other template, 27168, and leaves the status blank.
  link("");
  EXPECT_EQ(shown(), std::pair(27168, std::string()));
}

TEST_F(HzInletDialog, DissolvingTheLinkClearsBothSidesAndReopensUnlinked) {
  captured();
  CHeizungConfig* settings = getHeizungConfig();
  ASSERT_NE(settings, nullptr);
  // A value other than 0, so that the 0 expected below proves that dissolving the link resets the
  // calculation state.
  settings->calcState = 3;
  // The reply has to be waiting before the unlink button is clicked, since the confirmation box
  // comes up within that click.
  boxes_.Answer(ui::IDOK);
  ui::ScriptedHost host;
  std::vector<int> templates;
  host.Then([&](ui::HWND modal) {
    templates.push_back(static_cast<int>(ui::GetWindowLong(modal, ui::GWL_USERDATA)));
    ui::Click(ui::GetDlgItem(modal, CHeizungsstrangeingangDlg::kUnlink));
  });
  // Takes the dialog that the same edit() call opens again after the unlinking; its template shows
  // that the inlet now counts as unlinked.
  host.Then([&](ui::HWND modal) {
    templates.push_back(static_cast<int>(ui::GetWindowLong(modal, ui::GWL_USERDATA)));
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(inlet->edit(nullptr), ui::IDOK);
  EXPECT_EQ(templates, (std::vector<int>{30007, 27168}));
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Wollen Sie die bestehende Anbindung wirklich trennen?");
  EXPECT_EQ(settings->calcState, 0);
  EXPECT_EQ(inlet->outletHandle, "");
  EXPECT_EQ(inlet->getBlockName(), "Heizung_Eingang");
  EXPECT_EQ(outlet->linkHandle, "");
  EXPECT_EQ(outlet->getBlockName(), "Heizung_Ausgang");
  // Both entities keep the emptied link.
  Heizungsstrangeingang reread("E", "", "", inletHandle, hzPipeList({}, "INSERT", inletHandle));
  EXPECT_EQ(reread.getBlockName(), "Heizung_Eingang");
}

TEST_F(HzInletDialog, ChangedTemperaturesNeedTheTemperatureQuestion) {
  link("");
  // The setter hands back the container it replaces, which is kept here and reinstalled at the
  // end.
  auto network = setHzNetContainer(std::make_unique<mvkNetContainer>());
  for (const int answer : {ui::IDOK, ui::IDCANCEL}) {
    auto services = setHzDialogServices(std::make_unique<HzTemperatureQuestion>(answer));
    // Reset in both rounds, because the accepted first round leaves 348.15 and option 2 behind.
    inlet->supplyTemperature = 343.15;
    inlet->temperatureOption = 0;
    ui::ScriptedHost host;
    host.Then([&](ui::HWND modal) {
      // Entered in °C and kept in kelvin: 75 + 273.15 = 348.15.
      ui::SetWindowText(ui::GetDlgItem(modal, CHeizungsstrangeingangDlg::kSupply), "75");
      ui::SetWindowText(ui::GetDlgItem(modal, CHeizungsstrangeingangDlg::kComment), "Strang Süd");
      ui::Click(ui::GetDlgItem(modal, ui::IDOK));
    });
    EXPECT_EQ(inlet->edit(nullptr), ui::IDOK) << answer;
    // The expected value goes through float because the comparison is exact. This holds for the
    // refused round as well: 343.15 comes back rounded to float, not as the double set above.
    EXPECT_EQ(inlet->supplyTemperature,
              static_cast<double>(static_cast<float>(answer == ui::IDOK ? 348.15 : 343.15)))
        << answer;
    EXPECT_EQ(inlet->temperatureOption, answer == ui::IDOK ? 2 : 0) << answer;
    // Refusing the temperature question holds back the temperature and its option, while the
    // comment is taken over and edit() still returns IDOK.
    EXPECT_EQ(inlet->comment, "Strang Süd") << answer;
    setHzDialogServices(std::move(services));
  }
  getHeizungConfig()->temperatureChoice = 0;
  setHzNetContainer(std::move(network));
}

}  // namespace
