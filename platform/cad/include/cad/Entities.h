#pragma once

#include "cad/Database.h"
#include "cad/Geometry.h"

namespace cad {

// Colour index values with a meaning of their own.
enum : int16_t { kColorByBlock = 0, kColorByLayer = 256 };
// Line weights in hundredths of a millimetre, and the special ones.
enum : int { kLnWtByLayer = -1, kLnWtByBlock = -2, kLnWtByLwDefault = -3 };

// Base of the drawable objects.
class CAD_API Entity : public DbObject {
 public:
  ObjectId layerId() const { return layer_; }
  // The layer's name; empty when the entity has none or the layer cannot be read.
  std::string layer() const;
  Status setLayer(ObjectId layer);
  // With doSubents the entity's own parts (attributes, vertices) take the layer too.
  Status setLayer(ObjectId layer, bool doSubents);
  // By name in the entity's database (the working database while it is in none); eKeyNotFound when missing.
  Status setLayer(std::string_view name);
  int16_t colorIndex() const { return color_; }
  Status setColorIndex(int16_t color);
  const std::string& linetype() const { return linetype_; }
  void setLinetype(std::string name) { linetype_ = std::move(name); }
  int lineWeight() const { return lineWeight_; }
  Status setLineWeight(int weight);
  bool isVisible() const { return visible_; }
  void setVisibility(bool visible) { visible_ = visible; }
  // Highlighting is a display state: kept in memory only.
  Status highlight();
  Status unhighlight();
  bool isHighlighted() const { return highlighted_; }
  // The entity's block-table record (model space, paper space or a block).
  ObjectId blockId() const { return ownerId(); }
  // Layer, colour, line type, line weight and visibility of another entity.
  void setPropertiesFrom(const Entity& other);
  // Moves the entity by a transformation made of moves, rotations, mirrors and uniform scaling
  // (Transform.cpp); eInvalidInput for a kind that is not transformed. Entities with parts of their
  // own (vertices, attributes) transform them too when they are in a database.
  virtual Status transformBy(const Matrix3d& m);

  bool dxfInField(DxfIn& in, int code, std::string_view value) override;
  void dxfOutFields(DxfOut& out) const override;
  void visitIds(const std::function<void(ObjectId&, IdRole)>& visit) override;
  std::vector<const char*> subclassMarkers() const override;

 protected:
  Entity() = default;
  Entity(const Entity&) = default;
  virtual const char* entityMarker() const = 0;  // "AcDbLine"
  virtual void dxfOutEntity(DxfOut& out) const = 0;
  virtual bool dxfInEntity(DxfIn& in, int code, std::string_view value) = 0;
  virtual std::vector<const char*> moreMarkers() const { return {}; }

 private:
  ObjectId layer_;
  int16_t color_ = kColorByLayer;
  std::string linetype_ = "ByLayer";
  int lineWeight_ = kLnWtByLayer;
  bool visible_ = true;
  bool highlighted_ = false;
};

// An entity with a start and an end.
class CAD_API Curve : public Entity {
 public:
  virtual Status getStartPoint(Point3d& p) const = 0;
  virtual Status getEndPoint(Point3d& p) const = 0;

 protected:
  Curve() = default;
  Curve(const Curve&) = default;
};

#define CAD_ENTITY_COMMON(Class, Dxf, Marker)                             \
 public:                                                                  \
  const char* dxfName() const override {                                  \
    return Dxf;                                                           \
  }                                                                       \
  std::unique_ptr<DbObject> cloneObject() const override {                \
    return std::make_unique<Class>(*this);                                \
  }                                                                       \
  Class(const Class&) = default;                                          \
                                                                          \
 protected:                                                               \
  const char* entityMarker() const override {                             \
    return Marker;                                                        \
  }                                                                       \
  void dxfOutEntity(DxfOut& out) const override;                          \
  bool dxfInEntity(DxfIn& in, int code, std::string_view value) override; \
                                                                          \
 public:

class CAD_API Line : public Curve {
  CAD_ENTITY_COMMON(Line, "LINE", "AcDbLine")
  Line() = default;
  Line(const Point3d& start, const Point3d& end) : start_(start), end_(end) {}
  Point3d startPoint() const { return start_; }
  Point3d endPoint() const { return end_; }
  void setStartPoint(const Point3d& p) { start_ = p; }
  void setEndPoint(const Point3d& p) { end_ = p; }
  Vector3d normal() const { return normal_; }
  void setNormal(const Vector3d& n) { normal_ = n; }
  double thickness() const { return thickness_; }
  Status transformBy(const Matrix3d& m) override;
  Status getStartPoint(Point3d& p) const override { return p = start_, eOk; }
  Status getEndPoint(Point3d& p) const override { return p = end_, eOk; }

