/*
 * Checks a gas appliance's load limits, its connection loss under three calculation methods, its
 * label tags and the round trip of its fields through a drawing entity. The load test works on
 * bare objects; the others share a fixture with one appliance on a segment whose flow is held at
 * 2.2 m³/h, so that expected losses can be worked out by hand. The loss test sets method and
 * fields, calls checkDesign and compares the calc record and the size at connection 0.
 */
#include "GasAbsperrTabellen.h"
#include "GasEigenschaften.h"
#include "GasEinstellungen.h"
#include "GasFesterStrom.h"
#include "GasMaterial.h"
#include "GasTestBauteile.h"
#include "GasZeta.h"
#include "mvkGasBauteile.h"
#include "mvkGasFliessweg.h"
#include "mvkGasNetContainer.h"

#include "ModulePaths.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

// A socket above 13 kW fails and gets 13 as its maximum (first case, 15 kW); exactly 13 passes and
// leaves the maximum at 0. With or without a socket, a given maximum below the nominal load fails
// and stays as it was (12 over 10). A maximum of 0 counts as not given, so 50 kW without a socket
// pass.
TEST(GasVerbraucherLast, AGasSocketIsLimitedToThirteenKilowatts) {
  struct Case {
    int socket;
    double nominal, maximum;
    bool passes;
    double maximumAfter;
  } cases[] = {{1, 15, 0, false, 13.0}, {1, 12, 10, false, 10}, {1, 13, 0, true, 0},
               {0, 50, 0, true, 0},     {0, 12, 10, false, 10}, {0, 8, 10, true, 10}};
  for (const Case& c : cases) {
    mvkGasVerbraucher appliance;
    appliance.gasSocket = c.socket;
    appliance.nominalLoad = c.nominal;
    appliance.maximumLoad = c.maximum;
    EXPECT_EQ(appliance.checkBelastung(), c.passes) << c.socket << " " << c.nominal;
    EXPECT_DOUBLE_EQ(appliance.maximumLoad, c.maximumAfter);
  }
  mvkGasVerbraucher appliance;
  EXPECT_TRUE(appliance.hasNoBelastung());
  EXPECT_FALSE(appliance.isGassteckdoseMitTAE());  // with TAE by default, but no socket
  appliance.gasSocket = 1;
  EXPECT_TRUE(appliance.isGassteckdoseMitTAE());
  appliance.socketWithTae = 0;
  EXPECT_FALSE(appliance.isGassteckdoseMitTAE());
}

// An appliance at the end of a segment of a fixed flow.
class GasVerbraucherTest : public GasFesterStrom {
 protected:
  void SetUp() override {
    GasFesterStrom::SetUp();
    // The connection is calculated with this flow. The load below is found backwards: 4.4 divided
    // by the flow of a load of 1.0.
    net_->fixedFlow = 2.2;
    // 4.4 m³/h after simultaneity: the appliance's own loss counts a quarter.
    s_.segment.streckenbelastung = 4.4 / GasBelastungInEinheit(3, 1.0);
    appliance_ = s_.add<mvkGasVerbraucher>();
    // A real entity must stand behind the handle, since the records test writes the fields to it
    // and reads them back.
    appliance_->setHandle(objectIdToHandle(line("GAS", {0, 0, 0}, {1000, 0, 0})));
    gastest::addPoint(*appliance_, 0, 0, 0);
    appliance_->applianceLoss = 40.0;
  }

  mvkGasVerbraucher* appliance_ = nullptr;
};

