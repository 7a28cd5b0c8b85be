#pragma once

#include "os/Api.h"

#include <cstdint>
#include <string>

namespace os {

// Whether a file is a whole ELF shared object of this machine's class: its header, its program and
// section header tables and every segment's bytes lie inside the file. Mapping a file that fails
// this (a truncated copy, say) would fault when the loader touches the missing pages. False with the
// reason in `why`.
OS_API bool IsWholeElfImage(const std::string& path, std::string& why);

}  // namespace os
