#pragma once
// The hydrant dialog: height, calculation mode and the own minimum flow pressure, flow and nominal size
// (shown bold when given, else the fixture's in the normal font).

#include "ComponentDialogs.h"
#include "DllDialog.h"
#include "Verbraucher.h"

#include <string>

class Hydrant;

class CHydrantDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 20171,
    kHeightCaption = 21181,
    kCaptureHint = 21090,
    kHeightFromDrawing = 21101,
    kHeightFromDrawingAlways = 21100,
    kHeightGiven = 21099,
    kHeight = 21098,
    kModePressure = 21146,
    kModeBoth = 21147,
    kModeNone = 21148,
    kPressure = 21092,
    kPressureUnit = 21150,
    kFlow = 21135,
    kDn = 30020,
    kReset = 21255
  };

  CHydrantDlg(Hydrant* hydrant, ui::CWnd* parent);

  Hydrant* hydrant;
  std::string heightCaption;
  std::string captureHint;
  int heightMode = -1;  // 0 from the drawing when heights are on, 1 from the drawing, 2 given
  float height = 0;     // m
  int calcMode = 1;
  float ownPressure = -1;  // Pa
  float ownFlow = -1;      // m³/s
  int ownDn = -1;
  FixtureData fixture;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void UpdateControls();
  // The buttons and the height field.
  void OnHeightFromDrawing();
  void OnHeightFromDrawingAlways();
  void OnHeightEdited();
  void OnResetToMasterData();

 private:
  void Refresh();
  ComponentDialogFonts fonts_;
  // The values the fields show: pressure in the display unit, flow in l/s.
  float shownPressure_ = 0;
  float shownFlow_ = 0;
  int shownDn_ = 0;
};

// The hydrant's dialog with its height part; after OK the values and the records.
int editHydrant(Hydrant& hydrant, ui::CWnd* parent);
