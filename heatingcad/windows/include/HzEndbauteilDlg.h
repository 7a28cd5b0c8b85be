#pragma once
// The terminal component's dialogs: the plain fitting's size, the safety valve's pressure and size
// (checked as the user fixes them), the expansion vessel's inputs and results recalculated while the
// user types. Each shows the component's name, system key and third text.

#include "DllDialog.h"
#include "HzEndbauteil.h"
#include "ui/Controls.h"

#include <memory>
#include <string>

class CmvkImageWnd;

// What the three share: the component's texts (1161 also the title), each at most 255 characters.
class CHzTerminalDlg : public CDllDialog {
 public:
  enum : ui::UINT { kName = 1161, kSystemKey = 1000, kThirdText = 1528, kDn = 1527 };

  CHzTerminalDlg(ui::UINT templateId, heating::Endbauteil& component, ui::CWnd* parent);

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;

  heating::HzTerminalTexts texts;

 protected:
  // Controls made ready before the values are first shown.
  virtual void prepareControls() {}
  // Title, states and values shown.
  virtual void showValues();
  // Takes the values in: whether that worked.
  bool takeValues() { return UpdateData(ui::TRUE) != 0; }
  heating::Endbauteil& component_;
};

class CSubAbschlussDlg : public CHzTerminalDlg {
 public:
  enum : ui::UINT { IDD = 30076 };
  CSubAbschlussDlg(heating::Endbauteil& component, ui::CWnd* parent);
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  int16_t dn = 0;
};

class CSubSicherheitsVentilDlg : public CHzTerminalDlg {
 public:
  enum : ui::UINT {
    IDD = 30078,
    kFixedPressure = 1531,
    kFixedDn = 1532,
    kResponsePressure = 21092,
    kStaticHeight = 1177,
    kHeatOutput = 1178
  };
  CSubSicherheitsVentilDlg(heating::Endbauteil& component, ui::CWnd* parent);
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  void showValues() override;

 private:
  heating::CSubSicherheitsventil& valve_;
};

class CSubAusdehnungsgefaessDlg : public CHzTerminalDlg {
 public:
  enum : ui::UINT {
    IDD = 30077,
    kVolumeByUser = 8574,
    kHeightByUser = 8577,
    kTemperatureByUser = 8575,
    kPrePressureByUser = 1529,
    kCheckVolume = 1530,
    kVolume = 8519,
    kHeight = 1177,
    kTemperature = 8567,
    kPrePressure = 8572,
    kNominalVolume = 8570,
    kMaxTemperature = 8571,
    kResponsePressure = 8528,
    kWaterSeal = 8569,
    kExpansionVolume = 8568,
    kFillTemperature = 8525,
    kStaticPressureLine = 8565,
    kInitialPressureLine = 8562,
    kFinalPressureLine = 8560,
    kResponsePressureLine = 8558,
    kPrePressureLine = 8564,
    kMessage = 8576,
    kPicture = 8556,
  };
  CSubAusdehnungsgefaessDlg(heating::Endbauteil& component, ui::CWnd* parent);
  ~CSubAusdehnungsgefaessDlg() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::BOOL PreTranslateMessage(ui::MSG* msg) override;

 protected:
  void prepareControls() override;
  void showValues() override;

 private:
  void recalculate();
  heating::CSubAusdehnungsgefaess& vessel_;
  ui::CComboBox volumes_;
  std::unique_ptr<CmvkImageWnd> picture_;
};

// The editors the windows install (setHzTerminalEditors).
int editHzTerminal(heating::Endbauteil& component, heating::HzTerminalTexts& texts, ui::CWnd* parent);
int editHzSafetyValve(heating::Endbauteil& component, heating::HzTerminalTexts& texts, ui::CWnd* parent);
int editHzVessel(heating::Endbauteil& component, heating::HzTerminalTexts& texts, ui::CWnd* parent);
