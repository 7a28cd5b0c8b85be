#pragma once
// The data series of a chart: each a name, a colour, a line width, a style and its points.

#include "chartkit/Api.h"
#include "chartkit/DataPoint.h"
#include "gfx/Types.h"

#include <string>
#include <string_view>
#include <vector>

struct CHARTKIT_API CDataSeries {
  std::string name;
  gfx::COLORREF color = gfx::RGB(0, 0, 0);
  int width = 1;
  int style = 0;  // 0 solid; 1 dashed, 2 dotted
  std::vector<CDataPoint> points;
};

class CHARTKIT_API CDataSeriesArray {
 public:
  // Appends a series; its index counted from 0.
  int addDataSeries(std::string_view name, gfx::COLORREF color, int width, int style = 0);
  void removeAll() { series_.clear(); }
  int getCount() const { return static_cast<int>(series_.size()); }
  // Null for an index outside the array.
  CDataSeries* getAt(int index);
  const CDataSeries* getAt(int index) const;
  const std::vector<CDataSeries>& all() const { return series_; }

 private:
  std::vector<CDataSeries> series_;
};
