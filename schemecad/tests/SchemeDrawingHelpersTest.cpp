/*
 * Checks the helpers beneath the scheme drawing: lookup tables, symbol properties and scales,
 * measured extents, the way back from an entity to its symbol, and searches among entities. Most
 * tests first run InitDrawContext on a small scheme, because the helpers work on the shared draw
 * context. Symbols are measured by drawing them on trial, so many tests end by checking that model
 * space is empty again. Where a symbol type draws itself, a small routine in the step table takes
 * its place and draws parts of known size.
 */
#include "DataTree.h"
#include "ModulePaths.h"
#include "SchemeConnector.h"
#include "SchemeDrawingFixture.h"
#include "SchemeEntityUtils.h"
#include "SymbolFiles.h"
#include "modelcore/LayerParts.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

using namespace SchemaData;

namespace {

// Adds short ways to fill the drawing: lines, one-line blocks whose box is given by two points,
// and references to them.
class SchemeUtils : public schemetest::SchemeDrawingTest {
 protected:
  void StartHeating() {
    // The order matters: the net type is allowed and the scheme built before the context is
    // started on it. A failed ASSERT here leaves only this helper, not the test that called it.
    AllowNetType(1);
    MakeScheme(1, {3000}, 1);
    ASSERT_TRUE(InitDrawContext(&scheme));
  }
  cad::ObjectId AddLine(double x0, double y0, double x1, double y1) {
    return AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(x0, y0, 0), cad::Point3d(x1, y1, 0)));
  }
  // A block of one line.
  cad::ObjectId AddLineBlock(const std::string& name, const cad::Point3d& a, const cad::Point3d& b) {
    std::vector<std::unique_ptr<cad::Entity>> entities;
    entities.push_back(std::make_unique<cad::Line>(a, b));
    return AddBlock(name, std::move(entities));
  }
  cad::ObjectId AddReference(cad::ObjectId block, const cad::Point3d& at) {
    return AddToModelSpace(std::make_unique<cad::BlockReference>(at, block));
  }
  static bool Unmeasured(const tSymbol& symbol) {
    // Tests preset ExtMax to the corner of an empty box; if it still stands there, no measurement
    // was written.
    return symbol.Drawing.ExtMax.isEqualTo(cad::Extents3d().maxPoint());
  }
};

}  // namespace

TEST_F(SchemeUtils, SmallTables) {
  EXPECT_EQ(ConnTypeFromName("ConnType_Einzel"), 0);
  EXPECT_EQ(ConnTypeFromName("ConnType_Ring"), 2);
  EXPECT_EQ(ConnTypeFromName("ConnType_TStueck"), 3);
  // Names are compared with their case. An unknown name gives 0, the same as ConnType_Einzel, so
  // the result does not tell the two apart.
  EXPECT_EQ(ConnTypeFromName("ConnType_X"), 0);
  EXPECT_EQ(ConnTypeFromName("conntype_reihe"), 0);
  EXPECT_EQ(PipeKindToIndex(8), 0);
  EXPECT_EQ(PipeKindToIndex(8192), 5);
  EXPECT_EQ(PipeKindToIndex(128), -1);
  int kinds[6] = {0, 0, 0, 0, 0, 0};
  // The slot is returned by reference and can be assigned; kind 2 belongs to index 4 of the array.
  GetKindLineSlot(kinds, 2) = 7;
  GetKindLineSlot(kinds, 128) = 9;  // no slot: the shared one
  EXPECT_EQ(kinds[4], 7);
  // The 9 written before is gone: the shared slot is set back to 0 at each request, so a kind
  // without a slot keeps nothing.
  EXPECT_EQ(GetKindLineSlot(kinds, 128), 0);
  int media[3] = {0, 0, 0};
  GetMediumSlot(media, 16) = 1;
  GetMediumSlot(media, 32) = 2;
  EXPECT_EQ(media[1], 1);
  EXPECT_EQ(media[2], 2);
}

