/*
 * Builds small systems by hand and checks how pipe sizes are chosen for them. The fixture owns the
 * pipes and closures, while segments and paths belong to the current system and refer to those
 * parts by pointer. A test creates parts, joins them into segments, lines the segments up in a
 * path where the order matters, and then calls a sizing step directly. Results are read from each
 * pipe's DN and from the system's report texts. The copper series ends at DN 32, and a segment's
 * number counts from 0 while messages show it from 1.
 */
#include "HzCalcNetworks.h"
#include "HzEndbauteil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace heating;

// A pipe of the world's copper series (DN 15, 20, 25, 32) carrying a mass flow at 70 °C.
class HzSizedPipe : public HzTestRohr {
 public:
  HzSizedPipe(int dn, float massFlow) {
    // Set before takeDn(), so the diameter is there when the dimension is adopted. DN 15 has 16 mm
    // inside: 18 mm less two walls.
    dimension.innerDiameter = static_cast<float>(dn) + 1;  // the series' wall of 1 mm
    takeDn(dn);
    calcValues->massFlow = massFlow;
    // The three temperatures are equal, in kelvin, so the water has the same density whichever one
    // is used.
    calcValues->supplyTemperature = calcValues->returnTemperature = calcValues->temperature = 343.15f;
  }
};

// A closure: an expansion vessel (its system volume fixed when given) or a gauge, whose size the test sets.
class HzSizingClosure : public Endbauteil {
 public:
  // With fixedLitres at 0 the vessel counts as free and takes its share from the system; a
  // positive value marks the volume as set by the user. A gauge ignores the argument.
  explicit HzSizingClosure(bool isVessel, double fixedLitres = 0)
      : Endbauteil("Zubehör", "", "", "", hzPipeList({}, "INSERT")) {
    initValues();
    kind = isVessel ? kVessel : kGauge;
    if (!isVessel) {
      sub = std::make_unique<CSubAbschluss>(this);
      return;
    }
    auto made = std::make_unique<CSubAusdehnungsgefaess>(this);
    made->volumeByUser = fixedLitres > 0 ? 1 : 0;
    made->systemVolumeUser = fixedLitres;
    sub = std::move(made);
  }
};

class HzPipeSizing : public HzCalcTest {
 protected:
  // Keeps only the plain fields of the settings, which the tests change freely.
  void SetUp() override {
    HzCalcTest::SetUp();
    saved_ = world->network.config;
  }
  void TearDown() override {
    // The cast picks the assignment of the base class, so the rest of the settings object stays as
    // it is. The settings are reached through world, hence the restore before the base's
    // TearDown().
    static_cast<CHeizungConfigFields&>(world->network.config) = saved_;
    HzCalcTest::TearDown();
  }
  CHeizungConfig& config() { return world->network.config; }
  // Creates the system at the first use and keeps it, so the segments and paths of a test meet in
  // one system until nextSystem() is called.
  mvkNetAnlage& system() {
    if (!system_) system_ = &net->system(net->part(kHzKessel, 1));
    return *system_;
  }
  // The next segments and paths go into a system of their own.
  void nextSystem(mvkNetAnlage* system = nullptr) { system_ = system; }
  HzSizingClosure& closure(bool isVessel, double fixedLitres = 0) {
    auto made = std::make_unique<HzSizingClosure>(isVessel, fixedLitres);
    HzSizingClosure& kept = *made;
    pipes_.push_back(std::move(made));
    return kept;
  }
  // The reference stays valid as pipes_ grows, because the vector moves the pointers and not the
  // pipes.
  HzSizedPipe& pipe(int dn, float massFlow = 0) {
    auto made = std::make_unique<HzSizedPipe>(dn, massFlow);
    HzSizedPipe& kept = *made;
    pipes_.push_back(std::move(made));
    return kept;
  }
  mvkNetTeilstrecke& segment(std::initializer_list<mvkNetBauteil*> parts) {
    mvkNetTeilstrecke& made = *system().createTeilstrecke(parts);
    // Counted after the segment was added, so the first one gets 0 and appears as number 1 in
    // messages.
    made.number = static_cast<int32_t>(system().getTeilstreckenCount()) - 1;
    return made;
  }
  // The segments must be given in flow direction, as the sizing rules compare neighbours in this
  // order. Paths are numbered from 1, unlike segments, and the new path is handed over to the
  // system.
  mvkNetFliessweg& path(mvkNetBauteil& end, std::initializer_list<mvkNetTeilstrecke*> segments) {
    auto* made = new mvkNetFliessweg();
    made->endBauteil = &end;
    made->number = static_cast<int32_t>(system().getFliesswegCount()) + 1;
    for (mvkNetTeilstrecke* s : segments) made->addTeilstrecke(s);
    system().addFliessweg(made);
    return *made;
  }
  // The DN a segment of one pipe ends at after the limits.
  int sizedDn(float massFlow) {
    HzSizedPipe& p = pipe(15, massFlow);
    segment({&p});
    system().dimensionByLimits();
    return p.dimension.dn;
  }
  std::vector<std::unique_ptr<mvkNetBauteil>> pipes_;

