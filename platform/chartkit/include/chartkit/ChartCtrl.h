#pragma once
// The chart control: a child window that draws data series as curves (chart type 1) or bars (chart
// type 2) over two axes, with header texts, axis texts, a legend and the label of the point under the
// mouse. It draws through gfx into its window, into any context (printing) or into a BMP file.

#include "chartkit/2DScale.h"
#include "chartkit/Api.h"
#include "chartkit/DataPoint.h"
#include "chartkit/DataSeriesArray.h"
#include "chartkit/LegendWnd.h"
#include "ui/Wnd.h"

#include <array>
#include <string>
#include <string_view>

namespace gfx {
class DC;
}

class CHARTKIT_API CChartCtrl : public ui::CWnd {
 public:
  // The axes in the control's axis enumeration.
  enum : unsigned { kXAxis = 1u << 28, kYAxis = 1u << 29 };
  // Chart types: curves through the points, bars from 0 to each point.
  enum : int { kLineChart = 1, kBarChart = 2 };
  // Font kinds: 1 header, 2 axis texts, 3 x labels, 4 y labels, 5 the point label, 6 the legend.
  static constexpr int kFontKinds = 6;
  // Header positions: 1 left, 3 centre (the title), 5 right; 2 and 4 a second line, left and right.
  static constexpr int kHeaderPositions = 5;

  struct FontKind {
    std::string face = "Arial";
    int points = 8;
    int style = 0;  // 1 bold, 2 italic
  };

  CChartCtrl();
  ~CChartCtrl() override;

  ui::BOOL Create(ui::DWORD style, const ui::RECT& rect, ui::CWnd* parent, ui::UINT id);

  void setChartType(int type) { chartType_ = type == kBarChart ? kBarChart : kLineChart; }
  int getChartType() const { return chartType_; }

  // Positions outside 1 to 5 are ignored (an empty text).
  void setHeaderText(int position, std::string_view text);
  const std::string& getHeaderText(int position) const;

  // The x or y axis; null for any other value.
  C2DScale* getScale(unsigned axis);
  const C2DScale* getScale(unsigned axis) const;
  void setAxisText(unsigned axis, std::string_view text);
  void setAxisFormat(unsigned axis, std::string_view format);
  void setAxisStyle(unsigned axis, unsigned style);
  unsigned getAxisStyle(unsigned axis) const;

  // The axis lines and frame (primary) and the grid lines (secondary).
  void setScaleColors(gfx::COLORREF primary, gfx::COLORREF secondary);
  void setScaleWeights(int primary, int secondary);
  gfx::COLORREF getScaleColor(int which) const { return which == 0 ? primaryColor_ : secondaryColor_; }
  int getScaleWeight(int which) const { return which == 0 ? primaryWeight_ : secondaryWeight_; }
  void setWindowColor(gfx::COLORREF color) { windowColor_ = color; }
  gfx::COLORREF getWindowColor() const { return windowColor_; }

  // Font of a kind (1 to 6; others ignored), size in points.
  void setFont(int kind, std::string_view face, int points, int style = 0);
  const FontKind& getFont(int kind) const;

  CDataSeriesArray& getDataSeries() { return series_; }
  const CDataSeriesArray& getDataSeries() const { return series_; }
  CLegendWnd& getLegend() { return legend_; }
  const CLegendWnd& getLegend() const { return legend_; }
  // A series with its legend item; its index.
  int addSeries(std::string_view name, gfx::COLORREF color, int width, int style = 0);
  // Appends a point to a series; its index in the series, -1 for a series that does not exist.
  int addDataPoint(int series, const CDataPoint& point);
  // Removes every series and legend item.
  void removeAllSeries();

  // Axes in automatic range take the data's range (all: both axes), the layout is recalculated and
  // the window redrawn.
  void rescale(int all);
  void repaint();
  // Lays out header, plot and legend for the window's size.
  void _recalculateAllWindows();
  // The plot rectangle and whether the legend shows, as last laid out for the window.
  const ui::RECT& plotRect() const { return plot_; }
  bool legendShown() const { return legendShown_; }

  // The point under the mouse (its label is shown): series and point, -1 for none.
  void setHotPoint(int series, int point);
  int getHotSeries() const { return hotSeries_; }
  int getHotPoint() const { return hotPoint_; }

  // Draws the chart into rect of any context (logical units as pixels at 96 dpi).
  void draw(gfx::DC& dc, const ui::RECT& rect) const;
  // The chart at its window's size as a 24-bit BMP file (without the label of the point under the
  // mouse); false without a window or when the file cannot be written.
  bool exportBMPToFile(std::string_view path) const;

  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::BOOL OnEraseBkgnd(ui::CDC*) override { return ui::TRUE; }
  void OnPaint(ui::CDC* dc) override;

 private:
  struct Layout;
  Layout layoutFor(gfx::DC& dc, const ui::RECT& rect) const;
  void drawChart(gfx::DC& dc, const ui::RECT& rect, bool withHotLabel) const;
  void rangeFor(const C2DScale& scale, bool xAxis, double& min, double& max, double& step,
                double& start) const;
  void onMouseMove(ui::POINT point);

  int chartType_ = kLineChart;
  std::array<std::string, kHeaderPositions + 1> headers_;
  C2DScale xScale_{kXAxis};
  C2DScale yScale_{kYAxis};
  gfx::COLORREF primaryColor_ = gfx::RGB(0, 0, 0);
  gfx::COLORREF secondaryColor_ = gfx::RGB(192, 192, 192);
  int primaryWeight_ = 1;
  int secondaryWeight_ = 1;
  gfx::COLORREF windowColor_ = gfx::RGB(255, 255, 255);
  std::array<FontKind, kFontKinds + 1> fonts_;
  CDataSeriesArray series_;
  CLegendWnd legend_;
  ui::RECT plot_{};
  bool legendShown_ = false;
  int hotSeries_ = -1;
  int hotPoint_ = -1;
};
