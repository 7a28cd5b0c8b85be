/*
 * Sorts member numbers into cubic cells by position, so a proximity search reads 27 buckets
 * instead of every member. What it collects are candidates whose distance is not checked here, and
 * a member added at several points can appear repeatedly until sortUnique runs.
 */
#include "ConnectionPointGrid.h"

#include <algorithm>
#include <cmath>
#include <functional>

size_t ConnectionPointGrid::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<int64_t>()(k.x);
  h = h * 1000003u ^ std::hash<int64_t>()(k.y);
  return h * 1000003u ^ std::hash<int64_t>()(k.z);
}

bool ConnectionPointGrid::keyOf(double x, double y, double z, Key& key) const {
  // Without a cell for such a point, add drops it silently and collectNear appends nothing.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
  // Far-away points share the outermost buckets: still compared, never missed.
  auto cell = [this](double v) {
    // Floor keeps cells equally wide across zero: with width 2, -0.5 falls in cell -1 and 0.5 in
    // cell 0. The clamp keeps the cast in range.
    return static_cast<int64_t>(std::clamp(std::floor(v / width_), -1e12, 1e12));
  };
  key = Key{cell(x), cell(y), cell(z)};
  return true;
}

void ConnectionPointGrid::add(uint32_t member, double x, double y, double z) {
  Key key;
  if (keyOf(x, y, z, key)) buckets_[key].push_back(member);
}

void ConnectionPointGrid::collectNear(double x, double y, double z, std::vector<uint32_t>& out) const {
  Key key;
  if (!keyOf(x, y, z, key)) return;
  for (int64_t dz = -1; dz <= 1; ++dz)
    for (int64_t dy = -1; dy <= 1; ++dy)
      for (int64_t dx = -1; dx <= 1; ++dx) {
        auto it = buckets_.find(Key{key.x + dx, key.y + dy, key.z + dz});
        if (it != buckets_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
      }
}

void ConnectionPointGrid::sortUnique(std::vector<uint32_t>& members) {
  std::sort(members.begin(), members.end());
  members.erase(std::unique(members.begin(), members.end()), members.end());
}
