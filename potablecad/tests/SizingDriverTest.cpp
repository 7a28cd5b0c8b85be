#include "CalcDriver.h"
#include "EntityUtil.h"
#include "MarvekVars.h"
#include "ModuleProgress.h"
#include "PeakFlow.h"
#include "PipeTableObjects.h"
#include "ReportUtil.h"
#include "SizingBuildingNet.h"
#include "SizingTestSupport.h"
#include "ZetaTabellen.h"
#include "ZirkAnlage.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace {

class SizingDriver : public SizingNet {
 protected:
  void SetUp() override {
    SizingNet::SetUp();
    vars_ = std::make_unique<MARVEKVARS>();
    setMarvekVars(vars_.get());
  }
  void TearDown() override {
    setMarvekVars(nullptr);
    vars_.reset();
    SizingNet::TearDown();
  }
  // A house connection, one pipe of the length and a tap needing 1 bar: one segment, one flow path.
  mvkNetFliessweg* singleRun(float supplyPressure, double flow, float length = 10) {
    mvkNetTeilstrecke* s = segment({start(supplyPressure), pipe(length), end(100000)}, flow);
    return path({s});
  }
  double remainder(mvkNetFliessweg* p) {
    p->calculate(true);
    return p->calcRecord.getRemainingPressure();
  }
  // The remainder of the path with its last segment one enabled size smaller.
  double remainderOneSizeSmaller(mvkNetFliessweg* p, mvkNetTeilstrecke* s) {
    const int now = s->dimension.dn;
    int smaller = -1;
    for (int size = 0; s->getNextPipeSize(size) && size < now;) smaller = size;
    s->setPipeSize(smaller, false);
    const double r = remainder(p);
    s->setPipeSize(now, false);
    return r;
  }

  const mvkReportUtil& list() const { return *network->currentAnlage->getReportList(); }

  std::unique_ptr<MARVEKVARS> vars_;
};

TEST(SizingVelocity, OnlyAVelocityAboveTheLimitWithItsMarginRaises) {
  EXPECT_FALSE(segmentExceedsVelocity(2.0 * 1.001, 2.0));
  EXPECT_TRUE(segmentExceedsVelocity(std::nextafter(2.0 * 1.001, 3.0), 2.0));
  EXPECT_FALSE(segmentExceedsVelocity(1.9, 2.0));
}

TEST_F(SizingDriver, VelocityPassRaisesUntilWithinTheLimitOrAtTheLargestSize) {
  struct Case {
    double flow;  // m³/s
    float limit;  // m/s
    int16_t minSize;
    int expected;
  } cases[] = {
      {0.0005, 2.0f, 0, 20},   // DN 10 6.4 m/s, DN 12 3.8 m/s, DN 20 1.6 m/s
      {0.0005, 0.5f, 0, 25},   // still 1.0 m/s at the largest size
      {0.0001, 2.0f, 0, 10},   // 1.3 m/s at the first size
      {0.0001, 2.0f, 20, 20},  // the tap asks for DN 20
  };
  for (const Case& c : cases) {
    freshNetwork();
    NetTestBauteil* tap = end(100000);
    tap->minSize = c.minSize;
    mvkNetTeilstrecke* s = segment({start(500000), pipe(3), tap}, c.flow, nullptr, c.limit);
    path({s});
    startSizes();
    network->sizeByVelocity(nullptr);
    EXPECT_EQ(s->dimension.dn, c.expected) << c.flow << " " << c.limit;
  }
}

TEST_F(SizingDriver, VelocityPassSizesTheSegmentsAndWalksThePathsOfEveryLevelUpToTheHighest) {
  // Each run is one segment and its flow path at a level; the pass goes up to the network's highest.
  struct Case {
    uint16_t level;
    int expected;  // DN 10 is the start size; 0.5 l/s within 2 m/s takes DN 20
  } cases[] = {{2, 20}, {0, 20}, {3, 10}, {1, 20}};
  freshNetwork();
  network->maxSubNetLevel = 2;
  std::vector<mvkNetFliessweg*> runs;
  for (const Case& c : cases) {
    mvkNetTeilstrecke* s = segment({start(500000), pipe(3), end(100000)}, 0.0005, nullptr, 2.0f);
    s->subNetLevel = c.level;
    runs.push_back(path({s}));
  }
  startSizes();
  network->sizeByVelocity(nullptr);
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i]->teilstrecken.front()->dimension.dn, cases[i].expected) << cases[i].level;
    // A path walked takes its segment's friction loss into its record.
    EXPECT_EQ(runs[i]->calcRecord.frictionLoss > 0, cases[i].level <= 2) << cases[i].level;
  }
}

