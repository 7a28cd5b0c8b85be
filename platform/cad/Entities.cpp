/*
 * Implements the drawing entities: checked property setters, geometry queries, owned vertices,
 * faces and attributes, and their DXF form. On output Entity::dxfOutFields writes the common
 * groups and the subclass marker, then calls the class's dxfOutEntity. On input Entity::dxfInField
 * takes the common groups and passes the rest to dxfInEntity, whose result tells whether the group
 * was taken; dxfInEnd turns plane coordinates into world ones once the normal has been read.
 * Compound entities hold the ids of their parts and of a closing sequence end, and report both
 * through visitIds and ownedObjects.
 */
#include "cad/Entities.h"

#include "DxfIo.h"
#include "cad/Objects.h"
#include "gfx/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cad {

namespace {
// Angle fields are held in radians while the DXF angle groups 50 and 51 carry degrees: multiply on
// writing, divide on reading. A rotation of pi / 2 goes out as 90.
constexpr double kDeg = 180.0 / std::numbers::pi;

// Groups 10/20/30 (or another base code) into a point.
bool PointField(DxfIn& in, int code, int base, std::string_view v, Point3d& p) {
  // The comma operator stores the value and then yields true, which tells the caller that the
  // group was taken. One call sets one coordinate: with base 11, code 21 sets y and leaves x and z
  // as they were.
  if (code == base) return p.x = in.real(v), true;
  if (code == base + 10) return p.y = in.real(v), true;
  if (code == base + 20) return p.z = in.real(v), true;
  return false;
}
// Works on a copy of the current vector, so the two components this group does not carry survive.
// A normal is complete only after its third group; until then it mixes old and new components.
bool VectorField(DxfIn& in, int code, int base, std::string_view v, Vector3d& n) {
  Point3d p(n.x, n.y, n.z);
  if (!PointField(in, code, base, v, p)) return false;
  n = Vector3d(p.x, p.y, p.z);
  return true;
}
// The Z axis is the normal a reader assumes, so group 210 is written only for a tilted plane.
void OutNormal(DxfOut& out, const Vector3d& n) {
  if (!(n == Vector3d::kZAxis)) out.point(210, n);
}
// Points of planar entities are held in world coordinates and go to DXF in the plane coordinates of
// their normal (object coordinates), as other readers take them.
void OutPlanePoint(DxfOut& out, int code, const Point3d& world, const Vector3d& n) {
  // Entities written through here need the inverse, planeToWorld, in their dxfInEnd; otherwise a
  // tilted entity would move with each write and read.
  out.point(code, worldToPlane(world, n));
}

// The name of the record an id refers to; empty when it refers to no record of that kind.
template <typename Record>
std::string RecordName(ObjectId id) {
  // Looks straight at the slot's object without opening it. A null id, an empty slot and an object
  // of another type give the same empty string.
  ObjectSlot* s = id.slot();
  if (!s || !s->object) return {};
  auto* rec = dynamic_cast<Record*>(s->object.get());
  return rec ? rec->getName() : std::string();
}

// The fields attribute definitions and attributes have in common.
void OutAttributeFields(DxfOut& out, const std::string& tag, int16_t flags, int16_t fieldLength) {
  out.text(2, tag);
  out.integer(70, flags);
  if (fieldLength != 0) out.integer(73, fieldLength);
}
// Takes groups 2, 70 and 73 and refuses the rest, so callers can try it first and go on to the
// text's own groups when it returns false.
bool AttributeField(DxfIn& in, int code, std::string_view v, std::string& tag, int16_t& flags,
                    int16_t& fieldLength) {
  switch (code) {
    case 2:
      return tag = std::string(v), true;
    case 70:
      return flags = in.int16(v), true;
    case 73:
      return fieldLength = in.int16(v), true;
    default:
      return false;
  }
}

// A vertex or attribute list ends in a sequence end, made with the first element.
void AddSequenceEnd(const Entity& owner, ObjectId& seqend) {
  // An existing end is kept, so this may be called after each appended part. The owner must
  // already be in a database, as its pointer is used unchecked; the callers test that first.
  if (!seqend.isNull()) return;
  auto end = std::make_unique<SequenceEnd>();
  end->setLayer(owner.layerId());
  owner.database()->addObject(seqend, std::move(end), owner.objectId());
}
// Appends a vertex or face to its owner (open for write) and ends the sequence.
template <typename Part>
Status AppendOwnedPart(Entity& owner, std::vector<ObjectId>& parts, ObjectId& seqend, ObjectId& id,
                       std::unique_ptr<Part> part) {
  // The id joins the list only after the database has accepted the part, so a failed add leaves
  // the list unchanged. The part takes the owner's layer, replacing one it had before.
  if (!owner.database()) return eNotInDatabase;
  if (!part) return eInvalidInput;
  part->setLayer(owner.layerId());
  if (Status s = owner.database()->addObject(id, std::move(part), owner.objectId()); s != eOk) return s;
  parts.push_back(id);
  AddSequenceEnd(owner, seqend);
  return eOk;
}
// The sequence end comes after the elements because it closes the list for whoever walks or writes
// the parts in this order.
void AddOwnedSequence(std::vector<ObjectId>& out, const std::vector<ObjectId>& elements, ObjectId seqend) {
  out.insert(out.end(), elements.begin(), elements.end());
  if (!seqend.isNull()) out.push_back(seqend);
}
// The ids are passed by reference, so the visitor can replace them in place. A sequence end that
// has not been made yet is skipped.
void VisitOwnedSequence(const std::function<void(ObjectId&, IdRole)>& visit, std::vector<ObjectId>& elements,
                        ObjectId& seqend) {
  for (ObjectId& id : elements) visit(id, IdRole::kHardOwned);
  if (!seqend.isNull()) visit(seqend, IdRole::kHardOwned);
}
}  // namespace

// ---- Entity

std::string Entity::layer() const {
  return RecordName<SymbolTableRecord>(layer_);
}

// Refuses a null id, but does not check that the id belongs to a layer record.
Status Entity::setLayer(ObjectId layer) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  if (layer.isNull()) return eNullObjectId;
  layer_ = layer;
  return eOk;
}

// The owner's layer is set first, and a failure there stops the call before a part is touched.
// Parts that do not open as an Entity for writing are passed over and the result is still eOk. The
// parts get the one-argument setLayer, so it goes one level deep.
Status Entity::setLayer(ObjectId layer, bool doSubents) {
  if (Status s = setLayer(layer); s != eOk || !doSubents) return s;
  std::vector<ObjectId> parts;
  ownedObjects(parts);
  for (ObjectId id : parts) {
    Entity* part = nullptr;
    if (openObject(part, id, OpenMode::kForWrite) != eOk) continue;
    part->setLayer(layer);
    part->close();
  }
  return eOk;
}

// Finds an existing layer by name and never creates one, unlike the DXF reader's layerNamed. An
// entity not yet in a database is resolved against the working database, so that must be the one
// it will be added to.
Status Entity::setLayer(std::string_view name) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  Database* db = database() ? database() : workingDatabase();
  if (!db) return eNotInDatabase;
  ObjectPointer<SymbolTable> table(db->layerTableId(), OpenMode::kForRead);
  if (!table) return table.openStatus();
  ObjectId id;
  if (Status s = table->getAt(name, id); s != eOk) return s;
  layer_ = id;
  return eOk;
}

