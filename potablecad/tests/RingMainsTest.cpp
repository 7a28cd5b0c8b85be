/*
 * Checks the hydraulic balancing of looped mains, from small matrix helpers up to a whole sizing
 * run with its messages. The fixture builds a ring path whose element 0 is the closure and whose
 * further elements are the sections in flow order; most tests then size it with firstSizes() and
 * call a balancing, checking or look-up function on it. Flows are positive in section order, so
 * water entering through the closure shows as negative. Expected flows come from symmetry, from
 * draw-off rules or from a separate solution of the loop equation. Configuration is global:
 * SetUp() gives the common start and single tests change it before building their ring.
 */
#include "ComponentTestSupport.h"
#include "FluxContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "PartialFlux.h"
#include "RingMains.h"
#include "ShMatrix.h"
#include "SizingTestSupport.h"
#include "Verbraucher.h"
#include "ZirkDaten.h"
#include "ZirkValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A ring built in the model: the closure first, then one section per node, each ending at a tee whose
// third neighbour leads into the node's branch segment.
class RingMains : public SizingNet {
 protected:
  void SetUp() override {
    SizingNet::SetUp();
    // The start for each test is the DIN 1988-3 method, ring sizing switched on and no usage
    // units. Tests of the DIN 1988-300 method or of the switched-off case override this after
    // SetUp().
    getC1988Config().method = C1988Config::kDin1988_3;
    getC1988Config().ringMains = 1;
    getC1988Config().usageUnits.removeAll();
  }

  // A branch segment of a pipe and an end that draws the continuous cold flow (l/s).
  mvkNetTeilstrecke* continuousBranch(double ls) {
    // Litres per second become m³/s: 1 l/s is 0.001. The draw goes both into the segment and into
    // its flow parts, where its continuous kind keeps it out of the simultaneity reduction.
    mvkNetTeilstrecke* branch = segment({pipe(1), end(0)}, ls * 0.001);
    branch->getFlowParts().AddColdFlux(1, ls * 0.001, PartialFlux::kContinuous, PartialFlux::kCounted, 0);
    return branch;
  }
  // A branch segment of a lone draw-off point with its cold flow (l/s), counted.
  mvkNetTeilstrecke* tapBranch(double ls) {
    auto made = makeComponent<Verbraucher>(kTwVerbraucher);
    made->fixture.qkw = static_cast<float>(ls * 0.001);
    made->own.peakFlowMode = 1;
    made->medium = kTwKalt;
    // Ownership moves into keep() here, so made is empty afterwards and only the returned pointer
    // may be used.
    Verbraucher* tap = keep(std::move(made));
    mvkNetTeilstrecke* branch = segment({tap}, ls * 0.001);
    branch->getFlowParts().AddColdFlux(1, ls * 0.001, PartialFlux::kDrawOff, PartialFlux::kCounted, 0);
    return branch;
  }

