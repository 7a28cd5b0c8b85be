#pragma once
// The table of fuel gases: one grid row per gas (name, norm calorific value, norm density, kinematic
// viscosity), rows added, edited and deleted in place, kept in "Stoffwerte.fld" on OK; the row current
// at OK is the chosen gas.

#include "DllDialog.h"
#include "GasStoffwerte.h"
#include "GridCtrl.h"

#include <string>
#include <vector>

struct NMGRIDCELL;

namespace fuelnet {

class GasStoffwerteDlg : public CDllDialog {
 public:
  enum : ui::UINT { IDD = 30043, kGrid = 1050 };

  explicit GasStoffwerteDlg(ui::CWnd* parent = nullptr);
  ~GasStoffwerteDlg() override;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnOK() override;

  // The file the table is read from and written to (the module's by default).
  std::string datei;
  std::vector<GasStoffwert> stoffwerte;
  CMvkGridCtrl grid;
  int aktuelleZeile = -1;
  // The record of the current row at OK; valid until the dialog goes.
  const GasStoffwert* gewaehlt = nullptr;

 private:
  void OnGridNotify(NMGRIDCELL& cell);
  void zelleLiefern(NMGRIDCELL& cell);
  void zelleSetzen(NMGRIDCELL& cell);
  bool alleVollstaendig() const;
};

}  // namespace fuelnet
