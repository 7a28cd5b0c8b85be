#pragma once
// Cursors over the captured network: a snapshot of one walk order (the components of a segment, the
// segments of a flow path, of the network or of the circulation, the real flow paths) in an array,
// walked with a position of its own. The pointer chain the capture collects components in is the helper
// library's (PtrChain.h).

#include "PtrChain.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class mvkNetBauteil;
class mvkNetContainer;
class mvkNetErfassung;
class mvkNetFliessweg;
class mvkNetTeilstrecke;
class mvkZirkAnlage;

// The walks segments and flow paths keep over their own arrays: first, next (null after the last, the
// position kept) and last; null for an empty array.
template <typename T>
T* netWalkFirst(const std::vector<T*>& items, int32_t& position) {
  if (items.empty()) return nullptr;
  position = 0;
  return items[0];
}
template <typename T>
T* netWalkNext(const std::vector<T*>& items, int32_t& position) {
  if (position + 1 >= static_cast<int32_t>(items.size())) return nullptr;
  return items[static_cast<size_t>(++position)];
}
template <typename T>
T* netWalkLast(const std::vector<T*>& items, int32_t& position) {
  if (items.empty()) return nullptr;
  position = static_cast<int32_t>(items.size()) - 1;
  return items.back();
}

// The walk shared by every cursor: first, last, next forward or back; null outside the array.
template <typename T>
class mvkNetCursor {
 public:
  T* first() {
    if (items.empty()) return nullptr;
    position = 0;
    return items[0];
  }
  T* last() {
    if (items.empty()) return nullptr;
    position = static_cast<int32_t>(items.size()) - 1;
    return items[static_cast<size_t>(position)];
  }
  T* next(bool forward = true) {
    const int32_t step = forward ? position + 1 : position - 1;
    if (step < 0 || step >= static_cast<int32_t>(items.size())) return nullptr;
    position = step;
    return items[static_cast<size_t>(position)];
  }
  size_t size() const { return items.size(); }
  const std::vector<T*>& getItems() const { return items; }
  void append(T* item) { items.push_back(item); }

 protected:
  // Swaps pairwise from both ends towards the middle.
  void reverse() {
    for (size_t a = 0, b = items.size(); a + 1 < b; ++a, --b) std::swap(items[a], items[b - 1]);
  }
  std::vector<T*> items;
  int32_t position = 0;
};

class mvkNetBauteilIterator : public mvkNetCursor<mvkNetBauteil> {
 public:
  mvkNetBauteilIterator() = default;
  explicit mvkNetBauteilIterator(mvkNetTeilstrecke* segment) { mvkNetBauteilIterator::init(segment); }
  explicit mvkNetBauteilIterator(const mvkNetErfassung* capture) { initFromCaptureSet(capture); }
  virtual ~mvkNetBauteilIterator() = default;
  virtual void init(mvkNetTeilstrecke* segment);
  void initFromCaptureSet(const mvkNetErfassung* capture);
};

// The components of a circulation segment against their capture order.
class mvkNetZBauteilIterator : public mvkNetBauteilIterator {
 public:
  mvkNetZBauteilIterator() = default;
  explicit mvkNetZBauteilIterator(mvkNetTeilstrecke* segment) { mvkNetZBauteilIterator::init(segment); }
  void init(mvkNetTeilstrecke* segment) override;
  virtual void initFromZirkAnlage(const mvkZirkAnlage* installation);
};

class mvkNetTeilstreckeIterator : public mvkNetCursor<mvkNetTeilstrecke> {
 public:
  mvkNetTeilstreckeIterator() = default;
  mvkNetTeilstreckeIterator(mvkNetFliessweg* path, bool withUpstream) {
    fillFromFliessweg(path, withUpstream);
  }
  explicit mvkNetTeilstreckeIterator(mvkNetContainer* network) { fillFromContainer(network); }
  void fillFromFliessweg(mvkNetFliessweg* path, bool withUpstream);
  void fillFromContainer(mvkNetContainer* network);
  void add(mvkNetTeilstrecke* segment) { items.push_back(segment); }
};

class mvkNetZTeilstreckeIterator : public mvkNetCursor<mvkNetTeilstrecke> {
 public:
  mvkNetZTeilstreckeIterator() = default;
  explicit mvkNetZTeilstreckeIterator(mvkNetFliessweg* path) { fillFromZirkFliessweg(path); }
  explicit mvkNetZTeilstreckeIterator(mvkZirkAnlage* installation) { fillFromZirkAnlage(installation); }
  explicit mvkNetZTeilstreckeIterator(mvkNetContainer* network) { fillFromContainer(network); }
  void fillFromZirkFliessweg(mvkNetFliessweg* path);
  void fillFromZirkAnlage(mvkZirkAnlage* installation);
  void fillFromContainer(mvkNetContainer* network);
  void add(mvkNetTeilstrecke* segment) { items.push_back(segment); }

 private:
  void appendZirkAnlage(mvkZirkAnlage* installation);
};

class mvkNetFliesswegIterator : public mvkNetCursor<mvkNetFliessweg> {
 public:
  // Mode 0 the supply flow paths, 1 the branch flow paths, collectors never included.
  mvkNetFliesswegIterator(mvkNetContainer* network, int mode) {
    if (network) fill(network, mode);
  }
  void fill(mvkNetContainer* network, int mode);
};
