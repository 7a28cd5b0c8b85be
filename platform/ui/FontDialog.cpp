/*
 * Hands the font dialog to a replaceable answerer function; without one, DoModal counts as
 * cancelled.
 */
#include "ui/FontDialog.h"

#include <utility>

namespace ui {

namespace {
FontDialogAnswerer& FontAnswerer() {
  static FontDialogAnswerer answerer;
  return answerer;
}
}  // namespace

intptr_t CFontDialog::DoModal() {
  if (!FontAnswerer()) return IDCANCEL;
  // The answerer works on copies, so an answer other than IDOK leaves font_ and color_ unchanged.
  gfx::LOGFONT font = font_;
  COLORREF color = color_;
  int answer = FontAnswerer()(font, color);
  if (answer == IDOK) {
    font_ = std::move(font);
    color_ = color;
  }
  return answer;
}

FontDialogAnswerer SetFontDialogAnswerer(FontDialogAnswerer answerer) {
  return std::exchange(FontAnswerer(), std::move(answerer));
}

}  // namespace ui
