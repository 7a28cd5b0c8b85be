/*
 * Checks the chart control by filling charts with known data and measuring the pixels, ranges and
 * files that come out. A drawing test puts a chart on a parent window, adds series and points,
 * calls rescale and then renders into an image. Ranges and the plot rectangle are read only after
 * rescale, because that is what brings them up to date. The plot rectangle belongs to the window's
 * layout, so it fits a rendered image only when both have the same size. The last two tests work
 * without a window.
 */
#include "chartkit/ChartCtrl.h"

#include "../../os/tests/TestSupport.h"
#include "gfx/DC.h"
#include "gfx/Image.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// A chart of 400 x 300 pixels on a parent window, as a dialog holds one.
struct ChartOnParent {
  // Declared before the chart, so the chart object is destroyed first.
  ui::CWnd parent;
  CChartCtrl chart;
  ChartOnParent(int width = 400, int height = 300) {
    // EXPECT rather than ASSERT, since a fatal assertion returns from the function and cannot be
    // used in a constructor; a failed creation is reported and the test runs on.
    EXPECT_TRUE(parent.CreateEx(0, "Parent", "", ui::WS_OVERLAPPED, ui::RECT{0, 0, width + 40, height + 40},
                                nullptr, 0));
    EXPECT_TRUE(chart.Create(ui::WS_CHILD | ui::WS_VISIBLE, ui::RECT{10, 10, 10 + width, 10 + height},
                             &parent, 1015));
  }
  // This body runs before the members are destroyed, so the chart object still exists while the
  // parent window goes.
  ~ChartOnParent() { parent.DestroyWindow(); }
};

// The default size equals that of ChartOnParent, so coordinates from plotRect() can be used
// directly on the returned image.
std::unique_ptr<gfx::DC> Render(const CChartCtrl& chart, int width = 400, int height = 300) {
  auto dc = gfx::DC::CreateImage(width, height);
  chart.draw(*dc, ui::RECT{0, 0, width, height});
  // Kept for looking at: MVK_CHART_PICTURES=<folder>.
  if (const char* folder = std::getenv("MVK_CHART_PICTURES")) {
    // Static, so the numbering runs on across tests and a later picture does not overwrite an
    // earlier one of the same run.
    static int n = 0;
    dc->SavePng(std::string(folder) + "/chart" + std::to_string(++n) + ".png");
  }
  return dc;
}

// Counts exact matches only, so a pixel blended with its background does not count. Right and
// bottom are exclusive: an area from column to column + 1 is one pixel wide.
int CountPixels(const gfx::DC& dc, gfx::COLORREF color, const ui::RECT& area) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (dc.GetPixel(x, y) == color) ++n;
  return n;
}

// Meant for text, whose pixels need not be pure black: the three channels together must stay below
// 200, so grey 66 (198) counts and grey 67 (201) does not.
int CountDark(const gfx::DC& dc, const ui::RECT& area) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      gfx::COLORREF c = dc.GetPixel(x, y);
      if (gfx::GetRValue(c) + gfx::GetGValue(c) + gfx::GetBValue(c) < 200) ++n;
    }
  return n;
}

// Builds the parabola y = 250 * q * q from 41 points, q = 0 to 2 in steps of 0.05; point 20 is
// (1.0, 250) and the last is (2.0, 1000). The vertical line at 1.2 ends on the curve, as 1.44 *
// 250 = 360, and has no name, so the legend shows one entry. The closing rescale lets callers read
// ranges and layout at once.
void PumpCurve(CChartCtrl& chart) {
  chart.setHeaderText(3, "Druckverlust-Kennlinie");
  chart.setAxisText(CChartCtrl::kXAxis, "Q in m³/h");
  chart.setAxisText(CChartCtrl::kYAxis, "Δp in mbar");
  chart.setAxisFormat(CChartCtrl::kXAxis, "%.1f");
  chart.setAxisFormat(CChartCtrl::kYAxis, "%.0f");
  int s = chart.addSeries("DN 20", gfx::RGB(0, 0, 255), 2);
  for (int i = 0; i <= 40; ++i) {
    double q = i * 0.05;
    chart.addDataPoint(s, CDataPoint(q, q * q * 250, gfx::RGB(0, 0, 255), "Q = " + std::to_string(q)));
  }
  int line = chart.addSeries("", gfx::RGB(255, 0, 0), 1);
  chart.addDataPoint(line, CDataPoint(1.2, 0, gfx::RGB(255, 0, 0)));
  chart.addDataPoint(line, CDataPoint(1.2, 360, gfx::RGB(255, 0, 0)));
  chart.rescale(1);
}

