/*
 * Checks how entities change under rotation, mirroring and scaling, how a polyline breaks into
 * lines and arcs, and what survives saving and reading a DXF file. Most checks work on entities
 * that belong to no database and compare points worked out by hand. For the file checks,
 * throughDxf appends the entities to a temporary drawing, saves it and reads it into a database
 * owned by the test. The ids it returns refer to that database, which therefore has to outlive
 * them.
 */
#include "DrawingFixture.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace cad;

namespace {

// A quarter turn in radians, also used as an arc's end angle and an ellipse's end parameter.
constexpr double kQuarter = std::numbers::pi / 2;

// Compares with a tolerance because cos(pi / 2) is about 6e-17 in doubles, so a turned point
// rarely lands on exact zeros.
void expectPoint(const Point3d& p, const Point3d& q) {
  EXPECT_NEAR(p.x, q.x, 1e-9);
  EXPECT_NEAR(p.y, q.y, 1e-9);
  EXPECT_NEAR(p.z, q.z, 1e-9);
}

// The model-space entities of a drawing holding the given ones, saved as DXF and read back (in back).
std::vector<ObjectId> throughDxf(std::vector<std::unique_ptr<Entity>> entities, Database& back) {
  // Declared outside the inner block, because the file is still needed after the drawing that
  // wrote it is gone.
  fixture::TempDir dir;
  const std::string path = dir / "drawing.dxf";
  {
    // The source drawing is destroyed before the file is read, so what comes back can come from
    // the file alone.
    Database db;
    ObjectPointer<BlockTableRecord> space(db.modelSpaceId(), OpenMode::kForWrite);
    for (auto& entity : entities) {
      ObjectId id;
      // EXPECT rather than ASSERT, since ASSERT returns without a value and this function returns
      // one.
      EXPECT_EQ(space->appendAcDbEntity(id, std::move(entity)), eOk);
    }
    space.close();
    EXPECT_EQ(db.saveAsDxf(path), eOk);
  }
  EXPECT_EQ(back.readDxfFile(path), eOk);
  ObjectPointer<BlockTableRecord> space(back.modelSpaceId(), OpenMode::kForRead);
  // Without a model space the list is empty and the caller's check of the count fails, instead of
  // a null pointer being followed.
  return space ? space->entityIds() : std::vector<ObjectId>{};
}

}  // namespace

TEST(EntityTransform, RotatesMirrorsAndScales) {
  // Takes (1, 0, 0) to (0, 1, 0); the mirror below changes the sign of x.
  const Matrix3d turn = Matrix3d::rotation(kQuarter, Vector3d::kZAxis);
  const Matrix3d mirror = Matrix3d::scaling({-1, 1, 1});

  Line line({1, 0, 0}, {2, 0, 0});
  ASSERT_EQ(line.transformBy(turn), eOk);
  expectPoint(line.startPoint(), {0, 1, 0});
  expectPoint(line.endPoint(), {0, 2, 0});

  // A mirrored arc keeps its normal and runs from the other end.
  Arc arc({0, 0, 0}, 1, 0, kQuarter);
  // The arc ran counter-clockwise from (1, 0) to (0, 1). The mirror moves these to (-1, 0) and (0,
  // 1), and counter-clockwise the run now begins at (0, 1), so start and end trade places.
  ASSERT_EQ(arc.transformBy(mirror), eOk);
  Point3d start, end;
  arc.getStartPoint(start);
  arc.getEndPoint(end);
  expectPoint(start, {0, 1, 0});
  expectPoint(end, {-1, 0, 0});
  EXPECT_TRUE(arc.normal() == Vector3d::kZAxis);

  Circle circle({1, 1, 0}, Vector3d::kZAxis, 2);
  // Scaling works about the origin, so the centre moves from (1, 1) to (3, 3) while the radius
  // grows from 2 to 6.
  circle.transformBy(Matrix3d::scaling({3, 3, 3}));
  EXPECT_NEAR(circle.radius(), 6, 1e-12);
  expectPoint(circle.center(), {3, 3, 0});

  Text text({1, 0, 0}, "A", 2.5, 0);
  text.transformBy(turn);
  EXPECT_NEAR(text.rotation(), kQuarter, 1e-12);
  expectPoint(text.position(), {0, 1, 0});

  // A null block id is enough here, since just the placement is checked.
  BlockReference reference({1, 0, 0}, ObjectId());
  reference.transformBy(mirror);
  EXPECT_EQ(reference.scaleFactors().x, -1);
  expectPoint(reference.position(), {-1, 0, 0});
  // Mirrored about either axis, the block's points land where the mirror puts them.
  for (const Vector3d& factors : {Vector3d(-1, 1, 1), Vector3d(1, -1, 1)}) {
    BlockReference placed({1, 2, 0}, ObjectId());
    placed.setRotation(kQuarter / 2);
    // The point is taken before the mirroring and compared through the new block transform. The
    // test therefore holds however the mirroring is shared between scale factors and rotation.
    const Point3d corner = placed.blockTransform().transform(Point3d(1, 3, 0));
    const Matrix3d flip = Matrix3d::scaling(factors);
    placed.transformBy(flip);
    expectPoint(placed.blockTransform().transform(Point3d(1, 3, 0)), flip.transform(corner));
  }

  Polyline polyline;
  polyline.addVertexAt(0, {0, 0}, 1);
  polyline.addVertexAt(1, {2, 0});
  polyline.transformBy(mirror);
  // The vertices keep their order, so the mirrored curve turns the other way and the bulge changes
  // sign.
  EXPECT_EQ(polyline.vertices()[0].bulge, -1);
  EXPECT_EQ(polyline.vertices()[1].point.x, -2);

  // An entity can refuse a transformation, so callers have to look at the status.
  EXPECT_EQ(SequenceEnd().transformBy(turn), eInvalidInput);
}

