#include "gfx/Image.h"

#include "Internal.h"
#include "os/FileSystem.h"

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace gfx {

namespace {

uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Writes opaque or transparent pixels into a fresh ARGB32 image; fill(x, y) gives 0xAARRGGBB
// (not premultiplied).
template <typename Fill>
bool MakeImage(int width, int height, Bitmap& out, Fill fill) {
  Bitmap image(width, height);
  if (image.IsEmpty()) return false;
  cairo_surface_t* surface = image.data()->surface;
  cairo_surface_flush(surface);
  unsigned char* base = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      uint32_t argb = fill(x, y);
      uint32_t a = argb >> 24;
      if (a == 255) {
        row[x] = argb;
      } else {
        auto pre = [a](uint32_t v) { return (v * a + 127) / 255; };
        row[x] =
            (a << 24) | (pre((argb >> 16) & 0xFF) << 16) | (pre((argb >> 8) & 0xFF) << 8) | pre(argb & 0xFF);
      }
    }
  }
  cairo_surface_mark_dirty(surface);
  out = std::move(image);
  return true;
}

// ---- PNG -----------------------------------------------------------------------------------------

struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void PngRead(png_structp png, png_bytep out, png_size_t length) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > src->size - src->pos) png_error(png, "short file");
  std::memcpy(out, src->data + src->pos, length);
  src->pos += length;
}

void PngError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

struct PngResult {
  int width = 0;
  int height = 0;
  double dpiX = 96;
  double dpiY = 96;
  std::vector<uint8_t> bgra;
  std::vector<png_bytep> rows;
};

