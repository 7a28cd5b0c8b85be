#pragma once
// The draw-off point dialog: peak-flow mode, own flows, minimum flow pressure and nominal size (each
// shown as the value that applies, bold when given), height, flush quantity and a flushing point's
// flush volumes.

#include "ComponentDialogs.h"
#include "DllDialog.h"
#include "Verbraucher.h"
#include "skinkit/DesktopButton.h"

#include <memory>
#include <string>

class mvkToolTipCtrl;

// The usage-time calculation: a usage time (s) and, when both flows are offered, the flow it runs at
// (checked: cold).
class CCalcDlg : public CDllDialog {
 public:
  enum : ui::UINT { IDD = 30073, kTime = 21092, kColdChoice = 30142 };
  explicit CCalcDlg(ui::CWnd* parent);
  double usageTime = 10.0;  // s
  int coldChoice = 1;
  bool choiceHidden = true;
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
};

class CVerbraucherDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 30078,
    kHelpId = 20151,
    kHeightCaption = 21181,
    kCaptureHint = 21090,
    kGroupCaption = 30109,
    kModeOff = 30161,
    kModeOn = 30162,
    kModeAuto = 30163,
    kColdContinuous = 21095,
    kWarmContinuous = 21096,
    kColdFlow = 21093,
    kWarmFlow = 21094,
    kPressure = 21092,
    kPressureUnit = 30042,
    kDn = 21102,
    kReset = 21255,
    kResetFlush = 21256,
    kHeightFromDrawing = 21101,
    kHeightFromDrawingAlways = 21100,
    kHeightGiven = 21099,
    kHeight = 21098,
    kFlushQuantity = 21103,
    kColdFlushVolume = 30156,
    kWarmFlushVolume = 21062,
    kCalculator = 21114,
    kVolumeList = 30141,
    kCalculatorBitmap = 26175
  };

  CVerbraucherDlg(Verbraucher* point, ui::CWnd* parent);
  ~CVerbraucherDlg() override;

  Verbraucher* point;
  std::string heightCaption;
  std::string captureHint;
  int heightMode = -1;
  float height = 0;  // m
  int peakFlowMode = -1;
  Verbraucher::OwnValues own;
  FixtureData fixture;
  float flushQuantity = 0;  // l
  float coldFlushVolume = 0;
  float warmFlushVolume = 0;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void UpdateControls();
  // A flush plate's volumes: the design volume, then the plate's steps (item data in litres).
  void FillVolumeList();
  // Turns a usage time into the flush quantity (the calculator button).
  void OnCalcFlushQuantity();
  // The other buttons, the height field and the volume list.
  void OnHeightFromDrawing();
  void OnHeightFromDrawingAlways();
  void OnHeightEdited();
  void OnSelchangeVolumeList();
  void OnResetToMasterData();
  void OnResetFlushVolumes();

  // The translated name of a fixture kind code ("WT", "DU", ...); "-" for others.
  static std::string getFixtureKindText(const std::string& code);

 private:
  void Refresh();
  float drawingHeight() const;
  ComponentDialogFonts fonts_;
  std::unique_ptr<mvkToolTipCtrl> toolTip_;
  CDesktopButton calculator_;
  // The values the fields show: flows in l/s, the pressure in the display unit.
  float shown_[4] = {};  // cold, warm summation; cold, warm continuous
  float shownPressure_ = 0;
  int shownDn_ = 0;
};

// The draw-off point's dialog with its height part; after OK the values and the records.
int editVerbraucher(Verbraucher& consumer, ui::CWnd* parent);
