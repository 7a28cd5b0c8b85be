/*
 * Checks how a filter gets its pressure loss: as a lump sum, from a nominal pair of flow and loss,
 * or from a series of sizes with their kv values. Most tests set the peak flow in the calculation
 * record, call checkDesign and read the loss back from the same record, together with the nominal
 * flow on the part. Hints go to a list shared by the parts of a test. The system separator is made
 * through the same helper by its type code, and differs in label, flow text and record.
 */
#include "ArmaturTestSupport.h"
#include "BauteilStammdaten.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Filter.h"
#include "SystemTrenner.h"

namespace {

class FilterTest : public ArmaturComponentTest {
 protected:
  std::unique_ptr<Filter> filter(uint16_t code = kTwFilter, const std::string& handle = {},
                                 std::unique_ptr<RESBUFCLASS> data = {}) {
    auto part = makeComponent<Filter>(code, handle, std::move(data));
    // checkDesign takes the peak flow from this record and puts the losses there, so a part
    // without it cannot be sized.
    part->calcRecord = std::make_unique<BerechnungsWerte>();
    return part;
  }
};

class FilterRecords : public ComponentRecords {};

}  // namespace

// A new filter starts with the lump sum: 20000 Pa, shown as 200 mbar, and the peak flow becomes
// its nominal flow.
TEST_F(FilterTest, LumpSumWithoutMasterDataAndTheNominalPair) {
  auto part = filter();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->pauschal, 1);
  EXPECT_EQ(part->getStammdatenCategory(), "Trinkwasser_Apparat");
  part->calcRecord->peakFlow = 0.001;
  EXPECT_EQ(part->checkDesign(), 99);
  EXPECT_FLOAT_EQ(part->calcRecord->constantLoss, 20000);
  EXPECT_FLOAT_EQ(part->vMax, 0.001f);
  std::string value;
  ASSERT_TRUE(part->getAttributeValue("DPMAX+", value));
  EXPECT_EQ(value, "200.0 mbar");

  part->pauschal = 0;
  part->dpMax = 10000;
  part->vMax = 0.002f;
  part->checkDesign();
  // The loss goes with the square of the flow: 10000 Pa * (0.001 / 0.002)² = 2500 Pa.
  EXPECT_FLOAT_EQ(part->calcRecord->constantLoss, 2500);
  // No nominal flow, no flow: no loss.
  part->vMax = 0;
  part->checkDesign();
  EXPECT_FLOAT_EQ(part->calcRecord->constantLoss, 0);
  // The nominal flow is put back so that the next check has only the peak flow at zero.
  part->vMax = 0.002f;
  part->calcRecord->peakFlow = 0;
  part->checkDesign();
  EXPECT_FLOAT_EQ(part->calcRecord->constantLoss, 0);
  EXPECT_EQ(hints().getCount(), 0u);
}

// The 150 mbar of the master record become 15000 Pa. Values typed in a block, here 9000 Pa, stay
// unless the configuration lets master data overwrite them; without a block the master value is
// taken in either case.
TEST_F(FilterTest, MasterPressureLossUnlessATypedBlockIsProtected) {
  BauteilStammdatensatz record;
  record.designation = "Filter 1";
  record.addAttribute("#DPM", "150");
  struct Case {
    bool block;
    bool overwrite;
    float dpMax;
  };
  for (const Case& c : {Case{false, false, 15000}, Case{true, false, 9000}, Case{true, true, 15000}}) {
    getC1988Config().stammdatenOverTyped = c.overwrite;
    auto part = filter(kTwFilter, "", c.block ? componentTypeBlock({9000, 0.001f, 0, 0}, 16) : nullptr);
    EXPECT_EQ(part->applyStammdaten(&record), 1);
    EXPECT_FLOAT_EQ(part->dpMax, c.dpMax) << c.block << c.overwrite;
    EXPECT_TRUE(part->armaturListe.entries.empty());
    EXPECT_EQ(part->armaturListe.shortKey, "USER");
  }
}

