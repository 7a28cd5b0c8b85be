/*
 * Checks the statistics of an installation, the text lines written from them, the proof of the
 * flow monitors' balancing and the validity of the result. The tests build segments and flow paths
 * with the fixture's helpers; computeStatistics gathers the figures in statistik and
 * writeStatisticsText appends readable lines to infoLines. The balancing records are added
 * directly, so their proof is tested without computing the statistics.
 */
#include "GasTestAnlage.h"
#include "mvkGasBauteile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace fuelnet {
namespace {

using gastest::TestTeil;

class GasAnlageStatistik : public gastest::AnlageTest {
 protected:
  // Compares whole lines, including leading and trailing blanks; the line break is added here
  // because stored lines end with one.
  bool hasLine(const std::string& text) const {
    return std::find(anlage_.infoLines.begin(), anlage_.infoLines.end(), text + "\n") !=
           anlage_.infoLines.end();
  }
  std::string lastLine() const {
    return anlage_.infoLines.empty() ? std::string() : anlage_.infoLines.back();
  }
};

TEST_F(GasAnlageStatistik, WithoutFlowPathsEveryHeadingStandsAndTheRangesAreZero) {
  anlage_.computeStatistics();
  anlage_.writeStatisticsText();
  for (const char* line :
       {"Summe der Rohrlängen:", "min./max. Strömungsweglängen :", "min./max. Strömungsweghöhen ",
        "min. und max. Dimensionen (ab HAE):", " - von 0.0 bis 0.0 m (ab HAE)", " - von DN 0 bis DN 0",
        " - max. Druck: 0.00 mbar ", " - Anzahl Gasströmungswächter: 0", " - Volumen: 0.0 Liter "})
    EXPECT_TRUE(hasLine(line)) << line;
}

// Both ways run through the trunk. The pipe length is 2 + 3 + 5 = 10 m, not 12 with the trunk
// counted twice, but each way counts it in full: 2 + 3 = 5 m and 2 + 5 = 7 m.
TEST_F(GasAnlageStatistik, SharedSegmentsOfARingCountOnce) {
  // The two test parts are counted as meter and monitor by the class name given here, not by their
  // C++ type.
  auto* trunk = segment({pipe(2), part<TestTeil>(2, "mvkGasZaehler"), part<TestTeil>(2, "mvkGasGS")});
  auto* left = segment({pipe(3)});
  auto* right = segment({pipe(5)});
  ASSERT_TRUE(trunk->setDimension(32));
  ASSERT_TRUE(left->setDimension(25));
  ASSERT_TRUE(right->setDimension(25));
  trunk->betriebsdruck = 2300;
  left->betriebsdruck = right->betriebsdruck = 2200;
  path({trunk, left}, {trunk, right});
  anlage_.computeStatistics();
  const GasAnlagenStatistik& s = anlage_.statistik;
  EXPECT_EQ(s.fliesswege, 1);
  EXPECT_EQ(s.wege, 2);
  EXPECT_EQ(s.teilstrecken, 3);
  EXPECT_EQ(s.bauteile, 5);
  EXPECT_EQ(s.zaehler, 1);
  EXPECT_EQ(s.waechter, 1);
  EXPECT_DOUBLE_EQ(s.rohrlaenge, 10.0);
  EXPECT_DOUBLE_EQ(s.minLaenge, 5.0);
  EXPECT_DOUBLE_EQ(s.maxLaenge, 7.0);
  EXPECT_EQ(s.minDN, 25);
  EXPECT_EQ(s.maxDN, 32);
  // The statistics hold mbar while the segments hold Pa: 2300 Pa become 23.
  EXPECT_DOUBLE_EQ(s.maxDruck, 23.0);
  EXPECT_DOUBLE_EQ(s.minDruck, 22.0);
  const double d25 = left->getInnendurchmesser(), d32 = trunk->getInnendurchmesser();
  EXPECT_NEAR(s.volumen, 3.14159265358979 / 4 * (2 * d32 * d32 + 8 * d25 * d25), 1e-12);
  // Counting must not leave this flag set on a segment.
  EXPECT_FALSE(trunk->getFlagA());
}

TEST_F(GasAnlageStatistik, BalancingProofNeedsEveryRecord) {
  auto* monitor = part<mvkGasGS>(2);
  struct Case {
    // The margin is regulator pressure minus withdrawal minus loss. Exactly 0 still passes; in the
    // second case 2300 - 2400 = -100 Pa fails the whole proof, although the other two records have
    // 2200 Pa to spare.
    std::vector<double> losses;  // regulator pressure 2300 Pa, withdrawal 0
    const char* verdict;
  } cases[] = {{{2300}, "Nachweis der Wirksamkeit ist erbracht.\n"},
               {{2400, 100, 100}, "Nachweis der Wirksamkeit ist nicht erbracht.\n"}};
  for (const Case& c : cases) {
    anlage_.resetResults();
    for (double loss : c.losses) anlage_.addGsAbgleich({2300, 0, loss, 1, -1, monitor, nullptr});
    anlage_.writeStatisticsText();
    EXPECT_EQ(lastLine(), c.verdict);
  }
  EXPECT_TRUE(hasLine(" Wirksamkeit: FEHLER"));
  EXPECT_TRUE(hasLine(" 2300 - 2400 = -100 Pa"));
  anlage_.resetResults();
  // Path 2 with index 1 is printed as 2.2, so the index counts from 0. A withdrawal appears in the
  // formula only when it is not 0.
  anlage_.addGsAbgleich({2300, 300, 2000, 2, 1, monitor, nullptr});
  anlage_.writeStatisticsText();
  EXPECT_TRUE(hasLine(" Wirksamkeit: OK"));
  EXPECT_TRUE(hasLine(" 2300 - 300 - 2000 = 0 Pa"));
  EXPECT_NE(
      std::find_if(anlage_.infoLines.begin(), anlage_.infoLines.end(),
                   [](const std::string& l) { return l.find("Strömungsweg Nr.2.2/") != std::string::npos; }),
      anlage_.infoLines.end());
  // Not under TRF.
  container().getEinstellungen().verfahren = kGasTrf;
  // Removes the lines written so far, which would otherwise hide whether the block is left out.
  anlage_.infoLines.clear();
  anlage_.writeStatisticsText();
  EXPECT_FALSE(hasLine("GS-Abgleich"));
}

TEST_F(GasAnlageStatistik, ResultIsValidOnlyWhenEveryPartIs) {
  auto* a = part<TestTeil>(2);
  auto* s = segment({a});
  auto* f = path({s});
  // The list type is spelled out because pointers to different classes do not deduce to one.
  // Clearing the flag on the part alone is enough to make the installation's result invalid.
  for (mvkNetObject* object : std::initializer_list<mvkNetObject*>{&anlage_, f, s, a}) object->setFlagB();
  EXPECT_TRUE(anlage_.isResultValid());
  a->clearFlagB();
  EXPECT_FALSE(anlage_.isResultValid());
}

}  // namespace
}  // namespace fuelnet
