#pragma once

#include "ToolshelfApi.h"
#include "gfx/DC.h"

#include <cstdint>
#include <string>
#include <vector>

namespace toolshelf {
class SlideRecordReader;
}

// One point of a slide. Colour 0 (or less) starts a line: the pen moves there; a colour ends a
// segment drawn in that colour from the point before.
struct SlidePoint {
  int32_t x = 0;  // unsigned 16-bit slide coordinate
  int32_t y = 0;  // likewise, origin at the bottom-left
  int32_t color = 0;
  bool operator==(const SlidePoint&) const = default;
};

// A filled polygon of a slide: its corners in slide coordinates and its colour, drawn just before
// the point of index `before` (so over what came before it in the slide).
struct SlideFill {
  size_t before = 0;
  int color = 0;
  std::vector<gfx::POINT> corners;
  bool operator==(const SlideFill&) const = default;
};

// A vector slide of the CAD platform (".sld" files and slides in ".slb" libraries), drawn as lines.
class TOOLSHELF_API CSlide {
 public:
  CSlide();
  // With an empty library the name is the path of a slide file; otherwise library is the path of a
  // slide library and name a slide in it. True when the end record was reached.
  bool ReadSlide(const std::string& library, const std::string& name);
  // Draws the fills and points into target: stretched to it, or with the aspect ratio kept and centred.
  // The slide is (high dot + 1) dots wide and high; every dot is drawn at its centre.
  bool Draw(gfx::DC& dc, const gfx::RECT& target, bool stretch);

  const std::vector<SlidePoint>& Points() const { return points_; }
  const std::vector<SlideFill>& Fills() const { return fills_; }
  unsigned ScreenWidth() const { return screenWidth_; }
  unsigned ScreenHeight() const { return screenHeight_; }
  bool IsLoaded() const { return loaded_; }

 private:
  bool ReadRecords(toolshelf::SlideRecordReader& reader);
  // The CAD platform's standard colour of an index (7 the slide's own colour for 7).
  gfx::COLORREF ColorOf(int number) const;

  std::vector<SlidePoint> points_;
  std::vector<SlideFill> fills_;
  uint16_t screenWidth_ = 0;
  uint16_t screenHeight_ = 0;
  gfx::COLORREF color7_;
  bool loaded_ = false;
};
