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
  strips_.push_back(Strip{std::make_shared<const gfx::Bitmap>(std::move(strip)), first, count, 0, cx_});
  count_ += count;
  return first;
}

int CImageList::Add(const CImageList& source, int index) {
  const Strip* s = source.Find(index);
  if (!s || cx_ <= 0 || cy_ <= 0) return -1;
  int first = count_;
  strips_.push_back(Strip{s->bitmap, first, 1, s->offset + (index - s->first), s->cx});
  ++count_;
  return first;
}

const CImageList::Strip* CImageList::Find(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  for (const Strip& s : strips_)
    if (index >= s.first && index < s.first + s.count) return &s;
  return nullptr;
}

bool CImageList::Draw(CDC* dc, int index, POINT at) const {
  const Strip* s = Find(index);
  if (!dc || !dc->gfx() || !s) return false;
  // The whole strip drawn unscaled, shifted so the image lands at `at`, clipped to the image.
  gfx::DC& g = *dc->gfx();
  int saved = g.SaveDC();
  g.IntersectClipRect(at.x, at.y, at.x + cx_, at.y + cy_);
  int left = at.x - (s->offset + index - s->first) * s->cx;
  bool ok = g.DrawBitmap(*s->bitmap, RECT{left, at.y, left + s->bitmap->Width(), at.y + s->bitmap->Height()});
  g.RestoreDC(saved);
  return ok;
}

}  // namespace ui
