/*
 * Tests the helpers below the scheme drawing: line segments, tolerance comparisons, name escaping,
 * line weights, trade names, scope timers, extended data and hidden attribute definitions. Plain
 * TEST cases need no drawing. Those on SchemeTest work on the fixture's database, where a segment
 * keeps the id of its entity and reaches it by draw, read and update calls.
 */
#include "BlockOps.h"
#include "DrawingFiles.h"
#include "LineSeg.h"
#include "SchemeFixture.h"
#include "SchemeText.h"
#include "modelcore/LayerParts.h"
#include "os/Clock.h"
#include "os/DebugOutput.h"

#include <tuple>

using namespace schemetest;

namespace {

TEST(SchemeLineSeg, EndsPointsAndDirection) {
  CLineSeg seg({0, 0, 0}, {10, 0, 0});
  // The ends are numbered 0 and 1; any other number has no opposite and gives -1.
  EXPECT_EQ(CLineSeg::OtherEnd(0), 1);
  EXPECT_EQ(CLineSeg::OtherEnd(1), 0);
  EXPECT_EQ(CLineSeg::OtherEnd(2), -1);
  // An index beyond the two ends yields the origin instead of failing.
  EXPECT_EQ(seg.GetPoint(5), cad::Point3d());
  EXPECT_EQ(seg.GetPointAlt(1), cad::Point3d(10, 0, 0));
  // The middle counts as closer to the end: 5 of 10 is true, 4 is not.
  EXPECT_TRUE(seg.IsCloserToEnd({5, 0, 0}));
  EXPECT_FALSE(seg.IsCloserToEnd({4, 0, 0}));
  EXPECT_EQ(seg.EndAt({10.05, 0, 0}, 0.1), 1);
  EXPECT_EQ(seg.EndAt({5, 0, 0}, 0.1), -1);
  EXPECT_EQ(seg.GetDirection(), cad::Vector3d(1, 0, 0));
  // Setting a point with an invalid index changes neither end, so after Reverse point 0 is the
  // former end (10, 0, 0).
  seg.SetPoint(3, {1, 1, 1});
  seg.Reverse();
  EXPECT_EQ(seg.GetPoint(0), cad::Point3d(10, 0, 0));
}

TEST(SchemeTolerance, BoundsAndComparisons) {
  EXPECT_TRUE(IsBetweenTol(0, 10, 10.05, 0.1));
  // The tolerance widens the range on both sides, here to -0.1 up to 10.1.
  EXPECT_TRUE(IsBetweenTol(0, 10, -0.05, 0.1));
  EXPECT_FALSE(IsBetweenTol(0, 10, 10.2, 0.1));
  EXPECT_TRUE(IsNearlyZero(-0.5, 0.5));
  EXPECT_FALSE(IsNearlyZero(0.6, 0.5));
  SchemeRect r{5, 8, 1, 2};
  // Swaps the sides where needed, so that left <= right and top <= bottom: 5 and 1 become 1 and 5,
  // 8 and 2 become 2 and 8.
  orderRect(r);
  EXPECT_EQ((std::tuple{r.left, r.top, r.right, r.bottom}), (std::tuple{1, 2, 5, 8}));
  EXPECT_EQ(compareInts(1, 2), -1);
  EXPECT_EQ(compareInts(2, 2), 0);
  EXPECT_EQ(compareDoublesAscending(2, 2), -1);
  EXPECT_EQ(compareDoublesAscending(3, 2), 1);
}

TEST(SchemeText, EscapesLineWeightsAndTrades) {
  // Each special character becomes a word between hyphens; the double hyphen arises where the
  // blank and the bracket meet. The loop below checks that names come back unchanged.
  EXPECT_EQ(EscapeSymbolName("Ventil_1.5 <a>"), "Ventil-underscore-1-dot-5-space--Lbracket-a-Rbracket-");
  for (const char* name : {"Ventil_1.5 <a>", "x$y@z", "plain"})
    EXPECT_EQ(UnescapeSymbolName(EscapeSymbolName(name)), name);
  EXPECT_EQ(toLineWeight(2.5), 25);
  // The value is multiplied by ten and must then be one of the CAD line weights: 25 and 211 are,
  // 24 is not and gives 0.
  EXPECT_EQ(toLineWeight(2.4), 0);
  EXPECT_EQ(toLineWeight(21.1), 211);
  EXPECT_EQ(tradeDisplayName("S"), "Sanitaer");
  EXPECT_EQ(tradeDisplayName("USER"), "User");
}

TEST_F(SchemeTest, OtherTradesComeFromTheDrawing) {
  mvkGewerkRecord solar;
  solar.designation = "Solartechnik";
  ASSERT_TRUE(mvkGewerkeManager::instance()->add("SO", solar, db_.get()));
  EXPECT_EQ(tradeDisplayName("SO"), "Solartechnik");
  // A trade found neither among the fixed names nor in the drawing has an empty name.
  EXPECT_EQ(tradeDisplayName("ZZ"), "");
}

TEST(SchemeTimer, AStoppedTimerWritesNothingARunningOneItsTime) {
  // With a fixed clock, time passes through Advance alone, so the milliseconds can be compared
  // exactly.
  os::FixedClock clock(0, 1000);
  os::DebugOutputCapture capture;
  CScopeTimerAccumulator totals;
  {
    // The blocks matter because a timer writes its line when it is destroyed, and then only if it
    // is still running.
    CScopeTimer stopped("stopped");
    stopped.SetName("A");
    stopped.Attach(&totals);
    clock.Advance(40);
    EXPECT_EQ(stopped.Stop(), 40u);
    EXPECT_EQ(stopped.Stop(), 0u);
  }
  EXPECT_EQ(capture.text(), "");
  {
    CScopeTimer running("Zeichnen");
    clock.Advance(7);
  }
  EXPECT_EQ(capture.text(), "Time for 'Zeichnen': 7 msec\n");
  // 40 and not 80 or 47: the second Stop added nothing, and the running timer was not attached.
  // The sum is kept under the name given by SetName.
  EXPECT_EQ(totals.Total("A"), 40u);
}

TEST_F(SchemeTest, LineSegmentsDrawReadAndWriteTheirEntities) {
  cad::ObjectId layer = AddLayer("L");
  // A segment without length draws nothing and returns a null id.
  CLineSeg empty({1, 1, 0}, {1, 1, 0});
  EXPECT_TRUE(empty.Draw(layer).isNull());
  CLineSeg seg({0, 0, 0}, {4, 0, 0});
  cad::ObjectId id = seg.Draw(layer);
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(seg.GetLayerId(), layer);
  seg.SetPoint(1, {6, 1, 0});
  // SetPoint changes the segment in memory; Update is what writes it to the line, as the second
  // segment reads back.
  EXPECT_TRUE(seg.Update());
  CLineSeg read;
  ASSERT_TRUE(read.ReadFromLine(id));
  EXPECT_EQ(read.GetPoint(1), cad::Point3d(6, 1, 0));

  auto poly = std::make_unique<cad::Polyline>();
  // The vertices are (0,0), (1,1), (2,4) and (3,9). ReadFromEntity takes the first and the last as
  // the two ends.
  for (unsigned i = 0; i < 4; ++i) poly->addVertexAt(i, {double(i), double(i * i)});
  cad::ObjectId polyId = AddToModelSpace(std::move(poly));
  CLineSeg fromPoly;
  EXPECT_FALSE(fromPoly.ReadFromLine(polyId));
  // A refused read leaves the segment without an entity.
  EXPECT_TRUE(fromPoly.id().isNull());
  ASSERT_TRUE(fromPoly.ReadFromEntity(polyId));
  EXPECT_EQ(fromPoly.GetPoint(0), cad::Point3d(0, 0, 0));
  EXPECT_EQ(fromPoly.GetPoint(1), cad::Point3d(3, 9, 0));
  fromPoly.SetPoint(1, {5, 5, 0});
  EXPECT_FALSE(fromPoly.Update());  // not a line
  EXPECT_TRUE(fromPoly.UpdateEntity());
  cad::ObjectPointer<cad::Polyline> written(polyId, cad::OpenMode::kForRead);
  cad::Point2d last;
  // UpdateEntity moved the last vertex, index 3, to the segment's new end.
  written->getPointAt(3u, last);
  EXPECT_EQ(last, (cad::Point2d{5, 5}));
}

TEST_F(SchemeTest, ExtendedDataFromText) {
  // Extended data belongs to a registered application, so the name has to be known before data is
  // attached.
  addRegApp("MARVEK");
  cad::ObjectId line = AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(), cad::Point3d(1, 0, 0)));
  EXPECT_FALSE(schemecad::setXDataFromText(line, ""));
  EXPECT_FALSE(schemecad::setXDataFromText(line, "[unclosed"));
  // Values with ':' are stored raw, as the scheme file writes them.
  std::string text =
      "[]\n1001:MARVEK\n1070:5\n1010:1:2:3\n1004:3:0AFF10\n1004:4:ABC\n1011:1.5:2:3\n[ENDE_]\n";
  ASSERT_TRUE(schemecad::setXDataFromText(line, text));
  cad::ObjectPointer<cad::Line> entity(line, cad::OpenMode::kForRead);
  std::vector<cad::ResItem> items = cad::itemsFromChain(entity->xData("MARVEK").get());
  // The 1010 line is left out. Binary values are a length and hex digits: 0AFF10 gives 10, 255,
  // 16. Of ABC only the full pair AB counts, whatever the stated length of 4.
  std::vector<cad::ResItem> expected = {{1001, std::string("MARVEK")},
                                        {1070, int16_t(5)},
                                        {1004, cad::Bytes{10, 255, 16}},
                                        {1004, cad::Bytes{0xAB}},
                                        {1011, cad::Point3d(1.5, 2, 3)}};
  EXPECT_EQ(items, expected);
}