// The own loss of 40 Pa shrinks with the flow ratio under kGasTrgi (to 10 Pa) and counts in full
// under kGasTrf. With these two methods a socket adds its table loss to apparat1 and sets size 15;
// without one the size is 25 and ζ 1.5 gives 15 Pa. Without TAE the reference flow is 3.5 instead
// of 2.2: 64 · (2.2 / 3.5)² + 10 ≈ 35.3 Pa.
TEST_F(GasVerbraucherTest, TheConnectionAndTheOwnLossByMethod) {
  struct Case {
    int method, socket, tae;
    double zeta;
    double apparat1, einzel;
    int dn;
  } cases[] = {
      {kGasTrgi, 1, 1, 0, 64 + 10, 0, 15},  // 100 · 0.64 · (2.2 / 2.2)² + 40 · (2.2 / 4.4)²
      {kGasTrgi, 1, 0, 0, 100 * 0.64 * (2.2 / 3.5) * (2.2 / 3.5) + 10, 0, 15},
      {kGasTrgi, 0, 1, 1.5, 10, 15, 25},
      {kGasTrf, 0, 0, 1.5, 40, 15, 25},
      {kGasTrf, 1, 1, 0, 0 /* at the gas's density, below */, 0, 15},
  };
  for (const Case& c : cases) {
    net_->getEinstellungen().verfahren = c.method;
    appliance_->gasSocket = c.socket;
    appliance_->socketWithTae = c.tae;
    appliance_->presetZeta = c.zeta;
    // The kGasTrf socket loss depends on the relative density of the gas, so it is computed here
    // from the table entry (100 at a flow of 2.2, DN 15) instead of standing in the case list.
    const double apparat1 = c.method == kGasTrf && c.socket
                                ? GasTabellenVerlust({2.2, 100, 15}, 2.2, GasRelativeDichte()) + 40
                                : c.apparat1;
    EXPECT_EQ(appliance_->checkDesign(), 99);
    EXPECT_NEAR(appliance_->calc.apparat1, apparat1, 1e-9) << c.method << c.socket << c.tae;
    EXPECT_DOUBLE_EQ(appliance_->calc.einzel, c.einzel);
    EXPECT_EQ(appliance_->getAnschluss(0)->calcSize, c.dn);
  }
  // Under ÖVGW the socket's hose gives the coefficient.
  net_->getEinstellungen().verfahren = kGasOevgw;
  // The appliance is reused, so fields not set here keep their values from the last case;
  // socketWithTae is still 1.
  appliance_->gasSocket = 1;
  appliance_->presetZeta = 0.5;
  appliance_->hoseLength = 1.5;
  EXPECT_EQ(appliance_->checkDesign(), 99);
  // Both are filled by the coefficient call below and then serve as expected values, so that call
  // has to come before the comparisons.
  double d = 0.0, re = 0.0;
  const double zeta = GasZetaGeraeteanschluss(2.2 / 3600.0, 1.5, d, re) + 0.5;
  EXPECT_DOUBLE_EQ(appliance_->calc.zeta, zeta);
  EXPECT_DOUBLE_EQ(appliance_->calc.innendurchmesser, 0.0161);
  EXPECT_DOUBLE_EQ(appliance_->calc.reynolds, re);
  // The hose loss goes into the single loss, not into apparat1: total ζ times the dynamic pressure
  // in the hose bore d, with the density at 2100 Pa and the flow in m³/s.
  EXPECT_NEAR(appliance_->calc.einzel,
              zeta * GasStaudruck(GasBetriebsdichte(2100.0), GasStroemungsgeschwindigkeit(2.2 / 3600.0, d)),
              1e-12);
  EXPECT_DOUBLE_EQ(appliance_->calc.apparat1, 40.0);
}

