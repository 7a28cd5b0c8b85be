/*
 * Draws line or bar series with header, axes and legend into a window, a given device context or a
 * bitmap, and finds the data point under the mouse. The setters store settings and data without
 * painting, so callers follow them with rescale or repaint. rangeFor turns scale settings and data
 * into ranges and label steps, layoutFor measures the texts and places plot and legend, and
 * drawChart paints from a layout made for its own rectangle. _recalculateAllWindows stores the
 * plot rectangle and the automatic ranges that onMouseMove relies on, so it runs on creation,
 * resizing, rescale and each paint.
 */
#include "chartkit/ChartCtrl.h"

#include "gfx/DC.h"
#include "gfx/Image.h"
#include "ui/Gdi.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int kChartPad = 6;
// Distance in pixels within which a point counts as being under the mouse.
constexpr int kChartHitRadius = 6;
// Bounds the work and the number of labels when a step is tiny compared with its range.
constexpr int kChartMaxTicks = 200;

gfx::Font ChartFontOf(const CChartCtrl::FontKind& kind) {
  gfx::LOGFONT lf;
  // Converts points to pixels at 96 per inch, rounded: 10 points give (960 + 36) / 72 = 13. As in
  // GDI, the negative sign asks for character height rather than cell height.
  lf.lfHeight = -((std::clamp(kind.points, 1, 200) * 96 + 36) / 72);
  // Bit 1 of the style means bold and bit 2 italic; both may be set.
  lf.lfWeight = (kind.style & 1) ? gfx::FW_BOLD : gfx::FW_NORMAL;
  lf.lfItalic = (kind.style & 2) != 0;
  lf.lfFaceName = kind.face;
  return gfx::Font(lf);
}

// A step of 1, 2 or 5 times a power of ten that divides span into about five parts.
double ChartNiceStep(double span) {
  // Written as a negation so that NaN ends here too; otherwise the logarithm would get a zero,
  // negative or undefined value.
  if (!(span > 0) || !std::isfinite(span)) return 1.0;
  double raw = span / 5.0;
  // For a span of 12, raw is 2.4, magnitude 1 and the step 2. For 0.3, raw is 0.06, magnitude 0.01
  // and the step 0.05.
  double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double norm = raw / magnitude;
  // From 7 upwards the step moves on to the next power of ten: a span of 37 gives 7.4 and so a
  // step of 10.
  double factor = norm < 1.5 ? 1.0 : norm < 3.0 ? 2.0 : norm < 7.0 ? 5.0 : 10.0;
  return factor * magnitude;
}

// Label values start + n * step within [min, max], at most kChartMaxTicks.
std::vector<double> ChartTicks(double min, double max, double start, double step) {
  std::vector<double> ticks;
  if (!(step > 0) || !(max >= min)) return ticks;
  // Index of the first label not below min. The small allowance keeps a label that rounding has
  // put just under min; n stays a double because it may exceed the range of int.
  double n = std::ceil((min - start) / step - 1e-9);
  for (int i = 0; i < kChartMaxTicks; ++i, n += 1.0) {
    // Multiplied afresh each time, so rounding errors do not add up along the axis.
    double t = start + n * step;
    if (t > max + step * 1e-9) break;
    if (std::fabs(t) < step * 1e-9) t = 0.0;  // no "-0.00"
    ticks.push_back(t);
  }
  return ticks;
}

// The former font is selected again before returning, since the context should not keep a pointer
// to a font that the caller may soon destroy.
int ChartTextHeight(gfx::DC& dc, const gfx::Font& font) {
  const gfx::Font* old = dc.SelectObject(&font);
  gfx::TEXTMETRIC tm;
  dc.GetTextMetrics(tm);
  dc.SelectObject(old);
  return tm.tmHeight;
}

int ChartTextWidth(gfx::DC& dc, const gfx::Font& font, const std::string& text) {
  const gfx::Font* old = dc.SelectObject(&font);
  int width = dc.GetTextExtent(text).cx;
  dc.SelectObject(old);
  return width;
}

