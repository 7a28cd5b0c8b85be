/*
 * Runs the file dialog by one of three routes: with a panel, through an installed answerer that
 * supplies the path in place of a window, or in the dialog's own window. The answerer is one
 * shared value for the whole program, reached through Answerer().
 */
#include "ui/FileDialog.h"

namespace ui {

namespace {
FileDialogAnswerer& Answerer() {
  static FileDialogAnswerer answerer;
  return answerer;
}
}  // namespace

// Hands back the previous answerer, so a caller can put it in again later.
FileDialogAnswerer SetFileDialogAnswerer(FileDialogAnswerer answerer) {
  FileDialogAnswerer previous = std::move(Answerer());
  Answerer() = std::move(answerer);
  return previous;
}

CFileDialog::CFileDialog(BOOL openFileDialog, std::string_view defExt, std::string_view fileName, DWORD flags,
                         std::string_view filter, CWnd* parent)
    : CCommonDialog(parent),
      m_bOpenFileDialog(openFileDialog),
      m_defExt(defExt),
      m_fileName(fileName),
      m_flags(flags),
      m_filter(filter) {}

intptr_t CFileDialog::DoModal() {
  path_.clear();
  if (panelTemplateId_ && (m_flags & OFN_ENABLETEMPLATE)) return RunWithPanel();
  for (;;) {
    path_.clear();
    if (!Answerer()) return RunWindow();
    std::string path;
    int answer = Answerer()(*this, path);
    if (answer != IDOK || path.empty()) {
      path_.clear();
      return IDCANCEL;
    }
    // path_ is set before OnFileNameOK, which can then look at it; a nonzero answer asks again.
    path_ = Completed(std::move(path));
    if (!OnFileNameOK()) return IDOK;
  }
}

std::string CFileDialog::Completed(std::string path) const {
  // A name without extension gets the default one, as the platform's dialog does.
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.find_last_of('.');
  // With "txt", "a.b/letter" becomes "a.b/letter.txt", since that dot belongs to the folder.
  if (!m_defExt.empty() && (dot == std::string::npos || (slash != std::string::npos && dot < slash)))
    path += (m_defExt[0] == '.' ? "" : ".") + m_defExt;
  return path;
}

FileDialogAnswerer& CurrentFileDialogAnswerer() {
  return Answerer();
}

}  // namespace ui
