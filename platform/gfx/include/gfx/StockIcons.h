#pragma once

#include "gfx/Api.h"
#include "gfx/Objects.h"
#include "gfx/Types.h"

namespace gfx {

class DC;

// The platform's stock pictures of message boxes and windows, drawn as vector shapes (smoothed
// edges) at any size.
enum class StockIcon { Application, Information, Question, Warning, Error };

// The picture on a transparent `size` x `size` bitmap; empty for a size below 1 or above 1024.
GFX_API Bitmap StockIconBitmap(StockIcon icon, int size);
// Draws the picture into the square of side `size` at (x, y); false when nothing could be drawn.
GFX_API bool DrawStockIcon(DC& dc, StockIcon icon, int x, int y, int size);

}  // namespace gfx
