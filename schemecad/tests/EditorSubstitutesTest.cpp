/*
 * Checks the replacements for the editor's calls: selecting by filter, numbered selection sets,
 * making points from definition lists and sending command text. The selection fixture draws five
 * entities in a fixed order, and results are compared in that order. Selection sets live in a
 * global table of five slots, so the fixture resets it before and after each test.
 */
#include "DrawingFiles.h"
#include "EditorSubstitutes.h"
#include "SchemeFixture.h"

using namespace schemetest;
using schemecad::ads_name;

namespace {

// Each item is a DXF group code with its value: 0 is the entity type, 2 the block name, 8 the
// layer, and -4 opens or closes a logical group.
cad::ResBufPtr Filter(std::vector<cad::ResItem> items) {
  return cad::chainFromItems(items);
}

class SchemeSelection : public SchemeTest {
 protected:
  void SetUp() override {
    SchemeTest::SetUp();
    // Slots taken by an earlier test would shift the numbers expected here and could use up the
    // table.
    schemecad::resetSelectionSets();
    line_ = AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(1, 1, 0), cad::Point3d(2, 2, 0)), "A");
    auto poly = std::make_unique<cad::Polyline>();
    poly->addVertexAt(0, {0, 0});
    poly->addVertexAt(1, {3, 0});
    lwpoly_ = AddToModelSpace(std::move(poly), "A");
    circle_ = AddToModelSpace(
        std::make_unique<cad::Circle>(cad::Point3d(0, 0, 0), cad::Vector3d(0, 0, 1), 1.0), "A");
    block_ = AddBlock("SYM", {});
    insertB_ = AddToModelSpace(std::make_unique<cad::BlockReference>(cad::Point3d(5, 5, 0), block_), "B");
    // Placed at x = 10, exactly on the border of the window used in the crossing test, to separate
    // "inside" from "touching".
    edge_ = AddToModelSpace(std::make_unique<cad::BlockReference>(cad::Point3d(10, 5, 0), block_), "A");
  }
  void TearDown() override {
    schemecad::resetSelectionSets();
    SchemeTest::TearDown();
  }
  std::vector<cad::ObjectId> Select(const std::string& mode, const cad::ResBuf* filter,
                                    const mvkBasePoint3d* a = nullptr, const mvkBasePoint3d* b = nullptr,
                                    int* status = nullptr) {
    // Starts with a null id on purpose: the expected lists do not contain it, so a selection that
    // appended instead of replacing would be noticed.
    std::vector<cad::ObjectId> ids{cad::ObjectId()};
    int s = schemecad::selectEntitiesFiltered(mode, a, b, filter, ids);
    if (status) *status = s;
    return ids;
  }
  cad::ObjectId line_, lwpoly_, circle_, block_, insertB_, edge_;
};

TEST_F(SchemeSelection, FiltersMatchExactlyWithNestedGroups) {
  using V = std::vector<cad::ObjectId>;
  auto lines = Filter({{-4, "<OR"}, {0, "LINE"}, {0, "POLYLINE"}, {0, "LWPOLYLINE"}, {-4, "OR>"}});
  EXPECT_EQ(Select("_X", lines.get()), (V{line_, lwpoly_}));
  // Conditions outside a group must all hold, so the OR group is joined with layer "A"; insertB_
  // passes the group but lies on "B".
  auto insertsOnA = Filter({{-4, "<OR"}, {0, "INSERT"}, {0, "POINT"}, {-4, "OR>"}, {8, "A"}});
  EXPECT_EQ(Select("X", insertsOnA.get()), (V{edge_}));
  // Layer names compare with their case, so "a" finds nothing, and an empty result is reported as
  // RTERROR.
  auto lowerCase = Filter({{8, "a"}});
  int status = 0;
  EXPECT_TRUE(Select("_X", lowerCase.get(), nullptr, nullptr, &status).empty());
  EXPECT_EQ(status, cad::RTERROR);
  auto blockName = Filter({{2, "SYM"}, {8, "B"}});
  EXPECT_EQ(Select("_X", blockName.get()), (V{insertB_}));
  // A block name condition does not match an entity that is no block reference; it is not ignored.
  auto lineByBlock = Filter({{0, "LINE"}, {2, "X"}});
  EXPECT_TRUE(Select("_X", lineByBlock.get()).empty());
  // An AND decided early is skipped to its own close, nested groups inside it included.
  auto skipped = Filter({{-4, "<OR"},
                         {-4, "<AND"},
                         {0, "CIRCLE"},
                         {-4, "<OR"},
                         {8, "Z"},
                         {-4, "OR>"},
                         {-4, "AND>"},
                         {0, "LINE"},
                         {-4, "OR>"}});
  // For the line the AND fails at "CIRCLE", and the skip has to pass the inner "OR>" before it
  // reaches "AND>". The circle fails through layer "Z", so the line alone remains.
  EXPECT_EQ(Select("_X", skipped.get()), (V{line_}));
  EXPECT_EQ(Select("_X", nullptr).size(), 5u);
}

TEST_F(SchemeSelection, CrossingModeKeepsOnlyBlockReferencesStrictlyInside) {
  mvkBasePoint3d lower{0, 0, 0}, upper{10, 10, 0};
  // The line from (1, 1) to (2, 2) also lies inside but is no block reference, and edge_ at x = 10
  // is on the border.
  EXPECT_EQ(Select("_C", nullptr, &lower, &upper), (std::vector<cad::ObjectId>{insertB_}));
  int status = 0;
  // One corner is not enough for this mode; the list is emptied as well as the error returned.
  EXPECT_TRUE(Select("_C", nullptr, &lower, nullptr, &status).empty());
  EXPECT_EQ(status, cad::RTERROR);
  EXPECT_TRUE(Select("W", nullptr, nullptr, nullptr, &status).empty());
  EXPECT_EQ(status, cad::RTERROR);
}

