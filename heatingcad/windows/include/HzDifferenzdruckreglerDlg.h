#pragma once
// The differential-pressure controller's dialog: setpoint, offset, kvs, required kv and design
// pressure, the product from the valve data base and its size; for a sensor the linked controller's
// values, read-only.

#include "DllDialog.h"
#include "HzDifferenzdruckregler.h"
#include "ui/Controls.h"

#include <string>

class CDifferenzdruckreglerDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 27410,
    kSetpoint = 1403,
    kDesignDp = 1396,
    kOffset = 1406,
    kKvs = 1404,
    kKvRequired = 1405,
    kProduct = 1213,
    kPresetting = 1216,
    kFixedSize = 1209,
    kSizes = 1042,
    kChoose = 1207,
    kRemove = 1255,
  };

  CDifferenzdruckreglerDlg(heating::Differenzdruckregler& controller, heating::HzReglerWerte& values,
                           ui::CWnd* parent = nullptr);

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  int fixedSize = 0;

 private:
  void takeFromController(bool withOffset);
  void fillSizes(bool enable);
  heating::Differenzdruckregler& controller_;
  heating::HzReglerWerte& values_;
  ui::CComboBox sizes_;
};

// The controller's editor the windows install (setHzPressureControllerEditor).
int editHzPressureController(heating::Differenzdruckregler& controller, heating::HzReglerWerte& values,
                             ui::CWnd* parent);
