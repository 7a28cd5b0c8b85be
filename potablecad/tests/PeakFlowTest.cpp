/*
 * Checks how draw-off flows become design peak flows, first on the curve functions alone, then on
 * segments of a small network built by hand. Two steps work in sequence: collectSegmentFlowParts
 * empties the segments' flow parts and refills them along the flow paths, and calculatePeakFlows
 * turns those parts into calcRecord.peakFlow on the segments and their components. Tests that
 * enter the parts to be sized by hand therefore skip the collecting step. The model works in m³/s
 * while tables and formulas are in l/s, hence the factor 0.001. Messages pile up in the current
 * installation's report list, so the order of calls and checks within a test matters.
 */
#include "PeakFlow.h"

#include "FluxContainer.h"
#include "MarvekVars.h"
#include "Mischer.h"
#include "PartialFlux.h"
#include "PeakFlowTestSupport.h"
#include "PotableVars.h"
#include "Strangausgang.h"
#include "Strangeingang.h"
#include "Wassererwaermer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint32_t kDrawOff = PartialFlux::kDrawOff;
constexpr uint32_t kCounted = PartialFlux::kCounted;

const std::string kRange500 =
    "Hinweis Gleichzeitigkeit:\nDie Gleichzeitigkeitskurven sind nur gültig bis 500 l/s.\nDie Bemessung der "
    "Rohrleitungen erfolgt auf eigene Verantwortung.";

// The whole text has to match, line breaks included, because messages() is compared for equality
// with it.
std::string unsupportedType(const char* standard, const char* name) {
  return std::string("Fehler:\nDer Gebäudetyp \"") + name + "\" wird nach " + standard +
         " nicht unterstützt.\nAbhilfe: Lokale Teilstrecken-Einstellungen umdefinieren.";
}

using PeakFlowCurves = PeakFlowNet;

TEST_F(PeakFlowCurves, Din1988_300ReducesBySumAndBuildingType) {
  mvkReportUtil& list = *network.currentAnlage->getReportList();
  // The limit of 0.2 l/s is a jump, not a smooth join: for type 1 the curve would give about 0.150
  // l/s there, while the sum itself is kept. That is why 0.2 and 0.21 are both listed, and why the
  // larger sum has the smaller result (0.159).
  struct Case {
    int type;
    double sum, expected;  // l/s
  } cases[] = {
      {1, 1.0, 0.54},
      {1, 10.0, 1.48 * std::pow(10.0, 0.19) - 0.94},  // ≈ 1.352
      {1, 0.15, 0.15},                                // below 0.2: not reduced
      {1, 0.2, 0.2},
      {2, 0.2, 0.2},
      {3, 0.2, 0.2},
      {6, 0.2, 0.2},                                  // up to 0.2 included
      {1, 0.21, 1.48 * std::pow(0.21, 0.19) - 0.94},  // ≈ 0.159
      {1, 0.0, 0.0},
      {9, 4.0, 1.40 * std::pow(4.0, 0.14) - 0.92},
      {7, 3.0, 3.0},  // special buildings have no curve
      {4, 2.0, 2.0},  // not supported: unreduced
  };
  for (const Case& c : cases)
    EXPECT_NEAR(simultaneousFlowDin1988_300(c.type, c.sum * 0.001, &list), c.expected * 0.001, 1e-9)
        << c.type;
  EXPECT_NEAR(simultaneousFlowDin1988_300(1, -0.001, &list), 0.00054, 1e-9);  // by magnitude
  // Two taps of a run summed as the sizing sums them: 0.1 + 0.1 l/s, and single-precision 0.07 + 0.13.
  for (const double taps : {0.0001 + 0.0001, double(0.07f * 0.001f) + double(0.13f * 0.001f)})
    for (int type : {1, 2, 3, 6})
      EXPECT_NEAR(simultaneousFlowDin1988_300(type, taps, &list), taps, 1e-12) << type;
  // Type 7 stays unreduced silently, type 4 with an error. This compares the whole list, so it has
  // to run before the calls above 500 l/s add their hint.
  EXPECT_EQ(messages(), (std::vector<std::string>{unsupportedType("DIN 1988-300", "Kaufhaus")}));

  // Beyond 500 l/s one hint however often.
  EXPECT_NEAR(simultaneousFlowDin1988_300(1, 0.6, &list), (1.48 * std::pow(600.0, 0.19) - 0.94) * 0.001,
              1e-9);
  // Only the message matters here, so the result is dropped. The sum is again above the limit and
  // must not add a second hint.
  simultaneousFlowDin1988_300(1, 0.7, &list);
  EXPECT_EQ(countMessages(kRange500), 1u);
  // Index 1 is the range hint, since the list still holds the building type error at index 0.
  EXPECT_EQ(list.getAt(1).level, 1001);
}