  // The ring of sections of the lengths (m) with their branches; the closure of closureLength (m).
  mvkNetFliessweg* ring(const std::vector<float>& lengths, const std::vector<mvkNetTeilstrecke*>& branches,
                        float closureLength, int number = 7) {
    // The branch list is created only once per network, so a second ring joins the first instead
    // of replacing the list.
    if (!network->getBranchList().exists()) network->createBranchList(std::make_unique<mvkNetFliessweg>());
    // The closure is recognised by the medium kTwRing on its pipe; the section pipes below are
    // built without it.
    SizingTestPipe* closurePipe = pipe(closureLength, kTwRing);
    mvkNetTeilstrecke* closure = segment({closurePipe}, 0);
    auto* made = new mvkNetFliessweg();
    made->teilstrecken.push_back(closure);
    made->number = number;
    std::vector<NetTestBauteil*> tees;
    for (size_t k = 0; k < lengths.size(); ++k) {
      SizingTestPipe* run = pipe(lengths[k]);
      // Neighbour 0 of a tee is the run leading to it, 1 the way on around the ring and 2 the
      // branch. branches therefore needs at least as many entries as lengths, and each branch
      // needs a first component.
      NetTestBauteil* tee = part(kTwTstueck);
      made->teilstrecken.push_back(segment({run, tee}, 0));
      // The way on from a tee is known only when the next run exists, so it is filled in one round
      // later.
      if (!tees.empty()) tees.back()->neighbours[1] = run;
      tee->neighbours[0] = run;
      tee->neighbours[2] = branches[k]->bauteile.front();
      tees.push_back(tee);
    }
    // The last tee leads into the closure pipe, which closes the loop. With two lengths the path
    // is closure, section 1, section 2, and the water meets them as section 1, section 2, closure.
    if (!tees.empty()) tees.back()->neighbours[1] = closurePipe;
    network->addBranchFliessweg(made);
    return made;
  }
  // Every segment at its first size, recalculated.
  void firstSizes(mvkNetFliessweg* path) {
    for (mvkNetTeilstrecke* s : path->teilstrecken) {
      // The order matters: calculate() works with the size just selected, and balancing takes its
      // resistances from the losses calculated here.
      s->resetPipeSize();
      s->selectPipeSize();
      s->calculate();
    }
  }
  static double flowLs(const mvkNetTeilstrecke* s) { return s->calcRecord.peakFlow * 1000.0; }
  // The mesh's node residuals and its loop sum relative to the loop's losses, with the flows the ring
  // now carries (the resistances come from single-precision losses).
  static void expectBalanced(mvkNetFliessweg* path, const std::vector<double>& draws) {
    std::vector<double> r;
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(meshSectionResistances(path, r));
    const std::vector<mvkNetTeilstrecke*>& s = path->teilstrecken;
    std::vector<double> q;
    // The closure is stored first but comes last in the loop, so its flow is appended after the
    // sections to match the order of r.
    for (size_t i = 1; i < s.size(); ++i) q.push_back(flowLs(s[i]));
    q.push_back(flowLs(s.front()));
    double loop = 0, scale = 0;
    for (size_t k = 0; k < q.size(); ++k) {
      // |q|·q keeps the direction of the loss. In the symmetric ring with equal resistances r and
      // flows 1, 0, -1 the sum is r - r = 0, while scale is 2r.
      loop += r[k] * std::fabs(q[k]) * q[k];
      scale += r[k] * q[k] * q[k];
    }
    // The comparison is strict, so a ring with standing water, where both sides are 0, can't be
    // checked with this helper.
    EXPECT_LT(std::fabs(loop), 1e-6 * scale);
    // At each node the inflow less the draw equals the flow onward. For draws 1 and 1 with flows
    // 1, 0, -1: 1 - 1 - 0 = 0 and 0 - 1 - (-1) = 0.
    for (size_t i = 1; i < q.size(); ++i) EXPECT_NEAR(q[i - 1] - draws[i - 1] - q[i], 0, 1e-4) << i;
  }
  // Marks the ring's segments as a ring without nozzle, as the ring step does.
  static void markRing(mvkNetFliessweg* path) {
    for (mvkNetTeilstrecke* s : path->teilstrecken) s->branchMarker = 1;
  }
};

TEST(RingSimultaneity, FallsByATenthPerNodeDownToSevenTenths) {
  // The factor is 1 - 0.1·(n - 1) held between 0.7 and 1: three nodes give 0.8, four give 0.7, ten
  // would give 0.1 but stay at 0.7, and zero nodes give 1.0 rather than 1.1.
  const std::pair<int, double> cases[] = {{0, 1.0}, {1, 1.0}, {3, 0.8}, {4, 0.7}, {10, 0.7}};
  for (const auto& [count, factor] : cases) EXPECT_DOUBLE_EQ(ringSimultaneityFactor(count), factor) << count;
}

