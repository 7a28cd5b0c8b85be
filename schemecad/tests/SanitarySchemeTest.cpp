/*
 * Tests the sanitary side of the riser scheme from the inside out: the rules a scheme must pass,
 * the levels and groups computed from it, the records written to pipes, waste-water and meter
 * drawings, and the installed module driven through its exports. Rule failures are followed from
 * CheckSanitaryScheme, which returns a message and a position, up to DrawRiserScheme, which shows
 * the message and draws nothing. The fixtures build on one another and share the global draw
 * context and sanitary draw state, so registration comes in SetUp and the state is reset on the
 * way out.
 */
#include "FittingPortsCheck.h"
#include "HeatingDeskDouble.h"
#include "ModulePaths.h"
#include "PotableMethodDouble.h"
#include "SanitaryScheme.h"
#include "SchemeDrawingFixture.h"
#include "SymbolFiles.h"
#include "VxUiInterface.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/ResBuf.h"
#include "modelcore/AppDbx.h"
#include "modelcore/FrameworkManager.h"
#include "os/Module.h"
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

using namespace SchemaData;

namespace {

// Base of the fixtures here. It registers the sanitary net entry but loads no symbol files; tests
// that need the blocks use SanitaryWasteWater below.
class SanitaryCheck : public schemetest::SchemeDrawingTest {
 protected:
  void SetUp() override {
    SchemeDrawingTest::SetUp();
    RegisterSanitaryDrawing();
  }
  void TearDown() override {
    // The draw state is global and outlives the fixture, so it is reset here before the base class
    // takes its part down.
    ResetSanitaryDrawState();
    SchemeDrawingTest::TearDown();
  }
  // Two storeys, two risers with cold water only, a house connection on riser 0 in the ground storey.
  void MakeBase() {
    MakeScheme(0, {3000, 3000}, 2);
    for (int r = 0; r < 2; ++r) {
      // Clears whatever MakeScheme put in, since the cases depend on cold water being the only
      // medium.
      scheme.GetStrangData(r).MediumKeys.RemoveAll();
      scheme.GetStrangData(r).MediumKeys.Add("TWK");
    }
    // A cold-water riser without a house connection fails the check, so this symbol is what makes
    // the base scheme pass; a case then adds just the one thing it is about.
    Put(0, 0, kLeft, "HouseConnection", Symbol::kHouseConnection);
  }
  tSymbol& Put(int storey, int riser, int side, const std::string& name, int type) {
    tSymbol& symbol = PutSymbol(storey, riser, side, name);
    symbol.Type = type;
    return symbol;
  }
  // Fills riser 0 only, behind whatever already stands on that side.
  void PutMany(int storey, int side, int count) {
    for (int i = 0; i < count; ++i) Put(storey, 0, side, "S_76", Symbol::kOther);
  }
  // Runs the check without drawing, so the scheme is set by hand. The reset keeps house
  // connections or heaters noted in an earlier case from being counted again.
  bool Check(std::string& message, tSymbolPos& position) {
    drawContext().scheme = &scheme;
    ResetSanitaryDrawState();
    return CheckSanitaryScheme(message, position);
  }
};

TEST_F(SanitaryCheck, RulesOfTheScheme) {
  const std::string manifoldMessage =
      "Es dürfen maximal 12 Einrichtungsgegenstände an einem Verteiler angeschlossen werden.";
  struct Case {
    const char* name;
    std::function<void()> build;
    std::string message;    // empty: passes
    // Compared for failing cases only. A -1 marks a part the check leaves open, for example when
    // the fault concerns the whole scheme and not one symbol.
    std::array<int, 4> at;  // storey, riser, side, slot
  };
  // The build functions change the scheme in place and run after MakeBase, so a case lists only
  // what differs from a valid scheme.
  const Case cases[] = {
      {"12 behind a single-connection manifold",
       [this] {
         Put(1, 0, kLeft, "ConnType_Einzel", Symbol::kConnType);
         PutMany(1, kLeft, 12);
         PutSymbol(1, 0, kLeft, "");  // an empty slot is not counted
       },
       "",
       {}},
      {"13 behind a single-connection manifold",
       [this] {
         // A draw-off point before the manifold is not behind it and does not count: 14 draw-off
         // points on the side, 13 of them counted. It also moves the manifold to slot 1, the slot
         // that the check must report.
         Put(1, 0, kRight, "S_76", Symbol::kOther);
         Put(1, 0, kRight, "ConnType_Einzel", Symbol::kConnType);
         PutMany(1, kRight, 13);
       },
       manifoldMessage,
       {1, 0, kRight, 1}},
      {"13 in a series",
       [this] {
         // The limit of 12 holds for the single-connection type; in a series the same 13 pass.
         Put(1, 0, kLeft, "ConnType_Reihe", Symbol::kConnType);
         PutMany(1, kLeft, 13);
       },
       "",
       {}},
      {"a draw-off point before a meter",
       [this] {
         // The meter in slot 1 is reported, not the draw-off point that separates it from the
         // riser.
         Put(1, 0, kLeft, "S_76", Symbol::kOther);
         Put(1, 0, kLeft, "WZ", Symbol::kWaterMeter);
       },
       "Ein Volumenzähler muss in direkter Nähe zum Strang sein.",
       {1, 0, kLeft, 1}},
      {"a free-flow valve, a draw-off point, a meter",
       [this] {
         // The same draw-off point and meter as in the case above, but a free-flow valve in front
         // lets them pass.
         Put(1, 0, kLeft, "S_VALVE_FREEFLOW_UP", Symbol::kFreeFlowValve);
         Put(1, 0, kLeft, "S_76", Symbol::kOther);
         Put(1, 0, kLeft, "WZ", Symbol::kWaterMeter);
       },
       "",
       {}},
      {"a second decentral heater on a side",
       [this] {
         // The second heater is reported. The limit is per side, as the case with one on the left
         // and one on the right shows.
         Put(1, 1, kLeft, "S_87", Symbol::kWaterMeter11).ConnMode = 1;
         Put(1, 1, kLeft, "S_87", Symbol::kWaterMeter11).ConnMode = 1;
       },
       "Mehrere Durchlauferhitzer auf einer Etagenseite werden nicht unterstützt.",
       {1, 1, kLeft, 1}},
      {"one decentral heater on each side",
       [this] {
         Put(1, 1, kLeft, "S_87", Symbol::kWaterMeter11).ConnMode = 1;
         Put(1, 1, kRight, "S_87", Symbol::kWaterMeter11).ConnMode = 1;
       },
       "",
       {}},
      {"a tee before a decentral heater",
       [this] {
         // Order matters: the tee in slot 1 lies between riser and heater and is reported, while
         // the same tee behind the heater passes in the next case.
         Put(1, 0, kRight, "S_76", Symbol::kOther);
         Put(1, 0, kRight, "TPeace", Symbol::kTPiece);
         Put(1, 0, kRight, "S_87", Symbol::kWaterMeter11);
       },
       "Ein Abzweig vor dem Durchlauferhitzer wird nicht unterstützt.",
       {1, 0, kRight, 1}},
      {"a tee after a decentral heater",
       [this] {
         Put(1, 0, kRight, "S_87", Symbol::kWaterMeter11);
         Put(1, 0, kRight, "TPeace", Symbol::kTPiece);
       },
       "",
       {}},
      {"a branching symbol beside a decentral heater without tee",
       [this] {
         // ConnMode 2 makes the symbol branch without a tee. It is refused even though it comes
         // after the heater, in slot 1.
         Put(1, 0, kRight, "S_87", Symbol::kWaterMeter11).ConnMode = 1;
         Put(1, 0, kRight, "S_76", Symbol::kOther).ConnMode = 2;
       },
       "Ein Abzweig vor dem Durchlauferhitzer wird nicht unterstützt.",
       {1, 0, kRight, 1}},
      {"no house connection with a cold-water riser",
       [this] { scheme.GetStorey(0).Cells[0].GetSide(kLeft).Symbols.RemoveAll(); },
       "Es fehlt ein Hausanschluß.",
       {-1, 0, -1, -1}},
      {"two house connections",
       [this] { Put(0, 1, kLeft, "HouseConnection", Symbol::kHouseConnection); },
       "Es wird nur ein Hausanschluß unterstützt.",
       {-1, -1, -1, -1}},
      {"two water heaters",
       [this] {
         // Both risers get hot water so that the rule on missing hot-water lines, tested in the
         // next case, cannot fail first.
         for (int r = 0; r < 2; ++r) {
           scheme.GetStrangData(r).MediumKeys.Add("TWW");
           Put(0, r, kRight, "WWB_Direkt", Symbol::kWaterHeater);
         }
       },
       "Es wird nur ein Warmwasserbereiter unterstützt.",
       {-1, -1, -1, -1}},
      {"a water heater without hot water",
       [this] { Put(0, 1, kRight, "WWB_Direkt", Symbol::kWaterHeater); },
       "Warmwasserbereiter erfordert Kalt- und warmwasserleitungen.",
       {0, 1, kRight, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeBase();
    c.build();
    std::string message;
    tSymbolPos position;
    // An empty expected message stands for a passing scheme, so one field gives both the return
    // value and the text.
    EXPECT_EQ(Check(message, position), c.message.empty());
    EXPECT_EQ(message, c.message);
    if (!c.message.empty()) {
      EXPECT_EQ(position.storey, c.at[0]);
      EXPECT_EQ(position.riser, c.at[1]);
      EXPECT_EQ(position.side, c.at[2]);
      EXPECT_EQ(position.index, c.at[3]);
    }
  }
}

TEST_F(SanitaryCheck, AFailingCheckDrawsNothing) {
  MakeBase();
  // The draw-off point takes slot 0 and the meter slot 1, which breaks the meter rule.
  Put(1, 0, kLeft, "S_76", Symbol::kOther);
  Put(1, 0, kLeft, "WZ", Symbol::kWaterMeter);
  const int before = ModelSpaceCount();
  // The whole drawing is asked for here: the check runs inside it, and its message must reach the
  // user in a single box with the model space untouched.
  EXPECT_FALSE(DrawRiserScheme(&scheme, 0, 0, 0));
  EXPECT_EQ(ModelSpaceCount(), before);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Ein Volumenzähler muss in direkter Nähe zum Strang sein.");
  // The position found by the check stays in the draw context after the failure; index 1 is the
  // meter's slot.
  EXPECT_EQ(drawContext().errorPosition.index, 1);
}

// A group runs from its house connection to the drawn riser before the next one. Riser 0 stands
// before the first connection, at 1, and joins that group. Riser 5 is not drawn and gets the whole
// drawn range, 0 to 6.
TEST_F(SanitaryCheck, HouseConnectionGroupsSplitTheDrawnRisers) {
  drawContext().drawnRisers = {0, 1, 3, 4, 6};
  auto& connections = sanitaryDrawState().houseConnections;
  connections = {tSymbolPos(0, 1, kLeft, 0), tSymbolPos(0, 3, kLeft, 0), tSymbolPos(0, 6, kLeft, 0)};
  // Groups: [0, 1], [3, 4], [6, 6].
  const int expected[][3] = {{0, 0, 1}, {1, 0, 1}, {3, 3, 4}, {4, 3, 4}, {6, 6, 6}, {5, 0, 6}};
  for (const auto& e : expected) {
    int first = -1, last = -1;
    GetHouseConnectionGroup(e[0], first, last);
    EXPECT_EQ(first, e[1]) << e[0];
    EXPECT_EQ(last, e[2]) << e[0];
  }
  drawContext().drawnRisers.clear();
  int first = -1, last = -1;
  // With no drawn risers there is no range to fall back on, and the riser asked for becomes its
  // own group.
  GetHouseConnectionGroup(7, first, last);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(last, 7);
}

TEST_F(SanitaryCheck, DistributionLevelUnderTheCeiling) {
  MakeScheme(0, {3000}, 1);
  drawContext().scheme = &scheme;
  // The scale is set by hand to keep the sums simple: 300 u is 600 and 350 u is 700.
  drawContext().u = 2;
  scheme.GetStorey(0).CeilingLevel = 10000;
  // A suspended ceiling of exactly 300 puts the level 350 u down, 10000 - 700 = 9300. The values
  // 299, 301 and 0 give the standard 300 u, 10000 - 600 = 9400.
  for (const auto& [ceiling, level] : {std::pair{300, 9300}, {299, 9400}, {301, 9400}, {0, 9400}}) {
    scheme.GetStorey(0).Abhangdecke = ceiling;
    EXPECT_DOUBLE_EQ(GetDistributionLevel(0), level) << ceiling;
  }
}

TEST_F(SanitaryCheck, CirculationJoinsTheHotLine) {
  drawContext().u = 1;
  struct Case {
    double y2;
    bool valveBelow, anyValve;
    bool lower, upper;
    double lowerY, upperY;
  };
  // Hot line from 0, hot distribution at 20; hot consumers from the heater's storey 0 up to storey 2.
  const Case cases[] = {{350, false, false, true, true, 50, 300},
                        {351, false, false, true, true, 150, 201},
                        {351, false, true, true, false, 150, 201},
                        {351, true, false, false, true, 150, 201}};
  for (const Case& c : cases) {
    // The struct carries input and result: the storeys and valve flags go in, the joins and their
    // heights come out. A fresh one per case keeps old results from showing through.
    CirculationJoins joins;
    joins.lowestHot = 0;
    joins.highestHot = 2;
    joins.valveInLowestStorey = c.valveBelow;
    joins.anyControlValve = c.anyValve;
    GetCirculationJoins(0, c.y2, 20, joins);
    EXPECT_EQ(joins.lower, c.lower) << c.y2;
    EXPECT_EQ(joins.upper, c.upper) << c.y2;
    EXPECT_DOUBLE_EQ(joins.lowerY, c.lowerY) << c.y2;
    EXPECT_DOUBLE_EQ(joins.upperY, c.upperY) << c.y2;
  }
}

TEST_F(SanitaryCheck, TheCirculationLayerTakesTheMethodsColour) {
  MakeScheme(0, {3000}, 1);
  ASSERT_TRUE(InitDrawContext(&scheme));
  const cad::ObjectId layerId = FrameworkHelpers::GetLayerId("S", "ZEICHNEN", "TWZ", true);
  // Opens the layer anew for each reading and closes it on return, so that InitSanitaryDrawing can
  // open it for writing in between.
  auto colour = [&] {
    cad::ObjectPointer<cad::LayerTableRecord> layer(layerId, cad::OpenMode::kForRead);
    return layer ? layer->colorIndex() : -1;
  };
  const int16_t before = colour();
  // Without the drinking-water module there is no method to ask, and the layer must keep its
  // colour.
  InitSanitaryDrawing(&scheme);  // no drinking-water module
  EXPECT_EQ(colour(), before);
  for (const auto& [din300, expected] : {std::pair{true, 190}, {false, 40}}) {
    schemetest::PotableMethodExports exports(din300);
    // The module double takes a pointer to the exports, so it is declared after them and is
    // destroyed first. Both go at the end of each round, and the next one installs the other
    // method.
    schemetest::HeatingDeskDouble potableModule(&exports, 0);
    InitSanitaryDrawing(&scheme);
    EXPECT_EQ(colour(), expected) << din300;
  }
}

class SanitaryRecords : public SanitaryCheck {
 protected:
  cad::ObjectId Line(double y) {
    return AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(0, y, 0), cad::Point3d(100, y, 0)));
  }
  // An entity without a record under this application gives an empty list, which the tests use to
  // show that nothing was written. The id itself must open, as the result is not tested.
  std::vector<cad::ResItem> Record(cad::ObjectId id, const char* app) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    return cad::itemsFromChain(entity->xData(app).get());
  }
  // Values lists the pipes of the section; the write functions go through it to find the entities
  // that get the records.
  tSection Section(int medium, std::vector<cad::ObjectId> lines) {
    tSection section;
    section.Medium = medium;
    for (cad::ObjectId id : lines) section.Values.Add(id);
    return section;
  }
};

