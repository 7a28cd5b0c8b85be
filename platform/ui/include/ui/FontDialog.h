#pragma once

#include "gfx/Objects.h"
#include "ui/Api.h"
#include "ui/Defs.h"

#include <functional>

namespace ui {

// The system font dialog: started from a font and a colour; the user's choice comes from the
// process's font answerer (a test's or a host's; without one the dialog is cancelled).
class UI_API CFontDialog {
 public:
  CFontDialog(const gfx::LOGFONT& initial, COLORREF color) : font_(initial), color_(color) {}
  intptr_t DoModal();
  const gfx::LOGFONT& GetLogFont() const { return font_; }
  COLORREF GetColor() const { return color_; }

 private:
  gfx::LOGFONT font_;
  COLORREF color_;
};
using FontDialogAnswerer = std::function<int(gfx::LOGFONT& font, COLORREF& color)>;
UI_API FontDialogAnswerer SetFontDialogAnswerer(FontDialogAnswerer answerer);

}  // namespace ui
