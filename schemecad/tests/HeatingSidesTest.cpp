// The connections beside a drawn heating riser: the chains' steps, the pipe position, the heat meter's
// and the appliances' branches, and a connection-type manifold's tee connections.
#include "HeatingDrawing.h"
#include "HeatingDrawingFixture.h"
#include "LineSeg.h"
#include "StrangSchema.h"
#include "SymbolGroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace SchemaData;

namespace {

// A drawn riser with a gas boiler in storey 0 and the symbols under test in storey 1.
class HeatingSides : public schemetest::HeatingDrawingTest {
 protected:
  void SetUp() override {
    HeatingDrawingTest::SetUp();
    AddConsumerBlock("HC");
    MakeScheme(1, {3000, 3000}, 1);
    Put(0, 0, kLeft, "X_UWH_V", Symbol::kType50);
  }
  double u() const { return drawContext().u; }
  tStrangSide& Side(int side) { return scheme.GetStrang(1, 0).GetSide(side); }
  // The side's connection of the medium, from the riser outwards.
  CLineSeg Connection(int side, int kind) {
    CLineSeg line;
    EXPECT_TRUE(line.ReadFromLine(SideConnectionLine(Side(side), kind)));
    return line;
  }
  double RiserX(int kind) { return scheme.GetStrangData(0).PosX + GetRiserPipeOffset(0, kind); }
  // The references of a block standing at the height.
  std::vector<cad::ObjectId> RefsAt(const std::string& name, double y) {
    std::vector<cad::ObjectId> found;
    for (cad::ObjectId id : Refs(name))
      if (std::abs(Position(id).y - y) < 1e-6) found.push_back(id);
    return found;
  }
};

// Only reachable past the plant check (which wants a generator): the riser line joins the storeys'
// connections and nothing more.
TEST_F(HeatingSides, OneRiserWithoutGeneratorSpansItsConnections) {
  scheme.GetStrang(0, 0).GetSide(kLeft).Symbols.RemoveAll();
  SchemeNetEntry entry = *GetSchemeNetEntry(1);
  entry.check = [](std::string&, tSymbolPos&) { return 1; };
  SetSchemeNetEntry(1, &entry);
  Put(0, 0, kRight, "HC", Symbol::kOther);
  Put(1, 0, kRight, "HC", Symbol::kOther);
  ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE(m);
    const int kind = m == 0 ? VL : RL;
    const tMediumLine& medium = scheme.GetStrangData(0).MediumLines[m];
    CLineSeg riser, lower, upper;
    ASSERT_TRUE(riser.ReadFromLine(medium.LineId));
    ASSERT_TRUE(lower.ReadFromLine(SideConnectionLine(scheme.GetStrang(0, 0).GetSide(kRight), kind)));
    ASSERT_TRUE(upper.ReadFromLine(SideConnectionLine(Side(kRight), kind)));
    EXPECT_NEAR(std::min(riser.GetPoint(0).y, riser.GetPoint(1).y), lower.GetPoint(0).y, 1e-6);
    EXPECT_NEAR(std::max(riser.GetPoint(0).y, riser.GetPoint(1).y), upper.GetPoint(0).y, 1e-6);
    EXPECT_TRUE(medium.InLineId.isNull());
    EXPECT_TRUE(medium.OutLineId.isNull());
  }
}

TEST_F(HeatingSides, ChainsStepOutwardsFromTheirPipeLevel) {
  struct Case {
    const char* name;
    int side;
    int pipesPos;
    double firstStep;  // the first chain's step out from the riser
    double drop;       // below the cell's pipe level
  };
  const Case cases[] = {
      {"left side, pipes below", kLeft, 0, -70, 140},
      {"right side, pipes below", kRight, 0, 140, 140},
      {"right side, pipes above", kRight, 1, 140, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int side : {kLeft, kRight}) Side(side).Symbols.RemoveAll();
    // Three chains of one consumer each.
    for (int i = 0; i < 3; ++i) Put(1, 0, c.side, "HC", Symbol::kOther).ConnMode = c.side == kRight ? 2 : 0;
    scheme.GetStrang(1, 0).PipesPos = c.pipesPos;
    ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
    ASSERT_EQ(Side(c.side).Groups[0].Groups.GetSize(), 3);
    const CLineSeg supply = Connection(c.side, VL);
    const double level = GetStoreyPipeLevel(1, 0, VL) - GetConnectionPipeOffset(0, VL) - c.drop * u();
    EXPECT_NEAR(supply.GetPoint(0).x, RiserX(VL), 1e-6);
    EXPECT_NEAR(supply.GetPoint(0).y, level, 1e-6);
    EXPECT_NEAR(supply.GetPoint(1).x - supply.GetPoint(0).x, c.firstStep * u(), 1e-6);
    EXPECT_NEAR(supply.GetPoint(1).y, level, 1e-6);
    ResetHeatingDrawState();
  }
}

