/*
 * Tests the circulation pump dialog by its fields, info text and chart, using a dialog object
 * filled by the test fixture and, in one test, Pumpe::edit(). A pump is either neutral, with a
 * computed or hand-entered head, or comes from a catalogue, where its control mode decides which
 * fields open. The checks on the chart and the controls sit inside the steps because they need the
 * open window. Network losses and the set head are kept in Pa, catalogue curves in mbar; 10000 Pa
 * or 100 mbar is shown as 1 m.
 */
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "PotableWindowsTestSupport.h"
#include "Pumpe.h"
#include "PumpenKatalogDlg.h"
#include "ZPumpeDlg.h"
#include "ZirkDaten.h"
#include "chartkit/ChartCtrl.h"
#include "ui/Controls.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class ZPumpeDialog : public ComponentRecords {
 protected:
  void SetUp() override {
    ComponentRecords::SetUp();
    initLanguage(0, "de");
    vars_ = std::make_unique<MARVEKVARS>(&db);
    setMarvekVars(vars_.get());
    // A network has a name, a base pressure in Pa, a reference flow in m³/s and the loss in Pa at
    // that flow. Here 12000 Pa at 0.2 m³/h gives an operating point of 1.2 m, and the disinfection
    // network has 2 m at 0.3 m³/h.
    dialog_.regular = {"Netz (60 °C)", 2000, 0.2 / 3600, 12000};
    dialog_.disinfection = {"Netz (70 °C)", 2000, 0.3 / 3600, 20000};
    dialog_.headComputed = dialog_.headGiven = 1.5;
    dialog_.flow = 0.2;
  }
  void TearDown() override {
    setMarvekVars(nullptr);
    vars_.reset();
    ComponentRecords::TearDown();
  }
  // A catalogue pump of the control mode with flat curves at the heads (mbar) over 0 to 1000 l/h.
  mvkPumpe* assign(mvkPumpenKatalog& catalogue, int32_t mode, const std::vector<std::string>& heads) {
    // Emptying the catalogue first makes getFirstPump() return the pump built here. The catalogue
    // owns that pump, so the returned pointer must not be used after the next call with the same
    // catalogue.
    catalogue.clear();
    auto manufacturer = std::make_unique<mvkPumpenHersteller>();
    manufacturer->name = "Hersteller Z";
    mvkPumpe* made = manufacturer->addSerie("Serie Z")->addPump();
    made->name = "Z 32";
    made->controlMode = mode;
    made->dpMin = 100;
    made->dpMax = 500;
    int speed = 1000;
    for (const std::string& head : heads) {
      mvkPumpenKennlinie* curve = made->addCurve();
      curve->flows = "0;1000";
      curve->heads = head + ";" + head;
      curve->number = static_cast<int32_t>(made->curves.size());
      // The speed is raised before it is stored, so the curves run at 1500, 2000 and 2500 1/min.
      curve->speed = speed += 500;
    }
    catalogue.manufacturers.push_back(std::move(manufacturer));
    return catalogue.getFirstPump();
  }
  // Runs the dialog with each step on an idle turn, then the button; its result.
  intptr_t run(std::vector<std::function<void(ui::HWND)>> steps, int button) {
    // The script has to be queued before DoModal(), which returns only once the dialog has closed.
    for (auto& step : steps) host_.Then(step);
    host_.Then([button](ui::HWND d) { ui::Click(ui::GetDlgItem(d, button)); });
    return dialog_.DoModal();
  }
  static bool enabled(ui::HWND d, int id) { return ui::IsWindowEnabled(ui::GetDlgItem(d, id)); }
  static bool checked(ui::HWND d, int id) {
    return ui::SendMessage(ui::GetDlgItem(d, id), ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED;
  }
  // Finds a series of the chart by its name, or returns null. The pointer leads into the chart's
  // own data, so look the series up again in each step instead of keeping it.
  const CDataSeries* series(const std::string& name) const {
    for (const CDataSeries& s : dialog_.getChart()->getDataSeries().all())
      if (s.name == name) return &s;
    return nullptr;
  }

  std::unique_ptr<MARVEKVARS> vars_;
  ui::ScriptedHost host_;
  CZPumpeDlg dialog_;
};

}  // namespace

