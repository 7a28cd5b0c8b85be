#include "os/BlockCutter.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace os {

// Added to the count while the thread still cuts from the block, so frees never reach zero then.
constexpr uint32_t kOpen = 1u << 30;

struct BlockCutter::Block {
  std::atomic<uint32_t> live;  // objects not yet freed (plus kOpen while open)
};

static_assert(sizeof(std::atomic<uint32_t>) <= BlockCutter::kHeaderBytes);

namespace {

void Release(std::atomic<uint32_t>& live, void* block, uint32_t count) {
  if (live.fetch_sub(count, std::memory_order_acq_rel) == count) std::free(block);
}

}  // namespace

void* BlockCutter::Cut(std::size_t bytes) {
  const std::size_t slot = SlotBytes(bytes);
  if (!block_ || next_ + slot > kBlockBytes) Open();
  void* object = reinterpret_cast<char*>(block_) + next_;
  next_ += slot;
  ++cut_;
  return object;
}

void BlockCutter::Free(void* object) noexcept {
  auto* block = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(object) & ~uintptr_t{kBlockBytes - 1});
  Release(block->live, block, 1);
}

void BlockCutter::Open() {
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

void BlockCutter::Close() noexcept {
  if (block_) Release(block_->live, block_, kOpen - cut_);
  block_ = nullptr;
}

}  // namespace os
