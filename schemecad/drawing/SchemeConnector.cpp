// The connection layer's object: settings, pipe-type tables and caches, connection points and the
// searches over them, connection marks, connection boxes and manifold variants.
#include "SchemeConnector.h"

#include "DrawContext.h"
#include "DrawingFiles.h"
#include "LineSeg.h"
#include "MarvekVars.h"
#include "SchemeDrawingUtils.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "sketchport/Sketchport.h"

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

// Cleared by Reset, because its id belongs to the drawing being left.
cad::ObjectId SchemeConnector::LastInsertedTee;

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool connectorStartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The closest point of a straight piece to p.
cad::Point3d connectorClosestOnPiece(const cad::Point3d& a, const cad::Point3d& b, const cad::Point3d& p) {
  const cad::Vector3d d = b - a;
  const double len2 = d.dotProduct(d);
  // A piece without length would divide by zero below; its start point stands for it.
  if (len2 <= 0) return a;
  // Clamping keeps the result on the piece: for (0,0) to (10,0) and p = (14,3), t is 1.4, becomes
  // 1 and gives the end (10,0).
  const double t = std::clamp((p - a).dotProduct(d) / len2, 0.0, 1.0);
  return a + d * t;
}

// The straight pieces of a line, a lightweight polyline (bulges ignored) or a 3D polyline.
bool connectorPieces(cad::ObjectId id, std::vector<std::pair<cad::Point3d, cad::Point3d>>& pieces) {
  // Returns true for a supported entity even if it yields no piece, so callers must also handle an
  // empty list. Pieces are appended; the list is not emptied here.
  cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
  if (!entity) return false;
  if (auto* line = dynamic_cast<cad::Line*>(entity.get())) {
    pieces.emplace_back(line->startPoint(), line->endPoint());
    return true;
  }
  if (auto* pline = dynamic_cast<cad::Polyline*>(entity.get())) {
    // Written as i + 1 < count because the count is unsigned: count - 1 would wrap around for a
    // polyline without vertices.
    for (unsigned i = 0; i + 1 < pline->numVerts(); ++i) {
      cad::Point3d p, q;
      pline->getPointAt(i, p);
      pline->getPointAt(i + 1, q);
      pieces.emplace_back(p, q);
    }
    return true;
  }
  if (auto* pline3d = dynamic_cast<cad::Polyline3d*>(entity.get())) {
    std::vector<cad::Point3d> points;
    for (cad::ObjectId vertex : pline3d->vertexIds()) {
      cad::Point3d p;
      if (pline3d->vertexPosition(vertex, p) == cad::eOk) points.push_back(p);
    }
    for (size_t i = 0; i + 1 < points.size(); ++i) pieces.emplace_back(points[i], points[i + 1]);
    return true;
  }
  return false;
}

}  // namespace

SchemeConnector* SchemeConnector::Instance() {
  static SchemeConnector connector;
  return &connector;
}

SchemeConnector::SchemeConnector() {
  // The values are bits that can be combined: XL = 3 covers VL and RL, and XW = 127 covers all
  // bits from 1 to 64. ZK and ZW share 32, so a code cannot be recovered from its type.
  codes_ = {{"VL", 1},   {"RL", 2},   {"XL", 3},    {"KW", 8},    {"WW", 16},
            {"XW", 127}, {"ZK", 32},  {"ZW", 32},   {"MW", 64},   {"SW", 128},
            {"RW", 256}, {"SO", 512}, {"DL", 2048}, {"LU", 4096}, {"G_", 8192}};
}

