/*
 * Draws small heating schemes into a test database and compares the resulting lines, blocks,
 * partner handles and section records with coordinates worked out by hand. Most tests build a
 * scheme, initialise the draw context, place the lines and block references a drawing step expects
 * to find, call that one step and read the geometry back; one test runs the whole riser drawing
 * instead. Coordinates are written as multiples of the context's `u`, so the context has to be
 * initialised before anything is placed. In the loops over two media, index 0 is the supply and 1
 * the return.
 */
#include "HeatingDrawing.h"
#include "HeatingDrawingFixture.h"
#include "LineSeg.h"
#include "SanitaryScheme.h"
#include "SchemeConnector.h"
#include "StrangSchema.h"
#include "SymbolGroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <set>

using namespace SchemaData;

namespace {

class HeatingDrawing : public schemetest::HeatingDrawingTest {
 protected:
  // Read from the context on each call, because `Context` initialises the draw context anew for
  // the next case and a value kept from before could be out of date.
  double u() const { return drawContext().u; }
  // Takes its ends in multiples of `u` and scales them itself, so callers must not pass scaled
  // values. The layer comes from riser 0's medium slot, whichever riser the line belongs to.
  cad::ObjectId Line(double x1, double y1, double x2, double y2, int slot = 0) {
    return DrawLine(cad::Point3d(x1 * u(), y1 * u(), 0), cad::Point3d(x2 * u(), y2 * u(), 0), Layer(slot));
  }
  // Gives -1 when the reference cannot be opened. The tests expect 0 or pi, so a failed open shows
  // up as a mismatch and not as an unrotated block.
  double Rotation(cad::ObjectId id) {
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
    return ref ? ref->rotation() : -1;
  }
  // Collects only entities that open as `cad::Line`; block references and polylines are passed
  // over. The tests compare the count before and after a step to see how many lines were added or
  // cut.
  std::vector<cad::ObjectId> Lines() {
    std::vector<cad::ObjectId> found;
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds())
      if (cad::ObjectPointer<cad::Line>(id, cad::OpenMode::kForRead)) found.push_back(id);
    return found;
  }
  // Two risers 1000 apart: supply at x 0 and 1000, return 100 right of them, both from 0 up to 3000; the
  // supply link at 2000, the return link at 1960 between them.
  void TwoRisers(int valveType) {
    MakeScheme(1, {3000}, 2);
    Put(0, 0, kLeft, "X_UWH_V", Symbol::kType50);
    Context({0, 1});
    ClearSchemeDrawing();
    for (int r = 0; r < 2; ++r) {
      tStrangData& data = scheme.GetStrangData(r);
      data.ValveType = valveType;
      for (int m = 0; m < 2; ++m) {
        // Riser 1's return, for example, stands at 1 * 1000 + 1 * 100 = 1100.
        const double x = r * 1000 + m * 100;
        data.MediumLines[m].LineId = Line(x, 0, x, 3000, m);
      }
    }
    for (int m = 0; m < 2; ++m) {
      // For the return this gives a line from (100, 1960) to (1100, 1960), ending exactly on the
      // two return risers.
      const cad::ObjectId link = Line(m * 100, 2000 - m * 40, 1000 + m * 100, 2000 - m * 40, m);
      // One line entity is entered twice, as riser 0's outgoing and riser 1's incoming link. No
      // other link is entered here, so each riser has a link on one side only.
      scheme.GetStrangData(0).MediumLines[m].OutLineId = link;
      scheme.GetStrangData(1).MediumLines[m].InLineId = link;
    }
  }
};

