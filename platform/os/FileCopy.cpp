#include "os/FileCopy.h"

#include "os/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

namespace os {

bool CopyFile(std::string_view from, std::string_view to) {
  const std::string source = ResolvePath(from);
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::string content;
  // An existing target in other case is replaced, not joined by a second spelling.
  const std::string target = ResolvePath(to);
  if (!ReadFile(source, content) || !WriteFileAtomic(target, content)) return false;
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  return ::utimensat(AT_FDCWD, ResolvePath(target).c_str(), times, 0) == 0;
}

}  // namespace os
