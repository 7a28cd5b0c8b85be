/*
 * Builds radiator symbol blocks through CRadiatorSymbolDrawer and reads the result back from the
 * drawing database. Some tests go step by step: GetBlockName derives the name from the data and
 * settings, BuildBlock creates the definition under it, and Block collects its lines, markers and
 * fittings. Others call InsertSymbol, which also places a reference and hands back its id, or
 * leaves the id null when nothing can be drawn. Settings such as HK_EQUALSIZE influence the name,
 * so they are set before the drawer is asked for it.
 */
#include "HeatingDrawingFixture.h"
#include "RadiatorSymbolDrawer.h"
#include "RadiatorXData.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class RadiatorSymbols : public schemetest::HeatingDrawingTest {
 protected:
  // What a block definition contains, sorted by entity type. The lines keep the order in which the
  // block stores them, and the tests rely on that to tell the supply line from the return line.
  struct Drawn {
    std::vector<std::pair<cad::Point3d, cad::Point3d>> lines;
    std::map<std::string, cad::Point3d> markers;
    int fittings = 0;
  };

  CRadiatorSymbolDrawer Drawer(int height, int length, int depth, const std::string& code) {
    CRadiatorSymbolDrawer drawer;
    // Kind 1 is the one these tests expect to yield a block; a later test shows that 0, 2 and 5
    // insert nothing.
    drawer.kind = 1;
    drawer.record.height = height;
    drawer.record.length = length;
    drawer.record.depth = depth;
    schemerecord::setText(drawer.record.connection, code, 4);
    return drawer;
  }
  Drawn Block(const std::string& name) {
    Drawn drawn;
    cad::ObjectId id;
    cad::ObjectPointer<cad::SymbolTable> blocks(db_->blockTableId(), cad::OpenMode::kForRead);
    // An unknown name gives an empty result instead of a failure, so callers first assert that
    // BuildBlock succeeded. Looking up a marker with at() would otherwise throw.
    if (blocks->getAt(name, id) != cad::eOk) return drawn;
    cad::ObjectPointer<cad::BlockTableRecord> block(id, cad::OpenMode::kForRead);
    for (cad::ObjectId part : block->entityIds()) {
      // Entities of other types, such as the solid of a filled radiator, are passed over without
      // being counted.
      cad::ObjectPointer<cad::Entity> entity(part, cad::OpenMode::kForRead);
      if (auto* line = dynamic_cast<cad::Line*>(entity.get()))
        drawn.lines.emplace_back(line->startPoint(), line->endPoint());
      else if (auto* def = dynamic_cast<cad::AttributeDefinition*>(entity.get()))
        drawn.markers[def->tag()] = def->position();
      else if (dynamic_cast<cad::BlockReference*>(entity.get()))
        ++drawn.fittings;
    }
    return drawn;
  }
  int RadiatorBlockCount() {
    cad::ObjectPointer<cad::SymbolTable> blocks(db_->blockTableId(), cad::OpenMode::kForRead);
    int count = 0;
    // rfind with start position 0 can match only at the beginning of the name, so this is a prefix
    // test that leaves other blocks, such as fittings, out of the count.
    for (cad::ObjectId id : blocks->recordIds())
      if (cad::ObjectPointer<cad::BlockTableRecord> block(id, cad::OpenMode::kForRead);
          block && block->getName().rfind("V_HK_", 0) == 0)
        ++count;
    return count;
  }
};

