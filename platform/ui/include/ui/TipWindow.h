#pragma once

#include "ui/Api.h"
#include "ui/Wnd.h"

#include <string>

namespace ui {

// The window of a tool tip: one line of text on the tip colour in a thin frame, shown without
// activation above the other windows. The text is also its window text.
class UI_API CTipWindow : public CWnd {
 public:
  // Opens with its top-left corner at the screen point, moved left to stay on the screen, owned by
  // the owner; false when the window cannot be made.
  bool Open(const std::string& text, POINT at, CWnd* owner);
  const std::string& Text() const { return text_; }

  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint(CDC* dc) override;

 private:
  std::string text_;
};

}  // namespace ui
