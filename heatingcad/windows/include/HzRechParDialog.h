#pragma once
// The calculation parameters of the configuration dialog: sizing limits, surcharge, hydraulic
// balancing and how radiator valves are preset.

#include "DllDialog.h"

class CHeizungConfig;

// The presetting mode the dialogs show: 2 the best combination ("HZ_SEARCHCOMBINATION"), else
// "HZ_RLVOPEN" (1 the return fitting first, 0 the radiator valve first).
int hzPresettingMode(const CHeizungConfig& config);
// Mode 2 leaves "HZ_RLVOPEN" as it is.
void hzSetPresettingMode(CHeizungConfig& config, int mode);
// What follows every change of calculation settings: not saved, results no longer current.
void hzCalculationSettingsChanged(CHeizungConfig& config);

class CRechParDialog : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 27162,
    kBalancingLabel = 209,
    kVelocityOn = 1242,
    kPressureGradientOn = 1243,
    kVelocity = 1244,
    kSurcharge = 1245,
    kPressureGradient = 1249,
    kBalancing = 1421,
    kPresetting = 1472,  // three radio buttons from here
    kHelp = 9,
  };

  explicit CRechParDialog(ui::CWnd* parent = nullptr) : CDllDialog(IDD, parent) {}

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  int velocityOn = 0;
  int pressureGradientOn = 0;
  float velocity = 0;          // m/s
  float pressureGradient = 0;  // Pa/m
  int surcharge = 0;           // %
  int balancing = 1;
  int presetting = 0;
};

// Enables the controls that only matter with hydraulic balancing.
void hzEnableBalancingControls(ui::CWnd* dialog, bool balancing);
