/*
 * Draws a drawing's model space in plan or from an angle, into a window, a bitmap file or printed
 * pages. Collector flattens entities and nested blocks into a list of shapes in world coordinates,
 * Project turns that list to the viewpoint and shades and sorts the faces, and Paint fits it to
 * the target and draws it in list order. The stages share only this list and must run in that
 * order. The control holds the viewpoint, the frozen layer names and an optional database, falling
 * back to the working database; printing goes straight to the working database, in plan.
 */
#include "viewkit/GsCtrl.h"

#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "gfx/DC.h"
#include "gfx/Image.h"
#include "gfx/Objects.h"
#include "os/CodePage.h"
#include "ui/Gdi.h"
#include "ui/PrintInfo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// What the drawing shows, in world coordinates of the plan.
struct Shape {
  // Decides how Paint draws the points and whether text, height and rotation mean anything; those
  // three are set for kText alone.
  enum Kind { kLine, kFill, kText, kFace } kind = kLine;
  // A line strip, a filled outline, the text's position or a 3D face's corners; in the world while
  // collected, then in view coordinates (x right, y up, z towards the viewer).
  std::vector<cad::Point3d> points;
  std::string text;
  // Height is in drawing units, measured after the block transforms; rotation is in radians,
  // counterclockwise from the x axis.
  double height = 0, rotation = 0;
  gfx::COLORREF colour = 0;
};

// Colours of the drawing's colour numbers; white (7) prints black.
gfx::COLORREF ColourOf(int index) {
  // Entry 0 only pads the table so that a colour number is its own index; the range check below
  // keeps it from being read, and numbers above 7 come out black too.
  static const gfx::COLORREF kBasic[] = {gfx::RGB(0, 0, 0),     gfx::RGB(255, 0, 0),   gfx::RGB(200, 160, 0),
                                         gfx::RGB(0, 160, 0),   gfx::RGB(0, 160, 160), gfx::RGB(0, 0, 255),
                                         gfx::RGB(200, 0, 200), gfx::RGB(0, 0, 0)};
  return index >= 1 && index <= 7 ? kBasic[index] : gfx::RGB(0, 0, 0);
}

// Faces of the neutral colours are shown in a light stone colour, shaded.
constexpr gfx::COLORREF kFaceColour = gfx::RGB(214, 210, 196);

// Holds references to the caller's list and to the frozen names, not copies. The default for the
// names is a temporary that lives until the end of the full expression, so a Collector made
// without names must be used in the expression that creates it, as the callers do.
class Collector {
 public:
  Collector(std::vector<Shape>& shapes, const std::vector<std::string>& frozen = {})
      : shapes_(shapes), frozen_(frozen) {}

  // Appends what one block holds, placed by m. blockColour is what entities coloured "by block"
  // take on; the model space itself starts with 7. Entity calls back here for a nested reference
  // with depth + 1, so levels 0 to 16 are drawn and a self-containing block ends there.
  void Space(cad::ObjectId spaceId, const cad::Matrix3d& m, int depth, int blockColour) {
    if (depth > 16) return;  // a block that holds itself
    cad::ObjectPointer<cad::BlockTableRecord> space(spaceId, cad::OpenMode::kForRead);
    if (!space) return;
    // The ids are copied and the record closed before the walk, so no block record stays open
    // through the recursion.
    const std::vector<cad::ObjectId> ids = space->entityIds();
    space.close();
    // The reference's transform moves the block's base point already.
    for (cad::ObjectId id : ids) Entity(id, m, depth, blockColour);
  }

 private:
  // Resolves to a plain colour number. "By block" takes the number handed down, which is already
  // resolved: a by-block line in a reference of colour 1 gets 1. "By layer" asks the entity's
  // layer, or gives 7 if that can't be opened.
  int Colour(const cad::Entity& e, int blockColour) {
    int index = e.colorIndex();
    if (index == cad::kColorByBlock) index = blockColour;
    if (index == cad::kColorByLayer) {
      cad::ObjectPointer<cad::LayerTableRecord> layer(e.layerId(), cad::OpenMode::kForRead);
      index = layer ? layer->colorIndex() : 7;
    }
    // A layer's number may be negative, which LayerShown reads as hidden; only its size picks the
    // colour.
    return std::abs(index);
  }

