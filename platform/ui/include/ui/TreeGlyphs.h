#pragma once

#include "ui/Api.h"
#include "ui/Defs.h"

#include <vector>

namespace ui {

class CDC;

// Tree-view styles.
inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;

// Where a row stands in its tree, for its lines and its button.
struct TreeRowPlace {
  int depth = 0;                // 0 for a top item
  bool hasChildren = false;     // the row gets a button
  bool expanded = false;        // "-" rather than "+"
  bool hasPrevious = false;     // a sibling above it (the line comes down to it)
  bool hasNext = false;         // a sibling below it (the line goes on past it)
  std::vector<bool> continues;  // per ancestor depth (0 .. depth-1): that ancestor has a sibling below
};

// The column of a row's button and connector: depth columns of `indent` pixels, one fewer without
// lines at the root (top items then have none: -1).
UI_API int TreeButtonColumn(DWORD style, int depth);
// The left edge of a row's picture or label.
UI_API int TreeLabelLeft(DWORD style, int depth, int indent);
// Draws the row's dotted lines (TVS_HASLINES) and its expand button (TVS_HASBUTTONS) as the platform
// does: a 9-pixel box with "+" or "-" centred in the column, lines through the column's middle.
UI_API void DrawTreeRowGlyphs(CDC& dc, DWORD style, const TreeRowPlace& place, int left, int top, int indent,
                              int height);

}  // namespace ui
