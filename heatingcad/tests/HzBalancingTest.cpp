/*
 * Checks how the balancing finds the pressure a valve has to throttle, first in the plain formulas
 * and then in a small network. The network tests build a main section and a branch on control
 * level 1, join them to a flow path and call balanceByControlLevels, which leaves its results in
 * the values of the valve. The last test puts a real Strangventil in the branch, so the result
 * goes on to the choice of a presetting. The settings are shared with the network, so both
 * fixtures save them in SetUp and restore them in TearDown.
 */
#include "HzCalcNetworks.h"
#include "HzStrangventil.h"
#include "HzValveParts.h"
#include "HzValveTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace heating;

// Mode 0 takes loss · authority / (1 − authority), but at least the minimum: 3000 · 0.25 / 0.75 =
// 1000, raised to 3000 if that is the minimum. Mode 1 takes the minimum whatever the loss is. A
// negative loss gives 0, not a negative pressure.
TEST(HzThrottle, ByAuthorityOrTheMinimum) {
  struct Case {
    double loss;
    int32_t mode;
    double authority;
    int32_t minimum;
    double d;
  } cases[] = {
      {3000, 0, 0.25, 0, 1000},  {3000, 0, 0.25, 3000, 3000}, {3000, 1, 0.25, 500, 500},
      {90000, 1, 0.5, 500, 500}, {3000, 0, 1.0, 200, 200},  // an authority of 1 divides nothing
      {-400, 0, 0.5, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(hzThrottlePressure(c.loss, c.mode, c.authority, c.minimum), c.d)
        << c.loss << " " << c.mode;
  // 100 kg/h at 1000 kg/m³ is 0.1 m³/h, and 10000 Pa is 0.1 bar: kv = 0.1 / √0.1 = 0.316. Zero
  // pressure or density gives 0 instead of a division by zero.
  struct Kv {
    double massFlow, pressure, density, kv;
  } kvs[] = {{100 / 3600.0, 10000, 1000, 0.316}, {0.1, 0, 1000, 0}, {0.1, 10000, 0, 0}};
  for (const Kv& k : kvs)
    EXPECT_NEAR(hzThrottleKv(k.massFlow, k.pressure, k.density), k.kv, 5e-4) << k.pressure;
}

// Boiler → pipe and pump (level 0) → balancing valve between two pipes (level 1) → consumer; the
// section's loss p is twice the valve segment's friction.
class HzBalancing : public HzCalcTest {
 protected:
  void SetUp() override {
    HzCalcTest::SetUp();
    // Keeps just the plain settings, the base part of the configuration; TearDown writes back that
    // same part through the cast.
    saved_ = world->network.config;
    mvkNetAnlage& made = net->system(net->part(kHzKessel, 1));
    system = &made;
    pump = &net->pump(1);
    valve = &net->part(kHzStrangventil, 1);
    valve->values[101] = 0;
    mvkNetTeilstrecke* main = made.createTeilstrecke({&net->pipe(1), pump});
    mvkNetTeilstrecke* branch = made.createTeilstrecke({&net->pipe(1), valve, &net->pipe(0)});
    // The level and the regulating valve mark this section as the one to balance. Its friction of
    // 1500 Pa counts twice behind the valve, which makes the 3000 Pa of the tests.
    branch->regelEbene = 1;
    branch->regler = valve;
    branch->calcValues.dpFriction = 1500;
    made.regelEbenen = 1;
    path = new mvkNetFliessweg();
    path->number = 1;
    path->addTeilstrecke(main);
    path->addTeilstrecke(branch);
    path->endBauteil = &net->part(kHzWaermeverbraucher, 1);
    made.addFliessweg(path);
  }
  void TearDown() override {
    static_cast<CHeizungConfigFields&>(world->network.config) = saved_;
    HzCalcTest::TearDown();
  }
  double density() const { return getHzPipeMedium()->GetDensity(valve->calcValues->temperature); }

  // A reference to the live settings, bound when the fixture is constructed, so the world has to
  // exist before SetUp runs.
  CHeizungConfig& config = world->network.config;
  mvkNetAnlage* system = nullptr;
  HzCalcPumpe* pump = nullptr;
  HzCalcPart* valve = nullptr;
  mvkNetFliessweg* path = nullptr;

 private:
  CHeizungConfigFields saved_;
};

// The ratio is d / (p + d) with p = 3000: 1000 / 4000 = 0.25, 3000 / 6000 = 0.5 and 2500 / 5500.
// For the last consumer p is 1500, so d = 1500 · 0.25 / 0.75 = 500.
TEST_F(HzBalancing, TheIndexValveThrottlesWhatTheSectionLeavesOver) {
  // p is 3000 Pa behind a balancing valve, 1500 Pa behind a consumer (its segment counts once).
  struct Case {
    uint16_t type;
    int32_t mode;
    int32_t minimum;
    double d;
    double ratio;  // the section's balance sets it again for consumers: not checked (-1)
  } cases[] = {
      {kHzStrangventil, 0, 0, 1000, 0.25},
      {kHzStrangventil, 0, 3000, 3000, 0.5},
      {kHzStrangventil, 1, 2500, 2500, 2500 / 5500.0},
      {kHzWaermeverbraucher, 1, 700, 700, -1},  // fixed: the minimum whatever p is
      {kHzWaermeverbraucher, 0, 0, 500, -1},
  };
  for (const Case& c : cases) {
    // The same part is run as a balancing valve and as a consumer. The settings of both kinds get
    // the same numbers, so it does not matter which set the balancing reads.
    valve->typeCode = c.type;
    config.strvMode = config.thkvMode = c.mode;
    config.strvAuthorityMin = config.thkvAuthorityMin = 0.25;
    config.strvDpMin = config.thkvDpMin = c.minimum;
    // Removes the result of the case before, so a run that writes nothing cannot pass with an old
    // value.
    valve->values.erase(106);
    valve->calcValues->dpValve = 0;  // the loss of the case before would raise d
    system->balanceByControlLevels(pump);
    EXPECT_DOUBLE_EQ(valve->values[106], c.d) << c.type << " " << c.minimum;
    if (c.ratio >= 0) {
      EXPECT_NEAR(valve->values[146], c.ratio, 1e-6) << c.minimum;
    }
  }
  EXPECT_EQ(config.balancingPhase, 1);
  EXPECT_TRUE(texts(*system).empty());
}

// A head of 0.1 m is about 981 Pa at 1000 kg/m³, less than the 3000 Pa of the section, so the pump
// is reported and the valve keeps its 1000 Pa. With 10 m the head covers the loss, and what is
// left goes to the valve.
TEST_F(HzBalancing, AFixedPumpGivesItsSurplusToTheValveOrIsShortOfHead) {
  config.strvAuthorityMin = 0.25;
  pump->modeFlags |= Pumpe::kHeadFixed;
  pump->head = 0.1;
  // The message counts pumps from 1, so number 4 appears as Nr. 5.
  pump->number = 4;
  system->balanceByControlLevels(pump);
  const std::vector<std::string> got = texts(*system);
  ASSERT_EQ(got.size(), 1u);
  const std::string start = "Fest eingestellte Pumpe Nr. 5 Förderhöhe von 0.10 m ist nicht ausreichend !";
  EXPECT_EQ(got[0].substr(0, start.size()), start);
  EXPECT_DOUBLE_EQ(valve->values[106], 1000) << "short of head: nothing to add";

  // Emptied so that the check after the second run sees just the messages of that run.
  system->getReportList()->clear();
  pump->head = 10;
  system->balanceByControlLevels(pump);
  EXPECT_TRUE(texts(*system).empty());
  // The whole surplus lands on the valve: head as pressure, density · height · 9.81, less the 3000
  // Pa of the section.
  EXPECT_NEAR(valve->values[106], density() * 10 * 9.81 - 3000, 0.01);
}

// The consumer at the end of the path has a pump of its own, so the level has nothing to throttle
// and the valve gets neither pressure nor ratio.
TEST_F(HzBalancing, ALevelOfDecentralPumpsOnlyIsSkipped) {
  HzCalcPumpCatalogue catalogue("Mini");
  HzCalcRadiator& consumer = net->radiator();
  consumer.fitPump(catalogue.pump);
  path->endBauteil = &consumer;
  system->balanceByControlLevels(pump);
  // Asks with count because reading by index would itself create the entry.
  EXPECT_EQ(valve->values.count(106), 0u);
  EXPECT_EQ(valve->values.count(146), 0u);
}

}  // namespace

// A balancing valve of the model heads the riser: the balancing's kv reaches it and it presets its
// valve (balancing valves "S", kv 0.5 to 2.5 in five settings, the preselection's only one).
class HzBalancingStrandValve : public HzCalcTest {
 protected:
  void SetUp() override {
    HzCalcTest::SetUp();
    saved_ = world->network.config;
    hzInstallValves(dir_.path(),
                    "#HER Hz\n#ABS STRV\n#TYP S\n#DIM 0\n#BSN s\n#KVW 0.5;1.0;1.5;2.0;2.5\n"
                    "#KVE 1;2;3;4;5\n#EAB STRV\n");
    // Manufacturer and type, then an empty version name, since the valve file gives no #AFÜ.
    world->network.config.strvPreselection = {"Hz;S;"};
    // Mode 0 with a minimum of 0, so the authority alone decides the pressure the valve takes.
    world->network.config.strvMode = 0;
    world->network.config.strvAuthorityMin = 0.25;
    world->network.config.strvDpMin = 0;
  }
  void TearDown() override {
    setHzVentilDatenbank(nullptr);
    static_cast<CHeizungConfigFields&>(world->network.config) = saved_;
    HzCalcTest::TearDown();
  }

 private:
  CHeizungConfigFields saved_;
  ostest::TempDir dir_{"hzbalancingvalve"};
};

TEST_F(HzBalancingStrandValve, TheValveIsPresetForTheKvOfWhatItThrottles) {
  mvkNetAnlage& system = net->system(net->part(kHzKessel, 1));
  HzCalcPumpe& pump = net->pump(1);
  auto made =
      std::make_unique<Strangventil>("Strangventil", "", "", "0x999", hzPipeList({}, "INSERT", "0x999"));
  Strangventil& valve = *made;
  valve.initValues();
  mvkNetTeilstrecke* main = system.createTeilstrecke({&net->pipe(1), &pump});
  mvkNetTeilstrecke* branch = system.createTeilstrecke({&net->pipe(1), &valve, &net->pipe(0)});
  branch->regelEbene = 1;
  branch->regler = &valve;
  branch->calcValues.dpFriction = 1500;
  branch->calcValues.massFlow = 0.05f;  // 180 kg/h, the valve's too
  system.regelEbenen = 1;
  auto* path = new mvkNetFliessweg();
  path->number = 1;
  path->addTeilstrecke(main);
  path->addTeilstrecke(branch);
  path->endBauteil = &net->part(kHzWaermeverbraucher, 1);
  system.addFliessweg(path);
  // The valve carries the same flow as its section. The temperature of 343.15 K is 70 °C, from
  // which the density of the worked numbers below follows.
  valve.calcValues->massFlow = 0.05f;
  valve.calcValues->temperature = 343.15f;
  mvkNetAnlage* const current = getHzNetContainer()->currentAnlage;
  // Makes this system the current one during the balancing and puts the former one back
  // afterwards, so the shared container is left as it was found.
  getHzNetContainer()->currentAnlage = &system;
  system.balanceByControlLevels(&pump);
  getHzNetContainer()->currentAnlage = current;
  // p = 3000 Pa, authority 0.25: d = 1000 Pa (0.01 bar). V = 180 kg/h / 977.8 kg/m³ = 0.1841 m³/h, kv =
  // V / 0.1 = 1.841: the setting above the first one below it, "4" (2.0), which loses 847 Pa.
  EXPECT_EQ(valve.presettingName(), "4");
  // The kv of the chosen setting, 2.0 for the name 4, is stored with the valve as a float.
  EXPECT_FLOAT_EQ(valve.valueOf<float>(120), 2.0f);
  const double density = getHzPipeMedium()->GetDensity(343.15);
  // Recomputes the worked numbers apart from the balancing: 0.1 is the root of 0.01 bar. In the
  // next line the chosen kv gives (0.1841 / 2)² = 0.00847 bar, or 847 Pa, a little less than the
  // 1000 Pa asked for.
  EXPECT_NEAR(0.05 * 3600 / density / 0.1, 1.841, 1e-3);
  EXPECT_NEAR(hzValveLoss(0.05, density, 2.0), 847, 1);
  EXPECT_TRUE(texts(system).empty());
}