  // The view's own frozen names, compared without regard to case, come on top of the layer's off
  // and frozen states. An entity whose layer can't be opened is shown rather than lost.
  bool LayerShown(const cad::Entity& e) {
    cad::ObjectPointer<cad::LayerTableRecord> layer(e.layerId(), cad::OpenMode::kForRead);
    if (!layer) return true;
    for (const std::string& name : frozen_)
      if (os::EqualNoCaseUtf8(name, layer->getName())) return false;
    return !layer->isOff() && !layer->isFrozen() && layer->colorIndex() >= 0;
  }

  void Add(Shape::Kind kind, std::vector<cad::Point3d> points, const cad::Matrix3d& m, int colour) {
    for (cad::Point3d& p : points) p = m.transform(p);
    Shape shape;
    shape.kind = kind;
    shape.points = std::move(points);
    shape.colour = ColourOf(colour);
    shapes_.push_back(std::move(shape));
  }

  // Angles are in radians and the arc runs counterclockwise. An end not above the start is raised
  // by whole turns, so 350° to 10° becomes 350° to 370°, and equal angles give a full circle.
  static std::vector<cad::Point3d> ArcPoints(const cad::Point3d& c, double r, double from, double to) {
    while (to <= from) to += 2 * kPi;
    // 72 steps make a full circle and short arcs get at least 8: a 20° arc would get 4, so it
    // takes 8 steps and 9 points.
    const int steps = std::max(8, static_cast<int>((to - from) / (2 * kPi) * 72));
    std::vector<cad::Point3d> points;
    for (int i = 0; i <= steps; ++i) {
      const double a = from + (to - from) * i / steps;
      points.push_back(cad::Point3d(c.x + r * std::cos(a), c.y + r * std::sin(a), c.z));
    }
    return points;
  }

  // Height and rotation are measured between transformed points instead of copied, so that scaling
  // and turning in m carry over: text of height 2.5 in a block scaled by 2 is stored with height
  // 5. Both are measured in x and y only, and empty text adds no shape.
  void Text(const cad::Text& text, const cad::Matrix3d& m, int colour) {
    Shape shape;
    shape.kind = Shape::kText;
    // The rotation turns the text in its own plane (the plane of its normal).
    const cad::Matrix3d plane = cad::Matrix3d::planeToWorld(text.normal());
    const double r = text.rotation();
    const cad::Point3d at = m.transform(text.position());
    const cad::Point3d up = m.transform(
        text.position() + plane.transform(cad::Vector3d(-std::sin(r), std::cos(r), 0)) * text.height());
    const cad::Point3d along =
        m.transform(text.position() + plane.transform(cad::Vector3d(std::cos(r), std::sin(r), 0)));
    shape.points = {at};
    shape.height = std::hypot(up.x - at.x, up.y - at.y);
    shape.rotation = std::atan2(along.y - at.y, along.x - at.x);
    shape.text = text.textString();
    shape.colour = ColourOf(colour);
    if (!shape.text.empty()) shapes_.push_back(std::move(shape));
  }