void SchemeConnector::Reset() {
  // A drawing without these settings has the defaults, not the values of the drawing before.
  drawingType_ = 1;
  unit_ = 1.0;
  double fitScale = 20.0;
  // Without the variable store the defaults set above remain in force.
  if (MARVEKVARS* vars = getMarvekVars()) {
    vars->getInt("MCDB_ZEICHNUNGSTYP", &drawingType_, kVarsDrawingFirst);
    vars->getDouble("ZEICHNUNGSEINHEIT", &unit_, kVarsDrawingFirst);
    vars->getDouble("FITSCALE", &fitScale, kVarsDrawingFirst);
  }
  // Needs both settings, so it follows the reads; the defaults give 20.0 * 1.0 = 20.
  boxScale_ = fitScale * unit_;
  blockTypes_.clear();
  attributeTypes_.clear();
  boxes_.clear();
  marks_.clear();
  // Both indexes take their tolerance from the unit, so they must be cleared after it has been
  // read.
  lineEnds_.Clear(unit_);
  attributePositions_.Clear(unit_);
  blockNames_.clear();
  lineOrder_.clear();
  LastInsertedTee = {};
}

std::string SchemeConnector::FittingsFolder() {
  // Plain concatenation: the symbol folder has to end with its own separator.
  return drawContext().symbolFolder + "Fittings/";
}

// Exact, case-sensitive comparison; 0 means that the code is unknown.
int SchemeConnector::PipeTypeOfCode(const std::string& code) const {
  for (const auto& [key, type] : codes_)
    if (key == code) return type;
  return 0;
}

std::string SchemeConnector::MediumKeyOfType(int type) const {
  // The medium keys' values are distinct: one key per type.
  return PipeTypeTable::Instance().NameOf(type);
}

// Derives the type from the tag's first two letters, or for tags starting with P from the
// attribute's text. 0 means that the attribute is no connection point.
int SchemeConnector::ClassifyAttribute(const cad::Attribute& attribute) const {
  const std::string& tag = attribute.tag();
  // The exceptions come before the code lookup because they start like real codes: "VLT" would
  // otherwise count as VL and give 1. The length check also makes the later access to the first
  // characters valid.
  if (tag.size() <= 6) {
    if (tag.size() < 2) return 0;
    if (connectorStartsWith(tag, "SWP") || tag == "VLT" || tag == "RLT" || tag == "RLV_VE") return 0;
  }
  if (const int type = PipeTypeOfCode(tag.substr(0, 2))) return type;
  if (tag[0] != 'P') return 0;
  const std::string& text = attribute.textString();
  // Too short a text names no medium, so the point is a plain through point.
  if (text.size() < 2) return ConnTypes::kThrough;
  const int type = PipeTypeOfCode(text.substr(0, 2));
  if (type == 0 || type == ConnTypes::kSupplyOrReturn) return ConnTypes::kThrough;
  // A through point with a known medium carries both: the text "KW" gives 8 + kThrough.
  return type + ConnTypes::kThrough;
}

// Combines the types of all attributes by OR, so a block with VL and RL points gives 1 | 2 = 3.
// The result is cached until Reset, and later changes to the attributes are not noticed before
// then.
int SchemeConnector::GetBlockPipeTypes(cad::ObjectId block) {
  if (auto it = blockTypes_.find(block); it != blockTypes_.end()) return it->second;
  cad::ObjectPointer<cad::BlockReference> ref(block, cad::OpenMode::kForRead);
  // A block that cannot be opened is not cached, so a later call tries again.
  if (!ref) return 0;
  int all = 0;
  for (cad::ObjectId id : ref->attributeIds()) {
    cad::ObjectPointer<cad::Attribute> attribute(id, cad::OpenMode::kForRead);
    if (!attribute) continue;
    const int type = ClassifyAttribute(*attribute.get());
    // Filled along the way so that GetConnectionPoints can skip the classification.
    attributeTypes_[id] = type;
    all |= type;
  }
  blockTypes_[block] = all;
  return all;
}