// The tree has the shape of a toolbar file, Root, Pages, Page, Symbol. ReadSymbolProps files the
// properties under the block name, and a symbol is looked up by that name.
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
  // KW sets bit 8 and WW bit 16.
  EXPECT_EQ(GetSymbolProps(symbol).AttrTagBits, 8 | 16);
  const cad::Vector3d right = GetSymbolScale(symbol, kRight);
  // The right side is mirrored by a negative x. The factor 25 applies because S_30 has
  // UseSymbolFactor set; a block without properties keeps the factor 1.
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
  // The reference inserted for measuring is erased and its id taken back, so the symbol still
  // counts as not drawn.
  EXPECT_EQ(ModelSpaceCount(), 0);
  EXPECT_TRUE(first.Drawing.BlockRefId.isNull());
  // The second is taken from the cache even when the block is gone.
  {
    cad::ObjectPointer<cad::SymbolTable> blocks(db_->blockTableId(), cad::OpenMode::kForRead);
    cad::ObjectId block;
    blocks->getAt("VENTIL_T", block);
    blocks.close();
    cad::ObjectPointer<cad::BlockTableRecord> record(block, cad::OpenMode::kForWrite);
    // With its only line erased the block has nothing left to measure, so an unchanged result for
    // the second symbol can only come from the cache.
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
  // Filled with 5 so that the -1 values show that a failed lookup resets the position instead of
  // leaving it.
  tSymbolPos position(5, 5, 5, 5);
  EXPECT_FALSE(CollectSchemeEntities(cad::ObjectId(), position));
  EXPECT_EQ(position.storey, -1);
  EXPECT_EQ(position.side, -1);

  const cad::ObjectId reference = AddLine(0, 0, 1, 0), pipe = AddLine(1, 0, 2, 0),
                      other = AddLine(5, 5, 6, 6);
  tSymbol& symbol = PutSymbol(0, 0, kRight, "PUMPE_T");
  // The pipe is tied to the symbol in two hops: the section lists the pipe among its values and
  // names the symbol's reference as its line.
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
  // Set after InitDrawContext and still found, so the table is filled by a later lookup, not by
  // InitDrawContext itself. The old pipe led to a reference that no symbol holds any more.
  scheme.GetStrang(0, 0).GetSide(kRight).Symbols[0].Drawing.BlockRefId = other;
  EXPECT_TRUE(CollectSchemeEntities(other, position));
  EXPECT_FALSE(CollectSchemeEntities(pipe, position));
}

TEST_F(SchemeUtils, EntityUtilities) {
  const cad::ObjectId layer = AddLayer("L");
  // A line without length is refused with a null id, while the polyline function draws one all the
  // same.
  EXPECT_TRUE(DrawLine(cad::Point3d(1, 1, 0), cad::Point3d(1, 1, 0), layer).isNull());
  EXPECT_FALSE(DrawTwoPointPolyline(cad::Point3d(1, 1, 0), cad::Point3d(1, 1, 0), layer).isNull());
  const cad::ObjectId a = DrawLine(cad::Point3d(0, 0, 0), cad::Point3d(10, 0, 0), layer);
  const cad::ObjectId b = AddLine(10, 0, 10, 10);
  const cad::ObjectId circle = DrawCircle(cad::Point3d(20, 0, 0), 5, layer);
  const std::vector<cad::ObjectId> ids = {a, b, circle};
  const cad::Tolerance tol{0.1, 1e-12};
  // With the flag set only line ends count. Two lines end at this point, and an ambiguous hit
  // gives a null id instead of the first match.
  EXPECT_TRUE(FindEntityAtPoint(cad::Point3d(10, 0, 0), ids, nullptr, true, tol).isNull());  // two ends
  // 0.05 beside the line is within the tolerance of 0.1; without the flag any point along the line
  // counts.
  EXPECT_EQ(FindEntityAtPoint(cad::Point3d(5, 0.05, 0), ids, nullptr, false, tol), a);
  EXPECT_TRUE(FindEntityAtPoint(cad::Point3d(5, 0, 0), ids, nullptr, true, tol).isNull());
  // The circle is hit on its outline: centre 20 plus radius 5 is 25.
  EXPECT_EQ(FindEntityAtPoint(cad::Point3d(25, 0, 0), ids, nullptr, false, tol), circle);
  std::vector<cad::ObjectId> found;
  EXPECT_EQ(FindEntitiesAtPoint(cad::Point3d(10, 0, 0), ids, found, entityClass<cad::Line>(), true, tol), 2);
  std::vector<cad::ObjectId> onLayer = ids;
  // The list is filtered in place, hence the copy. The line from AddLine was given no layer and
  // drops out.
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
  // The block was created as "Ventil", yet only the upper case name finds it: callers must pass
  // the name in capitals.
  EXPECT_TRUE(FindBlockByName(refs, "Ventil").isNull());
  EXPECT_EQ(FindBlockByName(refs, "VENTIL"), ref);
  // The attribute lies at (7, 7), away from the insert point (3, 4); a hit on it returns the
  // reference it belongs to.
  EXPECT_EQ(FindEntityAtPoint(cad::Point3d(7, 7, 0), refs, nullptr, false, tol), ref);  // its attribute
  // Attribute tags, unlike block names here, are matched regardless of case; an unknown tag gives
  // false.
  EXPECT_TRUE(SetAttributeText(ref, "dn", "DN 20"));
  EXPECT_FALSE(SetAttributeText(ref, "XX", "-"));
  EXPECT_TRUE(MoveBlockTo(ref, cad::Point3d(13, 14, 0)));
  cad::Point3d at;
  ASSERT_TRUE(GetBlockPosition(ref, at));
  EXPECT_TRUE(at.isEqualTo(cad::Point3d(13, 14, 0)));
  EXPECT_FALSE(GetBlockPosition(cad::ObjectId(), at));
}

