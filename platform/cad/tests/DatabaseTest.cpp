#include "DrawingFixture.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace cad;

TEST(Handle, TextForms) {
  struct Case {
    const char* text;
    bool ok;
    uint64_t value;
  } cases[] = {{"0", true, 0},
               {"1F", true, 31},
               {"1f", true, 31},
               {"", false, 0},
               {"G1", false, 0},
               {" 1", false, 0},
               {"FFFFFFFFFFFFFFFF", true, ~0ull},
               {"10000000000000000", false, 0}};
  for (const Case& c : cases) {
    Handle h;
    EXPECT_EQ(Handle::parse(c.text, h), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(h.value, c.value) << c.text;
    }
  }
  EXPECT_EQ(Handle().text(), "0");
  EXPECT_EQ(Handle(0xABCDEF).text(), "ABCDEF");
}

TEST(Database, OpenModesExcludeEachOther) {
  Database db;
  ObjectId id = fixture::Append(db, std::make_unique<Line>(Point3d(0, 0, 0), Point3d(1, 0, 0)));
  Line* reader1 = nullptr;
  Line* reader2 = nullptr;
  Line* writer = nullptr;
  ASSERT_EQ(openObject(reader1, id, OpenMode::kForRead), eOk);
  ASSERT_EQ(openObject(reader2, id, OpenMode::kForRead), eOk);
  EXPECT_EQ(openObject(writer, id, OpenMode::kForWrite), eWasOpenedForRead);
  EXPECT_EQ(reader1->upgradeOpen(), eWasOpenedForRead);  // another reader holds it
  EXPECT_EQ(reader1->setColorIndex(1), eNotOpenForWrite);
  reader2->close();
  EXPECT_EQ(reader1->upgradeOpen(), eOk);
  EXPECT_EQ(reader1->setColorIndex(1), eOk);
  EXPECT_EQ(openObject(reader2, id, OpenMode::kForRead), eWasOpenedForWrite);
  reader1->close();
  Circle* wrongKind = nullptr;
  EXPECT_EQ(openObject(wrongKind, id, OpenMode::kForRead), eNotThatKindOfClass);
  EXPECT_EQ(openObject(writer, id, OpenMode::kForWrite), eOk);  // the failed open left nothing open
  writer->close();
  EXPECT_EQ(openObject(writer, ObjectId(), OpenMode::kForRead), eNullObjectId);
}

TEST(Database, ErasedObjectsKeepTheirHandleButAreNotValid) {
  Database db;
  setWorkingDatabase(&db);
  ObjectId block = fixture::AddSymbolBlock(db);
  ObjectId ref = fixture::InsertWithAttributes(db, block, Point3d(1, 1, 0));
  std::vector<ObjectId> atts;
  {
    ObjectPointer<BlockReference> r(ref, OpenMode::kForRead);
    atts = r->attributeIds();
  }
  ASSERT_EQ(atts.size(), 3u);
  Handle h = ref.handle();
  {
    ObjectPointer<BlockReference> r(ref, OpenMode::kForWrite);
    EXPECT_EQ(r->erase(), eOk);
    EXPECT_EQ(r->erase(), eWasErased);
  }
  EXPECT_EQ(db.findHandle(h), ref);
  EXPECT_FALSE(ref.isValid());
  for (ObjectId a : atts) EXPECT_TRUE(a.isErased());  // attributes go with their reference
  ObjectPointer<BlockReference> again(ref, OpenMode::kForRead);
  EXPECT_EQ(again.openStatus(), eWasErased);
  ObjectPointer<BlockReference> erasedOpen(ref, OpenMode::kForWrite, true);
  ASSERT_TRUE(erasedOpen);
  EXPECT_EQ(erasedOpen->erase(false), eOk);
  EXPECT_TRUE(ref.isValid());
  setWorkingDatabase(nullptr);
}

TEST(Database, ALayerGoesToTheEntitysPartsWhenAsked) {
  Database db;
  setWorkingDatabase(&db);
  const ObjectId layer = fixture::AddLayer(db, "Symbole", 1);
  ObjectId ref = fixture::InsertWithAttributes(db, fixture::AddSymbolBlock(db), Point3d(1, 1, 0));
  std::vector<ObjectId> atts;
  for (bool doSubents : {false, true}) {
    ObjectPointer<BlockReference> r(ref, OpenMode::kForWrite);
    ASSERT_EQ(r->setLayer(layer, doSubents), eOk);
    atts = r->attributeIds();
    r.close();
    for (ObjectId a : atts) {
      ObjectPointer<Attribute> att(a, OpenMode::kForRead);
      EXPECT_EQ(att->layerId() == layer, doSubents);
    }
  }
  setWorkingDatabase(nullptr);
}

