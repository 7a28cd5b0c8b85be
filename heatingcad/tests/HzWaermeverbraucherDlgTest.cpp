// The heat consumer's dialog as the module runs it: derived quantities while typing, control states,
// what OK takes over.
#include "../../platform/os/tests/TestSupport.h"
#include "HeatingServices.h"
#include "HeatingTestSupport.h"
#include "HeatingWindows.h"
#include "HeizungConfig.h"
#include "HzDialogTestSupport.h"
#include "HzPumpenKatalogDlg.h"
#include "HzSubsystem12.h"
#include "HzWaermeverbraucher.h"
#include "HzWaermeverbraucherDlg.h"
#include "HzWvSetDialogDouble.h"
#include "MarvekLib.h"
#include "NameRegistry.h"
#include "PipeMedium.h"
#include "PumpenKatalog.h"
#include "PumpenKatalogDlg.h"
#include "VentilDatenbank.h"
#include "VentilWahlDialog.h"
#include "ui/Dialog.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

namespace {

using heating::Waermeverbraucher;

// Runs the heat consumer's dialog with scripted input and checks the control states, the derived
// values and what remains after OK or Cancel. The shared consumer has 70 °C supply and 50 °C
// return in water of 4180 J/(kg K), so a flow in kg/h gives flow / 3600 * 4180 * 20 W. Tests queue
// their steps first and then call edit, which runs them. Changes made directly in the dialog wait
// for OK, whereas a valve or connection set picked in a sub-dialog is on the consumer at once.
// Module-wide objects that a test replaces are put back at its end or in TearDown.
class HzConsumerDialog : public HeatingModuleTest {
 protected:
  void SetUp() override {
    HeatingModuleTest::SetUp();
    initLanguage(0, "de");
    installHeatingWindows();
    const std::string path = dir_ / "Wasser4180.mdd";
    // Density and heat capacity are equal at both temperatures, so the derived heat output does
    // not depend on the mean temperature.
    ostest::Touch(path,
                  "[FLUIDDATEN]\nVERSION:1\nDISPLAYNAME:W\n[FLUIDDATA]\n[DATA]\nTEMP:0\nRHO:1000\nCP:4.18\n"
                  "NY:0.000001\n[ENDE_DATA]\n[DATA]\nTEMP:100\nRHO:1000\nCP:4.18\nNY:0.000001\n[ENDE_DATA]\n"
                  "[ENDE_FLUIDDATA]\n[ENDE_FLUIDDATEN]\n");
    auto medium = std::make_unique<CPipeMedium>();
    ASSERT_NE(medium->LoadMediumFile(path), 0);
    // The module's former medium is kept so that TearDown can put it back.
    savedMedium_ = exchangeHzPipeMedium(std::move(medium));
    consumer.initValues();
    // Assigned, not added: the consumer starts with a return fitting, without a pump and with no
    // valve fixed by the user.
    consumer.fittingFlags = Waermeverbraucher::kHasReturnFitting;
    consumer.calcValues->supplyTemperature = 343.15f;
    consumer.calcValues->returnTemperature = 323.15f;
  }
  // The medium is exchanged back before the base tears the module down, so the test's own medium
  // does not stay installed.
  void TearDown() override {
    exchangeHzPipeMedium(std::move(savedMedium_));
    resetHzEditors();
    HeatingModuleTest::TearDown();
  }
  static bool enabled(ui::HWND modal, int id) { return ui::IsWindowEnabled(ui::GetDlgItem(modal, id)); }

  ostest::TempDir dir_{"heat-consumer-dialog"};
  std::unique_ptr<CPipeMedium> savedMedium_;
  Waermeverbraucher consumer{"Heizkörper", "", "", "", nullptr};
};

TEST_F(HzConsumerDialog, TheMassFlowGivesTheHeatOutputOnceItIsANumber) {
  consumer.inputFlags = Waermeverbraucher::kMassFlowGiven;
  consumer.massFlow = 10;
  ui::ScriptedHost host;
  std::vector<std::string> outputs;
  // Each typed text takes two steps: one types, the next reads the heat output after the input has
  // been handled.
  auto type = [&](const char* text) {
    // The pointer is captured by value, because the step runs long after this call has returned
    // and its parameter is gone.
    host.Then([text](ui::HWND modal) {
      ui::HWND flow = ui::GetDlgItem(modal, CWaermeverbraucherDlg::kMassFlow);
      ui::SetFocus(flow);
      // Selects the whole text, so that typing replaces the old number instead of adding to it.
      ui::SendMessage(flow, ui::EM_SETSEL, 0, -1);
      ui::TypeText(text);
    });
    host.Then([&](ui::HWND modal) {
      outputs.push_back(ui::GetWindowText(ui::GetDlgItem(modal, CWaermeverbraucherDlg::kHeatOutput)));
    });
  };
  // "12" gives 279 W; the comma and a trailing zero wait.
  for (const char* typed : {"43,06", "12,", "12,5", "12,50"}) type(typed);
  host.Then([](ui::HWND modal) {
    ui::HWND designation = ui::GetDlgItem(modal, CWaermeverbraucherDlg::kDesignation);
    ui::SetFocus(designation);
    ui::TypeText("Neu");
  });
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDOK)); });
  EXPECT_EQ(consumer.edit(nullptr), ui::IDOK);
  // 43.06 kg/h gives 999.95 W, shown as 1000; 12 gives 278.7, shown as 279; 12.5 gives 290.3,
  // shown as 290. "12," leaves the 279 unchanged, and "12,50" leaves the 290.
  EXPECT_EQ(outputs, (std::vector<std::string>{"1000", "279", "290", "290"}));
  EXPECT_EQ(consumer.heatOutput, 290);
  EXPECT_DOUBLE_EQ(consumer.massFlow, 12.5);
  EXPECT_EQ(consumer.systemKey, "Neu");
  // The derived heat output does not become a given value; the mass flow remains the one input.
  EXPECT_EQ(consumer.inputFlags, Waermeverbraucher::kMassFlowGiven);
}

