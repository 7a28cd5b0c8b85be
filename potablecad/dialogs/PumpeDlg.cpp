/*
 * Edits a pump's head and its own loss, given as zeta or as a pressure. editPumpe sends
 * circulation pumps that have a zirkRecord to another dialog and handles the others here. Buttons
 * are exchanged by the two small helpers, which tolerate missing controls. A click updates the
 * members directly and then the enabled states, without a full exchange, so half-typed numbers are
 * left alone.
 */
#include "PumpeDlg.h"

#include "ComponentDialogs.h"
#include "ModuleHelpers.h"
#include "NumberExchange.h"
#include "PressureDisplay.h"
#include "Pumpe.h"
#include "ZPumpeDlg.h"
#include "ui/Dialog.h"

#include <cmath>

namespace {
void pumpeDlgSetCheck(ui::CWnd* dialog, int id, bool checked) {
  if (ui::HWND button = ui::GetDlgItem(dialog->m_hWnd, id))
    ui::SendMessage(button, ui::BM_SETCHECK, checked ? ui::BST_CHECKED : 0, 0);
}

bool pumpeDlgChecked(ui::CWnd* dialog, int id, bool fallback) {
  ui::HWND button = ui::GetDlgItem(dialog->m_hWnd, id);
  // If the control does not exist, the caller's present value comes back, so a read leaves the
  // member unchanged.
  return button ? ui::SendMessage(button, ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED : fallback;
}
}  // namespace

CPumpeDlg::CPumpeDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

ui::BOOL CPumpeDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(title);
  // Only a circulation pump may take its head from the calculation.
  showDlgItem(this, kHeadFromCalculation, circulationPump);
  setDlgItemReadOnly(this, kFlow, circulationPump);
  UpdateData(ui::FALSE);
  UpdateStates();
  return ui::TRUE;
}

void CPumpeDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  DDX_BFText(dx, kPressureLoss, pressureLoss);
  ui::DDX_Text(dx, kHead, head);
  ui::DDX_Text(dx, kZeta, zeta);
  ui::DDX_Text(dx, kFlow, flow);
  DDX_PressureUnitText(dx, 30042);
  if (dx->m_bSaveAndValidate) {
    // The loss button alone decides. The zeta button is its opposite and needs no reading.
    lossKind = pumpeDlgChecked(this, kLossKind, lossKind == 1) ? 1 : 0;
    headFromCalculation = pumpeDlgChecked(this, kHeadFromCalculation, headFromCalculation);
  } else {
    pumpeDlgSetCheck(this, kZetaKind, lossKind == 0);
    pumpeDlgSetCheck(this, kLossKind, lossKind == 1);
    pumpeDlgSetCheck(this, kHeadFromCalculation, headFromCalculation);
  }
}

void CPumpeDlg::UpdateStates() {
  enableDlgItem(this, kZeta, lossKind == 0);
  enableDlgItem(this, kPressureLoss, lossKind == 1);
  // For a circulation pump the head can be typed only while it is not taken from the calculation.
  // For other pumps the field is left untouched here.
  if (circulationPump) setDlgItemReadOnly(this, kHead, headFromCalculation);
}

ui::LRESULT CPumpeDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_COMMAND && ui::HIWORD(wParam) == ui::BN_CLICKED) {
    const int id = ui::LOWORD(wParam);
    if (id == kZetaKind || id == kLossKind || id == kHeadFromCalculation) {
      const ui::LRESULT result = CDllDialog::WindowProc(message, wParam, lParam);
      if (id == kHeadFromCalculation) {
        headFromCalculation = pumpeDlgChecked(this, kHeadFromCalculation, headFromCalculation);
      } else {
        // The kind follows from the clicked button, and both buttons are then set from it, so
        // exactly one of the two is checked.
        lossKind = id == kLossKind ? 1 : 0;
        pumpeDlgSetCheck(this, kZetaKind, lossKind == 0);
        pumpeDlgSetCheck(this, kLossKind, lossKind == 1);
      }
      UpdateStates();
      return result;
    }
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editPumpe(Pumpe& pump, ui::CWnd* parent) {
  if (pump.isCirculationPump() && pump.zirkRecord) return editCirculationPump(pump, parent);
  CPumpeDlg dialog(componentDialogParent(parent));
  dialog.title = componentDialogTitle(pump.getDisplayName());
  dialog.circulationPump = pump.isCirculationPump();
  dialog.head = std::round(pump.head * 100.0) / 100.0;
  // From m³/s to m³/h with two decimals: 0.0005 becomes 1.8.
  dialog.flow = std::round(pump.flow * 3600.0 * 100.0) / 100.0;
  dialog.pressureLoss = convertPressure(pump.pressureLoss, -1);
  dialog.zeta = pump.zeta;
  dialog.lossKind = (pump.flags & Pumpe::kFixedPressureLoss) ? 1 : 0;
  dialog.headFromCalculation = !pump.isHeadEntered();
  return runComponentDialog(pump, dialog, [&] {
    // An ordinary pump takes the head in either case. A circulation pump takes it only below, when
    // it is not left to the calculation.
    if (!pump.isCirculationPump()) pump.head = dialog.head;
    pump.pressureLoss = convertPressureToPa(static_cast<float>(dialog.pressureLoss), -1);
    pump.zeta = dialog.zeta;
    // A plain assignment that drops all former flags, kHeadEntered among them. It therefore has to
    // come before the step that sets kHeadEntered again.
    pump.flags = dialog.lossKind == 1 ? Pumpe::kFixedPressureLoss : 0;
    if (!dialog.headFromCalculation) {
      pump.flags |= Pumpe::kHeadEntered;
      pump.head = dialog.head;
    }
  });
}
