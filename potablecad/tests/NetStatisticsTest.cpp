/*
 * Checks the texts and figures made from a captured network: statistics lines, the list of segment
 * numbers, the pressure balance of a flow path, and the errors and hints in the installation's
 * report list. The fixture installs a fresh network as the global one and makes its installation
 * current, because some calls reach it only that way: fillFlowPathBalance gets a path, yet leaves
 * its apparatus names in the network's sums. Components belong to the fixture, segments to the
 * supply collector.
 */
#include "Config1988.h"
#include "MarvekVars.h"
#include "NetAnlage.h"
#include "NetModelHooks.h"
#include "NetStatistics.h"
#include "NetTestSupport.h"
#include "ReportConventions.h"
#include "ReportUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A captured network with its installation; segments and paths made by the test.
class NetStatistics : public ::testing::Test {
 protected:
  void SetUp() override {
    // The configuration is shared beyond a single test and one test switches its method, so a copy
    // is kept for TearDown.
    saved_ = getC1988Config();
    setNetContainer(std::make_unique<mvkNetContainer>());
    network_ = getNetContainer();
    // segment() creates its segments through firstFliessweg(), so the supply collector has to be
    // made here first.
    network_->createSupplyList(std::make_unique<mvkNetFliessweg>());
    network_->anlagen.push_back(std::make_unique<mvkNetAnlage>(1));
    installation_ = network_->currentAnlage = network_->anlagen.back().get();
  }
  void TearDown() override {
    // The network goes while parts_ still lives, so its segments are gone before the components
    // they point to.
    setNetContainer(nullptr);
    getC1988Config() = saved_;
  }
  NetTestBauteil* part(uint16_t type, float constant = 0, float additional = 0, float single = 0) {
    parts_.push_back(std::make_unique<NetTestBauteil>(type));
    NetTestBauteil* made = parts_.back().get();
    made->calcRecord->constantLoss = constant;
    made->calcRecord->additionalLoss = additional;
    made->calcRecord->singleLoss = single;
    return made;
  }
  // A segment owned by the supply collector.
  mvkNetTeilstrecke* segment(const std::vector<mvkNetBauteil*>& components, int32_t number = 0) {
    mvkNetTeilstrecke* made = network_->firstFliessweg()->createTeilstrecke(components);
    // If createTeilstrecke gives null, a segment around one new pipe takes its place, so a call
    // with {} still has a segment to number. The number counts from 0 while texts show it plus 1:
    // 4 reads "Teilstrecke 5".
    if (!made) made = network_->firstFliessweg()->createTeilstrecke({part(kTwRohr)});
    made->number = number;
    return made;
  }
  const std::vector<std::string>& statistics() {
    // The lines are built again on each call, so a test changes sums or configuration first and
    // calls this afterwards.
    buildNetworkStatistics(installation_);
    return *installation_->getTextList();
  }
  // Gives the index of the first line equal to the text, blanks included, or the number of lines
  // if there is none. Comparing the result with size() therefore tells present from absent.
  size_t lineOf(const std::string& text) {
    const std::vector<std::string>& lines = *installation_->getTextList();
    return static_cast<size_t>(std::find(lines.begin(), lines.end(), text) - lines.begin());
  }

  C1988Config saved_;
  mvkNetContainer* network_ = nullptr;
  mvkNetAnlage* installation_ = nullptr;
  std::vector<std::unique_ptr<NetTestBauteil>> parts_;
};

TEST_F(NetStatistics, WithoutCirculationTheCountsEndWithTheNote) {
  network_->summen.componentCount = 12;
  const std::vector<std::string>& lines = statistics();
  const size_t count = lineOf("Bauteile:             12");
  ASSERT_LT(count + 1, lines.size());
  EXPECT_EQ(lines[count + 1], "(Ohne Zirkulationsstränge)");
  EXPECT_EQ(lineOf(std::string(70, '_')), lines.size());
  EXPECT_EQ(lines[0], "Das Trinkwasserrohrnetz enthält:");
}

