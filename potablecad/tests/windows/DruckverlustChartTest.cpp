/*
 * Checks how one or two loss curves and their operating flows become series of a chart. The helper
 * dialog supplies a placeholder control, prepareKennlinieChart puts the chart in its place, and
 * each fillDruckverlustKennlinie then replaces the series and the title. Input is in m³/s and Pa,
 * while the chart's points are in m³/h and mbar, hence the divisions by 3600. A curve is followed
 * by the line of its operating flow, if it has one, so series indices depend on what was drawn
 * before.
 */
#include "DruckverlustChart.h"
#include "KennlinienDaten.h"
#include "MarvekLib.h"
#include "chartkit/ChartCtrl.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

namespace {

struct DruckverlustTestDialog {
  ui::CWnd dialog;
  ui::CWnd placeholder;
  CChartCtrl chart;
  // EXPECT rather than ASSERT, because a gtest ASSERT returns from the function and cannot be used
  // in a constructor. The placeholder must exist before the chart is prepared, since the chart
  // takes over its id 1015.
  DruckverlustTestDialog() {
    EXPECT_TRUE(dialog.CreateEx(0, "#32770", "Dialog", ui::WS_OVERLAPPED | ui::WS_VISIBLE,
                                ui::RECT{100, 100, 500, 400}, nullptr, 0));
    EXPECT_TRUE(placeholder.CreateEx(0, "Static", "", ui::WS_CHILD | ui::WS_VISIBLE,
                                     ui::RECT{20, 30, 320, 230}, &dialog, 1015));
    prepareKennlinieChart(&dialog, &chart);
  }
  // Destroying the dialog window also destroys its child windows, while the placeholder and chart
  // objects still exist.
  ~DruckverlustTestDialog() { dialog.DestroyWindow(); }
  const CDataSeries& series(int i) const { return *chart.getDataSeries().getAt(i); }
};

// The expected values follow loss = base + refValue · (q / refFlow)². With base 2000 Pa and 8000
// Pa at 2 m³/h, a flow of 1 m³/h gives 2000 + 8000 · 0.25 = 4000 Pa.
KennlinienDaten DruckverlustTestCurve(const char* label, double base, double refFlow, double refValue) {
  KennlinienDaten curve;
  curve.label = label;
  curve.base = base;
  curve.refFlow = refFlow;
  curve.refValue = refValue;
  return curve;
}

}  // namespace

TEST(DruckverlustChart, WithoutOperatingFlowTheCurveSpansOneCubicMetrePerHour) {
  DruckverlustTestDialog d;
  ASSERT_TRUE(d.chart.GetSafeHwnd());
  EXPECT_EQ(d.chart.GetDlgCtrlID(), 1015);
  const KennlinienDaten a = DruckverlustTestCurve("Ventil", 0, 1.0 / 3600, 10000);
  fillDruckverlustKennlinie(&d.chart, a, KennlinienDaten{}, 0, 0);
  EXPECT_EQ(d.chart.getHeaderText(3), "Druckverlust-Kennlinie");
  ASSERT_EQ(d.chart.getDataSeries().getCount(), 1);
  const CDataSeries& curve = d.series(0);
  EXPECT_EQ(curve.name, "Ventil");
  EXPECT_EQ(curve.color, gfx::RGB(0, 0, 255));
  // 40 steps of 0.025 m³/h, so point 20 lies at 0.5 m³/h, where the loss is 10000 · 0.5² = 2500 Pa
  // or 25 mbar.
  ASSERT_EQ(curve.points.size(), 41u);
  EXPECT_DOUBLE_EQ(curve.points.front().m_x, 0);
  EXPECT_NEAR(curve.points.back().m_x, 1.0, 1e-9);
  EXPECT_NEAR(curve.points.back().m_y, 100.0, 1e-6);  // 10000 Pa in mbar
  EXPECT_EQ(curve.points[20].m_label, "Q = 0.5 m³/h, Δp = 25.0 mbar");
}

