#include "ProjectFileText.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace gw {

namespace {
// Pages are given back in steps of this much reading.
constexpr std::size_t kReleaseStep = std::size_t{8} << 20;

std::size_t PageSize() {
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}
}  // namespace

CProjectFileText::~CProjectFileText() {
  if (map_) ::munmap(map_, length_);
}

bool CProjectFileText::Read(std::FILE* file, std::size_t limit) {
  const int fd = ::fileno(file);
  struct stat st;
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && std::ftell(file) == 0 &&
      ::lseek(fd, 0, SEEK_CUR) == 0) {
    const auto size = static_cast<std::size_t>(st.st_size);
    if (size > limit) {
      errno = EFBIG;
      return false;
    }
    // An anonymous page after the file's pages holds the zero byte when the file ends on a page's end.
    const std::size_t length = (size / PageSize() + 1) * PageSize();
    void* region = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region != MAP_FAILED) {
      if (::mmap(region, size, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0) != MAP_FAILED) {
        map_ = static_cast<char*>(region);
        size_ = size;
        length_ = length;
        released_ = map_;
        // The file counts as read.
        std::fseek(file, 0, SEEK_END);
        return true;
      }
      ::munmap(region, length);
    }
  }
  return whole_.Read(file, limit);
}

const char* CProjectFileText::FindZero(const char* from) {
  const auto start = static_cast<std::size_t>(from - data());
  if (!map_)  // an empty file's bytes may have no data
    return start < whole_.size()
               ? static_cast<const char*>(std::memchr(whole_.data() + start, '\0', whole_.size() - start))
               : nullptr;
  for (std::size_t at = start; at < size_; at += kReleaseStep) {
    const std::size_t n = std::min(kReleaseStep, size_ - at);
    if (const void* zero = std::memchr(map_ + at, '\0', n)) return static_cast<const char*>(zero);
    Release(map_ + at + n);
  }
  return nullptr;
}

void CProjectFileText::Passed(const char* at) {
  if (!map_ || at < released_ || static_cast<std::size_t>(at - released_) < kReleaseStep) return;
  Release(at);
}

void CProjectFileText::Release(const char* upto) {
  // From the start each time: pages looked at again behind the reader (the leaves of a node read at
  // its end) go too.
  const std::size_t bytes = static_cast<std::size_t>(upto - map_) / PageSize() * PageSize();
  if (bytes) ::madvise(map_, bytes, MADV_DONTNEED);
  released_ = upto;
}

}  // namespace gw
