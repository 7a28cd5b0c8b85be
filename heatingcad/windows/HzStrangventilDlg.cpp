/*
 * Edits a balancing valve: the user picks a valve from the database, fixes its size or leaves the
 * selection automatic. editHzBalancingValve formats the calculated values into texts and runs the
 * dialog. Valve data and fixed size are changed directly in valve_, while the flags return through
 * choice after OK. Size list and size box are filled by hzFillValveSizes straight into the
 * controls, so its order relative to UpdateData matters.
 */
#include "HzStrangventilDlg.h"

#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzValveDialogSupport.h"
#include "HzValveParts.h"
#include "VentilDatenbank.h"
#include "ui/App.h"
#include "ui/Dialog.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string strvNumber(const char* format, double value) {
  // The format must take exactly one double. With %6.3f, 2.5 becomes 2.500 with one leading space;
  // output beyond 47 characters is cut.
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

CStrangventilDlg::CStrangventilDlg(heating::Strangventil& valve, ui::CWnd* parent)
    : CDllDialog(IDD, parent), valve_(valve) {}

void CStrangventilDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  ui::DDX_Control(dx, kSizes, sizes_);
  ui::DDX_Text(dx, kMassFlow, massFlow);
  ui::DDX_Text(dx, kLoss, loss);
  ui::DDX_Text(dx, kValve, valveText);
  ui::DDX_Text(dx, kKvs, kvsText);
  ui::DDX_Text(dx, kKvRequired, kvText);
  ui::DDX_Text(dx, kPresetting, presetting);
  ui::DDX_Check(dx, kAutomatic, automatic);
  ui::DDX_Check(dx, kFixedSize, fixedSize);
}

ui::BOOL CStrangventilDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(heating::hzDialogTitle(valve_.getDisplayName()));
  const CHeizungConfig* config = getHeizungConfig();
  // strvAll locks the choice but leaves the automatic flag as it came. Without a configuration or
  // with an empty preselection the flag is switched off as well.
  if (config && config->strvAll) {
    enableDlgItem(this, kChoose, false);
    enableDlgItem(this, kAutomatic, false);
  } else if (!config || config->strvPreselection.empty()) {
    automatic = 0;
    enableDlgItem(this, kAutomatic, false);
  }
  UpdateData(ui::FALSE);
  if (!getHzVentilDatenbank()) {
    enableDlgItem(this, kChoose, false);
    enableDlgItem(this, kAutomatic, false);
  } else {
    // Follows UpdateData because it sets the size box directly in the control; an exchange to the
    // fields after it would put the old fixedSize back.
    hzFillValveSizes(this, sizes_, kSizes, kFixedSize, valve_.valve, valve_.fixedDn, false);
  }
  return ui::TRUE;
}

void CStrangventilDlg::sizeChosen() {
  UpdateData(ui::TRUE);
  const int size = hzSelectedSize(sizes_);
  // The texts belong to the previous size, so a different one clears them and takes a calculation
  // state above 1 back to 1. With fixedDn at 0, picking 20 clears them; picking 20 once more does
  // not.
  if (size != valve_.fixedDn) {
    loss.clear();
    presetting.clear();
    kvText.clear();
    kvsText.clear();
    valve_.fixedDn = static_cast<int16_t>(size);
    if (CHeizungConfig* config = getHeizungConfig(); config && config->calcState > 1) config->calcState = 1;
  }
  fixedSize = 1;
  changed = true;
  UpdateData(ui::FALSE);
}

void CStrangventilDlg::choose() {
  UpdateData(ui::TRUE);
  // Taken from the field text before a new valve is selected; an empty text gives 0.
  const float required = static_cast<float>(std::atof(kvText.c_str()));
  VentilDatenbank* data = getHzVentilDatenbank();
  CHeizungConfig* config = getHeizungConfig();
  const int kind = config && config->useAllValves ? kVentilAlle : kVentilStrang;
  if (data && data->AutoAuswahl(&valve_.valve, kind, this) == 1) {
    valveText = heating::hzVentilTitle(valve_.valve);
    kvsText = valve_.valve.presettings ? strvNumber("%6.3f", valve_.largestKv()) : std::string();
    std::string name;
    VentilDaten::GetVoreinstellung(&valve_.valve, required, name);
    presetting = name;
    automatic = 0;
    if (valve_.valve.manufacturer[0] && valve_.valve.type[0] && config && config->strvAll == 1)
      config->strvAll = 2;
    UpdateData(ui::FALSE);
    hzFillValveSizes(this, sizes_, kSizes, kFixedSize, valve_.valve, valve_.fixedDn, true);
    // Takes over the check box that hzFillValveSizes has just set in the control, so that the
    // final exchange does not undo it.
    UpdateData(ui::TRUE);
  }
  changed = true;
  UpdateData(ui::FALSE);
}

ui::LRESULT CStrangventilDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    if (id == kSizes && code == ui::CBN_SELENDOK) {
      sizeChosen();
      return 0;
    }
    if (id == kFixedSize && code == ui::BN_CLICKED) {
      const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
      UpdateData(ui::TRUE);
      if (fixedSize) {
        // Without a selected size hzSelectedSize gives 0 and the old fixedDn stays. Clearing the
        // box stores 0, which stands for no fixed size.
        if (const int size = hzSelectedSize(sizes_)) valve_.fixedDn = static_cast<int16_t>(size);
      } else {
        valve_.fixedDn = 0;
      }
      changed = true;
      return result;
    }
    if (id == kChoose && code == ui::BN_CLICKED) {
      choose();
      return 0;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

void CStrangventilDlg::OnOK() {
  if (!UpdateData(ui::TRUE)) return;
  EndDialog(ui::IDOK);
}

int editHzBalancingValve(heating::Strangventil& valve, heating::HzStrangventilChoice& choice,
                         ui::CWnd* parent) {
  CStrangventilDlg dialog(valve, parent ? parent : ui::AfxGetMainWnd());
  // calcValues must be set before the call. The factor 3600 turns a flow per second into one per
  // hour: 0.05 is shown as 180.
  const HzBerechnungsWerte& values = *valve.calcValues;
  dialog.massFlow = strvNumber("%7.0f", values.massFlow * 3600.0);
  dialog.loss = strvNumber("%7.0f", values.dpValve);
  char text[512];
  std::snprintf(text, sizeof text, "%s DN%d", heating::hzVentilTitle(valve.valve).c_str(),
                static_cast<int>(valve.valve.nominalSize));
  dialog.valveText = text;
  if (valve.valve.presettings) dialog.kvsText = strvNumber("%6.3f", valve.largestKv());
  if (valve.kvRequired > 0) dialog.kvText = strvNumber("%6.3f", valve.kvRequired);
  dialog.presetting = valve.presettingName();
  dialog.automatic = choice.automatic ? 1 : 0;
  dialog.fixedSize = valve.fixedDn != 0 ? 1 : 0;
  const int result = static_cast<int>(dialog.DoModal());
  // The valve itself was edited through the reference, so just the flags have to go back.
  if (result == ui::IDOK) {
    choice.changed = dialog.changed;
    choice.fixedSize = dialog.fixedSize != 0;
    choice.automatic = dialog.automatic != 0;
  }
  return result;
}
