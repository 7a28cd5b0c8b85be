/*
 * Stores the legend's entries and its auto-hide limits; an empty list counts as having no named
 * item.
 */
#include "chartkit/LegendWnd.h"

#include <algorithm>

void CLegendWnd::addSeriesItem(std::string_view name, gfx::COLORREF color, int width) {
  items_.push_back(Item{std::string(name), color, width < 1 ? 1 : width});
}

bool CLegendWnd::hasNamedItems() const {
  return std::any_of(items_.begin(), items_.end(), [](const Item& item) { return !item.name.empty(); });
}

void CLegendWnd::setAutoHide(int widthPercent, int heightPercent) {
  // Clamped to a percentage: -5 becomes 0 and 150 becomes 100.
  autoHideWidth_ = std::clamp(widthPercent, 0, 100);
  autoHideHeight_ = std::clamp(heightPercent, 0, 100);
}