// Accepts 0 to 257 inclusive; a refused value leaves the color unchanged.
Status Entity::setColorIndex(int16_t color) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  if (color < 0 || color > 257) return eInvalidInput;
  color_ = color;
  return eOk;
}

// Only the listed weights are accepted, with no rounding to a neighbour: 25 is stored, 26 gives
// eInvalidInput and keeps the old weight.
Status Entity::setLineWeight(int weight) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  static const int kValid[] = {-3, -2, -1, 0,  5,  9,  13,  15,  18,  20,  25,  30,  35, 40,
                               50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  for (int w : kValid)
    if (w == weight) return lineWeight_ = weight, eOk;
  return eInvalidInput;
}

// Needs no write access, unlike the setters above, and the flag is not part of the DXF output.
Status Entity::highlight() {
  highlighted_ = true;
  return eOk;
}

Status Entity::unhighlight() {
  highlighted_ = false;
  return eOk;
}

void Entity::visitIds(const std::function<void(ObjectId&, IdRole)>& visit) {
  DbObject::visitIds(visit);
  if (!layer_.isNull()) visit(layer_, IdRole::kPointer);
}

// Lists the markers from base to derived, the order in which the subclasses are written. An empty
// entityMarker means that the class has no fixed marker of its own; it must not be null, since its
// first character is read.
std::vector<const char*> Entity::subclassMarkers() const {
  std::vector<const char*> m{"AcDbEntity"};
  if (*entityMarker()) m.push_back(entityMarker());
  for (const char* more : moreMarkers()) m.push_back(more);
  return m;
}

// Writes the groups common to entities, then the class's own. Values equal to the default tested
// here are left out, so a new entity must start with those same values to read back unchanged. The
// marker has to come before dxfOutEntity, since it opens the subclass that those groups belong to.
void Entity::dxfOutFields(DxfOut& out) const {
  out.subclass("AcDbEntity");
  ObjectSlot* owner = ownerId().slot();
  if (owner && owner->object) {
    auto* rec = dynamic_cast<BlockTableRecord*>(owner->object.get());
    if (!rec) {  // attributes and vertices: the space of their parent
      ObjectSlot* grand = owner->object->ownerId().slot();
      rec = grand && grand->object ? dynamic_cast<BlockTableRecord*>(grand->object.get()) : nullptr;
    }
    if (rec && rec->getName() == "*Paper_Space") out.integer(67, 1);
  }
  out.text(8, layer());
  if (linetype_ != "ByLayer") out.text(6, linetype_);
  if (color_ != kColorByLayer) out.integer(62, color_);
  if (lineWeight_ != kLnWtByLayer) out.integer(370, lineWeight_);
  if (!visible_) out.integer(60, 1);
  if (*entityMarker()) out.subclass(entityMarker());
  dxfOutEntity(out);
}

// With no subclass marker seen yet, the common groups are tried first and the others fall through
// to the entity. Inside AcDbEntity an unhandled code returns false instead, so that the entity
// does not take a group from the wrong subclass, such as a 40 as its radius.
bool Entity::dxfInField(DxfIn& in, int code, std::string_view value) {
  if (in.subclass.empty() || in.subclass == "AcDbEntity") {
    switch (code) {
      case 8:
        return layer_ = in.layerNamed(value), true;
      case 6:
        return linetype_ = std::string(value), true;
      case 62:
        return color_ = in.int16(value), true;
      case 370:
        return lineWeight_ = in.int16(value), true;
      // Group 60 counts the other way round from the field: 0 is visible, other values are hidden.
      case 60:
        return visible_ = in.int16(value) == 0, true;
      case 67:
        return true;  // follows from the owner
      default:
        break;
    }
    if (!in.subclass.empty()) return false;
  }
  return dxfInEntity(in, code, value);
}

// ---- Line

void Line::dxfOutEntity(DxfOut& out) const {
  if (thickness_ != 0) out.real(39, thickness_);
  out.point(10, start_);
  out.point(11, end_);
  OutNormal(out, normal_);
}

bool Line::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  if (code == 39) return thickness_ = in.real(v), true;
  return PointField(in, code, 10, v, start_) || PointField(in, code, 11, v, end_) ||
         VectorField(in, code, 210, v, normal_);
}

// ---- Circle and arc

Status Circle::getStartPoint(Point3d& p) const {
  p = Matrix3d::planeToWorld(normal_).transform(Point3d(radius_, 0, 0)) + (center_ - Point3d::kOrigin);
  return eOk;
}

void Circle::dxfOutEntity(DxfOut& out) const {
  if (thickness_ != 0) out.real(39, thickness_);
  OutPlanePoint(out, 10, center_, normal_);
  out.real(40, radius_);
  OutNormal(out, normal_);
}

bool Circle::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  if (code == 39) return thickness_ = in.real(v), true;
  if (code == 40) return radius_ = in.real(v), true;
  return PointField(in, code, 10, v, center_) || VectorField(in, code, 210, v, normal_);
}

// Runs after the last group because the normal (210) may follow the centre (10), as it does in
// dxfOutEntity. Converting while reading would use a normal that is not yet complete. An arc is
// read through the same fields.
void Circle::dxfInEnd() {
  center_ = planeToWorld(center_, normal_);
}

// Unlike a circle's, the centre and axis go out in world coordinates. Group 11 holds the major
// axis as an offset from the centre, not as a point in the drawing. Groups 41 and 42 are
// parameters in radians and are not turned into degrees.
void Ellipse::dxfOutEntity(DxfOut& out) const {
  out.point(10, center_);
  out.point(11, Point3d::kOrigin + major_);
  OutNormal(out, normal_);
  out.real(40, ratio_);
  out.real(41, start_);
  out.real(42, end_);
}

bool Ellipse::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  if (code == 40) return ratio_ = in.real(v), true;
  if (code == 41) return start_ = in.real(v), true;
  if (code == 42) return end_ = in.real(v), true;
  // The axis passes through a point so that PointField can fill it group by group; starting from
  // the current axis keeps the components already read.
  Point3d axis = Point3d::kOrigin + major_;
  if (PointField(in, code, 11, v, axis)) return major_ = axis - Point3d::kOrigin, true;
  return PointField(in, code, 10, v, center_) || VectorField(in, code, 210, v, normal_);
}

// Closed means a sweep of one full turn in either direction, within 1e-10. Equal start and end
// parameters are a sweep of 0 and so count as not closed.
bool Ellipse::isClosed() const {
  return std::abs(std::abs(end_ - start_) - 2 * std::numbers::pi) < 1e-10;
}

// The parameter is not the angle seen from the centre unless both axes have the same length. At 0
// the result is the tip of the major axis, at pi / 2 the tip of the minor one.
Point3d Ellipse::pointAtParameter(double t) const {
  return center_ + major_ * std::cos(t) + minorAxis() * std::sin(t);
}

namespace {
Point3d OnArc(const Point3d& c, double r, double a, const Vector3d& n) {
  // The centre is in the entity's plane coordinates for a tilted normal; the common case is world XY.
  Point3d local(r * std::cos(a), r * std::sin(a), 0);
  // The offset from the centre is turned into the plane and then moved by the centre, which is
  // added as a world point. With the Z normal, centre (1, 2, 0), radius 5 and angle pi / 2 the
  // result is (1, 7, 0).
  return Matrix3d::planeToWorld(n).transform(local) + (c - Point3d::kOrigin);
}
}  // namespace