// Neighbours of different sizes give the filter no size of its own, so dn stays 0 while the text
// names both. Once both are 20 the filter takes that size, with 0.02 m as inner diameter.
TEST_F(FilterTest, SizesFromTheNeighboursAndTheirText) {
  auto part = filter();
  addComponentConnection(*part);
  addComponentConnection(*part, 1);
  ArmaturTestNeighbour left(20), right(25);
  part->setAnschlussObject(0, &left);
  part->setAnschlussObject(1, &right);
  EXPECT_EQ(part->getDnText(), 0);
  EXPECT_EQ(part->dimension.dn, 0);
  std::string text;
  EXPECT_EQ(part->getDimensionText(text), 20);
  EXPECT_EQ(text, formatDnText(20) + "/" + formatDnText(25));
  EXPECT_EQ(part->getAnschlussData(&right), &part->anschluss[1]);
  EXPECT_EQ(part->getAnschlussData(nullptr), nullptr);

  right.record.dn = right.record.filledDn = 20;
  EXPECT_EQ(part->getDnText(), 20);
  EXPECT_DOUBLE_EQ(part->dimension.innerDiameter, 0.02);
  part->setAnschlussObject(1, nullptr);
  // A missing neighbour is told apart from unequal sizes by -4 instead of 0.
  EXPECT_EQ(part->getDnText(), -4);
}

TEST_F(FilterTest, SeriesSizingByFlowAndTheCapacityHint) {
  struct Case {
    double flow;  // m³/h
    int nennweite;
    int dn;
    double loss;  // Pa
    bool hint;
  };
  // The loss is (flow / kv)² * 100000 Pa: 1 m³/h on kv 2.5 gives 16000, 2 m³/h on kv 6 gives
  // 11111.1. Without a given size, 2 m³/h moves on to DN 20, and 5 m³/h stays on it as the largest
  // entry but brings the hint. A given size of 15 is kept even at 36000 Pa, again with the hint. A
  // negative flow gives a negative loss and no hint.
  const Case cases[] = {
      {1, 0, 15, 16000, false},  {2, 0, 20, 11111.1, false},   {3, 0, 20, 25000, false},
      {5, 0, 20, 69444.4, true}, {1, 15, 15, 16000, false},    {1.5, 15, 15, 36000, true},
      {0, 0, 15, 0, false},      {-5, 0, 20, -69444.4, false},
  };
  for (const Case& c : cases) {
    // The list outlives the part, so hints of the case before would be counted again.
    hints().clear();
    auto part = filter();
    // The larger size is given first on purpose of order: the choice and the range 2.5 ... 6.0 in
    // the hint do not depend on the order of the lines.
    fillArmaturKvs(part->armaturListe, {"20:6.0", "15:2.5"});
    setArmaturConnections(part->anschluss, 15, 15);
    part->nennweite = c.nennweite;
    part->calcRecord->peakFlow = c.flow / 3600;
    part->checkDesign();
    const CArmatur* entry = part->chooseArmatur(part->nennweite);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->dn, c.dn) << c.flow;
    EXPECT_NEAR(part->calcRecord->additionalLoss, c.loss, 0.1) << c.flow;
    EXPECT_NEAR(part->vMax, c.flow / 3600, 1e-9);
    ASSERT_EQ(hints().getCount(), c.hint ? 1u : 0u) << c.flow;
    if (c.hint) {
      char expected[400];
      std::snprintf(
          expected, sizeof expected,
          "Filter Nr. 1 (Qs = %.1f m³/h) sollte aufgrund des Leistungsbereichs (2.5 ... 6.0 m³/h) in "
          "einen Filter mit größerer Leistung umdefiniert werden.",
          c.flow);
      EXPECT_EQ(hints().getAt(0).text, std::string("Hinweis Armaturenauslegung:\n") + expected);
      EXPECT_EQ(hints().getAt(0).level, 1005);  // a hint of level 5
      EXPECT_EQ(hints().getAt(0).object, part.get());
    }
  }
}

