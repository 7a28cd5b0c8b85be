/*
 * Runs the riser valve dialog against two small valve preselections, regulating and thermostatic,
 * and checks the chosen presetting, the curves it draws and what reaches the component on OK or
 * Cancel. The fixture fills the preselections and creates the valve; a test then sets the valve's
 * data, opens the dialog with scripted steps and looks at the dialog's working copy, its chart or
 * the valve afterwards. Preselections, catalogue and chart caption are shared by the process, so
 * the fixture empties the first two around each test. The later tests cover fixing a series from
 * catalogue files, a missing component and damaged valve data.
 */
#include "../../../platform/os/tests/TestSupport.h"
#include "ArmaturInfoDlg.h"
#include "ArmaturWahlDlg.h"
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ModuleObjects.h"
#include "ModuleSettingsForTest.h"
#include "RiserValveCatalogue.h"
#include "Strangventil.h"
#include "StrangventilDlg.h"
#include "chartkit/ChartCtrl.h"
#include "modelcore/CatalogManager.h"
#include "mvkArmaturenContainer.h"
#include "os/MessageBox.h"
#include "ui/Dialog.h"
#include "ui/Host.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Supplies a valve of size 20, both filled preselections and the helpers that drive the dialog.
// Messages are recorded and module settings are replaced for the length of a test.
class RiserValveDialog : public ComponentRecords {
 protected:
  void SetUp() override {
    ComponentRecords::SetUp();
    initLanguage(0, "de");
    // Emptied before filling, so that versions left by another test cannot add to the list.
    getStrvVorwahl().clear();
    getTstrvVorwahl().clear();
    addRiserValveVersions(getStrvVorwahl(), 0);
    addRiserValveVersions(getTstrvVorwahl(), 1);
    std::unique_ptr<mvkNetBauteil> part =
        createBauteil(kTwStrangventil, "Strangventil", "1988", "", handle_, nullptr);
    // The factory returns the base type; ownership moves over to the derived pointer the tests
    // need.
    valve.reset(dynamic_cast<Strangventil*>(part.release()));
    valve->dimension.dn = 20;
  }
  void TearDown() override {
    getStrvVorwahl().clear();
    getTstrvVorwahl().clear();
    getArmaturenKatalog().clear();
    ComponentRecords::TearDown();
  }
  // The valve's data as the user's choice of a version of the kind.
  void choose(int kind) {
    // Kind 0 goes with the series Regulier of the first preselection, kind 1 with Thermo of the
    // second. The names must match entries in those lists, or the dialog has no version to show.
    valve->data.kind = kind;
    valve->data.manufacturer = "Alpha";
    valve->data.series = kind == 0 ? "Regulier" : "Thermo";
    valve->data.valve = kind == 0 ? "R" : "T";
    valve->data.valveChosen = true;
  }
  // Wraps each step so that it gets the dialog object in place of a window handle. The cast is
  // unchecked, so this fits only steps that run while the valve dialog itself is on top; a test
  // that opens a further dialog has to call runComponentEdit directly.
  int Run(std::vector<std::function<void(CZStrangventilDlg&)>> steps, int button = ui::IDOK) {
    std::vector<std::function<void(ui::HWND)>> hwndSteps;
    for (auto& step : steps)
      hwndSteps.push_back([step](ui::HWND modal) {
        step(*static_cast<CZStrangventilDlg*>(ui::CWnd::FromHandlePermanent(modal)));
      });
    return runComponentEdit(host, *valve, hwndSteps, button);
  }
  static std::string Text(CZStrangventilDlg& d, int id) { return componentDlgText(d.m_hWnd, id); }
  static bool Checked(CZStrangventilDlg& d, int id) {
    return ui::SendMessage(ui::GetDlgItem(d.m_hWnd, id), ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED;
  }
  // Setting the selection by message does not notify the parent, so the change command is sent by
  // hand, as a user's choice would send it.
  static void Choose(CZStrangventilDlg& d, int id, int item) {
    ui::SendMessage(ui::GetDlgItem(d.m_hWnd, id), ui::CB_SETCURSEL, static_cast<ui::WPARAM>(item), 0);
    ui::SendMessage(d.m_hWnd, ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::CBN_SELCHANGE),
                    reinterpret_cast<ui::LPARAM>(ui::GetDlgItem(d.m_hWnd, id)));
  }
  // Returns the names in drawing order, with empty ones included, so the result also tells how
  // many series there are.
  static std::vector<std::string> Legends(CZStrangventilDlg& d) {
    std::vector<std::string> names;
    for (const CDataSeries& series : d.chart()->getDataSeries().all()) names.push_back(series.name);
    return names;
  }

