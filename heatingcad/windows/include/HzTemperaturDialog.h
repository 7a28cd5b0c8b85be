#pragma once
// The question what becomes of the mass flows when the design temperatures or the medium of a
// captured network change: 0 they stay, 1 they are recalculated (the captured consumers' and strand
// outlets' mass flows go to 0).

#include "DllDialog.h"

class CTemperaturDialog : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 233,
    kOption = 1446,  // two radio buttons from here
  };
  enum : unsigned { kQuestion = 15223 };

  explicit CTemperaturDialog(ui::CWnd* parent = nullptr) : CDllDialog(IDD, parent) {}

  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;

  int option = 0;
};

// The dialog over the parent (the main window when none): 1 on OK, the option in the settings'
// temperatureChoice; 2 otherwise.
int runHzTemperaturDialog(ui::CWnd* parent);
