/*
 * Tests the calculation of a pipe-in-pipe riser, from finding its fittings to writing temperatures
 * into the circulation records. The fixture builds a small network whose feeding path rises to a
 * turning tee and whose own path returns from it. buildInlinerSystems attaches a system to the
 * path, solve fills one pair of temperature curves for normal operation or disinfection, and
 * applyTemperatures or calculateInlinerSystems carries the result back to segments and components.
 * Configuration and operating mode are global, so the fixture sets them before the network is
 * built. Curves and results are in °C, the records and the configured hot-water temperatures in K.
 */
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "Formstueck.h"
#include "InlinerSystem.h"
#include "InlinerTestSupport.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "NameRegistry.h"
#include "NetTestSupport.h"
#include "PipeSystemRegistry.h"
#include "PipeTableObjects.h"
#include "ReportUtil.h"
#include "RohrTestSupport.h"
#include "Teilstrecke.h"
#include "Tstueck.h"
#include "WaterProperties.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "ZirkSimulation.h"
#include "ZirkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One circulation flow path with a pipe-in-pipe riser: the feeding hot-water path holds the rising run
// (start fitting and outer pipe, then outer pipe and turning tee), the path's own segments the returning
// run (inner pipe, then inner pipe and end fitting).
class InlinerSystemTest : public ::testing::Test {
 protected:
  // Runs anew for each test, which matters because tests change the configuration and ZirkModus.
  // The language is fixed since the expected reports are German texts.
  InlinerSystemTest() {
    initLanguage(0, "de");
    setC1988ConfigPtr(&config_);
    config_.inlinerZirkulation = 1;
    config_.zirkDeltaT = 0;
    ZirkModus = ZirkModusBeide;
  }
  ~InlinerSystemTest() override {
    // The paths go first, while the fittings, segments and installation they refer to still exist;
    // member destruction alone would take the fittings and pipes before them.
    paths_.clear();
    setC1988ConfigPtr(nullptr);
  }

  // The network with the given run lengths (each run in two equal pipes); the tee's code is given.
  void build(double outer, double inner, const char* teeCode = "IZ") {
    // Tests call build() repeatedly, so the old network is taken down from the paths to the pipes
    // before new parts replace it. The new installation also starts with an empty report list.
    paths_.clear();
    installation_ = std::make_unique<mvkZirkAnlage>();
    segments_.clear();
    pipes_.clear();
    start_ = makeComponent<Formstueck>(kTwFormstueck);
    end_ = makeComponent<Formstueck>(kTwFormstueck);
    tee_ = makeComponent<Tstueck>(kTwTstueck);
    ASSERT_TRUE(start_ && end_ && tee_);
    std::strcpy(start_->stammdatenCode, "iz");
    std::strcpy(end_->stammdatenCode, "IZ");
    std::strcpy(tee_->stammdatenCode, teeCode);
    // A tee needs three connections and a fitting two; pipe() adds one to a pipe, which is the
    // connection 0 used for the link below.
    for (int i = 0; i < 3; ++i) addComponentConnection(*tee_);
    for (Formstueck* fitting : {start_.get(), end_.get()})
      for (int i = 0; i < 2; ++i) addComponentConnection(*fitting);
    o1_ = pipe(outer / 2, true);
    o2_ = pipe(outer / 2, true);
    i1_ = pipe(inner / 2, false);
    i2_ = pipe(inner / 2, false);
    // The returning run is captured from the heater side, so its first segment lists the end fitting first.
    s1_ = segment({start_.get(), o1_}, kTwWarm);
    s2_ = segment({o2_, tee_.get()}, kTwWarm);
    s4_ = segment({end_.get(), i2_}, kTwZirkulation);
    s3_ = segment({i1_}, kTwZirkulation);
    // This is the one link made between components. assignInlinerPipes depends on it: i1_ is the
    // last component of s3_ and meets the tee, while i2_, last in s4_, meets nothing.
    NetTestParts::link(i1_, 0, tee_.get(), 1);
    // The path lists its segments from the heater side, s4_ before s3_, against the flow of the
    // returning water. The built system holds them the other way round.
    path_ = addZirkTestPath(*installation_, paths_, {s4_, s3_}, nullptr);
    auto feeding = std::make_unique<mvkNetFliessweg>();
    feeding->addTeilstrecke(s1_);
    feeding->addTeilstrecke(s2_);
    path_->setUpstream(std::move(feeding));
    // The two sets get different flows so that a test can tell which of them was used or changed.
    setFlow(0.02, 0.03);
  }
  Rohr* pipe(double length, bool outer) {
    Rohr* made = addInlinerTestPipe(pipes_, length, outer);
    addComponentConnection(*made);
    return made;
  }
  mvkNetTeilstrecke* segment(const std::vector<mvkNetBauteil*>& components, uint16_t medium) {
    return addInlinerTestSegment(*installation_, segments_, components, medium);
  }
  void setFlow(double normal, double disinfection) {
    // One flow passes through both runs, so all four segments get the same value. Needs a network
    // from build().
    for (mvkNetTeilstrecke* s : {s1_, s2_, s3_, s4_}) {
      s->zirkRecord->betrieb.massenstrom = normal;
      s->zirkRecord->desinfektion.massenstrom = disinfection;
    }
  }
  // No heat leaves the outer pipes.
  void withoutAmbientLoss() {
    // Call after build(), which makes new pipes. The inner pipes keep their dimensions, so the two
    // runs are still described as lying one in the other.
    for (Rohr* outer : {o1_, o2_}) {
      outer->dimension.innerDiameter = outer->dimension.outerDiameter = 0;
      outer->insulationThickness = 0;
    }
  }
  // Ends each text with a bar, so that one comparison covers the wording and the number of
  // reports; an empty string means that nothing was reported.
  std::string reports() {
    std::string all;
    for (size_t i = 0; i < installation_->getReportList()->getCount(); ++i)
      all += installation_->getReportList()->getAt(i).text + "|";
    return all;
  }
  // Builds the system of the current network. The reference holds only as long as the path keeps
  // that system: a rebuild with inliner circulation off or a calculation that fails removes it.
  InlinerSystem& built() {
    buildInlinerSystems(installation_.get());
    EXPECT_TRUE(path_->inliner);
    return *path_->inliner;
  }

