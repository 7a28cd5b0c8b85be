#include "LargeBlockAllocator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

using largeblock::kHugePage;
using largeblock::kKeptBound;
using largeblock::kKeptFrom;

// A block freed is handed out again only for a size that rounds to its own.
TEST(LargeBlockAllocatorTest, AFreedBlockComesBackForItsRoundedSizeOnly) {
  struct Case {
    std::size_t first, second;
    bool same;
  };
  const Case cases[] = {
      {kHugePage, kHugePage, true},          {3 * kHugePage, 2 * kHugePage + 1, true},
      {3 * kHugePage, 2 * kHugePage, false}, {kKeptFrom + 1, kKeptFrom + largeblock::kKeptStep, true},
      {kKeptFrom, kKeptFrom + 1, false},     {kKeptFrom, kHugePage, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
    void* block = largeblock::allocate(c.first);
    static_cast<char*>(block)[c.first - 1] = 1;
    largeblock::release(block, c.first);
    void* again = largeblock::allocate(c.second);
    static_cast<char*>(again)[c.second - 1] = 1;
    EXPECT_EQ(again == block, c.same);
    largeblock::release(again, c.second);
  }
  largeblock::releaseKept();
  EXPECT_EQ(largeblock::keptBytes(), 0u);
}

// Blocks below the kept size go the usual way; the kept ones never exceed the bound, the oldest going.
TEST(LargeBlockAllocatorTest, TheKeptBlocksStayWithinTheBound) {
  largeblock::releaseKept();
  void* small = largeblock::allocate(kKeptFrom - 1);
  largeblock::release(small, kKeptFrom - 1);
  EXPECT_EQ(largeblock::keptBytes(), 0u);
  const std::size_t size = kKeptBound / 3 + kHugePage;  // two fit, a third does not
  std::vector<void*> blocks;
  for (int i = 0; i < 3; ++i) blocks.push_back(largeblock::allocate(size));
  for (void* block : blocks) largeblock::release(block, size);
  EXPECT_LE(largeblock::keptBytes(), kKeptBound);
  EXPECT_EQ(largeblock::keptBytes(), 2 * largeblock::roundedSize(size));
  // The newest are kept: the first block is gone, the last comes back first.
  void* again = largeblock::allocate(size);
  EXPECT_EQ(again, blocks[2]);
  largeblock::release(again, size);
  // One larger than the bound is not kept.
  void* huge = largeblock::allocate(kKeptBound + 1);
  largeblock::release(huge, kKeptBound + 1);
  EXPECT_LE(largeblock::keptBytes(), kKeptBound);
  largeblock::releaseKept();
}

// Many small blocks: the newest kKeptCount are kept.
TEST(LargeBlockAllocatorTest, TheKeptBlocksStayWithinTheirCount) {
  largeblock::releaseKept();
  std::vector<void*> blocks;
  for (std::size_t i = 0; i <= largeblock::kKeptCount; ++i) blocks.push_back(largeblock::allocate(kKeptFrom));
  for (void* block : blocks) largeblock::release(block, kKeptFrom);
  EXPECT_EQ(largeblock::keptBytes(), largeblock::kKeptCount * largeblock::roundedSize(kKeptFrom));
  void* again = largeblock::allocate(kKeptFrom);
  EXPECT_EQ(again, blocks.back());
  largeblock::release(again, kKeptFrom);
  largeblock::releaseKept();
}

// The vectors and arrays on top keep their values (a kept block is reused as it stands).
TEST(LargeBlockAllocatorTest, ArraysOnKeptBlocksHoldWhatIsWritten) {
  const std::size_t count = kHugePage / sizeof(double) + 7;
  for (int round = 0; round < 2; ++round) {
    std::vector<double, LargeBlockAllocator<double>> values(count, 1.5);
    LargeArray<int> places = makeLargeArray<int>(count);
    for (std::size_t i = 0; i < count; ++i) places[i] = static_cast<int>(i);
    EXPECT_EQ(values.front(), 1.5);
    EXPECT_EQ(values.back(), 1.5);
    EXPECT_EQ(places[count - 1], static_cast<int>(count - 1));
  }
  largeblock::releaseKept();
}

}  // namespace
