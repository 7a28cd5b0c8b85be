/*
 * Checks the container that gathers partial flows by building type and flags, and the queries the
 * flows are read with. A flow whose type and flags match an existing part is merged into it;
 * otherwise a new part is appended, either plain or with the extra unit figures of PartialFlux_NL.
 * Containers can be merged, copied and refilled, and may take their parts from a shared
 * FluxPartStore. The expected sums are worked out by hand from flows in l/s, scaled by kLs to
 * m³/s.
 */
#include "FluxContainer.h"
#include "PartialFlux.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace {

constexpr double kLs = 0.001;  // 1 l/s in m³/s
constexpr std::uint32_t kW = PartialFlux::kWarm, kC = PartialFlux::kCold, kCont = PartialFlux::kContinuous,
                        kDraw = PartialFlux::kDrawOff, kCnt = PartialFlux::kCounted,
                        kNot = PartialFlux::kNotCounted;

// Each call leaves a different one of the three flag groups at zero. A part needs one flag from
// every group, so nothing is stored, on the plain and on the Vewin path alike.
TEST(FluxContainer, AddFluxWithAZeroFlagAddsNothing) {
  FluxContainer c;
  c.AddFlux(1, 0.1 * kLs, kW, kDraw, 0, 0.0);
  c.AddFlux(1, 0.1 * kLs, 0, kDraw, kCnt, 0.0);
  c.AddFluxNl(1, 0.1 * kLs, kW, 0, kCnt, 0.0, false);
  EXPECT_EQ(c.GetCount(), 0);
}

TEST(FluxContainer, EqualFlagsMergeIntoOnePart) {
  FluxContainer c;
  // The last argument is the weighted flow, which is summed on its own and does not follow from
  // the flow.
  c.AddWarmFlux(1, 0.1 * kLs, kDraw, kCnt, 0.1 * kLs);
  c.AddWarmFlux(1, 0.3 * kLs, kDraw, kCnt, 0.3 * kLs);
  ASSERT_EQ(c.GetCount(), 1);
  const PartialFlux* p = c.GetAt(0);
  EXPECT_EQ(p->flags, kW | kDraw | kCnt);
  // Merging adds the flows, 0.1 + 0.3 = 0.4, but keeps the larger single flow, 0.3, and counts
  // both draw-off points.
  EXPECT_NEAR(p->summedFlow, 0.4 * kLs, 1e-12);
  EXPECT_DOUBLE_EQ(p->largestFlow, 0.3 * kLs);
  EXPECT_NEAR(p->weightedFlow, 0.4 * kLs, 1e-12);
  EXPECT_EQ(p->count, 2);
  // Same type but cold instead of warm: one differing flag is enough for a part of its own.
  c.AddColdFlux(1, 0.2 * kLs, kDraw, kCnt, 0.0);
  EXPECT_EQ(c.GetCount(), 2);
  EXPECT_THROW(c.GetAt(2), std::out_of_range);
  EXPECT_THROW(c.GetAt(-1), std::out_of_range);
}