TEST_F(RadiatorSymbols, BlockNamesCarryEverythingThatShapesTheBlock) {
  // Height and length are written with four digits, so 600 becomes 0600. The fill colour appears
  // only when fill is on: colour 7 without fill adds nothing, with fill it adds _F7. A valve adds
  // _V687, but valve and pump together give _P673 alone. With equal size on, 300 × 2000 is named
  // 0700_1000 while the depth stays 100. An empty code leaves the trailing underscore.
  struct Case {
    int height, length, depth;
    const char* code;
    int fill, fillColour, valve, pump, equalSize;
    const char* name;
  } cases[] = {
      {600, 1000, 100, "ABU", 0, 7, 0, 0, 0, "V_HK_0600_1000_100_ABU"},
      {600, 1000, 100, "ABU", 1, 7, 0, 0, 0, "V_HK_0600_1000_100_ABU_F7"},
      {600, 1000, 100, "ABU", 0, 7, 1, 0, 0, "V_HK_0600_1000_100_ABU_V687"},
      {600, 1000, 100, "ABU", 1, 3, 1, 1, 0, "V_HK_0600_1000_100_ABU_F3_P673"},
      {300, 2000, 100, "AB", 0, 7, 0, 0, 1, "V_HK_0700_1000_100_AB"},
      {300, 2000, 100, "", 0, 7, 0, 0, 0, "V_HK_0300_2000_100_"},
  };
  for (const Case& c : cases) {
    // Written for every case, including the zeros, so that no case inherits the equal size setting
    // of the one before.
    vars_->putInt("HK_EQUALSIZE", c.equalSize, kVarsDrawing);
    CRadiatorSymbolDrawer drawer = Drawer(c.height, c.length, c.depth, c.code);
    drawer.fill = c.fill;
    drawer.fillColour = c.fillColour;
    drawer.drawValve = c.valve;
    drawer.pump = c.pump;
    std::string name;
    drawer.GetBlockName(name);
    EXPECT_EQ(name, c.name);
  }
}

TEST_F(RadiatorSymbols, StubsLeadFromTheirLettersAndMarkersSitAtTheirEnds) {
  using P = cad::Point3d;
  // The coordinates follow from a radiator 600 high and 1000 long, centred on x = 0 with its lower
  // edge at y = 0. Side stubs start at x = -500 or 500, 40 inside the upper or lower edge, hence y
  // = 560 or 40. In ABU the supply stub is 100 long and the return stub 70; in ABO they are 30 and
  // 100. The two middle connections of MNU lie at x = -35 and 35 and lead 30 downwards.
  struct Case {
    const char* code;
    int valve;
    std::vector<std::pair<P, P>> lines;  // supply first when it has one
    P supply, ret;
  } cases[] = {
      {"ABO",
       0,
       {{P(-500, 560, 0), P(-530, 560, 0)}, {P(-500, 40, 0), P(-600, 40, 0)}},
       P(-530, 560, 0),
       P(-600, 40, 0)},
      {"ABU",
       0,
       {{P(-500, 560, 0), P(-600, 560, 0)}, {P(-500, 40, 0), P(-570, 40, 0)}},
       P(-600, 560, 0),
       P(-570, 40, 0)},
      {"BAO",
       0,
       {{P(-500, 40, 0), P(-600, 40, 0)}, {P(-500, 560, 0), P(-570, 560, 0)}},
       P(-600, 40, 0),
       P(-570, 560, 0)},
      {"HGU",
       0,
       {{P(500, 560, 0), P(600, 560, 0)}, {P(500, 40, 0), P(570, 40, 0)}},
       P(600, 560, 0),
       P(570, 40, 0)},
      {"MNU",
       0,
       {{P(-35, 0, 0), P(-35, -30, 0)}, {P(35, 0, 0), P(35, -30, 0)}},
       P(-35, -30, 0),
       P(35, -30, 0)},
      // The valve (40 long) stands at the connection; the supply line leads on to the planned end.
      {"AGU", 1, {{P(500, 40, 0), P(570, 40, 0)}}, P(-540, 560, 0), P(570, 40, 0)},
      {"ABU",
       1,
       {{P(-540, 560, 0), P(-600, 560, 0)}, {P(-500, 40, 0), P(-570, 40, 0)}},
       P(-600, 560, 0),
       P(-570, 40, 0)},
  };
  for (const Case& c : cases) {
    CRadiatorSymbolDrawer drawer = Drawer(600, 1000, 100, c.code);
    drawer.drawValve = c.valve;
    std::string name;
    // The valve is part of the name, so ABU with and without a valve become two definitions and
    // the later case does not read the geometry of the earlier one.
    drawer.GetBlockName(name);
    ASSERT_EQ(drawer.BuildBlock(name), 1) << c.code;
    const Drawn drawn = Block(name);
    // Has to stop the test on a mismatch, because the loop below indexes both lists by the
    // expected count.
    ASSERT_EQ(drawn.lines.size(), c.lines.size()) << c.code;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_TRUE(drawn.lines[i].first.isEqualTo(c.lines[i].first)) << c.code << " line " << i;
      EXPECT_TRUE(drawn.lines[i].second.isEqualTo(c.lines[i].second)) << c.code << " line " << i;
    }
    // With a valve and no line after it, as in AGU, the supply marker sits at the far end of the
    // valve: -500 - 40 = -540.
    EXPECT_TRUE(drawn.markers.at("VL_____K").isEqualTo(c.supply)) << c.code;
    EXPECT_TRUE(drawn.markers.at("RL_____K").isEqualTo(c.ret)) << c.code;
    // The valve flag doubles as the expected number of block references in the definition: one
    // with a valve, none without.
    EXPECT_EQ(drawn.fittings, c.valve) << c.code;
  }
}

