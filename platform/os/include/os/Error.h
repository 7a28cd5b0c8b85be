#pragma once

#include "os/Api.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace os {

// Error numbers keep the platform's values; callers and stored logs compare them.
enum : uint32_t {
  ERROR_SUCCESS = 0,
  ERROR_FILE_NOT_FOUND = 2,
  ERROR_PATH_NOT_FOUND = 3,
  ERROR_TOO_MANY_OPEN_FILES = 4,
  ERROR_ACCESS_DENIED = 5,
  ERROR_NOT_ENOUGH_MEMORY = 8,
  ERROR_NO_MORE_FILES = 18,
  ERROR_GEN_FAILURE = 31,
  ERROR_SHARING_VIOLATION = 32,
  ERROR_FILE_EXISTS = 80,
  ERROR_INVALID_PARAMETER = 87,
  ERROR_DISK_FULL = 112,
  ERROR_INVALID_NAME = 123,
  ERROR_DIR_NOT_EMPTY = 145,
  ERROR_ALREADY_EXISTS = 183,
  ERROR_FILENAME_EXCED_RANGE = 206,
};

// The error of the calling thread's last failed platform call.
OS_API uint32_t GetLastError();
OS_API void SetLastError(uint32_t code);

// The platform's number for an errno value. A missing entry is "file not found" when its folder
// exists and "path not found" when it does not (path names the entry, when known).
OS_API uint32_t ErrorFromErrno(int error, std::string_view path = {});

// The system's text for an error number, ending in CR LF as the platform's texts do; empty for
// numbers it has no text for. Inserts "%1", "%2", ... are left as they are.
OS_API std::string SystemErrorText(uint32_t code);

}  // namespace os