// Unit figures arise when a part is opened, for building type 1 with a draw-off flag. The last
// flag chooses which figure is filled: 0.083 l/s makes one square unit, 0.417 l/s one fourth-power
// unit, and the other figure stays 0. Type 2 and continuous flow get neither.
TEST(FluxContainer, VewinUnitFiguresOnlyForNewResidentialDrawOffParts) {
  struct Case {
    int type;
    double flow;
    std::uint32_t flagB;
    bool fourth;
    double square, fourthUnits;
  };
  const Case cases[] = {
      {1, 0.083, kDraw, false, 1.0, 0.0},
      {1, 0.417, kDraw, true, 0.0, 1.0},
      {2, 0.083, kDraw, false, 0.0, 0.0},
      {1, 0.083, kCont, false, 0.0, 0.0},
  };
  for (const Case& k : cases) {
    FluxContainer c;
    c.AddFluxNl(k.type, k.flow * kLs, kC, k.flagB, kCnt, 0.0, k.fourth);
    ASSERT_EQ(c.GetCount(), 1);
    const auto* nl = dynamic_cast<const PartialFlux_NL*>(c.GetAt(0));
    ASSERT_NE(nl, nullptr);
    EXPECT_NEAR(nl->squareUnits, k.square, 1e-9) << k.type << " " << k.flow;
    EXPECT_NEAR(nl->fourthPowerUnits, k.fourthUnits, 1e-9) << k.type << " " << k.flow;
    // A merged flow changes no unit figure; another building type opens its own part.
    c.AddFluxNl(k.type, 0.5 * kLs, kC, k.flagB, kCnt, 0.0, k.fourth);
    c.AddFluxNl(k.type + 1, 0.5 * kLs, kC, k.flagB, kCnt, 0.0, k.fourth);
    EXPECT_EQ(c.GetCount(), 2);
    // The pointer is still good after a second part was appended, so growing the container does
    // not move its parts. The count of 2 shows that the 0.5 l/s was merged although the units
    // stood still.
    EXPECT_EQ(nl->count, 2);
    EXPECT_NEAR(nl->squareUnits, k.square, 1e-9);
    EXPECT_NEAR(nl->fourthPowerUnits, k.fourthUnits, 1e-9);
  }
}

TEST(FluxContainer, PartsAfterRemoveAllStartAfreshAndKeepTheirKind) {
  // RemoveAll keeps the blocks for the next parts: a reused block must carry nothing over.
  FluxContainer c;
  // Vewin part first, plain part second; the refill below uses the opposite order, so a reused
  // block that kept its old kind would show.
  c.AddFluxNl(1, 0.083 * kLs, kC, kDraw, kCnt, 0.0, false);
  c.AddColdFlux(1, 0.2 * kLs, kDraw, kCnt, 0.2 * kLs);
  // A result is written into every part, because the Add calls take no calculated flow and a
  // leftover 0.7 would otherwise go unnoticed.
  for (int i = 0; i < c.GetCount(); ++i) c.GetAt(i)->calculatedFlow = 0.7;
  c.RemoveAll();
  EXPECT_EQ(c.GetCount(), 0);
  c.AddWarmFlux(2, 0.1 * kLs, kDraw, kNot, 0.0);
  c.AddFluxNl(1, 0.417 * kLs, kW, kDraw, kCnt, 0.0, true);
  FluxContainer copy;
  copy.Copy(c);
  // The same checks run on the copy, since Copy has to keep the kind of each part as well as its
  // values.
  for (const FluxContainer* k : {&c, &copy}) {
    ASSERT_EQ(k->GetCount(), 2);
    const PartialFlux* plain = k->GetAt(0);
    EXPECT_EQ(plain->asNl(), nullptr);
    EXPECT_EQ(plain->buildingType, 2);
    EXPECT_EQ(plain->flags, kW | kDraw | kNot);
    EXPECT_EQ(plain->count, 1);
    EXPECT_EQ(plain->calculatedFlow, 0.0);
    const PartialFlux_NL* nl = k->GetAt(1)->asNl();
    ASSERT_NE(nl, nullptr);
    EXPECT_EQ(nl->calculatedFlow, 0.0);
    // The part made here before had one square unit; now the fourth-power figure alone may be set.
    EXPECT_EQ(nl->squareUnits, 0.0);
    EXPECT_NEAR(nl->fourthPowerUnits, 1.0, 1e-9);
  }
}