  C1988Config config_;
  // These own the network, apart from the feeding path, which path_ takes over. The raw pointers
  // further down point into them and are set again by each build().
  std::unique_ptr<mvkZirkAnlage> installation_;
  std::vector<std::unique_ptr<mvkNetFliessweg>> paths_;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments_;
  std::vector<std::unique_ptr<Rohr>> pipes_;
  std::unique_ptr<Formstueck> start_, end_;
  std::unique_ptr<Tstueck> tee_;
  Rohr *o1_ = nullptr, *o2_ = nullptr, *i1_ = nullptr, *i2_ = nullptr;
  mvkNetTeilstrecke *s1_ = nullptr, *s2_ = nullptr, *s3_ = nullptr, *s4_ = nullptr;
  mvkNetFliessweg* path_ = nullptr;
};

TEST_F(InlinerSystemTest, BuildsTheRunsFromTheFittingsAndLinksThem) {
  build(4, 4);
  InlinerSystem& system = built();
  // Both runs are listed in the direction of flow: up through s1_ and s2_, then down through s3_
  // and s4_.
  EXPECT_EQ(system.outerSegments, (std::vector<mvkNetTeilstrecke*>{s1_, s2_}));
  EXPECT_EQ(system.innerSegments, (std::vector<mvkNetTeilstrecke*>{s3_, s4_}));
  EXPECT_EQ(system.startFitting, start_.get());
  EXPECT_EQ(system.turningTee, tee_.get());
  EXPECT_EQ(system.endFitting, end_.get());
  EXPECT_EQ(system.path, path_);
  // The parts point back at the system, the two fittings through inlinerSection and the tee
  // through inlinerLink. These pointers have to go when the system goes, as the rebuild below
  // checks.
  EXPECT_EQ(start_->inlinerSection, &system);
  EXPECT_EQ(end_->inlinerSection, &system);
  EXPECT_EQ(tee_->inlinerLink, &system);
  EXPECT_EQ(s3_->zirkRecord->inliner, 1);
  EXPECT_EQ(s4_->zirkRecord->inliner, 1);
  EXPECT_EQ(reports(), "");

  // A rebuild with inliner circulation off leaves no system and no fitting pointing at one.
  config_.inlinerZirkulation = 0;
  buildInlinerSystems(installation_.get());
  EXPECT_FALSE(path_->inliner);
  EXPECT_EQ(start_->inlinerSection, nullptr);
  EXPECT_EQ(tee_->inlinerLink, nullptr);
}

