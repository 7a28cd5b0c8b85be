/*
 * Feeds a network segment with components whose records the tests fill, then checks what its steps
 * leave in the segment's own record, in the components and in the message list. The value tests
 * call prepareCalculation or sumLoads; the sizing tests call resetDimensions, increaseDimensions
 * and adjustDimensions. Each test creates its HzNetworkWorld first, because the configuration and
 * messages it inspects belong to that world. Components are handed over as plain pointers and stay
 * owned by the test.
 */
#include "HzNetworkTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using heating::mvkNetTeilstrecke;

// A component of a type whose record the test fills; its own calculation leaves it.
class HzValuedBauteil : public HzPlacedBauteil {
 public:
  HzValuedBauteil(uint16_t code, const HzBerechnungsWerte& values) : HzPlacedBauteil(code, {}) {
    setCalcValues(values);
  }
};

// Friction is derived from the other two values so the record agrees with itself: 100 per metre
// over 10 m gives 1000. The fixed zeta of 0.5 lets a test tell the component's share from that of
// the bends.
HzBerechnungsWerte hzSegmentRecord(int16_t dn, float length = 0, float rValue = 0) {
  HzBerechnungsWerte values;
  values.dn = dn;
  values.length = length;
  values.rValue = rValue;
  values.dpFriction = rValue * length;
  values.zeta = 0.5f;
  return values;
}

TEST(HzSegmentValues, CommonDiameterOfThePipes) {
  HzNetworkWorld world;
  // Code 40 decides the diameter whenever it is present: 20 and 25 disagree and give 0, while a 32
  // of code 43 does not disturb two 20s. Without a code 40 the parts of code 43 are asked: one 25
  // gives 25, but 25 and 32 give -1.
  struct Case {
    std::vector<std::pair<uint16_t, int16_t>> parts;
    int16_t dn;
  } cases[] = {{{{40, 20}, {40, 25}}, 0},
               {{{40, 20}}, 20},
               {{{43, 25}}, 25},
               {{{43, 25}, {43, 32}}, -1},
               {{{40, 20}, {43, 32}, {40, 20}}, 20}};
  for (const Case& c : cases) {
    // Declared before the segment, so the parts outlive the segment that points to them.
    std::vector<std::unique_ptr<HzValuedBauteil>> parts;
    mvkNetTeilstrecke segment;
    for (const auto& [code, dn] : c.parts) {
      parts.push_back(std::make_unique<HzValuedBauteil>(code, hzSegmentRecord(dn, 1.0f)));
      segment.addComponent(parts.back().get());
    }
    segment.prepareCalculation();
    EXPECT_EQ(segment.calcValues.dn, c.dn) << c.parts.size();
    // Every part is 1 m long, so the summed length equals the number of parts, those of code 43
    // included.
    EXPECT_FLOAT_EQ(segment.calcValues.length, static_cast<float>(c.parts.size()));
  }
}

// The same four bytes hold either a summed zeta as a float or two counts followed by 0xAA and
// 0x55. A 1.4 reads as two 90° bends of 0.7; the counts 3 and 2 give 3 * 0.3 + 2 * 0.7 = 2.3.
TEST(HzSegmentValues, BendsInBothForms) {
  HzNetworkWorld world;
  mvkNetTeilstrecke older;
  const float summed = 1.4f;
  std::memcpy(older.pipeRecord.bends, &summed, 4);
  int32_t c45 = -1, c90 = -1;
  older.getBendCounts(c45, c90);
  EXPECT_EQ(c45, 0);
  EXPECT_EQ(c90, 2);
  EXPECT_FLOAT_EQ(older.getBendZeta(), 1.4f);
  // Asking for the counts and the zeta must leave the older form in place, so the raw bytes are
  // read back.
  float stored = 0;
  std::memcpy(&stored, older.pipeRecord.bends, 4);
  EXPECT_EQ(stored, 1.4f);

  mvkNetTeilstrecke counted;
  const uint8_t bytes[4] = {3, 2, 0xAA, 0x55};
  std::memcpy(counted.pipeRecord.bends, bytes, 4);
  counted.getBendCounts(c45, c90);
  EXPECT_EQ(c45, 3);
  EXPECT_EQ(c90, 2);
  EXPECT_FLOAT_EQ(counted.getBendZeta(), 2.3f);

  // A damaged older value counts no bends.
  mvkNetTeilstrecke damaged;
  // The value is negative and, divided by 0.7, far outside the range of int32_t, where a plain
  // float conversion is undefined. c90 still holds 2 from the case before, so the 0 must have been
  // written.
  const float huge = -3e9f;
  std::memcpy(damaged.pipeRecord.bends, &huge, 4);
  damaged.getBendCounts(c45, c90);
  EXPECT_EQ(c90, 0);
}

