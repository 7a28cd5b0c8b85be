// Fitting blocks placed at the junctions, warning markers and the marker circles of placed blocks.
#include "BlockOps.h"
#include "DrawingFiles.h"
#include "FittingGeometry.h"
#include "FittingInserter.h"

#include "MarvekVars.h"
#include "ModulePaths.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "sketchport/Sketchport.h"

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

namespace {

// Records hold angles in radians while the kind functions below take and return degrees: dividing
// by this factor gives degrees, multiplying goes back, so pi / 2 becomes 90.
constexpr double kFittingDeg = std::numbers::pi / 180;

// Adds a slash only if the folder does not already end in one of either kind; an empty folder
// yields the bare name rather than a path from the root.
std::string fittingFile(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  return (last == '/' || last == '\\') ? folder + name : folder + "/" + name;
}

// The matrix that takes the world axes at the point onto the frame (x, y, z) at the same point.
cad::Matrix3d fittingAlignAt(const cad::Point3d& at, const cad::Vector3d& x, const cad::Vector3d& y,
                             const cad::Vector3d& z) {
  cad::Matrix3d frame;
  const cad::Vector3d axes[3] = {x.normal(), y.normal(), z.normal()};
  // The unit axes go into the columns, so the matrix carries world X to x, Y to y and Z to z.
  // Normalising them keeps the lengths of the arguments from scaling the block.
  for (int col = 0; col < 3; ++col) {
    frame(0, col) = axes[col].x;
    frame(1, col) = axes[col].y;
    frame(2, col) = axes[col].z;
  }
  const cad::Vector3d v(at.x, at.y, at.z);
  // Read from right to left: the point goes to the origin, the axes are turned there, and the
  // point comes back. It therefore stays fixed, and a block inserted at it keeps its position.
  return cad::Matrix3d::translation(v) * frame * cad::Matrix3d::translation(v * -1);
}

}  // namespace

// Compares without regard to case. The look at the first letter spares names that cannot match the
// three full comparisons.
bool isFittingBlockName(const std::string& name) {
  if (name.empty() || (name[0] != 'F' && name[0] != 'f')) return false;
  return strcasecmp(name.c_str(), "FIT_R90K") == 0 || strcasecmp(name.c_str(), "FIT_TF") == 0 ||
         strcasecmp(name.c_str(), "FIT_TF_ISO45") == 0;
}

FittingKind teeFittingKind(double a) {
  if (a > 1e-10 && a <= 52.5) return {"FIT_T45", 45};
  if (a > 52.5 && a <= 75) return {"FIT_T60", 60};
  if (a > 75 && a <= 97.5) return {"FIT_T", 90};
  return {};
}

// Snaps degrees to the nearest step of 15, a value halfway between going to the lower step. For
// 90, (90 + 7.5) / 15 = 6.5 rounds up to 7, less 1 is 6, so the bend is 90; 97.5 also gives 90,
// while 98 gives 105. The clamp keeps the ends of the range within 15 and 165: 3 becomes 15 and
// 179 becomes 165.
FittingKind bendFittingKind(double a) {
  // Written as a negated range so that a NaN angle is turned away too, before it reaches the cast
  // to int.
  if (!(a > 1e-10 && a < 180)) return {};
  const int n = std::clamp(static_cast<int>(std::ceil((a + 7.5) / 15)) - 1, 1, 11);
  char name[32];
  // Unlike the tee names, this one already carries its extension, so InsertBend passes it on as it
  // is while InsertTee appends one.
  std::snprintf(name, sizeof name, "FIT_R%.0f.dwg", 15.0 * n);
  return {name, 15.0 * n};
}

// Accepts a window of 7.5 degrees around 90, 45 and 135 and nothing in between: 50 gives 45, but
// 60 returns an empty kind. 45 and 135 share one block; InsertCross tells them from the
// right-angled cross by the angle, not the name.
FittingKind crossFittingKind(double a) {
  if (a > 82.5 && a <= 97.5) return {"FIT_KT", 90};
  if (a > 37.5 && a <= 52.5) return {"FIT_DA45", 45};
  if (a > 127.5 && a <= 142.5) return {"FIT_DA45", 135};
  return {};
}