TEST_F(SchemeTest, ExtendedDataTheEntityRefusesLeavesItsDataAsItWas) {
  addRegApp("MARVEK");
  cad::ObjectId line = AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(), cad::Point3d(1, 0, 0)));
  ASSERT_TRUE(schemecad::setXDataFromText(line, "[]\n1001:MARVEK\n1070:1\n[ENDE_]\n"));
  // 256 hex digits make 128 bytes, one more than a binary item of extended data may hold. The two
  // items set before must survive the refusal.
  std::string big = "[]\n1001:MARVEK\n1004:128:" + std::string(256, 'F') + "\n[ENDE_]\n";
  EXPECT_FALSE(schemecad::setXDataFromText(line, big));
  cad::ObjectPointer<cad::Line> entity(line, cad::OpenMode::kForRead);
  EXPECT_EQ(cad::chainLength(entity->xData("MARVEK").get()), 2u);
}

TEST_F(SchemeTest, HiddenAttributeDefinitionsComeBack) {
  std::vector<std::unique_ptr<cad::Entity>> entities;
  entities.push_back(std::make_unique<cad::AttributeDefinition>());
  entities.push_back(std::make_unique<cad::Line>(cad::Point3d(), cad::Point3d(1, 0, 0)));
  entities.push_back(std::make_unique<cad::AttributeDefinition>());
  cad::ObjectId block = AddBlock("SYM", std::move(entities));
  std::vector<cad::ObjectId> hidden;
  schemecad::hideAttributeDefinitions(block, hidden);
  ASSERT_EQ(hidden.size(), 2u);
  // The record is opened anew for each count and closed on return, so it is free when the
  // definitions are restored.
  auto visible = [&] {
    cad::ObjectPointer<cad::BlockTableRecord> record(block, cad::OpenMode::kForRead);
    return record->entityIds().size();
  };
  // Hiding erases the two definitions from the block and notes their ids, which leaves the line;
  // restoring from those ids brings the count back to 3.
  EXPECT_EQ(visible(), 1u);
  EXPECT_EQ(schemecad::restoreErasedEntities(hidden), 2);
  EXPECT_EQ(visible(), 3u);
}

}  // namespace
