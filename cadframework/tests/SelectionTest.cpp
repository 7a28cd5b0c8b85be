#include "CadTestDrawing.h"
#include "EntityUtil.h"
#include "Selection.h"
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

namespace {

using namespace cad;

class Selection : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    lineA = line("A");
    lineB = line("B");
    circleA = append(std::make_unique<Circle>(Point3d(), Vector3d::kZAxis, 1), "A");
    circleB = append(std::make_unique<Circle>(Point3d(), Vector3d::kZAxis, 1), "B");
    report = line("Report");
    report2 = line("report2");
    xreport = line("xREPORT");
    refX = insert(block("X", {}), {5, 5, 0}, "A");
    refY = insert(block("Y", {}), {10, 5, 0}, "A");
    paperLine = append(std::make_unique<Line>(), "A", db.paperSpaceId());
  }

 public:
  std::vector<ObjectId> select(std::vector<ResItem> filter) {
    std::vector<ObjectId> ids;
    ResBufPtr chain = chainFromItems(filter);
    selectEntitiesFiltered("_X", nullptr, nullptr, chain.get(), ids);
    return ids;
  }

  ObjectId lineA, lineB, circleA, circleB, report, report2, xreport, refX, refY, paperLine;
};

ResItem T(int code, const char* text) {
  return {code, std::string(text)};
}

TEST_F(Selection, FilterTable) {
  struct Case {
    const char* what;
    std::vector<ResItem> filter;
    std::vector<ObjectId Selection::*> expected;
  } cases[] = {
      {"layer pattern without case", {T(8, "REPORT*")}, {&Selection::report, &Selection::report2}},
      {"or of layers, then type",
       {T(-4, "<OR"), T(8, "A"), T(8, "B"), T(-4, "OR>"), T(0, "LINE")},
       {&Selection::lineA, &Selection::lineB}},
      {"or of two ands",
       {T(-4, "<OR"), T(-4, "<AND"), T(0, "LINE"), T(8, "A"), T(-4, "AND>"), T(-4, "<AND"), T(0, "CIRCLE"),
        T(8, "B"), T(-4, "AND>"), T(-4, "OR>")},
       {&Selection::lineA, &Selection::circleB}},
      {"unevaluated group",
       {{62, int16_t(1)}},
       {&Selection::lineA, &Selection::lineB, &Selection::circleA, &Selection::circleB, &Selection::report,
        &Selection::report2, &Selection::xreport, &Selection::refX, &Selection::refY}},
      {"block name", {T(2, "X")}, {&Selection::refX}},
      {"type and block", {T(0, "INSERT"), T(2, "Y")}, {&Selection::refY}},
      {"nested or in and in or",
       {T(-4, "<OR"), T(-4, "<AND"), T(8, "B"), T(-4, "<OR"), T(0, "CIRCLE"), T(0, "ARC"), T(-4, "OR>"),
        T(-4, "AND>"), T(2, "Y"), T(-4, "OR>")},
       {&Selection::circleB, &Selection::refY}},
      {"or decided early inside or",
       {T(-4, "<OR"), T(-4, "<OR"), T(8, "A"), T(-4, "OR>"), T(8, "B"), T(-4, "OR>"), T(0, "LINE")},
       {&Selection::lineA, &Selection::lineB}},
      {"failed and inside or inside and",
       {T(-4, "<AND"), T(-4, "<OR"), T(-4, "<AND"), T(0, "LINE"), T(8, "Z"), T(-4, "AND>"), T(0, "CIRCLE"),
        T(-4, "OR>"), T(8, "A"), T(-4, "AND>")},
       {&Selection::circleA}},
      {"closing marker without its group",
       {T(-4, "OR>"), T(-4, "AND>"), T(8, "B")},
       {&Selection::lineB, &Selection::circleB}},
      {"open group at the end",
       {T(0, "LINE"), T(-4, "<OR"), T(8, "Q")},
       {&Selection::lineA, &Selection::lineB, &Selection::report, &Selection::report2, &Selection::xreport}},
      {"other -4 texts are skipped",
       {T(-4, "<NOT"), T(8, "B"), T(-4, "NOT>")},
       {&Selection::lineB, &Selection::circleB}},
  };
  for (const Case& c : cases) {
    std::vector<ObjectId> expected;
    for (auto member : c.expected) expected.push_back(this->*member);
    EXPECT_EQ(select(c.filter), expected) << c.what;
  }
}

