#pragma once
// The water-heater dialog: pressure loss, heating power and the output flow that follows from it at the
// entered hot-water temperature, the note, the storage volume and the storage sizing.

#include "DllDialog.h"

#include <string>

class Wassererwaermer;

class CWassererwaermerDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 20163,
    kTemperature = 21013,
    kValuesGiven = 21131,
    kOutputFlow = 21133,
    kPower = 21135,
    kPressureLoss = 21189,
    kStorageVolume = 21190,
    kPressureUnit = 30042,
    kSizing = 30138,
    kNote = 30148,
    kNoteLabel = 30149
  };

  CWassererwaermerDlg(Wassererwaermer* heater, ui::CWnd* parent = nullptr);

  std::string title;
  float pressureLoss = 0;  // configured pressure unit
  float power = 0;         // kW
  float outputFlow = 0;    // l/s
  float secondFlow = 0;    // l/s, kept
  float temperature = 0;   // hot water, °C
  std::string note;
  double storageVolume = 0;  // litres
  bool valuesGiven = false;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void Reload();
  void RecomputeFlow();
  void OnSizing();
  Wassererwaermer* heater_;
};

// The heater's dialog; after OK the values, the module's hot-water temperature (when above the cold) and the
// records.
int editWassererwaermer(Wassererwaermer& heater, ui::CWnd* parent);
