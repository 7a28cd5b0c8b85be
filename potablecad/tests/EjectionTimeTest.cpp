/*
 * Checks how long hot water takes through the pipes of a flow path until it reaches the tap, and
 * which hint the check of a whole network makes of these times. The fixture puts paths together by
 * hand from pipes, taps and segments, inside a network that SetUp installs and TearDown takes away
 * again. A test then either runs a CPipeSimulation on one path and reads its grid, times and
 * temperatures, or calls checkEjectionTime, which works without arguments on the installed network
 * and leaves a simulation on the path and a hint in the installation's report list. Lengths are in
 * m, flows in m³/s and simulated temperatures in °C.
 */
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "EjectionTestSettings.h"
#include "Fliessweg.h"
#include "Mischer.h"
#include "ModuleSettingsForTest.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "PipeHeatTransfer.h"
#include "PipeSimulation.h"
#include "ReportUtil.h"
#include "RohrTestSupport.h"
#include "SizingSteps.h"
#include "Teilstrecke.h"
#include "Verbraucher.h"
#include "WaterProperties.h"
#include "ZirkDaten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Captured networks of hot-water runs: each flow path one segment of pipes (or several) to its tap.
class EjectionTime : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.config.calcLevel = C1988Config::kPeakFlows;
    // 333.15 K is 60 °C, the temperature the hot runs below start from.
    settings.config.tempHotWater = 333.15;
    network = installTestNetworkWithAnlage();
    // segment() appends to the head path of this list, so the list must be there before the first
    // segment is made.
    network->createSupplyList(std::make_unique<mvkNetFliessweg>());
  }
  void TearDown() override { setNetContainer(nullptr); }

  // A pipe of the length (m) and inner diameter (mm) at 20 °C; outer diameter 0 means no heat loss.
  Rohr* pipe(float length, double innerMm = 15, double outerMm = 0, float ambient = 20) {
    // The list owns the component and the caller gets a plain pointer. The nominal size is a whole
    // number, so the exact diameters are set afterwards, in m: 15 mm becomes 0.015.
    parts.push_back(makeTestRohr(static_cast<int>(innerMm)));
    auto* made = static_cast<Rohr*>(parts.back().get());
    made->dimension.innerDiameter = innerMm * 0.001;
    made->dimension.outerDiameter = outerMm * 0.001;
    made->setLength(length);
    made->ambientTemperature = ambient;
    return made;
  }
  Verbraucher* tap(float hotFlow) {
    parts.push_back(makeComponent<Verbraucher>(kTwVerbraucher));
    auto* made = static_cast<Verbraucher*>(parts.back().get());
    made->own.qwd = hotFlow;
    made->warmPipes = 1;
    return made;
  }
  // Each segment also goes into the head path of the supply list, whatever flow path it is later
  // put into.
  mvkNetTeilstrecke* segment(std::vector<mvkNetBauteil*> components, uint16_t medium = kTwWarm) {
    auto* made = new mvkNetTeilstrecke();
    made->bauteile.assign(components.begin(), components.end());
    made->calcRecord.mediumFlags = medium;
    network->getSupplyList().head->path->teilstrecken.push_back(made);
    return made;
  }
  mvkNetFliessweg* path(int number, std::vector<mvkNetTeilstrecke*> segments, uint16_t medium = kTwWarm) {
    auto* made = new mvkNetFliessweg();
    made->number = number;
    made->teilstrecken = std::move(segments);
    // The end component is the last one of the last segment, so a tap has to be given last, and
    // neither list may be empty.
    made->endBauteil = made->teilstrecken.back()->bauteile.back();
    made->calcRecord.mediumFlags = medium;
    network->addFliessweg(made);
    return made;
  }
  // A flow path of one uniform 5 m DN 15 pipe without heat loss whose tap reaches 60 °C after the
  // time (s): 50 cells of 0.1 m, the front at the tap node after L / v less one step.
  mvkNetFliessweg* pathEjectingAfter(int number, double seconds) {
    const double area = std::numbers::pi * 0.015 * 0.015 / 4;
    // The front has 4.9 m to go, the 5 m less one cell. For 15 s this is 0.327 m/s, and with the
    // area of 1.767e-4 m² a tap flow of about 5.77e-5 m³/s.
    const double velocity = 4.9 / seconds;
    Rohr* run = pipe(5);
    return path(number, {segment({run, tap(static_cast<float>(velocity * area))})});
  }
  std::vector<const mvkReportUtil::report*> hints() const {
    std::vector<const mvkReportUtil::report*> out;
    const mvkReportUtil& list = *network->currentAnlage->getReportList();
    for (size_t i = 0; i < list.getCount(); ++i) out.push_back(&list.getAt(i));
    return out;
  }

  ModuleSettingsForTest settings;
  mvkNetContainer* network = nullptr;
  // Segments and paths refer to the components by plain pointers, so these stay here for the whole
  // test.
  std::vector<std::unique_ptr<mvkNetBauteil>> parts;
};

