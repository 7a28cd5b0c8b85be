/*
 * Keeps a Windows-style last error for each thread and translates errno values into such codes.
 * Functions that fail pass errno and the path to ErrorFromErrno and store the result with
 * SetLastError; the caller then fetches it with GetLastError and can turn it into a message with
 * SystemErrorText. Nothing here resets the code, so it stays until the thread's next SetLastError.
 */
#include "os/Error.h"

#include "os/FileSystem.h"

#include <cerrno>

namespace os {
namespace {

// One value per thread, so a failure on one thread does not overwrite the code another is about to
// read.
thread_local uint32_t lastError = ERROR_SUCCESS;

struct ErrorText {
  uint32_t code;
  const char* text;
};

constexpr ErrorText kTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    {ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
};

}  // namespace

uint32_t GetLastError() {
  return lastError;
}
void SetLastError(uint32_t code) {
  lastError = code;
}

// Takes errno as a value, so the folder lookup below cannot disturb it. The path matters only for
// ENOENT.
uint32_t ErrorFromErrno(int error, std::string_view path) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    // ENOENT does not tell whether the file or its folder is missing, so the parent is looked up
    // now. For "a/b/c.txt" the answer is ERROR_FILE_NOT_FOUND if "a/b" is a directory, else
    // ERROR_PATH_NOT_FOUND.
    case ENOENT: {
      if (path.empty()) return ERROR_FILE_NOT_FOUND;
      std::string plain(path);
      for (char& c : plain)
        if (c == '\\') c = '/';
      while (plain.size() > 1 && plain.back() == '/') plain.pop_back();
      size_t slash = plain.find_last_of('/');
      if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;  // in the current folder
      // A slash at position 0 means the parent is the root, for which substr would give an empty
      // string.
      return IsDirectory(slash == 0 ? "/" : plain.substr(0, slash)) ? ERROR_FILE_NOT_FOUND
                                                                    : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR:
      // A component used as a folder is something else, so the path is at fault, not the last
      // name.
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    default:
      return ERROR_GEN_FAILURE;
  }
}

// The text ends in CR LF, as Windows system messages do; a code missing from the table gives an
// empty string.
std::string SystemErrorText(uint32_t code) {
  for (const ErrorText& entry : kTexts)
    if (entry.code == code) return std::string(entry.text) + "\r\n";
  return {};
}

}  // namespace os
