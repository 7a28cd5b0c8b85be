#pragma once

#include "UiTypes.h"
#include "ui/Dialog.h"

#include <memory>
#include <string>
#include <vector>

namespace dirur {

// The choice of the template a new project is made from.
class CVorlagenDlg : public ui::CDialog {
 public:
  static constexpr UINT kTemplate = 4005;
  static constexpr UINT kList = 1060;

  explicit CVorlagenDlg(ui::CWnd* parent = nullptr);
  ~CVorlagenDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Empty until an entry is chosen.
  const std::string& ChosenPath() const { return chosen_; }
  ui::CListBox& List() { return list_; }

  // Only the first new project of a run with several templates takes the standard one silently.
  static bool s_firstRun;

 private:
  void Select(int index);
  ui::CListBox list_;
  std::string folder_;
  std::string reading_;
  std::string chosen_;
  std::vector<std::unique_ptr<std::string>> paths_;
};

// The document's choice of a new project's template: the pending path when the start view chose one
// (it is cleared), else the dialog's choice while a main window exists; empty for none.
std::string TakeNewProjectTemplate();

}  // namespace dirur