TEST_F(NetStatistics, AWarmFlushAloneShowsTheFlushBlockWithColdAtZero) {
  // Volumes are set in cubic metres and printed in litres, so 0.001 reads 1.00 l. The warm share
  // is 0.001 of the other volume 0.004, which is 25.0 %.
  network_->summen.coldVolume = 0.002f;
  network_->summen.otherVolume = 0.004f;
  network_->summen.hotFlushVolume = 0.001f;
  statistics();
  const size_t block = lineOf("Gespültes Etagenvolumen:");
  ASSERT_LT(block, installation_->getTextList()->size());
  EXPECT_EQ((*installation_->getTextList())[block + 1], "Kaltwasser   0.00 l");
  EXPECT_EQ((*installation_->getTextList())[block + 2], "Warmwasser   1.00 l");
  EXPECT_NE(lineOf("Warmwasser   25.0 %"), installation_->getTextList()->size());
  network_->summen.hotFlushVolume = 0;
  // The same list is filled again; the block of the first build must be gone once neither flush
  // volume is set.
  statistics();
  EXPECT_EQ(lineOf("Gespültes Etagenvolumen:"), installation_->getTextList()->size());
}

TEST_F(NetStatistics, TheLossCoefficientSourcesAreListedUnderTheNewerMethodsOnly) {
  for (auto [method, listed] : {std::pair{C1988Config::kDin1988_3, false},
                                {C1988Config::kVewin, false},
                                {C1988Config::kDin1988_300, true},
                                {C1988Config::kSvgw, true}}) {
    getC1988Config().method = method;
    statistics();
    EXPECT_EQ(lineOf("Verwendete Widerstandsbeiwerte:") < installation_->getTextList()->size(), listed)
        << method;
  }
}

TEST_F(NetStatistics, SegmentNumbersStopAfterTheMaximumWithTheLastOne) {
  mvkNetFliessweg path;
  for (int32_t i = 0; i < 40; ++i) path.teilstrecken.push_back(segment({}, i));
  std::string text;
  // The limit of 20 is not a count of numbers: the text has 19 characters up to 7 and 21 with 8,
  // the first length above 20. There it breaks off and the last number follows.
  formatSegmentNumbers(text, &path, 20);
  EXPECT_EQ(text, "TS-Nr.1,2,3,4,5,6,7,8...40");
  path.teilstrecken.resize(3);
  // The string still holds the former result, which must be replaced and not extended.
  formatSegmentNumbers(text, &path, 20);
  EXPECT_EQ(text, "TS-Nr.1,2,3");
}

TEST_F(NetStatistics, TheBalanceSortsLossesByKindAndNamesApparatusOnce) {
  mvkNetFliessweg path;
  NetTestBauteil* pipe = part(kTwRohr, 0, 0, 0);
  pipe->calcRecord->frictionLoss = 300;
  // Of the three meters the first, 1000, is the water meter. The other two, both separators and
  // the pump's constant loss make 200 + 30 + 4 + 5 + 6 = 245 for other apparatus; the pump's
  // additional and single losses, 7 + 8, count as single resistances.
  path.teilstrecken.push_back(segment(
      {part(kTwHausanschluss), pipe, part(kTwZaehler, 1000), part(kTwZaehler, 200), part(kTwZaehler, 30),
       part(kTwSystemTrenner, 4), part(kTwSystemTrenner, 5), part(kTwPumpe, 6, 7, 8), part(kTwFilter, 50)}));
  // Index 7 is the pump in the list above; a component put in before it would shift the index.
  path.teilstrecken.front()->bauteile[7]->calcRecord->pressureGain = 900;
  path.calcRecord.supplyPressure = 400000;
  FlowPathBalance balance;
  fillFlowPathBalance(&path, balance);
  EXPECT_FLOAT_EQ(balance.waterMeter, 1000);
  EXPECT_FLOAT_EQ(balance.otherApparatus, 200 + 30 + 4 + 5 + 6);
  EXPECT_FLOAT_EQ(balance.pipes, 300);
  EXPECT_FLOAT_EQ(balance.filter, 50);
  EXPECT_FLOAT_EQ(balance.pumpIncrease, 900);
  EXPECT_FLOAT_EQ(balance.singleResistances, 7 + 8);
  EXPECT_FLOAT_EQ(balance.minSupplyPressure, 400000);
  EXPECT_EQ(network_->summen.text, langText("WOWZ") + "/" + langText("@Rohrtrenner@RT"));
}