  // Turns one entity into shapes; a type not tested here adds nothing. The visibility test comes
  // first, so a hidden reference hides its whole content, whatever the layers inside it say.
  void Entity(cad::ObjectId id, const cad::Matrix3d& m, int depth, int blockColour) {
    cad::ObjectPointer<cad::Entity> e(id, cad::OpenMode::kForRead);
    if (!e || !e->isVisible() || !LayerShown(*e.get())) return;
    const int colour = Colour(*e.get(), blockColour);
    if (auto* line = dynamic_cast<cad::Line*>(e.get())) {
      Add(Shape::kLine, {line->startPoint(), line->endPoint()}, m, colour);
    } else if (auto* arc = dynamic_cast<cad::Arc*>(e.get())) {
      Add(Shape::kLine, ArcPoints(arc->center(), arc->radius(), arc->startAngle(), arc->endAngle()), m,
          colour);
    } else if (auto* circle = dynamic_cast<cad::Circle*>(e.get())) {
      Add(Shape::kLine, ArcPoints(circle->center(), circle->radius(), 0, 2 * kPi), m, colour);
    } else if (auto* polyline = dynamic_cast<cad::Polyline*>(e.get())) {
      // Exploding gives plain lines and arcs, so curved segments go through ArcPoints. The pieces
      // live only in this vector and take the polyline's colour, not their own; if exploding
      // fails, nothing is drawn.
      std::vector<std::unique_ptr<cad::Entity>> pieces;
      if (polyline->explode(pieces) == cad::eOk)
        for (const auto& piece : pieces) {
          if (auto* l = dynamic_cast<cad::Line*>(piece.get()))
            Add(Shape::kLine, {l->startPoint(), l->endPoint()}, m, colour);
          else if (auto* a = dynamic_cast<cad::Arc*>(piece.get()))
            Add(Shape::kLine, ArcPoints(a->center(), a->radius(), a->startAngle(), a->endAngle()), m, colour);
        }
    } else if (auto* vertices = dynamic_cast<cad::PolylineWithVertices*>(e.get())) {
      std::vector<cad::Point3d> points;
      for (cad::ObjectId v : vertices->vertexIds()) {
        cad::ObjectPointer<cad::PolylineVertex> vertex(v, cad::OpenMode::kForRead);
        if (vertex) points.push_back(vertex->position());
      }
      // A closed outline needs its first point again at the end, because Paint draws a strip and
      // doesn't close it.
      if (vertices->isClosed() && !points.empty()) points.push_back(points.front());
      Add(Shape::kLine, std::move(points), m, colour);
    } else if (auto* face = dynamic_cast<cad::Face*>(e.get())) {
      std::vector<cad::Point3d> corners(4);
      for (int i = 0; i < 4; ++i) face->getVertexAt(i, corners[static_cast<std::size_t>(i)]);
      Add(Shape::kFace, std::move(corners), m, colour);
      // Replaces the colour Add has just set, so it must follow Add directly, while the face is
      // still the last shape. Numbers outside 1 to 6 would give black, and black times any shade
      // stays black.
      shapes_.back().colour = colour >= 1 && colour <= 6 ? ColourOf(colour) : kFaceColour;
    } else if (auto* solid = dynamic_cast<cad::Solid*>(e.get())) {
      // The corners in the order 1, 2, 4, 3.
      cad::Point3d p[4];
      for (int i = 0; i < 4; ++i) solid->getPointAt(i, p[i]);
      // Taken in stored order, the outline would cross itself like a bow tie.
      Add(Shape::kFill, {p[0], p[1], p[3], p[2]}, m, colour);
    } else if (auto* text = dynamic_cast<cad::Text*>(e.get())) {
      // A block's attribute definitions show through its references' attributes, not themselves.
      if (depth == 0 || !dynamic_cast<cad::AttributeDefinition*>(text)) Text(*text, m, colour);
    } else if (auto* mtext = dynamic_cast<cad::MText*>(e.get())) {
      // A temporary single text carries the location, height and rotation, so the transform is
      // measured the same way as for ordinary text.
      cad::Text plain(mtext->location(), mtext->contents(), mtext->textHeight(), mtext->rotation());
      Text(plain, m, colour);
    } else if (auto* image = dynamic_cast<cad::RasterImage*>(e.get())) {
      cad::Point3d origin;
      cad::Vector3d u, v;
      image->getOrientation(origin, u, v);
      // Only the frame is drawn: u and v are the image's two edges from its origin, and the fifth
      // point closes the strip.
      Add(Shape::kLine, {origin, origin + u, origin + u + v, origin + v, origin}, m, colour);
    } else if (auto* ref = dynamic_cast<cad::BlockReference*>(e.get())) {
      // The block, transform and attributes are read before e is closed; ref points into the same
      // entity and must not be used afterwards. The content gets the reference's own transform
      // inside m.
      const cad::ObjectId block = ref->blockTableRecord();
      const cad::Matrix3d inner = m * ref->blockTransform();
      const std::vector<cad::ObjectId> attributes = ref->attributeIds();
      e.close();
      Space(block, inner, depth + 1, colour);
      // Attributes are placed by m and not by inner, as their positions already lie in the space
      // that holds the reference. They follow the block's content, so they are painted after its
      // lines and fills.
      for (cad::ObjectId a : attributes) {
        cad::ObjectPointer<cad::Attribute> attribute(a, cad::OpenMode::kForRead);
        if (attribute && attribute->isVisible() && !(attribute->attributeFlags() & 1))
          Text(*attribute.get(), m, Colour(*attribute.get(), colour));
      }
    }
  }

