#pragma once
// The data of one valve of the preselection data base: names, order number, the sizes it comes in,
// kvs and its presetting table.

#include "DllDialog.h"
#include "VentilDaten.h"
#include "ui/Controls.h"

class CVentilInfoDialog : public CDllDialog {
 public:
  enum : int {
    IDD = 27161,
    kSizes = 1099,
    kPresettings = 1241,
    kVersion = 1238,
    kOrderNumber = 1243,
    kManufacturer = 1240,
    kKvs = 1186,
    kType = 1197,
    kValueTitle = 1467,
    kValueUnit = 208
  };

  explicit CVentilInfoDialog(ui::CWnd* parent = nullptr);

  ui::BOOL OnInitDialog() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  VentilDaten* record = nullptr;  // the caller's; takes the chosen size, order number and table
  bool pressureTable = false;     // the presettings are differential pressures (mbar)

 private:
  void showRecord();
  void sizeChosen();
  ui::CComboBox sizes_;
  ui::CListBox presettings_;
};
