/*
 * Checks how junctions are found among pipe lines and how fitting blocks are placed on them. Full
 * runs collect the lines, clean them up, split them at crossings and tees, look for crosses, tees
 * and bends, and then shorten the lines to make room for the blocks; some tests call these steps
 * singly to look at the records between them. The drawing is the shared state: blocks, shortened
 * lines and warning markers are read back from model space. The module paths and the log of
 * printed messages are global, so the fixture saves or clears them around each test.
 */
#include "EditorSubstitutes.h"
#include "FittingInserter.h"
#include "FittingPortsCheck.h"
#include "ModulePaths.h"
#include "SchemeFixture.h"
#include "cad/Entities.h"
#include "modelcore/FrameworkManager.h"
#include "modelcore/LayerParts.h"
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>

namespace {

constexpr double kFitDeg = std::numbers::pi / 180;

// Angles run counter-clockwise from +X and z is kept: from the origin, 90 degrees and length 60
// give (0, 60).
cad::Point3d polarPoint(const cad::Point3d& from, double degrees, double length) {
  return {from.x + length * std::cos(degrees * kFitDeg), from.y + length * std::sin(degrees * kFitDeg),
          from.z};
}

class FittingTest : public schemetest::SchemeSettingsTest {
 protected:
  void SetUp() override {
    SchemeSettingsTest::SetUp();
    // The paths are global and are replaced for the test, so the former ones are kept for
    // TearDown.
    savedPaths_ = getModulePaths();
    getModulePaths().initFromPath(SCHEMECAD_MODULE);
    schemecad::acDocManager().clearPrinted();
  }
  void TearDown() override {
    getModulePaths() = savedPaths_;
    schemecad::acDocManager().clearPrinted();
    SchemeSettingsTest::TearDown();
  }

  // Colour 256 is "by layer"; a different number gives the line a colour of its own, which the
  // clean-up test uses to keep two lines apart.
  cad::ObjectId Line(const cad::Point3d& a, const cad::Point3d& b, const char* layer = "HZ_ROHR_VL",
                     int16_t color = 256) {
    auto line = std::make_unique<cad::Line>(a, b);
    line->setColorIndex(color);
    return AddToModelSpace(std::move(line), layer);
  }
  // Returned by value, so callers can erase or add entities while they walk through the list.
  std::vector<cad::ObjectId> ModelSpace() {
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    return space->entityIds();
  }
  void RunAll(FittingInserter& inserter) { inserter.RunOnEntities(ModelSpace()); }
  std::pair<cad::Point3d, cad::Point3d> Ends(cad::ObjectId id) {
    cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForRead);
    // A line the inserter has erased fails the test here and yields zero points, so the caller
    // goes on without reading a closed object.
    EXPECT_TRUE(line) << "line gone";
    return line ? std::pair{line->startPoint(), line->endPoint()} : std::pair<cad::Point3d, cad::Point3d>{};
  }
  std::vector<std::pair<cad::Point3d, cad::Point3d>> LiveLines() {
    std::vector<std::pair<cad::Point3d, cad::Point3d>> out;
    for (cad::ObjectId id : ModelSpace()) {
      cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForRead);
      // The typed pointer stays empty for erased ids and for other kinds of entity, so circles and
      // block references drop out.
      if (line) out.emplace_back(line->startPoint(), line->endPoint());
    }
    return out;
  }
  // Block names of the references in model space, in drawing order.
  std::vector<std::string> BlockNames() {
    std::vector<std::string> names;
    for (cad::ObjectId id : ModelSpace()) {
      cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
      if (ref) names.push_back(getBlockname(ref.get()));
    }
    return names;
  }
  // Every fitting reference has each of its ports (the "P<n>" attribute definitions) on a line end.
  int FittingsInPlace() {
    // Read after the run, so these are the shortened ends and not the drawn ones.
    const auto lines = LiveLines();
    int placed = 0;
    for (cad::ObjectId id : ModelSpace()) {
      cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
      // Other references, such as a symbol or an "Error" marker, have no ports to check.
      if (!ref || getBlockname(ref.get()).rfind("FIT_", 0) != 0) continue;
      cad::ObjectPointer<cad::BlockTableRecord> block(ref->blockTableRecord(), cad::OpenMode::kForRead);
      int ports = 0;
      for (cad::ObjectId part : block->entityIds()) {
        cad::ObjectPointer<cad::AttributeDefinition> port(part, cad::OpenMode::kForRead);
        if (!port || port->tag().rfind("P", 0) != 0) continue;
        ++ports;
        // Ports are stored in block coordinates. The block transform brings scale, rotation and
        // mirroring into account before the comparison with the drawing.
        const cad::Point3d at = ref->blockTransform().transform(port->position());
        bool onEnd = false;
        for (const auto& [s, e] : lines) onEnd = onEnd || s.distanceTo(at) < 1e-6 || e.distanceTo(at) < 1e-6;
        EXPECT_TRUE(onEnd) << getBlockname(ref.get()) << " port " << port->tag() << " at " << at.x << ","
                           << at.y;
      }
      // Without ports the inner loop would check nothing and the fitting would pass unnoticed.
      EXPECT_GT(ports, 0) << getBlockname(ref.get());
      ++placed;
    }
    return placed;
  }
  // The abbreviation equals the key, so a medium "VL" is recognised in a layer name such as
  // "HZ_ROHR_VL".
  void AddMedium(const std::string& key) {
    mvkMedienRecord record;
    record.designation = key;
    record.layerAbbreviation = key;
    mvkMedienManager::add(key, record, db_.get());
  }
  void SetDrawingInt(const char* name, int value) { vars_->addInt(name, &value, kVarsDrawing); }

  mvkModulePaths savedPaths_;
};

