#pragma once
// The riser-outlet dialog: minimum flow pressure, flows, largest single flow, the height part, and the
// link to a riser inlet (validated on opening; its controls stay hidden).

#include "BasePoint.h"
#include "EndHeightDialog.h"

#include <string>

class Strangausgang;
class Strangeingang;
struct mvkBasePoint3d;

// Validates the outlet's stored link: the riser inlet when it is valid, else null; the status text the
// hidden status control shows.
Strangeingang* validateStrangausgangLink(Strangausgang& outlet, std::string& status);

class CStrangausgangDlg : public CEndHeightDialog {
 public:
  enum : ui::UINT {
    IDD = 20161,
    kMinFlowPressure = 21092,
    kColdFlow = 21093,
    kWarmFlow = 21094,
    kColdContinuousFlow = 21095,
    kWarmContinuousFlow = 21096,
    kLargestSingleFlow = 21102,
    kContinuousFlows = 21097,
    kLinkStatus = 21045,
    kInletList = 21130,
    kPickInlet = 21129
  };

  CStrangausgangDlg(Strangausgang& outlet, ui::CWnd* parent = nullptr);

  float minFlowPressure = 0;  // display unit
  float coldFlow = 0;         // l/s
  float warmFlow = 0;
  float coldContinuousFlow = 0;
  float warmContinuousFlow = 0;
  float largestSingleFlow = 0;
  int continuousFlows = 1;
  std::string linkStatus;
  // After OK: the handle to store and the validated inlet (null without one).
  std::string handleText;
  Strangeingang* validatedInlet = nullptr;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void updateReadOnly();
  // The hidden list of the inlets the outlet could be linked to, the validated one selected.
  void fillInletList();
  Strangausgang& outlet_;
};

// The zoom to a point with the arrow: an editor call, without an editor it changes nothing.
int zoomToPointWithArrow(const mvkBasePoint3d& point);

// The riser outlet's dialog (zoomed to the outlet); after OK the values, the records and, for a new link, the
// network starts.
int editStrangausgang(Strangausgang& outlet, ui::CWnd* parent);
