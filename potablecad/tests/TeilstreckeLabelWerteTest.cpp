/*
 * Checks the texts a segment supplies for the tags of its label: flows, losses, sizes,
 * temperatures and composed pipe texts. The fixture gives one cold-water pipe known values in SI
 * units, and define() adds the decimals and unit for a tag to the module-wide label definitions. A
 * test then asks for a tag through value(), which also expects the tag to be answered. Circulation
 * segments are tested by switching the same segment over, and one test follows the values into the
 * attributes of a real block.
 */
#include "../../cadframework/tests/CadTestDrawing.h"
#include "CtrString.h"
#include "EntityUtil.h"
#include "FluxContainer.h"
#include "ModulePaths.h"
#include "NetTestSupport.h"
#include "PartialFlux.h"
#include "TwLabel.h"
#include "ZirkDaten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// A segment of one pipe (copper 22x1, DN 20, 3.5 m) with the label definitions the test gives.
class TeilstreckeLabelWerteTest : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    table_ = makeNetTestCopperTable();
    pipe_ = parts_.make(kTwRohr, 2);
    // Only a plain pointer is handed over; table_ keeps the table alive for as long as the pipe
    // reads it.
    pipe_->table = table_.get();
    pipe_->length = 3.5f;
    pipe_->dimension.outerDiameter = 0.022;
    pipe_->dimension.innerDiameter = 0.020;
    // The number 4 counts from zero, so labels show the segment as 5.
    segment_ = makeNetTestSegment({pipe_}, kTwKalt, 4);
    segment_->dimension.dn = 20;
    segment_->dimension.innerDiameter = 0.020;
    // The definitions are shared by the whole module. A fresh list for each test keeps decimals
    // and units from leaking into the next.
    getTwLabel().definitions = std::make_unique<mvkNetLabel::Definitions>();
  }
  void TearDown() override {
    getTwLabel().definitions.reset();
    CadTestDrawing::TearDown();
  }
  // A definition of a tag shown with decimals, with a unit of that factor when one is given.
  void define(const std::string& key, int decimals, const char* unit = nullptr, double factor = 0) {
    auto item = std::make_unique<LabelItem>();
    item->key = key;
    item->typeName = "double";
    item->decimals = decimals;
    // Without a unit nothing is appended to the number, which is why some expected texts below are
    // bare figures.
    if (unit) {
      item->units.push_back({unit, factor});
      item->showUnit = 1;
    }
    getTwLabel().definitions->push_back(std::move(item));
  }
  std::string value(const std::string& tag) {
    // A preset text makes an answered tag that writes nothing stand out from one that writes an
    // empty text.
    std::string text = "unchanged";
    EXPECT_TRUE(segment_->getAttributeValue(tag, text)) << tag;
    return text;
  }
  // A circulation segment whose record carries 0.1 kg/s at 60 / 55 °C.
  void makeCirculation() {
    segment_->calcRecord.mediumFlags = kTwZirkulation;
    segment_->zirkRecord = std::make_unique<ZirkDaten>();
    // Temperatures are stored in kelvin: 333.15 - 273.15 gives the 60.0 that the label shows.
    segment_->zirkRecord->betrieb.massenstrom = 0.1;
    segment_->zirkRecord->betrieb.tEin = 333.15;
    segment_->zirkRecord->betrieb.tAus = 328.15;
  }

  NetTestParts parts_;
  std::unique_ptr<pt::CPipeSeries> table_;
  NetTestBauteil* pipe_ = nullptr;
  std::unique_ptr<mvkNetTeilstrecke> segment_;
};

std::string twoDecimals(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

}  // namespace