TEST(Database, SymbolTablesFindNamesWithoutCase) {
  Database db;
  fixture::AddLayer(db, "Pipes", 1);
  fixture::AddLayer(db, "Grün-Leitung", 3);
  fixture::AddLayer(db, "Maße", 4);
  ObjectPointer<SymbolTable> layers(db.layerTableId(), OpenMode::kForWrite);
  ObjectId id;
  EXPECT_EQ(layers->getAt("PIPES", id), eOk);
  EXPECT_EQ(layers->getAt("Missing", id), eKeyNotFound);
  auto dup = std::make_unique<LayerTableRecord>();
  dup->setName("pipes");
  ObjectId dupId;
  EXPECT_EQ(layers->add(dupId, std::move(dup)), eDuplicateRecordName);
  EXPECT_EQ(layers->add(dupId, std::make_unique<LayerTableRecord>()), eInvalidInput);  // no name
  // Letters beyond ASCII too, by Unicode character.
  const struct {
    const char* name;
    bool taken;
  } others[] = {{"GRÜN-LEITUNG", true},
                {"grün-leitung", true},
                {"MAẞE", true},
                {"MASSE", false},
                {"Grun-Leitung", false}};
  for (const auto& other : others) {
    EXPECT_EQ(layers->getAt(other.name, id), other.taken ? eOk : eKeyNotFound) << other.name;
    auto another = std::make_unique<LayerTableRecord>();
    another->setName(other.name);
    ObjectId anotherId;
    EXPECT_EQ(layers->add(anotherId, std::move(another)), other.taken ? eDuplicateRecordName : eOk)
        << other.name;
  }
  ObjectId pipes;
  layers->getAt("Pipes", pipes);
  layers.close();
  {
    ObjectPointer<LayerTableRecord> rec(pipes, OpenMode::kForWrite);
    rec->erase();
  }
  ObjectPointer<SymbolTable> again(db.layerTableId(), OpenMode::kForRead);
  EXPECT_EQ(again->getAt("Pipes", id), eWasErased);
  EXPECT_EQ(again->getAt("Pipes", id, true), eOk);
  // The default drawing.
  ObjectPointer<SymbolTable> lt(db.linetypeTableId(), OpenMode::kForRead);
  for (const char* name : {"ByBlock", "ByLayer", "Continuous"}) EXPECT_TRUE(lt->has(name)) << name;
  EXPECT_FALSE(db.modelSpaceId().isNull());
  EXPECT_FALSE(db.paperSpaceId().isNull());
}

TEST(Database, DictionariesReplaceAndRemoveEntries) {
  Database db;
  ObjectPointer<DbDictionary> nod(db.namedObjectsDictionaryId(), OpenMode::kForWrite);
  ObjectId first, second;
  ASSERT_EQ(nod->setAt("KEY", std::make_unique<Xrecord>(), first), eOk);
  ASSERT_EQ(nod->setAt("key", std::make_unique<Xrecord>(), second), eOk);
  EXPECT_TRUE(first.isErased());
  ObjectId found;
  EXPECT_EQ(nod->getAt("Key", found), eOk);
  EXPECT_EQ(found, second);
  EXPECT_EQ(nod->remove("KEY"), eOk);
  EXPECT_EQ(nod->getAt("KEY", found), eKeyNotFound);
  EXPECT_EQ(nod->remove("KEY"), eKeyNotFound);
  EXPECT_TRUE(second.isValid());
}

TEST(Database, SavesWhileObjectsAreOpen) {
  Database db;
  fixture::BuildFullDrawing(db);
  setWorkingDatabase(nullptr);
  std::string closed = db.dxfText();
  ObjectPointer<SymbolTable> blocks(db.blockTableId(), OpenMode::kForWrite);
  ObjectPointer<BlockTableRecord> ms(db.modelSpaceId(), OpenMode::kForWrite);
  ASSERT_TRUE(ms);
  ObjectPointer<SymbolTable> apps(db.regAppTableId(), OpenMode::kForWrite);
  EXPECT_FALSE(db.paperSpaceId().isNull());
  EXPECT_EQ(db.dxfText(), closed);
  ObjectId id;
  EXPECT_EQ(ms->appendAcDbEntity(id, std::make_unique<Line>()), eOk);
  ObjectPointer<Line> line(id, OpenMode::kForWrite);
  EXPECT_EQ(line->setXData(fixture::Chain({{1001, std::string("MVK_DATA")}, {1070, int16_t(1)}}).get()), eOk);
}