 private:
  Point3d start_, end_;
  Vector3d normal_ = Vector3d::kZAxis;
  double thickness_ = 0;
};

class CAD_API Circle : public Curve {
  CAD_ENTITY_COMMON(Circle, "CIRCLE", "AcDbCircle")
  Circle() = default;
  Circle(const Point3d& center, const Vector3d& normal, double radius)
      : center_(center), normal_(normal), radius_(radius) {}
  Point3d center() const { return center_; }
  void setCenter(const Point3d& c) { center_ = c; }
  double radius() const { return radius_; }
  void setRadius(double r) { radius_ = r; }
  Vector3d normal() const { return normal_; }
  void setNormal(const Vector3d& n) { normal_ = n; }
  Status transformBy(const Matrix3d& m) override;
  Status getStartPoint(Point3d& p) const override;
  Status getEndPoint(Point3d& p) const override { return getStartPoint(p); }
  void dxfInEnd() override;

 protected:
  Point3d center_;
  Vector3d normal_ = Vector3d::kZAxis;
  double radius_ = 0;
  double thickness_ = 0;
};

class CAD_API Arc : public Circle {
 public:
  const char* dxfName() const override { return "ARC"; }
  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<Arc>(*this); }
  Arc() = default;
  Arc(const Arc&) = default;
  Arc(const Point3d& center, double radius, double startAngle, double endAngle)
      : start_(startAngle), end_(endAngle) {
    center_ = center, radius_ = radius;
  }
  double startAngle() const { return start_; }
  double endAngle() const { return end_; }
  void setStartAngle(double a) { start_ = a; }
  void setEndAngle(double a) { end_ = a; }
  Status transformBy(const Matrix3d& m) override;
  Status getStartPoint(Point3d& p) const override;
  Status getEndPoint(Point3d& p) const override;

 protected:
  void dxfOutEntity(DxfOut& out) const override;
  bool dxfInEntity(DxfIn& in, int code, std::string_view value) override;
  std::vector<const char*> moreMarkers() const override { return {"AcDbArc"}; }

 private:
  double start_ = 0, end_ = 0;  // radians
};

// An ellipse or elliptical arc: centre, major axis (from the centre), the ratio of the minor to the
// major radius, and the parameters of its ends (0 and 2π for a whole ellipse), counter-clockwise about
// its normal.
class CAD_API Ellipse : public Curve {
  CAD_ENTITY_COMMON(Ellipse, "ELLIPSE", "AcDbEllipse")
  Ellipse() = default;
  Ellipse(const Point3d& center, const Vector3d& normal, const Vector3d& majorAxis, double radiusRatio,
          double startParam = 0, double endParam = 2 * 3.14159265358979323846)
      : center_(center),
        normal_(normal),
        major_(majorAxis),
        ratio_(radiusRatio),
        start_(startParam),
        end_(endParam) {}
  Point3d center() const { return center_; }
  void setCenter(const Point3d& c) { center_ = c; }
  Vector3d normal() const { return normal_; }
  Vector3d majorAxis() const { return major_; }
  Vector3d minorAxis() const { return normal_.normal().crossProduct(major_) * ratio_; }
  double radiusRatio() const { return ratio_; }
  double startParam() const { return start_; }
  double endParam() const { return end_; }
  // Whole when its ends are a full turn apart.
  bool isClosed() const;
  Point3d pointAtParameter(double t) const;
  Status getStartPoint(Point3d& p) const override { return p = pointAtParameter(start_), eOk; }
  Status getEndPoint(Point3d& p) const override { return p = pointAtParameter(end_), eOk; }
  Status transformBy(const Matrix3d& m) override;

 private:
  Point3d center_;
  Vector3d normal_ = Vector3d::kZAxis;
  Vector3d major_{1, 0, 0};
  double ratio_ = 1, start_ = 0, end_ = 2 * 3.14159265358979323846;
};

