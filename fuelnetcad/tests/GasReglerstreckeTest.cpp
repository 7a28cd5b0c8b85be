#include "GasHydraulik.h"
#include "GasTestAnlage.h"
#include "mvkGasBauteile.h"
#include "mvkGasHAE.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

class GasReglerstrecke : public gastest::AnlageTest {
 protected:
  // House entry, a fixed DN 25 segment losing `loss` Pa, the regulator; a pipe of `length` m behind.
  mvkGasDruckregler* section(double supplyMbar, double loss, double length = 1.0) {
    auto* entry = part<mvkGasHAE>(1);
    entry->anschlussdruck = supplyMbar * 100.0;
    auto* lossy = part<gastest::TestTeil>(2);
    lossy->withRecord(loss, 0, 0, 0);
    auto* regler = part<mvkGasDruckregler>(2);
    regler->setPressure = 3000;
    regler->dpm = 500;
    mvkGasTeilstrecke* first = segment({entry, pipe(length), lossy, regler});
    EXPECT_TRUE(first->setDimension(25));
    first->festeNennweite = 25;
    path({first, segment({pipe(1)})});
    return regler;
  }
  size_t hints() { return anlage_.messages().getCount(); }
};

TEST_F(GasReglerstrecke, TheLimitOfTheSectionFollowsTheMethod) {
  struct Case {
    int method;
    double supplyMbar, loss;
    size_t hints;
    const char* text;
  } cases[] = {
      // TRF: 5 % of the supply, at least 250 Pa.
      {kGasTrf, 50, 260, 1, "von 260 Pa überschreiten den zugelassenen/möglichen Druckverlust von 250 Pa"},
      {kGasTrf, 100, 260, 0, ""},
      {kGasTrf, 100, 510, 1, "von 500 Pa"},
      // Other methods: "GAS_ZULDP" (300 Pa).
      {kGasTrgi, 100, 300, 0, ""},
      {kGasTrgi, 100, 301, 1, "von 300 Pa"},
      // Supply 30 mbar minus 30 mbar set pressure minus 5 mbar: nothing available.
      {kGasTrgi, 30, 0, 1, "dpVerf = 30.00 - 30.00 - 5.00 = -5.00 mbar"},
  };
  for (const Case& c : cases) {
    anlage_.messages().clear();
    anlage_.flowPaths.clear();
    container().getEinstellungen().verfahren = c.method;
    section(c.supplyMbar, c.loss);
    GasReglerstreckeDimensionieren();
    ASSERT_EQ(hints(), c.hints) << c.supplyMbar << " " << c.loss;
    if (c.hints) {
      EXPECT_NE(anlage_.messages().getAt(0).text.find(c.text), std::string::npos) << c.text;
    }
  }
}

TEST_F(GasReglerstrecke, ShorterSectionsAreSizedFirst) {
  mvkGasDruckregler* longer = section(100, 0, 12.0);
  mvkGasDruckregler* shorter = section(100, 0, 8.0);
  GasReglerstreckeDimensionieren();
  ASSERT_EQ(anlage_.gsFlowPaths.size(), 2u);
  EXPECT_DOUBLE_EQ(anlage_.gsFlowPaths[0]->getRohrlaenge(), 8.0);
  EXPECT_TRUE(anlage_.gsFlowPaths[0]->containsBauteil(shorter));
  EXPECT_TRUE(anlage_.gsFlowPaths[1]->containsBauteil(longer));
  // The partial paths end at the regulator's segment.
  EXPECT_EQ(anlage_.gsFlowPaths[0]->selectedWay().size(), 1u);
}

}  // namespace
}  // namespace fuelnet
