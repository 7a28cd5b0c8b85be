#include "groundwork/Project.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// Elements come from blocks of 2 MiB cut front to back by the thread that makes them (about 11,000
// elements a block); deleting one only counts its block down, and the block goes back to the heap with
// its last element. A loaded project of a million elements costs no heap block and no page fault of
// its own per element: a thread's blocks after its first are advised for huge pages (a small project
// keeps to 4 KiB pages). A block holds what its oldest surviving element keeps alive, at most 2 MiB an
// element. Address sanitizer builds take every element from the heap, so its checks see each one.

namespace gw {

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GW_ELEMENT_POOL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(GW_ELEMENT_POOL_ASAN)
constexpr bool kElementBlocks = false;
#else
constexpr bool kElementBlocks = true;
#endif

constexpr std::size_t kBlockBytes = std::size_t{2} << 20;
constexpr std::size_t kSlotBytes =
    (sizeof(CElement) + alignof(CElement) - 1) / alignof(CElement) * alignof(CElement);
// The block's count stands in its first bytes; the elements follow.
constexpr std::size_t kHeaderBytes = 64;
static_assert(alignof(CElement) <= kHeaderBytes);
// Added to the count while the thread still cuts from the block, so deletions never reach zero then.
constexpr uint32_t kOpen = 1u << 30;

struct Block {
  std::atomic<uint32_t> live;  // elements not yet deleted (plus kOpen while open)
};

void Release(Block* block, uint32_t count) {
  if (block->live.fetch_sub(count, std::memory_order_acq_rel) == count) std::free(block);
}

class Cutter {
 public:
  Cutter() = default;
  ~Cutter() { Close(); }
  Cutter(const Cutter&) = delete;
  Cutter& operator=(const Cutter&) = delete;

  void* Cut() {
    if (!block_ || next_ + kSlotBytes > kBlockBytes) Open();
    void* slot = reinterpret_cast<char*>(block_) + next_;
    next_ += kSlotBytes;
    ++cut_;
    return slot;
  }

 private:
  void Open() {
    Close();
    void* memory = nullptr;
    if (::posix_memalign(&memory, kBlockBytes, kBlockBytes) != 0) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    if (opened_++ > 0) ::madvise(memory, kBlockBytes, MADV_HUGEPAGE);  // advice only
#endif
    block_ = ::new (memory) Block{{kOpen}};
    next_ = kHeaderBytes;
    cut_ = 0;
  }
  // The elements cut stay counted; the open mark goes.
  void Close() {
    if (block_) Release(block_, kOpen - cut_);
    block_ = nullptr;
  }

  Block* block_ = nullptr;
  std::size_t next_ = 0;
  uint32_t cut_ = 0;
  uint32_t opened_ = 0;
};

bool FromBlocks(std::size_t size) {
  return kElementBlocks && size == sizeof(CElement);
}

}  // namespace

void* CElement::operator new(std::size_t size) {
  if (!FromBlocks(size)) return ::operator new(size);
  thread_local Cutter cutter;
  return cutter.Cut();
}

void CElement::operator delete(void* element, std::size_t size) noexcept {
  if (!element) return;
  if (!FromBlocks(size)) {
    ::operator delete(element);
    return;
  }
  auto* block = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(element) & ~uintptr_t{kBlockBytes - 1});
  Release(block, 1);
}

}  // namespace gw
