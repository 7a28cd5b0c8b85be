#include "CadTestDrawing.h"
#include "EditorStubs.h"
#include "EntityUtil.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace cad;
using EntityUtil = CadTestDrawing;

// A null id gives "0", a text that handleToObjectId turns back into a null id.
std::string H(ObjectId id) {
  return objectIdToHandle(id);
}

TEST_F(EntityUtil, HandlesAndObjectIds) {
  ObjectId id = line("0");
  std::string handle = H(id);
  EXPECT_EQ(handle, id.handle().text());
  EXPECT_EQ(H(ObjectId()), "0");
  EXPECT_EQ(handleToObjectId(handle), id);
  // Covers a text that is not hexadecimal as well as a well-formed handle that no object in this
  // small drawing has; both end as a null id instead of an error.
  for (const char* bad : {"", "0", "ZZ", "FFFFFF"}) EXPECT_TRUE(handleToObjectId(bad).isNull()) << bad;
  EXPECT_TRUE(isValidHandle(handle));
  EXPECT_FALSE(isValidHandle(""));
  EXPECT_TRUE(eraseEntity(handle));
  EXPECT_FALSE(isValidHandle(handle));  // erased
  // An erased entity counts as not found, so erasing it a second time fails just as for an unknown
  // handle.
  EXPECT_FALSE(eraseEntity(handle));
  EXPECT_FALSE(eraseEntity("FFFFFF"));
}

TEST_F(EntityUtil, ColoursAndHighlight) {
  layer("Red", 1);
  ObjectId byLayer = line("Red");
  ObjectId own = line("Red");
  {
    ObjectPointer<Line> l(own, OpenMode::kForWrite);
    l->setColorIndex(5);
  }
  // Starts with a value that is no expected colour, so an output left unwritten would show.
  int16_t color = -1;
  EXPECT_TRUE(getEntityColor(H(byLayer), color));
  // getEntityColor reports the stored 256, "by layer", while getEffectiveColorIndex follows it to
  // the layer and gives 1. A colour of the entity's own, 5 below, wins over the layer's.
  EXPECT_EQ(color, 256);
  EXPECT_EQ(getEffectiveColorIndex(H(byLayer)), 1);
  EXPECT_EQ(getEffectiveColorIndex(H(own)), 5);
  // This function has no way to report failure: an unknown handle gives the same 256, whereas
  // getEntityColor returns false.
  EXPECT_EQ(getEffectiveColorIndex("FFFF"), 256);
  EXPECT_FALSE(getEntityColor("FFFF", color));
  EXPECT_EQ(highlightEntity(H(own)), eOk);
  {
    // Opened in a block of its own, so that the line is closed again before it is unhighlighted.
    ObjectPointer<Line> l(own, OpenMode::kForRead);
    EXPECT_TRUE(l->isHighlighted());
  }
  EXPECT_EQ(unhighlightEntity(H(own)), eOk);
  EXPECT_EQ(highlightEntity("FFFF"), eNullObjectId);
}

TEST_F(EntityUtil, BlockReferencesAndAttributes) {
  // The tags are deliberately unsorted: attributes have to come back in this order, not by name.
  // Their initial values are the tag with a "v" in front, as in "vP1".
  ObjectId blk = block("SYM", {"P2", "P1", "X"});
  ObjectId ref = insert(blk, {10, 20, 0});
  {
    ObjectPointer<BlockReference> r(ref, OpenMode::kForWrite);
    r->setRotation(0.25);
  }
  mvkBasePoint3d pos;
  double rot = -1;
  EXPECT_TRUE(getBlockRefPosition(H(ref), pos, rot));
  EXPECT_TRUE(pos.isEqualTo({10, 20, 0}, 1e-12));
  EXPECT_EQ(rot, 0.25);
  ObjectId l = line("0");
  // Values other than zero, so that the reset on failure can be seen: for an entity that is no
  // block reference, position and rotation both go back to 0.
  pos.set(5, 5, 5);
  rot = 3;
  EXPECT_FALSE(getBlockRefPosition(H(l), pos, rot));
  EXPECT_TRUE(pos.isEqualTo({0, 0, 0}, 1e-12));
  EXPECT_EQ(rot, 0);
  EXPECT_FALSE(getBlockRefPosition(H(l), pos));
  EXPECT_EQ(getEntityBlockName(H(ref)), "SYM");
  EXPECT_EQ(getEntityBlockName(H(l)), "");

  std::string text = "old";
  EXPECT_TRUE(getBlockAttribute(H(ref), "P1", text));
  EXPECT_EQ(text, "vP1");
  EXPECT_FALSE(getBlockAttribute(H(ref), "p1", text));  // tags compare exactly here
  // A failed lookup clears the text, so a caller cannot keep its old value as a default.
  EXPECT_EQ(text, "");
  std::vector<::Attribute> atts;
  EXPECT_TRUE(getBlockAttributes(H(ref), atts));
  ASSERT_EQ(atts.size(), 3u);
  EXPECT_EQ(atts[0].tag, "P2");
  EXPECT_EQ(atts[2].value, "vX");
  EXPECT_TRUE(setBlockAttribute(H(ref), "X", "new"));
  EXPECT_FALSE(setBlockAttribute(H(ref), "x", "new"));
  // Tags match without case here, unlike in setBlockAttribute, and the first entry for a tag wins:
  // P1 becomes "one", not "ignored". X is not in the list and keeps "new".
  EXPECT_TRUE(
      setBlockAttributes(H(ref), {{"p1", "one"}, {"P2", "two"}, {"p1", "ignored"}}));  // without case here
  getBlockAttributes(H(ref), atts);
  EXPECT_EQ(atts[0].value, "two");
  EXPECT_EQ(atts[1].value, "one");
  EXPECT_EQ(atts[2].value, "new");

  ObjectId bare = insert(block("EMPTY", {}));
  // With no attributes to fill, setting still succeeds although P1 finds no match, while reading
  // returns false. An entity that is no block reference fails even with an empty list.
  EXPECT_TRUE(setBlockAttributes(H(bare), {{"P1", "x"}}));
  EXPECT_FALSE(getBlockAttributes(H(bare), atts));
  EXPECT_FALSE(setBlockAttributes(H(l), {}));
}

