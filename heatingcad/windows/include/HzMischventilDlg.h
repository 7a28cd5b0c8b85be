#pragma once
// The mixing valve's dialog: primary and secondary temperatures and flows, the authority or the kv
// value, the valve's loss and the variable section's pressure; the primary flow follows from the
// energy balance, the temperatures are checked before OK.

#include "DllDialog.h"
#include "HzMischventil.h"

class CMischventilDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 30002,
    kPrimaryFlow = 1207,
    kChoose = 1208,
    kPrimaryReturn = 1248,
    kPrimarySupply = 1247,
    kSecondaryFlow = 1393,
    kSecondaryReturn = 1392,
    kSecondarySupply = 1391,
    kAuthority = 1397,
    kKv = 1404,
    kValveLoss = 1398,
    kVariableDp = 1395,
    kAuthorityMode = 1422,
    kKvMode = 1423,
  };

  CMischventilDlg(heating::Mischventil& valve, heating::HzMischventilWerte& values,
                  ui::CWnd* parent = nullptr);

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void showMode();
  heating::Mischventil& valve_;
  heating::HzMischventilWerte& values_;
  double initialSupply_ = 0;
  double initialReturn_ = 0;
};

// The mixing valve's editor the windows install (setHzMixingValveEditor).
int editHzMixingValve(heating::Mischventil& valve, heating::HzMischventilWerte& values, ui::CWnd* parent);