  // Must stay ahead of vars and config: both are references into it, and members are initialised
  // in the order of their declaration.
  ModuleSettingsForTest settings;
  MARVEKVARS& vars = settings.vars;
  C1988Config& config = settings.config;
  ui::ScriptedHost host;
  os::RecordingMessageBoxHost boxes;
  std::unique_ptr<Strangventil> valve;
};

}  // namespace

TEST_F(RiserValveDialog, AFixedSetTemperatureAboveTheValvesRangeIsCut) {
  choose(1);
  // Above the valve's range, so 80 is cut to 65. The dialog already works with 65 when it opens,
  // and OK writes it back to the valve.
  valve->data.userSetTemperature = 80;
  EXPECT_EQ(Run({[&](CZStrangventilDlg& d) {
              EXPECT_DOUBLE_EQ(d.wahl.userSetTemperature, 65);
              EXPECT_TRUE(Checked(d, CZStrangventilDlg::kPresetFixed));
              EXPECT_TRUE(Checked(d, CZStrangventilDlg::kThermostatic));
              EXPECT_EQ(Text(d, CZStrangventilDlg::kPresetName), "  65.0");
              EXPECT_EQ(Text(d, CZStrangventilDlg::kSeries), "Alpha, Thermo, T");
              EXPECT_EQ(d.chart()->getHeaderText(3), "Regelventil-Kennlinie");
              // The other presetting in blue with its set-temperature line, the set curve and its line.
              EXPECT_EQ(Legends(d), (std::vector<std::string>{"", "", "65.0 °C", "Soll 65.0 °C"}));
              EXPECT_EQ(chartTextInfo(), "Position des Bauteils: Nicht benannt");
            }}),
            ui::IDOK);
  EXPECT_DOUBLE_EQ(valve->data.userSetTemperature, 65);
}

TEST_F(RiserValveDialog, RegulatingChartShowsTheChosenPresettingOrEvery) {
  choose(0);
  // With a presetting the chart holds its curve and a kv line. 2.0 matches none exactly, so the
  // next one up, with kv 2.50, is taken; -1 means no choice and draws all six curves unnamed.
  struct Case {
    double preset;
    std::vector<std::string> legends;
  } cases[] = {
      {2.0, {"2", "kv = 2.50 m³/h"}},  // between presettings: the nearest above
      {-1, {"", "", "", "", "", ""}},  // none: every presetting, without legends
  };
  for (const Case& c : cases) {
    valve->data.userKv = c.preset;
    // Cancelled, so that the dialog does not write its choice back between the rounds.
    Run({[&](CZStrangventilDlg& d) {
          EXPECT_EQ(d.chart()->getHeaderText(3), "Druckverlust-Kennlinie");
          EXPECT_EQ(Legends(d), c.legends) << c.preset;
        }},
        ui::IDCANCEL);
  }
}

TEST_F(RiserValveDialog, APresettingCurveRunsToOneAndAHalfTimesItsKv) {
  choose(0);
  valve->data.userKv = 2.5;
  Run({[&](CZStrangventilDlg& d) {
        const auto& series = d.chart()->getDataSeries().all();
        ASSERT_EQ(series.size(), 2u);
        const CDataSeries& curve = series[0];
        // The curve has 40 steps from zero flow.
        ASSERT_EQ(curve.points.size(), 41u);
        EXPECT_DOUBLE_EQ(curve.points.front().m_x, 0);
        // Pressure loss grows with the square of the flow. It reaches 1000 at the kv of 2.5, and
        // the curve ends at one and a half times that pressure, 1500, so the flow grows only by
        // the root of 1.5, from 2.5 to about 3.06.
        EXPECT_NEAR(curve.points.back().m_x, 2.5 * std::sqrt(1.5), 1e-9);
        EXPECT_NEAR(curve.points.back().m_y, 1500, 1e-6);
        EXPECT_EQ(curve.color, gfx::RGB(0, 0, 255));
        const CDataSeries& line = series[1];
        EXPECT_EQ(line.color, gfx::RGB(255, 0, 0));
        // A vertical line at the kv, from the axis up to a pressure loss of 1000, where it meets
        // the curve.
        ASSERT_EQ(line.points.size(), 2u);
        EXPECT_DOUBLE_EQ(line.points[0].m_x, 2.5);
        EXPECT_DOUBLE_EQ(line.points[0].m_y, 0);
        EXPECT_DOUBLE_EQ(line.points[1].m_x, 2.5);
        EXPECT_DOUBLE_EQ(line.points[1].m_y, 1000);
      }},
      ui::IDCANCEL);
}