TEST_F(SizingDriver, PressurePassTakesTheSmallestSizeThatKeepsTheMinimumFlowPressure) {
  // 0.5 l/s over 10 m: DN 12 loses 1.09 bar, DN 20 0.13 bar, DN 25 0.04 bar.
  struct Case {
    float supply;
    int expected;
  } cases[] = {{220000, 12}, {120000, 20}, {110000, 25}};
  for (const Case& c : cases) {
    freshNetwork();
    mvkNetFliessweg* p = singleRun(c.supply, 0.0005);
    startSizes();
    network->sizeByPressure(nullptr);
    mvkNetTeilstrecke* s = p->teilstrecken.front();
    EXPECT_EQ(s->dimension.dn, c.expected) << c.supply;
    EXPECT_GE(remainder(p), 0) << c.supply;
    if (c.expected != 10) {
      EXPECT_LT(remainderOneSizeSmaller(p, s), 0) << c.supply;
    }
    EXPECT_FALSE(p->calcRecord.sized);
    EXPECT_FALSE(s->sized);
  }
}

TEST_F(SizingDriver, EveryBranchKeepsItsPressureAndSizesFallDownstream) {
  NetTestBauteil* house = start(300000);
  mvkNetTeilstrecke* trunk = segment({house, pipe(12)}, 0.0009);
  mvkNetTeilstrecke* near = segment({pipe(4), end(100000, 3)}, 0.0004, trunk);
  mvkNetTeilstrecke* far = segment({pipe(15), end(100000, 9)}, 0.0005, trunk);
  mvkNetFliessweg* first = path({trunk, near});
  mvkNetFliessweg* second = path({trunk, far});
  startSizes();
  network->sizeByPressure(nullptr);
  EXPECT_GE(remainder(first), 0);
  EXPECT_GE(remainder(second), 0);
  EXPECT_GE(trunk->dimension.dn, near->dimension.dn);
  EXPECT_GE(trunk->dimension.dn, far->dimension.dn);
}

// A fitting whose loss goes with the size of the component `links` connections along its chain (as a
// reducer's does with its neighbour's size; further along through passages).
class SizingNeighbourFitting : public NetTestBauteil {
 public:
  explicit SizingNeighbourFitting(int links = 1) : NetTestBauteil(kTwFormstueck), links_(links) {
    medium = kTwKalt;
    addConnection();
  }
  int checkDesign() override {
    const int answer = NetTestBauteil::checkDesign();
    const mvkNetBauteil* read = getNeighbour(0);
    // A passage goes on at its second connection.
    for (int link = 1; read && link < links_; ++link) read = read->getNeighbour(1);
    calcRecord->constantLoss = read ? 1000.0f * static_cast<float>(read->dimension.dn) : 0.0f;
    return answer;
  }

 private:
  int links_;
};

TEST_F(SizingDriver, ASizedSegmentFollowsTheSizesItsNeighbourTriesInTheSearch) {
  // The far path is sized first (the trunk with it); the near path's search then tries sizes on the
  // near pipe, whose size the trunk's fitting reads, directly or through passages that each belong to
  // a segment of their own off the paths (so that only the fitting brings the trunk within reach).
  for (int links : {1, 2, 3}) {
    freshNetwork();
    SizingNeighbourFitting* fitting = keep(std::make_unique<SizingNeighbourFitting>(links));
    mvkNetBauteil* last = fitting;
    for (int link = 1; link < links; ++link) {
      NetTestBauteil* passage = part(kTwFormstueck);
      passage->addConnection();
      passage->addConnection();
      NetTestParts::link(last, last == fitting ? 0 : 1, passage, 0);
      segment({passage}, 0);
      last = passage;
    }
    SizingTestPipe* nearPipe = pipe(10);
    nearPipe->addConnection();
    NetTestParts::link(last, last == fitting ? 0 : 1, nearPipe, 0);
    mvkNetTeilstrecke* trunk = segment({start(300000), pipe(5), fitting}, 0.0009);
    mvkNetTeilstrecke* near = segment({nearPipe, end(100000, 3)}, 0.0004, trunk);
    mvkNetTeilstrecke* far = segment({pipe(40), end(100000, 9)}, 0.0005, trunk);
    path({trunk, near});
    path({trunk, far});
    startSizes();
    network->sizeByPressure(nullptr);
    ASSERT_GT(near->dimension.dn, 0) << links;
    EXPECT_EQ(trunk->calcRecord.constantLoss, 1000.0f * static_cast<float>(near->dimension.dn)) << links;
  }
}