// An inserter over lines given by their lengths only (no drawing).
struct PlainInserter : FittingInserter {
  FittingLeg Leg(double length) {
    FittingLine line;
    line.start = {0, 0, 0};
    line.end = {length, 0, 0};
    lines.push_back(line);
    // The leg names a line by its index and the end at the junction; end 1 is the start point,
    // which is why startUsed is checked later.
    return {static_cast<int>(lines.size()) - 1, 1};
  }
};

}  // namespace

// The size is the smaller of the wanted 20 and half of what remains of the shorter leg after 2
// units: 6 gives 2, 30 gives 14, 42 gives exactly 20, and 50 would give 24 and is held at 20. A
// leg below 4 units gets no fitting but a warning point. Angles within a thousandth of 0 or of a
// straight line are refused without any point.
TEST_F(FittingTest, SizeRuleAndDegenerateAngles) {
  struct Case {
    double shorter;
    double angle;
    bool recorded;
    double size;
    size_t tooShort, reduced;
  } cases[] = {
      {3, 90 * kFitDeg, false, 0, 1, 0},   // 4 u > 3: no room at all
      {6, 90 * kFitDeg, true, 2, 0, 1},    // (6 - 2) / 2, below half the size
      {30, 90 * kFitDeg, true, 14, 0, 0},  // reduced but not below half
      {42, 90 * kFitDeg, true, 20, 0, 0},
      {50, 90 * kFitDeg, true, 20, 0, 0},
      {50, 0.0005, false, 0, 0, 0},
      {50, std::numbers::pi - 0.0005, false, 0, 0, 0},
      {50, std::numbers::pi + 0.002, true, 20, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shorter);
    SCOPED_TRACE(c.angle);
    PlainInserter f;
    // With a drawing unit of 1 the limits in the table can be read directly as lengths.
    f.drawingUnit = 1;
    f.fittingSize = 20;
    f.warnReducedSize = 1;
    // The second leg is always long enough, so the first alone limits the size.
    const FittingLeg a = f.Leg(c.shorter), b = f.Leg(100);
    EXPECT_EQ(f.AddBend({1, 2, 0}, "L", c.angle, a, b), c.recorded);
    ASSERT_EQ(f.bends.size(), c.recorded ? 1u : 0u);
    if (c.recorded) {
      EXPECT_DOUBLE_EQ(f.bends[0].size, c.size);
      // Recording a bend takes both ends, which keeps a later search from using them again.
      EXPECT_TRUE(f.lines[0].startUsed && f.lines[1].startUsed);
      EXPECT_EQ(f.symbolPoints.size(), 1u);
    }
    EXPECT_EQ(f.tooShortPoints.size(), c.tooShort);
    // A point is noted when the size falls below half of the wanted one, that is below 10: 2 is
    // reported, 14 is not.
    EXPECT_EQ(f.reducedPoints.size(), c.reduced);
  }
  // Without the warning setting a reduced fitting leaves no point; a tee straight or folded makes none.
  PlainInserter f;
  f.warnReducedSize = 0;
  // The same 6 unit leg that is reported above; the bend is still made, and only its warning is
  // missing.
  EXPECT_TRUE(f.AddBend({}, "L", 1.0, f.Leg(6), f.Leg(100)));
  EXPECT_TRUE(f.reducedPoints.empty());
  for (double angle : {0.0, std::numbers::pi}) {
    TeeRecord tee;
    tee.angle = angle;
    // The legs are long, so the angle is the sole reason for the refusal.
    tee.run1 = f.Leg(100), tee.run2 = f.Leg(100), tee.branch = f.Leg(100);
    EXPECT_FALSE(f.AddTee(tee));
  }
  EXPECT_TRUE(f.tees.empty());
}

