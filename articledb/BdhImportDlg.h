#pragma once

// The open dialog of the BDH-2 import: a file-open dialog with the panel 327 of ArticleDb's language
// module that previews the chosen file's manufacturer and creation date.

#include "ui/FileDialog.h"

#include <string>

// Controls of the panel.
enum : int {
  IDC_BDH_HERSTELLER = 1000,  // previewed manufacturer (edit field)
  IDC_BDH_DATUM = 1001,       // previewed date "mm-yyyy"
  IDC_BDH_EINLESEN = 1002,    // accept button
};

class CBdhImportDlg : public ui::CFileDialog {
 public:
  static constexpr unsigned kTemplateId = 327;

  explicit CBdhImportDlg(ui::CWnd* parent = nullptr);

  ui::BOOL OnInitDialog() override;
  // Enter in the panel: accepts when it comes from the manufacturer field.
  void OnOK() override;
  // Escape belongs to the dialog's own part.
  void OnCancel() override {}
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  // A confirmed name is previewed and keeps the dialog open, unless the focus is in the manufacturer
  // field of a previewed file.
  ui::BOOL OnFileNameOK() override;

  std::string m_strPath;                // the file previewed last: the one to import
  std::string m_strHersteller;          // the manufacturer field
  std::string m_strHerstellerVorschau;  // the name as the preview found it
  std::string m_strDatum;

 private:
  bool InManufacturerField() const;
  void Accept();
  bool previewed_ = false;
};