Status Arc::getStartPoint(Point3d& p) const {
  return p = OnArc(center_, radius_, start_, normal_), eOk;
}
Status Arc::getEndPoint(Point3d& p) const {
  return p = OnArc(center_, radius_, end_, normal_), eOk;
}

// The circle's groups must come first, under the marker already written; the angles follow under
// their own marker.
void Arc::dxfOutEntity(DxfOut& out) const {
  Circle::dxfOutEntity(out);
  out.subclass("AcDbArc");
  out.real(50, start_ * kDeg);
  out.real(51, end_ * kDeg);
}

// The arc's angles are tried before the circle's groups. The codes do not overlap, so the arc
// reads the same with or without subclass markers.
bool Arc::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  if (code == 50) return start_ = in.real(v) / kDeg, true;
  if (code == 51) return end_ = in.real(v) / kDeg, true;
  return Circle::dxfInEntity(in, code, v);
}

// ---- Point

void Point::dxfOutEntity(DxfOut& out) const {
  out.point(10, position_);
  if (thickness_ != 0) out.real(39, thickness_);
  OutNormal(out, normal_);
}

bool Point::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  if (code == 39) return thickness_ = in.real(v), true;
  return PointField(in, code, 10, v, position_) || VectorField(in, code, 210, v, normal_);
}

// ---- Text, attribute definitions and attributes

void Text::dxfOutText(DxfOut& out) const {
  if (thickness_ != 0) out.real(39, thickness_);
  OutPlanePoint(out, 10, position_, normal_);
  out.real(40, height_);
  out.text(1, text_);
  if (rotation_ != 0) out.real(50, rotation_ * kDeg);
  if (widthFactor_ != 1) out.real(41, widthFactor_);
  if (oblique_ != 0) out.real(51, oblique_ * kDeg);
  if (style_ != "Standard") out.text(7, style_);
  if (generation_ != 0) out.integer(71, generation_);
  if (hMode_ != 0) out.integer(72, hMode_);
  if (hasAlign_) OutPlanePoint(out, 11, align_, normal_);
  OutNormal(out, normal_);
}

bool Text::dxfInText(DxfIn& in, int code, std::string_view v) {
  switch (code) {
    case 39:
      return thickness_ = in.real(v), true;
    case 40:
      return height_ = in.real(v), true;
    case 1:
      return text_ = std::string(v), true;
    case 50:
      return rotation_ = in.real(v) / kDeg, true;
    case 41:
      return widthFactor_ = in.real(v), true;
    case 51:
      return oblique_ = in.real(v) / kDeg, true;
    case 7:
      return style_ = std::string(v), true;
    case 71:
      return generation_ = in.int16(v), true;
    case 72:
      return hMode_ = in.int16(v), true;
    default:
      break;
  }
  // One coordinate of the alignment point is enough to mark it as present; dxfOutText writes the
  // point back only when this flag is set.
  if (code == 11 || code == 21 || code == 31) hasAlign_ = true;
  return PointField(in, code, 10, v, position_) || PointField(in, code, 11, v, align_) ||
         VectorField(in, code, 210, v, normal_);
}

// Both points wait for the end because the normal is written after them. The alignment point needs
// the same conversion as the position, or the two would lie in different coordinate systems.
void Text::dxfInEnd() {
  position_ = planeToWorld(position_, normal_);
  align_ = planeToWorld(align_, normal_);
}

void Text::dxfOutEntity(DxfOut& out) const {
  dxfOutText(out);
}
bool Text::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  return dxfInText(in, code, v);
}

void AttributeDefinition::dxfOutEntity(DxfOut& out) const {
  dxfOutText(out);
  out.subclass("AcDbAttributeDefinition");
  out.text(3, prompt_);
  OutAttributeFields(out, tag_, flags_, fieldLength_);
}

// R12 files have no subclass markers: there the attribute's own groups come among the text's.
bool AttributeDefinition::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  // Under its own marker the definition takes just its own groups, and what remains is reported as
  // not taken. Under the text marker it behaves as plain text, so a group 70 or 73 there is not
  // mistaken for flags or field length.
  const bool own = in.subclass == "AcDbAttributeDefinition";
  if (own || in.subclass.empty()) {
    if (code == 3) return prompt_ = std::string(v), true;
    if (AttributeField(in, code, v, tag_, flags_, fieldLength_)) return true;
    if (own) return false;
  }
  return dxfInText(in, code, v);
}

// Fills this attribute from its definition, with m as the map from block to world coordinates.
// Height, width factor, rotation and normal are derived from the mapped text axes, because the
// attribute stores them as separate fields and not as a matrix.
void Attribute::setAttributeFromBlock(const AttributeDefinition& def, const Matrix3d& m) {
  setTextString(def.textString());
  setTag(def.tag());
  setTextStyle(def.textStyle());
  setHorizontalMode(def.horizontalMode());
  setPosition(m.transform(def.position()));
  if (def.horizontalMode() != 0) setAlignmentPoint(m.transform(def.alignmentPoint()));
  // The definition's own axes (in its plane) mapped: their lengths are the scales along and across the text.
  const Matrix3d plane = Matrix3d::planeToWorld(def.normal());
  // These are directions, not points: a unit vector along the baseline and one at a right angle to
  // it, first in the definition's plane, then in the world, then under m.
  const Vector3d along =
      m.transform(plane.transform(Vector3d(std::cos(def.rotation()), std::sin(def.rotation()), 0)));
  const Vector3d across =
      m.transform(plane.transform(Vector3d(-std::sin(def.rotation()), std::cos(def.rotation()), 0)));
  const double sx = along.length(), sy = across.length();
  // Height follows the scale across the text, and the width factor makes up the difference along
  // it. With scales of 2 along and 3 across, height 10 becomes 30 and width factor 1 becomes 2/3,
  // so a width of 10 grows to 20. A zero scale across keeps the definition's factor and avoids the
  // division.
  setHeight(def.height() * sy);
  setWidthFactor(sy > 0 ? def.widthFactor() * sx / sy : def.widthFactor());
  Vector3d n = m.transform(plane.transform(Vector3d::kZAxis));
  // A transform that flattens the normal to zero length gives no direction to normalize, so the Z
  // axis is used.
  n = n.length() > 0 ? n.normal() : Vector3d::kZAxis;
  setNormal(n);
  const Matrix3d own = Matrix3d::planeToWorld(n);
  // The columns of the new plane's matrix are its x and y axes in world coordinates. The rotation
  // is the angle of the mapped baseline measured between them, so it fits the normal just set.
  const Vector3d ox(own(0, 0), own(1, 0), own(2, 0)), oy(own(0, 1), own(1, 1), own(2, 1));
  setRotation(std::atan2(along.dotProduct(oy), along.dotProduct(ox)));
  // Copies the definition's flags without the bit of value 2: flags 6 become 4.
  flags_ = static_cast<int16_t>(def.attributeFlags() & ~2);
}

void Attribute::dxfOutEntity(DxfOut& out) const {
  dxfOutText(out);
  out.subclass("AcDbAttribute");
  OutAttributeFields(out, tag_, flags_, fieldLength_);
}

