/*
 * Compares two flow path lengths in float precision, ordering longer paths first.
 */
#include "HeatingMedium.h"

int compareFlowPathLengths(double first, double second) {
  const float difference = static_cast<float>(second) - static_cast<float>(first);
  return difference > 0 ? 1 : difference < 0 ? -1 : 0;
}
