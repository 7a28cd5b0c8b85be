/*
 * Maps drawing entities from a plan onto an oblique plane whose x and y axes run at two freely
 * chosen angles, while one point is carried to another. Points, angles and then Prepare must be
 * set before anything is mapped. MapPoint does the geometry, and TransformEntity applies it by
 * entity type, swapping curves that cannot be slanted for polylines. Block references are pointed
 * at a derived block definition, which is built once per name by copying the source's content and
 * running it through a second transform, so nested blocks recurse.
 */
#include "IsoTransform.h"

#include "EditorSubstitutes.h"
#include "EntityCopy.h"
#include "MarvekLib.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "sketchport/Sketchport.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kTenDegrees = std::numbers::pi / 18;

double toDegrees(double radians) {
  return radians * 180 / std::numbers::pi;
}

// Parameters along a curve: 35 at 10° steps for a whole one; else steps of about 10° up to its end.
std::vector<double> curveParameters(double start, double end, bool closed) {
  std::vector<double> parameters;
  if (closed) {
    for (int i = 0; i < 35; ++i) parameters.push_back(start + i * kTenDegrees);
    return parameters;
  }
  // An arc through zero has its end below its start: 350° to 25° becomes 350° to 385°, a sweep of
  // 35°. That gives n = 3, a step of 11.67° and four points. Below 20° one step covers the sweep,
  // leaving just the two ends.
  if (end < start) end += kTwoPi;
  const double sweep = end - start;
  const int n = static_cast<int>(std::floor(sweep / kTenDegrees));
  const double step = n > 1 ? sweep / n : sweep;
  // A zero step would keep the loop below from ending.
  if (step <= 0) return {start};
  // The small tolerance keeps the end point in when the summed steps land slightly past it.
  for (double t = start; t < end + 1e-10; t += step) parameters.push_back(t);
  return parameters;
}

// Plan points of a circle or an arc at the height of the centre.
std::vector<cad::Point3d> curvePoints(const cad::Point3d& centre, double radius, double start, double end,
                                      bool closed) {
  std::vector<cad::Point3d> points;
  for (double t : curveParameters(start, end, closed))
    points.emplace_back(centre.x + radius * std::cos(t), centre.y + radius * std::sin(t), centre.z);
  return points;
}

// The plan points of a polyline's pieces (lines and arcs) in order, without repeated points.
std::vector<cad::Point3d> piecePoints(const std::vector<std::unique_ptr<cad::Entity>>& pieces) {
  std::vector<cad::Point3d> points;
  for (const auto& piece : pieces) {
    std::vector<cad::Point3d> part;
    if (auto* arc = dynamic_cast<cad::Arc*>(piece.get())) {
      part = curvePoints(arc->center(), arc->radius(), arc->startAngle(), arc->endAngle(), false);
      // Arc points run from start to end angle. If the first one does not meet the last point
      // collected, the polyline runs through this arc backwards and the points are reversed.
      if (!points.empty() && !part.empty() && !part.front().isEqualTo(points.back()))
        part.assign(part.rbegin(), part.rend());
    } else if (auto* segment = dynamic_cast<cad::Line*>(piece.get())) {
      part = {segment->startPoint(), segment->endPoint()};
    }
    for (const cad::Point3d& p : part)
      if (points.empty() || !p.isEqualTo(points.back())) points.push_back(p);
  }
  return points;
}

// Vertices hold x and y alone, so the height of the first point becomes the elevation of the whole
// polyline.
std::unique_ptr<cad::Polyline> planPolyline(const std::vector<cad::Point3d>& points, bool closed,
                                            const cad::Entity& from) {
  auto polyline = std::make_unique<cad::Polyline>();
  for (const cad::Point3d& p : points) polyline->addVertexAt(polyline->numVerts(), {p.x, p.y});
  polyline->setClosed(closed);
  if (!points.empty()) polyline->setElevation(points.front().z);
  if (points.size() > 1) polyline->setPropertiesFrom(from);
  return polyline;
}

