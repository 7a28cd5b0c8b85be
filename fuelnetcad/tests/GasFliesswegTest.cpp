/*
 * Checks what a flow path answers about its segments: heights, lengths, the upstream monitor, loss
 * totals and the appliance at its end. The tests on TestWeg put pipes or test parts into three
 * segments that the path refers to by pointer, so parts added after the path was built still
 * count. Heights and loss totals are read after checkDesign, while lengths, monitors and the
 * appliance are answered without it. Further tests write and read a path through XData, pass
 * values between a segment and its parts, and question a path without segments.
 */
#include "GasTestBauteile.h"
#include "mvkGasFliessweg.h"

#include "XDataFiler.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace fuelnet {
namespace {

using gastest::TestStrecke;
using gastest::TestTeil;

// Three segments in a row; the first lies before the pressure regulator. Without a gas container
// heights are in z and the gas is the TRGI gas.
struct TestWeg {
  // The segments go in by flow order, since the path treats the last one added as its end. A
  // hinterRegler of 0 keeps the first segment out of the sums behind the regulator, which the
  // height and loss tests rely on.
  TestWeg() {
    for (TestStrecke& s : strecken) path.addTeilstrecke(&s.segment, true);
    strecken[0].segment.hinterRegler = 0;
  }
  mvkGasTeilstrecke& segment(int i) { return strecken[i].segment; }

  // Keep this declared before the path: the path is given the addresses of these segments, so they
  // must be destroyed after it. For the same reason a TestWeg must not be copied.
  std::array<TestStrecke, 3> strecken;
  mvkGasFliessweg path;
};

// The pipes rise 1, 1 and 2, so 1 + 2 = 3 lie behind the regulator and 4 overall. An override of 5
// leaves 5 - 3 = 2 as extra height for the last segment, and getHoehe then answers 5 too, not 1 +
// 5. A value as small as 1e-11 counts as no override.
TEST(GasFlowPath, AHeightOverrideGivesTheLastSegmentTheRestBehindTheRegulator) {
  struct Case {
    double override_;
    bool set;
    double extra, heightBehind, height;
  } cases[] = {{5, true, 2, 5, 5}, {1e-11, false, 0, 3, 4}, {0, false, 0, 3, 4}};
  for (const Case& c : cases) {
    TestWeg weg;
    weg.strecken[0].pipe(1, 0, 1000);
    weg.strecken[1].pipe(1, 0, 1000);
    weg.strecken[2].pipe(1, 0, 2000);
    weg.path.setHoeheOverride(c.override_);
    EXPECT_EQ(weg.path.checkDesign(), 99);
    EXPECT_EQ(weg.path.hasHoeheOverride(), c.set) << c.override_;
    EXPECT_NEAR(weg.segment(2).zusatzHoehe, c.extra, 1e-12) << c.override_;
    EXPECT_NEAR(weg.path.getHoeheAbDruckregler(), c.heightBehind, 1e-12) << c.override_;
    EXPECT_NEAR(weg.path.getHoehe(), c.height, 1e-12) << c.override_;
    EXPECT_TRUE(weg.path.getFlagB());
  }
}

// The pipes measure 2, 3 and 4 + 1, together 10. A regulator in the first segment leaves 3 + 5 =
// 8, and the middle segment's fixed size takes its 3 off the free length, giving 5. Without a
// regulator part the full 10 counts although the first segment's hinterRegler is 0, so these
// lengths go by the part and not by that flag.
TEST(GasFlowPath, LengthsFromTheRegulator) {
  struct Case {
    const char* what;
    bool regulator;
    double fromRegulator, free;
  } cases[] = {{"regulator ends the first segment", true, 8, 5}, {"no regulator", false, 10, 7}};
  for (const Case& c : cases) {
    TestWeg weg;
    weg.strecken[0].pipe(2);
    if (c.regulator) weg.strecken[0].add<TestTeil>("mvkGasDruckregler");
    weg.strecken[1].pipe(3);
    weg.strecken[2].pipe(4);
    weg.strecken[2].pipe(1);
    weg.segment(1).festeNennweite = 25;  // not free
    EXPECT_EQ(weg.path.getLaengeAbDruckregler(), c.fromRegulator) << c.what;
    EXPECT_EQ(weg.path.getRohrlaenge(), 10.0) << c.what;
    EXPECT_EQ(weg.path.getFreieLaengeAbDruckregler(), c.free) << c.what;
  }
}

TEST(GasFlowPath, TheUpstreamMonitorIsNeverOneOfTheLastSegment) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, const char*>> parts;  // segment, role
    bool regulatorMonitor;
    int expectedSegment;  // -1: none
    int count;
  } cases[] = {
      {"monitor in the last segment only", {{2, "mvkGasGS"}}, false, -1, 1},
      {"monitors in the middle and last segment", {{1, "mvkGasGS"}, {2, "mvkGasGS"}}, false, 1, 2},
      {"regulator with a monitor", {{0, "mvkGasDruckregler"}}, true, 0, 1},
      {"regulator without a monitor", {{0, "mvkGasDruckregler"}}, false, -1, 0},
  };
  for (const Case& c : cases) {
    TestWeg weg;
    std::vector<TestTeil*> made;
    for (const auto& [segment, role] : c.parts) {
      made.push_back(weg.strecken[segment].add<TestTeil>(role));
      // A regulator counts as a monitor only through this member: the same role gives a count of 1
      // with it and 0 without it. Parts in the role mvkGasGS count by their role, with the member
      // false.
      made.back()->monitor = c.regulatorMonitor;
    }
    mvkNetBauteil* expected = nullptr;
    for (size_t i = 0; i < made.size(); ++i)
      if (c.parts[i].first == c.expectedSegment) expected = made[i];
    EXPECT_EQ(weg.path.getVorgeschalteterGS(), expected) << c.what;
    EXPECT_EQ(weg.path.getGSAnzahl(), c.count) << c.what;
  }
}