// The first request for the layer also enters the medium in the drawing, with colour 130. A second
// request must return the same layer and add no second medium.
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
  // The support folder is a setting of the whole process, so the former value is kept and put back
  // before the first check that could end the test.
  const std::string former = getModulePaths().supportFolder;
  getModulePaths().supportFolder = dir_ / "Support/";
  const std::string folder = dir_ / "Support/Symbol Toolbars/Sanitaer/";
  std::filesystem::create_directories(folder);
  const std::string generator = folder + "Generator_S.inf", other = folder + "Andere.inf";
  // The stream is a temporary and closes at the end of the statement, so the file is complete when
  // it is loaded.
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
  // From here on results are only collected. An ASSERT would leave the test at once and skip the
  // clean-up below, so the checks wait until files, registry and folder are restored.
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
  // Both basin and shower are tagged KW:WW, but the basin counts as a consumer and loses bit 16: 8
  // | 16 becomes 8. Hot water and circulation are therefore refused, cold water stays.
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
  // 0 is also the answer when no storey needs the medium, as for medium 1 further down.
  EXPECT_EQ(GetTopStoreyOfMedium(0, 16), 0);  // the ground storey is never asked
  PutSymbol(1, 0, kRight, "WASCHTISCH_T");
  LinkRiserCells();
  // The tags give only 8 and 16, yet the storey also counts for medium 32.
  EXPECT_EQ(GetTopStoreyOfMedium(0, 32), 1);
  EXPECT_EQ(GetTopStoreyOfMedium(0, 8), 1);
  EXPECT_EQ(GetTopStoreyOfMedium(0, 1), 0);
  // A decentral water heater beside the only hot-water consumer: that storey is passed over.
  PutSymbol(1, 0, kRight, "DLE_T").Type = Symbol::kWaterMeter11;
  EXPECT_EQ(GetTopStoreyOfMedium(0, 16), 0);
  // The heater takes the storey out for hot water only; cold water is still needed there.
  EXPECT_EQ(GetTopStoreyOfMedium(0, 8), 1);
}

