// Entities moved by a transformation, their properties taken from another entity, and polylines
// broken into their lines and arcs.

#include "cad/Entities.h"

#include "DxfIo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cad {

namespace {

double determinantOf(const Matrix3d& m) {
  return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
         m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
         m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

double scaleOf(const Matrix3d& m) {
  return m.transform(Vector3d::kXAxis).length();
}

Vector3d axisOfPlane(const Matrix3d& plane, int column) {
  return {plane(0, column), plane(1, column), plane(2, column)};
}

// The angle of a direction in the plane of a normal, from the plane's X axis.
double angleInPlane(const Vector3d& direction, const Vector3d& normal) {
  const Matrix3d plane = Matrix3d::planeToWorld(normal);
  return std::atan2(direction.dotProduct(axisOfPlane(plane, 1)), direction.dotProduct(axisOfPlane(plane, 0)));
}

Vector3d directionInPlane(double angle, const Vector3d& normal) {
  const Matrix3d plane = Matrix3d::planeToWorld(normal);
  return axisOfPlane(plane, 0) * std::cos(angle) + axisOfPlane(plane, 1) * std::sin(angle);
}

Point3d toPlane(const Point3d& world, const Vector3d& normal) {
  return worldToPlane(world, normal);
}

Point3d fromPlane(const Point3d& p, const Vector3d& normal) {
  return planeToWorld(p, normal);
}

// The normal after the transformation; a mirror reverses the sense of turning about it.
Vector3d transformedNormal(const Matrix3d& m, const Vector3d& normal) {
  return m.transform(normal).normal();
}

// The arc of a polyline segment from a to b (plane coordinates) with its bulge (the tangent of a
// quarter of its sweep, positive counter-clockwise); arcs run counter-clockwise, so a clockwise segment
// gives the arc from b to a.
std::unique_ptr<Arc> bulgeArc(const Point2d& a, const Point2d& b, double bulge, double elevation,
                              const Vector3d& normal) {
  const double chord = std::hypot(b.x - a.x, b.y - a.y);
  const double sweep = 4 * std::atan(bulge);
  const double radius = chord / (2 * std::sin(std::abs(sweep) / 2));
  // The centre lies on the chord's perpendicular, to the left of a->b for a counter-clockwise sweep
  // below half a turn.
  const double toCentre = chord / 2 / std::tan(sweep / 2);
  const double cx = (a.x + b.x) / 2 - (b.y - a.y) / chord * toCentre;
  const double cy = (a.y + b.y) / 2 + (b.x - a.x) / chord * toCentre;
  double start = std::atan2(a.y - cy, a.x - cx), end = std::atan2(b.y - cy, b.x - cx);
  if (bulge < 0) std::swap(start, end);
  auto arc = std::make_unique<Arc>(fromPlane(Point3d(cx, cy, elevation), normal), radius, start, end);
  arc->setNormal(normal);
  return arc;
}

void appendSegment(std::vector<std::unique_ptr<Entity>>& pieces, const Point2d& a, const Point2d& b,
                   double bulge, double elevation, const Vector3d& normal, const Entity& from) {
  if (a == b) return;
  std::unique_ptr<Entity> piece;
  if (bulge == 0)
    piece = std::make_unique<Line>(fromPlane(Point3d(a.x, a.y, elevation), normal),
                                   fromPlane(Point3d(b.x, b.y, elevation), normal));
  else
    piece = bulgeArc(a, b, bulge, elevation, normal);
  piece->setPropertiesFrom(from);
  pieces.push_back(std::move(piece));
}

}  // namespace

void Entity::setPropertiesFrom(const Entity& other) {
  layer_ = other.layer_;
  color_ = other.color_;
  linetype_ = other.linetype_;
  lineWeight_ = other.lineWeight_;
  visible_ = other.visible_;
}

Status Entity::transformBy(const Matrix3d&) {
  return eInvalidInput;
}

Status Line::transformBy(const Matrix3d& m) {
  start_ = m.transform(start_);
  end_ = m.transform(end_);
  normal_ = transformedNormal(m, normal_);
  return eOk;
}

Status Circle::transformBy(const Matrix3d& m) {
  center_ = m.transform(center_);
  radius_ *= scaleOf(m);
  normal_ = transformedNormal(m, normal_);
  return eOk;
}

Status Arc::transformBy(const Matrix3d& m) {
  const Point3d startPoint = center_ + directionInPlane(start_, normal_) * radius_;
  const Point3d endPoint = center_ + directionInPlane(end_, normal_) * radius_;
  const bool mirrored = determinantOf(m) < 0;
  Circle::transformBy(m);
  const Point3d s = m.transform(startPoint), e = m.transform(endPoint);
  start_ = angleInPlane(s - center_, normal_);
  end_ = angleInPlane(e - center_, normal_);
  if (mirrored) std::swap(start_, end_);
  return eOk;
}

Status Ellipse::transformBy(const Matrix3d& m) {
  center_ = m.transform(center_);
  major_ = m.transform(major_);
  normal_ = transformedNormal(m, normal_);
  if (determinantOf(m) < 0) {
    // The minor axis turned over: the parameters run the other way.
    const double start = start_;
    start_ = -end_;
    end_ = -start;
  }
  return eOk;
}

Status MText::transformBy(const Matrix3d& m) {
  const Vector3d direction = m.transform(directionInPlane(rotation_, normal_));
  location_ = m.transform(location_);
  height_ *= scaleOf(m);
  width_ *= scaleOf(m);
  normal_ = transformedNormal(m, normal_);
  rotation_ = angleInPlane(direction, normal_);
  return eOk;
}

Status Spline::transformBy(const Matrix3d& m) {
  for (Point3d& p : points_) p = m.transform(p);
  return eOk;
}

Status Point::transformBy(const Matrix3d& m) {
  position_ = m.transform(position_);
  normal_ = transformedNormal(m, normal_);
  return eOk;
}

Status Text::transformBy(const Matrix3d& m) {
  const Vector3d direction = m.transform(directionInPlane(rotation_, normal_));
  position_ = m.transform(position_);
  align_ = m.transform(align_);
  height_ *= scaleOf(m);
  normal_ = transformedNormal(m, normal_);
  rotation_ = angleInPlane(direction, normal_);
  return eOk;
}

Status Solid::transformBy(const Matrix3d& m) {
  for (Point3d& p : points_) p = m.transform(p);
  normal_ = transformedNormal(m, normal_);
  return eOk;
}

Status Face::transformBy(const Matrix3d& m) {
  for (Point3d& p : points_) p = m.transform(p);
  return eOk;
}

Status Polyline::transformBy(const Matrix3d& m) {
  const Vector3d normal = transformedNormal(m, normal_);
  const bool mirrored = determinantOf(m) < 0;
  const double scale = scaleOf(m);
  for (Vertex& v : vertices_) {
    const Point3d world = m.transform(fromPlane(Point3d(v.point.x, v.point.y, elevation_), normal_));
    const Point3d plane = toPlane(world, normal);
    v.point = {plane.x, plane.y};
    elevation_ = plane.z;
    v.startWidth *= scale;
    v.endWidth *= scale;
    if (mirrored) v.bulge = -v.bulge;
  }
  if (vertices_.empty()) elevation_ = toPlane(m.transform(fromPlane({0, 0, elevation_}, normal_)), normal).z;
  constWidth_ *= scale;
  normal_ = normal;
  return eOk;
}

namespace {
// Plane coordinates held as text: a group of the x (10, 11) and the next group of its y (20, 21).
template <typename Map>
void MapHeldPoints(std::vector<Hatch::Group>& groups, size_t from, size_t to, Map&& map) {
  for (size_t i = from; i + 1 < to; ++i) {
    Hatch::Group& x = groups[i];
    Hatch::Group& y = groups[i + 1];
    if ((x.code != 10 && x.code != 11) || y.code != x.code + 10) continue;
    double px = 0, py = 0;
    if (!parseReal(x.value, px) || !parseReal(y.value, py)) continue;
    const Point2d q = map(Point2d{px, py});
    x.value = formatReal(q.x);
    y.value = formatReal(q.y);
    ++i;
  }
}
}  // namespace

Status Hatch::transformBy(const Matrix3d& m) {
  // Loops of edges are held as read: only line edges (72 = 1) can be mapped point by point.
  for (const Loop& loop : loops_)
    if (!(loop.type & kPolylineLoop))
      for (const Group& g : loop.groups)
        if (int64_t edge = 0; g.code == 72 && (!parseInt(g.value, edge) || edge != 1)) return eInvalidInput;
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  const Vector3d normal = transformedNormal(m, normal_);
  const bool mirrored = determinantOf(m) < 0;
  auto map = [&](const Point2d& p) {
    const Point3d plane = toPlane(m.transform(fromPlane(Point3d(p.x, p.y, elevation_), normal_)), normal);
    return Point2d{plane.x, plane.y};
  };
  for (Loop& loop : loops_) {
    if (loop.type & kPolylineLoop) {
      for (Point2d& v : loop.vertices) v = map(v);
      if (mirrored)
        for (double& b : loop.bulges) b = -b;
    } else {
      MapHeldPoints(loop.groups, 0, loop.groups.size(), map);
    }
  }
  // The seed points follow their count (98).
  const auto seeds = std::find_if(tail_.begin(), tail_.end(), [](const Group& g) { return g.code == 98; });
  MapHeldPoints(tail_, static_cast<size_t>(seeds - tail_.begin()), tail_.size(), map);
  elevation_ = toPlane(m.transform(fromPlane({0, 0, elevation_}, normal_)), normal).z;
  normal_ = normal;
  return eOk;
}

Status Polyline::explode(std::vector<std::unique_ptr<Entity>>& pieces) const {
  const size_t n = vertices_.size();
  const size_t segments = isClosed() ? n : (n > 0 ? n - 1 : 0);
  for (size_t i = 0; i < segments; ++i)
    appendSegment(pieces, vertices_[i].point, vertices_[(i + 1) % n].point, vertices_[i].bulge, elevation_,
                  normal_, *this);
  return eOk;
}

Status PolylineVertex::transformBy(const Matrix3d& m) {
  position_ = m.transform(position_);
  if (determinantOf(m) < 0) bulge_ = -bulge_;
  return eOk;
}

Status PolyFaceMeshVertex::transformBy(const Matrix3d& m) {
  position_ = m.transform(position_);
  return eOk;
}

Status PolyFaceMesh::transformBy(const Matrix3d& m) {
  for (ObjectId id : vertices_) {
    ObjectSlot* s = id.slot();
    if (auto* v = s && s->object ? dynamic_cast<PolyFaceMeshVertex*>(s->object.get()) : nullptr)
      v->transformBy(m);
  }
  return eOk;
}

Status PolylineWithVertices::transformBy(const Matrix3d& m) {
  const Vector3d normal = transformedNormal(m, normal_);
  for (ObjectId id : vertices_) {
    ObjectSlot* s = id.slot();
    auto* v = s && s->object ? dynamic_cast<PolylineVertex*>(s->object.get()) : nullptr;
    if (!v) continue;
    if (is3d()) {
      v->transformBy(m);
      continue;
    }
    Point3d p = v->position();
    p.z = elevation_;
    const Point3d plane = toPlane(m.transform(fromPlane(p, normal_)), normal);
    v->setPosition({plane.x, plane.y, 0});
    if (determinantOf(m) < 0) v->setBulge(-v->bulge());
    elevation_ = plane.z;
  }
  normal_ = normal;
  return eOk;
}

Status PolylineWithVertices::explode(std::vector<std::unique_ptr<Entity>>& pieces) const {
  std::vector<std::pair<Point3d, double>> points;  // plane coordinates for 2D, world for 3D
  for (ObjectId id : vertices_) {
    ObjectSlot* s = id.slot();
    auto* v = s && s->object ? dynamic_cast<PolylineVertex*>(s->object.get()) : nullptr;
    if (v && !id.isErased()) points.emplace_back(v->position(), is3d() ? 0 : v->bulge());
  }
  const size_t n = points.size();
  const size_t segments = isClosed() ? n : (n > 0 ? n - 1 : 0);
  for (size_t i = 0; i < segments; ++i) {
    const auto& [a, bulge] = points[i];
    const Point3d& b = points[(i + 1) % n].first;
    if (is3d()) {
      if (a == b) continue;
      auto line = std::make_unique<Line>(a, b);
      line->setPropertiesFrom(*this);
      pieces.push_back(std::move(line));
    } else {
      appendSegment(pieces, {a.x, a.y}, {b.x, b.y}, bulge, elevation_, normal_, *this);
    }
  }
  return eOk;
}

Status BlockReference::transformBy(const Matrix3d& m) {
  Vector3d direction = m.transform(directionInPlane(rotation_, normal_));
  const double scale = scaleOf(m);
  const bool mirrored = determinantOf(m) < 0;
  // A mirror is kept as a negated x scale: the block's x axis then points against the mapped one.
  if (mirrored) direction = direction * -1.0;
  position_ = m.transform(position_);
  normal_ = transformedNormal(m, normal_);
  rotation_ = angleInPlane(direction, normal_);
  scale_ = scale_ * scale;
  if (mirrored) scale_.x = -scale_.x;
  for (ObjectId id : attributes_) {
    ObjectSlot* s = id.slot();
    if (auto* attribute = s && s->object ? dynamic_cast<Attribute*>(s->object.get()) : nullptr)
      attribute->transformBy(m);
  }
  return eOk;
}

}  // namespace cad