// Runs `DrawRiserValves` on the same two risers with different valve types and checks which blocks
// appear, where they sit, whether they name each other as partners and how many lines result.
TEST_F(HeatingDrawing, RiserValvesByValveType) {
  struct Case {
    const char* name;
    int valveType;
    std::vector<int> drawn;
    const char* supply;  // null: no valves at all
    const char* ret;
    // True when the two valves carry each other's handle and a line joins them.
    bool paired;
  };
  const Case cases[] = {
      {"one drawn riser", 3, {0}, nullptr, nullptr, false},
      {"no valves", 0, {0, 1}, nullptr, nullptr, false},
      {"two shut-off valves", 3, {0, 1}, "H_701", "H_701", false},
      {"differential-pressure regulator", 2, {0, 1}, "H_DIFFREG_A", "H_DIFFREG_B", true},
      {"balancing and shut-off valve", 1, {0, 1}, "H_STRV", "H_701", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoRisers(c.valveType);
    // Replaces the list `TwoRisers` has set. The lines of both risers are there in the first case
    // too, so only the list of drawn risers can account for the missing valves.
    drawContext().drawnRisers = c.drawn;
    // Counted after `TwoRisers`, so the four riser lines and two links it places belong to the
    // baseline.
    const size_t linesBefore = Lines().size();
    DrawRiserValves();
    std::vector<cad::ObjectId> valves;
    // Each block name is listed once although H_701 can serve as supply and as return valve;
    // naming it twice would collect the same references twice.
    for (const char* name : {"H_701", "H_STRV", "H_DIFFREG_A", "H_DIFFREG_B"})
      for (cad::ObjectId id : Refs(name)) valves.push_back(id);
    if (!c.supply) {
      EXPECT_TRUE(valves.empty());
      ResetHeatingDrawState();
      continue;
    }
    // Riser 0 has only its right link: both valves 115.5 u right of the return line's start.
    std::vector<cad::ObjectId> first;
    // Picks out riser 0's valves by their x of 100 + 115.5 = 215.5; the valves of riser 1 stand
    // elsewhere and count only in the line total below.
    for (cad::ObjectId id : valves)
      if (std::abs(Position(id).x - (100 + 115.5) * u()) < 1e-6) first.push_back(id);
    ASSERT_EQ(first.size(), 2u);
    // Highest first puts the supply valve at 2000 before the return valve at 1960, so index 0 is
    // the supply in the checks that follow. Block names could not tell them apart when both are
    // H_701.
    std::sort(first.begin(), first.end(),
              [&](cad::ObjectId a, cad::ObjectId b) { return Position(a).y > Position(b).y; });
    EXPECT_EQ(BlockName(first[0]), c.supply);
    EXPECT_EQ(BlockName(first[1]), c.ret);
    EXPECT_NEAR(Position(first[0]).y, 2000 * u(), 1e-6);
    EXPECT_NEAR(Position(first[1]).y, 1960 * u(), 1e-6);
    // Only the regulator's return part is turned by half a circle; the other return valves keep
    // rotation 0.
    EXPECT_NEAR(Rotation(first[1]), c.valveType == 2 ? std::numbers::pi : 0, 1e-12);
    if (c.paired) {
      EXPECT_EQ(PartnerHandle(first[0]), first[1].handle().text());
      EXPECT_EQ(PartnerHandle(first[1]), first[0].handle().text());
    } else {
      EXPECT_TRUE(XData(first[0]).empty());
    }
    // Each riser's pair is joined by one line; the links are cut, never lost.
    const size_t cuts = 4;
    EXPECT_EQ(Lines().size(), linesBefore + cuts + (c.paired ? 2 : 0));
    ResetHeatingDrawState();
  }
}

// Valve files that cannot be read: the valves are left out, the pipes stay whole.
TEST_F(HeatingDrawing, MissingValveFilesLeaveThePipesWhole) {
  TwoRisers(1);
  // Set after `TwoRisers`, which initialises the draw context, and before the first valve is asked
  // for.
  drawContext().symbolFolder = "/nonexistent/";
  const size_t links = Lines().size();
  DrawRiserValves();
  EXPECT_EQ(Lines().size(), links);
  AddConsumerBlock("HC");
  // This type gets consumer valves when the files can be read, as the chain test below shows, so
  // it reaches the second place where valves are left out.
  tSymbol& exchanger = Put(0, 0, kRight, "HC", Symbol::kType33);
  exchanger.Drawing.BlockRefId = Insert("HC", cad::Point3d(500 * u(), 1000 * u(), 0));
  CArrayEx<tSymbolRef> chain;
  chain.Add(tSymbolRef(0));
  heatingSideState().sideStart = cad::Point3d(0, 600 * u(), 0);
  cad::Point3d p = heatingSideState().sideStart;
  cad::ObjectId fromRiser;
  DrawSymbolChain(scheme.GetStrang(0, 0).GetSide(kRight), chain, -1, 0, p,
                  scheme.GetStrangData(0).MediumLines[0], fromRiser);
  // The supply connection needs two lines, one level and one vertical. A valve would have cut one
  // of them and made three.
  EXPECT_EQ(Lines().size(), links + 2);
  for (const char* name : {"H_701", "H_STRV"}) EXPECT_TRUE(Refs(name).empty()) << name;
  EXPECT_TRUE(boxes.boxes.empty());
}

// Connects one consumer to both media in turn. The type alone decides whether valves are put in
// and how far below the connection point they sit.
TEST_F(HeatingDrawing, ChainsAndConsumerValves) {
  struct Case {
    const char* name;
    int type;
    double valveDrop;  // below the connection point; 0: no valves
  };
  AddConsumerBlock("HC");
  // With the connection point at 1000, a drop of 70 puts the valves at 930 and a drop of 250 at
  // 750.
  const Case cases[] = {
      {"a radiator", Symbol::kRadiator, 0},
      {"a heat exchanger", Symbol::kType33, 70},
      {"a floor-heating manifold", Symbol::kFHManifold, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeScheme(1, {3000}, 1);
    Context({0});
    ClearSchemeDrawing();
    tSymbol& symbol = Put(0, 0, kRight, "HC", c.type);
    symbol.Drawing.BlockRefId = Insert("HC", cad::Point3d(500 * u(), 1000 * u(), 0));
    symbol.Section0.Length = 2;
    symbol.Section1.Length = 0.5;
    tStrangSide& side = scheme.GetStrang(0, 0).GetSide(kRight);
    CArrayEx<tSymbolRef> chain;
    chain.Add(tSymbolRef(0));
    const size_t before = Lines().size();
    for (int m = 0; m < 2; ++m) {
      HeatingSideState& state = heatingSideState();
      state.offset = m * 40 * u();
      // The supply starts at (0, 600) and the return at (100, 560). The side state is shared, so
      // both values have to be set again before each medium's chain is drawn.
      state.sideStart = cad::Point3d(m * 100 * u(), (600 - m * 40) * u(), 0);
      cad::Point3d p = state.sideStart;
      cad::ObjectId fromRiser;
      // Moves `p` along the chain and sets `fromRiser`. Afterwards `p` stands over the consumer's
      // own connection point, at x 500 for the supply and 520 for the return, because RL1 lies 20
      // right of VL1.
      DrawSymbolChain(side, chain, -1, 0, p, scheme.GetStrangData(0).MediumLines[m], fromRiser);
      EXPECT_FALSE(fromRiser.isNull());
      EXPECT_NEAR(p.x, (500 + m * 20) * u(), 1e-6);
    }
    // The registrations: a consumer with valves of its own marks its lines not reversed, others reversed.
    const std::vector<tSection>& records = drawContext().sections;
    ASSERT_FALSE(records.empty());
    for (const tSection& record : records) EXPECT_EQ(record.Reversed, c.valveDrop == 0 ? 1 : 0);
    // Fetched after both media are drawn, since the pair can be complete only when the return has
    // its valve too.
    const std::vector<cad::ObjectId> supply = Refs("H_STRV"), ret = Refs("H_701");
    if (c.valveDrop == 0) {
      EXPECT_EQ(Lines().size(), before + 4);
      EXPECT_TRUE(supply.empty());
      EXPECT_TRUE(ret.empty());
      continue;
    }
    ASSERT_EQ(supply.size(), 1u);
    ASSERT_EQ(ret.size(), 1u);
    EXPECT_NEAR(Position(supply[0]).x, 500 * u(), 1e-6);
    EXPECT_NEAR(Position(supply[0]).y, (1000 - c.valveDrop) * u(), 1e-6);
    EXPECT_NEAR(Position(ret[0]).y, Position(supply[0]).y, 1e-6);
    EXPECT_EQ(PartnerHandle(supply[0]), ret[0].handle().text());
    // Four lines, each valve cutting its connection in two, and the pair's joining line.
    EXPECT_EQ(Lines().size(), before + 4 + 2 + 1);
  }
}

// Draws the main manifold for two risers that form separate groups and reads each branch back as a
// list of block names from bottom to top. The cases vary the control valve and the side on which
// the generator stands.
TEST_F(HeatingDrawing, ManifoldFittingsAndMixingValves) {
  struct Case {
    const char* name;
    int controlValve;
    std::vector<std::string> supply;  // the branch's fittings from the header up
    std::vector<std::string> ret;
    int generatorRiser;  // 0: the manifold grows right (+1), 1: left, groups last to first
  };
  const Case cases[] = {
      {"balancing valve, no pump, no filter", 2, {"H_701", "H_STRV", "H_701"}, {"H_701"}, 0},
      {"mixing valve and pump",
       1,
       {"H_701", "H_MISCHER_A", "H_PUMPE", "H_731", "H_701"},
       {"H_701", "H_MISCHER_B", "H_701"},
       0},
      {"towards the first riser", 2, {"H_701", "H_STRV", "H_701"}, {"H_701"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeScheme(1, {3000}, 2);
    tSymbol& boiler = Put(0, c.generatorRiser, kLeft, "X_UWH_V", Symbol::kType50);
    Context({0, 1});
    ClearSchemeDrawing();
    for (int r = 0; r < 2; ++r) {
      tStrangData& data = scheme.GetStrangData(r);
      data.PosX = r * 3000 * u();
      data.ControlValveType = c.controlValve;
      // The pump goes with the mixing valve in these cases; with 0 the expected lists hold no
      // H_PUMPE.
      data.PumpMedium = c.controlValve == 1 ? 1 : 0;
      data.Filter = 0;
      // Supply temperatures of 70 and 60 keep the two risers in separate groups. Equal
      // temperatures would not give the four branches expected below.
      data.VLTemp = 70 - 10 * r;  // two circuits
      data.RLTemp = 50;
      for (int m = 0; m < 2; ++m) {
        const double x = r * 3000 + m * 100;
        data.MediumLines[m].LineId = Line(x, 2000, x, 3000, m);
      }
    }
    std::string message;
    tSymbolPos position;
    // `Check` resets the heating draw state before it checks the scheme, so it runs before the
    // manifold is prepared and the heater's connections are entered.
    ASSERT_EQ(Check(message, position), 1);
    ASSERT_TRUE(PrepareMainManifold());
    SymbolConnections& heater = GetHeaterConn(boiler);
    for (int m = 0; m < 2; ++m) {
      // The heater's arrays are indexed by pipe kind, not by the loop's medium number, so the
      // index has to be converted.
      const int index = PipeKindToIndex(m == 0 ? VL : RL);
      heater.Points[index] = cad::Point3d(-500 * u(), (300 - m * 40) * u(), 0);
      // The generator's stub is 100 long and ends exactly on the connection point, for the supply
      // from (-600, 300) to (-500, 300).
      heater.Lines[index] = Line(-600, 300 - m * 40, -500, 300 - m * 40, m);
    }
    DrawMainManifold();
    // Per medium two branches (one per group); the fittings of one branch share its x.
    for (int m = 0; m < 2; ++m) {
      const std::vector<std::string>& expected = m == 0 ? c.supply : c.ret;
      // The key is the x rounded to whole units, so fittings with tiny rounding differences still
      // fall into one branch. The map keeps the branches ordered from left to right.
      std::map<long, std::vector<std::pair<double, std::string>>> byX;
      // H_SF is searched for although no case expects it: should a filter be drawn with `Filter`
      // at 0, it would appear as an extra name in its branch.
      for (const char* name : {"H_701", "H_STRV", "H_MISCHER_A", "H_MISCHER_B", "H_PUMPE", "H_731", "H_SF"})
        for (cad::ObjectId id : Refs(name)) {
          const cad::Point3d at = Position(id);
          byX[std::lround(at.x / u())].emplace_back(at.y, name);
        }
      std::vector<std::vector<std::string>> branches;
      for (auto& [x, list] : byX) {
        // The pairs compare by y first, which puts the names in order from the header up.
        std::sort(list.begin(), list.end());
        std::vector<std::string> names;
        for (auto& [y, name] : list) names.push_back(name);
        branches.push_back(names);
      }
      // Two groups with two media each. Indices 0 and 2 are the supply branches, 1 and 3 the
      // returns, which is what `m` and `2 + m` pick below.
      ASSERT_EQ(branches.size(), 4u);
      // Supply branches and return branches alternate along the header (d = +1, return 200 u behind).
      EXPECT_EQ(branches[m], expected);
      EXPECT_EQ(branches[2 + m], expected);
    }
    // The group taken first joins its riser highest, the next 100 u lower.
    const auto joinHeight = [&](int r) {
      // The join is entered on one side of the riser, and the side depends on where the manifold
      // lies, so the incoming link is used if there is one and the outgoing one otherwise.
      const tMediumLine& supply = scheme.GetStrangData(r).MediumLines[0];
      CLineSeg join;
      EXPECT_TRUE(join.ReadFromLine(supply.InLineId.isNull() ? supply.OutLineId : supply.InLineId));
      return join.GetPoint(0).y;
    };
    // The generator's riser belongs to the group taken first in both directions: riser 0 joins 100
    // above riser 1 when the manifold grows right, riser 1 above riser 0 when it grows left.
    EXPECT_NEAR(joinHeight(c.generatorRiser) - joinHeight(1 - c.generatorRiser), 100 * u(), 1e-6);
    const std::vector<cad::ObjectId> a = Refs("H_MISCHER_A"), b = Refs("H_MISCHER_B");
    ASSERT_EQ(a.size(), b.size());
    // Pairs the halves by their order in model space, which works only while both kinds are
    // inserted in the same group order. Without mixing valves both lists are empty and nothing is
    // compared.
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(PartnerHandle(a[i]), b[i].handle().text());
      EXPECT_EQ(PartnerHandle(b[i]), a[i].handle().text());
    }
    ResetHeatingDrawState();
  }
}

// Where a riser has no line for a medium, the two links meeting there either become one line or
// are kept apart by an H_426 symbol.
TEST_F(HeatingDrawing, PassThroughJoinsOrMarks) {
  struct Case {
    const char* name;
    int rightDim;  // the right link's supply size; the left one's is 20
    bool joined;
  };
  const Case cases[] = {{"equal sections", 20, true}, {"different sections", 25, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeScheme(1, {3000}, 3);
    Put(0, 0, kLeft, "X_UWH_V", Symbol::kType50);
    std::string message;
    tSymbolPos position;
    Context({0, 1, 2});
    ClearSchemeDrawing();
    ASSERT_EQ(Check(message, position), 1);
    // Riser 1 has no supply line of its own: the distribution passes it.
    const cad::ObjectId left = Line(0, 2000, 1000, 2000), right = Line(1000, 2000, 2000, 2000);
    scheme.GetStrangData(0).MediumLines[0].OutLineId = left;
    scheme.GetStrangData(1).MediumLines[0].InLineId = left;
    scheme.GetStrangData(1).MediumLines[0].OutLineId = right;
    scheme.GetStrangData(2).MediumLines[0].InLineId = right;
    tSection a, b;
    a.Dim[0] = 20;
    // The lengths are 1 and 2 in both cases, also in the one that is joined. Differing lengths
    // therefore do not prevent a join, while differing sizes do.
    a.Length = 1;
    b.Dim[0] = c.rightDim;
    b.Length = 2;
    AddSectionRecord(VL, a, left, 0);
    AddSectionRecord(VL, b, right, 0);
    DrawPassThroughSymbols();
    CLineSeg leftLine;
    ASSERT_TRUE(leftLine.ReadFromLine(left));
    if (c.joined) {
      EXPECT_NEAR(std::max(leftLine.GetPoint(0).x, leftLine.GetPoint(1).x), 2000 * u(), 1e-6);
      // The joined pipe lives on in the left line, now reaching 2000, and the right one can no
      // longer be read. Riser 2 must therefore be pointed at the left line, or its link would name
      // a line that is gone.
      EXPECT_FALSE(CLineSeg().ReadFromLine(right));
      EXPECT_EQ(scheme.GetStrangData(2).MediumLines[0].InLineId, left);
      EXPECT_TRUE(Refs("H_426").empty());
    } else {
      ASSERT_EQ(Refs("H_426").size(), 1u);
      // The left link now ends short of the riser at 1000, so it no longer touches the right one.
      EXPECT_LT(std::max(leftLine.GetPoint(0).x, leftLine.GetPoint(1).x), 1000 * u());
    }
    ResetHeatingDrawState();
  }
}

// The boiler hangs one storey above the riser's lowest connection. Its lines and the riser have to
// be brought to a common height.
TEST_F(HeatingDrawing, GasBoilerJoinsItsRiser) {
  MakeScheme(1, {3000, 3000}, 1);
  tSymbol& boiler = Put(1, 0, kLeft, "X_UWH_V", Symbol::kType50);
  std::string message;
  tSymbolPos position;
  Context({0});
  ASSERT_EQ(Check(message, position), 1);
  SymbolConnections& heater = GetHeaterConn(boiler);
  for (int m = 0; m < 2; ++m) {
    const int index = PipeKindToIndex(m == 0 ? VL : RL);
    heater.Points[index] = cad::Point3d((-400 + m * 20) * u(), 4000 * u(), 0);
    heater.Lines[index] = Line(-400 + m * 20, 4000, -400 + m * 20, 4200, m);
    // The riser's connection in storey 0 lies lower than the boiler.
    SideConnectionLine(scheme.GetStrang(0, 0).GetSide(kRight), m == 0 ? VL : RL) =
        Line(m * 100, 500 - m * 40, 300, 500 - m * 40, m);
    // The riser starts as a short piece, 500 to 600 for the supply and 460 to 600 for the return,
    // so it reaches the boiler only if the step lengthens it.
    scheme.GetStrangData(0).MediumLines[m].LineId = Line(m * 100, 500 - m * 40, m * 100, 600, m);
  }
  DrawHeaterConnection();
  const double a = scheme.Settings.Unstored2[0];
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    CLineSeg boilerLine, riser;
    ASSERT_TRUE(boilerLine.ReadFromLine(heater.Lines[PipeKindToIndex(m == 0 ? VL : RL)]));
    // The supply stub grows down by `a` while the return stub keeps its end at 4000. The riser's
    // upper end is checked below against the same heights, which proves that the two meet.
    EXPECT_NEAR(std::min(boilerLine.GetPoint(0).y, boilerLine.GetPoint(1).y), (4000 - (m == 0 ? a : 0)) * u(),
                1e-6);
    ASSERT_TRUE(riser.ReadFromLine(scheme.GetStrangData(0).MediumLines[m].LineId))
        << scheme.GetStrangData(0).MediumLines[m].LineId.isNull() << " "
        << scheme.GetStrangData(0).MediumLines[m].Medium;
    EXPECT_NEAR(std::min(riser.GetPoint(0).y, riser.GetPoint(1).y), (500 - m * 40) * u(), 1e-6);
    EXPECT_NEAR(std::max(riser.GetPoint(0).y, riser.GetPoint(1).y), (4000 - (m == 0 ? a : 0)) * u(), 1e-6);
  }
}

// Runs `DrawRiserScheme` as a whole, with the consumers in storey 1 and the generator in storey 0,
// so each riser has to come down to the generator's storey to be supplied.
TEST_F(HeatingDrawing, RiserLinesAndLinks) {
  AddConsumerBlock("HC");
  struct Case {
    const char* name;
    int risers;
    bool links;
  };
  const Case cases[] = {{"one riser", 1, false}, {"two risers of one generator", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeScheme(1, {3000, 3000}, c.risers);
    for (int r = 0; r < c.risers; ++r) {
      Put(1, r, kRight, "HC", Symbol::kOther);
      scheme.GetStrangData(r).ValveType = 0;  // the links stay whole
    }
    Put(0, 0, kLeft, "X_UWH_V", Symbol::kType50);
    ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
    // Read only now, since this test does not call `Context` and relies on the drawing call to set
    // up the context. The local name hides the fixture's method.
    const double u = drawContext().u;
    for (int r = 0; r < c.risers; ++r)
      for (int m = 0; m < 2; ++m) {
        // Shows riser and medium as one number: 10 is riser 1's supply, 1 is riser 0's return.
        SCOPED_TRACE(r * 10 + m);
        const tMediumLine& medium = scheme.GetStrangData(r).MediumLines[m];
        const int kind = m == 0 ? VL : RL;
        CLineSeg riser;
        ASSERT_TRUE(riser.ReadFromLine(medium.LineId));
        const double low = std::min(riser.GetPoint(0).y, riser.GetPoint(1).y);
        const double high = std::max(riser.GetPoint(0).y, riser.GetPoint(1).y);
        const double distribution = GetDistributionLevel(0) - GetConnectionPipeOffset(r, kind);
        // The line reaches the generator storey's distribution level (the generator is in the group).
        EXPECT_LE(low, distribution + 1e-6);
        EXPECT_GE(high, distribution - 1e-6);
        // The drawing's extents must leave at least 20 units below the riser's lower end.
        EXPECT_LE(drawContext().extents.Min.y, low - 20 * u + 1e-6);
        // The consumer's connection leaves the riser.
        const cad::ObjectId connection = SideConnectionLine(scheme.GetStrang(1, r).GetSide(kRight), kind);
        cad::Point3d a, b;
        ASSERT_TRUE(GetCurveEnds(connection, a, b));
        EXPECT_NEAR(a.x, riser.GetPoint(0).x, 1e-6);
        if (!c.links) {
          EXPECT_TRUE(medium.OutLineId.isNull());
          continue;
        }
        // Checked from riser 0 only, since its outgoing link is also riser 1's incoming one. Both
        // ends at one height mean that the link runs level.
        if (r == 0) {
          CLineSeg link;
          ASSERT_TRUE(link.ReadFromLine(medium.OutLineId));
          EXPECT_EQ(scheme.GetStrangData(1).MediumLines[m].InLineId, medium.OutLineId);
          EXPECT_NEAR(link.GetPoint(0).y, distribution, 1e-6);
          EXPECT_NEAR(link.GetPoint(1).y, distribution, 1e-6);
        }
      }
    ResetHeatingDrawState();
  }
}

TEST_F(HeatingDrawing, ManifoldConnectionsByType) {
  AddConsumerBlock("HC");
  struct Case {
    const char* block;
    // A multiset, so two legs at the same height count twice and a doubled run would not go
    // unnoticed.
    std::multiset<long> levels;  // the horizontal legs of the connections, relative to the height given
  };
  // With the given height of 800, the first type runs one level leg per consumer at 800, 770 and
  // 740. The second type draws no level polyline on the supply layer.
  const Case cases[] = {{"ConnType_Einzel", {0, -30, -60}}, {"ConnType_Reihe", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    MakeScheme(1, {3000}, 1);
    Context({0});
    ClearSchemeDrawing();
    const double u = drawContext().u;
    // The manifold's drawing data stays with it while the side takes the consumers.
    GetManifoldDrawData(Put(0, 0, kRight, c.block, Symbol::kConnType))->Ids[0] =
        Insert("VV_L01", cad::Point3d(200 * u, 1000 * u, 0));
    for (int i = 0; i < 3; ++i)
      Put(0, 0, kRight, "HC", Symbol::kOther).Drawing.BlockRefId =
          Insert("HC", cad::Point3d((600 + 200 * i) * u, 400 * u, 0));
    tStrangSide& side = scheme.GetStrang(0, 0).GetSide(kRight);
    SymbolGroups::BuildGroups(side, 1, VL, 0);
    const tMediumLine& supply = scheme.GetStrangData(0).MediumLines[0];
    DrawManifoldConnection(side, supply, 800 * u);
    std::multiset<long> levels;
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds()) {
      cad::ObjectPointer<cad::Polyline> route(id, cad::OpenMode::kForRead);
      if (!route || route->layerId() != supply.LayerId) continue;
      // Written as `i + 1 < numVerts()` because the count is unsigned; subtracting 1 from a count
      // of 0 would wrap round to a huge limit.
      for (unsigned i = 0; i + 1 < route->numVerts(); ++i) {
        cad::Point3d p, q;
        route->getPointAt(i, p);
        route->getPointAt(i + 1, q);
        // Takes level legs only and skips segments without length. A leg at y 770 is entered as
        // 770 - 800 = -30.
        if (std::abs(p.y - q.y) < 1e-6 && std::abs(p.x - q.x) > 1e-6)
          levels.insert(std::lround(p.y / u - 800));
      }
    }
    EXPECT_EQ(levels, c.levels);
  }
}

// Three consumers hang on one connection. The planned lengths differ from piece to piece, so a
// section record can be recognised by its length alone.
TEST_F(HeatingDrawing, TeeConnectionsAreRejoinedPieceByPiece) {
  AddConsumerBlock("HC");
  MakeScheme(1, {3000}, 1);
  Context({0});
  ClearSchemeDrawing();
  tSymbol& manifold = Put(0, 0, kRight, "ConnType_TStueck", Symbol::kConnType);
  manifold.Section1.Length = 0.25;
  GetManifoldDrawData(manifold)->Ids[0] = Insert("VV_L01", cad::Point3d(200 * u(), 1000 * u(), 0));
  for (int i = 0; i < 3; ++i) {
    tSymbol& consumer = Put(0, 0, kRight, "HC", Symbol::kOther);
    consumer.Drawing.BlockRefId = Insert("HC", cad::Point3d((600 + 200 * i) * u(), 400 * u(), 0));
    // The consumers get runs of 1, 2 and 3 and branches of 0.1, 0.2 and 0.3. With the manifold's
    // 0.25 the pieces come to 1 + 0.25 = 1.25, then 2, then 3 + 0.3 = 3.3.
    consumer.Section0.Length = i + 1;
    consumer.Section1.Length = 0.1 * (i + 1);
  }
  tStrangSide& side = scheme.GetStrang(0, 0).GetSide(kRight);
  SymbolGroups::BuildGroups(side, 1, VL, 0);
  DrawManifoldConnection(side, scheme.GetStrangData(0).MediumLines[0], 800 * u());
  // A tee on the connection for the first two consumers, where they branch off.
  std::vector<double> tees;
  for (cad::ObjectId id : Refs("FIT_TF")) tees.push_back(Position(id).x / u());
  std::sort(tees.begin(), tees.end());
  ASSERT_EQ(tees.size(), 2u);
  EXPECT_NEAR(tees[0], 600, 1e-6);
  EXPECT_NEAR(tees[1], 800, 1e-6);
  // Each piece by its planned length: its two ends in drawing units, left to right.
  const auto piece = [&](double length) {
    // Stays at -1 when no readable record has that length, which lies outside the ranges checked
    // below, so a missing piece fails there.
    std::array<double, 4> at{-1, -1, -1, -1};
    for (const tSection& record : drawContext().sections) {
      cad::Point3d a, b;
      if (std::abs(record.Length - length) > 1e-9 || !GetCurveEnds(record.LineId, a, b)) continue;
      if (a.x > b.x) std::swap(a, b);
      at = {a.x / u(), a.y / u(), b.x / u(), b.y / u()};
    }
    return at;
  };
  struct Piece {
    const char* name;
    double length;
    double left, right;  // the x range the piece spans, up to a tee's half width or the outlet inside
  };
  const Piece pieces[] = {
      {"manifold to the first tee: the first consumer's run and the manifold's", 1.25, 200, 600},
      {"tee to tee: the second consumer's run", 2.0, 600, 800},
      {"the last tee to the last consumer: its run and its branch", 3.3, 800, 1000},
  };
  for (const Piece& p : pieces) {
    SCOPED_TRACE(p.name);
    const std::array<double, 4> at = piece(p.length);
    EXPECT_GE(at[0], p.left - 1e-6);
    // Up to 30 units are allowed at either end, because a pipe stops at the edge of a tee or
    // outlet and not at its middle.
    EXPECT_LE(at[0], p.left + 30);
    EXPECT_LE(at[2], p.right + 1e-6);
    EXPECT_GE(at[2], p.right - 30);
  }
  // The branches keep their own runs; no pipe passes a tee.
  EXPECT_NEAR(piece(0.1)[0], 600, 1e-6);
  // The third consumer has no branch record to look up here: its 0.3 is already part of the 3.3
  // piece.
  EXPECT_NEAR(piece(0.2)[0], 800, 1e-6);
  cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
  for (cad::ObjectId id : space->entityIds()) {
    cad::Point3d a, b;
    if (!cad::ObjectPointer<cad::Polyline>(id, cad::OpenMode::kForRead) || !GetCurveEnds(id, a, b)) continue;
    // A pipe passes a tee when it reaches more than 1 unit beyond it on both sides. A vertical
    // branch at the tee's own x does not count, as neither of its ends lies to the side.
    for (double x : tees)
      EXPECT_FALSE(std::min(a.x, b.x) < (x - 1) * u() && std::max(a.x, b.x) > (x + 1) * u());
  }
}

// The generator stands between the risers at x 700, below a link that runs from riser 0 to riser
// 1. The step has to split that link's job between the shortened link and the generator's own
// line.
TEST_F(HeatingDrawing, BoilerPlantTakesOverPartOfTheLink) {
  MakeScheme(1, {3000}, 2);
  tSymbol& plant = Put(0, 1, kLeft, "X_KESSEL_GAS", Symbol::kBoiler);
  std::string message;
  tSymbolPos position;
  Context({0, 1});
  ASSERT_EQ(Check(message, position), 1);
  scheme.GetStrangData(1).PosX = 1000 * u();
  // Divided by `u` because `Line` multiplies by it again.
  const double level = GetDistributionLevel(0) / u();
  SymbolConnections& heater = GetHeaterConn(plant);
  for (int m = 0; m < 2; ++m) {
    const int index = PipeKindToIndex(m == 0 ? VL : RL);
    const double y = level - m * 40;
    heater.Points[index] = cad::Point3d((700 + m * 20) * u(), (y - 500) * u(), 0);
    // The first point is the open end that may move, the second the foot on the generator. The
    // checks on the stub rely on this order.
    heater.Lines[index] = Line(700 + m * 20, y - 500, 700 + m * 20, y - 600, m);
    const cad::ObjectId link = Line(m * 100, y, 1000 + m * 100, y, m);
    scheme.GetStrangData(0).MediumLines[m].OutLineId = link;
    scheme.GetStrangData(1).MediumLines[m].InLineId = link;
    tSection section;
    section.Length = 10;
    AddSectionRecord(m == 0 ? VL : RL, section, link, 0);
  }
  // Kept before the step runs, because the step changes the link ids: riser 1's incoming link
  // names a different line afterwards.
  const cad::ObjectId supplyLink = scheme.GetStrangData(0).MediumLines[0].OutLineId;
  DrawHeaterConnection();
  // The link ends at the generator's x; its planned 10 m shrink with it (700 of 1000).
  CLineSeg link;
  ASSERT_TRUE(link.ReadFromLine(supplyLink));
  EXPECT_NEAR(std::max(link.GetPoint(0).x, link.GetPoint(1).x), 700 * u(), 1e-6);
  const int record = FindSectionRecord(supplyLink);
  // Stops the test if there is no record, since the value is used as an index on the next line.
  ASSERT_GE(record, 0);
  EXPECT_NEAR(drawContext().sections[record].Length, 7, 1e-9);
  // The generator's line now runs from riser 1 at the distribution level and is riser 1's left link.
  CLineSeg joined;
  ASSERT_TRUE(joined.ReadFromLine(scheme.GetStrangData(1).MediumLines[0].InLineId));
  EXPECT_NEAR(joined.GetPoint(0).x, 1000 * u(), 1e-6);
  EXPECT_NEAR(joined.GetPoint(0).y, level * u(), 1e-6);
  // Each medium's line runs level to above the generator's stub, whose open end rises to meet it; the
  // stub keeps its foot on the generator.
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    CLineSeg line, stub;
    ASSERT_TRUE(line.ReadFromLine(scheme.GetStrangData(1).MediumLines[m].InLineId));
    ASSERT_TRUE(stub.ReadFromLine(heater.Lines[PipeKindToIndex(m == 0 ? VL : RL)]));
    // For the return this means x 720 at the height of the line's start. The line has to be level
    // and end exactly above the stub.
    EXPECT_TRUE(line.GetPoint(1).isEqualTo(cad::Point3d((700 + m * 20) * u(), line.GetPoint(0).y, 0)));
    EXPECT_TRUE(stub.GetPoint(0).isEqualTo(line.GetPoint(1)));
    EXPECT_NEAR(stub.GetPoint(1).y, (level - m * 40 - 600) * u(), 1e-6);
  }
}

// The pipe runs to the tee, rises by one step there and only then turns off towards the consumers.
TEST_F(HeatingDrawing, TeeBranchesStartOneStepAbove) {
  AddConsumerBlock("HC");
  using Segment = std::array<long, 4>;
  struct Case {
    const char* name;
    int mode;
    // A segment holds x and y of its start, then of its end, in whole units. The direction counts,
    // so the same line drawn backwards would not match.
    std::set<Segment> branch;  // besides the line to the tee and the rise above it
  };
  const Case cases[] = {
      {"one way", 1, {{300, 570, 600, 570}, {600, 570, 600, 1000}}},
      // Both ways: the consumer before the tee and the one behind it, each from the top of the rise.
      {"both ways",
       4,
       {{300, 570, 200, 570}, {200, 570, 200, 1000}, {300, 570, 600, 570}, {600, 570, 600, 1000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeScheme(1, {3000}, 1);
    Context({0});
    ClearSchemeDrawing();
    Put(0, 0, kRight, "HC", Symbol::kOther);
    Put(0, 0, kRight, "TPeace", Symbol::kTPiece).ConnMode = c.mode;
    Put(0, 0, kRight, "HC", Symbol::kOther);
    tStrangSide& side = scheme.GetStrang(0, 0).GetSide(kRight);
    // The symbols lie in the order they were put: consumer 0, tee 1, consumer 2. The tee at x 300
    // thus stands between the consumers at 200 and 600.
    side.Symbols[1].Drawing.InsertPoint = cad::Point3d(300 * u(), 0, 0);
    side.Symbols[0].Drawing.BlockRefId = Insert("HC", cad::Point3d(200 * u(), 1000 * u(), 0));
    side.Symbols[2].Drawing.BlockRefId = Insert("HC", cad::Point3d(600 * u(), 1000 * u(), 0));
    CArrayEx<tSymbolRef> chain;
    tSymbolRef tee(1);
    tee.sub = new CArrayEx<tSymbolRef>;
    // In the one-way case consumer 0 is left out of the chain, so the expected set has no line
    // towards x 200.
    if (c.mode == 4) tee.sub->Add(tSymbolRef(0));
    tee.sub->Add(tSymbolRef(2));
    chain.Add(tee);
    HeatingSideState& state = heatingSideState();
    // The step gives the height of the branches: 500 + 70 = 570.
    state.step = 70 * u();
    state.offset = 0;
    state.sideStart = cad::Point3d(0, 500 * u(), 0);
    cad::Point3d p = state.sideStart;
    cad::ObjectId fromRiser;
    DrawSymbolChain(side, chain, -1, 0, p, scheme.GetStrangData(0).MediumLines[0], fromRiser);
    // A set makes the comparison independent of drawing order, but a line drawn twice would count
    // once.
    std::set<Segment> drawn;
    for (cad::ObjectId id : Lines()) {
      CLineSeg line;
      line.ReadFromLine(id);
      drawn.insert({std::lround(line.GetPoint(0).x / u()), std::lround(line.GetPoint(0).y / u()),
                    std::lround(line.GetPoint(1).x / u()), std::lround(line.GetPoint(1).y / u())});
    }
    std::set<Segment> expected{{0, 500, 300, 500}, {300, 500, 300, 570}};
    expected.insert(c.branch.begin(), c.branch.end());
    EXPECT_EQ(drawn, expected);
    EXPECT_FALSE(fromRiser.isNull());
  }
}

}  // namespace
