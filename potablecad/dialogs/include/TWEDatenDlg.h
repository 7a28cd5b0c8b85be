#pragma once
// The water-heater data dialog: edits a TweDaten in place (dwelling types with their fixtures, N by
// hand, the span of Wz) and shows the results again after every change.

#include "DllDialog.h"
#include "GridCtrl.h"
#include "ui/Gdi.h"

class TweDaten;
class Wohnungstyp;
struct NMGRIDCELL;

class CTWEDatenDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    IDD = 30074,
    kDwellingGrid = 1001,
    kFixtureGrid = 1002,
    kDemandFigure = 1021,
    kSpanMinutes = 1024,
    kSumHeading = 209
  };

  explicit CTWEDatenDlg(ui::CWnd* parent = nullptr);
  ~CTWEDatenDlg() override;

  TweDaten* data = nullptr;         // not owned
  Wohnungstyp* selected = nullptr;  // the dwelling type the fixture grid shows
  CMvkGridCtrl dwellingGrid;
  CMvkGridCtrl fixtureGrid;

  ui::BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void OnDwellingNotify(NMGRIDCELL& cell);
  void OnFixtureNotify(NMGRIDCELL& cell);
  void SupplyDwelling(NMGRIDCELL& cell);
  void StoreDwelling(NMGRIDCELL& cell);
  void SupplyFixture(NMGRIDCELL& cell);
  void StoreFixture(NMGRIDCELL& cell);
  void Select(int row);
  // Recalculates and shows the values; the dwelling grid's rows are recounted unless the grid is
  // adding or removing one itself.
  void Refresh(bool recountDwellings);
  void ShowValues(bool recountDwellings);

  ui::CFont plainFont_;
  ui::CFont underlinedFont_;
  bool exchanging_ = false;
};

// The storage sizing of the heater's text in its dialog (without owner); the dialog's answer.
int editTweDaten(TweDaten& data);
