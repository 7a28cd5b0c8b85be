#pragma once
// The calculation settings dialog: method, building type, cold-water temperature, pressure limits in
// the display unit, the five velocities, circulation, loss-coefficient and ejection-time options. It
// works on copies; the settings record is read when it starts and written on OK.

#include "DllDialog.h"
#include "ui/Controls.h"

#include <string>

class C1988ConfigDlg : public CDllDialog {
 public:
  enum : int {
    IDD = 26127,  // the help topic
    kLayout = 30077,
    kMethod = 21039,
    kBuildingType = 21006,
    kColdWater = 21013,
    kPMinTol = 21007,
    kMaxStatic = 21015,
    kVMax1 = 21009,
    kVMax2 = 21010,
    kVMax3 = 21011,
    kVMaxD = 21012,
    kVMaxFlex = 21014,
    kSurcharge = 21035,
    kMaxWithoutZirk = 21016,
    kMaxVolumeCold = 21042,
    kDimFalling = 21008,
    kConsiderNe = 21041,
    kRecalcMaterial = 21052,
    kPipesSingly = 21054,
    kRingMains = 21030,
    kManufacturerZeta = 21017,
    kCompareZeta = 21031,
    kEjectionCheck = 21032,
    kTestTemperature = 21036,
    kTestTime = 21040,
    kStandardVelocities = 30045
  };

  explicit C1988ConfigDlg(ui::CWnd* parent);
  ~C1988ConfigDlg() override;

  intptr_t DoModal() override;
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // The working values (pressures in Pa, the cold-water temperature in °C).
  int method = 0;
  int pressureUnit = 0;
  int buildingType = 1;
  double coldWater = 0;
  double pMinTol = 0;
  double maxStaticPressure = 0;
  double vMax1 = 0, vMax2 = 0, vMax3 = 0, vMaxD = 0, vMaxFlex = 0;
  double vZirk = 0.5;
  int surcharge = 0;
  double maxWithoutZirk = 3.0;
  double maxVolumeCold = 3.0;
  int dimFalling = 0;
  int considerNe = 1;
  int recalcMaterial = 1;
  int pipesSingly = 1;
  int ringMains = 0;
  int manufacturerZeta = 0;
  int compareZeta = 0;
  int ejectionCheck = 0;
  double testTemperature = 45.0;
  double testTime = 15.0;
  // Carried through without a control.
  int useHeights = 0, useLengths = 0;
  double heightFactor = 0, lengthFactor = 0;
  int btParameterChooseAll = 0;
  int inlinerZirkulation = 0;
  double searchRadius = 0;
  int marking = 0;

  void OnStandardVelocities();
  void OnMethodChanged();
  void OnBuildingTypeChanged();

 private:
  void fillMethodCombo();
  void fillBuildingTypes();
  void setVelocityLabels();
  void updateMethodControls();
  // The velocities of the method, shown.
  void applyStandardVelocities();
  // Takes the control values and, when asked or when that succeeded, shows them again.
  bool refresh(bool showAlways);

  ui::CComboBox methodCombo_;
  ui::CComboBox buildingCombo_;
  bool exchanging_ = false;
};

// The command of the calculation settings: runs the dialog; on OK the settings record is saved. The
// dialog's result.
intptr_t showCalcSettingsDialog(ui::CWnd* parent);
// Makes the desktop's settings command run the dialog.
void installCalcSettingsCommand();