TEST_F(InlinerSystemTest, FaultyRunsAreReportedAndBuildNoSystem) {
  struct Case {
    const char* teeCode;
    const char* endCode;
    double inner;
    const char* message;
  };
  // The list joins title and text and drops the blank after each line break.
  const char* incomplete =
      "Fehler Inliner:\nIm Fließweg Nr. 1 konnte das Inliner-System nicht vollständig erzeugt erzeugt "
      "werden.\nDas deutet auf einen Konstruktionsfehler hin.";
  const Case cases[] = {
      {"T", "IZ", 4, incomplete},  // the end fitting is taken for the turning tee: no end fitting
      {"T", "", 4, incomplete},    // a start fitting alone
      {"IZ", "", 4, incomplete},   // no end fitting
      {"IZ", "IZ", 0,
       "Fehler Inliner:\nIm Fließweg Nr. 1 hat das Inliner-System zu geringe Längen.\nBitte prüfen."},
  };
  for (const Case& c : cases) {
    build(4, c.inner, c.teeCode);
    // Set after build(), which gives the end fitting the code IZ each time.
    std::strcpy(end_->stammdatenCode, c.endCode);
    buildInlinerSystems(installation_.get());
    EXPECT_FALSE(path_->inliner) << c.message;
    EXPECT_EQ(start_->inlinerSection, nullptr);
    // Exactly one report per case: a run that fails must not add follow-up messages. The count
    // relies on the new installation that build() makes.
    ASSERT_EQ(installation_->getReportList()->getCount(), 1u) << c.message;
    const mvkReportUtil::report& report = installation_->getReportList()->getAt(0);
    EXPECT_EQ(report.text, c.message);
    EXPECT_EQ(report.number1, 1);
  }
}

// Without any of the codes the path is ordinary circulation and no error, unlike a start fitting
// alone, which is reported as incomplete.
TEST_F(InlinerSystemTest, PathWithoutInlinerFittingsStaysQuiet) {
  build(4, 4);
  std::strcpy(start_->stammdatenCode, "");
  std::strcpy(end_->stammdatenCode, "");
  std::strcpy(tee_->stammdatenCode, "");
  buildInlinerSystems(installation_.get());
  EXPECT_FALSE(path_->inliner);
  EXPECT_EQ(reports(), "");
}

TEST_F(InlinerSystemTest, PipesAtInlinerTeesGetOrLoseTheFlag) {
  build(4, 4);
  assignInlinerPipes(installation_.get());
  EXPECT_EQ(s3_->zirkRecord->inliner, 1);
  EXPECT_EQ(i1_->zirkRecord->inliner, 1);
  EXPECT_EQ(s4_->zirkRecord->inliner, 0);  // its last component meets no inliner tee

  config_.inlinerZirkulation = 0;
  // A leftover series index: a pipe that loses the flag must also lose its series, so the index
  // goes back to -1.
  i1_->seriesIndex = 3;
  assignInlinerPipes(installation_.get());
  EXPECT_EQ(s3_->zirkRecord->inliner, 0);
  EXPECT_EQ(i1_->zirkRecord->inliner, 0);
  EXPECT_EQ(i1_->seriesIndex, -1);
  buildInlinerSystems(installation_.get());
  EXPECT_FALSE(path_->inliner);
}

TEST_F(InlinerSystemTest, PipesAtInlinerTeesTakeTheConfiguredInlinerSeries) {
  MARVEKVARS vars;
  setMarvekVars(&vars);
  NameRegistry& registry = getPipeSystemRegistry();
  // The registry is shared by the whole process, so its content is saved and put back at the end.
  // Emptied, it gives the configured series the index 0 expected below.
  const NameRegistry savedNames = registry;
  registry.clear();
  pt::CPipeTables tables;
  std::unique_ptr<pt::CPipeSeries> table = makeNetTestCopperTable();
  // The same key as the last part of config_.inlinerPipe, which is how the configured name leads
  // to this table.
  table->seriesKey = "PEXINL";
  table->flexible = true;  // the inliner flag makes the pipe flexible
  const pt::CPipeSeries* inlinerTable = tables.AddSeries(std::move(table));
  setPipeSeriesTable(&tables);
  config_.inlinerPipe = "XX#DIN1988#Inliner PE-X#PEXINL";

  build(4, 4);
  assignInlinerPipes(installation_.get());
  EXPECT_EQ(i1_->seriesIndex, 0);
  EXPECT_EQ(registry.getAt(0), config_.inlinerPipe);
  EXPECT_EQ(i1_->pipeTable, inlinerTable);
  EXPECT_EQ(i2_->seriesIndex, -1);  // its segment meets no inliner tee

  // The tables and variables are locals of this test, so the global pointers to them are withdrawn
  // before they go out of scope.
  setPipeSeriesTable(nullptr);
  registry = savedNames;
  setMarvekVars(nullptr);
}

