// Connection geometry of exploded symbols, reducers between pipe sections and opposite branches moved
// off the riser.
#include "DrawingFiles.h"
#include "LineSeg.h"
#include "ModulePaths.h"
#include "SchemeConnector.h"
#include "SchemeDrawingFixture.h"
#include "SymbolConnectionGeometry.h"
#include "modelcore/FrameworkManager.h"
#include "sketchport/Sketchport.h"

namespace {

// Builds small block definitions in a test drawing, inserts them and checks the points, ids and
// lines that the connection code derives. Module paths and the connector are shared by the whole
// process, so each test saves or resets them and puts them back.
class GeometryTest : public schemetest::SchemeDrawingTest {
 protected:
  void SetUp() override {
    SchemeDrawingTest::SetUp();
    // Copied before initFromPath overwrites the shared paths in place.
    savedPaths_ = getModulePaths();
    getModulePaths().initFromPath(SCHEMECAD_MODULE);
    SchemeConnector::Instance()->Reset();
  }
  void TearDown() override {
    SchemeConnector::Instance()->Reset();
    getModulePaths() = savedPaths_;
    SchemeDrawingTest::TearDown();
  }
  // The net type indexes both the folder list and the letters SHG, so it must be 0, 1 or 2; 1
  // gives Heizung and H. The draw context keeps a pointer to the fixture's scheme, not a copy.
  void UseScheme(int netType) {
    MakeScheme(netType, {3000}, 1);
    DrawContext& ctx = drawContext();
    ctx.scheme = &scheme;
    static const char* const folders[] = {"Sanitaer", "Heizung", "Gas"};
    ctx.symbolFolder = getModulePaths().supportFolder + "Symbol Toolbars/" + folders[netType] + "/Symbols/";
    ctx.tradeKey = std::string(1, "SHG"[netType]);
  }
  std::unique_ptr<cad::Entity> PointDef(const std::string& tag, cad::Point3d at) {
    auto def = std::make_unique<cad::AttributeDefinition>();
    def->setTag(tag);
    def->setPosition(at);
    def->setAttributeFlags(1);
    return def;
  }
  // A reference of the block inside another block's definition, with its attributes.
  void Nest(cad::ObjectId outer, cad::ObjectId inner, cad::Point3d at) {
    cad::ObjectId id;
    {
      cad::ObjectPointer<cad::BlockTableRecord> record(outer, cad::OpenMode::kForWrite);
      record->appendAcDbEntity(id, std::make_unique<cad::BlockReference>(at, inner));
    }
    // Called after the inner scope has closed the block record that was open for writing.
    AttributeEinfuegen(id);
  }
  cad::ObjectId Insert(cad::ObjectId block, cad::Point3d at) {
    cad::ObjectId ref;
    // Inserted without rotation and at scale 1, so a point in the drawing is simply the insertion
    // point plus the point in the block.
    insertBlockReference(ref, block, {}, {at.x, at.y, at.z}, 0, {1, 1, 1}, {0, 0, 1}, "*Model_Space",
                         nullptr);
    return ref;
  }
  int CountInModelSpace(const std::function<bool(const cad::Entity&)>& test) {
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    int count = 0;
    for (cad::ObjectId id : space->entityIds()) {
      cad::ObjectPointer<cad::Entity> e(id, cad::OpenMode::kForRead);
      count += e && test(*e.get());
    }
    return count;
  }
  cad::ObjectId Line(cad::Point3d a, cad::Point3d b) {
    return AddToModelSpace(std::make_unique<cad::Line>(a, b));
  }

