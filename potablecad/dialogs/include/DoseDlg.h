#pragma once
// The connection-box dialog: the loss coefficients of the box (or branch) and the through-way, and
// the installation kind, which takes effect on the block at once.

#include "ComponentDialogs.h"
#include "DllDialog.h"

class Dose;

class CDoseDlg : public CDllDialog {
 public:
  enum : ui::UINT { IDD = 20170, kZetaA = 30162, kZetaD = 21186, kReset = 21255, kKinds = 25220 };

  explicit CDoseDlg(ui::CWnd* parent = nullptr);

  Dose* box = nullptr;  // not owned
  ZetaWert zetaA;
  ZetaWert zetaD;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnCancel() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  ComponentDialogFonts fonts_;
  int openingKind_ = 0;
};

// The connection box's dialog: its two loss coefficients; after OK the values and the records.
int editDose(Dose& box, ui::CWnd* parent);