// A line needs a size above zero, a colon and a kv value that is not negative. Only 15:2.5 passes,
// and the 16000 Pa for 1 m³/h show that its kv of 2.5 is used and not the -1 of the line before.
TEST_F(FilterTest, BadSeriesLinesMakeNoEntries) {
  auto part = filter();
  fillArmaturKvs(part->armaturListe, {"2.5", "0:2.5", "-15:3", "15:-1", "15:2.5", "abc:1"});
  EXPECT_EQ(part->armaturListe.FindByDn(0), nullptr);
  EXPECT_EQ(part->armaturListe.FindByDn(-15), nullptr);
  setArmaturConnections(part->anschluss, 15, 15);
  part->calcRecord->peakFlow = 1.0 / 3600;
  part->checkDesign();
  ASSERT_NE(part->chooseArmatur(0), nullptr);
  EXPECT_EQ(part->chooseArmatur(0)->dn, 15);
  EXPECT_NEAR(part->calcRecord->additionalLoss, 16000, 0.1);
  // Without a connection size or a calculation record no entry applies.
  setArmaturConnections(part->anschluss, 0, 0);
  EXPECT_EQ(part->chooseArmatur(0), nullptr);
  part->calcRecord.reset();
  EXPECT_EQ(part->checkDesign(), 99);
}

// 0.0005 m³/s are 1.8 m³/h. The filter shows this value, the separator shows 2.00.
TEST_F(FilterTest, SeparatorFlowLabelHintAndRecord) {
  auto separator = filter(kTwSystemTrenner);
  ASSERT_NE(dynamic_cast<SystemTrenner*>(separator.get()), nullptr);
  separator->vMax = 0.0005f;
  std::string value;
  ASSERT_TRUE(separator->getAttributeValue("VMAX", value));
  EXPECT_EQ(value, "2.00");
  auto plain = filter();
  plain->vMax = 0.0005f;
  ASSERT_TRUE(plain->getAttributeValue("VMAX", value));
  EXPECT_EQ(value, "1.80");

  fillArmaturKvs(separator->armaturListe, {"15:2.5"});
  setArmaturConnections(separator->anschluss, 15, 15);
  // 2 m³/h on kv 2.5 give 64000 Pa and there is no larger entry to move to, so the hint appears.
  separator->calcRecord->peakFlow = 2.0 / 3600;
  separator->checkDesign();
  ASSERT_EQ(hints().getCount(), 1u);
  EXPECT_EQ(
      hints().getAt(0).text.rfind("Hinweis Armaturenauslegung:\nSystem-Trenner Nr. 1 (Qs = 2.0 m³/h)", 0),
      0u);
  EXPECT_NE(hints().getAt(0).text.find("in einen SystemTrenner mit größerer Leistung"), std::string::npos);
}

TEST_F(FilterRecords, ASeparatorReadsTheFirstFourItemsOfAFilter) {
  auto written = makeComponent<Filter>(kTwFilter, handle_);
  written->dpMax = 12000;
  written->vMax = 0.003f;
  written->nennweite = 20;
  written->pauschal = 0;
  written->kvEingabe = 1;
  auto filterRead = makeComponent<Filter>(kTwFilter, handle_);
  // The round trip also leaves the record on the entity, from which the separator reads below.
  EXPECT_EQ(roundTrip(*written, *filterRead), 0);
  EXPECT_EQ(filterRead->kvEingabe, 1);
  auto separatorRead = makeComponent<Filter>(kTwSystemTrenner, handle_);
  EXPECT_EQ(separatorRead->readFromEntity(&db, {2, 8, 9}), 0);
  EXPECT_FLOAT_EQ(separatorRead->dpMax, 12000);
  EXPECT_FLOAT_EQ(separatorRead->vMax, 0.003f);
  EXPECT_EQ(separatorRead->nennweite, 20);
  EXPECT_EQ(separatorRead->pauschal, 0);
  // The filter wrote 1 as its fifth item. The separator stops after four, reports success and
  // keeps its own 0.
  EXPECT_EQ(separatorRead->kvEingabe, 0);
}
