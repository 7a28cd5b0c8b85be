/*
 * Elements are reached through one pointer, which refers either to the array inside the object or
 * to a heap block. Operations that add values go through reserve, which calls grow once the
 * capacity is exceeded; grow copies the values over and releases the old storage. Copies go
 * through assign, while moves go through take. Growing or moving can invalidate pointers and
 * iterators, and moving values held inside the object always changes their address.
 */
#pragma once
// A vector of trivially copyable values whose first N lie inside the object that holds it: a component's
// neighbour slots and a segment's component list are read by nearly every pass, and a heap block of their
// own costs each of them another cache line. Beyond N the values move to the heap, so nothing is lost.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>

template <typename T, uint32_t N>
class InlineVector {
  // Trivial copyability lets values be moved as raw bytes and dropped without running destructors.
  static_assert(std::is_trivially_copyable_v<T> && N > 0);

 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;
  using reverse_iterator = std::reverse_iterator<T*>;
  using const_reverse_iterator = std::reverse_iterator<const T*>;

  InlineVector() = default;
  InlineVector(size_type count, const T& value) { resize(count, value); }
  InlineVector(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
  InlineVector(const InlineVector& other) { assign(other.begin(), other.end()); }
  // Takes the other's heap block where it has one; the other is left empty.
  InlineVector(InlineVector&& other) noexcept { take(other); }
  InlineVector& operator=(const InlineVector& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  InlineVector& operator=(InlineVector&& other) noexcept {
    if (this != &other) {
      // take expects data_ to point at inline_, because its copying branch leaves data_ alone;
      // release restores that and frees the old block.
      release();
      take(other);
    }
    return *this;
  }
  ~InlineVector() { release(); }

  size_type size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_type capacity() const { return capacity_; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](size_type index) { return data()[index]; }
  const T& operator[](size_type index) const { return data()[index]; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  T& back() { return data()[size_ - 1]; }
  const T& back() const { return data()[size_ - 1]; }

  void reserve(size_type count) {
    if (count > capacity_) grow(count);
  }
  void push_back(const T& value) {
    const T copy = value;  // the value may lie in the storage that grows
    reserve(size_ + 1);
    data()[size_++] = copy;
  }
  // Needs a non-empty vector: size_ is unsigned and would wrap below 0.
  void pop_back() { --size_; }
  void resize(size_type count, const T& value = T()) {
    if (count > size_) {
      const T copy = value;
      reserve(count);
      std::fill(data() + size_, data() + count, copy);
    }
    // Shrinking only lowers the count; capacity and any heap block stay.
    size_ = static_cast<uint32_t>(count);
  }
  void clear() { size_ = 0; }
  template <typename It>
  void assign(It first, It last) {
    // The range is walked twice, here and in the copy, so the iterators must allow more than one
    // pass.
    const auto count = static_cast<size_type>(std::distance(first, last));
    reserve(count);
    std::copy(first, last, data());
    size_ = static_cast<uint32_t>(count);
  }
  T* insert(const T* at, const T& value) {
    // Taken as an index before reserve, since growth frees the block that at points into.
    const auto index = static_cast<size_type>(at - data());
    const T copy = value;
    reserve(size_ + 1);
    T* values = data();
    // The ranges overlap, hence memmove. With 4 values and index 1, the 3 values from index 1 move
    // up one place.
    std::memmove(static_cast<void*>(values + index + 1), values + index, (size_ - index) * sizeof(T));
    values[index] = copy;
    ++size_;
    return values + index;
  }
  T* erase(const T* at) { return erase(at, at + 1); }
  T* erase(const T* first, const T* last) {
    T* values = data();
    const auto index = static_cast<size_type>(first - values);
    const auto count = static_cast<size_type>(last - first);
    // Closes the gap with the tail: erasing indices 1 and 2 of 5 values moves 5 - 1 - 2 = 2 values
    // down to index 1.
    std::memmove(static_cast<void*>(values + index), values + index + count,
                 (size_ - index - count) * sizeof(T));
    size_ -= static_cast<uint32_t>(count);
    return values + index;
  }

  template <typename Range>
  friend bool operator==(const InlineVector& a, const Range& b) {
    // The four-iterator form also compares lengths, so a mere prefix is unequal.
    return std::equal(a.begin(), a.end(), std::begin(b), std::end(b));
  }

 private:
  bool onHeap() const { return data_ != inline_; }
  void grow(size_type atLeast) {
    // At least doubles, so repeated push_back rarely copies: a full capacity of 4 asked for 5
    // becomes 8, asked for 20 becomes 20.
    const size_type count = std::max<size_type>(atLeast, size_type{capacity_} * 2);
    T* bigger = static_cast<T*>(::operator new(count * sizeof(T)));
    std::memcpy(static_cast<void*>(bigger), data(), size_ * sizeof(T));
    // Only after the copy, as this frees the old block; size_ is left untouched.
    release();
    data_ = bigger;
    capacity_ = static_cast<uint32_t>(count);
  }
  void release() {
    if (onHeap()) ::operator delete(data_);
    data_ = inline_;
    capacity_ = N;
  }
  void take(InlineVector& other) {
    if (other.onHeap()) {
      data_ = other.data_;
      capacity_ = other.capacity_;
      other.data_ = other.inline_;
      other.capacity_ = N;
    } else {
      // The pointer can't be taken over here, as it refers into the other object.
      std::memcpy(static_cast<void*>(inline_), other.inline_, other.size_ * sizeof(T));
    }
    size_ = other.size_;
    other.size_ = 0;
  }

  // The values' address ahead, so that reading them takes no test of where they lie.
  T* data_ = inline_;
  uint32_t size_ = 0;
  // Exactly N while the values lie in inline_, larger once on the heap.
  uint32_t capacity_ = N;
  T inline_[N];
};