class CAD_API Point : public Entity {
  CAD_ENTITY_COMMON(Point, "POINT", "AcDbPoint")
  Point() = default;
  explicit Point(const Point3d& p) : position_(p) {}
  Point3d position() const { return position_; }
  void setPosition(const Point3d& p) { position_ = p; }
  Vector3d normal() const { return normal_; }
  Status transformBy(const Matrix3d& m) override;

 private:
  Point3d position_;
  Vector3d normal_ = Vector3d::kZAxis;
  double thickness_ = 0;
};

class CAD_API Text : public Entity {
  CAD_ENTITY_COMMON(Text, "TEXT", "AcDbText")
  Text() = default;
  Text(const Point3d& position, std::string text, double height = 2.5, double rotation = 0)
      : position_(position), text_(std::move(text)), height_(height), rotation_(rotation) {}
  Point3d position() const { return position_; }
  void setPosition(const Point3d& p) { position_ = p; }
  const std::string& textString() const { return text_; }
  void setTextString(std::string t) { text_ = std::move(t); }
  double height() const { return height_; }
  void setHeight(double h) { height_ = h; }
  double rotation() const { return rotation_; }
  void setRotation(double r) { rotation_ = r; }
  double widthFactor() const { return widthFactor_; }
  void setWidthFactor(double f) { widthFactor_ = f; }
  const std::string& textStyle() const { return style_; }
  void setTextStyle(std::string s) { style_ = std::move(s); }
  Point3d alignmentPoint() const { return align_; }
  void setAlignmentPoint(const Point3d& p) { align_ = p, hasAlign_ = true; }
  int16_t horizontalMode() const { return hMode_; }
  void setHorizontalMode(int16_t m) { hMode_ = m; }
  Vector3d normal() const { return normal_; }
  void setNormal(const Vector3d& n) { normal_ = n; }
  Status transformBy(const Matrix3d& m) override;
  void dxfInEnd() override;

 protected:
  void dxfOutText(DxfOut& out) const;
  bool dxfInText(DxfIn& in, int code, std::string_view value);

 private:
  Point3d position_;
  std::string text_;
  double height_ = 2.5, rotation_ = 0, widthFactor_ = 1, oblique_ = 0, thickness_ = 0;
  std::string style_ = "Standard";
  Point3d align_;
  bool hasAlign_ = false;
  int16_t hMode_ = 0, generation_ = 0;
  Vector3d normal_ = Vector3d::kZAxis;
};

class CAD_API AttributeDefinition : public Text {
 public:
  const char* dxfName() const override { return "ATTDEF"; }
  std::unique_ptr<DbObject> cloneObject() const override {
    return std::make_unique<AttributeDefinition>(*this);
  }
  AttributeDefinition() = default;
  AttributeDefinition(const AttributeDefinition&) = default;
  AttributeDefinition(const Point3d& position, std::string text, std::string tag, std::string prompt,
                      double height = 2.5)
      : Text(position, std::move(text), height), tag_(std::move(tag)), prompt_(std::move(prompt)) {}
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  const std::string& prompt() const { return prompt_; }
  void setPrompt(std::string p) { prompt_ = std::move(p); }
  int16_t attributeFlags() const { return flags_; }
  void setAttributeFlags(int16_t f) { flags_ = f; }
  bool isConstant() const { return flags_ & 2; }
  bool isInvisible() const { return flags_ & 1; }

 protected:
  void dxfOutEntity(DxfOut& out) const override;
  bool dxfInEntity(DxfIn& in, int code, std::string_view value) override;
  std::vector<const char*> moreMarkers() const override { return {"AcDbAttributeDefinition"}; }

 private:
  std::string tag_, prompt_;
  int16_t flags_ = 0, fieldLength_ = 0;
};

class CAD_API Attribute : public Text {
 public:
  const char* dxfName() const override { return "ATTRIB"; }
  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<Attribute>(*this); }
  Attribute() = default;
  Attribute(const Attribute&) = default;
  Attribute(const Point3d& position, std::string text, std::string tag, double height = 2.5)
      : Text(position, std::move(text), height), tag_(std::move(tag)) {}
  // Takes text, position, style and flags of a definition, placed by a block reference's transformation:
  // positions, height, width and rotation follow its scale and rotation, the normal its plane.
  void setAttributeFromBlock(const AttributeDefinition& def, const Matrix3d& blockTransform);
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  int16_t attributeFlags() const { return flags_; }
  bool isInvisible() const { return flags_ & 1; }

 protected:
  void dxfOutEntity(DxfOut& out) const override;
  bool dxfInEntity(DxfIn& in, int code, std::string_view value) override;
  std::vector<const char*> moreMarkers() const override { return {"AcDbAttribute"}; }

 private:
  std::string tag_;
  int16_t flags_ = 0, fieldLength_ = 0;
};

