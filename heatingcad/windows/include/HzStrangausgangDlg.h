#pragma once
// The strand outlet's dialogs: the plain, linked and general outlets' (templates 27167, 30013, 30006)
// with heat output, mass flow, spread, losses, water content and the link to a strand inlet, which it
// can dissolve; and the panel-heating outlets' (30033) with the specific output of the circuit.

#include "BasePoint.h"
#include "DllDialog.h"
#include "HzStrangausgang.h"

#include <string>

// While a number is being typed (empty, ending in "." or ","; with trailingZero also a decimal ending
// in "0") nothing is recalculated.
bool hzOutletTypingPending(const std::string& text, bool trailingZero);
// Shows the dialog's values again; the edit being typed in (0: none) keeps its text and caret.
void hzOutletRefill(ui::CDialog& dialog, int typing);

class CHeizungsstrangausgangDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = heating::HzOutletDialogValues::kPlainTemplate,
    kStatus = 1045,
    kCircuits = 1052,
    kUnlink = 1062,
    kLink = 1063,
    kZeta = 1185,
    kPressureLoss = 1189,
    kMassFlow = 1206,
    kWaterContent = 1221,
    kMassFlowGiven = 1223,
    kHeatOutput = 1263,
    kSpread = 1264,
    kHeatOutputGiven = 1265,
    kPressureLossGiven = 1268,
    kZetaGiven = 1269,
    kDescription = 1402,
    kSpreadText = 1433,
    kSpecificOutput = 1479,
    kHidden = 1528,
  };

  explicit CHeizungsstrangausgangDlg(ui::CWnd* parent = nullptr, ui::UINT templateId = IDD);

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  bool arrowShown = false;
  mvkBasePoint3d arrowPoint;
  std::string linkHandleText;
  bool linkKnown = false;
  heating::Heizungsstrangeingang* linkedInletObject = nullptr;  // not owned
  heating::Heizungsstrangausgang* outlet = nullptr;             // not owned
  int givenQuantity = -1;
  int lossKind = -1;
  double pressureLoss = 0;
  double massFlow = 0;
  double heatOutput = 0;
  double zeta = 0;
  double waterContent = 0;
  double pipeInnerDiameter = 0;
  double pipeLength = 0;
  double pipeRoughness = 0;
  double specificOutput = 0;
  std::string linkStatus;
  std::string description;
  std::string circuitsText;
  bool switchTemplate = false;
  double supplyTemperature = 0;  // K
  double returnTemperature = 0;  // K
  double spread = 0;
  std::string spreadText;
  ui::UINT templateId = IDD;

 private:
  void checkLink();
  void dissolveLink();
  void showArrowAt(const mvkBasePoint3d& point);
  void showSpread();
  void pressureStep();
  void changed(int id);
  void refill(int typing = 0);

  bool refilling_ = false;
};

class CStrangausgangFHKDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = heating::HzOutletDialogValues::kPanelTemplate,
    kCircuits = 1052,
    kPressureLoss = 1189,
    kMassFlow = 1206,
    kWaterContent = 1221,
    kMassFlowGiven = 1223,
    kHeatOutput = 1263,
    kSpread = 1264,
    kHeatOutputGiven = 1265,
    kSpecificGiven = 1266,
    kDescription = 1402,
    kSpecificOutput = 1479,
  };

  explicit CStrangausgangFHKDlg(ui::CWnd* parent = nullptr) : CDllDialog(IDD, parent) {}

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  heating::Heizungsstrangausgang* outlet = nullptr;  // not owned
  int givenQuantity = 2;
  double pressureLoss = 0;
  double massFlow = 0;
  double heatOutput = 0;
  double specificOutput = 0;
  double waterContent = 0;
  std::string description;
  double supplyTemperature = 0;  // K
  double returnTemperature = 0;  // K
  double spread = 0;

 private:
  void recalculate(bool withSpread);
  void showStates();
  void refill(int typing = 0);

  bool refilling_ = false;
};

// The outlet editor the windows install (setHzOutletEditor): the dialog of the values' template.
int editHzOutlet(heating::Heizungsstrangausgang& outlet, heating::HzOutletDialogValues& values,
                 ui::CWnd* parent);
