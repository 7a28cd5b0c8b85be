#pragma once

#include "ui/Region.h"

#include <utility>
#include <vector>

namespace ui {

// A region as bands of rows, each with its spans of columns: bands sorted and disjoint, spans sorted,
// disjoint and not touching, no empty band, and neighbouring bands with the same spans joined. Every
// set of pixels has one form, so equal regions compare equal.
struct Region {
  using Span = std::pair<int, int>;  // [left, right)
  struct Band {
    int top = 0;
    int bottom = 0;
    std::vector<Span> spans;
    bool operator==(const Band&) const = default;
  };
  std::vector<Band> bands;
  bool operator==(const Region&) const = default;

  bool Contains(int x, int y) const;
  RECT Box() const;
  int Kind() const;
  // Appends rows top to bottom (a row at or below the last band), joining equal neighbours.
  void AppendRows(int top, int bottom, std::vector<Span> spans);
};

Region CombineRegions(const Region& a, const Region& b, int mode);

}  // namespace ui
