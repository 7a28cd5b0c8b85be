#include "DataTree.h"
#include "TreeInternal.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>

#include <sys/mman.h>

// Leaves and nodes come from blocks of 64 KiB, cut front to back by the thread that allocates; an
// item freed (by any thread) only counts down its block, and the block goes back to the heap when its
// last item is freed. A tree of millions of leaves costs no heap block and no heap header per leaf.
// Address sanitizer builds take every item from the heap, so its checks see each one.

namespace {

constexpr size_t kTreeBlockBytes = TreeBlockCutter::kBlockBytes;
// Added to a block's count while a thread still cuts items from it, so frees never reach zero then.
constexpr uint32_t kTreeBlockOpen = 1u << 30;

// A big text's reader cuts its blocks from regions of 2 MiB that the kernel may back with huge pages:
// its millions of leaves then cost a few dozen page faults instead of one per 4 KiB. A region goes
// back to the heap when the last item of its last block is freed.
constexpr size_t kTreeRegionBytes = 2 * 1024 * 1024;

}  // namespace

struct TreeRegion {
  std::atomic<uint32_t> blocks;  // blocks not yet freed (plus kTreeBlockOpen while open)
};

struct TreeBlock {
  std::atomic<uint32_t> live;  // items not yet freed (plus kTreeBlockOpen while open)
  TreeRegion* region;          // null: a heap block of its own
};