class CAD_API Solid : public Entity {
  CAD_ENTITY_COMMON(Solid, "SOLID", "AcDbTrace")
  Solid() = default;
  Solid(const Point3d& a, const Point3d& b, const Point3d& c, const Point3d& d) : points_{a, b, c, d} {}
  Status getPointAt(int index, Point3d& p) const;
  Status setPointAt(int index, const Point3d& p);
  Status transformBy(const Matrix3d& m) override;
  void dxfInEnd() override;

 private:
  Point3d points_[4];
  Vector3d normal_ = Vector3d::kZAxis;
  double thickness_ = 0;
};

// A 3D face: four corners in space (a triangle repeats its third), each edge visible unless its bit
// (1, 2, 4, 8 for the edges from corner 1, 2, 3, 4) is set.
class CAD_API Face : public Entity {
  CAD_ENTITY_COMMON(Face, "3DFACE", "AcDbFace")
  Face() = default;
  Face(const Point3d& a, const Point3d& b, const Point3d& c, const Point3d& d) : points_{a, b, c, d} {}
  Status getVertexAt(int index, Point3d& p) const;
  Status setVertexAt(int index, const Point3d& p);
  int16_t invisibleEdges() const { return edges_; }
  Status transformBy(const Matrix3d& m) override;

 private:
  Point3d points_[4];
  int16_t edges_ = 0;
};

// A trace: a solid's four corners under its own name.
class CAD_API Trace : public Solid {
 public:
  const char* dxfName() const override { return "TRACE"; }
  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<Trace>(*this); }
  Trace() = default;
  Trace(const Trace&) = default;
  Trace(const Point3d& a, const Point3d& b, const Point3d& c, const Point3d& d) : Solid(a, b, c, d) {}
};

// A multi-line text: its location, rotation (about its normal), height, width and attachment.
class CAD_API MText : public Entity {
  CAD_ENTITY_COMMON(MText, "MTEXT", "AcDbMText")
  MText() = default;
  MText(const Point3d& location, std::string contents, double height = 2.5)
      : location_(location), contents_(std::move(contents)), height_(height) {}
  Point3d location() const { return location_; }
  void setLocation(const Point3d& p) { location_ = p; }
  const std::string& contents() const { return contents_; }
  void setContents(std::string text) { contents_ = std::move(text); }
  double rotation() const { return rotation_; }
  void setRotation(double r) { rotation_ = r; }
  double textHeight() const { return height_; }
  Vector3d normal() const { return normal_; }
  void setNormal(const Vector3d& n) { normal_ = n; }
  Status transformBy(const Matrix3d& m) override;

 private:
  Point3d location_;
  std::string contents_;
  std::string style_ = "Standard";
  double height_ = 2.5, width_ = 0, rotation_ = 0;
  int16_t attachment_ = 1;
  Vector3d normal_ = Vector3d::kZAxis;
  Vector3d xDirection_;    // while reading
  bool inPieces_ = false;  // while reading: group 3 pieces came before group 1
};

// A spline: its control points (knots, weights and fit data stay as read).
class CAD_API Spline : public Curve {
  CAD_ENTITY_COMMON(Spline, "SPLINE", "AcDbSpline")
  Spline() = default;
  int numControlPoints() const { return static_cast<int>(points_.size()); }
  Status getControlPointAt(int index, Point3d& p) const;
  Status setControlPointAt(int index, const Point3d& p);
  void appendControlPoint(const Point3d& p) { points_.push_back(p); }
  Status getStartPoint(Point3d& p) const override { return getControlPointAt(0, p); }
  Status getEndPoint(Point3d& p) const override { return getControlPointAt(numControlPoints() - 1, p); }
  Status transformBy(const Matrix3d& m) override;

 private:
  std::vector<Point3d> points_;
  int16_t flags_ = 8, degree_ = 3, knotCount_ = 0, fitCount_ = 0;
};