// The same split as for definitions: own groups under the own marker, text groups under the
// others, and both mixed when there are no markers.
bool Attribute::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  if (in.subclass == "AcDbAttribute") return AttributeField(in, code, v, tag_, flags_, fieldLength_);
  if (in.subclass.empty() && AttributeField(in, code, v, tag_, flags_, fieldLength_)) return true;
  return dxfInText(in, code, v);
}

// ---- Solid

Status Solid::getPointAt(int i, Point3d& p) const {
  if (i < 0 || i > 3) return eInvalidInput;
  p = points_[i];
  return eOk;
}

// Corners are numbered 0 to 3; a bad index changes nothing.
Status Solid::setPointAt(int i, const Point3d& p) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  if (i < 0 || i > 3) return eInvalidInput;
  points_[i] = p;
  return eOk;
}

void Solid::dxfOutEntity(DxfOut& out) const {
  if (thickness_ != 0) out.real(39, thickness_);
  // Corner i uses the base code 10 + i, so corner 2 is written as 12, 22 and 32. The bases lie
  // less than 10 apart, which keeps the groups of the four corners distinct.
  for (int i = 0; i < 4; ++i) OutPlanePoint(out, 10 + i, points_[i], normal_);
  OutNormal(out, normal_);
}

bool Solid::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  if (code == 39) return thickness_ = in.real(v), true;
  for (int i = 0; i < 4; ++i)
    if (PointField(in, code, 10 + i, v, points_[i])) return true;
  return VectorField(in, code, 210, v, normal_);
}

// The four corners were read in plane coordinates and can be converted only now that the normal is
// complete.
void Solid::dxfInEnd() {
  for (Point3d& p : points_) p = planeToWorld(p, normal_);
}

// ---- 3D face

Status Face::getVertexAt(int i, Point3d& p) const {
  if (i < 0 || i > 3) return eInvalidInput;
  p = points_[i];
  return eOk;
}

Status Face::setVertexAt(int i, const Point3d& p) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  if (i < 0 || i > 3) return eInvalidInput;
  points_[i] = p;
  return eOk;
}

// Corners use the same codes as a solid's but in world coordinates, so there is no normal and no
// conversion after reading.
void Face::dxfOutEntity(DxfOut& out) const {
  for (int i = 0; i < 4; ++i) out.point(10 + i, points_[i]);
  if (edges_ != 0) out.integer(70, edges_);
}

bool Face::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  if (code == 70) return edges_ = in.int16(v), true;
  for (int i = 0; i < 4; ++i)
    if (PointField(in, code, 10 + i, v, points_[i])) return true;
  return false;
}

// ---- multi-line text and spline

void MText::dxfOutEntity(DxfOut& out) const {
  out.point(10, location_);
  out.real(40, height_);
  if (width_ != 0) out.real(41, width_);
  out.integer(71, attachment_);
  // Long contents go in pieces of 250 bytes (group 3), the rest in group 1.
  size_t at = 0;
  // The test is for more than 250 bytes left, so the last piece is never empty for long text: 600
  // bytes go as 250 and 250 in group 3 and 100 in group 1, while exactly 250 go in group 1 alone.
  // The cut counts bytes, not characters.
  for (; contents_.size() - at > 250; at += 250) out.text(3, std::string_view(contents_).substr(at, 250));
  out.text(1, std::string_view(contents_).substr(at));
  if (style_ != "Standard") out.text(7, style_);
  OutNormal(out, normal_);
  if (rotation_ != 0) out.real(50, rotation_ * kDeg);
}

bool MText::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  switch (code) {
    case 40:
      return height_ = in.real(v), true;
    case 41:
      return width_ = in.real(v), true;
    case 71:
      return attachment_ = in.int16(v), true;
    case 3:
      // The first piece replaces what the contents held and later ones are added to it. Group 1
      // ends the run: after pieces it is appended, without them it replaces the contents.
      if (!inPieces_) contents_.clear();
      inPieces_ = true;
      return contents_ += v, true;
    case 1:
      if (!inPieces_) contents_.clear();
      inPieces_ = false;
      return contents_ += v, true;
    case 7:
      return style_ = std::string(v), true;
    case 50:
      return rotation_ = in.real(v) / kDeg, true;
    default:
      break;
  }
  // The rotation is worked out again after each component, so it is right once the y group has
  // arrived: x 0 and y 1 give pi / 2. If a file has both this direction and group 50, the one read
  // last decides.
  if (VectorField(in, code, 11, v, xDirection_)) {
    // The direction of the first line (world coordinates) stands for the rotation.
    rotation_ = std::atan2(xDirection_.y, xDirection_.x);
    return true;
  }
  return PointField(in, code, 10, v, location_) || VectorField(in, code, 210, v, normal_);
}

// Valid indexes run from 0 to numControlPoints() - 1; others leave p untouched.
Status Spline::getControlPointAt(int index, Point3d& p) const {
  if (index < 0 || index >= numControlPoints()) return eInvalidInput;
  p = points_[static_cast<size_t>(index)];
  return eOk;
}

Status Spline::setControlPointAt(int index, const Point3d& p) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  if (index < 0 || index >= numControlPoints()) return eInvalidInput;
  points_[static_cast<size_t>(index)] = p;
  return eOk;
}

// The control point count is taken from the list, while the knot and fit counts go out as they
// were read, since this class holds neither knots nor fit points to count.
void Spline::dxfOutEntity(DxfOut& out) const {
  out.integer(70, flags_);
  out.integer(71, degree_);
  out.integer(72, knotCount_);
  out.integer(73, numControlPoints());
  out.integer(74, fitCount_);
  for (const Point3d& p : points_) out.point(10, p);
}

bool Spline::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  switch (code) {
    case 70:
      return flags_ = in.int16(v), true;
    case 71:
      return degree_ = in.int16(v), true;
    case 72:
      return knotCount_ = in.int16(v), true;
    case 73:
      return in.int16(v), true;  // the count follows from the points
    case 74:
      return fitCount_ = in.int16(v), true;
    case 10:
      // Group 10 starts a new control point with y and z at 0, and the following 20 and 30
      // complete it. Either of them before the first 10 has no point to go to and fails the read.
      return points_.push_back({in.real(v), 0, 0}), true;
    case 20:
    case 30:
      if (points_.empty()) return in.failed = true, true;
      (code == 20 ? points_.back().y : points_.back().z) = in.real(v);
      return true;
    default:
      return false;
  }
}

// ---- hatch

int32_t Hatch::loopTypeAt(int index) const {
  return index >= 0 && index < numLoops() ? loops_[static_cast<size_t>(index)].type : 0;
}

// Gives out polyline loops only. Loops of other kinds are held as raw groups and have no vertex
// list to return, so they give eInvalidInput, as a bad index does.
Status Hatch::getLoopAt(int index, int32_t& type, std::vector<Point2d>& vertices,
                        std::vector<double>& bulges) const {
  if (!(loopTypeAt(index) & kPolylineLoop)) return eInvalidInput;
  const Loop& loop = loops_[static_cast<size_t>(index)];
  type = loop.type;
  vertices = loop.vertices;
  bulges = loop.bulges;
  return eOk;
}

