/*
 * Edits the data of an expansion vessel and sizes it again after each completed entry.
 * DoDataExchange() moves figures between the controls and values, Reload() runs the sizing and
 * writes the results out, and WindowProc() links the two. A volume picked from the list replaces
 * the automatic one. editAusdehnungsgefaess() works on copies, and the vessel changes only in the
 * function given to runComponentDialog().
 */
#include "AusdehnungsgefaessDlg.h"

#include "Ausdehnungsgefaess.h"
#include "ComponentDialogs.h"
#include "Config1988.h"
#include "Localizer.h"
#include "ModulePaths.h"
#include "NumberExchange.h"
#include "ui/Dialog.h"

#include <cstdio>

namespace {
void gefaessDlgShow(ui::CWnd* dialog, int id, const char* format, double value, const char* unit = nullptr) {
  char text[64];
  if (unit)
    std::snprintf(text, sizeof text, format, value, unit);
  else
    std::snprintf(text, sizeof text, format, value);
  dialog->SetDlgItemText(id, text);
}
}  // namespace

// These are the nominal volumes offered in the list. The array size must equal the number of
// entries, because a larger one would be filled up with zeros that then appear as choices.
const int CAusdehnungsgefaessDlg::kStandardVolumes[21] = {
    8, 12, 18, 25, 33, 35, 60, 80, 100, 120, 180, 200, 300, 400, 500, 600, 800, 1000, 1500, 2000, 3000};

CAusdehnungsgefaessDlg::CAusdehnungsgefaessDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

ui::BOOL CAusdehnungsgefaessDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(title);
  if (ui::HWND frame = ui::GetDlgItem(m_hWnd, kPicture)) {
    picture_.SubclassWindow(frame);
    char name[1024];
    std::snprintf(name, sizeof name, "%sMag.bmp", getModulePaths().supportFolder.c_str());
    picture_.Load(CLocalizer::instance().GetLocalizedFile(name, 1));
  }
  if (ui::HWND list = ui::GetDlgItem(m_hWnd, kNominalVolume)) {
    for (int volume : kStandardVolumes) {
      const std::string text = std::to_string(volume);
      const auto index =
          ui::SendMessage(list, ui::CB_ADDSTRING, 0, reinterpret_cast<ui::LPARAM>(text.c_str()));
      // The number is stored beside its text, so WindowProc() can read the chosen volume without
      // parsing it.
      ui::SendMessage(list, ui::CB_SETITEMDATA, static_cast<ui::WPARAM>(index), volume);
    }
  }
  Reload();
  return ui::TRUE;
}

void CAusdehnungsgefaessDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  DDX_BFText(dx, kResponsePressure, values.responsePressure);
  // Each range check follows the exchange of its own field directly, because it refers to the
  // control exchanged last. Storage volume, pressure and nominal volume have no range check here.
  ui::DDV_MinMaxDouble(dx, values.responsePressure, 0, 50);
  DDX_BFText(dx, kZeta, zeta);
  ui::DDV_MinMaxDouble(dx, zeta, 0, 100);
  DDX_BFText(dx, kStorageVolume, values.storageVolume);
  DDX_BFText(dx, kPressure, values.pressure);
  DDX_BFText(dx, kNominalVolume, values.nominalVolume);
  ui::HWND check = ui::GetDlgItem(m_hWnd, kAutomatic);
  if (dx->m_bSaveAndValidate) {
    // Without the check box in the template, automatic keeps its value.
    if (check) values.automatic = ui::SendMessage(check, ui::BM_GETCHECK) == ui::BST_CHECKED ? 1 : 0;
  } else if (check) {
    ui::SendMessage(check, ui::BM_SETCHECK, values.automatic ? ui::BST_CHECKED : 0);
  }
}

