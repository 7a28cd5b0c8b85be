#pragma once

#include "UiTypes.h"
#include "ui/Gdi.h"
#include "ui/Panes.h"

#include <optional>
#include <string_view>

namespace dirur {

// What the text pages of the output pane share: their font, a horizontal bar along the bottom, a
// vertical bar along the right edge, and the height of a line of text.
class CScrolledPage : public ui::CWnd {
 public:
  int GetLineHeight() const { return lineHeight_; }
  ui::CScrollBar& HorzBar() { return hBar_; }
  ui::CScrollBar& VertBar() { return vBar_; }

 protected:
  // The window with the 13-pixel GUI font and both bars laid out; the horizontal bar scrolls 128
  // columns, 8 to a page.
  BOOL CreatePage(std::string_view className, std::string_view title, const RECT& rect, ui::CWnd* parent,
                  UINT id);
  // Measured once, with the page's font, when the window exists.
  void MeasureLineHeight();
  // The bottom of the text above the horizontal bar; negative when the page is lower than the bar.
  int TextAreaBottom() const;
  void LayoutBars(int cx, int cy);
  // Where a scroll code moves the bar to, within its range; nothing for a code that does not scroll.
  static std::optional<int> ScrollTarget(const ui::CScrollBar& bar, UINT code, int page);

  ui::CScrollBar hBar_;
  ui::CScrollBar vBar_;
  ui::CFont font_;
  int lineHeight_ = 1;
};

}  // namespace dirur