TEST(ChartCtrl, DrawsTitleAxesCurvesAndLegendIntoAnyContext) {
  ChartOnParent on;
  CChartCtrl& chart = on.chart;
  chart.setScaleColors(gfx::RGB(0, 0, 0), gfx::RGB(180, 180, 180));
  chart.setScaleWeights(2, 1);
  chart.setWindowColor(gfx::RGB(255, 255, 225));
  PumpCurve(chart);

  // The data already ends on round values, so the automatic range must stop exactly there, at 2
  // and 1000, without a margin.
  EXPECT_EQ(chart.getScale(CChartCtrl::kXAxis)->getMin(), 0.0);
  EXPECT_EQ(chart.getScale(CChartCtrl::kXAxis)->getMax(), 2.0);
  EXPECT_EQ(chart.getScale(CChartCtrl::kYAxis)->getMax(), 1000.0);
  ASSERT_TRUE(chart.legendShown());

  auto dc = Render(chart);
  const ui::RECT plot = chart.plotRect();
  EXPECT_GT(plot.left, 20);
  EXPECT_LT(plot.right, 320);  // the legend takes the right
  // The window colour fills the margins; the curve, the operating line and the grid lie in the plot.
  EXPECT_EQ(dc->GetPixel(2, 2), gfx::RGB(255, 255, 225));
  // Lower bounds, not exact counts, so small differences in line drawing do not fail the test.
  EXPECT_GT(CountPixels(*dc, gfx::RGB(0, 0, 255), plot), 150);
  EXPECT_GT(CountPixels(*dc, gfx::RGB(255, 0, 0), plot), 30);
  EXPECT_GT(CountPixels(*dc, gfx::RGB(180, 180, 180), plot), 100);
  // The title at the top and the legend's blue sample and name at the right.
  EXPECT_GT(CountDark(*dc, ui::RECT{120, 0, 280, plot.top - 16}), 40);
  EXPECT_GT(CountPixels(*dc, gfx::RGB(0, 0, 255), ui::RECT{plot.right + 1, 0, 400, 300}), 20);

  // The same chart drawn into a larger context is laid out for it.
  auto big = gfx::DC::CreateImage(800, 600);
  chart.draw(*big, ui::RECT{0, 0, 800, 600});
  EXPECT_GT(CountPixels(*big, gfx::RGB(0, 0, 255), ui::RECT{0, 0, 800, 600}), 300);
}

