#include "DataTree.h"
#include "ModulePaths.h"
#include "SchemeDrawingFixture.h"
#include "SchemeEntityUtils.h"
#include "SymbolFiles.h"
#include "modelcore/LayerParts.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

using namespace SchemaData;

namespace {

class SchemeUtils : public schemetest::SchemeDrawingTest {
 protected:
  void StartHeating() {
    AllowNetType(1);
    MakeScheme(1, {3000}, 1);
    ASSERT_TRUE(InitDrawContext(&scheme));
  }
  cad::ObjectId AddLine(double x0, double y0, double x1, double y1) {
    return AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(x0, y0, 0), cad::Point3d(x1, y1, 0)));
  }
};

}  // namespace

TEST_F(SchemeUtils, SmallTables) {
  EXPECT_EQ(ConnTypeFromName("ConnType_Einzel"), 0);
  EXPECT_EQ(ConnTypeFromName("ConnType_Ring"), 2);
  EXPECT_EQ(ConnTypeFromName("ConnType_TStueck"), 3);
  EXPECT_EQ(ConnTypeFromName("ConnType_X"), 0);
  EXPECT_EQ(ConnTypeFromName("conntype_reihe"), 0);
  EXPECT_EQ(PipeKindToIndex(8), 0);
  EXPECT_EQ(PipeKindToIndex(8192), 5);
  EXPECT_EQ(PipeKindToIndex(128), -1);
  int kinds[6] = {0, 0, 0, 0, 0, 0};
  GetKindLineSlot(kinds, 2) = 7;
  GetKindLineSlot(kinds, 128) = 9;  // no slot: the shared one
  EXPECT_EQ(kinds[4], 7);
  EXPECT_EQ(GetKindLineSlot(kinds, 128), 0);
  int media[3] = {0, 0, 0};
  GetMediumSlot(media, 16) = 1;
  GetMediumSlot(media, 32) = 2;
  EXPECT_EQ(media[1], 1);
  EXPECT_EQ(media[2], 2);
}

TEST_F(SchemeUtils, SymbolPropertiesAndScales) {
  StartHeating();
  auto root = std::make_unique<CNode>("Root");
  CNode* page = root->AddChild("Pages")->AddChild("Page");
  CNode* basin = page->AddChild("Symbol");
  basin->AddLeaf("BlockName", "S_94");
  basin->AddLeaf("AttrTags", "KW:WW", true);
  CNode* shower = page->AddChild("Symbol");
  shower->AddLeaf("BlockName", "S_30");
  shower->AddLeaf("AttrTags", "KW:WW", true);
  shower->AddLeaf("UseSymbolFactor", 1);
  page->AddChild("Symbol")->AddLeaf("UseSymbolFactor", 1);  // no block name: skipped
  ReadSymbolProps(*root);

  tSymbol symbol;
  symbol.SetBlockName("S_30");
  EXPECT_EQ(GetSymbolProps(symbol).AttrTagBits, 8 | 16);
  const cad::Vector3d right = GetSymbolScale(symbol, kRight);
  EXPECT_DOUBLE_EQ(right.x, -25);
  EXPECT_DOUBLE_EQ(right.y, 25);
  EXPECT_DOUBLE_EQ(GetSymbolScale(symbol, kLeft).x, 25);
  symbol.SetBlockName("UNBEKANNT");
  EXPECT_EQ(GetSymbolProps(symbol).AttrTagBits, 0);
  EXPECT_DOUBLE_EQ(GetSymbolScale(symbol, kRight).x, -1);
}

