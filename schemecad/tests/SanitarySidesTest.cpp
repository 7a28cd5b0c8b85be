/*
 * Draws small drinking-water riser schemes into a test database and checks the resulting entities
 * and section records, then checks the functions that sum planned pipe lengths over a side's
 * symbols. The drawing tests build a riser, put symbols on its storeys, run the draw and read back
 * model space: polylines for routed outlets, lines for rows, block references for symbols. Heights
 * are compared in multiples of the drawing unit u, taken from the shared draw context, so they are
 * measured after the draw. The length tests bypass drawing and call the sum functions on a
 * hand-built side. Module paths and draw state are shared beyond a single test, so the first
 * fixture saves or resets them around each one.
 */
#include "ModulePaths.h"
#include "SanitaryScheme.h"
#include "SchemeConnector.h"
#include "SchemeDrawingFixture.h"
#include "SchemeEntityUtils.h"
#include "SymbolFiles.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

using namespace SchemaData;

namespace {

// A drinking-water scheme drawn with the module's sanitary blocks, plus "TWB": a draw-off point whose cold
// and hot points carry the box flag (so a series or ring can pass through it).
class SanitarySides : public schemetest::SchemeDrawingTest {
 protected:
  void SetUp() override {
    SchemeDrawingTest::SetUp();
    RegisterSanitaryDrawing();
    // The copy has to be taken before initFromPath changes the shared paths; TearDown writes it
    // back.
    savedPaths_ = getModulePaths();
    getModulePaths().initFromPath(SCHEMECAD_MODULE);
    const std::string support = dir_ / "Support/";
    const std::string toolbar = support + "Symbol Toolbars/Sanitaer";
    std::filesystem::create_directories(support + "Symbol Toolbars");
    // The copy source is still the module's own support folder here, so this must run before
    // supportFolder is redirected. The edit of Generator_S.inf below then touches only the copy in
    // the test directory.
    std::filesystem::copy(getModulePaths().supportFolder + "Symbol Toolbars/Sanitaer", toolbar,
                          std::filesystem::copy_options::recursive);
    getModulePaths().supportFolder = support;
    std::stringstream inf;
    // The temporary input stream is closed at the end of this statement, before the same file is
    // opened for writing.
    inf << std::ifstream(toolbar + "/Generator_S.inf").rdbuf();
    std::string text = inf.str();
    // The new page goes in front of the marker that closes the page list. The marker must be in
    // the file: if find returns npos, insert throws std::out_of_range.
    text.insert(text.find("\t[ENDE_Pages]"),
                "\t\t[Page]\n\t\t\tDisplayName:Test\n\t\t\t[Symbol]\n\t\t\t\tBlockName:"
                "TWB\n\t\t\t\tUseSymbolFactor:1\n"
                "\t\t\t\tAttrTags:KW:WW\n\t\t\t[ENDE_Symbol]\n\t\t[ENDE_Page]\n");
    // The temporary output stream is flushed and closed at the end of this statement, so LoadFile
    // on the next line reads the complete text.
    std::ofstream(toolbar + "/Generator_S.inf") << text;
    ASSERT_TRUE(GetSymbolFiles().LoadFile(toolbar + "/Generator_S.inf"));
    std::vector<std::unique_ptr<cad::Entity>> points;
    // The first entry spells out std::pair so that the element type can be deduced; the plain
    // braces after it then convert to the same type.
    for (const auto& [tag, x] : {std::pair{"KWA1", -4.0}, {"WWA1", 4.0}}) {
      auto def = std::make_unique<cad::AttributeDefinition>();
      def->setTag(tag);
      def->setPosition(cad::Point3d(x, 0, 0));
      def->setAttributeFlags(1);
      points.push_back(std::move(def));
    }
    AddBlock("TWB", std::move(points));
  }
  void TearDown() override {
    // The paths and the draw state are put back before the base fixture is torn down, the reverse
    // of the order in SetUp.
    getModulePaths() = savedPaths_;
    ResetSanitaryDrawState();
    SchemeDrawingTest::TearDown();
  }
  // One riser with the media, two storeys, the house connection in the ground storey.
  void MakeRiser(std::initializer_list<const char*> media) {
    MakeScheme(0, {3000, 3000}, 1);
    CArrayEx<std::string>& keys = scheme.GetStrangData(0).MediumKeys;
    // The media of the riser are exactly those passed in, in that order; whatever keys the scheme
    // came with are dropped first.
    keys.RemoveAll();
    for (const char* key : media) keys.Add(key);
    Put(0, kLeft, "HouseConnection", Symbol::kHouseConnection);
  }
  // Callers finish writing through the returned reference before they put the next symbol on the
  // side. Keep to that, because a growing list may move its elements.
  tSymbol& Put(int storey, int side, const std::string& name, int type) {
    tSymbol& symbol = PutSymbol(storey, 0, side, name);
    symbol.Type = type;
    return symbol;
  }
  void Draw() {
    // The fittings step is cleared before each draw, which goes with the check for no FIT_TF
    // inserts in the manifold test.
    schemeDrawSteps().drawFittings = nullptr;
    // A failing ASSERT leaves only this helper; the calling test carries on with its own checks.
    ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
  }
  // The outlet level of storey 1 for the medium.
  double Level(int medium) {
    const double u = drawContext().u;
    // With u = 2, FloorLevel 0, Bodenaufbau 0 and a pipe offset of 0 the level is 300 - 50 = 250.
    // With a non-zero Bodenaufbau the 150 u are left out and it is -50.
    const tStorey& storey = scheme.GetStorey(1);
    return storey.FloorLevel + (storey.Bodenaufbau == 0 ? 150 * u : 0) -
           (25 * u + GetConnectionPipeOffset(0, medium));
  }
  cad::ObjectId Layer(int medium) {
    for (const tMediumLine& line : scheme.GetStrangData(0).MediumLines)
      if (line.Medium == medium) return line.LayerId;
    // A medium the riser has no line for gives a default-constructed id, so tests look up such
    // layers by another route.
    return {};
  }
  // Callers must name T, since it cannot be deduced from a lambda through std::function. Objects
  // in model space that do not open as T are skipped, so the predicate sees only entities of the
  // wanted type.
  template <class T>
  std::vector<cad::ObjectId> Entities(std::function<bool(const T&)> keep) {
    std::vector<cad::ObjectId> found;
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds()) {
      cad::ObjectPointer<T> entity(id, cad::OpenMode::kForRead);
      if (entity && keep(*entity.get())) found.push_back(id);
    }
    return found;
  }
  std::vector<cad::ObjectId> Inserts(const std::string& name) {
    return Entities<cad::BlockReference>(
        [&](const cad::BlockReference& ref) { return ref.blockName() == name; });
  }
  // The heights of the horizontal legs of the routed pipes on the layer, relative to `base`, in u.
  std::multiset<long> RouteLevels(cad::ObjectId layer, double base) {
    // A multiset keeps one value per leg, so two legs at the same height count twice and a missing
    // or extra leg fails the comparison.
    std::multiset<long> levels;
    const double u = drawContext().u;
    for (cad::ObjectId id :
         Entities<cad::Polyline>([&](const cad::Polyline& p) { return p.layerId() == layer; })) {
      cad::ObjectPointer<cad::Polyline> route(id, cad::OpenMode::kForRead);
      // Writing the bound as i + 1 keeps a polyline without vertices from wrapping the unsigned
      // count.
      for (unsigned i = 0; i + 1 < route->numVerts(); ++i) {
        cad::Point3d p, q;
        route->getPointAt(i, p);
        route->getPointAt(i + 1, q);
        // A leg counts when its ends share a height and differ in x, which leaves out vertical
        // pieces and zero-length segments. With u = 2 and base 250, a leg at y = 184 is stored as
        // -66 / 2 = -33.
        if (std::abs(p.y - q.y) < 1e-6 && std::abs(p.x - q.x) > 1e-6)
          levels.insert(std::lround((p.y - base) / u));
      }
    }
    return levels;
  }
  mvkModulePaths savedPaths_;
};