// The first two rows share the sum 0.5 l/s and differ only in the largest single flow: 0.3 selects
// the curve, 0.6 leaves the sum as it is. For 0.05 l/s the curve would give about 0.037, yet the
// sum is kept.
TEST_F(PeakFlowCurves, Din1988_3ChoosesTheRangeByTheLargestSingleFlow) {
  mvkReportUtil& list = *network.currentAnlage->getReportList();
  struct Case {
    int type;
    double sum, largest, expected;  // l/s
  } cases[] = {
      {1, 0.5, 0.3, 0.682 * std::pow(0.5, 0.45) - 0.14},  // ≈ 0.3593
      {1, 0.5, 0.6, 0.5},                                 // x ≤ 1 with a large single flow
      {1, 0.05, 0.03, 0.05},
      {2, 30.0, 0.3, 0.4 * std::pow(30.0, 0.54) + 0.48},
      {3, 0.01, 0.01, 0.0},  // negative curve value
      {5, 25.0, 0.6, 0.25 * std::pow(25.0, 0.65) + 1.25},
      {6, 1.2, 0.3, 1.2},
      {6, 10.0, 0.3, 4.4 * std::pow(10.0, 0.27) - 3.41},
      {8, 2.0, 0.3, 2.0},  // not supported
  };
  for (const Case& c : cases)
    EXPECT_NEAR(simultaneousFlowDin1988_3(c.type, c.sum * 0.001, c.largest * 0.001, &list),
                c.expected * 0.001, 1e-9)
        << c.type << " " << c.sum;
  EXPECT_EQ(messages(), (std::vector<std::string>{unsupportedType("DIN 1988-3", "Seniorenheim")}));
}

using PeakFlowSizing = PeakFlowNet;

TEST_F(PeakFlowSizing, DinSegmentsReachTheLargestSingleFlowAndTheFireWater) {
  // The fixture starts with DIN 1988-300 and restores the saved settings in TearDown, so a test
  // may switch the method freely.
  getC1988Config().method = C1988Config::kDin1988_3;
  mvkNetBauteil* hotelPipe = pipe();
  mvkNetTeilstrecke* hotel = segment({hotelPipe});
  // At 0.01 l/s the curve of type 3 is negative and counts as 0, so the expected 0.01 can only
  // come from the largest single flow acting as lower bound.
  hotel->getFlowParts().AddColdFlux(3, 0.00001, kDrawOff, kCounted, 0.00001);
  mvkNetTeilstrecke* hydrant = segment({pipe()});
  hydrant->getFlowParts().AddContinuousColdFlux(0.01);
  mvkNetTeilstrecke* both = segment({pipe()});
  both->getFlowParts().AddColdFlux(1, 0.0004, kDrawOff, kCounted, 0.0004);
  // Lowered to 0.1 l/s so that the lower bound does not hide the curve: 0.4 l/s reduces to about
  // 0.312, which a largest flow of 0.4 would lift back up.
  both->getFlowParts().GetAt(0)->largestFlow = 0.0001;
  both->getFlowParts().AddWarmFlux(1, 0.0001, PartialFlux::kContinuous, kCounted, 0);
  both->getFlowParts().AddContinuousColdFlux(0.0002);
  calculatePeakFlows(network);
  EXPECT_NEAR(hotel->calcRecord.peakFlow, 0.00001, 1e-12);
  // The pipe holds its own record, so the result must be copied there unchanged.
  EXPECT_EQ(hotelPipe->calcRecord->peakFlow, hotel->calcRecord.peakFlow);
  EXPECT_NEAR(hydrant->calcRecord.peakFlow, 0.01, 1e-12);
  // The curve value plus the continuous flow, compared with (not added to) the fire water.
  const double curve = (0.682 * std::pow(0.4, 0.45) - 0.14) * 0.001;
  // About 0.312 + 0.1 = 0.412 l/s exceeds the fire water's 0.2, so the latter leaves no trace.
  // Adding it would give 0.612.
  EXPECT_NEAR(both->calcRecord.peakFlow, std::max(curve + 0.0001, 0.0002), 1e-12);
}

