/*
 * Builds small drawings, runs IsoTransform over them and compares the resulting geometry with
 * coordinates worked out by hand. The mapping turns plan X to the first angle and plan Y to the
 * second, then adds the height to the drawn Y, so results end at z = 0. isoMapping supplies a
 * prepared transform; the math tests call its point and text functions directly, while the fixture
 * tests pass object ids to TransformEntities. That call rewrites the id vector, so results are
 * read through the updated ids. Entity counts in model space show whether an object was changed,
 * replaced or copied.
 */
#include "EditorSubstitutes.h"
#include "IsoTransform.h"
#include "SchemeFixture.h"
#include "cad/Entities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kDeg = std::numbers::pi / 180;

// Points and angles are set before Prepare, and a transform that skipped Prepare does not process
// entities. Angles come in degrees and are converted here. The two points default to the origin,
// so most tests see the bare axis mapping without an offset.
IsoTransform isoMapping(double a1, double a2, const cad::Point3d& a = {}, const cad::Point3d& b = {}) {
  IsoTransform t;
  t.SetPoints(a, b);
  t.SetAngles(a1 * kDeg, a2 * kDeg);
  t.Prepare();
  return t;
}

void expectNear(const cad::Point3d& p, const cad::Point3d& q) {
  EXPECT_NEAR(p.x, q.x, 1e-4);
  EXPECT_NEAR(p.y, q.y, 1e-4);
  EXPECT_NEAR(p.z, q.z, 1e-4);
}

class IsoTransformTest : public schemetest::SchemeTest {
 protected:
  // The document manager outlives a single test, so its printed messages are cleared here. Tests
  // that count messages or expect none would otherwise see those of an earlier test.
  void TearDown() override {
    schemecad::acDocManager().clearPrinted();
    SchemeTest::TearDown();
  }
  std::vector<cad::ObjectId> ModelSpace() {
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    return space->entityIds();
  }
  // Counts every record in the block table, whatever its kind, so a test has to compare with a
  // count taken beforehand rather than with a fixed number.
  int BlockCount() {
    cad::ObjectPointer<cad::SymbolTable> blocks(db_->blockTableId(), cad::OpenMode::kForRead);
    return static_cast<int>(blocks->recordIds().size());
  }
};

}  // namespace