TEST_F(ZPumpeDialog, NeutralPumpShowsTheComputedHeadAgainstBothNetworks) {
  EXPECT_EQ(run({[&](ui::HWND d) {
                  EXPECT_TRUE(componentDlgReadOnly(d, CZPumpeDlg::kHead));
                  EXPECT_EQ(componentDlgText(d, CZPumpeDlg::kHead), "1.5");
                  EXPECT_TRUE(enabled(d, CZPumpeDlg::kAutomatic));
                  EXPECT_FALSE(enabled(d, CZPumpeDlg::kControlled));
                  EXPECT_FALSE(enabled(d, CZPumpeDlg::kSetHead));
                  const std::string info = componentDlgText(d, CZPumpeDlg::kInfo);
                  EXPECT_NE(info.find("Neutrale Zirkulationspumpe\nBetrieb 60 °C: H = 1.20 m, Q = 0.20 m³/h\n"
                                      "Betrieb 75 °C: H = 2.00 m, Q = 0.30 m³/h"),
                            std::string::npos)
                      << info;
                  CChartCtrl* chart = dialog_.getChart();
                  ASSERT_EQ(chart->getDataSeries().getCount(), 5);
                  EXPECT_EQ(chart->getHeaderText(3), "Neutrale Pumpe");
                  const CDataSeries* line = series("Kennlinie");
                  ASSERT_TRUE(line);
                  ASSERT_EQ(line->points.size(), 2u);
                  // A neutral pump has no catalogue curve; its line runs level at the given head
                  // of 1.5 m.
                  EXPECT_EQ(line->points[0].m_y, 1.5);
                  EXPECT_EQ(line->points[1].m_y, 1.5);
                  for (const char* name : {"Netz (60 °C)", "Netz (70 °C)"}) {
                    const CDataSeries* network = series(name);
                    ASSERT_TRUE(network) << name;
                    EXPECT_EQ(network->color, gfx::RGB(0, 0, 255));
                    EXPECT_EQ(network->points.size(), 41u);
                    // The base of 2000 Pa is 0.2 m, the head needed before any water flows.
                    EXPECT_DOUBLE_EQ(network->points[0].m_y, 0.2) << "the base at no flow";
                  }
                  // This red series is found by its position. It marks the regular operating
                  // point: 0.2 m³/h and 12000 Pa, which is 1.2 m.
                  const CDataSeries& operating = chart->getDataSeries().all()[2];
                  EXPECT_EQ(operating.color, gfx::RGB(255, 0, 0));
                  EXPECT_DOUBLE_EQ(operating.points[1].m_x, 0.2);
                  EXPECT_DOUBLE_EQ(operating.points[1].m_y, 1.2);
                }},
                ui::IDCANCEL),
            ui::IDCANCEL);
}

TEST_F(ZPumpeDialog, WithoutBasesOrFlowsTheNetworkCurvesStartAtTheOriginOrAreLeftOut) {
  dialog_.regular.base = 0;
  // The curve is scaled from the reference flow, and a flow of 0 offers nothing to scale by. That
  // network must be left out, and the loop below checks that no infinite or undefined point gets
  // into the chart.
  dialog_.disinfection.refFlow = 0;  // no circulation flow known
  run({[&](ui::HWND) {
        const CDataSeries* regular = series("Netz (60 °C)");
        ASSERT_TRUE(regular);
        EXPECT_EQ(regular->points[0].m_x, 0);
        EXPECT_EQ(regular->points[0].m_y, 0);
        EXPECT_FALSE(series("Netz (70 °C)"));
        for (const CDataSeries& s : dialog_.getChart()->getDataSeries().all())
          for (const CDataPoint& p : s.points) EXPECT_TRUE(std::isfinite(p.m_x) && std::isfinite(p.m_y));
      }},
      ui::IDCANCEL);
}

TEST_F(ZPumpeDialog, TheCatalogueModeDecidesWhatCanBeControlled) {
  struct Case {
    int32_t mode;
    int controlled;  // as the dialog leaves it
    bool constantRadio, proportionalRadio, slider, controlledBox;
    int controlMode;
  };
  // The setting asks for controlled operation with controlMode 1 in each case. A pump with curves
  // only turns controlled off, a constant-pressure pump changes controlMode to 0, and the third
  // mode accepts both as they are.
  for (const Case& c : {Case{mvkPumpe::kCurve, 0, false, false, false, false, 1},
                        Case{mvkPumpe::kConstantPressure, 1, true, false, true, true, 0},
                        Case{mvkPumpe::kConstantOrProportional, 1, true, true, true, true, 1}}) {
    SCOPED_TRACE(c.mode);
    assign(dialog_.catalogue, c.mode, {"300", "400"});
    dialog_.setting = PumpenEinstellung{1, 1, 30000, 20000, -1, -1};
    run({[&](ui::HWND d) {
          EXPECT_EQ(dialog_.setting.controlled, c.controlled);
          EXPECT_EQ(enabled(d, CZPumpeDlg::kControlled), c.controlledBox);
          EXPECT_EQ(enabled(d, CZPumpeDlg::kConstantPressure), c.constantRadio);
          EXPECT_EQ(enabled(d, CZPumpeDlg::kProportionalPressure), c.proportionalRadio);
          EXPECT_EQ(enabled(d, CZPumpeDlg::kSetHead), c.slider);
          EXPECT_EQ(dialog_.setting.controlMode, c.controlMode);
          EXPECT_FALSE(enabled(d, CZPumpeDlg::kAutomatic)) << "the neutral pump's fields";
          EXPECT_TRUE(enabled(d, CZPumpeDlg::kRemovePump));
        }},
        ui::IDCANCEL);
  }
}