TEST_F(SanitaryRecords, LengthsDimensionsMaterialsAndBends) {
  RegisterSanitaryRecordApps();
  const cad::ObjectId a = Line(0), b = Line(10), c = Line(20), d = Line(30);
  // A length of 0 or -1 and the medium 4096 must leave no trace, neither in the drinking-water
  // record nor in the other one.
  SetPipeLength(0, a);
  SetPipeLength(-1, a);
  SetSectionLength(4096, 2.5, a);
  for (const char* app : {"MVK_TW_BT", "MARVEK"}) EXPECT_TRUE(Record(a, app).empty()) << app;
  SetSectionLength(TWW, 2.5, a);
  // Fixes the whole layout. The length is item 5, where the plant tests read it back, and the last
  // integer differs between media.
  EXPECT_EQ(Record(a, "MVK_TW_BT"), (std::vector<cad::ResItem>{{1001, std::string("MVK_TW_BT")},
                                                               {1071, int32_t{1}},
                                                               {1071, int32_t{0}},
                                                               {1071, int32_t{-1}},
                                                               {1005, std::string()},
                                                               {1040, 2.5},
                                                               {1040, -100.0},
                                                               {1071, int32_t{2}}}));

  tSection hot = Section(TWW, {a, b});
  // Sizes are indexed by medium and 1 is hot water, so this one belongs to the section. Both of
  // its lines get the same record.
  hot.Dim[1] = 25;
  hot.MatInd = 3;  // the default material: not written
  WriteSanitarySectionRecords(hot);
  for (cad::ObjectId id : {a, b}) {
    const std::vector<cad::ResItem> ans = Record(id, "MVK_TW_ANS");
    ASSERT_EQ(ans.size(), 6u);
    EXPECT_EQ(ans[4], (cad::ResItem{1071, int32_t{25}}));
    EXPECT_TRUE(Record(id, "MVK_TW_MAT").empty());
  }
  tSection cold = Section(TWK, {c});
  // Again the hot-water index, but on a cold-water section: its own size at index 0 is not set, so
  // no dimension record may appear.
  cold.Dim[1] = 25;
  // Material 3 is the same value as above; switching the default off is what gets it written.
  cold.UseDefaultMat = 0;
  cold.MatInd = 3;
  cold.AddBend90Count = 2;
  WriteSanitarySectionRecords(cold);
  EXPECT_TRUE(Record(c, "MVK_TW_ANS").empty());
  EXPECT_EQ(Record(c, "MVK_TW_MAT").back(), (cad::ResItem{1071, int32_t{3}}));
  EXPECT_EQ(Record(c, "MVK_TW_TS")[5], (cad::ResItem{1071, int32_t{2}}));

  // Waste water: three lines with their lengths, two extra bends.
  for (cad::ObjectId id : {b, c, d}) SetSectionLength(SW, 1.5, id);
  tSection sewer = Section(SW, {b, c, d});
  sewer.AddBend90Count = 2;
  WriteSewerSectionRecords(sewer);
  // The first line of the section carries the full record, a single 84-byte chunk under its own
  // application name. The other lines get a 24-byte chunk at the end of their common record
  // instead.
  const std::vector<cad::ResItem> whole = Record(b, "MARVEK_12056");
  ASSERT_EQ(whole.size(), 2u);
  const cad::Bytes& chunk = std::get<cad::Bytes>(whole[1].value);
  ASSERT_EQ(chunk.size(), 84u);
  int16_t bends = 0;
  float length = 0;
  // The values are copied out of the chunk, since a pointer into a byte buffer need not be aligned
  // for the type: the length is a float at offset 0, the bends a 16-bit integer at offset 58.
  std::memcpy(&bends, chunk.data() + 58, sizeof bends);
  std::memcpy(&length, chunk.data(), sizeof length);
  EXPECT_EQ(bends, 2);
  EXPECT_FLOAT_EQ(length, 1.5f);
  EXPECT_NE(Record(b, "MARVEK").back().restype, 1004);
  for (cad::ObjectId id : {c, d}) {
    const std::vector<cad::ResItem> record = Record(id, "MARVEK");
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(std::get<cad::Bytes>(record.back().value).size(), 24u);
    EXPECT_TRUE(Record(id, "MARVEK_12056").empty());
  }
}