TEST_F(InlinerSystemTest, GridHasTwoElementsPerMetreAndAtLeastTwo) {
  struct Case {
    double length;
    int elements;
    double elementLength;
  };
  // Twice the length, cut down to a whole number: 10.3 m gives 20.6 and so 20 elements of 0.515 m,
  // where rounding would give 21. 0.4 m gives 0.8 and is lifted to the minimum of 2.
  for (const Case& c : {Case{1.2, 2, 0.6}, Case{0.4, 2, 0.2}, Case{10.3, 20, 0.515}}) {
    NetTestBauteil piece(kTwRohr);
    piece.length = static_cast<float>(c.length);
    std::unique_ptr<mvkNetTeilstrecke> run = makeNetTestSegment({&piece});
    InlinerSystem system;
    system.outerSegments = {run.get()};
    system.setupGrid();
    EXPECT_EQ(system.elements, c.elements) << c.length;
    EXPECT_NEAR(system.elementLength, c.elementLength, 1e-6) << c.length;
    // An element adds two unknowns, one temperature for the rising and one for the returning
    // water.
    EXPECT_EQ(system.rows, 2 * c.elements);
    EXPECT_EQ(system.cols, 2 * c.elements);
  }
}

TEST_F(InlinerSystemTest, LengthDifferenceAboveTenPercentIsHinted) {
  // Around the limit for an outer run of 10 m: 8.9 m is 1.1 m or 11% shorter and hinted, 9.1 m is
  // 0.9 m or 9% shorter and passes.
  for (const auto& [inner, hinted] : {std::pair{8.9, true}, std::pair{9.1, false}}) {
    build(10, inner);
    buildInlinerSystems(installation_.get());
    calculateInlinerSystems(installation_.get(), false);
    EXPECT_EQ(reports(), hinted ? "Hinweis Inliner:\nIm Fließweg Nr. 1 hat das Inliner-System eine "
                                  "Längendifferenz zwischen Haupt- und Hüllrohr von > 10%\nBitte prüfen.|"
                                : "")
        << inner;
  }
}

// The method sets the share of the allowed drop that the way to the top may use. With 60 °C and 5
// K, kDin1988_300 takes 0.98, 60 - 4.9 = 55.1, and kDin1988_3 takes 0.8, 60 - 4 = 56. Disinfection
// uses its own pair: 70 - 9.8 = 60.2.
TEST_F(InlinerSystemTest, RequiredTopTemperatureDependsOnTheMethod) {
  config_.tempHotWater = 333.15;
  config_.dtZirk = 5;
  config_.tempHotWaterTh = 343.15;
  config_.dtZirkTh = 10;
  config_.method = C1988Config::kDin1988_300;
  EXPECT_NEAR(requiredInlinerTopTemperature(false), 55.1, 1e-9);
  EXPECT_NEAR(requiredInlinerTopTemperature(true), 60.2, 1e-9);
  config_.method = C1988Config::kDin1988_3;
  EXPECT_NEAR(requiredInlinerTopTemperature(false), 56.0, 1e-9);
}

// Two elements have three nodes per run, six temperatures in all. The inlet is known and the top
// node is common to both runs, which leaves four unknowns.
TEST_F(InlinerSystemTest, TwoElementsSolveAsFourUnknowns) {
  build(1.2, 1.2);
  InlinerSystem& system = built();
  ASSERT_TRUE(system.solve(false));
  EXPECT_EQ(system.rows, 4);
  EXPECT_EQ(system.cols, 4);
  ASSERT_EQ(system.outerCurve(false).GetSize(), 3);
  ASSERT_EQ(system.innerCurve(false).GetSize(), 3);
  EXPECT_NEAR(system.outerCurve(false).GetX(2), 1.2, 1e-6);
  // A solve fills the curves of the set it was asked for and leaves the other empty.
  EXPECT_EQ(system.outerCurve(true).GetSize(), 0);
}