TEST(ChartCtrl, BarChartDrawsOneBarPerPointFromZero) {
  ChartOnParent on;
  CChartCtrl& chart = on.chart;
  chart.setChartType(CChartCtrl::kBarChart);
  chart.setAxisFormat(CChartCtrl::kXAxis, "%.0f");
  int s = chart.addSeries("", gfx::RGB(255, 128, 0), 1);
  const double values[] = {10, 40, 20};
  for (int i = 0; i < 3; ++i)
    chart.addDataPoint(s, CDataPoint(i + 1, values[i], gfx::RGB(255, 128, 0), "Nr."));
  chart.rescale(1);
  EXPECT_FALSE(chart.legendShown());  // no named series
  EXPECT_EQ(chart.getScale(CChartCtrl::kYAxis)->getMin(), 0.0);
  // Bars need room beside their points: x runs from 1 to 3 and the range gains half a unit at
  // either end.
  EXPECT_EQ(chart.getScale(CChartCtrl::kXAxis)->getMin(), 0.5);
  EXPECT_EQ(chart.getScale(CChartCtrl::kXAxis)->getMax(), 3.5);

  auto dc = Render(chart);
  const ui::RECT plot = chart.plotRect();
  // Bar heights in orange pixels along each bar's column, in the ratio of the values.
  auto barHeight = [&](double x) {
    const double xMin = chart.getScale(CChartCtrl::kXAxis)->getMin();
    const double xMax = chart.getScale(CChartCtrl::kXAxis)->getMax();
    // Maps x to a pixel column as the axis does: for x = 2, (2 - 0.5) / 3 is half the plot's
    // width, the middle of the second bar.
    int column = plot.left + static_cast<int>((x - xMin) / (xMax - xMin) * plot.Width());
    return CountPixels(*dc, gfx::RGB(255, 128, 0), ui::RECT{column, plot.top, column + 1, plot.bottom});
  };
  int h1 = barHeight(1), h2 = barHeight(2), h3 = barHeight(3);
  EXPECT_GT(h1, 10);
  // The values 10, 40 and 20 give the factors 4 and 2. The tolerance covers rounding to whole
  // pixels, which multiplying h1 enlarges.
  EXPECT_NEAR(h2, 4 * h1, 4);
  EXPECT_NEAR(h3, 2 * h1, 4);
}

TEST(ChartCtrl, FixedRangeStaysAndGridFollowsTheStep) {
  ChartOnParent on;
  CChartCtrl& chart = on.chart;
  C2DScale& y = *chart.getScale(CChartCtrl::kYAxis);
  // Clears only the automatic range bit and keeps the other style bits. With it set, rescale would
  // replace the range 0 to 50 by one that fits the data at 100.
  chart.setAxisStyle(CChartCtrl::kYAxis, (y.getStyle() & ~C2DScale::kAutoRange) | C2DScale::kGridLines);
  y.setRange(0, 50);
  y.setStep(0, 10);
  int s = chart.addSeries("", gfx::RGB(0, 128, 0), 1);
  chart.addDataPoint(s, CDataPoint(0, 100, gfx::RGB(0, 128, 0)));
  chart.addDataPoint(s, CDataPoint(1, 100, gfx::RGB(0, 128, 0)));
  chart.rescale(1);
  EXPECT_EQ(y.getMin(), 0.0);
  EXPECT_EQ(y.getMax(), 50.0);
  chart.setScaleColors(gfx::RGB(0, 0, 0), gfx::RGB(180, 180, 180));
  auto dc = Render(chart);
  const ui::RECT plot = chart.plotRect();
  // Points above the range are clipped; the grid has a line at 10, 20, 30 and 40 inside the frame.
  EXPECT_EQ(CountPixels(*dc, gfx::RGB(0, 128, 0), ui::RECT{0, 0, 400, 300}), 0);
  int lines = 0;
  // Leaving out two rows at either end keeps the frame out of the count, and with it the grid
  // positions 0 and 50 that fall on the edges.
  for (int row = plot.top + 2; row < plot.bottom - 2; ++row)
    if (dc->GetPixel((plot.left + plot.right) / 2, row) == gfx::RGB(180, 180, 180)) ++lines;
  EXPECT_EQ(lines, 4);
}

TEST(ChartCtrl, LegendHidesItselfWhenItWouldTakeTooMuch) {
  struct Case {
    int width;
    int height;
    bool autoHide;
    bool shown;
  } cases[] = {
      {400, 300, true, true}, {160, 300, true, false}, {160, 300, false, true}, {400, 40, true, false}};
  for (const Case& c : cases) {
    ChartOnParent on(c.width, c.height);
    // The limits are shares of the chart: at 160 pixels width the legend may take 80, at 40 pixels
    // height it may take 32. Both are too little for these two entries, while 400 x 300 allows 200
    // by 240.
    if (c.autoHide) on.chart.getLegend().setAutoHide(50, 80);
    on.chart.addSeries("Drehzahl 2500 1/min", gfx::RGB(0, 200, 0), 1);
    on.chart.addSeries("Regelkennlinie", gfx::RGB(255, 128, 0), 2);
    on.chart.rescale(1);
    EXPECT_EQ(on.chart.legendShown(), c.shown) << c.width << " x " << c.height;
  }
}