// A hatch: its boundary loops in the plane of its normal at its elevation. Polyline loops (type bit
// kPolylineLoop) are read and written by vertex and bulge; loops of edges and the pattern data stay as read.
class CAD_API Hatch : public Entity {
  CAD_ENTITY_COMMON(Hatch, "HATCH", "AcDbHatch")
  static constexpr int32_t kExternalLoop = 1, kPolylineLoop = 2;
  Hatch() = default;
  int numLoops() const { return static_cast<int>(loops_.size()); }
  int32_t loopTypeAt(int index) const;  // 0 out of range
  // eInvalidInput out of range or for a loop of edges.
  Status getLoopAt(int index, int32_t& type, std::vector<Point2d>& vertices,
                   std::vector<double>& bulges) const;
  Status removeLoopAt(int index);
  // A polyline loop (bulges empty or one per vertex); the type gets the polyline bit.
  Status insertLoopAt(int index, int32_t type, const std::vector<Point2d>& vertices,
                      const std::vector<double>& bulges);
  std::string patternName() const { return patternName_; }
  void setPattern(std::string name, bool solidFill);
  bool isSolidFill() const { return solid_ != 0; }
  double elevation() const { return elevation_; }
  void setElevation(double e) { elevation_ = e; }
  Vector3d normal() const { return normal_; }
  void setNormal(const Vector3d& n) { normal_ = n; }
  void visitIds(const std::function<void(ObjectId&, IdRole)>& visit) override;
  // Polyline loops, line edges and seed points are mapped; eInvalidInput (nothing changed) for a
  // loop with curved edges.
  Status transformBy(const Matrix3d& m) override;

  // A group kept as read (a handle as the id it names).
  struct Group {
    int16_t code = 0;
    std::string value;
    ObjectId id;
  };

 private:
  struct Loop {
    int32_t type = 0;
    bool closed = true;
    std::vector<Point2d> vertices;
    std::vector<double> bulges;  // one per vertex
    std::vector<Group> groups;   // a polyline loop: its source objects; else the whole loop after its type
  };
  std::vector<Loop> loops_;
  std::vector<Group> tail_;  // style, pattern and seed points
  std::string patternName_ = "SOLID";
  int16_t solid_ = 1, associative_ = 0;
  double elevation_ = 0;
  Vector3d normal_ = Vector3d::kZAxis;
  int readStage_ = 0;  // while reading: 0 before the loops, 1 in them, 2 after them
};

// The lightweight polyline: 2D vertices in the plane of its normal and elevation.
class CAD_API Polyline : public Curve {
  CAD_ENTITY_COMMON(Polyline, "LWPOLYLINE", "AcDbPolyline")
  struct Vertex {
    Point2d point;
    double startWidth = 0, endWidth = 0, bulge = 0;
    bool operator==(const Vertex&) const = default;
  };
  Polyline() = default;
  unsigned numVerts() const { return static_cast<unsigned>(vertices_.size()); }
  Status addVertexAt(unsigned index, const Point2d& p, double bulge = 0, double startWidth = 0,
                     double endWidth = 0);
  Status getPointAt(unsigned index, Point3d& p) const;  // world point
  Status getPointAt(unsigned index, Point2d& p) const;
  Status setPointAt(unsigned index, const Point2d& p);  // x and y of a vertex
  Status getBulgeAt(unsigned index, double& bulge) const;
  bool isClosed() const { return flags_ & 1; }
  void setClosed(bool c) { flags_ = c ? (flags_ | 1) : (flags_ & ~1); }
  double elevation() const { return elevation_; }
  void setElevation(double e) { elevation_ = e; }
  double thickness() const { return thickness_; }
  double constantWidth() const { return constWidth_; }
  Vector3d normal() const { return normal_; }
  void setNormal(const Vector3d& n) { normal_ = n; }
  Status getStartPoint(Point3d& p) const override;
  Status getEndPoint(Point3d& p) const override;
  const std::vector<Vertex>& vertices() const { return vertices_; }
  Status transformBy(const Matrix3d& m) override;
  // The segments as lines and arcs (arcs in the polyline's plane), in vertex order.
  Status explode(std::vector<std::unique_ptr<Entity>>& pieces) const;

 private:
  std::vector<Vertex> vertices_;
  int16_t flags_ = 0;
  double constWidth_ = 0, elevation_ = 0, thickness_ = 0;
  Vector3d normal_ = Vector3d::kZAxis;
};