TEST_F(SizingDriver, APathWithoutUsablePressureIsChosenFirstAndReported) {
  mvkNetFliessweg* ample = singleRun(400000, 0.0002);
  // 20 m up needs 2 bar alone.
  mvkNetTeilstrecke* high = segment({start(250000), pipe(10), end(100000, 20)}, 0.0002);
  mvkNetFliessweg* starved = path({high});
  startSizes();
  mvkNetFliessweg* chosen = nullptr;
  double gradient = std::numeric_limits<double>::max();
  network->selectNextFliessweg(chosen, gradient);
  EXPECT_EQ(chosen, starved);
  EXPECT_EQ(gradient, 0.0);
  EXPECT_EQ(countContaining("Fließweg Nr. 2 : Es ist kein Druck für die Dimensionierung der Rohre verfügbar"),
            1u);
  EXPECT_EQ(countContaining("Fließweg Nr. 1 "), 0u);

  network->sizeByPressure(nullptr);  // ends although no size helps
  EXPECT_EQ(high->dimension.dn, 25);
  EXPECT_LT(remainder(starved), 0);
  EXPECT_GE(remainder(ample), 0);
}

TEST_F(SizingDriver, UpstreamLimitComesFromTheFirstSizedOrFixedParent) {
  mvkNetTeilstrecke* top = segment({pipe(1)}, 0.001);
  mvkNetTeilstrecke* middle = segment({pipe(1)}, 0.001, top);
  mvkNetTeilstrecke* low = segment({pipe(1)}, 0.001, middle);
  EXPECT_EQ(getUpstreamSizeLimit(low), -1);
  top->dimension.dn = 25;
  top->dimension.fixed = true;
  EXPECT_EQ(getUpstreamSizeLimit(low), 25);
  getC1988Config().dimFalling = 0;
  EXPECT_EQ(getUpstreamSizeLimit(low), -1);
  middle->sized = true;
  middle->dimension.dn = 20;
  EXPECT_EQ(getUpstreamSizeLimit(low), 20);
}

TEST_F(SizingDriver, RepairRaisesSmallerSegmentsUntilTheDeficitIsGone) {
  NetTestBauteil* house = start(125000);
  mvkNetTeilstrecke* trunk = segment({house, pipe(1)}, 0.0005);
  mvkNetTeilstrecke* branch = segment({pipe(10), end(100000)}, 0.0005, trunk);
  mvkNetFliessweg* p = path({trunk, branch});
  trunk->setPipeSize(25, false);
  branch->setPipeSize(10, false);
  p->calculate(true);
  ASSERT_LT(p->calcRecord.getRemainingPressure(), 0);
  EXPECT_TRUE(network->repairPressureDeficits());
  EXPECT_EQ(branch->dimension.dn, 20);
  EXPECT_GE(remainder(p), 0);
  EXPECT_FALSE(network->repairPressureDeficits());
}

TEST_F(SizingDriver, RepairEndsWhenASegmentAnswersWithoutGrowing) {
  mvkNetTeilstrecke* trunk = segment({start(101000), pipe(1)}, 0.0005);
  NetTestBauteil* stuck = part(kTwRohr);  // answers every raise without a new size
  stuck->table = table_.get();
  stuck->length = 10;
  mvkNetTeilstrecke* branch = segment({stuck, end(100000)}, 0.0005, trunk);
  mvkNetFliessweg* p = path({trunk, branch});
  trunk->setPipeSize(25, false);
  branch->setPipeSize(10, false);
  branch->calcRecord.frictionLoss = 0;
  stuck->calcRecord->constantLoss = 5000;
  p->calculate(true);
  ASSERT_LT(p->calcRecord.getRemainingPressure(), 0);
  EXPECT_TRUE(network->repairPressureDeficits());
  EXPECT_EQ(branch->dimension.dn, 10);
  EXPECT_FALSE(raiseLastSizeStep(nullptr));
}

TEST_F(SizingDriver, BisectionEndsAtAnExactZeroOrWithinItsTolerance) {
  mvkNetFliessweg* p = path({segment({start(0), pipe(10), end(0)}, 0.0005)});
  startSizes();
  // The remainder is 0 exactly where the loss of DN 20 meets the supply.
  mvkNetTeilstrecke* s = p->teilstrecken.front();
  s->setPipeSize(20, false);
  s->calculate();
  p->startBauteil->calcRecord->supplyPressure = s->calcRecord.frictionLoss;
  s->setPipeSize(10, false);
  // Between 100 and 2000 Pa/m the middle (1050) picks DN 20; carrying on would end at DN 25.
  bisectGradient(p, 100, 2000, 1.0, -1.0);
  EXPECT_EQ(s->dimension.dn, 20);
  EXPECT_EQ(remainder(p), 0.0);

  p->startBauteil->calcRecord->supplyPressure = 0;  // never enough: ends at the negative end
  bisectGradient(p, 1.0, 1e9, 1.0, -1.0);
  EXPECT_LT(remainder(p), 0);
}