TEST_F(SchemeUtils, SymbolsThatDrawThemselvesAreMeasuredOnceAtTheOrigin) {
  StartHeating();
  const cad::ObjectId part = AddLineBlock("TEIL_T", cad::Point3d(0, 0, 0), cad::Point3d(10, 20, 0));
  std::vector<cad::Point3d> drawnAt;
  auto& routines = schemeDrawSteps().symbolRoutines;
  // A manifold draws its reference; a water heater its parts, and records its extents itself; a
  // connection type draws three parts 30 apart.
  routines[Symbol::kFHManifold] = [&](tSymbol& symbol, const tSymbolPos&) {
    drawnAt.push_back(symbol.Drawing.InsertPoint);
    symbol.Drawing.BlockRefId = AddReference(part, symbol.Drawing.InsertPoint + cad::Vector3d(5, 0, 0));
  };
  // The recorded extents differ on purpose from the box of what is drawn, so the test shows that
  // the routine's own values are kept.
  routines[Symbol::kWaterHeater] = [&](tSymbol& symbol, const tSymbolPos&) {
    drawnAt.push_back(symbol.Drawing.InsertPoint);
    symbol.Drawing.DrawData = std::make_unique<CSymbolDrawData>();
    symbol.Drawing.DrawData->Ids = {AddReference(part, symbol.Drawing.InsertPoint), AddLine(0, 0, 3, 4)};
    symbol.Drawing.ExtMin = cad::Point3d(-1, -2, 0);
    symbol.Drawing.ExtMax = cad::Point3d(3, 4, 0);
  };
  routines[Symbol::kConnType] = [&](tSymbol& symbol, const tSymbolPos&) {
    drawnAt.push_back(symbol.Drawing.InsertPoint);
    auto parts = std::make_unique<DrawScheme::tManifold>();
    // Written by index without adding, so tManifold has to come with at least three slots. Parts
    // at 0, 30 and 60, each 10 wide, span 0 to 70.
    for (int i = 0; i < 3; ++i) parts->Ids[i] = AddReference(part, cad::Point3d(30 * i, 0, 0));
    symbol.Drawing.DrawData = std::move(parts);
  };
  // On the left the first two parts end at 40. Four symbols are two beyond two, 2 * 50 = 100, so
  // the box reaches 140; a symbol alone gives -50 and a box from -50, with the third part still
  // ending at 70. On the right the sign turns: alone the parts reach 40 + 50 = 90. ConnType_X is
  // unknown and is therefore treated as a single connection.
  const struct {
    int type;
    const char* name;
    int side, symbolsOnSide;
    double minX, maxX, minY, maxY;
  } cases[] = {
      {Symbol::kFHManifold, "FBHV_T", kLeft, 1, 5, 15, 0, 20},
      {Symbol::kWaterHeater, "SPEICHER_T", kRight, 1, -1, 3, -2, 4},
      {Symbol::kConnType, "ConnType_Reihe", kLeft, 4, 0, 70, 0, 20},
      // A single connection widens its first two parts by 50 for every symbol of its side beyond two,
      // away from the riser, and draws them in by 50 when it is alone.
      {Symbol::kConnType, "ConnType_Einzel", kLeft, 4, 0, 140, 0, 20},
      {Symbol::kConnType, "ConnType_Einzel", kLeft, 1, -50, 70, 0, 20},
      {Symbol::kConnType, "ConnType_X", kRight, 1, 0, 90, 0, 20},
  };
  for (const auto& c : cases) {
    tStrangSide& side = scheme.GetStrang(0, 0).GetSide(c.side);
    side.Symbols.SetSize(0);
    // The valves only raise the number of symbols on the side; the measured symbol is the first.
    for (int i = 0; i < c.symbolsOnSide; ++i) PutSymbol(0, 0, c.side, i == 0 ? c.name : "VENTIL_T");
    // Taken after the last symbol was added, so growth of the array cannot leave the reference
    // behind.
    tSymbol& symbol = side.Symbols[0];
    symbol.Type = c.type;
    // A point off the origin, so that a routine called at (0, 0, 0) shows that measuring sets the
    // point itself.
    symbol.Drawing.InsertPoint = cad::Point3d(9, 9, 9);
    drawnAt.clear();
    GetSymbolExtents(symbol, tSymbolPos(0, 0, c.side, 0));
    EXPECT_TRUE(symbol.Drawing.ExtMin.isEqualTo(cad::Point3d(c.minX, c.minY, 0))) << c.name << " " << c.side;
    EXPECT_TRUE(symbol.Drawing.ExtMax.isEqualTo(cad::Point3d(c.maxX, c.maxY, 0))) << c.name << " " << c.side;
    ASSERT_EQ(drawnAt.size(), 1u) << c.name;
    EXPECT_TRUE(drawnAt[0].isEqualTo(cad::Point3d())) << c.name;
    // The trial drawing is gone.
    EXPECT_EQ(ModelSpaceCount(), 0) << c.name;
    // The symbol must hold neither the reference nor the drawing data of the trial, whose entities
    // are erased.
    EXPECT_TRUE(symbol.Drawing.BlockRefId.isNull());
    EXPECT_FALSE(symbol.Drawing.DrawData);
  }

  // A type whose routine is missing or draws no reference is left unmeasured, as a block that is neither
  // in the drawing nor readable from the symbol folder; a tee and a symbol outside the building are empty.
  routines[Symbol::kType37] = [](tSymbol&, const tSymbolPos&) {};
  drawContext().symbolFolder = dir_ / "Symbole/";
  std::filesystem::create_directories(drawContext().symbolFolder);
  // The file exists but breaks off inside the coordinates of its first line, so reading it has to
  // fail; UNBEKANNT_T has no file at all.
  std::ofstream(drawContext().symbolFolder + "KAPUTT_T.dwg") << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nx";
  const struct {
    int type;
    const char* name;
    bool measured;
  } others[] = {{Symbol::kBoiler, "KESSEL_T", false},   {Symbol::kType37, "DREH_T", false},
                {Symbol::kOther, "UNBEKANNT_T", false}, {Symbol::kOther, "KAPUTT_T", false},
                {Symbol::kTPiece, "T_STUECK_T", true},  {Symbol::kOutsideBuilding, "AUSSEN_T", true}};
  for (const auto& c : others) {
    tSymbol symbol;
    symbol.SetBlockName(c.name);
    symbol.Type = c.type;
    // Preset to an empty box, because Unmeasured recognises a skipped symbol by these values being
    // unchanged.
    symbol.Drawing.ExtMin = cad::Extents3d().minPoint();
    symbol.Drawing.ExtMax = cad::Extents3d().maxPoint();
    GetSymbolExtents(symbol, tSymbolPos(0, 0, kLeft, 0));
    EXPECT_EQ(Unmeasured(symbol), !c.measured) << c.name;
    if (c.measured) {
      // Measured with no size: both corners at the origin count as a result, unlike the untouched
      // preset.
      EXPECT_TRUE(symbol.Drawing.ExtMax.isEqualTo(cad::Point3d())) << c.name;
    }
  }
  EXPECT_EQ(ModelSpaceCount(), 0);
}