  std::vector<Shape>& shapes_;
  const std::vector<std::string>& frozen_;
};

struct Box {
  // Starts inside out, with the lower bounds at the largest double and the upper ones at its
  // negative, so the first Add sets all four. The initializers read x0, which must therefore stay
  // declared first. A single point gives a box of no size that still isn't Empty.
  double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  void Add(double x, double y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  bool Empty() const { return x0 > x1; }
};

Box Extents(const std::vector<Shape>& shapes) {
  Box box;
  for (const Shape& s : shapes)
    for (const cad::Point3d& p : s.points) {
      box.Add(p.x, p.y);
      // No font is at hand here, so a character counts as 0.6 of the height, by bytes of the
      // string. "ABCDE" of height 10 at 0,0 and unrotated adds the corner 30,10.
      if (s.kind == Shape::kText)
        box.Add(p.x + s.height * 0.6 * s.text.size() * std::cos(s.rotation),
                p.y + s.height * (1 + 0.6 * s.text.size() * std::sin(s.rotation)));
    }
  return box;
}

// The axes of a viewpoint: right, up and towards the viewer. 0 (and every code not listed) is the
// plan from above; 4 looks from the front left (south-west), 6 from the front right (south-east), 7
// from the back right (north-east), each from 35° above.
struct Axes {
  cad::Vector3d right{1, 0, 0}, up{0, 1, 0}, eye{0, 0, 1};
};
Axes AxesOf(int viewpoint) {
  Axes axes;
  cad::Vector3d eye;
  switch (viewpoint) {
    case 4:
      eye = {-1, -1, 1};
      break;
    case 6:
      eye = {1, -1, 1};
      break;
    case 7:
      eye = {1, 1, 1};
      break;
    default:
      return axes;
  }
  axes.eye = eye.normal();
  // The cross product with the world's z keeps right horizontal, so upright edges stay upright on
  // the page. For viewpoint 6, right comes out as (0.71, 0.71, 0) and up as (-0.41, 0.41, 0.82).
  axes.right = cad::Vector3d(0, 0, 1).crossProduct(axes.eye).normal();
  axes.up = axes.eye.crossProduct(axes.right);
  return axes;
}

// Turns the collected shapes into view coordinates; a face gets its shade (its slope to a light from
// behind the viewer's right shoulder) and is put in painter's order: farthest first, then every other
// shape in drawing order.
void Project(std::vector<Shape>& shapes, int viewpoint) {
  const Axes axes = AxesOf(viewpoint);
  // The exact comparison holds because the plan's eye is the untouched default; the angled views
  // have a z of about 0.58.
  const bool plan = axes.eye.z == 1;
  const cad::Vector3d light = (axes.eye + axes.up * 0.5 + axes.right * 0.3).normal();
  std::vector<std::pair<double, std::size_t>> faces;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    Shape& s = shapes[i];
    if (s.kind == Shape::kFace) {
      const auto& p = s.points;
      // The diagonals give a normal even when the third and fourth corners coincide, as in a
      // triangle.
      const cad::Vector3d n = (p[2] - p[0]).crossProduct(p[3] - p[1]).normal();
      // The absolute value makes the corners' direction of turn irrelevant. The shade runs from
      // 0.35 to 1, so a red part of 214 ends between 75 and 214.
      const double shade = 0.35 + 0.65 * std::fabs(n.dotProduct(light));
      auto scaled = [shade](int c) {
        return static_cast<int>(std::lround(std::clamp(c * shade, 0.0, 255.0)));
      };
      s.colour = gfx::RGB(scaled(gfx::GetRValue(s.colour)), scaled(gfx::GetGValue(s.colour)),
                          scaled(gfx::GetBValue(s.colour)));
      double depth = 0;
      // The mean of the four corners along the eye axis; larger is nearer. It needs world
      // coordinates, so it must be taken before the points are turned below.
      for (const cad::Point3d& q : p) depth += (q - cad::Point3d(0, 0, 0)).dotProduct(axes.eye) / 4;
      faces.emplace_back(depth, i);
    }
    // In plan, world coordinates already are view coordinates.
    if (plan) continue;
    for (cad::Point3d& q : s.points) {
      // A copy, as each new coordinate needs all three old ones.
      const cad::Vector3d v = q - cad::Point3d(0, 0, 0);
      q = cad::Point3d(v.dotProduct(axes.right), v.dotProduct(axes.up), v.dotProduct(axes.eye));
    }
    // In an angled view text is drawn level at its projected position and keeps its height.
    if (s.kind == Shape::kText) s.rotation = 0;
  }
  if (faces.empty()) return;
  // Stable, so faces at the same depth keep their drawing order.
  std::stable_sort(faces.begin(), faces.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Shape> ordered;
  ordered.reserve(shapes.size());
  for (const auto& [depth, index] : faces) ordered.push_back(std::move(shapes[index]));
  // The faces have been moved from by now, but moving a Shape leaves its kind as it was, so they
  // can still be told apart. Lines, fills and text come after the faces and are never covered by
  // them.
  for (Shape& s : shapes)
    if (s.kind != Shape::kFace) ordered.push_back(std::move(s));
  shapes = std::move(ordered);
}

// Draws one page of a poster of columns by rows; column and row count from 0. Returns the number
// of shapes in the list, including those that fall outside this page, or 0 when there is nothing
// to draw.
int Paint(const std::vector<Shape>& shapes, gfx::DC& dc, const ui::RECT& target, int columns, int rows,
          int column, int row) {
  const Box box = Extents(shapes);
  if (box.Empty() || columns < 1 || rows < 1) return 0;
  // The whole poster: the target repeated over the columns and rows; the drawing centred in it with
  // a margin of 2 %.
  const double w = double(target.right - target.left), h = double(target.bottom - target.top);
  const double posterW = w * columns, posterH = h * rows;
  // The tiny minimum keeps the division below valid for a drawing without width or height, such as
  // one vertical line.
  const double dx = std::max(box.x1 - box.x0, 1e-9), dy = std::max(box.y1 - box.y0, 1e-9);
  // One scale for both directions, the smaller, so the drawing isn't distorted. A 200 by 100 box
  // on a single 1000 by 1000 page gets min(4.8, 9.6) = 4.8 and is 960 by 480, which leaves offsets
  // of 20 and 260.
  const double scale = std::min(posterW * 0.96 / dx, posterH * 0.96 / dy);
  // Each column moves the poster one page width to the left, which brings that column's part over
  // the target.
  const double offX = target.left - column * w + (posterW - dx * scale) / 2;
  const double offY = target.top - row * h + (posterH - dy * scale) / 2;
  auto toDevice = [&](const cad::Point3d& p) {
    // Device y grows downwards, so y is measured from the top of the box.
    return gfx::POINT{static_cast<int>(std::lround(offX + (p.x - box.x0) * scale)),
                      static_cast<int>(std::lround(offY + (box.y1 - p.y) * scale))};
  };
  // The clip and background mode set below are undone by RestoreDC. The clip cuts off what belongs
  // to neighbouring pages.
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(target.left, target.top, target.right, target.bottom);
  dc.SetBkMode(gfx::TRANSPARENT);
  for (const Shape& s : shapes) {
    std::vector<gfx::POINT> points;
    for (const cad::Point3d& p : s.points) points.push_back(toDevice(p));
    if (s.kind == Shape::kText) {
      gfx::LOGFONT lf;
      lf.lfHeight = -std::max(1, static_cast<int>(std::lround(s.height * scale)));
      // In tenths of a degree: a quarter turn, pi / 2, gives 900.
      lf.lfEscapement = static_cast<int>(std::lround(s.rotation * 1800 / kPi));
      lf.lfFaceName = "Arial";
      gfx::Font font(lf);
      const gfx::Font* old = dc.SelectObject(&font);
      dc.SetTextColor(s.colour);
      // The text stands on its position: its top is one height above.
      const int up = -lf.lfHeight;
      // The step of one height goes along the text's own up direction: straight up for level text,
      // to the left for text turned by 90°.
      dc.TextOut(points[0].x - static_cast<int>(std::lround(up * std::sin(s.rotation))),
                 points[0].y - static_cast<int>(std::lround(up * std::cos(s.rotation))), s.text);
      // The old font goes back before this one is destroyed at the end of the block; the pen and
      // brush below follow the same rule.
      dc.SelectObject(old);
      continue;
    }
    // A face's edges are a darker shade of its fill.
    const gfx::COLORREF edge = s.kind == Shape::kFace
                                   ? gfx::RGB(gfx::GetRValue(s.colour) / 2, gfx::GetGValue(s.colour) / 2,
                                              gfx::GetBValue(s.colour) / 2)
                                   : s.colour;
    gfx::Pen pen(gfx::PS_SOLID, 1, edge);
    const gfx::Pen* oldPen = dc.SelectObject(&pen);
    if (s.kind == Shape::kFill || s.kind == Shape::kFace) {
      gfx::Brush brush(s.colour);
      const gfx::Brush* oldBrush = dc.SelectObject(&brush);
      dc.Polygon(points.data(), static_cast<int>(points.size()));
      // A strip needs two points; a polyline whose vertices couldn't be read may have fewer.
      dc.SelectObject(oldBrush);
    } else if (points.size() > 1) {
      dc.Polyline(points.data(), static_cast<int>(points.size()));
    }
    dc.SelectObject(oldPen);
  }
  dc.RestoreDC(saved);
  return static_cast<int>(shapes.size());
}

}  // namespace

