/*
 * Opens the temperature profile of an inliner system and checks the chart's curves, texts, print
 * button and printout caption. The fixture fills a system by hand with curves for normal operation
 * and disinfection; one test solves a system instead. The configuration decides which of the two
 * sets is displayed and supplies the minimum line, so it is set before the dialog opens. The
 * dialogs are modal, hence each script is queued on the host first and ends with a click that
 * closes the window. The last test reaches the profile through the fitting and tee dialogs.
 */
#include "../../../platform/os/tests/TestSupport.h"
#include "BauteilTypen.h"
#include "Fliessweg.h"
#include "FormstueckDlg.h"
#include "InlinerSystem.h"
#include "InlinerTemperaturDlg.h"
#include "MarvekLib.h"
#include "PotableReportTestSupport.h"
#include "PrintDiagramBtn.h"
#include "TStueckDlg.h"
#include "Teilstrecke.h"
#include "ZirkDaten.h"
#include "chartkit/ChartCtrl.h"
#include "ui/Dialog.h"
#include "ui/Host.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A system of 1.2 m in two elements on flow path 7: normal operation from 60 °C, disinfection from
// 75 °C; the turning tee in no segment.
class InlinerProfileDialog : public PotableReportTest {
 protected:
  void SetUp() override {
    PotableReportTest::SetUp();
    initLanguage(0, "de");
    flowPath.number = 7;
    system.path = &flowPath;
    system.turningTee = part(kTwTstueck, "T-Stück");
    system.systemLength = 1.2;
    system.elements = 2;
    system.elementLength = 0.6;
    // Two elements have three nodes. Outer and inner run meet at the last one: 60.0 - 1.0 and 58.0
    // + 1.0 are both 59.0 °C, and for disinfection both give 74.5 °C.
    for (int i = 0; i <= 2; ++i) {
      system.outerBetrieb.AddValue(0.6 * i, 60.0 - 0.5 * i);
      system.innerBetrieb.AddValue(0.6 * i, 58.0 + 0.5 * i);
      system.outerDesinfektion.AddValue(0.6 * i, 75.0 - 0.25 * i);
      system.innerDesinfektion.AddValue(0.6 * i, 74.0 + 0.25 * i);
    }
  }
  void TearDown() override {
    // Caption text and language are global, and one of the tests switches to English.
    chartTextInfo().clear();
    initLanguage(0, "de");
    PotableReportTest::TearDown();
  }
  // Opens the dialog of the system and runs the step on it, then closes it.
  void Show(const std::function<void(ui::HWND, CInlinerTemperatur&)>& step) {
    // Queued before the modal call, which returns after the click on OK. An ASSERT that fails
    // inside the step leaves only the step, so the dialog is closed all the same.
    host.Then([&](ui::HWND d) {
      step(d, *static_cast<CInlinerTemperatur*>(ui::CWnd::FromHandlePermanent(d)));
      ui::Click(ui::GetDlgItem(d, ui::IDOK));
    });
    showInlinerTemperaturDialog(system, nullptr);
  }
  static std::vector<double> Column(const CDataSeries& series, bool x) {
    std::vector<double> values;
    for (const CDataPoint& p : series.points) values.push_back(x ? p.m_x : p.m_y);
    return values;
  }

  // The run lengths are single precision.
  static void ExpectNear(const std::vector<double>& values, const std::vector<double>& expected) {
    // With unequal sizes the loop would index past the end of the shorter vector.
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], expected[i], 1e-6) << i;
  }

  ostest::TempDir dir{"inliner-profile"};
  // Declared before the system, which keeps a pointer to it, and so destroyed after it.
  mvkNetFliessweg flowPath;
  InlinerSystem system;
  ui::ScriptedHost host;
};

}  // namespace