// With angles 45° and 90°, (1, 0, 0) lands at (cos 45°, sin 45°) and height 2 becomes (0, 2, 0).
// In the last case the offset from (5, 5, 0) is (2, -2, 4). The plan axes stay as they are, so y
// becomes 5 - 2 + 4 = 7 and x stays 7.
TEST(IsoTransformMath, MapsPlanAxesAndHeights) {
  struct Case {
    double a1, a2;
    cad::Point3d a, p, expected;
  } cases[] = {
      {45, 90, {}, {1, 0, 0}, {0.7071, 0.7071, 0}},
      {45, 90, {}, {0, 1, 0}, {0, 1, 0}},
      {45, 90, {}, {0, 0, 2}, {0, 2, 0}},
      {0, 90, {5, 5, 0}, {7, 3, 0}, {7, 3, 0}},  // only heights move
      {0, 90, {5, 5, 0}, {7, 3, 4}, {7, 7, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a1);
    expectNear(isoMapping(c.a1, c.a2, c.a, c.a).MapPoint(c.p), c.expected);
  }
  // The skew tells how far the angle between the mapped axes departs from a right angle. Axes at
  // 45° and 90° enclose 45°, which is 45° short, hence -45°. Axes at 0° and 90° must give exactly
  // 0, so the comparison has no tolerance.
  EXPECT_EQ(isoMapping(45, 90).Skew(), -45 * kDeg);
  EXPECT_EQ(isoMapping(0, 90).Skew(), 0);

  // Whole turns are removed but the sign is kept: 7 becomes about 0.717 and -7 about -0.717, while
  // -1 stays -1 and is not lifted into the range from 0 to 2π. The input 1e-11 lies outside the
  // tolerance of 1e-12, so it passes only if tiny angles are set to 0.
  struct Angle {
    double in, out;
  } angles[] = {{0, 0},
                {1e-11, 0},
                {2 * std::numbers::pi, 0},
                {7, 7 - 2 * std::numbers::pi},
                {-1, -1},
                {-7, -7 + 2 * std::numbers::pi}};
  for (const Angle& a : angles) EXPECT_NEAR(normalizeAngle(a.in), a.out, 1e-12) << a.in;
  EXPECT_EQ(signOf(-3), -1);
  EXPECT_EQ(signOf(0), 0);
  EXPECT_EQ(signOf(0.5), 1);
}

TEST(IsoTransformMath, TextsTurnWithTheirBaseline) {
  IsoTransform t = isoMapping(30, 90);
  cad::Point3d position(2, 0, 0);
  double rotation = 0;
  // Position and rotation are both changed in place. A text with rotation 0 runs along plan X,
  // which is drawn at 30°, so it takes that angle; its position (2, 0, 0) moves to (2 cos 30°, 2
  // sin 30°) = (1.732, 1, 0).
  t.MapTextPlacement(position, cad::Vector3d::kZAxis, rotation);
  EXPECT_NEAR(rotation, 30 * kDeg, 1e-12);
  expectNear(position, {2 * std::cos(30 * kDeg), 1, 0});
}

TEST_F(IsoTransformTest, CirclesAndArcsUnderSkewedAndUprightMappings) {
  std::vector<cad::ObjectId> ids = {
      AddToModelSpace(std::make_unique<cad::Circle>(cad::Point3d(1, 2, 3), cad::Vector3d::kZAxis, 4)),
      AddToModelSpace(std::make_unique<cad::Circle>(cad::Point3d(0, 0, 0), cad::Vector3d::kZAxis, 1),
                      "Rohre"),
      AddToModelSpace(std::make_unique<cad::Arc>(cad::Point3d(0, 0, 0), 1, 0, std::numbers::pi / 2)),
      AddToModelSpace(std::make_unique<cad::Ellipse>(cad::Point3d(0, 0, 0), cad::Vector3d::kZAxis,
                                                     cad::Vector3d(2, 0, 0), 0.5))};
  // The upright mapping has no skew, so a circle remains a circle with its radius and its id. Only
  // the centre moves: (1, 2, 3) becomes (1, 2 + 3, 0). The inner scope ends the read pointer's
  // lifetime before the next mapping runs.
  std::vector<cad::ObjectId> upright = {ids[0]};
  isoMapping(0, 90).TransformEntities(upright, true);
  {
    cad::ObjectPointer<cad::Circle> circle(ids[0], cad::OpenMode::kForRead);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->radius(), 4);
    expectNear(circle->center(), {1, 5, 0});
  }
  // With axes 60° apart a circle can no longer be drawn as a circle, so these three are replaced
  // by polylines. The vector is updated to the new objects; opening them as Polyline through the
  // old ids in the first list would not work.
  std::vector<cad::ObjectId> skewed = {ids[1], ids[2], ids[3]};
  isoMapping(30, 90).TransformEntities(skewed, true);
  cad::ObjectPointer<cad::Polyline> ring(skewed[0], cad::OpenMode::kForRead);
  cad::ObjectPointer<cad::Polyline> bend(skewed[1], cad::OpenMode::kForRead);
  cad::ObjectPointer<cad::Polyline> oval(skewed[2], cad::OpenMode::kForRead);
  ASSERT_TRUE(ring && bend && oval);
  EXPECT_EQ(oval->numVerts(), 35u);
  EXPECT_TRUE(oval->isClosed());
  cad::Point3d top;
  // Vertices lie 10° apart, so index 9 is parameter 90°. The ellipse has a major axis of 2 and a
  // ratio of 0.5, which puts that point at (0, 1) in plan.
  oval->getPointAt(9, top);  // parameter 90°: the plan point (0, 1) along the Y axis drawn upright
  expectNear(top, {0, 1, 0});
  EXPECT_EQ(ring->numVerts(), 35u);
  EXPECT_TRUE(ring->isClosed());
  // The replacement is a new object, so properties such as the layer have to be carried over from
  // the circle.
  EXPECT_EQ(ring->layer(), "Rohre");
  EXPECT_EQ(bend->numVerts(), 10u);  // 0° to 90° in steps of 10°
  EXPECT_FALSE(bend->isClosed());
  cad::Point3d last;
  bend->getPointAt(9, last);
  expectNear(last, {0, 1, 0});
  EXPECT_EQ(ModelSpace().size(), 4u);  // the circle, arc and ellipse were replaced
}