TEST(FluxContainer, AddContainerMergesSameTypeAndAppendsOthers) {
  FluxContainer seg;
  seg.AddColdFlux(1, 0.2 * kLs, kDraw, kCnt, 0.2 * kLs);
  seg.GetAt(0)->calculatedFlow = 0.05;
  FluxContainer other;
  other.AddColdFlux(1, 0.3 * kLs, kDraw, kCnt, 0.1 * kLs);
  other.GetAt(0)->calculatedFlow = 0.7;
  FluxContainer typeTwo;
  typeTwo.AddColdFlux(2, 0.4 * kLs, kDraw, kCnt, 0.0);

  // Type and flags match, so the flows merge: 0.2 + 0.3 = 0.5 summed, 0.3 as the largest, 0.2 +
  // 0.1 = 0.3 weighted.
  seg.AddContainer(other);
  ASSERT_EQ(seg.GetCount(), 1);
  EXPECT_NEAR(seg.GetAt(0)->summedFlow, 0.5 * kLs, 1e-12);
  EXPECT_DOUBLE_EQ(seg.GetAt(0)->largestFlow, 0.3 * kLs);
  EXPECT_NEAR(seg.GetAt(0)->weightedFlow, 0.3 * kLs, 1e-12);
  EXPECT_EQ(seg.GetAt(0)->count, 2);
  EXPECT_DOUBLE_EQ(seg.GetAt(0)->calculatedFlow, 0.05);  // not carried

  seg.AddContainer(typeTwo);
  ASSERT_EQ(seg.GetCount(), 2);
  EXPECT_EQ(seg.GetAt(1)->buildingType, 2);
  // The appended part is a copy; typeTwo keeps its own.
  EXPECT_NE(seg.GetAt(1), typeTwo.GetAt(0));

  // Results are transferred by a separate call that adds on each use: 0.05 + 0.7 + 0.7 = 1.45. The
  // type 2 part has no partner in other and stays at 0, and no part is appended.
  seg.AddResultFlows(other);
  seg.AddResultFlows(other);
  EXPECT_EQ(seg.GetCount(), 2);
  EXPECT_DOUBLE_EQ(seg.GetAt(0)->calculatedFlow, 1.45);
  EXPECT_DOUBLE_EQ(seg.GetAt(1)->calculatedFlow, 0.0);
}

TEST(FluxContainer, AddContainerSumsVewinUnitsAndCopyKeepsVewinParts) {
  FluxContainer a;
  a.AddFluxNl(1, 0.083 * kLs, kC, kDraw, kCnt, 0.0, false);
  FluxContainer b;
  b.AddFluxNl(1, 0.166 * kLs, kC, kDraw, kCnt, 0.0, false);
  a.AddContainer(b);
  // Unlike a single merged flow, merging containers does add the unit figures. 0.166 is twice
  // 0.083, so it brings 2² = 4 square units, and 1 + 4 = 5.
  EXPECT_NEAR(a.SumNlSquareUnits(0), 5.0, 1e-9);

  FluxContainer copy;
  // This part must be gone afterwards: Copy replaces the content and does not merge into it.
  copy.AddColdFlux(3, 1.0, kDraw, kCnt, 0.0);
  copy.Copy(a);
  ASSERT_EQ(copy.GetCount(), 1);
  const auto* nl = dynamic_cast<const PartialFlux_NL*>(copy.GetAt(0));
  ASSERT_NE(nl, nullptr);
  EXPECT_NEAR(nl->squareUnits, 5.0, 1e-9);
  EXPECT_EQ(nl->count, 2);
  EXPECT_NE(copy.GetAt(0), a.GetAt(0));
}

