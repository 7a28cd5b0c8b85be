/*
 * Keeps chart series in a vector addressed by index, so a later append may move them and
 * invalidate pointers handed out earlier.
 */
#include "chartkit/DataSeriesArray.h"

int CDataSeriesArray::addDataSeries(std::string_view name, gfx::COLORREF color, int width, int style) {
  CDataSeries series;
  series.name = name;
  series.color = color;
  series.width = width < 1 ? 1 : width;
  series.style = style;
  series_.push_back(std::move(series));
  return static_cast<int>(series_.size()) - 1;
}

CDataSeries* CDataSeriesArray::getAt(int index) {
  // The range check runs before the cast, which would turn -1 into a huge size_t.
  return index >= 0 && index < getCount() ? &series_[static_cast<size_t>(index)] : nullptr;
}

const CDataSeries* CDataSeriesArray::getAt(int index) const {
  return index >= 0 && index < getCount() ? &series_[static_cast<size_t>(index)] : nullptr;
}
