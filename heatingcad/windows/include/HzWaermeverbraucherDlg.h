#pragma once
// The heat consumer's dialog: room and product texts, dimensions, the given heat output or mass flow
// (the other derived while typing), loss coefficient or apparatus pressure loss, the fittings or the
// decentral pump, the connection set.

#include "DllDialog.h"
#include "HzWaermeverbraucher.h"

#include <string>

class CWaermeverbraucherDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 30045,
    kZetaRadio = 1184,
    kZeta = 1185,
    kApparatusRadio = 1188,
    kApparatusDp = 1189,
    kRoomName = 1193,
    kRoomTemperature = 1194,
    kDesignation = 1195,
    kModelName = 1196,
    kModelText = 1197,
    kHeight = 1200,
    kDepth = 1201,
    kLength = 1202,
    kSections = 1203,
    kHeatOutput = 1205,
    kMassFlow = 1206,
    kChooseValve = 1207,
    kValveAutomatic = 1208,
    kChooseReturn = 1209,
    kReturnAutomatic = 1210,
    kWithReturn = 1211,
    kRoomNumber = 1212,
    kValveText = 1213,
    kValveKvMax = 1214,
    kValveKv = 1215,
    kValveSetting = 1216,
    kReturnText = 1217,
    kReturnKvMax = 1218,
    kReturnKv = 1219,
    kReturnSetting = 1220,
    kWaterContent = 1221,
    kHeatOutputRadio = 1222,
    kMassFlowRadio = 1223,
    kSetInfo = 1400,
    kSpread = 1433,
    kValveRadio = 1487,
    kPumpRadio = 1488,
    kLabelMax = 1489,
    kLabelCurrent = 1490,
    kUnitMax = 1491,
    kUnitCurrent = 1492,
    kLabelSetting = 1493,
    kUnitSetting = 1494,
    kConnectionSet = 3,
    kHelp = 9,
  };

  CWaermeverbraucherDlg(heating::Waermeverbraucher& consumer, heating::HzConsumerDialogValues& values,
                        ui::CWnd* parent = nullptr);

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // Control states and the fittings' or pump's texts.
  void refresh();
  void massFlowChanged();
  void heatOutputChanged();
  void choosePump();
  // The valve (or return fitting) chosen from the valve data base.
  void chooseFitting(bool returnFitting);
  void chooseConnectionSet();

 private:
  double heatCapacity() const;
  void showSpread();
  heating::Waermeverbraucher& consumer_;
  heating::HzConsumerDialogValues& values_;
  double supplyTemperature_ = 0;
  double returnTemperature_ = 0;
  double spread_ = 0;
  bool updating_ = false;  // the dialog writes the fields itself
};

// The consumer editor the windows install (setHzConsumerEditor).
int editHzConsumer(heating::Waermeverbraucher& consumer, heating::HzConsumerDialogValues& values,
                   ui::CWnd* parent);
