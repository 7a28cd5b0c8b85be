#pragma once

#include "DataTree.h"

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

  // On the helper thread: keeps regions ready until Stop.
  void Fill();
  void Stop();
  // A ready region (to be freed with std::free), or null: none ready.
  void* Take();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Leaves for one reader of a text: cut from blocks as CTreeItem::operator new cuts them and freed by
// delete as any other leaf, without its thread-local look-up for every leaf. One thread uses it.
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
  std::unique_ptr<CLeaf> Make(const std::string* name, std::string_view value);

 private:
  struct Blocks;
  std::unique_ptr<Blocks> blocks_;
};