// Angles are snapped to the nearest kind available, and the limits belong to the smaller angle: a
// tee of 52.5 degrees is still 45, one of 52.6 is 60. Bends go in steps of 15 from 15 to 165, so 7
// becomes 15 and 170 becomes 165. An empty name means that there is no fitting.
TEST(FittingKinds, ByAngle) {
  struct Case {
    char junction;
    double degrees;
    const char* name;
  } cases[] = {
      {'T', 52.5, "FIT_T45"},
      {'T', 52.6, "FIT_T60"},
      {'T', 97.5, "FIT_T"},
      {'T', 97.6, ""},
      {'T', 0, ""},
      {'B', 90, "FIT_R90.dwg"},
      {'B', 7, "FIT_R15.dwg"},
      {'B', 170, "FIT_R165.dwg"},
      {'B', 82.5, "FIT_R75.dwg"},
      {'B', 82.6, "FIT_R90.dwg"},
      {'B', 180, ""},
      {'C', 90, "FIT_KT"},
      {'C', 82.5, ""},
      {'C', 45, "FIT_DA45"},
      {'C', 135, "FIT_DA45"},
      {'C', 60, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    // The three tables differ: 82.5 degrees is a 75 bend but no cross at all. Bend names carry the
    // file extension, tee and cross names do not.
    const FittingKind kind = c.junction == 'T'   ? teeFittingKind(c.degrees)
                             : c.junction == 'B' ? bendFittingKind(c.degrees)
                                                 : crossFittingKind(c.degrees);
    EXPECT_EQ(kind.name, c.name);
  }
  // The comparison ignores case and works on the beginning of the name. "FIT_T" alone is not
  // recognised, and a letter in front of the prefix rules a name out.
  EXPECT_TRUE(isFittingBlockName("fit_r90k"));
  EXPECT_TRUE(isFittingBlockName("FIT_TF_ISO45"));
  EXPECT_FALSE(isFittingBlockName("FIT_T"));
  EXPECT_FALSE(isFittingBlockName("XFIT_TF"));
}

TEST_F(FittingTest, DoubleBranchNeedsEqualBranchAngles) {
  struct Case {
    // Measured from +X, while run leg 1 points to 180: 135 and 225 are both 45 degrees away from
    // it, but 230 is 50 away, so the pair no longer matches.
    double branch1, branch2;
    const char* expected;
  } cases[] = {{135, 225, "FIT_DA45"}, {135, 230, ""}, {90, 270, "FIT_KT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.branch2);
    // Each case starts from an empty drawing; otherwise lines and blocks of the previous one would
    // meet at the same point.
    for (cad::ObjectId id : ModelSpace()) ElementLoeschen(id);
    const cad::Point3d o{0, 0, 0};
    // This line ends at the junction while the others start there, so both line ends are covered.
    Line(polarPoint(o, 180, 60), o);  // run leg 1, towards -X
    Line(o, polarPoint(o, c.branch1, 60));
    Line(o, {60, 0, 0});
    Line(o, polarPoint(o, c.branch2, 60));
    FittingInserter f;
    f.insertCrosses = 1;
    f.printMessages = 0;
    // Clean-up joins collinear lines that touch, so it stays off and the run remains two separate
    // legs.
    f.cleanUp = 0;
    RunAll(f);
    const auto names = BlockNames();
    // An empty name in the table stands for a junction that must be left without any block.
    if (*c.expected) {
      ASSERT_EQ(names.size(), 1u);
      EXPECT_EQ(names[0], c.expected);
      EXPECT_EQ(FittingsInPlace(), 1);
    } else {
      EXPECT_TRUE(names.empty());
    }
  }
}

TEST_F(FittingTest, TeePlacedAlongRunWithBranchOnPlusY) {
  struct Case {
    double branch;  // degrees from the run leg towards +X
    const char* name;
    // The angle the fitting really has. A branch drawn at 118 degrees is 62 from the other run
    // leg, which snaps to 60, or 120 from this one.
    double snapped;
  } cases[] = {{90, "FIT_T", 90}, {50, "FIT_T45", 45}, {118, "FIT_T60", 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (cad::ObjectId id : ModelSpace()) ElementLoeschen(id);
    const cad::Point3d o{10, 5, 0};
    const cad::ObjectId left = Line({-90, 5, 0}, o);
    const cad::ObjectId right = Line(o, {110, 5, 0});
    // The branch is drawn at its own angle but has to start at the snapped one: at 50 degrees the
    // fitting is a 45, so the start moves to (10 + 20 cos 45, 5 + 20 sin 45), about (24.14,
    // 19.14).
    const cad::ObjectId branch = Line(o, polarPoint(o, c.branch, 100));
    FittingInserter f;
    f.printMessages = 0;
    // The checks use the ids of both run lines, which a merge would reduce to one.
    f.cleanUp = 0;
    RunAll(f);
    ASSERT_EQ(BlockNames(), std::vector<std::string>{c.name});
    // The junction is at x = 10 and the fitting takes 20 on each side, so the run ends at -10 and
    // goes on at 30.
    EXPECT_TRUE(Ends(left).second.isEqualTo({-10, 5, 0}));
    EXPECT_TRUE(Ends(right).first.isEqualTo({30, 5, 0}));
    // The branch starts exactly at the snapped angle.
    EXPECT_TRUE(Ends(branch).first.isEqualTo(polarPoint(o, c.snapped, 20), cad::Tolerance{1e-9, 1e-9}));
    EXPECT_EQ(FittingsInPlace(), 1);
  }
}

TEST_F(FittingTest, CrossTeeFrameIsSquareForASkewBranch) {
  // A run at 30° with branches 2° off the square: the block still turns into the run's frame.
  const cad::Point3d o{50, 50, 0};
  // Square to the run would be 120 and 300 degrees; the branches at 118 and 298 are each 2 degrees
  // off, but they are in line with each other.
  Line(polarPoint(o, 210, 100), o);
  Line(o, polarPoint(o, 30, 100));
  Line(o, polarPoint(o, 118, 100));
  Line(polarPoint(o, 298, 100), o);
  FittingInserter f;
  f.insertCrosses = 1;
  f.cleanUp = 0;
  f.printMessages = 0;
  RunAll(f);
  ASSERT_EQ(BlockNames(), std::vector<std::string>{"FIT_KT"});
  for (cad::ObjectId id : ModelSpace()) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    if (!ref) continue;
    const cad::Matrix3d m = ref->blockTransform();
    // The images of the block's unit axes, taken from the insertion point. They have to be 20 long
    // and at right angles, since axes that followed the skew branch would distort the block.
    const cad::Vector3d x = m.transform(cad::Point3d{1, 0, 0}) - o,
                        y = m.transform(cad::Point3d{0, 1, 0}) - o;
    EXPECT_NEAR(x.length(), 20, 1e-9);
    EXPECT_NEAR(y.length(), 20, 1e-9);
    EXPECT_NEAR(x.dotProduct(y), 0, 1e-9);
    // The absolute value allows the block to lie either way round along the run.
    EXPECT_NEAR(std::fabs(x.normal().dotProduct(polarPoint({}, 30, 1) - cad::Point3d{})), 1, 1e-9);
  }
}

TEST_F(FittingTest, BendsAndConnectionCircle) {
  const cad::ObjectId a = Line({0, 0, 0}, {100, 0, 0});
  const cad::ObjectId b = Line({100, 0, 0}, {100, 100, 0});
  {
    // Its own scope, so that the line is closed again before the inserter opens it.
    cad::ObjectPointer<cad::Line> line(a, cad::OpenMode::kForWrite);
    line->setLinetype("DASHED");
    line->setLineWeight(35);
  }
  // A connection circle at the far end of the vertical line.
  auto circle = std::make_unique<cad::Circle>(cad::Point3d{100, 104.8, 0}, cad::Vector3d::kZAxis, 5.0);
  // A colour other than 7, because a circle of colour 7 is not taken for a connection.
  circle->setColorIndex(3);
  const cad::ObjectId circleId = AddToModelSpace(std::move(circle), "HZ_ROHR_VL");
  FittingInserter f;
  f.printMessages = 0;
  RunAll(f);
  // The bend is placed before the elbow at the circle, and the list follows the order of drawing.
  EXPECT_EQ(BlockNames(), (std::vector<std::string>{"FIT_R90", "FIT_R90K"}));
  // The bend takes 20 from each leg, so the first ends at x = 80 and the second begins at y = 20.
  EXPECT_TRUE(Ends(a).second.isEqualTo({80, 0, 0}));
  EXPECT_TRUE(Ends(b).first.isEqualTo({100, 20, 0}));
  EXPECT_TRUE(Ends(b).second.isEqualTo({100, 99.8, 0}));  // on the circle, on the line's side
  // The circle is used up: the elbow block takes its place.
  EXPECT_FALSE(circleId.isValid());
  EXPECT_EQ(FittingsInPlace(), 2);
  for (cad::ObjectId id : ModelSpace()) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    if (!ref) continue;
    if (getBlockname(ref.get()) == "FIT_R90K") {
      // The scale is the circle's radius; its sign may be negative when the block is mirrored.
      EXPECT_DOUBLE_EQ(std::fabs(ref->scaleFactors().x), 5.0);
    } else {
      EXPECT_EQ(ref->linetype(), "DASHED");  // leg 1's
      EXPECT_EQ(ref->lineWeight(), 35);
    }
  }
}

TEST_F(FittingTest, MissingFittingFileGivesNullIdButShortens) {
  const cad::ObjectId a = Line({0, 0, 0}, {100, 0, 0});
  Line({100, 0, 0}, {100, 100, 0});
  FittingInserter f;
  f.printMessages = 0;
  // A folder that does not exist, so the block file for the bend cannot be found.
  f.fittingsFolder = (dir_ / "nowhere") + "/";
  // The steps are called singly to get at the return value of InsertBend, which a full run does
  // not hand out.
  f.Collect(ModelSpace(), false);
  f.buildEndIndex();
  ASSERT_EQ(f.FindBends(), 1);
  EXPECT_TRUE(f.InsertBend(f.bends[0]).isNull());
  // The line has already been shortened when the block turns out to be missing, so the caller has
  // to expect a gap of 20 without a fitting.
  EXPECT_TRUE(Ends(a).second.isEqualTo({80, 0, 0}));
  EXPECT_TRUE(BlockNames().empty());
}

TEST_F(FittingTest, CleanUpMergesAndErases) {
  // Lines with the same colour are joined, leaving 2 of 3; with colour 3 for the second all stay.
  // The third case joins silently, because messages are off.
  struct Case {
    int16_t color2;
    size_t linesLeft;
    bool print;
    const char* message;
  } cases[] = {{256, 2, true, "\n1 sich überdeckende Linien wurden gelöscht"},
               {3, 3, true, nullptr},
               {256, 2, false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color2);
    for (cad::ObjectId id : ModelSpace()) ElementLoeschen(id);
    schemecad::acDocManager().clearPrinted();
    const cad::ObjectId first = Line({0, 0, 0}, {50, 0, 0});
    Line({50, 0, 0}, {120, 0, 0}, "HZ_ROHR_VL", c.color2);
    Line({200, 0, 0}, {200, 500, 0});  // apart: stays
    FittingInserter f;
    f.printMessages = c.print ? 1 : 0;
    // No fittings are placed, so any change to the lines comes from the clean-up.
    f.insertFittings = 0;
    RunAll(f);
    EXPECT_EQ(LiveLines().size(), c.linesLeft);
    if (c.linesLeft == 2) {
      // The first line survives and is extended to the far end of the second, so its id stays
      // usable.
      EXPECT_TRUE(Ends(first).second.isEqualTo({120, 0, 0}));
    }
    const auto& printed = schemecad::acDocManager().printed();
    // A null message in the table means that nothing at all may be printed.
    if (c.message) {
      ASSERT_EQ(printed.size(), 1u);
      EXPECT_EQ(printed[0], c.message);
    } else {
      EXPECT_TRUE(printed.empty());
    }
  }
  // A line shorter than 0.0001 u goes, with its message.
  for (cad::ObjectId id : ModelSpace()) ElementLoeschen(id);
  schemecad::acDocManager().clearPrinted();
  // Half of the 0.0001 limit, so the line counts as having no length.
  const cad::ObjectId tiny = Line({0, 0, 0}, {0.00005, 0, 0});
  Line({10, 0, 0}, {10, 10, 0});
  FittingInserter f;
  f.insertFittings = 0;
  RunAll(f);
  EXPECT_FALSE(tiny.isValid());
  EXPECT_EQ(schemecad::acDocManager().printed(),
            std::vector<std::string>{"\n1 Linien der Länge 0 wurden gelöscht"});
}

TEST_F(FittingTest, SplitsAtTeesAndCrossings) {
  // A line ending on the middle of another splits it; the three ends then meet.
  const cad::ObjectId run = Line({0, 0, 0}, {100, 0, 0});
  Line({50, 0, 0}, {50, 80, 0});
  FittingInserter f;
  f.insertFittings = 0;
  std::vector<std::pair<cad::ObjectId, cad::ObjectId>> splits;
  // Receives the line that was cut and the new one made for its second part, so that an owner can
  // carry its own data over.
  f.splitCallback = [&](cad::ObjectId old, cad::ObjectId added) { splits.emplace_back(old, added); };
  f.Collect(ModelSpace(), false);
  // Set by hand to follow the flag through the split: the far end at x = 100 passes to the new
  // line.
  f.lines[0].endUsed = true;
  f.SplitAtTees();
  ASSERT_EQ(splits.size(), 1u);
  EXPECT_EQ(splits[0].first, run);
  // Two collected lines and the new piece, which is appended at index 2; the indices of the
  // existing lines stay as they were.
  ASSERT_EQ(f.lines.size(), 3u);
  EXPECT_EQ(f.lines[2].entity, splits[0].second);
  EXPECT_TRUE(f.lines[2].endUsed);  // the tail takes over the end's flag
  EXPECT_FALSE(f.lines[0].endUsed);
  // The original entity keeps the part before the split point, and the new one starts where it
  // ends.
  EXPECT_TRUE(Ends(run).second.isEqualTo({50, 0, 0}));
  EXPECT_TRUE(Ends(splits[0].second).first.isEqualTo({50, 0, 0}));
  f.Reset();

  // Crossing lines split into four only when crosses are inserted.
  for (int crosses : {0, 1}) {
    SCOPED_TRACE(crosses);
    for (cad::ObjectId id : ModelSpace()) ElementLoeschen(id);
    Line({0, 0, 0}, {100, 0, 0});
    Line({50, -50, 0}, {50, 50, 0});
    FittingInserter g;
    g.insertCrosses = crosses;
    g.insertFittings = 0;
    RunAll(g);
    // Both lines are cut at (50, 0), which makes four; without crosses they pass over each other
    // uncut.
    EXPECT_EQ(LiveLines().size(), crosses ? 4u : 2u);
  }
}

TEST_F(FittingTest, MediumRulesForTeesAndCrossings) {
  // Turns on layer management, under which the medium is read from the layer name.
  SetDrawingInt("LAYERVERWALTUNG", 1);
  for (const char* medium : {"VL", "RL", "GAS", "TWK", "TWW", "TWZ", "SW", "SWL", "RW"}) AddMedium(medium);
  FittingInserter f;
  f.Collect({}, false);  // loads the medium groups
  struct Case {
    const char *a, *b;
    bool allowed;
  } cases[] = {{"HZ_ROHR_VL", "SA_ROHR_TWK", false}, {"SA_ROHR_TWW", "SA_ROHR_TWZ", true},
               {"SA_ROHR_TWZ", "SA_ROHR_TWW", true}, {"SA_ROHR_TWK", "SA_ROHR_TWW", false},
               {"SA_ROHR_SWL", "SA_ROHR_RW", true},  {"GA_ROHR_GAS", "SA_ROHR_SWL", false}};
  // Hot water "TWW" and its circulation "TWZ" may meet in both orders, while cold water "TWK" and
  // hot water may not.
  for (const Case& c : cases) EXPECT_EQ(f.CrossMediumAllowed(c.a, c.b), c.allowed) << c.a << " " << c.b;
  // The parts in front of the medium differ and do not count; "VL" on both sides is enough.
  EXPECT_TRUE(f.LayersCompatible("HZ_ROHR_VL", "XX_LEIT_VL", false));  // same medium
  EXPECT_FALSE(f.LayersCompatible("HZ_ROHR_VL", "XX_LEIT_RL", false));
  // The verdicts hold for both orders, even once the names are no longer split.
  f.layerManagement = 0;
  for (const Case& c : cases) EXPECT_EQ(f.CrossMediumAllowed(c.b, c.a), c.allowed) << c.b << " " << c.a;

  // A heating run never takes a branch of another medium; hot water and circulation tee.
  struct TeeCase {
    const char* branch;
    size_t tees;
  } teeCases[] = {{"SA_ROHR_TWK", 0}, {"SA_ROHR_TWZ", 1}};
  for (const TeeCase& c : teeCases) {
    for (cad::ObjectId id : ModelSpace()) ElementLoeschen(id);
    // The refused branch meets a heating run and the permitted one a hot water run, so each case
    // gets the run it needs.
    const char* run = c.tees ? "SA_ROHR_TWW" : "HZ_ROHR_VL";
    Line({0, 0, 0}, {100, 0, 0}, run);
    Line({100, 0, 0}, {200, 0, 0}, run);
    Line({100, 0, 0}, {100, 100, 0}, c.branch);
    FittingInserter g;
    g.printMessages = 0;
    // Without this a refused tee could leave two ends that look like a bend, and its block would
    // be counted as well.
    g.insertBends = 0;
    RunAll(g);
    EXPECT_EQ(BlockNames().size(), c.tees) << c.branch;
  }

  // Different media cross only with a layer of the medium "SWL" in the list.
  for (bool withSwl : {false, true}) {
    SCOPED_TRACE(withSwl);
    for (cad::ObjectId id : ModelSpace()) ElementLoeschen(id);
    const cad::Point3d o{0, 0, 0};
    Line({-100, 0, 0}, o, "SA_ROHR_RW");
    Line(o, {100, 0, 0}, "SA_ROHR_RW");
    Line(o, {0, 100, 0}, "SA_ROHR_SW");
    Line({0, -100, 0}, o, "SA_ROHR_SW");
    FittingInserter g;
    g.insertCrosses = 1;
    g.insertBends = 0;
    g.printMessages = 0;
    // The list decides whether "SWL" is known to this run; no line is drawn on that layer. Without
    // it the second entry repeats the layer "SA_ROHR_SW", which changes nothing.
    g.layers = {mvkLayerUtil::getLayerId("SA_ROHR_RW", 7),
                withSwl ? AddLayer("SA_ROHR_SWL") : mvkLayerUtil::getLayerId("SA_ROHR_SW", 7)};
    g.layers.push_back(mvkLayerUtil::getLayerId("SA_ROHR_SW", 7));
    g.Collect(ModelSpace(), false);
    // The two media "RW" and "SW" meet at the origin in both cases, so the layer list alone makes
    // the difference.
    EXPECT_EQ(g.FindCrosses(), withSwl ? 1 : 0);
  }
}

TEST_F(FittingTest, SymbolConnectionsAndCircles) {
  // A symbol block of size 10 at (0, 0): a line ending 10 from it and pointing at it is taken.
  const cad::ObjectId symbol = AddBlock("PUMPE", {});
  auto ref = std::make_unique<cad::BlockReference>(cad::Point3d{0, 0, 0}, symbol);
  // The size is 10; the negative x scale checks that a mirrored symbol counts with its absolute
  // size.
  ref->setScaleFactors({-10, 10, 10});
  AddToModelSpace(std::move(ref), "HZ_SYMBOLE");
  Line({10, 0, 0}, {100, 0, 0});
  Line({10, 0, 0}, {10, 100, 0});  // would bend with it
  FittingInserter f;
  f.printMessages = 0;
  RunAll(f);
  // Both lines end at (10, 0) at a right angle, which would normally give a bend. The first is
  // connected to the symbol, so its end is no longer free and no fitting appears.
  EXPECT_EQ(BlockNames(), std::vector<std::string>{"PUMPE"});

  // Colour 7 or a "Marker" makes a circle no connection circle.
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    for (cad::ObjectId id : ModelSpace()) ElementLoeschen(id);
    auto circle = std::make_unique<cad::Circle>(cad::Point3d{0, 0, 0}, cad::Vector3d::kZAxis, 5.0);
    circle->setColorIndex(kind == 0 ? 7 : 2);
    const cad::ObjectId circleId = AddToModelSpace(std::move(circle), "HZ_ROHR_VL");
    if (kind == 1) vars_->addInt("Marker", &kind, kVarsObject, circleId);
    // Ends exactly on the circle with radius 5, so the geometry would be right for a connection.
    Line({5, 0, 0}, {100, 0, 0});
    FittingInserter g;
    g.printMessages = 0;
    RunAll(g);
    EXPECT_TRUE(BlockNames().empty());
    // The circle has to stay in the drawing, whereas a connection circle is erased once its elbow
    // is placed.
    EXPECT_TRUE(circleId.isValid());
  }
}

