#pragma once
// The header dialog of the GAEB export (template 151).

#include "DllDialog.h"

#include <string>

class CGaebhDlg : public CDllDialog {
 public:
  enum { IDD = 151 };
  explicit CGaebhDlg(ui::CWnd* parent = nullptr) : CDllDialog(IDD, parent) {}

  void DoDataExchange(ui::CDataExchange* dx) override;
  // Takes the controls, remembers the structure mode and the character-set switch for the next
  // export and cuts the project and client names to 60 characters.
  void OnOK() override;

  // The values that outlive an export, for the loaded module's lifetime.
  static int& RememberedStructureMode();
  static bool& RememberedConvertCharset();

  int convertCharset = 1;
  std::string projectName;
  std::string currencyKey;
  std::string currencyName;
  std::string billName;
  std::string clientName;
  int structureMode = 2;
};
