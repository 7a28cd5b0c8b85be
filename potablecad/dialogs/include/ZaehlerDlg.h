#pragma once
// The meter dialog: the maximum pressure loss (display unit), the sizes of the table (m³/h) with the
// current one selected, the fixed-size flag and the current flow.

#include "DllDialog.h"

#include <string>
#include <vector>

class CZaehlerDlg : public CDllDialog {
 public:
  enum : ui::UINT { IDD = 20168, kPressureLoss = 21189, kSizes = 21256, kFixed = 21142, kFlow = 209 };

  explicit CZaehlerDlg(ui::CWnd* parent = nullptr);

  std::string title;
  float pressureLoss = 0;  // display unit
  std::vector<double> sizesPerHour;
  int selected = -1;
  bool sizeFixed = false;
  double currentFlow = -1;  // m³/h; below 0 without a network

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
};

class Zaehler;
// The meter's dialog with its sizes; after OK the values and the records.
int editZaehler(Zaehler& meter, ui::CWnd* parent);