TEST_F(SizingDriver, StateThreeIsNotSizedAgainButTheDataVersionIsStored) {
  mvkNetFliessweg* p = singleRun(300000, 0.0005);
  mvkNetTeilstrecke* s = p->teilstrecken.front();
  s->setPipeSize(25, false);
  getC1988Config().calcLevel = C1988Config::kSized;
  network->runCalculation();
  EXPECT_EQ(s->dimension.dn, 25);
  EXPECT_EQ(getC1988Config().calcLevel, C1988Config::kSized);
  double version = 0;
  EXPECT_TRUE(vars_->getDouble("VERSION_1988", &version, kVarsDrawingFirst));
  EXPECT_EQ(version, 11.0);
}

TEST_F(SizingDriver, ARunSizesChecksAndStoresWithTheVariantLastCalculated) {
  struct Case {
    int compare;
    int manufacturer;
    int mode;
  } cases[] = {
      {0, 0, CZetaTabellen::kNoTables}, {0, 1, CZetaTabellen::kVariantA}, {1, 0, CZetaTabellen::kVariantA}};
  for (const Case& c : cases) {
    freshNetwork();
    singleRun(300000, 0.0005);
    C1988Config& config = getC1988Config();
    config.compareZeta = c.compare;
    config.manufacturerZeta = c.manufacturer;
    config.calcLevel = C1988Config::kCaptured;
    network->runCalculation();
    EXPECT_EQ(config.calcLevel, C1988Config::kSized) << c.compare;
    EXPECT_EQ(network->sizingStatus, 2);
    EXPECT_EQ(CZetaTabellen::GetInstance().mode(), c.mode) << c.compare << c.manufacturer;
    int mark = -1;
    EXPECT_TRUE(vars_->getInt("MARKIEREN_1988", &mark, kVarsConfig));
    EXPECT_EQ(mark, 0);
    EXPECT_EQ(network->summen.fliesswegCount, 1);
    // The supply collector's record holds its segments' length (made with the run's totals).
    mvkNetFliessweg& collector = *network->getSupplyList().head->path;
    float length = 0;
    for (const mvkNetTeilstrecke* s : collector.teilstrecken) length += s->getLength();
    EXPECT_GT(length, 0.0f);
    EXPECT_EQ(collector.length, length) << c.compare;
  }
}

// What a run shows through the module's progress: "show", "hide", each percentage and each text.
class SizingProgressRecorder : public ModuleProgress {
 public:
  explicit SizingProgressRecorder(std::vector<std::string>& steps) : steps_(steps) {}
  void setText(const std::string& text) override { steps_.push_back("text " + text); }
  void setPercent(int percent) override { steps_.push_back(std::to_string(percent)); }
  void show() override { steps_.push_back("show"); }
  void hide() override { steps_.push_back("hide"); }
  void showDrawing() override { steps_.push_back("drawing"); }
  ZirkSimulationProgress* simulation() override { return nullptr; }

 private:
  std::vector<std::string>& steps_;
};

TEST_F(SizingDriver, ARunShowsItsProgressThroughTheModulesProgress) {
  singleRun(300000, 0.0005);
  getC1988Config().calcLevel = C1988Config::kCaptured;
  std::vector<std::string> steps;
  setModuleProgress(std::make_unique<SizingProgressRecorder>(steps));
  network->runCalculation();
  setModuleProgress(nullptr);
  ASSERT_GE(steps.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 2),
            (std::vector<std::string>{"show", "0"}));
  EXPECT_EQ(std::vector<std::string>(steps.end() - 3, steps.end()),
            (std::vector<std::string>{"show", "100", "hide"}));
  EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [](const std::string& step) {
    return step.rfind("text ", 0) == 0 && step.size() > 5;
  }));
}

// A circulation installation with errors becomes the current installation after the circulation
// calculation; the statistics still go to the installation that was sized, which lists the
// circulation's summary once, and the circulation keeps its own summary.
TEST_F(SizingDriver, TheStatisticsStayWithTheSizedInstallation) {
  singleRun(300000, 0.0005);
  mvkNetAnlage* sized = network->currentAnlage;
  network->zirkAnlagen.push_back(std::make_unique<mvkZirkAnlage>());
  mvkZirkAnlage* circulation = network->zirkAnlagen.back().get();
  getC1988Config().calcLevel = C1988Config::kCaptured;
  network->runCalculation();
  ASSERT_TRUE(circulation->getReportList()->hasErrors()) << "an installation without flow paths";
  EXPECT_EQ(network->currentAnlage, circulation);
  const std::vector<std::string>& summary = *circulation->getTextList();
  ASSERT_FALSE(summary.empty());
  EXPECT_EQ(summary.front(), "Zirkulationsanlage Nr. 1");
  const std::vector<std::string>& statistics = *sized->getTextList();
  ASSERT_FALSE(statistics.empty());
  EXPECT_EQ(statistics.front(), "Das Trinkwasserrohrnetz enthält:");
  EXPECT_EQ(std::count(statistics.begin(), statistics.end(), summary.front()), 1);
  network->zirkAnlagen.clear();
  network->currentAnlage = sized;
}

