/*
 * Gathers pipe lengths and volumes into rows, one for each pair of name and dimension key. close
 * sorts the rows and forms the totals, so it has to run again after a later add.
 */
#include "PipeContents.h"

#include <algorithm>
#include <tuple>

void PipeContents::reset() {
  rows_.clear();
  totalLength_ = totalVolume_ = 0;
  closed_ = false;
}

void PipeContents::add(double length, double flowArea, int32_t dimensionKey, const std::string& name) {
  // Put as a negation so that NaN is refused along with zero and negative values.
  if (!(length > 0) || !(flowArea > 0)) return;
  closed_ = false;
  auto row = std::find_if(rows_.begin(), rows_.end(), [&](const Row& candidate) {
    return candidate.dimensionKey == dimensionKey && candidate.name == name;
  });
  if (row == rows_.end()) row = rows_.insert(rows_.end(), Row{name, dimensionKey, 0, 0});
  row->length += length;
  row->volume += length * flowArea;
}

void PipeContents::close() {
  std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) {
    return std::tie(a.name, a.dimensionKey) < std::tie(b.name, b.dimensionKey);
  });
  totalLength_ = totalVolume_ = 0;
  for (const Row& row : rows_) {
    totalLength_ += row.length;
    totalVolume_ += row.volume;
  }
  closed_ = true;
}
