#pragma once

// Small image files made byte by byte for the loader tests.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace imagefixtures {

inline void Put32Be(std::string& s, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) s += static_cast<char>((v >> shift) & 0xFF);
}
inline void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}

inline uint32_t Crc32(const std::string& data) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

inline void PngChunk(std::string& png, const std::string& type, const std::string& body) {
  Put32Be(png, static_cast<uint32_t>(body.size()));
  std::string typed = type + body;
  png += typed;
  Put32Be(png, Crc32(typed));
}

// A PNG of 8-bit samples (colour type 0 grey, 2 RGB, 3 palette, 6 RGBA); rows hold the samples without
// the filter byte. The image data is one stored (uncompressed) deflate stream.
inline std::string MakePng(int width, int height, int colorType, const std::vector<std::string>& rows,
                           const std::string& palette = {}, const std::string& trns = {}) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  Put32Be(ihdr, static_cast<uint32_t>(width));
  Put32Be(ihdr, static_cast<uint32_t>(height));
  ihdr += static_cast<char>(8);
  ihdr += static_cast<char>(colorType);
  ihdr += std::string(3, '\0');
  PngChunk(png, "IHDR", ihdr);
  if (!palette.empty()) PngChunk(png, "PLTE", palette);
  if (!trns.empty()) PngChunk(png, "tRNS", trns);
  std::string raw;
  for (const std::string& row : rows) raw += '\0' + row;
  std::string z = "\x78\x01";
  for (size_t at = 0; at == 0 || at < raw.size(); at += 65535) {
    size_t n = std::min<size_t>(65535, raw.size() - at);
    z += static_cast<char>(at + n >= raw.size() ? 1 : 0);  // stored block, the last one final
    Put16(z, static_cast<uint16_t>(n));
    Put16(z, static_cast<uint16_t>(~n));
    z += raw.substr(at, n);
  }
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32Be(z, (b << 16) | a);
  PngChunk(png, "IDAT", z);
  PngChunk(png, "IEND", "");
  return png;
}

// A BMP file: 14-byte file header, info header (40 bytes, or 108 and 124 whose fields after the
// first 40 stay 0), colour table (blue, green, red, 0) and the pixel rows exactly as given. A
// negative height stores the rows top-down.
inline std::string MakeBmp(int width, int height, int bitCount, const std::vector<uint32_t>& colorsRgb,
                           const std::string& bits, uint32_t compression = 0, uint32_t colorsUsed = 0,
                           uint32_t headerSize = 40) {
  std::string info;
  Put32(info, headerSize);
  Put32(info, static_cast<uint32_t>(width));
  Put32(info, static_cast<uint32_t>(height));
  Put16(info, 1);
  Put16(info, static_cast<uint16_t>(bitCount));
  Put32(info, compression);
  Put32(info, static_cast<uint32_t>(bits.size()));
  Put32(info, 2835);
  Put32(info, 2835);
  Put32(info, colorsUsed);
  Put32(info, 0);
  info.resize(headerSize, '\0');
  std::string table;
  for (uint32_t rgb : colorsRgb) {
    table += static_cast<char>(rgb & 0xFF);
    table += static_cast<char>((rgb >> 8) & 0xFF);
    table += static_cast<char>((rgb >> 16) & 0xFF);
    table += '\0';
  }
  std::string file = "BM";
  uint32_t offset = 14 + headerSize + static_cast<uint32_t>(table.size());
  Put32(file, offset + static_cast<uint32_t>(bits.size()));
  Put32(file, 0);
  Put32(file, offset);
  return file + info + table + bits;
}

}  // namespace imagefixtures
