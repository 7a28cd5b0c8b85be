/*
 * Draws up to two pressure-loss curves into a chart control, each with a vertical line at its
 * operating flow if there is one. The prepare functions set the control up for a dialog;
 * fillDruckverlustKennlinie then replaces the control's series, so it can be called again with new
 * data. Flows and losses are computed in m³/s and Pa and converted to the m³/h and mbar of the
 * labels as points are added.
 */
#include "DruckverlustChart.h"

#include "ChartSetup.h"
#include "KennlinienDaten.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "chartkit/ChartCtrl.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Quadratic law on top of a fixed base; refFlow must not be zero. With base 0 and refValue 100,
// twice refFlow gives 400.
double DruckverlustAt(const KennlinienDaten& curve, double q) {
  const double r = q / curve.refFlow;
  return curve.base + curve.refValue * r * r;
}

std::string DruckverlustFormat(const char* format, double a, const char* b, const char* c, double d,
                               const char* e) {
  char text[256];
  std::snprintf(text, sizeof(text), format, a, b, c, d, e);
  return text;
}

// One curve and, with an operating flow, its vertical operating line.
void DruckverlustDrawCurve(CChartCtrl* chart, const KennlinienDaten& curve, double q,
                           gfx::COLORREF curveColor, gfx::COLORREF lineColor) {
  const std::string delta = "\xCE\x94";  // Δ
  const std::string flowUnit = getUnitText("m³/h"), lossUnit = getUnitText("mbar");
  const int series = addChartSeries(chart, curve.label, curveColor, 1);
  // Without an operating flow the curve ends at 1 m³/h. Otherwise it ends where the loss is 1.25
  // times the operating loss, found by solving DruckverlustAt for the flow; with base 0 that is
  // about 1.118 times q.
  double qMax = 1.0 / 3600;
  if (q > 0) {
    const double hMax = 1.25 * DruckverlustAt(curve, q);
    if (hMax > 0) qMax = curve.refFlow * std::sqrt((hMax - curve.base) / curve.refValue);
  }
  // The loop's first point lies at the base, so a point at the origin makes the curve rise along
  // the axis first.
  if (curve.base > 0) chart->addDataPoint(series, CDataPoint(0, 0, curveColor));
  const double step = qMax / 40;
  for (int i = 0; i <= 40; ++i) {
    const double flow = step * i;
    if (flow > qMax * (1 + 1e-12)) break;
    const double loss = DruckverlustAt(curve, flow) * 0.01;
    chart->addDataPoint(
        series, CDataPoint(flow * 3600, loss, curveColor,
                           DruckverlustFormat("Q = %.1f %s, %sp = %.1f %s", flow * 3600, flowUnit.c_str(),
                                              delta.c_str(), loss, lossUnit.c_str())));
  }
  if (q > 0) {
    const int line = addChartSeries(chart, "", lineColor, 1);
    chart->addDataPoint(line, CDataPoint(q * 3600, 0, lineColor));
    chart->addDataPoint(line, CDataPoint(q * 3600, DruckverlustAt(curve, q) * 0.01, lineColor));
  }
}

}  // namespace

void prepareKennlinieChart(ui::CWnd* dialog, CChartCtrl* chart) {
  if (!dialog) return;
  CLangResourceScope scope;
  setupChart(dialog, 1015, 1015, chart, CChartCtrl::kLineChart, true);
}

void prepareKennlinieChartDirect(ui::CWnd* dialog, CChartCtrl* chart) {
  if (!dialog) return;
  setupChart(dialog, 1015, 1015, chart, CChartCtrl::kLineChart, true);
}

void fillDruckverlustKennlinie(CChartCtrl* chart, const KennlinienDaten& a, const KennlinienDaten& b,
                               double qA, double qB) {
  if (!chart || !chart->GetSafeHwnd()) return;
  clearChartSeries(chart);
  chart->setHeaderText(3, getLangText("Druckverlust-Kennlinie"));
  chart->setAxisText(CChartCtrl::kXAxis, getLangText("Q in m³/h"));
  chart->setAxisText(CChartCtrl::kYAxis, std::string("\xCE\x94") + getLangText("p in mbar"));  // Δ
  setChartAxisFormat(chart, CChartCtrl::kXAxis, "%.1f");
  setChartAxisFormat(chart, CChartCtrl::kYAxis, "%.0f");
  // refFlow is a divisor in DruckverlustAt and refValue one in the qMax formula, so a curve
  // without them is left out.
  if (a.refValue > 0 && a.refFlow > 0)
    DruckverlustDrawCurve(chart, a, qA, gfx::RGB(0, 0, 255), gfx::RGB(255, 0, 0));
  if (b.refValue > 0 && b.refFlow != 0)
    DruckverlustDrawCurve(chart, b, qB, gfx::RGB(0, 255, 255), gfx::RGB(200, 0, 0));
  chart->rescale(1);
  chart->repaint();
}