namespace viewkit {

int PaintModelSpace(const cad::Database& db, gfx::DC& dc, const ui::RECT& target, int columns, int rows,
                    int column, int row) {
  std::vector<Shape> shapes;
  Collector(shapes).Space(db.modelSpaceId(), cad::Matrix3d(), 0, 7);
  Project(shapes, 0);
  return Paint(shapes, dc, target, columns, rows, column, row);
}

// Measures with the same shapes and box that PaintModelSpace fits to the page. A square or empty
// drawing isn't wide.
bool ModelSpaceIsWide(const cad::Database& db) {
  std::vector<Shape> shapes;
  Collector(shapes).Space(db.modelSpaceId(), cad::Matrix3d(), 0, 7);
  Project(shapes, 0);
  const Box box = Extents(shapes);
  return !box.Empty() && box.x1 - box.x0 > box.y1 - box.y0;
}

int PaintModel(const cad::Database& db, gfx::DC& dc, const ui::RECT& target, const ViewSetup& view) {
  std::vector<Shape> shapes;
  Collector(shapes, view.frozenLayers).Space(db.modelSpaceId(), cad::Matrix3d(), 0, 7);
  Project(shapes, view.viewpoint);
  return Paint(shapes, dc, target, 1, 1, 0, 0);
}

}  // namespace viewkit

