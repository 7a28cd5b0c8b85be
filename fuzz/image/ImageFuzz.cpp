// Pictures through the general image loader (PNG, JPEG, BMP by content) and the JPEG decoder.
#include "fuzz/FuzzEntry.h"

#include "gfx/Image.h"

MVK_FUZZ_TARGET(image) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  gfx::Bitmap picture;
  gfx::LoadImageBytes(bytes, picture);
  gfx::JpegImage jpeg;
  if (gfx::ReadJpegInfo(bytes, jpeg)) gfx::DecodeJpeg(bytes, jpeg);
  return 0;
}
