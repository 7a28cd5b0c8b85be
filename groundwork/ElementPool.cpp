#include "groundwork/Project.h"

#include "os/BlockCutter.h"

#include <cstddef>
#include <new>

// Elements come from blocks of 2 MiB cut front to back by the thread that makes them (about 11,000
// elements a block, os/BlockCutter.h); deleting one only counts its block down, and the block goes back
// to the heap with its last element. A loaded project of a million elements costs no heap block and no
// page fault of its own per element. Address sanitizer builds take every element from the heap, so its
// checks see each one.

namespace gw {

namespace {

static_assert(alignof(CElement) <= os::BlockCutter::kAlign);

bool FromBlocks(std::size_t size) {
  return os::BlockCutter::Enabled() && size == sizeof(CElement);
}

}  // namespace

void* CElement::operator new(std::size_t size) {
  if (!FromBlocks(size)) return ::operator new(size);
  thread_local os::BlockCutter cutter;
  return cutter.Cut(sizeof(CElement));
}

void CElement::operator delete(void* element, std::size_t size) noexcept {
  os::BlockCutter::Delete(element, FromBlocks(size));
}

}  // namespace gw
