#pragma once
// The boiler's dialog: supply and return temperature, the resistance as zeta or pressure loss, the
// water content and the comment that names the system.

#include "DllDialog.h"
#include "HzKessel.h"

#include <string>

class CKesselDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 27154,
    kModeZeta = 1184,
    kZeta = 1185,
    kModePressureLoss = 1188,
    kPressureLoss = 1189,
    kWaterContent = 1221,
    kSupply = 1245,
    kReturn = 1246,
    kComment = 1502,
  };

  explicit CKesselDlg(ui::CWnd* parent = nullptr) : CDllDialog(IDD, parent) {}

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  heating::Kessel* boiler = nullptr;  // not owned
  double pressureLoss = 0;
  int mode = -1;  // 0 zeta, 1 pressure loss
  double zeta = 0;
  double returnTemperature = 0;  // °C
  double supplyTemperature = 0;  // °C
  double waterContent = 0;       // l
  int temperatureOption = 0;     // not shown
  std::string comment;

 private:
  void showModeStates();
};

// The boiler editor the windows install (setHzBoilerEditor).
int editHzBoiler(heating::Kessel& boiler, heating::HzBoilerDialogValues& values, ui::CWnd* parent);
