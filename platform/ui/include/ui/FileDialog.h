#pragma once

#include "ui/Dialog.h"

#include <functional>
#include <string>
#include <string_view>

namespace ui {

inline constexpr DWORD OFN_READONLY = 0x1;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
inline constexpr DWORD OFN_HIDEREADONLY = 0x4;
inline constexpr DWORD OFN_ENABLETEMPLATE = 0x40;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
inline constexpr DWORD OFN_ENABLESIZING = 0x800000;

// Controls of the dialog's own part, as a panel reaches them through its parent (the platform's numbers).
inline constexpr int chx1 = 0x410;  // "open read-only" check box
inline constexpr int edt1 = 0x480;  // file-name field

// The file open and save dialog. What the user picks comes from the process's file-dialog answerer
// when one is set (a test's); else the dialog is a window the host shows: the folder's entries, the
// file name, the file types of the filter, as the user knows it.
class UI_API CFileDialog : public CCommonDialog {
 public:
  CFileDialog(BOOL openFileDialog, std::string_view defExt = {}, std::string_view fileName = {},
              DWORD flags = 0, std::string_view filter = {}, CWnd* parent = nullptr);
  intptr_t DoModal() override;
  // The chosen path; while the dialog is open, the name the user has selected so far.
  std::string GetPathName() const { return path_; }

  // An extra panel below the dialog's own controls, made from a dialog template (a child template):
  // this object becomes the panel window, so OnInitDialog, GetDlgItem and data exchange work on it,
  // and its parent is the file dialog's frame, which holds the file-name field, the read-only check box,
  // OK and Cancel. The panel may end the dialog itself (EndDialog); its result then counts.
  void SetTemplate(UINT panelTemplateId);
  // The user selected or typed a name: the path and the file-name field change and OnFileNameChange
  // is called.
  void SelectFile(std::string_view path);
  // Notifications of an open dialog: the selected name changed; a name is about to be accepted
  // (TRUE keeps the dialog open).
  virtual void OnFileNameChange() {}
  virtual BOOL OnFileNameOK() { return FALSE; }
  // A panel that ends the dialog itself ends the window it sits in.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // What the dialog offers, for the answerer.
  BOOL m_bOpenFileDialog;
  std::string m_defExt;
  std::string m_fileName;
  DWORD m_flags;
  std::string m_filter;  // "text|pattern|text|pattern||"
  int m_filterIndex = 1;
  std::string m_title;

 private:
  friend class CFileDialogWindow;
  intptr_t RunWithPanel();
  intptr_t RunWindow();
  std::string Completed(std::string path) const;
  CDialog* window_ = nullptr;  // the dialog's window while it is shown
  std::string path_;
  UINT panelTemplateId_ = 0;
};

// Answers a file dialog: returns IDOK with the path filled, or IDCANCEL. Meanwhile it may act as the
// user at the open dialog (SelectFile, the panel's controls). It is asked again when the program keeps
// the dialog open after a name was accepted (OnFileNameOK).
using FileDialogAnswerer = std::function<int(CFileDialog& dialog, std::string& path)>;
// Installs the answerer and returns the previous one; an empty one cancels every dialog.
UI_API FileDialogAnswerer SetFileDialogAnswerer(FileDialogAnswerer answerer);

}  // namespace ui