TEST(EntityTransform, PolylinesBreakIntoLinesAndArcs) {
  Polyline polyline;
  // A bulge belongs to the segment that starts at its vertex and is the tangent of a quarter of
  // the arc's angle, so 1 means 180 degrees. Over a chord of length 2 this gives radius 1 and a
  // centre in the middle of the chord.
  polyline.addVertexAt(0, {0, 0});
  polyline.addVertexAt(1, {2, 0}, 1);   // a half circle to the left of (2,0)->(2,2)
  polyline.addVertexAt(2, {2, 2}, -1);  // and one to the right of (2,2)->(0,2)
  polyline.addVertexAt(3, {0, 2});
  // Closing adds the segment from (0, 2) back to (0, 0), so four vertices give four pieces.
  polyline.setClosed(true);
  polyline.setColorIndex(3);
  std::vector<std::unique_ptr<Entity>> pieces;
  ASSERT_EQ(polyline.explode(pieces), eOk);
  ASSERT_EQ(pieces.size(), 4u);
  // The casts check kind and order of the pieces; the pointers are borrowed, and pieces goes on
  // owning the entities.
  auto* first = dynamic_cast<Line*>(pieces[0].get());
  auto* left = dynamic_cast<Arc*>(pieces[1].get());
  auto* right = dynamic_cast<Arc*>(pieces[2].get());
  auto* closing = dynamic_cast<Line*>(pieces[3].get());
  ASSERT_TRUE(first && left && right && closing);
  expectPoint(left->center(), {2, 1, 0});
  EXPECT_NEAR(left->radius(), 1, 1e-12);
  Point3d p;
  left->getStartPoint(p);
  expectPoint(p, {2, 0, 0});  // counter-clockwise from the segment's start
  expectPoint(right->center(), {1, 2, 0});
  right->getStartPoint(p);
  expectPoint(p, {0, 2, 0});  // a clockwise segment gives the arc from its end
  expectPoint(closing->endPoint(), {0, 0, 0});
  EXPECT_EQ(first->colorIndex(), 3);
}

TEST(EntityTransform, PropertiesComeFromAnotherEntity) {
  Database db;
  Line from;
  from.setColorIndex(5);
  from.setLinetype("DASHED");
  from.setLineWeight(35);
  from.setVisibility(false);
  Circle to;
  // Source and target are of different kinds, so the call has to work on the properties that all
  // entities share.
  to.setPropertiesFrom(from);
  EXPECT_EQ(to.colorIndex(), 5);
  EXPECT_EQ(to.linetype(), "DASHED");
  EXPECT_EQ(to.lineWeight(), 35);
  EXPECT_FALSE(to.isVisible());
}

