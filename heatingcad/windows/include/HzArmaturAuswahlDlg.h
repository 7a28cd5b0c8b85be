#pragma once
// The valve preselection of the heating valve catalogue: per valve kind a grid of the preselected
// versions with add, remove and information, the all-valves switch, the replace-existing switches and
// the VDI 3805 import. The caller fills the copies and flags before the run and takes them on OK.

#include "DllDialog.h"
#include "GridCtrl.h"
#include "HzArmaturen.h"

#include <cstdint>

struct NMGRIDCELL;

namespace heating {

class CArmaturAuswahlDlg : public CDllDialog {
 public:
  enum : int { IDD = 254, kAllValves = 1450, kImport = 1349, kBalancing = 1421 };
  // Per valve kind 0-3: grid, add, remove, information, replace existing.
  struct KindControls {
    int grid, add, remove, info, replace;
  };
  static constexpr KindControls kControls[4] = {{1234, 1224, 1225, 1226, 1227},
                                                {1090, 1228, 1229, 1230, 1231},
                                                {1091, 1232, 1233, 1237, 1238},
                                                {1092, 1246, 1247, 1248, 1245}};

  explicit CArmaturAuswahlDlg(ui::CWnd* parent = nullptr);

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::BOOL PreTranslateMessage(ui::MSG* msg) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  void add(int kind);
  void remove(int kind);
  void information(int kind);

  mvkArmaturenContainer containers[4];  // the copies, by valve kind
  int allValves = 0;                    // "USE_ALLEVENTILE"
  int replaceExisting[4] = {};          // "HZ_THKVALL", "HZ_RLVALL", "HZ_STRVALL", "HZ_ASTRVALL"
  CMvkGridCtrl grids[4];

 private:
  int focusedKind() const;
  int kindOfControl(ui::HWND control) const;
  void refresh();
  void onGridNotify(int kind, NMGRIDCELL& cell);
  void allValvesSwitched();
  void importValves();
};

}  // namespace heating
