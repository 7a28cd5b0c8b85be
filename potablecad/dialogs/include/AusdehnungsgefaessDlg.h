#pragma once
// The expansion-vessel dialog: response pressure, loss coefficient, automatic sizing or a chosen
// nominal volume from the standard sizes, the values at the vessel and the sizing result.

#include "Ausdehnungsgefaess.h"
#include "DllDialog.h"
#include "ImageWnd.h"

#include <string>

class CAusdehnungsgefaessDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 9003,
    kPicture = 8556,
    kResponsePressure = 8528,
    kZeta = 21185,
    kAutomatic = 21052,
    kNominalVolume = 8575,
    kResult = 209,
    kPressureText = 8562,
    kEndPressureText = 8560,
    kResponsePressureText = 8558,
    kPrePressureText = 8564,
    kPrePressure = 8572,
    kExpansionVolume = 8568,
    kStorageVolume = 8519,
    kPressure = 8574,
    kColdTemperature = 8525,
    kHotTemperature = 8567
  };

  explicit CAusdehnungsgefaessDlg(ui::CWnd* parent = nullptr);

  std::string title;
  GefaessBemessung values;
  double zeta = 0;
  std::string resultText;

  // The standard nominal volumes offered (l).
  static const int kStandardVolumes[21];

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void Reload();
  CmvkImageWnd picture_;
};

// The expansion vessel's dialog: its sizing and loss coefficient; after OK the values and the records.
int editAusdehnungsgefaess(Ausdehnungsgefaess& vessel, ui::CWnd* parent);