 private:
  CHeizungConfigFields saved_;
  mvkNetAnlage* system_ = nullptr;
};

// Mode 1 keeps the gradient limit, 2 the velocity limit, 3 both and 0 neither. With 0.25 kg/s, DN
// 20 runs at about 0.74 m/s and satisfies mode 2, but its gradient is above 150 Pa/m, so mode 3
// goes on to DN 25.
TEST_F(HzPipeSizing, TheModeChoosesTheLimitsKept) {
  struct Case {
    int32_t mode;
    double wmax;
    float massFlow;
    int dn;
  } cases[] = {
      {1, 0.3, 0.2f, 25},   // DN 25 runs at 0.39 m/s: the velocity is not limited
      {2, 0.8, 0.25f, 20},  // DN 20 has about 280 Pa/m: the gradient is not limited
      {3, 0.8, 0.25f, 25},
      {0, 0.8, 0.4f, 15},
  };
  for (const Case& c : cases) {
    config().calcMode = c.mode;
    config().maxVelocity = c.wmax;
    EXPECT_EQ(sizedDn(c.massFlow), c.dn) << c.mode;
  }
  EXPECT_TRUE(texts(system()).empty());
  EXPECT_FALSE(getHzWorstCaseMedium()) << "the worst case ends with the sizing";
}

// Measures the gradient r of a DN 15 pipe and uses it as the limit. Exactly r keeps DN 15, and the
// next smaller float forces DN 20. The last two cases show that a segment's own limit beats the
// setting, in both directions, and that 0 means it has none.
TEST_F(HzPipeSizing, AGradientEqualToTheLimitIsKept) {
  config().calcMode = 1;
  HzSizedPipe& probe = pipe(15, 0.1f);
  mvkNetTeilstrecke& measured = segment({&probe});
  measured.spreadPipeVelocity();
  measured.prepareCalculation();
  // Copied before any sizing, since the probe stays in the system and may grow along with the
  // others.
  const float r = measured.calcValues.rValue;
  // If r were not above 150, the third case could not tell the segment's own limit from the
  // setting.
  ASSERT_GT(r, 150.0f);
  struct Case {
    float own;
    double setting;
    int dn;
  } cases[] = {
      {0, r, 15}, {0, std::nextafter(r, 0.0f), 20}, {r, 150.0, 15}, {std::nextafter(r, 0.0f), 1e6, 20}};
  for (const Case& c : cases) {
    HzSizedPipe& p = pipe(15, 0.1f);
    segment({&p}).maxRValue = c.own;
    config().maxPressureGradient = c.setting;
    system().dimensionByLimits();
    EXPECT_EQ(p.dimension.dn, c.dn) << c.own << " " << c.setting;
  }
}

TEST_F(HzPipeSizing, AConsumersSegmentHasItsOwnVelocity) {
  config().calcMode = 2;
  struct Case {
    float own;
    double connection;
    int dn;
  } cases[] = {{0, 0.5, 20}, {0, 0, 15}, {1.0f, 0.5, 15}, {0.3f, 0.5, 25}};  // 0.76 m/s at DN 15
  for (const Case& c : cases) {
    HzSizedPipe& p = pipe(15, 0.15f);
    segment({&p, &net->radiator()}).maxVelocity = c.own;
    config().maxVelocityConnection = c.connection;
    system().dimensionByLimits();
    EXPECT_EQ(p.dimension.dn, c.dn) << c.own << " " << c.connection;
  }
}