// Returns null if the window can't be created; otherwise the caller ends the control with
// destroyInstance.
mvkGsCtrl* mvkGsCtrl::createInstance(ui::UINT id, ui::CWnd* parent) {
  auto* control = new mvkGsCtrl();
  if (!control->CreateEx(0, "mvkGsCtrl", "", ui::WS_CHILD | ui::WS_VISIBLE, ui::RECT{0, 0, 100, 100}, parent,
                         id)) {
    delete control;
    return nullptr;
  }
  return control;
}

// Without a parent it becomes a popup. Either way the window starts hidden, as WS_VISIBLE isn't
// set.
mvkGsCtrl* mvkGsCtrl::createInstance(const ui::RECT& rect, ui::CWnd* parent) {
  auto* control = new mvkGsCtrl();
  const ui::DWORD style = parent ? ui::WS_CHILD : ui::WS_POPUP;
  if (!control->CreateEx(0, "mvkGsCtrl", "", style, rect, parent, 0)) {
    delete control;
    return nullptr;
  }
  return control;
}

// The window goes first, while its object still exists; null is ignored.
void mvkGsCtrl::destroyInstance(mvkGsCtrl* control) {
  if (!control) return;
  if (control->m_hWnd) control->DestroyWindow();
  delete control;
}

void mvkGsCtrl::disableViewOptions(int, int options, bool) {
  options_ = options;
}