// A waste-water riser drawn with its blocks from the module's symbol folder.
class SanitaryWasteWater : public SanitaryCheck {
 protected:
  // The order counts: the paths are saved before they are changed, the copy reads the module's
  // support folder, and only then is that folder redirected to the copy, from which the symbol
  // file is loaded.
  void SetUp() override {
    SanitaryCheck::SetUp();
    savedPaths_ = getModulePaths();
    getModulePaths().initFromPath(SCHEMECAD_MODULE);
    // The demo tool-bar with its blocks, its symbol properties read as the module's start-up scan reads
    // them (from a copy in the test's folder, unloaded when that goes).
    const std::string support = dir_ / "Support/";
    std::filesystem::create_directories(support + "Symbol Toolbars");
    std::filesystem::copy(getModulePaths().supportFolder + "Symbol Toolbars/Sanitaer",
                          support + "Symbol Toolbars/Sanitaer", std::filesystem::copy_options::recursive);
    getModulePaths().supportFolder = support;
    ASSERT_TRUE(GetSymbolFiles().LoadFile(support + "Symbol Toolbars/Sanitaer/Generator_S.inf"));
  }
  void TearDown() override {
    // The paths are global and point into the test's folder, so they go back before the base class
    // cleans up.
    getModulePaths() = savedPaths_;
    SanitaryCheck::TearDown();
  }
  // Ids that do not open as block references are skipped, so lines and other entities in model
  // space do no harm.
  std::vector<cad::ObjectId> Inserts(const std::string& name) {
    std::vector<cad::ObjectId> found;
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds()) {
      cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
      if (ref && getBlockname(ref.get()) == name) found.push_back(id);
    }
    return found;
  }
  cad::Point3d Position(cad::ObjectId id) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    return ref ? ref->position() : cad::Point3d();
  }
  mvkModulePaths savedPaths_;
};

