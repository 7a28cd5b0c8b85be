#pragma once

#include "ui/Dialog.h"

#include <functional>
#include <string>
#include <string_view>

namespace ui {

inline constexpr DWORD OFN_READONLY = 0x1;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
inline constexpr DWORD OFN_HIDEREADONLY = 0x4;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

// The file open and save dialog. What the user picks comes from the process's file-dialog answerer
// (a test's, or none: then the dialog is cancelled).
class UI_API CFileDialog : public CCommonDialog {
 public:
  CFileDialog(BOOL openFileDialog, std::string_view defExt = {}, std::string_view fileName = {},
              DWORD flags = 0, std::string_view filter = {}, CWnd* parent = nullptr);
  intptr_t DoModal() override;
  std::string GetPathName() const { return path_; }

  // What the dialog offers, for the answerer.
  BOOL m_bOpenFileDialog;
  std::string m_defExt;
  std::string m_fileName;
  DWORD m_flags;
  std::string m_filter;  // "text|pattern|text|pattern||"
  int m_filterIndex = 1;
  std::string m_title;

 private:
  std::string path_;
};

// Answers a file dialog: returns IDOK with the path filled, or IDCANCEL.
using FileDialogAnswerer = std::function<int(const CFileDialog& dialog, std::string& path)>;
// Installs the answerer and returns the previous one; an empty one cancels every dialog.
UI_API FileDialogAnswerer SetFileDialogAnswerer(FileDialogAnswerer answerer);

}  // namespace ui