// Text too wide for the rectangle ends in an ellipsis, and an ampersand is drawn as it is.
void ChartText(gfx::DC& dc, const gfx::Font& font, const std::string& text, gfx::RECT rect, unsigned format) {
  if (text.empty()) return;
  const gfx::Font* old = dc.SelectObject(&font);
  dc.DrawText(text, rect, format | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX | gfx::DT_WORD_ELLIPSIS);
  dc.SelectObject(old);
}

// An unknown style is drawn solid.
int ChartPenStyle(int style) {
  return style == 1 ? gfx::PS_DASH : style == 2 ? gfx::PS_DOT : gfx::PS_SOLID;
}

// The smallest distance between two different finite x values of all series; 0 with fewer than two.
double ChartSmallestSpacing(const CDataSeriesArray& series) {
  std::vector<double> xs;
  for (const CDataSeries& s : series.all())
    for (const CDataPoint& p : s.points)
      if (std::isfinite(p.m_x)) xs.push_back(p.m_x);
  // Once sorted, the smallest distance lies between neighbours. Equal values, as when two series
  // share their x values, are passed over: 1, 1, 3, 4 gives 1.
  std::sort(xs.begin(), xs.end());
  double spacing = 0.0;
  for (size_t i = 1; i < xs.size(); ++i)
    if (xs[i] > xs[i - 1] && (spacing == 0.0 || xs[i] - xs[i - 1] < spacing)) spacing = xs[i] - xs[i - 1];
  return spacing;
}

}  // namespace

// Result of layoutFor: rectangles, text heights and the ranges with their steps. The mapping
// functions divide by the width of a range, so max must differ from min; rangeFor widens an empty
// range for that reason.
struct CChartCtrl::Layout {
  ui::RECT all{};
  ui::RECT plot{};
  ui::RECT legend{};
  bool legendShown = false;
  int headerLines = 0;
  int headerHeight = 0;
  int axisTextHeight = 0;
  int xLabelHeight = 0;
  double xMin = 0, xMax = 1, xStep = 1, xStart = 0;
  double yMin = 0, yMax = 1, yStep = 1, yStart = 0;

  int mapX(double x) const {
    // With a plot from 50 to 250 and a range from 0 to 10, the value 2.5 maps to 100. The clamp
    // keeps far-off values within int; NaN has to be filtered out by the caller.
    double v = plot.left + (x - xMin) / (xMax - xMin) * (plot.right - plot.left);
    return static_cast<int>(std::lround(std::clamp(v, -1e6, 1e6)));
  }
  int mapY(double y) const {
    // Pixels count downwards, so yMin lies at the bottom of the plot.
    double v = plot.bottom - (y - yMin) / (yMax - yMin) * (plot.bottom - plot.top);
    return static_cast<int>(std::lround(std::clamp(v, -1e6, 1e6)));
  }
};

// Drawing uses font 1 for the header, 2 for axis titles, 3 and 4 for x and y labels, 5 for the
// point label and 6 for the legend. Slot 0 is what getFont returns for an invalid kind.
CChartCtrl::CChartCtrl() {
  fonts_[1].points = 10;
  fonts_[2].points = 9;
}

CChartCtrl::~CChartCtrl() = default;

ui::BOOL CChartCtrl::Create(ui::DWORD style, const ui::RECT& rect, ui::CWnd* parent, ui::UINT id) {
  if (!CreateEx(0, "ChartCtrl", "", style, rect, parent, id)) return ui::FALSE;
  // Gives the plot rectangle and ranges a first value, so they can be read before the first paint.
  _recalculateAllWindows();
  return ui::TRUE;
}

// Positions count from 1, and others are ignored. Slot 0 is not written here and serves
// getHeaderText as the answer for an invalid position.
void CChartCtrl::setHeaderText(int position, std::string_view text) {
  if (position >= 1 && position <= kHeaderPositions) headers_[static_cast<size_t>(position)] = text;
}

const std::string& CChartCtrl::getHeaderText(int position) const {
  return headers_[position >= 1 && position <= kHeaderPositions ? static_cast<size_t>(position) : 0];
}

// An unknown axis gives null, which the axis setters below take as nothing to do.
C2DScale* CChartCtrl::getScale(unsigned axis) {
  return axis == kXAxis ? &xScale_ : axis == kYAxis ? &yScale_ : nullptr;
}