Status Hatch::removeLoopAt(int index) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  if (index < 0 || index >= numLoops()) return eInvalidInput;
  loops_.erase(loops_.begin() + index);
  return eOk;
}

// An index equal to numLoops() appends. Bulges may be left out, which means straight edges, but
// otherwise need one value per vertex, because the output reads both lists with one index.
Status Hatch::insertLoopAt(int index, int32_t type, const std::vector<Point2d>& vertices,
                           const std::vector<double>& bulges) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  if (index < 0 || index > numLoops() || (!bulges.empty() && bulges.size() != vertices.size()))
    return eInvalidInput;
  Loop loop;
  // The polyline bit is forced on, as it decides whether the loop is written from its vertices or
  // from raw groups.
  loop.type = type | kPolylineLoop;
  loop.vertices = vertices;
  loop.bulges = bulges.empty() ? std::vector<double>(vertices.size(), 0.0) : bulges;
  loops_.insert(loops_.begin() + index, std::move(loop));
  return eOk;
}

void Hatch::setPattern(std::string name, bool solidFill) {
  patternName_ = std::move(name);
  solid_ = solidFill ? 1 : 0;
}

// Ids inside the raw loop groups are visited as well, so references to boundary objects can be
// replaced along with the entity's other ids.
void Hatch::visitIds(const std::function<void(ObjectId&, IdRole)>& visit) {
  Entity::visitIds(visit);
  for (Loop& loop : loops_)
    for (Group& g : loop.groups)
      if (!g.id.isNull()) visit(g.id, IdRole::kPointer);
}

namespace {
// Writes back groups kept as text in the order they were read. Code 330 goes through the stored id
// and not the old text, since a handle may differ in the file being written.
void OutHatchGroups(DxfOut& out, const std::vector<Hatch::Group>& groups) {
  for (const Hatch::Group& g : groups) {
    if (g.code == 330)
      out.id(330, g.id);
    else
      out.text(g.code, g.value);
  }
}
}  // namespace

// Group order matters here: the reader changes its meaning of the codes at 91, at each 92 and at
// 75. The loop count must therefore follow the elevation, name and flags.
void Hatch::dxfOutEntity(DxfOut& out) const {
  out.point(10, Point3d(0, 0, elevation_));
  OutNormal(out, normal_);
  out.text(2, patternName_);
  out.integer(70, solid_);
  out.integer(71, associative_);
  out.integer(91, numLoops());
  for (const Loop& loop : loops_) {
    out.integer(92, loop.type);
    if (!(loop.type & kPolylineLoop)) {
      OutHatchGroups(out, loop.groups);
      continue;
    }
    // One bulge other than zero makes every vertex of the loop carry a group 42: bulges 0, 0.5 and
    // 0 are written as three groups. Without one, the loop is marked as having none.
    const bool bulged = std::any_of(loop.bulges.begin(), loop.bulges.end(), [](double b) { return b != 0; });
    out.integer(72, bulged ? 1 : 0);
    out.integer(73, loop.closed ? 1 : 0);
    out.integer(93, static_cast<int64_t>(loop.vertices.size()));
    for (size_t i = 0; i < loop.vertices.size(); ++i) {
      out.point2(10, loop.vertices[i].x, loop.vertices[i].y);
      if (bulged) out.real(42, loop.bulges[i]);
    }
    if (loop.groups.empty())
      out.integer(97, 0);
    else
      OutHatchGroups(out, loop.groups);
  }
  // What was read after the loops goes back unchanged and replaces the default groups below;
  // writing both would repeat the style group.
  if (!tail_.empty()) return OutHatchGroups(out, tail_);
  // A hatch made here: normal style, a predefined pattern, no seed points.
  out.integer(75, 0);
  out.integer(76, 1);
  if (!solid_) {
    out.real(52, 0);
    out.real(41, 1);
    out.integer(77, 0);
    out.integer(78, 0);
  }
  out.integer(98, 0);
}

bool Hatch::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  // Stores a group as it came, so it can be written back without being understood. A 330 is turned
  // into an id and its text dropped, leaving one source for the handle.
  auto keep = [&](std::vector<Group>& groups) {
    Group g{static_cast<int16_t>(code), std::string(v), {}};
    if (code == 330) g.id = in.idOf(v), g.value.clear();
    groups.push_back(std::move(g));
    return true;
  };
  // The same code means different things by position: 10 is the elevation point before the loops
  // and a vertex within one. readStage_ tells them apart: 0 before the loops, 1 in them, 2 after
  // them. It only moves forward here, so reading must begin with it at 0.
  if (readStage_ == 0) {
    switch (code) {
      case 10:
      case 20:
        return in.real(v), true;
      case 30:
        return elevation_ = in.real(v), true;
      case 2:
        return patternName_ = std::string(v), true;
      case 70:
        return solid_ = in.int16(v), true;
      case 71:
        return associative_ = in.int16(v), true;
      case 91:
        return in.int32(v), readStage_ = 1, true;  // the count follows from the loops
      default:
        return VectorField(in, code, 210, v, normal_);
    }
  }
  // The loops run up to the style (75); each starts with its type (92).
  if (readStage_ == 1 && code == 75) readStage_ = 2;
  // The 75 that ends the loops is kept too, so tail_ begins with the style and can be written back
  // whole.
  if (readStage_ == 2) return keep(tail_);
  if (code == 92) {
    loops_.push_back(Loop{});
    loops_.back().type = in.int32(v);
    return true;
  }
  // A loop group with no loop begun by a 92 fails the read. It still returns true, as the group is
  // used up.
  if (loops_.empty()) return in.failed = true, true;
  Loop& loop = loops_.back();
  // Raw storage holds for loops that are not polylines, and for a polyline loop from its first raw
  // group on. Once one group is kept, the rest of that loop follows it, which preserves their
  // order for the output.
  if (!(loop.type & kPolylineLoop) || !loop.groups.empty() || code == 97 || code == 330)
    return keep(loop.groups);
  switch (code) {
    case 72:
    case 93:
      return in.int32(v), true;  // follow from the bulges and vertices
    case 73:
      return loop.closed = in.int16(v) != 0, true;
    case 10:
      // A vertex and its bulge are added together so that the two lists stay equally long, even
      // when no group 42 follows. A later 20 or 42 changes the last entry.
      loop.vertices.push_back({in.real(v), 0});
      loop.bulges.push_back(0);
      return true;
    case 20:
    case 42:
      if (loop.vertices.empty()) return in.failed = true, true;
      (code == 20 ? loop.vertices.back().y : loop.bulges.back()) = in.real(v);
      return true;
    default:
      return keep(loop.groups);
  }
}

// ---- polyface mesh

Status FaceRecord::getVertexAt(int index, int16_t& vertex) const {
  if (index < 0 || index > 3) return eInvalidInput;
  vertex = indices_[index];
  return eOk;
}

// Only the corner position, 0 to 3, is checked. The vertex number is stored as given, and 0 marks
// an unused corner that is left out of the DXF output.
Status FaceRecord::setVertexAt(int index, int16_t vertex) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  if (index < 0 || index > 3) return eInvalidInput;
  indices_[index] = vertex;
  return eOk;
}