TEST_F(RiserValveDialog, PresettingFixedReleasesAndFixesTheSelection) {
  choose(1);
  valve->data.userSetTemperature = 55;
  ostest::TempDir folder{"riser-valve"};
  EXPECT_EQ(Run({[&](CZStrangventilDlg& d) {
                   EXPECT_TRUE(ui::PaintWindowToPng(d.m_hWnd, folder / "riser-valve.png"));
                   // The valve starts with 55 fixed, so this first click releases it. The outcome
                   // of a step is checked at the start of the next one, after the dialog has
                   // handled the click.
                   ui::Click(ui::GetDlgItem(d.m_hWnd, CZStrangventilDlg::kPresetFixed));
                 },
                 [&](CZStrangventilDlg& d) {
                   // -1 stands for no fixed temperature.
                   EXPECT_DOUBLE_EQ(d.wahl.userSetTemperature, -1);
                   EXPECT_FALSE(Checked(d, CZStrangventilDlg::kPresetFixed));
                   // Choosing in the list is enough to fix the value: entry 4 is 50 + 4 × 0.5 =
                   // 52.
                   Choose(d, CZStrangventilDlg::kPresettings, 4);  // 52.0 °C in half degrees from 50
                 },
                 [&](CZStrangventilDlg& d) {
                   EXPECT_DOUBLE_EQ(d.wahl.userSetTemperature, 52);
                   ui::Click(ui::GetDlgItem(d.m_hWnd, CZStrangventilDlg::kPresetFixed));
                 },
                 [&](CZStrangventilDlg& d) {
                   EXPECT_DOUBLE_EQ(d.wahl.userSetTemperature, -1);
                   // The user picks 53.5 °C in the list, then fixes it with the box.
                   ui::SendMessage(ui::GetDlgItem(d.m_hWnd, CZStrangventilDlg::kPresettings),
                                   ui::CB_SETCURSEL, 7, 0);
                   // The selection above was set without a change notice, so the dialog still
                   // holds -1. Ticking the box has to read the list itself: entry 7 is 50 + 7 ×
                   // 0.5 = 53.5.
                   ui::Click(ui::GetDlgItem(d.m_hWnd, CZStrangventilDlg::kPresetFixed));
                 },
                 [&](CZStrangventilDlg& d) { EXPECT_DOUBLE_EQ(d.wahl.userSetTemperature, 53.5); }}),
            ui::IDOK);
  EXPECT_DOUBLE_EQ(valve->data.userSetTemperature, 53.5);
}

TEST_F(RiserValveDialog, UncheckingTheFixedSizeFreesTheComponentAtOnce) {
  choose(0);
  valve->valveSize.fixed = true;
  valve->valveSize.dn = 15;
  valve->dimension.fixed = true;
  EXPECT_EQ(Run({[&](CZStrangventilDlg& d) {
                  EXPECT_TRUE(Checked(d, CZStrangventilDlg::kDnFixed));
                  EXPECT_EQ(Text(d, CZStrangventilDlg::kDnList), "15");
                  // The component's own fixed mark is cleared at the click and stays cleared after
                  // Cancel. The valve size, in contrast, is edited in the dialog and keeps its
                  // mark and its 15 when the dialog is cancelled.
                  ui::Click(ui::GetDlgItem(d.m_hWnd, CZStrangventilDlg::kDnFixed));
                }},
                ui::IDCANCEL),
            ui::IDCANCEL);
  EXPECT_FALSE(valve->dimension.fixed);
  EXPECT_TRUE(valve->valveSize.fixed);
  EXPECT_EQ(valve->valveSize.dn, 15);
}

