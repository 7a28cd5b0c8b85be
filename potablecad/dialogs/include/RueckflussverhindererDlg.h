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
    kOpening = 21189,
    kTypeText = 30069,
    kManufacturer = 21240,
    kEntryText = 30067,
    kFlowText = 209,
    kKvText = 210
  };

  CRueckflussverhindererDlg(Rueckflussverhinderer* component, ui::CWnd* parent);

  float dpOeffnung = 0;  // Pa
  double flow = 0;       // m³/h
  float kvWert = 0;
  // Only data mode 2 changes the loss coefficient the component keeps.
  float zetaOfMode2 = 0;
  float openingShown = 0;  // display unit
  float zeta = 0;          // shown
  RohrDimension dimension;

  void DoDataExchange(ui::CDataExchange* dx) override;
  void UpdateDisplay() override;

 private:
  mvkNetBauteil* component() const override;
  const CArmaturListe& series() const override;
  void UpdateChart() override;
  bool OnOwnCommand(int id, int code) override;
  void OnKillfocusDruckverlust();

  Rueckflussverhinderer* component_;
};

// The backflow preventer's dialog over copies of its values; after OK the values and the records.
int editRueckflussverhinderer(Rueckflussverhinderer& preventer, ui::CWnd* parent);
