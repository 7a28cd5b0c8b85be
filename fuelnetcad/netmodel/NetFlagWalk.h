#pragma once
// Flag A passed down the owner chain: an object's flag is set with its members', and it counts as set
// only while every member's is.

#include <cstdint>

namespace fuelnet {

template <class Members>
void setMembersFlagA(const Members& members, uint8_t value) {
  for (auto* member : members) member->setFlagA(value);
}

template <class Members>
uint8_t membersFlagA(const Members& members) {
  for (const auto* member : members)
    if (!member->getFlagA()) return 0;
  return 1;
}

}  // namespace fuelnet
