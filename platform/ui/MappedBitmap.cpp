/*
 * Loads a bitmap resource and recolours in place the pixels whose low 24 bits match one colour,
 * leaving the others as loaded.
 */
#include "gfx/DC.h"
#include "ui/ResourcePictures.h"

namespace ui {

bool LoadMappedBitmap(UINT id, gfx::Bitmap& out, COLORREF from, COLORREF to) {
  if (!LoadBitmap(id, out)) return false;
  auto dc = gfx::DC::CreateCompatibleDC();
  if (!dc) return true;
  dc->SelectObject(&out);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x)
      if ((out.GetPixel(x, y) & 0xFFFFFF) == (from & 0xFFFFFF)) dc->SetPixel(x, y, to);
  return true;
}

}  // namespace ui
