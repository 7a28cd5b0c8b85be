/*
 * Checks the calculation of a pipe segment: summing its components, adding its own losses,
 * spreading lengths over its pipes and choosing a size by pressure gradient. The components answer
 * with values set by the test and record how often and at which size they were calculated, so
 * every expected result can be worked out by hand. A test puts parts on a segment, sets the
 * segment's location values and the calculation settings, calls the segment and reads its record
 * and dimension. The settings are program-wide and are put back after each test.
 */
#include "Config1988.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "Teilstrecke.h"
#include "WaterProperties.h"
#include "ZetaReferenz.h"
#include "pipetables/PipeTables.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// A component whose calculation answers set values; a pipe takes its velocity and gradient from its
// size (the sizes of a small table).
class SegmentCalcPart : public NetTestBauteil {
 public:
  explicit SegmentCalcPart(uint16_t type) : NetTestBauteil(type) {}

  // Copies the set values into the record. A pipe whose size is in byDn then replaces velocity and
  // friction: at DN 12 with 400 Pa/m and 2 m it reports 1.5 m/s and 800 Pa. Sizes outside the
  // table keep the set values.
  int checkDesign() override {
    ++calculations;
    sizeSeen = dimension.dn;
    *calcRecord = values;
    if (isRohr() && byDn.count(dimension.dn)) {
      calcRecord->velocity = byDn.at(dimension.dn).first;
      calcRecord->frictionLoss = byDn.at(dimension.dn).second * getPipeLength();
    }
    // Needs both a network and a current installation; without them the hint is dropped. With
    // hintBelow at 0 no usual size gives a hint.
    if (dimension.dn < hintBelow)
      if (mvkNetContainer* network = getNetContainer(); network && network->currentAnlage)
        network->currentAnlage->getReportList()->addHint(1, "Hinweis", "zu klein");
    return 0;
  }
  int16_t selectDimension() override { return isRohr() ? static_cast<int16_t>(dimension.dn) : kTwOk; }
  // An entered length goes before the drawn one, and 0 stands for none entered. Setting 0
  // therefore brings the drawn length back.
  float getPipeLength() const override { return entered > 0 ? entered : drawn; }
  bool hasEnteredLength() const override { return entered > 0; }
  float getDrawnLength() const override { return drawn; }
  void setEnteredLength(float length) override { entered = length; }
  std::string getZetaTableName() const override { return zetaTable; }
  // Request 6 asks whether there is a height of its own, request 5 writes that height to the float
  // behind the argument. Everything else is answered with 0.
  int queryConnection(int request, void* argument, mvkNetBauteil*) override {
    if (request == 6) return ownHeight > 0;
    if (request == 5 && argument) *static_cast<float*>(argument) = ownHeight;
    return 0;
  }
  // The new connection is the last one, so its index is the count less one. A null neighbour makes
  // an open connection.
  void addNeighbourSlot(mvkNetBauteil* neighbour) {
    addConnection();
    setNeighbour(getConnectionCount() - 1, neighbour);
  }

  BerechnungsWerte values;
  std::map<int, std::pair<float, float>> byDn;  // size -> velocity m/s, gradient Pa/m
  float drawn = 0;
  float entered = 0;
  float ownHeight = 0;
  std::string zetaTable;
  int calculations = 0;
  // Stays -1 until the first calculation, which tells "never calculated" from size 0.
  int sizeSeen = -1;
  int hintBelow = 0;  // sizes below it give a hint to the current installation
};

// The calculation settings for one test.
class SegmentCalcSettings {
 public:
  // Takes a copy when the fixture is created and writes it back at its end, so tests may change
  // the global settings freely, even when an assertion ends them early.
  SegmentCalcSettings() : saved_(getC1988Config()) {}
  ~SegmentCalcSettings() { getC1988Config() = saved_; }

 private:
  C1988Config saved_;
};

