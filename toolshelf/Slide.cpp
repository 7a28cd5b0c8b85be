#include "Slide.h"

#include "SlideRecords.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <array>
#include <cmath>

CSlide::CSlide() : color7_(gfx::RGB(255, 255, 255)) {}

gfx::COLORREF CSlide::ColorOf(int number) const {
  static const std::array<gfx::COLORREF, 256> kPalette = [] {
    std::array<gfx::COLORREF, 256> p{};
    const gfx::COLORREF first[10] = {gfx::RGB(0, 0, 0),      gfx::RGB(255, 0, 0),     gfx::RGB(255, 255, 0),
                                     gfx::RGB(0, 255, 0),    gfx::RGB(0, 255, 255),   gfx::RGB(0, 0, 255),
                                     gfx::RGB(255, 0, 255),  gfx::RGB(255, 255, 255), gfx::RGB(128, 128, 128),
                                     gfx::RGB(192, 192, 192)};
    std::copy(std::begin(first), std::end(first), p.begin());
    // 10 to 249: 24 hues 15 degrees apart, each in five brightness steps (100, 65, 50, 30 and 15
    // percent), in full saturation (even numbers) and half saturation (odd numbers).
    const double brightness[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
    for (int i = 10; i < 250; ++i) {
      double v = 255 * brightness[(i % 10) / 2], s = i % 2 == 0 ? 1.0 : 0.5;
      double hue = (i / 10 - 1) * 15 / 60.0;
      int sector = static_cast<int>(hue);
      double f = hue - sector, low = v * (1 - s), rising = v * (1 - s * (1 - f)), falling = v * (1 - s * f);
      const double rgb[6][3] = {{v, rising, low},  {falling, v, low}, {low, v, rising},
                                {low, falling, v}, {rising, low, v},  {v, low, falling}};
      const double* c = rgb[sector];
      p[i] = gfx::RGB(static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2]));
    }
    const int greys[6] = {51, 80, 105, 130, 190, 255};
    for (int i = 0; i < 6; ++i) p[250 + i] = gfx::RGB(greys[i], greys[i], greys[i]);
    return p;
  }();
  if (number == 7) return color7_;
  return number >= 0 && number < 256 ? kPalette[static_cast<size_t>(number)] : gfx::RGB(0, 0, 0);
}

bool CSlide::ReadSlide(const std::string& library, const std::string& name) {
  points_.clear();
  fills_.clear();
  screenWidth_ = screenHeight_ = 0;
  loaded_ = false;
  std::string bytes;
  size_t start = 0;
  if (!toolshelf::LoadSlideBytes(library, name, bytes, start)) return false;
  toolshelf::SlideRecordReader reader(bytes, start);
  if (!ReadRecords(reader)) {
    points_.clear();
    fills_.clear();
    return false;
  }
  loaded_ = true;
  return true;
}

bool CSlide::ReadRecords(toolshelf::SlideRecordReader& reader) {
  if (!reader.ReadHeader()) return false;
  screenWidth_ = reader.HighX();
  screenHeight_ = reader.HighY();
  int color = 7;
  // A solid-fill record with a negative y opens a polygon, the corners follow, and the next one with a
  // negative y closes it.
  bool inFill = false;
  SlideFill fill;
  for (;;) {
    toolshelf::SlideRecord r = reader.Next();
    switch (r.kind) {
      case toolshelf::SlideRecord::kNoMore:
        return false;  // no end record: the slide is incomplete
      case toolshelf::SlideRecord::kEnd:
        return true;
      case toolshelf::SlideRecord::kColor:
        color = r.color;
        break;
      case toolshelf::SlideRecord::kBadEnd:
        os::MessageBox(nullptr, "ENDOFSLD erreicht...", "", os::MB_OK | os::MB_ICONERROR);
        break;
      case toolshelf::SlideRecord::kFill: {
        auto y = static_cast<int16_t>(r.y1);
        if (y >= 0) {
          if (inFill) fill.corners.push_back({r.x1, y});
        } else if (!inFill) {
          inFill = true;
          fill = {points_.size(), color, {}};
        } else {
          inFill = false;
          if (fill.corners.size() >= 3) fills_.push_back(std::move(fill));
        }
        break;
      }
      case toolshelf::SlideRecord::kVector:
        if (r.startsLine) points_.push_back({r.x1, r.y1, 0});
        points_.push_back({r.x2, r.y2, color});
        break;
    }
  }
}

bool CSlide::Draw(gfx::DC& dc, const gfx::RECT& target, bool stretch) {
  if (screenWidth_ == 0 || screenHeight_ == 0 || (points_.empty() && fills_.empty())) return false;
  double dotsX = screenWidth_ + 1.0, dotsY = screenHeight_ + 1.0;
  double sx = target.Width() / dotsX, sy = target.Height() / dotsY;
  int left = target.left, top = target.top;
  if (!stretch) {
    sx = sy = std::min(sx, sy);
    left += (target.Width() - static_cast<int>(std::lround(dotsX * sx))) / 2;
    top += (target.Height() - static_cast<int>(std::lround(dotsY * sy))) / 2;
  }
  // A dot is drawn where its centre falls: the last column and row stay inside the picture.
  auto toX = [&](int x) { return left + static_cast<int>(std::floor((x + 0.5) * sx)); };
  auto toY = [&](int y) { return top + static_cast<int>(std::floor((screenHeight_ - y + 0.5) * sy)); };
  gfx::Pen black(gfx::PS_SOLID, 1, gfx::RGB(0, 0, 0));
  const gfx::Pen* previous = dc.SelectObject(&black);
  gfx::Pen pen;
  int penColor = -1;
  size_t nextFill = 0;
  auto drawFills = [&](size_t upTo) {
    for (; nextFill < fills_.size() && fills_[nextFill].before <= upTo; ++nextFill) {
      const SlideFill& f = fills_[nextFill];
      if (f.color < 1) continue;
      std::vector<gfx::POINT> corners;
      for (const gfx::POINT& c : f.corners) corners.push_back({toX(c.x), toY(c.y)});
      gfx::Pen edge(gfx::PS_SOLID, 1, ColorOf(f.color));
      gfx::Brush inside(ColorOf(f.color));
      dc.SelectObject(&edge);
      const gfx::Brush* brush = dc.SelectObject(&inside);
      dc.Polygon(corners.data(), static_cast<int>(corners.size()));
      dc.SelectObject(brush);
      dc.SelectObject(penColor < 0 ? &black : &pen);
    }
  };
  for (size_t i = 0; i < points_.size(); ++i) {
    drawFills(i);
    const SlidePoint& p = points_[i];
    int x = toX(p.x), y = toY(p.y);
    if (p.color < 1) {
      dc.MoveTo(x, y);
      continue;
    }
    if (p.color != penColor) {
      pen = gfx::Pen(gfx::PS_SOLID, 1, ColorOf(p.color));
      dc.SelectObject(&pen);
      penColor = p.color;
    }
    dc.LineTo(x, y);
    dc.SetPixel(x, y, ColorOf(p.color));  // a vector ends on its last dot, and a dot is a vector too
  }
  drawFills(points_.size());
  dc.SelectObject(previous);
  return true;
}