TEST_F(FittingTest, MarkerCirclesForPlacedBlocks) {
  const cad::ObjectId block = AddBlock("PUMPE", {});
  const cad::ObjectId dose = AddBlock("DOSE", {});
  const cad::ObjectId elbow = AddBlock("FIT_R90K", {});
  AddLayer("AUS");
  {
    // The layer is switched off through a pointer that closes at the end of the scope, before
    // blocks are put on it.
    cad::ObjectPointer<cad::LayerTableRecord> off(mvkLayerUtil::getLayerId("AUS", 7),
                                                  cad::OpenMode::kForWrite);
    off->setIsOff(true);
  }
  // The scale also serves as the x position and returns as the radius of the marker circle, so
  // every circle can be traced to its block.
  auto place = [&](cad::ObjectId def, const char* layer, double scale) {
    auto ref = std::make_unique<cad::BlockReference>(cad::Point3d{scale, 0, 0}, def);
    ref->setScaleFactors({-scale, scale, scale});
    return AddToModelSpace(std::move(ref), layer);
  };
  const std::vector<cad::ObjectId> refs = {place(dose, "SYM", 1), place(block, "SYM", 2),
                                           place(elbow, "SYM", 3), place(block, "AUS", 4),
                                           place(block, "SYM", 5)};
  addMarkerCircles(refs);
  std::vector<std::pair<double, int>> markers;
  for (cad::ObjectId id : ModelSpace()) {
    cad::ObjectPointer<cad::Circle> circle(id, cad::OpenMode::kForRead);
    if (!circle) continue;
    int index = -1;
    EXPECT_TRUE(vars_->getInt("Marker", &index, kVarsObject, id));
    // Colour 7 and the "Marker" value are both signs by which the inserter leaves these circles
    // alone.
    EXPECT_EQ(circle->colorIndex(), 7);
    markers.emplace_back(circle->radius(), index);
  }
  // Pairs of radius and index in the list given. The "DOSE" block, the elbow and the block on the
  // hidden layer get no circle, yet they still count, so the last block has index 4.
  EXPECT_EQ(markers, (std::vector<std::pair<double, int>>{{2, 1}, {5, 4}}));

  // "FITSTATE" 0 marks nothing.
  SetDrawingInt("FITSTATE", 0);
  const size_t before = ModelSpace().size();
  // This block was marked with a circle before, so the setting alone explains why none is added
  // now.
  markPlacedBlock(refs[1]);
  EXPECT_EQ(ModelSpace().size(), before);
}