// The time is compared as whole seconds with the test time of 15 s: 15.4 rounds to 15 and passes,
// 15.6 rounds to 16 and is listed. The hint still gives the unrounded excess of 0.6 s.
TEST_F(EjectionTime, ExceededOnlyWhenTheTimeRoundsAboveTheTestTime) {
  struct Case {
    double ejection;
    bool exceeded;
  } cases[] = {{15.0, false}, {15.4, false}, {15.6, true}};
  for (const Case& c : cases) {
    // Installs a network anew for each case, since every case adds a path with number 1 and counts
    // the hints.
    SetUp();
    mvkNetFliessweg* run = pathEjectingAfter(1, c.ejection);
    checkEjectionTime();
    ASSERT_TRUE(run->ejection) << c.ejection;
    EXPECT_NEAR(run->ejection->ejectionTime, c.ejection, 1e-6);
    const auto listed = hints();
    ASSERT_EQ(listed.size(), c.exceeded ? 1u : 0u) << c.ejection;
    if (c.exceeded) {
      EXPECT_NE(listed[0]->text.find("um max. 0.6 s überschritten (Prüfbedingung: 45.0 °C nach 15.0 s)"),
                std::string::npos)
          << listed[0]->text;
    }
  }
}

// Path 4 with 15.2 s rounds to 15 and stays out of the list. Of the other three, path 5 is the
// worst with 18.6 - 15 = 3.6 s, and its number goes into number1.
TEST_F(EjectionTime, OneHintNamesEveryExceedingPathAndTheWorst) {
  pathEjectingAfter(3, 16.6);
  pathEjectingAfter(4, 15.2);
  pathEjectingAfter(5, 18.6);
  pathEjectingAfter(7, 17.6);
  checkEjectionTime();
  const auto listed = hints();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]->level, 1003);  // a hint of level 3
  EXPECT_EQ(listed[0]->text.rfind("Hinweis Ausstosszeit", 0), 0u) << listed[0]->text;
  EXPECT_EQ(listed[0]->number1, 5);
  EXPECT_NE(listed[0]->text.find("um max. 3.6 s"), std::string::npos);
  const std::string tail = ":\nFließweg Nr. 3, 5, 7";  // the list drops the blank after a line break
  ASSERT_GE(listed[0]->text.size(), tail.size());
  EXPECT_EQ(listed[0]->text.substr(listed[0]->text.size() - tail.size()), tail);
}

