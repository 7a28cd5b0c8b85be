#pragma once
// The base of the dialogs that draw a valve's characteristic curve: the sizing list, the chart over
// placeholder 1015 and its print button over 30116, the data mode as a group of three radio buttons
// (21044, 21045, 21043), the kv (21190) and zeta (21185) fields and the refresh button (21052).

#include "DllDialog.h"
#include "KennlinienDaten.h"
#include "ui/Controls.h"

#include <memory>
#include <string>

class CArmaturListe;
class CChartCtrl;
class CPrintDiagramBtn;
class mvkNetBauteil;

class CArmaturKennlinieDlg : public CDllDialog {
 public:
  enum : ui::UINT {
    kSizing = 30066,
    kPrintPlace = 30116,
    kKv = 21190,
    kZeta = 21185,
    kModeKv = 21044,
    kModeSeries = 21045,
    kModeZeta = 21043,
    kRefresh = 21052
  };

  CArmaturKennlinieDlg(ui::UINT templateId, ui::CWnd* parent);
  ~CArmaturKennlinieDlg() override;

  std::string title;
  int modus = 1;
  int nennweite = 0;
  KennlinienDaten curve;  // the curve last drawn

  // Without a component the dialog ends with IDCANCEL; else the title, the sizing list, the display,
  // the chart and its curve.
  ui::BOOL OnInitDialog() override;
  // A new line of the list takes its size; leaving the kv or zeta field, the refresh and the data-mode
  // buttons bring the display up to date.
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  virtual void UpdateDisplay() = 0;
  void OnSelchangeNennweite();

 protected:
  virtual mvkNetBauteil* component() const = 0;
  virtual const CArmaturListe& series() const = 0;
  virtual void UpdateChart() = 0;
  // A command the class handles itself; true when it did.
  virtual bool OnOwnCommand(int /*id*/, int /*code*/) { return false; }
  // Whether the series has kvs values from a catalogue (not "USER").
  bool catalogue() const;
  void exchangeMode(ui::CDataExchange* dx);
  // Draws the curve with the operating point at the flow (m³/h).
  void drawCurve(double flow);
  void setReadOnly(int id, bool readOnly);

 private:
  ui::CComboBox sizing_;
  std::unique_ptr<CChartCtrl> chart_;
  std::unique_ptr<CPrintDiagramBtn> printButton_;
};
