/*
 * Finds from the drawing type whether a drawing is isometric and which plane its symbols lie in,
 * then picks a ready-made symbol variant or reshapes a block definition to suit. Types 3 and 4 are
 * isometric, at 30 and 45 degrees. The side comes from one shared state while an override object
 * lives, otherwise from the snap variables, and both symbol functions depend on it.
 */
#include "IsoDrawing.h"

#include "EditorStubs.h"
#include "IsoTransform.h"
#include "MarvekVars.h"
#include "Path.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "os/FileSystem.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

struct IsoSideState {
  bool active = false;
  bool left = false;
};
IsoSideState& isoSide() {
  static IsoSideState state;
  return state;
}

int drawingType() {
  MARVEKVARS* vars = getMarvekVars();
  // A drawing that never had a type set is a plan.
  int type = 1;
  if (vars) vars->getInt("MCDB_ZEICHNUNGSTYP", &type, kVarsDrawingFirst);
  return type;
}

// The CAD program's system variable; the editor is absent, so its stand-in reads 0.
int systemVariable(const char* name) {
  return CSysVarGuard(name, 5003, 0).intValue();
}

constexpr double kDegree = std::numbers::pi / 180;

}  // namespace

// The initialisers read the shared state before the body overwrites it, so nested overrides unwind
// correctly when destroyed in reverse order.
CIsoSideOverride::CIsoSideOverride(bool left) : wasActive_(isoSide().active), wasLeft_(isoSide().left) {
  isoSide() = {true, left};
}

CIsoSideOverride::~CIsoSideOverride() {
  isoSide() = {wasActive_, wasLeft_};
}

bool isIsometricDrawing() {
  return drawingType() >= 3;
}

// An override wins for any drawing type, even a plan.
bool isoPlaneIsLeft() {
  if (isoSide().active) return isoSide().left;
  switch (drawingType()) {
    case 3:
      return systemVariable("SNAPISOPAIR") <= 1;
    case 4:
      return systemVariable("SNAPANG") == 0;
    default:
      return false;
  }
}

// Name and path change together: "H_701" becomes "H_701_ISO30L" on the left plane of type 3. With
// a path, both stay as they were unless the variant file exists; an empty path skips that check.
void isoSymbolVariant(std::string& name, std::string& path) {
  std::string variant;
  switch (drawingType()) {
    case 3:
      variant = name + "_ISO30" + (isoPlaneIsLeft() ? "L" : "R");
      break;
    case 4:
      if (isoPlaneIsLeft()) return;
      variant = name + "_ISO45";
      break;
    default:
      return;
  }
  CPath variantPath(path);
  variantPath.SetShortFileName(variant.c_str());
  if (path.empty() || os::FileExists(std::string(variantPath))) {
    name = variant;
    path = path.empty() ? std::string() : std::string(variantPath);
  }
}

// Edits the definition itself, so existing references change too, and a second call would slant
// the block again.
void adaptBlockToIsometric(const std::string& blockName) {
  double angle = 0;
  switch (drawingType()) {
    case 3:
      angle = isoPlaneIsLeft() ? -30 * kDegree : 30 * kDegree;
      break;
    case 4:
      angle = isoPlaneIsLeft() ? 0 : 45 * kDegree;
      break;
    default:
      return;
  }
  if (angle == 0) return;
  cad::Database* db = cad::workingDatabase();
  if (!db) return;
  cad::ObjectId blockId;
  {
    cad::ObjectPointer<cad::SymbolTable> blocks(db->blockTableId(), cad::OpenMode::kForRead);
    if (!blocks || blocks->getAt(blockName, blockId) != cad::eOk) return;
  }
  std::vector<cad::ObjectId> ids;
  cad::Point3d origin;
  {
    // The ids are a snapshot and the record is closed again, because TransformEntity may append
    // replacements to this same block.
    cad::ObjectPointer<cad::BlockTableRecord> block(blockId, cad::OpenMode::kForWrite);
    if (!block) return;
    ids = block->entityIds();
    origin = block->origin();
  }
  const cad::Vector3d z = cad::Vector3d::kZAxis;
  IsoTransform plane;
  plane.SetPoints(cad::Point3d::kOrigin, cad::Point3d::kOrigin);
  plane.SetAngles(angle, std::numbers::pi / 2);
  plane.Prepare();
  std::vector<cad::ObjectId> nested;
  for (cad::ObjectId id : ids) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForWrite);
    if (!entity) continue;
    if (auto* line = dynamic_cast<cad::Line*>(entity.get())) {
      const cad::Point3d start = line->startPoint(), end = line->endPoint();
      // Turning about the block's axis at the line's own start height lifts the start by its
      // distance from the axis: with origin x 0 and 30 degrees, (100, 50) goes to (86.6, 100).
      const cad::Matrix3d turn = cad::Matrix3d::rotation(angle, z, {origin.x, start.y, 0});
      if (std::abs(start.x - end.x) < 1e-10) {
        // A vertical line of the elevation stays vertical.
        const cad::Point3d moved = turn.transform(start);
        line->setStartPoint(moved);
        line->setEndPoint(moved + (end - start));
      } else {
        line->transformBy(turn);
      }
    } else if (auto* definition = dynamic_cast<cad::AttributeDefinition*>(entity.get())) {
      definition->transformBy(cad::Matrix3d::rotation(angle, z, {origin.x, definition->position().y, 0}));
    } else if (dynamic_cast<cad::BlockReference*>(entity.get())) {
      nested.push_back(id);
    } else {
      cad::ObjectId replacement;
      plane.TransformEntity(*entity.get(), replacement);
    }
  }
  for (cad::ObjectId id : nested) {
    cad::ObjectPointer<cad::BlockReference> reference(id, cad::OpenMode::kForWrite);
    if (!reference) continue;
    const cad::Point3d p = reference->position();
    const cad::Point3d moved = cad::Matrix3d::rotation(angle, z, {0, p.y, 0}).transform(p);
    reference->setPosition(moved);
    // The position is already moved, so both points are set to it and the mapping slants just the
    // content.
    IsoTransform mapping;
    mapping.SetPoints(moved, moved);
    mapping.SetAngles(angle, std::numbers::pi / 2);
    mapping.Prepare();
    cad::ObjectId replacement;
    mapping.TransformBlockReference(*reference.get(), replacement);
  }
}

bool isEmptyText(const char* text) {
  return !text || !*text;
}
