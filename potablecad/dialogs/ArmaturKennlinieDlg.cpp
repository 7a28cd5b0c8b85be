#include "ArmaturKennlinieDlg.h"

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

void CArmaturKennlinieDlg::initSizing(const CArmaturListe& series, int& chosenDn) {
  sizing_.SubclassDlgItem(kSizing, this);
  if (series.entries.empty()) return;
  if (chosenDn < 0 || (chosenDn > 0 && !series.FindByDn(chosenDn))) chosenDn = 0;
  fillArmaturSizing(sizing_, series, chosenDn);
}

int CArmaturKennlinieDlg::selectedSize(int chosenDn) const {
  return selectedArmaturSize(sizing_, chosenDn);
}

void CArmaturKennlinieDlg::setupChart(const mvkNetBauteil& component) {
  prepareKennlinieChart(this, chart_.get());
  printButton_ = std::make_unique<CPrintDiagramBtn>();
  printButton_->CreateOnDialog(this, chart_.get(), kPrintPlace);
  chartTextInfo() = armaturChartCaption(component);
}

void CArmaturKennlinieDlg::drawCurve(double flow) {
  if (chart_->GetSafeHwnd()) fillDruckverlustKennlinie(chart_.get(), curve, KennlinienDaten(), flow / 3600, 0);
}

void CArmaturKennlinieDlg::exchangeMode(ui::CDataExchange* dx, const int (&buttons)[3], int& mode) {
  for (int i = 0; i < 3; ++i) {
    ui::CWnd* button = GetDlgItem(buttons[i]);
    if (!button) continue;
    if (!dx->m_bSaveAndValidate)
      button->SendMessage(ui::BM_SETCHECK, i == mode ? ui::BST_CHECKED : 0);
    else if (button->SendMessage(ui::BM_GETCHECK) == ui::BST_CHECKED)
      mode = i;
  }
}

void CArmaturKennlinieDlg::setReadOnly(int id, bool readOnly) {
  if (ui::CWnd* edit = GetDlgItem(id)) edit->SendMessage(ui::EM_SETREADONLY, readOnly ? 1 : 0);
}
