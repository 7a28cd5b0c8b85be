/*
 * Turns entities into plain data: chains of DXF groups, vertex lists, and a tree of extended data.
 * getEntityGeometryData takes the chain from appendEntityGeometry and puts extended data behind
 * it, while readEntityXDataTree turns the extended data into leaves through appendXDataLeaves.
 * Entities are opened for reading only, so the drawing is not changed. An entity that cannot be
 * opened gives null, or a count of 0 from getEntityVertices.
 */
#include "EntityData.h"

#include "EntityUtil.h"
#include "cad/Entities.h"
#include "sketchport/Sketchport.h"

#include <cstdio>
#include <cstring>

using namespace cad;

namespace {

// Writes the groups common to all supported types; each branch calls it before adding its own, so
// the id and the type name lead the chain.
void Common(RESBUFCLASS& rb, const Entity& e) {
  rb.Add(-1, e.objectId());
  rb.Add(0, e.dxfName());
  rb.Add(8, e.layer());
  rb.Add(5, handleStringFromObjId(e.objectId()));
  rb.Add(6, e.linetype());
  rb.Add(62, e.colorIndex());
}

std::string Printf(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

std::string Printf(const char* format, int v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

}  // namespace

ResBufPtr appendEntityGeometry(ObjectId id) {
  ObjectPointer<Entity> entity(id, OpenMode::kForRead);
  if (!entity) return nullptr;
  // The type name alone decides the static_cast in each branch, so a new branch must pair the name
  // with exactly the class that carries it.
  std::string type = entity->dxfName();
  RESBUFCLASS rb;
  if (type == "LINE") {
    auto* line = static_cast<Line*>(entity.get());
    Common(rb, *line);
    rb.Add(10, line->startPoint());
    rb.Add(11, line->endPoint());
    rb.Add(210, Point3d(line->normal().x, line->normal().y, line->normal().z));
  } else if (type == "INSERT") {
    auto* ref = static_cast<BlockReference*>(entity.get());
    Common(rb, *ref);
    rb.Add(2, getBlockname(ref));
    rb.Add(10, ref->position());
    rb.Add(41, ref->scaleFactors().x);
    rb.Add(42, ref->scaleFactors().y);
    rb.Add(43, ref->scaleFactors().z);
    rb.Add(50, ref->rotation());
    rb.Add(210, Point3d(ref->normal().x, ref->normal().y, ref->normal().z));
  } else if (type == "CIRCLE") {
    auto* circle = static_cast<Circle*>(entity.get());
    Common(rb, *circle);
    rb.Add(10, circle->center());
    rb.Add(40, circle->radius());
    rb.Add(210, Point3d(circle->normal().x, circle->normal().y, circle->normal().z));
  } else if (type == "LWPOLYLINE") {
    auto* pl = static_cast<Polyline*>(entity.get());
    Common(rb, *pl);
    rb.Add(90, static_cast<int64_t>(pl->numVerts()));
    rb.Add(70, 0);
    rb.Add(43, 0.0);
    rb.Add(38, pl->elevation());
    rb.Add(39, pl->thickness());
    // Each vertex adds the groups 10, 40, 41 and 42 in this order, so three vertices give twelve
    // groups. A reader can split them by the repeated 10, with group 90 above announcing how many
    // to expect. The bulge belongs to the segment that starts at the vertex and is 0 for a
    // straight one.
    for (unsigned i = 0; i < pl->numVerts(); ++i) {
      Point3d p;
      double bulge = 0;
      pl->getPointAt(i, p);
      pl->getBulgeAt(i, bulge);
      rb.Add(10, p);
      rb.Add(40, 0.0);
      rb.Add(41, 0.0);
      rb.Add(42, bulge);
    }
    rb.Add(210, Point3d(pl->normal().x, pl->normal().y, pl->normal().z));
  } else if (type == "POINT") {
    auto* point = static_cast<Point*>(entity.get());
    Common(rb, *point);
    rb.Add(10, point->position());
    rb.Add(210, Point3d(point->normal().x, point->normal().y, point->normal().z));
  } else {
    // A type without a branch gives null even though the entity was opened.
    return nullptr;
  }
  return rb.Detach();
}

ResBufPtr getEntityGeometryData(ObjectId id, const ResBuf* applications) {
  ObjectPointer<Entity> entity(id, OpenMode::kForRead);
  if (!entity) return nullptr;
  // Closed here because appendEntityGeometry opens the same id itself; the entity is opened again
  // below for its extended data.
  entity.close();
  RESBUFCLASS rb(appendEntityGeometry(id));
  bool marker = false;
  ObjectPointer<Entity> again(id, OpenMode::kForRead);
  for (const ResBuf* app = applications; app && again; app = app->next()) {
    const std::string& name = app->asText();
    // Entries of the application list that carry no name are skipped, not taken as the end of the
    // list.
    if (name.empty()) continue;
    ResBufPtr data = again->xData(name);
    if (!data) continue;
    // The -3 group announces extended data and may appear once. It is added only with the first
    // application that has data, so an entity without any gets no bare marker.
    if (!marker) rb.Append(newRb(-3)), marker = true;
    rb.Append(std::move(data));
  }
  return rb.Detach();
}

// A line gives its two ends, and both kinds of polyline give their vertices in order. Other entity
// types leave the list empty and return 0. Bulges are not considered, so an arc segment appears
// only through its end points.
int getEntityVertices(const std::string& handle, std::vector<mvkBasePoint3d>& points) {
  points.clear();
  ObjectPointer<Entity> entity(handleToObjectId(handle), OpenMode::kForRead);
  if (!entity) return 0;
  auto add = [&](const Point3d& p) { points.emplace_back(p.x, p.y, p.z); };
  if (auto* line = dynamic_cast<Line*>(entity.get())) {
    add(line->startPoint());
    add(line->endPoint());
  } else if (auto* lw = dynamic_cast<Polyline*>(entity.get())) {
    for (unsigned i = 0; i < lw->numVerts(); ++i) {
      Point3d p;
      if (lw->getPointAt(i, p) == eOk) add(p);
    }
  } else if (auto* pl = dynamic_cast<PolylineWithVertices*>(entity.get())) {
    for (ObjectId v : pl->vertexIds()) {
      Point3d p;
      // Erased or unreadable vertices are passed over, so the count can be lower than the number
      // of vertex ids.
      if (!v.isErased() && pl->vertexPosition(v, p) == eOk) add(p);
    }
  }
  return static_cast<int>(points.size());
}

void bytesToHex(std::string& out, int count, const uint8_t* bytes) {
  out.clear();
  // Two hex digits and the terminating zero; the bytes 0A and FF become "0AFF".
  char buf[3];
  for (int i = 0; i < count; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
    out += buf;
  }
}

// Adds one leaf per group in chain order, named after its group code, so the same name can occur
// several times under the node.
void appendXDataLeaves(const ResBuf* chain, CNode* node) {
  if (!node) return;
  for (const ResBuf* rb = chain; rb; rb = rb->next()) {
    char name[16];
    std::snprintf(name, sizeof name, "%d", rb->restype);
    switch (rb->restype) {
      case 1000:
      case 1001:
      case 1002:
      case 1005:
        node->AddLeaf(name, rb->asText().c_str());
        break;
      // The length goes in front of the hex digits: the two bytes 01 and AB become "2:01AB".
      case 1004: {
        const Bytes& bytes = rb->asBytes();
        std::string hex;
        bytesToHex(hex, static_cast<int>(bytes.size()), bytes.data());
        node->AddLeaf(name, (Printf("%i", static_cast<int>(bytes.size())) + ":" + hex).c_str(), true);
        break;
      }
      case 1011: {
        // The coordinates are joined by colons with six decimals each: (1, 2.5, 0) becomes
        // "1.000000:2.500000:0.000000".
        Point3d p = rb->asPoint();
        node->AddLeaf(name, (Printf("%f", p.x) + ":" + Printf("%f", p.y) + ":" + Printf("%f", p.z)).c_str(),
                      true);
        break;
      }
      case 1040:
        node->AddLeaf(name, Printf("%f", rb->asReal()).c_str(), true);
        break;
      case 1070:
      case 1071:
        node->AddLeaf(name, Printf("%i", static_cast<int>(rb->asInt())).c_str(), true);
        break;
      default:
        // A code without a case still gets its leaf, but with no value, so the tree shows that the
        // group was there.
        node->AddLeaf(name, nullptr);
        break;
    }
  }
}

std::unique_ptr<CNode> readEntityXDataTree(ObjectId id) {
  ObjectPointer<DbObject> object(id, OpenMode::kForRead);
  if (!object) return nullptr;
  ResBufPtr data = object->xData();
  // Null instead of an empty "xData" node lets the caller tell from the pointer alone whether
  // there is extended data.
  if (!data) return nullptr;
  auto node = std::make_unique<CNode>("xData");
  appendXDataLeaves(data.get(), node.get());
  return node;
}
