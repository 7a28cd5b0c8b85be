/*
 * Draws single heating symbols into a test drawing and reads the result back from the database:
 * block names, positions, scales, attribute tags and extended data. Each case builds a one-storey
 * scheme through the fixture, sets the symbol's insertion point, calls one drawing routine and
 * then follows the block reference or connection record which that routine leaves behind. The
 * scheme, the drawing context and the drawing variables are shared state, so the scheme has to be
 * made and the context set before a routine runs. The last two tests check the registered routines
 * and the tags written on section lines.
 */
#include "FHManifoldRecord.h"
#include "HeatingDrawing.h"
#include "HeatingDrawingFixture.h"
#include "HeatingSymbols.h"
#include "LineSeg.h"
#include "RadiatorXData.h"
#include "StrangSchema.h"
#include "SymbolFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>

using namespace SchemaData;

namespace {

class HeatingSymbols : public schemetest::HeatingDrawingTest {
 protected:
  // One storey of three risers; the plant on riser 0 with three circuit groups, a tank when asked.
  tSymbol& Plant(bool manifold, bool tank) {
    // The generators' tool-bar entries explode them onto the trade's layers.
    EXPECT_TRUE(GetSymbolFiles().LoadFile(getModulePaths().supportFolder +
                                          "Symbol Toolbars/Heizung/Generator_H.inf"));
    MakeScheme(1, {3000}, 3);
    // The three differing temperature pairs are what sets the manifold cases apart. Without them
    // the tests expect no widened extents and a generator that keeps its pump.
    if (manifold) {
      Temps(0, 70, 50);
      Temps(1, 60, 40);
      Temps(2, 55, 45);
    }
    if (tank) Put(0, 0, kRight, "X_TE_SIB_V", Symbol::kHotWaterTank);
    Put(0, 0, kLeft, "X_KESSEL_GAS", Symbol::kBoiler);
    Context({0, 1, 2});
    std::string message;
    tSymbolPos position;
    // EXPECT is used because gtest's ASSERT macros need a function returning void, and this one
    // returns the boiler. The message is printed when the plant check refuses the scheme.
    EXPECT_EQ(Check(message, position), 1) << message;
    tSymbol& boiler = *scheme.GetStrang(0, 0).GetSide(kLeft).GetSymbolOfTypePtr(Symbol::kBoiler);
    // The x of 1000 is subtracted again in the extents test, which compares extents relative to
    // the insertion point.
    boiler.Drawing.InsertPoint = cad::Point3d(1000, 500, 0);
    return boiler;
  }
  // The symbol goes alone into storey 0 of a single riser. Its insertion height of 200 is the base
  // from which the radiator test measures.
  tSymbol& Single(const std::string& name, int type, int side = kLeft) {
    MakeScheme(1, {3000}, 1);
    tSymbol& symbol = Put(0, 0, side, name, type);
    Context({0});
    symbol.Drawing.InsertPoint = cad::Point3d(100, 200, 0);
    return symbol;
  }
  int Count(const std::vector<cad::ObjectId>& ids, const std::string& block) {
    int n = 0;
    for (cad::ObjectId id : ids) n += BlockName(id) == block;
    return n;
  }
  // An unreadable line gives -1, which no real distance can be, so it stays distinct from a line
  // of length zero.
  double Length(cad::ObjectId line) {
    CLineSeg seg;
    return seg.ReadFromLine(line) ? seg.GetPoint(0).distanceTo(seg.GetPoint(1)) : -1;
  }
};

TEST_F(HeatingSymbols, AFloorHeatingManifoldComesFromItsFileWithItsRecord) {
  tSymbol& symbol = Single("FHManifold", Symbol::kFHManifold);
  FHManifoldRecord record;
  record.circuits = 8;
  record.dataFlag = 1;
  record.heatOutput = 4200;
  const std::vector<uint8_t> bytes = record.ToBytes();
  symbol.Extra.assign(bytes.begin(), bytes.end());
  InsertFloorHeatingManifold(symbol, tSymbolPos(0, 0, kLeft, 0));
  ASSERT_FALSE(symbol.Drawing.BlockRefId.isNull());
  // The circuit count picks the block, written with two digits: 8 circuits end the name in 08.
  EXPECT_EQ(BlockName(symbol.Drawing.BlockRefId), "FBHVVL08");
  const std::vector<cad::ResItem> items = XData(symbol.Drawing.BlockRefId);
  const std::vector<std::pair<int, std::string>> head{
      {1001, "MARVEK"}, {1002, "{"}, {1000, ""}, {1000, "Standard Bauteile"},
      {1000, "LSE"},    {1002, "}"}, {1005, ""}};
  // The head takes items 0 to 6, item 7 is an integer and the record's bytes start at item 8. More
  // than 8 items are therefore needed before the accesses below are valid.
  ASSERT_GT(items.size(), head.size() + 1);
  for (size_t i = 0; i < head.size(); ++i) {
    EXPECT_EQ(items[i].restype, head[i].first);
    EXPECT_EQ(std::get<std::string>(items[i].value), head[i].second);
  }
  EXPECT_EQ(items[7].restype, 1070);
  std::vector<uint8_t> joined;
  // Extended data holds binary values in chunks of limited size, so the record is put together
  // again from however many chunks follow and compared as a whole.
  for (size_t i = 8; i < items.size(); ++i) {
    const auto& chunk = std::get<cad::Bytes>(items[i].value);
    joined.insert(joined.end(), chunk.begin(), chunk.end());
  }
  EXPECT_EQ(joined, bytes);

  // Without a record, or without a file for the count, nothing is drawn.
  tSymbol bare;
  bare.Drawing.InsertPoint = cad::Point3d();
  InsertFloorHeatingManifold(bare, tSymbolPos(0, 0, kLeft, 1));
  EXPECT_TRUE(bare.Drawing.BlockRefId.isNull());
  // The other fields stay as they were in the successful insertion, so the count of 40 is what has
  // to stop the drawing.
  record.circuits = 40;
  const std::vector<uint8_t> many = record.ToBytes();
  bare.Extra.assign(many.begin(), many.end());
  InsertFloorHeatingManifold(bare, tSymbolPos(0, 0, kLeft, 1));
  EXPECT_TRUE(bare.Drawing.BlockRefId.isNull());
}

TEST_F(HeatingSymbols, AGeneratorReservesTheMainManifoldsRoom) {
  struct Case {
    bool manifold, tank;
    double widened;  // in u, towards +x
  } cases[] = {{true, true, 3300}, {true, false, 2500}, {false, false, 0}};
  for (const Case& c : cases) {
    tSymbol& boiler = Plant(c.manifold, c.tank);
    InsertHeatGenerator(boiler, tSymbolPos(0, 0, kLeft, boiler.Slot));
    const SymbolConnections& record = GetHeaterConn(boiler);
    ASSERT_FALSE(record.Ids.empty());
    cad::Extents3d drawn;
    GetEntitiesExtents(record.Ids, drawn);
    // The drawn right edge is made relative to the insertion point, and what ExtMax has beyond it
    // is the reserved room. With three circuit groups that is 2500 u, and a tank brings it to 3300
    // u, 800 u more. The left edge must stay exactly where the parts end.
    EXPECT_NEAR(boiler.Drawing.ExtMax.x - (drawn.maxPoint().x - 1000), c.widened * drawContext().u, 1e-6)
        << c.manifold << c.tank;
    EXPECT_NEAR(boiler.Drawing.ExtMin.x, drawn.minPoint().x - 1000, 1e-6);
  }
}

TEST_F(HeatingSymbols, AGeneratorBeforeAMainManifoldLosesItsPump) {
  for (bool manifold : {true, false}) {
    tSymbol& boiler = Plant(manifold, false);
    InsertHeatGenerator(boiler, tSymbolPos(0, 0, kLeft, boiler.Slot));
    const SymbolConnections& record = GetHeaterConn(boiler);
    EXPECT_EQ(Count(record.Ids, "H_PUMPE"), manifold ? 0 : 1);
    ASSERT_TRUE(record.HasPoint[3] && record.HasPoint[4]);
    // The supply and return stubs, each led on 200 u, are equally long once the pump's pieces are one.
    if (manifold) {
      EXPECT_NEAR(Length(record.Lines[3]), Length(record.Lines[4]), 1e-9);
    }
    CLineSeg supply;
    ASSERT_TRUE(supply.ReadFromLine(record.Lines[3]));
    // Either end of the line may be the connection point, as the order of a line's end points is
    // not fixed.
    EXPECT_TRUE(supply.GetPoint(0).isEqualTo(record.Points[3]) ||
                supply.GetPoint(1).isEqualTo(record.Points[3]));
    EXPECT_TRUE(Refs("X_KESSEL_GAS").empty()) << "the reference gave way to its parts";
  }
}

TEST_F(HeatingSymbols, PlacedBlocksTurnScaleAndRenameTheirPoints) {
  {
    tSymbol& piece = Single("H_11", Symbol::kType37);
    for (int pipes : {0, 1}) {
      scheme.GetStrang(0, 0).PipesPos = pipes;
      InsertSymbolRotated(piece, tSymbolPos(0, 0, kLeft, 0));
      cad::ObjectPointer<cad::BlockReference> ref(piece.Drawing.BlockRefId, cad::OpenMode::kForRead);
      ASSERT_TRUE(ref);
      // The turn follows the pipe position: 0 gives +90 degrees, 1 gives -90 degrees.
      EXPECT_NEAR(ref->rotation(), (pipes == 0 ? 1 : -1) * std::numbers::pi / 2, 1e-12);
      // After a quarter turn the block's y axis runs horizontally, across the riser's pipes. The y
      // scale is therefore multiplied by the return pipe's offset, divided by u to turn drawing
      // units into a plain factor.
      const double span = GetRiserPipeOffset(0, RL) / drawContext().u;
      EXPECT_NEAR(ref->scaleFactors().y, GetSymbolScale(piece, -1).y * span, 1e-12);
    }
  }
  {
    tSymbol& convector = Single("H_1105", Symbol::kType32);
    InsertConsumerWithPoints(convector, tSymbolPos(0, 0, kLeft, 0));
    cad::ObjectPointer<cad::BlockReference> ref(convector.Drawing.BlockRefId, cad::OpenMode::kForRead);
    ASSERT_TRUE(ref);
    std::vector<std::string> tags;
    for (cad::ObjectId id : ref->attributeIds())
      tags.push_back(cad::ObjectPointer<cad::Attribute>(id, cad::OpenMode::kForRead)->tag());
    // Comparing the whole vector fixes the order as well as the names, and rules out further
    // attributes.
    EXPECT_EQ(tags, (std::vector<std::string>{"RL", "VL"}));
  }
  {
    tSymbol& exchanger = Single("H_WTe", Symbol::kType33, kLeft);
    InsertSideSymbol(exchanger, tSymbolPos(0, 0, kLeft, 0));
    cad::ObjectPointer<cad::BlockReference> ref(exchanger.Drawing.BlockRefId, cad::OpenMode::kForRead);
    ASSERT_TRUE(ref);
    // A negative x scale mirrors the block about its own y axis.
    EXPECT_LT(ref->scaleFactors().x, 0) << "drawn as on the other side";
  }
}

TEST_F(HeatingSymbols, ARadiatorIsRaisedByTheFloorDistanceAndCarriesItsLinks) {
  const std::string app = "STLHEIZUNG_TEST";
  vars_->addString("MMDCATALOGS_STLHEIZUNG", &app, kVarsDrawing);
  struct Case {
    bool floorSet;
    int pin;
  } cases[] = {{false, 0}, {true, 4711}};
  // The case without a floor distance has to come first, because the variable set for the second
  // case is not removed again within the loop.
  for (const Case& c : cases) {
    if (c.floorSet) {
      const double floor = 150;
      vars_->addDouble("HK_BODENABSTAND", &floor, kVarsDrawing);
    }
    tSymbol& radiator = Single("Radiator", Symbol::kRadiator);
    RadiatorRecord record;
    record.height = 600;
    record.length = 1000;
    record.depth = 100;
    schemerecord::setText(record.connection, "ABU");
    const std::vector<uint8_t> bytes = record.ToBytes();
    // The copy takes the record's full length without a check, so the symbol's radiator buffer
    // must be at least that large.
    std::copy(bytes.begin(), bytes.end(), radiator.RadiatorBytes());
    radiator.Pin = c.pin;
    radiator.ConnSetName = "Set.A.Flex#x";
    InsertRadiator(radiator, tSymbolPos(0, 0, kLeft, 0));
    ASSERT_FALSE(radiator.Drawing.BlockRefId.isNull());
    const double u = drawContext().u;
    // The floor distance counts in u: a value of 150 lifts the block by 150 u above the insertion
    // height of 200.
    EXPECT_NEAR(Position(radiator.Drawing.BlockRefId).y, 200 + (c.floorSet ? 150 * u : 0), 1e-9);
    int pin = 0;
    // A pin of 0 means no link, and then no variable may be attached to the block at all; getInt
    // reports whether one was found.
    EXPECT_EQ(vars_->getInt("BQTECH_EH2D_PIN", &pin, kVarsObject, radiator.Drawing.BlockRefId), c.pin != 0);
    if (c.pin) {
      EXPECT_EQ(pin, c.pin);
    }
    cad::ObjectPointer<cad::Entity> drawn(radiator.Drawing.BlockRefId, cad::OpenMode::kForRead);
    RadiatorRecord back;
    std::string set;
    // Reading the record back from the drawn entity shows that the connection set's name travels
    // with the block, including its dots and the # sign.
    ASSERT_TRUE(ReadRadiatorXData(drawn->xData().get(), back, set));
    EXPECT_EQ(set, "Set.A.Flex#x");
  }
}

TEST_F(HeatingSymbols, ProgramRoutinesAreRegisteredWithTheHeatingDrawing) {
  const SchemeDrawSteps& steps = schemeDrawSteps();
  for (int type : {Symbol::kBoiler, Symbol::kRadiator, Symbol::kType32, Symbol::kType33, Symbol::kFHManifold,
                   Symbol::kType37, Symbol::kType50}) {
    const auto it = steps.symbolRoutines.find(type);
    // A registered key is not enough; the routine stored under it must be callable too.
    EXPECT_TRUE(it != steps.symbolRoutines.end() && it->second) << type;
  }
  EXPECT_TRUE(steps.radiatorBlockName && steps.drawRadiator);
  const SchemeNetEntry* entry = GetSchemeNetEntry(1);
  ASSERT_TRUE(entry);
  EXPECT_TRUE(entry->highlightSection && entry->fillLabel && entry->drawMain);
}

TEST_F(HeatingSymbols, SectionTagsKeepTheLineHeaderAndMarkTheFirstLine) {
  MakeScheme(1, {3000}, 1);
  Context({0});
  std::vector<cad::ObjectId> lines;
  for (double length : {2.5, 0.0}) {
    lines.push_back(AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(), cad::Point3d(1, 0, 0))));
    // The length is written before the tag, so the test can tell whether WriteBlockTag keeps data
    // already on the line. The second line's length of 0 covers the case without a header.
    WriteSectionValueXData(length, lines.back());
  }
  WriteBlockTag({lines, "17", false, 25, 3});
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<cad::ResItem> items = XData(lines[i]);
    ASSERT_GE(items.size(), 9u);
    EXPECT_EQ(std::get<std::string>(items[3].value), "17");
    EXPECT_EQ(std::get<int16_t>(items[7].value), 25);
    EXPECT_EQ(items[8].restype, 1071);
    // Nine items are common to both lines; a tenth, the binary header, exists only where a length
    // was stored.
    const bool hasChunk = items.size() == 10;
    if (i == 0) {
      ASSERT_TRUE(hasChunk);
      const auto& block = std::get<cad::Bytes>(items[9].value);
      ASSERT_EQ(block.size(), 70u);
      float length = 0;
      std::memcpy(&length, block.data(), sizeof length);
      EXPECT_FLOAT_EQ(length, 2.5f);
      uint32_t marker = 0;
      // The marker sits at byte 34, which is not a multiple of four, so it is copied out instead
      // of being read through a cast pointer. The tag's last argument, 3, is found shifted up by 8
      // bits: 3 << 8 is 768, combined with the marker constant.
      std::memcpy(&marker, block.data() + 34, sizeof marker);
      EXPECT_EQ(marker, kBlockTagMarker | (3u << 8));
    } else {
      EXPECT_FALSE(hasChunk) << "a line without length gets no header";
    }
  }
}

}  // namespace