// The end record of a polyline's vertices or a block reference's attributes.
class CAD_API SequenceEnd : public Entity {
  CAD_ENTITY_COMMON(SequenceEnd, "SEQEND", "")
  SequenceEnd() = default;
};

// A vertex of a 2D polyline (position in its plane, z the elevation) or of a 3D polyline.
class CAD_API PolylineVertex : public Entity {
 public:
  const char* dxfName() const override { return "VERTEX"; }
  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<PolylineVertex>(*this); }
  PolylineVertex(const PolylineVertex&) = default;
  explicit PolylineVertex(bool is3d = false, const Point3d& p = {}, double bulge = 0)
      : is3d_(is3d), position_(p), bulge_(bulge), vflags_(is3d ? 32 : 0) {}
  Point3d position() const { return position_; }
  void setPosition(const Point3d& p) { position_ = p; }
  double bulge() const { return bulge_; }
  void setBulge(double bulge) { bulge_ = bulge; }
  bool is3d() const { return is3d_; }
  Status transformBy(const Matrix3d& m) override;
  void setIs3d(bool is3d) { is3d_ = is3d; }

 protected:
  const char* entityMarker() const override { return "AcDbVertex"; }
  std::vector<const char*> moreMarkers() const override {
    return {is3d_ ? "AcDb3dPolylineVertex" : "AcDb2dVertex"};
  }
  void dxfOutEntity(DxfOut& out) const override;
  bool dxfInEntity(DxfIn& in, int code, std::string_view value) override;

 private:
  bool is3d_;
  Point3d position_;
  double startWidth_ = 0, endWidth_ = 0, bulge_ = 0;
  int16_t vflags_;
};

// The heavy polyline with vertex objects: 2D (in the plane of its normal, at its elevation) or 3D.
class CAD_API PolylineWithVertices : public Curve {
 public:
  const char* dxfName() const override { return "POLYLINE"; }
  // Appends a vertex object (the polyline in a database and open for write).
  Status appendVertex(ObjectId& id, std::unique_ptr<PolylineVertex> vertex);
  const std::vector<ObjectId>& vertexIds() const { return vertices_; }
  std::vector<ObjectId>& vertexStorage() { return vertices_; }
  ObjectId sequenceEndId() const { return seqend_; }
  void setSequenceEnd(ObjectId id) { seqend_ = id; }
  bool isClosed() const { return flags_ & 1; }
  void setClosed(bool c) { flags_ = c ? (flags_ | 1) : (flags_ & ~1); }
  Vector3d normal() const { return normal_; }
  double elevation() const { return elevation_; }
  void setElevation(double e) { elevation_ = e; }
  bool is3d() const { return flags_ & 8; }
  // World position of a vertex.
  Status vertexPosition(ObjectId vertex, Point3d& p) const;
  Status transformBy(const Matrix3d& m) override;
  // The segments as lines and arcs (a 2D polyline's arcs from its bulges), in vertex order.
  Status explode(std::vector<std::unique_ptr<Entity>>& pieces) const;
  Status getStartPoint(Point3d& p) const override;
  Status getEndPoint(Point3d& p) const override;
  void visitIds(const std::function<void(ObjectId&, IdRole)>& visit) override;

 protected:
  explicit PolylineWithVertices(bool is3d) : flags_(is3d ? 8 : 0) {}
  PolylineWithVertices(const PolylineWithVertices&) = default;
  const char* entityMarker() const override { return is3d() ? "AcDb3dPolyline" : "AcDb2dPolyline"; }
  void dxfOutEntity(DxfOut& out) const override;
  bool dxfInEntity(DxfIn& in, int code, std::string_view value) override;
  void ownedObjects(std::vector<ObjectId>& out) const override;

 private:
  std::vector<ObjectId> vertices_;
  ObjectId seqend_;
  int16_t flags_;
  double elevation_ = 0, startWidth_ = 0, endWidth_ = 0;
  Vector3d normal_ = Vector3d::kZAxis;
};

class CAD_API Polyline2d : public PolylineWithVertices {
 public:
  Polyline2d() : PolylineWithVertices(false) {}
  Polyline2d(const Polyline2d&) = default;
  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<Polyline2d>(*this); }
};