// Behind the regulator lie 2 + 3 + 4 + 6 = 15 in the middle segment and 8 + 0.5 + 0.25 = 8.75 in
// the last, plus its transition loss of 0.5: 24.25. The 1 in the first segment stays out until
// calculateAll.
TEST(GasFlowPath, LossTotalsBehindTheRegulatorAndOverTheWholeWay) {
  TestWeg weg;
  weg.strecken[0].add<TestTeil>()->withRecord(1, 0, 0, 0);
  weg.strecken[1].add<TestTeil>()->withRecord(0, 2, 3, 4);
  weg.strecken[1].add<TestTeil>("mvkGasGS")->withRecord(0, 6, 0, 0);
  weg.strecken[2].add<TestTeil>("mvkGasZaehler")->withRecord(0, 0, 0, 8);
  TestTeil* endMonitor = weg.strecken[2].add<TestTeil>("mvkGasGS");
  endMonitor->withRecord(0.5, 0, 0, 0.25);
  weg.segment(2).uebergangsverlust = 0.5;
  weg.segment(2).betriebsdruck = 2300;
  EXPECT_EQ(weg.path.checkDesign(), 99);
  struct Unit {
    int code;
    double factor;
  } units[] = {{0, 1}, {1, 0.01}, {2, 1e-5}, {3, 1}};
  // The stored values are in Pa; code 1 converts to mbar and code 2 to bar, while code 3 leaves
  // the number as it is.
  for (const Unit& u : units) {
    EXPECT_NEAR(weg.path.getDruckverlust(u.code), 24.25 * u.factor, 1e-12) << u.code;
    EXPECT_NEAR(weg.path.getDruckaenderung(u.code), 24.25 * u.factor, 1e-12) << u.code;
  }
  EXPECT_EQ(weg.path.getApparateverlust(0), 8.0);
  EXPECT_EQ(weg.path.getArmaturenverlust(0), 3.0);
  EXPECT_EQ(weg.path.getRohrreibungsverlust(0), 0.5);
  // The transition loss is counted here: 4 + 8 + 0.25 from the parts and 0.5 from the segment.
  // With 8, 3 and 0.5 from the lines above, the shares add up to the total of 24.25.
  EXPECT_EQ(weg.path.getEinzelwiderstandsverlust(0), 12.75);
  EXPECT_EQ(weg.path.getGSVerlust(0), 6.75);
  EXPECT_EQ(weg.path.getZaehlerverlust(0), 8.0);
  EXPECT_EQ(weg.path.getEndGSVerlust(1), 0.0075);
  EXPECT_EQ(weg.path.getEndDruck(1), 23.0);
  EXPECT_EQ(weg.path.calculateAll(), 99);
  EXPECT_NEAR(weg.path.getDruckverlust(0), 25.25, 1e-12);
}