// Appends a new entity to the block record that owns old (else model space); null id when neither opens.
cad::ObjectId appendBeside(const cad::Entity& old, std::unique_ptr<cad::Entity> entity) {
  cad::Database* db = old.database() ? old.database() : cad::workingDatabase();
  if (!db) return {};
  for (cad::ObjectId owner : {old.ownerId(), db->modelSpaceId()}) {
    cad::ObjectPointer<cad::BlockTableRecord> record(owner, cad::OpenMode::kForWrite);
    if (owner.isNull() || !record) continue;
    cad::ObjectId id;
    // The entity is handed over here, so a failed append ends the search instead of trying model
    // space.
    if (record->appendAcDbEntity(id, std::move(entity)) == cad::eOk) return id;
    return {};
  }
  return {};
}

// Removes ".00" wherever it stands.
std::string withoutZeroDecimals(std::string text) {
  // The search restarts after each removal: a normal of (0, 0, -1) is printed as "N0.000.00-1.00"
  // and ends as "N00-1", while decimals such as ".50" stay.
  for (size_t at; (at = text.find(".00")) != std::string::npos;) text.erase(at, 3);
  return text;
}

}  // namespace

// Copies an entity with its vertices, faces or attributes into the record and returns the new id,
// or a null id when it cannot be cloned as an entity or appended. The parts are separate database
// objects, so each is cloned and appended to the placed copy. A null m leaves the copy where the
// original stands.
cad::ObjectId copyEntityInto(cad::BlockTableRecord& record, const cad::Entity& entity,
                             const cad::Matrix3d* m) {
  std::unique_ptr<cad::DbObject> clone = entity.cloneObject();
  auto* copy = dynamic_cast<cad::Entity*>(clone.get());
  if (!copy) return {};
  std::vector<cad::ObjectId> parts;
  if (auto* polyline = dynamic_cast<cad::PolylineWithVertices*>(copy)) {
    parts = polyline->vertexIds();
    // The clone still lists the original's parts. They are noted in parts and detached here, so
    // that the copy does not share them with the original.
    polyline->vertexStorage().clear();
    polyline->setSequenceEnd({});
  } else if (auto* mesh = dynamic_cast<cad::PolyFaceMesh*>(copy)) {
    parts = mesh->vertexIds();
    mesh->vertexStorage().clear();
    mesh->setSequenceEnd({});
  } else if (auto* reference = dynamic_cast<cad::BlockReference*>(copy)) {
    parts = reference->attributeIds();
    reference->attributeStorage().clear();
    reference->setSequenceEnd({});
  }
  // Until here clone frees the object on an early return. From now on the pointer passed to the
  // record owns it, and both refer to the same object.
  clone.release();
  cad::ObjectId id;
  if (record.appendAcDbEntity(id, std::unique_ptr<cad::Entity>(copy)) != cad::eOk) return {};
  cad::ObjectPointer<cad::Entity> placed(id, cad::OpenMode::kForWrite);
  if (!placed) return id;
  for (cad::ObjectId partId : parts) {
    cad::ObjectPointer<cad::Entity> part(partId, cad::OpenMode::kForRead);
    if (!part) continue;
    std::unique_ptr<cad::DbObject> partClone = part->cloneObject();
    cad::ObjectId newPart;
    if (auto* polyline = dynamic_cast<cad::PolylineWithVertices*>(placed.get())) {
      if (auto* vertex = dynamic_cast<cad::PolylineVertex*>(partClone.get())) {
        // Ownership moves once the cast has succeeded; a part of an unexpected type is freed with
        // partClone.
        partClone.release();
        polyline->appendVertex(newPart, std::unique_ptr<cad::PolylineVertex>(vertex));
      }
    } else if (auto* mesh = dynamic_cast<cad::PolyFaceMesh*>(placed.get())) {
      if (auto* vertex = dynamic_cast<cad::PolyFaceMeshVertex*>(partClone.get())) {
        partClone.release();
        mesh->appendVertex(newPart, std::unique_ptr<cad::PolyFaceMeshVertex>(vertex));
      } else if (auto* face = dynamic_cast<cad::FaceRecord*>(partClone.get())) {
        partClone.release();
        mesh->appendFaceRecord(newPart, std::unique_ptr<cad::FaceRecord>(face));
      }
    } else if (auto* reference = dynamic_cast<cad::BlockReference*>(placed.get())) {
      if (auto* attribute = dynamic_cast<cad::Attribute*>(partClone.get())) {
        partClone.release();
        reference->appendAttribute(newPart, std::unique_ptr<cad::Attribute>(attribute));
      }
    }
  }
  // Applied last, when the copied parts are already attached.
  if (m) placed->transformBy(*m);
  return id;
}

