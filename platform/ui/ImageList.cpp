#include "ui/ImageList.h"

#include "gfx/DC.h"
#include "gfx/Pixels.h"
#include "ui/ResourcePictures.h"
#include "ui/Wnd.h"

#include <vector>

namespace ui {

BOOL CImageList::Create(int cx, int cy) {
  const bool ok = cx > 0 && cy > 0;
  cx_ = ok ? cx : 0;
  cy_ = ok ? cy : 0;
  count_ = 0;
  strips_.clear();
  return ok;
}

BOOL CImageList::Create(UINT bitmapId, int cx, int, COLORREF mask) {
  gfx::Bitmap bitmap;
  if (cx <= 0 || !LoadBitmap(bitmapId, bitmap) || !Create(cx, bitmap.Height())) return FALSE;
  if (Add(bitmap, mask) < 0) {
    DeleteImageList();
    return FALSE;
  }
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  const bool had = cx_ > 0;
  Create(0, 0);
  return had;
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

int CImageList::Add(const gfx::Bitmap& strip, COLORREF mask) {
  return Add(gfx::CopyBitmap(strip, mask == CLR_NONE ? gfx::CLR_INVALID : mask));
}

int CImageList::Add(const CImageList& source, int index) {
  const Strip* s = source.Find(index);
  if (!s || cx_ <= 0 || cy_ <= 0) return -1;
  int first = count_;
  strips_.push_back(Strip{s->bitmap, first, 1, s->offset + (index - s->first), s->cx});
  ++count_;
  return first;
}

int CImageList::Add(HICON icon) {
  if (!icon || !icon->image || icon->image->IsEmpty() || cx_ <= 0 || cy_ <= 0) return -1;
  const gfx::Bitmap& picture = *icon->image;
  const int w = picture.Width(), h = picture.Height();
  // The picture taken pixel by pixel at the list's size, then its masked pixels cleared.
  auto dc = gfx::DC::CreateImage(cx_, cy_, RGB(255, 255, 255));
  std::vector<uint8_t> coverage(static_cast<size_t>(cx_) * static_cast<size_t>(cy_), 255);
  for (int y = 0; y < cy_; ++y)
    for (int x = 0; x < cx_; ++x) {
      int sx = x * w / cx_, sy = y * h / cy_;
      dc->SetPixel(x, y, picture.GetPixel(sx, sy));
      size_t at = static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx);
      bool see = at < icon->mask.size() ? icon->mask[at] != 0 : picture.GetAlpha(sx, sy) == 0;
      if (see) coverage[static_cast<size_t>(y) * static_cast<size_t>(cx_) + static_cast<size_t>(x)] = 0;
    }
  gfx::Bitmap image = gfx::CopyBitmap(*dc->GetImage());
  gfx::ScalePixels(image, coverage);
  return Add(std::move(image));
}

const CImageList::Strip* CImageList::Find(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  for (const Strip& s : strips_)
    if (index >= s.first && index < s.first + s.count) return &s;
  return nullptr;
}

COLORREF CImageList::GetPixel(int image, int x, int y) const {
  const Strip* s = Find(image);
  if (!s || x < 0 || y < 0 || x >= cx_ || y >= cy_ || x >= s->cx) return CLR_NONE;
  const int left = (s->offset + image - s->first) * s->cx;
  if (s->bitmap->GetAlpha(left + x, y) == 0) return CLR_NONE;
  return s->bitmap->GetPixel(left + x, y) & 0xFFFFFF;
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

BOOL ImageList_Draw(HIMAGELIST list, int image, CDC* dc, int x, int y, UINT) {
  return list && list->Draw(dc, image, POINT{x, y});
}

}  // namespace ui
