// The valve dialogs as the running module shows them (its windows installed).
#include "EntityUtil.h"
#include "HeatingWindows.h"
#include "HzDialogTestSupport.h"
#include "HzAbsperrventilDlg.h"
#include "HzDifferenzdruckreglerDlg.h"
#include "HzMischventilDlg.h"
#include "HzStammdaten.h"
#include "HzStrangventilDlg.h"
#include "HzValveTestSupport.h"
#include "MarvekLib.h"
#include "NetCapture.h"
#include "os/MessageBox.h"
#include "ui/Dialog.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

namespace {

// Runs the valve dialogs with scripted user input and checks what reaches the components. A test
// queues steps on a ui::ScriptedHost, then calls edit(nullptr); each step receives the window open
// at that moment, so the steps must be queued before edit and in the order the windows appear.
// Results are read from the component's fields, from the block stored in its extended data and
// from the recorded message boxes. The tests share this valve table, in which controller size
// index 0 is DN 15 and index 1 is DN 20, and three master records held by the fixture.
const char* const kDialogValves =
    "#HER Alpha\n#ABS ASTRV\n#TYP Regler\n#DIM 15\n#BSN R15\n#AFÜ Flansch\n#DPW 50;100\n#DPE a;b\n#KVS 4\n"
    "#DIM 20\n#BSN R20\n#AFÜ Flansch\n#DPW 50;100\n#DPE a;b\n#KVS 6.3\n#EAB ASTRV\n"
    "#HER Alpha\n#ABS STRV\n#TYP Serie\n#DIM 15\n#BSN A15\n#AFÜ Gerade\n#KVW 0.5;1;2;4\n#KVE 1;2;3;4\n#EAB "
    "STRV\n";

class HzValveDialog : public HeatingModuleTest {
 protected:
  // The base set-up comes first, since the windows, medium and valves are installed on top of it.
  // Controller and sensor are the same class Differenzdruckregler; variantFlag 1 in the master
  // record is what makes a component behave as the sensor.
  void SetUp() override {
    HeatingModuleTest::SetUp();
    initLanguage(0, "de");
    installHeatingWindows();
    hzLoadTestMedium(dir_.path());
    hzInstallValves(dir_.path(), kDialogValves);
    controllerRecord.description = "Differenzdruckregler";
    sensorRecord.description = "Differenzdruckgeber";
    sensorRecord.variantFlag = 1;
    mixingRecord.description = "Mischventil";
  }
  // The editors, the valve data base and the network go back before the base tears down the
  // module. The valves are replaced by none, as SetUp kept no earlier data base; the network is
  // the one taken out when the fixture was constructed.
  void TearDown() override {
    resetHzEditors();
    setHzVentilDatenbank(nullptr);
    setHzNetContainer(std::move(savedNetwork_));
    HeatingModuleTest::TearDown();
  }
  static std::string text(ui::HWND modal, int id) { return ui::GetWindowText(ui::GetDlgItem(modal, id)); }
  // Picks a size by its zero-based place in the combo box, so 1 means DN 20 with the table above.
  // The selection needs both messages: setting it and telling the dialog about it.
  static void chooseSize(ui::HWND modal, int index) {
    ui::HWND combo = ui::GetDlgItem(modal, 1042);
    // CB_SETCURSEL raises no notification of its own, so the dialog would not react without the
    // WM_COMMAND that follows.
    ui::SendMessage(combo, ui::CB_SETCURSEL, static_cast<ui::WPARAM>(index), 0);
    ui::SendMessage(modal, ui::WM_COMMAND, ui::MAKEWPARAM(1042, ui::CBN_SELENDOK),
                    reinterpret_cast<ui::LPARAM>(combo));
  }
  static bool checked(ui::HWND modal, int id) {
    return ui::SendMessage(ui::GetDlgItem(modal, id), ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED;
  }
  os::RecordingMessageBoxHost boxes_;
  // Runs while the fixture is constructed, before SetUp: the installed network is taken out and
  // kept here, and TearDown hands it back.
  std::unique_ptr<mvkNetContainer> savedNetwork_ = setHzNetContainer(nullptr);
  // The components hold plain pointers to these records, so the records must outlive them; as
  // fixture members they outlast the locals of a test.
  HzStammdatensatz controllerRecord, sensorRecord, mixingRecord;
};

// Three edits run on one controller, each starting from what the previous one left: a fixed size
// of 20, then an offset of -300, then no product.
TEST_F(HzValveDialog, TheControllersSizesProductAndRanges) {
  heating::Differenzdruckregler controller("Regler\r\nDN", "", "", "", hzPipeList({}, "INSERT"));
  controller.initValues();
  controller.stammdaten = &controllerRecord;
  setVentilText(controller.valve.manufacturer, "Alpha");
  setVentilText(controller.valve.type, "Regler");
  setVentilText(controller.valve.version, "Flansch");
  controller.fixedDn = 25;  // not among the product's sizes
  ui::ScriptedHost host;
  std::string title, selected;
  bool fixedTicked = true;
  host.Then([&](ui::HWND modal) {
    title = ui::GetWindowText(modal);
    selected = text(modal, 1042);
    fixedTicked = checked(modal, 1209);
    // Index 1 is DN 20. Choosing it also ticks the box for the fixed size, which is why both
    // fixedDn and the valve's nominal size become 20 below.
    chooseSize(modal, 1);
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(controller.edit(nullptr), ui::IDOK);
  // The line break inside "Regler\r\nDN" appears as a single blank in the window title.
  EXPECT_EQ(title, "Regler DN");
  EXPECT_EQ(selected, "15") << "the first size";
  EXPECT_FALSE(fixedTicked);
  EXPECT_EQ(controller.fixedDn, 20);
  EXPECT_EQ(controller.valve.nominalSize, 20) << "the ticked fixed size";

  // The size that is fixed already only ticks the box; out-of-range values are refused.
  bool tickedAfter = false;
  host.Then([&](ui::HWND modal) {
    // The box is cleared by hand first, so that a tick seen afterwards can come from nothing but
    // choosing the size that is already fixed.
    ui::SendMessage(ui::GetDlgItem(modal, 1209), ui::BM_SETCHECK, 0, 0);
    chooseSize(modal, 1);
    tickedAfter = checked(modal, 1209);
    // 60000 is refused, so this OK leaves the dialog open and the next step works in the same
    // window. There -300 is accepted, and the one edit call ends with IDOK.
    ui::SetWindowText(ui::GetDlgItem(modal, 1406), "60000");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  host.Then([&](ui::HWND modal) {
    ui::SetWindowText(ui::GetDlgItem(modal, 1406), "-300");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(controller.edit(nullptr), ui::IDOK);
  EXPECT_TRUE(tickedAfter);
  EXPECT_FLOAT_EQ(controller.setpointOffset, -300.0f);
  EXPECT_FALSE(boxes_.boxes.empty()) << "the range prompt";

  // Removing the product resets and stores it at once, also when the dialog is cancelled.
  host.Then([&](ui::HWND modal) {
    ui::Click(ui::GetDlgItem(modal, 1255));
    ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
  });
  EXPECT_EQ(controller.edit(nullptr), ui::IDCANCEL);
  EXPECT_EQ(controller.valve.manufacturer[0], 0);
  // A second component is built from the block in the controller's extended data. Reading it back
  // shows that the removal was stored and did not just change the object in memory.
  heating::Differenzdruckregler stored("Regler", "", "", "", [&] {
    std::vector<uint8_t> block;
    heating::hzReadStoredBlock(controller.getXData(), block);
    return hzPipeList(block, "INSERT");
  }());
  ASSERT_TRUE(stored.readXData());
  EXPECT_EQ(stored.valve.manufacturer[0], 0);
}

// No step is queued, because no dialog is expected: the sensor's list names no linked entity, so
// edit answers with one message and IDCANCEL.
TEST_F(HzValveDialog, ASensorWithoutItsControllerEndsWithCancel) {
  heating::Differenzdruckregler sensor("Geber", "", "", "", hzPipeList({}, "INSERT"));
  sensor.initValues();
  sensor.stammdaten = &sensorRecord;
  ui::ScriptedHost host;
  EXPECT_EQ(sensor.edit(nullptr), ui::IDCANCEL);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text,
            "Keinen Differenzdruckregler gefunden.\nBitte verwenden Sie den Befehl "
            "'Zuordnen', um die Verbindung wiederherzustellen !");
}

TEST_F(HzValveDialog, ASensorShowsItsControllersValues) {
  // The same handle goes to the controller and into the sensor's list; that is how the sensor
  // finds its controller in the capture.
  const std::string controllerHandle = handleStringFromObjId(line("HZ"));
  auto controller = std::make_unique<heating::Differenzdruckregler>("Regler", "", "", controllerHandle,
                                                                    hzPipeList({}, "INSERT"));
  controller->initValues();
  controller->stammdaten = &controllerRecord;
  controller->setpoint = 9000;
  controller->setpointOffset = 500;
  auto capture = std::make_unique<mvkNetErfassung>();
  // The capture owns the controller from here on, and the local pointer is empty, so its values
  // have to be set before this line.
  capture->add(std::move(controller));
  setHzNetErfassung(std::move(capture));
  heating::Differenzdruckregler sensor("Geber", "", "", "", hzListWithLink("", controllerHandle));
  sensor.initValues();
  sensor.stammdaten = &sensorRecord;
  ui::ScriptedHost host;
  std::string setpoint, offset, title;
  bool cancelEnabled = true;
  host.Then([&](ui::HWND modal) {
    title = ui::GetWindowText(modal);
    setpoint = text(modal, CDifferenzdruckreglerDlg::kSetpoint);
    offset = text(modal, CDifferenzdruckreglerDlg::kOffset);
    cancelEnabled = ui::IsWindowEnabled(ui::GetDlgItem(modal, ui::IDCANCEL));
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(sensor.edit(nullptr), ui::IDOK);
  EXPECT_EQ(title, "Differenzdruckgeber");
  EXPECT_EQ(setpoint, "9000");
  EXPECT_EQ(offset, "500");
  // With Cancel disabled, the step above has to leave the sensor's dialog by OK.
  EXPECT_FALSE(cancelEnabled);
  EXPECT_TRUE(boxes_.boxes.empty());
  // Drops the capture together with the controller while controllerRecord, to which the controller
  // points, still exists.
  setHzNetErfassung(nullptr);
}

TEST_F(HzValveDialog, TheBalancingValveIsFixedByTheUser) {
  // The preselection names manufacturer and type, and dn2 below gives the size 15. The version
  // "Gerade" comes from the valve table, which yields the text "Alpha Serie Gerade DN15".
  getHeizungConfig()->strvPreselection = {"Alpha;Serie;"};
  heating::Strangventil valve("Strangventil", "", "", "", hzPipeList({}, "INSERT"));
  valve.initValues();
  valve.calcValues->dn2 = 15;
  ui::ScriptedHost host;
  std::string shown;
  host.Then([&](ui::HWND modal) {
    shown = text(modal, 1213);
    ui::Click(ui::GetDlgItem(modal, 1208));  // no longer automatic
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(valve.edit(nullptr), ui::IDOK);
  EXPECT_EQ(shown, "Alpha Serie Gerade DN15");
  // Compared as a whole, so no other flag may be set besides the user's choice.
  EXPECT_EQ(valve.valveFlags, heating::Strangventil::kFixedByUser);
  heating::Strangventil stored("Strangventil", "", "", "", [&] {
    std::vector<uint8_t> block;
    heating::hzReadStoredBlock(valve.getXData(), block);
    return hzPipeList(block, "INSERT");
  }());
  ASSERT_TRUE(stored.readXData());
  EXPECT_EQ(stored.valveFlags, heating::Strangventil::kFixedByUser);
}

// Two nested windows share one script: the valve dialog opens the calculator, the calculator takes
// the loss, and the valve dialog is then closed. With 1 m³/h and 10000 Pa (0.1 bar) at 1000 kg/m³
// the result is kv = 1 / sqrt(0.1) = 3.1623, rounded to four decimals.
TEST_F(HzValveDialog, TheKvCalculator) {
  heating::Absperrventil valve("Absperrventil", "", "", "", hzPipeList({}, "INSERT"));
  valve.initValues();
  valve.armaturen.shortKey = "USER";
  valve.calcValues->massFlow = 1000.0f / 3600.0f;  // 1 m³/h
  valve.calcValues->temperature = 343.15f;
  ui::ScriptedHost host;
  bool kvEnabledBefore = true;
  std::string flowShown;
  bool picture = false;
  host.Then([&](ui::HWND modal) {
    kvEnabledBefore = ui::IsWindowEnabled(ui::GetDlgItem(modal, CAbsperrventilDlg::kKv));
    // The cast yields null when the control is not a CDesktopButton, so picture then stays false
    // and the check fails without a crash.
    const auto* button = dynamic_cast<CDesktopButton*>(
        ui::CWnd::FromHandlePermanent(ui::GetDlgItem(modal, CAbsperrventilDlg::kCalculator)));
    picture = button && button->HasBitmap();
    ui::Click(ui::GetDlgItem(modal, CAbsperrventilDlg::kCalculator));
  });
  host.Then([&](ui::HWND calculator) {
    flowShown = text(calculator, CCalcDlg::kFlow);
    ui::SetWindowText(ui::GetDlgItem(calculator, CCalcDlg::kLoss), "10000");
    ui::Click(ui::GetDlgItem(calculator, ui::IDOK));
  });
  host.Then([&](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDOK)); });
  EXPECT_EQ(valve.edit(nullptr), ui::IDOK);
  EXPECT_FALSE(kvEnabledBefore);
  EXPECT_TRUE(picture) << "the framework's calculator bitmap";
  // Just the first character is compared, which keeps the check independent of how many decimals
  // are shown.
  EXPECT_EQ(flowShown.substr(0, 1), "1");
  EXPECT_EQ(valve.valueMode, 1);
  EXPECT_DOUBLE_EQ(valve.kvValue, 3.1623);

  // A loss of 0 only switches to kv.
  valve.valueMode = 0;
  valve.kvValue = 2;
  host.Then([&](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, CAbsperrventilDlg::kCalculator)); });
  // The loss field is left as it opened, so the kv of 2 set above survives and valueMode alone
  // changes.
  host.Then([&](ui::HWND calculator) { ui::Click(ui::GetDlgItem(calculator, ui::IDOK)); });
  host.Then([&](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDOK)); });
  EXPECT_EQ(valve.edit(nullptr), ui::IDOK);
  EXPECT_EQ(valve.valueMode, 1);
  EXPECT_DOUBLE_EQ(valve.kvValue, 2.0);
}

TEST_F(HzValveDialog, TheMixingValveChecksTemperaturesAndAuthority) {
  heating::Mischventil valve("Mischer", "", "", "", hzPipeList({}, "INSERT"));
  valve.initValues();
  valve.stammdaten = &mixingRecord;
  // The temperatures are in kelvin: 70/50 °C on the primary side and 60/50 °C on the secondary
  // side, while the dialog's fields take °C.
  valve.primarySupply = 343.15;
  valve.primaryReturn = 323.15;
  valve.secondarySupply = 333.15;
  valve.secondaryReturn = 323.15;
  ui::ScriptedHost host;
  bool focusOnReturn = false;
  // Clicks are queued: one click a step.
  host.Then([&](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, CMischventilDlg::kChoose)); });
  host.Then([&](ui::HWND modal) {
    ui::SetWindowText(ui::GetDlgItem(modal, CMischventilDlg::kAuthority), "0.995");
    ui::SetWindowText(ui::GetDlgItem(modal, CMischventilDlg::kSecondaryReturn), "59");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  host.Then([&](ui::HWND modal) {
    // Read before anything else in this step, since it shows where the refused OK has put the
    // focus.
    focusOnReturn = ui::GetFocus() == ui::GetDlgItem(modal, CMischventilDlg::kSecondaryReturn);
    ui::SetWindowText(ui::GetDlgItem(modal, CMischventilDlg::kSecondaryReturn), "50");
    // This OK does not close the dialog yet: the authority is still 0.995. The last step lowers it
    // to 0.99, which is accepted.
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  host.Then([&](ui::HWND modal) {
    ui::SetWindowText(ui::GetDlgItem(modal, CMischventilDlg::kAuthority), "0.99");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(valve.edit(nullptr), ui::IDOK);
  // The streamed text tests for an empty list first, because it would otherwise index a box that
  // does not exist.
  ASSERT_EQ(boxes_.boxes.size(), 2u) << (boxes_.boxes.empty() ? "" : boxes_.boxes[0].text);
  EXPECT_EQ(boxes_.boxes[0].text, "Auswahl folgt...");
  EXPECT_EQ(boxes_.boxes[1].text, "Temperaturangaben sind nicht plausibel.");
  EXPECT_TRUE(focusOnReturn);
  EXPECT_EQ(host.beeps.size(), 1u) << "the refused authority";
  EXPECT_DOUBLE_EQ(valve.authority, 0.99);
}

TEST_F(HzValveDialog, TheMixingValveHandsItsValuesToItsBranchPart) {
  const std::string branchHandle = handleStringFromObjId(line("HZ"));
  auto ownedBranch =
      std::make_unique<heating::Mischventil>("Abzweig", "", "", branchHandle, hzPipeList({}, "INSERT"));
  // Taken before the unique_ptr moves into the capture. The object stays at its address, so the
  // reference holds until the capture is dropped at the end of the test.
  heating::Mischventil& branch = *ownedBranch;
  branch.initValues();
  auto capture = std::make_unique<mvkNetErfassung>();
  capture->add(std::move(ownedBranch));
  setHzNetErfassung(std::move(capture));
  heating::Mischventil valve("Mischer", "", "", "", hzListWithLink("", branchHandle));
  valve.initValues();
  valve.stammdaten = &mixingRecord;
  valve.primarySupply = 343.15;
  valve.primaryReturn = 323.15;
  valve.secondarySupply = valve.secondaryReturn = 273.15;  // 0 °C: shown as the primary temperatures
  valve.kv = 7.5;
  valve.kvGiven = 1;
  getHeizungConfig()->calcState = 3;
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDOK)); });
  EXPECT_EQ(valve.edit(nullptr), ui::IDOK);
  // The tolerance covers the way from kelvin through the dialog's °C fields and back.
  EXPECT_NEAR(valve.secondarySupply, 343.15, 1e-4);
  EXPECT_DOUBLE_EQ(branch.secondarySupply, valve.secondarySupply);
  EXPECT_DOUBLE_EQ(branch.kv, 7.5);
  std::vector<uint8_t> block;
  // The branch's own block is read, so the values were stored with the branch and not just copied
  // into the object.
  ASSERT_TRUE(heating::hzReadStoredBlock(branch.getXData(), block));
  EXPECT_EQ(block.size(), 40u);
  // OK has set the calculation state back from 3 to 1.
  EXPECT_EQ(getHeizungConfig()->calcState, 1);
  setHzNetErfassung(nullptr);
}

}  // namespace