TEST(RingMatrices, DifferenceAndScale) {
  ShMatrix a(2, 1), b(2, 1);
  a.Set(0, 0, 3);
  a.Set(1, 0, -1);
  b.Set(0, 0, 1);
  b.Set(1, 0, 2);
  const ShMatrix d = matrixDifference(a, b);
  EXPECT_DOUBLE_EQ(d.Get(0, 0), 2);
  EXPECT_DOUBLE_EQ(d.Get(1, 0), -3);
  const ShMatrix s = scaleMatrix(-2.0, a);
  EXPECT_DOUBLE_EQ(s.Get(0, 0), -6);
  EXPECT_DOUBLE_EQ(s.Get(1, 0), 2);
  // Operands of different row counts give a result that keeps the first operand's two rows but
  // owns no data, which is how a caller tells it from a real difference.
  const ShMatrix odd = matrixDifference(a, ShMatrix(3, 1));
  EXPECT_EQ(odd.GetRows(), 2);
  EXPECT_FALSE(odd.OwnsData());
}

TEST_F(RingMains, SymmetricRingSplitsTheDrawOffBetweenBothDirections) {
  mvkNetFliessweg* path = ring({10, 10}, {continuousBranch(1), continuousBranch(1)}, 10);
  firstSizes(path);
  ASSERT_EQ(balanceMesh(path), kRingDone);
  const std::vector<mvkNetTeilstrecke*>& s = path->teilstrecken;
  // Both nodes draw 1 l/s and the ways to them are equally long, so 1 l/s arrives from each side
  // and the section between the nodes stands still. The closure runs against the section order,
  // hence -1.
  EXPECT_NEAR(flowLs(s[1]), 1.0, 1e-3);
  EXPECT_NEAR(flowLs(s[2]), 0.0, 1e-3);
  EXPECT_NEAR(flowLs(s[0]), -1.0, 1e-3);
  expectBalanced(path, {1, 1});
  // Each section carries its share of the draw-off parts.
  EXPECT_NEAR(s[1]->getFlowParts().SumContinuousFlow(PartialFlux::kCold) * 1000, 1.0, 1e-3);
}

TEST_F(RingMains, ARingWithoutDrawOffsBalancesToStandingWater) {
  mvkNetFliessweg* path = ring({10, 10}, {continuousBranch(0), continuousBranch(0)}, 10);
  firstSizes(path);
  // With no draws all flows are zero, and the solver must still finish normally instead of
  // reporting a missing balance.
  ASSERT_EQ(balanceMesh(path), kRingDone);
  for (const mvkNetTeilstrecke* s : path->teilstrecken) EXPECT_NEAR(flowLs(s), 0, 1e-3);
}