TEST(ChartCtrl, TheMouseOverAPointShowsItsLabel) {
  ChartOnParent on;
  CChartCtrl& chart = on.chart;
  chart.setFont(5, "Tahoma", 8);
  PumpCurve(chart);
  const ui::RECT plot = chart.plotRect();
  // The point (1.0, 250) of the curve.
  const C2DScale& x = *chart.getScale(CChartCtrl::kXAxis);
  const C2DScale& y = *chart.getScale(CChartCtrl::kYAxis);
  int px = plot.left + static_cast<int>((1.0 - x.getMin()) / (x.getMax() - x.getMin()) * plot.Width());
  // Pixel rows count downwards, so the value is measured up from the plot's bottom: 250 of 1000
  // lies a quarter of the height above it.
  int py = plot.bottom - static_cast<int>((250 - y.getMin()) / (y.getMax() - y.getMin()) * plot.Height());
  // Aimed one pixel beside the point, so the hit test has to accept a near miss.
  chart.SendMessage(ui::WM_MOUSEMOVE, 0, ui::MAKELPARAM(px + 1, py));
  EXPECT_EQ(chart.getHotSeries(), 0);
  EXPECT_EQ(chart.getHotPoint(), 20);
  auto dc = Render(chart);
  // The window keeps its default white here, so this pale yellow can only come from the label's
  // background.
  EXPECT_GT(CountPixels(*dc, gfx::RGB(255, 255, 225), ui::RECT{0, 0, 400, 300}), 100);
  // The exported picture leaves the label out.
  ostest::TempDir dir;
  ASSERT_TRUE(chart.exportBMPToFile(dir.path() + "/Chart.bmp"));
  gfx::Bitmap picture;
  ASSERT_TRUE(gfx::LoadImageFile(dir.path() + "/Chart.bmp", picture));
  int pale = 0;
  for (int yy = 0; yy < picture.Height(); ++yy)
    for (int xx = 0; xx < picture.Width(); ++xx)
      if (picture.GetPixel(xx, yy) == gfx::RGB(255, 255, 225)) ++pale;
  EXPECT_EQ(pale, 0);
  // The corner lies in the margin away from the points, so the move must clear the hot point
  // again.
  chart.SendMessage(ui::WM_MOUSEMOVE, 0, ui::MAKELPARAM(2, 2));
  EXPECT_EQ(chart.getHotSeries(), -1);
  EXPECT_EQ(chart.getHotPoint(), -1);
}

TEST(ChartCtrl, ExportsA24BitBmpOfItsWindow) {
  ostest::TempDir dir;
  ChartOnParent on(320, 200);
  PumpCurve(on.chart);
  const std::string path = dir.path() + "/Chart.bmp";
  ASSERT_TRUE(on.chart.exportBMPToFile(path));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Fatal, because the header bytes read below must exist.
  ASSERT_GE(bytes.size(), 54u);
  // Reads a little-endian 32-bit number. Each char goes through uint8_t first, as a signed char
  // from 0x80 up would fill the higher bits with ones; the top byte is widened to unsigned before
  // its shift by 24.
  auto le32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
                                 static_cast<uint8_t>(bytes[at + 2]) << 16 |
                                 static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24);
  };
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(le32(2), bytes.size());
  EXPECT_EQ(le32(18), 320u);
  EXPECT_EQ(le32(22), 200u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 24);
  // The 54 bytes are the 14-byte file header and the 40-byte info header. BMP rows are padded to
  // multiples of four, which 960 already is, so the file has 192054 bytes.
  EXPECT_EQ(bytes.size(), 54u + 320u * 3 * 200);  // rows of 960 bytes need no padding

  // Read back, the picture is the chart as drawn.
  gfx::Bitmap back;
  ASSERT_TRUE(gfx::LoadImageFile(path, back));
  // No hot point is set in this test, so draw adds no label and the image can equal the export
  // pixel for pixel.
  auto dc = Render(on.chart, 320, 200);
  int differ = 0;
  for (int yy = 0; yy < 200; ++yy)
    for (int xx = 0; xx < 320; ++xx)
      if (back.GetPixel(xx, yy) != dc->GetPixel(xx, yy)) ++differ;
  EXPECT_EQ(differ, 0);
}