TEST_F(HzConsumerDialog, ControlStatesFollowTheSettingsAndThePumpRadio) {
  CHeizungConfig& settings = *getHeizungConfig();
  settings.thkvAll = 1;
  settings.catalogueId = "USER";
  consumer.fittingFlags |= Waermeverbraucher::kValveFixed;
  ui::ScriptedHost host;
  std::vector<bool> valveMode, pumpMode;
  // Both result vectors follow this order, so the expected lists below must be read against it.
  const int ids[] = {CWaermeverbraucherDlg::kChooseValve,  CWaermeverbraucherDlg::kValveAutomatic,
                     CWaermeverbraucherDlg::kWithReturn,   CWaermeverbraucherDlg::kReturnAutomatic,
                     CWaermeverbraucherDlg::kChooseReturn, CWaermeverbraucherDlg::kConnectionSet};
  host.Then([&](ui::HWND modal) {
    for (int id : ids) valveMode.push_back(enabled(modal, id));
    // The click takes effect after this step, so the states with the pump are read in the next
    // one.
    ui::Click(ui::GetDlgItem(modal, CWaermeverbraucherDlg::kPumpRadio));
  });
  host.Then([&](ui::HWND modal) {
    for (int id : ids) pumpMode.push_back(enabled(modal, id));
    ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
  });
  EXPECT_EQ(consumer.edit(nullptr), ui::IDCANCEL);
  EXPECT_EQ(valveMode, (std::vector<bool>{false, false, true, true, false, false}));
  EXPECT_EQ(pumpMode, (std::vector<bool>{true, false, false, false, false, false}));
  EXPECT_EQ(consumer.fittingFlags & Waermeverbraucher::kHasPump, 0u) << "cancelled";
  // These settings belong to the module's configuration and not to the fixture, so the test resets
  // them itself.
  settings.thkvAll = 0;
  settings.catalogueId.clear();
}

// The catalogue dialog as a user who looks at the operating point and cancels.
class HzWvPumpCatalogueSeen : public ::CPumpenKatalogDlg {
 public:
  // Keeps a reference to the caller's variable, which must therefore outlive the dialog.
  explicit HzWvPumpCatalogueSeen(mvkPumpOperatingPoint& seen) : seen_(seen) {}
  // Opens no window. It copies the operating point, which the caller must have set before DoModal,
  // and answers IDCANCEL so that no pump is taken over.
  intptr_t DoModal() override {
    seen_ = operatingPointA;
    return ui::IDCANCEL;
  }

 private:
  mvkPumpOperatingPoint& seen_;
};

// With the pump radio on, the valve button opens the pump catalogue. The factory puts the class
// above in its place, so the test sees exactly the operating point the dialog hands over: a flow
// of 1000 kg/h is 1000 / 3.6e6 = 0.000278 m³/s.
TEST_F(HzConsumerDialog, ThePumpCatalogueGetsTheDesignPointWithoutStaticHead) {
  mvkPumpenKatalog offered;
  auto maker = std::make_unique<mvkPumpenHersteller>();
  mvkPumpe* pump = maker->addSerie("S")->addPump();
  mvkPumpenKennlinie* curve = pump->addCurve();
  curve->flows = "0;1000;2000";
  curve->heads = "60;50;30";
  offered.manufacturers.push_back(std::move(maker));
  consumer.pumpData.assignPump(pump);
  consumer.pumpCurve = 0;
  consumer.inputFlags = Waermeverbraucher::kMassFlowGiven;
  consumer.massFlow = 1000;
  const double designHead = consumer.pumpPressureAtFlow();
  ASSERT_GT(designHead, 0);
  // The values start at -1, so a static head of 0 can be told from one that was not passed.
  mvkPumpOperatingPoint seen{"", -1, -1, -1};
  setPumpenKatalogDlgFactory([&](ui::CWnd*) { return std::make_unique<HzWvPumpCatalogueSeen>(seen); });
  ui::ScriptedHost host;
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, CWaermeverbraucherDlg::kPumpRadio)); });
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, CWaermeverbraucherDlg::kChooseValve)); });
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL)); });
  EXPECT_EQ(consumer.edit(nullptr), ui::IDCANCEL);
  // Replaces the test's factory, which refers to the local variable seen and must not stay
  // installed after the test.
  installHzPumpenKatalogDialog();
  EXPECT_EQ(seen.text, "Betriebspunkt");
  EXPECT_EQ(seen.value1, 0) << "no static head";
  EXPECT_NEAR(seen.value2, 1000 / 3.6e6, 1e-12) << "design flow in m³/s";
  EXPECT_DOUBLE_EQ(seen.value3, designHead);
}