TEST_F(SchemeUtils, RadiatorsAreMeasuredOncePerComposedName) {
  StartHeating();
  const cad::ObjectId body = AddLineBlock("V_HK_T", cad::Point3d(-500, 0, 0), cad::Point3d(500, 600, 0));
  int drawn = 0;
  // The composed name, not the symbol's own block name, is the key under which the extents are
  // kept. Both radiators carry equal data, so they get the same name.
  schemeDrawSteps().radiatorBlockName = [](const tSymbol& symbol) {
    return "V_HK_" + std::to_string(symbol.Extra[0]);
  };
  schemeDrawSteps().drawRadiator = [&](const tSymbol&, const cad::Point3d& at) {
    ++drawn;
    return AddReference(body, at);
  };
  tSymbol first, second, withoutRecord;
  for (tSymbol* symbol : {&first, &second, &withoutRecord}) {
    symbol->SetBlockName("HK_T");
    symbol->Type = Symbol::kRadiator;
    symbol->Drawing.ExtMax = cad::Extents3d().maxPoint();
  }
  // Called for its effect: it gives the symbol its radiator record. The third symbol gets none and
  // is left unmeasured.
  first.RadiatorBytes();
  second.RadiatorBytes();
  GetSymbolExtents(first, tSymbolPos(0, 0, kLeft, 0));
  GetSymbolExtents(second, tSymbolPos(0, 0, kLeft, 1));
  GetSymbolExtents(withoutRecord, tSymbolPos(0, 0, kLeft, 2));
  for (const tSymbol* symbol : {&first, &second}) {
    EXPECT_TRUE(symbol->Drawing.ExtMin.isEqualTo(cad::Point3d(-500, 0, 0)));
    EXPECT_TRUE(symbol->Drawing.ExtMax.isEqualTo(cad::Point3d(500, 600, 0)));
  }
  // One trial drawing served both radiators, and it was erased again.
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(ModelSpaceCount(), 0);
  EXPECT_TRUE(Unmeasured(withoutRecord));
}