// A sub-network fed by several riser outlets counts its lengths and water volumes that many times; a
// multiplicity of 0 or 1 counts once.
TEST_F(SizingDriver, NetworkTotalsCountASegmentByItsLinkMultiplicity) {
  for (const uint16_t multiplicity : {0, 1, 2, 3}) {
    freshNetwork();
    mvkNetTeilstrecke* riser = segment({start(300000), pipe(10)}, 0.0004);
    SizingTestPipe* first = pipe(4);
    first->walkMarker = multiplicity;
    mvkNetTeilstrecke* apartment = segment({first, end(100000)}, 0.0002, riser);
    riser->dimension.innerDiameter = 0.02;
    apartment->dimension.innerDiameter = 0.01;
    network->summen.Reset();
    network->fillNetworkTotals();
    const double times = multiplicity > 1 ? multiplicity : 1;
    const double volume = M_PI / 4 * (0.02 * 0.02 * 10 + 0.01 * 0.01 * 4 * times);
    const NetzSummen& totals = network->summen;
    EXPECT_FLOAT_EQ(totals.totalLength, static_cast<float>(10 + 4 * times)) << multiplicity;
    EXPECT_FLOAT_EQ(totals.coldLength, totals.totalLength) << multiplicity;
    EXPECT_NEAR(totals.totalVolume, volume, volume * 1e-6) << multiplicity;
    EXPECT_NEAR(totals.coldVolume, volume, volume * 1e-6) << multiplicity;
    EXPECT_EQ(totals.segmentCount, 2) << multiplicity;
  }
}

TEST_F(SizingDriver, TheWorstColdPathIsMarkedWhenMarkingIsOn) {
  const std::string handle = objectIdToHandle(line("TW_K", {0, 0, 0}, {4, 0, 0}));
  NetTestBauteil* drawn = keep(std::make_unique<NetTestBauteil>(kTwRohr, handle));
  mvkNetFliessweg* p = path({segment({start(300000), drawn, end(100000)}, 0)});
  int colour = 3;
  double weight = 0.7;
  EXPECT_FALSE(markFlowPathInDrawing(nullptr, "REPORT_TW", colour, weight));
  EXPECT_FALSE(markFlowPathInDrawing(p, "", colour, weight));

  network->summen.worstCold = p;
  network->markCriticalFliesswege();  // "MARKIEREN_1988" missing: defined as 0, nothing drawn
  EXPECT_TRUE(mvkLayerUtil::getLayerId("REPORT_TW", 7).isNull());
  vars_->putInt("MARKIEREN_1988", 1, kVarsDrawing);
  network->markCriticalFliesswege();
  std::vector<cad::ObjectId> marks;
  cad::ObjectPointer<cad::BlockTableRecord> ms(db.modelSpaceId(), cad::OpenMode::kForRead);
  for (cad::ObjectId id : ms->entityIds()) {
    cad::ObjectPointer<cad::Line> mark(id, cad::OpenMode::kForRead);
    if (mark && mark->layer() == "REPORT_TW") {
      EXPECT_EQ(mark->colorIndex(), 3);
      EXPECT_EQ(mark->endPoint(), cad::Point3d(4, 0, 0));
      marks.push_back(id);
    }
  }
  EXPECT_EQ(marks.size(), 1u);
}

TEST_F(SizingDriver, InlinerPassagesGiveTheirSegmentsTheInlinerPipe) {
  pt::CPipeTables tables;
  tables.AddSeries(makeNetTestCopperTable());  // no "PE-X Rohr": the first table's first size
  pt::CPipeTables* saved = getPipeSeriesTable();
  setPipeSeriesTable(&tables);
  C1988Config& config = getC1988Config();
  config.inlinerZirkulation = 1;
  NetTestBauteil* in = part(kTwFormstueck);
  std::strcpy(in->stammdatenCode, "iz");  // any case
  NetTestBauteil* out = part(kTwFormstueck);
  std::strcpy(out->stammdatenCode, "IZ");
  SizingTestPipe* inside = pipe(2);
  mvkNetTeilstrecke* before = segment({start(300000), pipe(2)}, 0.0002);
  mvkNetTeilstrecke* first = segment({in, inside}, 0.0002, before);
  mvkNetTeilstrecke* last = segment({pipe(2), out}, 0.0002, first);
  mvkNetTeilstrecke* after = segment({pipe(2), end(100000)}, 0.0002, last);
  path({before, first, last, after});
  config.calcLevel = C1988Config::kCaptured;
  network->sizeNetwork(nullptr, true);
  setPipeSeriesTable(saved);
  for (mvkNetTeilstrecke* s : {first, last}) {
    ASSERT_NE(s->dimension.getInner(), nullptr) << s->number;
    EXPECT_EQ(s->dimension.getInner()->dn, 10);
    EXPECT_DOUBLE_EQ(s->dimension.getInner()->innerDiameter, 0.010);
  }
  ASSERT_NE(inside->dimension.getInner(), nullptr);
  EXPECT_EQ(before->dimension.getInner(), nullptr);
  EXPECT_EQ(after->dimension.getInner(), nullptr);
}

