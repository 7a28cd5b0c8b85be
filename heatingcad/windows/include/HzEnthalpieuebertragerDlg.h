#pragma once
// The heat exchanger's dialog: four temperatures (°C) and the loss data of both sides, the mode
// deciding which of them count; the second side's controls only with a second strand.

#include "DllDialog.h"
#include "HzEnthalpieuebertrager.h"

class CEnthalpieuebertragerDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 30075,
    kTemperature1 = 1504,
    kModeZeta = 1508,
    kModePressureLoss = 1509,
    kModeKv = 1510,
    kZeta1 = 1511,
    kZeta2 = 1512,
    kDp1 = 1513,
    kDp2 = 1514,
    kKv2 = 1515,
    kKv1 = 1516,
    kWa1 = 1517,
    kWa2 = 1518,
  };

  CEnthalpieuebertragerDlg(heating::Enthalpieuebertrager& exchanger, ui::CWnd* parent);

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  heating::HzExchangerData values;

 private:
  void showStates();
  heating::Enthalpieuebertrager& exchanger_;
  int mode_ = 0;
};

// The exchanger editor the windows install (setHzExchangerEditor).
int editHzExchanger(heating::Enthalpieuebertrager& exchanger, heating::HzExchangerData& values,
                    ui::CWnd* parent);
