#pragma once

#include "gfx/Objects.h"
#include "ui/Api.h"
#include "ui/Defs.h"
#include "ui/Gdi.h"

#include <memory>
#include <vector>

namespace ui {

inline constexpr UINT ILC_MASK = 0x1;
inline constexpr UINT ILC_COLOR24 = 0x18;
inline constexpr UINT ILD_NORMAL = 0x0;
inline constexpr UINT ILD_TRANSPARENT = 0x1;
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;

class CImageList;
// What a control holds: the list itself, owned by the caller.
using HIMAGELIST = const CImageList*;

// Images of one size, numbered in the order they were added. A strip adds as many images as its
// width holds, left to right; its transparency is its own or comes from a mask colour.
class UI_API CImageList {
 public:
  CImageList() = default;
  CImageList(int cx, int cy) { Create(cx, cy); }
  // Empties the list and sets the image size; FALSE (and no list) for a size below 1.
  BOOL Create(int cx, int cy);
  BOOL Create(int cx, int cy, UINT /*flags*/, int /*initial*/, int /*grow*/) { return Create(cx, cy); }
  // The bitmap resource (framework's resource search) cut into images cx wide, as high as the
  // bitmap; pixels of the mask colour are transparent (CLR_NONE: none).
  BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
  // FALSE when there was no list.
  BOOL DeleteImageList();
  // The first index of the strip's images; -1 for an empty strip, a strip narrower than one image or
  // a list without a size.
  int Add(gfx::Bitmap strip);
  int Add(const gfx::Bitmap& strip, COLORREF mask);
  // An icon's picture with its mask (where the screen shows through, transparent), scaled to the
  // list's image size; -1 for no icon or a list without a size.
  int Add(HICON icon);
  // Copies one image of another list (of any size; it is drawn at this list's size, unscaled); the
  // new index, -1 when the other list has no such image.
  int Add(const CImageList& source, int index);
  int GetImageCount() const { return count_; }
  SIZE GetImageSize() const { return SIZE{cx_, cy_}; }
  // CLR_NONE for a transparent pixel or one outside the image.
  COLORREF GetPixel(int image, int x, int y) const;
  // Draws an image with its top-left at `at`, blended over what is there; false for a bad index.
  bool Draw(CDC* dc, int index, POINT at) const;
  BOOL Draw(CDC* dc, int index, POINT at, UINT /*style*/) const { return Draw(dc, index, at); }
  HIMAGELIST GetSafeHandle() const { return cx_ > 0 ? this : nullptr; }
  operator HIMAGELIST() const { return GetSafeHandle(); }

 private:
  // Images first ... first + count - 1 are the strip's images offset, offset + 1, ...; copied images
  // share the strip.
  struct Strip {
    std::shared_ptr<const gfx::Bitmap> bitmap;
    int first = 0;
    int count = 0;
    int offset = 0;
    int cx = 0;  // the width of the strip's images
  };
  const Strip* Find(int index) const;
  int cx_ = 0;
  int cy_ = 0;
  int count_ = 0;
  std::vector<Strip> strips_;
};

// Draws an image of a list (what a control holds is the handle).
UI_API BOOL ImageList_Draw(HIMAGELIST list, int image, CDC* dc, int x, int y, UINT style);

}  // namespace ui
