/*
 * Draws the message box pictures and a small window picture as vector shapes with cairo. A picture
 * is painted into a new square bitmap of the wanted size, through a scale that maps a fixed grid
 * onto it, and can then be placed on a device context. The painting helpers share the cairo
 * context, so colour, line width and cap set by one step stay in force for the next.
 */
#include "gfx/StockIcons.h"

#include "Internal.h"
#include "gfx/DC.h"

#include <cmath>

namespace gfx {

namespace {

constexpr double kStockIconPi = 3.14159265358979323846;

void StockIconColour(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// A disc filled from a lighter top to the base colour, with a darker rim.
void StockIconDisc(cairo_t* cr, COLORREF top, COLORREF base, COLORREF rim) {
  // With half of the one-unit rim outside the radius the disc reaches 15 units from the centre, so
  // it spans 1 to 31 and stays inside the grid.
  cairo_arc(cr, 16, 16, 14.5, 0, 2 * kStockIconPi);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, 1.5, 0, 30.5);
  cairo_pattern_add_color_stop_rgb(fill, 0, GetRValue(top) / 255.0, GetGValue(top) / 255.0,
                                   GetBValue(top) / 255.0);
  cairo_pattern_add_color_stop_rgb(fill, 1, GetRValue(base) / 255.0, GetGValue(base) / 255.0,
                                   GetBValue(base) / 255.0);
  cairo_set_source(cr, fill);
  // Keeps the circle as the current path, because the rim is stroked along it below.
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern, so ours can go already.
  cairo_pattern_destroy(fill);
  StockIconColour(cr, rim);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void StockIconBar(cairo_t* cr, double x, double top, double bottom, double width) {
  // Round caps add half the width at each end: a bar from 14.5 to 24 with width 4 covers 12.5 to
  // 26.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x, top);
  cairo_line_to(cr, x, bottom);
  cairo_stroke(cr);
}

void StockIconDot(cairo_t* cr, double x, double y, double radius) {
  // Expects an empty path, since cairo would otherwise join the current point to the arc by a
  // line.
  cairo_arc(cr, x, y, radius, 0, 2 * kStockIconPi);
  cairo_fill(cr);
}

// Every picture is drawn on a 32 x 32 grid and scaled.
void StockIconPaint(cairo_t* cr, StockIcon icon) {
  const COLORREF white = RGB(255, 255, 255);
  switch (icon) {
    case StockIcon::Information:
      StockIconDisc(cr, RGB(64, 150, 235), RGB(0, 90, 190), RGB(0, 62, 140));
      StockIconColour(cr, white);
      StockIconDot(cr, 16, 9, 2.4);
      StockIconBar(cr, 16, 14.5, 24, 4);
      break;
    case StockIcon::Question:
      StockIconDisc(cr, RGB(64, 150, 235), RGB(0, 90, 190), RGB(0, 62, 140));
      StockIconColour(cr, white);
      cairo_set_line_width(cr, 3.6);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      // Runs from the left end over the top to the lower right, about (19.25, 14.75), where the
      // curve takes over and leads down to the stem's end at (16, 19.5).
      cairo_arc(cr, 16, 11.5, 4.6, kStockIconPi, 2.25 * kStockIconPi);
      cairo_curve_to(cr, 18.6, 16.3, 16, 16.8, 16, 19.5);
      cairo_stroke(cr);
      StockIconDot(cr, 16, 24.3, 2.3);
      break;
    case StockIcon::Warning: {
      // A triangle with rounded corners, yellow with a dark rim.
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_move_to(cr, 16, 2.5);
      cairo_line_to(cr, 30, 28.5);
      cairo_line_to(cr, 2, 28.5);
      cairo_close_path(cr);
      cairo_set_line_width(cr, 3);
      StockIconColour(cr, RGB(150, 110, 0));
      // The wide dark stroke goes first; the yellow one of half its width covers its middle and
      // leaves 0.75 units of rim outside.
      cairo_stroke_preserve(cr);
      cairo_set_line_width(cr, 1.5);
      StockIconColour(cr, RGB(255, 205, 30));
      cairo_stroke_preserve(cr);
      cairo_fill(cr);
      StockIconColour(cr, RGB(20, 20, 20));
      StockIconBar(cr, 16, 10, 19.5, 3.4);
      StockIconDot(cr, 16, 24.2, 2);
      break;
    }
    case StockIcon::Error:
      StockIconDisc(cr, RGB(240, 90, 80), RGB(200, 30, 30), RGB(140, 15, 15));
      StockIconColour(cr, white);
      cairo_set_line_width(cr, 3.6);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_move_to(cr, 10.5, 10.5);
      cairo_line_to(cr, 21.5, 21.5);
      cairo_move_to(cr, 21.5, 10.5);
      cairo_line_to(cr, 10.5, 21.5);
      cairo_stroke(cr);
      break;
    case StockIcon::Application:
      // A window: white client area under a blue caption, with a thin frame.
      cairo_rectangle(cr, 3.5, 5.5, 25, 21);
      StockIconColour(cr, white);
      cairo_fill_preserve(cr);
      StockIconColour(cr, RGB(70, 70, 70));
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      // The frame's line covers 3 to 4 and 28 to 29 across, so the caption from 4 to 28 fits
      // exactly inside it.
      cairo_rectangle(cr, 4, 6, 24, 5);
      StockIconColour(cr, RGB(0, 90, 190));
      cairo_fill(cr);
      break;
  }
}

}  // namespace

Bitmap StockIconBitmap(StockIcon icon, int size) {
  if (size < 1 || size > 1024) return {};
  Bitmap picture(size, size);
  if (picture.IsEmpty()) return {};
  cairo_t* cr = cairo_create(picture.data()->surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  // Must be set back before painting, or the shapes would erase instead of draw.
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
  // A size of 48 scales by 1.5, line widths included.
  cairo_scale(cr, size / 32.0, size / 32.0);
  StockIconPaint(cr, icon);
  cairo_destroy(cr);
  // Completes pending drawing before the pixels are used elsewhere.
  cairo_surface_flush(picture.data()->surface);
  return picture;
}

bool DrawStockIcon(DC& dc, StockIcon icon, int x, int y, int size) {
  Bitmap picture = StockIconBitmap(icon, size);
  // The size counts pixels in the picture but logical units in the target rectangle.
  return !picture.IsEmpty() && dc.DrawBitmap(picture, RECT{x, y, x + size, y + size});
}

}  // namespace gfx
