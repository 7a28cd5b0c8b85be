/*
 * Runs the common part of dialogs that show the characteristic curve of a fitting. OnInitDialog
 * needs a component, then fills the size list, updates the display, prepares the chart and finally
 * draws into it. Later commands lead back to UpdateDisplay(), after OnOwnCommand() has had the
 * chance to take them.
 */
#include "ArmaturKennlinieDlg.h"

#include "ArmaturBauteil.h"
#include "ArmaturDlgSupport.h"
#include "ArmaturListe.h"
#include "DruckverlustChart.h"
#include "ModuleObjects.h"
#include "PrintDiagramBtn.h"
#include "chartkit/ChartCtrl.h"
#include "ui/Dialog.h"

CArmaturKennlinieDlg::CArmaturKennlinieDlg(ui::UINT templateId, ui::CWnd* parent)
    : CDllDialog(templateId, parent), chart_(std::make_unique<CChartCtrl>()) {}

CArmaturKennlinieDlg::~CArmaturKennlinieDlg() = default;

bool CArmaturKennlinieDlg::catalogue() const {
  return armaturHasCatalogue(series());
}

ui::BOOL CArmaturKennlinieDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  mvkNetBauteil* part = component();
  if (!part) {
    EndDialog(ui::IDCANCEL);
    return ui::TRUE;
  }
  SetWindowText(title);
  sizing_.SubclassDlgItem(kSizing, this);
  if (!series().entries.empty()) {
    // A negative size, or a positive one the series does not have, falls back to 0, the design
    // line. Zero itself needs no lookup.
    if (nennweite < 0 || (nennweite > 0 && !series().FindByDn(nennweite))) nennweite = 0;
    fillArmaturSizing(sizing_, series(), nennweite);
  }
  UpdateDisplay();
  prepareKennlinieChart(this, chart_.get());
  printButton_ = std::make_unique<CPrintDiagramBtn>();
  printButton_->CreateOnDialog(this, chart_.get(), kPrintPlace);
  chartTextInfo() = armaturChartCaption(*part);
  UpdateChart();
  return ui::TRUE;
}

// The sizing line chosen: its nominal size (or the design line's).
void CArmaturKennlinieDlg::OnSelchangeNennweite() {
  UpdateData(ui::TRUE);
  nennweite = selectedArmaturSize(sizing_, nennweite);
  UpdateDisplay();
}

ui::LRESULT CArmaturKennlinieDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // The base class handles the message first, and its result is returned whichever branch follows.
  const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
  if (message != ui::WM_COMMAND) return result;
  const int id = ui::LOWORD(wParam);
  const int code = ui::HIWORD(wParam);
  if (OnOwnCommand(id, code)) return result;
  if (id == kSizing && code == ui::CBN_SELCHANGE) {
    OnSelchangeNennweite();
  } else if ((id == kKv || id == kZeta) && code == ui::EN_KILLFOCUS) {
    UpdateDisplay();
  } else if ((id == kRefresh || id == kModeKv || id == kModeSeries || id == kModeZeta) &&
             code == ui::BN_CLICKED) {
    UpdateDisplay();
  }
  return result;
}

void CArmaturKennlinieDlg::drawCurve(double flow) {
  // Nothing is drawn before the chart has a window. The division turns a flow per hour into one
  // per second, so 3.6 is passed on as 0.001.
  if (chart_->GetSafeHwnd())
    fillDruckverlustKennlinie(chart_.get(), curve, KennlinienDaten(), flow / 3600, 0);
}

void CArmaturKennlinieDlg::exchangeMode(ui::CDataExchange* dx) {
  // The position in this array is the value of modus, so the order must not change. A button the
  // template lacks is skipped, and if none is checked, modus keeps its value.
  const int buttons[] = {kModeKv, kModeSeries, kModeZeta};
  for (int i = 0; i < 3; ++i) {
    ui::CWnd* button = GetDlgItem(buttons[i]);
    if (!button) continue;
    if (!dx->m_bSaveAndValidate)
      button->SendMessage(ui::BM_SETCHECK, i == modus ? ui::BST_CHECKED : 0);
    else if (button->SendMessage(ui::BM_GETCHECK) == ui::BST_CHECKED)
      modus = i;
  }
}

void CArmaturKennlinieDlg::setReadOnly(int id, bool readOnly) {
  if (ui::CWnd* edit = GetDlgItem(id)) edit->SendMessage(ui::EM_SETREADONLY, readOnly ? 1 : 0);
}
