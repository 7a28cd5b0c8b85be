#pragma once

// Large per-run arrays (a simulation's copy, its factor) are made fresh for every run: each 4 KB page
// costs a fault at its first touch. Blocks of a huge page and more are taken aligned to one, whole huge
// pages, and offered to the kernel for huge pages (one fault per 2 MB where it has them). Smaller blocks
// and systems without the call take memory the usual way.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace largeblock {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

inline void* allocate(std::size_t bytes) {
  if (bytes < kHugePage) return ::operator new(bytes);
  if (bytes > static_cast<std::size_t>(-1) - kHugePage) throw std::bad_alloc();
  const std::size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  void* block = std::aligned_alloc(kHugePage, rounded);
  if (!block) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Advice only: where it is refused the block stays with small pages.
  (void)::madvise(block, rounded, MADV_HUGEPAGE);
#endif
  return block;
}

inline void release(void* block, std::size_t bytes) noexcept {
  if (bytes < kHugePage)
    ::operator delete(block);
  else
    std::free(block);
}

}  // namespace largeblock

template <class T>
struct LargeBlockAllocator {
  using value_type = T;

  LargeBlockAllocator() noexcept = default;
  template <class U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(largeblock::allocate(n * sizeof(T)));
  }
  void deallocate(T* block, std::size_t n) noexcept { largeblock::release(block, n * sizeof(T)); }

  template <class U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};

// An array of trivial values from largeblock, not initialised (make_unique_for_overwrite's kind).
template <class T>
class LargeBlockDelete {
 public:
  LargeBlockDelete() noexcept = default;
  explicit LargeBlockDelete(std::size_t count) noexcept : count_(count) {}
  void operator()(T* block) const noexcept { largeblock::release(block, count_ * sizeof(T)); }

 private:
  std::size_t count_ = 0;
};

template <class T>
using LargeArray = std::unique_ptr<T[], LargeBlockDelete<T>>;

template <class T>
LargeArray<T> makeLargeArray(std::size_t count) {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
  if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
  // The storage's lifetime begins the trivial objects; they are written before they are read.
  return LargeArray<T>(static_cast<T*>(largeblock::allocate(count * sizeof(T))), LargeBlockDelete<T>(count));
}