TEST_F(TeilstreckeLabelWerteTest, FlowsAreShownInTheTagsUnitWithTheDefaultFactorForNegativeOnes) {
  define("QKW", 2, "l/s", -1);  // a negative factor: l/s for flows
  define("QSP", 2);
  define("QS+", 2);
  define("RML", 2, "mbar", 0.01);
  define("LU", 1);
  FluxContainer& parts = segment_->getFlowParts();
  // The flows are in m³/s: 0.00125 cold draw-off shows as 1.25 l/s, and 0.0005 warm flow is
  // continuous. With the peak of 0.002 the difference is 0.0015, hence 1.50, and the sum tag shows
  // both parts as 1.50+0.50.
  parts.AddColdFlux(1, 0.00125, PartialFlux::kDrawOff, PartialFlux::kCounted, 0);
  parts.AddWarmFlux(1, 0.0005, PartialFlux::kContinuous, PartialFlux::kCounted, 0);
  segment_->calcRecord.peakFlow = 0.002;
  // Losses may be stored negative, but the label shows the magnitude: 1234.4 · 0.01 = 12.344,
  // shown as 12.34.
  segment_->calcRecord.frictionLoss = -1234.4f;

  EXPECT_EQ(value("QKW"), std::string("1.25 ") + getUnitText("l/s"));
  // Peak less continuous flow, both in l/s: the continuous part would vanish unscaled.
  EXPECT_EQ(value("QSP"), "1.50");
  EXPECT_EQ(value("QS+"), "1.50+0.50");
  EXPECT_EQ(value("RML"), std::string("12.34 ") + getUnitText("mbar"));
  EXPECT_EQ(value("LU"), "17.5");  // (1.25 + 0.5) l/s in loading units of 0.1 l/s

  parts.RemoveAll();
  EXPECT_EQ(value("QS+"), "2.00");  // no continuous flow: the peak flow alone
}

TEST_F(TeilstreckeLabelWerteTest, CirculationSegmentsShowTheirCirculationFlowAndNoSupplyValues) {
  define("GES", 2);
  define("QSP", 3);
  define("TI", 1);
  define("TO", 1);
  EXPECT_EQ(value("TI"), "");  // no circulation record
  makeCirculation();
  // The flow is taken from the record itself, so the expected texts below do not repeat how it
  // follows from mass flow and temperatures.
  const double flow = segment_->zirkRecord->GetVolumenstrom();

  // These tags are still answered, but with an empty text, so an old supply value in the label
  // would be overwritten.
  for (const char* tag : {"RML", "QKW", "TE", "DPG", "RWE"}) EXPECT_EQ(value(tag), "") << tag;
  EXPECT_EQ(value("GES"), twoDecimals(flow / segment_->dimension.getFlowArea()));
  char expected[32];
  std::snprintf(expected, sizeof expected, "%.3f", flow * 1000);
  EXPECT_EQ(value("QSP"), expected);
  EXPECT_EQ(value("TI"), "60.0");
  EXPECT_EQ(value("TO"), "55.0");

  segment_->dimension.innerDiameter = 0;  // no flow area: no velocity rather than infinity
  EXPECT_EQ(value("GES"), "0.00");
}

TEST_F(TeilstreckeLabelWerteTest, PipeTextsNameTheTableSizeNumberAndLength) {
  // The wall thickness is half the difference of the diameters: (22 - 20) / 2 = 1, and further
  // down (28 - 25) / 2 = 1.5.
  EXPECT_EQ(value("TDM"), "Kupferrohr EN 1057 22x1");
  EXPECT_EQ(value("TDL"), std::string("Nr.5 DN20 3.5") + getUnitText("m"));
  // The sign of the peak flow is dropped in the text.
  segment_->calcRecord.peakFlow = -0.00125;
  EXPECT_EQ(value("TDQ"), std::string("Nr.5 DN20 1.25") + getUnitText("l/s"));
  pipe_->dimension.outerDiameter = 0.028;
  pipe_->dimension.innerDiameter = 0.025;
  EXPECT_EQ(value("TDM"), "Kupferrohr EN 1057 28x1.5");
  pipe_->table = nullptr;
  EXPECT_EQ(value("TDM"), "");
}

