#pragma once
// The legend of a chart: one item a series (its colour, line width and name), shown at the right of
// the plot. Items without a name are not shown; with auto-hide the legend gives way to the plot when
// it would need more than the given shares of the chart's width and height.

#include "chartkit/Api.h"
#include "gfx/Types.h"

#include <string>
#include <string_view>
#include <vector>

class CHARTKIT_API CLegendWnd {
 public:
  struct Item {
    std::string name;
    gfx::COLORREF color = gfx::RGB(0, 0, 0);
    int width = 1;
  };

  void addSeriesItem(std::string_view name, gfx::COLORREF color, int width);
  void removeAll() { items_.clear(); }
  const std::vector<Item>& items() const { return items_; }
  // Whether any item has a name to show.
  bool hasNamedItems() const;

  void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }
  // Percent of the chart's width and height the legend may take at most; 0, 0 switches it off.
  void setAutoHide(int widthPercent, int heightPercent);
  bool isAutoHide() const { return autoHideWidth_ > 0 || autoHideHeight_ > 0; }
  int autoHideWidth() const { return autoHideWidth_; }
  int autoHideHeight() const { return autoHideHeight_; }

 private:
  std::vector<Item> items_;
  bool visible_ = true;
  int autoHideWidth_ = 0;
  int autoHideHeight_ = 0;
};
