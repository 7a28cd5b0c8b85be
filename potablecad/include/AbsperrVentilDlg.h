#pragma once
// The shut-off valve dialog: kvs or loss coefficient by hand, or the valve data with automatic or
// chosen size; the characteristic curve with the operating point and its print button.

#include "ArmaturKennlinieDlg.h"
#include "RohrDimension.h"

#include <string>

class Absperrventil;

class CAbsperrVentilDlg : public CArmaturKennlinieDlg {
 public:
  enum : ui::UINT {
    IDD = 30046,
    kKvs = 21190,
    kZeta = 21185,
    kModeKvs = 21044,
    kModeSeries = 21045,
    kModeZeta = 21043,
    kTypeText = 30069,
    kManufacturer = 21240,
    kEntryText = 30067,
    kFlowText = 209,
    kFlowLabel = 210,
    kRefresh = 21052
  };

  CAbsperrVentilDlg(Absperrventil* valve, ui::CWnd* parent);

  std::string title;
  float kvs = 0;
  float zeta = 0;  // shown
  int nennweite = 0;
  int modus = 1;
  double flow = 0;  // m³/h
  RohrDimension dimension;
  // Only data mode 2 by hand changes the loss coefficient the valve keeps.
  float zetaToStore = 0;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void UpdateDisplay();

 private:
  void UpdateChart();
  bool catalogue() const;

  Absperrventil* valve_;
};
