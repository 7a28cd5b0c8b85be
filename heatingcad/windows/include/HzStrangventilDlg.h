#pragma once
// The balancing valve's dialog: its flow, loss, valve, kvs, required kv and presetting, the automatic
// choice or a valve of the user's, and a fixed size.

#include "DllDialog.h"
#include "HzStrangventil.h"
#include "ui/Controls.h"

#include <string>

class CStrangventilDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 27166,
    kMassFlow = 1206,
    kLoss = 1261,
    kValve = 1213,
    kKvs = 1214,
    kKvRequired = 1215,
    kPresetting = 1216,
    kAutomatic = 1208,
    kFixedSize = 1209,
    kSizes = 1042,
    kChoose = 1207,
  };

  explicit CStrangventilDlg(heating::Strangventil& valve, ui::CWnd* parent = nullptr);

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  std::string massFlow, loss, valveText, kvsText, kvText, presetting;
  int automatic = 1;
  int fixedSize = 0;
  bool changed = false;

 private:
  void choose();
  void sizeChosen();
  heating::Strangventil& valve_;
  ui::CComboBox sizes_;
};

// The balancing valve's editor the windows install (setHzBalancingValveEditor).
int editHzBalancingValve(heating::Strangventil& valve, heating::HzStrangventilChoice& choice,
                         ui::CWnd* parent);
