/*
 * Checks how the framework turns drawing entities into plain data: result buffer chains, arrays of
 * vertices and a tree of extended data. Each test puts entities into the fixture's drawing,
 * reaches them again by object id or handle and compares what comes back. An entity changed
 * through a write pointer is closed before it is read, either by a block of its own or by hand.
 * Extended data is attached after its application names have been registered.
 */
#include "CadTestDrawing.h"
#include "EntityData.h"
#include "EntityUtil.h"

#include <gtest/gtest.h>

namespace {

using namespace cad;
using EntityData = CadTestDrawing;

// Keeps the order of the chain and repeated codes, so comparing the result checks sequence and
// count as well as presence. A null chain gives an empty vector.
std::vector<int> Codes(const ResBuf* chain) {
  std::vector<int> codes;
  for (; chain; chain = chain->next()) codes.push_back(chain->restype);
  return codes;
}

// Returns the first match, so for a code that repeats, such as a polyline's 10 or 40, it is the
// first vertex's. The callers dereference the result at once and therefore ask for codes that the
// list must contain.
const ResBuf* Find(const ResBuf* chain, int code) {
  for (; chain; chain = chain->next())
    if (chain->restype == code) return chain;
  return nullptr;
}

TEST_F(EntityData, ListsPerKind) {
  ObjectId l = line("Pipes", {1, 2, 3}, {4, 5, 6});
  ResBufPtr list = appendEntityGeometry(l);
  // The kinds listed in this test share the head -1, 0, 8, 5, 6, 62 and end with 210; the codes
  // between depend on the kind.
  EXPECT_EQ(Codes(list.get()), (std::vector<int>{-1, 0, 8, 5, 6, 62, 10, 11, 210}));
  EXPECT_EQ(list->asObjectId(), l);
  EXPECT_EQ(Find(list.get(), 0)->asText(), "LINE");
  EXPECT_EQ(Find(list.get(), 8)->asText(), "Pipes");
  EXPECT_EQ(Find(list.get(), 5)->asText(), objectIdToHandle(l));
  // 256 stands for "by layer" in AutoCAD's colour numbering; the line was given no colour of its
  // own.
  EXPECT_EQ(Find(list.get(), 62)->asInt(), 256);
  EXPECT_EQ(Find(list.get(), 11)->asPoint(), Point3d(4, 5, 6));

  ObjectId ref = insert(block("SYM", {}), {7, 8, 0});
  {
    ObjectPointer<BlockReference> r(ref, OpenMode::kForWrite);
    // Three different factors, so that mixed up codes 41, 42 and 43 would show: 42 has to give the
    // second one, 3.
    r->setScaleFactors({2, 3, 4});
  }
  list = appendEntityGeometry(ref);
  EXPECT_EQ(Codes(list.get()), (std::vector<int>{-1, 0, 8, 5, 6, 62, 2, 10, 41, 42, 43, 50, 210}));
  EXPECT_EQ(Find(list.get(), 2)->asText(), "SYM");
  EXPECT_EQ(Find(list.get(), 42)->asReal(), 3);

  list = appendEntityGeometry(append(std::make_unique<Circle>(Point3d(1, 1, 0), Vector3d::kZAxis, 5)));
  EXPECT_EQ(Codes(list.get()), (std::vector<int>{-1, 0, 8, 5, 6, 62, 10, 40, 210}));

  auto pl = std::make_unique<Polyline>();
  pl->addVertexAt(0, {0, 0}, 0, 1, 1);
  pl->addVertexAt(1, {5, 0}, 0.5);
  pl->setClosed(true);
  pl->setElevation(2);
  list = appendEntityGeometry(append(std::move(pl)));
  // The group 10, 40, 41, 42 comes once per vertex, here twice, after the values of the whole
  // polyline and before the closing 210.
  EXPECT_EQ(Codes(list.get()),
            (std::vector<int>{-1, 0, 8, 5, 6, 62, 90, 70, 43, 38, 39, 10, 40, 41, 42, 10, 40, 41, 42, 210}));
  EXPECT_EQ(Find(list.get(), 90)->asInt(), 2);
  EXPECT_EQ(Find(list.get(), 70)->asInt(), 0);  // closed, still 0
  EXPECT_EQ(Find(list.get(), 40)->asReal(), 0);
  // The vertex itself is 2D; its z of 2 comes from the elevation set above.
  EXPECT_EQ(Find(list.get(), 10)->asPoint(), Point3d(0, 0, 2));

  list = appendEntityGeometry(append(std::make_unique<Point>(Point3d(1, 2, 3))));
  EXPECT_EQ(Codes(list.get()), (std::vector<int>{-1, 0, 8, 5, 6, 62, 10, 210}));

  // Texts, arcs and a null id give no chain at all, not one with just the common head.
  for (ObjectId other : {append(std::make_unique<Text>(Point3d(), "t")),
                         append(std::make_unique<Arc>(Point3d(), 1, 0, 1)), ObjectId()})
    EXPECT_EQ(appendEntityGeometry(other), nullptr);
}

TEST_F(EntityData, ListWithExtendedData) {
  // All three names are registered but only A1 and A2 get data below, so A3 tests a known
  // application without any.
  for (const char* app : {"A1", "A2", "A3"}) {
    ObjectPointer<SymbolTable> apps(db.regAppTableId(), OpenMode::kForWrite);
    auto rec = std::make_unique<RegAppTableRecord>();
    rec->setName(app);
    ObjectId id;
    apps->add(id, std::move(rec));
  }
  ObjectId l = line("0");
  {
    ObjectPointer<Line> e(l, OpenMode::kForWrite);
    e->setXData(chainFromItems({{1001, std::string("A1")},
                                {1000, std::string("one")},
                                {1001, std::string("A2")},
                                {1070, int16_t(2)}})
                    .get());
  }
  // The names are asked for in the reverse of the order in which the data is stored. The list
  // follows the request: A2 with its 1070, then A1 with its 1000, and nothing for A3.
  ResBufPtr apps =
      chainFromItems({{RTSTR, std::string("A3")}, {RTSTR, std::string("A2")}, {RTSTR, std::string("A1")}});
  ResBufPtr list = getEntityGeometryData(l, apps.get());
  EXPECT_EQ(Codes(list.get()),
            (std::vector<int>{-1, 0, 8, 5, 6, 62, 10, 11, 210, -3, 1001, 1070, 1001, 1000}));
  ResBufPtr none = chainFromItems({{RTSTR, std::string("A3")}});
  list = getEntityGeometryData(l, none.get());
  // When no requested application has data, the leading -3 is missing too, and the list equals the
  // plain one.
  EXPECT_EQ(Codes(list.get()), (std::vector<int>{-1, 0, 8, 5, 6, 62, 10, 11, 210}));
  EXPECT_EQ(getEntityGeometryData(ObjectId(), apps.get()), nullptr);
}

TEST_F(EntityData, Vertices) {
  // One vector serves all calls, which shows that each call replaces its content. Were points
  // appended, index 2 in the first round below would hold the first vertex with x 0, not the third
  // with x 2.
  std::vector<mvkBasePoint3d> points;
  EXPECT_EQ(getEntityVertices(objectIdToHandle(line("0", {0, 0, 0}, {1, 1, 1})), points), 2);
  for (bool is3d : {false, true}) {
    std::unique_ptr<PolylineWithVertices> pl;
    if (is3d)
      pl = std::make_unique<Polyline3d>();
    else
      pl = std::make_unique<Polyline2d>();
    // The elevation of 5 differs from the vertices' z of 7, so the result tells which of the two
    // was used.
    pl->setElevation(5);
    ObjectId id = append(std::move(pl));
    ObjectPointer<PolylineWithVertices> p(id, OpenMode::kForWrite);
    for (int i = 0; i < 3; ++i) {
      ObjectId v;
      p->appendVertex(v, std::make_unique<PolylineVertex>(is3d, Point3d(i, 1, 7)));
    }
    // The pointer would otherwise stay open for writing until the end of the loop body, while the
    // next call has to reach the same polyline by its handle.
    p.close();
    EXPECT_EQ(getEntityVertices(objectIdToHandle(id), points), 3);
    EXPECT_EQ(points[2].x, 2);
    EXPECT_EQ(points[2].z, is3d ? 7 : 5);  // a 2D vertex lies at the polyline's elevation
  }
  auto lw = std::make_unique<Polyline>();
  lw->addVertexAt(0, {1, 2});
  EXPECT_EQ(getEntityVertices(objectIdToHandle(append(std::move(lw))), points), 1);
  EXPECT_EQ(getEntityVertices(objectIdToHandle(append(std::make_unique<Point>())), points), 0);
  // A kind without vertices also empties the vector, so the lightweight polyline's point from the
  // call before is gone.
  EXPECT_TRUE(points.empty());
  EXPECT_EQ(getEntityVertices("", points), 0);
}

TEST_F(EntityData, ExtendedDataTree) {
  {
    ObjectPointer<SymbolTable> apps(db.regAppTableId(), OpenMode::kForWrite);
    auto rec = std::make_unique<RegAppTableRecord>();
    rec->setName("APP");
    ObjectId id;
    apps->add(id, std::move(rec));
  }
  ObjectId l = line("0");
  // An entity without extended data gives null, not a node without leaves.
  EXPECT_EQ(readEntityXDataTree(l), nullptr);
  {
    ObjectPointer<Line> e(l, OpenMode::kForWrite);
    // One item for each way a value is written. The assertion stops the test if the data is
    // refused, since the leaves are indexed by position below.
    ASSERT_EQ(e->setXData(chainFromItems({{1001, std::string("APP")},
                                          {1000, std::string("a:b")},
                                          {1004, Bytes{0x01, 0xAB}},
                                          {1011, Point3d(1, 2.5, -3)},
                                          {1040, 0.25},
                                          {1070, int16_t(-7)},
                                          {1071, int32_t(70000)},
                                          {1010, Point3d(1, 1, 1)}})
                              .get()),
              eOk);
  }
  std::unique_ptr<CNode> node = readEntityXDataTree(l);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetName(), "xData");
  ASSERT_EQ(node->NrOfLeaves(), 8u);
  // The expected leaves in the order of the items. Bytes become their count, a colon and hex
  // digits, so 0x01, 0xAB reads "2:01AB"; points and reals get six decimals. Code 1010 still gets
  // a leaf, but without a value. A null raw means that the raw form is not compared.
  struct Expect {
    const char* name;
    const char* raw;
  } expected[] = {
      {"1001", "APP"},      {"1000", nullptr}, {"1004", "2:01AB"}, {"1011", "1.000000:2.500000:-3.000000"},
      {"1040", "0.250000"}, {"1070", "-7"},    {"1071", "70000"},  {"1010", ""}};
  for (unsigned i = 0; i < 8; ++i) {
    CLeaf* leaf = node->GetLeaf(i);
    EXPECT_EQ(leaf->GetName(), expected[i].name);
    if (expected[i].raw) {
      EXPECT_EQ(leaf->GetRawData(), expected[i].raw) << i;
    }
  }
  std::string text;
  // The text contains the very separator passed here. Splitting at it would give a part, "a" or
  // "b", instead of the whole.
  node->GetLeaf(1)->GetValue(1, text, ':');
  EXPECT_EQ(text, "a:b");  // a text stays one value
  EXPECT_EQ(readEntityXDataTree(ObjectId()), nullptr);

  std::string hex;
  uint8_t bytes[] = {0x00, 0x0F, 0xF0};
  // Two upper case digits per byte, leading zeros included: three bytes give six digits.
  bytesToHex(hex, 3, bytes);
  EXPECT_EQ(hex, "000FF0");
}

}  // namespace