TEST_F(PeakFlowSizing, AnUnsupportedBuildingTypeIsReportedOncePerRunAndNotReduced) {
  mvkNetTeilstrecke* a = segment({pipe()});
  mvkNetTeilstrecke* b = segment({pipe()});
  for (mvkNetTeilstrecke* s : {a, b}) s->getFlowParts().AddColdFlux(4, 0.002, kDrawOff, kCounted, 0.002);
  calculatePeakFlows(network);
  EXPECT_NEAR(a->calcRecord.peakFlow, 0.002, 1e-12);
  EXPECT_NEAR(b->calcRecord.peakFlow, 0.002, 1e-12);
  // Two segments meet the unsupported type within one calculation, yet one message is expected.
  EXPECT_EQ(messages(), (std::vector<std::string>{unsupportedType("DIN 1988-300", "Kaufhaus")}));
}

TEST_F(PeakFlowSizing, MixedBuildingsTakeTheLargerCurveOrTheSumOfTheirCurves) {
  getC1988Config().method = C1988Config::kDin1988_3;
  mvkNetTeilstrecke* s = segment({pipe()});
  // Parts of one container merge by flags alone; containers merge by building type too.
  for (int type : {1, 2}) {
    FluxContainer own;
    own.AddColdFlux(type, 0.015, kDrawOff, kCounted, 0.015);
    // Keeps the lower bound at 0.3 l/s, well below the curve values this test compares.
    own.GetAt(0)->largestFlow = 0.0003;
    s->getFlowParts().AddContainer(own);
  }
  // With TW_BUILDINGMAX 1 both curves are read at the total of 30 l/s and the larger wins:
  // residential gives about 2.77, office 2.99. With 0 each type is read at its own 15 l/s, where
  // both share one curve, giving 2 × 2.167 = 4.33 l/s.
  const double residential30 = 1.7 * std::pow(30.0, 0.21) - 0.7;
  const double office30 = 0.4 * std::pow(30.0, 0.54) + 0.48;
  const double each15 = 0.682 * std::pow(15.0, 0.45) - 0.14;
  struct Case {
    int buildingMax;
    double expected;
  } cases[] = {{1, std::max(residential30, office30)}, {0, 2 * each15}};
  for (const Case& c : cases) {
    // Changed between two calculations on the same parts, so the setting has to be read anew in
    // each run and the parts must survive the first one.
    getPotableVars().putInt("TW_BUILDINGMAX", c.buildingMax, kVarsDrawing);
    calculatePeakFlows(network);
    EXPECT_NEAR(s->calcRecord.peakFlow, c.expected * 0.001, 1e-9) << c.buildingMax;
  }
}

TEST_F(PeakFlowSizing, SvgwAddsTheFireWaterAndVewinCountsUnits) {
  getC1988Config().method = C1988Config::kSvgw;
  mvkNetBauteil* svgwPipe = pipe();
  mvkNetTeilstrecke* svgw = segment({svgwPipe});
  svgw->getFlowParts().AddColdFlux(1, 0.01, kDrawOff, kCounted, 0.01);
  svgw->getFlowParts().GetAt(0)->largestFlow = 0.0002;
  svgw->getFlowParts().AddContinuousColdFlux(0.005);
  calculatePeakFlows(network);
  // Unlike the DIN methods, which take the larger of the two, the fire water is added here: a
  // maximum would give 5 instead of 6.035 l/s.
  EXPECT_NEAR(svgw->calcRecord.peakFlow, 0.459 * std::pow(10.0, 0.353) * 0.001 + 0.005, 1e-9);  // ≈ 1.035 + 5
  EXPECT_EQ(svgwPipe->calcRecord->peakFlow, svgw->calcRecord.peakFlow);
  // With a single flow above 0.3 l/s the middle range has its own curve.
  svgw->getFlowParts().GetAt(0)->largestFlow = 0.0004;
  calculatePeakFlows(network);
  EXPECT_NEAR(svgw->calcRecord.peakFlow, 0.598 * std::pow(10.0, 0.257) * 0.001 + 0.005, 1e-9);

  getC1988Config().method = C1988Config::kVewin;
  mvkNetTeilstrecke* tap = segment({pipe()});
  tap->getFlowParts().AddFluxNl(1, 0.000083, PartialFlux::kCold, kDrawOff, kCounted, 0, false);
  mvkNetTeilstrecke* two = segment({pipe()});
  // Adding the same container twice stands for two equal taps, which makes two units of 0.083 l/s.
  two->getFlowParts().AddContainer(tap->getFlowParts());
  two->getFlowParts().AddContainer(tap->getFlowParts());
  two->getFlowParts().AddFluxNl(1, 0.000417, PartialFlux::kWarm, kDrawOff, kCounted, 0, true);
  calculatePeakFlows(network);
  EXPECT_NEAR(tap->calcRecord.peakFlow, 0.000083, 1e-12);
  // Two cold units count as 0.083 × √2 ≈ 0.117 l/s, and the single warm part enters with its full
  // 0.417, together about 0.534.
  EXPECT_NEAR(two->calcRecord.peakFlow, (0.083 * std::sqrt(2.0) + 0.417) * 0.001, 1e-9);
}

