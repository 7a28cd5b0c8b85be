/*
 * Checks how tees and crosses turn the flow directions at their connections into coefficients and
 * pressure losses, and how a tee serves as a piece of a meter manifold. A connection of kind 0 is
 * an inflow, kind 1 an outflow. assignSegmentZetas derives the flow case from these kinds and
 * books coefficients on the neighbouring segments or on the fitting itself; checkDesign turns them
 * into losses, so it runs second wherever a flow case is needed. The fixture's four segments share
 * one pipe series, while the calculation method and the current installation live in the active
 * container and have to be reset after each test.
 */
#include "GasEinstellungen.h"
#include "GasHydraulik.h"
#include "GasMaterial.h"
#include "GasTestBauteile.h"
#include "GasTestDrawing.h"
#include "GasZeta.h"
#include "ReportUtil.h"
#include "mvkGasBauteile.h"
#include "mvkGasNetContainer.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

// A segment ending in a tee or cross whose connection 0 comes from the segment, 1 leads to the next
// segment and the others elsewhere: the loss between the two is the fitting's result at connection 1.
template <class Fitting>
void expectLossTowardsNextSegment(int connections) {
  gastest::TestStrecke here, next, other;
  mvkNetBauteil* own = here.pipe(1.0);
  mvkNetBauteil* following = next.pipe(1.0);
  mvkNetBauteil* elsewhere = other.pipe(1.0);
  auto* fitting = here.add<Fitting>();
  for (int i = 0; i < connections; ++i) {
    gastest::addPoint(*fitting, i * 100.0, 0, 0);
    // On a cross, connections 2 and 3 both lead to the third segment, so a lookup by segment has
    // two candidates there.
    fitting->getAnschluss(i)->neighbour = i == 0 ? own : i == 1 ? following : elsewhere;
  }
  struct Case {
    std::vector<branchDp> results;
    double towardsNext, towardsOther;
  };
  // The loss is the first member of branchDp. In the first row connection 1 gives 7.0, and the
  // third segment gives the 9.0 of connection 2: on a cross the 11.0 of connection 3 is not added.
  // A tee has no connection 3 and leaves the fourth entry unused.
  const Case cases[] = {
      {{{1.5, 0.1}, {7.0, 0.7}, {9.0, 0.9}, {11.0, 1.1}}, 7.0, 9.0},
      {{{1.5, 0.1}}, 0.0, 0.0},  // no result at those connections
      {{}, 0.0, 0.0},            // all outflow: no flow case, nothing added
  };
  for (const Case& c : cases) {
    fitting->branchResults = c.results;
    EXPECT_DOUBLE_EQ(GasAbzweigVerlust(&here.segment, &next.segment), c.towardsNext);
    EXPECT_DOUBLE_EQ(fitting->getAnschlussDruckverlust(&other.segment), c.towardsOther);
    // A null segment is accepted and gives no loss, even in the first row where results are
    // present.
    EXPECT_DOUBLE_EQ(fitting->getAnschlussDruckverlust(nullptr), 0.0);
  }
}

TEST(GasAbzweigVerlust, TeeAndCrossGiveTheirResultTowardsTheFollowingSegment) {
  expectLossTowardsNextSegment<mvkGasAbzweig>(3);
  expectLossTowardsNextSegment<mvkGasDoppelabzweig>(4);
}

}  // namespace
}  // namespace fuelnet

