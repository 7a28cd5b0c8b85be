/*
 * Loads a slide into a flat list of points and replays it scaled into a rectangle. Read turns the
 * slide's records into points whose colour doubles as the command: 0 moves the pen, a positive
 * colour draws a line to the point. Draw depends on the extent and points that the last Read left
 * behind.
 */
#include "SchemeSlide.h"

#include "SlideRecords.h"
#include "gfx/DC.h"
#include "gfx/Objects.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace schemecad {

namespace {

// Halves go up; far-off values stop at the ends of int instead of overflowing.
int SchemeSlideRound(double v) {
  double r = std::floor(v + 0.5);
  // Written as a negated comparison so that NaN, which fails every comparison, ends here too and
  // never reaches the cast.
  if (!(r > -1e9)) return -1000000000;
  if (r > 1e9) return 1000000000;
  return static_cast<int>(r);
}

}  // namespace

CSlide::CSlide() : foreground_(gfx::RGB(255, 255, 255)) {
  points_.reserve(100);
}

size_t CSlide::AddPoint(int32_t x, int32_t y, int16_t color) {
  points_.push_back({x, y, color});
  return points_.size() - 1;
}

void CSlide::Reset() {
  points_.clear();
  width_ = height_ = 0;
  loaded_ = false;
}

gfx::COLORREF CSlide::MapColor(int color) const {
  switch (color) {
    case 1:
      return gfx::RGB(255, 0, 0);
    case 2:
      return gfx::RGB(255, 255, 0);
    case 3:
      return gfx::RGB(0, 255, 0);
    case 4:
      return gfx::RGB(0, 255, 255);
    case 5:
      return gfx::RGB(0, 0, 255);
    case 6:
      return gfx::RGB(255, 0, 255);
    case 7:
      // Colour 7 follows the slide's foreground, which starts out white.
      return foreground_;
    case 255:
      return gfx::RGB(255, 255, 255);
    default:
      return gfx::RGB(0, 0, 0);
  }
}

int CSlide::Read(const char* library, const char* name) {
  // Clears the old slide first, so a failed load leaves an empty one that Draw passes over.
  Reset();
  if (!name || !*name) return 0;
  std::string bytes;
  size_t start = 0;
  if (!toolshelf::LoadSlideBytes(library ? library : "", name, bytes, start)) return 0;
  toolshelf::SlideRecordReader reader(bytes, start);
  if (!reader.ReadHeader()) return 0;
  width_ = reader.HighX();
  height_ = reader.HighY();
  // Vectors that come before any colour record are drawn in the foreground colour.
  int16_t color = 7;
  // A slide without end record is taken as far as the file goes.
  for (bool more = true; more;) {
    toolshelf::SlideRecord r = reader.Next();
    switch (r.kind) {
      case toolshelf::SlideRecord::kEnd:
      case toolshelf::SlideRecord::kNoMore:
        more = false;
        break;
      case toolshelf::SlideRecord::kColor:
        color = static_cast<int16_t>(r.color);
        break;
      case toolshelf::SlideRecord::kBadEnd:
        os::MessageBox(nullptr, "ENDOFSLD erreicht...", "", os::MB_OK | os::MB_ICONERROR);
        break;
      case toolshelf::SlideRecord::kFill:
        break;  // the reader starts the next vector with a move
      case toolshelf::SlideRecord::kVector:
        // Only a vector that starts a new line needs a move; the others continue from the previous
        // end point.
        if (r.startsLine) AddPoint(r.x1, r.y1, 0);
        AddPoint(r.x2, r.y2, color);
        break;
    }
  }
  loaded_ = true;
  return 1;
}

int CSlide::Draw(gfx::DC& dc, const gfx::RECT& rect, bool stretch) const {
  if (width_ == 0 || height_ == 0) return 1;  // no scale for a slide without extent
  double sx = static_cast<double>(rect.Width()) / width_, sy = static_cast<double>(rect.Height()) / height_;
  int left = rect.left, top = rect.top;
  if (!stretch) {
    // The smaller scale keeps the proportions, and the slide is centred. A 200 by 100 slide in a
    // 400 by 400 rectangle gets scale 2, fills the width and moves down by (400 - 200) / 2 = 100.
    sx = sy = std::min(sx, sy);
    left += (rect.Width() - SchemeSlideRound(width_ * sx)) / 2;
    top += (rect.Height() - SchemeSlideRound(height_ * sy)) / 2;
  }
  gfx::Pen black(gfx::PS_SOLID, 1, gfx::RGB(0, 0, 0));
  const gfx::Pen* previous = dc.SelectObject(&black);
  gfx::Pen pen;
  // No drawn colour is negative, so the first line always selects its pen.
  int penColor = -1;
  for (const SlidePoint& p : points_) {
    int x = SchemeSlideRound(p.x * sx) + left;
    // Slide heights count upwards and the target's downwards, hence the flip.
    int y = SchemeSlideRound((static_cast<double>(height_) - p.y) * sy) + top;
    if (p.color <= 0) {
      dc.MoveTo(x, y);
      continue;
    }
    if (p.color != penColor) {
      pen = gfx::Pen(gfx::PS_SOLID, 1, MapColor(p.color));
      dc.SelectObject(&pen);
      penColor = p.color;
    }
    dc.LineTo(x, y);
  }
  // The pens above are local, so the old one has to be selected again before they go.
  dc.SelectObject(previous);
  return 1;
}

}  // namespace schemecad
