/*
 * Sets up a dialog's chart and, only if that succeeds, adjusts its axes and fonts and resets the
 * view; the legend font is set only with a legend.
 */
#include "ChartSetup.h"
#include "HeatingWindows.h"
#include "chartkit/ChartCtrl.h"

namespace {
constexpr int kHeatingChartId = 1495;
}

bool setUpChart(ui::CWnd* dialog, int placeholderId, CChartCtrl* chart, int chartType, bool withLegend) {
  // setupChart, with a small u, is another function.
  if (!setupChart(dialog, placeholderId, kHeatingChartId, chart, chartType, withLegend)) return false;
  for (unsigned axis : {CChartCtrl::kXAxis, CChartCtrl::kYAxis})
    chart->setAxisStyle(axis, chart->getAxisStyle(axis) + 0x100);
  for (int kind : {3, 4}) chart->setFont(kind, "Tahoma", 8, 2);
  if (withLegend) chart->setFont(6, "Tahoma", 8, 2);
  resetChartView(chart);
  return true;
}
