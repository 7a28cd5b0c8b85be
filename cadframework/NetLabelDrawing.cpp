/*
 * Measures drawing entities, and inserts and moves label blocks. netLabelExtents and
 * netLabelBlockExtents call each other to walk through nested blocks, each level mapping the boxes
 * of its parts into the coordinates of its owner. entityBoxes builds on these extents but splits
 * polylines into straight pieces. A label is inserted by block name, known from then on by its
 * handle, and moved together with its attributes. The functions keep no state between calls.
 */
#include "NetLabelDrawing.h"

#include "DrawingFiles.h"
#include "EntityUtil.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <cmath>

namespace {

mvkBasePoint3d netLabelPoint(const cad::Point3d& p) {
  return {p.x, p.y, p.z};
}

// Texts are not laid out here: a character is taken as 0.8 of the height wide.
void netLabelTextExtents(const cad::Text& text, mvkBaseExtents& extents) {
  // Counts characters, not bytes, by skipping UTF-8 continuation bytes: "Größe" has 7 bytes but 5
  // characters, so at height 2.5 it is taken as 0.8 * 2.5 * 5 = 10 wide. Empty text adds no
  // points.
  size_t characters = 0;
  for (unsigned char c : text.textString())
    if ((c & 0xC0) != 0x80) ++characters;
  if (characters == 0) return;
  const double width = 0.8 * text.height() * static_cast<double>(characters);
  const int16_t mode = text.horizontalMode();
  const cad::Point3d anchor = mode == 0 ? text.position() : text.alignmentPoint();
  // Mode 0 runs to the right from the anchor, mode 2 ends at it, and other modes are treated as
  // centred on it.
  const double start = mode == 0 ? 0.0 : mode == 2 ? -width : -width / 2;
  // The four corners are turned about the anchor. After a quarter turn the corner 10 along and 2.5
  // up lies at (-2.5, 10) from it.
  const double c = std::cos(text.rotation()), s = std::sin(text.rotation());
  for (double dx : {start, start + width})
    for (double dy : {0.0, text.height()})
      extents.addPoint({anchor.x + dx * c - dy * s, anchor.y + dx * s + dy * c, anchor.z});
}

bool netLabelExtents(const cad::Entity& entity, mvkBaseExtents& extents, int depth);

void netLabelBlockExtents(const cad::BlockReference& ref, mvkBaseExtents& extents, int depth) {
  const cad::Matrix3d transform = ref.blockTransform();
  // The limit ends the descent through nested blocks. At the limit a reference still counts with
  // its own attributes.
  if (depth < 8) {
    cad::ObjectPointer<cad::BlockTableRecord> block(ref.blockTableRecord(), cad::OpenMode::kForRead);
    if (block) {
      for (cad::ObjectId id : block->entityIds()) {
        cad::ObjectPointer<cad::Entity> part(id, cad::OpenMode::kForRead);
        // An attribute definition is only the pattern in the block; the text shown belongs to the
        // reference's attributes, measured below.
        if (!part || dynamic_cast<const cad::AttributeDefinition*>(part.get())) continue;
        mvkBaseExtents local;
        if (!netLabelExtents(*part.get(), local, depth + 1)) continue;
        // All eight corners are transformed because a rotation changes which of them lies
        // outermost. A 10 by 2 box turned by 45 degrees gives about 8.5 by 8.5, which can be more
        // than the part itself covers.
        const mvkBasePoint3d lo = local.minPoint(), hi = local.maxPoint();
        for (double x : {lo.x, hi.x})
          for (double y : {lo.y, hi.y})
            for (double z : {lo.z, hi.z})
              extents.addPoint(netLabelPoint(transform.transform(cad::Point3d(x, y, z))));
      }
    }
  }
  // Attributes have their coordinates in the space of the reference, so they are added without the
  // block transform.
  for (cad::ObjectId id : ref.attributeIds()) {
    cad::ObjectPointer<cad::Attribute> attribute(id, cad::OpenMode::kForRead);
    if (attribute && !attribute->isInvisible()) netLabelTextExtents(*attribute.get(), extents);
  }
}

// Returns false for a type not handled here and for an entity without points: the box then stays
// empty, with its minimum above its maximum, which the last comparison detects. Polylines count by
// their vertices alone.
bool netLabelExtents(const cad::Entity& entity, mvkBaseExtents& extents, int depth) {
  extents.setEmpty();
  if (auto* line = dynamic_cast<const cad::Line*>(&entity)) {
    extents.addPoint(netLabelPoint(line->startPoint()));
    extents.addPoint(netLabelPoint(line->endPoint()));
  } else if (auto* light = dynamic_cast<const cad::Polyline*>(&entity)) {
    for (unsigned i = 0; i < light->numVerts(); ++i) {
      cad::Point3d p;
      if (light->getPointAt(i, p) == cad::eOk) extents.addPoint(netLabelPoint(p));
    }
  } else if (auto* heavy = dynamic_cast<const cad::PolylineWithVertices*>(&entity)) {
    for (cad::ObjectId vertex : heavy->vertexIds()) {
      cad::Point3d p;
      if (heavy->vertexPosition(vertex, p) == cad::eOk) extents.addPoint(netLabelPoint(p));
    }
  } else if (auto* circle = dynamic_cast<const cad::Circle*>(&entity)) {
    const cad::Point3d c = circle->center();
    const double r = circle->radius();
    extents.addPoint({c.x - r, c.y - r, c.z});
    extents.addPoint({c.x + r, c.y + r, c.z});
  } else if (auto* text = dynamic_cast<const cad::Text*>(&entity)) {
    netLabelTextExtents(*text, extents);
  } else if (auto* ref = dynamic_cast<const cad::BlockReference*>(&entity)) {
    netLabelBlockExtents(*ref, extents, depth);
  }
  const mvkBasePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
  return lo.x <= hi.x && lo.y <= hi.y;
}

// A polyline gives one box per piece, so that the space it encloses stays free. An angle through
// (0,0), (100,0) and (100,80) gives two flat boxes instead of one of 100 by 80.
void netLabelBoxes(const cad::Entity& entity, std::vector<mvkBaseExtents>& boxes) {
  std::vector<mvkBasePoint3d> vertices;
  if (auto* light = dynamic_cast<const cad::Polyline*>(&entity)) {
    for (unsigned i = 0; i < light->numVerts(); ++i) {
      cad::Point3d p;
      if (light->getPointAt(i, p) == cad::eOk) vertices.push_back(netLabelPoint(p));
    }
    // The first vertex is repeated for the closing piece; with two vertices that would only double
    // the one piece.
    if (light->isClosed() && vertices.size() > 2) vertices.push_back(vertices.front());
  } else if (auto* heavy = dynamic_cast<const cad::PolylineWithVertices*>(&entity)) {
    for (cad::ObjectId vertex : heavy->vertexIds()) {
      cad::Point3d p;
      if (heavy->vertexPosition(vertex, p) == cad::eOk) vertices.push_back(netLabelPoint(p));
    }
    if (heavy->isClosed() && vertices.size() > 2) vertices.push_back(vertices.front());
  } else {
    mvkBaseExtents box;
    if (!netLabelExtents(entity, box, 0)) return;
    const mvkBasePoint3d lo = box.minPoint(), hi = box.maxPoint();
    if (std::hypot(hi.x - lo.x, hi.y - lo.y) <= 1e-10) return;  // points give nothing
    boxes.emplace_back(mvkBasePoint3d(lo.x, lo.y, 0), mvkBasePoint3d(hi.x, hi.y, 0));
    return;
  }
  for (size_t i = 1; i < vertices.size(); ++i) {
    mvkBaseExtents box;
    box.addPoint({vertices[i - 1].x, vertices[i - 1].y, 0});
    box.addPoint({vertices[i].x, vertices[i].y, 0});
    boxes.push_back(box);
  }
}

}  // namespace

