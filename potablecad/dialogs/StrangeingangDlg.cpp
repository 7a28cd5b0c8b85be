/*
 * Edits the designation, supply pressure and height of a Strangeingang and displays its flows.
 * editStrangeingang fills the dialog, and the callback given to runComponentDialog writes back
 * everything except the flows, which are display texts only. The flag pressureFromCalculation runs
 * through all steps: it locks the pressure field, skips the range check in OnOK and keeps the
 * stored pressure from being overwritten. A changed height is passed on to other inlets after the
 * dialog has closed.
 */
#include "StrangeingangDlg.h"

#include "ComponentDialogs.h"
#include "ModuleHelpers.h"
#include "NetModelHooks.h"
#include "NumberExchange.h"
#include "PressureDisplay.h"
#include "ReportUtil.h"
#include "Strangeingang.h"
#include "os/MessageBox.h"
#include "ui/Dialog.h"

#include <cmath>
#include <cstdio>

CStrangeingangDlg::CStrangeingangDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

ui::BOOL CStrangeingangDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(title);
  // The same flag guards the height exchange in DoDataExchange, so a hidden field leaves the
  // height member untouched.
  for (int id : {21122, 21123, 30026, int{kHeight}}) showDlgItem(this, id, hasHeight);
  updateReadOnly();
  return ui::TRUE;
}

void CStrangeingangDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  ui::DDX_Text(dx, kDesignation, designation);
  // The limit applies only when reading from the control: a designation of 53 characters is cut to
  // 50.
  if (dx->m_bSaveAndValidate && designation.size() > 50) designation.resize(50);
  ui::DDX_Check(dx, kPressureFromCalculation, pressureFromCalculation);
  if (hasHeight) DDX_BFText(dx, kHeight, height);
  DDX_BFText(dx, kSupplyPressure, supplyPressure);
  ui::DDX_Text(dx, kColdContinuousFlow, coldContinuousFlow);
  ui::DDX_Text(dx, kColdFlow, coldFlow);
  ui::DDX_Text(dx, kHotContinuousFlow, hotContinuousFlow);
  ui::DDX_Text(dx, kHotFlow, hotFlow);
  ui::DDX_Text(dx, kPeakFlow, peakFlow);
  DDX_PressureUnitText(dx, 30042);
}

void CStrangeingangDlg::updateReadOnly() {
  if (ui::CWnd* field = GetDlgItem(kSupplyPressure))
    field->SendMessage(ui::EM_SETREADONLY, pressureFromCalculation ? ui::TRUE : ui::FALSE, 0);
}

void CStrangeingangDlg::OnOK() {
  if (!UpdateData(ui::TRUE)) return;
  // The sign is tested after conversion to Pa, so the check does not depend on the display unit.
  // Zero is accepted. A calculated pressure is not tested, as it is not written back either.
  if (!pressureFromCalculation && convertPressureToPa(supplyPressure, -1) < 0.0f) {
    mvkMessageBox(
        formatLangText("Versorgungsdruck kleiner 0 %s nicht zulässig !", getPressureUnitText(-1).c_str()),
        os::MB_ICONINFORMATION, "");
    if (ui::CWnd* field = GetDlgItem(kSupplyPressure)) {
      GotoDlgCtrl(field);
      // The range 0 to -1 selects the whole text, so the next key replaces the rejected value. The
      // dialog stays open because EndDialog is not reached.
      field->SendMessage(ui::EM_SETSEL, 0, static_cast<ui::LPARAM>(-1));
    }
    return;
  }
  EndDialog(ui::IDOK);
}

ui::LRESULT CStrangeingangDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND && ui::LOWORD(wParam) == kPressureFromCalculation &&
      ui::HIWORD(wParam) == ui::BN_CLICKED) {
    const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
    // Only the box is read here. A full UpdateData would also parse the other fields, which may be
    // half typed at this point.
    if (ui::CWnd* box = GetDlgItem(kPressureFromCalculation))
      pressureFromCalculation = box->SendMessage(ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED ? 1 : 0;
    updateReadOnly();
    return result;
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editStrangeingang(Strangeingang& inlet, ui::CWnd* parent) {
  if (inlet.designation.empty()) inlet.getDefaultDesignation();
  CStrangeingangDlg dialog(componentDialogParent(parent));
  dialog.title = componentDialogTitle(inlet.getDisplayName());
  dialog.hasHeight = inlet.heightAlongZ;
  dialog.designation = inlet.designation;
  dialog.pressureFromCalculation = inlet.pressureFromCalculation ? 1 : 0;
  dialog.height = inlet.heightAboveFloor;
  dialog.supplyPressure = convertPressure(inlet.supplyPressure, -1);
  char text[32];
  // The calls can share one buffer because each returns its own string copy. The format pads to
  // six places, so 1.5 litres becomes two blanks and 1.50.
  auto flowText = [&](float flow) {
    std::snprintf(text, sizeof text, "%6.2f", strangeingangLitres(flow));
    return std::string(text);
  };
  dialog.coldContinuousFlow = flowText(inlet.coldContinuousFlow);
  dialog.coldFlow = flowText(inlet.coldFlow);
  dialog.hotContinuousFlow = flowText(inlet.hotContinuousFlow);
  dialog.hotFlow = flowText(inlet.hotFlow);
  dialog.peakFlow = flowText(inlet.peakFlow);
  const float before = inlet.heightAboveFloor;
  const int result = runComponentDialog(inlet, dialog, [&] {
    if (inlet.heightAlongZ) inlet.heightAboveFloor = dialog.height;
    inlet.pressureFromCalculation = dialog.pressureFromCalculation ? 1 : 0;
    // When the pressure comes from the calculation, the stored value stays as it was, whatever the
    // locked field shows.
    if (!inlet.pressureFromCalculation) inlet.supplyPressure = convertPressureToPa(dialog.supplyPressure, -1);
    inlet.designation = strangeingangCut(dialog.designation);
  });
  // The comparison with the height from before the dialog avoids touching the other inlets when
  // nothing was changed.
  if (result == 1 && inlet.heightAlongZ &&
      std::fabs(static_cast<double>(inlet.heightAboveFloor - before)) > 1e-10) {
    // The heights are shared once, in the loop's initialiser. The returned number only sets how
    // often the message appears: 2 gives two boxes, 0 gives none.
    for (int others = inlet.shareHeightWithOtherInlets(); others > 0; --others)
      mvkMessageBox(
          langText("Dieser Strangeingang ist über Entnahmearmaturen und Rohre\nmit mindestens einem "
                   "anderen Strangeingang verbunden.\n \nDie Höhe über Oberkante-Fußboden wird für "
                   "alle\nStrangeingänge auf den gleichen Wert gesetzt."),
          os::MB_ICONINFORMATION, "");
  }
  return result;
}
