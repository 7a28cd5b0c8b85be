#pragma once
// Values ranked with their positions, in the order std::sort gives the pairs: by value, then position.

#include "LargeBlockAllocator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

using RankedValue = std::pair<double, std::size_t>;

// Orders the batch as std::sort orders the pairs. A large batch in position order (a first round of
// every flow path) is ordered stably by its values alone, in passes over their bits: linear in its size,
// where the comparisons of values in no order grow with the batch's logarithm and mostly mispredict.
// Out of line: a run calls it once, and inlined it changed what the compiler inlined in the sizing's
// loops (991 segments 5-9 % slower).
[[gnu::noinline]] inline void sortRanked(std::vector<RankedValue>& batch) {
  constexpr std::size_t kRadixFrom = 4096;
  constexpr unsigned kBits = 11;
  constexpr std::size_t kBuckets = std::size_t{1} << kBits;
  constexpr unsigned kDigits = (64 + kBits - 1) / kBits;
  const std::size_t n = batch.size();
  bool radix = n >= kRadixFrom && n <= UINT32_MAX;
  for (std::size_t i = 1; radix && i < n; ++i) radix = batch[i - 1].second < batch[i].second;
  struct Keyed {
    std::uint64_t key;
    std::uint32_t from;
  };
  LargeVector<Keyed> keyed(radix ? n : 0);
  std::vector<std::uint32_t> counts(radix ? kDigits * kBuckets : 0);
  for (std::size_t i = 0; radix && i < n; ++i) {
    double value = batch[i].first;
    // The two zeros compare equal; a value that is not a number has no place in an order.
    if (value == 0) value = 0.0;
    radix = !std::isnan(value);
    // The bits as an unsigned number in the values' order: negative values inverted, the others above.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t key = (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
    keyed[i] = {key, static_cast<std::uint32_t>(i)};
    for (unsigned d = 0; d < kDigits; ++d) ++counts[d * kBuckets + ((key >> (d * kBits)) & (kBuckets - 1))];
  }
  if (!radix) {
    std::sort(batch.begin(), batch.end());
    return;
  }
  LargeVector<Keyed> other(n);
  for (unsigned d = 0; d < kDigits; ++d) {
    std::uint32_t* count = counts.data() + d * kBuckets;
    const auto digit = [d](std::uint64_t key) {
      return static_cast<std::size_t>((key >> (d * kBits)) & (kBuckets - 1));
    };
    // A digit that every value shares leaves the order as it is.
    if (count[digit(keyed[0].key)] == n) continue;
    std::uint32_t start = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) start += std::exchange(count[b], start);
    for (const Keyed& item : keyed) other[count[digit(item.key)]++] = item;
    keyed.swap(other);
  }
  LargeVector<RankedValue> sorted(n);
  for (std::size_t i = 0; i < n; ++i) sorted[i] = batch[keyed[i].from];
  std::copy(sorted.begin(), sorted.end(), batch.begin());
}
