#include "Slide.h"

#include "os/CodePage.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// ASCII and Latin-1 capitals folded, as the platform compares ANSI names.
char Fold(char c) {
  auto u = static_cast<unsigned char>(c);
  if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7)) return static_cast<char>(u + 32);
  return c;
}

bool ContainsExtension(const std::string& path, const char* lower, const char* upper) {
  return path.find(lower) != std::string::npos || path.find(upper) != std::string::npos;
}

// Reading state of one slide: byte order, the last from-point, the previous end point and whether
// the next vector starts a new line.
struct Reader {
  std::FILE* file;
  bool swap = false;
  bool ok = true;

  int Byte() {
    int c = std::fgetc(file);
    if (c == EOF) ok = false;
    return c == EOF ? 0 : c;
  }
  uint16_t Word() {
    int a = Byte(), b = Byte();
    return static_cast<uint16_t>(swap ? (a << 8) | b : a | (b << 8));
  }
};

}  // namespace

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
  if (name.empty()) return false;
  File file;
  if (library.empty()) {
    std::string path = name;
    if (!ContainsExtension(path, ".sld", ".SLD")) path += ".SLD";
    file.reset(os::OpenFile(path, "rb"));
    if (!file) return false;
  } else {
    std::string path = library;
    if (!ContainsExtension(path, ".slb", ".SLB")) path += ".SLB";
    file.reset(os::OpenFile(path, "rb"));
    if (!file) return false;
    char header[32];
    if (std::fread(header, 1, sizeof header, file.get()) != sizeof header ||
        std::memcmp(header, "AutoCAD Slide Library", 21) != 0) {
      return false;
    }
    std::string wanted = os::FromUtf8(name, os::kAnsiCodePage);
    for (;;) {
      unsigned char entry[36];
      if (std::fread(entry, 1, sizeof entry, file.get()) != sizeof entry || entry[0] == 0) return false;
      size_t length = strnlen(reinterpret_cast<const char*>(entry), 32);
      std::string entryName(reinterpret_cast<const char*>(entry), length);
      bool same = entryName.size() == wanted.size();
      for (size_t i = 0; same && i < length; ++i) same = Fold(entryName[i]) == Fold(wanted[i]);
      if (same) {
        uint32_t at =
            entry[32] | (entry[33] << 8) | (entry[34] << 16) | (static_cast<uint32_t>(entry[35]) << 24);
        if (at > static_cast<uint32_t>(LONG_MAX) ||
            std::fseek(file.get(), static_cast<long>(at), SEEK_SET) != 0)
          return false;
        break;
      }
    }
  }
  if (!ReadRecords(file.get())) {
    points_.clear();
    fills_.clear();
    return false;
  }
  loaded_ = true;
  return true;
}

bool CSlide::ReadRecords(std::FILE* file) {
  unsigned char header[31];
  if (std::fread(header, 1, sizeof header, file) != sizeof header ||
      std::memcmp(header, "AutoCAD Slide", 13) != 0)
    return false;
  Reader r{file};
  r.swap = (header[29] | (header[30] << 8)) != 0x1234;
  auto word = [&](int at) {
    return static_cast<uint16_t>(r.swap ? (header[at] << 8) | header[at + 1]
                                        : header[at] | (header[at + 1] << 8));
  };
  screenWidth_ = word(19);
  screenHeight_ = word(21);

  int color = 7;
  uint16_t fromX = 0, fromY = 0;
  int prevX = -1, prevY = -1;  // end of the previous vector
  bool newLine = true;
  // A solid-fill record with a negative y opens a polygon, the corners follow, and the next one with a
  // negative y closes it.
  bool inFill = false;
  SlideFill fill;
  auto vector = [&](uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    if (newLine || x1 != prevX || y1 != prevY) points_.push_back({x1, y1, 0});
    points_.push_back({x2, y2, color});
    prevX = x2;
    prevY = y2;
    newLine = false;
  };
  for (;;) {
    uint16_t w = r.Word();
    if (!r.ok) return false;  // no end record: the slide is incomplete
    int high = w >> 8, low = w & 0xFF;
    auto signedLow = static_cast<int8_t>(low);
    if (w == 0xFC00) return true;
    if (high == 0xFF) {
      color = low;
    } else if (high == 0xFD) {
      uint16_t x = r.Word();
      auto y = static_cast<int16_t>(r.Word());
      newLine = true;
      if (y >= 0) {
        if (inFill) fill.corners.push_back({x, y});
      } else if (!inFill) {
        inFill = true;
        fill = {points_.size(), color, {}};
      } else {
        inFill = false;
        if (fill.corners.size() >= 3) fills_.push_back(std::move(fill));
      }
    } else if (high == 0xFB) {
      auto fy = static_cast<int8_t>(r.Byte()), tx = static_cast<int8_t>(r.Byte()),
           ty = static_cast<int8_t>(r.Byte());
      if (!r.ok) return false;
      uint16_t x1 = static_cast<uint16_t>(fromX + signedLow), y1 = static_cast<uint16_t>(fromY + fy);
      uint16_t x2 = static_cast<uint16_t>(fromX + tx), y2 = static_cast<uint16_t>(fromY + ty);
      fromX = x1;
      fromY = y1;
      vector(x1, y1, x2, y2);
    } else if (high == 0xFE) {
      auto dy = static_cast<int8_t>(r.Byte());
      if (!r.ok) return false;
      uint16_t x2 = static_cast<uint16_t>(fromX + signedLow), y2 = static_cast<uint16_t>(fromY + dy);
      vector(fromX, fromY, x2, y2);
      fromX = x2;
      fromY = y2;
    } else if (high <= 0x7F) {
      uint16_t y1 = r.Word(), x2 = r.Word(), y2 = r.Word();
      if (!r.ok) return false;
      fromX = w;
      fromY = y1;
      vector(w, y1, x2, y2);
    } else if (high == 0xFC) {
      os::MessageBox(nullptr, "ENDOFSLD erreicht...", "", os::MB_OK | os::MB_ICONERROR);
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