class CAD_API Polyline3d : public PolylineWithVertices {
 public:
  Polyline3d() : PolylineWithVertices(true) {}
  Polyline3d(const Polyline3d&) = default;
  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<Polyline3d>(*this); }
};

// A vertex of a polyface mesh: its position.
class CAD_API PolyFaceMeshVertex : public Entity {
 public:
  const char* dxfName() const override { return "VERTEX"; }
  std::unique_ptr<DbObject> cloneObject() const override {
    return std::make_unique<PolyFaceMeshVertex>(*this);
  }
  PolyFaceMeshVertex(const PolyFaceMeshVertex&) = default;
  explicit PolyFaceMeshVertex(const Point3d& p = {}) : position_(p) {}
  Point3d position() const { return position_; }
  void setPosition(const Point3d& p) { position_ = p; }
  Status transformBy(const Matrix3d& m) override;

 protected:
  const char* entityMarker() const override { return "AcDbVertex"; }
  std::vector<const char*> moreMarkers() const override { return {"AcDbPolyFaceMeshVertex"}; }
  void dxfOutEntity(DxfOut& out) const override;
  bool dxfInEntity(DxfIn& in, int code, std::string_view value) override;

 private:
  Point3d position_;
};

// A face of a polyface mesh: up to four vertex numbers from 1 (negative: the edge after it is hidden,
// 0: unused).
class CAD_API FaceRecord : public Entity {
 public:
  const char* dxfName() const override { return "VERTEX"; }
  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<FaceRecord>(*this); }
  FaceRecord(const FaceRecord&) = default;
  FaceRecord(int16_t v0 = 0, int16_t v1 = 0, int16_t v2 = 0, int16_t v3 = 0) : indices_{v0, v1, v2, v3} {}
  Status getVertexAt(int index, int16_t& vertex) const;
  Status setVertexAt(int index, int16_t vertex);
  Status transformBy(const Matrix3d&) override { return eOk; }

 protected:
  const char* entityMarker() const override { return "AcDbVertex"; }
  std::vector<const char*> moreMarkers() const override { return {"AcDbFaceRecord"}; }
  void dxfOutEntity(DxfOut& out) const override;
  bool dxfInEntity(DxfIn& in, int code, std::string_view value) override;

 private:
  int16_t indices_[4];
};

// A polyface mesh: its vertices, then its faces, as owned objects (a POLYLINE of flag 64 in DXF).
class CAD_API PolyFaceMesh : public Entity {
  CAD_ENTITY_COMMON(PolyFaceMesh, "POLYLINE", "AcDbPolyFaceMesh")
  PolyFaceMesh() = default;
  // Append a vertex or a face (the mesh in a database and open for write).
  Status appendVertex(ObjectId& id, std::unique_ptr<PolyFaceMeshVertex> vertex);
  Status appendFaceRecord(ObjectId& id, std::unique_ptr<FaceRecord> face);
  // Vertices and faces in their order.
  const std::vector<ObjectId>& vertexIds() const { return vertices_; }
  std::vector<ObjectId>& vertexStorage() { return vertices_; }
  ObjectId sequenceEndId() const { return seqend_; }
  void setSequenceEnd(ObjectId id) { seqend_ = id; }
  int16_t numVertices() const;
  int16_t numFaces() const;
  Status transformBy(const Matrix3d& m) override;
  void visitIds(const std::function<void(ObjectId&, IdRole)>& visit) override;

 protected:
  void ownedObjects(std::vector<ObjectId>& out) const override;

 private:
  int16_t count(bool faces) const;
  std::vector<ObjectId> vertices_;
  ObjectId seqend_;
};

