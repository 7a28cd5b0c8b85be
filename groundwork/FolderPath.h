#pragma once

#include "os/FileSystem.h"

#include <string>

namespace gw {

// A folder as the suite stores it: "/" as separator and one at the end (none for an empty folder).
inline std::string FolderWithSlash(std::string folder) {
  folder = os::WithSlashes(folder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace gw