void FaceRecord::dxfOutEntity(DxfOut& out) const {
  out.subclass("AcDbFaceRecord");
  out.point(10, Point3d());
  out.integer(70, 128);
  for (int i = 0; i < 4; ++i)
    if (indices_[i] != 0) out.integer(71 + i, indices_[i]);
}

// Codes 71 to 74 map to corners 0 to 3. The point and the flags are parsed and dropped, because
// the output writes fixed values for them.
bool FaceRecord::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  if (code >= 71 && code <= 74) return indices_[code - 71] = in.int16(v), true;
  if (code == 10 || code == 20 || code == 30 || code == 70) return in.real(v), true;
  return false;
}

void PolyFaceMeshVertex::dxfOutEntity(DxfOut& out) const {
  out.subclass("AcDbPolyFaceMeshVertex");
  out.point(10, position_);
  out.integer(70, 192);
}

bool PolyFaceMeshVertex::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  if (code == 70) return in.int16(v), true;
  return PointField(in, code, 10, v, position_);
}

// Clears the caller's id first, so a call refused by the checks does not leave an old id behind.
// Vertices and faces share one list, kept in the order of appending.
Status PolyFaceMesh::appendVertex(ObjectId& id, std::unique_ptr<PolyFaceMeshVertex> vertex) {
  id = {};
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  return AppendOwnedPart(*this, vertices_, seqend_, id, std::move(vertex));
}

Status PolyFaceMesh::appendFaceRecord(ObjectId& id, std::unique_ptr<FaceRecord> face) {
  id = {};
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  return AppendOwnedPart(*this, vertices_, seqend_, id, std::move(face));
}

// Tells the parts of the shared list apart by their type. Erased parts stay in the list but are
// not counted, so the result can be smaller than the list.
int16_t PolyFaceMesh::count(bool faces) const {
  int16_t n = 0;
  for (ObjectId id : vertices_) {
    ObjectSlot* s = id.slot();
    DbObject* o = s && !s->erased ? s->object.get() : nullptr;
    if (faces ? dynamic_cast<FaceRecord*>(o) != nullptr : dynamic_cast<PolyFaceMeshVertex*>(o) != nullptr)
      ++n;
  }
  return n;
}

int16_t PolyFaceMesh::numVertices() const {
  return count(false);
}

int16_t PolyFaceMesh::numFaces() const {
  return count(true);
}

void PolyFaceMesh::visitIds(const std::function<void(ObjectId&, IdRole)>& visit) {
  Entity::visitIds(visit);
  VisitOwnedSequence(visit, vertices_, seqend_);
}

void PolyFaceMesh::ownedObjects(std::vector<ObjectId>& out) const {
  DbObject::ownedObjects(out);
  AddOwnedSequence(out, vertices_, seqend_);
}

// Both counts are worked out at the moment of writing and so match the parts not erased by then;
// the point and the flags are fixed.
void PolyFaceMesh::dxfOutEntity(DxfOut& out) const {
  out.integer(66, 1);
  out.point(10, Point3d());
  out.integer(70, 64);
  out.integer(71, numVertices());
  out.integer(72, numFaces());
}

bool PolyFaceMesh::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  switch (code) {
    case 66:
    case 70:
    case 71:
    case 72:
      return in.int16(v), true;  // the counts follow from the vertices and faces
    case 10:
    case 20:
    case 30:
      return in.real(v), true;
    default:
      return false;
  }
}

// ---- lightweight polyline

Status Polyline::addVertexAt(unsigned index, const Point2d& p, double bulge, double sw, double ew) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  if (index > vertices_.size()) return eInvalidInput;
  vertices_.insert(vertices_.begin() + index, Vertex{p, sw, ew, bulge});
  return eOk;
}

Status Polyline::setPointAt(unsigned index, const Point2d& p) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  if (index >= vertices_.size()) return eInvalidInput;
  vertices_[index].point = p;
  return eOk;
}

Status Polyline::getPointAt(unsigned index, Point2d& p) const {
  if (index >= vertices_.size()) return eInvalidInput;
  p = vertices_[index].point;
  return eOk;
}

// The 2D vertex gets the elevation as its height above the plane, then is turned into the world.
// With the Z normal the turn would change nothing and is skipped: vertex (1, 2) at elevation 3
// gives (1, 2, 3).
Status Polyline::getPointAt(unsigned index, Point3d& p) const {
  if (index >= vertices_.size()) return eInvalidInput;
  const Point2d& v = vertices_[index].point;
  p = Point3d(v.x, v.y, elevation_);
  if (!(normal_ == Vector3d::kZAxis)) p = Matrix3d::planeToWorld(normal_).transform(p);
  return eOk;
}

Status Polyline::getBulgeAt(unsigned index, double& bulge) const {
  if (index >= vertices_.size()) return eInvalidInput;
  bulge = vertices_[index].bulge;
  return eOk;
}

Status Polyline::getStartPoint(Point3d& p) const {
  return getPointAt(0u, p);
}

// A closed polyline ends where it starts, at vertex 0. The empty test has to come first, since
// numVerts() - 1 has no meaning without vertices.
Status Polyline::getEndPoint(Point3d& p) const {
  if (vertices_.empty()) return eInvalidInput;
  return getPointAt(isClosed() ? 0u : numVerts() - 1, p);
}

void Polyline::dxfOutEntity(DxfOut& out) const {
  out.integer(90, static_cast<int64_t>(vertices_.size()));
  out.integer(70, flags_);
  out.real(43, constWidth_);
  if (elevation_ != 0) out.real(38, elevation_);
  if (thickness_ != 0) out.real(39, thickness_);
  // Widths and bulge must follow their own vertex's point, because the reader gives them to the
  // vertex begun last. Zero values are left out.
  for (const Vertex& v : vertices_) {
    out.point2(10, v.point.x, v.point.y);
    if (v.startWidth != 0) out.real(40, v.startWidth);
    if (v.endWidth != 0) out.real(41, v.endWidth);
    if (v.bulge != 0) out.real(42, v.bulge);
  }
  OutNormal(out, normal_);
}

bool Polyline::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  switch (code) {
    case 90:
      return in.int32(v), true;  // the count follows from the vertices
    case 70:
      return flags_ = in.int16(v), true;
    case 43:
      return constWidth_ = in.real(v), true;
    case 38:
      return elevation_ = in.real(v), true;
    case 39:
      return thickness_ = in.real(v), true;
    case 10:
      // Group 10 opens a new vertex with y at 0. For 10 = 1, 20 = 2, 42 = 1, 10 = 5 the bulge
      // belongs to vertex (1, 2), and the second vertex starts at x 5.
      return vertices_.push_back({{in.real(v), 0}}), true;
    case 20:
    case 40:
    case 41:
    case 42: {
      if (vertices_.empty()) return in.failed = true, true;
      Vertex& last = vertices_.back();
      double d = in.real(v);
      (code == 20   ? last.point.y
       : code == 40 ? last.startWidth
       : code == 41 ? last.endWidth
                    : last.bulge) = d;
      return true;
    }
    default:
      return VectorField(in, code, 210, v, normal_);
  }
}

// ---- sequence end, vertices, heavy polylines

void SequenceEnd::dxfOutEntity(DxfOut&) const {}
// A sequence end has no groups of its own: the common entity groups are handled before this, and
// the rest are reported as not taken.
bool SequenceEnd::dxfInEntity(DxfIn&, int, std::string_view) {
  return false;
}

