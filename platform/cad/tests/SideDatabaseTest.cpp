#include "DrawingFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace cad;
using fixture::TempDir;

TEST(SideDatabase, InsertedAsBlockWithWhatItUses) {
  TempDir dir;
  {
    Database source;
    fixture::BuildFullDrawing(source);
    ASSERT_EQ(source.saveAsDxf(dir / "sym.dxf"), eOk);
  }
  Database work;
  setWorkingDatabase(&work);
  Database side(false);
  ASSERT_EQ(side.readDxfFile(dir / "sym.dxf"), eOk);
  ObjectId blockId;
  ASSERT_EQ(work.insert(blockId, "sym", side), eOk);

  ObjectPointer<BlockTableRecord> block(blockId, OpenMode::kForRead);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->getName(), "sym");
  std::vector<ObjectId> ids = block->entityIds();
  ASSERT_EQ(ids.size(), 10u);  // model space of the file; paper space stays behind
  for (ObjectId id : ids) EXPECT_EQ(id.database(), &work);

  // The nested block, layers, line type, style and applications came along.
  ObjectPointer<SymbolTable> blocks(work.blockTableId(), OpenMode::kForRead);
  EXPECT_TRUE(blocks->has("VALVE"));
  ObjectPointer<SymbolTable> layers(work.layerTableId(), OpenMode::kForRead);
  for (const char* name : {"Pipes", "Grün"}) EXPECT_TRUE(layers->has(name)) << name;
  ObjectPointer<SymbolTable> apps(work.regAppTableId(), OpenMode::kForRead);
  EXPECT_TRUE(apps->has("MVK_DATA"));
  ObjectPointer<SymbolTable> ltypes(work.linetypeTableId(), OpenMode::kForRead);
  EXPECT_TRUE(ltypes->has("Dashed"));
  ObjectPointer<SymbolTable> styles(work.textStyleTableId(), OpenMode::kForRead);
  EXPECT_TRUE(styles->has("Labels"));

  // Extended data, extension dictionary and the xrecord's link now refer to the copies.
  ObjectPointer<Line> line(ids[0], OpenMode::kForRead);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->layer(), "Pipes");
  EXPECT_EQ(line->layerId().database(), &work);
  EXPECT_NE(line->xData("MVK_DATA"), nullptr);
  ObjectPointer<DbDictionary> xdict(line->extensionDictionary(), OpenMode::kForRead);
  ASSERT_TRUE(xdict);
  EXPECT_EQ(xdict->ownerId(), ids[0]);
  ObjectId xrId;
  ASSERT_EQ(xdict->getAt("MVK_X", xrId), eOk);
  ObjectPointer<Xrecord> xr(xrId, OpenMode::kForRead);
  EXPECT_EQ(xr->items().back().value, Value(ids[0]));
  ObjectPointer<BlockReference> ref(ids[9], OpenMode::kForRead);
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->blockName(), "VALVE");
  EXPECT_EQ(ref->attributeIds().size(), 3u);
  for (ObjectId a : ref->attributeIds()) EXPECT_EQ(a.database(), &work);

  // A taken name fails; a name beginning with "*" gets a number.
  ObjectId again;
  EXPECT_EQ(work.insert(again, "sym", side), eDuplicateRecordName);
  EXPECT_TRUE(again.isNull());
  ObjectId anon1, anon2;
  ASSERT_EQ(work.insert(anon1, "*A", side), eOk);
  ASSERT_EQ(work.insert(anon2, "*A", side), eOk);
  ObjectPointer<BlockTableRecord> a2(anon2, OpenMode::kForRead);
  EXPECT_EQ(a2->getName(), "*A1");

  // A block named like a block the file uses: the used one gets a free name, never the new block's.
  ObjectId valve;
  ASSERT_EQ(work.insert(valve, "*valve", side), eOk);
  {
    Database other;
    ObjectId named;
    ASSERT_EQ(other.insert(named, "valve", side), eOk);
    ObjectPointer<BlockTableRecord> rec(named, OpenMode::kForRead);
    ObjectPointer<BlockReference> inner(rec->entityIds()[9], OpenMode::kForRead);
    EXPECT_EQ(inner->blockName(), "VALVE1");
  }

  // The working drawing still saves and reads with every handle unique.
  blocks.close(), layers.close(), apps.close(), ltypes.close(), styles.close();
  std::string text = work.dxfText();
  Database back(false);
  ASSERT_EQ(back.readDxfText(text), eOk);
  EXPECT_EQ(back.dxfText(), text);
  setWorkingDatabase(nullptr);
}

}  // namespace
