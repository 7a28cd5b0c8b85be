#include "ZaehlerDlg.h"

#include "ModuleHelpers.h"
#include "NumberExchange.h"
#include "ui/Dialog.h"

#include <cstdio>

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
    ui::SendMessage(list, ui::LB_SETCURSEL, static_cast<ui::WPARAM>(selected));
  }
  std::string flowText;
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
  ddxPressureUnitText(dx, 30042);
  ui::HWND check = ui::GetDlgItem(m_hWnd, kFixed);
  ui::HWND list = ui::GetDlgItem(m_hWnd, kSizes);
  if (dx->m_bSaveAndValidate) {
    if (check) sizeFixed = ui::SendMessage(check, ui::BM_GETCHECK) == ui::BST_CHECKED;
    if (list) selected = static_cast<int>(ui::SendMessage(list, ui::LB_GETCURSEL));
  } else if (check) {
    ui::SendMessage(check, ui::BM_SETCHECK, sizeFixed ? ui::BST_CHECKED : 0);
  }
}

ui::LRESULT CZaehlerDlg::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  // Choosing a size fixes it.
  if (message == ui::WM_COMMAND && ui::LOWORD(wParam) == kSizes && ui::HIWORD(wParam) == ui::LBN_SELCHANGE) {
    if (ui::HWND check = ui::GetDlgItem(m_hWnd, kFixed))
      ui::SendMessage(check, ui::BM_SETCHECK, ui::BST_CHECKED);
  }
  return CDllDialog::WindowProc(message, wParam, lParam);
}
