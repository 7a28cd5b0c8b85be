/*
 * Paints the frame band row by row as a vertical gradient, then puts the logo at its right edge,
 * centred in height. The logo is read from its file on each call, and the gradient stands alone
 * when that fails.
 */
#include "gfx/DC.h"
#include "gfx/Image.h"
#include "groundwork/Modules.h"
#include "groundwork/VisualManager.h"

#include <algorithm>

namespace gw {

namespace {
// Step 0 gives from and step equal to steps gives to; a band one pixel high has 0 steps, raised to
// 1 to avoid dividing by zero.
int Blend(int from, int to, int step, int steps) {
  return from + (to - from) * step / std::max(1, steps);
}
}  // namespace

void CVisualManager::DrawFrameBackground(gfx::DC& dc, int width, int height) const {
  if (width <= 0 || height <= 0) return;
  const CVisualColors& colors = GetVisualColors();
  const gfx::COLORREF top = colors.stripTop, bottom = colors.stripBottom;
  for (int y = 0; y < height; ++y) {
    const gfx::COLORREF row = gfx::RGB(Blend(gfx::GetRValue(top), gfx::GetRValue(bottom), y, height - 1),
                                       Blend(gfx::GetGValue(top), gfx::GetGValue(bottom), y, height - 1),
                                       Blend(gfx::GetBValue(top), gfx::GetBValue(bottom), y, height - 1));
    dc.FillSolidRect(gfx::RECT{0, y, width, y + 1}, row);
  }
  gfx::Bitmap logo;
  if (logo_.empty() || !gfx::LoadImageFile(logo_, logo) || logo.Width() <= 0 || logo.Height() <= 0) return;
  // A logo taller than the band is scaled down to it, keeping its proportions.
  int w = logo.Width(), h = logo.Height();
  if (h > height) {
    // A 300 by 100 logo in a band 40 high becomes 120 by 40; a very narrow one keeps at least one
    // pixel.
    w = std::max(1, w * height / h);
    h = height;
  }
  const int left = std::max(0, width - w);
  const int y = (height - h) / 2;
  dc.DrawBitmap(logo, gfx::RECT{left, y, left + w, y + h});
}

}  // namespace gw
