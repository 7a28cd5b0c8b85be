#pragma once
// The pump's dialog: the head (calculated or entered), the body resistance as zeta or pressure loss,
// the volume flow of the last calculation.

#include "DllDialog.h"
#include "HzPumpe.h"

#include <string>

class CPumpeDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 27155,
    kModeZeta = 1184,
    kZeta = 1185,
    kModePressureLoss = 1188,
    kPressureLoss = 1189,
    kCalculatedHead = 1261,
    kHead = 1262,
    kFlow = 1263,
  };

  explicit CPumpeDlg(ui::CWnd* parent = nullptr) : CDllDialog(IDD, parent) {}

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  heating::Pumpe* pump = nullptr;  // not owned
  int mode = -1;
  std::string headText;
  float zeta = 0;
  float pressureLoss = 0;
  std::string flowText;
  int calculatedHead = 0;

 private:
  void showModeStates();
};

// The pump editor the windows install (setHzPumpEditor).
int editHzPump(heating::Pumpe& pump, heating::HzPumpDialogValues& values, ui::CWnd* parent);
