#include "Internal.h"
#include "gfx/Image.h"
#include "gfx/Objects.h"
#include "os/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace gfx {

namespace {

cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Bitmap::Bitmap() = default;
Bitmap::~Bitmap() = default;
Bitmap::Bitmap(Bitmap&&) noexcept = default;
Bitmap& Bitmap::operator=(Bitmap&&) noexcept = default;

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
  std::memcpy(&argb, row + static_cast<size_t>(x) * 4, 4);
  unsigned a = argb >> 24;
  auto un = [a](unsigned v) { return a == 0 ? 0u : std::min(255u, (v * 255 + a / 2) / a); };
  return RGB(static_cast<int>(un((argb >> 16) & 0xFF)), static_cast<int>(un((argb >> 8) & 0xFF)),
             static_cast<int>(un(argb & 0xFF)));
}

}  // namespace gfx
