/*
 * Scales through double, rounding halves away from zero; a zero divisor gives 0.
 */
#include "ui/MulDiv.h"

#include <cmath>

namespace ui {

int MulDiv(int a, int b, int c) {
  return c ? static_cast<int>(std::lround(static_cast<double>(a) * b / c)) : 0;
}

}  // namespace ui