TEST_F(RiserValveDialog, FixingASeriesNeedsTheValveFiles) {
  choose(0);
  ostest::TempDir dir("riser-valve-files");
  // Points the common program folder at a temporary one, so that the catalogue is read from the
  // files written here and not from an installation.
  ostest::EnvVar common("MVK_PROGRAM_FILES_COMMON", dir.path().c_str());
  // The catalogue lists a.txt, which does not exist yet. It can therefore be opened, but yields no
  // valves, and that leads to the message below.
  ostest::Touch(dir / "Marvek/desktop.info",
                "[DESKTOP_INFO]\n[KATALOG]\nID:A\nPFAD:A\nARTEN:PVF2\nPVF2:a.txt\n[ENDE_KATALOG]\n[ENDE_"
                "DESKTOP_INFO]\n");
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));
  Run({[&](CZStrangventilDlg& d) { ui::Click(ui::GetDlgItem(d.m_hWnd, CZStrangventilDlg::kFixSeries)); }},
      ui::IDCANCEL);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "Es konnten keine Ventildaten geladen werden.\nBitte Hersteller-Produktdaten installieren.");

  // With the series already in the preselection nothing is stored, but the series is fixed here.
  ostest::Touch(
      dir / "Marvek/A/a.txt",
      "#HER Alpha\n#ABS TWZ\n#TYP Regulier\n#DIM 15\n#BSN B15\n#AF\xDC R\n#KVW 1.0\n#KVE 1\n#EAB\n");
  // Cleared so that the check at the end proves that fixing the series chose the valve.
  valve->data.valveChosen = false;
  // Starts at a level beyond the peak flows, so that the fall back to kPeakFlows shows that a
  // changed valve discards the sizing.
  config.calcLevel = C1988Config::kSized;
  // A marker text in the variable for the preselection: if the dialog stored the list again, the
  // text would be replaced.
  std::string stored = "unchanged";
  vars.addString("TW_STRV", &stored, kVarsDrawing);
  vars.addInt("TW_VERFAHREN", &config.method, kVarsDrawing);
  // Called without Run because the second step receives the window of the choice dialog, not the
  // valve dialog. The third step is back in the valve dialog once the choice has closed.
  EXPECT_EQ(
      runComponentEdit(host, *valve,
                       {[&](ui::HWND d) { ui::Click(ui::GetDlgItem(d, CZStrangventilDlg::kFixSeries)); },
                        [&](ui::HWND choice) {  // the choice opens on the catalogue's first version
                          EXPECT_EQ(ui::GetWindowText(choice), "Armatur wählen");
                          EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(choice, ui::IDOK)));
                          ui::Click(ui::GetDlgItem(choice, ui::IDOK));
                        },
                        [&](ui::HWND d) {
                          EXPECT_EQ(componentDlgText(d, CZStrangventilDlg::kSeries), "Alpha, Regulier, R");
                        }},
                       ui::IDOK),
      ui::IDOK);
  // The catalogue manager is a singleton, so it is closed before the temporary folder with its
  // files goes.
  mvkCatalogManager::getInstance()->close();
  EXPECT_TRUE(valve->data.valveChosen);
  EXPECT_EQ(valve->data.valve, "R");
  EXPECT_TRUE(vars.getString("TW_STRV", &stored, kVarsDrawing));
  EXPECT_EQ(stored, "unchanged");
  EXPECT_EQ(config.calcLevel, C1988Config::kPeakFlows);
  EXPECT_TRUE(getArmaturenKatalog().hersteller.empty());  // emptied again
}

TEST_F(RiserValveDialog, WithoutComponentTheDialogCloses) {
  // Without a component there is nothing to edit, so DoModal must return at once; no step is
  // scripted that could close the dialog.
  CZStrangventilDlg dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
}

TEST_F(RiserValveDialog, DamagedValveDataShowTitlesOnly) {
  // A regulating valve without presettings, a thermostatic one whose presettings are out of order
  // and without curve points.
  auto* dross = dynamic_cast<mvkArmaturDross*>(
      getStrvVorwahl().findArmatur("Alpha", "Regulier", "R")->findAusfuehrung(20, true));
  // The version belongs to the shared preselection, so the dialog meets the emptied lists when it
  // looks up size 20. TearDown discards the damaged entries.
  dross->kvListe.clear();
  dross->einstellungListe.clear();
  auto* tstrv = dynamic_cast<mvkArmaturTSTRV*>(
      getTstrvVorwahl().findArmatur("Alpha", "Thermo", "T")->findAusfuehrung(20, true));
  // Swapping the first two breaks the rising order that a search for the nearest presetting
  // depends on.
  std::swap(tstrv->einstellungen[0], tstrv->einstellungen[1]);
  for (auto& setting : tstrv->einstellungen) {
    // A text without any number leaves the curve with no usable points.
    setting->setKvListe("x");
    setting->setTempListe("x");
  }
  for (int kind : {0, 1}) {
    choose(kind);
    // Both values are set in each round, so that whichever kind is open has a presetting to look
    // for in the damaged data.
    valve->data.userKv = 2;
    valve->data.userSetTemperature = 60;
    Run({[&](CZStrangventilDlg& d) {
          EXPECT_FALSE(d.chart()->getHeaderText(3).empty());
          for (const CDataSeries& series : d.chart()->getDataSeries().all())
            for (const CDataPoint& point : series.points)
              EXPECT_TRUE(std::isfinite(point.m_x) && std::isfinite(point.m_y)) << kind;
        }},
        ui::IDCANCEL);
  }
}
