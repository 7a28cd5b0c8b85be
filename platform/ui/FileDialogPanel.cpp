/*
 * Runs a file dialog that carries a panel of the program's own controls while an answerer chooses
 * the file. A hidden-from-view folder list isn't needed: a frame window with the usual name field
 * and buttons is made, the panel becomes its child, and the answerer is asked until a name is
 * accepted, it cancels, or the panel ends the dialog.
 */
#include "ui/FileDialog.h"

#include "ui/App.h"

namespace ui {

FileDialogAnswerer& CurrentFileDialogAnswerer();

void CFileDialog::SetTemplate(UINT panelTemplateId) {
  panelTemplateId_ = panelTemplateId;
  templateId_ = panelTemplateId;
  // DoModal and RunWindow use the panel only when both the id and this flag are set.
  m_flags |= OFN_ENABLETEMPLATE;
}

void CFileDialog::SelectFile(std::string_view path) {
  path_ = path;
  if (IsWindow(m_hWnd)) {
    size_t slash = path_.find_last_of("/\\");
    // The name field belongs to the panel's parent, not to the panel, and gets only the last part
    // of the path; path_ keeps all of it.
    ui::SetWindowText(ui::GetDlgItem(ui::GetParent(m_hWnd), edt1),
                      slash == std::string::npos ? path_ : path_.substr(slash + 1));
  }
  OnFileNameChange();
}

intptr_t CFileDialog::RunWithPanel() {
  std::vector<uint8_t> bytes = TemplateBytes();
  DialogTemplate check;
  // Checked before the choice of route, so a bad template gives -1 with or without an answerer.
  if (bytes.empty() || !ParseDialogTemplate(bytes, check)) return -1;
  if (!CurrentFileDialogAnswerer()) return RunWindow();
  // The frame stands for the dialog's own part (folder view, name field, buttons); the panel is its
  // child, so hiding a panel control means what it means on the screen.
  CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  CWnd frame;
  HWND frameHwnd = CreateWindowEx(0, "#32770", m_title, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 600, 420,
                                  owner ? owner->m_hWnd : nullptr, 0);
  if (!frameHwnd || !frame.Attach(frameHwnd)) return -1;
  // The dialog's own controls stand there for the panel to see and change; the answerer acts for them.
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  CreateWindowEx(0, "Edit", m_fileName, child | WS_BORDER | ES_AUTOHSCROLL, 90, 330, 300, 22, frameHwnd,
                 edt1);
  CreateWindowEx(0, "Button", "Schreibgeschützt öffnen",
                 (m_flags & OFN_HIDEREADONLY ? child & ~WS_VISIBLE : child) | BS_AUTOCHECKBOX, 90, 360, 300,
                 20, frameHwnd, chx1);
  CreateWindowEx(0, "Button", m_bOpenFileDialog ? "Öffnen" : "Speichern", child | BS_DEFPUSHBUTTON, 500, 330,
                 90, 24, frameHwnd, IDOK);
  CreateWindowEx(0, "Button", "Abbrechen", child, 500, 360, 90, 24, frameHwnd, IDCANCEL);
  // Reset before the panel is created, as its start-up code may already end the dialog.
  ended_ = false;
  result_ = IDCANCEL;
  if (!CreateFromTemplate(bytes, &frame)) return -1;
  ui::ShowWindow(frameHwnd, SW_SHOW);
  if (IsWindow(m_hWnd)) ui::ShowWindow(m_hWnd, SW_SHOW);

  intptr_t result = IDCANCEL;
  FileDialogAnswerer& answerer = CurrentFileDialogAnswerer();
  while (answerer && IsWindow(m_hWnd)) {
    std::string path;
    int answer = answerer(*this, path);
    // A panel that ended the dialog decides the result, whatever the answerer returned.
    if (ended_) {
      result = result_ == IDOK ? IDOK : IDCANCEL;
      break;
    }
    if (answer != IDOK || path.empty()) break;
    std::string chosen = Completed(std::move(path));
    // The answerer may have called SelectFile itself; the same path isn't announced twice.
    if (chosen != path_) SelectFile(chosen);
    if (!IsWindow(m_hWnd)) break;
    if (!OnFileNameOK()) {
      result = IDOK;
      break;
    }
  }
  // Copied before DestroyWindow and put back afterwards, so handlers that run during destruction
  // can't alter the outcome. Without IDOK the path ends up empty.
  std::string chosen = result == IDOK ? path_ : std::string();
  if (IsWindow(m_hWnd)) DestroyWindow();
  path_ = chosen;
  return result;
}

}  // namespace ui
