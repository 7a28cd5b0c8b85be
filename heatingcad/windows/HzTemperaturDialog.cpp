/*
 * Lets the user pick one of two options, asks for confirmation and stores the choice in the
 * configuration. The second option also sets the mass flows of captured heat consumers and outlets
 * to zero.
 */
#include "HzTemperaturDialog.h"

#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzDialogExchange.h"
#include "HzNetBauteil.h"
#include "NetCapture.h"
#include "os/MessageBox.h"
#include "ui/App.h"

namespace {

// Recalculated mass flows start again from the heat outputs.
void temperaturClearMassFlows() {
  mvkNetErfassung* capture = getHzNetErfassung();
  if (!capture) return;
  for (const auto& component : capture->components) {
    auto* part = dynamic_cast<heating::mvkNetBauteil*>(component.get());
    if (!part ||
        (part->typeCode != heating::kHzWaermeverbraucher && part->typeCode != heating::kHzStrangausgang))
      continue;
    part->calcValues->massFlow = 0;
  }
}

}  // namespace

void CTemperaturDialog::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  hzDdxRadio(dx, m_hWnd, {kOption, kOption + 1}, option);
}

void CTemperaturDialog::OnOK() {
  if (!UpdateData(ui::TRUE)) return;
  // Declining closes the whole dialog as cancelled instead of returning to it, and neither the
  // configuration nor the mass flows are touched.
  if (hzUi().message(hzUi().moduleString(kQuestion), os::MB_YESNO | os::MB_ICONQUESTION) != os::IDYES) {
    EndDialog(ui::IDCANCEL);
    return;
  }
  if (CHeizungConfig* config = getHeizungConfig()) config->temperatureChoice = option;
  if (option > 0) temperaturClearMassFlows();
  EndDialog(ui::IDOK);
}

int runHzTemperaturDialog(ui::CWnd* parent) {
  CTemperaturDialog dialog(parent ? parent : ui::AfxGetMainWnd());
  // Callers test for 1 as accepted, as CHeizungsstrangeingangDlg::OnOK does with its services
  // call.
  return dialog.DoModal() == ui::IDOK ? 1 : 2;
}
