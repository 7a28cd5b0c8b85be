/*
 * Keeps sorted key/value pairs in one array behind a small header and finds them by binary search.
 * Lookups and operator[] share LowerBound; a missing key goes on to InsertAt, which grows the
 * block through Reserve and opens a gap. Erasing closes the gap again and gives the block back
 * with the last entry. The block pointer is the only state, and null stands for the empty map.
 */
#pragma once
// A map of few entries kept in key order in one heap block that the first entry creates: a project
// holds a million elements with four of these each, most of them empty, so an empty one is one
// pointer and a filled one a single allocation. Iterators and references last until the next
// insertion or erasure (not as long as a std::map's); the values themselves (unique_ptr) stay put.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace gw {

template <typename Key, typename Value>
class FlatMap {
 public:
  using key_type = Key;
  using mapped_type = Value;
  using value_type = std::pair<Key, Value>;
  using size_type = std::size_t;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  FlatMap() = default;
  FlatMap(const FlatMap& other) {
    if (other.empty()) return;
    Reserve(other.size());
    try {
      for (const value_type& item : other) Append(item);
    } catch (...) {
      // The destructor does not run when a constructor throws, so the pairs copied so far are
      // released here.
      clear();
      throw;
    }
  }
  FlatMap(FlatMap&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  FlatMap& operator=(const FlatMap& other) {
    if (this != &other) {
      // The copy is made before anything changes, so a throwing copy leaves this map as it was.
      FlatMap copy(other);
      swap(copy);
    }
    return *this;
  }
  FlatMap& operator=(FlatMap&& other) noexcept {
    if (this != &other) {
      clear();
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }
  ~FlatMap() { clear(); }
  void swap(FlatMap& other) noexcept { std::swap(block_, other.block_); }

  bool empty() const { return !block_; }
  size_type size() const { return block_ ? block_->size : 0; }
  iterator begin() { return block_ ? Items() : nullptr; }
  iterator end() { return begin() + size(); }
  const_iterator begin() const { return block_ ? Items() : nullptr; }
  const_iterator end() const { return begin() + size(); }

  iterator find(const Key& key) {
    iterator at = LowerBound(key);
    // Keys need only operator<: LowerBound rules out a smaller entry, and this test rules out a
    // greater one.
    return at != end() && !(key < at->first) ? at : end();
  }
  const_iterator find(const Key& key) const { return const_cast<FlatMap*>(this)->find(key); }
  size_type count(const Key& key) const { return find(key) != end() ? 1 : 0; }

  Value& operator[](const Key& key) {
    iterator at = LowerBound(key);
    // The pair is built before the block can move, so the key may refer to an entry of this same
    // map.
    if (at == end() || key < at->first) at = InsertAt(at, value_type(key, Value()));
    return at->second;
  }
  Value& operator[](Key&& key) {
    iterator at = LowerBound(key);
    if (at == end() || key < at->first) at = InsertAt(at, value_type(std::move(key), Value()));
    return at->second;
  }

  // The entry after the erased one.
  iterator erase(const_iterator pos) {
    const size_type index = static_cast<size_type>(pos - begin());
    iterator items = begin();
    const size_type n = size();
    std::move(items + index + 1, items + n, items + index);
    std::destroy_at(items + n - 1);
    // An empty map must have no block, since empty() tests only the pointer; the null returned
    // equals the new end().
    if (--block_->size == 0) {
      Free();
      return nullptr;
    }
    return items + index;
  }
  size_type erase(const Key& key) {
    const_iterator at = find(key);
    if (at == end()) return 0;
    erase(at);
    return 1;
  }

  void clear() {
    if (!block_) return;
    std::destroy(begin(), end());
    Free();
  }

 private:
  // Header of the allocation; of the capacity slots behind it only the first size hold constructed
  // pairs.
  struct Block {
    uint32_t size;
    uint32_t capacity;
  };
  static_assert(alignof(value_type) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  // Header size rounded up to the pair's alignment: 8 bytes stay 8 for alignment 8 and become 16
  // for alignment 16.
  static constexpr std::size_t kItems =
      (sizeof(Block) + alignof(value_type) - 1) / alignof(value_type) * alignof(value_type);

  value_type* Items() const {
    return std::launder(reinterpret_cast<value_type*>(reinterpret_cast<char*>(block_) + kItems));
  }
  static Block* Allocate(size_type capacity) {
    auto* block = static_cast<Block*>(::operator new(kItems + capacity * sizeof(value_type)));
    block->size = 0;
    block->capacity = static_cast<uint32_t>(capacity);
    return block;
  }
  void Free() {
    ::operator delete(block_);
    block_ = nullptr;
  }
  void Reserve(size_type capacity) {
    if (capacity <= (block_ ? block_->capacity : 0)) return;
    Block* bigger = Allocate(capacity);
    if (block_) {
      std::uninitialized_move(begin(), end(),
                              reinterpret_cast<value_type*>(reinterpret_cast<char*>(bigger) + kItems));
      // The size is taken over before clear(), which destroys the moved-from pairs and frees the
      // old block.
      bigger->size = block_->size;
      clear();
    }
    block_ = bigger;
  }
  // Needs spare capacity and a key above those present; size rises only after the construction
  // succeeded.
  void Append(const value_type& item) {
    ::new (static_cast<void*>(end())) value_type(item);
    ++block_->size;
  }
  iterator LowerBound(const Key& key) {
    return std::lower_bound(begin(), end(), key,
                            [](const value_type& item, const Key& k) { return item.first < k; });
  }
  iterator InsertAt(iterator at, value_type&& item) {
    // Kept as an index because Reserve invalidates the iterator; capacity grows 1, 2, 4, 8.
    const size_type index = static_cast<size_type>(at - begin());
    const size_type n = size();
    if (n == (block_ ? block_->capacity : 0)) Reserve(n ? 2 * n : 1);
    iterator items = begin();
    if (index == n) {
      ::new (static_cast<void*>(items + n)) value_type(std::move(item));
    } else {
      ::new (static_cast<void*>(items + n)) value_type(std::move(items[n - 1]));
      // Slot n is raw memory and was constructed above; the others are assigned. Inserting 2 into
      // 1, 3, 5 constructs 5 in slot 3, moves 3 to slot 2 and puts 2 in slot 1.
      std::move_backward(items + index, items + n - 1, items + n);
      items[index] = std::move(item);
    }
    ++block_->size;
    return items + index;
  }

  Block* block_ = nullptr;
};

}  // namespace gw