void CAusdehnungsgefaessDlg::Reload() {
  values.expansion = getExpansionCoefficient();
  // The sizing runs before anything is shown, as it works on values and supplies resultText.
  values.run(resultText);
  UpdateData(ui::FALSE);
  const char* bar = getUnitText("bar");
  gefaessDlgShow(this, kPressureText, "%.1f %s", values.pressure, bar);
  gefaessDlgShow(this, kEndPressureText, "%.1f %s", values.endPressure(), bar);
  gefaessDlgShow(this, kResponsePressureText, "%.1f %s", values.responsePressure, bar);
  gefaessDlgShow(this, kPrePressureText, "%.1f %s", values.prePressure(), bar);
  // From here on, fields that the exchange has just written are partly overwritten with fixed
  // decimals, so this block must stay after UpdateData(). A storage volume of 299.6 thus appears
  // as 300.
  gefaessDlgShow(this, kPrePressure, "%.1f", values.prePressure());
  gefaessDlgShow(this, kExpansionVolume, "%.0f", values.expansion * values.storageVolume);
  gefaessDlgShow(this, kNominalVolume, "%.0f", values.nominalVolume);
  gefaessDlgShow(this, kStorageVolume, "%.0f", values.storageVolume);
  gefaessDlgShow(this, kPressure, "%.1f", values.pressure);
  // The configuration holds Kelvin and the dialog shows whole degrees Celsius, so 333.15 appears
  // as 60.
  gefaessDlgShow(this, kColdTemperature, "%.0f", getC1988Config().tempColdWater - 273.15);
  gefaessDlgShow(this, kHotTemperature, "%.0f", getC1988Config().tempHotWater - 273.15);
  // In automatic mode the nominal volume cannot be picked by hand.
  enableDlgItem(this, kNominalVolume, !values.automatic);
  SetDlgItemText(kResult, resultText);
}

ui::LRESULT CAusdehnungsgefaessDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND) {
    const int id = ui::LOWORD(wParam);
    const int code = ui::HIWORD(wParam);
    const bool leftField = code == ui::EN_KILLFOCUS && (id == kStorageVolume || id == kResponsePressure ||
                                                        id == kPressure || id == kZeta);
    if (leftField || (id == kAutomatic && code == ui::BN_CLICKED)) {
      const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
      // If the reading is rejected, no new sizing is run and the results shown stay as they are.
      if (UpdateData(ui::TRUE)) Reload();
      return result;
    }
    if (id == kNominalVolume && code == ui::CBN_SELCHANGE) {
      const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
      ui::HWND list = ui::GetDlgItem(m_hWnd, kNominalVolume);
      const auto index = ui::SendMessage(list, ui::CB_GETCURSEL);
      if (index >= 0 && UpdateData(ui::TRUE)) {
        // This assignment must follow UpdateData(), which also reads the volume field. During
        // CBN_SELCHANGE a combo's edit field can still hold the previous text, so the item data is
        // what counts. The same order lets automatic = 0 override the check box just read.
        values.nominalVolume =
            static_cast<double>(ui::SendMessage(list, ui::CB_GETITEMDATA, static_cast<ui::WPARAM>(index)));
        values.automatic = 0;
        Reload();
      }
      return result;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editAusdehnungsgefaess(Ausdehnungsgefaess& vessel, ui::CWnd* parent) {
  CAusdehnungsgefaessDlg dialog(componentDialogParent(parent));
  // The qualified call takes the base class's display name even if the vessel's class overrides
  // the method.
  dialog.title = componentDialogTitle(vessel.mvkNetBauteil::getDisplayName());
  dialog.values = vessel.sizing();
  dialog.zeta = vessel.zeta;
  // The lambda refers to the dialog and the vessel by reference, so it may only run while both
  // exist. It copies back the inputs; the results are not among them.
  return runComponentDialog(vessel, dialog, [&] {
    vessel.responsePressure = dialog.values.responsePressure;
    vessel.nominalVolume = dialog.values.nominalVolume;
    vessel.storageVolume = dialog.values.storageVolume;
    vessel.pressure = dialog.values.pressure;
    vessel.automatic = dialog.values.automatic;
    vessel.zeta = dialog.zeta;
  });
}
