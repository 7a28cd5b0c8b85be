#pragma once
// The strand inlet's dialog: the strand's temperatures and water content, the results that reached the
// inlet, the linked outlet with the state of the link (template 30007), which it can dissolve, or the
// comment of an inlet that starts a network of its own (template 27168).

#include "BasePoint.h"
#include "DllDialog.h"
#include "HzStrangeingang.h"

#include <string>

class CHeizungsstrangeingangDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = heating::HzInletDialogValues::kUnlinkedTemplate,
    kLinkedIdd = heating::HzInletDialogValues::kLinkedTemplate,
    kStatus = 1045,
    kUnlink = 1062,
    kPressure = 1189,
    kMassFlow = 1206,
    kWaterContent = 1221,
    kSupply = 1245,
    kReturn = 1246,
    kHeatFlow = 1263,
    kOutletName = 1391,
    kComment = 1502,
  };

  explicit CHeizungsstrangeingangDlg(ui::CWnd* parent = nullptr, ui::UINT templateId = IDD);

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  bool arrowShown = false;
  mvkBasePoint3d arrowPoint;
  std::string linkHandle;
  bool linkValid = false;
  heating::mvkNetBauteil* linkedOutlet = nullptr;   // not owned
  heating::Heizungsstrangeingang* inlet = nullptr;  // not owned
  double supplyTemperature = 0;                     // °C
  double returnTemperature = 0;                     // °C
  double initialSupply = 0;
  double initialReturn = 0;
  std::string pressureText;
  std::string massFlowText;
  std::string heatFlowText;
  std::string outletName;
  std::string comment;
  std::string status;
  double waterContent = 0;
  int temperatureOption = 0;
  bool linkChanged = false;
  ui::UINT templateId = IDD;

 private:
  void checkLink();
  void dissolveLink();
  void showArrowAt(const mvkBasePoint3d& point);

  bool refreshing_ = false;
};

// The inlet editor the windows install (setHzInletEditor).
int editHzInlet(heating::Heizungsstrangeingang& inlet, heating::HzInletDialogValues& values,
                ui::CWnd* parent);