// One segment with its parts and a small pipe table. parts_ owns the parts; the segments only
// refer to them.
class SegmentCalc : public ::testing::Test {
 protected:
  // Links both ways: the segment lists the part, and the part knows its segment. The calculation
  // of neighbouring pipes relies on the way back.
  SegmentCalcPart* Part(uint16_t type, mvkNetTeilstrecke* segment = nullptr) {
    parts_.push_back(std::make_unique<SegmentCalcPart>(type));
    SegmentCalcPart* part = parts_.back().get();
    if (!segment) segment = &segment_;
    segment->addBauteil(part);
    part->owningSegment = segment;
    return part;
  }
  // A pipe of 2 m on the table: DN 10, 12, 15 (not available), 20, 25.
  SegmentCalcPart* SizedPipe() {
    SegmentCalcPart* pipe = Part(kTwRohr);
    pipe->drawn = 2;
    pipe->table = &table_;
    // Velocity and gradient both fall with growing size. DN 15 has values too, so a search that
    // wrongly stopped there would give a wrong size instead of going unnoticed.
    pipe->byDn = {
        {10, {2.5f, 900}}, {12, {1.5f, 400}}, {15, {1.0f, 250}}, {20, {0.7f, 150}}, {25, {0.4f, 60}}};
    return pipe;
  }
  void SetUp() override {
    // DN 15 lacks the enabled flag, so a search going up has to step from DN 12 straight to DN 20.
    for (auto [dn, enabled] : {std::pair{10, true}, {12, true}, {15, false}, {20, true}, {25, true}}) {
      pt::CPipeDimension row;
      row.dn = dn;
      row.flags = enabled ? uint32_t{pt::kDimensionEnabled} : 0u;
      table_.AddDimension(row);
    }
  }

  SegmentCalcSettings settings_;
  pt::CPipeSeries table_;
  mvkNetTeilstrecke segment_;
  std::vector<std::unique_ptr<SegmentCalcPart>> parts_;
};

// The surcharge must be 0 here, since any other value would replace the losses from zeta values.
// Pipe and valve bring different values, so that each sum shows where its shares came from.
TEST_F(SegmentCalc, SumsTheComponentsAndAddsTheSegmentsOwnLosses) {
  C1988Config& config = getC1988Config();
  config.surcharge = 0;
  config.method = C1988Config::kDin1988_3;
  SegmentCalcPart* pipe = Part(kTwRohr);
  pipe->values.velocity = 1.2f;
  pipe->values.frictionLoss = 500;
  pipe->values.height = 1;
  pipe->dimension.dn = 20;
  // The pipe does not know its medium, so the cold water of the valve has to decide for the
  // segment.
  pipe->medium = kTwUnbekannt;
  SegmentCalcPart* valve = Part(kTwVentil);
  valve->values = {2, 0, 9, 1.5f, 100, 50, 0, 20, 3000, 100000, 400, 0, false};
  valve->medium = kTwKalt;
  segment_.location.values[0] = 250;  // additional pressure loss
  segment_.location.ints[1] = 1;      // one bend of 90°
  segment_.additionalZeta = 0.5f;
  segment_.additionalLoss = 75;
  segment_.calcRecord.peakFlow = 0.0004;

  ASSERT_EQ(segment_.calculate(), 1);
  const BerechnungsWerte& r = segment_.calcRecord;
  const float cold = static_cast<float>(config.tempColdWater), v = 1.2f;
  EXPECT_EQ(r.mediumFlags, kTwKalt);
  // The velocity comes from the pipe; the 9 m/s given by the valve are ignored.
  EXPECT_FLOAT_EQ(r.velocity, 1.2f);
  EXPECT_EQ(segment_.dimension.dn, 20);
  EXPECT_EQ(valve->sizeSeen, 20);  // the valve calculated with the segment's size
  // One calculation of the segment calculates the pipe twice.
  EXPECT_EQ(pipe->calculations, 2);
  // Height is 1 + 2 and friction 500 + 20. The constant loss is the valve's 100 plus 250 from the
  // location, the additional loss the valve's 50 plus the segment's 75.
  EXPECT_FLOAT_EQ(r.height, 3);
  EXPECT_FLOAT_EQ(r.frictionLoss, 520);
  EXPECT_FLOAT_EQ(r.constantLoss, 350);
  EXPECT_FLOAT_EQ(r.additionalLoss, 125);
  EXPECT_FLOAT_EQ(r.supplyPressure, 3000);
  EXPECT_FLOAT_EQ(r.minFlowPressure, 100000);
  EXPECT_FLOAT_EQ(r.pressureGain, 400);
  // The valve gives 1.5, one bend of 90° gives 0.7, and 0.5 is the segment's own addition.
  const float zeta = 1.5f + 0.7f + 0.5f;
  EXPECT_FLOAT_EQ(r.zetaSum, zeta);
  EXPECT_FLOAT_EQ(r.singleLoss, zetaPressureLoss(zeta, cold, v));
  const float valveZeta = 1.5f;
  EXPECT_FLOAT_EQ(valve->calcRecord->singleLoss, zetaPressureLoss(valveZeta, cold, v));
  // The peak flow is an input of the calculation and must come through unchanged.
  EXPECT_EQ(r.peakFlow, 0.0004);
}