TEST_F(FittingTest, ProgressAndWarningMarkers) {
  // A tee, a bend with a 3 long leg (too short) and one with a 6 long leg (reduced).
  Line({0, 0, 0}, {100, 0, 0});
  Line({100, 0, 0}, {200, 0, 0});
  Line({100, 0, 0}, {100, 100, 0});
  Line({0, 500, 0}, {3, 500, 0});
  Line({3, 500, 0}, {3, 600, 0});
  Line({0, 800, 0}, {6, 800, 0});
  Line({6, 800, 0}, {6, 900, 0});
  FittingInserter f;
  // Left off so that the two halves of the run reach the tee search as they were drawn.
  f.cleanUp = 0;
  RunAll(f);
  const auto& printed = schemecad::acDocManager().printed();
  // One bend is announced, not two: the one with the 3 unit leg is too short to be recorded and is
  // left to the warning markers.
  EXPECT_EQ(printed,
            (std::vector<std::string>{"\n1 T-Stücke werden eingesetzt", "\n1 Bögen werden eingesetzt"}));
  std::vector<std::pair<std::string, cad::Point3d>> markers;
  for (cad::ObjectId id : ModelSpace()) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    if (ref && getBlockname(ref.get()) == "Error") {
      EXPECT_EQ(ref->layer(), "Report");
      // The scale is stored as text beside the position, so both kinds of marker can be told apart
      // by size.
      markers.emplace_back(std::to_string(static_cast<int>(ref->scaleFactors().x)), ref->position());
    }
  }
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0].first, "75");  // the reduced one first, smaller
  // The marker stands on the corner itself, not on the end of the shortened line.
  EXPECT_TRUE(markers[0].second.isEqualTo({6, 800, 0}));
  EXPECT_EQ(markers[1].first, "100");
  EXPECT_TRUE(markers[1].second.isEqualTo({3, 500, 0}));
  cad::ObjectPointer<cad::LayerTableRecord> report(mvkLayerUtil::getLayerId("Report", 7),
                                                   cad::OpenMode::kForRead);
  ASSERT_TRUE(report);
  // The layer has to be visible, or the warnings could not be seen.
  EXPECT_FALSE(report->isOff() || report->isFrozen());

  // Without print messages nothing is printed.
  for (cad::ObjectId id : ModelSpace()) ElementLoeschen(id);
  schemecad::acDocManager().clearPrinted();
  Line({0, 0, 0}, {100, 0, 0});
  Line({100, 0, 0}, {100, 100, 0});
  // A second inserter for the same kind of corner shows that the setting suppresses the text but
  // not the work.
  FittingInserter quiet;
  quiet.printMessages = 0;
  RunAll(quiet);
  EXPECT_TRUE(schemecad::acDocManager().printed().empty());
  EXPECT_EQ(BlockNames(), std::vector<std::string>{"FIT_R90"});
}

