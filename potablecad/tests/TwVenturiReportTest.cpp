/*
 * Checks the hygiene rule for ring mains with a venturi nozzle and the report that lists those
 * rings. The fixture builds small networks with nozzle() and ring(), lets fillTwVenturi write its
 * data tree, and reads the entries back through list(), node() and value(). Nozzles, sizing data
 * and rings have to be in place before the fill, since the tree shows the network as it was at
 * that call. The hygiene rule, the ring figures and the availability of the entry are also tested
 * directly.
 */
#include "PotableReportTestSupport.h"

#include "ComponentTestSupport.h"
#include "PrintEngine.h"
#include "Teilstrecke.h"
#include "TwVenturiReport.h"
#include "VenturiDuese.h"
#include "VenturiRings.h"
#include "gfx/DC.h"
#include "ui/PrintInfo.h"

#include <cmath>

namespace {

// The first row meets all four conditions and the next four each break one. A volume of 4.04 still
// passes while 4.06 fails, which fits rounding to one decimal before comparing with 4.0. A
// resistance of 0.094 is too low, size 15 too large and three branches too many. The last row
// shows that a volume, size and branch count of 0 do not fail.
TEST(TwVenturiHygiene, FourConditionsDecideAfterRounding) {
  struct Case {
    double volume;
    int size;
    double resistance;
    int branches;
    bool hygienic;
  } cases[] = {
      {4.04, 12, 0.104, 2, true},  {4.06, 12, 0.104, 2, false}, {4.04, 12, 0.104, 3, false},
      {4.04, 12, 0.094, 2, false}, {4.04, 15, 0.104, 2, false}, {0, 0, 0.1, 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isNozzleRingHygienic({c.volume, c.size, c.resistance, c.branches}), c.hygienic)
        << c.volume << " " << c.size << " " << c.resistance << " " << c.branches;
}

class TwVenturiFill : public PotableReportTest {
 protected:
  // The base set-up runs first because network_ is used right after it. The flow paths that ring()
  // makes are added to the branch list created here.
  void SetUp() override {
    PotableReportTest::SetUp();
    network_->createBranchList(std::make_unique<mvkNetFliessweg>());
  }
  // A ring main of one pipe with the nozzle at its start (or none), with the given dimension; the nozzle
  // ends the feeding segment numbered in turn, the ring kind is the one the ring sizing gives (2 with a
  // nozzle).
  mvkNetFliessweg* ring(mvkNetBauteil* nozzle, int dn = 12, double inner = 0.013, float length = 10) {
    // Feeding segments count 1, 2, 3 and the ring pipes 101, 102, 103, so the two kinds do not
    // collide in these small networks. A ring without a nozzle uses up a number too.
    const auto number = static_cast<int32_t>(++segments_);
    if (nozzle) segment(number, {nozzle});
    mvkNetTeilstrecke* s = segment(100 + number, {}, length);
    // The nozzle belongs to the feeding segment and not to the ring's own, so this link is what
    // ties the first component of the ring to it.
    if (nozzle) s->bauteile.front()->neighbours.push_back(nozzle);
    s->branchMarker = nozzle ? 2 : 1;
    s->dimension.dn = dn;
    s->dimension.innerDiameter = inner;
    auto made = std::make_unique<mvkNetFliessweg>();
    made->teilstrecken = {s};
    mvkNetFliessweg* raw = made.release();
    // After release() the test no longer deletes the path. The raw pointer is returned so that a
    // test can still change the ring or measure it.
    network_->addBranchFliessweg(raw);
    return raw;
  }
  VenturiDuese* nozzle(int number) {
    nozzles_.push_back(makeComponent<VenturiDuese>(kTwVenturiDuese));
    nozzles_.back()->setNumber(number);
    return nozzles_.back().get();
  }
  // Looked up anew on each call, because a fill rebuilds the tree and a node kept from before it
  // could be stale.
  static const CDataTree* list() { return node("TW_Venturi", {0, 0}); }

  int segments_ = 0;
  // The fixture owns the nozzles, while the segments and the tests hold plain pointers to them.
  std::vector<std::unique_ptr<VenturiDuese>> nozzles_;
};

// Three rings give two entries, since the plain ring in the middle is passed over and leaves no
// gap in the numbering.
TEST_F(TwVenturiFill, RingsWithNozzlesAreNumberedInBranchOrderWithoutVerdict) {
  ring(nozzle(4));
  ring(nullptr);
  ring(nozzle(8));
  int pages = -1;
  ASSERT_TRUE(fillTwVenturi(nullptr, nullptr, nullptr, &pages));
  EXPECT_EQ(value(node("TW_Venturi", {0}), "VENTURI"), "Venturidüse");
  ASSERT_EQ(list()->GetChildren().size(), 2u);
  const CDataTree* first = list()->GetChildren()[0].get();
  EXPECT_EQ(value(first, "NR"), "1");
  // Numbers are stored from 0 and shown from 1: nozzle 4 reads "Nr. 5", and its feeding segment 1
  // reads "Teilstrecke Nr. 2".
  EXPECT_EQ(value(first, "BEZ"),
            nozzles_[0]->getDisplayName() + " Nr. 5, Teilstrecke Nr. 2\nPosition: Unbenannt");
  EXPECT_EQ(value(list()->GetChildren()[1].get(), "NR"), "2");
  EXPECT_FALSE(has(list(), "TEXT"));
  // A second fill starts afresh.
  fillTwVenturi(nullptr, nullptr, nullptr, &pages);
  EXPECT_EQ(tree("TW_Venturi").GetChildren().size(), 1u);
}

// Nozzles with sizing data of the catalogue that rates them carry the verdict of their ring, and the
// list its footnote; a nozzle without such data is listed without one.
TEST_F(TwVenturiFill, RatedNozzlesCarryTheVerdictOfTheirRingAndTheListItsFootnote) {
  getC1988Config().catalogueId = "QUIL";
  VenturiDuese* small = nozzle(0);
  VenturiDuese* large = nozzle(1);
  small->armaturListe.SetZeta("12:2.5");
  large->armaturListe.SetZeta("15:2.5");
  ring(small, 12);
  // This ring holds about 2.0 litres, well below the 4.04 that passes in the rule test, but its
  // size of 15 is over the limit.
  ring(large, 15, 0.016);
  ring(nozzle(2), 12);
  int pages = -1;
  ASSERT_TRUE(fillTwVenturi(nullptr, nullptr, nullptr, &pages));
  ASSERT_EQ(list()->GetChildren().size(), 3u);
  const std::vector<std::string> lastLines{"Bedingungen für hygienischen Betrieb sind eingehalten *",
                                           "Bedingungen für hygienischen Betrieb sind nicht eingehalten *",
                                           "Position: Unbenannt"};
  for (size_t i = 0; i < lastLines.size(); ++i) {
    const std::string bez = value(list()->GetChildren()[i].get(), "BEZ");
    // The verdict, where there is one, is the last line of the entry. Without a line break rfind
    // gives npos, and adding 1 wraps to 0, so the whole text would be compared.
    EXPECT_EQ(bez.substr(bez.rfind('\n') + 1), lastLines[i]) << bez;
  }
  EXPECT_EQ(
      value(list(), "TEXT"),
      "* Bedingungen für hygienischen Betrieb:\nFließgeschwindigkeit mind. 0,3 m/s für 5 min/Tag in der "
      "angeschlossenen Steige bzw. Verteilleitung");
}

// The entry is offered for a ring of kind 2 whose nozzle has sizing data; a plain ring or a nozzle
// without data offers nothing.
TEST_F(TwVenturiFill, AvailableForANozzleRingWithSizingData) {
  ring(nullptr);
  EXPECT_FALSE(isTwVenturiAvailable());
  VenturiDuese* unrated = nozzle(0);
  // A Kvs entry alone does not make the ring count; the zeta entry of the next nozzle does.
  unrated->armaturListe.SetKvs("12:2.5");
  ring(unrated);
  EXPECT_FALSE(isTwVenturiAvailable());
  VenturiDuese* rated = nozzle(1);
  rated->armaturListe.SetZeta("12:2.5");
  mvkNetFliessweg* path = ring(rated);
  EXPECT_TRUE(isTwVenturiAvailable());
  // With its marker back at 1 the only ring with a rated nozzle drops out, so sizing data without
  // ring kind 2 is not enough.
  path->teilstrecken.front()->branchMarker = 1;
  EXPECT_FALSE(isTwVenturiAvailable());
}

TEST_F(TwVenturiFill, WithoutNetworkOnlyTheHeaderAndAnEmptyList) {
  setNetContainer(nullptr);
  int pages = -1;
  ASSERT_TRUE(fillTwVenturi(nullptr, nullptr, nullptr, &pages));
  EXPECT_TRUE(has(node("TW_Venturi", {0}), "PROGRAM"));
  ASSERT_NE(list(), nullptr);
  EXPECT_TRUE(list()->GetChildren().empty());
}

TEST_F(TwVenturiFill, PrintsToPdf) {
  installLayouts();
  ring(nozzle(4));
  std::unique_ptr<gfx::DC> dc = gfx::DC::CreatePdf(folder_.path() + "/venturi.pdf");
  ui::CPrintInfo info;
  int pages = -1;
  ASSERT_TRUE(fillTwVenturi(dc.get(), &info, nullptr, &pages));
  // The engine is reached through a global accessor, while dc is destroyed at the end of this
  // test, so the engine has to let go of it first.
  getPrintEngineTwVenturi()->SetEngineDC(nullptr);
  EXPECT_EQ(pages, 1);
}

TEST_F(TwVenturiFill, RingFiguresFromItsSegments) {
  mvkNetFliessweg* path = ring(nozzle(0), 12, 0.013, 10);
  const NozzleRingFigures figures = measureNozzleRing(path);
  const double pi = 4 * std::atan(1.0);
  // Cross-section times length, with 1000 for cubic metres to litres: 0.013 m and 10 m give about
  // 1.33 litres.
  EXPECT_NEAR(figures.waterVolume, pi * 0.013 * 0.013 / 4 * 10 * 1000, 1e-9);
  EXPECT_EQ(figures.largestSize, 12);
  EXPECT_GT(figures.resistance, 0);
  EXPECT_EQ(figures.branchCount, 0);
  EXPECT_EQ(findRingVenturi(path), nozzles_[0].get());
}

}  // namespace
