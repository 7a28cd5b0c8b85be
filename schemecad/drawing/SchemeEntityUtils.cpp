/*
 * Draws simple entities and finds, moves or filters existing ones by object id. The drawing
 * functions build an entity, set its layer or properties and pass it on for insertion; from then
 * on only its id is used. The lookups open objects just for the call and report failure as a null
 * id or false. Point searches run through one geometric test, touchesPoint, and then narrow the
 * hits by class, while the list filters edit the caller's vector in place.
 */
#include "SchemeEntityUtils.h"

#include "CtrString.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "modelcore/FrameworkManager.h"
#include "modelcore/LayerParts.h"
#include "os/AsciiCase.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <cmath>

namespace {

cad::ObjectId appendToModelSpace(std::unique_ptr<cad::Entity> entity) {
  return ObjektEinfuegen(entity, 0);
}

// The distance from p to the segment a-b.
double pointSegmentDistance(const cad::Point3d& p, const cad::Point3d& a, const cad::Point3d& b) {
  // The foot of the perpendicular is a + ab * t, with t clamped to the segment. For a = (0,0), b =
  // (10,0), the point (3,4) gives t = 0.3 and distance 4; (13,4) gives 1.3, clamped to 1, and
  // distance 5 to b. A segment of zero length takes t = 0, which avoids the division and measures
  // to a.
  const cad::Vector3d ab = b - a;
  const double squared = ab.dotProduct(ab);
  double t = squared > 0 ? (p - a).dotProduct(ab) / squared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return p.distanceTo(a + ab * t);
}

// Without points the result is infinite, so no limit is ever met; a single point is measured
// directly because the loop has no segment to visit.
double distanceToPolyline(const cad::Point3d& p, const std::vector<cad::Point3d>& points) {
  double best = points.empty() ? INFINITY : p.distanceTo(points.front());
  for (size_t i = 1; i < points.size(); ++i)
    best = std::min(best, pointSegmentDistance(p, points[i - 1], points[i]));
  return best;
}

// What counts as touching depends on the type: a line or polyline at its ends or anywhere along
// its segments, a block reference at its insertion point or an attribute position, a circle at its
// centre or on its circumference. endsOnly matters to lines and polylines only. Other types do not
// touch.
bool touchesPoint(const cad::Entity& entity, const cad::Point3d& point, bool endsOnly,
                  const cad::Tolerance& tol) {
  const double limit = tol.equalPoint;
  auto pointsTouch = [&](const std::vector<cad::Point3d>& points) {
    // front() and back() below need at least one point.
    if (points.empty()) return false;
    if (endsOnly) return points.front().isEqualTo(point, tol) || points.back().isEqualTo(point, tol);
    return distanceToPolyline(point, points) <= limit;
  };
  if (auto* line = dynamic_cast<const cad::Line*>(&entity))
    return pointsTouch({line->startPoint(), line->endPoint()});
  if (auto* ref = dynamic_cast<const cad::BlockReference*>(&entity)) {
    if (ref->position().isEqualTo(point, tol)) return true;
    for (const cad::ObjectId& id : ref->attributeIds()) {
      cad::ObjectPointer<cad::Attribute> attribute(id, cad::OpenMode::kForRead);
      if (attribute && attribute->position().isEqualTo(point, tol)) return true;
    }
    return false;
  }
  if (auto* circle = dynamic_cast<const cad::Circle*>(&entity)) {
    if (circle->center().isEqualTo(point, tol)) return true;
    // On the circumference means at radius distance and in the circle's plane; the dot product
    // with the unit normal is the height above that plane. With centre (0,0,0), radius 5 and
    // normal z, (3,4,0) passes and (3,4,1) fails. These bounds grow with the size and do not use
    // tol: radius 1000 allows 1e-6.
    const cad::Vector3d radial = point - circle->center();
    const bool onRadius =
        std::abs(radial.length() - circle->radius()) <= 1e-9 * std::max(1.0, circle->radius());
    return onRadius &&
           std::abs(radial.dotProduct(circle->normal().normal())) <= 1e-9 * std::max(1.0, radial.length());
  }
  if (auto* polyline = dynamic_cast<const cad::Polyline*>(&entity)) {
    std::vector<cad::Point3d> points(polyline->numVerts());
    for (unsigned i = 0; i < polyline->numVerts(); ++i) polyline->getPointAt(i, points[i]);
    return pointsTouch(points);
  }
  if (auto* heavy = dynamic_cast<const cad::Polyline3d*>(&entity)) {
    std::vector<cad::Point3d> points;
    for (const cad::ObjectId& vertex : heavy->vertexIds()) {
      cad::Point3d p;
      // A vertex that cannot be read is left out, so its neighbours are then joined by one
      // straight segment.
      if (heavy->vertexPosition(vertex, p) == cad::eOk) points.push_back(p);
    }
    return pointsTouch(points);
  }
  return false;
}

}  // namespace

