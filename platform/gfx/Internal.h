#pragma once

#include <cairo.h>

namespace gfx {

struct BitmapData {
  cairo_surface_t* surface = nullptr;  // ARGB32
  double dpiX = 96;
  double dpiY = 96;
  ~BitmapData() {
    if (surface) cairo_surface_destroy(surface);
  }
};

struct RecordingData {
  cairo_surface_t* surface = nullptr;  // recording surface
  int width = 0;
  int height = 0;
  ~RecordingData() {
    if (surface) cairo_surface_destroy(surface);
  }
};

// Largest image accepted: keeps a bad size from asking for gigabytes.
inline constexpr int kMaxImageSide = 20000;
inline constexpr long long kMaxImagePixels = 40'000'000;
inline bool ImageSizeOk(long long width, long long height) {
  return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}
// Glyphs larger than this (device pixels) are not drawn: no page shows them and rasterising them
// would ask for huge masks.
inline constexpr double kMaxGlyphPixels = 16384;

}  // namespace gfx
