#pragma once
// The riser-valve dialog: kind, a series fixed at this valve or taken from the drawing's preselection,
// nominal diameter and presetting or set temperature, the values of the last circulation calculation
// and the chart of the valve's curves. It edits copies of the valve's selection and dimension records.

#include "DllDialog.h"
#include "RohrDimension.h"
#include "Strangventil.h"
#include "ui/Controls.h"

#include <memory>

class CChartCtrl;
class CDesktopButton;
class CPrintDiagramBtn;
class mvkArmatur;
class mvkArmaturDross;
class mvkArmaturTSTRV;
class mvkArmaturenAusf;
class mvkToolTipCtrl;

class CZStrangventilDlg : public CDllDialog {
 public:
  enum : int {
    IDD = 30054,
    kDnList = 21042,
    kPresettings = 30073,
    kRegulating = 21043,
    kThermostatic = 21044,
    kDnFixed = 21209,
    kPresetFixed = 21210,
    kFixSeries = 21207,
    kReleaseSeries = 21255,
    kInformation = 21084,
    kFlow = 21206,
    kPressureLoss = 21261,
    kTemperature = 21013,
    kSeries = 21213,
    kKvLast = 21214,
    kKvFirst = 21217,
    kPresetName = 21216,
    kKvRequired = 21215,
    kPresetValue = 21218,
    kChart = 1015,
    kPrintPlace = 30116
  };

  explicit CZStrangventilDlg(ui::CWnd* parent);
  ~CZStrangventilDlg() override;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  void refreshValues();
  void refreshChart();
  void fillDnList(const mvkArmaturenAusf* version);
  void fillPresettingList(const mvkArmatur* valve);
  // The two valve charts; without a valve only the titles.
  static void drawDruckverlustKennlinie(CChartCtrl* chart, const mvkArmaturDross* valve, double kv);
  static void drawRegelventilKennlinie(CChartCtrl* chart, const mvkArmaturTSTRV* valve, double sollwert,
                                       double istwert);

  Strangventil* component = nullptr;  // not owned
  StrangventilWahl wahl;              // the selection copy
  RohrDimension dimension;            // the dimension copy
  CChartCtrl* chart() const { return chart_.get(); }

 private:
  void OnFixSeries();
  void OnInformation();
  void OnDnChosen();
  void OnPresettingChosen();
  void OnDnFixedToggled();
  void OnPresettingFixedToggled();
  // The regulating valve's presetting: the one fixed here, else the component's preset value.
  double presetValue() const;
  // The presetting of the list's selection as the fixed one; false without a selection.
  bool takeSelectedPresetting();
  // Takes the controls, runs the change, shows the values again.
  template <typename Change>
  void handle(Change&& change);

  ui::CComboBox dnList_;
  ui::CComboBox presettings_;
  std::unique_ptr<mvkToolTipCtrl> toolTip_;
  std::unique_ptr<CDesktopButton> buttons_[3];
  std::unique_ptr<CChartCtrl> chart_;
  std::unique_ptr<CPrintDiagramBtn> printButton_;
  bool exchanging_ = false;
};

class Strangventil;
// The riser-valve dialog on copies of the selection and the valve size; taken back on OK.
int editStrangventil(Strangventil& valve, ui::CWnd* parent);