// With no loss to the surroundings, one temperature throughout satisfies the balances of both
// runs: no difference arises between them that could drive an exchange.
TEST_F(InlinerSystemTest, WithoutAmbientLossEveryNodeKeepsTheInletTemperature) {
  build(6, 6);
  withoutAmbientLoss();
  InlinerSystem& system = built();
  for (bool disinfection : {false, true}) {
    ASSERT_TRUE(system.solve(disinfection));
    const double inlet = (disinfection ? config_.tempHotWaterTh : config_.tempHotWater) - 273.15;
    for (const CLinearInterpolation* curve :
         {&system.outerCurve(disinfection), &system.innerCurve(disinfection)})
      for (int i = 0; i < curve->GetSize(); ++i) EXPECT_NEAR(curve->GetY(i), inlet, 1e-9);
    EXPECT_NEAR(system.results(disinfection).tRuecklauf, inlet, 1e-9);
  }
}

TEST_F(InlinerSystemTest, SolutionHoldsTheDiscreteBalances) {
  build(12, 12);
  InlinerSystem& system = built();
  for (bool disinfection : {false, true}) {
    ASSERT_TRUE(system.solve(disinfection));
    const InlinerSystem::Ergebnis& result = system.results(disinfection);
    double uo = 0, ui = 0;
    system.getHeatTransfer(uo, ui);
    const double cp = waterHeatCapacity(result.tEin + 273.15);
    // Heat transfer of one element divided by the heat capacity flow: the kelvins the water
    // changes per kelvin of difference, outwards for no and between the runs for ni.
    const double no = system.elementLength * uo / (cp * result.massenstrom);
    const double ni = system.elementLength * ui / (cp * result.massenstrom);
    const double ambient = system.ambientTemperature;
    EXPECT_NEAR(ambient, 20, 1e-9);
    const CLinearInterpolation& o = system.outerCurve(disinfection);
    const CLinearInterpolation& in = system.innerCurve(disinfection);
    ASSERT_EQ(o.GetSize(), system.elements + 1);
    double sum = 0;
    for (int j = 0; j < system.elements; ++j) {
      // The balances use the mean of the two end nodes as the temperature of an element, so the
      // check must do the same to agree to 1e-9.
      const double mo = (o.GetY(j) + o.GetY(j + 1)) / 2, mi = (in.GetY(j) + in.GetY(j + 1)) / 2;
      EXPECT_NEAR(o.GetY(j + 1) - o.GetY(j) + no * (mo - ambient) + ni * (mo - mi), 0, 1e-9) << j;
      // The returning water flows from node j + 1 down to node j, so the difference is taken the
      // other way round than for the rising run.
      EXPECT_NEAR(in.GetY(j) - in.GetY(j + 1) + ni * (mi - mo), 0, 1e-9) << j;
      sum += mo - ambient;
    }
    // Adding the balances of all elements cancels the exchange between the runs and the shared top
    // node; what remains is the loss to the surroundings.
    EXPECT_NEAR(result.tEin - result.tRuecklauf, no * sum, 1e-9);
    // The coldest point is the top and not the return, since the water coming down is warmed again
    // by the rising water around it.
    EXPECT_LT(result.tOben, result.tRuecklauf);
    EXPECT_LT(result.tRuecklauf, result.tEin);
    EXPECT_NEAR(in.GetY(system.elements), result.tOben, 1e-12);

    // More water through the system keeps the top warmer.
    const double top = result.tOben;
    // Changing s1_ is enough, as the solve takes its flow from there. Both sets are doubled, so
    // the second round starts with 0.06 for disinfection; the balances hold there too because they
    // use result.massenstrom.
    s1_->zirkRecord->betrieb.massenstrom *= 2;
    s1_->zirkRecord->desinfektion.massenstrom *= 2;
    ASSERT_TRUE(system.solve(disinfection));
    EXPECT_GT(system.results(disinfection).tOben, top);
  }
}

