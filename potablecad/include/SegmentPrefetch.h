#pragma once
// A pass over many segments or flow paths in list order waits on memory: each segment, its component
// list, its components and their records lie apart on the heap, and each is found through the one
// before, so the processor cannot fetch them ahead by itself. A pass calls ahead(i) before it works on
// item i: the records of the items a few places further on are asked for then (first the segment,
// later its component list, then its components, then their records), so that they have arrived when
// the pass gets there. Only hints: nothing is written, and only what was already fetched is followed.

#include "Fliessweg.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "Rohr.h"
#include "Teilstrecke.h"

#include <cstddef>
#include <vector>

// Asks for the cache line of the address (the compiler may drop __builtin_prefetch where nothing reads
// the line after it in the same function).
inline void netPrefetchLine(const void* address) {
#if defined(__x86_64__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
  __builtin_prefetch(address);
#endif
}

// Every line of an object.
template <typename T>
void netPrefetchObject(const T* object) {
  const char* bytes = reinterpret_cast<const char*>(object);
  for (size_t offset = 0; offset < sizeof(T); offset += 64) netPrefetchLine(bytes + offset);
}

// The lines of a component that the calculation reads first.
inline void netPrefetchComponent(const mvkNetBauteil* component) {
  netPrefetchLine(component);
  netPrefetchLine(&component->typeCode);
  netPrefetchLine(&component->calcRecord);
}

// What a component's pointers lead to: its record, a pipe's lengths. The component's lines must have
// been asked for before.
inline void netPrefetchComponentRecords(const mvkNetBauteil* component) {
  netPrefetchLine(component->calcRecord.get());
  if (component->typeCode == kTwRohr) {
    const auto* pipe = static_cast<const Rohr*>(component);
    netPrefetchLine(&pipe->enteredLength);
    netPrefetchLine(&pipe->storedLength);
  }
}

class SegmentPrefetch {
 public:
  explicit SegmentPrefetch(const std::vector<mvkNetTeilstrecke*>& segments) : segments_(segments) {}

  void ahead(size_t i) const {
    if (const mvkNetTeilstrecke* segment = at(i + kSegment)) netPrefetchObject(segment);
    if (const mvkNetTeilstrecke* segment = at(i + kList)) netPrefetchLine(segment->bauteile.data());
    if (const mvkNetTeilstrecke* segment = at(i + kComponents))
      for (const mvkNetBauteil* component : segment->bauteile) netPrefetchComponent(component);
    if (const mvkNetTeilstrecke* segment = at(i + kRecords))
      for (const mvkNetBauteil* component : segment->bauteile) netPrefetchComponentRecords(component);
  }

 private:
  // How many segments ahead each stage asks.
  static constexpr size_t kSegment = 16, kList = 12, kComponents = 8, kRecords = 4;

  const mvkNetTeilstrecke* at(size_t i) const { return i < segments_.size() ? segments_[i] : nullptr; }

  const std::vector<mvkNetTeilstrecke*>& segments_;
};

// The same for the flow paths of a path list, node by node: the path, then its segment list, start
// and end, then its last segment, the parents of its segments and the start's and end's records.
class FliesswegPrefetch {
 public:
  using Node = mvkNetContainer::FliesswegList::Node;

  explicit FliesswegPrefetch(const Node* first) : far_(first), middle_(first), near_(first) {
    for (int i = 0; i < kPath && far_; ++i) far_ = far_->next;
    for (int i = 0; i < kList && middle_; ++i) middle_ = middle_->next;
    for (int i = 0; i < kRecords && near_; ++i) near_ = near_->next;
  }

  // Before the pass works on the next node.
  void ahead() {
    if (far_) {
      if (const mvkNetFliessweg* path = far_->path.get()) netPrefetchObject(path);
      far_ = far_->next;
      if (far_) netPrefetchLine(far_);
    }
    if (middle_) {
      if (const mvkNetFliessweg* path = middle_->path.get()) {
        netPrefetchLine(path->teilstrecken.data());
        if (path->startBauteil) netPrefetchComponent(path->startBauteil);
        if (path->endBauteil) netPrefetchComponent(path->endBauteil);
      }
      middle_ = middle_->next;
    }
    if (near_) {
      if (const mvkNetFliessweg* path = near_->path.get()) {
        for (const mvkNetTeilstrecke* segment : path->teilstrecken) netPrefetchLine(&segment->parent);
        if (!path->teilstrecken.empty()) netPrefetchLine(&path->teilstrecken.back()->pathSums);
        if (path->startBauteil) netPrefetchLine(path->startBauteil->calcRecord.get());
        if (path->endBauteil) netPrefetchLine(path->endBauteil->calcRecord.get());
      }
      near_ = near_->next;
    }
  }

 private:
  static constexpr int kPath = 12, kList = 8, kRecords = 4;

  const Node* far_;
  const Node* middle_;
  const Node* near_;
};