TEST_F(IsoTransformTest, CopiesAreMappedAndOriginalsKeptUnlessInPlace) {
  const std::vector<cad::ObjectId> originals = {
      AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(1, 0, 0), cad::Point3d(0, 0, 2))),
      AddToModelSpace(std::make_unique<cad::Circle>(cad::Point3d(0, 0, 0), cad::Vector3d::kZAxis, 1),
                      "Rohre")};
  std::vector<cad::ObjectId> ids = originals;
  // With false the originals stay untouched and the vector afterwards holds the ids of the mapped
  // copies, in the same order. That is why the originals are kept in a separate vector.
  isoMapping(45, 90).TransformEntities(ids, false);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_NE(ids[0], originals[0]);
  EXPECT_NE(ids[1], originals[1]);
  cad::ObjectPointer<cad::Line> line(originals[0], cad::OpenMode::kForRead);
  cad::ObjectPointer<cad::Line> copy(ids[0], cad::OpenMode::kForRead);
  ASSERT_TRUE(line && copy);
  expectNear(line->startPoint(), {1, 0, 0});
  expectNear(line->endPoint(), {0, 0, 2});
  expectNear(copy->startPoint(), {std::sqrt(0.5), std::sqrt(0.5), 0});
  expectNear(copy->endPoint(), {0, 2, 0});
  // The skewed copy of the circle was replaced by a polyline; the circle itself stays.
  cad::ObjectPointer<cad::Circle> circle(originals[1], cad::OpenMode::kForRead);
  cad::ObjectPointer<cad::Polyline> ring(ids[1], cad::OpenMode::kForRead);
  ASSERT_TRUE(circle && ring);
  EXPECT_EQ(circle->radius(), 1);
  EXPECT_EQ(ring->numVerts(), 35u);
  EXPECT_EQ(ring->layer(), "Rohre");
  // Two originals, one line copy and one polyline make four. An intermediate circle copy left
  // behind in model space would make five.
  EXPECT_EQ(ModelSpace().size(), 4u);
}

TEST_F(IsoTransformTest, AnUnhandledKindIsNamed) {
  // The sequence end has no geometry that could be mapped, so it reaches the branch that prints a
  // message with the entity's kind.
  std::vector<cad::ObjectId> ids = {AddToModelSpace(std::make_unique<cad::SequenceEnd>())};
  isoMapping(30, 90).TransformEntities(ids, true);
  ASSERT_EQ(schemecad::acDocManager().printed().size(), 1u);
  EXPECT_EQ(schemecad::acDocManager().printed()[0],
            "\nElement SEQEND konnte nicht transformiert werden. Lösen Sie es ggf. vorher in Ursprung auf!");
  // Prepare is not called here. The same entity would add a second message if it were processed,
  // so a count that stays at 1 shows that the call stops before handling it.
  IsoTransform unprepared;
  unprepared.TransformEntities(ids, true);
  EXPECT_EQ(schemecad::acDocManager().printed().size(), 1u);
}

TEST_F(IsoTransformTest, BlockReferencesGetOneMappedBlockPerView) {
  std::vector<std::unique_ptr<cad::Entity>> parts;
  parts.push_back(std::make_unique<cad::Line>(cad::Point3d(0, 0, 0), cad::Point3d(10, 0, 0)));
  const cad::ObjectId v = AddBlock("V", std::move(parts));
  // Adds a reference to block V at (100, 0, 0) with the given placement. All references share that
  // position, so the differences in the result come from rotation, scale and normal alone.
  auto reference = [&](double rotation, const cad::Vector3d& scale, const cad::Vector3d& normal) {
    auto r = std::make_unique<cad::BlockReference>(cad::Point3d(100, 0, 0), v);
    r->setRotation(rotation);
    r->setScaleFactors(scale);
    r->setNormal(normal);
    return AddToModelSpace(std::move(r));
  };
  const cad::Vector3d z = cad::Vector3d::kZAxis;
  std::vector<cad::ObjectId> ids = {reference(90 * kDeg, {1, 1, 1}, z), reference(90 * kDeg, {1, 1, 1}, z),
                                    reference(0, {-2, 1, 1}, z), reference(0, {1, 1, 1}, {0, 0, -1})};
  const int blocksBefore = BlockCount();
  isoMapping(30, 90).TransformEntities(ids, true);
  // A name is built from the block name, the first mapping angle and whatever departs from the
  // plain placement: R with the rotation in degrees, S with the signs of the three scale factors,
  // N with the normal. The scale (-2, 1, 1) gives S-111, as its size does not enter the name.
  const char* names[] = {"V_ISO30R90", "V_ISO30R90", "V_ISO30S-111", "V_ISO30N00-1"};
  for (size_t i = 0; i < ids.size(); ++i) {
    cad::ObjectPointer<cad::BlockReference> mapped(ids[i], cad::OpenMode::kForRead);
    ASSERT_TRUE(mapped) << i;
    EXPECT_EQ(mapped->blockName(), names[i]);
    // Rotation, mirroring and normal are already worked into the mapped block, so the reference
    // must return to neutral values. Keeping them would apply them twice.
    EXPECT_EQ(mapped->rotation(), 0);
    EXPECT_TRUE(mapped->normal() == z);
    EXPECT_GT(mapped->scaleFactors().x, 0);
    expectNear(mapped->position(), {100 * std::cos(30 * kDeg), 50, 0});
  }
  EXPECT_EQ(BlockCount(), blocksBefore + 3);  // the second reference reuses the first's block
  {
    cad::ObjectPointer<cad::BlockReference> mirrored(ids[2], cad::OpenMode::kForRead);
    // Only the sign of -2 went into the block; the magnitude 2 stays on the reference. References
    // of different size can therefore share one mapped block.
    EXPECT_EQ(mirrored->scaleFactors().x, 2);
  }
  // The mapped block holds the definition turned by the rotation, then mapped: the line along plan Y.
  cad::ObjectPointer<cad::BlockReference> turned(ids[0], cad::OpenMode::kForRead);
  cad::ObjectPointer<cad::BlockTableRecord> block(turned->blockTableRecord(), cad::OpenMode::kForRead);
  ASSERT_EQ(block->entityIds().size(), 1u);
  cad::ObjectPointer<cad::Line> line(block->entityIds()[0], cad::OpenMode::kForRead);
  ASSERT_TRUE(line);
  // The line end (10, 0, 0) is first turned by 90° to (0, 10, 0), and plan Y is drawn upright, so
  // it stays there. Mapping before turning would put the end at another angle.
  expectNear(line->endPoint(), {0, 10, 0});
  EXPECT_EQ(ModelSpace().size(), 4u);
}

