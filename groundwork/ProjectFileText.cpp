#include "ProjectFileText.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gw {

namespace {
// Pages are given back in steps of this much reading.
constexpr std::size_t kReleaseStep = std::size_t{8} << 20;
}  // namespace

bool CProjectFileText::Read(std::FILE* file, std::size_t limit) {
  // Only a file read from its start is mapped (what is not a regular file is not).
  const int fd = ::fileno(file);
  if (fd >= 0 && std::ftell(file) == 0 && ::lseek(fd, 0, SEEK_CUR) == 0 && mapped_.Map(fd, 0)) {
    if (mapped_.size() > limit) {
      mapped_.Clear();
      errno = EFBIG;
      return false;
    }
    released_ = mapped_.data();
    // The file counts as read.
    std::fseek(file, 0, SEEK_END);
    return true;
  }
  return whole_.Read(file, limit);
}

const char* CProjectFileText::FindZero(const char* from) {
  const auto start = static_cast<std::size_t>(from - data());
  if (!mapped_.mapped())  // an empty file's bytes may have no data
    return start < whole_.size()
               ? static_cast<const char*>(std::memchr(whole_.data() + start, '\0', whole_.size() - start))
               : nullptr;
  for (std::size_t at = start; at < mapped_.size(); at += kReleaseStep) {
    const std::size_t n = std::min(kReleaseStep, mapped_.size() - at);
    if (const void* zero = std::memchr(mapped_.data() + at, '\0', n)) return static_cast<const char*>(zero);
    Release(mapped_.data() + at + n);
  }
  return nullptr;
}

void CProjectFileText::Passed(const char* at) {
  if (!mapped_.mapped() || at < released_ || static_cast<std::size_t>(at - released_) < kReleaseStep) return;
  Release(at);
}

void CProjectFileText::Release(const char* upto) {
  // From the start each time: pages looked at again behind the reader (the leaves of a node read at
  // its end) go too.
  mapped_.Release(upto);
  released_ = upto;
}

}  // namespace gw
