/*
 * Draws the part of a tree row left of its label: the dotted connecting lines and the box that
 * shows whether the row is open. Style and depth become a column number, which the label position
 * and the drawing share so that text, lines and box stay aligned. Lines are painted first because
 * the box has to cover them.
 */
#include "ui/TreeGlyphs.h"

#include "ui/Gdi.h"

namespace ui {

namespace {

constexpr COLORREF kTreeLineColour = RGB(160, 160, 160);
constexpr COLORREF kTreeBoxColour = RGB(145, 145, 145);
constexpr int kTreeBoxSize = 9;

// Dotted as the platform draws them: every other pixel, on even positions so that rows join up.
void TreeDottedVertical(CDC& dc, int x, int top, int bottom) {
  // An odd start moves to the next even pixel: top 5 begins at 6; bottom itself is excluded.
  for (int y = top + (top & 1); y < bottom; y += 2) {
    RECT dot{x, y, x + 1, y + 1};
    dc.FillSolidRect(&dot, kTreeLineColour);
  }
}

void TreeDottedHorizontal(CDC& dc, int y, int left, int right) {
  for (int x = left + (left & 1); x < right; x += 2) {
    RECT dot{x, y, x + 1, y + 1};
    dc.FillSolidRect(&dot, kTreeLineColour);
  }
}

}  // namespace

int TreeButtonColumn(DWORD style, int depth) {
  // Without lines at the root, depth 0 gives column -1, which the drawing code takes as no glyph.
  return (style & TVS_LINESATROOT) ? depth : depth - 1;
}

int TreeLabelLeft(DWORD style, int depth, int indent) {
  return (TreeButtonColumn(style, depth) + 1) * indent;
}

void DrawTreeRowGlyphs(CDC& dc, DWORD style, const TreeRowPlace& place, int left, int top, int indent,
                       int height) {
  const int middle = top + height / 2;
  if (style & TVS_HASLINES) {
    // The lines of the ancestors that go on below this row.
    for (int depth = 0; depth < place.depth && depth < static_cast<int>(place.continues.size()); ++depth) {
      int column = TreeButtonColumn(style, depth);
      if (column >= 0 && place.continues[static_cast<size_t>(depth)])
        TreeDottedVertical(dc, left + column * indent + indent / 2, top, top + height);
    }
  }
  const int column = TreeButtonColumn(style, place.depth);
  if (column < 0) return;
  const int centre = left + column * indent + indent / 2;
  if (style & TVS_HASLINES) {
    bool fromAbove = place.hasPrevious || place.depth > 0;
    // A last sibling ends at middle + 1, so the middle pixel row is still included.
    TreeDottedVertical(dc, centre, fromAbove ? top : middle, place.hasNext ? top + height : middle + 1);
    TreeDottedHorizontal(dc, middle, centre, left + (column + 1) * indent);
  }
  if ((style & TVS_HASBUTTONS) && place.hasChildren) {
    // Size 9 spans centre - 4 up to centre + 5, exclusive, so bar and stem cross in the exact
    // middle.
    const int boxLeft = centre - kTreeBoxSize / 2, boxTop = middle - kTreeBoxSize / 2;
    RECT box{boxLeft, boxTop, boxLeft + kTreeBoxSize, boxTop + kTreeBoxSize};
    dc.FillSolidRect(&box, RGB(255, 255, 255));
    dc.FrameRect(&box, kTreeBoxColour);
    RECT bar{boxLeft + 2, middle, boxLeft + kTreeBoxSize - 2, middle + 1};
    dc.FillSolidRect(&bar, RGB(0, 0, 0));
    if (!place.expanded) {
      RECT stem{centre, boxTop + 2, centre + 1, boxTop + kTreeBoxSize - 2};
      dc.FillSolidRect(&stem, RGB(0, 0, 0));
    }
  }
}

}  // namespace ui
