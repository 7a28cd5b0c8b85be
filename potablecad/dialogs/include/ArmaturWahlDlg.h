#pragma once
// The valve choice: one version of one kind picked from a valve catalogue by manufacturer, model and
// version, with the manufacturer's picture.

#include "DllDialog.h"
#include "ui/Controls.h"

#include <memory>
#include <string>

class CmvkImageWnd;
class mvkArmaturenAusf;
class mvkArmaturenContainer;

class CArmaturWahlDlg : public CDllDialog {
 public:
  enum : int {
    IDD = 30052,
    kModels = 21197,
    kVersions = 21238,
    kManufacturers = 21240,
    kSelection = 21213,
    kPicture = 21029,
    kInformation = 21084
  };

  explicit CArmaturWahlDlg(ui::CWnd* parent);
  ~CArmaturWahlDlg() override;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  std::string hersteller, modell, ausfuehrung;  // preset by the caller; the choice on IDOK
  mvkArmaturenAusf* gewaehlt = nullptr;         // the chosen version on IDOK
  std::string selectionText;
  int kind = -1;
  mvkArmaturenContainer* katalog = nullptr;  // not owned

 private:
  void OnManufacturerChanged();
  void OnModelChanged();
  void OnVersionChanged();
  void OnInformation();
  void updateSelectionText();
  void updatePicture();
  void updateButtons();
  void enableChoice(bool enable);
  // The item data of a list's selection; null without one.
  void* selected(int listId) const;

  std::unique_ptr<CmvkImageWnd> picture_;
  bool exchanging_ = false;
};

// Runs the choice on the catalogue for the kind with the names as preset: 1 on OK with the names and
// version chosen, else 2 (the version null).
int chooseArmatur(mvkArmaturenContainer* katalog, ui::CWnd* parent, std::string& hersteller,
                  std::string& modell, std::string& ausfuehrung, mvkArmaturenAusf*& gewaehlt, int kind);
