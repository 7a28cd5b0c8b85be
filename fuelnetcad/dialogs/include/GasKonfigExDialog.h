#pragma once
// The gas module's configuration dialog: the calculation settings of one network (method, friction
// law, units shown, switches and the gas) on the calculation page of the expanding configuration
// dialog, with the gas properties table behind its gas button.

#include "ExpandingDialog.h"
#include "GasEinstellungen.h"
#include "RollDlg.h"

#include "gfx/Objects.h"
#include "ui/Controls.h"
#include "ui/WindowQuery.h"

namespace ui {
class CWnd;
}

namespace fuelnet {

class mvkGasNetContainer;

// The calculation page (template 27250): it edits its own record, which the dialog's runner copies.
class GasKonfigBerechnungDialog : public mvkBauteilSubDialog {
 public:
  enum : int {
    IDD = 27250,
    kVerfahren = 30145,
    kLeistungAnzeige = 30142,
    kDruckverlustAnzeige = 30143,
    kEinzelwiderstandAnzeige = 30144,
    kLambda0 = 21045,  // 21045 to 21047: friction law 0 to 2
    kRecalcEdit = 21030,
    kRecalcMat = 21052,
    kGsAbgleich = 21053,
    kSchwereDruck = 21054,
    kWmaxPruefen = 21055,
    kKinDruck = 21056,
    kZulDruckverlust = 30093,
    kWmax = 30094,
    kHoehenlage = 30099,
    kDichte = 30096,
    kViskositaet = 30097,
    kHeizwert = 30095,
    kFluid = 30098,
    kHeizwertText = 30344,
    kDichteText = 30345,
    kHoehenlageText = 30391,
    kViskositaetText = 30393,
    kViskositaetEinheit = 30394,
    kStoffwerte = 30367,
    kPfeil = 30368,
    kVerborgen = 30390,
  };

  explicit GasKonfigBerechnungDialog(ui::CWnd* parent = nullptr);
  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::BOOL OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // Starts with the initial values of the installation's region.
  GasEinstellungen record;

 private:
  void fillCombos();
  // The enabling, read-only states and captions of the record's method.
  void presentMethod();
  void OnVerfahren();
  void OnStoffwerte();
  // Controls to record and back; the enabling follows.
  void transfer();

  ui::CComboBox verfahren_;
  ui::CComboBox anzeigen_[3];
  ui::CButton bildButtons_[2];
  gfx::Bitmap bilder_[2];
  ui::CToolTipCtrl tips_;
  bool transferring_ = false;
};

// The configuration dialog with the calculation page as its one section.
class GasKonfigExDialog : public mvkKonfigExDialog {
 public:
  explicit GasKonfigExDialog(ui::CWnd* parent = nullptr);
  ui::BOOL OnInitDialog() override;
  void OnOK() override;

  GasKonfigBerechnungDialog berechnung;
};

// Runs the dialog on the container's settings (the main window as parent when none is given); the
// dialog's result, 1 = OK (settings taken over); otherwise the container's settings stay as they were.
int runGasKonfigDialog(mvkGasNetContainer& container, ui::CWnd* parent);

}  // namespace fuelnet
