#include "gfx/Pixels.h"

#include "Internal.h"

namespace gfx {

PixelView ViewPixels(const Bitmap& bitmap) {
  BitmapData* d = bitmap.data();
  if (!d || !d->surface) return {};
  cairo_surface_flush(d->surface);
  return {cairo_image_surface_get_data(d->surface), cairo_image_surface_get_width(d->surface),
          cairo_image_surface_get_height(d->surface), cairo_image_surface_get_stride(d->surface)};
}

}  // namespace gfx