  mvkModulePaths savedPaths_;
};

TEST_F(GeometryTest, AGasMeterTakesItsPointsFromItsDefinitions) {
  std::vector<std::unique_ptr<cad::Entity>> parts;
  parts.push_back(PointDef("P1", {0, 0, 0}));
  parts.push_back(PointDef("P2", {100, 0, 0}));
  parts.push_back(std::make_unique<cad::Line>(cad::Point3d(0, 0, 0), cad::Point3d(100, 0, 0)));
  const cad::ObjectId meter = Insert(AddBlock("G_METER", std::move(parts)), {10, 20, 0});
  SymbolConnections record;
  cad::ObjectId nested;
  // P1 at (0,0) and P2 at (100,0) move by the insertion point (10,20) to (10,20) and (110,20).
  // Only the line remains in the record; the definitions set free by exploding have to be gone
  // from model space.
  ExplodeGasMeter(meter, record, nested);
  EXPECT_EQ(record.MeterPoints[0], cad::Point3d(10, 20, 0));
  EXPECT_EQ(record.MeterPoints[1], cad::Point3d(110, 20, 0));
  EXPECT_EQ(record.Ids.size(), 1u);
  EXPECT_EQ(CountInModelSpace(
                [](const cad::Entity& e) { return dynamic_cast<const cad::AttributeDefinition*>(&e); }),
            0);
}

TEST_F(GeometryTest, AGasMeterWithoutDefinitionsTakesItsPointsFromItsParts) {
  std::vector<std::unique_ptr<cad::Entity>> counterParts, valveParts;
  counterParts.push_back(PointDef("P1", {0, 0, 0}));
  counterParts.push_back(PointDef("P2", {50, 0, 0}));
  valveParts.push_back(PointDef("P1", {0, 0, 0}));
  const cad::ObjectId counter = AddBlock("G_GZE", std::move(counterParts));
  const cad::ObjectId valve = AddBlock("G_AH", std::move(valveParts));
  // The meter block is created empty and filled by Nest afterwards, so it has no P1 or P2 of its
  // own.
  const cad::ObjectId meterBlock = AddBlock("G_METER", {});
  Nest(meterBlock, counter, {0, 0, 0});
  Nest(meterBlock, valve, {-30, 5, 0});
  const cad::ObjectId meter = Insert(meterBlock, {1000, 0, 0});
  SymbolConnections record;
  cad::ObjectId nested;
  ExplodeGasMeter(meter, record, nested);
  // Both parts offer a P1, and the valve's wins over the counter's: 1000 - 30 = 970 at height 5.
  // P2 exists only in the counter, at 1000 + 50. The counter is also the part returned as nested.
  EXPECT_EQ(record.MeterPoints[0], cad::Point3d(970, 5, 0));
  EXPECT_EQ(record.MeterPoints[1], cad::Point3d(1050, 0, 0));
  cad::ObjectPointer<cad::BlockReference> part(nested, cad::OpenMode::kForRead);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->blockName(), "G_GZE");
  EXPECT_NE(nested, meter);
}

TEST_F(GeometryTest, AHouseEntryTakesItsPointFromP2AndKeepsTheFirstNestedEntry) {
  std::vector<std::unique_ptr<cad::Entity>> parts;
  parts.push_back(PointDef("P1", {0, 0, 0}));
  parts.push_back(PointDef("P2", {0, 80, 0}));
  const cad::ObjectId block = AddBlock("G_ENTRY", std::move(parts));
  Nest(block, AddBlock("G_HAE", {}), {0, 40, 0});
  for (bool preset : {false, true}) {
    SymbolConnections record;
    // Any id that is not null will do here; the call must leave it alone and fill in the nested
    // reference only when it starts out null.
    cad::ObjectId nested = preset ? block : cad::ObjectId();
    ExplodeGasHouseEntry(Insert(block, {5, 0, 0}), record, nested);
    EXPECT_EQ(record.HouseEntry, cad::Point3d(5, 80, 0));
    EXPECT_EQ(record.Ids.size(), 1u);
    if (preset) {
      EXPECT_EQ(nested, block);
    } else {
      cad::ObjectPointer<cad::BlockReference> ref(nested, cad::OpenMode::kForRead);
      ASSERT_TRUE(ref);
      EXPECT_EQ(ref->blockName(), "G_HAE");
    }
  }
}