TEST(FluxContainer, PartsFromAStoreOutliveItsHandleAndSpanItsBlocks) {
  FluxContainer own;
  own.AddColdFlux(1, 0.2 * kLs, kDraw, kCnt, 0.0);
  FluxContainer a, b;
  {
    const auto store = std::make_shared<FluxPartStore>();
    // A container can be attached to a store while it is empty; own already has a part, so it
    // refuses and stays as it was.
    EXPECT_FALSE(own.drawFrom(store));  // keeps its heap parts
    // Both containers draw from the same store and keep it alive after the local handle is gone at
    // the end of this scope.
    EXPECT_TRUE(a.drawFrom(store));
    EXPECT_TRUE(b.drawFrom(store));
  }
  // More parts than the first block holds, both kinds, each type its own part.
  constexpr int kTypes = 3000;
  for (int t = 1; t <= kTypes; ++t) {
    PartialFlux plain;
    plain.buildingType = t;
    plain.flags = kC | kDraw | kCnt;
    plain.summedFlow = t * kLs;
    // a gets plain parts and b Vewin parts in turn, so the two kinds lie mixed in the shared
    // blocks.
    a.AddPartCopy(&plain);
    b.AddFluxNl(t, 0.083 * kLs, kC, kDraw, kCnt, t * kLs, false);
  }
  // own has one part, of type 1 with the same flags, so just the first part of a grows, by 0.2
  // l/s.
  a.AddContainer(own);
  // Merging a container into itself must finish and double it: every part finds itself as its
  // partner, so the count goes from 1 to 2 and no part is added.
  b.AddContainer(b);
  ASSERT_EQ(a.GetCount(), kTypes);
  ASSERT_EQ(b.GetCount(), kTypes);
  for (int i = 0; i < kTypes; ++i) {
    EXPECT_EQ(a.GetAt(i)->buildingType, i + 1);
    EXPECT_EQ(a.GetAt(i)->asNl(), nullptr);
    EXPECT_DOUBLE_EQ(a.GetAt(i)->summedFlow, (i + 1) * kLs + (i == 0 ? 0.2 * kLs : 0.0));
    ASSERT_NE(b.GetAt(i)->asNl(), nullptr);
    EXPECT_EQ(b.GetAt(i)->count, 2);
    EXPECT_DOUBLE_EQ(b.GetAt(i)->weightedFlow, 2 * (i + 1) * kLs);
    EXPECT_NEAR(b.GetAt(i)->asNl()->squareUnits, i == 0 ? 2.0 : 0.0, 1e-9);  // residential only
  }
  // A refill takes the kept parts; the other container's parts stay apart.
  a.RemoveAll();
  // Leaves a Vewin part of type 5 in place, so that Copy has to replace existing content here too.
  a.AddFluxNl(5, 0.083 * kLs, kC, kDraw, kCnt, 0.0, false);
  a.Copy(b);
  ASSERT_EQ(a.GetCount(), kTypes);
  // Even with a common store, the copied parts are separate objects.
  EXPECT_NE(a.GetAt(0), b.GetAt(0));
  // Type 1 alone carries units, 1 doubled to 2 by the self-merge, so the sum over 3000 parts is 2.
  EXPECT_NEAR(a.SumNlSquareUnits(0), 2.0, 1e-9);
  EXPECT_DOUBLE_EQ(a.GetAt(kTypes - 1)->weightedFlow, 2 * kTypes * kLs);
}

// A round takes 480 bytes, so 2000 rounds ask for 960000 bytes and the store has to open further
// blocks on the way.
TEST(FluxContainer, StorePiecesUpToALineLieOnOneLine) {
  FluxPartStore store;
  // Sizes in turn, over more than the first block; each piece aligned, after the one before (or in a
  // new block), and one of a line or less on one line.
  constexpr std::size_t kSizes[] = {56, 72, 8, 16, 64, 24, 200, 40};
  std::uintptr_t last = 0;
  std::size_t lastBytes = 0;
  for (int round = 0; round < 2000; ++round)
    for (const std::size_t bytes : kSizes) {
      const auto at = reinterpret_cast<std::uintptr_t>(store.take(bytes));
      ASSERT_EQ(at % alignof(PartialFlux_NL), 0u);
      if (bytes <= 64) {
        // The offset within the line plus the size must not pass 64. A 56-byte piece may start at
        // offset 0 or 8, a 64-byte piece at 0 alone; 72 and 200 bytes cannot fit and are exempt.
        ASSERT_LE(at % 64 + bytes, 64u) << bytes;
      }
      // A new block may lie at a lower address, where the comparison with the previous piece says
      // nothing. At a higher address the piece must not overlap the one before it.
      if (last != 0 && at > last) {
        ASSERT_GE(at, last + lastBytes);
      }
      last = at;
      lastBytes = bytes;
    }
}

