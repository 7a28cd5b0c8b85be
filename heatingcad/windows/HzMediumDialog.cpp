/*
 * Lists the .mdd files of one folder by name, preselects the current medium and, on OK, keeps the
 * chosen file's full path.
 */
#include "HzMediumDialog.h"

#include "os/CodePage.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

CHzMediumDialog::CHzMediumDialog(const std::string& folder, const std::string& current, ui::CWnd* parent)
    : CDllDialog(IDD, parent), folder_(folder), current_(current) {}

ui::BOOL CHzMediumDialog::OnInitDialog() {
  CDllDialog::OnInitDialog();
  std::error_code error;
  // With the error code a missing folder gives an empty list instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(error) && name.size() > 4 &&
        os::EqualNoCaseUtf8(name.substr(name.size() - 4), ".mdd"))
      files_.push_back(name);
  }
  std::sort(files_.begin(), files_.end());
  list_.SubclassDlgItem(kMediumList, this);
  // The current medium may be named with its folder.
  const std::string currentName = std::filesystem::path(current_).filename().string();
  for (const std::string& name : files_) {
    // Uses the index AddString returns, since a sorting list box may order names differently.
    const int index = list_.AddString(name);
    if (os::EqualNoCaseUtf8(name, currentName)) list_.SetCurSel(index);
  }
  return ui::TRUE;
}

void CHzMediumDialog::OnOK() {
  const int index = list_.GetCurSel();
  if (index < 0) return;  // nothing chosen yet
  // Joined without a separator, so folder_ must end with one.
  chosen_ = folder_ + list_.GetText(index);
  EndDialog(ui::IDOK);
}
