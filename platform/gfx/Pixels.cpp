#include "gfx/Pixels.h"

#include "Internal.h"

#include <cstddef>

namespace gfx {

PixelView ViewPixels(const Bitmap& bitmap) {
  BitmapData* d = bitmap.data();
  if (!d || !d->surface) return {};
  cairo_surface_flush(d->surface);
  return {cairo_image_surface_get_data(d->surface), cairo_image_surface_get_width(d->surface),
          cairo_image_surface_get_height(d->surface), cairo_image_surface_get_stride(d->surface)};
}

bool ScalePixels(Bitmap& bitmap, const std::vector<uint8_t>& coverage) {
  BitmapData* d = bitmap.data();
  if (!d || !d->surface) return false;
  cairo_surface_flush(d->surface);
  const int w = cairo_image_surface_get_width(d->surface), h = cairo_image_surface_get_height(d->surface);
  const int stride = cairo_image_surface_get_stride(d->surface);
  if (coverage.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return false;
  unsigned char* data = cairo_image_surface_get_data(d->surface);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    const uint8_t* c = coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x) {
      uint32_t p = row[x], k = c[x], out = 0;
      // Premultiplied: every channel scales alike.
      for (int shift = 0; shift < 32; shift += 8) out |= (((p >> shift) & 0xFF) * k + 127) / 255 << shift;
      row[x] = out;
    }
  }
  cairo_surface_mark_dirty(d->surface);
  return true;
}

}  // namespace gfx