TEST_F(InlinerSystemTest, WriteBackFollowsTheCurvesAlongBothRuns) {
  build(8, 6);  // the shorter returning run is stretched over the system
  InlinerSystem& system = built();
  ASSERT_TRUE(system.solve(false));
  system.applyTemperatures(false);
  CLinearInterpolation& outer = system.outerCurve(false);
  CLinearInterpolation& inner = system.innerCurve(false);
  // Curve positions count from the bottom, with the top at 8 m. The first inner pipe ends 3 m
  // below the tee on a 6 m run; stretched by 8/6 that is 4 m, so its outlet is read at 8 - 4 = 4.
  auto k = [](CLinearInterpolation& curve, double x) { return curve.Interpolate(x, false) + 273.15; };
  const InlinerSystem::Ergebnis& result = system.results(false);
  EXPECT_NEAR(s1_->zirkRecord->betrieb.tEin, result.tEin + 273.15, 1e-9);
  EXPECT_NEAR(o1_->zirkRecord->betrieb.tAus, k(outer, 4), 1e-9);
  EXPECT_NEAR(o2_->zirkRecord->betrieb.tEin, k(outer, 4), 1e-9);
  EXPECT_NEAR(s2_->zirkRecord->betrieb.tAus, result.tOben + 273.15, 1e-9);
  EXPECT_NEAR(tee_->zirkRecord->betrieb.tAus, result.tOben + 273.15, 1e-9);
  // Returning: the inner pipe below the tee starts at the top and the end fitting leaves at the bottom.
  EXPECT_NEAR(s3_->zirkRecord->betrieb.tEin, result.tOben + 273.15, 1e-9);
  EXPECT_NEAR(i1_->zirkRecord->betrieb.tEin, result.tOben + 273.15, 1e-9);
  EXPECT_NEAR(i1_->zirkRecord->betrieb.tAus, k(inner, 4), 1e-9);
  EXPECT_NEAR(i2_->zirkRecord->betrieb.tEin, k(inner, 4), 1e-9);
  EXPECT_NEAR(end_->zirkRecord->betrieb.tAus, result.tRuecklauf + 273.15, 1e-9);
  EXPECT_NEAR(s4_->zirkRecord->betrieb.tAus, result.tRuecklauf + 273.15, 1e-9);
  // The disinfection set is not touched.
  EXPECT_EQ(i1_->zirkRecord->desinfektion.tEin, config_.tempHotWaterTh);
}

TEST_F(InlinerSystemTest, TooColdTopRaisesTheFlowOfThePath) {
  build(20, 20);
  InlinerSystem& system = built();
  ASSERT_TRUE(system.solve(false));
  const double top = system.results(false).tOben;
  const double original = s3_->zirkRecord->betrieb.massenstrom;
  // Ask for a little more than the solved top.
  config_.method = C1988Config::kDin1988_3;
  // Turns the formula of kDin1988_3 round so that the required top is top + 0.3. With a heater at
  // 60 °C and a top of 50 °C the result is 9.7 / 0.8 = 12.125 K, and 60 - 0.8 * 12.125 gives 50.3.
  config_.dtZirk = (config_.tempHotWater - 273.15 - (top + 0.3)) / 0.8;
  calculateInlinerSystems(installation_.get(), false);
  ASSERT_TRUE(path_->inliner);
  const double raised = s3_->zirkRecord->betrieb.massenstrom;
  EXPECT_GT(raised, original);
  // The raised flow must reach both runs, including the feeding segments, or the segments of one
  // loop would carry different amounts of water.
  for (mvkNetTeilstrecke* s : {s1_, s2_, s4_}) EXPECT_DOUBLE_EQ(s->zirkRecord->betrieb.massenstrom, raised);
  EXPECT_GT(system.results(false).tOben, top);
  EXPECT_NEAR(system.results(false).tOben, top + 0.3, 0.05);
  // The records must come from the solution with the raised flow, not from the first one.
  EXPECT_NEAR(i1_->zirkRecord->betrieb.tEin, system.results(false).tOben + 273.15, 1e-9);
  EXPECT_EQ(s3_->zirkRecord->desinfektion.massenstrom, 0.03);
}

// Without heat loss the top already has the inlet temperature, so a trial with more flow cannot
// warm it. The flow must then be exactly the old one, with no trace of the trial, and the system
// stays.
TEST_F(InlinerSystemTest, RaiseIsSkippedWhenTheProbeDoesNotHelp) {
  build(6, 6);
  withoutAmbientLoss();
  buildInlinerSystems(installation_.get());
  config_.dtZirk = -5;  // a top above the heater temperature
  calculateInlinerSystems(installation_.get(), false);
  ASSERT_TRUE(path_->inliner);
  for (mvkNetTeilstrecke* s : {s1_, s2_, s3_, s4_}) EXPECT_EQ(s->zirkRecord->betrieb.massenstrom, 0.02);
}