TEST_F(EntityUtil, DynamicBlockProperties) {
  ObjectId ref = insert(block("DYN", {}));
  ObjectId plain = insert(block("PLAIN", {}));
  {
    ObjectPointer<BlockReference> r(ref, OpenMode::kForWrite);
    // Turns an ordinary reference into one with a dynamic block name and two properties, a real
    // under code 40 and a text under code 1.
    ASSERT_EQ(
        setDynamicBlockData(*r.get(), "Valve", {{"Abstand", {40, 2.5}}, {"Typ", {1, std::string("A")}}}),
        eOk);
  }
  std::string name = "unchanged";
  EXPECT_FALSE(getDynBlockName(H(plain), name));
  // Unlike getBlockAttribute, a failure leaves the output as it was.
  EXPECT_EQ(name, "unchanged");
  EXPECT_TRUE(getDynBlockName(H(ref), name));
  EXPECT_EQ(name, "Valve");
  Value v;
  EXPECT_TRUE(getDynBlockProperty(H(ref), "Abstand", v));
  EXPECT_EQ(v, Value(2.5));
  // Property names compare with case, and hasDynBlockAbstand depends on the property too: the
  // plain reference has none.
  EXPECT_FALSE(getDynBlockProperty(H(ref), "abstand", v));
  EXPECT_TRUE(hasDynBlockAbstand(H(ref)));
  EXPECT_FALSE(hasDynBlockAbstand(H(plain)));
}

TEST_F(EntityUtil, ConnectionPoints) {
  // Points with a number after the P come first, ordered by that number, and the others follow in
  // attribute order. For X, P10, p3, Y that gives p3 at x 3, P10 at 2, X at 1 and Y at 4: 3 goes
  // before 10 because numbers are compared, not texts, and a small p counts as well.
  struct Case {
    std::vector<std::string> tags;
    std::string pattern;
    std::vector<double> xs;  // attribute x positions in the expected order (tags sit at x = 1, 2, 3 ...)
  } cases[] = {
      {{"P2", "P1", "X"}, "*", {2, 1, 3}},
      {{"P2", "P1", "X"}, "P*", {2, 1}},
      {{"X", "P10", "p3", "Y"}, "*", {3, 2, 1, 4}},
      {{"P1", "P1", "P0"}, "*", {3, 1, 2}},   // one number twice: both, in attribute order
      {{"PA", "P1"}, "*", {2, 1}},            // "PA" has no number
      {{"P99999999999999999999"}, "*", {1}},  // a huge number still ends
  };
  int n = 0;
  for (const Case& c : cases) {
    // The running number gives each case a block name of its own.
    ObjectId ref = insert(block("B" + std::to_string(n++), c.tags));
    std::vector<mvkBasePoint3d> points;
    EXPECT_EQ(getEntityConnectPoints(H(ref), c.pattern, points), !c.xs.empty());
    // Stops on a wrong count, because the loop below indexes xs with the size of points.
    ASSERT_EQ(points.size(), c.xs.size()) << c.pattern;
    for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i].x, c.xs[i]) << i;
  }
  std::vector<mvkBasePoint3d> points;
  EXPECT_TRUE(getEntityConnectPoints(H(line("0", {0, 0, 0}, {3, 4, 0})), "*", points));
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].x, 3);
  // A line without length has no connection points, and the two of the line before are removed.
  EXPECT_FALSE(getEntityConnectPoints(H(line("0", {1, 1, 1}, {1, 1, 1})), "*", points));
  EXPECT_TRUE(points.empty());

  auto pl = std::make_unique<Polyline>();
  pl->addVertexAt(0, {0, 0});
  pl->addVertexAt(1, {5, 0});
  ObjectId open = append(std::move(pl));
  EXPECT_TRUE(getEntityConnectPoints(H(open), "*", points));
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].x, 5);  // end point first
  {
    ObjectPointer<Polyline> p(open, OpenMode::kForWrite);
    p->setClosed(true);
  }
  // A closed polyline has no free ends, so the same entity that gave two points now gives none.
  EXPECT_FALSE(getEntityConnectPoints(H(open), "*", points));
  EXPECT_FALSE(getEntityConnectPoints(H(append(std::make_unique<Circle>(Point3d(), Vector3d::kZAxis, 1))),
                                      "*", points));
  EXPECT_FALSE(getEntityConnectPoints("FFFF", "*", points));
}

