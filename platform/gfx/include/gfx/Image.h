#pragma once

#include "gfx/Api.h"
#include "gfx/DC.h"
#include "gfx/Objects.h"
#include "gfx/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

// The general image loader: PNG (alpha kept), JPEG and BMP, recognised by content. False leaves the
// bitmap empty.
GFX_API bool LoadImageFile(std::string_view path, Bitmap& out);
GFX_API bool LoadImageBytes(std::string_view bytes, Bitmap& out);

// JPEG through libjpeg.
struct JpegImage {
  int width = 0;
  int height = 0;
  int components = 0;        // channels stored in the file: 1, 3 or 4
  std::vector<uint8_t> rgb;  // decoded rows, top-down, red, green, blue
};
// Reads the frame header only.
GFX_API bool ReadJpegInfo(std::string_view bytes, JpegImage& info);
// Decodes the whole picture (grey and CMYK pictures turned into RGB).
GFX_API bool DecodeJpeg(std::string_view bytes, JpegImage& image);

// Device-independent bitmaps as the platform lays them out.
struct BITMAPINFOHEADER {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // positive: rows bottom-up
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};
struct RGBQUAD {
  uint8_t rgbBlue = 0;
  uint8_t rgbGreen = 0;
  uint8_t rgbRed = 0;
  uint8_t rgbReserved = 0;
};
enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1 };
enum : int { DIB_RGB_COLORS = 0 };

// Bytes of one DIB row: padded to four bytes. 0 when the width or depth is out of range.
GFX_API size_t DibRowStride(int width, int bitCount);

// An image of a device-independent bitmap: 8 bits with colour table (uncompressed or run-length
// coded), 24 or 32 bits. The pixel data is read only within size bytes; what is missing stays black.
// With a key colour (not CLR_INVALID) pixels of that colour become fully transparent.
GFX_API bool DibToBitmap(const BITMAPINFOHEADER& header, const RGBQUAD* colors, int colorCount,
                         const uint8_t* bits, size_t size, Bitmap& out, COLORREF key = CLR_INVALID);

// Copies a DIB into a rectangle of a context, stretched from its source rectangle (pixels copied, not
// blended). Returns the number of rows drawn, 0 on failure.
GFX_API int StretchDIBits(DC& dc, int x, int y, int width, int height, int sx, int sy, int sw, int sh,
                          const uint8_t* bits, size_t size, const BITMAPINFOHEADER& header,
                          const RGBQUAD* colors, int colorCount);

// A picture as a 24-bit BMP file: bottom-up rows padded to four bytes, 96 pixels per inch; pixels not
// fully opaque are blended over white. Empty for an empty bitmap.
GFX_API std::string EncodeBmp24(const Bitmap& bitmap);
// Writes that file (temporary file, then rename); false for an empty bitmap or a failed write, which
// leaves an earlier file as it was.
GFX_API bool SaveBmpFile(const Bitmap& bitmap, std::string_view path);

// StretchBlt that leaves out the source pixels of the key colour.
GFX_API bool TransparentBlt(DC& dc, int x, int y, int width, int height, const DC& source, int sx, int sy,
                            int sw, int sh, COLORREF key);

}  // namespace gfx
