/*
 * Checks the result-buffer list and the drawing helpers by what they leave behind: chains are
 * turned back into items and compared by kind and value, while entities and layers are reopened
 * from the database and read. Helpers such as ObjektEinfuegen and addLayer take no database
 * argument and work on the current one, so their tests run on the fixture, which sets it. Objects
 * are opened in inner scopes so that they are closed again before a helper opens the same object.
 */
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace cad;

class WorkingDrawing : public ::testing::Test {
 protected:
  void SetUp() override { setWorkingDatabase(&db); }
  // The setting is cleared here while the member db is still alive; gtest destroys the fixture,
  // and db with it, after TearDown.
  void TearDown() override { setWorkingDatabase(nullptr); }
  Database db;
};

TEST(RESBUFCLASS, ItemsTakeTheKindOfTheirGroup) {
  RESBUFCLASS rb;
  EXPECT_TRUE(rb.Add(1001, "APP"));
  EXPECT_TRUE(rb.Add(1070, 12));
  // 70000 is beyond the 16-bit limit of 32767, so this passes only if group 1071 takes the 32-bit
  // width.
  EXPECT_TRUE(rb.Add(1071, 70000));
  EXPECT_TRUE(rb.Add(1040, 1.5));
  EXPECT_TRUE(rb.Add(1010, Point3d(1, 2, 3)));
  EXPECT_TRUE(rb.Add(RTSHORT, 5));
  EXPECT_FALSE(rb.Add(1070, 70000));  // does not fit 16 bits
  EXPECT_FALSE(rb.Add(1040, "text"));
  EXPECT_FALSE(rb.Add(8, 1.0));
  ResBufPtr chain = rb.Detach();
  EXPECT_EQ(rb.Get(), nullptr);
  std::vector<ResItem> items = itemsFromChain(chain.get());
  // Nine adds were tried and three refused; six items show that a refused value leaves nothing in
  // the chain.
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[1].value, Value(int16_t(12)));
  EXPECT_EQ(items[2].value, Value(int32_t(70000)));
  EXPECT_EQ(items[5].value, Value(int16_t(5)));

  RESBUFCLASS more(std::move(chain));
  more.Append(chainFromItems({{1000, std::string("a")}, {1000, std::string("b")}}));
  // The end marker has to follow the appended chain, because the next Add links its item after it.
  EXPECT_EQ(more.Last()->asText(), "b");
  more.Add(1000, "c");
  // Six adopted items, two appended and one added make nine.
  EXPECT_EQ(chainLength(more.Get()), 9u);

  // Walking the items of a code: the first, then each next after the cursor.
  std::vector<std::string> texts;
  // Find starts at the head wherever the cursor stands, while FindAgain starts after the cursor,
  // so the loop must open with Find and go on with FindAgain.
  for (bool found = more.Find(1000); found; found = more.FindAgain(1000))
    texts.push_back(more.Cursor()->asText());
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(more.Cursor()->asText(), "c") << "the cursor stays on the last one";
  // The chain does hold a 1071 item, but it lies before the cursor: the search runs forward and
  // does not wrap round to the head.
  EXPECT_FALSE(more.FindAgain(1071));
  RESBUFCLASS empty;
  EXPECT_FALSE(empty.FindAgain(1000));
}