TEST_F(InlinerProfileDialog, ShowsTheCurvesAndTheMinimumOfTheDisplayedValueSet) {
  struct Case {
    unsigned char showDisinfection;
    std::vector<double> inner, outer;
    double minimum;  // °C
  } cases[] = {
      {0, {58.0, 58.5, 59.0}, {60.0, 59.5, 59.0}, 333.15 - 5.0 - 273.15},
      {1, {74.0, 74.25, 74.5}, {75.0, 74.75, 74.5}, 348.15 - 4.0 - 273.15},
  };
  getC1988Config().tempHotWater = 333.15;
  getC1988Config().dtZirk = 5.0;
  getC1988Config().tempHotWaterTh = 348.15;
  getC1988Config().dtZirkTh = 4.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.showDisinfection));
    // Selects the value set and has to be in place before Show, which builds the chart.
    getC1988Config().showDisinfection = c.showDisinfection;
    Show([&](ui::HWND d, CInlinerTemperatur& dialog) {
      EXPECT_EQ(ui::GetWindowText(d), "Temperaturverlauf Inliner");
      const CChartCtrl& chart = *dialog.chart();
      EXPECT_EQ(chart.getHeaderText(3), "Temperaturverlauf Inliner Fließweg Nr. 7");
      EXPECT_EQ(chart.getScale(CChartCtrl::kXAxis)->getAxisText(), "Höhe in m");
      EXPECT_EQ(chart.getScale(CChartCtrl::kXAxis)->getLabelFormat(), "%.1f");
      EXPECT_EQ(chart.getScale(CChartCtrl::kYAxis)->getAxisText(), "Temperatur in °C");
      EXPECT_EQ(chart.getScale(CChartCtrl::kYAxis)->getLabelFormat(), "%.2f");
      const auto& series = chart.getDataSeries().all();
      // The order is fixed: inner run, outer run, minimum. The checks below rely on these indices.
      ASSERT_EQ(series.size(), 3u);
      EXPECT_EQ(series[0].name, "T(inl)");
      EXPECT_EQ(series[0].color, gfx::RGB(255, 130, 0));
      EXPECT_EQ(series[1].name, "T(hüll)");
      EXPECT_EQ(series[1].color, gfx::RGB(255, 0, 0));
      EXPECT_EQ(series[2].name, "T(min)");
      EXPECT_EQ(series[2].color, gfx::RGB(0, 255, 0));
      // Two elements: three points per curve at 0, dx and 2·dx.
      for (int i : {0, 1}) EXPECT_EQ(Column(series[i], true), (std::vector<double>{0.0, 0.6, 1.2}));
      EXPECT_EQ(Column(series[0], false), c.inner);
      EXPECT_EQ(Column(series[1], false), c.outer);
      // The minimum is constant, so two points over the whole length are enough.
      EXPECT_EQ(Column(series[2], true), (std::vector<double>{0.0, 1.2}));
      for (double y : Column(series[2], false)) EXPECT_NEAR(y, c.minimum, 1e-12);
      // Each point carries a colour of its own, which has to agree with that of its series.
      for (const CDataSeries& s : series)
        for (const CDataPoint& p : s.points) EXPECT_EQ(p.m_color, s.color);
      EXPECT_EQ(chart.getLegend().items().size(), 3u);
    });
  }
}

TEST_F(InlinerProfileDialog, ASolvedSystemOfTwoElementsShowsThreePointsPerCurve) {
  // Two runs of 1.2 m without loss to the surroundings: every node at the inlet temperature.
  InlinerSystem solved;
  solved.path = &flowPath;
  // One segment of 1.2 m for each run. Each gets its own circulation record, which the inlet
  // values below are written to.
  for (auto* run : {&solved.outerSegments, &solved.innerSegments}) {
    mvkNetTeilstrecke* made = segment(static_cast<int32_t>(run->size()), {}, 1.2f);
    made->zirkRecord = std::make_unique<ZirkDaten>();
    run->push_back(made);
  }
  // Only the outer run is given an inlet state, 333.15 K or 60 °C; the solver has to carry it
  // round into the inner run.
  solved.outerSegments[0]->zirkRecord->betrieb.tEin = 333.15;
  solved.outerSegments[0]->zirkRecord->betrieb.massenstrom = 0.05;
  ASSERT_TRUE(solved.solve(false));
  // 1.2 m in two elements gives nodes 0.6 m apart, the positions expected below.
  ASSERT_EQ(solved.elements, 2);
  // Show would open the fixture's system, so the step for the solved one is queued directly and
  // closes the dialog itself.
  host.Then([](ui::HWND d) {
    const auto& series =
        static_cast<CInlinerTemperatur*>(ui::CWnd::FromHandlePermanent(d))->chart()->getDataSeries().all();
    ASSERT_EQ(series.size(), 3u);
    for (int i : {0, 1}) {
      ExpectNear(Column(series[i], true), {0.0, 0.6, 1.2});
      for (double y : Column(series[i], false)) EXPECT_NEAR(y, 60.0, 1e-9);
    }
    ExpectNear(Column(series[2], true), {0.0, 1.2});
    ui::Click(ui::GetDlgItem(d, ui::IDOK));
  });
  showInlinerTemperaturDialog(solved, nullptr);
}

TEST_F(InlinerProfileDialog, TheChartAndItsPrintButtonTakeThePlaceholdersAndPaint) {
  Show([&](ui::HWND d, CInlinerTemperatur& dialog) {
    EXPECT_TRUE(dialog.chart()->IsWindowVisible());
    // The print placeholder only marks the position and is hidden once the real button, which has
    // another id, stands there.
    EXPECT_FALSE(ui::IsWindowVisible(ui::GetDlgItem(d, CInlinerTemperatur::kPrintPlace)));
    ui::HWND button = ui::GetDlgItem(d, CPrintDiagramBtn::kButtonId);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(ui::IsWindowVisible(button));
    // Painting runs the drawing code of dialog, chart and button; the picture goes into the
    // fixture's temporary directory.
    EXPECT_TRUE(ui::PaintWindowToPng(d, dir / "inliner-profile.png"));
  });
}