TEST_F(FittingTest, CollectsEntitiesOfAClass) {
  Line({0, 0, 0}, {1, 0, 0});
  const cad::ObjectId other = Line({0, 0, 0}, {2, 0, 0}, "ANDERS");
  AddToModelSpace(std::make_unique<cad::Circle>(cad::Point3d{}, cad::Vector3d::kZAxis, 1.0), "ANDERS");
  auto isCurve = [](const cad::Entity& e) { return dynamic_cast<const cad::Curve*>(&e) != nullptr; };
  auto isLine = [](const cad::Entity& e) { return dynamic_cast<const cad::Line*>(&e) != nullptr; };
  // The list starts with one null id. Two lines and a circle are added, and the result 4 shows
  // that the size of the whole list is returned, not the number found.
  std::vector<cad::ObjectId> ids = {cad::ObjectId()};
  EXPECT_EQ(collectEntitiesOfClass(db_->modelSpaceId(), isCurve, {}, ids), 4);  // appended to the list
  ids.clear();
  // The circle on the same layer is left out by the class test and the first line by the layer.
  EXPECT_EQ(collectEntitiesOfClass(db_->modelSpaceId(), isLine, mvkLayerUtil::getLayerId("ANDERS", 7), ids),
            1);
  EXPECT_EQ(ids, std::vector<cad::ObjectId>{other});
  // The id belongs to a line, so there is nothing to walk through; the result is 0 although the
  // list still holds an entry.
  EXPECT_EQ(collectEntitiesOfClass(other, isLine, {}, ids), 0);  // no block record
}