namespace fuelnet {
namespace {

// A tee or cross whose connections each lead to a pipe on a segment of its own; the fitting lies on
// the segment of connection 0 (DN 25, dynamic pressure 10 Pa).
class GasFormstueckTest : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    mvkNetApplication::getInstance()->openDrawing(&db);
    ASSERT_NE(getActiveGasContainer(), nullptr);
    // The four segments start out alike, so differences between their sums come only from the
    // position and kind of the connection.
    for (gastest::TestStrecke& s : strecken_) {
      s.series = series_.get();
      s.segment.betriebsdruck = 2300;
      ASSERT_TRUE(s.segment.setDimension(25));
      s.segment.staudruck = 10.0;
      s.segment.w = 4.0;
      pipes_.push_back(s.pipe(1.0));
      pipes_.back()->getAnschluss(0)->calcSize = 25;
      pipes_.back()->getAnschluss(0)->calcInner = 0.026;
    }
  }
  // The container is reached through a global accessor, so its settings could carry over into the
  // next test. Clearing currentInstallation matters when an ASSERT leaves a test early: the
  // pointer would otherwise still refer to an installation that was local to that test.
  void TearDown() override {
    getActiveGasContainer()->getEinstellungen().verfahren = kGasTrgi;
    getActiveGasContainer()->currentInstallation = nullptr;
    GasTestDrawing::TearDown();
  }
  // Puts the fitting on the first segment and links connection i to the pipe of segment i, so an
  // index into sums() is also a connection number. The connections must not outnumber the four
  // pipes.
  template <class Fitting>
  Fitting* fitting(int connections) {
    auto* made = strecken_[0].add<Fitting>();
    for (int i = 0; i < connections; ++i) {
      gastest::addPoint(*made, i * 100.0, 0, 0);
      made->getAnschluss(i)->neighbour = pipes_[i];
    }
    // The values all differ, so a sum shows which coefficient was booked; 3 and 6 are left free
    // for the tee's tgt and tgv.
    made->tdt = 1;
    made->tat = 2;
    made->tdv = 4;
    made->tav = 5;
    return made;
  }
  // Sets the flow directions and also clears the segments' sums. Without that, coefficients booked
  // for one case would add up with those of the next.
  void directions(mvkNetBauteil& part, std::vector<int> kinds) {
    for (size_t i = 0; i < kinds.size(); ++i) part.getAnschluss(static_cast<int>(i))->kind = kinds[i];
    for (gastest::TestStrecke& s : strecken_) s.segment.zetaSummeFittings = 0.0;
  }
  std::vector<double> sums() const {
    std::vector<double> out;
    for (const gastest::TestStrecke& s : strecken_) out.push_back(s.segment.zetaSummeFittings);
    return out;
  }

  // Declared before the segments because members are destroyed in reverse order: the segments hold
  // a raw pointer to the series and must go first.
  std::unique_ptr<pt::CPipeSeries> series_ = gastest::testSeries();
  gastest::TestStrecke strecken_[4];
  std::vector<mvkNetBauteil*> pipes_;
};

