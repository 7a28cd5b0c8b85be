#pragma once

// Large per-run arrays (a simulation's copy, its factor) are made fresh for every run: each 4 KB page
// costs a fault and a clearing at its first touch. Blocks of a huge page and more are taken aligned to
// one, whole huge pages, and offered to the kernel for huge pages (one fault per 2 MB where it has
// them). A freed block of a page or more is kept for the next array of its rounded size (a run's
// arrays have the sizes of the last run's on the same network, and each operating case is a run), up
// to a bound: its pages are already there. The heap would give blocks below its mapping threshold back
// to the system when it trims its top between runs, and fault them in again. Smaller blocks take
// memory the usual way.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace largeblock {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From here on a block is kept for reuse, its size rounded to whole steps.
inline constexpr std::size_t kKeptFrom = std::size_t{4} << 10;
inline constexpr std::size_t kKeptStep = std::size_t{4} << 10;
// The freed blocks kept at most, in bytes and in number (the oldest go first): a look-up goes through
// them all.
inline constexpr std::size_t kKeptBound = std::size_t{256} << 20;
inline constexpr std::size_t kKeptCount = 1024;

// The size a block of this many bytes takes: whole huge pages from one on, else whole steps.
inline std::size_t roundedSize(std::size_t bytes) {
  const std::size_t step = bytes < kHugePage ? kKeptStep : kHugePage;
  if (bytes > static_cast<std::size_t>(-1) - step) throw std::bad_alloc();
  return (bytes + step - 1) & ~(step - 1);
}

struct KeptBlock {
  void* block;
  std::size_t size;
};

struct Kept {
  std::mutex lock;
  std::vector<KeptBlock> blocks;  // oldest first
  std::size_t bytes = 0;
};

// Never destroyed: an array freed during the process's exit still finds it.
inline Kept& kept() {
  static Kept* const blocks = new Kept;
  return *blocks;
}

inline void* allocate(std::size_t bytes) {
  if (bytes < kKeptFrom) return ::operator new(bytes);
  const std::size_t rounded = roundedSize(bytes);
  {
    Kept& pool = kept();
    const std::lock_guard<std::mutex> hold(pool.lock);
    for (std::size_t i = pool.blocks.size(); i-- > 0;)
      if (pool.blocks[i].size == rounded) {
        void* block = pool.blocks[i].block;
        pool.blocks.erase(pool.blocks.begin() + static_cast<std::ptrdiff_t>(i));
        pool.bytes -= rounded;
        return block;
      }
  }
  const bool huge = rounded >= kHugePage;
  void* block = std::aligned_alloc(huge ? kHugePage : alignof(std::max_align_t), rounded);
  if (!block) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Advice only: where it is refused the block stays with small pages.
  if (huge) (void)::madvise(block, rounded, MADV_HUGEPAGE);
#endif
  return block;
}

inline void release(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (bytes < kKeptFrom) {
    ::operator delete(block);
    return;
  }
  const std::size_t rounded = roundedSize(bytes);
  if (rounded > kKeptBound) {
    std::free(block);
    return;
  }
  Kept& pool = kept();
  const std::lock_guard<std::mutex> hold(pool.lock);
  std::size_t drop = 0;
  for (; drop < pool.blocks.size() &&
         (pool.bytes + rounded > kKeptBound || pool.blocks.size() - drop >= kKeptCount);
       ++drop) {
    pool.bytes -= pool.blocks[drop].size;
    std::free(pool.blocks[drop].block);
  }
  pool.blocks.erase(pool.blocks.begin(), pool.blocks.begin() + static_cast<std::ptrdiff_t>(drop));
  try {
    pool.blocks.push_back({block, rounded});
    pool.bytes += rounded;
  } catch (...) {
    // No room to note it: it goes back.
    std::free(block);
  }
}

// Frees every kept block (the memory goes back to the system).
inline void releaseKept() noexcept {
  std::vector<KeptBlock> blocks;
  {
    Kept& pool = kept();
    const std::lock_guard<std::mutex> hold(pool.lock);
    blocks.swap(pool.blocks);
    pool.bytes = 0;
  }
  for (const KeptBlock& entry : blocks) std::free(entry.block);
}

// The bytes kept now.
inline std::size_t keptBytes() noexcept {
  Kept& pool = kept();
  const std::lock_guard<std::mutex> hold(pool.lock);
  return pool.bytes;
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

// A per-run vector whose blocks come from largeblock (kept for the next run from kKeptFrom bytes on).
template <class T>
using LargeVector = std::vector<T, LargeBlockAllocator<T>>;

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