TEST_F(RingMains, ThreeNodeRingAgreesWithTheLoopEquation) {
  const std::vector<float> lengths = {5, 10, 20};
  const std::vector<double> draws = {0.5, 1.0, 0.3};
  mvkNetFliessweg* path =
      ring(lengths, {continuousBranch(draws[0]), continuousBranch(draws[1]), continuousBranch(draws[2])}, 15);
  firstSizes(path);
  ASSERT_EQ(balanceMesh(path), kRingDone);

  // The same equations solved on their own: R per section from the pipe law, the flow into the ring by
  // bisection of the loop sum.
  const double d = SizingTestPipe::innerDiameter(table_.get(), path->teilstrecken[1]->dimension.dn);
  // 0.001 m³/s is 1 l/s, so the gradient at that flow is the factor of q² with q in l/s. A factor
  // common to all resistances doesn't move the zero of the loop sum.
  const double perMetre = 0.01 * SizingTestPipe::gradientOf(0.001, d);
  const std::vector<double> r = {perMetre * 5, perMetre * 10, perMetre * 20, perMetre * 15};
  // The flow falls by the draw at each node: x, x - 0.5, x - 1.5 and x - 1.8, the last being the
  // closure.
  auto flows = [&](double x) {
    std::vector<double> q = {x};
    for (double draw : draws) q.push_back(q.back() - draw);
    return q;
  };
  auto loop = [&](double x) {
    const std::vector<double> q = flows(x);
    double sum = 0;
    for (size_t k = 0; k < q.size(); ++k) sum += r[k] * std::fabs(q[k]) * q[k];
    return sum;
  };
  // The loop sum rises with x, so it has one zero. At -5 all flows are negative and at 5 all are
  // positive, so the zero lies between the bounds.
  double lo = -5, hi = 5;
  // The conditional picks the bound to overwrite with the midpoint: hi when the sum is positive,
  // otherwise lo. The search ends near x = 1.115, which gives flows of about 1.115, 0.615, -0.385
  // and -0.685 l/s.
  for (int i = 0; i < 200; ++i) (loop((lo + hi) / 2) > 0 ? hi : lo) = (lo + hi) / 2;
  const std::vector<double> expected = flows((lo + hi) / 2);
  const std::vector<mvkNetTeilstrecke*>& s = path->teilstrecken;
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(flowLs(s[k + 1]), expected[k], 1e-4) << k;
  EXPECT_NEAR(flowLs(s[0]), expected[3], 1e-4);
}

