/*
 * Shows a meter's sizes, its permitted pressure loss and the current flow, and lets the user fix
 * one size. editZaehler fills the dialog's members from the meter, and the function it passes to
 * runComponentDialog writes them back. The size list keeps the order of meter.sizes, so the
 * selected index is valid for both; sizes are shown in m³/h and stored in m³/s.
 */
#include "ZaehlerDlg.h"

#include "ComponentDialogs.h"
#include "ModuleHelpers.h"
#include "NetContainer.h"
#include "NumberExchange.h"
#include "PressureDisplay.h"
#include "Zaehler.h"
#include "ui/Dialog.h"

#include <cstdio>

namespace {
constexpr double kZaehlerDlgPerHour = 3600.0;
}  // namespace

CZaehlerDlg::CZaehlerDlg(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

ui::BOOL CZaehlerDlg::OnInitDialog() {
  CDllDialog::OnInitDialog();
  SetWindowText(title);
  if (ui::HWND list = ui::GetDlgItem(m_hWnd, kSizes)) {
    for (double size : sizesPerHour) {
      char line[32];
      std::snprintf(line, sizeof line, "%5.1f", size);
      ui::SendMessage(list, ui::LB_ADDSTRING, 0, reinterpret_cast<ui::LPARAM>(line));
    }
    // An index of -1 clears the selection. Selecting by message sends no LBN_SELCHANGE, so this
    // does not tick the box for a fixed size.
    ui::SendMessage(list, ui::LB_SETCURSEL, static_cast<ui::WPARAM>(selected));
  }
  std::string flowText;
  // A negative flow stands for unknown and leaves the text empty.
  if (currentFlow >= 0) {
    char text[64];
    std::snprintf(text, sizeof text, "Aktueller Durchfluß: %5.2f m3/h", currentFlow);
    flowText = text;
  }
  SetDlgItemText(kFlow, flowText);
  UpdateData(ui::FALSE);
  return ui::TRUE;
}

void CZaehlerDlg::DoDataExchange(ui::CDataExchange* dx) {
  CDllDialog::DoDataExchange(dx);
  DDX_BFText(dx, kPressureLoss, pressureLoss);
  DDX_PressureUnitText(dx, 30042);
  ui::HWND check = ui::GetDlgItem(m_hWnd, kFixed);
  ui::HWND list = ui::GetDlgItem(m_hWnd, kSizes);
  if (dx->m_bSaveAndValidate) {
    if (check) sizeFixed = ui::SendMessage(check, ui::BM_GETCHECK) == ui::BST_CHECKED;
    // Yields -1 when no size is selected; editZaehler checks for that before using it as an index.
    if (list) selected = static_cast<int>(ui::SendMessage(list, ui::LB_GETCURSEL));
  } else if (check) {
    ui::SendMessage(check, ui::BM_SETCHECK, sizeFixed ? ui::BST_CHECKED : 0);
  }
}

ui::LRESULT CZaehlerDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // Choosing a size fixes it.
  if (message == ui::WM_COMMAND && ui::LOWORD(wParam) == kSizes && ui::HIWORD(wParam) == ui::LBN_SELCHANGE) {
    // The tick is set before the base class sees the message, so an exchange started there already
    // reads the size as fixed.
    if (ui::HWND check = ui::GetDlgItem(m_hWnd, kFixed))
      ui::SendMessage(check, ui::BM_SETCHECK, ui::BST_CHECKED);
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}

int editZaehler(Zaehler& meter, ui::CWnd* parent) {
  CZaehlerDlg dialog(componentDialogParent(parent));
  dialog.title = componentDialogTitle(meter.getDisplayName());
  dialog.pressureLoss = convertPressure(meter.maxPressureLoss, -1);
  const int count = meter.sizeCount();
  for (int i = 0; i < count; ++i) dialog.sizesPerHour.push_back(meter.sizes[i] * kZaehlerDlgPerHour);
  dialog.selected = meter.findSizeEntry(meter.sizeFlow);
  // A size flow that matches no list entry cannot count as fixed, so the flag is cleared before
  // the dialog copies it.
  if (dialog.selected < 0) meter.sizeFixed = 0;
  dialog.sizeFixed = meter.sizeFixed != 0;
  // Without a network the dialog keeps its initial currentFlow.
  if (getNetContainer()) dialog.currentFlow = meter.calcRecord->peakFlow * kZaehlerDlgPerHour;
  return runComponentDialog(meter, dialog, [&] {
    meter.maxPressureLoss = convertPressureToPa(dialog.pressureLoss, -1);
    meter.sizeFixed = dialog.sizeFixed ? 1 : 0;
    // The size flow changes only for a fixed size with a valid index and a positive value;
    // otherwise the meter keeps its previous one.
    if (meter.sizeFixed && dialog.selected >= 0 && dialog.selected < count &&
        meter.sizes[dialog.selected] > 0)
      meter.sizeFlow = meter.sizes[dialog.selected];
  });
}