// Ten percent of the 2000 Pa friction gives 200 Pa. The zeta of 3 and the two bends no longer
// count, and the zeta sum is reported as 0.
TEST_F(SegmentCalc, SurchargeReplacesTheZetaLosses) {
  getC1988Config().surcharge = 10;
  SegmentCalcPart* pipe = Part(kTwRohr);
  pipe->values.frictionLoss = 2000;
  pipe->values.velocity = 1;
  pipe->values.zetaSum = 3;
  segment_.location.ints[1] = 2;
  ASSERT_EQ(segment_.calculate(), 1);
  EXPECT_FLOAT_EQ(segment_.calcRecord.singleLoss, 200);
  EXPECT_EQ(segment_.calcRecord.zetaSum, 0);
}

TEST_F(SegmentCalc, HotWaterIsTakenFromTheFlagsBeforeTheReset) {
  C1988Config& config = getC1988Config();
  config.surcharge = 0;
  config.tempHotWater = 343.15;
  SegmentCalcPart* pipe = Part(kTwRohr);
  pipe->values.velocity = 2;
  pipe->values.zetaSum = 1;
  // The temperature is chosen from the flags left by the calculation before, and only then are
  // they cleared. So the first run still uses hot water.
  segment_.calcRecord.mediumFlags = kTwWarm | kTwRing;
  segment_.calculate();
  const float zeta = 1, hot = 343.15f, cold = static_cast<float>(config.tempColdWater), v = 2;
  EXPECT_FLOAT_EQ(segment_.calcRecord.singleLoss, zetaPressureLoss(zeta, hot, v));
  EXPECT_EQ(segment_.calcRecord.mediumFlags, kTwUnbekannt);  // no component knows its medium
  // The first run left the medium unknown, so the same segment is now calculated with cold water.
  segment_.calculate();
  EXPECT_FLOAT_EQ(segment_.calcRecord.singleLoss, zetaPressureLoss(zeta, cold, v));
}

// Without components every sum goes back to 0 and the medium to unknown. Only the peak flow and
// the sized mark survive, as they do not come from the components.
TEST_F(SegmentCalc, AnEmptySegmentKeepsItsPeakFlow) {
  BerechnungsWerte& r = segment_.calcRecord;
  // Every field gets a value other than 0, so one that is not reset would show up.
  r = {5, kTwKalt, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0.002, true};
  segment_.calculate();
  EXPECT_EQ(r.mediumFlags, kTwUnbekannt);
  EXPECT_EQ(r.peakFlow, 0.002);
  EXPECT_TRUE(r.sized);
  for (float value : {r.height, r.velocity, r.zetaSum, r.constantLoss, r.additionalLoss, r.singleLoss,
                      r.frictionLoss, r.supplyPressure, r.minFlowPressure, r.pressureGain})
    EXPECT_EQ(value, 0);
}

// Methods 0 and 1 use fixed values, 0.3 for a 45° bend and 0.7 for a 90° bend: 0.3 + 2 * 0.7 =
// 1.7. Method 2 counts no bends. Methods 3 and 4 look the values up in the table named by the
// pipe, at the segment's DN.
TEST_F(SegmentCalc, BendZetaByMethod) {
  SegmentCalcPart* pipe = Part(kTwRohr);
  pipe->zetaTable = "RefZeta_Metall";
  segment_.dimension.dn = 20;
  segment_.location.ints[0] = 1;  // 45°
  segment_.location.ints[1] = 2;  // 90°
  ZetaResult w45, w90;
  ASSERT_TRUE(CZetaReferenz::GetInstance().LookupZeta(nullptr, "RefZeta_Metall", "W45", 20, w45));
  ASSERT_TRUE(CZetaReferenz::GetInstance().LookupZeta(nullptr, "RefZeta_Metall", "W90", 20, w90));
  struct Case {
    int method;
    float zeta;
  } cases[] = {{0, 1.7f},
               {1, 1.7f},
               {2, 0},
               {3, static_cast<float>(w45.zeta + 2 * w90.zeta)},
               {4, static_cast<float>(w45.zeta + 2 * w90.zeta)}};
  for (const Case& c : cases) {
    getC1988Config().method = c.method;
    EXPECT_FLOAT_EQ(segment_.getBendZeta(), c.zeta) << c.method;
  }
  getC1988Config().method = 0;
  segment_.location.ints[0] = segment_.location.ints[1] = 0;
  EXPECT_EQ(segment_.getBendZeta(), 0);
  // The table name and the size belong to a pipe, so without one even two bends count as 0.
  mvkNetTeilstrecke withoutPipe;
  withoutPipe.location.ints[1] = 2;
  EXPECT_EQ(withoutPipe.getBendZeta(), 0);
}

