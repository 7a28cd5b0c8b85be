#pragma once
// The network modules' chart helpers: the set-up of a chart control in place of a dialog's
// placeholder, and the series and axis calls the calculation dialogs share.

#include "gfx/Types.h"

#include <string>

class CChartCtrl;
namespace ui {
class CWnd;
}

// Creates the chart as visible child chartId over the placeholder's rectangle and hides the placeholder;
// chart type, scale colours (black, grey 180) and weights (2, 1), the tool-tip background, Tahoma fonts
// (11, 10, 8, 8, 8 points) and, with a legend, its font (8 points) and auto-hide (50 %, 80 %); without
// one the legend stays hidden. False (nothing made) without dialog, chart or placeholder.
bool setupChart(ui::CWnd* dialog, int placeholderId, int chartId, CChartCtrl* chart, int chartType,
                bool withLegend);
// Forgets the point under the mouse and lays the chart out anew.
void resetChartView(CChartCtrl* chart);

// Removes every data series and legend item.
void clearChartSeries(CChartCtrl* chart);
// The label format of the x axis (2^28) or the y axis (2^29).
void setChartAxisFormat(CChartCtrl* chart, unsigned axis, const std::string& format);
// A series with its legend item; its index from 0 (-1 without chart).
int addChartSeries(CChartCtrl* chart, const std::string& legendText, gfx::COLORREF color, int width,
                   int style = 0);