class CAD_API BlockReference : public Entity {
  CAD_ENTITY_COMMON(BlockReference, "INSERT", "AcDbBlockReference")
  BlockReference() = default;
  BlockReference(const Point3d& position, ObjectId block) : position_(position), block_(block) {}
  ObjectId blockTableRecord() const { return block_; }
  Status setBlockTableRecord(ObjectId block);
  Point3d position() const { return position_; }
  void setPosition(const Point3d& p) { position_ = p; }
  double rotation() const { return rotation_; }
  void setRotation(double r) { rotation_ = r; }
  Vector3d scaleFactors() const { return scale_; }
  void setScaleFactors(const Vector3d& s) { scale_ = s; }
  Vector3d normal() const { return normal_; }
  void setNormal(const Vector3d& n) { normal_ = n; }
  // Block coordinates to world coordinates.
  Matrix3d blockTransform() const;
  Status transformBy(const Matrix3d& m) override;
  void dxfInEnd() override;
  // The block's name; empty when the block cannot be read.
  std::string blockName() const;
  // Appends an attribute (the reference in a database and open for write).
  Status appendAttribute(ObjectId& id, std::unique_ptr<Attribute> attribute);
  const std::vector<ObjectId>& attributeIds() const { return attributes_; }
  std::vector<ObjectId>& attributeStorage() { return attributes_; }
  ObjectId sequenceEndId() const { return seqend_; }
  void setSequenceEnd(ObjectId id) { seqend_ = id; }
  void visitIds(const std::function<void(ObjectId&, IdRole)>& visit) override;
  void pendingBlockName(std::string name) { pendingName_ = std::move(name); }
  const std::string& pendingBlockName() const { return pendingName_; }

 protected:
  void ownedObjects(std::vector<ObjectId>& out) const override;

 private:
  Point3d position_;
  ObjectId block_;
  double rotation_ = 0;
  Vector3d scale_{1, 1, 1};
  Vector3d normal_ = Vector3d::kZAxis;
  std::vector<ObjectId> attributes_;
  ObjectId seqend_;
  std::string pendingName_;  // while reading: the block name, resolved once the blocks are known
};

// Dynamic-block data of a block reference, kept in the reference's extension dictionary under
// kDynBlockKey: an xrecord of (300 definition name) followed by one (301 property name) and one value
// item per property.
inline constexpr const char* kDynBlockKey = "MVK_DYNBLOCK";
struct DynBlockProperty {
  std::string name;
  ResItem value;
};
// False when the reference carries no dynamic-block data.
CAD_API bool getDynamicBlockData(const BlockReference& ref, std::string& definitionName,
                                 std::vector<DynBlockProperty>& properties);
// A picture file of the drawing ("IMAGEDEF", kept in the named-objects dictionary's "ACAD_IMAGE_DICT"):
// its path and its size in pixels once loaded.
class CAD_API RasterImageDef : public DbObject {
 public:
  RasterImageDef() = default;
  const char* dxfName() const override { return "IMAGEDEF"; }
  const std::string& sourceFileName() const { return path_; }
  void setSourceFileName(std::string path) { path_ = std::move(path), loaded_ = false; }
  // Reads the picture's size (PNG, JPEG, BMP); eFileAccessErr when the file cannot be read as one.
  Status load();
  bool isLoaded() const { return loaded_; }
  // Width and height in pixels; zero before a load.
  double width() const { return width_; }
  double height() const { return height_; }

  std::unique_ptr<DbObject> cloneObject() const override { return std::make_unique<RasterImageDef>(*this); }
  void dxfOutFields(DxfOut& out) const override;
  bool dxfInField(DxfIn& in, int code, std::string_view value) override;
  std::vector<const char*> subclassMarkers() const override { return {"AcDbRasterImageDef"}; }
  RasterImageDef(const RasterImageDef&) = default;

 private:
  std::string path_;
  double width_ = 0, height_ = 0;
  bool loaded_ = false;
};

// A picture placed in the drawing ("IMAGE"): its lower-left corner and the vectors of its whole width
// and height.
class CAD_API RasterImage : public Entity {
  CAD_ENTITY_COMMON(RasterImage, "IMAGE", "AcDbRasterImage")
  RasterImage() = default;
  ObjectId imageDefId() const { return definition_; }
  // Takes the definition's size: one unit per pixel from the origin.
  Status setImageDefId(ObjectId definition);
  void getOrientation(Point3d& origin, Vector3d& u, Vector3d& v) const;
  // False (nothing changes) for vectors of no length.
  bool setOrientation(const Point3d& origin, const Vector3d& u, const Vector3d& v);
  Status transformBy(const Matrix3d& m) override;
  void visitIds(const std::function<void(ObjectId&, IdRole)>& visit) override;

 private:
  Point3d origin_;
  Vector3d u_{1, 0, 0}, v_{0, 1, 0};  // per pixel
  double width_ = 1, height_ = 1;     // pixels
  ObjectId definition_;
};

// The reference open for write and in a database.
CAD_API Status setDynamicBlockData(BlockReference& ref, const std::string& definitionName,
                                   const std::vector<DynBlockProperty>& properties);

}  // namespace cad
