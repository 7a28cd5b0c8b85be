#pragma once
// The fitting's dialog: its loss coefficient.

#include "DllDialog.h"
#include "HzFormstueck.h"

#include <string>

class CFormstueckDlg : public CDllDialog {
 public:
  enum : ui::UINT { IDD = 27158, kZeta = 1185 };

  explicit CFormstueckDlg(ui::CWnd* parent = nullptr) : CDllDialog(IDD, parent) {}

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;

  std::string title;
  double zeta = 0;
};

// The fitting editor the windows install (setHzFittingEditor).
int editHzFitting(heating::Formstueck& fitting, double& zeta, ui::CWnd* parent);