TEST_F(SchemeSelection, FiveSlotsAreHandedOutAndReused) {
  ads_name sets[6];
  for (int i = 0; i < 5; ++i)
    ASSERT_EQ(schemecad::selectEntities("_X", nullptr, nullptr, nullptr, sets[i]), cad::RTNORM);
  // The table is full, so the sixth request fails instead of displacing a set.
  EXPECT_EQ(schemecad::selectEntities("_X", nullptr, nullptr, nullptr, sets[5]), cad::RTERROR);
  ASSERT_EQ(schemecad::freeSelectionSet(sets[2]), cad::RTNORM);
  EXPECT_EQ(schemecad::freeSelectionSet(sets[2]), cad::RTERROR);  // already free
  ASSERT_EQ(schemecad::selectEntities("_X", nullptr, nullptr, nullptr, sets[5]), cad::RTNORM);
  // The first word is the slot number, here the one just freed, and the second is -1, the mark of
  // a selection set.
  EXPECT_EQ(sets[5].word[0], 2);
  EXPECT_EQ(sets[5].word[1], -1);

  int32_t length = 0;
  ASSERT_EQ(schemecad::getSelectionSetLength(sets[5], length), cad::RTNORM);
  EXPECT_EQ(length, 5);
  ads_name entity;
  ASSERT_EQ(schemecad::getSelectionSetName(sets[5], 0, entity), cad::RTNORM);
  cad::ObjectId first;
  ASSERT_EQ(schemecad::acdbGetObjectId(first, entity), cad::eOk);
  EXPECT_EQ(first, line_);
  // Indices run from 0 to length - 1, so the length itself is already outside.
  EXPECT_EQ(schemecad::getSelectionSetName(sets[5], length, entity), cad::RTERROR);
  // Slot 0 is in use, but the second word is 5 and not -1, so the name is not taken for a set.
  ads_name notASet{{0, 5}};
  EXPECT_EQ(schemecad::selectionSetSlot(&notASet), -1);
  EXPECT_EQ(schemecad::getSelectionSetLength(notASet, length), cad::RTERROR);
}

TEST_F(SchemeSelection, AddingToSetsTakesAFreeSlotOrTheNamedSet) {
  // The value 7 shows later whether the result argument was written.
  ads_name entity, set, unchanged{{7, 7}};
  ASSERT_EQ(schemecad::acdbGetAdsName(entity, circle_), cad::eOk);
  // Without an entity there is nothing to add, and no slot may be spent.
  EXPECT_EQ(schemecad::addToSelectionSet(nullptr, nullptr, set), cad::RTERROR);
  ASSERT_EQ(schemecad::addToSelectionSet(&entity, nullptr, set), cad::RTNORM);
  // With a set given, the entity goes into that one and the result argument stays untouched. The
  // same entity is added twice and counts twice, giving length 2.
  ASSERT_EQ(schemecad::addToSelectionSet(&entity, &set, unchanged), cad::RTNORM);
  EXPECT_EQ(unchanged.word[0], 7);
  int32_t length = 0;
  ASSERT_EQ(schemecad::getSelectionSetLength(set, length), cad::RTNORM);
  EXPECT_EQ(length, 2);
}

TEST_F(SchemeTest, PointsAreMadeOnlyFromPointDefinitions) {
  // The extended data below names "MARVEK", and extended data belongs to a registered application
  // name.
  addRegApp("MARVEK");
  AddLayer("P");
  // This has a layer and a position, so its type alone is the reason for the refusal.
  auto line = cad::chainFromItems({{0, "LINE"}, {8, "L"}, {10, cad::Point3d(1, 2, 0)}});
  EXPECT_EQ(schemecad::entMakePoint(line.get()), cad::RTERROR);
  auto noLayer = cad::chainFromItems({{0, "POINT"}, {10, cad::Point3d(1, 2, 0)}});
  EXPECT_EQ(schemecad::entMakePoint(noLayer.get()), cad::RTERROR);
  auto point = cad::chainFromItems(
      {{0, "POINT"}, {8, "P"}, {10, cad::Point3d(1, 2, 0)}, {1001, "MARVEK"}, {1070, int16_t(5)}});
  ASSERT_EQ(schemecad::entMakePoint(point.get()), cad::RTNORM);
  cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
  // Exactly one entity also proves that the two refused definitions left nothing behind.
  ASSERT_EQ(space->entityIds().size(), 1u);
  cad::ObjectPointer<cad::Point> made(space->entityIds()[0], cad::OpenMode::kForRead);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->position(), cad::Point3d(1, 2, 0));
  EXPECT_EQ(made->layer(), "P");
  cad::ResBufPtr xdata = made->xData("MARVEK");
  // The chain begins with the application name, and the value 5 is the item after it.
  ASSERT_TRUE(xdata && xdata->next());
  EXPECT_EQ(xdata->next()->asInt(), 5);
}

TEST(SchemeCommandLine, TextSentToTheCommandLineIsDropped) {
  // The document manager is global, so texts from earlier tests are removed first.
  schemecad::acDocManager().clearDropped();
  EXPECT_EQ(schemecad::acDocManager().curDocument(), nullptr);
  schemecad::acDocManager().sendStringToExecute(nullptr, "_Lswp\r");
  // The text is kept for inspection, with its trailing return, instead of being run.
  EXPECT_EQ(schemecad::acDocManager().dropped(), (std::vector<std::string>{"_Lswp\r"}));
}

}  // namespace