TEST_F(WorkingDrawing, InsertAttributesAndErase) {
  // A block with two attribute definitions, one of them constant.
  ObjectId blockId;
  {
    // The scope closes the block table and the block record before a reference to the block is
    // inserted and its definitions are read.
    ObjectPointer<SymbolTable> blocks(db.blockTableId(), OpenMode::kForWrite);
    auto rec = std::make_unique<BlockTableRecord>();
    rec->setName("B");
    blocks->add(blockId, std::move(rec));
    ObjectPointer<BlockTableRecord> block(blockId, OpenMode::kForWrite);
    ObjectId id;
    block->appendAcDbEntity(id, std::make_unique<AttributeDefinition>(Point3d(1, 0, 0), "v", "TAG", "?"));
    auto constant = std::make_unique<AttributeDefinition>(Point3d(0, 1, 0), "c", "CONST", "?");
    // Flag 2 makes this definition constant. AttributeEinfuegen leaves such definitions out, which
    // is why the reference is expected to have one attribute and not two.
    constant->setAttributeFlags(2);
    block->appendAcDbEntity(id, std::move(constant));
  }
  std::unique_ptr<Entity> ref = std::make_unique<BlockReference>(Point3d(10, 10, 0), blockId);
  static_cast<BlockReference*>(ref.get())->setRotation(std::numbers::pi / 2);
  ObjectId refId = ObjektEinfuegen(ref, 0);
  ASSERT_FALSE(refId.isNull());
  // A successful insert takes the entity from the caller, so the pointer is empty and the object
  // can be reached through its id alone.
  EXPECT_EQ(ref, nullptr);
  ASSERT_EQ(AttributeEinfuegen(refId), eOk);
  {
    ObjectPointer<BlockReference> r(refId, OpenMode::kForRead);
    EXPECT_EQ(getBlockname(r.get()), "B");
    ASSERT_EQ(r->attributeIds().size(), 1u);
    ObjectPointer<Attribute> att(r->attributeIds()[0], OpenMode::kForRead);
    EXPECT_EQ(att->tag(), "TAG");
    // The definition sits at (1, 0, 0) in the block. The quarter turn takes it to (0, 1, 0), and
    // the insertion point (10, 10, 0) moves it to (10, 11, 0).
    EXPECT_TRUE(att->position().isEqualTo(Point3d(10, 11, 0)));
  }
  EXPECT_EQ(handleStringFromObjId(refId), refId.handle().text());
  EXPECT_EQ(handleStringFromObjId(ObjectId()), "0");

  std::unique_ptr<Entity> line = std::make_unique<Line>();
  EXPECT_TRUE(appendAcDbEntity(line, "*Nowhere").isNull());
  EXPECT_NE(line, nullptr);  // still the caller's
  // The same line object is used again: the failed call above did not consume it, so it can still
  // go into a space that exists.
  ObjectId paper = appendAcDbEntity(line, "*Paper_Space");
  EXPECT_FALSE(paper.isNull());

  EXPECT_EQ(ElementLoeschen(refId), eOk);
  EXPECT_FALSE(refId.isValid());
  // An id outlives its entity, and a second erase is reported as eWasErased instead of passing for
  // a success.
  EXPECT_EQ(ElementLoeschen(refId), eWasErased);
  EXPECT_EQ(getBlockname(nullptr), "");

  std::unique_ptr<Entity> second = std::make_unique<Line>();
  ObjectId secondId = ObjektEinfuegen(second, 0);
  // refId was erased above, so two of the three ids count. It stands in the middle to show that a
  // failure does not stop the list.
  EXPECT_EQ(ElementeLoeschen({paper, refId, secondId}), 2);
  EXPECT_FALSE(secondId.isValid());
}

TEST_F(WorkingDrawing, OpenObjectsAreClosedAndForgotten) {
  std::unique_ptr<Entity> line = std::make_unique<Line>();
  ObjectId id = ObjektEinfuegen(line, 0);
  DbObject* opened = nullptr;
  ASSERT_EQ(openObject(opened, id, OpenMode::kForWrite), eOk);
  // The null entry checks that the list may contain gaps.
  std::vector<DbObject*> objects{opened, nullptr};
  CloseObjects(objects);
  EXPECT_EQ(objects, (std::vector<DbObject*>{nullptr, nullptr}));
  // Opening for write succeeds here because the earlier write opening has ended; setting the entry
  // to null alone would not be enough.
  ObjectPointer<Entity> again(id, OpenMode::kForWrite);
  EXPECT_TRUE(again);
}