TEST(ChartCtrl, ExportFailsWithoutWindowOrWritableFolderAndKeepsTheOldFile) {
  ostest::TempDir dir;
  // Never given a window, so it has no size to export, and the failed call must not leave a file
  // behind.
  CChartCtrl alone;
  EXPECT_FALSE(alone.exportBMPToFile(dir.path() + "/a.bmp"));
  EXPECT_FALSE(os::FileExists(dir.path() + "/a.bmp"));
  ChartOnParent on;
  EXPECT_FALSE(on.chart.exportBMPToFile(dir.path() + "/missing/folder/Chart.bmp"));
  EXPECT_FALSE(on.chart.exportBMPToFile(""));
}

TEST(ChartCtrl, RefusesWhatItDoesNotHave) {
  CChartCtrl chart;
  chart.setHeaderText(0, "x");
  chart.setHeaderText(6, "x");
  chart.setHeaderText(3, "Titel");
  EXPECT_EQ(chart.getHeaderText(0), "");
  EXPECT_EQ(chart.getHeaderText(6), "");
  EXPECT_EQ(chart.getHeaderText(3), "Titel");
  // Bit 27 is neither the x axis (28) nor the y axis (29).
  EXPECT_EQ(chart.getScale(1u << 27), nullptr);
  EXPECT_EQ(chart.addDataPoint(0, CDataPoint(1, 1, 0)), -1);
  int s = chart.addSeries("a", 0, 1);
  EXPECT_EQ(chart.addDataPoint(s, CDataPoint(1, 1, 0)), 0);
  EXPECT_EQ(chart.addDataPoint(s, CDataPoint(2, 1, 0)), 1);
  // Adding a point also stores its place in the series, here 1 for the second point.
  EXPECT_EQ(chart.getDataSeries().getAt(s)->points[1].m_index, 1);
  // The series holds two points, so index 5 is refused and the hot point stays at none.
  chart.setHotPoint(s, 5);
  EXPECT_EQ(chart.getHotPoint(), -1);
  chart.setChartType(7);
  EXPECT_EQ(chart.getChartType(), CChartCtrl::kLineChart);
  chart.removeAllSeries();
  EXPECT_EQ(chart.getDataSeries().getCount(), 0);
  EXPECT_TRUE(chart.getLegend().items().empty());
}

// A format is used only with exactly one floating-point conversion; otherwise the value is shown
// with %g. "%d" and "%s" would read an argument of the wrong type, "%n" would write through one,
// and a second conversion would find no argument. "%%" is plain text and does not count as a
// conversion. The three-digit width in "%123f" is refused too. In the last case the number has
// nine characters, more than the width of 8, so no padding comes before the bar.
TEST(ChartScale, LabelsUseTheFormatOnlyWhenItIsOneNumber) {
  struct Case {
    const char* format;
    double value;
    const char* text;
  } cases[] = {{"%.2f", 1.5, "1.50"},
               {"%.0f", 1234.4, "1234"},
               {"Nr.%.0f", 3, "Nr.3"},
               {"%.1f %%", 12.34, "12.3 %"},
               {"%d", 2.5, "2.5"},
               {"%s", 2.5, "2.5"},
               {"%.2f%.2f", 1, "1"},
               {"%n", 1, "1"},
               {"%123f", 1, "1"},
               {"", 7, "7"},
               {"%-8.3e|", 0.5, "5.000e-01|"}};
  for (const Case& c : cases) {
    C2DScale scale(CChartCtrl::kXAxis);
    scale.setLabelFormat(c.format);
    EXPECT_EQ(scale.formatLabel(c.value), c.text) << c.format;
  }
}

}  // namespace
