/*
 * Edits a Filter, or a separator variant of it, and shows the pressure loss at the current flow.
 * UpdateDisplay is the centre: it reads the controls, finds the loss from the chosen series entry
 * or, without a series, from the typed values in typedLoss, and writes everything back. Both paths
 * scale the loss with the square of the flow. Selecting a size, leaving a number field or clicking
 * a check box runs it again. The results stay in the dialog until the callback in editFilter
 * copies them to the filter.
 */
#include "FilterDlg.h"

#include "ArmaturDlgSupport.h"
#include "ComponentDialogs.h"
#include "Filter.h"
#include "ModuleHelpers.h"
#include "ModulePaths.h"
#include "MvkSubStr.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "NumberExchange.h"
#include "PressureDisplay.h"
#include "Teilstrecke.h"
#include "ui/Dialog.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {
// Loss assumed at the current flow when pauschal is 1.
constexpr double kFilterDlgLumpSum = 20000;  // Pa
}  // namespace

CFilterDlg::CFilterDlg(Filter* filter, ui::CWnd* parent, ui::UINT templateId)
    : CDllDialog(templateId, parent), filter_(filter), separator_(filter && filter->isSeparator()) {}

ui::BOOL CFilterDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  // The constructor accepts a null filter, but UpdateDisplay dereferences it, so the dialog has to
  // end here.
  if (!filter_) {
    EndDialog(ui::IDCANCEL);
    return ui::TRUE;
  }
  SetWindowText(title);
  sizing_.SubclassDlgItem(kSizing, this);
  const CArmaturListe& series = filter_->armaturListe;
  if (!series.entries.empty()) {
    // Zero means the design line; a size that the series does not contain is reset to it before
    // the list is filled.
    if (nennweite < 0 || (nennweite > 0 && !series.FindByDn(nennweite))) nennweite = 0;
    fillArmaturSizing(sizing_, series, nennweite);
  }
  UpdateDisplay();
  return ui::TRUE;
}

void CFilterDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  DDX_BFText(dx, kPressureLoss, pressureLoss);
  DDX_BFText(dx, kNominalFlow, nominalFlow);
  DDX_PressureUnitText(dx, 30042);
  for (auto [id, value] : {std::pair<int, int*>{kLumpSum, &pauschal}, {kKvEntry, &kvEingabe}}) {
    // A separator has no kv entry, so kvEingabe is left out of the exchange.
    if (separator_ && id == kKvEntry) continue;
    ui::CWnd* box = GetDlgItem(id);
    if (!box) continue;
    if (dx->m_bSaveAndValidate)
      *value = box->SendMessage(ui::BM_GETCHECK) == ui::BST_CHECKED ? 1 : 0;
    else
      box->SendMessage(ui::BM_SETCHECK, *value ? ui::BST_CHECKED : 0);
  }
}

// Returns the loss in Pa at the current flow from the typed values. It also adjusts pressureLoss,
// nominalFlow and kvEingabe to suit the mode, and these reach the screen only with the UpdateData
// at the end of UpdateDisplay.
double CFilterDlg::typedLoss() {
  auto readOnly = [this](int id, bool on) {
    if (ui::CWnd* edit = GetDlgItem(id)) edit->SendMessage(ui::EM_SETREADONLY, on ? 1 : 0);
  };
  const double typed = convertPressureToPa(pressureLoss, -1);
  if (separator_) {
    readOnly(kNominalFlow, pauschal == 1);
    if (pauschal == 1) {
      // The typed loss is kept and the nominal flow is solved so that the curve meets 20000 Pa at
      // the current flow. With a flow of 2 and 5000 Pa typed this gives 2 * sqrt(0.25) = 1, and
      // 5000 * (2 / 1)^2 is 20000 again.
      nominalFlow = static_cast<float>(flow * std::sqrt(typed / kFilterDlgLumpSum));
      return kFilterDlgLumpSum;
    }
    return nominalFlow > 0 ? typed * std::pow(flow / nominalFlow, 2) : 0;
  }
  if (pauschal == 1) {
    // For a plain filter the lump sum fixes both numbers, so the fields are locked and filled with
    // 20000 Pa at the current flow. The kv entry is switched off because it would give the nominal
    // flow another meaning.
    readOnly(kNominalFlow, true);
    readOnly(kPressureLoss, true);
    enableDlgItem(this, kKvEntry, false);
    kvEingabe = 0;
    pressureLoss = convertPressure(static_cast<float>(kFilterDlgLumpSum), -1);
    nominalFlow = static_cast<float>(flow);
    return kFilterDlgLumpSum;
  }
  readOnly(kNominalFlow, false);
  enableDlgItem(this, kKvEntry, true);
  double loss = typed;
  if (kvEingabe == 1) {
    SetDlgItemText(kFlowLabel, langText("kv-Wert"));
    readOnly(kPressureLoss, true);
    // A kv value is the flow at a loss of 1 bar, so the typed number acts as a nominal flow at
    // 100000 Pa. A flow of 2 with a kv of 4 then gives 25000 Pa.
    loss = 100000;
    pressureLoss = convertPressure(100000.0f, -1);
  } else {
    readOnly(kPressureLoss, false);
    SetDlgItemText(kFlowLabel, langText("Nennvolumenstrom"));
  }
  // The test keeps a nominal flow of zero out of the division.
  if (nominalFlow > 0) loss *= std::pow(flow / nominalFlow, 2);
  return loss;
}

