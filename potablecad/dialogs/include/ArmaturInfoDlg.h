#pragma once
// The valve information: the data and curves of one version of the valve catalogue, per nominal
// diameter and presetting.

#include "DllDialog.h"
#include "ui/Controls.h"

#include <memory>

class CChartCtrl;
class CPrintDiagramBtn;
class mvkArmatur;
class mvkArmaturenAusf;

class CArmaturInfoDlg : public CDllDialog {
 public:
  enum : int {
    IDD = 30053,
    kDnList = 21099,
    kPresettings = 21100,
    kManufacturer = 21240,
    kModel = 21197,
    kVersion = 21238,
    kDisinfection = 30094,
    kArticle = 21243,
    kKvs = 21186,
    kPrintPlace = 30116
  };

  explicit CArmaturInfoDlg(ui::CWnd* parent);
  ~CArmaturInfoDlg() override;

  ui::BOOL OnInitDialog() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  void fillPresettingList();
  void drawChart();
  void updateTexts();

  mvkArmaturenAusf* ausfuehrung = nullptr;  // not owned
  CChartCtrl* chart() const { return chart_.get(); }

 private:
  // The valve of the selected nominal diameter; null without one.
  const mvkArmatur* selectedValve() const;
  int kind() const;

  ui::CComboBox dnList_;
  ui::CComboBox presettings_;
  std::unique_ptr<CChartCtrl> chart_;
  std::unique_ptr<CPrintDiagramBtn> printButton_;
};