TEST_F(FittingTest, BadInputNeverCrashes) {
  // Degenerate and parallel lines, an erased entity and a run with selection on: nothing breaks.
  Line({0, 0, 0}, {0, 0, 0});
  Line({0, 0, 0}, {100, 0, 0});
  Line({0, 1e-9, 0}, {100, 1e-9, 0});  // parallel, overlapping
  Line({100, 0, 0}, {200, 0, 0});
  Line({1e300, 0, 0}, {1e300, 50, 0});        // far away
  Line({std::nan(""), 0, 0}, {100, 100, 0});  // damaged
  const cad::ObjectId gone = Line({500, 0, 0}, {600, 0, 0});
  // Taken before the erase, so the list contains an id whose entity is gone when the run begins.
  std::vector<cad::ObjectId> ids = ModelSpace();
  ElementLoeschen(gone);
  FittingInserter f;
  f.printMessages = 0;
  f.insertCrosses = 1;
  f.RunOnEntities(ids);
  // None of these lines may yield a block, even with crosses switched on.
  EXPECT_TRUE(BlockNames().empty());

  FittingInserter selecting;
  // The layer run with selection switched on has to end without changing the drawing.
  selecting.interactiveSelection = 1;
  selecting.layers = {mvkLayerUtil::getLayerId("HZ_ROHR_VL", 7)};
  const size_t before = ModelSpace().size();
  selecting.RunOnLayers();
  EXPECT_EQ(ModelSpace().size(), before);
}

