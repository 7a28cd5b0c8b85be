#include "ui/ImageList.h"

namespace ui {

void CImageList::Create(int cx, int cy) {
  cx_ = cx > 0 ? cx : 0;
  cy_ = cy > 0 ? cy : 0;
  count_ = 0;
  strips_.clear();
}

int CImageList::Add(gfx::Bitmap strip) {
  if (cx_ <= 0 || cy_ <= 0 || strip.IsEmpty()) return -1;
  int count = strip.Width() / cx_;
  if (count <= 0) return -1;
  int first = count_;
  strips_.push_back(Strip{std::move(strip), first, count});
  count_ += count;
  return first;
}

bool CImageList::Draw(CDC* dc, int index, POINT at) const {
  if (!dc || !dc->gfx() || index < 0 || index >= count_) return false;
  for (const Strip& s : strips_) {
    if (index < s.first || index >= s.first + s.count) continue;
    // The whole strip drawn unscaled, shifted so the image lands at `at`, clipped to the image.
    gfx::DC& g = *dc->gfx();
    int saved = g.SaveDC();
    g.IntersectClipRect(at.x, at.y, at.x + cx_, at.y + cy_);
    int left = at.x - (index - s.first) * cx_;
    bool ok = g.DrawBitmap(s.bitmap, RECT{left, at.y, left + s.bitmap.Width(), at.y + s.bitmap.Height()});
    g.RestoreDC(saved);
    return ok;
  }
  return false;
}

}  // namespace ui
