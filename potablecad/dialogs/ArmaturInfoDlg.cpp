/*
 * Shows one version of a fitting with its sizes, presettings, chart and data. OnInitDialog fills
 * the size list, then the presettings of the first size, then the chart and the texts; a new size
 * repeats the last three steps, while a new presetting repeats only chart and texts. The model's
 * art, returned by kind(), decides which valve class is expected and which curve is drawn. List
 * items carry pointers to the objects behind them, so these must stay alive while the dialog is
 * open.
 */
#include "ArmaturInfoDlg.h"

#include "ArmaturCombos.h"
#include "DruckverlustChart.h"
#include "Format.h"
#include "MarvekLib.h"
#include "ModuleObjects.h"
#include "ModulePaths.h"
#include "NetModelHooks.h"
#include "PrintDiagramBtn.h"
#include "StrangventilDlg.h"
#include "chartkit/ChartCtrl.h"
#include "mvkArmaturenContainer.h"
#include "ui/Dialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

CArmaturInfoDlg::CArmaturInfoDlg(ui::CWnd* parent)
    : CDllDialog(IDD, parent), chart_(std::make_unique<CChartCtrl>()) {}

CArmaturInfoDlg::~CArmaturInfoDlg() = default;

int CArmaturInfoDlg::kind() const {
  // The result is -1 when no version is set or its owner is not a model; callers treat that like
  // any art other than 0 and 1.
  const auto* model = ausfuehrung ? dynamic_cast<const mvkArmaturenModell*>(ausfuehrung->owner) : nullptr;
  return model ? model->art : -1;
}

const mvkArmatur* CArmaturInfoDlg::selectedValve() const {
  if (!dnList_.m_hWnd) return nullptr;
  const int item = dnList_.GetCurSel();
  return item < 0 ? nullptr : static_cast<const mvkArmatur*>(dnList_.GetItemDataPtr(item));
}

ui::BOOL CArmaturInfoDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  // Ending here leaves both lists unattached. selectedValve() copes with that by testing m_hWnd,
  // and WindowProc tests ausfuehrung before it handles a selection.
  if (!ausfuehrung) {
    EndDialog(ui::IDCANCEL);
    return ui::TRUE;
  }
  dnList_.SubclassDlgItem(kDnList, this);
  presettings_.SubclassDlgItem(kPresettings, this);
  fillDnCombo(*ausfuehrung, &dnList_);
  const int count = dnList_.GetCount();
  dnList_.SetCurSel(count > 0 ? 0 : -1);
  // A single size leaves nothing to choose, so the list is then disabled.
  dnList_.EnableWindow(count > 1);
  fillPresettingList();
  // The chart has to be set up for its kind before drawChart() fills it. Any other kind gets no
  // setup, and drawChart() draws nothing for it.
  if (kind() == 1)
    prepareKennlinieChart(this, chart_.get());
  else if (kind() == 0)
    prepareKennlinieChartDirect(this, chart_.get());
  drawChart();
  printButton_ = std::make_unique<CPrintDiagramBtn>();
  printButton_->CreateOnDialog(this, chart_.get(), kPrintPlace);
  updateTexts();
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CArmaturInfoDlg::fillPresettingList() {
  const mvkArmatur* valve = selectedValve();
  if (!valve || !dynamic_cast<const mvkArmaturenModell*>(ausfuehrung->owner)) return;
  const int art = kind();
  // The reset comes before the test of the kind, so a kind without presettings ends up with an
  // empty list.
  presettings_.ResetContent();
  if (art != 0 && art != 1) return;
  presettings_.SetItemData(presettings_.AddString(langText("alle")), 0);
  if (const auto* tstrv = art == 1 ? dynamic_cast<const mvkArmaturTSTRV*>(valve) : nullptr)
    fillSollwertCombo(*tstrv, &presettings_, false, false);
  else if (const auto* dross = art == 0 ? dynamic_cast<const mvkArmaturDross*>(valve) : nullptr)
    fillEinstellungCombo(*dross, &presettings_, false, false);
  presettings_.SetCurSel(0);
}