int swapPoints(cad::Point3d& a, cad::Point3d& b) {
  std::swap(a, b);
  return cad::RTNORM;
}

void reversePoints(std::vector<cad::Point3d>& points) {
  std::reverse(points.begin(), points.end());
}

// Reads the line's ends from the drawing again before measuring, so the copy in lines is current
// when the leg is moved afterwards. The result is a unit vector from the junction end to the far
// end. Fails if the line cannot be opened or is shorter than 1e-10, where no direction exists.
bool FittingInserter::legDirection(FittingLeg leg, cad::Vector3d& direction) {
  FittingLine& line = lines[leg.line];
  {
    cad::ObjectPointer<cad::Line> entity(line.entity, cad::OpenMode::kForRead);
    if (!entity) return false;
    line.start = entity->startPoint();
    line.end = entity->endPoint();
  }
  const cad::Vector3d d = line.farPoint(leg.end) - line.point(leg.end);
  if (d.length() < 1e-10) return false;
  direction = d.normal();
  return true;
}

// Leg end 1 is the start, any other value the end. The copy in lines has to change first, because
// writeBack is given just the line's index.
void FittingInserter::moveLegEnd(FittingLeg leg, const cad::Point3d& to) {
  FittingLine& line = lines[leg.line];
  (leg.end == 1 ? line.start : line.end) = to;
  writeBack(leg.line);
}

// Inserts the block unrotated at a uniform scale, then turns it onto the given axes. A negative
// styleLine leaves linetype and line weight as inserted; otherwise they are taken from that line.
// A null id means that the insertion failed.
cad::ObjectId FittingInserter::placeBlock(const std::string& file, const std::string& layer,
                                          const cad::Point3d& point, double scale, const cad::Vector3d& x,
                                          const cad::Vector3d& y, const cad::Vector3d& z, int styleLine) {
  const cad::ObjectId id = schemecad::insertBlockInSpace(file, layer, {point.x, point.y, point.z}, 0,
                                                         {scale, scale, scale}, false);
  if (id.isNull()) return id;
  cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForWrite);
  if (!ref) return id;  // stays unrotated; the insertion counts
  ref->transformBy(fittingAlignAt(point, x, y, z));
  if (styleLine >= 0) {
    ref->setLinetype(lines[styleLine].linetype);
    ref->setLineWeight(lines[styleLine].lineWeight);
  }
  return id;
}

// Snaps the angle, pulls the three line ends back from the junction by record.size and places the
// block there. Directions are read before the first end moves, so a line that cannot be measured
// leaves the drawing unchanged. The record keeps the nominal angle.
cad::ObjectId FittingInserter::InsertTee(TeeRecord& record) {
  const FittingKind kind = teeFittingKind(record.angle / kFittingDeg);
  if (kind.name.empty()) return {};
  record.angle = kind.angle * kFittingDeg;
  cad::Vector3d d1, d2, d3;
  if (!legDirection(record.run1, d1) || !legDirection(record.run2, d2) || !legDirection(record.branch, d3))
    return {};
  // The normal of the plane of run and branch. If the two are parallel there is no such plane, and
  // the method stops before moving anything.
  const cad::Vector3d n = d1.crossProduct(d3);
  if (n.length() < 1e-10) return {};
  const cad::Point3d& p = record.point;
  moveLegEnd(record.run1, p + d1 * record.size);
  moveLegEnd(record.run2, p + d2 * record.size);
  // The branch end goes to the nominal angle off run1, not the drawn one: a branch drawn at 58
  // degrees ends on the 60 degree ray. Its far end stays put.
  moveLegEnd(record.branch, p + fitgeo::rotated(d1, record.angle, n).normal() * record.size);
  // X follows the run leg that the branch leans away from: at 45 degrees to run1 that is d2, at
  // exactly 90 it is d1.
  const cad::Vector3d x = fitgeo::angleBetween(d1, d3) < std::numbers::pi / 2 ? d2 : d1;
  const cad::Vector3d z = x.crossProduct(d3);
  if (z.length() < 1e-10) return {};
  const cad::Vector3d y = fitgeo::rotated(x, std::numbers::pi / 2, z);
  char file[1024];
  std::snprintf(file, sizeof file, "%s%s.dwg", fittingsFolder.c_str(), kind.name.c_str());
  return placeBlock(file, record.layer, p, record.size, x, y, z, record.run1.line);
}

