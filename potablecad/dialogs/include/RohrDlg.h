#pragma once
// The pipe dialog: its length, entered or measured, with its roughness and insulation shown.

#include "DllDialog.h"

#include <string>

class Rohr;

class CRohrDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 20152,
    kLength = 21176,
    kModeMeasured = 21175,  // mode 0
    kModeDrawn = 21174,     // mode 1
    kModeEntered = 21173,   // mode 2
    kRoughness = 21182,
    kInsulation = 209
  };

  CRohrDlg(ui::CWnd* parent, Rohr* pipe);

  Rohr* pipe;
  float length = 0;  // m
  int lengthMode = 0;
  std::string roughness;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  bool showingMeasured_ = false;  // the length field is being filled, not typed into
};

// The pipe dialog: its length and how it is taken; the records are written after OK.
int editRohr(Rohr& pipe, ui::CWnd* parent);