TEST_F(TeilstreckeLabelWerteTest, UnknownAndEmptyTagsAreNotAnswered) {
  std::string text = "kept";
  // Tags must match in full and in case: "qkw" and "Q" are not taken for QKW.
  for (const char* tag : {"XYZ", "", "qkw", "Q"}) {
    EXPECT_FALSE(segment_->getAttributeValue(tag, text)) << tag;
  }
}

TEST_F(TeilstreckeLabelWerteTest, TheRefreshWritesTheKnownTagsAndLeavesTheOthers) {
  define("DN", 0);
  // DN occurs twice, to show that the refresh fills both attributes and not just the first.
  const cad::ObjectId labelBlock = block("TW_TSDefaultL", {"NUM", "XYZ", "DN", "DN"});
  const std::string label = objectIdToHandle(insert(labelBlock, {5, 5, 0}));
  for (const char* tag : {"NUM", "XYZ", "DN"}) ASSERT_TRUE(setBlockAttribute(label, tag, "alt"));
  // The refresh takes no handle. It finds the block through the name stored in the pipe, so this
  // has to come first.
  segment_->setLabelHandle(label, pipe_);
  segment_->updateBlockAttributes();

  std::vector<::Attribute> attributes;
  ASSERT_TRUE(getBlockAttributes(label, attributes));
  ASSERT_EQ(attributes.size(), 4u);
  // NUM has no definition here and is written all the same; XYZ is no known tag and keeps its old
  // text.
  EXPECT_EQ(attributes[0].value, "5");
  EXPECT_EQ(attributes[1].value, "alt");
  EXPECT_EQ(attributes[2].value, "20");
  EXPECT_EQ(attributes[3].value, "20");
}

TEST_F(TeilstreckeLabelWerteTest, LossesSizesAndTextsInTheTagsFormat) {
  BerechnungsWerte& r = segment_->calcRecord;
  r.frictionLoss = -700;
  r.singleLoss = -149.6f;
  r.constantLoss = 100;
  r.additionalLoss = 50.4f;
  r.pressureGain = 100;
  r.zetaSum = 1.234f;
  pipe_->dimension.dn = 20;
  struct Case {
    const char* tag;
    int decimals;
    std::string expected;
  };
  // DPG adds the signed losses and takes off the gain: -700 - 149.6 + 100 + 50.4 - 100 = -799.2,
  // shown as 799. RWE is the friction loss per metre, 700 / 3.5 = 200. SZE is rounded to two
  // decimals before it is printed with three, so 1.234 becomes 1.230.
  for (const Case& c :
       {Case{"NUM", 0, "5"}, Case{"DN", 0, "20"}, Case{"DIM", 0, "20"}, Case{"LAE", 1, "3.5"},
        Case{"RWE", 0, "200"}, Case{"RML", 0, "700"}, Case{"ZWE", 0, "150"}, Case{"DPA", 0, "150"},
        Case{"DPG", 0, "799"}, Case{"SZE", 3, "1.230"}, Case{"KDM", 0, "DN 20"}, Case{"MDI", 0, "DN 20"},
        Case{"ISO", 0, ""}, Case{"KVV", 2, ""}, Case{"DPV", 0, ""},
        Case{"VOL", 6, "0.001100"}}) {  // π/4 · (20 mm)² · 3.5 m
    // The definitions stay in the list, so KVV and DPV keep their decimals for the checks after
    // the loop.
    define(c.tag, c.decimals);
    EXPECT_EQ(value(c.tag), c.expected) << c.tag;
  }

  NetTestBauteil* valve = parts_.make(kTwStrangventil, 2);
  valve->zirkRecord = std::make_unique<ZirkDaten>();
  valve->zirkRecord->betrieb.kv = 1.5;
  segment_->addBauteil(valve);
  makeCirculation();
  // Has to follow makeCirculation(), which replaces the record. The valve's kv comes from the
  // valve's own record, the pressure drop from the segment's.
  segment_->zirkRecord->betrieb.dpVentil = 250;
  EXPECT_EQ(value("KVV"), "1.50");
  EXPECT_EQ(value("DPV"), "250");
  EXPECT_EQ(value("DPG"), "");  // a circulation segment has no supply losses
}