// Brings an angle between minus and plus one full turn and keeps its sign: 450° gives 90°, -450°
// gives -90° and 360° gives 0. Values within 1e-10 of zero become exactly 0, which the tests of
// skew_ against 0 rely on.
double normalizeAngle(double angle) {
  while (angle >= kTwoPi - 1e-10) angle -= kTwoPi;
  while (angle <= -kTwoPi + 1e-10) angle += kTwoPi;
  return std::abs(angle) <= 1e-10 ? 0 : angle;
}

int signOf(double x) {
  return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

void IsoTransform::Reset() {
  prepared_ = 0;
  a1_ = a2_ = skew_ = 0;
  a_ = b_ = cad::Point3d();
  u1_ = u2_ = offset_ = cad::Vector3d();
}

// The point a is carried to b, and equal points mean no shift. A change takes full effect after
// the next Prepare, which derives offset_.
void IsoTransform::SetPoints(const cad::Point3d& a, const cad::Point3d& b) {
  a_ = a;
  b_ = b;
}

void IsoTransform::SetAngles(double a1, double a2) {
  a1_ = a1;
  a2_ = a2;
}

void IsoTransform::Prepare() {
  // How far the angle between the two axes departs from a right angle. Axes at 30° and 90° give
  // -30°; axes at 0° and 90° give 0, and then circles stay circles.
  skew_ = normalizeAngle(a2_ - a1_ - std::numbers::pi / 2);
  u1_ = {std::cos(a1_), std::sin(a1_), 0};
  u2_ = {std::cos(a2_), std::sin(a2_), 0};
  offset_ = b_ - a_;
  prepared_ = 1;
}

// The x distance from a runs along the first axis and the y distance along the second, then the
// shift to b is added. With a and b at the origin and axes at 30° and 90°, (100, 10, 0) goes to
// (86.6, 60, 0).
cad::Point3d IsoTransform::MapPoint(const cad::Point3d& p) const {
  const double dx = p.x - a_.x, dy = p.y - a_.y, dz = p.z - a_.z;
  cad::Point3d q(a_.x + std::cos(a1_) * dx, a_.y + std::sin(a1_) * dx, a_.z + dz);
  q = q + u2_ * dy + offset_;
  // The result is flat at b's height; a height difference is drawn as a rise in y instead. In the
  // example above a z of 5 would give y = 65 and z = 0.
  if (q.z != b_.z) {
    q.y += q.z - a_.z;
    q.z = b_.z;
  }
  return q;
}

// The rotation is measured in the plane given by the normal, so the baseline is first expressed in
// world axes. Its start and a point one unit along it are mapped, and the direction between them
// is the new rotation. With axes at 30° and 90°, horizontal text turns to 30° and vertical text
// stays at 90°. The letters themselves are not slanted.
void IsoTransform::MapTextPlacement(cad::Point3d& position, const cad::Vector3d& normal,
                                    double& rotation) const {
  const cad::Matrix3d plane = cad::Matrix3d::planeToWorld(normal);
  const cad::Vector3d x(plane(0, 0), plane(1, 0), plane(2, 0)), y(plane(0, 1), plane(1, 1), plane(2, 1));
  const cad::Vector3d baseline = x * std::cos(rotation) + y * std::sin(rotation);
  const cad::Point3d p1 = MapPoint(position), p2 = MapPoint(position + baseline);
  rotation = std::atan2(p2.y - p1.y, p2.x - p1.x);
  position = p1;
}

// Returns false for a type it has no rule for. A non-null replacement means the entity was erased
// and the new id stands for it, so callers must switch to that id. With a null replacement, true
// does not prove a change: an entity whose replacement could not be made also ends here.
bool IsoTransform::TransformEntity(cad::Entity& entity, cad::ObjectId& replacement) const {
  replacement = {};
  // A new plan polyline in the entity's place, then mapped like any polyline.
  // A heavy polyline gets its vertices once it is in the drawing.
  auto replaceBy = [&](std::unique_ptr<cad::Entity> plan,
                       const std::vector<cad::Point3d>& heavyVertices = {}) {
    // The new entity is appended before the old one is erased, so a failed append leaves the
    // original in the drawing.
    replacement = appendBeside(entity, std::move(plan));
    if (replacement.isNull()) return true;
    entity.erase();
    cad::ObjectPointer<cad::Entity> placed(replacement, cad::OpenMode::kForWrite);
    if (!placed) return true;
    if (auto* heavy = dynamic_cast<cad::PolylineWithVertices*>(placed.get())) {
      cad::ObjectId vertexId;
      for (const cad::Point3d& p : heavyVertices)
        heavy->appendVertex(vertexId,
                            std::make_unique<cad::PolylineVertex>(false, cad::Point3d(p.x, p.y, 0)));
    }
    cad::ObjectId ignored;
    // The replacement has no bulges, so this second pass maps it in place and does not replace it
    // again.
    TransformEntity(*placed.get(), ignored);
    return true;
  };

  if (auto* line = dynamic_cast<cad::Line*>(&entity)) {
    line->setStartPoint(MapPoint(line->startPoint()));
    line->setEndPoint(MapPoint(line->endPoint()));
    return true;
  }
  if (auto* reference = dynamic_cast<cad::BlockReference*>(&entity)) {
    TransformBlockReference(*reference, replacement);
    return true;
  }
  if (auto* polyline = dynamic_cast<cad::Polyline*>(&entity)) {
    bool bulged = false;
    for (const auto& v : polyline->vertices()) bulged = bulged || v.bulge != 0;
    // A bulge describes a circular arc, which becomes elliptical once the axes are skewed. Such
    // polylines are broken into short straight segments first; without skew the bulges remain
    // valid and moving the vertices is enough.
    if (skew_ != 0 && bulged) {
      std::vector<std::unique_ptr<cad::Entity>> pieces;
      polyline->explode(pieces);
      return replaceBy(planPolyline(piecePoints(pieces), polyline->isClosed(), *polyline));
    }
    for (unsigned i = 0; i < polyline->numVerts(); ++i) {
      cad::Point3d p;
      polyline->getPointAt(i, p);
      const cad::Point3d q = MapPoint(p);
      polyline->setPointAt(i, {q.x, q.y});
    }
    // The mapped vertices are world coordinates at b's height, so the old plane and elevation no
    // longer apply.
    polyline->setNormal(cad::Vector3d::kZAxis);
    polyline->setElevation(b_.z);
    return true;
  }
  if (auto* heavy = dynamic_cast<cad::PolylineWithVertices*>(&entity)) {
    bool bulged = false;
    for (cad::ObjectId id : heavy->vertexIds()) {
      cad::ObjectPointer<cad::PolylineVertex> vertex(id, cad::OpenMode::kForRead);
      bulged = bulged || (vertex && vertex->bulge() != 0);
    }
    if (!heavy->is3d() && skew_ != 0 && bulged) {
      // Rebuilt as a 2D polyline without bulges.
      std::vector<std::unique_ptr<cad::Entity>> pieces;
      heavy->explode(pieces);
      const std::vector<cad::Point3d> points = piecePoints(pieces);
      auto plan = std::make_unique<cad::Polyline2d>();
      plan->setClosed(heavy->isClosed());
      if (!points.empty()) plan->setElevation(points.front().z);
      if (points.size() > 1) plan->setPropertiesFrom(*heavy);
      return replaceBy(std::move(plan), points);
    }
    for (cad::ObjectId id : heavy->vertexIds()) {
      cad::Point3d p;
      if (heavy->vertexPosition(id, p) != cad::eOk) continue;
      cad::ObjectPointer<cad::PolylineVertex> vertex(id, cad::OpenMode::kForWrite);
      if (!vertex) continue;
      const cad::Point3d q = MapPoint(p);
      // A 2D polyline keeps its height in the elevation set after the loop, a 3D one in each
      // vertex.
      vertex->setPosition(heavy->is3d() ? q : cad::Point3d(q.x, q.y, 0));
    }
    if (!heavy->is3d()) heavy->setElevation(b_.z);
    return true;
  }
  if (auto* mesh = dynamic_cast<cad::PolyFaceMesh*>(&entity)) {
    for (cad::ObjectId id : mesh->vertexIds()) {
      cad::ObjectPointer<cad::PolyFaceMeshVertex> vertex(id, cad::OpenMode::kForWrite);
      if (vertex) vertex->setPosition(MapPoint(vertex->position()));
    }
    return true;
  }
  if (auto* vertex = dynamic_cast<cad::PolylineVertex*>(&entity)) {
    vertex->setPosition(MapPoint(vertex->position()));
    return true;
  }
  if (auto* point = dynamic_cast<cad::Point*>(&entity)) {
    point->setPosition(MapPoint(point->position()));
    return true;
  }
  // Unlike a circle, an arc becomes a polyline even without skew.
  if (auto* arc = dynamic_cast<cad::Arc*>(&entity)) {
    return replaceBy(planPolyline(
        curvePoints(arc->center(), arc->radius(), arc->startAngle(), arc->endAngle(), false), false, *arc));
  }
  if (auto* circle = dynamic_cast<cad::Circle*>(&entity)) {
    if (skew_ == 0) {
      circle->setCenter(MapPoint(circle->center()));
      return true;
    }
    return replaceBy(
        planPolyline(curvePoints(circle->center(), circle->radius(), 0, 0, true), true, *circle));
  }
  if (auto* ellipse = dynamic_cast<cad::Ellipse*>(&entity)) {
    if (skew_ == 0) {
      ellipse->setCenter(MapPoint(ellipse->center()));
      return true;
    }
    // Approximated like a circle, so that it does not vanish.
    std::vector<cad::Point3d> points;
    for (double t : curveParameters(ellipse->startParam(), ellipse->endParam(), ellipse->isClosed()))
      points.push_back(ellipse->pointAtParameter(t));
    return replaceBy(planPolyline(points, ellipse->isClosed(), *ellipse));
  }
  if (auto* text = dynamic_cast<cad::Text*>(&entity)) {
    cad::Point3d position = text->position();
    double rotation = text->rotation();
    // Needs the old normal, which is replaced just after; the new rotation is measured about the z
    // axis.
    MapTextPlacement(position, text->normal(), rotation);
    text->setPosition(position);
    text->setRotation(rotation);
    text->setNormal(cad::Vector3d::kZAxis);
    text->setAlignmentPoint(MapPoint(text->alignmentPoint()));
    return true;
  }
  if (auto* mtext = dynamic_cast<cad::MText*>(&entity)) {
    cad::Point3d location = mtext->location();
    double rotation = mtext->rotation();
    MapTextPlacement(location, mtext->normal(), rotation);
    mtext->setLocation(location);
    mtext->setRotation(rotation);
    mtext->setNormal(cad::Vector3d::kZAxis);
    return true;
  }
  if (auto* solid = dynamic_cast<cad::Solid*>(&entity)) {  // traces too
    cad::Point3d p;
    for (int i = 0; i < 4 && solid->getPointAt(i, p) == cad::eOk; ++i) solid->setPointAt(i, MapPoint(p));
    return true;
  }
  if (auto* spline = dynamic_cast<cad::Spline*>(&entity)) {
    cad::Point3d p;
    // Mapping the control points maps the whole curve, because MapPoint is an affine map.
    for (int i = 0; i < spline->numControlPoints(); ++i)
      if (spline->getControlPointAt(i, p) == cad::eOk) spline->setControlPointAt(i, MapPoint(p));
    return true;
  }
  if (auto* hatch = dynamic_cast<cad::Hatch*>(&entity)) {
    for (int i = 0; i < hatch->numLoops(); ++i) {
      int32_t type = 0;
      std::vector<cad::Point2d> vertices;
      std::vector<double> bulges;
      if (hatch->getLoopAt(i, type, vertices, bulges) != cad::eOk) continue;  // a loop of edges stays
      for (cad::Point2d& v : vertices) {
        const cad::Point3d q = MapPoint({v.x, v.y, 0});
        v = {q.x, q.y};
      }
      // Taking the loop out and putting it back at the same index keeps the count and order that
      // this loop runs over.
      hatch->removeLoopAt(i);
      hatch->insertLoopAt(i, type, vertices, bulges);
    }
    return true;
  }
  return false;
}

// Updates the list as it goes: an id gives way to its copy when inPlace is false, and to the
// replacement when mapping swaps the entity. Without a prior Prepare the list and the drawing stay
// unchanged. An entity that cannot be mapped is reported and keeps its place in the list.
void IsoTransform::TransformEntities(std::vector<cad::ObjectId>& entities, bool inPlace) const {
  if (!IsPrepared()) return;
  for (cad::ObjectId& id : entities) {
    if (!inPlace) {
      cad::ObjectPointer<cad::Entity> original(id, cad::OpenMode::kForRead);
      if (!original) continue;
      // Copies go into the block record that holds the original.
      cad::ObjectPointer<cad::BlockTableRecord> owner(original->ownerId(), cad::OpenMode::kForWrite);
      const cad::ObjectId copy =
          owner ? copyEntityInto(*owner.get(), *original.get(), nullptr) : cad::ObjectId();
      if (copy.isNull()) continue;  // the original is never mapped in its copy's stead
      id = copy;
    }
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForWrite);
    if (!entity) continue;
    cad::ObjectId replacement;
    if (!TransformEntity(*entity.get(), replacement))
      schemecad::acutPrintf(
          getLangText(
              "\nElement %s konnte nicht transformiert werden. Lösen Sie es ggf. vorher in Ursprung auf!"),
          entity->dxfName());
    else if (!replacement.isNull())
      id = replacement;
  }
}