void CArmaturInfoDlg::drawChart() {
  const mvkArmatur* valve = selectedValve();
  if (!valve) return;
  const int item = presettings_.m_hWnd ? presettings_.GetCurSel() : -1;
  const void* data = item > 0 ? presettings_.GetItemDataPtr(item) : nullptr;
  if (const auto* dross = kind() == 0 ? dynamic_cast<const mvkArmaturDross*>(valve) : nullptr) {
    // The item data is a string for kind 0 but an mvkTSTRVEinstellung for kind 1. The casts must
    // match what fillPresettingList() stored, and both methods therefore branch on kind() and the
    // valve class. A string "2.5" gives kv = 2.5.
    const double kv = data ? std::strtod(static_cast<const std::string*>(data)->c_str(), nullptr) : 0;
    CZStrangventilDlg::drawDruckverlustKennlinie(chart_.get(), dross, kv);
  } else if (const auto* tstrv = kind() == 1 ? dynamic_cast<const mvkArmaturTSTRV*>(valve) : nullptr) {
    const double sollwert = data ? static_cast<const mvkTSTRVEinstellung*>(data)->sollwert : 0;
    CZStrangventilDlg::drawRegelventilKennlinie(chart_.get(), tstrv, sollwert, 0);
  }
}

void CArmaturInfoDlg::updateTexts() {
  const std::string unknown = langText("Unbekannt");
  const auto* model = dynamic_cast<const mvkArmaturenModell*>(ausfuehrung->owner);
  const auto* manufacturer = model ? dynamic_cast<const mvkArmaturenHersteller*>(model->owner) : nullptr;
  const std::string manufacturerName = manufacturer ? manufacturer->name : unknown;
  const std::string modelName = model ? model->name : unknown;
  SetDlgItemText(kManufacturer, manufacturerName);
  SetDlgItemText(kModel, modelName);
  SetDlgItemText(kVersion, ausfuehrung->name);
  chartTextInfo() = langText("Hersteller:") + " " + manufacturerName + langText("Modell:") + " " + modelName +
                    langText("Ausführung:") + " " + ausfuehrung->name;
  const mvkArmatur* valve = selectedValve();
  std::string disinfection;
  if (kind() == 1) {
    const auto* tstrv = dynamic_cast<const mvkArmaturTSTRV*>(valve);
    // A version without valves has nothing to tell about disinfection.
    if (tstrv && tstrv->hasKvThermisch() && !tstrv->einstellungen.empty())
      disinfection = formatLangText("mit th. Desinfektion (kv = %.3f %s)",
                                    tstrv->einstellungen.front()->kvThermisch, getUnitText("m³/h"));
    else if (tstrv)
      disinfection = langText("ohne th. Desinfektion");
  }
  SetDlgItemText(kDisinfection, disinfection);
  SetDlgItemText(kArticle, valve ? valve->artikelNummer : std::string());
  SetDlgItemText(kKvs, CStringFormat("%.3f", valve ? valve->kvs : 0));
}

ui::LRESULT CArmaturInfoDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND && ui::HIWORD(wParam) == ui::CBN_SELCHANGE && ausfuehrung) {
    const int id = ui::LOWORD(wParam);
    if (id == kDnList) {
      UpdateData(ui::TRUE);
      // The presettings belong to the selected size, so they are refilled before the chart reads
      // their selection.
      if (dnList_.GetCurSel() >= 0) {
        fillPresettingList();
        drawChart();
        updateTexts();
      }
      UpdateData(ui::FALSE);
      return 0;
    }
    if (id == kPresettings) {
      UpdateData(ui::TRUE);
      if (presettings_.GetCurSel() >= 0) {
        drawChart();
        updateTexts();
      }
      UpdateData(ui::FALSE);
      return 0;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}
