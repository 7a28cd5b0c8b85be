#pragma once
// The shut-off valve's dialog: zeta or kv (the user's own valves only), with the kv calculator
// (`CCalcDlg`: flow and pressure loss) behind the picture button.

#include "DllDialog.h"
#include "HzAbsperrventil.h"
#include "skinkit/DesktopButton.h"

#include <string>

class CCalcDlg : public CDllDialog {
 public:
  enum : ui::UINT { IDD = 30074, kFlow = 21092, kLoss = 1497 };
  explicit CCalcDlg(ui::CWnd* parent = nullptr) : CDllDialog(IDD, parent) {}
  void DoDataExchange(ui::CDataExchange* dx) override;
  float flow = 0;  // m³/h
  float loss = 0;  // Pa
};

class CAbsperrventilDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 27153,
    kZetaMode = 1184,
    kKvMode = 1183,
    kZeta = 1185,
    kKv = 1186,
    kCalculator = 1261
  };
  static constexpr ui::UINT kCalculatorBitmap = 26175;

  CAbsperrventilDlg(heating::Absperrventil& valve, heating::HzAbsperrWerte& values,
                    ui::CWnd* parent = nullptr);

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void updateEnabling();
  void runCalculator();
  heating::Absperrventil& valve_;
  heating::HzAbsperrWerte& values_;
  CDesktopButton calculator_;
};

// The shut-off valve's editor the windows install (setHzShutOffValveEditor).
int editHzShutOffValve(heating::Absperrventil& valve, heating::HzAbsperrWerte& values, ui::CWnd* parent);
