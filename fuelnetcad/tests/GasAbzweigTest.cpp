#include "GasHydraulik.h"
#include "GasTestBauteile.h"
#include "mvkGasBauteile.h"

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
    fitting->getAnschluss(i)->neighbour = i == 0 ? own : i == 1 ? following : elsewhere;
  }
  struct Case {
    std::vector<branchDp> results;
    double towardsNext, towardsOther;
  };
  const Case cases[] = {
      {{{1.5, 0.1}, {7.0, 0.7}, {9.0, 0.9}, {11.0, 1.1}}, 7.0, 9.0},
      {{{1.5, 0.1}}, 0.0, 0.0},  // no result at those connections
      {{}, 0.0, 0.0},            // all outflow: no flow case, nothing added
  };
  for (const Case& c : cases) {
    fitting->branchResults = c.results;
    EXPECT_DOUBLE_EQ(GasAbzweigVerlust(&here.segment, &next.segment), c.towardsNext);
    EXPECT_DOUBLE_EQ(fitting->getAnschlussDruckverlust(&other.segment), c.towardsOther);
    EXPECT_DOUBLE_EQ(fitting->getAnschlussDruckverlust(nullptr), 0.0);
  }
}

TEST(GasAbzweigVerlust, TeeAndCrossGiveTheirResultTowardsTheFollowingSegment) {
  expectLossTowardsNextSegment<mvkGasAbzweig>(3);
  expectLossTowardsNextSegment<mvkGasDoppelabzweig>(4);
}

}  // namespace
}  // namespace fuelnet
