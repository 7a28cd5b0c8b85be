#pragma once
// The pressure-boost pump's dialog: head (m), flow (m³/h), the loss as a coefficient or a pressure loss
// (display unit), and whether the head comes from the calculation.

#include "DllDialog.h"

#include <string>

class CPumpeDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 20156,
    kHead = 21112,
    kFlow = 21113,
    kHeadFromCalculation = 21114,
    kZetaKind = 21184,
    kZeta = 21185,
    kLossKind = 21188,
    kPressureLoss = 21189
  };

  explicit CPumpeDlg(ui::CWnd* parent = nullptr);

  std::string title;
  bool circulationPump = false;
  double pressureLoss = 0;  // display unit
  double head = 0;          // m
  int lossKind = 0;         // 0 loss coefficient, 1 pressure loss
  double zeta = 0;
  double flow = 0;  // m³/h
  bool headFromCalculation = true;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void UpdateStates();
};

class Pumpe;
// The pump's dialog (the circulation pump's when it has a circulation record); after OK the values and the
// records.
int editPumpe(Pumpe& pump, ui::CWnd* parent);
