#pragma once

// Pictures as netpbm's converters read them: the independent reading the picture tests compare with.

#include "TestUtil.h"
#include "gfx/Types.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace netpbm {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<gfx::COLORREF> pixels;  // rows top-down
  gfx::COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline bool Installed(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A binary grey (P5) or colour (P6) map of 8-bit samples.
inline std::optional<Picture> ReadPnm(const std::string& bytes) {
  size_t pos = 0;
  auto number = [&]() -> long {
    while (pos < bytes.size() &&
           (std::isspace(static_cast<unsigned char>(bytes[pos])) || bytes[pos] == '#')) {
      if (bytes[pos] == '#')
        while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
      else
        ++pos;
    }
    long v = -1;
    while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[pos])))
      v = (v < 0 ? 0 : v * 10) + (bytes[pos++] - '0');
    return v;
  };
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) return std::nullopt;
  int channels = bytes[1] == '6' ? 3 : 1;
  pos = 2;
  long width = number(), height = number(), maxval = number();
  ++pos;  // the single white space after the header
  if (width < 1 || height < 1 || maxval != 255 ||
      bytes.size() < pos + static_cast<size_t>(width * height * channels))
    return std::nullopt;
  Picture p{static_cast<int>(width), static_cast<int>(height), {}};
  for (long i = 0; i < width * height; ++i) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data() + pos + i * channels);
    p.pixels.push_back(channels == 3 ? gfx::RGB(s[0], s[1], s[2]) : gfx::RGB(s[0], s[0], s[0]));
  }
  return p;
}

// Runs "tool [options] input" into a temporary map and reads it; nothing when the tool is missing or
// refuses the file.
inline std::optional<Picture> Read(const std::string& tool, const std::string& input,
                                   const std::string& options = "") {
  if (!Installed(tool)) return std::nullopt;
  std::string output = input + ".pnm";
  std::string command = tool + " " + options + " '" + input + "' > '" + output + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  return ReadPnm(testutil::ReadBytes(output));
}

}  // namespace netpbm