// Three reasons why growth stops with the gradient still too high; each leaves exactly one
// message. In the last case the answer of the tables says success, so only the unchanged DN shows
// that no larger size can be had.
TEST_F(HzPipeSizing, ASegmentThatCannotGrowIsNamedOnceAndKeepsItsSize) {
  struct Case {
    int16_t fixed;
    int32_t flexible;
    float massFlow;
    int dn;
  } cases[] = {
      {15, 0, 0.25f, 15},  // fixed by the user
      {0, 0, 0.8f, 32},    // the series' largest size
      {0, 1, 0.25f, 15},   // a rigid series for a flexible pipe: the tables answer success, change nothing
  };
  for (const Case& c : cases) {
    // A fresh system starts with an empty report and numbers its segment as 1 again.
    nextSystem();
    HzSizedPipe& p = pipe(15, c.massFlow);
    p.isFlexible = c.flexible;
    segment({&p}).festDn = c.fixed;
    system().dimensionByLimits();
    EXPECT_EQ(p.dimension.dn, c.dn) << c.dn;
    const std::vector<std::string> got = texts(system());
    ASSERT_EQ(got.size(), 1u) << c.dn;
    // Ends before the calculated value, so the comparison does not depend on its digits.
    const std::string start = "Teilstrecke-Nr. 1: R-Wert-Überschreitung (zulässig 150.0 Pa/m, berechnet ";
    EXPECT_EQ(got[0].substr(0, start.size()), start);
  }
}

// Before the consumer a segment may not be smaller than the one after it, so the source grows from
// 15 to 25 to match the riser. On the way back the sizes 15 and 20 already rise towards the source
// and stay.
TEST_F(HzPipeSizing, SizesFallTowardsTheConsumerAndNeverShrink) {
  HzCalcRadiator& radiator = net->radiator();
  HzSizedPipe& source = pipe(15);
  HzSizedPipe& riser = pipe(25);
  HzSizedPipe& back = pipe(15);
  HzSizedPipe& main = pipe(20);
  // Created ahead of the others, so it has number 0 although it stands in the middle of the path;
  // the order of the path counts, not the number.
  mvkNetTeilstrecke& end = segment({&pipe(15), &radiator});
  path(radiator, {&segment({&source}), &segment({&riser}), &end, &segment({&back}), &segment({&main})});
  system().recalculate();
  system().dimensionFalling();
  EXPECT_EQ(source.dimension.dn, 25);
  EXPECT_EQ(riser.dimension.dn, 25);
  EXPECT_EQ(back.dimension.dn, 15);
  EXPECT_EQ(main.dimension.dn, 20);
  EXPECT_TRUE(texts(system()).empty());
}

TEST_F(HzPipeSizing, FixedSizesInTheWrongOrderAreOnlyNamed) {
  HzCalcRadiator& radiator = net->radiator();
  HzSizedPipe& far = pipe(15);
  HzSizedPipe& near = pipe(25);
  mvkNetTeilstrecke& farSegment = segment({&far});
  mvkNetTeilstrecke& nearSegment = segment({&near});
  farSegment.festDn = 15;
  nearSegment.festDn = 25;
  path(radiator, {&farSegment, &nearSegment, &segment({&pipe(15), &radiator})});
  system().recalculate();
  // The same system runs twice: switched off it reports nothing, switched on it names the pair but
  // leaves both fixed sizes.
  config().dimFalling = 0;
  system().dimensionFalling();
  EXPECT_TRUE(texts(system()).empty()) << "switched off";
  config().dimFalling = 1;
  system().dimensionFalling();
  EXPECT_EQ(far.dimension.dn, 15);
  EXPECT_EQ(texts(system()),
            std::vector<std::string>{"Nennweite der Teilstrecke Nr. 1 ist kleiner als die "
                                     "Nennweite der Folgeteilstrecke Nr. 2 in Fließrichtung"});
}

