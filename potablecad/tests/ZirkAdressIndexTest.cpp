/*
 * Checks a map from object addresses to values, filled with and without reserved room. The
 * addresses of one vector's elements serve as keys, so that vector is sized once and must not grow
 * while the index is in use.
 */
#include "ZirkAdressIndex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ZirkAdressIndexItem {
  int id = 0;
};

// Entries past the reserved room (growth), repeated keys (the first value stays), absent and null keys.
TEST(ZirkAdressIndexTest, FindsEveryEntryItWasGivenAndNoOther) {
  struct Case {
    const char* name;
    size_t reserved, entries;
  };
  const Case cases[] = {{"reserved", 1000, 1000}, {"grown from nothing", 0, 700}, {"grown", 3, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ten extra items are never inserted; their addresses follow directly on the keys and must
    // not be found.
    std::vector<ZirkAdressIndexItem> items(c.entries + 10);
    ZirkAdressIndex<ZirkAdressIndexItem, int> index;
    if (c.reserved) index.reserve(c.reserved);
    for (size_t i = 0; i < c.entries; ++i) index.tryEmplace(&items[i], static_cast<int>(i));
    // Every second key is offered again with -1, which must not replace its value.
    for (size_t i = 0; i < c.entries; i += 2) index.tryEmplace(&items[i], -1);
    index.tryEmplace(nullptr, 5);
    for (size_t i = 0; i < items.size(); ++i) {
      const int* found = index.find(&items[i]);
      if (i < c.entries) {
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(*found, static_cast<int>(i));
      } else {
        EXPECT_EQ(found, nullptr) << i;
      }
    }
    EXPECT_EQ(index.find(nullptr), nullptr);
  }
}

}  // namespace
