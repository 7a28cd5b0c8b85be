/*
 * Draws house connections and water heaters into a drawing database and checks the entities,
 * extents and extended data that result, then does the same for the passes that tidy the
 * distribution lines. A test builds a scheme, puts symbols on it and goes in by one of three ways:
 * the routine registered for a symbol type, the whole DrawRiserScheme, or a single pass over lines
 * made by hand. The scheme, the draw context and the sanitary draw state are shared with the
 * drawing code, so a test that draws repeatedly has to renew what the next round reads.
 */
#include "DataTree.h"
#include "ModulePaths.h"
#include "SanitaryDrawingFixture.h"
#include "SanitaryScheme.h"
#include "SchemeFinishing.h"
#include "SymbolConnectionGeometry.h"
#include "SymbolFiles.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/ResBuf.h"
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>

using namespace SchemaData;

namespace {

// Drinking-water drawings with the module's sanitary blocks; the EN 806 and indirect plant symbols come
// from a second tool-bar file beside the demo's.
class SanitaryPlant : public schemetest::SanitaryDrawingTest {
 protected:
  // The base SetUp has to come first: it copies the tool-bar and sets toolbar_, the folder written
  // to here. The second symbol file must be on disk before the loading loop reaches it.
  void SetUp() override {
    SanitaryDrawingTest::SetUp();
    const std::string folder = toolbar_ + "/";
    CNode root("Root");
    CNode* page = root.AddChild("Pages")->AddChild("Page");
    for (const char* name : {"EN806_HouseConnection", "WWB_Indirekt"}) {
      CNode* symbol = page->AddChild("Symbol");
      symbol->AddLeaf("BlockName", name, true);
      symbol->AddLeaf("UseSymbolFactor", "1", true);
      symbol->AddLeaf("Explode", "1", true);
    }
    ASSERT_TRUE(root.WriteToFile((folder + "Generator_S_EN806.inf").c_str(), false, true, false, 0, ':'));
    for (const char* file : {"Generator_S.inf", "Generator_S_EN806.inf"})
      ASSERT_TRUE(GetSymbolFiles().LoadFile(folder + file));
    // With the fittings step off, line ends stay at the points the tests compute instead of being
    // shortened for bends.
    schemeDrawSteps().drawFittings = nullptr;
  }
  // PutSymbol gets no type, so it is set here; DrawThroughRoutine finds the routine by it. The
  // reference leads to the symbol inside the scheme, so a caller can go on to set its insertion
  // point or section length before drawing.
  tSymbol& Put(int storey, int riser, int side, const std::string& name, int type) {
    tSymbol& symbol = PutSymbol(storey, riser, side, name);
    symbol.Type = type;
    return symbol;
  }
  // Replaces the riser's media instead of adding to them, so the last call for a riser wins; the
  // heater test uses this to give riser 0 its circulation key afterwards.
  void Media(int riser, std::initializer_list<const char*> keys) {
    CArrayEx<std::string>& list = scheme.GetStrangData(riser).MediumKeys;
    list.RemoveAll();
    for (const char* key : keys) list.Add(key);
  }
  // Draws a symbol through the routine the module registered for its type.
  void DrawThroughRoutine(tSymbol& symbol, const tSymbolPos& at) {
    const auto& routines = schemeDrawSteps().symbolRoutines;
    // A failed assertion returns from this helper alone, not from the test; the caller notices
    // through its own check of the symbol's record.
    ASSERT_TRUE(routines.count(symbol.Type));
    routines.at(symbol.Type)(symbol, at);
  }
  // Null both for a symbol without draw data and for one whose draw data is of another type, so
  // callers assert it before use.
  static SymbolConnections* Record(tSymbol& symbol) {
    return dynamic_cast<SymbolConnections*>(symbol.Drawing.DrawData.get());
  }
  // An id that does not open as a block reference, such as a line, gives an empty name. That lets
  // the searches below run over the whole model space without sorting entities by kind first.
  std::string BlockName(cad::ObjectId id) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    return ref ? ref->blockName() : std::string();
  }
  int Inserts(const std::string& name) {
    int count = 0;
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds()) count += BlockName(id) == name ? 1 : 0;
    return count;
  }
  // The ids come in model-space order, so a test that takes them by index also relies on the order
  // in which the blocks were inserted.
  std::vector<cad::ObjectId> Refs(const std::string& name) {
    std::vector<cad::ObjectId> found;
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds())
      if (BlockName(id) == name) found.push_back(id);
    return found;
  }
  cad::ObjectId Line(cad::Point3d a, cad::Point3d b) {
    return AddToModelSpace(std::make_unique<cad::Line>(a, b));
  }
  // An erased line does not open for reading, which is how the pruning and merging tests tell that
  // a link is gone.
  bool Exists(cad::ObjectId id) {
    cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForRead);
    return static_cast<bool>(line);
  }
  struct Ends2 {
    cad::Point3d start, end;
  };
  Ends2 Ends(cad::ObjectId id) {
    cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForRead);
    return line ? Ends2{line->startPoint(), line->endPoint()} : Ends2{};
  }
  // The planned length of a line's "MVK_TW_BT" record; 0 without one.
  double RecordedLength(cad::ObjectId id) {
    // Item 5 is the first 1040 value, after the application name, three integers and a handle. A
    // label's record stops after the handle with five items, so the size test makes it count as 0
    // instead of reading past the end.
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    if (!entity) return 0;
    const std::vector<cad::ResItem> items = cad::itemsFromChain(entity->xData("MVK_TW_BT").get());
    return items.size() > 5 ? std::get<double>(items[5].value) : 0.0;
  }
};