TEST_F(SanitaryWasteWater, VentilationAndCollector) {
  for (int position : {0, 1, 2}) {
    SCOPED_TRACE(position);
    MakeScheme(0, {3000, 3000}, 1);
    CArrayEx<std::string>& keys = scheme.GetStrangData(0).MediumKeys;
    // Waste water alone: without a cold-water key the check asks for no house connection.
    keys.RemoveAll();
    keys.Add("SW");
    scheme.Settings.SewerConnPos = position;
    Put(1, 0, kLeft, "S_76", Symbol::kType18);
    schemeDrawSteps().drawFittings = nullptr;  // the bends would shorten the lines at the joint
    ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
    const double u = drawContext().u;
    const std::vector<cad::ObjectId> vents = Inserts("S_RBL"), collectors = Inserts("S_98");
    ASSERT_EQ(vents.size(), 1u);
    // The vent ends the riser 500 u above the ceiling of the top storey.
    EXPECT_NEAR(Position(vents[0]).y, scheme.GetStorey(1).CeilingLevel + 500 * u, 1e-6);
    ASSERT_EQ(collectors.size(), 1u);
    // The collector's height for each setting: 600 u under the floor of the ground storey, under
    // its ceiling at the distribution level less the medium's offset, or at 0.
    const double levels[] = {scheme.GetStorey(0).BaseLevel - 600 * u,
                             GetDistributionLevel(0) - GetConnectionPipeOffset(0, SW), 0.0};
    const double level = levels[position];
    EXPECT_NEAR(Position(collectors[0]).y, level, 1e-6);
    // The riser's foot stands one 45-degree step above the collector, joined by a diagonal.
    cad::ObjectPointer<cad::Line> riser(scheme.GetStrangData(0).MediumLines[3].LineId,
                                        cad::OpenMode::kForRead);
    ASSERT_TRUE(riser);
    // With u = 1 and a floor at 0, setting 0 puts the collector at -600 and the riser's foot at
    // -500. The incoming line ends 100 to the left of the riser, so the diagonal between them
    // covers 100 both ways.
    EXPECT_NEAR(riser->startPoint().y, level + 100 * u, 1e-6);
    cad::ObjectPointer<cad::Line> in(scheme.GetStrangData(0).MediumLines[3].InLineId,
                                     cad::OpenMode::kForRead);
    ASSERT_TRUE(in);
    EXPECT_NEAR(in->endPoint().x, riser->startPoint().x - 100 * u, 1e-6);
    EXPECT_NEAR(in->endPoint().y, level, 1e-6);
  }
}

