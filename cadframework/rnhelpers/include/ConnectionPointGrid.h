#pragma once
// The connection points of a capture cell's components in buckets two search radii wide: two points
// strictly closer than the radius lie in neighbouring buckets whatever the rounding of the division,
// so the connection search compares a component only with the components near its points.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class ConnectionPointGrid {
 public:
  explicit ConnectionPointGrid(double radius) : width_(2 * radius) {}
  // A point of the member (its place in the cell); a point that is not finite is close to nothing.
  void add(uint32_t member, double x, double y, double z);
  // Appends the members with a point in a bucket next to the point's.
  void collectNear(double x, double y, double z, std::vector<uint32_t>& out) const;
  // Ascending, each once.
  static void sortUnique(std::vector<uint32_t>& members);

 private:
  struct Key {
    int64_t x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  bool keyOf(double x, double y, double z, Key& key) const;

  double width_;
  std::unordered_map<Key, std::vector<uint32_t>, KeyHash> buckets_;
};