TEST_F(RingMains, SizingEndsWithTheDriversResultTexts) {
  struct Case {
    const char* name;
    float length;       // section length (m); 0 leaves no resistance to balance
    bool fixed;         // every pipe fixed at DN 10
    float maxVelocity;  // m/s
    int result;         // of sizing the ring on its own
    const char* text;   // expected error, null for none
  };
  const Case cases[] = {
      {"singular system", 0, false, 5, kRingNoBalance,
       "Es konnte kein Gleichgewicht innerhalb der Masche eingestellt werden."},
      {"all fixed, too fast", 10, true, 0.01f, kRingDone, nullptr},
      {"balanced", 10, false, 5, kRingDone, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new network for each case keeps rings and messages of the previous case out of the counts
    // below.
    freshNetwork();
    mvkNetFliessweg* path = ring({c.length, c.length}, {continuousBranch(1), continuousBranch(1)}, c.length);
    NetTestBauteil* feed = start(300000);
    feed->fedFromNetwork = true;  // sized in the first pass
    path->startBauteil = feed;
    for (mvkNetTeilstrecke* s : path->teilstrecken) {
      // The permitted velocity of a segment is held in location.values[1]; it has to be set before
      // the sizes are selected.
      s->location.values[1] = c.maxVelocity;
      for (mvkNetBauteil* component : s->bauteile)
        if (component->isRohr()) {
          component->dimension.dn = 10;
          component->dimension.fixed = c.fixed;
        }
    }
    firstSizes(path);
    EXPECT_EQ(sizeRingMain(path, true), c.result);
    if (c.fixed) {
      // The fixed pipes stay too fast, yet the sizing still ends with kRingDone and without a
      // message. The magnitude is compared because a ring flow may be negative.
      EXPECT_GT(std::fabs(path->teilstrecken[1]->calcRecord.velocity), c.maxVelocity);
    }
    EXPECT_TRUE(messages().empty());  // the driver's loop reports, not the sizing itself
    // This sizes the same ring again through the network's list. It is this loop that turns
    // kRingNoBalance into exactly one message.
    sizeRingMains(true);
    if (c.text) {
      EXPECT_EQ(countContaining(c.text), 1u);
      EXPECT_EQ(messages().size(), 1u);
    } else {
      // The streamed front() is evaluated only if the check fails, that is, when there is a
      // message to show.
      EXPECT_TRUE(messages().empty()) << messages().front();
    }
    EXPECT_EQ(path->teilstrecken[0]->branchMarker, 1);
  }
}

TEST_F(RingMains, ChecksNameTheConstructionFault) {
  struct Case {
    const char* name;
    bool closureFirst;
    bool secondClosure;
    const char* text;
  };
  const Case cases[] = {
      {"closure not first", false, false, "In einer Ringleitung muss es einen Ringleitungsschluss geben."},
      {"two closures", true, true, "In einer Ringleitung darf es nur einen Ringleitungsschluss geben."},
      {"sound", true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshNetwork();
    mvkNetFliessweg* path = ring({10, 10}, {continuousBranch(1), continuousBranch(1)}, 10);
    // The swap puts the closure at index 1, so the path no longer begins with it.
    if (!c.closureFirst) std::swap(path->teilstrecken[0], path->teilstrecken[1]);
    if (c.secondClosure)
      for (mvkNetBauteil* component : path->teilstrecken[2]->bauteile) component->medium = kTwRing;
    firstSizes(path);
    // checkRingMain() is called directly here, so the marking that the ring step would have done
    // has to be made by hand.
    markRing(path);
    EXPECT_EQ(checkRingMain(path), c.text == nullptr);
    if (c.text) {
      EXPECT_EQ(countContaining(c.text), 1u);
      // The report carries the number of the ring, 7 being the default of ring().
      EXPECT_EQ(network->currentAnlage->getReportList()->getAt(0).number1, 7);
    } else {
      // The closure takes the ring's medium.
      EXPECT_EQ(path->teilstrecken[0]->getMedium(), kTwRing | kTwKalt);
      EXPECT_EQ(path->teilstrecken[0]->bauteile.front()->medium, kTwRing | kTwKalt);
    }
  }
}

TEST_F(RingMains, SwitchedOffCountsTheRingsInTheSecondPassOnly) {
  getC1988Config().ringMains = 0;
  ring({10}, {continuousBranch(1)}, 10, 1);
  ring({10}, {continuousBranch(1)}, 10, 2);
  sizeRingMains(true);
  // The first pass stays silent, so the message appears once and not once per pass. It gives the
  // number of rings, here 2.
  EXPECT_TRUE(messages().empty());
  sizeRingMains(false);
  ASSERT_EQ(messages().size(), 1u);
  // The list keeps the lines of a message without their leading blank.
  EXPECT_EQ(countContaining("Die Ringleitungsdimensionierung ist abgeschaltet.\nInfo: Es befinden sich 2 "
                            "Ringmaschen in der Anlage."),
            1u);
}

TEST_F(RingMains, WithoutUsageUnitsTheMeshCountsTheTwoLargestDrawOffs) {
  getC1988Config().method = C1988Config::kDin1988_300;
  // Six draw-offs exceed the limit of 5 and bring the hint. Without usage units only the two
  // largest, 0.4 and 0.3, count at their nodes; the other taps count as 0 and the continuous 0.05
  // is kept in full.
  const std::vector<double> draws = {0.1, 0.4, 0.2, 0.3, 0.15, 0.25};
  std::vector<mvkNetTeilstrecke*> branches;
  for (double draw : draws) branches.push_back(tapBranch(draw));
  mvkNetTeilstrecke* withContinuous = continuousBranch(0.05);
  branches.push_back(withContinuous);
  mvkNetFliessweg* path = ring({3, 3, 3, 3, 3, 3, 3}, branches, 3);
  firstSizes(path);
  markRing(path);
  for (mvkNetTeilstrecke* branch : branches)
    if (branch != withContinuous) branch->bauteile.front()->checkConnections();

  // The hint about the many draw-off points doesn't make the check fail.
  EXPECT_TRUE(checkRingMain(path));
  EXPECT_EQ(countContaining("Ringleitung hat mehr als 5 berücksichtigte Entnahmestellen"), 1u);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages().front().rfind("Hinweis Ringleitung", 0), 0u) << messages().front();

  std::vector<mvkNetTeilstrecke*> segments;
  std::vector<mvkNetBauteil*> components;
  ASSERT_TRUE(collectMeshBranches(path, segments, components));
  // The branches come back in ring order, one per node, so index k of D belongs to branch k.
  ASSERT_EQ(segments, branches);
  std::vector<double> D;
  ASSERT_TRUE(meshNodeFlowsByUsageUnits(segments, components, D));
  const std::vector<double> expected = {0, 0.4, 0, 0.3, 0, 0, 0.05};
  ASSERT_EQ(D.size(), expected.size());
  for (size_t k = 0; k < D.size(); ++k) EXPECT_NEAR(D[k], expected[k], 1e-6) << k;
}

TEST_F(RingMains, SimultaneityScalesTheDrawOffsButNotTheContinuousFlows) {
  // Three taps drawing 1 l/s (factor 0.8) and a continuous 0.2 l/s.
  std::vector<mvkNetTeilstrecke*> branches = {tapBranch(1), tapBranch(1), tapBranch(1),
                                              continuousBranch(0.2)};
  mvkNetFliessweg* path = ring({3, 3, 3, 3}, branches, 3);
  std::vector<mvkNetTeilstrecke*> segments;
  std::vector<mvkNetBauteil*> components;
  ASSERT_TRUE(collectMeshBranches(path, segments, components));
  std::vector<double> D;
  ASSERT_TRUE(meshNodeFlowsBySimultaneity(segments, components, D));
  ASSERT_EQ(D.size(), 4u);
  // Three taps give 1 - 0.1·2 = 0.8. The continuous branch isn't counted: as a fourth node it
  // would bring the factor down to 0.7.
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(D[k], 0.8, 1e-6) << k;
  EXPECT_NEAR(D[3], 0.2, 1e-6);
  // A mesh without branches has no node flows and is reported by false.
  EXPECT_FALSE(meshNodeFlowsBySimultaneity({}, {}, D));
}

TEST_F(RingMains, LookUpsFindTheRingOfASegment) {
  mvkNetFliessweg* path = ring({10, 10}, {continuousBranch(1), continuousBranch(1)}, 4);
  firstSizes(path);
  mvkNetTeilstrecke* outside = segment({pipe(2)}, 0);
  EXPECT_EQ(findRingOfSegment(*path->teilstrecken[2]), path);
  EXPECT_EQ(findRingOfSegment(*outside), nullptr);
  EXPECT_EQ(getRingWaterVolume(*outside), 0);
  const double area = path->teilstrecken[1]->dimension.getFlowArea();
  // The volume is that of the whole ring, whichever of its segments is asked: 10 + 10 + 4 = 24 m
  // times the flow area.
  EXPECT_NEAR(getRingWaterVolume(*path->teilstrecken[0]), area * 24, 1e-9);
  mvkNetTeilstreckeIterator cursor;
  addRingSegments(*path->teilstrecken[1], cursor);
  // The cursor receives the whole ring in path order, closure first, although it was asked through
  // a section.
  EXPECT_EQ(cursor.getItems(), path->teilstrecken);
}

TEST_F(RingMains, HotWaterRingSegmentsCarryTheRingSuffix) {
  getC1988Config().method = C1988Config::kDin1988_300;
  mvkNetFliessweg* path = ring({10}, {continuousBranch(1)}, 4);
  mvkNetTeilstrecke* inRing = path->teilstrecken[1];
  mvkNetTeilstrecke* outside = segment({pipe(2)}, 0);
  // Both segments get the same hot medium and a circulation record, so membership in the ring is
  // what makes the difference in the code.
  for (mvkNetTeilstrecke* s : {inRing, outside}) {
    s->calcRecord.mediumFlags = kTwWarm;
    s->zirkRecord = std::make_unique<ZirkDaten>();
  }
  const std::string hot = langText("@Warmwasser@PWH");
  EXPECT_EQ(getZirkLineTypeCode(inRing), hot + "-R");
  EXPECT_EQ(getZirkLineTypeCode(outside), hot);
}

}  // namespace