// The given length is shared out in proportion to the drawn lengths: 12 m over 2 m and 4 m gives 4
// m and 8 m. Parts that are not pipes are left alone, and 0 removes the entered lengths again.
TEST_F(SegmentCalc, LengthsAreSpreadOverTheDrawnLengths) {
  SegmentCalcPart* a = Part(kTwRohr);
  SegmentCalcPart* fitting = Part(kTwFormstueck);
  SegmentCalcPart* b = Part(kTwRohr);
  a->drawn = 2;
  b->drawn = 4;
  segment_.distributeBauteilValue(12);
  EXPECT_FLOAT_EQ(a->getPipeLength(), 4);
  EXPECT_FLOAT_EQ(b->getPipeLength(), 8);
  EXPECT_EQ(fitting->entered, 0);
  segment_.distributeBauteilValue(0);
  EXPECT_FLOAT_EQ(a->getPipeLength(), 2);
  EXPECT_FLOAT_EQ(b->getPipeLength(), 4);
  // A drawn sum of 0 leaves no proportion to share by.
  a->drawn = b->drawn = 0;
  a->entered = 1;
  segment_.distributeBauteilValue(12);  // nothing drawn: nothing changes
  EXPECT_EQ(a->entered, 1);
}

// The height of 1.5 m is added to the drawn length of each feeding segment. It reaches direct
// neighbours and also the pipe behind an outlet, but not a segment whose length was entered by
// hand.
TEST_F(SegmentCalc, ADrawOffPointsOwnHeightLengthensTheFeedingPipes) {
  mvkNetTeilstrecke feeding, viaOutlet, entered;
  SegmentCalcPart* pipe1 = Part(kTwRohr, &feeding);
  SegmentCalcPart* pipe2 = Part(kTwRohr, &feeding);
  pipe1->drawn = 2;
  pipe2->drawn = 4;
  SegmentCalcPart* outletPipe = Part(kTwRohr, &viaOutlet);
  outletPipe->drawn = 1;
  SegmentCalcPart* enteredPipe = Part(kTwRohr, &entered);
  enteredPipe->drawn = 3;
  enteredPipe->entered = 5;
  // Made without Part, which would put the outlet on a segment.
  parts_.push_back(std::make_unique<SegmentCalcPart>(kTwDose));
  SegmentCalcPart* outlet = parts_.back().get();
  // The first connection stays open, so the pipe has to be found through the second.
  outlet->addNeighbourSlot(nullptr);
  outlet->addNeighbourSlot(outletPipe);

  SegmentCalcPart* point = Part(kTwVerbraucher);
  point->ownHeight = 1.5f;
  // The type is spelled out because the list mixes derived pointers with a null pointer. The null
  // neighbour must be passed over.
  for (mvkNetBauteil* n : std::initializer_list<mvkNetBauteil*>{pipe2, nullptr, outlet, enteredPipe})
    point->addNeighbourSlot(n);
  segment_.calculate();
  EXPECT_FLOAT_EQ(pipe1->getPipeLength(), 2.5f);  // 7.5 m over 2 m and 4 m
  EXPECT_FLOAT_EQ(pipe2->getPipeLength(), 5.0f);
  // 1 m drawn plus the 1.5 m height.
  EXPECT_FLOAT_EQ(outletPipe->getPipeLength(), 2.5f);
  EXPECT_FLOAT_EQ(enteredPipe->getPipeLength(), 5.0f);  // an entered length stays

  point->ownHeight = 0;
  // The lengths set by the first run count as entered and would stay, so they are cleared before
  // the run without height.
  pipe1->entered = pipe2->entered = 0;
  segment_.calculate();
  EXPECT_FLOAT_EQ(pipe1->getPipeLength(), 2);
}