TEST(HzSegmentValues, SurchargeAndLengthOverride) {
  HzNetworkWorld world;
  HzValuedBauteil pipe(40, hzSegmentRecord(20, 10.0f, 100.0f));
  mvkNetTeilstrecke segment;
  segment.addComponent(&pipe);
  const uint8_t bytes[4] = {3, 2, 0xAA, 0x55};
  std::memcpy(segment.pipeRecord.bends, bytes, 4);

  // With a surcharge the single losses are 30 % of the friction, 0.3 * 100 * 10 = 300, and this
  // takes the place of the bends' zeta.
  world.config.surchargePercent = 30;
  segment.prepareCalculation();
  EXPECT_FLOAT_EQ(segment.calcValues.dpSingle, 0.3f * 100.0f * 10.0f);
  EXPECT_FLOAT_EQ(segment.calcValues.zeta, 0.5f);  // the bends are not added

  // Without a surcharge the bends count again. The overriding length replaces the summed 10 m and
  // the friction follows it, 100 * 12.5 = 1250. The zeta of 2.8 also shows that a second
  // preparation starts its sums afresh; otherwise it would be 3.3.
  world.config.surchargePercent = 0;
  segment.pipeRecord.lengthOverride = 12.5f;
  segment.pipeRecord.heightOverride = 1.5f;
  segment.pipeRecord.extraApparatusLoss = 80.0f;
  segment.prepareCalculation();
  EXPECT_FLOAT_EQ(segment.calcValues.length, 12.5f);
  EXPECT_FLOAT_EQ(segment.calcValues.height, 1.5f);
  EXPECT_FLOAT_EQ(segment.calcValues.dpFriction, 100.0f * 12.5f);
  EXPECT_FLOAT_EQ(segment.calcValues.zeta, 0.5f + 2.3f);
  EXPECT_FLOAT_EQ(segment.calcValues.dpApparatus, 80.0f);
}

TEST(HzSegmentValues, LoadPercentScalesTheFullLoad) {
  HzNetworkWorld world;
  // 50 halves the flow, while 0 and 150 leave it at full load just as 100 does. The full 2.0 stays
  // available in value2 in each case.
  const std::pair<uint16_t, float> cases[] = {{0, 2.0f}, {150, 2.0f}, {50, 1.0f}, {100, 2.0f}};
  for (const auto& [percent, massFlow] : cases) {
    mvkNetTeilstrecke segment;
    // The circuit number has to equal the second argument of sumLoads, or the segment is passed
    // over.
    segment.calcValues.value24 = 7;
    segment.calcValues.massFlow = 2.0f;
    segment.pipeRecord.loadPercent = percent;
    HzBerechnungsWerte sum;
    sum.Reset();
    segment.sumLoads(sum, 7, false);
    EXPECT_FLOAT_EQ(segment.calcValues.massFlow, massFlow) << percent;
    EXPECT_FLOAT_EQ(segment.calcValues.value2, 2.0f) << percent;
    EXPECT_FLOAT_EQ(sum.massFlow, massFlow) << percent;
    EXPECT_TRUE(segment.isMarked());
  }
}

