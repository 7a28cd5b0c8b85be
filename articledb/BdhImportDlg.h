#pragma once

// The open dialog of the BDH-2 import: a file-open dialog with the child template 327 of ArticleDb's
// language module that previews the chosen file's manufacturer and creation date.

#include "ui/FileDialog.h"

#include <string>

// Controls of the child template.
enum : int {
  IDC_BDH_HERSTELLER = 1000,  // previewed manufacturer (edit field)
  IDC_BDH_DATUM = 1001,       // previewed date "mm-yyyy"
  IDC_BDH_EINLESEN = 1002,    // accept button
};
// Controls of the standard part of the dialog (the platform's numbers).
enum : int {
  IDC_FILE_READONLY = 0x410,  // read-only check box
  IDC_FILE_NAME = 0x480,      // file-name edit field
};

class CBdhImportDlg : public ui::CFileDialog {
 public:
  static constexpr unsigned kTemplateId = 327;

  explicit CBdhImportDlg(ui::CWnd* parent = nullptr);

  // The standard dialog with the child template below it; the list of the standard dialog is the
  // process's file-dialog answerer, asked whenever the user confirms without having a file previewed
  // or with the focus outside the manufacturer field.
  intptr_t DoModal() override;
  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  void DoDataExchange(ui::CDataExchange* dx) override;

  // Runs for a confirmed file: true keeps the dialog open (the file was previewed).
  virtual ui::BOOL OnFileNameOK();

  const std::string& GetPathName() const { return m_strPath; }

  std::string m_strPath;
  std::string m_strHersteller;          // the manufacturer field
  std::string m_strHerstellerVorschau;  // the name as the preview found it
  std::string m_strDatum;

 private:
  bool AskForFile();
  bool previewed_ = false;
};