TEST_F(SizingDriver, BadNetworksEndTheRunWithItsMessages) {
  enum Fault { kNoSupply, kNoTable, kNoFlow, kNegativeFlow, kNoEnds };
  for (Fault fault : {kNoSupply, kNoTable, kNoFlow, kNegativeFlow, kNoEnds}) {
    freshNetwork();
    SizingTestPipe* run = pipe(10);
    if (fault == kNoTable) run->table = nullptr;
    const double flow = fault == kNoFlow ? 0 : fault == kNegativeFlow ? -0.0005 : 0.0005;
    mvkNetTeilstrecke* s = segment({start(fault == kNoSupply ? 0 : 300000), run, end(100000)}, flow);
    if (fault != kNoEnds) path({s});
    startSizes();
    network->sizeByVelocity(nullptr);
    network->sizeByPressure(nullptr);
    network->checkSupplyPressure();
    EXPECT_EQ(list().hasErrors(), fault == kNoSupply || fault == kNoTable) << fault;
    if (fault == kNoSupply) {
      EXPECT_EQ(countContaining("Es ist kein Druck für die Dimensionierung der Rohre verfügbar"), 1u);
      EXPECT_EQ(countContaining("Versorgungsdruck 0 mbar reicht nicht aus."), 1u);
    }
    if (fault == kNoTable) {
      EXPECT_EQ(countContaining("Geforderte Nennweite nicht vorhanden."), 1u);
    }
  }
}

TEST_F(SizingDriver, MaterialPassRaisesTheSizedStateOnly) {
  for (int state : {C1988Config::kCaptured, C1988Config::kSized}) {
    getC1988Config().calcLevel = state;
    runMaterialPass();
    EXPECT_EQ(getC1988Config().calcLevel, state == C1988Config::kSized ? C1988Config::kMaterials : state);
  }
}

}  // namespace

