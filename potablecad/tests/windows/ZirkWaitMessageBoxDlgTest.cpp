/*
 * Checks the wait box shown while mass flows are balanced: its width, progress bar, chart, Y scale
 * and lifetime. The fixture builds an installation from flow paths it owns, and the tests hand
 * that to the box through Init before reporting progress. The box is one shared instance and
 * ZirkModus is global, so each test has to start from a released box and a known mode. The last
 * test reaches the same box through the progress object instead.
 */
#include "Fliessweg.h"
#include "MarvekLib.h"
#include "ModuleObjects.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "ZirkWaitMessageBoxDlg.h"
#include "chartkit/ChartCtrl.h"
#include "ui/Controls.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class ZirkWaitBoxTest : public ::testing::Test {
 protected:
  // Operating mode is the default here because SetProgress moves the bar and fills the chart in
  // it, whereas ZirkModusBeide just stores the percentage.
  ZirkWaitBoxTest() {
    initLanguage(0, "de");
    ZirkModus = ZirkModusBetrieb;
  }
  // Both the box and the mode outlive a fixture, so they are reset here to keep tests independent
  // of their order.
  ~ZirkWaitBoxTest() override {
    CZirkWaitMessageBoxDlg::release();
    ZirkModus = ZirkModusBeide;
  }
  // An installation of n flow paths numbered from 1 with the regular mass flows (kg/s).
  mvkZirkAnlage& system(int n, double flow = 0) {
    // Paths are appended, with numbering restarting at 1; a caller that wants exactly n must clear
    // zirkFliesswege first. The installation holds raw pointers, and paths_ keeps the objects
    // alive.
    for (int i = 0; i < n; ++i) {
      paths_.push_back(std::make_unique<mvkNetFliessweg>());
      paths_.back()->number = i + 1;
      paths_.back()->getCalcRecord()->betrieb.massenstrom = flow;
      system_.zirkFliesswege.push_back(paths_.back().get());
    }
    return system_;
  }
  static int width(ui::CWnd& window) {
    ui::RECT rect{};
    window.GetWindowRect(&rect);
    return rect.right - rect.left;
  }

  ui::ScriptedHost host_;
  mvkZirkAnlage system_;
  std::vector<std::unique_ptr<mvkNetFliessweg>> paths_;
};

}  // namespace

TEST_F(ZirkWaitBoxTest, FewFlowPathsNarrowTheBox) {
  for (auto [n, narrowed] : {std::pair{5, true}, {6, false}}) {
    SCOPED_TRACE(n);
    // Without this the second round would show 5 + 6 = 11 paths instead of 6, and the limit
    // between narrow and full width would go untested.
    system_.zirkFliesswege.clear();
    CZirkWaitMessageBoxDlg* box = CZirkWaitMessageBoxDlg::getInstance();
    ASSERT_TRUE(box);
    EXPECT_EQ(CZirkWaitMessageBoxDlg::getInstance(), box) << "one box per module";
    const int full = width(*box);
    box->Init(&system(n));
    EXPECT_EQ(width(*box), narrowed ? static_cast<int>(0.6 * full) : full);
    EXPECT_TRUE(box->IsWindowVisible());
    ASSERT_TRUE(box->getProgressBar()->GetSafeHwnd());
    EXPECT_EQ(box->GetDlgItem(CZirkWaitMessageBoxDlg::kProgress), box->getProgressBar());
    if (narrowed) {
      ui::RECT boxRect{}, chartRect{};
      box->GetWindowRect(&boxRect);
      box->getChart()->GetWindowRect(&chartRect);
      EXPECT_EQ(chartRect.right, boxRect.right - 10);
    }
    EXPECT_EQ(box->GetWindowText(), "Massenströme ausbalancieren. Bitte Warten ...");
    CZirkWaitMessageBoxDlg::release();
    EXPECT_EQ(CZirkWaitMessageBoxDlg::current(), nullptr);
  }
}

