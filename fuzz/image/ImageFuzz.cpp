// Pictures through the general image loader (PNG, JPEG, BMP by content) and the JPEG decoder.
#include "fuzz/FuzzEntry.h"

#include "gfx/Image.h"

// A few hundred bytes may declare a photo of tens of millions of pixels, which the loaders allocate and
// fill as they should; decoding such a JPEG twice under the sanitizers takes longer than a fuzz input
// may. Its header is still read; pictures above this size are decoded only once.
constexpr long long kDecodeTwiceBelowPixels = 4'000'000;

MVK_FUZZ_TARGET(image) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  gfx::JpegImage jpeg;
  const bool isJpeg = gfx::ReadJpegInfo(bytes, jpeg);
  gfx::Bitmap picture;
  gfx::LoadImageBytes(bytes, picture);
  if (isJpeg && static_cast<long long>(jpeg.width) * jpeg.height < kDecodeTwiceBelowPixels)
    gfx::DecodeJpeg(bytes, jpeg);
  return 0;
}
