#pragma once
// The valve preselection of the preselection data base: the settings' lists of the valve types the
// automatic choice may use (radiator valves, return fittings, strand regulating valves), the limits
// the components size them by, the replace-existing switches and the VDI 3805 import. Two layouts:
// the strand-valve layout (the module's) and the full one.

#include "DllDialog.h"
#include "KeyListBox.h"

#include <string>
#include <vector>

class CVentilVorwahlDialog : public CDllDialog {
 public:
  enum : int {
    kFullLayout = 27159,
    kStrandLayout = 30081,
    kThkvModeFirst = 1418,
    kThkvModeSecond = 1419,
    kRlvList = 1090,
    kThkvList = 1234,
    kRlvOpen = 1394,
    kThkvAll = 1227,
    kRlvAll = 1231,
    kStrvAll = 1238,
    kThkvDpMin = 1236,
    kThkvDpMax = 1239,
    kThkvAuthorityMax = 1240,
    kThkvAuthorityMin = 1235,
    kAllValves = 1450,
    kStrvModeFirst = 1420,
    kStrvModeSecond = 1421,
    kStrvList = 1091,
    kStrvDpMax = 1243,
    kStrvDpMin = 1242,
    kStrvAuthorityMax = 1244,
    kStrvAuthorityMin = 1241,
    kAddThkv = 1224,
    kAddRlv = 1228,
    kAddStrv = 1232,
    kDeleteThkv = 1225,
    kDeleteRlv = 1229,
    kDeleteStrv = 1233,
    kInfoThkv = 1226,
    kInfoRlv = 1230,
    kInfoStrv = 1237,
    kImport = 1349
  };

  explicit CVentilVorwahlDialog(ui::CWnd* parent = nullptr);

  intptr_t DoModal() override;
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  ui::UINT templateId = kStrandLayout;  // kFullLayout before the run for the full layout
  int allValves = 0;
  int rlvAll = 0, rlvOpen = 0;
  int thkvAll = 0, thkvMode = 0, thkvDpMin = 0, thkvDpMax = 0;
  double thkvAuthorityMin = 0, thkvAuthorityMax = 0;
  int strvAll = 0, strvMode = 0, strvDpMin = 0, strvDpMax = 0;
  double strvAuthorityMin = 0, strvAuthorityMax = 0;

 private:
  // Per list: its control, valve kind, buttons and replace-existing switch.
  struct Side {
    int list, kind, add, remove, info, replaceBox;
    CKeyListBox box;
  };
  Side sides_[3] = {{kThkvList, 0, kAddThkv, kDeleteThkv, kInfoThkv, kThkvAll, {}},
                    {kRlvList, 1, kAddRlv, kDeleteRlv, kInfoRlv, kRlvAll, {}},
                    {kStrvList, 2, kAddStrv, kDeleteStrv, kInfoStrv, kStrvAll, {}}};

  void takeSettings();
  bool full() const { return templateId == kFullLayout; }
  int& replaceMember(int kind);
  Side* sideOfControl(int id);
  Side* focusedSide();
  void enableModes();
  void updateButtons(Side& side);
  void enableReplaceBox(Side& side);
  void add(Side& side);
  void remove(Side& side);
  void information(Side& side);
  void replaceSwitched(Side& side);
  void allValvesSwitched();
  void importValves();
  std::vector<std::string> entries(const Side& side) const;
};

// The module's valve preselection with the data base: the strand-valve layout, modal.
intptr_t runHzVentilVorwahl(ui::CWnd* parent);