TEST_F(SanitarySides, ManifoldOutletsByConnectionKind) {
  struct Case {
    const char* name;
    std::function<void()> build;
    int medium;
    std::multiset<long> levels;  // the outlet legs, relative to the outlet level
    size_t records;              // sections recorded on the outlets
  };
  const Case cases[] = {
      {"one line per draw-off point",
       [this] {
         Put(1, kLeft, "ConnType_Einzel", Symbol::kConnType);
         // Three points with a line each give three legs, each 33 u below the one before: 0, -33,
         // -66.
         for (int i = 0; i < 3; ++i) Put(1, kLeft, "S_76", Symbol::kType18);
       },
       TWK,
       {0, -33, -66},
       0},
      {"a series: before the manifold 33 u higher",
       [this] {
         // Symbol order matters: this TWB comes before the manifold and gets the leg at +33, while
         // the one put after it gets the leg at 0.
         Put(1, kLeft, "TWB", Symbol::kOther);
         Put(1, kLeft, "ConnType_Reihe", Symbol::kConnType);
         Put(1, kLeft, "TWB", Symbol::kOther);
       },
       TWK,
       {0, 33},
       0},
      {"a trunk to a single draw-off point",
       [this] {
         Put(1, kLeft, "ConnType_TStueck", Symbol::kConnType);
         // Only this case plans a length, and it is the only one that expects a record on an
         // outlet.
         Put(1, kLeft, "S_76", Symbol::kType18).Section1.Length = 1.5;
       },
       TWK,
       {0},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeRiser({"TWK"});
    c.build();
    Draw();
    EXPECT_EQ(RouteLevels(Layer(c.medium), Level(c.medium)), c.levels);
    EXPECT_TRUE(Inserts("FIT_TF").empty());
    const std::vector<cad::ObjectId> routes =
        Entities<cad::Polyline>([](const cad::Polyline&) { return true; });
    // A record belongs to an outlet when its LineId is one of the polylines; records on plain
    // lines are left out of the count.
    EXPECT_EQ(std::count_if(drawContext().sections.begin(), drawContext().sections.end(),
                            [&](const tSection& s) {
                              return std::find(routes.begin(), routes.end(), s.LineId) != routes.end();
                            }),
              static_cast<long>(c.records));
  }
}

TEST_F(SanitarySides, ARingClosesOnTheColdSlotOnly) {
  MakeRiser({"TWK", "TWW"});
  Put(0, kRight, "WWB_Direkt", Symbol::kWaterHeater);
  Put(1, kLeft, "ConnType_Ring", Symbol::kConnType);
  for (int i = 0; i < 2; ++i) Put(1, kLeft, "TWB", Symbol::kOther);
  Draw();
  const cad::ObjectId ring = GetMediumLayer("S", "ZEICHNEN", "TWR");
  // The series of cold and hot water, the ring 33 u under the cold outlets.
  EXPECT_EQ(RouteLevels(Layer(TWK), Level(TWK)), (std::multiset<long>{0, 0}));
  EXPECT_EQ(RouteLevels(Layer(TWW), Level(TWW)), (std::multiset<long>{0, 0}));
  // The ring is measured from the cold level, and the set holds a single value, so a second
  // horizontal leg on the ring's layer would fail here.
  EXPECT_EQ(RouteLevels(ring, Level(TWK)), (std::multiset<long>{-33}));
}

TEST_F(SanitarySides, ValvesOnTheSideLine) {
  struct Case {
    const char* name;
    int type, circValveType;
    const char* block;  // the block set into the line
    double section1;
    int records;  // the valve's records: Section0 and Section1 apart, or merged into one
  };
  const Case cases[] = {
      {"a free-flow valve, both sections planned", Symbol::kFreeFlowValve, 0, "S_VALVE_FREEFLOW_UP", 3.0, 1},
      {"a thermostatic storey valve", Symbol::kControlValve, 0, "S_CONTROLVALVE_THST", 3.0, 2},
      {"a static storey valve", Symbol::kControlValve, 1, "S_CONTROLVALVE_STAT", 3.0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool circulation = c.type == Symbol::kControlValve;
    if (circulation) {
      // The storey valves are checked on the circulation medium TWZ, so their riser needs that
      // line and a water heater as well.
      MakeRiser({"TWK", "TWW", "TWZ"});
      Put(0, kRight, "WWB_Direkt", Symbol::kWaterHeater);
    } else {
      MakeRiser({"TWK"});
    }
    // For the storey valves this setting, not the name S_460 they are put under, decides the
    // expected block: 0 gives the thermostatic one, 1 the static one.
    scheme.Settings.StoreyCircValveType = c.circValveType;
    tSymbol& valve = Put(1, kLeft, c.type == Symbol::kControlValve ? "S_460" : "S_VALVE_FREEFLOW_UP", c.type);
    valve.Section0.Length = 2.0;
    valve.Section1.Length = c.section1;
    valve.Section1.Dim[0] = 20;
    Put(1, kLeft, "S_76", Symbol::kType18);
    Draw();
    const int medium = circulation ? TWZ : TWK;
    const std::vector<cad::ObjectId> refs = Inserts(c.block);
    ASSERT_EQ(refs.size(), 1u);
    // The valve was put on the side first, so it is symbol 0, and its drawing record must point at
    // the one insert found.
    EXPECT_EQ(scheme.GetStrang(1, 0).GetSide(kLeft).Symbols[0].Drawing.BlockRefId, refs[0]);
    cad::ObjectPointer<cad::BlockReference> ref(refs[0], cad::OpenMode::kForRead);
    EXPECT_NEAR(ref->scaleFactors().x, drawContext().enlargedScale.x * 0.4, 1e-9);
    int records = 0;
    // The lengths 2.0 and 3.0 occur on the valve alone, so they identify its records. A merged
    // record has to carry one of the two values; a record with the sum 5.0 would not be counted.
    for (const tSection& section : drawContext().sections)
      if (section.Medium == medium && (section.Length == 2.0 || section.Length == 3.0)) ++records;
    EXPECT_EQ(records, c.records);
  }
}

TEST_F(SanitarySides, HalfScaleSymbolsAndDecentralHeaters) {
  MakeRiser({"TWK"});
  Put(1, kLeft, "S_28", Symbol::kType17);
  Put(1, kRight, "S_87", Symbol::kWaterMeter11);
  Put(1, kRight, "S_76", Symbol::kType18);
  Draw();
  const std::vector<cad::ObjectId> valves = Inserts("S_28");
  ASSERT_EQ(valves.size(), 1u);
  cad::ObjectPointer<cad::BlockReference> valve(valves[0], cad::OpenMode::kForRead);
  EXPECT_NEAR(valve->scaleFactors().y, drawContext().enlargedScale.y * 0.5, 1e-9);
  // Without a hot riser the heater's side draws its hot row as well.
  const cad::ObjectId hot = GetPipeLayer(TWW);
  EXPECT_FALSE(Entities<cad::Line>([&](const cad::Line& l) { return l.layerId() == hot; }).empty());
}

TEST_F(SanitarySides, ADecentralHeaterFeedsTheHotConsumersInASeries) {
  MakeRiser({"TWK"});
  Put(1, kLeft, "ConnType_Reihe", Symbol::kConnType);
  Put(1, kLeft, "S_87", Symbol::kWaterMeter11);
  for (int i = 0; i < 2; ++i) Put(1, kLeft, "TWB", Symbol::kOther);
  Draw();
  // Heater to the first consumer, the first to the second, at the cold outlet level moved by the offsets.
  const double level = Level(TWK) + GetConnectionPipeOffset(0, TWK) - GetConnectionPipeOffset(0, TWW);
  EXPECT_EQ(RouteLevels(GetPipeLayer(TWW), level), (std::multiset<long>{0, 0}));
}

TEST_F(SanitarySides, LoopedConnectionsPassThroughTheirSymbols) {
  for (const auto& [loop, boxes] : {std::pair{0, 2u}, {1, 0u}}) {
    SCOPED_TRACE(loop);
    MakeRiser({"TWK"});
    scheme.Settings.LoopConnection = loop;
    for (int i = 0; i < 2; ++i) Put(1, kLeft, "TWB", Symbol::kOther);
    Draw();
    // The second round expects no boxes after the first expected two, so the count relies on each
    // round starting without the inserts of the round before.
    EXPECT_EQ(Inserts("Dose").size(), boxes);
    // Looped through, the row runs on behind each symbol: its pieces leave the symbols' points.
    const tStrangSide& side = scheme.GetStrang(1, 0).GetSide(kLeft);
    size_t touching = 0;
    for (const tSymbol& symbol : side.Symbols) {
      ConnTypes::AttrList points;
      // Exactly one cold point per symbol is required, which also guards the access to points[0].
      ASSERT_EQ(
          SchemeConnector::Instance()->GetConnectionPoints(symbol.Drawing.BlockRefId, TWK, false, points), 1);
      const cad::Point3d foot = points[0].Point;
      // Only lines that end at the point are counted, not those that start there: one per symbol
      // when looped, none otherwise.
      touching +=
          Entities<cad::Line>([&](const cad::Line& l) { return l.endPoint().isEqualTo(foot); }).size();
    }
    EXPECT_EQ(touching, loop ? 2u : 0u);
  }
}

// The planned lengths summed over a side's symbols.
class SanitarySections : public schemetest::SchemeDrawingTest {
 protected:
  // Symbols 0..n-1 at x = 1000 i, Section0 lengths as given.
  void MakeSide(std::vector<double> lengths) {
    side = tStrangSide(kLeft);
    for (size_t i = 0; i < lengths.size(); ++i) {
      tSymbol symbol;
      symbol.SetBlockName("S_76");
      symbol.Slot = static_cast<int>(i);
      symbol.Section0.Length = lengths[i];
      side.Symbols.Add(symbol);
    }
    // The drawing record is not copied when the list grows.
    for (int i = 0; i < side.Symbols.GetSize(); ++i)
      side.Symbols[i].Drawing.InsertPoint = cad::Point3d(1000.0 * i, 0, 0);
  }
  tStrangSide side;
};

TEST_F(SanitarySections, SumsOverTheSymbolsOfASide) {
  struct Case {
    const char* name;
    std::function<bool(tStrangSide&, tSection&)> sum;
    double length;
    bool data;
  };
  // Builds a row of references to symbol indices. The entry whose index equals withSub gets a
  // sub-list and so counts as branching; the default -1 matches no index.
  auto refs = [](std::vector<int> indices, int withSub = -1) {
    CArrayEx<tSymbolRef> group;
    for (int i : indices) {
      tSymbolRef ref(i);
      if (i == withSub) ref.sub = new CArrayEx<tSymbolRef>();
      group.Add(ref);
    }
    return group;
  };
  // The lengths 1, 2, 4 and 8 are powers of two, so each total shows which symbols went into it. A
  // range leaves out its start and includes its end: from -1 to 2 takes symbols 0, 1 and 2 and
  // gives 7, from 3 to 1 takes 2 and 1 and gives 6, and from 3 to 3 is empty.
  const Case cases[] = {
      {"up to and including the last",
       [](tStrangSide& s, tSection& o) { return SumSectionRange(s, -1, 2, o); }, 1 + 2 + 4, true},
      {"walking down", [](tStrangSide& s, tSection& o) { return SumSectionRange(s, 3, 1, o); }, 2 + 4, true},
      {"a free-flow valve counts beside nothing else",
       [](tStrangSide& s, tSection& o) {
         s.Symbols[1].Type = Symbol::kFreeFlowValve;
         return SumSectionRange(s, -1, 2, o);
       },
       1 + 2 + 4, true},
      {"a free-flow valve beside a meter is skipped",
       [](tStrangSide& s, tSection& o) {
         s.Symbols[1].Type = Symbol::kFreeFlowValve;
         // The meter at index 3 lies outside the summed range, yet its presence on the side is
         // enough to drop the valve's 2, which leaves 1 + 4.
         s.Symbols[3].Type = Symbol::kWaterMeter;
         return SumSectionRange(s, -1, 2, o);
       },
       1 + 4, true},
      {"nothing planned", [](tStrangSide& s, tSection& o) { return SumSectionRange(s, 3, 3, o); }, 0, false},
      {"from the row's start index",
       [&](tStrangSide& s, tSection& o) {
         // The entry at position 0 refers to symbol 2 and the start index is 0, so symbols 1 and 2
         // are summed.
         return SumSectionBeforeSlot(s, refs({2, 3}), 0, 0, o);
       },
       2 + 4, true},
      {"from the previous entry",
       [&](tStrangSide& s, tSection& o) {
         return SumSectionBeforeSlot(s, refs({0, 2}), -1, 1, o);
       },
       2 + 4, true},
      {"after a branching entry only the symbol",
       [&](tStrangSide& s, tSection& o) {
         // Entry 0 branches, so the sum does not reach back to it: symbol 1 is left out and only
         // the 4 of symbol 2 remains.
         return SumSectionBeforeSlot(s, refs({0, 2}, 0), -1, 1, o);
       },
       4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The side is rebuilt for each case, so types changed by one case do not reach the next.
    MakeSide({1, 2, 4, 8});
    tSection out;
    EXPECT_EQ(c.sum(side, out), c.data);
    EXPECT_DOUBLE_EQ(out.Length, c.length);
  }
}

TEST_F(SanitarySections, TheChainOfADrawnConnection) {
  // With u = 2 the start height 800 is 400 u, or 0.4 m, and the 1000 between neighbouring symbols
  // is 500 u, or 0.5 m.
  drawContext().u = 2;
  // A line from 400 u above the level: a drop of 0.4 m.
  const cad::ObjectId line =
      AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(0, 800, 0), cad::Point3d(3000, 0, 0)));
  struct Case {
    const char* name;
    std::function<void(tStrangSide&)> plan;
    double length;
    bool data;
  };
  const Case cases[] = {
      // The ends' drops and the drawn distances (1000 / u per pair) stand in for what is not planned.
      {"nothing planned", [](tStrangSide&) {}, 0.4 + 0.5 + 0.5 + 0.5 + 0.4, false},
      {"the ends planned",
       [](tStrangSide& s) {
         // The ends take their planned length from Section1, replacing the drops, while symbols on
         // the way use Section0, replacing the distance to the symbol before. The totals are 4.5
         // here and 4.8 in the next case.
         s.Symbols[0].Section1.Length = 1;
         s.Symbols[3].Section1.Length = 2;
       },
       1 + 1.5 + 2, true},
      {"a symbol on the way planned", [](tStrangSide& s) { s.Symbols[1].Section0.Length = 3; },
       0.4 + 3 + 0.5 + 0.5 + 0.4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeSide({0, 0, 0, 0});
    c.plan(side);
    tSection out;
    out.Medium = TWK;
    EXPECT_EQ(SumChainSection(out, side, 0, 3, line, 0), c.data);
    EXPECT_NEAR(out.Length, c.length, 1e-9);
  }
  tSection out;
  // The side still holds the planned 3 from the last case, so the false result for an empty line
  // id does not come from an unplanned side.
  EXPECT_FALSE(SumChainSection(out, side, 0, 3, cad::ObjectId(), 0));
}

}  // namespace