TEST_F(GasFormstueckTest, TheTeesFlowCaseSharesItsCoefficients) {
  auto* tee = fitting<mvkGasAbzweig>(3);
  tee->tgt = 3;
  tee->tgv = 6;
  // Connection 1 is the branch. With {0, 1, 1} one inflow splits: the branch gets tat = 2 and the
  // straight outlet tdt = 1. With {0, 0, 1} two flows join: the branch gets tav = 5 and the run's
  // outlet tdv = 4. If both run connections oppose the branch, the segments stay at 0 and the tee
  // carries tgv = 6 or tgt = 3 itself. Equal kinds give no case (-1). In the last row the
  // connection of kind -1 gets nothing, yet the case is still found.
  struct Case {
    std::vector<int> kinds;
    int flowCase;
    double own;
    std::vector<double> sums;
  } cases[] = {
      {{1, 1, 1}, -1, 0, {0, 0, 0, 0}}, {{0, 1, 1}, 0, 0, {0, 2, 1, 0}},  {{1, 1, 0}, 0, 0, {1, 2, 0, 0}},
      {{0, 1, 0}, 3, 6, {0, 0, 0, 0}},  {{0, 0, 1}, 2, 0, {0, 5, 4, 0}},  {{1, 0, 0}, 2, 0, {4, 5, 0, 0}},
      {{1, 0, 1}, 1, 3, {0, 0, 0, 0}},  {{0, 0, 0}, -1, 0, {0, 0, 0, 0}}, {{0, 1, -1}, 0, 0, {0, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    directions(*tee, c.kinds);
    tee->assignSegmentZetas();
    EXPECT_EQ(tee->flowCase, c.flowCase) << ::testing::PrintToString(c.kinds);
    EXPECT_DOUBLE_EQ(tee->ownZeta, c.own);
    EXPECT_EQ(sums(), c.sums) << ::testing::PrintToString(c.kinds);
    // Outside ÖVGW the counter-current cases load the tee itself.
    EXPECT_EQ(tee->checkDesign(), 99);
    // For {0, 1, 0} this is 6 * 10 Pa = 60 Pa; in the cases that load the segments it is 0.
    EXPECT_DOUBLE_EQ(tee->calc.einzel, c.own * 10.0);
  }
}

TEST_F(GasFormstueckTest, TheCrossNeedsOneConnectionAgainstThree) {
  auto* cross = fitting<mvkGasDoppelabzweig>(4);
  // Connection i lies opposite i + 2. With the single inflow at 2, the opposite connection 0 gets
  // tdt = 1 and the sides 1 and 3 get tat = 2. With the single outflow at 1, the opposite inflow 3
  // gets tdv = 4 and the sides get tav = 5, while the outflow itself gets nothing, unlike the
  // outlet of a joining tee. Two against two or four alike give no flow case.
  struct Case {
    std::vector<int> kinds;
    int flowCase;
    std::vector<double> sums;
  } cases[] = {{{1, 1, 0, 1}, 0, {1, 2, 0, 2}},
               {{0, 1, 0, 0}, 1, {5, 0, 5, 4}},
               {{1, 1, 1, 1}, -1, {0, 0, 0, 0}},
               {{0, 1, 0, 1}, -1, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    directions(*cross, c.kinds);
    cross->assignSegmentZetas();
    EXPECT_EQ(cross->flowCase, c.flowCase) << ::testing::PrintToString(c.kinds);
    EXPECT_EQ(sums(), c.sums) << ::testing::PrintToString(c.kinds);
  }
}

TEST_F(GasFormstueckTest, OevgwGivesEveryConnectionItsResult) {
  getActiveGasContainer()->getEinstellungen().verfahren = kGasOevgw;
  series_->setName = "RefZeta_Kupfer_Loet";
  // A cross without inflow: connection 1 is the opposite one.
  auto* cross = fitting<mvkGasDoppelabzweig>(4);
  const double d = strecken_[0].segment.getInnendurchmesser();
  const double z2 = GasZetaQuerschnittsaenderung(GasRefZetaIndex(cross->getRefZetaName()), d, d, 4.0, 2300);
  // Without a noticeable share from the change of cross-section, the sums below could not show
  // whether it was added.
  ASSERT_GT(std::abs(z2), 0.01);
  directions(*cross, {1, 1, 1, 1});
  // Seven old results for four connections: checkDesign has to replace the list, not append to it
  // or keep entries.
  cross->branchResults.assign(7, {9, 9});
  EXPECT_EQ(cross->checkDesign(), 99);
  ASSERT_EQ(cross->branchResults.size(), 4u);
  // The opposite connection gets 0.3 and the others 1.5; z2 is added to each.
  const double z1[] = {1.5, 0.3, 1.5, 1.5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(cross->branchResults[i].zeta, z1[i] + z2, 1e-12) << i;
    EXPECT_NEAR(cross->branchResults[i].dp, (z1[i] + z2) * 10.0, 1e-9) << i;
  }
  // The loss now sits in the connection results, so the fitting itself must not count it a second
  // time.
  EXPECT_DOUBLE_EQ(cross->calc.einzel, 0.0);

  // A tee without flow case keeps 0 everywhere; inflow connections always.
  auto* tee = fitting<mvkGasAbzweig>(3);
  directions(*tee, {0, 1, 1});
  // The directions alone are not enough: the flow case is only set by assignSegmentZetas below, so
  // this first run fills three zero results.
  tee->checkDesign();
  ASSERT_EQ(tee->branchResults.size(), 3u);
  for (const branchDp& result : tee->branchResults) EXPECT_DOUBLE_EQ(result.zeta, 0.0);
  tee->assignSegmentZetas();
  tee->checkDesign();
  EXPECT_DOUBLE_EQ(tee->branchResults[0].zeta, 0.0);
  EXPECT_NE(tee->branchResults[1].zeta, 0.0);
  EXPECT_NE(tee->branchResults[2].zeta, 0.0);
}

TEST_F(GasFormstueckTest, ConnectionsTakeThePipesSizeAndOtherNeighboursAreHinted) {
  mvkNetAnlage installation;
  getActiveGasContainer()->currentInstallation = &installation;
  pipes_[1]->getAnschluss(0)->calcSize = 32;
  auto* tee = fitting<mvkGasAbzweig>(3);
  tee->setNumber(5);
  mvkGasZaehler meter;
  // A meter is no pipe, so this connection gets size 0 and triggers the hint, while connection 1
  // takes over the 32 of its pipe.
  tee->getAnschluss(2)->neighbour = &meter;
  tee->checkDesign();
  EXPECT_EQ(tee->getAnschluss(1)->calcSize, 32);
  EXPECT_EQ(tee->getAnschluss(2)->calcSize, 0);
  ASSERT_EQ(installation.messages().getCount(), 1u);
  EXPECT_EQ(installation.messages().getAt(0).text,
            "Hinweis:\nDer Abzweig Nr. 5 muss an jeder Seite an ein Stück Rohr angeschlossen sein.\n"
            "Sonst kann es zu Fehlern bei der Materialermittlung kommen.");
  EXPECT_EQ(installation.messages().getAt(0).object, tee);
  // Without a current installation nothing is said.
  getActiveGasContainer()->currentInstallation = nullptr;
  // The same hint condition still holds here, but it must not fall back to the module's report
  // list either.
  tee->checkDesign();
  EXPECT_EQ(getModuleReportList().getCount(), 0u);
}

// Three manifold pieces in a row, each feeding a meter at its branch; the middle one is calculated.
TEST_F(GasFormstueckTest, AManifoldCountsTheMetersOfItsKindAndSizesItsPieces) {
  mvkGasAbzweig* pieces[3];
  mvkGasZaehler meters[3];
  for (int p = 0; p < 3; ++p) {
    pieces[p] = strecken_[p].add<mvkGasAbzweig>();
    pieces[p]->manifold = 1;
    for (int i = 0; i < 3; ++i) gastest::addPoint(*pieces[p], i * 100.0, 0, 0, i == 0 ? 0 : 1);
    pieces[p]->getAnschluss(1)->neighbour = &meters[p];
  }
  for (int p = 0; p < 2; ++p) {
    pieces[p]->getAnschluss(2)->neighbour = pieces[p + 1];
    pieces[p + 1]->getAnschluss(0)->neighbour = pieces[p];
  }
  EXPECT_TRUE(pieces[1]->hasEnoughConnections());
  ASSERT_TRUE(strecken_[1].segment.setDimension(15));
  // A different meter kind ends the count: two meters remain, and the 80 of this piece must not
  // enter the common size.
  pieces[2]->meterKind = 0;  // the last one feeds a two-pipe meter
  pieces[2]->meterConnectionSize = 80;
  // The run is never smaller than the meter side: 40 and 32 give 40 for both, while 25 and 50 stay
  // as they are. A first piece with 0 and 20 still ends up at 25 and 25.
  struct Case {
    int firstMeterSide, firstRun, meterSide, run;
  } cases[] = {{0, 20, 25, 25}, {40, 32, 40, 40}, {25, 50, 25, 50}};
  for (const Case& c : cases) {
    pieces[0]->meterConnectionSize = c.firstMeterSide;
    pieces[0]->nennweite = c.firstRun;
    EXPECT_EQ(pieces[1]->checkDesign(), 99);
    EXPECT_EQ(pieces[1]->meterCount, 2);
    EXPECT_EQ(pieces[1]->manifoldMeterSize, c.meterSide);
    EXPECT_EQ(pieces[1]->manifoldSize, c.run);
    // Only the middle piece was calculated, yet the common sizes are also written to the
    // connections of its neighbour of the same kind.
    for (mvkGasAbzweig* piece : {pieces[0], pieces[1]}) {
      EXPECT_EQ(piece->getAnschluss(1)->calcSize, c.meterSide);
      EXPECT_EQ(piece->getAnschluss(2)->calcSize, c.run);
      EXPECT_EQ(piece->getAnschluss(0)->typeName, GasFlanschBezeichnung(c.run, -1));
      EXPECT_EQ(piece->getAnschluss(0)->kind, 0);
    }
    EXPECT_NE(pieces[2]->getAnschluss(2)->calcSize, c.run);
  }
  EXPECT_EQ(pieces[1]->getVerteilerText(), "für 2 Einrohrzähler");
  EXPECT_NE(pieces[1]->getBeschreibung().find("\nfür 2 Einrohrzähler\nBetriebsdruck"), std::string::npos);
}

// An ordinary tee with two of its three connections linked is incomplete; a manifold piece accepts
// that, but not a single link.
TEST(GasVerteiler, AManifoldPieceIsLinkedEnoughWithTwoConnections) {
  mvkGasAbzweig tee, left, right;
  for (int i = 0; i < 3; ++i) gastest::addPoint(tee, i * 100.0, 0, 0);
  tee.getAnschluss(0)->neighbour = &left;
  tee.getAnschluss(2)->neighbour = &right;
  EXPECT_FALSE(tee.hasEnoughConnections());
  tee.manifold = 1;
  EXPECT_TRUE(tee.hasEnoughConnections());
  tee.getAnschluss(2)->neighbour = nullptr;
  EXPECT_FALSE(tee.hasEnoughConnections());
}

TEST(GasVerteiler, PiecesForTheMetersOfAManifold) {
  mvkGasAbzweig tee;
  tee.manifoldMeterSize = 25;
  tee.manifoldSize = 32;
  // The kind must match the meters (ER for 1, ZR for 0), the meter side must be equal, and the run
  // may be larger than needed (40 for 32) but not smaller. Pieces for two meters are rounded up,
  // so 5 meters take 3 pieces. Pieces for three must come out even: 18 meters take 6, 5 are
  // refused. 21 are refused too, although 7 pieces would come out even. A refusal leaves the
  // quantity at 0.
  struct Case {
    int meterKind, meters;
    const char* kind;
    int run, meterSide, perPiece;
    bool fits;
    double quantity;
  } cases[] = {
      {1, 3, "ER", 32, 25, 3, true, 1},  {1, 18, "ER", 40, 25, 3, true, 6},
      {1, 5, "ER", 32, 25, 3, false, 0}, {1, 21, "ER", 32, 25, 3, false, 0},
      {1, 5, "ER", 32, 25, 2, true, 3},  {1, 1, "ER", 32, 25, 2, true, 1},
      {0, 4, "ZR", 32, 25, 1, true, 4},  {0, 4, "ER", 32, 25, 1, false, 0},
      {1, 4, "ER", 25, 25, 2, false, 0}, {1, 4, "ER", 32, 32, 2, false, 0},
  };
  for (const Case& c : cases) {
    tee.meterKind = c.meterKind;
    tee.meterCount = c.meters;
    double quantity = 0.0;
    EXPECT_EQ(GasVerteilerPasst(c.kind, c.run, c.meterSide, c.perPiece, tee, quantity), c.fits)
        << c.kind << " " << c.meters << " " << c.perPiece;
    EXPECT_DOUBLE_EQ(quantity, c.quantity);
  }
}

}  // namespace
}  // namespace fuelnet
