#pragma once
// The heating module's pump catalogue: manufacturer, series and pump chosen in three lists, the pump
// shown by picture, data line and a chart of its curves per speed with up to two system curves. In
// selection mode OK ("Zuweisen") returns the current pump. The framework opens it through its
// pump-dialog factory (installHzPumpenKatalogDialog).

#include "DllDialog.h"
#include "PumpenKatalogDlg.h"
#include "ui/Controls.h"

#include <memory>
#include <string>

class CChartCtrl;
class CmvkImageWnd;
class mvkPumpe;
class mvkPumpenHersteller;
class mvkPumpenSerie;

namespace heating {

class CPumpenKatalogDlg : public CDllDialog, public ::CPumpenKatalogDlg {
 public:
  enum : int {
    IDD = 30047,
    kManufacturers = 1000,
    kSeries = 1052,
    kPumps = 1197,
    kPicture = 1029,
    kChart = 1495,
    kData = 209,
    kExtra = 1255,
  };

  explicit CPumpenKatalogDlg(ui::CWnd* parent);
  ~CPumpenKatalogDlg() override;

  intptr_t DoModal() override;
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  CChartCtrl* chart() const { return chart_.get(); }

  mvkPumpenHersteller* manufacturer = nullptr;
  mvkPumpenSerie* series = nullptr;
  mvkPumpe* pump = nullptr;

 private:
  void fillManufacturers();
  void fillSeries();
  void fillPumps();
  void showPump();
  void preselect();
  void updatePicture();
  void updateData();
  void drawChart();

  ui::CComboBox manufacturers_;
  ui::CComboBox series_;
  std::unique_ptr<CmvkImageWnd> picture_;
  std::unique_ptr<CChartCtrl> chart_;
};

// The chart's header for a pump name: cut at its first blank from position 25 on (after 32
// characters when that blank lies further on), "..." appended.
std::string hzPumpChartHeader(const std::string& name);

}  // namespace heating

// Makes the framework's pump selections open the heating module's catalogue dialog.
void installHzPumpenKatalogDialog();
