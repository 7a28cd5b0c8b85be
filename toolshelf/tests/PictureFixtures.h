#pragma once

// Pictures, slides and slide libraries built byte by byte for the picture tests.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace picturefixtures {

inline void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
inline void Set32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Run-length coding of PCX rows: every byte of 0xC0 and above (and runs) get a count byte.
inline std::string PcxEncode(const std::string& raw) {
  std::string out;
  for (size_t i = 0; i < raw.size();) {
    size_t run = 1;
    while (i + run < raw.size() && run < 63 && raw[i + run] == raw[i]) ++run;
    if (run > 1 || static_cast<unsigned char>(raw[i]) >= 0xC0) out += static_cast<char>(0xC0 | run);
    out += raw[i];
    i += run;
  }
  return out;
}

// A PCX of 8 bits per pixel and planes 1 or 3; body is the coded data after the 128-byte header.
inline std::string MakePcx(int width, int height, int planes, int bytesPerLine, const std::string& body,
                           const std::string& palette768 = {}, bool marker = true) {
  std::string pcx(128, '\0');
  pcx[0] = 10;
  pcx[1] = 5;
  pcx[2] = 1;
  pcx[3] = 8;
  std::string dims;
  Put16(dims, 0);
  Put16(dims, 0);
  Put16(dims, width - 1);
  Put16(dims, height - 1);
  pcx.replace(4, 8, dims);
  pcx[65] = static_cast<char>(planes);
  pcx[66] = static_cast<char>(bytesPerLine & 0xFF);
  pcx[67] = static_cast<char>(bytesPerLine >> 8);
  pcx += body;
  if (!palette768.empty()) {
    pcx += marker ? '\x0c' : '\x00';
    pcx += palette768;
  }
  return pcx;
}

// A grey ramp palette with entry 255 white and entry 1 red.
inline std::string Palette() {
  std::string p;
  for (int i = 0; i < 256; ++i) p += std::string(3, static_cast<char>(i));
  p[3] = '\xff';
  p[4] = p[5] = '\0';
  return p;
}

struct TiffEntry {
  uint16_t tag, type;
  uint32_t count, value;
};

// An Intel-order TIFF. Strips of rowsPerStrip rows of rowBytes each; a colour map and hot spots
// when given. extra entries are added as they are (e.g. compression 5).
struct TiffSpec {
  int width = 0, height = 0, photometric = 1, samples = 1;
  uint16_t offsetType = 4, countType = 4;  // SHORT (3) or LONG (4) strip offsets and byte counts
  std::string pixels;                      // top-down rows
  int rowsPerStrip = 0;
  std::string colorMap;                                                 // 1536 bytes
  std::vector<std::pair<std::string, std::vector<uint16_t>>> hotspots;  // name, left right top bottom
  std::vector<TiffEntry> extra;
};

inline std::string MakeTiff(const TiffSpec& t) {
  int rowBytes = t.width * t.samples;
  int rps = t.rowsPerStrip ? t.rowsPerStrip : t.height;
  int strips = (t.height + rps - 1) / rps;
  std::vector<TiffEntry> entries = {{256, 3, 1, static_cast<uint32_t>(t.width)},
                                    {257, 3, 1, static_cast<uint32_t>(t.height)},
                                    {258, 3, static_cast<uint32_t>(t.samples), 8},
                                    {259, 3, 1, 1},
                                    {262, 3, 1, static_cast<uint32_t>(t.photometric)},
                                    {273, t.offsetType, static_cast<uint32_t>(strips), 0},
                                    {277, 3, 1, static_cast<uint32_t>(t.samples)},
                                    {278, 3, 1, static_cast<uint32_t>(rps)},
                                    {279, t.countType, static_cast<uint32_t>(strips), 0}};
  if (!t.colorMap.empty()) entries.push_back({320, 3, 768, 0});
  if (!t.hotspots.empty()) entries.push_back({65494, 4, 1, 0});
  for (const TiffEntry& e : t.extra) {
    bool replaced = false;
    for (TiffEntry& have : entries) {
      if (have.tag == e.tag) {
        have = e;
        replaced = true;
      }
    }
    if (!replaced) entries.push_back(e);
  }
  std::string data;
  uint32_t base = 8 + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
  std::vector<uint32_t> offsets, counts;
  // Strips written last first, so joining in order is really tested.
  std::vector<std::string> stripData(strips);
  for (int s = 0; s < strips; ++s) {
    int rows = std::min(rps, t.height - s * rps);
    stripData[s] =
        t.pixels.substr(static_cast<size_t>(s) * rps * rowBytes, static_cast<size_t>(rows) * rowBytes);
  }
  offsets.resize(strips);
  for (int s = strips - 1; s >= 0; --s) {
    offsets[s] = base + static_cast<uint32_t>(data.size());
    data += stripData[s];
  }
  for (int s = 0; s < strips; ++s) counts.push_back(static_cast<uint32_t>(stripData[s].size()));
  auto setValue = [&](uint16_t tag, uint32_t v) {
    for (TiffEntry& e : entries)
      if (e.tag == tag && e.value == 0) e.value = v;
  };
  // An array that fits into the entry's four bytes is stored there, any other one after the strips.
  auto putArray = [&](uint16_t tag, uint16_t type, const std::vector<uint32_t>& values) {
    if ((type == 3 ? 2 : 4) * values.size() <= 4) {
      setValue(tag, type == 3 && values.size() == 2 ? values[0] | (values[1] << 16) : values[0]);
      return;
    }
    setValue(tag, base + static_cast<uint32_t>(data.size()));
    for (uint32_t v : values) type == 3 ? Put16(data, v) : Put32(data, v);
  };
  putArray(273, t.offsetType, offsets);
  putArray(279, t.countType, counts);
  if (t.samples == 3) {
    for (TiffEntry& e : entries)
      if (e.tag == 258) e.value = base + static_cast<uint32_t>(data.size());
    Put16(data, 8);
    Put16(data, 8);
    Put16(data, 8);
  }
  if (!t.colorMap.empty()) {
    setValue(320, base + static_cast<uint32_t>(data.size()));
    data += t.colorMap;
  }
  if (!t.hotspots.empty()) {
    setValue(65494, base + static_cast<uint32_t>(data.size()));
    Put16(data, static_cast<uint32_t>(t.hotspots.size()));
    for (const auto& [name, r] : t.hotspots) {
      data += static_cast<char>(name.size());
      data += name;
      for (uint16_t v : r) Put16(data, v);
    }
  }
  std::string tiff = "II*";
  tiff += '\0';
  Put32(tiff, 8);
  Put16(tiff, static_cast<uint32_t>(entries.size()));
  for (const TiffEntry& e : entries) {
    Put16(tiff, e.tag);
    Put16(tiff, e.type);
    Put32(tiff, e.count);
    Put32(tiff, e.value);
  }
  Put32(tiff, 0);
  return tiff + data;
}