TEST_F(InlinerProfileDialog, ThePrintoutCaptionNamesTheTurningTeesPosition) {
  // The caption lives as long as the dialog's print button.
  auto caption = [this] {
    std::string text = "alt";
    // The text has to be copied while the dialog is open. The initial "alt" would remain if the
    // step did not run.
    Show([&](ui::HWND, CInlinerTemperatur&) { text = chartTextInfo(); });
    return text;
  };
  // In no segment (the captured network does not hold it) the position is not named.
  EXPECT_EQ(caption(), "Position des Bauteils: Nicht benannt");

  // In a segment of a riser: the tee's name and the riser.
  getC1988Config().strangNames = {"Strang A"};
  loadAmbientData();
  mvkNetTeilstrecke* riser = segment(3, {system.turningTee});
  // The riser number counts from 1, so 1 names the first entry of strangNames, "Strang A".
  riser->location.ints[3] = 1;
  // The segment lists the tee, and the tee has to point back to the segment for its position to be
  // found.
  system.turningTee->owningSegment = riser;
  EXPECT_EQ(caption(), "Position des Bauteils: T-Stück, Strang A");

  // Without a turning tee there is no position either.
  system.turningTee = nullptr;
  EXPECT_EQ(caption(), "Position des Bauteils: Nicht benannt");
}

TEST_F(InlinerProfileDialog, EnglishTitleAndChartTexts) {
  // Has to come before the dialog opens, since title, axis texts and caption are taken when it is
  // built.
  initLanguage(0, "en");
  Show([](ui::HWND d, CInlinerTemperatur& dialog) {
    EXPECT_EQ(ui::GetWindowText(d), "Inliner temperature profile");
    EXPECT_EQ(dialog.chart()->getHeaderText(3), "Inliner temperature profile, flow path no. 7");
    EXPECT_EQ(dialog.chart()->getScale(CChartCtrl::kXAxis)->getAxisText(), "Height in m");
    EXPECT_EQ(dialog.chart()->getScale(CChartCtrl::kYAxis)->getAxisText(), "Temperature in °C");
    EXPECT_EQ(chartTextInfo(), "Position of the component: not named");
  });
}

TEST_F(InlinerProfileDialog, TheFittingAndTeeDialogsShowTheSystemsTemperaturesAndOpenItsProfile) {
  // Inlet, top and outlet temperature come first. The fitting shows the first and third, the tee
  // only the second: 60, 58 and 59 °C in normal operation.
  system.ergebnisBetrieb = {60.0, 59.0, 58.0, 0.01};
  system.ergebnisDesinfektion = {75.0, 74.5, 74.0, 0.01};
  getC1988Config().inlinerZirkulation = 1;
  struct Case {
    unsigned char showDisinfection;
    const char* fittingText;
    const char* teeText;
  } cases[] = {
      {0, "T(ein) = 60.00 °C\nT(aus) = 58.00 °C", "T(kopf) = 59.00 °C"},
      {1, "T(ein) = 75.00 °C\nT(aus) = 74.00 °C", "T(kopf) = 74.50 °C"},
  };
  for (const Case& c : cases) {
    getC1988Config().showDisinfection = c.showDisinfection;
    CFormstueckDlg fitting(nullptr);
    fitting.inlinerSection = &system;
    CTStueckDlg tee(nullptr, nullptr);
    tee.inlinerLink = &system;
    // Both dialogs go through the same script; only the id of the text control and the expected
    // text differ.
    const std::pair<CDllDialog*, std::pair<int, const char*>> owners[] = {
        {&fitting, {CFormstueckDlg::kInlinerText, c.fittingText}},
        {&tee, {CTStueckDlg::kInlinerText, c.teeText}}};
    for (const auto& [owner, text] : owners) {
      std::string header;
      // Three steps for two nested modal dialogs: the click on 21013 opens the profile, the second
      // step runs in it and closes it, and the third is back in the owner and cancels it.
      host.Then([&](ui::HWND d) {
        EXPECT_EQ(ui::GetWindowText(ui::GetDlgItem(d, text.first)), text.second);
        EXPECT_TRUE(ui::IsWindowVisible(ui::GetDlgItem(d, 21013)));
        ui::Click(ui::GetDlgItem(d, 21013));
      });
      host.Then([&](ui::HWND profile) {
        // Copied out, because the chart no longer exists when the comparison follows after
        // DoModal.
        header = static_cast<CInlinerTemperatur*>(ui::CWnd::FromHandlePermanent(profile))
                     ->chart()
                     ->getHeaderText(3);
        ui::Click(ui::GetDlgItem(profile, ui::IDOK));
      });
      host.Then([](ui::HWND d) { ui::Click(ui::GetDlgItem(d, ui::IDCANCEL)); });
      // The dialogs are run with DoModal and not through a component's `edit`, so the language
      // resources are selected here for the duration of the call.
      CLangResourceScope resources;
      EXPECT_EQ(owner->DoModal(), ui::IDCANCEL);
      EXPECT_EQ(header, "Temperaturverlauf Inliner Fließweg Nr. 7");
    }
  }
}