TEST_F(GeometryTest, ConnectionStubsAtTheSymbolsEdgesGiveItsPoints) {
  UseScheme(0);
  // The layer of a stub decides which connection it belongs to: cold water fills point 0, hot
  // water point 1.
  const cad::ObjectId cold = FrameworkHelpers::GetLayerId("S", "ZEICHNEN", "TWK", true);
  const cad::ObjectId hot = FrameworkHelpers::GetLayerId("S", "ZEICHNEN", "TWW", true);
  ASSERT_FALSE(cold.isNull());
  const auto line = [](cad::Point3d a, cad::Point3d b, cad::ObjectId layer) {
    auto l = std::make_unique<cad::Line>(a, b);
    l->setLayer(layer);
    return l;
  };
  std::vector<std::unique_ptr<cad::Entity>> tapParts;
  tapParts.push_back(PointDef("KW1", {0, 0, 0}));
  const cad::ObjectId tap = AddBlock("TAP", std::move(tapParts));
  std::vector<std::unique_ptr<cad::Entity>> parts;
  parts.push_back(line({0, -10, 0}, {40, 10, 0}, {}));
  parts.push_back(line({40, 0, 0}, {60, 0, 0}, cold));    // at the right edge
  parts.push_back(line({-20, 5, 0}, {0, 5, 0}, hot));     // at the left edge
  parts.push_back(line({10, -10, 0}, {10, 10, 0}, hot));  // upright: not a stub of a lying symbol
  const cad::ObjectId block = AddBlock("HEATER", std::move(parts));
  Nest(block, tap, {20, 0, 0});
  const cad::ObjectId symbol = Insert(block, {100, 100, 0});
  SymbolConnections record;
  cad::ObjectId attribute;
  ReadSymbolConnections(symbol, record, attribute);
  // Four lines and the nested tap; the tap itself is kept as a reference and its attribute is
  // handed back separately.
  EXPECT_EQ(record.Ids.size(), 5u);
  EXPECT_TRUE(record.HasPoint[0] && record.HasPoint[1]);
  EXPECT_FALSE(record.HasPoint[2]);
  // The outer end of each stub counts, moved by the insertion point: 100 + 60 = 160 on the right,
  // 100 - 20 = 80 on the left. The upright hot line at x = 10 would give another point if it were
  // taken for a stub.
  EXPECT_EQ(record.Points[0], cad::Point3d(160, 100, 0));
  EXPECT_EQ(record.Points[1], cad::Point3d(80, 105, 0));
  cad::ObjectPointer<cad::Attribute> nested(attribute, cad::OpenMode::kForRead);
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->tag(), "KW1");
  SymbolConnections none;
  // A null symbol leaves the record empty.
  ReadSymbolConnections(cad::ObjectId(), none, attribute);
  EXPECT_TRUE(none.Ids.empty());
}

TEST_F(GeometryTest, ReducersSitWhereThePipeChanges) {
  // Section A ends at x = 200, where B begins. Equal dimensions need no reducer. In a B of 80 it
  // sits in the middle, 200 + 40 = 240; in a B of 300 it sits 50 past the junction, at 250.
  struct Case {
    int netType;
    int dimB;
    double lengthB;
    const char* block;
    cad::Point3d at;
  } cases[] = {
      {0, 15, 80, nullptr, {}},
      {0, 20, 80, "H_426", {240, 0, 0}},
      {1, 20, 80, "H_426", {240, 0, 0}},
      {2, 20, 300, "G_NWW", {250, 0, 0}},
  };
  for (const Case& c : cases) {
    UseScheme(c.netType);
    const cad::ObjectId a = Line({0, 0, 0}, {200, 0, 0});
    const cad::ObjectId b = Line({200, 0, 0}, {200 + c.lengthB, 0, 0});
    const int medium = c.netType == 2 ? 8192 : 8;
    SchemaData::tSection sa, sb;
    sa.LineId = a, sb.LineId = b;
    // Both sections carry the same medium, so the dimension is the only difference that can call
    // for a reducer.
    sa.Medium = sb.Medium = medium;
    sa.Dim[0] = 15, sb.Dim[0] = c.dimB;
    drawContext().sections = {sa, sb};
    cad::ObjectId reducer;
    // The id comes back both as the result and through the first argument, and is null in both if
    // no reducer was placed.
    EXPECT_EQ(InsertReducer(reducer, a, b), reducer);
    if (!c.block) {
      EXPECT_TRUE(reducer.isNull());
      continue;
    }
    cad::ObjectPointer<cad::BlockReference> ref(reducer, cad::OpenMode::kForRead);
    ASSERT_TRUE(ref) << c.block;
    EXPECT_EQ(ref->blockName(), c.block);
    EXPECT_TRUE(ref->position().isEqualTo(c.at)) << c.block;
    EXPECT_DOUBLE_EQ(ref->scaleFactors().x, 12.5);
  }
  // The reducer at B's start: B keeps the part beyond it.
  CLineSeg b;
  // The context still holds the sections of the last case. Its reducer at 250 with scale 12.5
  // pushes the start of B to 262.5, while the end stays at 200 + 300 = 500.
  b.ReadFromLine(drawContext().sections[1].LineId);
  EXPECT_TRUE(b.GetPoint(0).isEqualTo({262.5, 0, 0}));
  EXPECT_EQ(b.GetPoint(1), cad::Point3d(500, 0, 0));
}

