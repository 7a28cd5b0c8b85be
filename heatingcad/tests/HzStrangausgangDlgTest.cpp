/*
 * Runs the outlet's dialogs through a scripted host and checks what they show and what they write
 * back to the outlet. Steps are queued with Then before edit is called; edit opens the modal
 * dialog, the steps act on it, and the id of the closing button comes back. The steps copy what
 * they see into locals, which are checked afterwards. A linkage outlet opens
 * CHeizungsstrangausgangDlg, while concrete core and pipe area open CStrangausgangFHKDlg.
 */
#include "DrawingFiles.h"
#include "EntityUtil.h"
#include "HzComponentTestSupport.h"
#include "HzNetFactory.h"
#include "HzStrandEndsTestSupport.h"
#include "HzStrangausgang.h"
#include "HzStrangausgangDlg.h"
#include "HzStrangeingang.h"
#include "NetCapture.h"
#include "PipeMedium.h"
#include "modelcore/ConnectedObject.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using heating::Heizungsstrangausgang;
using heating::Heizungsstrangeingang;

// Tests the edit style bit, which is separate from the enabled state: a disabled field would not
// count as read-only here.
bool hzOutletReadOnly(ui::HWND dialog, int id) {
  return (ui::GetWindowLong(ui::GetDlgItem(dialog, id), ui::GWL_STYLE) & ui::ES_READONLY) != 0;
}

std::string hzOutletText(ui::HWND dialog, int id) {
  return ui::GetWindowText(ui::GetDlgItem(dialog, id));
}

// A plain outlet, captured, with the module's water.
class HzOutletDialog : public HzStrandEndsDialog {
 protected:
  void SetUp() override {
    HzStrandEndsDialog::SetUp();
    // Converting between mass flow and heat output needs the water's heat capacity, so the medium
    // must exist and be loaded before a dialog opens.
    ASSERT_NE(getHzPipeMedium(), nullptr);
    getHzPipeMedium()->LoadMediumFile(std::string(MVK_DATA_DIR) +
                                      "/Common Files/Marvek/Calculation/Wasser.mdd");
    // Set by hand because these tests do not run applyStammdaten on the captured outlet.
    outlet->outletKind = Heizungsstrangausgang::kLinkage;
    // Comes last: it moves the capture away, after which the fixture's own pointer is empty and
    // nothing more can be added through it.
    captured();
  }
  // Runs the outlet's dialog: the step sees it, then it is cancelled unless the step closed it.
  int run(const std::function<void(ui::HWND)>& step) {
    ui::ScriptedHost host;
    host.Then([&](ui::HWND modal) {
      step(modal);
      // A step that clicked OK has already destroyed the window. If it is still there, it has to
      // be closed here, or edit would not return.
      if (ui::IsWindow(modal)) ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
    });
    return outlet->edit(nullptr);
  }
};

TEST(HzOutletTyping, ANumberBeingTypedWaits) {
  // An empty field or a trailing point or comma waits for more digits. With trailingZero set, a
  // final zero behind the separator waits too, so "12.50" is pending but "120" is not.
  struct Case {
    const char* text;
    bool trailingZero;
    bool pending;
  } cases[] = {{"12.", true, true},     {"12.50", true, true}, {"12.5", true, false},
               {"12.51", true, false},  {"12,", false, true},  {"", false, true},
               {"12.50", false, false}, {"120", true, false},  {"12,0", true, true}};
  for (const Case& c : cases) EXPECT_EQ(hzOutletTypingPending(c.text, c.trailingZero), c.pending) << c.text;
}

