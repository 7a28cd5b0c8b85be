#pragma once
// The valve choice of the preselection data base: manufacturer, type and version of the loaded valve
// files, of one valve kind or of all kinds.

#include "DllDialog.h"
#include "VentilDatenbank.h"
#include "ui/Controls.h"

#include <string>
#include <vector>

class CVentilWahlDialog : public CDllDialog {
 public:
  enum : int {
    IDD = 27160,
    kManufacturers = 1240,
    kTypes = 1197,
    kVersions = 1238,
    kSelection = 1213,
    kInformation = 1084
  };
  using Liste = std::vector<std::unique_ptr<VentilHersteller>>;

  CVentilWahlDialog(VentilDatenbank& data, VentilDaten* record, ui::CWnd* parent = nullptr);

  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  VentilDaten* record;  // the caller's
  bool allKinds = false;
  const Liste* single = nullptr;       // the kind's list when not all kinds
  const Liste* lists[4] = {};          // all kinds: the lists of kinds 0-3
  bool automaticStrandValves = false;  // the single list is the kind-3 list

 private:
  void manufacturerChosen();
  void typeChosen();
  void versionChosen();
  void showInformation();
  // The entry of a list: the selected one, or the only one when none is selected; empty when neither.
  std::string entry(int listId) const;
  void enableChoice(bool enable);

  VentilDatenbank& data_;
  ui::CListBox manufacturers_, types_, versions_;
};

// The windows' valve choice (setHzVentilWahlDialog): the dialog for the kind's lists.
int runHzVentilWahl(VentilDatenbank& data, VentilDaten& working, int kind, ui::CWnd* parent);
