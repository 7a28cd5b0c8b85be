/*
 * Holds an image as a cairo ARGB32 surface and offers loading, PNG saving, size queries and single
 * pixel reads, plus a copy that can make one colour transparent. A bitmap without data is empty:
 * its sizes are 0 and pixel reads give CLR_INVALID or alpha 0. Colours are stored premultiplied by
 * alpha, so GetPixel divides the alpha out again. Code that reads the surface's bytes flushes
 * cairo first, and code that writes them marks the surface dirty afterwards.
 */
#include "Internal.h"
#include "gfx/Image.h"
#include "gfx/Objects.h"
#include "os/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace gfx {

namespace {

// Cairo delivers the PNG in pieces, in order; `closure` is the string that collects them.
cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Bitmap::Bitmap() = default;
Bitmap::~Bitmap() = default;
Bitmap::Bitmap(Bitmap&&) noexcept = default;
Bitmap& Bitmap::operator=(Bitmap&&) noexcept = default;

// A refused size leaves the bitmap empty instead of failing loudly, so callers check IsEmpty.
Bitmap::Bitmap(int width, int height, COLORREF fill) {
  if (!ImageSizeOk(width, height)) return;
  data_ = std::make_unique<BitmapData>();
  data_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(data_->surface);
  cairo_set_source_rgb(cr, GetRValue(fill) / 255.0, GetGValue(fill) / 255.0, GetBValue(fill) / 255.0);
  cairo_paint(cr);
  cairo_destroy(cr);
}

bool Bitmap::LoadFile(std::string_view path) {
  return LoadImageFile(path, *this);  // PNG, JPEG and BMP
}

bool Bitmap::SavePng(std::string_view path) const {
  if (!data_) return false;
  // The PNG is built in memory first, so an encoding error leaves the target file untouched.
  std::string out;
  cairo_surface_flush(data_->surface);
  if (cairo_surface_write_to_png_stream(data_->surface, WriteChunk, &out) != CAIRO_STATUS_SUCCESS)
    return false;
  return os::WriteFileAtomic(path, out);
}

bool Bitmap::IsEmpty() const {
  return !data_;
}
int Bitmap::Width() const {
  return data_ ? cairo_image_surface_get_width(data_->surface) : 0;
}
int Bitmap::Height() const {
  return data_ ? cairo_image_surface_get_height(data_->surface) : 0;
}

// An inch has 2540 HIMETRIC units: 10 pixels at 96 dpi are 264.58, rounded to 265.
SIZE Bitmap::SizeHimetric() const {
  if (!data_) return {};
  return {static_cast<int>(Width() * 2540.0 / data_->dpiX + 0.5),
          static_cast<int>(Height() * 2540.0 / data_->dpiY + 0.5)};
}

COLORREF Bitmap::GetPixel(int x, int y) const {
  if (!data_ || x < 0 || y < 0 || x >= Width() || y >= Height()) return CLR_INVALID;
  cairo_surface_flush(data_->surface);
  const unsigned char* row = cairo_image_surface_get_data(data_->surface) +
                             static_cast<size_t>(y) * cairo_image_surface_get_stride(data_->surface);
  uint32_t argb;
  // ARGB32 pixels are 32-bit values in the machine's byte order, so the shifts below hold on both
  // byte orders.
  std::memcpy(&argb, row + static_cast<size_t>(x) * 4, 4);
  unsigned a = argb >> 24;
  // Undoes the premultiplying with rounding: a stored 64 at alpha 128 gives (64 * 255 + 64) / 128
  // = 128. Alpha 0 would divide by zero, so such pixels read as black.
  auto un = [a](unsigned v) { return a == 0 ? 0u : std::min(255u, (v * 255 + a / 2) / a); };
  return RGB(static_cast<int>(un((argb >> 16) & 0xFF)), static_cast<int>(un((argb >> 8) & 0xFF)),
             static_cast<int>(un(argb & 0xFF)));
}

int Bitmap::GetAlpha(int x, int y) const {
  if (!data_ || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  cairo_surface_flush(data_->surface);
  const unsigned char* row = cairo_image_surface_get_data(data_->surface) +
                             static_cast<size_t>(y) * cairo_image_surface_get_stride(data_->surface);
  uint32_t argb;
  std::memcpy(&argb, row + static_cast<size_t>(x) * 4, 4);
  return static_cast<int>(argb >> 24);
}

// Copies pixel by pixel and keeps the resolution. Opaque pixels that match `key` exactly become
// fully transparent; close shades and translucent pixels stay.
Bitmap CopyBitmap(const Bitmap& source, COLORREF key) {
  Bitmap copy;
  if (source.IsEmpty()) return copy;
  const int width = source.Width();
  const int height = source.Height();
  copy = Bitmap(width, height);
  cairo_surface_t* from = source.data()->surface;
  cairo_surface_t* to = copy.data()->surface;
  cairo_surface_flush(from);
  cairo_surface_flush(to);
  copy.data()->dpiX = source.data()->dpiX;
  copy.data()->dpiY = source.data()->dpiY;
  const int fromStride = cairo_image_surface_get_stride(from);
  const int toStride = cairo_image_surface_get_stride(to);
  // Premultiplied: an opaque pixel's channels are its colour.
  const uint32_t keyed =
      key == CLR_INVALID ? 0 : 0xFF000000u | (GetRValue(key) << 16) | (GetGValue(key) << 8) | GetBValue(key);
  for (int y = 0; y < height; ++y) {
    const unsigned char* in = cairo_image_surface_get_data(from) + static_cast<size_t>(y) * fromStride;
    unsigned char* out = cairo_image_surface_get_data(to) + static_cast<size_t>(y) * toStride;
    for (int x = 0; x < width; ++x) {
      uint32_t argb;
      std::memcpy(&argb, in + static_cast<size_t>(x) * 4, 4);
      // 0 can stand for "no key" because a real key carries 0xFF in its alpha byte.
      if (keyed != 0 && argb == keyed) argb = 0;
      std::memcpy(out + static_cast<size_t>(x) * 4, &argb, 4);
    }
  }
  cairo_surface_mark_dirty(to);
  return copy;
}

}  // namespace gfx