// Replaces the contents of out with the points that fit the mask. Returns -1 if the block cannot
// be opened, which differs from 0 for a block without a fitting point.
int SchemeConnector::GetConnectionPoints(cad::ObjectId block, int mask, bool allowThrough,
                                         ConnTypes::AttrList& out) {
  out.SetSize(0, 3);
  cad::ObjectPointer<cad::BlockReference> ref(block, cad::OpenMode::kForRead);
  if (!ref) return -1;
  for (cad::ObjectId id : ref->attributeIds()) {
    cad::ObjectPointer<cad::Attribute> attribute(id, cad::OpenMode::kForRead);
    if (!attribute) continue;
    const auto cached = attributeTypes_.find(id);
    const int type = cached != attributeTypes_.end() ? cached->second : ClassifyAttribute(*attribute.get());
    if (!IsPipeTypeCompatible(mask, type, allowThrough, true)) continue;
    const std::string& tag = attribute->tag();
    // The last field is 1 when the tag's third letter is A, as in "VLA", and 0 otherwise.
    out.Add({type, id, attribute->position(), tag.size() > 2 && tag[2] == 'A' ? 1 : 0});
  }
  return out.GetSize();
}

bool SchemeConnector::IsConnected(cad::ObjectId attribute) const {
  // Looked up with find, since an unmarked attribute has no entry and the query must not create
  // one.
  auto it = marks_.find(attribute);
  return it != marks_.end() && it->second != 0;
}

int SchemeConnector::CollectOpenPoints(cad::ObjectId symbol, int mask, bool allowThrough,
                                       ConnTypes::AttrList& out) {
  // A ring is served by cold and hot points, so its mask is replaced before the points are
  // compared.
  if (mask == ConnTypes::kRing) mask = ConnTypes::kCold | ConnTypes::kHot;
  out.SetSize(0, 3);
  ConnTypes::AttrList points;
  // Covers both the unreadable block (-1) and the block without fitting points (0).
  if (GetConnectionPoints(symbol, mask, allowThrough, points) <= 0) return 0;
  for (const ConnTypes::tAttrData& p : points) {
    // Once a point has a box, the box's open points stand in for it, even if the point itself is
    // marked. The records returned then carry the box's attribute ids, not the symbol's.
    if (const cad::ObjectId box = FindBox(p.Attribute); !box.isNull()) {
      ConnTypes::AttrList boxPoints;
      GetConnectionPoints(box, mask, false, boxPoints);
      for (const ConnTypes::tAttrData& q : boxPoints)
        if (!IsConnected(q.Attribute)) out.Add(q);
    } else if (!IsConnected(p.Attribute)) {
      out.Add(p);
    }
  }
  return out.GetSize();
}

bool SchemeConnector::FindClosestPair(const ConnTypes::AttrList& a, const ConnTypes::AttrList& b, int& ia,
                                      int& ib) {
  // Both indices stay -1 if either list is empty. Among equal distances the first pair found wins,
  // because only a smaller distance replaces it.
  ia = ib = -1;
  double best = std::numeric_limits<double>::max();
  for (int i = 0; i < a.GetSize(); ++i)
    for (int j = 0; j < b.GetSize(); ++j)
      if (const double d = a[i].Point.distanceTo(b[j].Point); d < best) best = d, ia = i, ib = j;
  return ia >= 0;
}

int SchemeConnector::FindNearestRecord(const ConnTypes::AttrList& list, const cad::Point3d& point) {
  // Gives 0 for a single record and -1 for an empty list, without measuring a distance.
  if (list.GetSize() <= 1) return list.GetSize() - 1;
  int best = 0;
  for (int i = 1; i < list.GetSize(); ++i)
    if (list[i].Point.distanceTo(point) < list[best].Point.distanceTo(point)) best = i;
  return best;
}

// Measures each record against each straight piece of the curve. index and closest describe the
// same best match; closest is left untouched when the result is false.
bool SchemeConnector::FindNearestToCurve(const ConnTypes::AttrList& list, cad::ObjectId curve, int& index,
                                         cad::Point3d& closest) {
  index = -1;
  std::vector<std::pair<cad::Point3d, cad::Point3d>> pieces;
  if (!connectorPieces(curve, pieces) || pieces.empty()) return false;
  double best = std::numeric_limits<double>::max();
  for (int i = 0; i < list.GetSize(); ++i) {
    for (const auto& [a, b] : pieces) {
      const cad::Point3d c = connectorClosestOnPiece(a, b, list[i].Point);
      if (const double d = c.distanceTo(list[i].Point); d < best) best = d, index = i, closest = c;
    }
  }
  return index >= 0;
}

