#pragma once

#include "os/Api.h"

#include <string>

namespace os {

// The shell's named folders. Each comes back without a trailing "/" unless said otherwise, and
// empty when the system names none.

// The folder for common program files (the platform's CSIDL_PROGRAM_FILES_COMMON): the environment
// variable MVK_PROGRAM_FILES_COMMON when set (set but empty: none), else "/opt/Common Files". The
// folder need not exist.
OS_API std::string GetCommonProgramFilesFolder();

// The temporary folder, with a trailing "/": TMPDIR when it names an absolute path, else "/tmp/".
OS_API std::string GetTempPath();

// The user's local application data: XDG_DATA_HOME when it names an absolute path, else
// ~/.local/share.
OS_API std::string GetLocalAppDataFolder();

}  // namespace os
