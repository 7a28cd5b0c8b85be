/*
 * Checks how a water meter component picks its size from a table, takes its values from master
 * data and names itself in texts and part lists. The sizing tests share a fixture that installs a
 * global network with one installation, so the messages raised while checkDesign runs can be read
 * back from that installation's report list. Sizes and flows are written in m³/h here but stored
 * in the meter as m³/s. The master data tests fill a record with "#" attributes, hand it to
 * applyStammdaten and read the result from the meter.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "MatArtikelSet.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "StLList.h"
#include "Zaehler.h"
#include "ZaehlerTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A meter with the default table in a network with an installation, whose messages the tests read.
class ZaehlerNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    // The report list is fetched while the network is still held here; moving the unique_ptr
    // afterwards passes on ownership but leaves the installation, and so messages_, where it is.
    auto network = std::make_unique<mvkNetContainer>();
    network->anlagen.push_back(std::make_unique<mvkNetAnlage>(1));
    network->currentAnlage = network->anlagen.back().get();
    messages_ = network->currentAnlage->getReportList();
    setNetContainer(std::move(network));
    meter_ = makeZaehler();
    meter_->applyStammdaten(nullptr);
    // Set after applyStammdaten, because master data write this field too.
    meter_->maxPressureLoss = 100000;
  }
  // The network is global and would otherwise still be installed when the next test starts.
  void TearDown() override { setNetContainer(nullptr); }
  // Sizes the meter for the flow (m³/h); the size it chose (m³/h).
  double sizeFor(double flow) {
    meter_->calcRecord->peakFlow = flow / 3600.0;
    // The result is 99 for every sizing here, even when a hint is raised, so the tests look at the
    // chosen size and the messages instead.
    EXPECT_EQ(meter_->checkDesign(), 99);
    return perHour(meter_->sizeFlow);
  }
  // Searches everything reported since the list was last cleared, so a hint from an earlier sizing
  // in the same test also counts.
  bool hasHint(const std::string& part) const {
    for (size_t i = 0; i < messages_->getCount(); ++i)
      if (messages_->getAt(i).text.find(part) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<Zaehler> meter_;
  // Borrowed from the installation; not to be used after TearDown.
  mvkReportUtil* messages_ = nullptr;
};

}  // namespace

TEST_F(ZaehlerNetwork, AutomaticSizeByFlow) {
  ASSERT_EQ(meter_->sizeCount(), 13);
  struct Case {
    double flow;
    double size;
  };
  // The meter does not simply take the first size above the flow: 4 skips 5 and 7 and gets 12, and
  // 10 skips 12 and gets 20. The smallest flow stays at the first entry.
  for (const Case& c : {Case{4, 12}, Case{10, 20}, Case{0.2, 1.2}})
    EXPECT_NEAR(sizeFor(c.flow), c.size, 1e-4) << c.flow;
  EXPECT_GT(meter_->calcRecord->constantLoss, 0);
  EXPECT_EQ(messages_->getCount(), 0u);  // 0.2 m³/h is not above 2.5 m³/h: no hint
}

// At size 500 the loss for 400 is 100000 × (400/500)² = 64000 Pa, under the fixture's maximum of
// 100000. By the same square law 600 gives 144000 Pa, which brings the hint about the maximum.
TEST_F(ZaehlerNetwork, LargeFlowHintsAndZeroMaximumLoss) {
  EXPECT_NEAR(sizeFor(400), 500, 1e-3);
  EXPECT_TRUE(hasHint("Zähler Nr. 1 (Qs = 400.0 m³/h)"));
  EXPECT_TRUE(hasHint("in einen Zähler größerer Leistung umdefiniert werden."));
  EXPECT_FALSE(hasHint("Maximaler Druckverlust"));  // 400 of 500 m³/h: 64000 Pa
  EXPECT_NEAR(sizeFor(600), 500, 1e-3);
  EXPECT_TRUE(hasHint("Bauteil 1 -> Maximaler Druckverlust wird überschritten."));

  // Without this the hint left by the flow of 600 would make the last check fail.
  messages_->clear();
  // With a maximum of zero the meter ends at the last entry, records no constant loss and does not
  // report the maximum as exceeded.
  meter_->maxPressureLoss = 0;
  EXPECT_NEAR(sizeFor(4), 500, 1e-3);  // no size has a loss below 0
  EXPECT_FLOAT_EQ(meter_->calcRecord->constantLoss, 0);
  EXPECT_FALSE(hasHint("Maximaler Druckverlust"));
}

// A fixed size is not chosen by flow, which would give 12 for 4 m³/h; the preset value is brought
// down to the nearest entry not above it, or up to the first entry. Sizing writes that entry back
// to sizeFlow, so the second case has to preset it again.
TEST_F(ZaehlerNetwork, FixedSizeKeepsItsTableEntry) {
  meter_->sizeFixed = 1;
  meter_->sizeFlow = static_cast<float>(25 / 3600.0);  // between 20 and 30
  EXPECT_NEAR(sizeFor(4), 20, 1e-4);
  meter_->sizeFlow = static_cast<float>(0.5 / 3600.0);  // below the first
  EXPECT_NEAR(sizeFor(4), 1.2, 1e-4);
}

TEST_F(ZaehlerNetwork, SofteningUnitTakesFirstSizeReachingTheFlowWithoutMeterHints) {
  BauteilStammdatensatz record;
  record.addAttribute("#TYP", "Enthärtung");
  meter_->applyStammdaten(&record);
  EXPECT_EQ(meter_->getType(), kTwEnthaertung);
  // Set again because applying the record may have replaced the fixture's value.
  meter_->maxPressureLoss = 100000;
  // A meter takes 12 for the same flow.
  EXPECT_NEAR(sizeFor(4), 5, 1e-4);
  EXPECT_NEAR(sizeFor(400), 500, 1e-3);
  EXPECT_FALSE(hasHint("Zähler Nr."));
}

TEST(Zaehler, TypeCodeFromMasterData) {
  auto meter = makeZaehler(kTwEnthaertung);
  ASSERT_TRUE(meter);
  EXPECT_EQ(meter->getType(), kTwZaehler);  // built as a meter until its master data say otherwise
  struct Case {
    const char* value;
    uint16_t code;
  };
  // One meter goes through all cases in this order, so the last two also show that the code
  // returns to the meter's after "enth". Case does not matter, a shortened name is enough, and an
  // unknown name counts as a meter.
  for (const Case& c :
       {Case{"Filter", kTwFilter}, Case{"DOSIERANLAGE", kTwDosierung}, Case{"enth", kTwEnthaertung},
        Case{"ZÄHLER", kTwZaehler}, Case{"Sonstiges", kTwZaehler}}) {
    BauteilStammdatensatz record;
    record.addAttribute("#TYP", c.value);
    meter->applyStammdaten(&record);
    EXPECT_EQ(meter->getType(), c.code) << c.value;
  }
}

TEST(Zaehler, SizeTableFromMasterData) {
  auto meter = makeZaehler();
  struct Case {
    const char* list;
    std::vector<double> sizes;
  };
  std::vector<double> sixteen;
  std::string longList;
  // Sixteen sizes are offered but fifteen expected: the table holds no more, and the surplus one
  // is dropped.
  for (int i = 1; i <= 16; ++i) {
    longList += std::to_string(i) + ",";
    if (i <= 15) sixteen.push_back(i);
  }
  // Empty and unreadable items are skipped without leaving a gap. A list with no usable item
  // brings the default table of 13 sizes, even though the meter held 15 from the case before.
  for (const Case& c :
       {Case{"1.5,2.5,,3.5", {1.5, 2.5, 3.5}}, Case{"2,abc,4", {2, 4}}, Case{longList.c_str(), sixteen},
        Case{",,", {1.2, 2, 3, 5, 7, 12, 20, 30, 50, 80, 120, 300, 500}}}) {
    BauteilStammdatensatz record;
    record.addAttribute("#QMT", c.list);
    meter->applyStammdaten(&record);
    // Stops here on a wrong count, so that the loop compares only entries that exist.
    ASSERT_EQ(meter->sizeCount(), static_cast<int>(c.sizes.size())) << c.list;
    for (size_t i = 0; i < c.sizes.size(); ++i)
      EXPECT_NEAR(perHour(meter->sizes[i]), c.sizes[i], 1e-4) << c.list;
  }
}

TEST(Zaehler, MasterDataValuesAndValveData) {
  BauteilStammdatensatz record;
  record.designation = "Hauswasserzähler";
  for (auto [key, value] : {std::pair{"#DPM", "800"},
                            {"#HER", "Hersteller Z"},
                            {"#KEN", "WZHX9"},
                            {"#KVD", "20:5.5"},
                            {"#BSN", "20:Z-20"},
                            {"#TMA", "30"}})
    record.addAttribute(key, value);
  auto meter = makeZaehler();
  EXPECT_EQ(meter->applyStammdaten(&record), 1);
  // The attribute's 800 is stored multiplied by 100.
  EXPECT_FLOAT_EQ(meter->maxPressureLoss, 80000);
  EXPECT_EQ(meter->systemKey, "Hersteller Z");
  // Only the first four characters of "WZHX9" are kept.
  EXPECT_STREQ(meter->stammdatenCode, "WZHX");
  EXPECT_EQ(meter->materialText2, "USER");
  // "#KVD" and "#BSN" are lists of DN:value, and both land in the one entry for DN 20.
  ASSERT_NE(meter->valves.FindByDn(20), nullptr);
  EXPECT_DOUBLE_EQ(meter->valves.FindByDn(20)->kvs, 5.5);
  EXPECT_EQ(meter->valves.FindByDn(20)->articleNumber, "Z-20");
  EXPECT_DOUBLE_EQ(meter->valves.limits[1], 30);
  EXPECT_EQ(meter->valves.manufacturer, "Hersteller Z");
  EXPECT_EQ(meter->getStammdatenCategory(), "Trinkwasser_Apparat");
}

TEST(Zaehler, DimensionTextAttributesAndCapsule) {
  auto meter = makeZaehler();
  std::string text;
  struct Case {
    double size;
    const char* text;
  };
  // The text shows half the size, so 3 becomes 1.5; 20 becomes 10 without a decimal, while zero
  // keeps one.
  for (const Case& c : {Case{3, "Qn1.5"}, Case{20, "Qn10"}, Case{0, "Qn0.0"}}) {
    meter->sizeFlow = static_cast<float>(c.size / 3600.0);
    meter->getDimensionText(text);
    EXPECT_EQ(text, c.text);
  }
  meter->sizeFlow = static_cast<float>(3 / 3600.0);
  // Unlike the dimension text, this gives the full size, with two decimals.
  ASSERT_TRUE(meter->getAttributeValue("VMAX", text));
  EXPECT_EQ(text, "3.00");
  EXPECT_EQ(meter->getDisplayName(), "Zähler Qn1.5");

  StLList list, articles;
  EXPECT_FALSE(meter->addBillOfMaterials(list, articles, 1));  // no material assignment
  EXPECT_EQ(list.GetSize(), 0u);
  CRohrNetzSystem system("Stahl");
  meter->pipeSystem = &system;
  // Without articles the base lists it, which needs master data.
  EXPECT_FALSE(meter->addBillOfMaterials(list, articles, 1));
  EXPECT_EQ(meter->getSystemKey(), "1988");
  EXPECT_EQ(list.GetSize(), 0u);
  // The article's quantity of 2 times the factor 1.5 gives 3 in the first entry; the second is the
  // measuring capsule, which the meter adds itself.
  meter->getArticleSet()->AddArticle(2.0f, 0, 0);
  EXPECT_TRUE(meter->addBillOfMaterials(list, articles, 1.5));
  ASSERT_EQ(list.GetSize(), 2u);
  EXPECT_FLOAT_EQ(list.GetAt(0)->quantity, 3);
  EXPECT_EQ(list.GetAt(1)->sortKey, "Z1");
  EXPECT_EQ(list.GetAt(1)->text.rfind("Messkapsel für Wohnungswasserzähler\nQn1.5", 0), 0u);
  // The system is declared after the meter and so destroyed before it; the meter must not keep the
  // pointer.
  meter->pipeSystem = nullptr;
}
