#include "AnschlussDialog.h"
#include "MarvekLib.h"

namespace {

constexpr int kAllConnectionsBox = 21052;
constexpr int kConnectionCombo = 21070;
constexpr int kEditButton = 21071;
constexpr int kNoConnectionsMessage = 14117;
constexpr int kMultiHelpButton = 9;

}  // namespace

CMAnschlussDialog::CMAnschlussDialog(ui::CWnd* parent) : CDllDialog(IDD, parent) {}

ui::BOOL CMAnschlussDialog::OnInitDialog() {
  CDllDialog::OnInitDialog();
  connections.SubclassDlgItem(kConnectionCombo, this);
  if (records.empty()) {
    CDllDialog message(kNoConnectionsMessage, m_pParentWnd);
    message.DoModal();
    EndDialog(ui::IDCANCEL);
    return ui::TRUE;
  }
  if (ui::HWND box = ui::GetDlgItem(m_hWnd, kAllConnectionsBox))
    ui::SendMessage(box, ui::BM_SETCHECK, allConnections ? 1 : 0, 0);
  ListRecords();
  SelectFirst();
  return ui::TRUE;
}

void CMAnschlussDialog::ListRecords() {
  connections.ResetContent();
  if (allConnections) {
    connections.AddString(getLangText("Alle Anschlüsse"));
    return;
  }
  for (const AnschlussAuswahl* record : records) connections.AddString(record->name);
}

void CMAnschlussDialog::SelectFirst() {
  current = records.empty() ? nullptr : records.front();
  if (current) connections.SetCurSel(0);
  enableDlgItem(this, kEditButton, current != nullptr);
  enableDlgItem(this, kConnectionCombo, !allConnections);
}

void CMAnschlussDialog::Edit() {
  int selected = connections.GetCurSel();
  if (selected >= 0 && static_cast<size_t>(selected) < records.size())
    current = records[static_cast<size_t>(selected)];
  if (!current) return;
  CAnschlussDialog dialog(this);
  dialog.componentName = componentName;
  dialog.anschluss = *current;
  if (dialog.DoModal() != ui::IDOK) return;
  current->name = dialog.anschluss.name;
  current->key = dialog.anschluss.key;
  if (allConnections)
    for (AnschlussAuswahl* record : records) record->key = current->key;
}

void CMAnschlussDialog::SwitchAllConnections() {
  ui::HWND box = ui::GetDlgItem(m_hWnd, kAllConnectionsBox);
  allConnections = box && ui::SendMessage(box, ui::BM_GETCHECK, 0, 0) == 1;
  std::string common;
  for (const AnschlussAuswahl* record : records)
    if (!record->key.empty()) {
      common = record->key;
      break;
    }
  // Switched on, every connection takes the common key; switched off, only those without one.
  for (AnschlussAuswahl* record : records)
    if (allConnections || record->key.empty()) record->key = common;
  ListRecords();
  SelectFirst();
}

ui::BOOL CMAnschlussDialog::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  int id = ui::LOWORD(wParam), code = ui::HIWORD(wParam);
  if (id == kEditButton && code == ui::BN_CLICKED) {
    Edit();
    return ui::TRUE;
  }
  if (id == kConnectionCombo && code == ui::CBN_SELCHANGE) {
    int selected = connections.GetCurSel();
    if (selected >= 0 && static_cast<size_t>(selected) < records.size())
      current = records[static_cast<size_t>(selected)];
    enableDlgItem(this, kEditButton, current != nullptr);
    return ui::TRUE;
  }
  if (id == kAllConnectionsBox && code == ui::BN_CLICKED) {
    SwitchAllConnections();
    return ui::TRUE;
  }
  if (id == kMultiHelpButton) return ui::TRUE;
  return CDllDialog::OnCommand(wParam, lParam);
}
