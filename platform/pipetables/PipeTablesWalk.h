#pragma once
// The walks of the pipe tables: a position is an item's place counted from 1; 0 is past the end.

#include "pipetables/PipeTables.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace pt::detail {

template <typename T>
struct OwnedByWalk : std::false_type {};
template <typename T>
struct OwnedByWalk<std::unique_ptr<T>> : std::true_type {};

// Items held by value or by unique_ptr.
template <typename Item>
auto* ItemOfWalk(Item& item) {
  if constexpr (OwnedByWalk<std::remove_const_t<Item>>::value)
    return item.get();
  else
    return &item;
}

// The item at a walk's position, moving the position on (0 past the last); null past the end.
template <typename Items>
auto NextOfWalk(Items& items, POSITION& pos) -> decltype(ItemOfWalk(items[0])) {
  if (pos == 0 || pos > items.size()) {
    pos = 0;
    return nullptr;
  }
  auto* item = ItemOfWalk(items[pos - 1]);
  pos = pos < items.size() ? pos + 1 : 0;
  return item;
}

// The identifier of a series key text: its fourth '#'-field (the whole text when it has no '#').
inline std::string IdentifierOfKeyText(const std::string& key) {
  std::size_t start = 0;
  for (int field = 1; field < 4; ++field) {
    const std::size_t hash = key.find('#', start);
    if (hash == std::string::npos) return field == 1 ? key : std::string();
    start = hash + 1;
  }
  return key.substr(start, key.find('#', start) - start);
}

}  // namespace pt::detail