const C2DScale* CChartCtrl::getScale(unsigned axis) const {
  return axis == kXAxis ? &xScale_ : axis == kYAxis ? &yScale_ : nullptr;
}

void CChartCtrl::setAxisText(unsigned axis, std::string_view text) {
  if (C2DScale* scale = getScale(axis)) scale->setAxisText(text);
}

void CChartCtrl::setAxisFormat(unsigned axis, std::string_view format) {
  if (C2DScale* scale = getScale(axis)) scale->setLabelFormat(format);
}

void CChartCtrl::setAxisStyle(unsigned axis, unsigned style) {
  if (C2DScale* scale = getScale(axis)) scale->setStyle(style);
}

unsigned CChartCtrl::getAxisStyle(unsigned axis) const {
  const C2DScale* scale = getScale(axis);
  return scale ? scale->getStyle() : 0;
}

// The primary colour and weight go to the plot's frame, the secondary ones to the grid lines.
void CChartCtrl::setScaleColors(gfx::COLORREF primary, gfx::COLORREF secondary) {
  primaryColor_ = primary;
  secondaryColor_ = secondary;
}

void CChartCtrl::setScaleWeights(int primary, int secondary) {
  primaryWeight_ = std::clamp(primary, 0, 20);
  secondaryWeight_ = std::clamp(secondary, 0, 20);
}

void CChartCtrl::setFont(int kind, std::string_view face, int points, int style) {
  if (kind < 1 || kind > kFontKinds) return;
  FontKind& font = fonts_[static_cast<size_t>(kind)];
  font.face = face.empty() ? std::string("Arial") : std::string(face);
  font.points = std::clamp(points, 1, 200);
  font.style = style;
}

const CChartCtrl::FontKind& CChartCtrl::getFont(int kind) const {
  return fonts_[kind >= 1 && kind <= kFontKinds ? static_cast<size_t>(kind) : 0];
}

// A series is entered in the legend and in the data, and removeAllSeries clears both, so the two
// lists stay in step.
int CChartCtrl::addSeries(std::string_view name, gfx::COLORREF color, int width, int style) {
  legend_.addSeriesItem(name, color, width);
  return series_.addDataSeries(name, color, width, style);
}

int CChartCtrl::addDataPoint(int series, const CDataPoint& point) {
  CDataSeries* target = series_.getAt(series);
  if (!target) return -1;
  target->points.push_back(point);
  int index = static_cast<int>(target->points.size()) - 1;
  // The point's own index is overwritten with its position in the series, whatever the caller had
  // set.
  target->points.back().m_index = index;
  return index;
}

void CChartCtrl::removeAllSeries() {
  series_.removeAll();
  legend_.removeAll();
  // The remembered point would refer to a series that no longer exists.
  hotSeries_ = hotPoint_ = -1;
}

// Sets both indices or neither: if the series or the point does not exist, both become -1.
// Repainting is left to the caller.
void CChartCtrl::setHotPoint(int series, int point) {
  const CDataSeries* s = series_.getAt(series);
  bool valid = s && point >= 0 && point < static_cast<int>(s->points.size());
  hotSeries_ = valid ? series : -1;
  hotPoint_ = valid ? point : -1;
}