TEST_F(SanitaryWasteWater, TheRightBranchStepsFurtherWhenTheLeftDrains) {
  MakeScheme(0, {3000, 3000}, 1);
  CArrayEx<std::string>& keys = scheme.GetStrangData(0).MediumKeys;
  keys.RemoveAll();
  keys.Add("SW");
  for (int side : {kLeft, kRight}) Put(1, 0, side, "S_76", Symbol::kType18);
  schemeDrawSteps().drawFittings = nullptr;
  ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
  // The 45-degree branches of storey 1 that leave the riser line, by their outer end's side of the riser.
  cad::ObjectPointer<cad::Line> riser(scheme.GetStrangData(0).MediumLines[3].LineId, cad::OpenMode::kForRead);
  ASSERT_TRUE(riser);
  // Taken from the drawn line and not from the riser's position, because the pipe may stand beside
  // it by an offset.
  const double riserX = riser->startPoint().x;
  riser.close();
  std::vector<double> steps;
  cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
  for (cad::ObjectId id : space->entityIds()) {
    cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForRead);
    if (!line) continue;
    const cad::Vector3d d = line->endPoint() - line->startPoint();
    // Keeps lines with equal run and rise that are longer than a point, start no lower than 1000
    // under the floor of storey 1 and end on the riser. The signed step is negative for a branch
    // coming from the left and positive for one from the right.
    if (std::abs(std::abs(d.x) - std::abs(d.y)) < 1e-6 && std::abs(d.x) > 1 &&
        line->startPoint().y > scheme.GetStorey(1).BaseLevel - 1000 &&
        std::abs(line->endPoint().x - riserX) < 1e-6)
      steps.push_back(line->startPoint().x - line->endPoint().x);
  }
  // Model-space order follows the drawing order, so the steps are sorted; the left one, being
  // negative, comes first.
  std::sort(steps.begin(), steps.end());
  EXPECT_EQ(steps, (std::vector<double>{-100 * drawContext().u, 200 * drawContext().u}));
}