TEST_F(PeakFlowSizing, AHeaterLimitCapsItsSegmentAndAllBelow) {
  auto* heater = part<Wassererwaermer>(kTwWassererwaermer);
  heater->flowLimitOn = 1;
  heater->flowLimit = 0.0005f;
  auto* unlimited = part<Wassererwaermer>(kTwWassererwaermer);
  // If this limit were applied despite being off, the segment below would drop to 0.1 l/s instead
  // of 0.5.
  unlimited->flowLimit = 0.0001f;  // switched off
  mvkNetTeilstrecke* deeper = segment({pipe()});
  mvkNetTeilstrecke* below = segment({pipe(), unlimited}, {deeper});
  mvkNetTeilstrecke* own = segment({pipe(), heater}, {below});
  mvkNetTeilstrecke* above = segment({pipe()}, {own});
  // Continuous flows pass through without a curve, so any difference between the entered and the
  // calculated flow comes from the limit alone.
  for (auto [s, flow] : {std::pair{deeper, 0.0003}, {below, 0.0007}, {own, 0.0008}, {above, 0.0009}})
    s->getFlowParts().AddColdFlux(1, flow, PartialFlux::kContinuous, kCounted, 0);
  calculatePeakFlows(network);
  // The cap works downwards only: the segment above the heater keeps its 0.9 l/s.
  EXPECT_NEAR(above->calcRecord.peakFlow, 0.0009, 1e-9);
  EXPECT_NEAR(own->calcRecord.peakFlow, 0.0005, 1e-9);
  EXPECT_NEAR(heater->calcRecord->peakFlow, 0.0005, 1e-9);
  EXPECT_NEAR(below->calcRecord.peakFlow, 0.0005, 1e-9);
  // A cap is an upper bound, not a new value, so a flow already below 0.5 l/s stays.
  EXPECT_NEAR(deeper->calcRecord.peakFlow, 0.0003, 1e-9);
  // The heater is the first part made and has number 0, which the text shows as 1. The heater
  // whose limit is off must not be named.
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "Hinweis Durchflussbegrenzung:\nTrinkwassererwärmer Nr. 1: Die Begrenzung des "
                            "Durchflusses ist nicht Gegenstand der gegenwärtigen Bemessungsregeln.\nDie "
                            "Begrenzung erfolgt auf eigene Verantwortung."}));
  EXPECT_EQ(network.currentAnlage->getReportList()->getAt(0).object, heater);
}

