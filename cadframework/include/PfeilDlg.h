#pragma once
// The dialog of the arrow settings (template 27210) and the command that runs it.

#include "DllDialog.h"
#include "PfeilEinstellung.h"
#include "ui/Controls.h"

#include <cstdint>

class CPfeilDlg : public CDllDialog {
 public:
  enum { IDD = 27210 };
  explicit CPfeilDlg(ui::CWnd* parent = nullptr) : CDllDialog(IDD, parent) {}

  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::BOOL OnInitDialog() override;
  void OnOK() override;

  int32_t delay = 10;
  int32_t size = 20;
  int32_t showAndZoom = 1;

 private:
  ui::CSpinButtonCtrl sizeSpin;   // 1388, buddy 21162
  ui::CSpinButtonCtrl delaySpin;  // 1389, buddy 1093
};

// The arrow-settings command: the settings in the dialog, saved on OK.
void editArrowSettings(ui::CWnd* parent);
