/*
 * Tests the building blocks of pipe sizing: the gradient step width, the search over gradients,
 * the progress figure, the evening out of neighbouring sizes and the check of the balancing
 * records. The gradient tests need no network, because they pass a lambda as the sizing run and
 * record the gradients it is called with. The network tests link segments into a flow path or add
 * records to the plant, call a free function and read sizes or messages back from the plant they
 * share with it.
 */
#include "GasDimensionierung.h"
#include "GasModuleHooks.h"
#include "GasPruefAnlage.h"
#include "mvkGasBauteile.h"

#include <gtest/gtest.h>

#include <vector>

namespace fuelnet {
namespace {

using gastest::TestStrecke;
using gastest::TestTeil;

// The step is no fixed fraction of the start: 4 / 0.4 gives 10 steps, 30 / 2.0 gives 15 and 50 /
// 2.0 gives 25.
TEST(GasGradientSchritt, AtLeastTenStepsBelowTheSmallestGradient) {
  const std::pair<double, double> cases[] = {{30, 2.0}, {15, 1.0}, {60, 3.0}, {8, 0.5},
                                             {4, 0.4},  {20, 1.0}, {50, 2.0}, {0.1, 0.01}};
  for (const auto& [rMin, step] : cases) EXPECT_DOUBLE_EQ(GasGradientSchrittweite(rMin), step) << rMin;
}

TEST(GasGradientSchritt, TheSearchKeepsTheLastSizingWithAReserve) {
  // From 8 the step is 0.5. With 9.1 - r the reserve falls from 1.1 to 0.1 at 9 and to -0.4 at
  // 9.5, so 9 is sized a second time and the last run belongs to the gradient kept.
  struct Case {
    const char* what;
    double rMin;
    double (*reserve)(double);
    std::vector<double> sized;
  } cases[] = {
      {"a reserve of exactly 0 ends at once", 8, [](double) { return 0.0; }, {8}},
      {"crossing to a negative reserve goes one step back",
       8,
       [](double r) { return 9.1 - r; },
       {8, 8.5, 9, 9.5, 9}},
      {"from a negative reserve down to the first positive",
       8,
       [](double r) { return 7.2 - r; },
       {8, 7.5, 7}},
  };
  for (const Case& c : cases) {
    std::vector<double> sized;
    const double kept = GasGradientSuche(c.rMin, [&](double r) {
      sized.push_back(r);
      return c.reserve(r);
    });
    ASSERT_EQ(sized.size(), c.sized.size()) << c.what;
    for (size_t i = 0; i < sized.size(); ++i) EXPECT_NEAR(sized[i], c.sized[i], 1e-9) << c.what << " " << i;
    EXPECT_NEAR(kept, sized.back(), 1e-9) << c.what;
  }
}

TEST(GasGradientSchritt, DownwardsTheSearchSizesNoNegativeGradient) {
  std::vector<double> sized;
  GasGradientSuche(1, [&](double r) {
    sized.push_back(r);
    return -1.0;
  });
  // Steps of 0.1 lead from 1 to 0.1 at index 9. Repeated subtraction can leave a remainder near 0,
  // which the lower bound below tolerates.
  ASSERT_GE(sized.size(), 10u);
  EXPECT_NEAR(sized[9], 0.1, 1e-9);
  for (double r : sized) EXPECT_GT(r, -1e-9);
}

TEST(GasGradientSchritt, UpwardsTheSearchEndsAboveThreeTimesTheStartAndTen) {
  std::vector<double> sized;
  const double kept = GasGradientSuche(4, [&](double r) {
    sized.push_back(r);
    return 1.0;
  });
  // The reserve stays positive here, so only the upper limit ends the search: 4 + 20 * 0.4 = 12 =
  // 3 * 4, which makes 21 runs.
  EXPECT_NEAR(kept, 12.0, 1e-9);
  EXPECT_NEAR(sized.back(), 12.0, 1e-9);
  EXPECT_EQ(sized.size(), 21u);
}

TEST(GasGradientSchritt, ProgressCountsPassesWithin0To100) {
  struct Case {
    int pass;
    size_t flowPaths;
    int percent;
  } cases[] = {{1, 4, 25}, {3, 4, 75}, {5, 4, 100}, {9, 2, 100}, {1, 0, 100}, {0, 3, 0}};
  // The share is capped, so 5 of 4 gives 100, and no flow paths give 100 instead of a division by
  // zero.
  for (const Case& c : cases)
    EXPECT_EQ(GasDimensionierungFortschritt(c.pass, c.flowPaths), c.percent) << c.pass << "/" << c.flowPaths;
}

class GasDimensionierungAnlage : public gastest::PruefAnlage {
 protected:
  TestStrecke& sized(int dn, double pressure) {
    TestStrecke& s = strecke(pressure);
    s.add<TestTeil>();
    EXPECT_TRUE(s.segment.setDimension(dn));
    return s;
  }
};

TEST_F(GasDimensionierungAnlage, EveningOutTakesTheDownstreamSizeAtEqualPressure) {
  // The upstream segment starts at 25 and grows to 32 only at equal pressure and without a fixed
  // size. A smaller downstream size of 15 does not narrow it.
  struct Case {
    double upstreamPressure;
    bool fixed;
    int downstream;
    int expected;
  } cases[] = {{2300, false, 32, 32}, {2200, false, 32, 25}, {2300, true, 32, 25}, {2300, false, 15, 25}};
  for (const Case& c : cases) {
    leeren();
    TestStrecke& up = sized(25, c.upstreamPressure);
    TestStrecke& down = sized(c.downstream, 2300);
    if (c.fixed) up.segment.festeNennweite = 25;
    weg({&up, &down});
    GasNennweitenAngleichen();
    EXPECT_EQ(up.segment.getNennweite(), c.expected) << c.upstreamPressure << " " << c.fixed;
    EXPECT_EQ(down.segment.getNennweite(), c.downstream);
  }
}

TEST_F(GasDimensionierungAnlage, WithoutFlowPathsNothingIsWorstAndTheProgressEndsAt100) {
  std::vector<int> progress;
  // The callback refers to the local vector, so it has to be taken out again before the test ends.
  gasWait().progress = [&](int percent) { progress.push_back(percent); };
  GasDimensionierung();
  gasWait().progress = nullptr;
  EXPECT_EQ(anlage_.worstFlowPath, nullptr);
  EXPECT_EQ(progress, std::vector<int>{100});
}

TEST_F(GasDimensionierungAnlage, BalancingRecordsWithoutRemainingPressureGiveOneErrorPerText) {
  TestStrecke& s = strecke();
  auto* monitor = s.add<mvkGasGS>();
  monitor->sizeIndex = 2;
  monitor->setNumber(5);
  auto* regler = s.add<mvkGasDruckregler>();
  regler->builtInMonitor = 1;
  regler->monitorNominalFlow = 4;
  regler->closingFactor = 1.5;
  regler->setNumber(6);
  weg({&s});
  EXPECT_TRUE(GasGSAbgleichPruefen());

  anlage_.addGsAbgleich({2300, 0, 2300, 1, -1, monitor, nullptr});
  EXPECT_TRUE(GasGSAbgleichPruefen());
  EXPECT_EQ(anlage_.messages().getCount(), 0u);

  // Two monitor records share one text and are reported once, and the record without monitor or
  // regulator adds no message, so four records leave two messages.
  anlage_.addGsAbgleich({2300, 0, 2400, 1, -1, monitor, nullptr});
  anlage_.addGsAbgleich({2300, 0, 2500, 1, -1, monitor, nullptr});
  anlage_.addGsAbgleich({2000, 0, 2100, 1, -1, nullptr, nullptr});
  anlage_.addGsAbgleich({2000, 0, 2100, 1, 0, nullptr, regler});
  EXPECT_FALSE(GasGSAbgleichPruefen());
  EXPECT_EQ(messages("Gasströmungswächter Nr. 5 (Vgas = 6.0 m³/h, f = ").size(), 1u);
  EXPECT_EQ(messages("GasströmungswächterNr. 6 (Vgas = 4.0 m³/h, f = 1.50) im Strömungsweg Nr. 1 kann nicht "
                     "vollständig abgeglichen werden.")
                .size(),
            1u);
  EXPECT_EQ(anlage_.messages().getCount(), 2u);
}

}  // namespace
}  // namespace fuelnet