// Leg1 keeps its direction and leg2 absorbs the rounding: legs drawn at 93 degrees get a 90 degree
// bend, and leg2's near end is set on the ray at 90 degrees from leg1. Parallel legs span no plane
// and return before either end is moved.
cad::ObjectId FittingInserter::InsertBend(BendRecord& record) {
  const FittingKind kind = bendFittingKind(record.angle / kFittingDeg);
  if (kind.name.empty()) return {};
  record.angle = kind.angle * kFittingDeg;
  cad::Vector3d d1, d2;
  if (!legDirection(record.leg1, d1) || !legDirection(record.leg2, d2)) return {};
  const cad::Vector3d n = d1.crossProduct(d2);
  if (n.length() < 1e-10) return {};
  const cad::Point3d& p = record.point;
  moveLegEnd(record.leg1, p + d1 * record.size);
  moveLegEnd(record.leg2, p + fitgeo::rotated(d1, record.angle, n).normal() * record.size);
  return placeBlock(fittingFile(fittingsFolder, kind.name), record.layer, p, record.size, d1,
                    fitgeo::rotated(d1, std::numbers::pi / 2, n), n, record.leg1.line);
}

// Handles the right-angled cross itself and hands 45 and 135 degrees to InsertDoubleBranch with
// the angle unrounded. Each end is pulled back along its own drawn direction, so a cross drawn at
// 95 degrees is not straightened.
cad::ObjectId FittingInserter::InsertCross(CrossRecord& record) {
  const FittingKind kind = crossFittingKind(record.angle / kFittingDeg);
  if (kind.name.empty()) return {};
  if (kind.angle != 90) return InsertDoubleBranch(record);
  record.angle = std::numbers::pi / 2;
  cad::Vector3d d1, d2, d3, d4;
  if (!legDirection(record.run1, d1) || !legDirection(record.run2, d2) || !legDirection(record.branch1, d3) ||
      !legDirection(record.branch2, d4))
    return {};
  const cad::Point3d& p = record.point;
  moveLegEnd(record.run1, p + d1 * record.size);
  moveLegEnd(record.run2, p + d2 * record.size);
  moveLegEnd(record.branch1, p + d3 * record.size);
  moveLegEnd(record.branch2, p + d4 * record.size);
  // Y needs a part square to d1, or the cross product for Z vanishes. Branch1 is preferred,
  // branch2 stands in if branch1 is parallel to the run, and run2 is the last resort.
  cad::Vector3d y = d3;
  if (fitgeo::parallel(d1, y)) y = d4;
  if (fitgeo::parallel(d1, y) && !fitgeo::parallel(d1, d2)) y = d2;
  // Y square to X, so a branch drawn slightly askew still turns the block.
  y = y - d1 * y.dotProduct(d1);
  if (y.length() < 1e-10) return {};
  const cad::Vector3d z = d1.crossProduct(y);
  return placeBlock(fittingFile(fittingsFolder, kind.name), record.layer, p, record.size, d1, y, z,
                    record.run1.line);
}

