#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// The default comparison of Find: 0 when equal. A type may bring its own (found by its namespace).
template <class T>
int CompareArrayElements(const T& element, const T& item) {
  return element == item ? 0 : 1;
}

// The arrays of the module-exports interface: an array whose storage stays allocated when it is set
// to size 0 (it goes to size 1 and drops element 0).
template <class T>
class CArrayEx {
 public:
  int GetSize() const { return static_cast<int>(data_.size()); }
  bool IsEmpty() const { return data_.empty(); }
  std::size_t GetCapacity() const { return data_.capacity(); }
  void SetSize(int size, int growBy = -1) {
    if (growBy >= 0) growBy_ = growBy;
    if (size < 0) size = 0;
    if (size == 0 && !data_.empty()) {
      data_.erase(data_.begin() + 1, data_.end());
      data_.erase(data_.begin());
      return;
    }
    if (growBy_ > 0 && static_cast<std::size_t>(size) > data_.capacity())
      data_.reserve(data_.capacity() + std::max<std::size_t>(growBy_, size - data_.capacity()));
    data_.resize(static_cast<std::size_t>(size));
  }
  int Add(T value) {
    data_.push_back(std::move(value));
    return GetSize() - 1;
  }
  // At index (clamped to the list); returns the position.
  int InsertAt(int index, T value) {
    index = std::clamp(index, 0, GetSize());
    data_.insert(data_.begin() + index, std::move(value));
    return index;
  }
  void RemoveAt(int index, int count = 1) {
    if (index < 0 || count <= 0 || index >= GetSize()) return;
    data_.erase(data_.begin() + index, data_.begin() + std::min(index + count, GetSize()));
  }
  void RemoveAll() { SetSize(0); }
  // The index of the first element, from start forwards (or backwards down to 0), that the comparison
  // of (element, item) answers with 0; -1 when none does or start is no index of the list.
  using Comparison = int (*)(const T& element, const T& item);
  int Find(const T& item, Comparison compare = nullptr, int start = 0, bool backwards = false) const {
    if (start < 0 || start >= GetSize()) return -1;
    const int step = backwards ? -1 : 1;
    for (int i = start; i >= 0 && i < GetSize(); i += step) {
      const T& element = data_[static_cast<std::size_t>(i)];
      if ((compare ? compare(element, item) : CompareArrayElements(element, item)) == 0) return i;
    }
    return -1;
  }
  T& operator[](int index) { return data_.at(static_cast<std::size_t>(index)); }
  const T& operator[](int index) const { return data_.at(static_cast<std::size_t>(index)); }
  T* GetData() { return data_.data(); }
  auto begin() { return data_.begin(); }
  auto end() { return data_.end(); }
  auto begin() const { return data_.begin(); }
  auto end() const { return data_.end(); }

 private:
  std::vector<T> data_;
  int growBy_ = -1;
};