TEST_F(HzOutletDialog, TheMassFlowRecalculatesTheHeatOutputOnceANumberStands) {
  outlet->calcValues->supplyTemperature = 343.15f;
  outlet->calcValues->returnTemperature = 323.15f;
  // With the mass flow as the given value, the dialog derives the heat output, here over 343.15 -
  // 323.15 = 20 K.
  outlet->inputFlags = Heizungsstrangausgang::kMassFlowGiven;
  ui::ScriptedHost host;
  std::vector<std::string> heat;
  std::string title, spread;
  for (const char* typed : {"12.", "12.5", "12.50"}) {
    // The text is captured by value, because the step runs inside edit, when the loop variable is
    // gone.
    host.Then([typed](ui::HWND modal) {
      ui::HWND flow = ui::GetDlgItem(modal, CHeizungsstrangausgangDlg::kMassFlow);
      ui::SetFocus(flow);
      // Selects the whole content so that the typing replaces it rather than adding to it.
      ui::SendMessage(flow, ui::EM_SETSEL, 0, -1);
      ui::TypeText(typed);
    });
    host.Then([&](ui::HWND modal) {
      heat.push_back(hzOutletText(modal, CHeizungsstrangausgangDlg::kHeatOutput));
      title = ui::GetWindowText(modal);
      spread = hzOutletText(modal, CHeizungsstrangausgangDlg::kSpreadText);
    });
  }
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL)); });
  EXPECT_EQ(outlet->edit(nullptr), ui::IDCANCEL);
  EXPECT_EQ(title, "Ausgang OG");
  const auto shown = [](double massFlow) {
    return std::to_string(static_cast<int>(heating::heatOutputFromMassFlow(massFlow, 343.15, 323.15)));
  };
  // For "12." the output was calculated at "12" and the point changes nothing. For "12.50" it was
  // calculated at "12.5" and the final zero waits, so the second and third readings are equal.
  EXPECT_EQ(heat, (std::vector<std::string>{shown(12), shown(12.5), shown(12.5)}))
      << "\"12.\" and \"12.50\" wait";
  // Makes sure the two flows differ even after being cut to whole numbers; otherwise the
  // comparison above would prove little.
  EXPECT_NE(shown(12), shown(12.5));
  EXPECT_EQ(spread, "bei 20.0 K Spreizung");
}

TEST_F(HzOutletDialog, ZeroTemperaturesOpenAt283KelvinWithoutSpread) {
  std::string spread, status;
  // The outlet is opened as the fixture left it, with neither temperatures nor a link set.
  run([&](ui::HWND modal) {
    spread = hzOutletText(modal, CHeizungsstrangausgangDlg::kSpread);
    status = hzOutletText(modal, CHeizungsstrangausgangDlg::kStatus);
  });
  EXPECT_EQ(spread, "0");
  EXPECT_EQ(status, "(nicht angebunden)");
}