// The marker depends on the kind of vertex, so it is written here, ahead of the vertex's groups.
void PolylineVertex::dxfOutEntity(DxfOut& out) const {
  out.subclass(is3d_ ? "AcDb3dPolylineVertex" : "AcDb2dVertex");
  out.point(10, position_);
  if (startWidth_ != 0) out.real(40, startWidth_);
  if (endWidth_ != 0) out.real(41, endWidth_);
  if (bulge_ != 0) out.real(42, bulge_);
  out.integer(70, vflags_);
}

bool PolylineVertex::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  switch (code) {
    case 40:
      return startWidth_ = in.real(v), true;
    case 41:
      return endWidth_ = in.real(v), true;
    case 42:
      return bulge_ = in.real(v), true;
    case 70:
      // Whether the vertex is 3D is read from bit 32 of its flags and not from the subclass
      // marker, so files without markers work too. Flags 32 and 33 both mean 3D.
      return vflags_ = in.int16(v), is3d_ = (vflags_ & 32) != 0, true;
    default:
      return PointField(in, code, 10, v, position_);
  }
}

Status PolylineWithVertices::appendVertex(ObjectId& id, std::unique_ptr<PolylineVertex> vertex) {
  id = {};
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  // The kind is set before the vertex goes to the database, so its marker agrees with the polyline
  // it belongs to. The null check for the other steps is made in AppendOwnedPart.
  if (vertex) vertex->setIs3d(is3d());
  return AppendOwnedPart(*this, vertices_, seqend_, id, std::move(vertex));
}

// A 3D vertex is returned as stored. For a 2D one the polyline's elevation replaces the vertex's
// own z before the turn into the world: (1, 2, 9) at elevation 3 with the Z normal gives (1, 2,
// 3). Erased vertices are not filtered here; the callers do that.
Status PolylineWithVertices::vertexPosition(ObjectId vertex, Point3d& p) const {
  ObjectSlot* s = vertex.slot();
  auto* v = s && s->object ? dynamic_cast<PolylineVertex*>(s->object.get()) : nullptr;
  if (!v) return eNotThatKindOfClass;
  p = v->position();
  if (!is3d()) {
    p.z = elevation_;
    if (!(normal_ == Vector3d::kZAxis)) p = Matrix3d::planeToWorld(normal_).transform(p);
  }
  return eOk;
}

// Erased vertices stay in the list and are passed over, so the start is the first one left. With
// none left the result is eInvalidInput.
Status PolylineWithVertices::getStartPoint(Point3d& p) const {
  for (ObjectId id : vertices_)
    if (!id.isErased()) return vertexPosition(id, p);
  return eInvalidInput;
}

Status PolylineWithVertices::getEndPoint(Point3d& p) const {
  if (isClosed()) return getStartPoint(p);
  for (auto it = vertices_.rbegin(); it != vertices_.rend(); ++it)
    if (!it->isErased()) return vertexPosition(*it, p);
  return eInvalidInput;
}

void PolylineWithVertices::visitIds(const std::function<void(ObjectId&, IdRole)>& visit) {
  Entity::visitIds(visit);
  VisitOwnedSequence(visit, vertices_, seqend_);
}

void PolylineWithVertices::ownedObjects(std::vector<ObjectId>& out) const {
  DbObject::ownedObjects(out);
  AddOwnedSequence(out, vertices_, seqend_);
}

// The point carries only the elevation, in z; the vertices follow as entities of their own. Group
// 66 announces that they do.
void PolylineWithVertices::dxfOutEntity(DxfOut& out) const {
  out.integer(66, 1);
  out.point(10, Point3d(0, 0, is3d() ? 0 : elevation_));
  out.integer(70, flags_);
  if (startWidth_ != 0) out.real(40, startWidth_);
  if (endWidth_ != 0) out.real(41, endWidth_);
  OutNormal(out, normal_);
}

bool PolylineWithVertices::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  switch (code) {
    case 66:
      return true;
    case 10:
    case 20:
      return in.real(v), true;
    case 30:
      return elevation_ = in.real(v), true;
    case 70:
      return flags_ = in.int16(v), true;
    case 40:
      return startWidth_ = in.real(v), true;
    case 41:
      return endWidth_ = in.real(v), true;
    default:
      return VectorField(in, code, 210, v, normal_);
  }
}

// ---- block references

Status BlockReference::setBlockTableRecord(ObjectId block) {
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  block_ = block;
  return eOk;
}

// Read the product from right to left: the block's base point moves to the origin, then come
// scale, rotation, the turn into the plane and the move to the insertion point. With base (1, 0,
// 0), scale 2, a quarter turn, the Z normal and position (10, 0, 0), the block point (3, 0, 0)
// becomes (2, 0, 0), (4, 0, 0), (0, 4, 0) and at last (10, 4, 0). A missing block record leaves
// the base at the default point.
Matrix3d BlockReference::blockTransform() const {
  Point3d origin;
  if (ObjectSlot* s = block_.slot(); s && s->object)
    if (auto* rec = dynamic_cast<BlockTableRecord*>(s->object.get())) origin = rec->origin();
  Matrix3d m = Matrix3d::translation(position_ - Point3d::kOrigin) * Matrix3d::planeToWorld(normal_) *
               Matrix3d::rotation(rotation_, Vector3d::kZAxis) * Matrix3d::scaling(scale_) *
               Matrix3d::translation(Point3d::kOrigin - origin);
  return m;
}

std::string BlockReference::blockName() const {
  return RecordName<BlockTableRecord>(block_);
}

Status BlockReference::appendAttribute(ObjectId& id, std::unique_ptr<Attribute> attribute) {
  id = {};
  if (Status s = assertWriteEnabled(); s != eOk) return s;
  if (!database()) return eNotInDatabase;
  if (!attribute) return eInvalidInput;
  // An attribute that already has a layer keeps it, unlike vertices and faces, which always take
  // their owner's.
  if (attribute->layerId().isNull()) attribute->setLayer(layerId());
  if (Status s = database()->addObject(id, std::move(attribute), objectId()); s != eOk) return s;
  attributes_.push_back(id);
  AddSequenceEnd(*this, seqend_);
  return eOk;
}

void BlockReference::visitIds(const std::function<void(ObjectId&, IdRole)>& visit) {
  Entity::visitIds(visit);
  if (!block_.isNull()) visit(block_, IdRole::kPointer);
  VisitOwnedSequence(visit, attributes_, seqend_);
}

void BlockReference::ownedObjects(std::vector<ObjectId>& out) const {
  DbObject::ownedObjects(out);
  AddOwnedSequence(out, attributes_, seqend_);
}

void BlockReference::dxfOutEntity(DxfOut& out) const {
  // Group 66 tells a reader that attributes follow, so it is written only if at least one is not
  // erased; the list alone is not enough, since erased ids stay in it.
  bool attribs = false;
  for (ObjectId id : attributes_)
    if (!id.isErased()) attribs = true;
  if (attribs) out.integer(66, 1);
  out.text(2, blockName());
  OutPlanePoint(out, 10, position_, normal_);
  if (scale_.x != 1) out.real(41, scale_.x);
  if (scale_.y != 1) out.real(42, scale_.y);
  if (scale_.z != 1) out.real(43, scale_.z);
  if (rotation_ != 0) out.real(50, rotation_ * kDeg);
  OutNormal(out, normal_);
}

