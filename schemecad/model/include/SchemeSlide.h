#pragma once

// Symbol previews of the scheme planner: one slide of a slide file or library as pen moves, drawn
// into a rectangle.

#include "gfx/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx {
class DC;
}

namespace schemecad {

// Colour 0 moves the pen to the point; a positive colour draws a line to it in that colour index.
struct SlidePoint {
  int32_t x = 0;
  int32_t y = 0;
  int16_t color = 0;
  bool operator==(const SlidePoint&) const = default;
};

class CSlide {
 public:
  CSlide();
  // library null or empty: name is a slide file. 1 when the slide was read (to its end record or
  // to the end of the file), 0 otherwise.
  int Read(const char* library, const char* name);
  // Stretched to rect, or at the smaller scale and centred. Returns 1.
  int Draw(gfx::DC& dc, const gfx::RECT& rect, bool stretch) const;
  void SetForegroundColor(gfx::COLORREF color) { foreground_ = color; }
  size_t AddPoint(int32_t x, int32_t y, int16_t color);
  void Reset();
  gfx::COLORREF MapColor(int color) const;

  const std::vector<SlidePoint>& Points() const { return points_; }
  uint16_t Width() const { return width_; }
  uint16_t Height() const { return height_; }
  bool IsLoaded() const { return loaded_; }

 private:
  std::vector<SlidePoint> points_;
  uint16_t width_ = 0;
  uint16_t height_ = 0;
  gfx::COLORREF foreground_;
  bool loaded_ = false;
};

}  // namespace schemecad
