#pragma once

#include "groundwork/Api.h"

#include <string>
#include <vector>

namespace gw {

// The document browser: the files of a folder under a title, each opened in the system's viewer.
class GW_API CDocumentBrowser {
 public:
  // Shows the folder's files (names sorted, folders left out) under the title; false when the folder
  // does not exist (the list is then empty).
  bool Show(const std::string& title, const std::string& folder);
  const std::string& Title() const { return title_; }
  const std::string& Folder() const { return folder_; }
  const std::vector<std::string>& Files() const { return files_; }
  // Opens a listed file in the system's viewer; false for an index outside the list.
  bool OpenFile(std::size_t index) const;

 private:
  std::string title_;
  std::string folder_;
  std::vector<std::string> files_;
};

// The library's document browser.
GW_API CDocumentBrowser& GetDocumentBrowser();

}  // namespace gw
