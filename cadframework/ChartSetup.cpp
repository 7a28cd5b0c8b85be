/*
 * Puts a chart control where a dialog has a placeholder and gives it a common set of fonts,
 * colours and scale weights. setupChart creates the chart's window, so it comes before the calls
 * that fill or reset the chart. The remaining functions ignore a null chart, and addChartSeries
 * answers it with -1.
 */
#include "ChartSetup.h"

#include "chartkit/ChartCtrl.h"

bool setupChart(ui::CWnd* dialog, int placeholderId, int chartId, CChartCtrl* chart, int chartType,
                bool withLegend) {
  if (!dialog || !chart) return false;
  ui::CWnd* placeholder = dialog->GetDlgItem(placeholderId);
  if (!placeholder) return false;
  ui::RECT rect;
  placeholder->GetWindowRect(&rect);
  // GetWindowRect delivers screen coordinates, while a child window is placed in the client
  // coordinates of its parent; without the conversion the chart would be shifted by the dialog's
  // position.
  dialog->ScreenToClient(&rect);
  placeholder->ShowWindow(ui::SW_HIDE);
  if (!chart->Create(ui::WS_CHILD | ui::WS_VISIBLE, rect, dialog, static_cast<ui::UINT>(chartId)))
    return false;
  chart->setChartType(chartType);
  chart->setScaleColors(gfx::RGB(0, 0, 0), gfx::RGB(180, 180, 180));
  chart->setScaleWeights(2, 1);
  chart->setWindowColor(ui::GetSysColor(ui::COLOR_INFOBK));
  chart->setFont(1, "Tahoma", 11);
  chart->setFont(2, "Tahoma", 10);
  for (int kind = 3; kind <= 5; ++kind) chart->setFont(kind, "Tahoma", 8);
  if (withLegend) {
    chart->setFont(6, "Tahoma", 8);
    chart->getLegend().setAutoHide(50, 80);
  }
  chart->getLegend().setVisible(withLegend);
  // Comes last so that the recalculation takes in the fonts and the legend state set above.
  resetChartView(chart);
  return true;
}

void resetChartView(CChartCtrl* chart) {
  if (!chart) return;
  chart->setHotPoint(-1, -1);
  chart->_recalculateAllWindows();
}

void clearChartSeries(CChartCtrl* chart) {
  if (chart) chart->removeAllSeries();
}

void setChartAxisFormat(CChartCtrl* chart, unsigned axis, const std::string& format) {
  if (chart) chart->setAxisFormat(axis, format);
}

int addChartSeries(CChartCtrl* chart, const std::string& legendText, gfx::COLORREF color, int width,
                   int style) {
  return chart ? chart->addSeries(legendText, color, width, style) : -1;
}
