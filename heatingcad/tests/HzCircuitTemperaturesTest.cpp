/*
 * Checks how supply and return temperatures, circuit numbers, mass flows and heat flows spread
 * through a small heating network, and which hints arise on the way. The tests with a mixing valve
 * build the flow paths first, enter the valve on those paths by hand and then run the calculation.
 * That order matters, since the path entries can be made only once buildFliesswege has created the
 * paths. The valve's plausibility and mass flow functions are also called directly with tables of
 * numbers. Temperatures are in kelvin.
 */
#include "HzCalcNetworks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <map>
#include <memory>
#include <vector>

namespace {

using namespace heating;

using HzCircuitTemperatures = HzCalcTest;

// A pipe with pipe-table data, named by its pipe system.
class HzTablePipe : public HzCalcPart {
 public:
  // The system name goes into typeName, the text by which checkPipeMaterials tells the pipes of a
  // segment apart.
  HzTablePipe(const std::string& system, const std::string& handle) : HzCalcPart(kHzRohr, 1, handle) {
    typeName = system;
  }
  // Reports success without filling the record, so a caller learns that table data exists but must
  // not count on its contents.
  bool getPipeRecord(HzPipeRecord&) override { return true; }
};

// The mixing valve into the supply segment, its partner into the return segment, the paths formed.
void circuitMixers(HzTwoRadiators& n, HzCalcPart& mixer, HzCalcPart& partner) {
  // Inserting at begin() + 1 needs a segment that already holds a component, and puts the valve
  // second in the row. The vector knows nothing of the back pointer, so mixer.segment and
  // partner.segment are set by hand below.
  n.supply->bauteile.insert(n.supply->bauteile.begin() + 1, &mixer);
  n.back->bauteile.insert(n.back->bauteile.begin() + 1, &partner);
  mixer.segment = n.supply;
  partner.segment = n.back;
  // A failed ASSERT leaves only this helper; the calling test would run on with paths that were
  // not built.
  ASSERT_TRUE(n.system.buildFliesswege());
  n.system.hasMixers = 1;
}

TEST_F(HzCircuitTemperatures, EveryComponentAndSegmentTakesTheSourceTemperatures) {
  struct Case {
    std::optional<double> supply, back;
    float expectSupply, expectBack;
  } cases[] = {
      {343.15, 323.15, 343.15f, 323.15f},
      {std::nullopt, std::nullopt, 293.15f, 293.15f},  // the source answers nothing
      {0.0, 0.0, 293.15f, 293.15f},
  };
  for (const Case& c : cases) {
    HzTwoRadiators n(*net);
    ASSERT_TRUE(n.system.buildFliesswege());
    // An empty optional leaves the numbered value unset, which stands for a source that gives no
    // answer. A stored 0.0 is an answer, yet it must lead to the same fallback of 293.15 K (20
    // °C).
    if (c.supply) n.boiler.values[68] = *c.supply;
    if (c.back) n.boiler.values[69] = *c.back;
    n.system.assignCircuitTemperatures();
    for (mvkNetTeilstrecke* segment : n.system.teilstrecken) {
      EXPECT_FLOAT_EQ(segment->calcValues.supplyTemperature, c.expectSupply);
      EXPECT_FLOAT_EQ(segment->calcValues.returnTemperature, c.expectBack);
      // Without a mixing valve there is a single circuit, so the circuit number stays 0 in the
      // whole network.
      EXPECT_EQ(segment->calcValues.value24, 0);
      for (mvkNetBauteil* component : segment->bauteile) {
        EXPECT_FLOAT_EQ(component->calcValues->supplyTemperature, c.expectSupply);
        EXPECT_FLOAT_EQ(component->calcValues->returnTemperature, c.expectBack);
      }
    }
    EXPECT_TRUE(texts(n.system).empty());
  }
}

// The valve answers its secondary temperatures under 85 and 87 (45/40 °C), the partner the primary
// ones under 81 and 83 (70/50 °C). Segments behind the valve change to 318.15/313.15 and circuit
// 1. The return segment with the partner is back at 343.15/323.15 and circuit 0.
TEST_F(HzCircuitTemperatures, AMixingValveOpensACircuitItsPartnerCloses) {
  HzTwoRadiators n(*net);
  HzCalcPart& mixer = net->part(kHzMischventil, 1);
  HzCalcPart& partner = net->part(kHzMischventil, 0);
  circuitMixers(n, mixer, partner);
  n.boiler.values[68] = 343.15;
  n.boiler.values[69] = 323.15;
  mixer.values[85] = 318.15;
  mixer.values[87] = 313.15;
  partner.values[81] = 343.15;
  partner.values[83] = 323.15;
  // circuitMixers has already built the paths, so the valve and its partner can be entered in the
  // first slot of each. Paths built afterwards would lack these entries.
  for (mvkNetFliessweg* path : n.system.fliesswege) {
    path->mischer[0] = &mixer;
    path->gegenbauteile[0] = &partner;
  }
  n.system.assignCircuitTemperatures();
  struct Case {
    mvkNetTeilstrecke* segment;
    float supply, back;
    uint16_t circuit;
  } cases[] = {
      {n.supply, 343.15f, 323.15f, 0},
      {n.radiators[0], 318.15f, 313.15f, 1},
      {n.radiators[1], 318.15f, 313.15f, 1},
      {n.back, 343.15f, 323.15f, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(c.segment->calcValues.supplyTemperature, c.supply);
    EXPECT_FLOAT_EQ(c.segment->calcValues.returnTemperature, c.back);
    EXPECT_EQ(c.segment->calcValues.value24, c.circuit);
  }
  EXPECT_FLOAT_EQ(n.one.calcValues->supplyTemperature, 318.15f);
}

// Hints are counted per deviating pipe, not per segment: three different names give two hints, one
// stranger among two equal pipes gives one, and a uniform row gives none.
TEST_F(HzCircuitTemperatures, PipesOfAnotherSystemInASegmentAreEachHinted) {
  struct Case {
    std::vector<std::string> systems;
    size_t hints;
  } cases[] = {
      {{"Stahl", "Kupfer", "Verbund"}, 2},
      {{"Stahl", "Stahl", "Kupfer"}, 1},
      {{"Stahl", "Stahl", "Stahl"}, 0},
  };
  for (const Case& c : cases) {
    HzCalcPart& boiler = net->part(kHzKessel, 1);
    mvkNetAnlage& system = net->system(boiler);
    std::vector<std::unique_ptr<HzTablePipe>> pipes;
    std::vector<mvkNetBauteil*> row;
    for (const std::string& name : c.systems) {
      pipes.push_back(std::make_unique<HzTablePipe>(name, "P" + std::to_string(pipes.size())));
      row.push_back(pipes.back().get());
    }
    mvkNetTeilstrecke* segment = system.createTeilstrecke(row);
    // Segment numbers count from zero while messages count from one, so 6 is shown as "Teilstrecke
    // 7".
    segment->number = 6;
    system.checkPipeMaterials();
    const std::vector<std::string> got = texts(system);
    ASSERT_EQ(got.size(), c.hints);
    for (const std::string& text : got) EXPECT_EQ(text, "Ungleiche Rohrmaterialien in Teilstrecke 7 !");
  }
}

// The supply limit has a small tolerance: 343.19 lies 0.04 K above the primary 343.15 and passes,
// 343.35 lies 0.2 K above and fails. A primary supply below the primary return means cooling, and
// the limit turns round: 284.15 is refused because it is colder than 285.15. With equal primaries
// even a secondary supply below its return (300/310) is accepted.
TEST_F(HzCircuitTemperatures, MixerSecondaryTemperaturesAreChecked) {
  struct Case {
    double supply, back, secondarySupply, secondaryReturn;
    bool plausible;
  } cases[] = {
      {343.15, 323.15, 318.15, 313.15, true},
      {343.15, 323.15, 318.15, 317.15, false},  // spread below 2 K
      {343.15, 323.15, 343.19, 323.15, true},   // rounded to the primary supply
      {343.15, 323.15, 343.35, 323.15, false},  // above the primary supply
      {343.15, 323.15, 0, 0, true},             // unset: the system's own
      {343.15, 343.15, 300, 310, true},         // equal primaries
      {285.15, 291.15, 288.15, 292.15, true},   // cooling
      {285.15, 291.15, 284.15, 292.15, false},  // cooling below the primary supply
      {285.15, 291.15, 290.15, 291.15, false},  // cooling spread below 2 K
  };
  for (const Case& c : cases)
    EXPECT_EQ(hzMixerTemperaturesPlausible(c.supply, c.back, c.secondarySupply, c.secondaryReturn),
              c.plausible)
        << c.secondarySupply << "/" << c.secondaryReturn;
}

// Both sides carry the same heat, so the flow shrinks as the spread grows: 0.1 × (318.15 − 313.15)
// / (343.15 − 323.15) = 0.1 × 5/20 = 0.025. The tolerance there leaves room for the heat capacity
// varying with temperature. Equal primaries would divide by a zero spread, hence the finiteness
// check and the exact return of 0.1.
TEST_F(HzCircuitTemperatures, APrimaryMassFlowCarriesTheSecondaryHeatFlow) {
  struct Case {
    double supply, back, secondarySupply, secondaryReturn, expected, tolerance;
  } cases[] = {
      {343.15, 323.15, 318.15, 313.15, 0.025, 0.0005},  // a quarter of the spread, cp nearly alike
      {343.15, 323.15, 0, 0, 0.1, 1e-12},               // unset: the system's own temperatures
      {343.15, 343.15, 318.15, 313.15, 0.1, 0},         // no system spread: the secondary flow
  };
  for (const Case& c : cases) {
    const double primary =
        hzMixerPrimaryMassFlow(0.1, c.supply, c.back, c.secondarySupply, c.secondaryReturn);
    EXPECT_TRUE(std::isfinite(primary));
    EXPECT_NEAR(primary, c.expected, c.tolerance) << c.supply << "/" << c.back;
  }
}

TEST_F(HzCircuitTemperatures, AnImplausibleMixerIsReported) {
  HzTwoRadiators n(*net);
  HzCalcPart& mixer = net->part(kHzMischventil, 1);
  n.supply->bauteile.insert(n.supply->bauteile.begin() + 1, &mixer);
  mixer.segment = n.supply;
  ASSERT_TRUE(n.system.buildFliesswege());
  // checkMixerTemperatures runs here without assignCircuitTemperatures, so the system's own
  // temperatures are set directly. The secondary spread of 318.15 − 317.15 = 1 K is what makes the
  // valve implausible.
  n.system.supplyTemperature = 343.15f;
  n.system.returnTemperature = 323.15f;
  mixer.values[85] = 318.15;
  mixer.values[87] = 317.15;
  mixer.number = 4;
  // The valve is entered on every path, but the single expected text demands one report per valve.
  // Its number 4 appears as "Bauteil 5".
  for (mvkNetFliessweg* path : n.system.fliesswege) path->mischer[0] = &mixer;
  n.system.checkMixerTemperatures();
  EXPECT_EQ(texts(n.system),
            std::vector<std::string>{"Mischventil (Bauteil 5): Sekundärtemperaturen sind nicht plausibel."});
}

// A part that keeps what the calculation writes to it under the mixing codes.
class HzRecordingPart : public HzCalcPart {
 public:
  using HzCalcPart::HzCalcPart;
  // Codes 96, 100 and 161 end here and never reach the base class, while others such as 85 and 87
  // are still answered from its values. The casts fix the types a caller must pass: double for 96
  // and 100, int32_t for 161.
  int accessValue(int code, void* value, int flag) override {
    if (code == 96 || code == 100) {
      written[code] = *static_cast<double*>(value);
      return 1;
    }
    if (code == 161) {
      written[code] = *static_cast<int32_t*>(value);
      return 1;
    }
    return HzCalcPart::accessValue(code, value, flag);
  }
  std::map<int, double> written;
};

TEST_F(HzCircuitTemperatures, AMixingValveCarriesItsCircuitsFlows) {
  HzTwoRadiators n(*net);
  HzRecordingPart mixer(kHzMischventil, 1, "M"), partner(kHzMischventil, 0, "N");
  circuitMixers(n, mixer, partner);
  n.boiler.values[68] = partner.values[81] = 343.15;
  n.boiler.values[69] = partner.values[83] = 323.15;
  n.system.supplyTemperature = 343.15f;
  n.system.returnTemperature = 323.15f;
  mixer.values[85] = 318.15;
  mixer.values[87] = 313.15;
  for (HzCalcRadiator* r : {&n.one, &n.two}) {
    r->heatOutput = 1000;
    r->inputFlags = Waermeverbraucher::kHeatOutputGiven;
  }
  for (mvkNetFliessweg* path : n.system.fliesswege) {
    path->mischer[0] = &mixer;
    path->gegenbauteile[0] = &partner;
  }
  n.system.assignCircuitTemperatures();
  // Each valve learns the index of its segment.
  EXPECT_EQ(mixer.written[161], 0);
  EXPECT_EQ(partner.written[161], 1);
  // The secondary circuit is the radiator behind the valve (the last path's).
  const double secondary = n.radiators[1]->calcValues.massFlow;
  EXPECT_NEAR(secondary, 1000.0 / (4180 * 5), 0.0002);
  EXPECT_DOUBLE_EQ(mixer.written[100], secondary);
  const double primary = hzMixerPrimaryMassFlow(secondary, n.system.supplyTemperature,
                                                n.system.returnTemperature, 318.15, 313.15);
  EXPECT_NEAR(primary, secondary / 4, 0.0002);
  for (HzRecordingPart* valve : {&mixer, &partner}) {
    EXPECT_DOUBLE_EQ(valve->written[96], primary);
    // One radiator's 1000 W is expected, not the sum of the two.
    EXPECT_FLOAT_EQ(valve->calcValues->heatFlow, 1000);
  }
  EXPECT_DOUBLE_EQ(partner.written[100], secondary);
  for (mvkNetTeilstrecke* segment : {n.supply, n.back}) {
    EXPECT_FLOAT_EQ(segment->calcValues.massFlow, static_cast<float>(primary));
    EXPECT_FLOAT_EQ(segment->calcValues.heatFlow, 1000);
  }
  EXPECT_TRUE(texts(n.system).empty());
}

// The first and third component of one segment carry different fixed sizes, and both component and
// segment must end at 32. As 32 is at once the first and the larger size, the case does not tell
// which of the two rules decides.
TEST_F(HzCircuitTemperatures, TheFixedSizesOfASegmentBecomeOne) {
  HzTwoRadiators n(*net);
  ASSERT_TRUE(n.system.buildFliesswege());
  mvkNetTeilstrecke& segment = *n.radiators[0];
  segment.bauteile[0]->fixedDn = 32;
  segment.bauteile[2]->fixedDn = 25;
  getHzNetContainer()->currentAnlage = &n.system;  // as while the system is calculated
  n.system.assignCircuitTemperatures();
  EXPECT_EQ(segment.bauteile[2]->fixedDn, 32);
  EXPECT_EQ(segment.festDn, 32);
  // One hint; the model's radiators and pump find no sizes to adopt beside these pipes (their errors follow).
  const std::vector<std::string> got = texts(n.system);
  // Stops the test before front() is called on an empty vector, which would be undefined.
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), "Teilstrecke-Nr: " + std::to_string(segment.number + 1) +
                             "\n- Festgesetzte Dimension war für einzelne Bauteile der Teilstrecke "
                             "unterschiedlich.\n- Dimension wurde automatisch auf DN32 korrigiert.");
  // Other messages may follow the first, so only those about the fixed size are counted.
  EXPECT_EQ(
      std::count_if(got.begin(), got.end(),
                    [](const std::string& text) { return text.find("Festgesetzte") != std::string::npos; }),
      1);
}

}  // namespace
