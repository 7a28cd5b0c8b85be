#pragma once

#include "os/Api.h"

#include <string_view>

namespace os {

// Copies a file as the platform does: the target (replaced when it exists) gets the content and the
// last write time of the source, so a comparison by time sees both as equal. The target is written
// beside itself and renamed, so a failed copy leaves an existing target as it was. False when the
// source cannot be read or the target cannot be written; the target's folder must exist.
OS_API bool CopyFile(std::string_view from, std::string_view to);

}  // namespace os
