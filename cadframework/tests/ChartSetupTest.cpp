#include "ChartSetup.h"
#include "chartkit/ChartCtrl.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

namespace {

// A dialog window with the chart's placeholder 1015 at (20, 30) - (320, 230).
struct ChartDialog {
  ui::CWnd dialog;
  ui::CWnd placeholder;
  ChartDialog() {
    EXPECT_TRUE(dialog.CreateEx(0, "#32770", "Dialog", ui::WS_OVERLAPPED | ui::WS_VISIBLE,
                                ui::RECT{100, 100, 500, 400}, nullptr, 0));
    EXPECT_TRUE(placeholder.CreateEx(0, "Static", "", ui::WS_CHILD | ui::WS_VISIBLE,
                                     ui::RECT{20, 30, 320, 230}, &dialog, 1015));
  }
  ~ChartDialog() { dialog.DestroyWindow(); }
};

TEST(ChartSetup, ReplacesThePlaceholderAndGivesTheModulesLook) {
  for (bool legend : {true, false}) {
    ChartDialog d;
    CChartCtrl chart;
    const int id = legend ? 1015 : 1495;
    ASSERT_TRUE(setupChart(&d.dialog, 1015, id, &chart, 2, legend));
    ASSERT_TRUE(chart.GetSafeHwnd());
    EXPECT_EQ(chart.GetDlgCtrlID(), id);
    EXPECT_TRUE(chart.IsWindowVisible());
    EXPECT_FALSE(d.placeholder.IsWindowVisible());
    EXPECT_EQ(chart.GetParent(), &d.dialog);
    ui::RECT rect;
    chart.GetWindowRect(&rect);
    d.dialog.ScreenToClient(&rect);
    EXPECT_EQ(rect, (ui::RECT{20, 30, 320, 230}));

    EXPECT_EQ(chart.getChartType(), 2);
    EXPECT_EQ(chart.getScaleColor(0), gfx::RGB(0, 0, 0));
    EXPECT_EQ(chart.getScaleColor(1), gfx::RGB(180, 180, 180));
    EXPECT_EQ(chart.getScaleWeight(0), 2);
    EXPECT_EQ(chart.getScaleWeight(1), 1);
    EXPECT_EQ(chart.getWindowColor(), ui::GetSysColor(ui::COLOR_INFOBK));
    const int points[] = {0, 11, 10, 8, 8, 8};
    for (int kind = 1; kind <= 5; ++kind) {
      EXPECT_EQ(chart.getFont(kind).face, "Tahoma");
      EXPECT_EQ(chart.getFont(kind).points, points[kind]);
    }
    EXPECT_EQ(chart.getFont(6).face, legend ? "Tahoma" : "Arial");
    EXPECT_EQ(chart.getLegend().isVisible(), legend);
    EXPECT_EQ(chart.getLegend().autoHideWidth(), legend ? 50 : 0);
    EXPECT_EQ(chart.getLegend().autoHideHeight(), legend ? 80 : 0);
    // Laid out for its window: the plot lies inside the placeholder's size.
    EXPECT_GT(chart.plotRect().left, 0);
    EXPECT_LT(chart.plotRect().right, 300);
  }
}

TEST(ChartSetup, WithoutDialogChartOrPlaceholderNothingIsMade) {
  ChartDialog d;
  CChartCtrl chart;
  EXPECT_FALSE(setupChart(nullptr, 1015, 1015, &chart, 1, true));
  EXPECT_FALSE(setupChart(&d.dialog, 1015, 1015, nullptr, 1, true));
  EXPECT_FALSE(setupChart(&d.dialog, 4711, 1015, &chart, 1, true));
  EXPECT_EQ(chart.GetSafeHwnd(), nullptr);
  EXPECT_TRUE(d.placeholder.IsWindowVisible());
}

TEST(ChartSetup, SeriesHelpersAndTheViewReset) {
  ChartDialog d;
  CChartCtrl chart;
  ASSERT_TRUE(setupChart(&d.dialog, 1015, 1015, &chart, 1, true));
  EXPECT_EQ(addChartSeries(&chart, "Kennlinie", gfx::RGB(255, 128, 0), 2), 0);
  EXPECT_EQ(addChartSeries(&chart, "", gfx::RGB(255, 0, 0), 1), 1);
  EXPECT_EQ(addChartSeries(nullptr, "x", 0, 1), -1);
  EXPECT_EQ(chart.getLegend().items().size(), 2u);
  EXPECT_EQ(chart.getDataSeries().getAt(0)->width, 2);
  chart.addDataPoint(0, CDataPoint(1, 2, gfx::RGB(255, 128, 0), "Q = 1.0 m³/h, H = 2.0 m"));
  chart.setHotPoint(0, 0);
  resetChartView(&chart);
  EXPECT_EQ(chart.getHotSeries(), -1);
  EXPECT_EQ(chart.getHotPoint(), -1);
  setChartAxisFormat(&chart, CChartCtrl::kXAxis, "%.2f");
  setChartAxisFormat(&chart, CChartCtrl::kYAxis, "%.0f");
  EXPECT_EQ(chart.getScale(CChartCtrl::kXAxis)->formatLabel(1.5), "1.50");
  EXPECT_EQ(chart.getScale(CChartCtrl::kYAxis)->formatLabel(1.5), "2");
  clearChartSeries(&chart);
  EXPECT_EQ(chart.getDataSeries().getCount(), 0);
  EXPECT_TRUE(chart.getLegend().items().empty());
}

}  // namespace