TEST_F(SanitaryPlant, HouseConnectionsTakeTheirSideVariantAndMeter) {
  struct Case {
    const char* symbol;
    int side;
    const char* drawn;
    const char* meter;
  };
  for (const Case& c : {Case{"HouseConnection", kRight, "X_HAN_R", "S_4511"},
                        Case{"EN806_HouseConnection", kLeft, "EN806_X_HAN_L", "EN806_HWZ_L"}}) {
    SCOPED_TRACE(c.symbol);
    MakeScheme(0, {3000}, 1);
    ASSERT_TRUE(InitDrawContext(&scheme));
    // The side is given twice, here for the place in the scheme and below in the tSymbolPos handed
    // to the routine; both have to name the same slot.
    tSymbol& symbol = Put(0, 0, c.side, c.symbol, Symbol::kHouseConnection);
    symbol.Drawing.InsertPoint = cad::Point3d(1000, 500, 0);
    DrawThroughRoutine(symbol, tSymbolPos(0, 0, c.side, 0));
    EXPECT_EQ(BlockName(symbol.Drawing.BlockRefId), c.meter);
    EXPECT_EQ(Inserts(c.drawn), 0);  // exploded: its parts stay, the reference goes
    SymbolConnections* record = Record(symbol);
    ASSERT_TRUE(record);
    // The cold stub ends at the insertion point, on the riser's side of the symbol.
    ASSERT_FALSE(record->Lines[0].isNull());
    EXPECT_TRUE(record->Points[0].isEqualTo(cad::Point3d(1000, 500, 0)));
    const auto stub = Ends(record->Lines[0]);
    // Adds the x offsets of both stub ends from the insertion point at 1000. One end lies on that
    // point and adds 0, so the sum is the other end's offset whichever way the line was drawn:
    // ends at 1000 and 1200 give 200, ends at 800 and 1000 give -200.
    const double away = std::max(stub.start.x, stub.end.x) - 1000 + std::min(stub.start.x, stub.end.x) - 1000;
    EXPECT_EQ(away > 0, c.side == kLeft ? false : true) << away;
    // Extents are relative to the insertion point, so a negative minimum means the symbol reaches
    // below it, although it stands at y 500.
    EXPECT_LT(symbol.Drawing.ExtMin.y, 0);
  }
}

