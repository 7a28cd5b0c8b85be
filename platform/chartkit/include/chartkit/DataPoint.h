#pragma once
// One point of a chart series: where it lies, its colour and the text shown when the mouse rests on it.

#include "chartkit/Api.h"
#include "gfx/Types.h"

#include <string>

class CHARTKIT_API CDataPoint {
 public:
  CDataPoint() = default;
  CDataPoint(double x, double y, gfx::COLORREF color, std::string label = {})
      : m_x(x), m_y(y), m_color(color), m_label(std::move(label)) {}
  ~CDataPoint() = default;

  double m_x = 0.0;
  double m_y = 0.0;
  gfx::COLORREF m_color = gfx::RGB(0, 0, 0);
  std::string m_label;
  int m_index = -1;  // its place in the series once added; -1 before
};
