#pragma once
// The pump catalogue dialog of the drinking-water module: browses the process-wide pump catalogue
// (manufacturer, series, pump) with picture, description and curve chart, returns the pump chosen in
// assign mode, and edits a pump (the manufacturer's ".pmp" file rewritten). The framework opens it
// through its pump-dialog factory.

#include "DllDialog.h"
#include "KennlinienDaten.h"
#include "PumpenKatalogDlg.h"
#include "ui/Controls.h"

#include <memory>

class CChartCtrl;
class CPrintDiagramBtn;
class CmvkImageWnd;
class mvkPumpe;
class mvkPumpenHersteller;
class mvkPumpenSerie;

class CTwPumpenKatalogDlg : public CDllDialog, public CPumpenKatalogDlg {
 public:
  enum : int {
    IDD = 30047,
    kManufacturers = 1000,
    kSeries = 1052,
    kPumps = 1197,
    kPicture = 21029,
    kDescription = 209,
    kEdit = 3,
    kClose = 21255,
    kChart = 1015,
    kPrintPlace = 30116
  };

  explicit CTwPumpenKatalogDlg(ui::CWnd* parent);
  ~CTwPumpenKatalogDlg() override;

  intptr_t DoModal() override;
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  void fillManufacturers();
  void fillSeries();
  void fillPumps();
  void refresh();
  void drawChart();

  mvkPumpenHersteller* manufacturer = nullptr;
  mvkPumpenSerie* series = nullptr;
  mvkPumpe* pump = nullptr;
  KennlinienDaten first, second;
  CChartCtrl* chart() const { return chart_.get(); }

 private:
  void updatePicture();
  void updateDescription();
  void onEdit();

  ui::CComboBox manufacturers_;
  ui::CComboBox series_;
  std::unique_ptr<CmvkImageWnd> picture_;
  std::unique_ptr<CChartCtrl> chart_;
  std::unique_ptr<CPrintDiagramBtn> printButton_;
};

// The pump edit dialog: the data of one catalogue pump and of its first three curves.
class CPumpEditDlg : public CDllDialog {
 public:
  enum : int { IDD = 30081, kControlMode = 21197 };

  CPumpEditDlg(mvkPumpe* pump, ui::CWnd* parent);

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  mvkPumpe* pump;  // not owned

 private:
  ui::CComboBox controlMode_;
};

// Makes the framework's pump selections open the module's catalogue dialog.
void installPumpenKatalogDialog();