// Places the block whose two branches lean to the same side at the same angle. The checks on run
// and angles all come before the first end is moved, so a refused junction keeps its lines.
cad::ObjectId FittingInserter::InsertDoubleBranch(CrossRecord& record) {
  cad::Vector3d r1, r2, b1, b2;
  if (!legDirection(record.run1, r1) || !legDirection(record.run2, r2) || !legDirection(record.branch1, b1) ||
      !legDirection(record.branch2, b2))
    return {};
  if (!linesAligned(lines[record.run1.line], lines[record.run2.line])) return {};
  // Both branches are measured against run1 and must agree within 1e-10 radians. Two branches at
  // 45 pass, whereas 45 and 135, as two straight lines crossing produce, return a null id.
  const double a1 = fitgeo::angleBetween(r1, b1), a2 = fitgeo::angleBetween(r1, b2);
  if (std::fabs(a1 - a2) >= 1e-10) return {};
  bool wide = false;
  if (std::fabs(a1 - std::numbers::pi / 4) < 1e-10)
    wide = false;
  else if (std::fabs(a1 - 3 * std::numbers::pi / 4) < 1e-10)
    wide = true;
  else
    return {};
  // Here an end moves from its own position and not from record.point: with size 50, an end at (2,
  // 0, 0) heading along X goes to (52, 0, 0).
  for (FittingLeg leg : {record.run1, record.run2, record.branch1, record.branch2}) {
    const FittingLine& line = lines[leg.line];
    const cad::Vector3d along = line.farPoint(leg.end) - line.point(leg.end);
    moveLegEnd(leg, line.point(leg.end) + along.normal() * record.size);
  }
  // As in InsertTee, X runs along the leg the branches lean away from: run1 if they stand at 135
  // degrees to it, otherwise run2.
  const cad::Vector3d x = wide ? r1 : r2;
  const cad::Vector3d y = fitgeo::rotated(x, std::numbers::pi / 2, cad::Vector3d::kZAxis);
  return placeBlock(fittingFile(fittingsFolder, "FIT_DA45"), lines[record.branch1.line].layer, record.point,
                    record.size, x, y, x.crossProduct(y), record.run1.line);
}

// Replaces a connection circle by a block at its centre, scaled by its radius. If the circle
// cannot be opened nothing changes; if the line cannot, the ends already held in lines are used.
cad::ObjectId FittingInserter::InsertCircleFitting(CircleFittingRecord& record) {
  const FittingCircle& circle = circles[record.circle];
  cad::Vector3d normal;
  {
    cad::ObjectPointer<cad::Circle> entity(circle.entity, cad::OpenMode::kForRead);
    if (!entity) return {};
    normal = entity->normal();
  }
  FittingLine& line = lines[record.leg.line];
  {
    cad::ObjectPointer<cad::Line> entity(line.entity, cad::OpenMode::kForRead);
    if (entity) {
      line.start = entity->startPoint();
      line.end = entity->endPoint();
    }
  }
  const cad::Point3d at = line.point(record.leg.end);
  const cad::Vector3d d = line.farPoint(record.leg.end) - at;
  cad::Vector3d x;
  // A leg square to the circle's normal lies in its plane, so its end is set on the rim: centre
  // (0, 0, 0), radius 5 and a leg heading along X give (5, 0, 0). Any other leg stays where it is,
  // and X points from the centre to its end.
  if (d.length() > 1e-10 && std::fabs(d.normal().dotProduct(normal.normal())) < 1e-10) {
    moveLegEnd(record.leg, circle.centre + d.normal() * circle.radius);
    x = d;
  } else {
    x = at - circle.centre;
  }
  eraseEntity(circle.entity);
  if (x.length() < 1e-10) return {};
  const cad::Vector3d y = fitgeo::rotated(x, std::numbers::pi / 2, normal);
  return placeBlock(fittingFile(fittingsFolder, "FIT_R90K"), line.layer, circle.centre, circle.radius, x, y,
                    x.crossProduct(y), record.leg.line);
}