TEST(RESBUFCLASS, SetReplacesTheFirstItemOfItsCodeOnly) {
  RESBUFCLASS rb;
  rb.Add(1000, "a");
  rb.Add(1070, 1);
  rb.Add(1070, 2);
  EXPECT_TRUE(rb.Set(1070, 7));
  // Set builds the new value in a list of its own first. 70000 does not fit the 16 bits of group
  // 1070, so it fails there and the 7 stays in place.
  EXPECT_FALSE(rb.Set(1070, 70000));
  // The value suits group 1040, but the chain has no such item, and Set does not append one.
  EXPECT_FALSE(rb.Set(1040, 1.5));
  std::vector<ResItem> items = itemsFromChain(rb.Get());
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].value, Value(int16_t(7)));
  EXPECT_EQ(items[2].value, Value(int16_t(2)));
  rb.Empty();
  EXPECT_EQ(rb.Get(), nullptr);
}

TEST_F(WorkingDrawing, Layers) {
  EXPECT_TRUE(mvkLayerUtil::getLayerId("Report", 7).isNull());
  ObjectId id = mvkLayerUtil::addLayer("Report", "", -3, 1, 1, 1);
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(mvkLayerUtil::getLayerId("REPORT", 7), id);
  // The name differs in case alone, so the existing layer is returned. Its properties stay as
  // first given: the checks below still find it off, frozen and in colour 1, not on, thawed and in
  // colour 2.
  EXPECT_EQ(mvkLayerUtil::addLayer("report", "", 20, 2, 0, 0), id);
  EXPECT_EQ(mvkLayerUtil::getLayername(id), "Report");
  EXPECT_EQ(mvkLayerUtil::getLayername(db.modelSpaceId()), "");  // no layer
  {
    // The record must be closed again before ensureLayerVisibility changes the same layer.
    ObjectPointer<LayerTableRecord> rec(id, OpenMode::kForRead);
    EXPECT_TRUE(rec->isOff());
    EXPECT_TRUE(rec->isFrozen());
    EXPECT_EQ(rec->linetype(), "Continuous");
    EXPECT_EQ(rec->colorIndex(), 1);
  }
  EXPECT_TRUE(mvkLayerUtil::ensureLayerVisibility(1, id, ObjectId(), false));
  ObjectPointer<LayerTableRecord> rec(id, OpenMode::kForRead);
  EXPECT_FALSE(rec->isOff());
  EXPECT_FALSE(rec->isFrozen());
  rec.close();
  EXPECT_FALSE(mvkLayerUtil::ensureLayerVisibility(1, ObjectId(), ObjectId(), false));
}

// Layer groups match their patterns without regard to case, also of letters beyond ASCII.
TEST_F(WorkingDrawing, MatchingLayersIgnoreUnicodeCase) {
  for (const char* name : {"Grün-Leitung", "Grun-Leitung", "Maße-TW", "Wasser.alt"})
    ASSERT_FALSE(mvkLayerUtil::addLayer(name, "", -3, 1, 0, 0).isNull()) << name;
  // The ü takes two bytes in UTF-8, so "gr?n-*" finds "Grün-Leitung" only if '?' stands for a
  // character and not a byte. The capital ẞ has to match ß, and the dot in "*.*" is an ordinary
  // character, so names without one are left out. The expected names are in table order, here the
  // order in which the layers were added.
  const struct {
    const char* pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"GRÜN*", {"Grün-Leitung"}},
      {"gr?n-*", {"Grün-Leitung", "Grun-Leitung"}},
      {"*-LEITUNG", {"Grün-Leitung", "Grun-Leitung"}},
      {"MAẞE-*", {"Maße-TW"}},
      {"*.*", {"Wasser.alt"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    for (ObjectId id : mvkLayerUtil::getAllMatchingLayers(c.pattern, &db)) {
      ObjectPointer<LayerTableRecord> rec(id, OpenMode::kForRead);
      found.push_back(rec->getName());
    }
    EXPECT_EQ(found, c.names) << c.pattern;
  }
}

}  // namespace
