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

// Largest image side accepted: keeps a bad size from asking for gigabytes.
inline constexpr int kMaxImageSide = 20000;

}  // namespace gfx