// Points closer than 1e-10 draw nothing and give a null id, so callers must allow for one.
cad::ObjectId DrawLine(const cad::Point3d& p, const cad::Point3d& q, cad::ObjectId layer) {
  if (p.distanceTo(q) < 1e-10) return {};
  auto line = std::make_unique<cad::Line>(p, q);
  line->setLayer(layer);
  return appendToModelSpace(std::move(line));
}

// Like DrawLine, but the look comes from the template entity; with a null template, or one that
// cannot be opened, the line keeps the properties it was created with.
cad::ObjectId DrawLineLike(const cad::Point3d& p, const cad::Point3d& q, cad::ObjectId templateEntity) {
  if (p.distanceTo(q) < 1e-10) return {};
  auto line = std::make_unique<cad::Line>(p, q);
  if (!templateEntity.isNull()) {
    cad::ObjectPointer<cad::Entity> model(templateEntity, cad::OpenMode::kForRead);
    if (model) line->setPropertiesFrom(*model.get());
  }
  return appendToModelSpace(std::move(line));
}

// The circle lies parallel to the XY plane; its linetype and line weight are set on the entity
// itself, only the layer comes from the caller.
cad::ObjectId DrawCircle(const cad::Point3d& centre, double radius, cad::ObjectId layer) {
  auto circle = std::make_unique<cad::Circle>(centre, cad::Vector3d::kZAxis, radius);
  circle->setLayer(layer);
  circle->setLinetype("CONTINUOUS");
  circle->setLineWeight(25);
  return appendToModelSpace(std::move(circle));
}

// The vertices are 2D, so the z of both points is dropped.
cad::ObjectId DrawTwoPointPolyline(const cad::Point3d& p, const cad::Point3d& q, cad::ObjectId layer) {
  auto polyline = std::make_unique<cad::Polyline>();
  polyline->addVertexAt(0, cad::Point2d{p.x, p.y});
  polyline->addVertexAt(1, cad::Point2d{q.x, q.y});
  polyline->setLayer(layer);
  return appendToModelSpace(std::move(polyline));
}

// Succeeds for lines and for polylines of at least two vertices; otherwise start and end keep
// their values.
bool GetCurveEnds(cad::ObjectId id, cad::Point3d& start, cad::Point3d& end) {
  cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
  if (!entity) return false;
  if (auto* line = dynamic_cast<cad::Line*>(entity.get())) {
    start = line->startPoint();
    end = line->endPoint();
    return true;
  }
  if (auto* polyline = dynamic_cast<cad::Polyline*>(entity.get()); polyline && polyline->numVerts() > 1) {
    polyline->getPointAt(0, start);
    polyline->getPointAt(polyline->numVerts() - 1, end);
    return true;
  }
  return false;
}

// Only a missing "TWR" gets special treatment: the medium "ZZ971750" stands in for it when the
// drawing has that one, else a medium "TWR" is appended. This has to come before the layer name is
// formed, since the name is built from the abbreviation.
cad::ObjectId GetMediumLayer(const std::string& trade, const std::string& layerPart,
                             const std::string& mediumAbbreviation) {
  cad::Database* db = cad::workingDatabase();
  std::string abbreviation = mediumAbbreviation;
  if (mvkMedienManager::instance()->getAtDictkuerzel(abbreviation, db).isNull() && abbreviation == "TWR") {
    if (!mvkMedienManager::instance()->getAtDictkuerzel("ZZ971750", db).isNull())
      abbreviation = "ZZ971750";
    else
      FrameworkHelpers::appendMedium(CtrString::translate("@MEDIUM@Ringleitung"), "TWR",
                                     CtrString::translate("@LKzl Medium 'Ringleitung'@TWR"), 130, 35,
                                     "Continuous");
  }
  const std::string name = FrameworkHelpers::GetLayerNameFor(trade, layerPart, abbreviation, true);
  // The layer in colour 7, made when missing.
  const cad::ObjectId id = mvkLayerUtil::getLayerId(name, 7);
  return id.isNull() ? mvkLayerUtil::addLayer(name, "", -1, 7, 0, 0) : id;
}

bool GetBlockPosition(cad::ObjectId block, cad::Point3d& point) {
  cad::ObjectPointer<cad::BlockReference> ref(block, cad::OpenMode::kForRead);
  if (block.isNull() || !ref) return false;
  point = ref->position();
  return true;
}

