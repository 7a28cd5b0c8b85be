#pragma once

#include "gfx/Objects.h"
#include "ui/Api.h"
#include "ui/Defs.h"
#include "ui/Gdi.h"

#include <memory>
#include <vector>

namespace ui {

// Images of one size, numbered in the order they were added. A strip adds as many images as its
// width holds, left to right; transparency is the strip's own (a key colour is applied on loading).
class UI_API CImageList {
 public:
  CImageList() = default;
  CImageList(int cx, int cy) { Create(cx, cy); }
  // Empties the list and sets the image size.
  void Create(int cx, int cy);
  // The first index of the strip's images; -1 for an empty strip or a list without a size.
  int Add(gfx::Bitmap strip);
  // Copies one image of another list (of any size; it is drawn at this list's size, unscaled); the
  // new index, -1 when the other list has no such image.
  int Add(const CImageList& source, int index);
  int GetImageCount() const { return count_; }
  SIZE GetImageSize() const { return SIZE{cx_, cy_}; }
  // Draws an image with its top-left at `at`, blended over what is there; false for a bad index.
  bool Draw(CDC* dc, int index, POINT at) const;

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

}  // namespace ui
