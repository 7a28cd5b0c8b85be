#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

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
      data_.resize(1);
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
