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
    kTypeText = 30069,
    kManufacturer = 21240,
    kEntryText = 30067,
    kFlowText = 209,
    kFlowLabel = 210
  };

  CAbsperrVentilDlg(Absperrventil* valve, ui::CWnd* parent);

  float kvs = 0;
  float zeta = 0;   // shown
  double flow = 0;  // m³/h
  RohrDimension dimension;
  // Only data mode 2 by hand changes the loss coefficient the valve keeps.
  float zetaToStore = 0;

  void DoDataExchange(ui::CDataExchange* dx) override;
  void UpdateDisplay() override;

 private:
  mvkNetBauteil* component() const override;
  const CArmaturListe& series() const override;
  void UpdateChart() override;

  Absperrventil* valve_;
};

// The shut-off valve's dialog over copies of its values; after OK the values and the records.
int editAbsperrventil(Absperrventil& valve, ui::CWnd* parent);