namespace {

constexpr size_t kTreeBlockHeader = 16;
static_assert(sizeof(TreeBlock) <= kTreeBlockHeader && sizeof(TreeRegion) <= kTreeBlockHeader);

void ReleaseTreeRegionCount(TreeRegion* region, uint32_t count) {
  if (region->blocks.fetch_sub(count, std::memory_order_acq_rel) == count)
    std::free(reinterpret_cast<char*>(region) - kTreeBlockHeader);
}

void ReleaseTreeBlockCount(TreeBlock* block, uint32_t count) {
  if (block->live.fetch_sub(count, std::memory_order_acq_rel) != count) return;
  if (block->region)
    ReleaseTreeRegionCount(block->region, 1);
  else
    std::free(block);
}

// A region of its own: 2 MiB, aligned, advised for huge pages; null when none can be had.
void* NewTreeRegion() {
  void* memory = nullptr;
  if (::posix_memalign(&memory, kTreeRegionBytes, kTreeRegionBytes) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
  ::madvise(memory, kTreeRegionBytes, MADV_HUGEPAGE);  // advice only: 4 KiB pages do as well
#endif
  return memory;
}

bool FromTreeBlocks(std::size_t size) {
  return kTreeItemBlocks && (size == sizeof(CLeaf) || size == sizeof(CNode));
}

}  // namespace

TreeBlockCutter::~TreeBlockCutter() {
  Close();
  CloseRegion();
}

void TreeBlockCutter::Open() {
  Close();
  next_ = kTreeBlockHeader;
  TreeRegion* region = regions_ ? RegionRoom() : nullptr;
  void* memory = nullptr;
  if (region) {
    memory = reinterpret_cast<char*>(region_) - kTreeBlockHeader + regionNext_;
    if (regionNext_ == 0) next_ += kTreeBlockHeader;  // the region's count behind the first block's
    regionNext_ += kTreeBlockBytes;
    ++regionBlocks_;
  } else if (::posix_memalign(&memory, kTreeBlockBytes, kTreeBlockBytes) != 0) {
    throw std::bad_alloc();
  }
  block_ = new (memory) TreeBlock{{kTreeBlockOpen}, region};
  cut_ = 0;
}

// The region the next block comes from; null when none can be had (the block then comes from the heap
// alone).
TreeRegion* TreeBlockCutter::RegionRoom() {
  if (region_ && regionNext_ < kTreeRegionBytes) return region_;
  CloseRegion();
  void* memory = supply_ ? supply_->Take() : nullptr;
  if (!memory) memory = NewTreeRegion();
  if (!memory) return nullptr;
  region_ = new (static_cast<char*>(memory) + kTreeBlockHeader) TreeRegion{{kTreeBlockOpen}};
  regionNext_ = 0;
  regionBlocks_ = 0;
  return region_;
}

// The items cut stay counted; the open mark goes.
void TreeBlockCutter::Close() {
  if (block_) ReleaseTreeBlockCount(block_, kTreeBlockOpen - cut_);
  block_ = nullptr;
}

void TreeBlockCutter::CloseRegion() {
  if (region_) ReleaseTreeRegionCount(region_, kTreeBlockOpen - regionBlocks_);
  region_ = nullptr;
}

void* CTreeItem::operator new(std::size_t size) {
  if (!FromTreeBlocks(size)) return ::operator new(size);
  // One cutter per item size, so each block holds items of one size only.
  thread_local TreeBlockCutter leaves, nodes;
  return (size == sizeof(CLeaf) ? leaves : nodes).Cut((size + 7) & ~size_t{7});
}

namespace {

// The lists' cutter of the big text being read on this thread, if any.
thread_local TreeBlockCutter* tListCutter = nullptr;

// A list's head: where it came from.
constexpr size_t kListHead = 8;
constexpr uint64_t kListFromHeap = 0x4C48, kListFromBlock = 0x4C42;
// Longer lists (a node of hundreds of items) come from the heap, so a block is not left mostly empty.
constexpr size_t kListBlockBytes = 4096;

}  // namespace

void* treelist::Allocate(std::size_t bytes) {
  char* memory;
  if (kTreeItemBlocks && tListCutter && bytes <= kListBlockBytes) {
    memory = static_cast<char*>(tListCutter->Cut((kListHead + bytes + 7) & ~size_t{7}));
    *reinterpret_cast<uint64_t*>(memory) = kListFromBlock;
  } else {
    memory = static_cast<char*>(std::malloc(kListHead + bytes));
    if (!memory) throw std::bad_alloc();
    *reinterpret_cast<uint64_t*>(memory) = kListFromHeap;
  }
  return memory + kListHead;
}

void treelist::Free(void* list) noexcept {
  if (!list) return;
  char* memory = static_cast<char*>(list) - kListHead;
  if (*reinterpret_cast<const uint64_t*>(memory) == kListFromHeap)
    std::free(memory);
  else
    ReleaseTreeBlockCount(
        reinterpret_cast<TreeBlock*>(reinterpret_cast<uintptr_t>(memory) & ~(kTreeBlockBytes - 1)), 1);
}

TreeLeafCutter::TreeLeafCutter(size_t textBytes, TreeRegionSupply* supply)
    : cutter_(textBytes >= kTreeRegionTextBytes, supply), outerLists_(tListCutter) {
  if (kTreeItemBlocks && cutter_.regions()) tListCutter = &cutter_;
}

TreeLeafCutter::~TreeLeafCutter() {
  if (cutter_.regions()) tListCutter = outerLists_;
}

std::unique_ptr<CNode> TreeLeafCutter::MakeNode() {
  if (!kTreeItemBlocks || !cutter_.regions()) return std::make_unique<CNode>();
  void* memory = cutter_.Cut((sizeof(CNode) + 7) & ~size_t{7});
  try {
    return std::unique_ptr<CNode>(::new (memory) CNode());
  } catch (...) {
    CTreeItem::operator delete(memory, sizeof(CNode));
    throw;
  }
}

std::unique_ptr<CLeaf> TreeLeafCutter::MakeOther(const std::string* name, std::string_view value) {
  std::unique_ptr<CLeaf> leaf;
  if (kTreeItemBlocks) {
    void* memory = cutter_.Cut((sizeof(CLeaf) + 7) & ~size_t{7});
    try {
      leaf.reset(::new (memory) CLeaf());
    } catch (...) {
      CTreeItem::operator delete(memory, sizeof(CLeaf));
      throw;
    }
  } else {
    leaf = std::make_unique<CLeaf>();
  }
  if (name) leaf->name_ = name;
  leaf->value_.assign(value);
  return leaf;
}

// A few regions ahead: enough that the reader does not wait, few enough that little is made for
// nothing at the text's end.
struct TreeRegionSupply::State {
  static constexpr size_t kAhead = 4;
  std::mutex mutex;
  std::condition_variable wanted;
  std::deque<void*> ready;
  bool stopped = false;
};

TreeRegionSupply::TreeRegionSupply() : state_(std::make_unique<State>()) {}

TreeRegionSupply::~TreeRegionSupply() {
  for (void* region : state_->ready) std::free(region);
}

// A region first touched, one write a page (the kernel backs it then, with a huge page where it gives
// one), put with the ready ones; false when none can be had.
bool TreeRegionSupply::MakeOne() noexcept {
  void* region = NewTreeRegion();
  if (!region) return false;
  for (size_t at = 0; at < kTreeRegionBytes; at += 4096) static_cast<volatile char*>(region)[at] = 0;
  try {
    std::lock_guard lock(state_->mutex);
    state_->ready.push_back(region);
  } catch (...) {
    std::free(region);
    return false;
  }
  return true;
}

void TreeRegionSupply::Fill() {
  State& s = *state_;
  for (;;) {
    {
      std::unique_lock lock(s.mutex);
      s.wanted.wait(lock, [&] { return s.stopped || s.ready.size() < State::kAhead; });
      if (s.stopped) return;
    }
    if (!MakeOne()) return;
  }
}

void TreeRegionSupply::TopUp() noexcept {
  try {
    std::lock_guard lock(state_->mutex);
    if (state_->stopped || state_->ready.size() >= State::kAhead) return;
  } catch (...) {  // the reader makes its own
    return;
  }
  MakeOne();
}

void TreeRegionSupply::Stop() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
  }
  state_->wanted.notify_all();
}

void* TreeRegionSupply::Take() {
  void* region = nullptr;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->ready.empty()) return nullptr;
    region = state_->ready.front();
    state_->ready.pop_front();
  }
  state_->wanted.notify_one();
  return region;
}
void CTreeItem::operator delete(void* item, std::size_t size) {
  if (!item) return;
  if (!FromTreeBlocks(size)) return ::operator delete(item, size);
  auto* block = reinterpret_cast<TreeBlock*>(reinterpret_cast<uintptr_t>(item) & ~(kTreeBlockBytes - 1));
  ReleaseTreeBlockCount(block, 1);
}
