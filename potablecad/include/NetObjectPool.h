#pragma once
// The objects of a network (components, their calculation and circulation records, segments, their
// flow-part containers, flow paths) are made one by one and read by the passes in the order they were
// made. From the general heap they lie among their own texts, lists and entity data, spread over many
// pages. Here they are taken one after the other from blocks of 2 MB (aligned to their size, so that
// an object finds its block's counts), each on whole cache lines: what the passes read of them lies
// dense and in the order of making. A block goes back when its last object is freed (the block objects
// are made in is kept and filled again from its start). Each block is offered to the kernel for a huge
// page: building a large network then takes one fault per block instead of 512, and a fault is dear on
// a virtual machine.
//
// A class takes its objects from here by deriving from NetPooled (its operator new and delete). Under
// the address sanitizer they take the general heap, so that leaks and uses after free stay visible.

#include <cstddef>
#include <new>

namespace netpool {

inline constexpr std::size_t kBlock = std::size_t{2} << 20;
inline constexpr std::size_t kLine = 64;
// The first line of a block holds its counts.
inline constexpr std::size_t kLargest = kBlock - kLine;

// Memory for one object of `bytes` (at most kLargest; more throws std::bad_alloc) on whole cache lines;
// `alignment` at most kLine.
void* allocate(std::size_t bytes, std::size_t alignment = kLine);
void* allocate(std::size_t bytes, std::size_t alignment, const std::nothrow_t&) noexcept;
// Gives back what allocate gave (null: nothing).
void release(void* object) noexcept;

// The objects and blocks taken now.
std::size_t liveObjects() noexcept;
std::size_t liveBlocks() noexcept;

}  // namespace netpool

struct NetPooled {
#if defined(__SANITIZE_ADDRESS__)
  static constexpr bool kPooled = false;
#else
  static constexpr bool kPooled = true;
#endif

  static void* operator new(std::size_t bytes) {
    return kPooled ? netpool::allocate(bytes) : ::operator new(bytes);
  }
  static void* operator new(std::size_t bytes, std::align_val_t alignment) {
    return kPooled ? netpool::allocate(bytes, static_cast<std::size_t>(alignment))
                   : ::operator new(bytes, alignment);
  }
  static void* operator new(std::size_t bytes, const std::nothrow_t& tag) noexcept {
    return kPooled ? netpool::allocate(bytes, netpool::kLine, tag) : ::operator new(bytes, tag);
  }
  static void* operator new(std::size_t bytes, std::align_val_t alignment,
                            const std::nothrow_t& tag) noexcept {
    return kPooled ? netpool::allocate(bytes, static_cast<std::size_t>(alignment), tag)
                   : ::operator new(bytes, alignment, tag);
  }
  static void operator delete(void* object) noexcept {
    if (kPooled)
      netpool::release(object);
    else
      ::operator delete(object);
  }
  static void operator delete(void* object, std::align_val_t alignment) noexcept {
    if (kPooled)
      netpool::release(object);
    else
      ::operator delete(object, alignment);
  }
  static void operator delete(void* object, const std::nothrow_t&) noexcept {
    operator delete(object);
  }
  static void operator delete(void* object, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    operator delete(object, alignment);
  }
};