// Colour and visibility are set only when the layer is created here; an existing one is returned
// as it stands.
cad::ObjectId reportMarkerLayer() {
  cad::ObjectId layer = mvkLayerUtil::getLayerId("Report", 7);
  if (layer.isNull()) {
    layer = mvkLayerUtil::addLayer("Report", "", cad::kLnWtByLwDefault, 7, 0, 0);
    mvkLayerUtil::ensureLayerVisibility(1, layer, cad::ObjectId(), false);
  }
  return layer;
}

cad::ObjectId drawWarningMarker(const cad::Point3d& point, bool large) {
  const cad::ObjectId layer = reportMarkerLayer();
  // Stays 1 if there are no drawing variables, so the marker still gets a usable scale. A unit of
  // 0.001 turns 100 into 0.1.
  double unit = 1;
  if (MARVEKVARS* vars = getMarvekVars()) vars->getDouble("ZEICHNUNGSEINHEIT", &unit, kVarsDrawingFirst);
  // The host has no view height: the markers take the size of the open-end markers.
  const double scale = (large ? 100 : 75) * unit;
  cad::ObjectId id;
  insertBlockFromFile(id, getModulePaths().parentSupportFolder + "Error.dwg", layer,
                      {point.x, point.y, point.z}, 0, {scale, scale, scale}, {0, 0, 1}, "*Model_Space",
                      nullptr);
  return id;
}

// Reduced junctions get the small marker, too short ones the large. The lists are not emptied, so
// a second call would draw the markers again.
void FittingInserter::DrawWarningMarkers() {
  for (const cad::Point3d& p : reducedPoints) drawWarningMarker(p, false);
  for (const cad::Point3d& p : tooShortPoints) drawWarningMarker(p, true);
}

void markPlacedBlock(cad::ObjectId block) {
  // Preset to 1, so that circles are drawn when there are no variables; FITSTATE 0 suppresses
  // them.
  int state = 1;
  if (MARVEKVARS* vars = getMarvekVars()) vars->getInt("FITSTATE", &state, kVarsDrawingFirst);
  if (state == 0) return;
  addMarkerCircles({block});
}

void addMarkerCircles(const std::vector<cad::ObjectId>& blocks) {
  // Remembers the visibility by layer, so a layer shared by many blocks is opened once. A layer
  // that cannot be opened counts as hidden.
  std::map<cad::ObjectId, bool> visible;
  MARVEKVARS* vars = getMarvekVars();
  for (size_t i = 0; i < blocks.size(); ++i) {
    // Built while the block is open for reading but added to the drawing after that scope has
    // ended.
    std::unique_ptr<cad::Entity> circle;
    {
      cad::ObjectPointer<cad::BlockReference> ref(blocks[i], cad::OpenMode::kForRead);
      if (!ref) continue;
      const std::string name = getBlockname(ref.get());
      if (name == "FIT_R90K" || name == "DOSE") continue;
      auto known = visible.find(ref->layerId());
      if (known == visible.end()) {
        cad::ObjectPointer<cad::LayerTableRecord> layer(ref->layerId(), cad::OpenMode::kForRead);
        known = visible.emplace(ref->layerId(), layer && !layer->isFrozen() && !layer->isOff()).first;
      }
      if (!known->second) continue;
      // The block's X scale is the radius: a fitting placed with size 50 gets a circle of radius
      // 50. The absolute value keeps a mirrored block from giving a negative one.
      auto marker =
          std::make_unique<cad::Circle>(ref->position(), ref->normal(), std::fabs(ref->scaleFactors().x));
      marker->setLayer(ref->layerId());
      marker->setColorIndex(7);
      marker->setLinetype("Continuous");
      circle = std::move(marker);
    }
    const cad::ObjectId id = ObjektEinfuegen(circle, 0);
    // The number is the block's position in the list, not a running count: if the second of three
    // blocks is skipped, the circles carry 0 and 2.
    const int index = static_cast<int>(i);
    if (!id.isNull() && vars) vars->addInt("Marker", &index, kVarsObject, id);
  }
}
