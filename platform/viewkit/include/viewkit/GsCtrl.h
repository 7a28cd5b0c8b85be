#pragma once
// The view control: shows the model space of the working drawing (lines, polylines with bulges,
// arcs, circles, texts, block references with their attributes, solids, image frames), fitted to
// the view, on screen, into any device context, or split over several printer pages as a poster.

#include "ui/Wnd.h"

#include <string>

#define VIEWKIT_API __attribute__((visibility("default")))

namespace gfx {
class DC;
}
namespace cad {
class Database;
}
namespace ui {
struct CPrintInfo;
}

class VIEWKIT_API mvkGsCtrl : public ui::CWnd {
 public:
  // The control as a child of the parent with the id, or null. View -1 addresses every view; the
  // control has one.
  static mvkGsCtrl* createInstance(ui::UINT id, ui::CWnd* parent);
  static void destroyInstance(mvkGsCtrl* control);

  // The option bits, viewpoint and style are recorded; the one view is always the plan from above
  // in its colours (nothing else is drawn differently).
  void disableViewOptions(int view, int options, bool flag);
  void setViewpoint(int view, int viewpoint, bool flag);
  void setViewStyle(int view, int style, bool flag);
  // Reads the working drawing again and repaints.
  void updateViews();

  // Draws the drawing fitted into the device context's printable area (the page of info, when
  // printing). maxRaster bounds the pixel size of the raster the drawing is laid out in (for a
  // picture), dpi is the resolution that line widths and text sizes are measured in. False when
  // there is no drawing.
  bool renderToDC(int view, gfx::DC* dc, ui::CPrintInfo* info, double maxRaster, double dpi, bool flag);
  // One page of a poster of info->maxPage pages (rows and columns as near a square as the count
  // allows); the page is info->currentPage. positioning 1 centres the drawing on the poster.
  bool printPoster(int view, gfx::DC* dc, ui::CPrintInfo* info, int positioning, double maxRaster,
                   double dpi);

  int viewOptions() const { return options_; }
  int viewpoint() const { return viewpoint_; }
  int viewStyle() const { return style_; }

  void OnPaint(ui::CDC* dc) override;
  ui::BOOL OnEraseBkgnd(ui::CDC*) override { return ui::TRUE; }

 private:
  int options_ = 0;
  int viewpoint_ = 0;
  int style_ = 0;
};

namespace viewkit {

// Paints the model space of a drawing fitted into the rectangle of the context (page is the poster's
// tile: column and row of columns x rows; 1 x 1 for the whole). The number of entities drawn.
VIEWKIT_API int PaintModelSpace(const cad::Database& db, gfx::DC& dc, const ui::RECT& target, int columns = 1,
                                int rows = 1, int column = 0, int row = 0);

}  // namespace viewkit