TEST(HzSegmentValues, LoadsOfAnotherCircuitChangeNothing) {
  HzNetworkWorld world;
  mvkNetTeilstrecke segment, next;
  segment.addFolgestrecke(&next);
  segment.calcValues.value24 = next.calcValues.value24 = 1;
  segment.calcValues.heatFlow = 100;
  next.calcValues.heatFlow = 50;
  HzBerechnungsWerte sum;
  sum.Reset();
  // Circuit 2 meets segments of circuit 1, so nothing is added or marked. This call comes first
  // because the matching one below changes the record: 100 of its own plus 50 of the following
  // segment make 150.
  segment.sumLoads(sum, 2, false);
  EXPECT_EQ(segment.calcValues.heatFlow, 100);
  EXPECT_EQ(sum.heatFlow, 0);
  EXPECT_FALSE(segment.isMarked());
  segment.sumLoads(sum, 1, false);
  EXPECT_EQ(segment.calcValues.heatFlow, 150);
  EXPECT_EQ(sum.heatFlow, 150);
}

TEST(HzSegmentSizing, FixedDiametersAreMadeEqualWithTheirHints) {
  HzNetworkWorld world;
  HzPlacedBauteil first(40, {}), second(40, {}), free(40, {}), valve(43, {});
  first.fixedDn = 32;
  second.fixedDn = 25;
  mvkNetTeilstrecke segment;
  // The number counts from zero, and messages show it plus one, hence the 5 in the hint.
  segment.number = 4;
  for (heating::mvkNetBauteil* part :
       {static_cast<heating::mvkNetBauteil*>(&first), static_cast<heating::mvkNetBauteil*>(&valve),
        static_cast<heating::mvkNetBauteil*>(&second), static_cast<heating::mvkNetBauteil*>(&free)})
    segment.addComponent(part);
  EXPECT_TRUE(segment.resetDimensions());
  EXPECT_EQ(segment.festDn, 32);
  EXPECT_EQ(second.fixedDn, 32);
  EXPECT_EQ(free.fixedDn, 32);
  EXPECT_EQ(valve.fixedDn, 0);
  const std::string hint =
      "Hinweis Nennweite:\nTeilstrecke-Nr: 5\n- Festgesetzte Dimension war für einzelne Bauteile der "
      "Teilstrecke "
      "unterschiedlich.\n- Dimension wurde automatisch auf DN32 korrigiert.";
  // Filed in both passes, merged into one entry.
  ASSERT_EQ(world.messageTexts(), std::vector<std::string>{hint});
  EXPECT_GT(world.messages().getAt(0).level, 1000);

  // A fixed diameter on the segment makes the increase succeed without touching a component. Once
  // festDn is 0 the components are asked again.
  EXPECT_TRUE(segment.increaseDimensions());
  EXPECT_EQ(first.increases + second.increases + free.increases + valve.increases, 0);
  segment.festDn = 0;
  EXPECT_TRUE(segment.increaseDimensions());
  EXPECT_EQ(valve.increases, 1);
}

TEST(HzSegmentSizing, AFailedAdoptionIsReportedOnce) {
  HzNetworkWorld world;
  HzPlacedBauteil fitting(46, {}), other(46, {}), fixed(40, {});
  // The part with -5 alone leaves the adjustment successful. The two with -4 make it fail, yet
  // together they file a single message.
  fitting.adoptResult = other.adoptResult = -4;
  fixed.adoptResult = -5;
  mvkNetTeilstrecke segment;
  segment.addComponent(&fixed);
  EXPECT_TRUE(segment.adjustDimensions());
  segment.addComponent(&fitting);
  segment.addComponent(&other);
  EXPECT_FALSE(segment.adjustDimensions());
  ASSERT_EQ(world.messages().getCount(), 1u);
  EXPECT_EQ(world.messages().getAt(0).text,
            "Fehler Nennweite:\nTeilstrecke-Nr: 1\n- Fehler beim Anpassen der Dimensionen:");
  EXPECT_EQ(world.messages().getAt(0).level, 22);
}

}  // namespace
