/*
 * Stacks the active storeys into a vertical section in two passes over the storey manager. The
 * first pass adds up the total height and how far the storeys below ground reach under the given
 * point; a zero total ends the work before anything is drawn. The second climbs storey by storey
 * from that base, drawing through the two local helpers on one shared layer. Stored measures are
 * multiplied by the drawing unit, and a negative height marks a storey below ground.
 */
#include "StoreyCut.h"

#include "LineSeg.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "modelcore/FrameworkManager.h"
#include "modelcore/LayerParts.h"
#include "sketchport/Sketchport.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

namespace {

void storeyCutLine(double x0, double y0, double x1, double y1, cad::ObjectId layer) {
  CLineSeg({x0, y0, 0}, {x1, y1, 0}).Draw(layer);
}

void storeyCutText(const std::string& text, double x, double y, double height, int color,
                   cad::ObjectId layer) {
  const cad::Point3d at(x, y, 0);
  auto entity = std::make_unique<cad::Text>(at, text, height, std::numbers::pi / 2);
  entity->setHorizontalMode(4);  // middle: centred on its point
  entity->setAlignmentPoint(at);
  entity->setLayer(layer);
  entity->setColorIndex(static_cast<int16_t>(color));
  // Ownership moves into a base-class pointer for the insert call; entity is null from here on.
  std::unique_ptr<cad::Entity> owned = std::move(entity);
  ObjektEinfuegen(owned, 0);
}

}  // namespace

void drawStoreyCut(const cad::Point3d& lowerLeft, double width) {
  cad::Database* db = cad::workingDatabase();
  if (!db) return;
  MARVEKVARS* vars = getMarvekVars();
  double scale = 1, unit = 1;
  int color = 7;
  if (vars) {
    vars->getDouble("MASSSTAB", &scale, kVarsDrawingFirst);
    vars->getDouble("ZEICHNUNGSEINHEIT", &unit, kVarsDrawingFirst);
    vars->getInt("COLOR_025", &color, kVarsDrawingFirst);
  }
  const double textHeight = unit * scale * 2.5;
  const double tick = textHeight * 2.5;

  mvkGeschossManager* storeys = mvkGeschossManager::instance();
  double total = 0, base = 0;
  bool belowGround = true;
  for (cad::ObjectId id : storeys->getIds(db)) {
    auto storey = mvkGeschossManager::getRecord(id);
    if (!storey || !storey->active) continue;
    total += std::abs(storey->height) * unit;
    // Stays false after the first storey that is not negative, so this relies on the ids running
    // from the bottom up. Heights -2500, 3000, 3000 at unit 1 give total 8500 and base -2500,
    // which puts the ground storey's floor at lowerLeft.y.
    belowGround = belowGround && storey->height < 0;
    if (belowGround) base += storey->height * unit;
  }
  if (total == 0) return;

  const cad::ObjectId layer = FrameworkHelpers::GetLayerId(mvkGewerkeManager::instance()->preferGewerk("A"),
                                                           "GSCHNITT", "$OHNE$", true);
  double x0 = lowerLeft.x, x1 = lowerLeft.x + width;
  if (x1 < x0) std::swap(x0, x1);
  const double w = std::abs(width);
  const double yBase = lowerLeft.y + base;
  storeyCutLine(x0, yBase, x1, yBase, layer);

  double level = yBase;
  const int count = storeys->getCount(db);
  for (int number = 0; number < count; ++number) {
    auto storey = mvkGeschossManager::getRecord(storeys->getAtNummer(number, db));
    if (!storey || !storey->active || storey->height == 0) continue;
    const double h = std::abs(storey->height) * unit;
    // The slab lies at the top of the storey: height 3000 and slab 200 leave 2800 clear, with the
    // ceiling line at 2800 and the next floor at 3000.
    const double clear = h - storey->slab * unit;
    const double top = level + clear;
    const double mid = top - clear / 2;
    storeyCutLine(x0, top, x1, top, layer);
    storeyCutLine(x0 + tick, level, x0 + tick, top, layer);
    storeyCutLine(x1 - tick, level, x1 - tick, top, layer);
    // Without a slab this line would fall on the ceiling line just drawn.
    if (storey->slab > 0) storeyCutLine(x0, level + h, x1, level + h, layer);
    if (storey->floorBuildUp > 0) {
      const double y = level + storey->floorBuildUp * unit;
      storeyCutLine(x0 + tick, y, x1 - tick, y, layer);
    }
    if (storey->suspendedCeiling > 0) {
      const double y = top - storey->suspendedCeiling * unit;
      storeyCutLine(x0 + tick, y, x1 - tick, y, layer);
    }
    storeyCutText(storey->designation, x0 + tick - tick / 3, mid, textHeight, color, layer);
    char label[64];
    // Dividing by the unit restores the stored millimetres, so 2800 reads 2.80.
    std::snprintf(label, sizeof label, "%.2f %s", clear / unit * 0.001, getLangText("m"));
    storeyCutText(label, x0 + w - tick / 3, mid, textHeight, color, layer);
    level += h;
  }
  storeyCutLine(x0, yBase, x0, yBase + total, layer);
  storeyCutLine(x0 + w, yBase, x0 + w, yBase + total, layer);
}