TEST(DruckverlustChart, OperatingFlowSetsTheExtentAndDrawsTheLine) {
  DruckverlustTestDialog d;
  const KennlinienDaten a = DruckverlustTestCurve("A", 2000, 2.0 / 3600, 8000);
  // 1 m³/h, half the reference flow.
  const double qA = 1.0 / 3600;
  fillDruckverlustKennlinie(&d.chart, a, KennlinienDaten{}, qA, 0);
  ASSERT_EQ(d.chart.getDataSeries().getCount(), 2);
  const CDataSeries& curve = d.series(0);
  // Opening pressure: a vertical start from (0, 0).
  EXPECT_DOUBLE_EQ(curve.points[0].m_x, 0);
  EXPECT_DOUBLE_EQ(curve.points[0].m_y, 0);
  // The base of 2000 Pa in mbar.
  EXPECT_DOUBLE_EQ(curve.points[1].m_y, 20);
  // The last point: 1.25 times the loss at qA (4000 Pa).
  EXPECT_NEAR(curve.points.back().m_y, 50, 1e-6);
  const CDataSeries& line = d.series(1);
  EXPECT_EQ(line.name, "");
  EXPECT_EQ(line.color, gfx::RGB(255, 0, 0));
  ASSERT_EQ(line.points.size(), 2u);
  // The operating line stands at 1 m³/h and runs from the axis up to the curve, at 4000 Pa or 40
  // mbar.
  EXPECT_NEAR(line.points[0].m_x, 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(line.points[0].m_y, 0);
  EXPECT_NEAR(line.points[1].m_y, 40, 1e-9);
}

TEST(DruckverlustChart, OnlySecondCurveTakesTheFirstIndices) {
  DruckverlustTestDialog d;
  // A reference value of 0 is enough to leave this curve out, even with a reference flow.
  const KennlinienDaten a = DruckverlustTestCurve("A", 0, 1.0 / 3600, 0);
  const KennlinienDaten b = DruckverlustTestCurve("B", 0, 1.0 / 3600, 5000);
  fillDruckverlustKennlinie(&d.chart, a, b, 0, 0.5 / 3600);
  ASSERT_EQ(d.chart.getDataSeries().getCount(), 2);
  EXPECT_EQ(d.series(0).name, "B");
  // The second curve keeps its own colours for curve and line although it now stands at indices 0
  // and 1.
  EXPECT_EQ(d.series(0).color, gfx::RGB(0, 255, 255));
  EXPECT_EQ(d.series(1).color, gfx::RGB(200, 0, 0));
  // Both curves: a 0 and 1, b 2 and 3; a curve without reference flow is left out.
  const KennlinienDaten full = DruckverlustTestCurve("A", 0, 1.0 / 3600, 3000);
  fillDruckverlustKennlinie(&d.chart, full, b, 0.2 / 3600, 0.5 / 3600);
  EXPECT_EQ(d.chart.getDataSeries().getCount(), 4);
  EXPECT_EQ(d.series(2).name, "B");
  // The reference flows are 0 here and the values are not. The count of 0 also shows that the four
  // series of the previous call are cleared when nothing new is drawn.
  fillDruckverlustKennlinie(&d.chart, DruckverlustTestCurve("A", 0, 0, 3000),
                            DruckverlustTestCurve("B", 0, 0, 1), 0, 0);
  EXPECT_EQ(d.chart.getDataSeries().getCount(), 0);
}

// Without a window the fill returns before it touches series or title, and a null chart or a null
// dialog is accepted too.
TEST(DruckverlustChart, WithoutChartWindowNothingHappens) {
  CChartCtrl chart;
  const KennlinienDaten a = DruckverlustTestCurve("A", 0, 1.0 / 3600, 3000);
  fillDruckverlustKennlinie(&chart, a, a, 0, 0);
  fillDruckverlustKennlinie(nullptr, a, a, 0, 0);
  EXPECT_EQ(chart.getDataSeries().getCount(), 0);
  EXPECT_EQ(chart.getHeaderText(3), "");
  prepareKennlinieChart(nullptr, &chart);
  EXPECT_FALSE(chart.GetSafeHwnd());
}

TEST(DruckverlustChart, TitleFollowsTheLanguage) {
  DruckverlustTestDialog d;
  const KennlinienDaten a = DruckverlustTestCurve("A", 0, 1.0 / 3600, 3000);
  // The title is chosen at each fill from the language then in force, so the same chart changes it
  // on the next call.
  initLanguage(0, "en");
  fillDruckverlustKennlinie(&d.chart, a, KennlinienDaten{}, 0, 0);
  EXPECT_EQ(d.chart.getHeaderText(3), "Pressure-loss curve");
  initLanguage(0, "de");
  fillDruckverlustKennlinie(&d.chart, a, KennlinienDaten{}, 0, 0);
  EXPECT_EQ(d.chart.getHeaderText(3), "Druckverlust-Kennlinie");
}