// A drawing file with a preview: version text, the preview section's position at byte 13, the
// section (sentinel, size, two records: header and bitmap) and an 8-bit bitmap with colour table.
inline std::string MakeDrawing(const std::string& version, int width, int height,
                               const std::string& table1024, const std::string& bottomUpRows) {
  std::string dwg = version;
  dwg.resize(0x40, '\0');
  uint32_t section = static_cast<uint32_t>(dwg.size());
  Set32(dwg, 13, section);
  std::string s = "\x1f\x25\x6d\x07\xd4\x36\x28\x28\x9d\x57\xca\x3f\x9d\x44\x10\x2b";
  uint32_t headerAt = section + 16 + 4 + 1 + 9 + 9;
  Put32(s, 0);
  s += '\x02';
  s += '\x01';
  Put32(s, headerAt);
  Put32(s, 0);
  s += '\x02';
  Put32(s, headerAt);
  Put32(s, 40 + 1024 + static_cast<uint32_t>(bottomUpRows.size()));
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(width));
  Put32(s, static_cast<uint32_t>(height));
  Put16(s, 1);
  Put16(s, 8);
  Put32(s, 0);
  Put32(s, static_cast<uint32_t>(bottomUpRows.size()));
  Put32(s, 0);
  Put32(s, 0);
  Put32(s, 256);
  Put32(s, 0);
  return dwg + s + table1024 + bottomUpRows;
}

// A slide in either byte order: header, then records given as 16-bit words and bytes.
struct SlideBuilder {
  bool swapped = false;
  std::string bytes;
  SlideBuilder(int screenWidth, int screenHeight, bool swap) : swapped(swap) {
    bytes = std::string("AutoCAD Slide\r\n\x1a", 16);
    bytes += '\0';
    bytes += '\x56';
    bytes += '\x02';
    Word(static_cast<uint16_t>(screenWidth));
    Word(static_cast<uint16_t>(screenHeight));
    Put32(bytes, 0);
    Word(2);
    Word(0x1234);
  }
  SlideBuilder& Word(uint16_t w) {
    if (swapped) {
      bytes += static_cast<char>(w >> 8);
      bytes += static_cast<char>(w & 0xFF);
    } else {
      Put16(bytes, w);
    }
    return *this;
  }
  SlideBuilder& Byte(int b) {
    bytes += static_cast<char>(b & 0xFF);
    return *this;
  }
  SlideBuilder& Vector(int x1, int y1, int x2, int y2) {
    return Word(static_cast<uint16_t>(x1))
        .Word(static_cast<uint16_t>(y1))
        .Word(static_cast<uint16_t>(x2))
        .Word(static_cast<uint16_t>(y2));
  }
  SlideBuilder& Color(int c) { return Word(static_cast<uint16_t>(0xFF00 | c)); }
  SlideBuilder& Fill(int x, int y) {
    return Word(0xFD00).Word(static_cast<uint16_t>(x)).Word(static_cast<uint16_t>(y));
  }
  SlideBuilder& End() { return Word(0xFC00); }
};

// A slide library of named slides.
inline std::string MakeLibrary(const std::vector<std::pair<std::string, std::string>>& slides) {
  std::string lib = "AutoCAD Slide Library 1.0\r\n\x1a";
  lib.resize(32, '\0');
  uint32_t at = 32 + 36 * static_cast<uint32_t>(slides.size() + 1);
  std::string body;
  for (const auto& [name, slide] : slides) {
    std::string entry = name;
    entry.resize(32, '\0');
    Put32(entry, at + static_cast<uint32_t>(body.size()));
    lib += entry;
    body += slide;
  }
  lib += std::string(36, '\0');
  return lib + body;
}

}  // namespace picturefixtures
