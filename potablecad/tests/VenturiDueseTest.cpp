/*
 * Checks the flow divider's loss coefficients, flow flags, ring messages and saved records. The
 * fixture hangs one pipe in its own segment on each of the divider's four connections and makes
 * that network the global one. Tests then set flags, sizes or a product series by hand, run one
 * check of the divider, and read the result from the segments or from the current installation's
 * report list. That list collects messages across calls, so a test with several steps clears it in
 * between.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "CalcRecords.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "VenturiDuese.h"
#include "VenturiDueseTestSupport.h"
#include "ZirkDaten.h"

#include <gtest/gtest.h>

namespace {

// A divider with a pipe in a segment of its own at each of its four connections.
class VenturiNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    divider_ = makeVenturi();
    auto network = std::make_unique<mvkNetContainer>();
    auto collector = std::make_unique<mvkNetFliessweg>();
    for (int i = 0; i < 4; ++i) {
      addComponentConnection(*divider_, i);
      pipes_[i] = parts_.make(kTwRohr, 2);
      NetTestParts::link(pipes_[i], 1, divider_.get(), i);
      // release() ends the temporary's ownership, so the raw pointers in segments_ and in the
      // collector's list stay valid after this statement.
      segments_[i] = makeNetTestSegment({pipes_[i]}).release();
      collector->teilstrecken.push_back(segments_[i]);
    }
    network->createSupplyList(std::move(collector));
    network->anlagen.push_back(std::make_unique<mvkNetAnlage>(1));
    network->currentAnlage = network->anlagen.back().get();
    // The report list belongs to an object behind a unique_ptr, so this pointer stays valid when
    // the network is moved into the global below.
    messages_ = network->currentAnlage->getReportList();
    setNetContainer(std::move(network));
    divider_->applyStammdaten(nullptr);
  }
  // Runs before the fixture's members are destroyed, so the global network goes while the pipes
  // and the divider still exist.
  void TearDown() override { setNetContainer(nullptr); }
  // A flow-divider series (kvs and opening pressures) over the sizes.
  void useDividerSeries(std::initializer_list<int> sizes, double openingPressure) {
    BauteilStammdatensatz record;
    for (int dn : sizes) {
      // Each size adds one entry to both attributes. Size 20 with opening pressure 50 gives
      // "20:4.5" and "20:50.000000", because to_string writes six decimals.
      record.addAttribute("#KVD", std::to_string(dn) + ":4.5");
      record.addAttribute("#POD", std::to_string(dn) + ":" + std::to_string(openingPressure));
    }
    divider_->applyStammdaten(&record);
    ASSERT_TRUE(divider_->hasManufacturerData(2));
  }
  // Text and level must match on the same message; the text may be any part of it.
  bool hasMessage(const std::string& part, int level) const {
    for (size_t i = 0; i < messages_->getCount(); ++i)
      if (messages_->getAt(i).text.find(part) != std::string::npos && messages_->getAt(i).level == level)
        return true;
    return false;
  }

  NetTestParts parts_;
  std::unique_ptr<VenturiDuese> divider_;
  NetTestBauteil* pipes_[4] = {};
  mvkNetTeilstrecke* segments_[4] = {};
  mvkReportUtil* messages_ = nullptr;
};

}  // namespace

TEST_F(VenturiNetwork, DefaultsWithoutMasterData) {
  EXPECT_FLOAT_EQ(divider_->zetaAbzweig, 1.3f);
  EXPECT_FLOAT_EQ(divider_->zetaDurchgang, 5.0f);
  std::string value;
  ASSERT_TRUE(divider_->getAttributeValue("ZETA_DU", value));
  EXPECT_EQ(value, "5.00");
  ASSERT_TRUE(divider_->getAttributeValue("ZETA_AB", value));
  EXPECT_EQ(value, "1.30");
  EXPECT_TRUE(divider_->hasManufacturerData(0));
  EXPECT_FALSE(divider_->hasManufacturerData(2));
}

TEST_F(VenturiNetwork, LossCoefficientsGoToTheLeavingSegments) {
  // A flag of 1 marks a connection where water leaves. In the first case connection 0 gets the
  // passage value 5.0 and connection 2 the branch value 1.3. The last case has one leaving
  // connection and the rest at -1, and nothing is added anywhere.
  struct Case {
    int32_t flags[4];
    float expected[4];
  };
  for (const Case& c : {Case{{1, 0, 1, 0}, {5.0f, 0, 1.3f, 0}}, Case{{0, 1, 0, 1}, {0, 5.0f, 0, 1.3f}},
                        Case{{0, 0, 0, 0}, {0, 0, 0, 0}}, Case{{-1, 1, -1, -1}, {0, 0, 0, 0}}}) {
    for (int i = 0; i < 4; ++i) {
      divider_->flussRichtung[i] = c.flags[i];
      // The cases share the segments, so a value from the case before would otherwise still stand
      // where this one expects 0.
      segments_[i]->additionalZeta = 0;
    }
    divider_->checkConnections();
    for (int i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(segments_[i]->additionalZeta, c.expected[i]) << c.flags[0] << c.flags[1] << " at " << i;
  }
}

TEST_F(VenturiNetwork, SegmentLinksSetTheFlowFlags) {
  // The first argument's connection gets 0, the second's gets 1, and connection 0, named by
  // neither, becomes -1.
  divider_->clearSegmentLinks(segments_[1], segments_[2]);
  EXPECT_EQ(divider_->flussRichtung[0], -1);
  EXPECT_EQ(divider_->flussRichtung[1], 0);
  EXPECT_EQ(divider_->flussRichtung[2], 1);
}

TEST_F(VenturiNetwork, StaticDividerInTheCirculationAndRingPressure) {
  // An opening pressure of 0 makes the divider static, one of 50 makes it dynamic.
  useDividerSeries({20}, 0);
  divider_->zirkRecord = std::make_unique<ZirkDaten>();
  divider_->checkRingMain();
  EXPECT_TRUE(
      hasMessage("Der Einsatz eines statischen Strömungsteilers ist innerhalb eines Zirkulationsnetzes "
                 "nicht zulässig.",
                 1));

  // Without this the static divider's message would still be found by the negative check below.
  messages_->clear();
  useDividerSeries({20}, 50);
  divider_->zirkRecord = std::make_unique<ZirkDaten>();
  divider_->dimension.dn = 20;
  // The opening pressure of 50 counts as 5000 Pa, so a ring loss of 6000 Pa is reported and 4000
  // Pa further down is not.
  divider_->zirkRecord->betrieb.dpGesamt = 6000;
  divider_->checkRingMain();
  EXPECT_FALSE(hasMessage("statischen", 1));  // dynamic
  divider_->checkRingPressure();
  EXPECT_TRUE(
      hasMessage("Die Druckverluste in der Ringleitung übersteigen den Öffnungsdruckverlust des "
                 "dynamischen Strömungsteilers Nr. 1.",
                 4));
  messages_->clear();
  divider_->zirkRecord->betrieb.dpGesamt = 4000;
  divider_->checkRingPressure();
  EXPECT_EQ(messages_->getCount(), 0u);
}

TEST_F(VenturiNetwork, PassageSizesAgainstTheSeries) {
  useDividerSeries({20, 25, 32, 40}, 50);
  // The series runs from 20 to 40. A passage of 15 lies below its smallest size; later 50 lies
  // above its largest, and one side of the passage is enough for that.
  segments_[0]->dimension.dn = segments_[1]->dimension.dn = 15;
  divider_->checkRingMain();
  EXPECT_TRUE(
      hasMessage("Der Einsatz eines Strömungsteilers ist nur in Verteilungsleitungen ab DN 20 möglich.", 5));
  messages_->clear();
  segments_[0]->dimension.dn = 50;
  segments_[1]->dimension.dn = 40;
  divider_->checkRingMain();
  EXPECT_TRUE(hasMessage(
      "Der Einsatz eines Strömungsteilers wird nur in Verteilungsleitungen bis DN 40 empfohlen.", 1002));
  EXPECT_FALSE(hasMessage("ab DN", 5));
}

TEST_F(VenturiNetwork, DividerLossOnThePassageOutlet) {
  useDividerSeries({20}, 50);
  divider_->dimension.dn = 20;
  divider_->flussRichtung[0] = 0;
  // The loss goes to the segment where the passage leaves, here connection 1.
  divider_->flussRichtung[1] = 1;
  segments_[1]->calcRecord.peakFlow = 4.5 / 3600;  // Q = kvs: 1 bar
  EXPECT_EQ(divider_->checkDesign(), 99);
  // A flow of 4.5 m³/h through a kvs of 4.5 loses 100000 Pa; the opening pressure of 50 adds 5000
  // Pa.
  EXPECT_NEAR(segments_[1]->additionalLoss, 100000 + 5000, 1e-2);
}

TEST(VenturiDuese, DimensionTextJoinsWithX) {
  auto divider = makeVenturi();
  std::string text;
  divider->anschluss[0].filledDn = 25;
  divider->anschluss[1].filledDn = 20;
  EXPECT_EQ(divider->getDimensionText(text), 25);
  EXPECT_EQ(text, formatDnText(25) + "x" + formatDnText(20));
  // With equal sizes the text shrinks to a single size.
  divider->anschluss[1].filledDn = 25;
  divider->getDimensionText(text);
  EXPECT_EQ(text, formatDnText(25));
  EXPECT_EQ(divider->getStammdatenCategory(), "Trinkwasser_Venturi");
}

TEST_F(ComponentRecords, VenturiRecordsRoundTrip) {
  auto written = makeVenturi(handle_);
  // Both values differ from the defaults 1.3 and 5.0, so a read that leaves the new object
  // untouched fails the test.
  written->zetaAbzweig = 2.25f;
  written->zetaDurchgang = 7.5f;
  auto read = makeVenturi(handle_);
  EXPECT_EQ(roundTrip(*written, *read), 0);
  EXPECT_FLOAT_EQ(read->zetaAbzweig, 2.25f);
  EXPECT_FLOAT_EQ(read->zetaDurchgang, 7.5f);
}