TEST_F(GeometryTest, OppositeBranchesAtOneHeightAreMovedOffTheRiser) {
  // Branches count as opposite when their heights differ by 0.05 but no longer at 0.2. Mode 0
  // moves both starts 70 away from the riser, mode 1 only the right one, and mode 2 changes
  // nothing. Where something moves, two new lines restore the connection.
  struct Case {
    int mode;
    double gap;
    int lines;
    double leftX, rightX;
    // Defaults for a riser that runs well past the branches and so keeps its top; only the last
    // case sets other values, where the top moves from 100 to 170.
    double riserTop = 500, topAfter = 500;
  } cases[] = {
      {0, 0.05, 2, 70, 70},
      {1, 0.05, 2, 0, 70},
      {0, 0.2, 0, 0, 0},
      {2, 0.0, 0, 0, 0},
      // The top storey's riser ends at the branches: it reaches on to the bridge 70 above.
      {0, 0.0, 2, 70, 70, 100, 170},
  };
  for (const Case& c : cases) {
    UseScheme(0);
    scheme.Settings.StrangConnMode = c.mode;
    LinkRiserCells();
    drawContext().drawnRisers = {0};
    const cad::ObjectId riser = Line({0, -500, 0}, {0, c.riserTop, 0});
    SchemaData::tMediumLine& slot = scheme.GetStrangData(0).MediumLines[0];
    slot.Medium = 8;
    slot.LineId = riser;
    SchemaData::tStrang& cell = scheme.GetStrang(0, 0);
    // Both branches are drawn from the riser outwards, so point 0 is the end at the riser and the
    // one that may move.
    const cad::ObjectId left = Line({0, 100, 0}, {-300, 100, 0});
    const cad::ObjectId right = Line({0, 100 + c.gap, 0}, {300, 100 + c.gap, 0});
    cell.GetSide(SchemaData::kLeft).Groups[0].BranchLineId = left;
    cell.GetSide(SchemaData::kRight).Groups[0].BranchLineId = right;
    // Counted after riser and branches are drawn, so the difference covers just what the call
    // adds.
    const int before = ModelSpaceCount();
    OffsetDoubleBranchJunctions();
    EXPECT_EQ(ModelSpaceCount() - before, c.lines) << c.mode << " " << c.gap;
    CLineSeg l, r;
    l.ReadFromLine(left);
    r.ReadFromLine(right);
    EXPECT_DOUBLE_EQ(l.GetPoint(0).x, c.leftX) << c.mode;
    EXPECT_DOUBLE_EQ(r.GetPoint(0).x, c.rightX) << c.mode;
    CLineSeg riserLine;
    riserLine.ReadFromLine(riser);
    EXPECT_DOUBLE_EQ(riserLine.GetPoint(1).y, c.topAfter) << c.mode;
  }
}

}  // namespace
