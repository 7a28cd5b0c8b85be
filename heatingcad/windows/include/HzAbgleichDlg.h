#pragma once
// The balancing parameters: the calculation parameters and the bounds of radiator and balancing
// valves (by pressure difference or by authority); OK saves the settings to the drawing.

#include "DllDialog.h"

class CAbgleichDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 255,
    kThkvAuthorityMin = 1235,
    kThkvDpMin = 1236,
    kThkvDpMax = 1239,
    kThkvAuthorityMax = 1240,
    kStrvAuthorityMin = 1241,
    kStrvDpMin = 1242,
    kStrvDpMax = 1243,
    kStrvAuthorityMax = 1244,
    kPressureGradientOn = 1245,
    kVelocityOn = 1246,
    kVelocity = 1247,
    kSurcharge = 1248,
    kPressureGradient = 1249,
    kThkvByAuthority = 1418,  // mode 0
    kThkvByPressure = 1419,   // mode 1
    kStrvByAuthority = 1420,
    kStrvByPressure = 1421,
    kBalancing = 1422,
    kPresetting = 1472,
  };

  explicit CAbgleichDlg(ui::CWnd* parent = nullptr);

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  int thkvMode = 0;
  int thkvDpMin = 0, thkvDpMax = 0;
  double thkvAuthorityMin = 0, thkvAuthorityMax = 0;
  int strvMode = 0;
  int strvDpMin = 0, strvDpMax = 0;
  double strvAuthorityMin = 0, strvAuthorityMax = 0;
  int velocityOn = 0;
  int pressureGradientOn = 0;
  double velocity = 0;
  double pressureGradient = 0;
  int surcharge = 0;
  int balancing = 1;
  int presetting = 0;

 private:
  void showBoundModes();
};

// Runs the balancing parameters over the parent (the main window when none): IDOK or IDCANCEL.
int runHzBalancingParameters(ui::CWnd* parent);