TEST(GasFlowPath, TheApplianceAtTheEnd) {
  TestWeg weg;
  EXPECT_EQ(weg.path.getVerbraucher(), nullptr);
  EXPECT_EQ(weg.path.getVerbraucherBelastung(1), 0.0);
  EXPECT_EQ(weg.path.getVerbraucherText(), "");
  TestTeil* appliance = weg.strecken[2].add<TestTeil>("mvkGasVerbraucher");
  appliance->load = 20;
  appliance->setTypeName("Gasherd");
  EXPECT_EQ(weg.path.getVerbraucher(), appliance);
  EXPECT_EQ(weg.path.getVerbraucherBelastung(1), 20.0);
  // Code 3 divides the load by 8.6, so 20 becomes about 2.33.
  EXPECT_NEAR(weg.path.getVerbraucherBelastung(3), 20 / 8.6, 1e-12);
  EXPECT_EQ(weg.path.getVerbraucherText(), "Gasherd");
}

TEST(GasFlowPath, TheHeightOverrideTravelsInTheFlowPathRecordOnly) {
  // Writer and reader use the same kind. The number comes back under both kinds, the override
  // under kind 4 only; under kind 2 the new path keeps 0.
  for (int kind : {4, 2}) {
    mvkGasFliessweg out;
    out.setNumber(3);
    out.setHoeheOverride(4.5);
    RESBUFCLASS list;
    list.Add(1001, std::string("MVK_GAS"));
    mvkDbXDataFiler writer(nullptr, kind, nullptr);
    writer.setResbuf(&list);
    EXPECT_EQ(out.writeObjectData(writer), kFilerOk);
    mvkGasFliessweg in;
    mvkDbXDataFiler reader(nullptr, kind, nullptr);
    reader.setResbuf(&list);
    EXPECT_EQ(in.readData(reader), kFilerOk);
    EXPECT_EQ(in.getNumber(), 3) << kind;
    EXPECT_EQ(in.getHoeheOverride(), kind == 4 ? 4.5 : 0.0) << kind;
  }
}

TEST(GasFlowPath, SegmentsKeepFixedSizeAndBendsInTheirComponents) {
  TestStrecke s;
  TestTeil* a = s.add<TestTeil>();
  TestTeil* b = s.add<TestTeil>();
  s.segment.festeNennweite = 32;
  s.segment.bogen90 = 2;
  s.segment.bogen45 = 1;
  mvkDbXDataFiler filer(nullptr, 3, nullptr);
  EXPECT_EQ(s.segment.writeData(filer), 0);
  for (const TestTeil* part : {a, b})
    EXPECT_EQ(std::tie(part->fixedNominalSize, part->bends90, part->bends45), std::make_tuple(32, 2, 1));
  // The parts now disagree, and reading back takes the larger value of each item, whichever part
  // holds it: 40 from b, 5 from a, and the common 1.
  a->bends90 = 5;
  b->fixedNominalSize = 40;
  s.segment.readSegmentData();
  EXPECT_EQ(std::tie(s.segment.festeNennweite, s.segment.bogen90, s.segment.bogen45),
            std::make_tuple(40, 5, 1));
  s.segment.resetUserData();
  EXPECT_EQ(std::tie(s.segment.festeNennweite, s.segment.bogen90, s.segment.bogen45),
            std::make_tuple(0, 0, 0));
}

// With no last segment to ask, the pressure, loss and monitor queries must answer zero or null.
// The NaN override must not disturb checkDesign either.
TEST(GasFlowPath, AnEmptyPathAnswersZeros) {
  mvkGasFliessweg path;
  path.setHoeheOverride(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(path.checkDesign(), 99);
  EXPECT_EQ(path.getDruckaenderung(0), 0.0);
  EXPECT_EQ(path.getEndDruck(0), 0.0);
  EXPECT_EQ(path.getEndGSVerlust(0), 0.0);
  EXPECT_EQ(path.getVorgeschalteterGS(), nullptr);
  EXPECT_EQ(path.getLaengeAbDruckregler(), 0.0);
}

}  // namespace
}  // namespace fuelnet
