#pragma once
// The temperature profile of a pipe-in-pipe (inliner) system: the water rising in the outer pipe and
// returning in the inner pipe over the position along the system, with the minimum temperature as a
// line, in a chart with its print button. Normal operation, or thermal disinfection while the results
// show those values.

#include "DllDialog.h"

#include <memory>

class CChartCtrl;
class CPrintDiagramBtn;
class InlinerSystem;

class CInlinerTemperatur : public CDllDialog {
 public:
  enum : ui::UINT { IDD = 30071, kChart = 1015, kPrintPlace = 30116 };

  explicit CInlinerTemperatur(ui::CWnd* parent);
  ~CInlinerTemperatur() override;

  // Title, chart, print button and the caption of the chart printout (the turning tee's position).
  ui::BOOL OnInitDialog() override;
  // The chart control in place of the placeholder (curves with a legend).
  void setupChart();
  // The curves of the system; nothing while the chart has no window or there is no system.
  void fillChart();

  CChartCtrl* chart() const { return chart_.get(); }

  InlinerSystem* system = nullptr;  // not owned; set before the dialog runs

 private:
  std::unique_ptr<CChartCtrl> chart_;
  std::unique_ptr<CPrintDiagramBtn> printButton_;
};

// The modal temperature-profile dialog of a pipe-in-pipe system.
void showInlinerTemperaturDialog(InlinerSystem& system, ui::CWnd* parent);
