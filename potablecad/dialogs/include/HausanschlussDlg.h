#pragma once
// The house-connection dialog: supply pressure, loss coefficient or pressure loss, height and the
// deductions of a house-connection unit; pressures in the display unit.

#include "ComponentDialogs.h"
#include "DllDialog.h"

#include <string>

class CHausanschlussDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 20153,
    kSupplyPressure = 21103,
    kZeta = 21185,
    kPressureLoss = 21189,
    kZetaChoice = 21184,
    kLossChoice = 21188,
    kHeight = 21104,
    kDeductionsOn = 21043,
    kDeductionsOff = 21044,
    kFirstDeduction = 21107,
    kSecondDeduction = 21108
  };

  explicit CHausanschlussDlg(ui::CWnd* parent = nullptr);

  std::string title;
  bool hasHeight = false;
  bool connectionUnit = false;
  float height = 0;        // m
  float pressureLoss = 0;  // display unit
  float zeta = 0;
  float supplyPressure = 0;  // display unit
  int lossChoice = 0;        // 0 loss coefficient, 1 pressure loss
  float firstDeduction = 0;  // display unit
  float secondDeduction = 0;
  int deductionsOff = 0;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void UpdateStates();
};

class Hausanschluss;
// The house connection's dialog; after OK the values and the records.
int editHausanschluss(Hausanschluss& connection, ui::CWnd* parent);