TEST_F(PeakFlowSizing, EveryPathAddsItsEndToAllItsSegments) {
  Verbraucher* a = point("A", 0.1);
  Verbraucher* b = point("B", 0.2);
  Verbraucher* c = point("C", 0.0, 0.3);
  mvkNetTeilstrecke* sa = segment({pipe(), a});
  mvkNetTeilstrecke* sb = segment({pipe(), b});
  mvkNetTeilstrecke* sc = segment({pipe(), c}, {}, kTwWarm);
  mvkNetTeilstrecke* closed = segment({pipe(), part(kTwAbschluss)});
  mvkNetTeilstrecke* root = segment({pipe()}, {sa, sb, sc, closed});
  // Each path lists its segments from the root to the end, since the end's flow goes to the
  // segments on its path. The root lies on all four and gathers every tap.
  path({root, sa});
  path({root, sb});
  path({root, sc}, kTwWarm);
  path({root, closed});
  sa->getFlowParts().AddColdFlux(1, 9, kDrawOff, kCounted, 9);  // emptied first
  // Has to run before calculatePeakFlows, which reads the parts filled here. The 9 m³/s entered
  // above would show up in the sums if the segment were not cleared.
  collectSegmentFlowParts(network);
  EXPECT_NEAR(root->getFlowParts().SumColdFlow(24), 0.0003, 1e-9);
  EXPECT_NEAR(root->getFlowParts().SumWarmFlow(24), 0.0003, 1e-9);
  EXPECT_EQ(root->getFlowParts().CountWithType(), 3);
  EXPECT_NEAR(sa->getFlowParts().SumColdFlow(24), 0.0001, 1e-9);
  // A closure draws nothing, so its path adds no part, not even one with flow zero.
  EXPECT_EQ(closed->getFlowParts().GetCount(), 0);
  calculatePeakFlows(network);
  // The curve is applied to cold and warm together: 0.3 + 0.3 = 0.6 l/s reduces to about 0.403.
  EXPECT_NEAR(root->calcRecord.peakFlow, (1.48 * std::pow(0.6, 0.19) - 0.94) * 0.001, 1e-9);
  EXPECT_NEAR(sb->calcRecord.peakFlow, 0.0002, 1e-9);  // below 0.2 l/s not reduced
  EXPECT_TRUE(messages().empty());
}

// A riser outlet whose link to the inlet is given (the drawing's link is read by its connection check).
class PeakFlowLinkedOutlet : public Strangausgang {
 public:
  PeakFlowLinkedOutlet() : Strangausgang("Bauteil", "1988", "", "", nullptr) {}
  // Keeps the link fields as the test sets them.
  int checkConnections() override { return 0; }
};

TEST_F(PeakFlowSizing, ARiserOutletCarriesTheFlowsOfTheSubNetItFeeds) {
  auto* inlet = part<Strangeingang>(kTwStrangeingang);
  auto* outlet = static_cast<Strangausgang*>(adopt(std::make_unique<PeakFlowLinkedOutlet>()));
  Verbraucher* tap = point("T", 0.4);
  mvkNetTeilstrecke* upper = segment({pipe(), tap});
  mvkNetTeilstrecke* riser = segment({inlet, pipe()}, {upper});
  // Marks both segments as belonging to a sub-net, while the feed stays in the main network.
  riser->subNetLevel = upper->subNetLevel = 1;
  mvkNetTeilstrecke* feed = segment({pipe(), outlet});
  outlet->linkedInlet = inlet;
  outlet->linkValid = 1;
  // No path leads from the feed to the tap, so this link is the way the tap's 0.4 l/s can reach
  // it.
  feed->linkedSegment = riser;
  // The main network's path comes first: the sub-net must still be filled before it.
  path({feed});
  path({riser, upper});
  collectSegmentFlowParts(network);
  EXPECT_NEAR(feed->getFlowParts().SumColdFlow(24), 0.0004, 1e-9);
  EXPECT_NEAR(riser->getFlowParts().SumColdFlow(24), 0.0004, 1e-9);
}

TEST_F(PeakFlowSizing, ANetworkWithoutSegmentsOrEndsIsLeftAsItIs) {
  getC1988Config().usageUnits.addUnit({"A"});
  mvkNetBauteil* closure = part(kTwAbschluss);
  mvkNetTeilstrecke* dead = segment({pipe(), closure});
  path({dead});
  // Runs through the methods by number, so a new method outside 0 to 4 needs the range extended.
  for (int method = 0; method <= 4; ++method) {
    getC1988Config().method = method;
    mvkNetContainer empty;  // no lists, no installation
    collectSegmentFlowParts(empty);
    calculatePeakFlows(empty);
    collectSegmentFlowParts(network);
    calculatePeakFlows(network);
    // The closure is no draw-off point, so the peak flow must stay exactly 0 with each method,
    // without a lower bound or curve constant creeping in.
    EXPECT_EQ(dead->calcRecord.peakFlow, 0) << method;
    EXPECT_EQ(dead->getFlowParts().GetCount(), 0) << method;
  }
}

