#pragma once
// The valve dialog: a given loss coefficient, the coefficient of the table by nominal size, or a given
// pressure loss (display unit); the table listed with the entry of the valve's size marked.

#include "DllDialog.h"

#include <string>
#include <vector>

class CVentilDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 20155,
    kGivenZeta = 21184,
    kTableZeta = 21109,
    kGivenLoss = 21188,
    kZeta = 21185,
    kPressureLoss = 21189,
    kTable = 21110,
    kLossCheck = 21052,
    kHidden = 30038
  };

  explicit CVentilDlg(ui::CWnd* parent = nullptr);

  std::string title;
  int lossMode = 1;  // 0 table, 1 given zeta, 2 given pressure loss
  float zeta = 0;
  float pressureLoss = 0;  // display unit
  std::vector<std::string> tableLines;
  int markedEntry = -1;  // the entry of the valve's size
  float markedZeta = 0;
  float markedThird = 0;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void UpdateStates();
  int choice() const;
};

class Ventil;
// The valve's dialog with its table; after OK the values and the records.
int editVentil(Ventil& valve, ui::CWnd* parent);
