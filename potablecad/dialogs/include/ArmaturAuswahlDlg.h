#pragma once
// The riser-valve preselection of the drawing: the regulating and the thermostatic valve versions in
// two grids, with add, delete and information per grid, and the drawing's global riser-valve kind.

#include "DllDialog.h"
#include "GridCtrl.h"
#include "mvkArmaturenContainer.h"

#include <memory>
#include <vector>

class Strangventil;
class mvkToolTipCtrl;
struct NMGRIDCELL;

class CArmaturAuswahlDlg : public CDllDialog {
 public:
  enum : int {
    IDD = 254,
    kRegulatingGrid = 21091,
    kThermostaticGrid = 1092,
    kAddThermostatic = 1246,
    kDeleteThermostatic = 1247,
    kInfoThermostatic = 1248,
    kAddRegulating = 21232,
    kDeleteRegulating = 21233,
    kInfoRegulating = 21237,
    kRegulatingKind = 21238,
    kThermostaticKind = 1245
  };

  explicit CArmaturAuswahlDlg(ui::CWnd* parent);
  ~CArmaturAuswahlDlg() override;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::BOOL PreTranslateMessage(ui::MSG* msg) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  void setupGrids();
  void updateButtons();
  // Side 0 regulating, 1 thermostatic, -1 neither.
  void onAdd(int side);
  void onDelete(int side);
  void onInfo(int side);

  CMvkGridCtrl regulatingGrid;
  CMvkGridCtrl thermostaticGrid;
  std::vector<Strangventil*> strangventile;  // not owned
  int32_t globalKind = 0;                    // 0 none, 1 regulating, 2 thermostatic
  mvkArmaturenContainer regulating;          // the copy of "TW_STRV"
  mvkArmaturenContainer thermostatic;        // the copy of "TW_TSTRV"

 private:
  // The side of the control with the keyboard focus.
  int focusedSide() const;
  void onGridNotify(int side, NMGRIDCELL& cell);
  void recount();

  std::unique_ptr<mvkToolTipCtrl> toolTip_;
};

// The command of the riser-valve preselection: fills the catalogue, runs the dialog on copies of the
// drawing's two preselections and stores them on OK; the catalogue is emptied again.
intptr_t showValvePreselectionDialog(ui::CWnd* parent);
// Makes the desktop's preselection command run it.
void installValvePreselectionCommand();
