/*
 * Holds what the label dialogs share: control helpers, a dispatcher for list editors, and prompts
 * for a name and a unit. CListEditDialog turns combo and button messages into virtual calls, so a
 * derived editor supplies only the actions. The prompts hand their result back in a public field
 * that is read after DoModal returns IDOK. Texts are looked up by their German wording through
 * getLangText.
 */
#include "AnnotatorDialog.h"

#include "MarvekLib.h"
#include "ProNode.h"
#include "os/MessageBox.h"

#include <cstdio>

// The scope object lives until the modal loop returns, so it covers the dialog's creation and all
// its messages.
intptr_t CAnnotatorDialog::DoModal() {
  CLangResourceScope resources;
  return CDialog::DoModal();
}

void CAnnotatorDialog::EnableItem(int id, bool enable) {
  if (ui::HWND item = ui::GetDlgItem(m_hWnd, id)) ui::EnableWindow(item, enable ? ui::TRUE : ui::FALSE);
}

// A missing control counts as unchecked.
bool CAnnotatorDialog::IsChecked(int id) const {
  ui::HWND item = ui::GetDlgItem(m_hWnd, id);
  return item && ui::SendMessage(item, ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED;
}

void CAnnotatorDialog::SetCheck(int id, bool checked) {
  if (ui::HWND item = ui::GetDlgItem(m_hWnd, id))
    ui::SendMessage(item, ui::BM_SETCHECK, checked ? ui::BST_CHECKED : 0, 0);
}

int CAnnotatorDialog::Message(const std::string& text, unsigned style) {
  return os::MessageBox(m_hWnd, text, os::GetAppTitle(), style);
}

// A null tree takes the same path as a failed save: the message appears and the dialog stays open.
void CAnnotatorDialog::SaveAndClose(const CProNodeBase* tree, const std::string& path) {
  if (!tree || !tree->SaveFile(path, false, true)) {
    Message(AnnotatorFormat("Datei '%s' konnte nicht angelegt werden!", path), os::MB_OK | os::MB_ICONERROR);
    return;
  }
  EndDialog(ui::IDOK);
}

// The combo box and the new button have ids given by the derived editor; the other buttons have
// fixed ids. Anything not handled here, such as OK, goes on to the base class.
ui::BOOL CListEditDialog::OnCmdMsg(ui::UINT id, int code) {
  const int command = static_cast<int>(id);
  if (command == comboId_ && code == ui::CBN_SELCHANGE) {
    SetEditMode(false);
    ShowEntry();
    return ui::TRUE;
  }
  if (code != ui::BN_CLICKED) return CAnnotatorDialog::OnCmdMsg(id, code);
  if (command == newId_)
    NewEntry();
  else if (command == 1003)
    SetEditMode(true);
  else if (command == 1015)
    Apply();
  else if (command == 1000) {
    // Leaving edit mode comes first, then ShowEntry refills the controls for the selected entry.
    SetEditMode(false);
    ShowEntry();
  } else if (command == 1001)
    CopyEntry();
  else if (command == 1002)
    DeleteEntry();
  else
    return CAnnotatorDialog::OnCmdMsg(id, code);
  return ui::TRUE;
}

// With several attributes of that name, only the first one changes.
void SetOrAddAtt(CProNodeBase& node, const char* name, const std::string& value) {
  if (CProAttBase* att = node.FindAtt(name))
    att->value = value;
  else
    node.AddAtt(name, value);
}

std::string AnnotatorText(const char* german) {
  return getLangText(german);
}

// Only the first "%s" is replaced and the inserted value is not scanned again, so a percent sign
// in a path stays as it is.
std::string AnnotatorFormat(const char* german, const std::string& value) {
  std::string pattern = getLangText(german);
  size_t at = pattern.find("%s");
  if (at != std::string::npos) pattern.replace(at, 2, value);
  return pattern;
}

CDlgRename::CDlgRename(std::string caption, std::string initial, ui::CWnd* parent)
    : CAnnotatorDialog(2003, parent), name(std::move(initial)), caption_(std::move(caption)) {}

ui::BOOL CDlgRename::OnInitDialog() {
  CAnnotatorDialog::OnInitDialog();
  SetWindowText(caption_);
  SetDlgItemText(1023, name);
  return ui::TRUE;
}

void CDlgRename::OnOK() {
  name = GetDlgItemText(1023);
  EndDialog(ui::IDOK);
}

CDlgUnit::CDlgUnit(ui::CWnd* parent) : CAnnotatorDialog(2004, parent) {}

ui::BOOL CDlgUnit::OnInitDialog() {
  CAnnotatorDialog::OnInitDialog();
  ui::CDataExchange dx(this, ui::FALSE);
  ui::DDX_Control(&dx, 1037, list_);
  for (const char* text : {"mm", "cm", "inch"}) list_.AddString(text);
  list_.SetCurSel(0);
  return ui::TRUE;
}

void CDlgUnit::OnOK() {
  int selected = list_.GetCurSel();
  // Without a selection the unit is empty, so callers must test it even after IDOK.
  unit = selected >= 0 ? list_.GetText(selected) : std::string();
  EndDialog(ui::IDOK);
}

// Each round opens a new dialog holding the last input, so a rejected name can be corrected. The
// taken test is not called for an empty name. After a cancel, name may hold a rejected input.
bool AskUniqueName(ui::CWnd* parent, const std::string& caption, std::string& name, const char* emptyMessage,
                   const char* takenMessage, const std::function<bool(const std::string&)>& taken) {
  for (;;) {
    CDlgRename dialog(caption, name, parent);
    if (dialog.DoModal() != ui::IDOK) return false;
    name = dialog.name;
    const void* owner = parent ? parent->m_hWnd : nullptr;
    if (name.empty())
      os::MessageBox(owner, getLangText(emptyMessage), os::GetAppTitle(), os::MB_OK | os::MB_ICONEXCLAMATION);
    else if (taken(name))
      os::MessageBox(owner, getLangText(takenMessage), os::GetAppTitle(), os::MB_OK | os::MB_ICONEXCLAMATION);
    else
      return true;
  }
}
