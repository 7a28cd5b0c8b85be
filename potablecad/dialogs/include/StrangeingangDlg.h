#pragma once
// The riser-inlet dialog: designation, supply pressure entered or from the calculation, the height above
// floor of an inlet with a height of its own and the summed flows of its riser.

#include "DllDialog.h"

#include <string>

class CStrangeingangDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 20160,
    kDesignation = 21120,
    kPressureFromCalculation = 21114,
    kHeight = 21098,
    kSupplyPressure = 21103,
    kColdContinuousFlow = 21117,
    kColdFlow = 21119,
    kHotContinuousFlow = 21116,
    kHotFlow = 21118,
    kPeakFlow = 21121
  };

  explicit CStrangeingangDlg(ui::CWnd* parent = nullptr);

  std::string title;
  bool hasHeight = false;
  std::string designation;
  int pressureFromCalculation = 0;
  float height = 0;          // m
  float supplyPressure = 0;  // display unit
  std::string coldContinuousFlow;
  std::string coldFlow;
  std::string hotContinuousFlow;
  std::string hotFlow;
  std::string peakFlow;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void updateReadOnly();
};

class Strangeingang;
// The riser inlet's dialog; after OK the values and the records, and a changed height goes to the inlets
// joined to it.
int editStrangeingang(Strangeingang& inlet, ui::CWnd* parent);