namespace {

struct SizingChoiceResult {
  std::vector<int32_t> order;
  std::vector<int32_t> sizes;
  std::vector<std::string> messages;
  // Flow paths with an open end whose record and length differ from what a walk now gives.
  std::vector<int32_t> staleRecords;
};

// A flow path's sums and length, bit for bit.
std::vector<uint32_t> sizingChoicePathBits(const mvkNetFliessweg& path) {
  const BerechnungsWerte& r = path.calcRecord;
  std::vector<uint32_t> bits{r.mediumFlags};
  for (float value : {path.length, r.height, r.constantLoss, r.additionalLoss, r.singleLoss, r.frictionLoss,
                      r.supplyPressure, r.minFlowPressure, r.pressureGain})
    bits.push_back(std::bit_cast<uint32_t>(value));
  return bits;
}

// A tee whose constant loss follows its size (as a meter's does), with a check that keeps to itself.
class SizingSizedLossTee : public NetTestBauteil {
 public:
  SizingSizedLossTee() : NetTestBauteil(kTwTstueck) { medium = kTwKalt; }
  bool designCheckStaysLocal() const override { return true; }
  int checkDesign() override {
    calcRecord->constantLoss = 100000.0f / static_cast<float>(std::max(dimension.dn, 10));
    return 0;
  }
};

// Sizes a generated building by pressure with the kept or the plain choice of the next flow path. With
// sized losses the first riser's tees lose pressure by their size, and the flows come from the taps.
SizingChoiceResult sizingChoiceRun(bool plain, float supplyPressure, bool sizedLosses = false) {
  SizingBuildingNet building(3, 4);
  mvkNetContainer& network = *building.network;
  network.firstFliessweg()->teilstrecken.front()->bauteile.front()->calcRecord->supplyPressure =
      supplyPressure;
  // The first riser's segments follow the root, nine a floor.
  const std::vector<mvkNetTeilstrecke*>& segments = network.firstFliessweg()->teilstrecken;
  std::vector<std::unique_ptr<SizingSizedLossTee>> tees;
  for (size_t i = 1; sizedLosses && i <= 9 * 4; ++i)
    if (segments[i]->children.size() > 1) {
      tees.push_back(std::make_unique<SizingSizedLossTee>());
      tees.back()->owningSegment = segments[i];
      segments[i]->bauteile.front() = tees.back().get();
    }
  // The taps' check gives them their flows.
  if (sizedLosses) network.calculateAll();
  collectSegmentFlowParts(network);
  calculatePeakFlows(network);
  for (mvkNetTeilstrecke* segment : network.firstFliessweg()->teilstrecken) {
    segment->resetPipeSize();
    segment->selectPipeSize();
  }
  std::vector<mvkNetFliessweg*> chosen;
  network.sizeByPressure(nullptr, plain, &chosen);
  SizingChoiceResult result;
  for (const mvkNetFliessweg* path : chosen) result.order.push_back(path->number);
  for (const mvkNetTeilstrecke* segment : network.firstFliessweg()->teilstrecken)
    result.sizes.push_back(segment->dimension.dn);
  const mvkReportUtil& list = *network.currentAnlage->getReportList();
  for (size_t i = 0; i < list.getCount(); ++i) result.messages.push_back(list.getAt(i).text);
  for (mvkNetFliessweg* path : network.currentAnlage->fliesswege) {
    if (!path->hasOpenEnd()) continue;
    const std::vector<uint32_t> left = sizingChoicePathBits(*path);
    path->calculate(false);
    if (sizingChoicePathBits(*path) != left) result.staleRecords.push_back(path->number);
  }
  return result;
}

TEST(SizingChoice, KeptGradientsChooseAsThePlainChoiceDoes) {
  // Ample pressure, and so little that the upper floors have none.
  for (float supply : {270000.0f, 150000.0f}) {
    const SizingChoiceResult plain = sizingChoiceRun(true, supply);
    const SizingChoiceResult kept = sizingChoiceRun(false, supply);
    EXPECT_EQ(plain.order.size(), 48u);
    EXPECT_EQ(kept.order, plain.order) << supply;
    EXPECT_EQ(kept.sizes, plain.sizes) << supply;
    EXPECT_EQ(kept.messages, plain.messages) << supply;
    EXPECT_EQ(plain.messages.empty(), supply > 200000) << supply;
  }
}

// With the sizing method of the driver's tests, so that the flows size the pipes.
class SizingChoiceSized : public SizingDriver {};

TEST_F(SizingChoiceSized, KeptGradientsFollowLossesThatChangeWithTheSizes) {
  // Ample pressure, and so little that the largest size does not help everywhere.
  for (float supply : {270000.0f, 200000.0f}) {
    const SizingChoiceResult plain = sizingChoiceRun(true, supply, true);
    const SizingChoiceResult kept = sizingChoiceRun(false, supply, true);
    EXPECT_EQ(kept.order, plain.order) << supply;
    EXPECT_EQ(kept.sizes, plain.sizes) << supply;
    EXPECT_EQ(kept.messages, plain.messages) << supply;
    // The first riser was sized up, so its losses changed during the choice.
    EXPECT_GT(plain.sizes[1], 10) << supply;
  }
}

TEST_F(SizingChoiceSized, PathRecordsLeftAreThoseOfAWalk) {
  // Supplies at which segments of paths sized before are sized anew during the choice, and at the end
  // no size is raised.
  for (float supply : {275000.0f, 215000.0f})
    for (bool plain : {true, false})
      EXPECT_EQ(sizingChoiceRun(plain, supply, true).staleRecords, std::vector<int32_t>{})
          << supply << (plain ? " plain" : " kept");
}

// A tee that writes outside its segment: an extra loss of another segment, by its own size (as a tee
// gives its neighbours extra loss coefficients).
class SizingOpenTee : public NetTestBauteil {
 public:
  explicit SizingOpenTee(mvkNetTeilstrecke* other) : NetTestBauteil(kTwTstueck), other_(other) {
    medium = kTwKalt;
  }
  int checkDesign() override {
    other_->additionalLoss = static_cast<float>(dimension.dn);
    return 0;
  }