// The cells are a fiftieth of the run: 5 m gives 0.1 m, so the 4.7 m pipe gets 47 of them, and a
// run of 2 m gives 0.04 m. At 0.1 m the 0.3 m pipe would have only three cells, fewer than a pipe
// needs. The stub of 5 mm counts neither as a pipe nor in the length.
TEST_F(EjectionTime, CellsFollowTheRunLengthAndShortPipesAreLeftOut) {
  Rohr* longPipe = pipe(4.7f);
  Rohr* stub = pipe(0.005f);
  Rohr* shortPipe = pipe(0.3f);
  mvkNetFliessweg* longRun = path(1, {segment({longPipe, stub}), segment({shortPipe, tap(1e-4f)})});
  CPipeSimulation simulation;
  ASSERT_TRUE(simulation.run(*longRun));
  ASSERT_EQ(simulation.getPipeCount(), 2u);
  EXPECT_EQ(simulation.getPipe(0)->pipe, longPipe);
  EXPECT_NEAR(simulation.getPipe(0)->cellLength, 4.7 / 47, 1e-6);
  // Five nodes on 0.3 m: four cells, and the nodes of a later pipe start behind the previous one's.
  EXPECT_NEAR(simulation.getPipe(1)->cellLength, 0.3 / 4, 1e-6);
  EXPECT_EQ(simulation.getPipe(1)->firstNode, simulation.getPipe(0)->lastNode + 1);
  // Four nodes of its own for four cells, because the node at its inlet is the last one of the
  // pipe before.
  EXPECT_EQ(simulation.getPipe(1)->lastNode - simulation.getPipe(1)->firstNode + 1, 4);
  EXPECT_EQ(simulation.findPipe(simulation.getPipe(1)->firstNode), simulation.getPipe(1));
  EXPECT_NEAR(simulation.getLength(), 5.0, 1e-6);
  EXPECT_NEAR(simulation.getVolume(), 5.0 * std::numbers::pi * 0.015 * 0.015 / 4, 1e-9);

  mvkNetFliessweg* shortRun = path(2, {segment({pipe(2), tap(1e-4f)})});
  CPipeSimulation second;
  ASSERT_TRUE(second.run(*shortRun));
  EXPECT_NEAR(second.getPipe(0)->cellLength, 2.0 / 50, 1e-6);
}

TEST_F(EjectionTime, UniformPipeWithoutLossArrivesAfterItsTransitTime) {
  mvkNetFliessweg* run = path(1, {segment({pipe(12), tap(1.5e-4f)})});
  CPipeSimulation simulation;
  ASSERT_TRUE(simulation.run(*run));
  const CPipe& only = *simulation.getPipe(0);
  EXPECT_DOUBLE_EQ(only.heatTransfer, 0);
  // 12 m at 0.849 m/s take about 14.1 s. The front moves in whole time steps, hence the tolerance
  // of two.
  EXPECT_NEAR(simulation.ejectionTime, only.length / only.velocity, 2 * simulation.timeStep);
  EXPECT_DOUBLE_EQ(simulation.steadyTemperature, 60.0);
  EXPECT_GE(simulation.steadyTime, simulation.ejectionTime);
}

// The outlet temperature of one pipe is the inlet temperature of the next. The loop repeats that
// calculation with pipeOutletTemperature, which works in K, while the simulation keeps °C.
TEST_F(EjectionTime, SteadyProfileIsTheChainOfPipeOutletTemperatures) {
  Rohr* first = pipe(6, 20, 22, 10);
  Rohr* second = pipe(9, 15, 17, 25);
  mvkNetFliessweg* run = path(1, {segment({first}), segment({second, tap(1e-4f)})});
  CPipeSimulation simulation;
  ASSERT_TRUE(simulation.run(*run));
  ASSERT_EQ(simulation.getPipeCount(), 2u);
  // The mass flow uses the density at the hot water temperature of 60 °C and is the same for both
  // pipes, although the water cools on its way.
  const double massFlow = waterDensity(333.15) * simulation.flow;
  double inlet = 60.0;
  for (size_t i = 0; i < 2; ++i) {
    const CPipe& p = *simulation.getPipe(i);
    EXPECT_GT(p.heatTransfer, 0);
    EXPECT_DOUBLE_EQ(p.steadyInletTemperature, inlet);
    inlet = pipeOutletTemperature(p.length, p.ambientTemperature + 273.15, inlet + 273.15, massFlow,
                                  p.heatTransfer) -
            273.15;
    EXPECT_DOUBLE_EQ(p.steadyOutletTemperature, inlet);
  }
  EXPECT_DOUBLE_EQ(simulation.steadyTemperature, inlet);
  EXPECT_LT(inlet, 60.0);
  // The mean is weighted by pipe length: (6 * 10 + 9 * 25) / 15 = 19 °C, not the 17.5 °C of a
  // plain average.
  EXPECT_DOUBLE_EQ(simulation.meanAmbient, (6 * 10.0 + 9 * 25.0) / 15);
  EXPECT_GT(simulation.ejectionTime, 0);
  EXPECT_GE(simulation.steadyTime, simulation.ejectionTime);
  // The temperature fields of the time steps are only needed during the run and must be empty
  // after it.
  EXPECT_TRUE(simulation.oldField.empty() && simulation.newField.empty());
}

