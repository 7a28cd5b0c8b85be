#pragma once
// The view control: shows the model space of the working drawing (lines, polylines with bulges,
// arcs, circles, texts, block references with their attributes, solids, image frames), fitted to
// the view, on screen, into any device context, or split over several printer pages as a poster.

#include "ui/Wnd.h"

#include <string>
#include <vector>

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
  // An off-screen control of the rectangle's size (hidden; for pictures), or null.
  static mvkGsCtrl* createInstance(const ui::RECT& rect, ui::CWnd* parent);
  static void destroyInstance(mvkGsCtrl* control);

  // The option bits and style are recorded. The viewpoint is the view direction (NOTES.md): 0 the
  // plan from above, 4, 6 and 7 views from above a corner; any other code shows the plan.
  void disableViewOptions(int view, int options, bool flag);
  void setViewpoint(int view, int viewpoint, bool flag);
  void setViewStyle(int view, int style, bool flag);
  // Entities on these layers are not shown (names compared without case).
  void setFrozenLayers(int view, const std::vector<std::string>& layers);
  // The model to show changed: db, or the working drawing when db is null.
  void setModelHasChanged(cad::Database* db);
  // Reads the working drawing again and repaints.
  void updateViews();
  // The view as a 24-bit BMP file of width x height pixels (96 pixels per inch); false without a
  // drawing or when the file cannot be written.
  bool createBMP(int view, const std::string& path, int width, int height, int dpi);

  // Draws the drawing fitted into the device context's printable area (the page of info, when
  // printing). maxRaster bounds the pixel size of the raster the drawing is laid out in (for a
  // picture), dpi is the resolution that line widths and text sizes are measured in. False when
  // there is no drawing.
  bool renderToDC(int view, gfx::DC* dc, ui::CPrintInfo* info, double maxRaster, double dpi, bool flag);
  // One page of a poster of info->maxPage pages (rows and columns as near a square as the count
  // allows); the page is info->currentPage. positioning 1 centres the drawing on the poster.
  bool printPoster(int view, gfx::DC* dc, ui::CPrintInfo* info, int positioning, double maxRaster,
                   double dpi);
  // True when the drawing that prints is wider than high: it goes on landscape pages.
  bool printsLandscape() const;

  int viewOptions() const { return options_; }
  int viewpoint() const { return viewpoint_; }
  int viewStyle() const { return style_; }
  const std::vector<std::string>& frozenLayers() const { return frozen_; }

  void OnPaint(ui::CDC* dc) override;
  ui::BOOL OnEraseBkgnd(ui::CDC*) override { return ui::TRUE; }

 private:
  int options_ = 0;
  int viewpoint_ = 0;
  int style_ = 0;
  std::vector<std::string> frozen_;
  cad::Database* model_ = nullptr;
};

namespace viewkit {

// Paints the model space of a drawing fitted into the rectangle of the context (page is the poster's
// tile: column and row of columns x rows; 1 x 1 for the whole). The number of entities drawn.
VIEWKIT_API int PaintModelSpace(const cad::Database& db, gfx::DC& dc, const ui::RECT& target, int columns = 1,
                                int rows = 1, int column = 0, int row = 0);

// True when the model space drawn from above is wider than high: its sheet prints in landscape.
VIEWKIT_API bool ModelSpaceIsWide(const cad::Database& db);

// How a model is looked at: the viewpoint code and the layers left out.
struct ViewSetup {
  int viewpoint = 0;
  std::vector<std::string> frozenLayers;
};
// The model space seen along the viewpoint's direction, fitted into the target: 3D faces filled and
// shaded by their slope to the light, the farthest first; lines and texts over them. The number of
// shapes drawn.
VIEWKIT_API int PaintModel(const cad::Database& db, gfx::DC& dc, const ui::RECT& target,
                           const ViewSetup& view);

}  // namespace viewkit
