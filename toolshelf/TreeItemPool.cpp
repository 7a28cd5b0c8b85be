#include "DataTree.h"
#include "TreeInternal.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// Leaves and nodes come from blocks of 64 KiB, cut front to back by the thread that allocates; an
// item freed (by any thread) only counts down its block, and the block goes back to the heap when its
// last item is freed. A tree of millions of leaves costs no heap block and no heap header per leaf.
// Address sanitizer builds take every item from the heap, so its checks see each one.

namespace {

// g++ names address sanitizer builds __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TREE_ITEM_POOL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TREE_ITEM_POOL_ASAN)
constexpr bool kTreeItemBlocks = false;
#else
constexpr bool kTreeItemBlocks = true;
#endif

constexpr size_t kTreeBlockBytes = 64 * 1024;
// Added to a block's count while a thread still cuts items from it, so frees never reach zero then.
constexpr uint32_t kTreeBlockOpen = 1u << 30;

struct TreeBlock {
  std::atomic<uint32_t> live;  // items not yet freed (plus kTreeBlockOpen while open)
};
constexpr size_t kTreeBlockHeader = 16;

void ReleaseTreeBlockCount(TreeBlock* block, uint32_t count) {
  if (block->live.fetch_sub(count, std::memory_order_acq_rel) == count) std::free(block);
}

// The block a thread cuts items of one size from.
class TreeBlockCutter {
 public:
  ~TreeBlockCutter() { Close(); }

  void* Cut(size_t size) {
    if (!block_ || next_ + size > kTreeBlockBytes) {
      Close();
      void* memory = nullptr;
      if (::posix_memalign(&memory, kTreeBlockBytes, kTreeBlockBytes) != 0) throw std::bad_alloc();
      block_ = new (memory) TreeBlock{kTreeBlockOpen};
      next_ = kTreeBlockHeader;
      cut_ = 0;
    }
    void* item = reinterpret_cast<char*>(block_) + next_;
    next_ += size;
    ++cut_;
    return item;
  }

 private:
  // The items cut stay counted; the open mark goes.
  void Close() {
    if (block_) ReleaseTreeBlockCount(block_, kTreeBlockOpen - cut_);
    block_ = nullptr;
  }

  TreeBlock* block_ = nullptr;
  size_t next_ = 0;
  uint32_t cut_ = 0;
};

bool FromTreeBlocks(std::size_t size) {
  return kTreeItemBlocks && (size == sizeof(CLeaf) || size == sizeof(CNode));
}

}  // namespace

void* CTreeItem::operator new(std::size_t size) {
  if (!FromTreeBlocks(size)) return ::operator new(size);
  // One cutter per item size, so each block holds items of one size only.
  thread_local TreeBlockCutter leaves, nodes;
  return (size == sizeof(CLeaf) ? leaves : nodes).Cut((size + 7) & ~size_t{7});
}

struct TreeLeafCutter::Blocks {
  TreeBlockCutter cutter;
};

TreeLeafCutter::TreeLeafCutter() : blocks_(std::make_unique<Blocks>()) {}
TreeLeafCutter::~TreeLeafCutter() = default;

std::unique_ptr<CLeaf> TreeLeafCutter::Make() {
  if (!FromTreeBlocks(sizeof(CLeaf))) return std::make_unique<CLeaf>();
  void* memory = blocks_->cutter.Cut((sizeof(CLeaf) + 7) & ~size_t{7});
  // The block counts the item from its cut: freed (by delete) also when the constructor throws.
  try {
    return std::unique_ptr<CLeaf>(::new (memory) CLeaf());
  } catch (...) {
    CTreeItem::operator delete(memory, sizeof(CLeaf));
    throw;
  }
}

void CTreeItem::operator delete(void* item, std::size_t size) {
  if (!item) return;
  if (!FromTreeBlocks(size)) return ::operator delete(item, size);
  auto* block = reinterpret_cast<TreeBlock*>(reinterpret_cast<uintptr_t>(item) & ~(kTreeBlockBytes - 1));
  ReleaseTreeBlockCount(block, 1);
}