// The closure's DN is carried back along its path until a segment has flow. A closure of DN 20
// raises the line and the leg to 20, and one without a size changes nothing. With DN 25 and the
// leg fixed at 15, the line still gets 25 and the leg is reported. The third value of a case is
// the DN expected of the leg.
TEST_F(HzPipeSizing, AClosuresLineGetsItsLeastSizeUpToTheFlow) {
  struct Case {
    int32_t closureDn;
    int16_t fixed;
    int line;
  } cases[] = {{20, 0, 20}, {0, 0, 15}, {25, 15, 15}};
  for (const Case& c : cases) {
    nextSystem();
    HzSizingClosure& gauge = closure(false);
    gauge.sub->dn = c.closureDn;
    HzSizedPipe& feed = pipe(15);
    HzSizedPipe& leg = pipe(15);
    HzSizedPipe& line = pipe(15);
    mvkNetTeilstrecke& withFlow = segment({&feed});
    mvkNetTeilstrecke& legSegment = segment({&leg});
    legSegment.festDn = c.fixed;
    mvkNetTeilstrecke& lineSegment = segment({&line, &gauge});
    path(gauge, {&withFlow, &legSegment, &lineSegment});
    system().recalculate();
    // Set after recalculate(), so this flow is what the walk finds; the other two segments have
    // none.
    withFlow.calcValues.massFlow = 0.1f;
    system().dimensionTerminalLines();
    EXPECT_EQ(feed.dimension.dn, 15) << "the walk stops at the flow";
    EXPECT_EQ(line.dimension.dn, std::max(15, c.closureDn)) << c.closureDn;
    EXPECT_EQ(leg.dimension.dn, c.line) << c.closureDn;
    const std::string missed = "Teilstrecke Nr. " + std::to_string(legSegment.number + 1) +
                               " konnte nicht auf die Mindest-Nennweite DN 25 dimensioniert werden";
    const std::vector<std::string> got = texts(system());
    EXPECT_EQ(std::count(got.begin(), got.end(), missed), c.fixed ? 1 : 0) << c.closureDn;
  }
}

// The boiler's 300 litres are shared out. With 100 litres fixed in one vessel the free one takes
// the other 200. Two fixed vessels of 100 litres cover 200 of 300, which gives the hint of 66.7 %.
TEST_F(HzPipeSizing, TheVesselsShareTheFluidVolume) {
  struct Case {
    double first, second;
    double free;  // litres the free vessel takes
    bool hint;
  } cases[] = {{100, 0, 200, false}, {100, 100, 0, true}};
  for (const Case& c : cases) {
    HzCalcPart& boiler = net->part(kHzKessel, 1);
    boiler.values[70] = 300;  // litres
    // The system is made from this very boiler, so the water content just set is the one that
    // counts.
    nextSystem(&net->system(boiler));
    std::vector<HzSizingClosure*> vessels;
    for (double fixed : {c.first, c.second}) {
      HzSizingClosure& v = closure(true, fixed);
      vessels.push_back(&v);
      // The paths hold no pipes, so the volume is exactly the boiler's 0.3 m³.
      path(v, {&segment({&v})});
    }
    system().dimensionTerminalLines();
    EXPECT_DOUBLE_EQ(system().summary.volume, 0.3);
    EXPECT_DOUBLE_EQ(vessels[0]->vessel()->GetSystemVolume(), 100);
    if (!c.hint) {
      EXPECT_NEAR(vessels[1]->vessel()->GetSystemVolume(), c.free, 1e-9);
    }
    const std::string hint =
        "Es werden nur 66.7 % vom Anlagenvolumen durch die vorhandenen Ausdehnungsgefäße abgedeckt.";
    const std::vector<std::string> got = texts(system());
    EXPECT_EQ(std::count_if(got.begin(), got.end(),
                            [&](const std::string& t) { return t.substr(0, hint.size()) == hint; }),
              c.hint ? 1 : 0);
  }
}

TEST_F(HzPipeSizing, MissingWaterContentIsNamedOnlyWithAVessel) {
  HzCalcRadiator& radiator = net->radiator();
  path(radiator, {&segment({&pipe(15), &radiator})});
  for (bool vessel : {false, true}) {
    // Cleared in each pass, so the second count does not include messages of the first.
    system().getReportList()->clear();
    system().updateFluidVolume(vessel);
    EXPECT_EQ(texts(system()).size(), vessel ? 2u : 0u) << "the source and the consumer";
  }
  // Reads the report of the last pass, so the pass with a vessel has to come second.
  const std::string start = "Im Bauteil ";
  EXPECT_EQ(texts(system())[0].substr(0, start.size()), start);
}

}  // namespace