TEST_F(ZPumpeDialog, CurveChoiceAndControlledOperationExcludeEachOther) {
  assign(dialog_.catalogue, mvkPumpe::kConstantOrProportional, {"300", "400"});
  // Controlled operation with no curve chosen (-1) and index 1 as the calculated curve, which is
  // the one at 2000 1/min.
  dialog_.setting = PumpenEinstellung{1, 0, 30000, 20000, -1, 1};
  EXPECT_EQ(run({[&](ui::HWND d) {
                   EXPECT_EQ(
                       ui::SendMessage(ui::GetDlgItem(d, CZPumpeDlg::kCurveList), ui::LB_GETCOUNT, 0, 0), 2);
                   // The calculated curve is drawn orange even with none chosen.
                   const auto& all = dialog_.getChart()->getDataSeries().all();
                   ASSERT_GE(all.size(), 2u);
                   EXPECT_EQ(all[0].color, gfx::RGB(0, 192, 0));
                   EXPECT_EQ(all[1].color, gfx::RGB(255, 128, 0));
                   EXPECT_EQ(all[1].width, 2);
                   EXPECT_EQ(all[1].name, "2000 1/min");
                   EXPECT_TRUE(series("Regelkennlinie"));
                   ui::Click(ui::GetDlgItem(d, CZPumpeDlg::kUseCurve));
                 },
                 [&](ui::HWND d) {
                   // Choosing by curve starts with the first one and switches controlled operation
                   // off, so its line leaves the chart. The click at the end of this step reverses
                   // both.
                   EXPECT_EQ(dialog_.setting.chosenCurve, 0);
                   EXPECT_EQ(dialog_.setting.controlled, 0);
                   EXPECT_FALSE(checked(d, CZPumpeDlg::kControlled));
                   EXPECT_TRUE(enabled(d, CZPumpeDlg::kCurveList));
                   EXPECT_FALSE(series("Regelkennlinie"));
                   ui::Click(ui::GetDlgItem(d, CZPumpeDlg::kControlled));
                 },
                 [&](ui::HWND d) {
                   EXPECT_EQ(dialog_.setting.chosenCurve, -1);
                   EXPECT_EQ(dialog_.setting.controlled, 1);
                   EXPECT_FALSE(checked(d, CZPumpeDlg::kUseCurve));
                   EXPECT_FALSE(enabled(d, CZPumpeDlg::kCurveList));
                 }},
                ui::IDOK),
            ui::IDOK);
}

TEST_F(ZPumpeDialog, TheSliderSetsTheHeadBetweenThePumpsLimits) {
  assign(dialog_.catalogue, mvkPumpe::kConstantPressure, {"500"});
  dialog_.setting = PumpenEinstellung{1, 0, 99999, -1, -1, -1};  // above the limit: held at 500 mbar
  run({[&](ui::HWND d) {
         ui::HWND slider = ui::GetDlgItem(d, CZPumpeDlg::kSetHead);
         // The slider spans the pump's 100 to 500 mbar in 100 steps of 4 mbar. The 99999 Pa are
         // held at 500 mbar, so it stands at 100 and the text shows 5.00 m.
         EXPECT_EQ(ui::SendMessage(slider, ui::TBM_GETPOS, 0, 0), 100);
         EXPECT_EQ(componentDlgText(d, CZPumpeDlg::kHeadText), "Höhe: 5.00 m");
         ui::SetFocus(slider);
         // The keys go to the window with the focus, hence SetFocus() before the loop. After 50
         // steps down the head is 100 + 50 * 4 = 300 mbar, which is 30000 Pa or 3.00 m.
         for (int i = 0; i < 50; ++i) ui::PressKey(ui::VK_LEFT);
       },
       [&](ui::HWND d) {
         EXPECT_DOUBLE_EQ(dialog_.setting.setHead, 30000);
         EXPECT_EQ(componentDlgText(d, CZPumpeDlg::kHeadText), "Höhe: 3.00 m");
       }},
      ui::IDOK);
}