TEST_F(HzConsumerDialog, AConnectionSetChosenStaysWhenTheDialogIsCancelled) {
  auto services = std::make_unique<HzWvSetDialog>();
  // Taken before ownership moves to the module; valid until the saved services are put back.
  HzWvSetDialog& sets = *services;
  auto saved = setHzDialogServices(std::move(services));
  consumer.connectionCode = "CD";
  getHeizungConfig()->catalogueId = "RN_USER";  // the user catalogue ("USER") has no connection sets
  ui::ScriptedHost host;
  std::string info;
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, CWaermeverbraucherDlg::kConnectionSet)); });
  host.Then([&](ui::HWND modal) {
    info = ui::GetWindowText(ui::GetDlgItem(modal, CWaermeverbraucherDlg::kSetInfo));
    ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
  });
  EXPECT_EQ(consumer.edit(nullptr), ui::IDCANCEL);
  EXPECT_EQ(sets.shown.title, "Material am Heizkörper");
  EXPECT_EQ(sets.shown.articleKey, "") << "no set before: no key";
  // Of the name "Kit.A.Flach#x#y#z#Rechts" the info line shows "Flach" and "Rechts".
  EXPECT_EQ(info, "Flach Rechts");
  EXPECT_EQ(consumer.connectionSetName(), "Kit.A.Flach#x#y#z#Rechts");
  EXPECT_EQ(consumer.articleGroupTag, "#AR");
  EXPECT_EQ(consumer.articleCount, 3);
  setHzDialogServices(std::move(saved));
  // The registry is shared by the whole module, so the name added here is removed again.
  getHzConnectionSystemRegistry().clear();
}

TEST_F(HzConsumerDialog, AValveChosenStaysWhenTheDialogIsCancelled) {
  const std::string path = dir_ / "Ventile.pvf";
  ostest::Touch(
      path,
      "\xef\xbb\xbf#HER Hz\n#ABS HK2R\n#TYP T\n#DIM 0\n#BSN t\n#AFÜ G\n#KVW 0.2;0.8\n#KVE 1;2\n#EAB HK2R\n");
  auto valves = std::make_unique<VentilDatenbank>();
  ASSERT_GT(valves->LoadFile(path), 0);
  auto savedValves = setHzVentilDatenbank(std::move(valves));
  ui::ScriptedHost host;
  std::string shown;
  // The valve is chosen by the user once the box "automatic" is cleared: its only type and version
  // follow the manufacturer.
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, CWaermeverbraucherDlg::kValveAutomatic)); });
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, CWaermeverbraucherDlg::kChooseValve)); });
  host.Then([](ui::HWND choice) {
    ui::HWND makers = ui::GetDlgItem(choice, CVentilWahlDialog::kManufacturers);
    // LB_SETCURSEL sends no notification, so the selection change is reported by hand; type and
    // version are filled in as a result.
    ui::SendMessage(makers, ui::LB_SETCURSEL, 0, 0);
    ui::SendMessage(choice, ui::WM_COMMAND,
                    ui::MAKEWPARAM(CVentilWahlDialog::kManufacturers, ui::LBN_SELCHANGE),
                    reinterpret_cast<ui::LPARAM>(makers));
    ui::Click(ui::GetDlgItem(choice, ui::IDOK));
  });
  host.Then([&](ui::HWND modal) {
    shown = ui::GetWindowText(ui::GetDlgItem(modal, CWaermeverbraucherDlg::kValveKvMax));
    ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
  });
  EXPECT_EQ(consumer.edit(nullptr), ui::IDCANCEL);
  EXPECT_EQ(ventilText(consumer.valve.type), "T");
  EXPECT_NE(consumer.valve.presettings, nullptr) << "linked to its table";
  // The largest kv of the table, 0.8 out of 0.2 and 0.8, with three decimals and a leading blank.
  EXPECT_EQ(shown, " 0.800");
  setHzVentilDatenbank(std::move(savedValves));
}

}  // namespace