TEST_F(IsoTransformTest, PointsOfTextsSolidsAndSplinesAreMapped) {
  auto spline = std::make_unique<cad::Spline>();
  spline->appendControlPoint({1, 0, 0});
  spline->appendControlPoint({0, 1, 0});
  auto mtext = std::make_unique<cad::MText>(cad::Point3d(1, 0, 0), "Vorlauf");
  std::vector<cad::ObjectId> ids = {
      AddToModelSpace(std::move(spline)), AddToModelSpace(std::move(mtext)),
      AddToModelSpace(std::make_unique<cad::Trace>(cad::Point3d(1, 0, 0), cad::Point3d(0, 1, 0),
                                                   cad::Point3d(0, 0, 2), cad::Point3d(1, 0, 0)))};
  // These kinds keep their type under a skewed mapping because moving their defining points is
  // enough. For the trace, corner 2 at (0, 0, 2) shows that heights count for single corners too.
  isoMapping(45, 90).TransformEntities(ids, true);
  const double h = std::sqrt(0.5);
  cad::Point3d p;
  cad::ObjectPointer<cad::Spline> mappedSpline(ids[0], cad::OpenMode::kForRead);
  mappedSpline->getControlPointAt(0, p);
  expectNear(p, {h, h, 0});
  mappedSpline->getControlPointAt(1, p);
  expectNear(p, {0, 1, 0});
  cad::ObjectPointer<cad::MText> mappedText(ids[1], cad::OpenMode::kForRead);
  expectNear(mappedText->location(), {h, h, 0});
  EXPECT_NEAR(mappedText->rotation(), 45 * kDeg, 1e-12);
  cad::ObjectPointer<cad::Trace> mappedTrace(ids[2], cad::OpenMode::kForRead);
  mappedTrace->getPointAt(2, p);
  expectNear(p, {0, 2, 0});
  // An empty message list shows that none of the three kinds fell through to the branch for
  // unhandled entities.
  EXPECT_TRUE(schemecad::acDocManager().printed().empty());
}

