/*
 * Encodes a bitmap as an uncompressed 24-bit BMP in memory and writes it to a file. The format has
 * no alpha here, so pixels are blended over white. An empty bitmap gives an empty string, which
 * SaveBmpFile reports as a failure without writing.
 */
#include "gfx/Image.h"
#include "os/FileSystem.h"

namespace gfx {

namespace {
// BMP fields are little-endian, so the low byte goes first whatever the machine's order.
void BmpWriterPut16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void BmpWriterPut32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
}  // namespace

std::string EncodeBmp24(const Bitmap& bitmap) {
  std::string out;
  if (bitmap.IsEmpty()) return out;
  const int width = bitmap.Width(), height = bitmap.Height();
  // BMP rows fill whole groups of 4 bytes: 3 pixels take 9 bytes in a row of 12.
  const size_t stride = DibRowStride(width, 24);
  const size_t imageSize = stride * static_cast<size_t>(height);
  const uint32_t headersSize = 14 + 40;
  out.reserve(headersSize + imageSize);
  // File header, then the information header of BITMAPINFOHEADER.
  out += "BM";
  BmpWriterPut32(out, static_cast<uint32_t>(headersSize + imageSize));
  BmpWriterPut32(out, 0);
  BmpWriterPut32(out, headersSize);
  BmpWriterPut32(out, 40);
  BmpWriterPut32(out, static_cast<uint32_t>(width));
  BmpWriterPut32(out, static_cast<uint32_t>(height));  // positive: rows bottom-up
  BmpWriterPut16(out, 1);
  BmpWriterPut16(out, 24);
  BmpWriterPut32(out, BI_RGB);
  BmpWriterPut32(out, static_cast<uint32_t>(imageSize));
  BmpWriterPut32(out, 3780);  // 96 pixels per inch
  BmpWriterPut32(out, 3780);
  BmpWriterPut32(out, 0);
  BmpWriterPut32(out, 0);
  for (int y = height - 1; y >= 0; --y) {
    size_t rowStart = out.size();
    for (int x = 0; x < width; ++x) {
      COLORREF c = bitmap.GetPixel(x, y);
      int a = bitmap.GetAlpha(x, y);
      // The 127 rounds to nearest: black at alpha 128 becomes (255 * 127 + 127) / 255 = 127.
      auto over = [a](int v) { return static_cast<char>((v * a + 255 * (255 - a) + 127) / 255); };
      out.push_back(over(GetBValue(c)));
      out.push_back(over(GetGValue(c)));
      out.push_back(over(GetRValue(c)));
    }
    // Pads the row with zero bytes up to the stride.
    out.resize(rowStart + stride, '\0');
  }
  return out;
}

bool SaveBmpFile(const Bitmap& bitmap, std::string_view path) {
  std::string bytes = EncodeBmp24(bitmap);
  return !bytes.empty() && os::WriteFileAtomic(path, bytes);
}

}  // namespace gfx
