#pragma once

#include "gfx/Types.h"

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

// Glyphs larger than this (device pixels) are not drawn: no page shows them and rasterising them
// would ask for huge masks.
inline constexpr double kMaxGlyphPixels = 16384;

}  // namespace gfx
