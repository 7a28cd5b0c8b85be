#include "groundwork/Project.h"

#include "os/BlockCutter.h"

#include <cstddef>
#include <new>

// Elements and their module extensions come from blocks of 2 MiB cut front to back by the thread that makes
// them (about 11,000 elements a block, os/BlockCutter.h); deleting one only counts its block down, and the
// block goes back to the heap with its last element. A loaded project of a million elements costs no heap
// block and no page fault of its own per element. Address sanitizer builds take every element from the heap,
// so its checks see each one.

namespace gw {

namespace {

static_assert(alignof(CElement) <= os::BlockCutter::kAlign);

static_assert(alignof(CElementExt) <= os::BlockCutter::kAlign);

// Only the classes' own sizes: a derived class's object comes from the heap.
template <typename T>
bool FromBlocks(std::size_t size) {
  return os::BlockCutter::Enabled() && size == sizeof(T);
}

// One cutter a thread for elements and their module extensions: a room read with its extension lies
// in one stretch, and the extension costs no heap block of its own.
os::BlockCutter& Cutter() {
  thread_local os::BlockCutter cutter;
  return cutter;
}

}  // namespace

void* CElement::operator new(std::size_t size) {
  if (!FromBlocks<CElement>(size)) return ::operator new(size);
  return Cutter().Cut(sizeof(CElement));
}

void CElement::operator delete(void* element, std::size_t size) noexcept {
  os::BlockCutter::Delete(element, FromBlocks<CElement>(size));
}

void* CElementExt::operator new(std::size_t size) {
  if (!FromBlocks<CElementExt>(size)) return ::operator new(size);
  return Cutter().Cut(sizeof(CElementExt));
}

void CElementExt::operator delete(void* ext, std::size_t size) noexcept {
  os::BlockCutter::Delete(ext, FromBlocks<CElementExt>(size));
}

}  // namespace gw