TEST_F(NetStatistics, VelocitiesAreCheckedRoundedToOneDecimal) {
  struct Case {
    float velocity;
    bool error;
  };
  // 2.04 rounds to 2.0, which does not exceed the limit of 2.0, while 2.06 rounds to 2.1 and does.
  // The message still prints the velocity with two decimals.
  for (const Case& c : {Case{2.04f, false}, Case{-2.04f, false}, Case{2.06f, true}}) {
    installation_->getReportList()->clear();
    mvkNetTeilstrecke* s = segment({part(kTwRohr)}, 4);
    s->location.values[1] = 2.0f;  // the segment's own maximum velocity
    s->calcRecord.velocity = c.velocity;
    checkNominalSizes(installation_);
    ASSERT_EQ(installation_->getReportList()->getCount(), c.error ? 1u : 0u) << c.velocity;
    if (c.error) {
      EXPECT_EQ(
          installation_->getReportList()->getAt(0).text,
          "Fehler Geschwindigkeitsprüfung:\nTeilstrecke 5:\nDie maximal zulässige Geschwindigkeit 2.00 m/s "
          "wird überschritten (2.06 m/s)");
    }
    // The collector has to forget the segment before it is deleted, or it would keep a dead
    // pointer for the next check.
    network_->firstFliessweg()->removeTeilstrecke(s);
    delete s;
  }
}

TEST_F(NetStatistics, ASizeBelowTheConnectionMinimumIsAHint) {
  NetTestBauteil* tap = part(kTwVerbraucher);
  // The tap hands this out as its answer to request 34, from where the check gets the minimum of
  // DN 20 to hold against the segment's DN 15.
  tap->minSize = 20;
  mvkNetTeilstrecke* s = segment({part(kTwRohr), tap}, 2);
  s->dimension.dn = 15;
  s->location.values[1] = 5.0f;
  checkNominalSizes(installation_);
  checkNominalSizes(installation_);  // merged
  ASSERT_EQ(installation_->getReportList()->getCount(), 1u);
  const mvkReportUtil::report& hint = installation_->getReportList()->getAt(0);
  EXPECT_EQ(hint.level, 1002);
  EXPECT_EQ(hint.number2, 3);
  EXPECT_EQ(hint.text,
            "Hinweis Nennweite:\nTeilstrecke 3:\nDie Nennweite DN 15 ist nicht "
            "zulässig.\nMindest-Anschlussnennweite "
            "DN 20");
}

TEST_F(NetStatistics, MissingReductionsAreHintedInMasterModeOnly) {
  MARVEKVARS vars;
  // The variables are a local object known by its address, so the pointer goes back to null before
  // vars is destroyed.
  setMarvekVars(&vars);
  NetTestBauteil* fitting = part(kTwFormstueck);
  reportMissingReductions(fitting, 0, 0);
  EXPECT_EQ(installation_->getReportList()->getCount(), 0u);
  const int on = 1;
  vars.addInt("MCDB_MASTERMODE", &on, kVarsMemory);
  reportMissingReductions(fitting, 0, 0);
  // Repeating the call for the same fitting adds no second entry, and neither does a null
  // component, so one remains.
  reportMissingReductions(fitting, 0, 0);
  reportMissingReductions(nullptr, 0, 0);
  ASSERT_EQ(installation_->getReportList()->getCount(), 1u);
  EXPECT_EQ(installation_->getReportList()->getAt(0).level, 1100);
  EXPECT_EQ(installation_->getReportList()->getAt(0).object, fitting);
  setMarvekVars(nullptr);
}

}  // namespace