// The move is relative: a block at (10,5) sent to (30,5) is translated by (20,0).
bool MoveBlockTo(cad::ObjectId block, const cad::Point3d& point) {
  cad::ObjectPointer<cad::BlockReference> ref(block, cad::OpenMode::kForWrite);
  if (block.isNull() || !ref) return false;
  return ref->transformBy(cad::Matrix3d::translation(point - ref->position())) == cad::eOk;
}

// Only the block's own name is raised to capitals, so name and second must be passed in capitals
// to match. The first hit in list order wins, and an empty name finds nothing even when second is
// given.
cad::ObjectId FindBlockByName(const std::vector<cad::ObjectId>& ids, const std::string& name,
                              const std::string* second) {
  if (name.empty()) return {};
  for (const cad::ObjectId& id : ids) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    if (!ref) continue;
    const std::string blockName = os::AsciiUpper(ref->blockName());
    if (blockName == name || (second && blockName == *second)) return id;
  }
  return {};
}

// Tags are compared without regard to ASCII case; the first match is returned.
cad::ObjectId FindAttributeByTag(cad::ObjectId block, const std::string& tag) {
  cad::ObjectPointer<cad::BlockReference> ref(block, cad::OpenMode::kForRead);
  if (block.isNull() || !ref) return {};
  for (const cad::ObjectId& id : ref->attributeIds()) {
    cad::ObjectPointer<cad::Attribute> attribute(id, cad::OpenMode::kForRead);
    if (attribute && os::AsciiUpper(attribute->tag()) == os::AsciiUpper(tag)) return id;
  }
  return {};
}

bool SetAttributeText(cad::ObjectId block, const std::string& tag, const std::string& text) {
  const cad::ObjectId id = FindAttributeByTag(block, tag);
  cad::ObjectPointer<cad::Attribute> attribute(id, cad::OpenMode::kForWrite);
  if (id.isNull() || !attribute) return false;
  attribute->setTextString(text);
  return true;
}

// Walks from the back so that erasing an element does not shift those still to be checked. Ids
// that cannot be opened stay in the list.
int KeepEntitiesOnLayer(std::vector<cad::ObjectId>& ids, cad::ObjectId layer) {
  for (size_t i = ids.size(); i-- > 0;) {
    cad::ObjectPointer<cad::Entity> entity(ids[i], cad::OpenMode::kForRead);
    if (entity && entity->layerId() != layer) ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return static_cast<int>(ids.size());
}

// Same backward walk as KeepEntitiesOnLayer; a null class removes nothing.
int KeepObjectsOfClass(std::vector<cad::ObjectId>& ids, const cad::RxClass* rxClass) {
  for (size_t i = ids.size(); i-- > 0;) {
    cad::ObjectPointer<cad::DbObject> object(ids[i], cad::OpenMode::kForRead);
    if (object && rxClass && !rxClass->isInstance(object.get()))
      ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return static_cast<int>(ids.size());
}

int FilterEntitiesOfClass(const std::vector<cad::ObjectId>& in, std::vector<cad::ObjectId>& out,
                          const cad::RxClass* rxClass) {
  // Clearing out would also empty in when both are the same vector, so that case is filtered in
  // place.
  if (&in == &out) return KeepObjectsOfClass(out, rxClass);
  out.clear();
  for (const cad::ObjectId& id : in) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    if (entity && rxClass && rxClass->isInstance(entity.get())) out.push_back(id);
  }
  return static_cast<int>(out.size());
}

// Hits are appended to out without clearing it, and the class filter then runs over the whole
// list, including ids the caller had put there.
int FindEntitiesAtPoint(const cad::Point3d& point, const std::vector<cad::ObjectId>& ids,
                        std::vector<cad::ObjectId>& out, const cad::RxClass* rxClass, bool endsOnly,
                        const cad::Tolerance& tolerance) {
  for (const cad::ObjectId& id : ids) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    if (entity && touchesPoint(*entity.get(), point, endsOnly, tolerance)) out.push_back(id);
  }
  if (rxClass) KeepObjectsOfClass(out, rxClass);
  return static_cast<int>(out.size());
}

// Only a unique hit counts: where two lines meet at the point, the result is null, just as for no
// hit.
cad::ObjectId FindEntityAtPoint(const cad::Point3d& point, const std::vector<cad::ObjectId>& ids,
                                const cad::RxClass* rxClass, bool endsOnly, const cad::Tolerance& tolerance) {
  std::vector<cad::ObjectId> found;
  return FindEntitiesAtPoint(point, ids, found, rxClass, endsOnly, tolerance) == 1 ? found.front()
                                                                                   : cad::ObjectId();
}