TEST_F(FittingTest, IndexesFindWhatThePlainSearchFinds) {
  // A small grid network (tees, bends, crossings) with an overlap to merge, a line ending on the middle
  // of another and a crossing to split.
  auto draw = [&] {
    // Drawn afresh for each pass, because clean-up and splitting change the lines.
    for (cad::ObjectId id : ModelSpace()) ElementLoeschen(id);
    // Sixteen nodes 100 apart, joined by 12 horizontal and 12 vertical lines.
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        const cad::Point3d p{i * 100.0, j * 100.0, 0};
        if (i < 3) Line(p, {p.x + 100, p.y, 0});
        if (j < 3) Line(p, {p.x, p.y + 100, 0});
      }
    }
    Line({30, 0, 0}, {70, 0, 0});        // lies on a grid line
    Line({150, 300, 0}, {150, 380, 0});  // ends on a grid line's middle
    Line({250, -50, 0}, {250, 50, 0});   // crosses one
  };
  // Runs the search once and turns everything found into text, with the plain search or with the
  // indexes.
  auto records = [&](bool plain) {
    draw();
    FittingInserter f;
    f.plainSearch = plain;
    f.insertCrosses = 1;
    f.printMessages = 0;
    f.Collect(ModelSpace(), false);
    // Clean-up comes before splitting, since it would join the pieces again. The end index is
    // built after both, when the lines no longer change, and crosses are sought before tees and
    // tees before bends, so that the larger junction takes its ends first.
    f.CleanUp();
    f.SplitAtCrossings();
    f.SplitAtTees();
    f.buildEndIndex();
    f.FindCrosses();
    f.FindTees();
    f.FindBends();
    std::vector<std::string> out;
    auto text = [](const char* kind, const cad::Point3d& p, std::initializer_list<FittingLeg> legs) {
      std::string s = std::string(kind) + std::to_string(p.x) + "," + std::to_string(p.y);
      // Line index and end are part of the text, so two passes agree only if they choose the same
      // legs in the same order.
      for (FittingLeg leg : legs) s += ":" + std::to_string(leg.line) + "/" + std::to_string(leg.end);
      return s;
    };
    for (const auto& r : f.crosses) out.push_back(text("X", r.point, {r.run1, r.run2, r.branch1, r.branch2}));
    for (const auto& r : f.tees) out.push_back(text("T", r.point, {r.run1, r.run2, r.branch}));
    for (const auto& r : f.bends) out.push_back(text("B", r.point, {r.leg1, r.leg2}));
    // Lines are compared too, with erased ones marked, so a difference in clean-up or splitting
    // shows even if no junction changes.
    for (const FittingLine& l : f.lines)
      out.push_back(text(l.deleted ? "-" : "L", l.start, {}) + text(";", l.end, {}));
    return out;
  };
  const auto plain = records(true);
  // Two nodes on each of the four sides make 8 tees, and the line standing on the middle of the
  // top edge makes the ninth.
  EXPECT_EQ(std::count_if(plain.begin(), plain.end(), [](const std::string& s) { return s[0] == 'T'; }), 9);
  // Four inner nodes and the extra line that crosses the lower edge at (250, 0).
  EXPECT_EQ(std::count_if(plain.begin(), plain.end(), [](const std::string& s) { return s[0] == 'X'; }), 5);
  EXPECT_EQ(records(false), plain);
}

TEST_F(FittingTest, DrawnNetworkSavedAsDxfHasEveryFittingInPlace) {
  // Risers with branches: tees, bends, a crossing, a 45° tee and a connection circle.
  const cad::Point3d o{0, 0, 0};
  Line(o, {0, 300, 0});
  Line({0, 300, 0}, {0, 600, 0});
  Line({0, 600, 0}, {300, 600, 0});
  Line({0, 300, 0}, {300, 300, 0});
  Line({300, 300, 0}, {300, 0, 0});
  Line({-200, 0, 0}, o);
  Line({-300, 150, 0}, {-150, 150, 0});
  Line({-150, 150, 0}, {0, 150, 0});  // ends on the riser's middle: split there
  Line({0, 600, 0}, polarPoint({0, 600, 0}, 130, 200));
  Line({0, 600, 0}, {-100, 600, 0});
  // Its centre is 5 above the end of the line at (300, 600), so that end lies exactly on the
  // circle.
  auto circle = std::make_unique<cad::Circle>(cad::Point3d{300, 605, 0}, cad::Vector3d::kZAxis, 5.0);
  circle->setColorIndex(1);
  AddToModelSpace(std::move(circle), "HZ_ROHR_VL");
  Line({300, 0, 0}, {300, -100, 0});
  Line({250, 0, 0}, {350, 0, 0});
  // Two bends turning opposite ways: one of them is placed turned over (its normal against world Z).
  Line({1000, 0, 0}, {1000, 300, 0});
  Line({1000, 300, 0}, {1300, 300, 0});
  Line({2000, 0, 0}, {2000, 300, 0});
  Line({2000, 300, 0}, {1700, 300, 0});
  FittingInserter f;
  f.printMessages = 0;
  f.layers = {mvkLayerUtil::getLayerId("HZ_ROHR_VL", 7)};
  // Goes by the layer list instead of given ids, so this also covers how the layer run gathers its
  // lines.
  f.RunOnLayers();
  const int placed = FittingsInPlace();
  EXPECT_EQ(placed, 8);  // at (300, 0) the merged riser is crossed, not ended on: no fitting

  const std::string path = (dir_ / "network.dxf");
  ASSERT_EQ(db_->saveAsDxf(path), cad::eOk);
  // Reads the saved file again and compares ports with pipe ends there, which checks what was
  // written and not just the objects in memory.
  const schemetest::FittingPortsResult ports = schemetest::CheckFittingPorts(path);
  EXPECT_EQ(ports.fittings, placed);
  // Makes sure that the drawing really contains a fitting turned over; otherwise the port check
  // would say nothing about that case.
  EXPECT_GT(ports.turnedOver, 0);
  EXPECT_EQ(ports.portsOffPipes, 0);
  EXPECT_EQ(ports.readerMismatch, 0);
  // The second reader is optional. The test is skipped at this point, after the checks above have
  // already run.
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  const std::string script = (dir_ / "check.py");
  // The temporary stream is closed at the end of the statement, so the script is complete on disk
  // before it is started.
  std::ofstream(script) << R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
ends = []
for line in msp.query("LINE"):
    ends += [line.dxf.start, line.dxf.end]
count = 0
for ref in msp.query("INSERT"):
    if not ref.dxf.name.startswith("FIT_"):
        continue
    m = ref.matrix44()
    for attdef in doc.blocks[ref.dxf.name].query("ATTDEF"):
        p = m.transform(attdef.dxf.insert)
        if not any(p.isclose(e, abs_tol=1e-6) for e in ends):
            print("port off", ref.dxf.name, attdef.dxf.tag, p)
            sys.exit(1)
    count += 1
print(count)
)PY";
  const std::string out = (dir_ / "check.out");
  // The script exits with 1 at the first port that is not on a line end. Its output and errors go
  // to the file, from which the count is read on success.
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + path + "' > '" + out + "' 2>&1").c_str()),
            0);
  std::ifstream result(out);
  int count = -1;
  result >> count;
  // Both readers have to see as many fittings as were found in the drawing.
  EXPECT_EQ(count, placed);
}
