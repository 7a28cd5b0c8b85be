#pragma once
// The valve choice of the heating valve catalogue: one version picked by manufacturer, type and
// version, and the information on a version per nominal diameter.

#include "DllDialog.h"
#include "ui/Controls.h"

#include <string>

namespace heating {

class mvkArmatur;
class mvkArmaturenAusf;

class CArmaturWahlDlg : public CDllDialog {
 public:
  enum : int {
    IDD = 30043,
    kManufacturers = 1240,
    kTypes = 1197,
    kVersions = 1238,
    kSelection = 1213,
    kInformation = 1084
  };

  explicit CArmaturWahlDlg(ui::CWnd* parent = nullptr);

  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  std::string hersteller, modell, ausfuehrung;  // preset by the caller; the choice on IDOK
  mvkArmaturenAusf* gewaehlt = nullptr;         // the chosen version on IDOK
  int kind = -1;                                // the valve kind asked for
  int allValves = 0;

 private:
  void manufacturerChosen();
  void typeChosen();
  void update();
  void showInformation();
  bool offered(int typeKind) const;
  ui::CListBox manufacturers_, types_, versions_;
};

class CArmaturInfoDlg : public CDllDialog {
 public:
  enum : int {
    IDD = 30042,
    kSizes = 1099,
    kXp = 1100,
    kXpLabel = 1485,
    kXpLabel2 = 1486,
    kPresettings = 1241,
    kManufacturer = 1240,
    kType = 1197,
    kVersion = 1238,
    kOrderNumber = 1243,
    kKvs = 1186,
    kValueTitle = 1467,
    kValueUnit = 208
  };

  explicit CArmaturInfoDlg(ui::CWnd* parent = nullptr);

  ui::BOOL OnInitDialog() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  const mvkArmaturenAusf* ausfuehrung = nullptr;  // the version shown; none ends the dialog

 private:
  int kind() const;
  const mvkArmatur* selectedValve() const;
  void fillXp();
  void fillPresettings();
  void showTexts();
  ui::CComboBox sizes_, xp_;
  ui::CListBox presettings_;
};

// The valve choice of a kind preset with the names: 1 when the user confirmed a choice (the names and
// the version the chosen ones), else 2 (nothing changed, no version). The all-valves flag counts for
// every kind but 3. No parent: the main window.
int selectArmatur(ui::CWnd* parent, int allValves, std::string& hersteller, std::string& modell,
                  std::string& ausfuehrung, mvkArmaturenAusf*& gewaehlt, int kind);

}  // namespace heating
