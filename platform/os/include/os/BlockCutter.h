#pragma once

#include "os/Api.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace os {

// Objects of many small records cut from blocks of 2 MiB front to back by the thread that makes them,
// so records made one after the other lie one after the other. Freeing one only counts its block down;
// the block goes back to the heap with its last object. A thread's blocks after its first are advised for
// huge pages (a small set keeps to 4 KiB pages). A block holds what its oldest surviving object keeps
// alive, at most 2 MiB an object. Address sanitizer builds take every object from the heap, so its checks
// see each one: a class's operator new asks `Enabled()` first.
class OS_API BlockCutter {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{2} << 20;
  // The block's count stands in its first bytes; the objects follow.
  static constexpr std::size_t kHeaderBytes = 64;
  static constexpr std::size_t kAlign = 16;

  BlockCutter() = default;
  ~BlockCutter() { Close(); }
  BlockCutter(const BlockCutter&) = delete;
  BlockCutter& operator=(const BlockCutter&) = delete;

  static constexpr bool Enabled() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
  }
  // The bytes an object of that size takes in a block.
  static constexpr std::size_t SlotBytes(std::size_t bytes) {
    return (bytes + kAlign - 1) / kAlign * kAlign;
  }
  // Whether an object of that size fits a block.
  static constexpr bool Fits(std::size_t bytes) {
    return SlotBytes(bytes) <= kBlockBytes - kHeaderBytes;
  }

  // Room for one object of `bytes` (Fits), aligned to kAlign; throws std::bad_alloc.
  void* Cut(std::size_t bytes);
  // Counts the block of an object Cut gave down; the block goes with its last object.
  static void Free(void* object) noexcept;
  // Frees an object: from its block when Cut gave it, else from the heap.
  static void Delete(void* object, bool cut) noexcept {
    if (!object) return;
    if (cut) {
      Free(object);
    } else {
      ::operator delete(object);
    }
  }

 private:
  struct Block;
  void Open();
  // The objects cut stay counted; the open mark goes.
  void Close() noexcept;

  Block* block_ = nullptr;
  std::size_t next_ = 0;
  uint32_t cut_ = 0;
  uint32_t opened_ = 0;
};

}  // namespace os
