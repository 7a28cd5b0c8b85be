#pragma once

#include "gfx/Objects.h"
#include "ui/Api.h"
#include "ui/Defs.h"
#include "ui/Gdi.h"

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
  int GetImageCount() const { return count_; }
  SIZE GetImageSize() const { return SIZE{cx_, cy_}; }
  // Draws an image with its top-left at `at`, blended over what is there; false for a bad index.
  bool Draw(CDC* dc, int index, POINT at) const;

 private:
  struct Strip {
    gfx::Bitmap bitmap;
    int first = 0;
    int count = 0;
  };
  int cx_ = 0;
  int cy_ = 0;
  int count_ = 0;
  std::vector<Strip> strips_;
};

}  // namespace ui