TEST_F(IsoTransformTest, HatchLoopsMeshVerticesAndBulgedPolylines) {
  auto hatch = std::make_unique<cad::Hatch>();
  hatch->insertLoopAt(0, cad::Hatch::kExternalLoop, {{1, 0}, {0, 1}, {0, 0}}, {0.5, 0, 0});
  // This loop is inserted without bulges, which covers a vertex list whose bulge list is empty.
  hatch->insertLoopAt(1, 0, {{2, 0}, {2, 2}}, {});
  const cad::ObjectId hatchId = AddToModelSpace(std::move(hatch));
  const cad::ObjectId meshId = AddToModelSpace(std::make_unique<cad::PolyFaceMesh>());
  const cad::ObjectId arcId = AddToModelSpace(std::make_unique<cad::Polyline2d>(), "Rohre");
  {
    cad::ObjectPointer<cad::PolyFaceMesh> mesh(meshId, cad::OpenMode::kForWrite);
    cad::ObjectPointer<cad::Polyline2d> quarter(arcId, cad::OpenMode::kForWrite);
    cad::ObjectId id;
    // The mesh vertices are objects of their own, appended to the mesh. Mapping the mesh therefore
    // has to reach each of them through vertexIds, while the face record holds vertex numbers and
    // no coordinates.
    mesh->appendVertex(id, std::make_unique<cad::PolyFaceMeshVertex>(cad::Point3d(1, 0, 0)));
    mesh->appendVertex(id, std::make_unique<cad::PolyFaceMeshVertex>(cad::Point3d(0, 0, 2)));
    mesh->appendFaceRecord(id, std::make_unique<cad::FaceRecord>(1, 2, 1));
    // A quarter circle about the origin from (1, 0) to (0, 1).
    quarter->appendVertex(id, std::make_unique<cad::PolylineVertex>(false, cad::Point3d(1, 0, 0),
                                                                    std::tan(std::numbers::pi / 8)));
    // A bulge is the tangent of a quarter of the arc's angle: 90° / 4 = 22.5° = π/8. It belongs to
    // the vertex where the arc starts, so this end vertex has none.
    quarter->appendVertex(id, std::make_unique<cad::PolylineVertex>(false, cad::Point3d(0, 1, 0)));
  }
  std::vector<cad::ObjectId> ids = {hatchId, meshId};
  isoMapping(45, 90).TransformEntities(ids, true);
  const double h = std::sqrt(0.5);
  {
    cad::ObjectPointer<cad::Hatch> mapped(hatchId, cad::OpenMode::kForRead);
    int32_t type = 0;
    std::vector<cad::Point2d> vertices;
    std::vector<double> bulges;
    ASSERT_EQ(mapped->getLoopAt(0, type, vertices, bulges), cad::eOk);
    EXPECT_EQ(type, 3);
    ASSERT_EQ(vertices.size(), 3u);
    expectNear({vertices[0].x, vertices[0].y, 0}, {h, h, 0});
    expectNear({vertices[1].x, vertices[1].y, 0}, {0, 1, 0});
    // Hatch bulges come back as they went in even under a skewed mapping; only the vertices move.
    EXPECT_EQ(bulges, (std::vector<double>{0.5, 0, 0}));
    ASSERT_EQ(mapped->getLoopAt(1, type, vertices, bulges), cad::eOk);
    // The vertex (2, 2) gets 2h along X and 2h + 2 along Y, with h = sin 45° = cos 45°.
    expectNear({vertices[1].x, vertices[1].y, 0}, {2 * h, 2 * h + 2, 0});
  }
  {
    cad::ObjectPointer<cad::PolyFaceMesh> mapped(meshId, cad::OpenMode::kForRead);
    cad::ObjectPointer<cad::PolyFaceMeshVertex> first(mapped->vertexIds()[0], cad::OpenMode::kForRead);
    cad::ObjectPointer<cad::PolyFaceMeshVertex> raised(mapped->vertexIds()[1], cad::OpenMode::kForRead);
    expectNear(first->position(), {h, h, 0});
    expectNear(raised->position(), {0, 2, 0});
  }

  // Under a skewed mapping the bulged 2D polyline becomes a 2D polyline of 10° steps without bulges.
  std::vector<cad::ObjectId> bent = {arcId};
  isoMapping(30, 90).TransformEntities(bent, true);
  cad::ObjectPointer<cad::Polyline2d> rebuilt(bent[0], cad::OpenMode::kForRead);
  ASSERT_TRUE(rebuilt);
  // The bulged polyline is replaced by a new object, unlike the hatch and the mesh, which are
  // still found under their first ids.
  EXPECT_NE(bent[0], arcId);
  EXPECT_EQ(rebuilt->layer(), "Rohre");
  EXPECT_FALSE(rebuilt->isClosed());
  ASSERT_EQ(rebuilt->vertexIds().size(), 10u);
  cad::Point3d start, end;
  rebuilt->getStartPoint(start);
  rebuilt->getEndPoint(end);
  expectNear(start, {std::cos(30 * kDeg), 0.5, 0});
  expectNear(end, {0, 1, 0});
  for (cad::ObjectId id : rebuilt->vertexIds())
    EXPECT_EQ(cad::ObjectPointer<cad::PolylineVertex>(id, cad::OpenMode::kForRead)->bulge(), 0);
  // Hatch, mesh and rebuilt polyline make three, so the bulged original must be gone. Vertices
  // belong to their owner and do not count here.
  EXPECT_EQ(ModelSpace().size(), 3u);
  EXPECT_TRUE(schemecad::acDocManager().printed().empty());
}
