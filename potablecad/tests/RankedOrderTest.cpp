#include "RankedOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Values in position order from a few kinds: many ties, both zeros, negative and infinite values,
// the smallest subnormals, the extremes.
std::vector<RankedValue> rankedBatch(std::size_t n, int kind) {
  std::mt19937_64 random(12345u + static_cast<unsigned>(kind));
  std::uniform_real_distribution<double> spread(-1e3, 1e3);
  std::uniform_int_distribution<int> few(-3, 3);
  const double special[] = {0.0,
                            -0.0,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::lowest(),
                            1.0,
                            -1.0};
  std::vector<RankedValue> batch;
  for (std::size_t i = 0; i < n; ++i) {
    double value = 0;
    if (kind == 0) value = spread(random);
    if (kind == 1) value = few(random) * 0.25;
    if (kind == 2) value = special[random() % std::size(special)];
    if (kind == 3) value = 7.5;
    if (kind == 4) value = static_cast<double>(n - i) * 1e-300;
    batch.emplace_back(value, i);
  }
  return batch;
}

// Every batch comes out as std::sort orders the pairs (the two zeros compare equal, so their positions
// decide), whether ordered by its bits or, small or out of position order, by std::sort itself.
TEST(RankedOrderTest, OrdersAsStdSortOrdersThePairs) {
  struct Case {
    std::string name;
    std::size_t size;
    int kind;
    bool shuffled;
  };
  const std::vector<Case> cases = {
      {"empty", 0, 0, false},
      {"small, spread", 100, 0, false},
      {"large, spread", 50'000, 0, false},
      {"large, many ties", 20'000, 1, false},
      {"large, zeros, infinities, subnormals", 20'000, 2, false},
      {"large, all equal", 5'000, 3, false},
      {"large, falling tiny values", 5'000, 4, false},
      {"large, out of position order", 20'000, 1, true},
  };
  for (const Case& c : cases) {
    std::vector<RankedValue> batch = rankedBatch(c.size, c.kind);
    if (c.shuffled) std::shuffle(batch.begin(), batch.end(), std::mt19937_64(99));
    std::vector<RankedValue> expected = batch;
    std::sort(expected.begin(), expected.end());
    sortRanked(batch);
    ASSERT_EQ(batch.size(), expected.size()) << c.name;
    for (std::size_t i = 0; i < batch.size(); ++i) {
      ASSERT_EQ(batch[i].second, expected[i].second) << c.name << " at " << i;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(batch[i].first), std::bit_cast<std::uint64_t>(expected[i].first))
          << c.name << " at " << i;
    }
  }
}

}  // namespace