TEST_F(HeatingSides, HeatMeterBranchesWithItsValvesAndAppliance) {
  struct Case {
    const char* name;
    bool appliance;
  };
  for (const Case& c : {Case{"a meter", false}, Case{"a meter and an appliance behind it", true}}) {
    SCOPED_TRACE(c.name);
    Side(kRight).Symbols.RemoveAll();
    Put(1, 0, kRight, "H_WMZ", Symbol::kHeatMeter);
    if (c.appliance) Put(1, 0, kRight, "H_701", Symbol::kShutOffValve);
    Put(1, 0, kRight, "HC", Symbol::kOther);
    ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
    const CLineSeg supply = Connection(kRight, VL), ret = Connection(kRight, RL);
    const double returnY = ret.GetPoint(0).y;
    // The supply leaves the riser 60 u above the meter, the return at the meter's height; the riser
    // line reaches the supply's branch.
    EXPECT_NEAR(supply.GetPoint(0).y - returnY, 60 * u(), 1e-6);
    CLineSeg riser;
    ASSERT_TRUE(riser.ReadFromLine(scheme.GetStrangData(0).MediumLines[0].LineId));
    EXPECT_GE(std::max(riser.GetPoint(0).y, riser.GetPoint(1).y), supply.GetPoint(0).y - 1e-6);
    // The meter sits in the return with a shut-off valve either side, one distance apart.
    const tSymbol& meter = Side(kRight).Symbols[0];
    const cad::Point3d at = Position(meter.Drawing.BlockRefId);
    EXPECT_NEAR(at.y, returnY, 1e-6);
    std::vector<cad::ObjectId> valves = RefsAt("H_701", returnY);
    ASSERT_EQ(valves.size(), 2u);
    std::sort(valves.begin(), valves.end(),
              [&](cad::ObjectId a, cad::ObjectId b) { return Position(a).x < Position(b).x; });
    EXPECT_NEAR(at.x - Position(valves[0]).x, Position(valves[1]).x - at.x, 1e-6);
    EXPECT_GT(Position(valves[1]).x, at.x);
    if (c.appliance) {
      // The appliance's block now stands in the supply above the outer valve.
      const cad::ObjectId appliance = Side(kRight).Symbols[1].Drawing.BlockRefId;
      EXPECT_EQ(BlockName(appliance), "H_701");
      EXPECT_NEAR(Position(appliance).x, Position(valves[1]).x, 1e-6);
      EXPECT_NEAR(Position(appliance).y, supply.GetPoint(0).y, 1e-6);
    }
    ResetHeatingDrawState();
  }
}

TEST_F(HeatingSides, AppliancePairStandsInSupplyAndReturn) {
  Put(1, 0, kRight, "H_701", Symbol::kShutOffValve);
  Put(1, 0, kRight, "HC", Symbol::kOther);
  ASSERT_TRUE(DrawRiserScheme(&scheme, 0, 0, 0));
  const CLineSeg supply = Connection(kRight, VL), ret = Connection(kRight, RL);
  const std::vector<cad::ObjectId> upper = RefsAt("H_701", supply.GetPoint(0).y);
  const std::vector<cad::ObjectId> lower = RefsAt("H_701", ret.GetPoint(0).y);
  ASSERT_EQ(upper.size(), 1u);
  ASSERT_EQ(lower.size(), 1u);
  EXPECT_NEAR(Position(upper[0]).x, Position(lower[0]).x, 1e-6);
  cad::ObjectPointer<cad::BlockReference> ref(upper[0], cad::OpenMode::kForRead);
  EXPECT_NEAR(ref->scaleFactors().y, drawContext().enlargedScale.y * 0.5, 1e-9);
  // Set into the line: the supply now ends before the block.
  EXPECT_LT(supply.GetPoint(1).x, Position(upper[0]).x);
}

}  // namespace
