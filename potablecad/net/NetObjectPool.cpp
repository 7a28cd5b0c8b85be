#include "NetObjectPool.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace netpool {
namespace {

struct Pool;

// The counts in a block's first line. A module that carries its own copy of the engine has a pool of its
// own; an object goes back to the pool of its block, whichever copy frees it.
struct BlockHead {
  Pool* owner = nullptr;
  std::size_t live = 0;  // objects not given back
  std::size_t used = 0;  // bytes handed out from the block's start, the head included
};

struct Pool {
  std::mutex lock;
  BlockHead* current = nullptr;  // the block objects are made in
  std::size_t objects = 0;
  std::size_t blocks = 0;
};

// Never destroyed: an object freed during the process's exit still finds it.
Pool& pool() {
  static Pool* const state = new Pool;
  return *state;
}

BlockHead* headOf(void* object) {
  return reinterpret_cast<BlockHead*>(reinterpret_cast<std::uintptr_t>(object) & ~(kBlock - 1));
}

BlockHead* newBlock(Pool& owner) {
  void* block = std::aligned_alloc(kBlock, kBlock);
  if (!block) return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Advice only: where it is refused the block keeps small pages.
  (void)::madvise(block, kBlock, MADV_HUGEPAGE);
#endif
  auto* head = new (block) BlockHead;
  head->owner = &owner;
  head->used = kLine;
  return head;
}

}  // namespace

void* allocate(std::size_t bytes, std::size_t alignment, const std::nothrow_t&) noexcept {
  if (bytes > kLargest || alignment > kLine) return nullptr;
  const std::size_t size = (bytes + kLine - 1) & ~(kLine - 1);
  Pool& state = pool();
  const std::lock_guard<std::mutex> hold(state.lock);
  if (!state.current || state.current->used + size > kBlock) {
    BlockHead* block = newBlock(state);
    if (!block) return nullptr;
    // The full block goes when its last object does.
    state.current = block;
    ++state.blocks;
  }
  void* object = reinterpret_cast<char*>(state.current) + state.current->used;
  state.current->used += size;
  ++state.current->live;
  ++state.objects;
  return object;
}

void* allocate(std::size_t bytes, std::size_t alignment) {
  if (void* object = allocate(bytes, alignment, std::nothrow)) return object;
  throw std::bad_alloc();
}

void release(void* object) noexcept {
  if (!object) return;
  BlockHead* head = headOf(object);
  Pool& state = *head->owner;
  const std::lock_guard<std::mutex> hold(state.lock);
  --state.objects;
  if (--head->live != 0) return;
  if (head == state.current) {
    // Filled again from its start: its pages are there already.
    head->used = kLine;
    return;
  }
  std::free(head);
  --state.blocks;
}

std::size_t liveObjects() noexcept {
  Pool& state = pool();
  const std::lock_guard<std::mutex> hold(state.lock);
  return state.objects;
}

std::size_t liveBlocks() noexcept {
  Pool& state = pool();
  const std::lock_guard<std::mutex> hold(state.lock);
  return state.blocks;
}

}  // namespace netpool