namespace netlabel {

bool entityExtents(const cad::Entity& entity, mvkBaseExtents& extents) {
  return netLabelExtents(entity, extents, 0);
}

void entityBoxes(const cad::Entity& entity, std::vector<mvkBaseExtents>& boxes) {
  // The vector may already hold boxes of other entities; only those added by this call are
  // checked.
  const size_t first = boxes.size();
  netLabelBoxes(entity, boxes);
  // Coordinates beyond every number cannot be rastered: such boxes are left out.
  boxes.erase(std::remove_if(boxes.begin() + static_cast<std::ptrdiff_t>(first), boxes.end(),
                             [](const mvkBaseExtents& box) {
                               return !std::isfinite(box.minPoint().x) || !std::isfinite(box.minPoint().y) ||
                                      !std::isfinite(box.maxPoint().x) || !std::isfinite(box.maxPoint().y);
                             }),
              boxes.end());
}

bool hasBlock(const std::string& blockName) {
  cad::Database* db = cad::workingDatabase();
  if (!db || blockName.empty()) return false;
  cad::ObjectPointer<cad::SymbolTable> blocks(db->blockTableId(), cad::OpenMode::kForRead);
  return blocks && blocks->has(blockName);
}

std::string insertLabelBlock(const std::string& blockName, const mvkBasePoint3d& position, double rotation,
                             double scale, const mvkBasePoint3d& normal, const std::string& layer) {
  cad::Database* db = cad::workingDatabase();
  if (!db) return {};
  cad::ObjectId blockId, layerId;
  {
    cad::ObjectPointer<cad::SymbolTable> blocks(db->blockTableId(), cad::OpenMode::kForRead);
    if (!blocks || blocks->getAt(blockName, blockId) != cad::eOk) return {};
    cad::ObjectPointer<cad::SymbolTable> layers(db->layerTableId(), cad::OpenMode::kForRead);
    // An unknown layer falls back to the current one. If the layer table cannot be opened, layerId
    // stays null and layer 0 is used below.
    if (layers && layers->getAt(layer, layerId) != cad::eOk) layerId = db->clayer();
  }
  if (layerId.isNull()) layerId = db->layerZero();
  cad::ObjectId id;
  insertBlockReference(id, blockId, layerId, position, rotation, {scale, scale, scale}, normal,
                       "*Model_Space", nullptr);
  return id.isNull() ? std::string() : objectIdToHandle(id);
}

// offset is a distance, not a target; labelSegmentsLayout inserts at the origin, where the two are
// the same. Attributes hold their own points and do not follow the reference, so they are moved
// too.
void moveBlockReference(const std::string& handle, const mvkBasePoint3d& offset) {
  cad::ObjectPointer<cad::BlockReference> ref(handleToObjectId(handle), cad::OpenMode::kForWrite);
  if (!ref) return;
  const cad::Point3d p = ref->position();
  ref->setPosition({p.x + offset.x, p.y + offset.y, p.z + offset.z});
  for (cad::ObjectId id : ref->attributeIds()) {
    cad::ObjectPointer<cad::Attribute> attribute(id, cad::OpenMode::kForWrite);
    if (!attribute) continue;
    const cad::Point3d at = attribute->position();
    attribute->setPosition({at.x + offset.x, at.y + offset.y, at.z + offset.z});
    // Text with a mode other than 0 is placed by its alignment point, which has to move along with
    // the position.
    if (attribute->horizontalMode() != 0) {
      const cad::Point3d align = attribute->alignmentPoint();
      attribute->setAlignmentPoint({align.x + offset.x, align.y + offset.y, align.z + offset.z});
    }
  }
}

}  // namespace netlabel