int SchemeConnector::FindRecordByTag(const ConnTypes::AttrList& list, const std::string& tag) {
  for (int i = 0; i < list.GetSize(); ++i) {
    cad::ObjectPointer<cad::Attribute> attribute(list[i].Attribute, cad::OpenMode::kForRead);
    // Tags are compared without regard to case; attributes that cannot be opened are passed over.
    if (attribute && strcasecmp(attribute->tag().c_str(), tag.c_str()) == 0) return i;
  }
  return -1;
}

bool SchemeConnector::FindSegmentNear(cad::ObjectId entity, const cad::Point3d& point, CLineSeg& segment) {
  std::vector<std::pair<cad::Point3d, cad::Point3d>> pieces;
  if (!connectorPieces(entity, pieces)) return false;
  double best = std::numeric_limits<double>::max();
  bool found = false;
  for (const auto& [a, b] : pieces) {
    // A piece without length has no direction and would make a useless segment.
    if (a.distanceTo(b) < 1e-10) continue;
    const double d = connectorClosestOnPiece(a, b, point).distanceTo(point);
    if (d < best) {
      best = d, found = true;
      segment = CLineSeg(a, b);
      // The point lies on this piece, so nothing can be nearer. At a shared vertex the earlier
      // piece therefore wins.
      if (d < 1e-10) break;
    }
  }
  return found;
}

cad::ObjectId SchemeConnector::GetEntityLayer(cad::ObjectId entity, cad::ObjectId defaultLayer) {
  cad::ObjectPointer<cad::Entity> e(entity, cad::OpenMode::kForRead);
  return e ? e->layerId() : defaultLayer;
}

// Manifolds and boxes.

bool SchemeConnector::IsManifoldName(const std::string& name) {
  // This first letter must be a capital V, while the prefixes below ignore case: "Vdv_03" passes,
  // "vdv_03" does not.
  if (name.empty() || name[0] != 'V') return false;
  for (const char* prefix : {"VV_", "V3_", "VDV_", "VDVH_"})
    if (strncasecmp(name.c_str(), prefix, std::strlen(prefix)) == 0) return true;
  return false;
}

bool SchemeConnector::IsManifold(cad::ObjectId block) {
  cad::ObjectPointer<cad::BlockReference> ref(block, cad::OpenMode::kForRead);
  return ref && IsManifoldName(ref->blockName());
}

// Swaps the block for the variant with extra more outlets, at the same place, scale, rotation and
// layer. On success the caller's id is replaced, and ids of the old block's attributes no longer
// apply.
bool SchemeConnector::ExtendManifold(cad::ObjectId& block, int extra) {
  if (extra <= 0) return false;
  cad::ObjectPointer<cad::BlockReference> ref(block, cad::OpenMode::kForWrite);
  if (!ref) return false;
  const std::string name = ref->blockName();
  const size_t underscore = name.find('_');
  if (underscore == std::string::npos) return false;
  // The prefix reaches one character past the underscore and the rest is the count: "VV_K09"
  // splits into "VV_K" and 9, and one more outlet gives "VV_K10.dwg".
  const std::string prefix = name.substr(0, std::min(name.size(), underscore + 2));
  const int count = std::atoi(name.c_str() + prefix.size());
  char file[512];
  std::snprintf(file, sizeof file, "%s%02d.dwg", prefix.c_str(), count + extra);
  // Everything the replacement needs is copied out before the reference is closed.
  const cad::Point3d at = ref->position();
  const cad::Vector3d scale = ref->scaleFactors();
  const cad::Vector3d normal = ref->normal();
  const double rotation = ref->rotation();
  const cad::ObjectId layer = ref->layerId();
  ref.close();
  cad::ObjectId replacement;
  insertBlockFromFile(replacement, FittingsFolder() + file, layer, {at.x, at.y, at.z}, rotation,
                      {scale.x, scale.y, scale.z}, {normal.x, normal.y, normal.z}, "*Model_Space", nullptr);
  // The old block is deleted only once the new one exists, so a failed insertion leaves the
  // drawing and the caller's id unchanged.
  if (replacement.isNull()) return false;
  ElementLoeschen(block);
  block = replacement;
  return true;
}