TEST_F(SchemeUtils, ExtentsAreCachedPerBlockAndTrialsErased) {
  StartHeating();
  std::vector<std::unique_ptr<cad::Entity>> entities;
  entities.push_back(std::make_unique<cad::Line>(cad::Point3d(-10, 0, 0), cad::Point3d(40, 30, 0)));
  AddBlock("VENTIL_T", std::move(entities));
  tSymbol first, second;
  first.SetBlockName("VENTIL_T");
  second.SetBlockName("VENTIL_T");
  GetSymbolExtents(first, tSymbolPos(0, 0, kLeft, 0));
  EXPECT_TRUE(first.Drawing.ExtMin.isEqualTo(cad::Point3d(-10, 0, 0)));
  EXPECT_TRUE(first.Drawing.ExtMax.isEqualTo(cad::Point3d(40, 30, 0)));
  EXPECT_EQ(ModelSpaceCount(), 0);
  EXPECT_TRUE(first.Drawing.BlockRefId.isNull());
  // The second is taken from the cache even when the block is gone.
  {
    cad::ObjectPointer<cad::SymbolTable> blocks(db_->blockTableId(), cad::OpenMode::kForRead);
    cad::ObjectId block;
    blocks->getAt("VENTIL_T", block);
    blocks.close();
    cad::ObjectPointer<cad::BlockTableRecord> record(block, cad::OpenMode::kForWrite);
    for (cad::ObjectId id : record->entityIds()) {
      cad::ObjectPointer<cad::Entity> e(id, cad::OpenMode::kForWrite);
      e->erase();
    }
  }
  GetSymbolExtents(second, tSymbolPos(0, 0, kLeft, 1));
  EXPECT_TRUE(second.Drawing.ExtMax.isEqualTo(cad::Point3d(40, 30, 0)));
}

TEST_F(SchemeUtils, LookupLeadsEntitiesBackToTheirSymbols) {
  StartHeating();
  tSymbolPos position(5, 5, 5, 5);
  EXPECT_FALSE(CollectSchemeEntities(cad::ObjectId(), position));
  EXPECT_EQ(position.storey, -1);
  EXPECT_EQ(position.side, -1);

  const cad::ObjectId reference = AddLine(0, 0, 1, 0), pipe = AddLine(1, 0, 2, 0),
                      other = AddLine(5, 5, 6, 6);
  tSymbol& symbol = PutSymbol(0, 0, kRight, "PUMPE_T");
  symbol.Drawing.BlockRefId = reference;
  tSection section;
  section.LineId = reference;
  section.Values.Add(pipe);
  drawContext().sections.push_back(section);
  ASSERT_TRUE(CollectSchemeEntities(pipe, position));
  EXPECT_EQ(position.storey, 0);
  EXPECT_EQ(position.riser, 0);
  EXPECT_EQ(position.side, kRight);
  EXPECT_EQ(position.index, 0);
  EXPECT_FALSE(CollectSchemeEntities(other, position));
  EXPECT_EQ(position.riser, -1);

  // A new drawing rebuilds the table.
  ASSERT_TRUE(InitDrawContext(&scheme));
  scheme.GetStrang(0, 0).GetSide(kRight).Symbols[0].Drawing.BlockRefId = other;
  EXPECT_TRUE(CollectSchemeEntities(other, position));
  EXPECT_FALSE(CollectSchemeEntities(pipe, position));
}