TEST(FluxContainer, ResetKeepsTheBuildingType) {
  PartialFlux_NL p;
  p.buildingType = 5;
  p.flags = kW | kDraw | kCnt;
  p.summedFlow = p.largestFlow = p.calculatedFlow = p.weightedFlow = 1.0;
  p.count = 3;
  p.squareUnits = p.fourthPowerUnits = 2.0;
  PartialFlux& base = p;
  // Called through the base type, yet the unit figures of the derived part have to be cleared as
  // well.
  base.Reset();
  EXPECT_EQ(p.buildingType, 5);
  EXPECT_EQ(p.flags, 0u);
  EXPECT_EQ(p.count, 0);
  EXPECT_EQ(p.summedFlow + p.largestFlow + p.calculatedFlow + p.weightedFlow, 0.0);
  EXPECT_EQ(p.squareUnits + p.fourthPowerUnits, 0.0);
}

// Parts: type 1 warm draw-off counted 0.1, type 1 cold draw-off not counted 0.3, type 2 cold draw-off counted
// 0.2, type 0 hydrant 1.0 + 0.5, type 1 warm continuous 0.05, type 7 cold draw-off counted 0.4 (weighted
// 0.2).
class FluxQueries : public ::testing::Test {
 protected:
  // Each flow differs in type or flags from the others, so six parts arise, except that the two
  // hydrant flows share one with sum 1.5, largest flow 1.0 and count 2.
  void SetUp() override {
    c.AddWarmFlux(1, 0.1 * kLs, kDraw, kCnt, 0.1 * kLs);
    c.AddColdFlux(1, 0.3 * kLs, kDraw, kNot, 0.3 * kLs);
    FluxContainer two;
    two.AddColdFlux(2, 0.2 * kLs, kDraw, kCnt, 0.2 * kLs);
    c.AddContainer(two);
    FluxContainer hydrants;
    hydrants.AddContinuousColdFlux(1.0 * kLs);
    hydrants.AddContinuousColdFlux(0.5 * kLs);
    c.AddContainer(hydrants);
    FluxContainer rest;
    rest.AddWarmFlux(1, 0.05 * kLs, kCont, kCnt, 0.05 * kLs);
    c.AddContainer(rest);
    FluxContainer special;
    special.AddColdFlux(7, 0.4 * kLs, kDraw, kCnt, 0.2 * kLs);
    c.AddContainer(special);
  }
  FluxContainer c;
};

TEST_F(FluxQueries, SumsMaximaAndCounts) {
  struct Case {
    const char* what;
    double got, want;
  };
  // The hydrant part of type 0 separates the queries: it gives the 1.0 of MaxSingleFlow(-1,0), yet
  // SumColdFlow(0) leaves it out, 0.3 + 0.2 + 0.4 = 0.9, and just SumContinuousColdFlow returns
  // its 1.5. With mask 24 the 0.3 not counted drops out, so type 1 falls to 0.1. The special sum
  // takes the weighted 0.2 of type 7 and not its flow of 0.4.
  const Case cases[] = {
      {"MaxSingleFlow(-1,0)", c.MaxSingleFlow(-1, 0), 1.0},
      {"MaxSingleFlow(-1,24)", c.MaxSingleFlow(-1, 24), 0.4},
      {"MaxSingleFlow(1,24)", c.MaxSingleFlow(1, 24), 0.1},
      {"MaxSingleFlow(1,0)", c.MaxSingleFlow(1, 0), 0.3},
      {"MaxSingleFlowWithType(0)", c.MaxSingleFlowWithType(0), 0.4},
      {"SumFlow(any,0)", c.SumFlow(0xFFFFFFFFu, 0), 2.55},
      {"SumFlow(1,8)", c.SumFlow(1, 8), 0.4},
      {"SumColdFlow(0)", c.SumColdFlow(0), 0.9},
      {"SumColdFlow(16)", c.SumColdFlow(16), 0.6},
      {"SumWarmFlow(0)", c.SumWarmFlow(0), 0.15},
      {"SumContinuousFlow(0)", c.SumContinuousFlow(0), 0.05},
      {"SumContinuousColdFlow", c.SumContinuousColdFlow(), 1.5},
      {"SumWeightedSpecialFlow(0)", c.SumWeightedSpecialFlow(0), 0.2},
      {"SumWeightedSpecialFlow(32)", c.SumWeightedSpecialFlow(32), 0.0},
  };
  for (const Case& k : cases) EXPECT_NEAR(k.got, k.want * kLs, 1e-12) << k.what;
  // Draw-off points are counted, not parts: five flows with a type, and two hydrant flows in one
  // part.
  EXPECT_EQ(c.CountWithType(), 5);
  EXPECT_EQ(c.CountWithoutType(), 2);
  EXPECT_TRUE(c.HasBuildingType(7));
  EXPECT_FALSE(c.HasBuildingType(3));
  EXPECT_FALSE(c.AllOfBuildingType(1));
  EXPECT_TRUE(c.HasContinuousFlow());
  // No flags asked for finds nothing, rather than matching the first part.
  EXPECT_EQ(c.FindByFlags(0), nullptr);
  EXPECT_EQ(c.FindByFlags(64), nullptr);
  // The part also has the draw-off flag, so it is enough that the flags asked for are among those
  // it has.
  ASSERT_NE(c.FindByFlags(kC | kNot), nullptr);
  EXPECT_NEAR(c.FindByFlags(kC | kNot)->summedFlow, 0.3 * kLs, 1e-12);
}

