#pragma once
// The text of a project file for one reading pass. A regular file read from its start is mapped, not
// copied, and the pages the reader has passed are given back as it goes: the file is never whole in
// memory beside the elements made of it (a page looked at again reads again from the file). Any other
// file is read whole. Either way a zero byte follows the text.

#include "os/FileSystem.h"

#include <cstddef>
#include <cstdio>

namespace gw {

class CProjectFileText {
 public:
  // The rest of the open file; false when it cannot be read or more than limit bytes remain.
  bool Read(std::FILE* file, std::size_t limit);
  const char* data() const { return mapped_.mapped() ? mapped_.data() : whole_.data(); }
  std::size_t size() const { return mapped_.mapped() ? mapped_.size() : whole_.size(); }
  // The first zero byte of the text from `from` on, or null; the pages are given back behind the search.
  const char* FindZero(const char* from);
  // The reader is at `at`: what lies before it may go.
  void Passed(const char* at);

 private:
  void Release(const char* upto);

  os::FileBytes whole_;
  os::MappedFile mapped_;
  const char* released_ = nullptr;  // the end of what was last given back
};

}  // namespace gw