 private:
  mvkNetTeilstrecke* other_;
};

// The 3 x 4 building with its flows and sizes selected, ready for the velocity pass; with openTee the
// first riser's tee writes outside its segment (it sits on segment 10 and sets segment 1's loss).
struct SizingOpenTeeNet {
  explicit SizingOpenTeeNet(bool openTee) {
    mvkNetContainer& net = *building.network;
    const std::vector<mvkNetTeilstrecke*>& segments = net.firstFliessweg()->teilstrecken;
    if (openTee) {
      tee.owningSegment = segments[10];
      segments[10]->bauteile.front() = &tee;
    }
    // The taps' check gives them their flows.
    net.calculateAll();
    collectSegmentFlowParts(net);
    calculatePeakFlows(net);
    for (mvkNetTeilstrecke* segment : segments) {
      segment->resetPipeSize();
      segment->selectPipeSize();
    }
  }
  SizingBuildingNet building{3, 4};
  SizingOpenTee tee{building.network->firstFliessweg()->teilstrecken[1]};
};

TEST_F(SizingChoiceSized, VelocityPassLeavesEachPathTheRecordOfItsWalk) {
  // Where every segment's calculation repeats the paths take their sums; the open tee, sized after the
  // first riser segment, changes that segment's loss: the walks calculate it again.
  for (bool openTee : {false, true}) {
    SizingOpenTeeNet ready(openTee);
    mvkNetContainer& net = *ready.building.network;
    const std::vector<mvkNetTeilstrecke*>& segments = net.firstFliessweg()->teilstrecken;
    mvkNetFliessweg::RunScope scope;
    mvkNetTeilstrecke::MinSizeScope minSizes;
    net.sizeByVelocity(nullptr);
    EXPECT_GT(segments[10]->dimension.dn, 10) << openTee;
    for (mvkNetFliessweg* path : net.currentAnlage->fliesswege) {
      const std::vector<uint32_t> left = sizingChoicePathBits(*path);
      path->calculate(true);
      EXPECT_EQ(sizingChoicePathBits(*path), left) << openTee << " " << path->number;
    }
  }
}

// The pressure sizing's first keeping pass takes the sums the velocity pass left where that pass summed
// every segment and nothing was calculated or invalidated since, and the paths' records that took them
// where no path record was written since; it leaves every segment's sums and every path's record as a
// pass that adds and takes them again does.
TEST_F(SizingChoiceSized, TheKeepingPassAfterTheVelocityPassTakesItsSumsOnlyWhereTheyStand) {
  struct Case {
    const char* name;
    bool openTee;
    std::function<void(mvkNetContainer&)> between;  // between the velocity pass and the keeping pass
    bool taken;                                     // the segments' sums
  };
  const Case cases[] = {
      {"nothing", false, [](mvkNetContainer&) {}, true},
      {"a segment writing outside itself", true, [](mvkNetContainer&) {}, false},
      {"a segment calculated with a larger loss", false,
       [](mvkNetContainer& net) {
         mvkNetTeilstrecke* segment = net.firstFliessweg()->teilstrecken[5];
         segment->additionalLoss += 100;
         segment->calculate();
       },
       false},
      {"invalidated", false, [](mvkNetContainer&) { mvkNetTeilstrecke::invalidateCalculations(); }, false},
      {"a path's record written", false,
       [](mvkNetContainer& net) {
         mvkNetFliessweg& path = *net.currentAnlage->fliesswege.back();
         path.calcRecord.constantLoss += 1000;
         path.length += 10;
         path.noteRecordWrite();
       },
       true},
  };
  struct Left {
    std::vector<std::vector<uint32_t>> bits;
    bool taken = false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = [&c](bool addAgain) {
      SizingOpenTeeNet ready(c.openTee);
      mvkNetContainer& net = *ready.building.network;
      const std::vector<mvkNetTeilstrecke*>& segments = net.firstFliessweg()->teilstrecken;
      const uint64_t since = mvkNetTeilstrecke::calcClock();
      mvkNetFliessweg::RunScope scope;
      mvkNetTeilstrecke::MinSizeScope minSizes;
      net.sizeByVelocity(nullptr);
      c.between(net);
      if (addAgain) net.noteSegmentSums(0, since);
      const uint64_t velocitySums = segments.back()->pathSums.pass;
      net.calculateAll(since);
      Left left;
      const uint64_t kept = net.keptSumsPass(since);
      left.taken = kept != 0 && kept == velocitySums;
      for (const mvkNetTeilstrecke* segment : segments) {
        const mvkNetTeilstrecke::PathSums& sums = segment->pathSums;
        std::vector<uint32_t> bits{sums.pass == kept, sums.medium, sums.mediumBefore, sums.zirk};
        for (float value : {sums.constantLoss, sums.additionalLoss, sums.singleLoss, sums.frictionLoss,
                            sums.pressureGain, sums.length})
          bits.push_back(std::bit_cast<uint32_t>(value));
        left.bits.push_back(bits);
      }
      for (const mvkNetFliessweg* path : net.currentAnlage->fliesswege) {
        left.bits.push_back(sizingChoicePathBits(*path));
        left.bits.back().push_back(path->sumsPass == kept);
      }
      return left;
    };
    const Left added = run(true);
    const Left left = run(false);
    EXPECT_FALSE(added.taken);
    EXPECT_EQ(left.taken, c.taken);
    EXPECT_EQ(left.bits, added.bits);
  }
}

}  // namespace