TEST_F(GasVerbraucherTest, LabelTagsFromItsFlowPath) {
  std::string text;
  const std::string m = getUnitText("m");
  // On no segment, or on one of no flow path: lengths 0.0, the losses to the base.
  mvkGasVerbraucher alone;
  for (const mvkGasVerbraucher* appliance :
       std::initializer_list<const mvkGasVerbraucher*>{&alone, appliance_}) {
    ASSERT_TRUE(appliance->getAttributeValue("L_G", text));
    EXPECT_EQ(text, "0.0" + m);
    EXPECT_FALSE(appliance->getAttributeValue("DPG", text));
    EXPECT_EQ(text, "");
  }
  // The appliance reaches the flow path through its owner, so a segment built on the path is
  // enough.
  mvkGasFliessweg path;
  mvkGasTeilstrecke onPath(&path);
  appliance_->setOwner(&onPath);
  path.aequivalenteLaenge = 1.5;
  for (double height : {3.0, -2.0}) {
    path.setHoeheOverride(height);
    ASSERT_TRUE(appliance_->getAttributeValue("HOE", text));
    EXPECT_EQ(text, (height > 0 ? "+3.0" : "-2.0") + m);
  }
  ASSERT_TRUE(appliance_->getAttributeValue("L_Z", text));
  EXPECT_EQ(text, "1.5");
  // The tag that failed without a flow path now succeeds, with the zero loss of a path that was
  // never calculated.
  ASSERT_TRUE(appliance_->getAttributeValue("DPG", text));
  EXPECT_EQ(text, "0");
  appliance_->shortName = "HT";
  ASSERT_TRUE(appliance_->getAttributeValue("KBZ", text));
  EXPECT_EQ(text, "HT");
  // onPath and path end with this test body while the appliance lives on in the fixture, so its
  // owner must not keep pointing at them.
  appliance_->setOwner(&s_.segment);
}

TEST_F(GasVerbraucherTest, RecordsAndDescription) {
  appliance_->nominalLoad = 11.0;
  appliance_->shortName = "Herd";
  appliance_->simultaneityGiven = 1;
  appliance_->simultaneity = 0.7;
  appliance_->maximumLoad = 13.0;
  appliance_->sizeSetting = 20;
  appliance_->socketWithTae = 0;
  appliance_->surfaceMounted = 0;
  appliance_->setKey = "SET";
  appliance_->hoseLength = 2.5;
  appliance_->variant = 1;
  appliance_->chosenArticle = "A1";
  ASSERT_EQ(appliance_->writeToEntity(&db, {}), cad::eOk);
  // A fresh object that shares only the handle: the values checked below can come only from the
  // entity.
  mvkGasVerbraucher back;
  back.setHandle(appliance_->getHandle());
  back.readFromEntity(&db, {2, 8, 9});
  EXPECT_DOUBLE_EQ(back.nominalLoad, 11.0);
  EXPECT_EQ(back.shortName, "Herd");
  EXPECT_EQ(back.simultaneityGiven, 1);
  EXPECT_DOUBLE_EQ(back.simultaneity, 0.7);
  EXPECT_DOUBLE_EQ(back.applianceLoss, 40.0);
  EXPECT_DOUBLE_EQ(back.maximumLoad, 13.0);
  EXPECT_EQ(back.sizeSetting, 20);
  EXPECT_EQ(back.socketWithTae, 0);
  EXPECT_EQ(back.surfaceMounted, 0);
  EXPECT_EQ(back.setKey, "SET");
  EXPECT_DOUBLE_EQ(back.hoseLength, 2.5);
  EXPECT_EQ(back.variant, 1);
  EXPECT_EQ(back.chosenArticle, "A1");

  // socketWithTae was set to 0 above, yet the first description shows TAE: the flag is on again
  // after these two calls, which is why it is cleared once more before the second comparison.
  mvkTecData tec;
  tec.texts[4] = "Gassteckdose";
  tec.extras.push_back({"#QNB", "11"});
  appliance_->setTecData(tec);
  appliance_->checkDesign();
  // 21.00 mbar are the 2100 Pa of the segment.
  const std::string tail = "\nBetriebsdruck 21.00 mbar\n" + GasAnschlussTypenText(appliance_);
  EXPECT_EQ(appliance_->getBeschreibung(), "Gassteckdose\n11.0 kW  / TAE" + tail);
  appliance_->socketWithTae = 0;
  EXPECT_EQ(appliance_->getBeschreibung(), "Gassteckdose\n11.0 kW " + tail);
}

}  // namespace
}  // namespace fuelnet
