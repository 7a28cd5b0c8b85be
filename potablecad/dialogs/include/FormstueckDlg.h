#pragma once
// The fitting dialog: the loss coefficient or a constant pressure loss (display unit).

#include "ComponentDialogs.h"
#include "DllDialog.h"

#include <string>

class InlinerSystem;

class CFormstueckDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 20158,
    kInlinerText = 30036,
    kPressureLoss = 21189,
    kZetaChoice = 21184,
    kLossChoice = 21188,
    kZeta = 21185,
    kReset = 21255,
    kInlinerProfile = 21013
  };

  explicit CFormstueckDlg(ui::CWnd* parent = nullptr);

  std::string title;
  float pressureLoss = 0;  // display unit
  ZetaWert zeta;
  int lossChoice = 0;  // 0 loss coefficient, 1 constant pressure loss
  InlinerSystem* inlinerSection = nullptr;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void UpdateStates();
  void Refresh();
  ComponentDialogFonts fonts_;
};

class Formstueck;
// The fitting's dialog: pressure loss or loss coefficient; after OK the values and the records.
int editFormstueck(Formstueck& fitting, ui::CWnd* parent);