// Marks hang on attribute ids, and the larger variant brings new ones. The positions of the used
// points are therefore noted before the swap, and the new points at the same positions are marked
// afterwards. This relies on the variants keeping their existing outlets in place.
bool SchemeConnector::AddManifoldOutlet(cad::ObjectId& block) {
  ConnTypes::AttrList points;
  GetConnectionPoints(block, ConnTypes::kAnyWater, true, points);
  std::vector<cad::Point3d> used;
  for (const ConnTypes::tAttrData& p : points)
    if (IsConnected(p.Attribute)) used.push_back(p.Point);
  if (!ExtendManifold(block, 1)) return false;
  GetConnectionPoints(block, ConnTypes::kAnyWater, true, points);
  for (const ConnTypes::tAttrData& p : points)
    for (const cad::Point3d& u : used)
      if (p.Point.isEqualTo(u)) MarkConnected(p.Attribute);
  return true;
}

cad::ObjectId SchemeConnector::FindBox(cad::ObjectId attribute) const {
  auto it = boxes_.find(attribute);
  return it != boxes_.end() ? it->second : cad::ObjectId();
}

// Keeps one box per attribute: if there is one already, it is returned and point, rotation and
// layer are ignored.
cad::ObjectId SchemeConnector::GetBox(cad::ObjectId attribute, const cad::Point3d& point, double rotation,
                                      cad::ObjectId layer) {
  if (const cad::ObjectId box = FindBox(attribute); !box.isNull()) return box;
  const cad::ObjectId box = InsertBox(point, rotation, boxScale_, layer);
  // A failed insertion is not recorded, so the next call can try again.
  if (!box.isNull()) boxes_[attribute] = box;
  return box;
}

cad::ObjectId SchemeConnector::InsertBox(const cad::Point3d& point, double rotation, double scaleBase,
                                         cad::ObjectId layer) {
  // A scale base of 26.25 gives the block its drawn size; the default base of 20 gives about
  // 0.762.
  const double s = scaleBase / 26.25;
  cad::ObjectId box;
  insertBlockFromFile(box, FittingsFolder() + "Dose.dwg", layer, {point.x, point.y, point.z}, 0, {s, s, s},
                      {0, 0, 1}, "*Model_Space", nullptr);
  // Inserted unrotated and turned afterwards, so that the TYP attribute keeps its place.
  if (!box.isNull() && rotation != 0) RotateBlockKeepingType(box, rotation, point);
  return box;
}

// The angle is the final rotation, not an increment. Only the attributes are moved about the
// centre, while the block keeps its insertion point, so the centre should be that point, as
// InsertBox passes it.
bool SchemeConnector::RotateBlockKeepingType(cad::ObjectId block, double angle, const cad::Point3d& centre) {
  cad::ObjectPointer<cad::BlockReference> ref(block, cad::OpenMode::kForWrite);
  if (!ref) return false;
  // Must be taken before the new rotation is set. From 0 to a quarter turn about (0,0), an
  // attribute at (10,0) moves to (0,10).
  const double delta = angle - ref->rotation();
  const double c = std::cos(delta), s = std::sin(delta);
  const auto turn = [&](const cad::Point3d& p) {
    const double dx = p.x - centre.x, dy = p.y - centre.y;
    return cad::Point3d(centre.x + dx * c - dy * s, centre.y + dx * s + dy * c, p.z);
  };
  for (cad::ObjectId id : ref->attributeIds()) {
    cad::ObjectPointer<cad::Attribute> attribute(id, cad::OpenMode::kForWrite);
    if (!attribute || attribute->tag() == "TYP") continue;
    attribute->setPosition(turn(attribute->position()));
    // An aligned attribute is placed by its alignment point, so that point has to turn as well.
    if (attribute->horizontalMode() != 0) attribute->setAlignmentPoint(turn(attribute->alignmentPoint()));
  }
  ref->setRotation(angle);
  return true;
}