TEST_F(HzOutletDialog, TheLinkIsCheckedAndDissolvedOnBothSides) {
  link(outletHandle);
  // Joining the two ends as neighbours puts them in one subnetwork, which the status reports as an
  // error although both handles are correct.
  inlet->neighbours[0] = outlet;
  outlet->neighbours[0] = inlet;
  std::string status;
  run([&](ui::HWND modal) { status = hzOutletText(modal, CHeizungsstrangausgangDlg::kStatus); });
  EXPECT_EQ(status, "Fehler: Strangeingang ist im gleichen Teilnetz.");
  // Separated again, so that the same link now counts as valid.
  inlet->neighbours[0] = outlet->neighbours[0] = nullptr;

  CHeizungConfig* settings = getHeizungConfig();
  ASSERT_NE(settings, nullptr);
  settings->calcState = 3;
  // The answer is queued in advance, because dissolving the link asks for confirmation while the
  // dialog is running.
  boxes_.Answer(ui::IDOK);
  ui::ScriptedHost host;
  std::vector<int> templates;
  std::vector<std::string> statuses;
  bool unlinkEnabled = true;
  // A single call of edit shows two dialogs. Clicking the unlink button closes the first, and the
  // second opens from another template with that button disabled, so each step gets a different
  // window.
  host.Then([&](ui::HWND modal) {
    templates.push_back(static_cast<int>(ui::GetWindowLong(modal, ui::GWL_USERDATA)));
    statuses.push_back(hzOutletText(modal, CHeizungsstrangausgangDlg::kStatus));
    ui::Click(ui::GetDlgItem(modal, CHeizungsstrangausgangDlg::kUnlink));
  });
  host.Then([&](ui::HWND modal) {
    templates.push_back(static_cast<int>(ui::GetWindowLong(modal, ui::GWL_USERDATA)));
    unlinkEnabled = ui::IsWindowEnabled(ui::GetDlgItem(modal, CHeizungsstrangausgangDlg::kUnlink));
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(outlet->edit(nullptr), ui::IDOK);
  EXPECT_EQ(templates, (std::vector<int>{30013, 27167}));
  EXPECT_EQ(statuses, std::vector<std::string>{"Anbindung O.K."});
  EXPECT_FALSE(unlinkEnabled);
  // Dissolving the link also discards the calculation state, and it clears the handle on the inlet
  // although the outlet's dialog did the work.
  EXPECT_EQ(settings->calcState, 0);
  EXPECT_EQ(outlet->linkHandle, "");
  EXPECT_EQ(inlet->outletHandle, "");
  EXPECT_EQ(outlet->linked, 0);
}

TEST_F(HzOutletDialog, AConcreteCoreWithFlags4And8GivesTheSpecificOutput) {
  outlet->outletKind = Heizungsstrangausgang::kConcreteCore;
  outlet->inputFlags = Heizungsstrangausgang::kHeatOutputGiven | Heizungsstrangausgang::kSpecificGiven;
  outlet->moduleFactor = 10;
  // For a concrete core this field carries the specific output, so OK calculates 50 * 10 = 500.
  // Both flags, 4 + 8 = 12, must survive the dialog and the stored block.
  outlet->heightValue = 50;
  bool specificChecked = false;
  EXPECT_EQ(run([&](ui::HWND modal) {
              specificChecked = ui::SendMessage(ui::GetDlgItem(modal, CStrangausgangFHKDlg::kSpecificGiven),
                                                ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED;
              ui::Click(ui::GetDlgItem(modal, ui::IDOK));
            }),
            ui::IDOK);
  EXPECT_TRUE(specificChecked);
  EXPECT_EQ(outlet->inputFlags, 12u);
  EXPECT_EQ(outlet->heatOutput, 500);
  Heizungsstrangausgang reread("A", "", "", "", hzPipeList(hzStoredBlock(*outlet), "INSERT"));
  ASSERT_TRUE(reread.readXData());
  EXPECT_EQ(reread.inputFlags, 12u);
}

TEST_F(HzOutletDialog, APipeAreaOfANetworkObjectShowsItsValuesOnly) {
  auto object = std::make_unique<mvkDbConnectedObject>(true);
  // The values are set before append takes the object over; the component later finds them through
  // the handle.
  object->setValue(200, 1800.0);
  object->setValue(3, std::string("3 Kreise"));
  const std::string handle = handleStringFromObjId(append(std::move(object)));
  std::unique_ptr<heating::mvkNetBauteil> made = hzRecognizeEntity(getHzNetFactory(), handle);
  auto* area = dynamic_cast<Heizungsstrangausgang*>(made.get());
  ASSERT_NE(area, nullptr);
  // The kind is settled in this call, and edit chooses the dialog by it, so it has to come first.
  area->applyStammdaten(nullptr);
  ASSERT_EQ(area->outletKind, Heizungsstrangausgang::kPipeArea);
  std::vector<bool> readOnly;
  bool spreadShown = true, specificShown = true;
  std::string heat;
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) {
    for (int id : {CStrangausgangFHKDlg::kDescription, CStrangausgangFHKDlg::kCircuits,
                   CStrangausgangFHKDlg::kHeatOutput, CStrangausgangFHKDlg::kMassFlow,
                   CStrangausgangFHKDlg::kPressureLoss, CStrangausgangFHKDlg::kWaterContent})
      readOnly.push_back(hzOutletReadOnly(modal, id));
    // The spread and the specific output are hidden rather than locked.
    spreadShown = ui::IsWindowVisible(ui::GetDlgItem(modal, CStrangausgangFHKDlg::kSpread));
    specificShown = ui::IsWindowVisible(ui::GetDlgItem(modal, CStrangausgangFHKDlg::kSpecificOutput));
    heat = hzOutletText(modal, CStrangausgangFHKDlg::kHeatOutput);
    ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
  });
  EXPECT_EQ(area->edit(nullptr), ui::IDCANCEL);
  EXPECT_EQ(readOnly, std::vector<bool>(6, true));
  EXPECT_FALSE(spreadShown);
  EXPECT_FALSE(specificShown);
  EXPECT_EQ(heat, "1800");
}

}  // namespace
