#pragma once

#include "os/Api.h"

#include <string_view>

namespace os {

// The system's debugger output: here the standard error stream.
OS_API void OutputDebugString(std::string_view text);

}  // namespace os