TEST_F(SchemeUtils, SymbolsOfMoreThanOneBlockAreFoundByWhatTheyDrew) {
  StartHeating();
  // The groups lie on top of each other, which does no harm: the lookup goes by entity id, not by
  // place.
  auto lines = [this](int count) {
    std::vector<cad::ObjectId> ids;
    for (int i = 0; i < count; ++i) ids.push_back(AddLine(i, 0, i, 1));
    return ids;
  };
  const std::vector<cad::ObjectId> heater = lines(3), meter = lines(2), connection = lines(3),
                                   house = lines(1), drawnHeater = lines(2);
  PutSymbol(0, 0, kLeft, "SPEICHER_T").Type = Symbol::kWaterHeater;
  PutSymbol(0, 0, kLeft, "WZ_T").Type = Symbol::kWaterMeter;
  PutSymbol(0, 0, kRight, "ConnType_Ring").Type = Symbol::kConnType;
  PutSymbol(0, 0, kRight, "HA_T").Type = Symbol::kHouseConnection;
  PutSymbol(0, 0, kRight, "SPEICHER_T").Type = Symbol::kWaterHeater;
  // The arrays are fetched once all symbols are in place; the drawing data is then given to the
  // elements by index.
  CArrayEx<tSymbol>& left = scheme.GetStrang(0, 0).GetSide(kLeft).Symbols;
  CArrayEx<tSymbol>& right = scheme.GetStrang(0, 0).GetSide(kRight).Symbols;
  auto give = [](tSymbol& symbol, std::unique_ptr<CSymbolDrawData> data,
                 const std::vector<cad::ObjectId>& ids) {
    // Some kinds of drawing data bring ready slots. Those are filled first and further ids
    // appended, so each id sits where the lookup for its type expects it.
    for (size_t i = 0; i < ids.size(); ++i) {
      if (i < data->Ids.size())
        data->Ids[i] = ids[i];
      else
        data->Ids.push_back(ids[i]);
    }
    symbol.Drawing.DrawData = std::move(data);
  };
  give(left[0], std::make_unique<CSymbolDrawData>(), heater);
  give(left[1], std::make_unique<DrawScheme::tWaterCounter>(), meter);
  give(right[0], std::make_unique<DrawScheme::tManifold>(), connection);
  give(right[1], std::make_unique<CSymbolDrawData>(), house);
  give(right[2], std::make_unique<CSymbolDrawData>(), {drawnHeater[0]});
  // This heater has both a reference and drawing data. The reference wins, and the id in its data
  // leads to no symbol.
  right[2].Drawing.BlockRefId = drawnHeater[1];

  // Which ids are entered depends on the type: all three of the heater, both of the meter, only
  // the first two of the connection and none of the house connection.
  const struct {
    cad::ObjectId id;
    int side, slot;  // side -1: no symbol
  } cases[] = {
      {heater[0], kLeft, 0},      {heater[2], kLeft, 0},       {meter[0], kLeft, 1},   {meter[1], kLeft, 1},
      {connection[0], kRight, 0}, {connection[1], kRight, 0},  {connection[2], -1, 0},  // the third part
      {house[0], -1, 0},                                        // its type enters no drawing data
      {drawnHeater[0], -1, 0},    {drawnHeater[1], kRight, 2},  // drawn as one reference: that one
  };
  for (const auto& c : cases) {
    tSymbolPos position;
    EXPECT_EQ(CollectSchemeEntities(c.id, position), c.side >= 0) << c.side << " " << c.slot;
    EXPECT_EQ(position.side, c.side);
    // The slot means nothing when no symbol was found, so it is compared only for hits.
    if (c.side >= 0) {
      EXPECT_EQ(position.index, c.slot);
    }
  }
}