void CFilterDlg::UpdateDisplay() {
  // The controls are read before anything is calculated; the write at the end would otherwise
  // discard what the user has just typed.
  UpdateData(ui::TRUE);
  flow = roundToDecimals(flow, 2);
  double p = 0;
  const CArmaturListe& series = filter_->armaturListe;
  bool showKv = true;
  if (!series.entries.empty()) {
    showKv = false;
    // The series now determines the loss, so the kv entry mode is dropped and the controls for
    // typed values are disabled below.
    kvEingabe = 0;
    showArmaturType(this, kTypeText, kManufacturer, filter_->getDisplayName(), series.manufacturer);
    for (int id : {int{kNominalFlow}, int{kPressureLoss}, int{kLumpSum}, int{kFlowLabel}, 30040, 30071, 30042,
                   int{kKvText}})
      enableDlgItem(this, id, false);
    if (!separator_) enableDlgItem(this, kKvEntry, false);
    const CArmatur* entry = filter_->chooseArmatur(nennweite);
    if (nennweite > 0)
      SetDlgItemText(kEntryText, langText("Manuell gewählt"));
    else if (!entry)
      SetDlgItemText(kEntryText, langText("Auslegung nicht möglich"));
    else if (separator_)
      SetDlgItemText(kEntryText, formatLangText("DN %d, kvs = %.1f m³/h", entry->dn, entry->kvs));
    else
      SetDlgItemText(kEntryText,
                     formatLangText("DN %d, kvs = %.1f %s", entry->dn, entry->kvs, getUnitText("m³/h")));
    // kvs is the flow at 1 bar: a flow of 3 through a kvs of 6 loses 0.25 * 100000 = 25000 Pa.
    // Without an entry p stays 0, which leaves the flow text empty.
    if (entry && entry->kvs > 0) p = std::pow(flow / entry->kvs, 2) * 100000;
  } else {
    for (int id : {int{kSizing}, int{kManufacturer}, int{kTypeText}, int{kEntryText}})
      enableDlgItem(this, id, false);
    p = typedLoss();
  }
  nominalFlow = static_cast<float>(roundToDecimals(nominalFlow, 2));
  if (showKv) {
    std::string kvText;
    if (p > 0) {
      const double typed = convertPressureToPa(pressureLoss, -1);
      double kv = 0;
      // The equivalent kv scales a known point to 1 bar. The lump sum uses the current flow: 20000
      // Pa at 2 gives sqrt(5) * 2 = 4.47. Otherwise the typed loss and nominal flow are the point,
      // and in kv entry mode, where that loss is 100000 Pa, the result is the typed number itself.
      if (pauschal == 1)
        kv = std::sqrt(100000 / p) * flow;
      else if (typed > 0)
        kv = std::sqrt(100000 / typed) * nominalFlow;
      char number[32];
      std::snprintf(number, sizeof number, " %.2f", kv);
      kvText = langText("Entspricht einem Kv-Wert von") + " " + number + langText("@Einheit@ m³/h");
    }
    SetDlgItemText(kKvText, kvText);
  }
  SetDlgItemText(kFlowText, p > 0 && flow > 0 ? armaturFlowText(flow, p) : std::string());
  UpdateData(ui::FALSE);
}

// The sizing line chosen: its nominal size (or the design line's).
void CFilterDlg::OnSelchangeNennweite() {
  // Typed values are read before the selection is evaluated, and UpdateDisplay then recalculates
  // with the new size.
  UpdateData(ui::TRUE);
  nennweite = selectedArmaturSize(sizing_, nennweite);
  UpdateDisplay();
}

ui::LRESULT CFilterDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message != ui::WM_COMMAND) return CDllDialog::WindowProc(message, wParam, lParam);
  const int id = ui::LOWORD(wParam);
  const int code = ui::HIWORD(wParam);
  // The base class handles the command first, so the recalculation below sees the state it leaves
  // behind.
  const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
  if (id == kSizing && code == ui::CBN_SELCHANGE) {
    OnSelchangeNennweite();
  } else if ((id == kPressureLoss || id == kNominalFlow) && code == ui::EN_KILLFOCUS) {
    UpdateDisplay();
  } else if ((id == kLumpSum || (id == kKvEntry && !separator_)) && code == ui::BN_CLICKED) {
    UpdateDisplay();
  }
  return result;
}

int editFilter(Filter& filter, ui::CWnd* parent) {
  ui::CWnd* owner = componentDialogParent(parent);
  std::unique_ptr<CFilterDlg> dialog = filter.isSeparator()
                                           ? std::make_unique<CSystemTrennerDlg>(&filter, owner)
                                           : std::make_unique<CFilterDlg>(&filter, owner);
  dialog->title = componentDialogTitle(filter.getDisplayName());
  dialog->pressureLoss = convertPressure(filter.dpMax, -1);
  // The filter stores flow per second and the dialog shows it per hour: 0.001 appears as 3.6, and
  // the callback divides by 3600 again.
  dialog->nominalFlow = filter.vMax * 3600;
  // Without a network or a calculation record the flow is 0, and the flow text then stays empty.
  dialog->flow = getNetContainer() && filter.calcRecord ? filter.calcRecord->peakFlow * 3600 : 0;
  dialog->pauschal = filter.pauschal;
  dialog->kvEingabe = filter.kvEingabe;
  dialog->nennweite = filter.nennweite;
  return runComponentDialog(filter, *dialog, [&] {
    filter.dpMax = convertPressureToPa(dialog->pressureLoss, -1);
    filter.nennweite = dialog->nennweite;
    filter.pauschal = dialog->pauschal;
    // The separator dialog does not offer the kv entry, so the filter's stored value is left
    // untouched.
    if (!filter.isSeparator()) filter.kvEingabe = dialog->kvEingabe;
    filter.vMax = dialog->nominalFlow / 3600;
  });
}
