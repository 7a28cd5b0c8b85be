#include "os/BlockCutter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

uintptr_t blockOf(const void* object) {
  return reinterpret_cast<uintptr_t>(object) & ~uintptr_t{os::BlockCutter::kBlockBytes - 1};
}

// Records of mixed sizes lie one after another in the order they are cut, each aligned, until a block
// is full; the next block is another one. Freeing them from another thread after the cutter is gone
// leaves nothing behind (address sanitizer and leak checks see the blocks go).
TEST(BlockCutter, CutsInOrderAndFreesBlocksWithTheirLastObject) {
  if (!os::BlockCutter::Enabled()) GTEST_SKIP() << "sanitizer build: objects come from the heap";
  std::vector<void*> objects;
  {
    os::BlockCutter cutter;
    const std::size_t sizes[] = {664, 100, 2170, 1, 16, 17};
    char* expected = nullptr;
    for (std::size_t size : sizes) {
      auto* object = static_cast<char*>(cutter.Cut(size));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % os::BlockCutter::kAlign, 0u) << size;
      if (expected) {
        EXPECT_EQ(object, expected) << size;
      }
      expected = object + os::BlockCutter::SlotBytes(size);
      objects.push_back(object);
    }
    const std::size_t big = 700 * 1024;
    EXPECT_TRUE(os::BlockCutter::Fits(big));
    EXPECT_FALSE(os::BlockCutter::Fits(os::BlockCutter::kBlockBytes));
    void* first = cutter.Cut(big);
    void* second = cutter.Cut(big);
    void* third = cutter.Cut(big);  // no room left in the first block
    EXPECT_EQ(blockOf(first), blockOf(objects.front()));
    EXPECT_EQ(blockOf(second), blockOf(objects.front()));
    EXPECT_NE(blockOf(third), blockOf(objects.front()));
    objects.insert(objects.end(), {first, second, third});
  }
  std::thread([&] {
    for (void* object : objects) os::BlockCutter::Delete(object, true);
  }).join();
}

}  // namespace