TEST_F(ZirkWaitBoxTest, ProgressMovesTheBarAndRedrawsOnlyWhileSimulating) {
  CZirkWaitMessageBoxDlg* box = CZirkWaitMessageBoxDlg::getInstance();
  ASSERT_TRUE(box);
  box->Init(&system(3, 0.01));
  box->SetText("Simulation (60 °C): Analysiere Massenströme...");
  EXPECT_EQ(box->GetDlgItemText(CZirkWaitMessageBoxDlg::kActivity),
            "Simulation (60 °C): Analysiere Massenströme...");
  ZirkModus = ZirkModusBeide;
  box->SetProgress(40.7);
  // The stored percentage is cut to a whole number, 40.7 to 40, while the bar counts in tenths of
  // a percent and reaches 407.
  EXPECT_EQ(box->getLastPercent(), 40);
  EXPECT_EQ(box->getProgressBar()->GetPos(), 0);
  EXPECT_EQ(box->getChart()->getDataSeries().getCount(), 0);
  ZirkModus = ZirkModusBetrieb;
  box->SetProgress(40.7);
  EXPECT_EQ(box->getProgressBar()->GetPos(), 407);
  ASSERT_EQ(box->getChart()->getDataSeries().getCount(), 1);
  EXPECT_EQ(box->getChart()->getHeaderText(3), "Fließweg-Massenstrom");
  EXPECT_EQ(chartTextInfo(), "Übersicht über die Massenströme der Fließwege");
  const auto& points = box->getChart()->getDataSeries().all().at(0).points;
  ASSERT_EQ(points.size(), 3u);
  EXPECT_DOUBLE_EQ(points[2].m_x, 3);
  // Flows are plotted per hour: 0.01 kg/s * 3600 = 36 kg/h, at the path number as x.
  EXPECT_DOUBLE_EQ(points[2].m_y, 36);
  EXPECT_EQ(points[2].m_label, "Nr.3");
}

TEST_F(ZirkWaitBoxTest, TheYScaleFollowsValuesLeavingItsRange) {
  CZirkWaitMessageBoxDlg* box = CZirkWaitMessageBoxDlg::getInstance();
  ASSERT_TRUE(box);
  box->Init(&system(2, 0));
  C2DScale* y = box->getChart()->getScale(CChartCtrl::kYAxis);
  EXPECT_EQ(y->getStyle() & 0x300u, 0x200u) << "fixed range, grid lines";
  // An unusual range that contains 0, so that any rescaling by the zero flows would show up.
  y->setRange(-3, 7);
  box->SetProgress(10);  // all flows 0: only the step
  EXPECT_EQ(y->getMin(), -3);
  EXPECT_EQ(y->getMax(), 7);
  EXPECT_EQ(y->getStep(), 0.1);
  paths_[1]->getCalcRecord()->betrieb.massenstrom = 0.05;  // 180 kg/h, above the range
  box->SetProgress(20);
  EXPECT_DOUBLE_EQ(y->getMin(), 0);
  // 180 lies above 7, so the maximum becomes 1.1 * 180 = 198 and the minimum goes to 0.
  EXPECT_DOUBLE_EQ(y->getMax(), 1.1 * 180);
  EXPECT_EQ(y->getStep(), 10);
  // 0.04 * 3600 = 144 lies within 0 to 198; the scale does not shrink again.
  paths_[1]->getCalcRecord()->betrieb.massenstrom = 0.04;  // inside: the range stays
  box->SetProgress(30);
  EXPECT_DOUBLE_EQ(y->getMax(), 1.1 * 180);
}

// The box as the progress the module's windows hand the simulation: shown for the run with its
// activity and bar, gone a moment after the run ends.
TEST_F(ZirkWaitBoxTest, AsTheSimulationsProgressTheBoxLivesForTheRun) {
  CZirkWaitBoxProgress progress;
  progress.begin(system(3, 0.01), "Simulation (60 °C): Analysiere Massenströme...");
  CZirkWaitMessageBoxDlg* box = CZirkWaitMessageBoxDlg::current();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->IsWindowVisible());
  EXPECT_EQ(box->getSystem(), &system_);
  EXPECT_EQ(box->GetDlgItemText(CZirkWaitMessageBoxDlg::kActivity),
            "Simulation (60 °C): Analysiere Massenströme...");
  EXPECT_TRUE(progress.progress(52));
  EXPECT_EQ(box->getLastPercent(), 52);
  EXPECT_TRUE(progress.progress(100));
  // Reaching 100 percent does not pause yet; the single pause of 400 comes from end(), which then
  // releases the box.
  EXPECT_TRUE(host_.pauses.empty());
  progress.end();
  EXPECT_EQ(host_.pauses, std::vector<ui::UINT>{400});
  EXPECT_EQ(CZirkWaitMessageBoxDlg::current(), nullptr);
}
