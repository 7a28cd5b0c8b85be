// Numbering and ordering of the installations' flow paths, segments and components.
#include "GasNetContainer.h"

#include <algorithm>

namespace fuelnet {
namespace {

// Numbers a segment and its components with the next numbers.
void numberSegment(mvkNetTeilstrecke& segment, int& t, int& b) {
  // Segments and components have separate counters, passed by reference so that the next segment
  // carries on where this one stopped.
  segment.setNumber(t++);
  for (mvkNetBauteil* component : segment.components) component->setNumber(b++);
}

template <class T>
void sortByNumber(std::vector<T*>& objects) {
  // Stable, so objects with equal numbers keep their previous order.
  std::stable_sort(objects.begin(), objects.end(),
                   [](const T* a, const T* b) { return a->getNumber() < b->getNumber(); });
}

}  // namespace
}  // namespace fuelnet

// Numbers restart at 1 in each installation, and the longest path goes first. Flag A marks what is
// done: with segments A, B on the longest path and A, C on the next, A and B get 1 and 2, A is
// then skipped and C gets 3.
void mvkNetContainer::numberObjects() {
  for (const auto& installation : installations) {
    int t = 1, b = 1, p = 1;
    // Old marks must go first, or objects still flagged would be passed over.
    installation->setFlagA(0);
    fuelnet::mvkNetFliessweg* longest = nullptr;
    for (fuelnet::mvkNetFliessweg* path : installation->flowPaths)
      if (!longest || path->getLength() > longest->getLength()) longest = path;
    if (longest) {
      longest->setNumber(p++);
      for (fuelnet::mvkNetTeilstrecke* segment : longest->selectedWay())
        fuelnet::numberSegment(*segment, t, b);
      longest->setFlagA(1);
    }
    for (fuelnet::mvkNetFliessweg* path : installation->flowPaths) {
      if (path->getFlagA()) continue;
      path->setNumber(p++);
      for (fuelnet::mvkNetTeilstrecke* segment : path->selectedWay())
        if (!segment->getFlagA()) fuelnet::numberSegment(*segment, t, b);
      path->setFlagA(1);
    }
    installation->setFlagA(0);
  }
  for (const auto& installation : installations) {
    fuelnet::sortByNumber(installation->flowPaths);
    fuelnet::sortByNumber(installation->segments);
    fuelnet::sortByNumber(installation->components);
  }
}