class PeakFlowMixedWater : public PeakFlowNet {
 protected:
  void SetUp() override {
    // Comes first because the base saves the configuration there. Temperatures set earlier would
    // be saved too and then leak into later tests.
    PeakFlowNet::SetUp();
    getC1988Config().tempHotWater = 333.15;
    getC1988Config().tempColdWater = 283.15;
  }
};

TEST_F(PeakFlowMixedWater, TheInletsCarryTheirShareOfTheMixedFlow) {
  // The warm share is (mixing − cold) / (hot − cold), with 60 °C hot and 10 °C cold. Mixing at 40
  // °C gives 30 / 50 = 0.6 warm and 0.4 cold. At 70 °C the quotient would be 1.2, so the share
  // stops at 1 and an error is reported.
  struct Case {
    float mixing;  // K
    double warm, cold;
    std::string error;
  } cases[] = {
      {313.15f, 0.6, 0.4, ""},
      {343.15f, 1.0, 0.0,
       "Fehler Mischwasserberechnung:\nBauteil Nr. 1 (Bauteil): Mischtemperatur (70.0°C) ist höher als "
       "Warmwassertemperatur (60.0°C)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mixing);
    // The network is shared by the cases, so messages of the previous one have to go. Its segments
    // and paths stay and are collected again, without adding a message.
    network.currentAnlage->getReportList()->clear();
    auto* mixer = part<Mischer>(kTwMischer);
    // Parts are numbered on through both cases, but the expected text names number 1, which is
    // number 0 plus one.
    mixer->setNumber(0);
    mixer->mischTemperatur = c.mixing;
    Verbraucher* tap = point("M", 0.0, 1.0);
    mvkNetTeilstrecke* end = segment({pipe(), tap}, {}, kTwMisch);
    mvkNetTeilstrecke* mixing = segment({mixer}, {end}, kTwMisch);
    mvkNetTeilstrecke* warm = segment({pipe()}, {mixing}, kTwWarm);
    mvkNetTeilstrecke* cold = segment({pipe()}, {mixing}, kTwKalt);
    // Two paths lead to the same tap, one for each inlet. Behind the mixer they overlap, and the
    // end must still carry 1 l/s, not 2.
    path({warm, mixing, end}, kTwMisch);
    path({cold, mixing, end}, kTwMisch);
    collectSegmentFlowParts(network);
    EXPECT_NEAR(warm->getFlowParts().SumWarmFlow(0), c.warm * 0.001, 1e-9);
    // The largest single flow has to be scaled along with the sum, as it affects the choice of
    // curve and the lower bound.
    EXPECT_NEAR(warm->getFlowParts().MaxSingleFlow(-1, 0), c.warm * 0.001, 1e-9);
    // The cold inlet's share is still booked as warm flow, the kind the tap was given, so
    // SumWarmFlow is the right query here too.
    EXPECT_NEAR(cold->getFlowParts().SumWarmFlow(0), c.cold * 0.001, 1e-9);
    EXPECT_NEAR(end->getFlowParts().SumWarmFlow(0), 0.001, 1e-9);
    EXPECT_EQ(messages(), c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
  }
}

TEST_F(PeakFlowMixedWater, APathWithoutMixingValveKeepsItsFlowsAndIsReported) {
  Verbraucher* tap = point("M", 0.0, 1.0);
  mvkNetTeilstrecke* end = segment({pipe(), tap}, {}, kTwMisch);
  mvkNetTeilstrecke* warm = segment({pipe()}, {end}, kTwWarm);
  path({warm, end}, kTwMisch);
  collectSegmentFlowParts(network);
  // Without a mixer there is no temperature to split by, so the warm segment keeps the full 1 l/s.
  EXPECT_NEAR(warm->getFlowParts().SumWarmFlow(0), 0.001, 1e-9);
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"Hinweis Mischwasserberechnung:\nIn einem Mischwasserfließweg "
                                      "wurde keine zentrale Mischarmatur gefunden. Bitte prüfen."}));
  EXPECT_EQ(network.currentAnlage->getReportList()->getAt(0).level, 1005);
}

}  // namespace