TEST_F(SchemeUtils, EntityUtilities) {
  const cad::ObjectId layer = AddLayer("L");
  EXPECT_TRUE(DrawLine(cad::Point3d(1, 1, 0), cad::Point3d(1, 1, 0), layer).isNull());
  EXPECT_FALSE(DrawTwoPointPolyline(cad::Point3d(1, 1, 0), cad::Point3d(1, 1, 0), layer).isNull());
  const cad::ObjectId a = DrawLine(cad::Point3d(0, 0, 0), cad::Point3d(10, 0, 0), layer);
  const cad::ObjectId b = AddLine(10, 0, 10, 10);
  const cad::ObjectId circle = DrawCircle(cad::Point3d(20, 0, 0), 5, layer);
  const std::vector<cad::ObjectId> ids = {a, b, circle};
  const cad::Tolerance tol{0.1, 1e-12};
  EXPECT_TRUE(FindEntityAtPoint(cad::Point3d(10, 0, 0), ids, nullptr, true, tol).isNull());  // two ends
  EXPECT_EQ(FindEntityAtPoint(cad::Point3d(5, 0.05, 0), ids, nullptr, false, tol), a);
  EXPECT_TRUE(FindEntityAtPoint(cad::Point3d(5, 0, 0), ids, nullptr, true, tol).isNull());
  EXPECT_EQ(FindEntityAtPoint(cad::Point3d(25, 0, 0), ids, nullptr, false, tol), circle);
  std::vector<cad::ObjectId> found;
  EXPECT_EQ(FindEntitiesAtPoint(cad::Point3d(10, 0, 0), ids, found, entityClass<cad::Line>(), true, tol), 2);
  std::vector<cad::ObjectId> onLayer = ids;
  EXPECT_EQ(KeepEntitiesOnLayer(onLayer, layer), 2);
  std::vector<cad::ObjectId> lines;
  EXPECT_EQ(FilterEntitiesOfClass(ids, lines, entityClass<cad::Line>()), 2);

  std::vector<std::unique_ptr<cad::Entity>> none;
  const cad::ObjectId block = AddBlock("Ventil", std::move(none));
  const cad::ObjectId ref =
      AddToModelSpace(std::make_unique<cad::BlockReference>(cad::Point3d(3, 4, 0), block));
  {
    cad::ObjectPointer<cad::BlockReference> open(ref, cad::OpenMode::kForWrite);
    cad::ObjectId attribute;
    open->appendAttribute(attribute, std::make_unique<cad::Attribute>(cad::Point3d(7, 7, 0), "", "DN"));
  }
  const std::vector<cad::ObjectId> refs = {a, ref};
  EXPECT_TRUE(FindBlockByName(refs, "Ventil").isNull());
  EXPECT_EQ(FindBlockByName(refs, "VENTIL"), ref);
  EXPECT_EQ(FindEntityAtPoint(cad::Point3d(7, 7, 0), refs, nullptr, false, tol), ref);  // its attribute
  EXPECT_TRUE(SetAttributeText(ref, "dn", "DN 20"));
  EXPECT_FALSE(SetAttributeText(ref, "XX", "-"));
  EXPECT_TRUE(MoveBlockTo(ref, cad::Point3d(13, 14, 0)));
  cad::Point3d at;
  ASSERT_TRUE(GetBlockPosition(ref, at));
  EXPECT_TRUE(at.isEqualTo(cad::Point3d(13, 14, 0)));
  EXPECT_FALSE(GetBlockPosition(cad::ObjectId(), at));
}

TEST_F(SchemeUtils, TheRingLineMediumIsRegisteredOnce) {
  const cad::ObjectId first = GetMediumLayer("S", "ZEICHNEN", "TWR");
  ASSERT_FALSE(first.isNull());
  auto medium = mvkMedienManager::getAtDictkuerzel("TWR", db_.get());
  ASSERT_TRUE(medium);
  EXPECT_EQ(medium->colorIndex, 130);
  EXPECT_EQ(mvkMedienManager::instance()->getCount(db_.get()), 1);
  EXPECT_EQ(GetMediumLayer("S", "ZEICHNEN", "TWR"), first);
  EXPECT_EQ(mvkMedienManager::instance()->getCount(db_.get()), 1);
}

