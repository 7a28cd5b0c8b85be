#pragma once
// Values by an object's address, without visiting the object: open addressing over one array. The
// circulation passes look up segments of networks far larger than the caches; a hash node per entry
// costs an allocation when built and one more miss per look-up. The array is a per-run one of a
// large network's size: its block comes back for the next run with its pages (LargeVector).

#include "LargeBlockAllocator.h"
#include "SegmentPrefetch.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <typename Key, typename Value>
class ZirkAdressIndex {
 public:
  // Room for `count` entries; clears the index.
  void reserve(size_t count) {
    size_t size = 16;
    int bits = 4;
    while (size < 2 * count) size <<= 1, ++bits;
    slots_.assign(size, Slot{});
    shift_ = 64 - bits;
    used_ = 0;
  }
  // The value of `key`, null if it has none.
  const Value* find(const Key* key) const {
    if (slots_.empty() || !key) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t at = home(key);; at = (at + 1) & mask) {
      if (slots_[at].key == key) return &slots_[at].value;
      if (!slots_[at].key) return nullptr;
    }
  }
  Value* find(const Key* key) { return const_cast<Value*>(std::as_const(*this).find(key)); }
  // As map::try_emplace: a key already in keeps its value. The key's value (null for a null key).
  Value* tryEmplace(const Key* key, const Value& value) {
    if (!key) return nullptr;
    if (2 * (used_ + 1) > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    size_t at = home(key);
    while (slots_[at].key && slots_[at].key != key) at = (at + 1) & mask;
    if (!slots_[at].key) {
      slots_[at] = {key, value};
      ++used_;
    }
    return &slots_[at].value;
  }
  // Each entry's value, in no particular order.
  template <typename Change>
  void forEachValue(Change change) {
    for (Slot& slot : slots_)
      if (slot.key) change(slot.value);
  }
  // A pass asks for the slot of a key it looks up soon.
  void ahead(const Key* key) const {
    if (!slots_.empty()) netPrefetchLine(&slots_[home(key)]);
  }

 private:
  struct Slot {
    const Key* key = nullptr;
    Value value{};
  };

  size_t home(const Key* key) const {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  void grow() {
    LargeVector<Slot> old = std::move(slots_);
    reserve(2 * (used_ + 1));
    for (const Slot& slot : old)
      if (slot.key) tryEmplace(slot.key, slot.value);
  }

  LargeVector<Slot> slots_;
  size_t used_ = 0;
  int shift_ = 64;
};
