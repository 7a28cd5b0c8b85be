/*
 * Lists the plain files of one folder in sorted order and opens one by its index in the system
 * viewer. Show() must come first, since OpenFile() works on the folder and list it stored.
 */
#include "groundwork/DocumentBrowser.h"

#include "os/Directory.h"
#include "os/FileSystem.h"
#include "os/Process.h"

#include <algorithm>

namespace gw {

bool CDocumentBrowser::Show(const std::string& title, const std::string& folder) {
  title_ = title;
  folder_ = os::ResolvePath(folder);
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  // Cleared before the folder test, so a failed Show() leaves no files from the previous folder.
  files_.clear();
  if (!os::IsDirectory(folder_)) return false;
  os::FileFinder finder;
  os::FindData data;
  if (finder.FindFirst(folder_ + "*", data)) {
    do {
      if (!data.IsDirectory()) files_.push_back(data.name);
    } while (finder.FindNext(data));
  }
  std::sort(files_.begin(), files_.end());
  return true;
}

bool CDocumentBrowser::OpenFile(std::size_t index) const {
  if (index >= files_.size()) return false;
  return os::OpenInSystemViewer(folder_ + files_[index]);
}

CDocumentBrowser& GetDocumentBrowser() {
  static CDocumentBrowser browser;
  return browser;
}

}  // namespace gw