// A mixer in the run sets the start temperature, here 313.15 K = 40 °C. Mixed water without a
// mixer in its path starts at 35 °C.
TEST_F(EjectionTime, StartTemperatureOfMixedWaterFromItsMixer) {
  parts.push_back(makeComponent<Mischer>(kTwMischer));
  auto* mixer = static_cast<Mischer*>(parts.back().get());
  mixer->mischTemperatur = 313.15f;
  struct Case {
    mvkNetBauteil* mixer;
    double start;
  } cases[] = {{mixer, 40.0}, {nullptr, 35.0}};
  for (const Case& c : cases) {
    std::vector<mvkNetBauteil*> upstream{pipe(3)};
    // The mixer stands in front of the first pipe, and the pipe count of 2 shows that it is not
    // taken for a pipe.
    if (c.mixer) upstream.insert(upstream.begin(), c.mixer);
    mvkNetFliessweg* run =
        path(1, {segment(upstream, kTwMisch), segment({pipe(2), tap(1e-4f)}, kTwMisch)}, kTwMisch);
    CPipeSimulation simulation;
    ASSERT_TRUE(simulation.run(*run));
    EXPECT_NEAR(simulation.startTemperature, c.start, 1e-4);
    EXPECT_EQ(simulation.getPipeCount(), 2u);
  }
}

TEST_F(EjectionTime, RunsThatCannotBeSimulatedOrHaveNoPipesAreNeverListed) {
  // With a test time of 0 s a run with a positive time of a second or more would be listed, so an
  // empty hint list shows that these runs were left out or took no time.
  const double anyTime = 0;
  settings.vars.addDouble("TW_PRUEFZEIT", &anyTime, kVarsDrawing);
  mvkNetFliessweg* noFlow = path(1, {segment({pipe(10), tap(0)})});
  Rohr* flat = pipe(10);
  flat->dimension.innerDiameter = 0;
  mvkNetFliessweg* noDiameter = path(2, {segment({flat, tap(1e-4f)})});
  mvkNetTeilstrecke* circulated = segment({pipe(10), tap(1e-4f)});
  // The circulation record takes the segment out of the run: hot water already stands at its end,
  // so its 10 m pipe is not simulated.
  circulated->zirkRecord = std::make_unique<ZirkDaten>();
  mvkNetFliessweg* onCirculation = path(3, {circulated});
  mvkNetFliessweg* cold = path(4, {segment({pipe(10), tap(1e-4f)}, kTwKalt)}, kTwKalt);
  checkEjectionTime();
  EXPECT_FALSE(noFlow->ejection);
  EXPECT_FALSE(noDiameter->ejection);
  ASSERT_TRUE(onCirculation->ejection);
  // A run without pipes stays with time 0 for the printout: the tap is reached at once, at the start
  // temperature, with the tap's flow.
  const CPipeSimulation& atOnce = *onCirculation->ejection;
  EXPECT_EQ(atOnce.getPipeCount(), 0u);
  EXPECT_DOUBLE_EQ(atOnce.ejectionTime, 0);
  EXPECT_DOUBLE_EQ(atOnce.steadyTime, 0);
  EXPECT_DOUBLE_EQ(atOnce.steadyTemperature, atOnce.startTemperature);
  EXPECT_FLOAT_EQ(static_cast<float>(atOnce.flow), 1e-4f);
  EXPECT_FALSE(cold->ejection);
  EXPECT_TRUE(hints().empty());
  EXPECT_TRUE(hasEjectionResults());

  // The simulation is still on path 3, but results count only while the network is calculated.
  settings.config.calcLevel = C1988Config::kNothing;
  EXPECT_FALSE(hasEjectionResults());
}

}  // namespace
