#pragma once
// The choice of the heating medium: the medium files of a folder, the current one selected.

#include "DllDialog.h"
#include "ui/Controls.h"

#include <string>
#include <vector>

class CHzMediumDialog : public CDllDialog {
 public:
  enum : ui::UINT { IDD = 16500, kMediumList = 16501 };
  CHzMediumDialog(const std::string& folder, const std::string& current, ui::CWnd* parent = nullptr);

  ui::BOOL OnInitDialog() override;
  void OnOK() override;
  // After OK: the chosen file's path (the folder and its name).
  const std::string& GetChosen() const { return chosen_; }

 private:
  std::string folder_, current_, chosen_;
  std::vector<std::string> files_;
  ui::CListBox list_;
};