// Only stores the value; the window shows it at its next paint, which updateViews asks for. The
// same holds for the frozen layers.
void mvkGsCtrl::setViewpoint(int, int viewpoint, bool) {
  viewpoint_ = viewpoint;
}

void mvkGsCtrl::setViewStyle(int, int style, bool) {
  style_ = style;
}

void mvkGsCtrl::setFrozenLayers(int, const std::vector<std::string>& layers) {
  frozen_ = layers;
}

// Keeps the pointer, so the database must stay alive until another is set. Null returns to the
// working database.
void mvkGsCtrl::setModelHasChanged(cad::Database* db) {
  model_ = db;
  if (m_hWnd) Invalidate(ui::TRUE);
}

void mvkGsCtrl::updateViews() {
  if (m_hWnd) Invalidate(ui::TRUE);
}

void mvkGsCtrl::OnPaint(ui::CDC* dc) {
  ui::RECT client;
  GetClientRect(&client);
  gfx::DC* target = dc ? dc->gfx() : nullptr;
  if (!target) return;
  // The background comes first, as PaintModel draws only the shapes; without a database the window
  // stays white.
  target->FillSolidRect(client, gfx::RGB(255, 255, 255));
  if (const cad::Database* db = model_ ? model_ : cad::workingDatabase())
    viewkit::PaintModel(*db, *target, client, {viewpoint_, frozen_});
}

// Needs no window: it draws into an image of its own with the stored viewpoint and frozen layers.
// False means no database, a size below 1 or a failed save.
bool mvkGsCtrl::createBMP(int, const std::string& path, int width, int height, int) {
  const cad::Database* db = model_ ? model_ : cad::workingDatabase();
  if (!db || width < 1 || height < 1) return false;
  auto dc = gfx::DC::CreateImage(width, height);
  viewkit::PaintModel(*db, *dc, ui::RECT{0, 0, width, height}, {viewpoint_, frozen_});
  return dc->GetImage() && gfx::SaveBmpFile(*dc->GetImage(), path);
}

namespace {

// The printable area of a context: its page when printing, else its own size.
ui::RECT PageArea(gfx::DC& dc) {
  return ui::RECT{0, 0, dc.GetDeviceCaps(gfx::HORZRES), dc.GetDeviceCaps(gfx::VERTRES)};
}

}  // namespace

// Fits the plan to a single page; an empty drawing counts as failure.
bool mvkGsCtrl::renderToDC(int, gfx::DC* dc, ui::CPrintInfo*, double, double, bool) {
  const cad::Database* db = cad::workingDatabase();
  if (!dc || !db) return false;
  return viewkit::PaintModelSpace(*db, *dc, PageArea(*dc)) > 0;
}

bool mvkGsCtrl::printsLandscape() const {
  const cad::Database* db = cad::workingDatabase();
  return db && viewkit::ModelSpaceIsWide(*db);
}

bool mvkGsCtrl::printPoster(int, gfx::DC* dc, ui::CPrintInfo* info, int, double, double) {
  const cad::Database* db = cad::workingDatabase();
  if (!dc || !db || !info) return false;
  const int pages = std::max(1, info->maxPage);
  // The grid is as near to square as the page count allows: 6 pages give 3 columns and 2 rows.
  // Page 5 becomes index 4, which is column 1 of row 1, the middle of the second row.
  const int columns = static_cast<int>(std::ceil(std::sqrt(double(pages))));
  const int rows = (pages + columns - 1) / columns;
  // Page numbers start at 1; one out of range is pulled to the nearest valid page.
  const int page = std::clamp(info->currentPage, 1, pages) - 1;
  return viewkit::PaintModelSpace(*db, *dc, PageArea(*dc), columns, rows, page % columns, page / columns) > 0;
}