TEST_F(SanitaryWasteWater, MetersStandOnTheirLines) {
  struct Case {
    const char* block;
    double rotation, factor;
  };
  // The first block is turned by a quarter to lie along the line and keeps its full size; the
  // second stays upright at half size.
  for (const Case& c : {Case{"S_WWZ", M_PI / 2, 1.0}, Case{"S_4102", 0.0, 0.5}}) {
    SCOPED_TRACE(c.block);
    MakeScheme(0, {3000, 3000}, 1);
    CArrayEx<std::string>& keys = scheme.GetStrangData(0).MediumKeys;
    keys.RemoveAll();
    for (const char* key : {"TWK", "TWW"}) keys.Add(key);
    Put(0, 0, kLeft, "HouseConnection", Symbol::kHouseConnection);
    Put(0, 0, kRight, "WWB_Direkt", Symbol::kWaterHeater);
    // The meter goes in first, next to the riser. Behind the draw-off point the check would refuse
    // the scheme.
    Put(1, 0, kLeft, c.block, Symbol::kWaterMeter);
    Put(1, 0, kLeft, "S_76", Symbol::kType18);
    schemeDrawSteps().drawFittings = nullptr;
    ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
    const tSymbol& meter = scheme.GetStrang(1, 0).GetSide(kLeft).Symbols[0];
    ASSERT_TRUE(meter.Drawing.DrawData);
    // One symbol in the scheme yields one reference per medium, cold first and then hot.
    const std::vector<cad::ObjectId>& refs = meter.Drawing.DrawData->Ids;
    ASSERT_EQ(refs.size(), 2u);
    const double u = drawContext().u;
    cad::ObjectPointer<cad::BlockReference> cold(refs[0], cad::OpenMode::kForRead),
        hot(refs[1], cad::OpenMode::kForRead);
    ASSERT_TRUE(cold && hot);
    // The left side: the hot meter 200 u further to the left.
    EXPECT_NEAR(cold->position().x - hot->position().x, 200 * u, 1e-6);
    EXPECT_NEAR(cold->rotation(), c.rotation, 1e-9);
    // A mirrored block has a negative scale, so the size is compared without its sign.
    EXPECT_NEAR(std::abs(cold->scaleFactors().y), drawContext().enlargedScale.y * c.factor, 1e-9);
  }
}