TEST(XData, PlatformLimits) {
  Database db;
  fixture::AddRegApp(db, "APP");
  ObjectId id = fixture::Append(db, std::make_unique<Line>());
  ObjectPointer<Line> line(id, OpenMode::kForWrite);
  ASSERT_EQ(line->setXData(fixture::Chain({{1001, std::string("APP")}, {1000, std::string("keep")}}).get()),
            eOk);

  std::string ae255;
  for (int i = 0; i < 255; ++i) ae255 += "\xC3\xA4";  // 255 characters, 510 bytes
  struct Case {
    const char* what;
    std::vector<ResItem> chain;
    Status status;
  } cases[] = {
      {"1004 of 127 bytes", {{1001, std::string("APP")}, {1004, Bytes(127, 1)}}, eOk},
      {"1004 of 128 bytes", {{1001, std::string("APP")}, {1004, Bytes(128, 1)}}, eInvalidInput},
      {"1000 of 255 characters", {{1001, std::string("APP")}, {1000, ae255}}, eOk},
      {"1000 of 256 characters", {{1001, std::string("APP")}, {1000, ae255 + "x"}}, eInvalidInput},
      {"unregistered application", {{1001, std::string("OTHER")}, {1000, std::string("x")}}, eInvalidInput},
      {"item before any application", {{1000, std::string("x")}}, eInvalidInput},
      {"integer of the wrong size", {{1001, std::string("APP")}, {1070, int32_t(5)}}, eInvalidInput},
      {"group outside extended data", {{1001, std::string("APP")}, {40, 1.0}}, eInvalidInput},
      {"brace other than { }", {{1001, std::string("APP")}, {1002, std::string("(")}}, eInvalidInput},
  };
  for (const Case& c : cases) {
    ResBufPtr before = line->xData();
    Status s = line->setXData(fixture::Chain(c.chain).get());
    EXPECT_EQ(s, c.status) << c.what;
    if (s != eOk) {
      EXPECT_EQ(itemsFromChain(line->xData().get()), itemsFromChain(before.get())) << c.what;
    }
  }
  // A list of only the application's name removes its data.
  ASSERT_EQ(line->setXData(fixture::Chain({{1001, std::string("APP")}}).get()), eOk);
  EXPECT_EQ(line->xData("APP"), nullptr);
  EXPECT_TRUE(line->xDataApps().empty());
}

TEST(Xrecord, RejectsValuesThatDoNotFitTheirGroup) {
  Xrecord rec;
  EXPECT_EQ(rec.setFromRbChain(fixture::Chain({{1, std::string("a")}, {40, 2.0}}).get()), eOk);
  EXPECT_EQ(rec.setFromRbChain(fixture::Chain({{40, std::string("a")}}).get()), eInvalidInput);
  EXPECT_EQ(rec.items().size(), 2u);
}

TEST(Entities, CurvesAndTransforms) {
  Arc arc(Point3d(1, 1, 0), 2, 0, std::numbers::pi / 2);
  Point3d s, e;
  arc.getStartPoint(s);
  arc.getEndPoint(e);
  EXPECT_TRUE(s.isEqualTo(Point3d(3, 1, 0)));
  EXPECT_TRUE(e.isEqualTo(Point3d(1, 3, 0)));
  Polyline pl;
  pl.addVertexAt(0, {0, 0});
  pl.addVertexAt(1, {4, 0});
  pl.setElevation(2);
  pl.getEndPoint(e);
  EXPECT_EQ(e, Point3d(4, 0, 2));
  pl.setClosed(true);
  pl.getEndPoint(e);
  EXPECT_EQ(e, Point3d(0, 0, 2));
  BlockReference ref(Point3d(10, 0, 0), {});
  ref.setRotation(std::numbers::pi / 2);
  ref.setScaleFactors({2, 2, 2});
  EXPECT_TRUE(ref.blockTransform().transform(Point3d(1, 0, 0)).isEqualTo(Point3d(10, 2, 0)));
}

}  // namespace
