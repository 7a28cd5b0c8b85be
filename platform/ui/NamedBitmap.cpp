/*
 * Decodes a module's bitmap resource, found by name, into `out`, which is emptied when there is
 * none.
 */
#include "ui/NamedBitmap.h"

#include "ui/ResourcePictures.h"

namespace ui {

bool LoadBitmap(os::HINSTANCE module, std::string_view name, gfx::Bitmap& out) {
  std::span<const uint8_t> dib = os::FindResource(module, RT_BITMAP, name);
  if (dib.empty()) {
    out = gfx::Bitmap();
    return false;
  }
  return DibBytesToBitmap(dib, out);
}

}  // namespace ui
