#pragma once

#include "DataTree.h"
#include "os/BlockCutter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The VDI 3805 record form of a tree, used by the tree file reader and writer for ".vdi" files.
namespace vdi {

// The tree of a VDI 3805 file's text; null when the text does not start with a 010 record.
std::unique_ptr<CNode> Import(const std::string& text);
// The record lines of a tree.
std::string Export(const CNode& root);

}  // namespace vdi

bool HasVdiExtension(const char* path);

// The pooled copy of an item name: items of the same name share it (process-wide, never freed).
const std::string& InternTreeName(std::string_view name);

// Regions for a big text's leaves, made and first touched on a helper thread a few ahead of the
// reader, so their page faults (a huge page cleared each) are not the reader's. Untaken ones go back
// when the supply ends.
class TreeRegionSupply {
 public:
  TreeRegionSupply();
  ~TreeRegionSupply();
  TreeRegionSupply(const TreeRegionSupply&) = delete;
  TreeRegionSupply& operator=(const TreeRegionSupply&) = delete;

  // On the helper thread: keeps regions ready until Stop (or none can be had).
  void Fill();
  // On the helper thread: one region made when fewer than a few are ready (none after Stop).
  void TopUp() noexcept;
  void Stop();
  // A ready region (to be freed with std::free), or null: none ready.
  void* Take();

 private:
  struct State;
  bool MakeOne() noexcept;
  std::unique_ptr<State> state_;
};

// Address sanitizer builds take items from the heap, so the sanitizer's checks see each one.
inline constexpr bool kTreeItemBlocks = os::BlockCutter::Enabled();

struct TreeBlock;
struct TreeRegion;

// The block one thread cuts items from, front to back (TreeItemPool.cpp).
class TreeBlockCutter {
 public:
  static constexpr size_t kBlockBytes = 64 * 1024;
  // regions: blocks are cut from 2 MiB regions (from supply first, else the heap).
  explicit TreeBlockCutter(bool regions = false, TreeRegionSupply* supply = nullptr)
      : regions_(regions), supply_(supply) {}
  ~TreeBlockCutter();
  TreeBlockCutter(const TreeBlockCutter&) = delete;
  TreeBlockCutter& operator=(const TreeBlockCutter&) = delete;

  // size: a multiple of 8, at most a block less its header.
  void* Cut(size_t size) {
    if (!block_ || next_ + size > kBlockBytes) Open();
    char* item = reinterpret_cast<char*>(block_) + next_;
    next_ += size;
    ++cut_;
    PrefetchForWrite(item + 512);  // items are written as they are cut: their lines fetched ahead
    return item;
  }
  bool regions() const { return regions_; }

 private:
  static void PrefetchForWrite(const char* at) {
#if defined(__x86_64__) && !defined(__PRFCHW__)
    // PREFETCHW (a no-op where it is missing): the line comes owned, without a second request to write.
    asm volatile("prefetchw %0" : : "m"(*at));
#else
    __builtin_prefetch(at, 1);
#endif
  }
  void Open();
  TreeRegion* RegionRoom();
  void Close();
  void CloseRegion();

  TreeBlock* block_ = nullptr;
  size_t next_ = 0;
  uint32_t cut_ = 0;
  bool regions_;
  TreeRegionSupply* supply_;
  TreeRegion* region_ = nullptr;  // lives in the first block's header room of its region
  size_t regionNext_ = 0;
  uint32_t regionBlocks_ = 0;
};

// Leaves and nodes for one reader of a text: cut from blocks as CTreeItem::operator new cuts them and
// freed by delete as any other item, without its thread-local look-up for every leaf. One thread uses
// it. A big text's nodes, leaves and the nodes' lists come from regions the kernel may back with huge
// pages (made and first touched on the helper thread where there is one).
class TreeLeafCutter {
 public:
  // From this size of text on, the leaves come from regions the kernel may back with huge pages.
  static constexpr size_t kTreeRegionTextBytes = 8 * 1024 * 1024;
  // supply: where the regions come from first (null: the heap).
  explicit TreeLeafCutter(size_t textBytes, TreeRegionSupply* supply = nullptr);
  ~TreeLeafCutter();
  TreeLeafCutter(const TreeLeafCutter&) = delete;
  TreeLeafCutter& operator=(const TreeLeafCutter&) = delete;

  // A leaf of the pooled name (null: none) and the value.
  std::unique_ptr<CLeaf> Make(const std::string* name, std::string_view value) {
    if (!kTreeItemBlocks || !name) return MakeOther(name, value);
    void* memory = cutter_.Cut((sizeof(CLeaf) + 7) & ~size_t{7});
    // The block counts the item from its cut: freed (by delete) also when the constructor throws.
    try {
      return std::unique_ptr<CLeaf>(::new (memory) CLeaf(*name, value));
    } catch (...) {
      CTreeItem::operator delete(memory, sizeof(CLeaf));
      throw;
    }
  }
  // An empty node: a big text's from its regions, else as CTreeItem::operator new makes it.
  std::unique_ptr<CNode> MakeNode();

 private:
  std::unique_ptr<CLeaf> MakeOther(const std::string* name, std::string_view value);

  TreeBlockCutter cutter_;
  TreeBlockCutter* outerLists_;  // the lists' cutter before this one took over (a big text only)
};