TEST_F(EntityUtil, PickAndLines) {
  std::string handle = "1A";
  mvkBasePoint3d p(1, 2, 3);
  // Without an editor to pick in, the call fails and resets both outputs, the handle to "0" and
  // the point to the origin.
  EXPECT_EQ(pickEntity("Objekt wählen:", handle, p), RTERROR);
  EXPECT_EQ(handle, "0");
  EXPECT_TRUE(p.isEqualTo({0, 0, 0}, 1e-12));

  struct Case {
    double width;
    int weight;
  } weights[] = {{0.18, 20}, {1.5, 100}, {0, 15}, {0.15, 15}, {0.16, 20}, {0.9, 90}, {0.91, 100}, {0.5, 50}};
  // Line weights are hundredths of a millimetre and a width goes up to the next one: 0.16 is 16,
  // more than 15, so it becomes 20. Widths down to 0 give 15, and above 0.9 the result is 100,
  // also for 1.5.
  for (const Case& c : weights) {
    ObjectPointer<BlockTableRecord> ms(db.modelSpaceId(), OpenMode::kForRead);
    size_t before = ms->entityIds().size();
    // Closed before drawLine, which has to add its lines to this same block.
    ms.close();
    ASSERT_TRUE(drawLine({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, "Marker", 3, c.width));
    ObjectPointer<BlockTableRecord> after(db.modelSpaceId(), OpenMode::kForRead);
    std::vector<ObjectId> ids = after->entityIds();
    ASSERT_EQ(ids.size(), before + 2) << c.width;  // three points, two lines
    // The last id is the second segment, which therefore starts at the middle point (1, 0, 0).
    ObjectPointer<Line> l(ids.back(), OpenMode::kForRead);
    EXPECT_EQ(l->lineWeight(), c.weight) << c.width;
    EXPECT_EQ(l->colorIndex(), 3);
    EXPECT_EQ(l->layer(), "Marker");
    EXPECT_EQ(l->startPoint(), Point3d(1, 0, 0));
  }
  ObjectPointer<SymbolTable> layers(db.layerTableId(), OpenMode::kForRead);
  ObjectId marker;
  ASSERT_EQ(layers->getAt("Marker", marker), eOk);  // created by the first call
  ObjectPointer<LayerTableRecord> rec(marker, OpenMode::kForRead);
  // 20 is the weight for 0.18, the width of the first call. The later calls, ending with 0.5, left
  // the existing layer unchanged.
  EXPECT_EQ(rec->lineWeight(), 20);
  // One point makes no segment, so nothing can be drawn and the call fails.
  EXPECT_FALSE(drawLine({{0, 0, 0}}, "Marker", 1, 0.25));
  EXPECT_FALSE(drawLine({{0, 0, 0}, {1, 1, 1}}, "", 1, 0.25));
}

TEST_F(EntityUtil, EditorStubs) {
  EXPECT_EQ(CadEditorCallStub("._BREAK", 1, 2.0), RTERROR);
  EXPECT_EQ(CadEditorCallStubOk(), RTNORM);
  CSysVarGuard guard("OSMODE", RTSHORT, 0);
  EXPECT_EQ(guard.intValue(), 0);
  CSysVarGuard name("DWGNAME", RTSTR, 0);
  EXPECT_EQ(name.stringValue(), "");
  EXPECT_FALSE(userBreak());
  // Only x and y count: a z of 99 lies far outside both corners and does not matter. The next
  // check shows that a point on the upper edge, x 10, is outside.
  EXPECT_TRUE(IsPointInRect2d({5, 5, 99}, {0, 0, 0}, {10, 10, 0}));
  EXPECT_FALSE(IsPointInRect2d({10, 5, 0}, {0, 0, 0}, {10, 10, 0}));
  EXPECT_FALSE(IsPointInRect2d({5, 5, 0}, {10, 10, 0}, {0, 0, 0}));  // corners are not reordered
  mvkBasePoint3d origin(1, 1, 1), normal;
  EXPECT_EQ(CadEditorViewPlane(origin, normal), RTNORM);
  EXPECT_EQ(normal.z, 1);
  ObjectId l = line("0");
  EXPECT_EQ(deleteEntity(l), RTNORM);
  EXPECT_EQ(deleteEntity(l), RTERROR);
}

}  // namespace
