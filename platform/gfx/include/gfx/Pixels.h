#pragma once

#include "gfx/Api.h"
#include "gfx/Objects.h"

#include <cstdint>
#include <vector>

namespace gfx {

// The pixels of a bitmap for a host that copies them to a screen: 32-bit words 0xAARRGGBB (alpha
// premultiplied), rows `stride` bytes apart. Valid while the bitmap lives and is not drawn on.
struct PixelView {
  const uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};
GFX_API PixelView ViewPixels(const Bitmap& bitmap);

// Scales each pixel (colour and alpha) by its coverage / 255, one byte a pixel row by row: what a
// window's shape and layer leave of its picture. False (nothing changed) when the sizes differ.
GFX_API bool ScalePixels(Bitmap& bitmap, const std::vector<uint8_t>& coverage);

}  // namespace gfx