TEST_F(InlinerSystemTest, BadInputNeverWritesNonFiniteTemperatures) {
  build(6, 6);
  setFlow(0, 0);
  InlinerSystem& system = built();
  calculateInlinerSystems(installation_.get(), false);
  ASSERT_TRUE(path_->inliner);
  // The flow is a divisor in the balances, so zero is replaced by a lower bound of 1e-6.
  EXPECT_NEAR(system.results(false).massenstrom, 1e-6, 1e-18);
  for (mvkNetTeilstrecke* s : {s1_, s2_, s3_, s4_}) {
    EXPECT_TRUE(std::isfinite(s->zirkRecord->betrieb.tEin));
    EXPECT_TRUE(std::isfinite(s->zirkRecord->betrieb.tAus));
  }

  // An inlet that is no number: the system is dropped and the run is ordinary circulation again.
  s1_->zirkRecord->betrieb.tEin = std::nan("");
  // Comes from the successful calculation above. The failing one must stop before it writes, so
  // this value has to survive unchanged.
  const double before = s3_->zirkRecord->betrieb.tEin;
  calculateInlinerSystems(installation_.get(), false);
  EXPECT_FALSE(path_->inliner);
  EXPECT_EQ(s3_->zirkRecord->inliner, 0);
  EXPECT_EQ(start_->inlinerSection, nullptr);
  EXPECT_EQ(tee_->inlinerLink, nullptr);
  EXPECT_EQ(s3_->zirkRecord->betrieb.tEin, before);
}

// With ZirkModusDesinfektion the pass leaves the disinfection curves empty and s1_ unmarked. With
// ZirkModusBeide it solves and writes back both sets and marks the segments of both runs as done
// through workFlag.
TEST_F(InlinerSystemTest, TemperaturePassRecomputesTheSectionsOfTheMode) {
  build(6, 6);
  InlinerSystem& system = built();
  ZirkModus = ZirkModusDesinfektion;
  recomputeInlinerSections(*installation_);
  EXPECT_EQ(system.outerCurve(true).GetSize(), 0);
  EXPECT_EQ(s1_->workFlag, 0);

  ZirkModus = ZirkModusBeide;
  recomputeInlinerSections(*installation_);
  EXPECT_EQ(system.outerCurve(false).GetSize(), system.elements + 1);
  EXPECT_EQ(system.outerCurve(true).GetSize(), system.elements + 1);
  for (mvkNetTeilstrecke* s : {s1_, s2_, s3_, s4_}) EXPECT_EQ(s->workFlag, 1);
  EXPECT_NEAR(s4_->zirkRecord->desinfektion.tAus, system.results(true).tRuecklauf + 273.15, 1e-9);
}

}  // namespace

TEST_F(InlinerSystemTest, CirculationTemperaturePassTakesTheReturnFromTheSystem) {
  build(6, 6);
  InlinerSystem& system = built();
  // The build flags the segments but the components are flagged here by hand; assignInlinerPipes
  // would not do, since it takes the flag from s4_, which meets no inliner tee.
  for (mvkNetTeilstrecke* s : {s3_, s4_})
    for (mvkNetBauteil* c : s->getBauteile()) c->zirkRecord->inliner = 1;
  computeCirculationTemperatures(*installation_);
  // One pass serves both sets because the fixture sets ZirkModusBeide. The return temperature in
  // s4_ must be the one the system solved, not one from the ordinary pipe calculation.
  for (bool disinfection : {false, true}) {
    const InlinerSystem::Ergebnis& result = system.results(disinfection);
    const ZirkWerte& bottom = disinfection ? s4_->zirkRecord->desinfektion : s4_->zirkRecord->betrieb;
    EXPECT_NEAR(result.tEin + 273.15, disinfection ? config_.tempHotWaterTh : config_.tempHotWater, 1e-9);
    EXPECT_NEAR(bottom.tAus, result.tRuecklauf + 273.15, 1e-9) << disinfection;
    EXPECT_LT(result.tRuecklauf, result.tEin);
  }
}