TEST_F(SegmentCalc, SizeByGradient) {
  // The fields are the first size to try, the largest allowed (0 for no limit), the target in
  // Pa/m, whether to keep the larger size instead of the nearer one, the velocity limit in m/s,
  // and then the expected answer and DN. With target 500, DN 12 wins because 400 is 100 away and
  // the 900 of DN 10 is 400 away.
  struct Case {
    int start, largest;
    double target;
    bool keepLarger;
    float maxVelocity;
    bool result;
    int dn;
  } cases[] = {
      {10, 0, 300, false, 2, true, 12},  // 150 Pa/m at DN 20 is further from 300 than 400 at DN 12
      {10, 0, 300, true, 2, true, 20},   // the first size at or below the target
      {10, 0, 500, false, 2, true, 12},
      {5, 0, 1000, false, 2, true, 12},  // DN 10 meets the target but is
                                         // too fast
      {10, 0, 10, false, 2, true, 25},   // no size reaches the target: the largest
      {10, 20, 10, false, 2, true, 20},  // up to the largest size allowed
      {10, 0, 0, false, 2, true, 12},    // no target: the first size within the velocity
      {10, 0, 0, false, 0.5f, true, 25},
      {10, 0, 0, false, 0.3f, false, 25},
      {25, 0, 300, false, 2, true, 25},
  };
  SegmentCalcPart* pipe = SizedPipe();
  SegmentCalcPart* fitting = Part(kTwFormstueck);
  // Once alone, once with the gradients of every case before remembered.
  SizeGradientMemo memo;
  for (SizeGradientMemo* remembered : {static_cast<SizeGradientMemo*>(nullptr), &memo})
    for (const Case& c : cases) {
      // This location value is the segment's own velocity limit. At 0.3 m/s even DN 25 with 0.4
      // m/s is too fast, so the result is false although the largest size stays set.
      segment_.location.values[1] = c.maxVelocity;
      EXPECT_EQ(segment_.sizeByGradient(c.start, c.largest, c.target, c.keepLarger, remembered), c.result)
          << c.start << " " << c.target << " " << c.keepLarger << " " << c.maxVelocity;
      EXPECT_EQ(segment_.dimension.dn, c.dn) << c.start << " " << c.target << " " << c.keepLarger;
      // The chosen size must reach all parts of the segment, not only its own dimension.
      EXPECT_EQ(pipe->dimension.dn, c.dn);
      EXPECT_EQ(fitting->dimension.dn, c.dn);
      EXPECT_EQ(pipe->sizeSeen, c.dn);  // the last calculation was of the size chosen
    }
  EXPECT_FALSE(memo.gradients.empty());
}

// Here the segment has no velocity limit of its own, so it follows from the settings and the
// valve's zeta. With the target 0 velocity alone decides: below 2 m/s DN 12 is the first to fit,
// below 0.5 m/s only DN 25.
TEST_F(SegmentCalc, AValvesLossCoefficientSetsTheMaximumVelocityAtEveryCallWithAMemo) {
  C1988Config& config = getC1988Config();
  config.method = C1988Config::kDin1988_300;
  config.vMax2 = 2;    // below a loss coefficient of 2.5: DN 12 (1.5 m/s)
  config.vMax3 = 0.5;  // from 2.5 on: DN 25 (0.4 m/s)
  SizedPipe();
  SegmentCalcPart* valve = Part(43);
  struct Case {
    float zeta;
    int dn;
  } cases[] = {{1, 12}, {3, 25}, {1, 12}};
  // Once alone, once with the memo of the calls before.
  SizeGradientMemo memo;
  for (SizeGradientMemo* remembered : {static_cast<SizeGradientMemo*>(nullptr), &memo})
    for (const Case& c : cases) {
      valve->values.zetaSum = c.zeta;
      // Set in the record as well as in the coming answer, so the coefficient is the same whether
      // it is read before or after the valve is calculated.
      valve->calcRecord->zetaSum = c.zeta;
      EXPECT_TRUE(segment_.sizeByGradient(10, 0, 0, false, remembered));
      EXPECT_EQ(segment_.dimension.dn, c.dn) << c.zeta << " " << (remembered != nullptr);
    }
}