TEST_F(ZPumpeDialog, OkHandsTheHeadSettingPumpAndHandEntryBackToThePump) {
  auto pump = makeComponent<Pumpe>(kTwPumpe, handle_);
  ASSERT_TRUE(pump);
  pump->medium = kTwZirkulation;
  pump->zirkRecord = std::make_unique<ZirkDaten>();
  pump->zirkRecord->Init();
  pump->head = 2.25;
  auto path = std::make_unique<mvkNetFliessweg>();
  // These 15000 Pa appear as H = 1.50 m in the info text once the catalogue pump is removed.
  path->getCalcRecord()->betrieb.dpGesamt = 15000;
  path->getCalcRecord()->oeffnungsdruck = 1000;
  // The pump gets only a raw pointer, so the path must stay alive until edit() has returned.
  pump->normalPath = path.get();
  assign(pump->catalogue, mvkPumpe::kCurve, {"300", "400"});
  // The steps are queued by hand because edit() opens the dialog itself, whereas run() would start
  // the test fixture's dialog_.
  host_.Then([&](ui::HWND d) {
    EXPECT_EQ(componentDlgText(d, CZPumpeDlg::kHead), "2.25");
    EXPECT_NE(
        componentDlgText(d, CZPumpeDlg::kInfo).find("Hersteller: Hersteller Z, Serie: Serie Z, Typ: Z 32"),
        std::string::npos);
    ui::Click(ui::GetDlgItem(d, CZPumpeDlg::kRemovePump));
  });
  host_.Then([&](ui::HWND d) {
    EXPECT_TRUE(enabled(d, CZPumpeDlg::kAutomatic));
    EXPECT_NE(componentDlgText(d, CZPumpeDlg::kInfo).find("Betrieb 60 °C: H = 1.50 m"), std::string::npos)
        << "the decisive path's loss";
    // The click ends the automatic head; only then does the field accept the 3.75, which the pump
    // later reports as entered by hand.
    ui::Click(ui::GetDlgItem(d, CZPumpeDlg::kAutomatic));
  });
  host_.Then([&](ui::HWND d) {
    EXPECT_FALSE(componentDlgReadOnly(d, CZPumpeDlg::kHead));
    componentDlgType(d, CZPumpeDlg::kHead, "3.75");
  });
  host_.Then([](ui::HWND d) { ui::Click(ui::GetDlgItem(d, ui::IDOK)); });
  EXPECT_EQ(pump->edit(nullptr), ui::IDOK);
  EXPECT_DOUBLE_EQ(pump->head, 3.75);
  EXPECT_TRUE(pump->isHeadEntered());
  EXPECT_EQ(pump->getCatalogPump(), nullptr) << "the neutral pump";
}

namespace {
// The catalogue dialog as a user confirming the pump it was given.
class ZPumpeCatalogueChoice : public CPumpenKatalogDlg {
 public:
  // Neither pointer is owned, so both targets must outlive the dialog.
  explicit ZPumpeCatalogueChoice(mvkPumpe* pick, mvkPumpOperatingPoint* seen) : pick_(pick), seen_(seen) {}
  // No window is opened here, so the queued steps stay with the pump dialog. The operating point
  // is copied out first to show the test what the caller had set.
  intptr_t DoModal() override {
    *seen_ = operatingPointA;
    chosenPump = pick_;
    return ui::IDOK;
  }

 private:
  mvkPumpe* pick_;
  mvkPumpOperatingPoint* seen_;
};
}  // namespace

TEST_F(ZPumpeDialog, AChosenCataloguePumpIsAssignedAsACopy) {
  mvkPumpenKatalog offered;
  // The pump is offered from a separate catalogue, so a different address in the second step
  // proves that the dialog took a copy, and the three curves show that the copy is complete with
  // them.
  mvkPumpe* pick = assign(offered, mvkPumpe::kCurve, {"300", "400", "500"});
  mvkPumpOperatingPoint seen;
  // The factory refers to locals of this test, so it must not stay installed after the test
  // returns.
  setPumpenKatalogDlgFactory([&](ui::CWnd*) { return std::make_unique<ZPumpeCatalogueChoice>(pick, &seen); });
  run({[&](ui::HWND d) { ui::Click(ui::GetDlgItem(d, CZPumpeDlg::kChoosePump)); },
       [&](ui::HWND d) {
         ASSERT_TRUE(dialog_.assignedPump());
         EXPECT_NE(dialog_.assignedPump(), pick);
         EXPECT_EQ(dialog_.assignedPump()->name, "Z 32");
         EXPECT_EQ(ui::SendMessage(ui::GetDlgItem(d, CZPumpeDlg::kCurveList), ui::LB_GETCOUNT, 0, 0), 3);
         EXPECT_FALSE(enabled(d, CZPumpeDlg::kAutomatic));
       }},
      ui::IDCANCEL);
  restorePotableWindows();
  EXPECT_EQ(seen.text, "Netz (60 °C)");
  // The catalogue dialog was given the regular network's loss of 12000 Pa as its operating point.
  EXPECT_DOUBLE_EQ(seen.value3, 12000);
}