TEST_F(SchemeUtils, ToolbarFilesGiveTheSymbolProperties) {
  const std::string former = getModulePaths().supportFolder;
  getModulePaths().supportFolder = dir_ / "Support/";
  const std::string folder = dir_ / "Support/Symbol Toolbars/Sanitaer/";
  std::filesystem::create_directories(folder);
  const std::string generator = folder + "Generator_S.inf", other = folder + "Andere.inf";
  std::ofstream(generator)
      << "[Root]\r\n[Pages]\r\n[Page]\r\n[Symbol]\r\nBlockName:S_94\r\nAttrTags:KW:WW\r\n"
         "[ENDE_Symbol]\r\n[Symbol]\r\nBlockName:S_30\r\nAttrTags:KW:WW\r\nUseSymbolFactor:1\r\n"
         "[ENDE_Symbol]\r\n[ENDE_Page]\r\n[ENDE_Pages]\r\n[ENDE_Root]\r\n";
  std::ofstream(other) << "[Root]\r\n[Pages]\r\n[Page]\r\n[Symbol]\r\nBlockName:S_31\r\nUseSymbolFactor:1\r\n"
                          "[ENDE_Symbol]\r\n[ENDE_Page]\r\n[ENDE_Pages]\r\n[ENDE_Root]\r\n";
  // As the module's start-up scan would.
  EXPECT_TRUE(GetSymbolFiles().LoadFile(generator));
  EXPECT_TRUE(GetSymbolFiles().LoadFile(other));
  AllowNetType(0);
  MakeScheme(0, {3000}, 1);
  const bool started = InitDrawContext(&scheme);
  tSymbol basin, shower, notGenerated;
  basin.SetBlockName("S_94");
  shower.SetBlockName("S_30");
  notGenerated.SetBlockName("S_31");
  const tSymbolProps basinProps = GetSymbolProps(basin), showerProps = GetSymbolProps(shower),
                     otherProps = GetSymbolProps(notGenerated);
  const bool consumer = scheme.IsConsumer(basin);
  const bool basinHot = SymbolTakesMedium(basin, 16), basinCirculation = SymbolTakesMedium(basin, 32),
             basinCold = SymbolTakesMedium(basin, 8), showerHot = SymbolTakesMedium(shower, 16);
  // The registry forgets the files once they are gone.
  std::filesystem::remove_all(dir_ / "Support");
  GetSymbolFiles().LoadFile(generator);
  GetSymbolFiles().LoadFile(other);
  getModulePaths().supportFolder = former;

  ASSERT_TRUE(started);
  EXPECT_EQ(basinProps.AttrTagBits, 8);  // as a consumer it takes no hot water
  EXPECT_EQ(showerProps.AttrTagBits, 8 | 16);
  EXPECT_EQ(showerProps.UseSymbolFactor, 1);
  EXPECT_EQ(otherProps.UseSymbolFactor, 0);  // not a generator file
  ASSERT_TRUE(consumer);
  EXPECT_FALSE(basinHot);
  EXPECT_FALSE(basinCirculation);
  EXPECT_TRUE(basinCold);
  EXPECT_TRUE(showerHot);
}

TEST_F(SchemeUtils, TheTopStoreyOfAMediumIsTheHighestThatNeedsIt) {
  AllowNetType(0);
  MakeScheme(0, {3000, 3000, 3000}, 1);
  ASSERT_TRUE(InitDrawContext(&scheme));
  auto root = std::make_unique<CNode>("Root");
  CNode* symbolNode = root->AddChild("Pages")->AddChild("Page")->AddChild("Symbol");
  symbolNode->AddLeaf("BlockName", "WASCHTISCH_T");
  symbolNode->AddLeaf("AttrTags", "KW:WW", true);
  ReadSymbolProps(*root);
  PutSymbol(0, 0, kLeft, "WASCHTISCH_T");
  LinkRiserCells();
  EXPECT_EQ(GetTopStoreyOfMedium(0, 16), 0);  // the ground storey is never asked
  PutSymbol(1, 0, kRight, "WASCHTISCH_T");
  LinkRiserCells();
  EXPECT_EQ(GetTopStoreyOfMedium(0, 32), 1);
  EXPECT_EQ(GetTopStoreyOfMedium(0, 8), 1);
  EXPECT_EQ(GetTopStoreyOfMedium(0, 1), 0);
  // A decentral water heater beside the only hot-water consumer: that storey is passed over.
  PutSymbol(1, 0, kRight, "DLE_T").Type = Symbol::kWaterMeter11;
  EXPECT_EQ(GetTopStoreyOfMedium(0, 16), 0);
  EXPECT_EQ(GetTopStoreyOfMedium(0, 8), 1);
}