// A continuous flow without a building type is left out of the typed continuous queries, though it
// is a part of type 0 and counts as one without type. The fixture's own container is not used
// here.
TEST_F(FluxQueries, HydrantOnlyFlowsAreNotTypedContinuous) {
  FluxContainer h;
  h.AddContinuousColdFlux(1.0 * kLs);
  EXPECT_FALSE(h.HasContinuousFlow());
  EXPECT_TRUE(h.AllOfBuildingType(0));
  EXPECT_EQ(h.CountWithoutType(), 1);
  EXPECT_EQ(h.SumContinuousFlow(0), 0.0);
}

TEST(FluxContainer, MaxSingleFlowHonoursTheMask) {
  FluxContainer c;
  c.AddColdFlux(1, 0.1 * kLs, kDraw, kCnt, 0.0);
  c.AddColdFlux(1, 0.3 * kLs, kDraw, kNot, 0.0);
  c.AddWarmFlux(1, 0.2 * kLs, kDraw, kCnt, 0.0);
  // The largest flow, 0.3, is the one not counted; mask 24 leaves it out and 0.2 remains. Type 2
  // has no part and gives 0, not an error.
  EXPECT_DOUBLE_EQ(c.MaxSingleFlow(-1, 0), 0.3 * kLs);
  EXPECT_DOUBLE_EQ(c.MaxSingleFlow(-1, 24), 0.2 * kLs);
  EXPECT_DOUBLE_EQ(c.MaxSingleFlow(2, 0), 0.0);
}

TEST(FluxContainer, EveryQueryOfAnEmptyContainerIsZero) {
  const FluxContainer c;
  EXPECT_EQ(c.SumFlow(0xFFFFFFFFu, 0) + c.SumColdFlow(0) + c.SumWarmFlow(0) + c.SumContinuousFlow(0) +
                c.SumContinuousColdFlow() + c.SumWeightedSpecialFlow(0) + c.SumCalculatedFlow() +
                c.SumNlSquareUnits(0) + c.SumNlFourthPowerUnits() + c.MaxSingleFlow(-1, 0) +
                c.MaxSingleFlowWithType(0),
            0.0);
  EXPECT_EQ(c.CountWithType() + c.CountWithoutType(), 0);
  EXPECT_FALSE(c.HasBuildingType(0));
  // With no parts at all the answer is false, so callers cannot take an empty container for one of
  // a single type.
  EXPECT_FALSE(c.AllOfBuildingType(0));
  EXPECT_FALSE(c.HasContinuousFlow());
  EXPECT_EQ(c.FindByFlags(1), nullptr);
  EXPECT_THROW(c.GetAt(0), std::out_of_range);
}

}  // namespace