TEST(EntityTransform, EllipsesTurnAndComeBackThroughDxf) {
  // The minor axis is half the major one and points along y, so the parameter pi / 2 gives (1, 0)
  // + (0, 1) = (1, 1). The start is (3, 0), which the mirror below takes to (-3, 0).
  Ellipse ellipse({1, 0, 0}, Vector3d::kZAxis, {2, 0, 0}, 0.5, 0, kQuarter);
  Point3d p;
  ellipse.getEndPoint(p);
  expectPoint(p, {1, 1, 0});
  EXPECT_FALSE(ellipse.isClosed());
  ellipse.transformBy(Matrix3d::scaling({-1, 1, 1}));  // mirrored: the ends change places
  ellipse.getStartPoint(p);
  expectPoint(p, {-1, 1, 0});
  ellipse.getEndPoint(p);
  expectPoint(p, {-3, 0, 0});

  std::vector<std::unique_ptr<Entity>> entities;
  // Without parameters the ellipse is a full one, and it has to come back closed.
  entities.push_back(std::make_unique<Ellipse>(Point3d(5, 6, 0), Vector3d::kZAxis, Vector3d(0, 3, 0), 0.25));
  Database back(false);
  std::vector<ObjectId> ids = throughDxf(std::move(entities), back);
  ASSERT_EQ(ids.size(), 1u);
  ObjectPointer<Ellipse> read(ids[0], OpenMode::kForRead);
  ASSERT_TRUE(read);
  expectPoint(read->center(), {5, 6, 0});
  EXPECT_TRUE(read->majorAxis() == Vector3d(0, 3, 0));
  EXPECT_EQ(read->radiusRatio(), 0.25);
  EXPECT_TRUE(read->isClosed());
}

TEST(EntityTransform, TextsTracesAndSplinesComeBackThroughDxf) {
  // DXF splits MTEXT contents into groups of at most 250 characters, so these 604 need several.
  // The different ending shows whether the last piece is kept and comes last.
  const std::string longText(600, 'x');
  auto mtext = std::make_unique<MText>(Point3d(1, 2, 0), longText + "Ende", 3.5);
  mtext->setRotation(kQuarter);
  auto spline = std::make_unique<Spline>();
  spline->appendControlPoint({0, 0, 0});
  spline->appendControlPoint({1, 2, 0});
  spline->appendControlPoint({3, 1, 0});
  std::vector<std::unique_ptr<Entity>> entities;
  entities.push_back(std::move(mtext));
  entities.push_back(std::move(spline));
  entities.push_back(
      std::make_unique<Trace>(Point3d(0, 0, 0), Point3d(1, 0, 0), Point3d(0, 1, 0), Point3d(1, 1, 0)));
  Database back(false);
  std::vector<ObjectId> ids = throughDxf(std::move(entities), back);
  // The ids are used below in the order in which the entities were appended.
  ASSERT_EQ(ids.size(), 3u);
  ObjectPointer<MText> readText(ids[0], OpenMode::kForRead);
  ObjectPointer<Spline> readSpline(ids[1], OpenMode::kForRead);
  ObjectPointer<Trace> trace(ids[2], OpenMode::kForRead);
  ASSERT_TRUE(readText && readSpline && trace);
  EXPECT_EQ(readText->contents(), longText + "Ende");
  EXPECT_NEAR(readText->rotation(), kQuarter, 1e-12);
  EXPECT_EQ(readText->textHeight(), 3.5);
  expectPoint(readText->location(), {1, 2, 0});
  ASSERT_EQ(readSpline->numControlPoints(), 3);
  Point3d p;
  readSpline->getControlPointAt(1, p);
  expectPoint(p, {1, 2, 0});
  // Corners count from 0, so this is the last one.
  trace->getPointAt(3, p);
  expectPoint(p, {1, 1, 0});

  MText turned(Point3d(1, 0, 0), "a");
  turned.transformBy(Matrix3d::rotation(kQuarter, Vector3d::kZAxis));
  EXPECT_NEAR(turned.rotation(), kQuarter, 1e-12);
  expectPoint(turned.location(), {0, 1, 0});
}