TEST_F(Selection, ModesAndFlags) {
  std::vector<ObjectId> ids{lineA};
  mvkBasePoint3d lo(0, 0, 0), hi(10, 10, 0);
  EXPECT_EQ(selectEntities("_C", &lo, &hi, nullptr, ids, true), RTERROR);
  EXPECT_TRUE(ids.empty());
  ids = {lineA};
  EXPECT_EQ(selectEntities("X", nullptr, nullptr, nullptr, ids, false), RTERROR);
  EXPECT_EQ(ids, std::vector<ObjectId>{lineA});  // untouched
  EXPECT_EQ(selectEntities("X", nullptr, nullptr, nullptr, ids, true), RTNORM);
  EXPECT_EQ(ids.size(), 9u);  // model space only
  EXPECT_EQ(selectEntitiesFiltered("W", nullptr, nullptr, nullptr, ids), RTERROR);
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(selectEntitiesFiltered("", nullptr, nullptr, nullptr, ids), RTERROR);
  EXPECT_EQ(selectEntitiesFiltered("_C", &lo, nullptr, nullptr, ids), RTERROR);
  // Crossing: references strictly inside; a reference on the border and a line inside are dropped.
  EXPECT_EQ(selectEntitiesFiltered("_C", &lo, &hi, nullptr, ids), RTNORM);
  EXPECT_EQ(ids, std::vector<ObjectId>{refX});
  ResBufPtr none = chainFromItems({T(8, "NOTHING")});
  EXPECT_EQ(selectEntitiesFiltered("_X", nullptr, nullptr, none.get(), ids), RTERROR);
  {
    ObjectPointer<Line> l(lineA, OpenMode::kForWrite);
    l->erase();
  }
  EXPECT_EQ(select({T(8, "A"), T(0, "LINE")}), std::vector<ObjectId>{});  // erased ones are passed over
}

TEST_F(Selection, HandlesOnLayers) {
  EXPECT_EQ(buildLayerOrFilter({}), nullptr);
  ResBufPtr f = buildLayerOrFilter({"A", "B"});
  std::vector<ResItem> items = itemsFromChain(f.get());
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], T(-4, "<OR"));
  EXPECT_EQ(items[2], T(8, "B"));
  EXPECT_EQ(items[3], T(-4, "OR>"));

  std::vector<std::string> handles{"stale"};
  EXPECT_TRUE(selectHandlesOnLayers({"B"}, handles));
  EXPECT_EQ(handles, (std::vector<std::string>{objectIdToHandle(lineB), objectIdToHandle(circleB)}));
  EXPECT_TRUE(selectHandlesOnLayers({}, handles));  // no filter: all of model space
  EXPECT_EQ(handles.size(), 9u);
  EXPECT_FALSE(selectHandlesOnLayers({"Q"}, handles));
  EXPECT_TRUE(handles.empty());
  EXPECT_FALSE(selectHandlesOnLayersInteractive("", handles, {"A"}));  // no user to select
  EXPECT_TRUE(selectHandlesOnLayersInteractive("_X", handles, {"A"}));
  EXPECT_EQ(handles.size(), 4u);
  EXPECT_TRUE(selectHandles("X", handles, nullptr));
  EXPECT_TRUE(wcMatchNoCase("Report", "rep*"));
  EXPECT_FALSE(wcMatchNoCase("xReport", "rep*"));
  // Letters beyond ASCII ignore case too, and count as one character each.
  EXPECT_TRUE(wcMatchNoCase("Grün", "GRÜN*"));
  EXPECT_TRUE(wcMatchNoCase("GRÜNLEITUNG", "grün*"));
  EXPECT_TRUE(wcMatchNoCase("Grün", "gr?n"));
  EXPECT_FALSE(wcMatchNoCase("Grün", "gr??n"));

  std::vector<ObjectId> ids{lineA, refX, refY};
  EXPECT_EQ(keepEntitiesInBox(ids, {0, 0, 0}, {11, 11, 0}), 2);
  EXPECT_EQ(ids, (std::vector<ObjectId>{refX, refY}));
}

}  // namespace
