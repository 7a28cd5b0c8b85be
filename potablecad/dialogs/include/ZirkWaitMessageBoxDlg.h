#pragma once
// The modeless box that the circulation simulation shows while it balances the mass flows: what is
// being done, a progress bar and a live chart of the flow paths' mass flows. One box per module.

#include "DllDialog.h"
#include "ZirkSimulation.h"

#include <memory>
#include <string>

class CChartCtrl;
class mvkZirkAnlage;
namespace ui {
class CProgressCtrl;
}

class CZirkWaitMessageBoxDlg : public CDllDialog {
 public:
  enum : ui::UINT { IDD = 30066, kChart = 1015, kProgress = 21092, kActivity = 30114, kFrame = 209 };

  explicit CZirkWaitMessageBoxDlg(ui::CWnd* parent);
  ~CZirkWaitMessageBoxDlg() override;

  // The module's box, created modeless (with the main window as parent) when there is none.
  static CZirkWaitMessageBoxDlg* getInstance();
  // The module's box while one exists; null otherwise.
  static CZirkWaitMessageBoxDlg* current();
  // Deletes the module's box.
  static void release();

  // Layout, progress bar, title and chart for the installation; shows the box.
  void Init(mvkZirkAnlage* installation);
  void SetText(const std::string& text);
  // Moves the bar and redraws the chart (percent 0 ... 100); only while the circulation mode is 1 or 2.
  void SetProgress(double percent);
  void Hide();

  ui::BOOL OnInitDialog() override;

  CChartCtrl* getChart() const { return chart.get(); }
  ui::CProgressCtrl* getProgressBar() const { return progress.get(); }
  mvkZirkAnlage* getSystem() const { return system; }
  int getLastPercent() const { return lastPercent; }

 private:
  std::unique_ptr<CChartCtrl> chart;
  std::unique_ptr<ui::CProgressCtrl> progress;
  mvkZirkAnlage* system = nullptr;
  int lastPercent = 0;
};

// The overview of the flow paths of an installation (kind 0 mass flows, 1 riser-valve losses, 2 total
// losses, 3 riser-valve kv values) of the regular or the disinfection set; nothing without a chart
// window or installation.
void drawFlowPathOverview(CChartCtrl* chart, mvkZirkAnlage* installation, int kind, bool disinfection);

// The box as the simulation's progress: the module's box is made when a run begins, shows the run's
// activity and progress, and is released a moment after the run ends. It never stops a run.
class CZirkWaitBoxProgress : public ZirkSimulationProgress {
 public:
  void begin(mvkZirkAnlage& system, const std::string& text) override;
  bool progress(double percent) override;
  void end() override;

 private:
  CZirkWaitMessageBoxDlg* box_ = nullptr;
};