// Swaps the reference for one to the slanted block, at the mapped position. On failure the
// original stays, since it is erased after its successor has been appended.
bool IsoTransform::TransformBlockReference(cad::BlockReference& reference, cad::ObjectId& replacement) const {
  replacement = {};
  cad::ObjectId blockId;
  if (!MakeIsoBlock(reference, blockId)) return false;
  const cad::Vector3d scale = reference.scaleFactors();
  auto mapped = std::make_unique<cad::BlockReference>(MapPoint(reference.position()), blockId);
  mapped->setPropertiesFrom(reference);
  // Mirroring and rotation are already in the block's geometry, so just the sizes are carried
  // over: a scale of (-2, 2, 2) becomes (2, 2, 2), and no rotation is set.
  mapped->setScaleFactors({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
  const cad::ObjectId id = appendBeside(reference, std::move(mapped));
  if (id.isNull()) return false;
  AttributeEinfuegen(id);
  reference.erase();
  replacement = id;
  return true;
}

// Finds or builds the slanted definition for a reference. The name is the key, made from the
// source name, the first angle in whole degrees and whatever the reference adds: "H_701" at 30° is
// "H_701_ISO30", and turned by 90° with x mirrored "H_701_ISO30R90S-111".
bool IsoTransform::MakeIsoBlock(const cad::BlockReference& reference, cad::ObjectId& blockId) const {
  cad::Database* db = reference.database() ? reference.database() : cad::workingDatabase();
  if (!db) return false;
  cad::ObjectPointer<cad::BlockTableRecord> source(reference.blockTableRecord(), cad::OpenMode::kForRead);
  if (!source) return false;
  const std::string name = source->getName();
  char part[128];
  std::snprintf(part, sizeof part, "ISO%.0f", toDegrees(a1_));
  const std::string iso = part;
  std::string further;
  if (reference.rotation() != 0) {
    std::snprintf(part, sizeof part, "R%.0f", toDegrees(reference.rotation()));
    further += part;
  }
  const cad::Vector3d normal = reference.normal();
  if (!(normal == cad::Vector3d::kZAxis)) {
    std::snprintf(part, sizeof part, "N%.2f%.2f%.2f", normal.x, normal.y, normal.z);
    further += withoutZeroDecimals(part);
  }
  const cad::Vector3d scale = reference.scaleFactors();
  if (scale.x < 0 || scale.y < 0 || scale.z < 0) {
    std::snprintf(part, sizeof part, "S%d%d%d", signOf(scale.x), signOf(scale.y), signOf(scale.z));
    further += part;
  }
  const std::string isoName = name + "_" + iso + further;

  cad::ObjectPointer<cad::SymbolTable> blocks(db->blockTableId(), cad::OpenMode::kForWrite);
  if (!blocks) return false;
  // A block of this name is reused as it stands, so its content is not rebuilt when the source
  // changes later.
  if (blocks->getAt(isoName, blockId) == cad::eOk) return true;
  auto record = std::make_unique<cad::BlockTableRecord>();
  record->setName(isoName);
  record->setOrigin(source->origin());
  cad::ObjectId newId;
  if (blocks->add(newId, std::move(record)) != cad::eOk) return false;
  // Closed before the mapping below, because a reference among the copies brings MakeIsoBlock back
  // here to open the table for writing.
  blocks.close();

  cad::ObjectPointer<cad::BlockTableRecord> target(newId, cad::OpenMode::kForWrite);
  if (!target) return false;
  const cad::Point3d origin = source->origin();
  std::vector<cad::ObjectId> collected;
  // With no rotation, tilt or mirroring to build in, the content is copied as it is. References
  // one level down are split into their parts, placed by their own transform; deeper ones stay
  // references and get slanted blocks of their own.
  if (further.empty()) {
    for (cad::ObjectId id : source->entityIds()) {
      cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
      if (!entity) continue;
      auto* nested = dynamic_cast<cad::BlockReference*>(entity.get());
      if (!nested) {
        collected.push_back(copyEntityInto(*target.get(), *entity.get(), nullptr));
        continue;
      }
      // A nested block comes in as its parts.
      cad::ObjectPointer<cad::BlockTableRecord> inner(nested->blockTableRecord(), cad::OpenMode::kForRead);
      // A reference to the block itself is left out, as its content could not be unfolded.
      if (!inner || inner->objectId() == source->objectId()) continue;
      const cad::Matrix3d placement = nested->blockTransform();
      for (cad::ObjectId innerId : inner->entityIds()) {
        cad::ObjectPointer<cad::Entity> part(innerId, cad::OpenMode::kForRead);
        if (part) collected.push_back(copyEntityInto(*target.get(), *part.get(), &placement));
      }
    }
  } else {
    double rotation = reference.rotation();
    cad::Vector3d signs(signOf(scale.x), signOf(scale.y), signOf(scale.z));
    // Seen from below, x runs the other way and turns reverse: a rotation of 30° with signs (1, 1,
    // 1) becomes -30° with (-1, 1, 1).
    if (normal.z < 0) {
      // Seen from below: a mirrored reference.
      rotation = -rotation;
      signs.x = -signs.x;
    }
    // The right-hand factor acts first, so points are mirrored and then turned. With x mirrored
    // and 90°, a point 10 to the right of the origin goes to 10 left and then to 10 below.
    const cad::Matrix3d m = cad::Matrix3d::rotation(rotation, cad::Vector3d::kZAxis, origin) *
                            cad::Matrix3d::scaling(signs, origin);
    for (cad::ObjectId id : source->entityIds()) {
      cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
      if (entity) collected.push_back(copyEntityInto(*target.get(), *entity.get(), &m));
    }
  }
  // Replacements made during the mapping are appended to this record, which appendBeside opens for
  // writing itself.
  target.close();
  // Entities that could not be copied left null ids.
  std::erase(collected, cad::ObjectId());
  IsoTransform mapping;
  // Both points are the block's origin, so the insertion point stays put. The shift from a to b is
  // applied to the reference's position and would otherwise count twice.
  mapping.SetPoints(origin, origin);
  mapping.SetAngles(a1_, a2_);
  mapping.Prepare();
  mapping.TransformEntities(collected, true);  // already copies
  blockId = newId;
  return true;
}
