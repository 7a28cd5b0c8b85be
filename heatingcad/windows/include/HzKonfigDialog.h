#pragma once
// The heating module's configuration dialog: the calculation switches, the network's layers, the
// heating medium and the drawing objects to capture, on the module's settings object.

#include "DllDialog.h"

#include <string>

class CKonfigDialog : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 30080,
    kCalcParameters = 1009,
    kSymbolLayer = 1018,
    kAllObjects = 1019,
    kSupplyLayer = 1021,
    kSelectObjects = 1022,
    kRecalcMaterials = 1024,
    kDimFalling = 1029,
    kMedium = 1030,
    kReturnLayer = 1031,
    kArrowSettings = 1081,
    kVelocityConnection = 1383,
    kDpMaxRadiatorValve = 1384,
    kBalancing = 1421,
    kTextLayer = 21037,
    kHelp = 9,
    // The texts the dialog shows: the four layers in the order above, the objects to capture.
    kSymbolLayerText = 16510,
    kSupplyLayerText = 16511,
    kReturnLayerText = 16512,
    kTextLayerText = 16513,
    kStatusText = 16514,
  };
  // The module's strings of the status: no count, the count of objects.
  enum : unsigned { kNoObjectsText = 15006, kObjectsText = 15007 };

  explicit CKonfigDialog(ui::CWnd* parent = nullptr) : CDllDialog(IDD, parent) {}

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

  int recalcMaterials = 0;
  int dimFalling = 0;
  int balancing = 0;
  float velocityConnection = 0;   // m/s
  double dpMaxRadiatorValve = 0;  // Pa
  int chooseAll = 0;
  int heights = 0;
  int lengths = 0;
  float heightFactor = 0;
  float lengthFactor = 0;
  double searchRadius = 0;
  double minKv = 0;
  int markCritical = 0;  // MARKIEREN_HEIZUNG
  std::string layerTexts[4];
  std::string statusText;

 private:
  void FillLayerTexts();
  void BuildStatusText(bool countLayers);
  void OnCalcParameters();
  void OnAllObjects();
  void OnSelectObjects();
  void OnLayer(int kind);
  void OnMedium();
};

// The configuration command: the dialog over the parent (the main window when none) in the module's
// language; OK leaves the settings unsaved. The dialog's result.
intptr_t runHzKonfigDialog(ui::CWnd* parent);