bool BlockReference::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  switch (code) {
    case 66:
      return true;
    case 2:
      // The name is only remembered here; block_ is not set by reading this group.
      return pendingName_ = std::string(v), true;
    case 41:
      return scale_.x = in.real(v), true;
    case 42:
      return scale_.y = in.real(v), true;
    case 43:
      return scale_.z = in.real(v), true;
    case 50:
      return rotation_ = in.real(v) / kDeg, true;
    default:
      return PointField(in, code, 10, v, position_) || VectorField(in, code, 210, v, normal_);
  }
}

void BlockReference::dxfInEnd() {
  position_ = planeToWorld(position_, normal_);
}

// ---- dynamic-block data

bool getDynamicBlockData(const BlockReference& ref, std::string& name, std::vector<DynBlockProperty>& props) {
  props.clear();
  ObjectPointer<DbDictionary> dict(ref.extensionDictionary(), OpenMode::kForRead);
  if (!dict) return false;
  ObjectId recId;
  if (dict->getAt(kDynBlockKey, recId) != eOk) return false;
  ObjectPointer<Xrecord> rec(recId, OpenMode::kForRead);
  if (!rec) return false;
  const auto& items = rec->items();
  if (items.empty() || items[0].restype != 300) return false;
  name = std::get<std::string>(items[0].value);
  // Steps over pairs from item 1 on. The bound i + 1 drops a name without a value: of four items
  // only the pair at 1 and 2 is read.
  for (size_t i = 1; i + 1 < items.size(); i += 2)
    if (items[i].restype == 301) props.push_back({std::get<std::string>(items[i].value), items[i + 1]});
  return true;
}

// The extension dictionary has to exist before it can be opened below. The record is filled before
// the dictionary is opened, so a failure in filling it puts nothing into the dictionary.
Status setDynamicBlockData(BlockReference& ref, const std::string& name,
                           const std::vector<DynBlockProperty>& props) {
  if (Status s = ref.createExtensionDictionary(); s != eOk) return s;
  std::vector<ResItem> items{{300, name}};
  for (const DynBlockProperty& p : props) {
    items.push_back({301, p.name});
    items.push_back(p.value);
  }
  auto rec = std::make_unique<Xrecord>();
  if (Status s = rec->setFromRbChain(chainFromItems(items).get()); s != eOk) return s;
  ObjectPointer<DbDictionary> dict(ref.extensionDictionary(), OpenMode::kForWrite);
  if (!dict) return dict.openStatus();
  ObjectId id;
  return dict->setAt(kDynBlockKey, std::move(rec), id);
}

// ---- Raster images

Status RasterImageDef::load() {
  gfx::Bitmap picture;
  if (path_.empty() || !gfx::LoadImageFile(path_, picture) || picture.IsEmpty()) return eFileAccessErr;
  width_ = picture.Width();
  height_ = picture.Height();
  loaded_ = true;
  return eOk;
}

void RasterImageDef::dxfOutFields(DxfOut& out) const {
  out.subclass("AcDbRasterImageDef");
  out.integer(90, 0);
  out.text(1, path_);
  out.point2(10, width_, height_);
  out.point2(11, 1, 1);
  out.integer(280, loaded_ ? 1 : 0);
  out.integer(281, 0);
}

// Groups 90, 11, 21 and 281 are accepted but not stored, as the output writes constants for them.
bool RasterImageDef::dxfInField(DxfIn& in, int code, std::string_view v) {
  if (code == 1) return path_ = std::string(v), true;
  if (code == 10) return width_ = in.real(v), true;
  if (code == 20) return height_ = in.real(v), true;
  if (code == 280) return loaded_ = in.int16(v) != 0, true;
  return code == 90 || code == 11 || code == 21 || code == 281;
}

// The definition's size is taken over only if both sides are positive, so a definition that has
// not been loaded does not wipe out the size already here. Set the definition before the
// orientation, which is divided by this size.
Status RasterImage::setImageDefId(ObjectId definition) {
  ObjectSlot* s = definition.slot();
  auto* def = s && s->object ? dynamic_cast<RasterImageDef*>(s->object.get()) : nullptr;
  if (!def) return eNotThatKindOfClass;
  definition_ = definition;
  if (def->width() > 0 && def->height() > 0) width_ = def->width(), height_ = def->height();
  return eOk;
}

// Gives the vectors along the full edges, while the fields hold the step of one pixel.
void RasterImage::getOrientation(Point3d& origin, Vector3d& u, Vector3d& v) const {
  origin = origin_;
  u = u_ * width_;
  v = v_ * height_;
}

// Edges of zero length are refused with nothing changed. The edges are stored per pixel: with a
// width of 200, the edge (10, 0, 0) is kept as (0.05, 0, 0), and getOrientation multiplies it
// back.
bool RasterImage::setOrientation(const Point3d& origin, const Vector3d& u, const Vector3d& v) {
  if (u.length() <= 0 || v.length() <= 0) return false;
  origin_ = origin;
  u_ = u * (1 / width_);
  v_ = v * (1 / height_);
  return true;
}

// The origin is mapped as a point and the pixel steps as directions. The size in pixels stays the
// same, so scaling shows up in the steps.
Status RasterImage::transformBy(const Matrix3d& m) {
  origin_ = m.transform(origin_);
  u_ = m.transform(u_);
  v_ = m.transform(v_);
  return eOk;
}

void RasterImage::visitIds(const std::function<void(ObjectId&, IdRole)>& visit) {
  Entity::visitIds(visit);
  visit(definition_, IdRole::kPointer);
}

void RasterImage::dxfOutEntity(DxfOut& out) const {
  out.integer(90, 0);
  out.point(10, origin_);
  out.point(11, u_);
  out.point(12, v_);
  out.point2(13, width_, height_);
  out.id(340, definition_);
  out.integer(70, 7);
  out.integer(280, 0);
  out.integer(281, 50);
  out.integer(282, 50);
  out.integer(283, 0);
  out.integer(71, 1);
  out.integer(91, 2);
  // Two clip corners, as announced by group 91. They lie half a pixel outside the pixel centres,
  // so the whole image is covered: 200 by 100 pixels give (-0.5, -0.5) and (199.5, 99.5).
  out.point2(14, -0.5, -0.5);
  out.point2(14, width_ - 0.5, height_ - 0.5);
}

// Groups 13 and 23 are the size and are stored directly; points 10, 11 and 12 use the codes up to
// 32 without touching them. A false at the end leaves a group as not taken.
bool RasterImage::dxfInEntity(DxfIn& in, int code, std::string_view v) {
  if (code == 340) return definition_ = in.idOf(v), true;
  if (code == 13) return width_ = in.real(v), true;
  if (code == 23) return height_ = in.real(v), true;
  if (PointField(in, code, 10, v, origin_) || VectorField(in, code, 11, v, u_) ||
      VectorField(in, code, 12, v, v_))
    return true;
  // Display switches and the clip boundary are written anew.
  return code == 90 || code == 70 || (code >= 280 && code <= 283) || code == 71 || code == 91 || code == 14 ||
         code == 24;
}

}  // namespace cad