// Only plain data lives across the setjmp; everything with a destructor is in result, made before it.
bool DecodePng(std::string_view bytes, PngResult& result) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  PngSource src{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &src, PngRead);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (!ImageSizeOk(w, h)) png_error(png, "too large");
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "layout");
  png_uint_32 resX = 0, resY = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER && resX && resY) {
    result.dpiX = resX * 0.0254;
    result.dpiY = resY * 0.0254;
  }
  result.width = static_cast<int>(w);
  result.height = static_cast<int>(h);
  result.bgra.assign(static_cast<size_t>(w) * h * 4, 0);
  result.rows.assign(h, nullptr);
  for (png_uint_32 y = 0; y < h; ++y) result.rows[y] = result.bgra.data() + static_cast<size_t>(y) * w * 4;
  png_read_image(png, result.rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool LoadPng(std::string_view bytes, Bitmap& out) {
  PngResult r;
  if (!DecodePng(bytes, r)) return false;
  const uint8_t* p = r.bgra.data();
  if (!MakeImage(r.width, r.height, out, [&](int x, int y) {
        const uint8_t* px = p + (static_cast<size_t>(y) * r.width + x) * 4;
        return (static_cast<uint32_t>(px[3]) << 24) | (px[2] << 16) | (px[1] << 8) | px[0];
      })) {
    return false;
  }
  out.data()->dpiX = r.dpiX;
  out.data()->dpiY = r.dpiY;
  return true;
}

// ---- JPEG ----------------------------------------------------------------------------------------

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void JpegExit(j_common_ptr cinfo) {
  longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
void JpegMessage(j_common_ptr) {}

bool Jpeg(std::string_view bytes, JpegImage& image, bool decode) {
  if (bytes.size() < 4) return false;
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegExit;
  err.mgr.output_message = JpegMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  image.width = static_cast<int>(cinfo.image_width);
  image.height = static_cast<int>(cinfo.image_height);
  image.components = cinfo.num_components;
  if (!ImageSizeOk(image.width, image.height) ||
      (image.components != 1 && image.components != 3 && image.components != 4)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  if (!decode) {
    jpeg_destroy_decompress(&cinfo);
    return true;
  }
  bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  int channels = cinfo.output_components;
  size_t w = cinfo.output_width;
  image.rgb.assign(w * cinfo.output_height * 3, 0);
  image.width = static_cast<int>(w);
  image.height = static_cast<int>(cinfo.output_height);
  // One row of up to four channels; kept in the result's own storage so the jump frees nothing.
  image.rgb.resize(image.rgb.size() + w * 4);
  uint8_t* scratch = image.rgb.data() + w * cinfo.output_height * 3;
  while (cinfo.output_scanline < cinfo.output_height) {
    size_t y = cinfo.output_scanline;
    JSAMPROW row = scratch;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
    uint8_t* dst = image.rgb.data() + y * w * 3;
    for (size_t x = 0; x < w; ++x) {
      const uint8_t* s = scratch + x * channels;
      if (channels == 4) {
        // Adobe writes CMYK inverted: the stored values already are 255 - ink.
        unsigned k = s[3];
        dst[x * 3] = static_cast<uint8_t>(s[0] * k / 255);
        dst[x * 3 + 1] = static_cast<uint8_t>(s[1] * k / 255);
        dst[x * 3 + 2] = static_cast<uint8_t>(s[2] * k / 255);
      } else {
        std::memcpy(dst + x * 3, s, 3);
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  image.rgb.resize(w * image.height * 3);
  return true;
}

bool LoadJpeg(std::string_view bytes, Bitmap& out) {
  JpegImage image;
  if (!DecodeJpeg(bytes, image)) return false;
  const uint8_t* p = image.rgb.data();
  return MakeImage(image.width, image.height, out, [&](int x, int y) {
    const uint8_t* px = p + (static_cast<size_t>(y) * image.width + x) * 3;
    return 0xFF000000u | (px[0] << 16) | (px[1] << 8) | px[2];
  });
}

// ---- BMP -----------------------------------------------------------------------------------------

bool LoadBmp(std::string_view bytes, Bitmap& out) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t size = bytes.size();
  if (size < 54) return false;
  uint32_t bitsAt = Le32(p + 10), headerSize = Le32(p + 14);
  if (headerSize < 40 || headerSize > size - 14) return false;
  BITMAPINFOHEADER h;
  h.biWidth = static_cast<int32_t>(Le32(p + 18));
  h.biHeight = static_cast<int32_t>(Le32(p + 22));
  h.biPlanes = Le16(p + 26);
  h.biBitCount = Le16(p + 28);
  h.biCompression = Le32(p + 30);
  h.biClrUsed = Le32(p + 46);
  // Bit fields of a 32-bit file are read as the usual blue, green, red order.
  if (h.biCompression == 3 && h.biBitCount == 32) h.biCompression = BI_RGB;
  std::vector<RGBQUAD> colors;
  if (h.biBitCount <= 8) {
    size_t count = h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount);
    size_t at = 14 + headerSize;
    count = std::min<size_t>({count, 256, at < size ? (size - at) / 4 : 0});
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* c = p + at + i * 4;
      colors.push_back({c[0], c[1], c[2], 0});
    }
  }
  if (bitsAt >= size) return false;
  // Plain rows must all be there: a file that only claims a size is refused before the picture is made.
  if (h.biCompression == BI_RGB) {
    size_t stride = DibRowStride(h.biWidth, h.biBitCount);
    uint64_t rows = static_cast<uint64_t>(std::abs(static_cast<int64_t>(h.biHeight)));
    if (!stride || stride * rows > size - bitsAt) return false;
  }
  return DibToBitmap(h, colors.data(), static_cast<int>(colors.size()), p + bitsAt, size - bitsAt, out);
}

// Run-length 8-bit data into indexes, never past the picture.
void DecodeRle8(const uint8_t* src, size_t size, int width, int height, std::vector<uint8_t>& index) {
  size_t pos = 0;
  int x = 0, y = 0;  // y counts rows in file order
  auto put = [&](uint8_t v) {
    if (x < width && y < height) index[static_cast<size_t>(y) * width + x] = v;
    ++x;
  };
  while (pos + 2 <= size && y < height) {
    uint8_t count = src[pos], value = src[pos + 1];
    pos += 2;
    if (count > 0) {
      for (int i = 0; i < count && x < width; ++i) put(value);
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      if (pos + 2 > size) return;
      x += src[pos];
      y += src[pos + 1];
      pos += 2;
    } else {
      for (int i = 0; i < value && pos < size; ++i) put(src[pos++]);
      if (value & 1) ++pos;
    }
  }
}

}  // namespace

size_t DibRowStride(int width, int bitCount) {
  if (width < 1 || width > kMaxImageSide) return 0;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return 0;
  return ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
}

bool DibToBitmap(const BITMAPINFOHEADER& header, const RGBQUAD* colors, int colorCount, const uint8_t* bits,
                 size_t size, Bitmap& out, COLORREF key) {
  int width = header.biWidth;
  int64_t signedHeight = header.biHeight;
  bool topDown = signedHeight < 0;
  int64_t height64 = topDown ? -signedHeight : signedHeight;
  int bpp = header.biBitCount;
  size_t stride = DibRowStride(width, bpp);
  if (!stride || !ImageSizeOk(width, height64)) return false;
  int height = static_cast<int>(height64);
  bool rle = header.biCompression == BI_RLE8;
  if (rle ? bpp != 8 : header.biCompression != BI_RGB) return false;
  if (!bits) size = 0;
  std::vector<uint8_t> index;
  if (rle) {
    index.assign(static_cast<size_t>(width) * height, 0);
    DecodeRle8(bits, size, width, height, index);
  }
  auto colorOf = [&](unsigned i) -> uint32_t {
    if (!colors || static_cast<int>(i) >= colorCount) return 0;
    const RGBQUAD& q = colors[i];
    return (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
  };
  uint32_t keyRgb =
      key == CLR_INVALID ? 0xFFFFFFFF : (GetRValue(key) << 16) | (GetGValue(key) << 8) | GetBValue(key);
  return MakeImage(width, height, out, [&](int x, int y) -> uint32_t {
    size_t fileRow = topDown ? static_cast<size_t>(y) : static_cast<size_t>(height - 1 - y);
    uint32_t rgb = 0;
    if (rle) {
      rgb = colorOf(index[fileRow * width + x]);
    } else {
      size_t at = fileRow * stride;
      switch (bpp) {
        case 1:
        case 4:
        case 8: {
          size_t bit = static_cast<size_t>(x) * bpp;
          if (at + bit / 8 < size) {
            unsigned byte = bits[at + bit / 8];
            unsigned shift = 8 - bpp - static_cast<unsigned>(bit % 8);
            rgb = colorOf((byte >> shift) & ((1u << bpp) - 1));
          }
          break;
        }
        default: {
          size_t px = at + static_cast<size_t>(x) * (bpp / 8);
          if (px + 3 <= size) rgb = (bits[px + 2] << 16) | (bits[px + 1] << 8) | bits[px];
        }
      }
    }
    return rgb == keyRgb ? 0u : (0xFF000000u | rgb);
  });
}

int StretchDIBits(DC& dc, int x, int y, int width, int height, int sx, int sy, int sw, int sh,
                  const uint8_t* bits, size_t size, const BITMAPINFOHEADER& header, const RGBQUAD* colors,
                  int colorCount) {
  Bitmap image;
  if (!DibToBitmap(header, colors, colorCount, bits, size, image)) return 0;
  auto memory = DC::CreateCompatibleDC(&dc);
  memory->SelectObject(&image);
  // The source rectangle counts rows from the bottom of a bottom-up DIB.
  int top = header.biHeight > 0 ? image.Height() - sy - sh : sy;
  if (!dc.StretchBlt(x, y, width, height, memory.get(), sx, top, sw, sh, SRCCOPY)) return 0;
  return std::abs(sh);
}

bool TransparentBlt(DC& dc, int x, int y, int width, int height, const DC& source, int sx, int sy, int sw,
                    int sh, COLORREF key) {
  const Bitmap* image = source.GetImage();
  if (!image || image->IsEmpty() || sw <= 0 || sh <= 0) return false;
  cairo_surface_t* surface = image->data()->surface;
  cairo_surface_flush(surface);
  const unsigned char* base = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  int iw = image->Width(), ih = image->Height();
  uint32_t keyRgb = (GetRValue(key) << 16) | (GetGValue(key) << 8) | GetBValue(key);
  Bitmap cut;
  if (!MakeImage(sw, sh, cut, [&](int px, int py) -> uint32_t {
        int ix = sx + px, iy = sy + py;
        if (ix < 0 || iy < 0 || ix >= iw || iy >= ih) return 0;
        uint32_t argb;
        std::memcpy(&argb, base + static_cast<size_t>(iy) * stride + static_cast<size_t>(ix) * 4, 4);
        if ((argb >> 24) != 255 || (argb & 0xFFFFFF) == keyRgb) return 0;
        return argb;
      })) {
    return false;
  }
  auto memory = DC::CreateCompatibleDC(&dc);
  memory->SelectObject(&cut);
  return dc.StretchBlt(x, y, width, height, memory.get(), 0, 0, sw, sh, SRCCOPY);
}

bool ReadJpegInfo(std::string_view bytes, JpegImage& info) {
  return Jpeg(bytes, info, false);
}

bool DecodeJpeg(std::string_view bytes, JpegImage& image) {
  return Jpeg(bytes, image, true);
}

bool LoadImageBytes(std::string_view bytes, Bitmap& out) {
  out = Bitmap();
  if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return LoadPng(bytes, out);
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xD8)
    return LoadJpeg(bytes, out);
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return LoadBmp(bytes, out);
  return false;
}

bool LoadImageFile(std::string_view path, Bitmap& out) {
  std::string bytes;
  if (!os::ReadFile(path, bytes)) {
    out = Bitmap();
    return false;
  }
  return LoadImageBytes(bytes, out);
}

}  // namespace gfx