TEST_F(RadiatorSymbols, MarkersAreInvisiblePresetAndOnLayerZero) {
  CRadiatorSymbolDrawer drawer = Drawer(600, 1000, 100, "ABU");
  drawer.fill = 1;
  std::string name;
  drawer.GetBlockName(name);
  ASSERT_EQ(drawer.BuildBlock(name), 1);
  cad::ObjectId id;
  cad::ObjectPointer<cad::SymbolTable> blocks(db_->blockTableId(), cad::OpenMode::kForRead);
  ASSERT_EQ(blocks->getAt(name, id), cad::eOk);
  cad::ObjectPointer<cad::BlockTableRecord> block(id, cad::OpenMode::kForRead);
  int solids = 0;
  for (cad::ObjectId part : block->entityIds()) {
    cad::ObjectPointer<cad::Entity> entity(part, cad::OpenMode::kForRead);
    // By CAD convention, entities on layer 0 inside a block take on the layer of the reference
    // that inserts it. A part on any other layer would not follow the symbol.
    EXPECT_EQ(entity->layer(), "0");
    if (auto* def = dynamic_cast<cad::AttributeDefinition*>(entity.get())) {
      // 9 is the sum of the flag bits 1 for invisible and 8 for preset, so the markers neither
      // show nor prompt for a value on insertion.
      EXPECT_EQ(def->attributeFlags(), 9);
      EXPECT_DOUBLE_EQ(def->height(), 1.0);
    }
    if (dynamic_cast<cad::Solid*>(entity.get())) {
      ++solids;
      // The test sets fill but no colour, so 7 is the default the drawer starts with.
      EXPECT_EQ(entity->colorIndex(), 7);
    }
  }
  EXPECT_EQ(solids, 1);
}

