/*
 * Writes debug text straight to stderr and flushes it at once.
 */
#include "os/Debug.h"

#include <cstdio>

namespace os {

void OutputDebugString(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace os
