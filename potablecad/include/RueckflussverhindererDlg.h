#pragma once
// The backflow preventer dialog: the series entry (automatic or chosen), or a kv value or loss
// coefficient with the opening pressure typed by hand; the characteristic curve with the operating point.

#include "ArmaturKennlinieDlg.h"
#include "RohrDimension.h"

#include <string>

class Rueckflussverhinderer;

class CRueckflussverhindererDlg : public CArmaturKennlinieDlg {
 public:
  enum : ui::UINT {
    IDD = 30045,
    kKv = 21190,
    kOpening = 21189,
    kZeta = 21185,
    kModeKv = 21044,
    kModeSeries = 21045,
    kModeZeta = 21043,
    kTypeText = 30069,
    kManufacturer = 21240,
    kEntryText = 30067,
    kFlowText = 209,
    kKvText = 210
  };

  CRueckflussverhindererDlg(Rueckflussverhinderer* component, ui::CWnd* parent);

  std::string title;
  float dpOeffnung = 0;  // Pa
  double flow = 0;       // m³/h
  float kvWert = 0;
  // Only data mode 2 changes the loss coefficient the component keeps.
  float zetaOfMode2 = 0;
  float openingShown = 0;  // display unit
  float zeta = 0;          // shown
  int modus = 1;
  int nennweite = 0;
  RohrDimension dimension;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void UpdateDisplay();

 private:
  void UpdateChart();
  void OnKillfocusDruckverlust();
  bool catalogue() const;

  Rueckflussverhinderer* component_;
};