TEST_F(SanitaryPlant, MeasuringAPlantSymbolLeavesNothingBehind) {
  MakeScheme(0, {3000}, 1);
  ASSERT_TRUE(InitDrawContext(&scheme));
  // Measuring may create entities on the way, but the count has to be back at this value
  // afterwards and the symbol must hold no draw data.
  const int before = ModelSpaceCount();
  for (const auto& [name, type] : {std::pair{"HouseConnection", int{Symbol::kHouseConnection}},
                                   std::pair{"WWB_Direkt", int{Symbol::kWaterHeater}}}) {
    // Both symbols land on the same side one after the other, so the position takes its slot from
    // the symbol and not a fixed 0.
    tSymbol& symbol = Put(0, 0, kLeft, name, type);
    GetSymbolExtents(symbol, tSymbolPos(0, 0, kLeft, symbol.Slot));
    EXPECT_GT(symbol.Drawing.ExtMax.x - symbol.Drawing.ExtMin.x, 1) << name;
    EXPECT_GT(symbol.Drawing.ExtMax.y - symbol.Drawing.ExtMin.y, 1) << name;
    EXPECT_FALSE(symbol.Drawing.DrawData) << name;
  }
  EXPECT_EQ(ModelSpaceCount(), before);
}

TEST_F(SanitaryPlant, WaterHeatersByCirculationOfTheirGroupAndRoomBelowTheDistribution) {
  struct Case {
    const char* name;
    bool circulationInGroup;
    double y;  // the heater's insertion height
    const char* block;
    bool circulationStub, scaledDown;
  };
  const Case cases[] = {{"circulation riser in the group", true, 0, "X_TEZKomponenteN_V1", true, false},
                        {"circulation riser in the next group", false, 0, "X_TEKomponenteN_V1", false, false},
                        {"close under the distribution", true, 2200, "X_TEZKomponenteN_V1", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeScheme(0, {3000}, 2);
    ASSERT_TRUE(InitDrawContext(&scheme));
    Media(0, {"TWK", "TWW"});
    Media(1, {"TWK", "TWW", "TWZ"});
    if (c.circulationInGroup) Media(0, {"TWK", "TWW", "TWZ"});
    drawContext().drawnRisers = {0, 1};
    // A house connection on each riser makes each a group of its own, [0, 0] and [1, 1]. The
    // circulation key of riser 1 therefore does not count for the heater on riser 0, which is what
    // the second case is about.
    sanitaryDrawState().houseConnections = {tSymbolPos(0, 0, kLeft, 0), tSymbolPos(0, 1, kLeft, 0)};
    scheme.GetStorey(0).CeilingLevel = 3000 * drawContext().u;
    tSymbol& heater = Put(0, 0, kRight, "WWB_Indirekt", Symbol::kWaterHeater);
    // With the distribution 300 u under the ceiling it lies at 2700 u and the limit below at 2600
    // u. A heater inserted at 0 has ample room; one inserted at 2200 u has 400 u left and must
    // shrink.
    heater.Drawing.InsertPoint = cad::Point3d(0, c.y * drawContext().u, 0);
    DrawThroughRoutine(heater, tSymbolPos(0, 0, kRight, heater.Slot));
    SymbolConnections* record = Record(heater);
    ASSERT_TRUE(record);
    cad::ObjectPointer<cad::SymbolTable> blocks(db_->blockTableId(), cad::OpenMode::kForRead);
    // The variant is looked up among the block definitions, which does not depend on a reference
    // to it staying in model space.
    EXPECT_TRUE(blocks->has(c.block));
    blocks.close();
    EXPECT_FALSE(record->Lines[0].isNull());
    // Connection lines are indexed by medium: 0 cold, 1 hot, 2 circulation. The circulation stub
    // must be missing when the group has no circulation riser.
    EXPECT_EQ(!record->Lines[2].isNull(), c.circulationStub);
    bool coil = false;
    for (cad::ObjectId id : record->Ids) coil = coil || BlockName(id) == "TE_WT";
    EXPECT_TRUE(coil);  // the indirect heater's coil
    const double top = heater.Drawing.InsertPoint.y + heater.Drawing.ExtMax.y;
    // The heater's top has to stay 100 u clear of the distribution, whether it was scaled or not.
    const double limit = GetDistributionLevel(0) - 2 * 50 * drawContext().u;
    EXPECT_EQ(top < limit, true) << top << " " << limit;
    // At full size the heater is 60 block units high, times the enlarged scale; the small
    // tolerance keeps rounding from counting as scaled down.
    const bool scaled = heater.Drawing.ExtMax.y < 60 * drawContext().enlargedScale.y - 1e-6;
    EXPECT_EQ(scaled, c.scaledDown);
    ResetSanitaryDrawState();
  }
}

TEST_F(SanitaryPlant, FindLinkedRiserLooksLeftThenRight) {
  MakeScheme(0, {3000}, 4);
  // FindLinkedRiser is called without InitDrawContext, so the scheme it works on is set by hand.
  drawContext().scheme = &scheme;
  const cad::ObjectId line = Line({0, 0, 0}, {1, 0, 0});
  struct Case {
    const char* name;
    std::function<void()> build;
    int expected;
  };
  // Shorthand for the hot-water slot, index 1, the same medium index that is passed to the search
  // below.
  auto slot = [&](int r) -> tMediumLine& { return scheme.GetStrangData(r).MediumLines[1]; };
  const Case cases[] = {{"a left link at the riser before", [&] { slot(1).InLineId = line; }, 1},
                        {"a right link before counts not; one after does",
                         [&] {
                           slot(1).OutLineId = line;
                           slot(3).OutLineId = line;
                         },
                         3},
                        {"a riser line before", [&] { slot(0).LineId = line; }, 0},
                        {"nothing in the group", [] {}, -1}};
  for (const Case& c : cases) {
    // Wipes the links of the previous case, which would otherwise be found first.
    for (int r = 0; r < 4; ++r) slot(r) = tMediumLine();
    c.build();
    // The search starts at riser 2 within the group 0 to 3. A riser to the left counts by its
    // InLineId or its own LineId, a riser to the right by its OutLineId; -1 means that nothing was
    // found.
    EXPECT_EQ(FindLinkedRiser(tSymbolPos(0, 2, kLeft, 0), 0, 3, 1), c.expected) << c.name;
  }
}

// A drawn scheme of two risers in one group: a house connection on riser 0, the heater on riser 1.
class SanitaryPlantDrawing : public SanitaryPlant {
 protected:
  void MakeTwoRisers() {
    MakeScheme(0, {3000, 3000}, 2);
    for (int r = 0; r < 2; ++r) {
      Media(r, {"TWK", "TWW"});
      // With the valve flags at 0 no riser valve cuts the links, so a link between the two risers
      // can be parted by the heater alone.
      std::fill(std::begin(scheme.GetStrangData(r).Valves), std::end(scheme.GetStrangData(r).Valves), 0);
      Put(1, r, kLeft, "S_76", Symbol::kType18);
    }
    Put(0, 0, kLeft, "HouseConnection", Symbol::kHouseConnection);
  }
};

TEST_F(SanitaryPlantDrawing, SplittingALinkAtTheHeaterKeepsItsRecordedLength) {
  MakeTwoRisers();
  // The section of riser 0 holds the planned length of the link to riser 1. The heater stands on
  // the left of riser 1, so its stubs meet that link between the two risers.
  scheme.GetStrangData(0).Section.Length = 4.0;
  Put(0, 1, kLeft, "WWB_Direkt", Symbol::kWaterHeater).Section0.Length = 1.0;
  ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
  for (int k : {0, 1}) {
    SCOPED_TRACE(k);
    const cad::ObjectId far = scheme.GetStrangData(0).MediumLines[k].OutLineId;
    const cad::ObjectId near = scheme.GetStrangData(1).MediumLines[k].InLineId;
    ASSERT_FALSE(far.isNull());
    ASSERT_FALSE(near.isNull());
    // An unsplit link has the same id in both slots, as Link below shows; two different ids prove
    // the split.
    EXPECT_NE(far, near);
    // The 4.0 must be shared out between the pieces, not copied to both, which would give 8.0.
    EXPECT_NEAR(RecordedLength(far) + RecordedLength(near), 4.0, 1e-9);
    EXPECT_GT(RecordedLength(near), 0);
    // The two pieces meet under the heater's stub.
    const SymbolConnections* heater = Record(scheme.GetStorey(0).Cells[1].GetSide(kLeft).Symbols[0]);
    ASSERT_TRUE(heater);
    EXPECT_NEAR(Ends(far).end.x, heater->Points[k].x, 1e-6);
    EXPECT_NEAR(RecordedLength(heater->Lines[k]), 1.0, 1e-9);
  }
}

TEST_F(SanitaryPlantDrawing, TheHouseConnectionsColdStubRunsToTheHeaterBehindIt) {
  for (bool heaterBehind : {true, false}) {
    SCOPED_TRACE(heaterBehind);
    MakeTwoRisers();
    Put(0, heaterBehind ? 0 : 1, kLeft, "WWB_Direkt", Symbol::kWaterHeater);
    ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
    tStrangSide& side = scheme.GetStorey(0).Cells[0].GetSide(kLeft);
    const SymbolConnections* house = Record(side.Symbols[0]);
    ASSERT_TRUE(house);
    const auto stub = Ends(house->Lines[0]);
    // With the heater on the same side the stub goes to the heater's cold point, otherwise to the
    // cold pipe of the riser itself. Symbols[1] exists in the first case only, and the condition
    // keeps it from being read in the second.
    const double target = heaterBehind ? Record(side.Symbols[1])->Points[0].x
                                       : scheme.GetStrangData(0).PosX + GetRiserPipeOffset(0, TWK);
    // Moved and reversed: it runs from its target back into the house connection.
    EXPECT_NEAR(stub.start.x, target, 1e-6);
    EXPECT_LT(stub.end.x, house->Points[0].x);
    ResetSanitaryDrawState();
    ClearSchemeDrawing();
  }
}

// The finishing passes on hand-made risers: drawn risers 0..2, one house connection on riser 0.
class SanitaryFinishingPasses : public SanitaryPlant {
 protected:
  // The passes run here without DrawRiserScheme, so the drawn risers and the house connection they
  // read are filled in by hand. One connection on riser 0 puts all risers into a single group.
  void Risers(int count) {
    MakeScheme(0, {3000}, count);
    ASSERT_TRUE(InitDrawContext(&scheme));
    drawContext().drawnRisers.clear();
    for (int r = 0; r < count; ++r) drawContext().drawnRisers.push_back(r);
    sanitaryDrawState().houseConnections = {tSymbolPos(0, 0, kLeft, 0)};
  }
  tMediumLine& Slot(int r, int k) { return scheme.GetStrangData(r).MediumLines[k]; }
  // A link from riser a to riser a + 1 at height y.
  cad::ObjectId Link(int a, int k, double y) {
    // A link is one line known to two risers: OutLineId of the left and InLineId of the right hold
    // the same id. The passes have to keep both slots in step. The layer name lets a test see
    // whether a cut piece inherits it.
    const cad::ObjectId id = AddToModelSpace(
        std::make_unique<cad::Line>(cad::Point3d(a * 1000.0, y, 0), cad::Point3d((a + 1) * 1000.0, y, 0)),
        "LINK");
    Slot(a, k).OutLineId = id;
    Slot(a + 1, k).InLineId = id;
    return id;
  }
  // Index k and medium belong together: 0 is TWK, and each further index shifts the flag by one
  // bit. The line's x is free and need not be the link's end at r * 1000.
  cad::ObjectId Riser(int r, int k, double x, double low, double high) {
    Slot(r, k).Medium = TWK << k;
    return Slot(r, k).LineId = Line({x, low, 0}, {x, high, 0});
  }
};

TEST_F(SanitaryFinishingPasses, DeadStubsGoFromBothEnds) {
  Risers(3);
  // Hot water: riser 0 draws, riser 1 and 2 have no hot line; cold water: only riser 1 draws.
  Riser(0, 1, 0, 0, 1000);
  // The house connection is on riser 0. Nothing behind it draws hot water, so hot12 ends nowhere
  // and, once it is gone, hot01 does too.
  const cad::ObjectId hot01 = Link(0, 1, 100), hot12 = Link(1, 1, 100);
  Riser(1, 0, 1000, 0, 1000);
  // For cold water the line on riser 1 has no partner on either side, so both links go while the
  // riser's own line stays.
  const cad::ObjectId cold01 = Link(0, 0, 200), cold12 = Link(1, 0, 200);
  PruneDistributionStubs();
  EXPECT_FALSE(Exists(hot01));
  EXPECT_FALSE(Exists(hot12));
  EXPECT_TRUE(Slot(0, 1).OutLineId.isNull());
  EXPECT_TRUE(Slot(1, 1).InLineId.isNull());
  EXPECT_FALSE(Exists(cold01));
  EXPECT_FALSE(Exists(cold12));
  EXPECT_FALSE(Slot(1, 0).LineId.isNull());
  // Links between drawn lines stay.
  Riser(0, 0, 0, 0, 1000);
  Riser(2, 0, 2000, 0, 1000);
  const cad::ObjectId a = Link(0, 0, 200), b = Link(1, 0, 200);
  PruneDistributionStubs();
  EXPECT_TRUE(Exists(a) && Exists(b));
}

TEST_F(SanitaryFinishingPasses, PassThroughLinksMergeUnlessTheirSizesDiffer) {
  for (bool differ : {false, true}) {
    SCOPED_TRACE(differ);
    Risers(3);
    // The section records are stored as extended data under application names, which must be
    // registered before AddSectionRecord writes them.
    RegisterSanitaryRecordApps();
    // Riser 1 gets no line, so its two links merely pass through it and are candidates for
    // merging.
    Riser(0, 0, 0, 0, 1000);
    Riser(2, 0, 2000, 0, 1000);
    const cad::ObjectId a = Link(0, 0, 100), b = Link(1, 0, 100);
    tSection left, right;
    left.Length = 1.5;
    right.Length = 2.0;
    // The comma puts both assignments under the condition. Index 0 is the cold-water size, the
    // medium the records below are written for.
    if (differ) left.Dim[0] = 15, right.Dim[0] = 20;
    AddSectionRecord(TWK, left, a, 0);
    AddSectionRecord(TWK, right, b, 0);
    JoinPassThroughSegments();
    if (!differ) {
      EXPECT_FALSE(Exists(b));
      EXPECT_TRUE(Slot(1, 0).OutLineId.isNull());
      // After the merge the first link carries on to riser 2 and takes over its incoming slot; the
      // lengths add up, 1.5 + 2.0 = 3.5.
      EXPECT_EQ(Slot(2, 0).InLineId, a);
      EXPECT_NEAR(Ends(a).end.x, 2000, 1e-9);
      EXPECT_NEAR(RecordedLength(a), 3.5, 1e-9);
      EXPECT_EQ(Inserts("H_426"), 0);
    } else {
      // Sizes 15 and 20 cannot share one line, so a reducer stands at riser 1, x = 1000, and both
      // links remain.
      ASSERT_EQ(Inserts("H_426"), 1);
      EXPECT_TRUE(Exists(b));
      // The links end at the reducer's two points, one on each side of the riser.
      EXPECT_LT(Ends(a).end.x, 1000);
      EXPECT_GT(Ends(b).start.x, 1000);
    }
    ResetSanitaryDrawState();
    ClearSchemeDrawing();
  }
}

TEST_F(SanitaryFinishingPasses, RiserValvesStandAboveEachOtherAndCirculationTurns) {
  Risers(2);
  const double u = drawContext().u;
  scheme.Settings.StrangCircValveType = 1;
  // Riser 0: cold, hot and circulation lines, every link running to the right.
  for (int k = 0; k < 3; ++k) {
    Riser(0, k, 300 - 100 * k, 100 * k, 3000);
    Link(0, k, 100 * k);
  }
  DrawSanitaryRiserValves();
  const std::vector<cad::ObjectId> valves = Refs("S_VALVE"), circulation = Refs("S_CONTROLVALVE_STAT");
  ASSERT_EQ(valves.size(), 2u);
  ASSERT_EQ(circulation.size(), 1u);
  cad::ObjectPointer<cad::BlockReference> cold(valves[0], cad::OpenMode::kForRead),
      hot(valves[1], cad::OpenMode::kForRead), circ(circulation[0], cad::OpenMode::kForRead);
  // Both valves are measured from the cold line at 300, the rightmost, so the hot one is at the
  // same x although its riser line is at 200.
  EXPECT_NEAR(cold->position().x, 300 + 92.0625 * u, 1e-9);
  EXPECT_NEAR(hot->position().x, cold->position().x, 1e-9);
  EXPECT_NE(hot->position().y, cold->position().y);
  EXPECT_NEAR(circ->rotation(), std::numbers::pi, 1e-9);
  // The riser's right link is now the piece up to the valve; the old id goes on to the next riser.
  EXPECT_NE(Slot(1, 0).InLineId, Slot(0, 0).OutLineId);
  EXPECT_LT(Ends(Slot(0, 0).OutLineId).end.x, cold->position().x);
  EXPECT_GT(Ends(Slot(1, 0).InLineId).start.x, cold->position().x);
  EXPECT_NEAR(Ends(Slot(1, 0).InLineId).end.x, 1000, 1e-9);
  // Cutting the link makes a new line, which must take over the layer of the old one.
  cad::ObjectPointer<cad::Entity> piece(Slot(0, 0).OutLineId, cad::OpenMode::kForRead);
  EXPECT_EQ(piece->layer(), "LINK");
}

TEST_F(SanitaryFinishingPasses, ARiserPassingItsDistributionClimbsOverIt) {
  for (bool flags : {true, false}) {
    SCOPED_TRACE(flags);
    Risers(3);
    const double u = drawContext().u;
    std::fill(std::begin(scheme.GetStrangData(1).Valves), std::end(scheme.GetStrangData(1).Valves),
              flags ? 1 : 0);
    // The line runs from 0 to 3000 and so crosses its links at 500 instead of starting there. It
    // is the only riser line, which is why one valve at most is expected.
    Riser(1, 0, 1000, 0, 3000);
    Link(0, 0, 500);
    Link(1, 0, 500);
    DrawSanitaryRiserValves();
    // Both links are drawn back to a common point right of the riser, 150 u away with a valve and
    // 83 u without.
    const double x2 = 1000 + (flags ? 150 : 83) * u;
    EXPECT_NEAR(Ends(Slot(1, 0).InLineId).end.x, x2, 1e-9);
    EXPECT_NEAR(Ends(Slot(1, 0).OutLineId).start.x, x2, 1e-9);
    EXPECT_EQ(Inserts("S_VALVE"), flags ? 1 : 0);
    ClearSchemeDrawing();
  }
}

TEST_F(SanitaryPlant, ALabelLinksToItsSymbol) {
  MakeScheme(0, {3000}, 1);
  ASSERT_TRUE(InitDrawContext(&scheme));
  tSymbol& symbol = Put(0, 0, kLeft, "S_76", Symbol::kType18);
  // The label record stores a handle, so a plain line can serve as the symbol's entity.
  symbol.Drawing.BlockRefId = Line({0, 0, 0}, {1, 0, 0});
  const cad::ObjectId label = Line({0, 5, 0}, {1, 5, 0});
  GetSchemeNetEntry(0)->fillLabel(label, symbol);
  cad::ObjectPointer<cad::Entity> entity(label, cad::OpenMode::kForRead);
  const std::vector<cad::ResItem> items = cad::itemsFromChain(entity->xData("MVK_TW_BT").get());
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[4], (cad::ResItem{1005, symbol.Drawing.BlockRefId.handle().text()}));
}

TEST_F(SanitaryPlant, AThrowingCheckDrawsNothing) {
  // A storey with a cell beyond the risers: the heater found there has no riser data.
  MakeScheme(0, {3000}, 1);
  Media(0, {"TWK"});
  Put(0, 0, kLeft, "HouseConnection", Symbol::kHouseConnection);
  // The second cell has no second riser behind it; the heater is therefore built by hand and added
  // straight to the cell's symbols.
  scheme.GetStorey(0).Cells.Add(tStrang());
  tSymbol heater;
  heater.SetBlockName("WWB_Direkt");
  heater.Type = Symbol::kWaterHeater;
  heater.Slot = 0;
  scheme.GetStorey(0).Cells[1].GetSide(kLeft).Symbols.Add(heater);
  const int before = ModelSpaceCount();
  // The exception must not leave DrawRiserScheme: it returns false and shows one message box that
  // names the routine.
  EXPECT_FALSE(DrawRiserScheme(&scheme, 0, 0, 0));
  EXPECT_EQ(ModelSpaceCount(), before);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find("DrawSchemeSanitary"), std::string::npos) << boxes.boxes[0].text;
}

}  // namespace