TEST_F(SchemeUtils, BlockContentsAndConnectionPointsByDistance) {
  StartHeating();
  const cad::ObjectId part = AddLineBlock("TEIL_T", cad::Point3d(0, 0, 0), cad::Point3d(10, 20, 0));
  std::vector<std::unique_ptr<cad::Entity>> entities;
  entities.push_back(std::make_unique<cad::Line>(cad::Point3d(0, 0, 0), cad::Point3d(500, 500, 0)));
  entities.push_back(std::make_unique<cad::BlockReference>(cad::Point3d(100, 0, 0), part));
  entities.push_back(std::make_unique<cad::BlockReference>(cad::Point3d(200, 50, 0), part));
  const cad::ObjectId plant = AddBlock("ANLAGE_T", std::move(entities));
  cad::Extents3d contents;
  GetBlockContentExtents(plant, contents);
  ASSERT_FALSE(contents.isEmpty());
  EXPECT_TRUE(contents.minPoint().isEqualTo(cad::Point3d(100, 0, 0)));
  // Only nested references count, so the line to (500, 500) is left out. The part covers 100 to
  // 110 by 0 to 20 and 200 to 210 by 50 to 70, together (100, 0) to (210, 70).
  EXPECT_TRUE(contents.maxPoint().isEqualTo(cad::Point3d(210, 70, 0)));
  EXPECT_EQ(ModelSpaceCount(), 0);
  cad::Extents3d none;
  GetBlockContentExtents(part, none);  // no nested references
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(ModelSpaceCount(), 0);

  // Generic connections ("P…" tags) only; a supply point is no generic connection.
  auto withAttributes = [this](std::vector<std::pair<std::string, double>> tags) {
    // The count of entities makes the block name unique: it grows with each reference added, so
    // the first block ends in 0 and the next in 1.
    const cad::ObjectId ref = AddReference(AddLineBlock("VERTEILER_T" + std::to_string(ModelSpaceCount()),
                                                        cad::Point3d(), cad::Point3d(1, 1, 0)),
                                           cad::Point3d());
    cad::ObjectPointer<cad::BlockReference> open(ref, cad::OpenMode::kForWrite);
    for (const auto& [tag, x] : tags) {
      cad::ObjectId attribute;
      open->appendAttribute(
          attribute, std::make_unique<cad::Attribute>(cad::Point3d(x, 0, 0), tag == "VL" ? "" : "VL", tag));
    }
    return ref;
  };
  const cad::ObjectId manifold = withAttributes({{"VL", 1}, {"P1", 10}, {"P2", 50}, {"P3", -5}});
  const cad::ObjectId supplyOnly = withAttributes({{"VL", 1}});
  // The points P1, P2 and P3 lie at 10, 50 and -5. From 0 they are 10, 50 and 5 away, so -5 is
  // nearest and 50 farthest; from 60 the distances 50, 10 and 65 turn this round; from 8 it is 10
  // with a distance of 2. VL at 1 would be nearest to 0 if it counted.
  const struct {
    cad::ObjectId ref;
    double from, nearest, farthest;
  } cases[] = {{manifold, 0, -5, 50},
               {manifold, 60, 50, -5},
               {manifold, 8, 10, 50},
               {supplyOnly, 0, 99, 99},
               {cad::ObjectId(), 0, 99, 99}};
  for (const auto& c : cases) {
    // 99 stands for untouched: without a generic connection, or with a null reference, both points
    // stay as the caller set them.
    cad::Point3d nearest(99, 0, 0), farthest(99, 0, 0);
    GetNearestAndFarthestPoints(c.ref, cad::Point3d(c.from, 0, 0), nearest, farthest);
    EXPECT_DOUBLE_EQ(nearest.x, c.nearest) << c.from;
    EXPECT_DOUBLE_EQ(farthest.x, c.farthest) << c.from;
  }
  // Ordered by value and not by size, so -1 comes after -2.
  const struct {
    double x, y;
    int order;
  } doubles[] = {{1, 2, -1}, {2, 1, 1}, {2, 2, 0}, {-1, -2, 1}};
  for (const auto& c : doubles) EXPECT_EQ(CompareDoubles(c.x, c.y), c.order) << c.x << " " << c.y;
}
