#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mvk {

// A text in 24 bytes: up to 22 bytes are kept inline, longer texts on the heap. Trees hold millions
// of short leaf values; std::string would take 32 bytes and a heap block for most of them.
class CompactText {
 public:
  CompactText() noexcept { Clear(); }
  CompactText(std::string_view s) {
    if (s.size() > kInline) {
      Clear(), assign(s);
      return;
    }
    // A new text cannot overlap s: copied without a call (readers make millions of them).
    const size_t n = s.size();
    char* to = u_.inline_;
    const char* from = s.data();
    if (n >= 16) {
      std::memcpy(to, from, 16), std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
      std::memcpy(to, from, 8), std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4), std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
      for (size_t i = 0; i < n; ++i) to[i] = from[i];
    }
    u_.inline_[n] = '\0';
    u_.bytes[kTag] = static_cast<char>(n);
  }
  CompactText(const CompactText& other) { Clear(), assign(other.view()); }
  CompactText& operator=(const CompactText& other) {
    if (this != &other) assign(other.view());
    return *this;
  }
  ~CompactText() { Free(); }

  void assign(std::string_view s) {
    if (s.size() <= kInline) {
      char copy[kInline];                                     // s may point into this text
      if (!s.empty()) std::memcpy(copy, s.data(), s.size());  // an empty view may have no data
      Free();
      if (!s.empty()) std::memcpy(u_.inline_, copy, s.size());
      u_.inline_[s.size()] = '\0';
      u_.bytes[kTag] = static_cast<char>(s.size());
      return;
    }
    if (s.size() >= UINT32_MAX) throw std::length_error("leaf value too long");
    char* heap = new char[s.size() + 1];
    std::memcpy(heap, s.data(), s.size());
    heap[s.size()] = '\0';
    Free();
    u_.heap.ptr = heap;
    u_.heap.size = static_cast<uint32_t>(s.size());
    u_.bytes[kTag] = kHeapTag;
  }
  void clear() { Free(), Clear(); }

  bool empty() const { return size() == 0; }
  size_t size() const { return IsHeap() ? u_.heap.size : static_cast<unsigned char>(u_.bytes[kTag]); }
  const char* c_str() const { return IsHeap() ? u_.heap.ptr : u_.inline_; }
  std::string_view view() const { return {c_str(), size()}; }
  std::string str() const { return std::string(view()); }

 private:
  static constexpr size_t kInline = 22;
  static constexpr size_t kTag = 23;
  static constexpr char kHeapTag = static_cast<char>(0x80);

  bool IsHeap() const { return u_.bytes[kTag] == kHeapTag; }
  void Clear() {
    u_.inline_[0] = '\0';
    u_.bytes[kTag] = 0;
  }
  void Free() {
    if (IsHeap()) delete[] u_.heap.ptr;
    Clear();
  }

  union {
    char bytes[24];
    char inline_[23];
    struct {
      char* ptr;
      uint32_t size;
    } heap;
  } u_;
};

static_assert(sizeof(CompactText) == 24);

}  // namespace mvk
