/*
 * Scales the inner diameter by 1000 and picks a thickness by bands; 0.012 gives 20 at 100 percent
 * and 10 at 50.
 */
#include "InsulationThickness.h"

#include <cmath>

int minInsulationThickness(const double& innerDiameter, int percent) {
  if (percent != 50 && percent != 100) return 0;
  const double d = innerDiameter * 1000;
  double thickness = 100;
  if (!(d > 22))
    thickness = 20;
  else if (d <= 35)
    thickness = 30;
  else if (d <= 100)
    thickness = std::round(d);
  if (percent == 100) return static_cast<int>(thickness);
  return static_cast<int>(std::round(0.5 * thickness));
}
