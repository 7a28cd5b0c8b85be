#include "Internal.h"
#include "gfx/Objects.h"
#include "os/FileSystem.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace gfx {

namespace {

struct Reader {
  const std::string* bytes;
  size_t pos = 0;
};

cairo_status_t ReadChunk(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  if (r->pos + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->bytes->data() + r->pos, length);
  r->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t WriteChunk(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

uint32_t BigEndian32(const std::string& s, size_t at) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// The resolution a PNG states in its pHYs chunk (pixels per metre), if any.
bool PngResolution(const std::string& png, double& dpiX, double& dpiY) {
  size_t pos = 8;
  while (pos + 12 <= png.size()) {
    uint32_t length = BigEndian32(png, pos);
    if (length > png.size() - pos - 12) return false;
    std::string type = png.substr(pos + 4, 4);
    if (type == "pHYs" && length == 9 && png[pos + 16] == 1) {
      uint32_t x = BigEndian32(png, pos + 8), y = BigEndian32(png, pos + 12);
      if (x == 0 || y == 0) return false;
      dpiX = x * 0.0254;
      dpiY = y * 0.0254;
      return true;
    }
    if (type == "IDAT" || type == "IEND") return false;
    pos += 12 + length;
  }
  return false;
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
  data_.reset();
  std::string bytes;
  if (!os::ReadFile(path, bytes) || bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
    return false;
  }
  // The size from the header first: the decoder would allocate whatever it claims.
  if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0 ||
      !ImageSizeOk(BigEndian32(bytes, 16), BigEndian32(bytes, 20))) {
    return false;
  }
  Reader reader{&bytes};
  cairo_surface_t* loaded = cairo_image_surface_create_from_png_stream(ReadChunk, &reader);
  if (cairo_surface_status(loaded) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(loaded);
    return false;
  }
  int w = cairo_image_surface_get_width(loaded), h = cairo_image_surface_get_height(loaded);
  if (!ImageSizeOk(w, h)) {
    cairo_surface_destroy(loaded);
    return false;
  }
  data_ = std::make_unique<BitmapData>();
  // Always ARGB32, so pixels read the same way whatever the file held.
  data_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(data_->surface);
  cairo_set_source_surface(cr, loaded, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(loaded);
  PngResolution(bytes, data_->dpiX, data_->dpiY);
  return true;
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
