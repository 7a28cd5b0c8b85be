#pragma once
// The base of the dialogs that draw a valve's characteristic curve: the sizing list, the chart over
// placeholder 1015 and its print button over 30116, the data mode as a group of three radio buttons.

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
  enum : ui::UINT { kSizing = 30066, kPrintPlace = 30116 };

  CArmaturKennlinieDlg(ui::UINT templateId, ui::CWnd* parent);
  ~CArmaturKennlinieDlg() override;

  KennlinienDaten curve;  // the curve last drawn

 protected:
  // A chosen size the series lacks, or a negative one, becomes 0; the list shows the series (when it has
  // entries) with the chosen size selected.
  void initSizing(const CArmaturListe& series, int& chosenDn);
  int selectedSize(int chosenDn) const;
  // The chart and its print button with the component's position as the print caption.
  void setupChart(const mvkNetBauteil& component);
  // Draws the curve with the operating point at the flow (m³/h).
  void drawCurve(double flow);
  // The index of the checked button of the group (the given one when none is), or checks the index.
  void exchangeMode(ui::CDataExchange* dx, const int (&buttons)[3], int& mode);
  void setReadOnly(int id, bool readOnly);

 private:
  ui::CComboBox sizing_;
  std::unique_ptr<CChartCtrl> chart_;
  std::unique_ptr<CPrintDiagramBtn> printButton_;
};
