#pragma once

#include <cairo.h>

#include <memory>
#include <string_view>

namespace gfx {

class FontFace;

// A line of text shaped through pango for one face at a size in device pixels: kerned, with the
// advances of the hinted font rounded to whole pixels. The fonts come from the fixed files only. The
// last few thousand lines shaped are kept, so measuring and drawing the same text shapes it once.
class ShapedText {
 public:
  struct Line;  // the shaped glyphs, cached for the process

  ShapedText(const FontFace& face, double pixels, std::string_view utf8);
  ~ShapedText();
  ShapedText(const ShapedText&) = delete;
  ShapedText& operator=(const ShapedText&) = delete;

  // Width in device pixels (the size given).
  double Width() const { return width_; }
  // Draws the glyphs with the start of the baseline at (0, baseline) of the current user space, one
  // unit being one pixel of the size given, in the current source colour. On pixels met upright and
  // unscaled the glyphs are hinted for whole pixels (FontFace::Mask); elsewhere cairo draws them.
  void Draw(cairo_t* cr, double baseline) const;

 private:
  std::shared_ptr<Line> line_;
  double width_ = 0;
  double factor_ = 1;  // sizes beyond what pango takes are shaped smaller and scaled
};

}  // namespace gfx
