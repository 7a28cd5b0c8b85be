#pragma once
// The dialog of a circulation pump: its curves against the network characteristics of regular
// operation and thermal disinfection, the choice of a catalogue pump or the neutral pump, a speed curve
// or controlled operation with a set head, and the head of the neutral pump by hand or by calculation.

#include "DllDialog.h"
#include "KennlinienDaten.h"
#include "Pumpe.h"
#include "PumpenKatalog.h"

#include <memory>

class CChartCtrl;
class CDesktopButton;
class CPrintDiagramBtn;
class mvkToolTipCtrl;
namespace ui {
class CListBox;
class CSliderCtrl;
}  // namespace ui

class CZPumpeDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 30048,
    kAutomatic = 21114,
    kHead = 21112,
    kFlow = 30080,
    kControlled = 21052,
    kConstantPressure = 21043,
    kProportionalPressure = 21044,
    kUseCurve = 21053,
    kCurveList = 30075,
    kSetHead = 30073,
    kChoosePump = 30072,
    kRemovePump = 21255,
    kHeadText = 30112,
    kInfo = 209,
    kChart = 1015,
    kPrintPlace = 30116
  };

  explicit CZPumpeDlg(ui::CWnd* parent = nullptr);
  ~CZPumpeDlg() override;

  Pumpe* pump = nullptr;  // the component being edited; not owned, may be null
  KennlinienDaten disinfection;
  KennlinienDaten regular;
  double flow = 0;          // m³/h
  double headGiven = 0;     // m
  double headComputed = 0;  // m
  int automatic = 1;
  mvkPumpenKatalog catalogue;  // at most the assigned pump; empty for the neutral pump
  PumpenEinstellung setting;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // The assigned pump; null for the neutral pump.
  mvkPumpe* assignedPump() const { return catalogue.getFirstPump(); }
  CChartCtrl* getChart() const { return chart.get(); }

  void UpdateControls();
  void FillCurveList();
  void RefreshInfo();
  void RefreshChart();

 private:
  // Descriptions, enabling, chart and the values shown again.
  void Refresh();
  void OnUseCurve();
  void OnChoosePump();
  int sliderPosition() const;

  std::unique_ptr<CChartCtrl> chart;
  std::unique_ptr<CPrintDiagramBtn> printButton;
  std::unique_ptr<ui::CListBox> curveList;
  std::unique_ptr<ui::CSliderCtrl> slider;
  std::unique_ptr<mvkToolTipCtrl> toolTip;
  std::unique_ptr<CDesktopButton> chooseButton;
  std::unique_ptr<CDesktopButton> removeButton;
};

// The circulation pump's dialog: head, operating setting, catalogue pump and hand-entry mark; after OK
// the values and the records.
int editCirculationPump(Pumpe& pump, ui::CWnd* parent);