// Fills all four outputs for one axis, from the settings for a fixed scale or from the data for an
// automatic one.
void CChartCtrl::rangeFor(const C2DScale& scale, bool xAxis, double& min, double& max, double& step,
                          double& start) const {
  start = 0.0;
  if (!(scale.getStyle() & C2DScale::kAutoRange)) {
    start = scale.getStart();
    min = scale.getMin();
    max = scale.getMax();
    if (!(max > min)) max = min + 1.0;
    step = scale.getStep();
    // Replaces a step that is unset or would need too many labels. Over 0 to 1000 a step of 1
    // would need 1000, so it becomes 200.
    if (!(step > 0) || (max - min) / step > kChartMaxTicks) step = ChartNiceStep(max - min);
    return;
  }
  // Starting from an inverted infinite range, any finite value sets both ends; if lo is still
  // above hi afterwards, there was no data.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const CDataSeries& s : series_.all())
    for (const CDataPoint& p : s.points) {
      double v = xAxis ? p.m_x : p.m_y;
      if (!std::isfinite(v)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  if (lo > hi) {
    lo = 0.0;
    hi = 1.0;
  }
  if (chartType_ == kBarChart) {
    if (xAxis) {
      const double spacing = ChartSmallestSpacing(series_);
      // Labels under the bars: steps of whole spacings from the first bar; the range ends half a
      // spacing beyond the outer bars.
      double unit = spacing > 0 ? spacing : 1.0;
      // Rounding the step up to whole spacings keeps each label under a bar position. Bars at 0 to
      // 23 give a span of 24 and a step of 5, so labels stand at 0, 5, 10, 15 and 20 in a range
      // from -0.5 to 23.5.
      step = unit * std::max(1.0, std::ceil(ChartNiceStep(hi - lo + unit) / unit - 1e-9));
      start = lo;
      min = lo - unit / 2;
      max = hi + unit / 2;
      return;
    } else {
      // Bars grow from zero, so zero has to be part of the range.
      lo = std::min(lo, 0.0);
      hi = std::max(hi, 0.0);
    }
  }
  // Equal values would leave a range without width. A constant 50 is widened to 45 to 55 and then
  // rounded to 44 to 56 in steps of 2; a constant 0 gets 0 to 1.
  if (hi - lo <= std::fabs(hi) * 1e-12) {
    double pad = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
    lo -= lo == 0.0 ? 0.0 : pad;
    hi += pad;
  }
  step = ChartNiceStep(hi - lo);
  // Moves both ends outwards to whole steps, so 3 to 17 with step 2 becomes 2 to 18. The allowance
  // stops an end already on a step from moving one further through rounding.
  min = std::floor(lo / step + 1e-9) * step;
  max = std::ceil(hi / step - 1e-9) * step;
  if (!(max > min)) max = min + step;
}

// Measures without painting. The ranges come first because they decide the labels, whose widths in
// turn decide how much room is left for the plot.
CChartCtrl::Layout CChartCtrl::layoutFor(gfx::DC& dc, const ui::RECT& rect) const {
  Layout l;
  l.all = rect;
  rangeFor(xScale_, true, l.xMin, l.xMax, l.xStep, l.xStart);
  rangeFor(yScale_, false, l.yMin, l.yMax, l.yStep, l.yStart);

  const gfx::Font headerFont = ChartFontOf(getFont(1)), axisFont = ChartFontOf(getFont(2));
  const gfx::Font xFont = ChartFontOf(getFont(3)), yFont = ChartFontOf(getFont(4));
  const gfx::Font legendFont = ChartFontOf(getFont(6));

  int top = rect.top + kChartPad;
  bool line1 = !headers_[1].empty() || !headers_[3].empty() || !headers_[5].empty();
  bool line2 = !headers_[2].empty() || !headers_[4].empty();
  // A header line takes up room if at least one of its positions has text. drawChart repeats these
  // conditions and must change together with them.
  l.headerLines = (line1 ? 1 : 0) + (line2 ? 1 : 0);
  l.headerHeight = ChartTextHeight(dc, headerFont);
  top += l.headerLines * l.headerHeight + (l.headerLines ? kChartPad : 0);
  l.axisTextHeight = ChartTextHeight(dc, axisFont);
  if (!yScale_.getAxisText().empty()) top += l.axisTextHeight + 2;

  int bottom = rect.bottom - kChartPad;
  if (!xScale_.getAxisText().empty()) bottom -= l.axisTextHeight + 2;
  l.xLabelHeight = ChartTextHeight(dc, xFont);
  bottom -= l.xLabelHeight + 4;

  // The widest y label sets the left margin.
  int labelWidth = 0;
  for (double t : ChartTicks(l.yMin, l.yMax, l.yStart, l.yStep))
    labelWidth = std::max(labelWidth, ChartTextWidth(dc, yFont, yScale_.formatLabel(t)));
  int left = rect.left + kChartPad + labelWidth + 4;
  int lastXLabel = 0;
  for (double t : ChartTicks(l.xMin, l.xMax, l.xStart, l.xStep))
    lastXLabel = ChartTextWidth(dc, xFont, xScale_.formatLabel(t));
  // Labels are centred on their ticks, so half of the last one may stand out to the right of the
  // plot.
  int right = rect.right - kChartPad - lastXLabel / 2;

  if (legend_.isVisible() && legend_.hasNamedItems()) {
    int lineHeight = ChartTextHeight(dc, legendFont) + 4, nameWidth = 0, named = 0;
    for (const CLegendWnd::Item& item : legend_.items()) {
      if (item.name.empty()) continue;
      ++named;
      nameWidth = std::max(nameWidth, ChartTextWidth(dc, legendFont, item.name));
    }
    // Made up of an 8 pixel margin, a 24 pixel line sample, a 6 pixel gap, the name and another
    // margin. drawChart uses the same offsets, 8, 32 and 38.
    int width = 8 + 24 + 6 + nameWidth + 8, height = 8 + named * lineHeight;
    // With automatic hiding the limits are percentages of the whole rectangle: 25 in a width of
    // 600 leaves the legend at most 150 pixels.
    bool fits = !legend_.isAutoHide() || (width <= rect.Width() * legend_.autoHideWidth() / 100 &&
                                          height <= rect.Height() * legend_.autoHideHeight() / 100);
    if (fits) {
      l.legendShown = true;
      int legendRight = rect.right - kChartPad;
      // The legend ends with the plot at the latest; drawChart leaves out the rows that no longer
      // fit.
      l.legend = ui::RECT{legendRight - width, top, legendRight, std::min(top + height, bottom)};
      right = std::min(right, l.legend.left - kChartPad - lastXLabel / 2);
    }
  }
  // Keeps the plot at least one pixel wide and high when the window is too small for its margins.
  l.plot = ui::RECT{left, top, std::max(left + 1, right), std::max(top + 1, bottom)};
  return l;
}

void CChartCtrl::_recalculateAllWindows() {
  // Before the window exists the client rectangle is empty, but the automatic ranges are still
  // worked out.
  ui::RECT client{0, 0, 0, 0};
  if (m_hWnd) GetClientRect(&client);
  // The tiny image serves just to measure text outside of painting.
  std::unique_ptr<gfx::DC> scratch = gfx::DC::CreateImage(1, 1);
  Layout l = layoutFor(*scratch, client);
  plot_ = l.plot;
  legendShown_ = l.legendShown;
  // The ranges drawn, for callers that read them and for the point under the mouse.
  if (xScale_.getStyle() & C2DScale::kAutoRange) xScale_.setRange(l.xMin, l.xMax);
  // A fixed scale keeps the values its caller set, even where the layout had to widen an empty
  // range.
  if (yScale_.getStyle() & C2DScale::kAutoRange) yScale_.setRange(l.yMin, l.yMax);
}

void CChartCtrl::rescale(int) {
  _recalculateAllWindows();
  if (m_hWnd) Invalidate();
}

// Paints at once, while rescale leaves the painting to the next paint message.
void CChartCtrl::repaint() {
  if (!m_hWnd) return;
  Invalidate();
  UpdateWindow();
}

void CChartCtrl::draw(gfx::DC& dc, const ui::RECT& rect) const {
  drawChart(dc, rect, true);
}

void CChartCtrl::drawChart(gfx::DC& dc, const ui::RECT& rect, bool withHotLabel) const {
  // Laid out anew for this context and rectangle, so the target need not have the size of the
  // window.
  const Layout l = layoutFor(dc, rect);
  int saved = dc.SaveDC();
  dc.FillSolidRect(rect, windowColor_);
  dc.SetBkMode(gfx::TRANSPARENT);
  dc.SetTextColor(gfx::RGB(0, 0, 0));

  const gfx::Font headerFont = ChartFontOf(getFont(1)), axisFont = ChartFontOf(getFont(2));
  const gfx::Font xFont = ChartFontOf(getFont(3)), yFont = ChartFontOf(getFont(4));
  const gfx::Font pointFont = ChartFontOf(getFont(5)), legendFont = ChartFontOf(getFont(6));

  // Header: 1 left, 3 centred, 5 right; the second line 2 left, 4 right.
  int y = rect.top + kChartPad;
  bool line1 = !headers_[1].empty() || !headers_[3].empty() || !headers_[5].empty();
  // An empty first line is skipped without moving y, so a second line on its own takes the first
  // row.
  for (int line = 0; line < 2; ++line) {
    if (line == 0 && !line1) continue;
    if (line == 1 && headers_[2].empty() && headers_[4].empty()) continue;
    ui::RECT band{rect.left + kChartPad, y, rect.right - kChartPad, y + l.headerHeight};
    if (line == 0) {
      ChartText(dc, headerFont, headers_[3], band, gfx::DT_CENTER);
      ChartText(dc, headerFont, headers_[1], band, gfx::DT_LEFT);
      ChartText(dc, headerFont, headers_[5], band, gfx::DT_RIGHT);
    } else {
      ChartText(dc, headerFont, headers_[2], band, gfx::DT_LEFT);
      ChartText(dc, headerFont, headers_[4], band, gfx::DT_RIGHT);
    }
    y += l.headerHeight;
  }
  if (!yScale_.getAxisText().empty())
    ChartText(dc, axisFont, yScale_.getAxisText(),
              ui::RECT{rect.left + kChartPad, l.plot.top - l.axisTextHeight - 2, rect.right - kChartPad,
                       l.plot.top - 2},
              gfx::DT_LEFT);
  if (!xScale_.getAxisText().empty()) {
    // The offsets match the room that layoutFor reserved below the plot for labels and title.
    int top = l.plot.bottom + 4 + l.xLabelHeight + 2;
    ChartText(dc, axisFont, xScale_.getAxisText(),
              ui::RECT{l.plot.left, top, l.plot.right, top + l.axisTextHeight}, gfx::DT_CENTER);
  }

  // Grid lines and labels.
  const std::vector<double> xTicks = ChartTicks(l.xMin, l.xMax, l.xStart, l.xStep);
  const std::vector<double> yTicks = ChartTicks(l.yMin, l.yMax, l.yStart, l.yStep);
  gfx::Pen gridPen(gfx::PS_SOLID, secondaryWeight_, secondaryColor_);
  const gfx::Pen* oldPen = dc.SelectObject(&gridPen);
  if (xScale_.getStyle() & C2DScale::kGridLines)
    for (double t : xTicks) {
      dc.MoveTo(l.mapX(t), l.plot.top);
      dc.LineTo(l.mapX(t), l.plot.bottom);
    }
  if (yScale_.getStyle() & C2DScale::kGridLines)
    for (double t : yTicks) {
      dc.MoveTo(l.plot.left, l.mapY(t));
      dc.LineTo(l.plot.right, l.mapY(t));
    }
  for (double t : xTicks) {
    int x = l.mapX(t);
    ChartText(dc, xFont, xScale_.formatLabel(t),
              ui::RECT{x - 100, l.plot.bottom + 4, x + 100, l.plot.bottom + 4 + l.xLabelHeight},
              gfx::DT_CENTER);
  }
  for (double t : yTicks) {
    int yy = l.mapY(t);
    ChartText(dc, yFont, yScale_.formatLabel(t),
              ui::RECT{rect.left, yy - l.xLabelHeight, l.plot.left - 4, yy + l.xLabelHeight},
              gfx::DT_RIGHT | gfx::DT_VCENTER);
  }

  // Series, clipped to the plot.
  dc.SaveDC();
  // The context is saved just before, so RestoreDC(-1) after the series lifts this clipping and
  // leaves the outer saved state in place.
  dc.IntersectClipRect(l.plot.left, l.plot.top, l.plot.right, l.plot.bottom);
  if (chartType_ == kBarChart) {
    const double spacing = ChartSmallestSpacing(series_);
    double pixels = spacing > 0 ? spacing / (l.xMax - l.xMin) * l.plot.Width() : l.plot.Width() / 10.0;
    // A bar takes about 60 percent of the spacing: 40 pixels give a half width of 12. It is never
    // thinner than two pixels.
    int half = std::max(1, static_cast<int>(pixels * 0.3));
    // If a fixed range leaves out zero, bars start from the edge of the plot nearest to it.
    int base = l.mapY(std::clamp(0.0, l.yMin, l.yMax));
    for (const CDataSeries& s : series_.all())
      for (const CDataPoint& p : s.points) {
        if (!std::isfinite(p.m_x) || !std::isfinite(p.m_y)) continue;
        int x = l.mapX(p.m_x), top = l.mapY(p.m_y);
        // Taking the smaller and larger y lets negative bars hang below the base, and the extra
        // pixel keeps a bar of value zero visible. Bars of several series at the same x cover one
        // another, the later on top.
        dc.FillSolidRect(ui::RECT{x - half, std::min(top, base), x + half, std::max(top, base) + 1},
                         p.m_color);
      }
  } else {
    for (const CDataSeries& s : series_.all()) {
      gfx::Pen pen(ChartPenStyle(s.style), s.width, s.color);
      dc.SelectObject(&pen);
      // Collects points that follow each other without a gap; a value that is not finite ends the
      // run, so the line is interrupted there.
      std::vector<gfx::POINT> run;
      auto flush = [&] {
        if (run.size() >= 2) dc.Polyline(run.data(), static_cast<int>(run.size()));
        // A single point has no line to draw, so it appears as a square of 3 by 3 pixels.
        if (run.size() == 1)
          dc.FillSolidRect(ui::RECT{run[0].x - 1, run[0].y - 1, run[0].x + 2, run[0].y + 2}, s.color);
        run.clear();
      };
      for (const CDataPoint& p : s.points) {
        if (!std::isfinite(p.m_x) || !std::isfinite(p.m_y)) {
          flush();
          continue;
        }
        run.push_back(gfx::POINT{l.mapX(p.m_x), l.mapY(p.m_y)});
      }
      flush();
      // The series pen is destroyed at the end of this pass, so another one is selected first.
      dc.SelectObject(&gridPen);
    }
  }
  dc.RestoreDC(-1);

  // The plot's frame.
  gfx::Pen framePen(gfx::PS_SOLID, primaryWeight_, primaryColor_);
  dc.SelectObject(&framePen);
  // With the empty brush the frame is drawn as an outline and leaves the series visible.
  const gfx::Brush* oldBrush = dc.SelectObject(gfx::DC::StockBrush(gfx::NULL_BRUSH));
  dc.Rectangle(l.plot.left, l.plot.top, l.plot.right, l.plot.bottom);

  // Legend.
  if (l.legendShown) {
    gfx::Pen thin(gfx::PS_SOLID, 1, primaryColor_);
    dc.SelectObject(&thin);
    dc.FillSolidRect(l.legend, windowColor_);
    dc.Rectangle(l.legend.left, l.legend.top, l.legend.right, l.legend.bottom);
    int lineHeight = ChartTextHeight(dc, legendFont) + 4;
    int yy = l.legend.top + 4;
    for (const CLegendWnd::Item& item : legend_.items()) {
      if (item.name.empty()) continue;
      if (yy + lineHeight > l.legend.bottom) break;
      gfx::Pen sample(gfx::PS_SOLID, item.width, item.color);
      dc.SelectObject(&sample);
      dc.MoveTo(l.legend.left + 8, yy + lineHeight / 2);
      dc.LineTo(l.legend.left + 32, yy + lineHeight / 2);
      // Takes the sample pen out of the context before it is destroyed at the end of the pass.
      dc.SelectObject(&thin);
      ChartText(dc, legendFont, item.name,
                ui::RECT{l.legend.left + 38, yy, l.legend.right - 4, yy + lineHeight},
                gfx::DT_LEFT | gfx::DT_VCENTER);
      yy += lineHeight;
    }
  }

  // The label of the point under the mouse.
  if (const CDataSeries* s = series_.getAt(hotSeries_);
      withHotLabel && s && hotPoint_ >= 0 && hotPoint_ < static_cast<int>(s->points.size())) {
    // The stored index was compared with the current number of points just before, since the
    // series may have changed after the mouse moved.
    const CDataPoint& p = s->points[static_cast<size_t>(hotPoint_)];
    if (!p.m_label.empty() && std::isfinite(p.m_x) && std::isfinite(p.m_y)) {
      int x = l.mapX(p.m_x), yy = l.mapY(p.m_y);
      int width = ChartTextWidth(dc, pointFont, p.m_label) + 8, height = ChartTextHeight(dc, pointFont) + 4;
      // The label stands above and to the right of its point, and moves to the left or below where
      // it would leave the rectangle.
      ui::RECT box{x + 8, yy - height - 8, x + 8 + width, yy - 8};
      if (box.right > rect.right) box = ui::RECT{x - 8 - width, box.top, x - 8, box.bottom};
      if (box.top < rect.top) box = ui::RECT{box.left, yy + 8, box.right, yy + 8 + height};
      dc.FillSolidRect(box, gfx::RGB(255, 255, 225));
      gfx::Pen thin(gfx::PS_SOLID, 1, gfx::RGB(0, 0, 0));
      dc.SelectObject(&thin);
      dc.Rectangle(box.left, box.top, box.right, box.bottom);
      ChartText(dc, pointFont, p.m_label, ui::RECT{box.left + 4, box.top + 2, box.right - 4, box.bottom - 2},
                gfx::DT_LEFT);
    }
  }
  // Brush and pen of the caller go back while the local pens still exist; RestoreDC then resets
  // the remaining state, such as text colour and background mode.
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  dc.RestoreDC(saved);
}

bool CChartCtrl::exportBMPToFile(std::string_view path) const {
  // The picture takes its size from the client area, so there is nothing to export without a
  // window.
  if (!m_hWnd || path.empty()) return false;
  ui::RECT client;
  GetClientRect(&client);
  if (!gfx::ImageSizeOk(client.Width(), client.Height())) return false;
  std::unique_ptr<gfx::DC> dc = gfx::DC::CreateImage(client.Width(), client.Height(), windowColor_);
  drawChart(*dc, client, false);  // the picture shows the chart, not where the mouse was
  const gfx::Bitmap* image = dc->GetImage();
  return image && gfx::SaveBmpFile(*image, path);
}

void CChartCtrl::onMouseMove(ui::POINT point) {
  // Uses the ranges and plot rectangle stored by the last layout, which must match what is on the
  // screen.
  const double xMin = xScale_.getMin(), xMax = xScale_.getMax();
  const double yMin = yScale_.getMin(), yMax = yScale_.getMax();
  int bestSeries = -1, bestPoint = -1;
  // Distances are compared as squares, so no root is needed. Starting at 37 with a strict
  // comparison accepts a distance of exactly 6 pixels; at equal distance the earlier point stays.
  long long best = static_cast<long long>(kChartHitRadius) * kChartHitRadius + 1;
  if (xMax > xMin && yMax > yMin) {
    for (int s = 0; s < series_.getCount(); ++s) {
      const CDataSeries& series = *series_.getAt(s);
      for (size_t i = 0; i < series.points.size(); ++i) {
        const CDataPoint& p = series.points[i];
        if (!std::isfinite(p.m_x) || !std::isfinite(p.m_y)) continue;
        double px = plot_.left + (p.m_x - xMin) / (xMax - xMin) * plot_.Width();
        double py = plot_.bottom - (p.m_y - yMin) / (yMax - yMin) * plot_.Height();
        double dx = px - point.x, dy = py - point.y;
        double d = dx * dx + dy * dy;
        if (d < static_cast<double>(best)) {
          best = static_cast<long long>(d);
          bestSeries = s;
          bestPoint = static_cast<int>(i);
        }
      }
    }
  }
  // Repaints when the point changes, not on each movement. Leaving a point gives -1 for both
  // indices, which removes its label.
  if (bestSeries != hotSeries_ || bestPoint != hotPoint_) {
    setHotPoint(bestSeries, bestPoint);
    Invalidate();
  }
}

ui::LRESULT CChartCtrl::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_MOUSEMOVE) onMouseMove(ui::POINT{ui::GET_X_LPARAM(lParam), ui::GET_Y_LPARAM(lParam)});
  ui::LRESULT result = ui::CWnd::WindowProc(message, wParam, lParam);
  // Runs after the base class has handled the message and works with the new client size.
  if (message == ui::WM_SIZE) _recalculateAllWindows();
  return result;
}

void CChartCtrl::OnPaint(ui::CDC* dc) {
  if (!dc || !dc->gfx()) return;
  ui::RECT client;
  GetClientRect(&client);
  // The stored layout follows what is painted, so the point under the mouse is found where it shows.
  _recalculateAllWindows();
  draw(*dc->gfx(), client);
}