TEST_F(RadiatorSymbols, EqualDataShareOneDefinitionAndBadCodesDrawNothing) {
  vars_->putInt("HK_EQUALSIZE", 1, kVarsDrawing);
  cad::ObjectId first, second;
  // Both radiators have the same data and differ only in their position. The second insert has to
  // find the definition of the first by its name instead of building another.
  Drawer(300, 2000, 100, "ABU").InsertSymbol(first, cad::Point3d(0, 0, 0), 0, "");
  Drawer(300, 2000, 100, "ABU").InsertSymbol(second, cad::Point3d(5000, 0, 0), 0, "");
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  EXPECT_EQ(BlockName(first), "V_HK_0700_1000_100_ABU");
  EXPECT_EQ(BlockName(second), BlockName(first));
  EXPECT_EQ(RadiatorBlockCount(), 1);
  // Drawn 700 × 1000 whatever its size.
  EXPECT_TRUE(Block("V_HK_0700_1000_100_ABU").markers.at("RL_____K").isEqualTo(cad::Point3d(-570, 40, 0)));
  vars_->putInt("HK_EQUALSIZE", 0, kVarsDrawing);

  // A two-letter code is drawn as its bottom form under its own name; the reference stores the completed
  // code.
  CRadiatorSymbolDrawer ab = Drawer(600, 1000, 100, "AB");
  cad::ObjectId completed;
  ab.InsertSymbol(completed, cad::Point3d(), 0, "");
  // The name keeps the two letters as given, although the geometry matches ABU: the supply marker
  // lies at -500 - 100 = -600. Only the record stored with the reference gets the completed code.
  EXPECT_EQ(BlockName(completed), "V_HK_0600_1000_100_AB");
  EXPECT_TRUE(Block("V_HK_0600_1000_100_AB").markers.at("VL_____K").isEqualTo(cad::Point3d(-600, 560, 0)));
  cad::ObjectPointer<cad::Entity> reference(completed, cad::OpenMode::kForRead);
  RadiatorRecord stored;
  ASSERT_TRUE(ReadRadiatorRecord(reference->xData().get(), stored));
  EXPECT_EQ(schemerecord::text(stored.connection), "ABU");
  reference.close();

  // Both counts are taken first because the drawing already holds the symbols from above.
  // Comparing them afterwards shows that a rejected code leaves neither a reference nor a
  // half-built definition behind.
  const int before = ModelSpaceCount();
  const int blocksBefore = RadiatorBlockCount();
  for (const char* code : {"XBU", "AXU", "AQO"}) {
    cad::ObjectId none;
    Drawer(600, 1000, 100, code).InsertSymbol(none, cad::Point3d(), 0, "");
    EXPECT_TRUE(none.isNull()) << code;
  }
  EXPECT_EQ(ModelSpaceCount(), before);
  EXPECT_EQ(RadiatorBlockCount(), blocksBefore);
}

TEST_F(RadiatorSymbols, PlanAndBodyKindsBuildNoBlock) {
  // Size and code are the ones that draw correctly with kind 1, so the kind alone decides that the
  // id stays null.
  for (int kind : {0, 2, 5}) {
    CRadiatorSymbolDrawer drawer = Drawer(600, 1000, 100, "ABU");
    drawer.kind = kind;
    cad::ObjectId id;
    drawer.InsertSymbol(id, cad::Point3d(), 0, "");
    EXPECT_TRUE(id.isNull()) << kind;
  }
  EXPECT_EQ(ModelSpaceCount(), 0);
}

TEST_F(RadiatorSymbols, AMissingFittingFileLeavesTheStubWithoutFitting) {
  std::string missing = "KeinVentil";
  // The setting names a fitting for which there is no file. It must be set before BuildBlock,
  // which then still reports success but cannot place the valve.
  vars_->addString("HK_VALVE_BLOCK", &missing, kVarsConfig);
  CRadiatorSymbolDrawer drawer = Drawer(600, 1000, 100, "ABU");
  drawer.drawValve = 1;
  std::string name;
  drawer.GetBlockName(name);
  ASSERT_EQ(drawer.BuildBlock(name), 1);
  const Drawn drawn = Block(name);
  EXPECT_EQ(drawn.fittings, 0);
  ASSERT_EQ(drawn.lines.size(), 2u);
  // The line starts at the radiator edge, x = -500. With a valve in place it would start at -540,
  // so no gap is left for the missing fitting.
  EXPECT_TRUE(drawn.lines[0].first.isEqualTo(cad::Point3d(-500, 560, 0)));
  EXPECT_TRUE(drawn.lines[0].second.isEqualTo(cad::Point3d(-600, 560, 0)));
}

}  // namespace
