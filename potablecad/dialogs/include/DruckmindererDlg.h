#pragma once
// The pressure reducer's dialogs: without a series the loss coefficient or the set pressure loss
// (20154); with one the type chosen automatically or by size, and the set pressure loss (30042).

#include "DllDialog.h"
#include "ui/Controls.h"

#include <string>

class Druckminderer;

class CDruckmindererDlg : public CDllDialog {
 public:
  enum : ui::UINT { IDD = 20154, kSetLoss = 21189, kZeta = 21185, kZetaChoice = 21184, kLossChoice = 21188 };

  explicit CDruckmindererDlg(ui::CWnd* parent);

  std::string title;
  float setLoss = 0;  // display unit
  float zeta = 0;
  int lossChoice = 0;  // 0 loss coefficient, 1 set pressure loss

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
};

class CDruckmindererArtDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 30042,
    kSetLoss = 21189,
    kSizing = 30066,
    kTypeText = 30069,
    kManufacturer = 21240,
    kEntryText = 30067
  };

  CDruckmindererArtDlg(Druckminderer* reducer, ui::CWnd* parent);

  std::string title;
  float setLoss = 0;  // display unit
  int nennweite = 0;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void ShowEntry();

  Druckminderer* reducer_;
  ui::CComboBox sizing_;
};

// The pressure reducer's dialog (the type dialog when it has a valve series); after OK the values and the
// records.
int editDruckminderer(Druckminderer& reducer, ui::CWnd* parent);