// The installed module, as a desktop module draws a planned scheme through it: the drawing is saved as
// DXF and read by another reader.
TEST_F(SanitaryCheck, TheInstalledModuleDrawsADrinkingWaterScheme) {
  // The DXF is read by an independent Python library; without it the test is skipped instead of
  // failed.
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  os::HMODULE module = os::LoadLibrary(SCHEMECAD_MODULE);
  ASSERT_TRUE(module);
  auto entry = reinterpret_cast<int (*)(int, void*)>(os::GetProcAddress(module, "acrxEntryPoint"));
  // The mangled name of the static function CVxUiInterface::GetImplPtr(), since GetProcAddress
  // looks up exported symbols by their exact name.
  auto implPtr = reinterpret_cast<CVxUiInterface* (*)()>(
      os::GetProcAddress(module, "_ZN14CVxUiInterface10GetImplPtrEv"));
  ASSERT_TRUE(entry && implPtr);
  // The module has to get its start message before it can draw, and the unload message at the end
  // of the test answers it.
  ASSERT_EQ(entry(MvkAppDbx::kInitAppMsg, nullptr), 0);
  CVxUiInterface* vx = implPtr();
  // The test program links its own copy of the interface. Different pointers prove that the
  // drawing below goes through the loaded module.
  ASSERT_NE(vx, CVxUiInterface::GetImplPtr());

  // House connection and water heater in the ground storey, draw-off points above, one riser with
  // cold, hot and circulation water.
  MakeScheme(0, {3000, 3000, 3000}, 1);
  CArrayEx<std::string>& keys = scheme.GetStrangData(0).MediumKeys;
  keys.RemoveAll();
  for (const char* key : {"TWK", "TWW", "TWZ"}) keys.Add(key);
  Put(0, 0, kLeft, "HouseConnection", Symbol::kHouseConnection);
  Put(0, 0, kRight, "WWB_Direkt", Symbol::kWaterHeater);
  // Three draw-off points on each of two storeys give the six counted in the output below.
  for (int s : {1, 2}) {
    Put(s, 0, kLeft, "S_76", Symbol::kType18);
    Put(s, 0, kRight, "S_77", Symbol::kType18);
    Put(s, 0, kRight, "S_76", Symbol::kType18);
  }
  ASSERT_EQ(vx->DrawScheme(scheme, 0, 0), 1);

  const std::string path = dir_ / "trinkwasser.dxf";
  ASSERT_EQ(db_->saveAsDxf(path), cad::eOk);
  const schemetest::FittingPortsResult ports = schemetest::CheckFittingPorts(path);
  // Without fittings the two zero counts below would prove nothing.
  EXPECT_GT(ports.fittings, 0);
  EXPECT_EQ(ports.portsOffPipes, 0);
  EXPECT_EQ(ports.readerMismatch, 0);
  // Per medium the layer's lines, the vertical ones apart; the draw-off points.
  const std::string cmd =
      "/usr/bin/python3 -c \"import ezdxf,sys\n"
      "d=ezdxf.readfile(sys.argv[1]); a=d.audit(); m=d.modelspace()\n"
      "for k in ('TWK','TWW','TWZ'):\n"
      " ls=[l for l in m.query('LINE') if l.dxf.layer.endswith(k)]\n"
      " print(k, len(ls)>0, sum(1 for l in ls if abs(l.dxf.start.x-l.dxf.end.x)<1e-9 and "
      "abs(l.dxf.start.y-l.dxf.end.y)>2000))\n"
      "print('draw-off', len(m.query('INSERT[name==\\\"S_76\\\" | name==\\\"S_77\\\"]')))\n"
      "print('plant', len(m.query('INSERT[name==\\\"S_4511\\\"]')), "
      "len(m.query('INSERT[name==\\\"S_VALVE\\\"]')))\n"
      "print('audit', a.has_errors)\" \"" +
      path + "\" 2>&1";
  // The command sends its error output to the same stream, so a Python failure shows up in the
  // comparison below.
  const std::string out = schemetest::commandOutput(cmd);
  // One riser line per medium spanning the storeys (the cold one reaches down to the house connection,
  // parted at the first storey's tee); six draw-off points; the house connection's meter and the cold
  // and hot riser valves.
  EXPECT_EQ(out, "TWK True 2\nTWW True 1\nTWZ True 1\ndraw-off 6\nplant 1 2\naudit False\n");
  EXPECT_EQ(entry(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
}

}  // namespace