// Each step changes the gradient of DN 20 by hand, because the fake pipe does not derive it from
// the flow. The choice can follow only if the memo notices the new flow or length.
TEST_F(SegmentCalc, RememberedGradientsAreForgottenWhenTheFlowOrLengthChanges) {
  SegmentCalcPart* pipe = SizedPipe();
  segment_.location.values[1] = 2;
  SizeGradientMemo memo;
  ASSERT_TRUE(segment_.sizeByGradient(10, 0, 300, true, &memo));
  ASSERT_EQ(segment_.dimension.dn, 20);
  // More flow: DN 20 no longer meets the target.
  segment_.calcRecord.peakFlow = 1e-3;
  // 350 Pa/m lies above the target of 300, so DN 25 is next. With the remembered 150 the choice
  // would stay at DN 20.
  pipe->byDn[20].second = 350;
  EXPECT_TRUE(segment_.sizeByGradient(10, 0, 300, true, &memo));
  EXPECT_EQ(segment_.dimension.dn, 25);
  // A longer pipe, same flow: its own values again (the fake's loss per metre stands for them).
  pipe->entered = 3;
  pipe->byDn[20].second = 150;
  EXPECT_TRUE(segment_.sizeByGradient(10, 0, 300, true, &memo));
  EXPECT_EQ(segment_.dimension.dn, 20);
}

// A remembered gradient saves the calculation, but with it the hint would be lost. Sizes that gave
// a hint must therefore be calculated again on every call.
TEST_F(SegmentCalc, ASizeWhoseCalculationGaveAMessageIsCalculatedEveryTime) {
  // Installs a network with a current installation to collect the hints, and removes it on every
  // way out of the test, also after a failed ASSERT.
  struct NetworkOfTheTest {
    NetworkOfTheTest() {
      setNetContainer(std::make_unique<mvkNetContainer>());
      mvkNetContainer& network = *getNetContainer();
      network.anlagen.push_back(std::make_unique<mvkNetAnlage>(0));
      network.currentAnlage = network.anlagen.back().get();
    }
    ~NetworkOfTheTest() { setNetContainer(nullptr); }
  } installed;
  const mvkReportUtil& messages = *getNetContainer()->currentAnlage->getReportList();
  SegmentCalcPart* pipe = SizedPipe();
  pipe->hintBelow = 20;
  segment_.location.values[1] = 2;
  SizeGradientMemo memo;
  size_t counts[2] = {};
  for (SizeGradientMemo* remembered : {static_cast<SizeGradientMemo*>(nullptr), &memo}) {
    const size_t before = messages.getCount();
    // The second run is the one that matters: with the memo it could skip DN 10 and 12 and would
    // then add no hints.
    for (int run = 0; run < 2; ++run) {
      ASSERT_TRUE(segment_.sizeByGradient(10, 0, 300, true, remembered));
      EXPECT_EQ(segment_.dimension.dn, 20);
    }
    counts[remembered ? 1 : 0] = messages.getCount() - before;
  }
  EXPECT_GT(counts[0], 0u);  // DN 10 and 12 give hints
  EXPECT_EQ(counts[1], counts[0]);
}

// A fixed size answers false, as nothing was chosen, but the parts are still calculated and
// brought to that size: the fitting goes from 99 to 12. A segment without a pipe has nothing to
// size and answers false too.
TEST_F(SegmentCalc, AFixedSegmentKeepsItsSize) {
  SegmentCalcPart* pipe = SizedPipe();
  SegmentCalcPart* fitting = Part(kTwFormstueck);
  segment_.dimension.dn = 12;
  segment_.dimension.fixed = true;
  pipe->dimension = segment_.dimension;
  fitting->dimension.dn = 99;
  EXPECT_FALSE(segment_.sizeByGradient(10, 0, 300, false));
  EXPECT_EQ(segment_.dimension.dn, 12);
  EXPECT_EQ(fitting->dimension.dn, 12);
  EXPECT_GT(pipe->calculations, 0);
  mvkNetTeilstrecke withoutPipe;
  EXPECT_FALSE(withoutPipe.sizeByGradient(10, 0, 300, false));
}

}  // namespace
