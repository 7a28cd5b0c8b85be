/*
 * Follows a gas segment's data into its drawing label, from the segment's accessors through the
 * values struct and the tag formatter to the attributes of an inserted block. The formatter tests
 * share one set of sample values. The placement tests build rows of pipes and cocks and check
 * where a label goes and which pipe carries its handle. That handle is the link between both
 * sides: it is stored as a pipe's reference handle, and a refresh finds the block through it, so
 * it must be set before attributes are updated.
 */
#include "GasTeilstreckeLabel.h"
#include "GasTestDrawing.h"
#include "mvkGasBauteile.h"
#include "mvkGasTeilstrecke.h"

#include "NetLabel.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

// The losses differ from each other so that a label text shows which fields went into it. The
// total of 123.4 is deliberately not the sum of the partial losses (85.6), so a total that is
// added up instead of taken from its field would be noticed.
GasSegmentLabelValues sampleValues() {
  GasSegmentLabelValues v;
  v.number = 3;
  v.anschlussbelastungKW = 30.0;
  v.streckenbelastungKW = 24.5;
  v.streckenbelastungW = 24500.0;
  v.anschlussbelastungM3h = 2.5;
  v.streckenbelastungM3h = 3.14;
  v.gleichzeitigkeit = 1.0;
  v.geschwindigkeit = 2.26;
  v.nennweite = 25;
  v.aussendurchmesser = 0.022;
  v.innendurchmesser = 0.020;
  v.druckverlust = 123.4;
  v.einzelverlust = 10.2;
  v.reibungsverlust = 40.4;
  v.apparateverlust = 30.0;
  v.armaturenverlust = 5.0;
  v.zetaSumme = 2.45;
  v.druckgefaelle = 4.04;
  v.rohrlaenge = 12.5;
  v.aequivalenteLaenge = 2.0;
  v.artText = "Verteilungsleitung";
  v.rohrreiheName = "Kupfer";
  v.rohrreiheBezeichnung = "Cu-Rohr";
  v.dimensionsBezeichnung = "CU 22x1";
  return v;
}

class GasSegmentLabel : public GasTestDrawing {};

// The accessors of a gas segment, each answering a value of its own.
class GasAccessorSegment : public mvkNetTeilstrecke {
 public:
  // Unit 1 answers kW and unit 3 m³/h. Other codes give -1, so a value fetched in the wrong unit
  // ends up as a wrong text.
  double getAnschlussbelastung(int unit) const { return unit == 1 ? 30.0 : unit == 3 ? 2.5 : -1.0; }
  double getStreckenbelastung(int unit) const {
    return unit == 0 ? 24500.0 : unit == 1 ? 24.5 : unit == 3 ? 3.14 : -1;
  }
  double getGleichzeitigkeit() const { return 1.0; }
  int getNennweite() const override { return 25; }
  double getAussendurchmesser() const override { return 0.022; }
  double getInnendurchmesser() const override { return 0.020; }
  // Answers only without a following segment and in unit 0. The label has to show the segment's
  // loss on its own, and a call with a successor would give -1.
  double getDruckverlust(const GasAccessorSegment* next, int unit) const { return next || unit ? -1 : 123.4; }
  double getEinzelwiderstandsverlust(const GasAccessorSegment* next, int unit) const {
    return next || unit ? -1 : 10.2;
  }
  double getRohrreibungsverlust(int unit) const { return unit ? -1 : 40.4; }
  double getApparateverlust(int unit) const { return unit ? -1 : 30.0; }
  double getArmaturenverlust(int unit) const { return unit ? -1 : 5.0; }
  // Mode 0 is the sum of the zeta values, mode 1 the equivalent length; the two feed different
  // tags, ZTA and L_Z.
  double getZetaOderAequivalenteLaenge(int mode) const { return mode == 0 ? 2.45 : mode == 1 ? 2.0 : -1; }
  double getDruckgefaelle() const override { return 4.04; }
  double getPipeLength() const override { return 12.5; }
  std::string getArtText() const { return "Verteilungsleitung"; }
  double w = 2.26;
};

TEST_F(GasSegmentLabel, TheSegmentsAccessorsFillTheValues) {
  GasAccessorSegment segment;
  segment.setNumber(3);
  const GasSegmentLabelValues v = gasSegmentLabelValues(segment);
  GasSegmentLabelValues expected = sampleValues();
  // The segment has no components, so there is no pipe series to name and these three texts are
  // expected empty. TDM then consists of the dimensions alone.
  expected.rohrreiheName = expected.rohrreiheBezeichnung = expected.dimensionsBezeichnung = "";
  for (const char* tag :
       {"NUM", "QSB", "Q",   "VSB", "V",   "FG",  "GES", "DN",  "DA",  "DI",  "DPG", "DPF",
        "DPA", "DPR", "ZTA", "RWT", "L_R", "L_Z", "L_G", "TYP", "MDM", "TDM", "TDL", "TDQ"}) {
    // Both texts pass through the same formatter, so only the fetched values are compared here;
    // the formats themselves are checked in the next test.
    std::string text, wanted;
    gasSegmentAttributeValue(v, tag, text);
    gasSegmentAttributeValue(expected, tag, wanted);
    EXPECT_EQ(text, wanted) << tag;
  }
}

TEST_F(GasSegmentLabel, EveryTagWithItsDefaultFormat) {
  struct Case {
    const char* tag;
    const char* text;
  };
  // Diameters are held in metres and shown in mm, and the simultaneity 1.0 becomes 100 %. Some
  // tags add fields: DPF is 40.4 + 10.2 = 50.6, shown as 51, DPA is 30 + 5 = 35, and L_G is 12.5 +
  // 2.0 = 14.5. TDM puts the series' designation before the outer diameter and wall, whereas RBZ
  // shows the stored dimension text unchanged.
  const Case cases[] = {
      {"NUM", "Nr. 3"},
      {"QSB", "30.0 kW"},
      {"Q", "24.5 kW"},
      {"VSB", "2.5 m3/h"},
      {"V", "3.1 m3/h"},
      {"FG", "100 %"},
      {"GES", "2.3"},
      {"DN", "DN 25"},
      {"DIM", "DN 25"},
      {"DA", "22 mm"},
      {"DI", "20.0 mm"},
      {"DPG", "123"},
      {"DPF", "51"},
      {"DPA", "35"},
      {"DPR", "40"},
      {"ZTA", "2.5"},
      {"RWT", "4.0 Pa/m"},
      {"L_R", "12.5"},
      {"L_Z", "2.0"},
      {"L_G", "14.5 m"},
      {"TYP", "Verteilungsleitung"},
      {"MDM", "Kupfer"},
      {"RBZ", "CU 22x1"},
      {"TDM", "Cu-Rohr 22x1"},
      {"tdm", "Cu-Rohr 22x1"},
      {"TDL", "Nr.3 DN25 12.5m"},
      {"tdq", "Nr.3 DN25, 24500W"},
  };
  const GasSegmentLabelValues v = sampleValues();
  for (const Case& c : cases) {
    // The text starts with other content, so a tag that answers true without writing anything is
    // caught.
    std::string text = "alt";
    EXPECT_TRUE(gasSegmentAttributeValue(v, c.tag, text)) << c.tag;
    EXPECT_EQ(text, c.text) << c.tag;
  }
  // Case matters for these tags, although tdm and tdq are accepted in lower case above. An unknown
  // tag answers false and leaves the caller's text alone, so the caller can tell which attributes
  // to write.
  for (const char* unknown : {"q", "num", "XYZ", ""}) {
    std::string text = "bleibt";
    EXPECT_FALSE(gasSegmentAttributeValue(v, unknown, text)) << unknown;
    EXPECT_EQ(text, "bleibt");
  }
}

TEST_F(GasSegmentLabel, TheWallThicknessKeepsItsDecimal) {
  GasSegmentLabelValues v = sampleValues();
  struct Case {
    double outer;
    double inner;
    const char* text;
  };
  // The wall is half the difference of the diameters: (28 - 25) / 2 = 1.5 and (33.7 - 28.5) / 2 =
  // 2.6. Whole numbers lose their decimal, and missing diameters still give a text, 0x0.
  const Case cases[] = {{0.022, 0.020, "Cu-Rohr 22x1"},
                        {0.028, 0.025, "Cu-Rohr 28x1.5"},
                        {0.0337, 0.0285, "Cu-Rohr 33.7x2.6"},
                        {0.0, 0.0, "Cu-Rohr 0x0"}};
  for (const Case& c : cases) {
    v.aussendurchmesser = c.outer;
    v.innendurchmesser = c.inner;
    std::string text;
    EXPECT_TRUE(gasSegmentAttributeValue(v, "TDM", text));
    EXPECT_EQ(text, c.text) << c.outer;
  }
}

TEST_F(GasSegmentLabel, TheLabelDefinitionFormatsOnlyWithoutTheUserBlock) {
  // The definitions hang on the application's active label, which is fetched only after a drawing
  // has been opened.
  mvkNetApplication::getInstance()->openDrawing(&db);
  auto* label = dynamic_cast<mvkNetLabel*>(mvkNetApplication::getInstance()->getActiveLabel());
  ASSERT_NE(label, nullptr);
  // The definitions get a single entry, Q with three decimals, so the other tags asked for below
  // are missing from them.
  label->definitions = std::make_unique<mvkNetLabel::Definitions>();
  auto item = std::make_unique<LabelItem>();
  item->key = "Q";
  item->typeName = "double";
  item->decimals = 3;
  label->definitions->push_back(std::move(item));
  const GasSegmentLabelValues v = sampleValues();
  std::string text;
  // With the user block on, the entry for Q is passed over and the default format with its unit
  // applies.
  label->settings.userBlock = 1;
  EXPECT_TRUE(gasSegmentAttributeValue(v, "Q", text));
  EXPECT_EQ(text, "24.5 kW");
  EXPECT_TRUE(gasSegmentAttributeValue(v, "FG", text));
  EXPECT_EQ(text, "100 %");
  // The setting is read at each call: the same 24.5 now follows the entry, with three decimals and
  // without the unit.
  label->settings.userBlock = 0;
  EXPECT_TRUE(gasSegmentAttributeValue(v, "Q", text));
  EXPECT_EQ(text, "24.500");
  // A tag the definitions lack is shown as text; the compound tags ignore the definitions.
  EXPECT_TRUE(gasSegmentAttributeValue(v, "TYP", text));
  EXPECT_EQ(text, "Verteilungsleitung");
  EXPECT_TRUE(gasSegmentAttributeValue(v, "TDM", text));
  EXPECT_EQ(text, "Cu-Rohr 22x1");
}

TEST_F(GasSegmentLabel, AGasSegmentLabelsItselfThroughTheFrameworksSegment) {
  mvkGasHahn cock;
  mvkGasRohr pipe;
  mvkGasTeilstrecke segment;
  // The cock comes first to show that the label handle goes to the pipe and not simply to the
  // first component. The segment only points to the parts, which are declared before it and so
  // outlive it.
  segment.components = {&cock, &pipe};
  segment.setNumber(7);
  segment.nennweite = 32;
  segment.aussendurchmesser = 0.042;
  segment.innendurchmesser = 0.039;
  // The leading space in the TDM text is what remains when the pipe has no series: the designation
  // before it is empty. The wall is (42 - 39) / 2 = 1.5.
  for (const auto& [tag, wanted] :
       {std::pair{"NUM", "Nr. 7"}, {"DN", "DN 32"}, {"DA", "42 mm"}, {"TDM", " 42x1.5"}}) {
    std::string text;
    EXPECT_TRUE(segment.getAttributeValue(tag, text)) << tag;
    EXPECT_EQ(text, wanted) << tag;
  }

  const cad::ObjectId label = insert(block("GAS_TS", {"NUM", "DN"}), {40, 60, 0}, "GAS");
  // The labels reach the segment as the container hands it out.
  mvkNetTeilstrecke* held = &segment;
  // The label functions are called through this base, so the cast must succeed from the pointer
  // type the container uses; a failed one gives null and the assertion stops the test before the
  // reference is bound.
  auto* labelSegment = dynamic_cast<mvkNetTeilstreckeBase*>(held);
  ASSERT_NE(labelSegment, nullptr);
  mvkNetTeilstreckeBase& asLabels = *labelSegment;
  ASSERT_TRUE(asLabels.setPipeLabelText(objectIdToHandle(label)));
  EXPECT_EQ(pipe.getReferenceHandle(), objectIdToHandle(label));
  EXPECT_EQ(asLabels.getPipeLabelText(), objectIdToHandle(label));
  asLabels.updateLabelAttributes();
  std::vector<::Attribute> attributes;
  ASSERT_TRUE(getBlockAttributes(objectIdToHandle(label), attributes));
  ASSERT_EQ(attributes.size(), 2u);
  EXPECT_EQ(attributes[0].value, "Nr. 7");
  EXPECT_EQ(attributes[1].value, "DN 32");
  mvkBasePoint3d point;
  double rotation = 1.0;
  // With a label in place its insertion point is answered, here y = 60, and not a point on the
  // pipe.
  EXPECT_TRUE(asLabels.getLabelPoint(point, rotation, false));
  EXPECT_DOUBLE_EQ(point.y, 60.0);
}

// A segment of pipes ('R') and cocks ('V'); component i has its connections at x = 100 i and 100 i + 50.
class GasSegmentParts : public GasTestDrawing {
 protected:
  // Letters other than R give a cock. parts_ owns the components while segment_ only points to
  // them, so both are emptied together; otherwise the segment would keep pointers to freed parts.
  void build(const std::string& layout) {
    parts_.clear();
    segment_.components.clear();
    for (size_t i = 0; i < layout.size(); ++i) {
      std::unique_ptr<mvkNetBauteil> part;
      if (layout[i] == 'R')
        part = std::make_unique<mvkGasRohr>();
      else
        part = std::make_unique<mvkGasHahn>();
      for (double x : {100.0 * i, 100.0 * i + 50}) {
        auto connection = std::make_unique<mvkNetAnschluss>();
        connection->point = {x, 0, 0};
        part->addAnschluss(std::move(connection));
      }
      // The plain pointer has to be taken before the move, which leaves part empty.
      segment_.components.push_back(part.get());
      parts_.push_back(std::move(part));
    }
  }
  // Answers the handle of a newly drawn line, for tests that need a handle that resolves but no
  // label block.
  std::string handle() { return objectIdToHandle(line("GAS")); }

  mvkNetTeilstrecke segment_;
  std::vector<std::unique_ptr<mvkNetBauteil>> parts_;
};

TEST_F(GasSegmentParts, ANewLabelGoesToTheMiddlePipe) {
  struct Case {
    const char* layout;
    bool found;
    int component;  // counted from 0
  };
  // The choice is not just the middle index: RRRR gives component 1, but VRRV gives 2. Pipes go
  // before cocks, as VVVVR shows with its last component, and a cock serves only when there is no
  // pipe, as in VVVV. A lone pipe and an empty segment give no position.
  const Case cases[] = {
      {"RVV", true, 0},  {"VRRV", true, 2},  {"RRRR", true, 1}, {"RVRR", true, 2}, {"RVVR", true, 0},
      {"VVVV", true, 1}, {"VVVVR", true, 4}, {"R", false, 0},   {"", false, 0},
  };
  for (const Case& c : cases) {
    build(c.layout);
    // Point and angle start with other values because a failed search must overwrite them too,
    // with zeros.
    mvkBasePoint3d point{9, 9, 9};
    double angle = 5.0;
    EXPECT_EQ(gasSegmentLabelPosition(segment_, 1, point, angle), c.found) << c.layout;
    EXPECT_EQ(angle, 0.0);
    // The label sits halfway between a component's connections: component 2 reaches from 200 to
    // 250, which gives 225.
    EXPECT_DOUBLE_EQ(point.x, c.found ? 100.0 * c.component + 25 : 0.0) << c.layout;
  }
}

TEST_F(GasSegmentParts, ModeZeroTakesTheExistingLabelsPlace) {
  build("VRRV");
  const cad::ObjectId label = insert(block("GAS_TS", {"NUM"}), {700, 300, 0}, "GAS");
  parts_[2]->setReferenceHandle(objectIdToHandle(label).c_str());
  mvkBasePoint3d point;
  double angle = 1.0;
  EXPECT_TRUE(gasSegmentLabelPosition(segment_, 0, point, angle));
  EXPECT_DOUBLE_EQ(point.x, 700.0);
  EXPECT_DOUBLE_EQ(point.y, 300.0);
  // Mode 1 ignores the existing label and works the place out anew, the middle of component 2.
  EXPECT_TRUE(gasSegmentLabelPosition(segment_, 1, point, angle));
  EXPECT_DOUBLE_EQ(point.x, 225.0);
}

TEST_F(GasSegmentParts, TheLabelHandleLivesOnOnePipe) {
  build("VRRV");
  const std::string label = handle();
  // A stale handle on the first pipe is cleared while reading.
  parts_[1]->setReferenceHandle("FFFFF");
  parts_[2]->setReferenceHandle(label.c_str());
  // The search goes on past the stale handle to the next pipe. As it changes parts on the way,
  // this call is not a pure read.
  EXPECT_EQ(gasSegmentLabelHandle(segment_), label);
  EXPECT_TRUE(parts_[1]->getReferenceHandle().empty());

  // A preferred pipe of this segment takes it, the other pipes lose theirs; the cocks keep theirs.
  parts_[0]->setReferenceHandle("A1");
  EXPECT_TRUE(gasSegmentSetLabelHandle(segment_, label, parts_[1].get()));
  EXPECT_EQ(parts_[1]->getReferenceHandle(), label);
  EXPECT_TRUE(parts_[2]->getReferenceHandle().empty());
  EXPECT_EQ(parts_[0]->getReferenceHandle(), "A1");

  // A preferred pipe of another segment: the first pipe takes it.
  mvkGasRohr foreign;
  EXPECT_TRUE(gasSegmentSetLabelHandle(segment_, label, &foreign));
  EXPECT_EQ(parts_[1]->getReferenceHandle(), label);
  EXPECT_TRUE(foreign.getReferenceHandle().empty());
  // Component 3 is a cock, so although it belongs to the segment it is no valid preference and the
  // first pipe is taken again.
  EXPECT_TRUE(gasSegmentSetLabelHandle(segment_, label, parts_[3].get()));
  EXPECT_EQ(parts_[1]->getReferenceHandle(), label);

  // A handle that does not resolve changes nothing; a segment without pipe takes none.
  EXPECT_FALSE(gasSegmentSetLabelHandle(segment_, "FFFFF", parts_[2].get()));
  EXPECT_EQ(parts_[1]->getReferenceHandle(), label);
  build("VV");
  EXPECT_FALSE(gasSegmentSetLabelHandle(segment_, label, nullptr));
  EXPECT_EQ(gasSegmentLabelHandle(segment_), "");
}

TEST_F(GasSegmentParts, RefreshingKeepsOnlyTheTagsTheSegmentKnows) {
  build("RV");
  // The unknown tag stands between two known ones, so values written by position instead of by tag
  // would land in the wrong attribute.
  const cad::ObjectId label = insert(block("GAS_TS", {"NUM", "XYZ", "Q"}), {0, 0, 0}, "GAS");
  ASSERT_TRUE(gasSegmentSetLabelHandle(segment_, objectIdToHandle(label), nullptr));
  const GasSegmentLabelValues v = sampleValues();
  gasSegmentUpdateLabels(segment_, [&](const std::string& tag, std::string& value) {
    return gasSegmentAttributeValue(v, tag, value);
  });
  std::vector<::Attribute> attributes;
  ASSERT_TRUE(getBlockAttributes(objectIdToHandle(label), attributes));
  // The written list holds the known tags only: the block's other attribute keeps its text.
  ASSERT_EQ(attributes.size(), 3u);
  EXPECT_EQ(attributes[0].value, "Nr. 3");
  EXPECT_EQ(attributes[1].tag, "XYZ");
  EXPECT_EQ(attributes[1].value, "vXYZ");
  EXPECT_EQ(attributes[2].value, "24.5 kW");

  // Without a label nothing is read or written.
  build("RV");
  bool asked = false;
  // The new pipe carries no handle, so there is no block whose tags could be asked for. The
  // callback records the call and answers true in one expression.
  gasSegmentUpdateLabels(segment_, [&](const std::string&, std::string&) { return asked = true; });
  EXPECT_FALSE(asked);
}

TEST_F(GasSegmentParts, SeriesTextsNeedAComponentWithASeries) {
  build("");
  EXPECT_EQ(gasSegmentRohrreiheName(segment_), "");
  EXPECT_EQ(gasSegmentDimensionsBezeichnung(segment_), "");
  mvkNetRohr plain;
  // A pipe of the framework's own class also answers an empty text. The next build drops this
  // pointer before the local pipe goes out of scope.
  segment_.components.push_back(&plain);
  EXPECT_EQ(gasSegmentRohrreiheBezeichnung(segment_), "");
  build("R");
  EXPECT_EQ(gasSegmentRohrreiheName(segment_), "");
  EXPECT_EQ(gasSegmentDimensionsBezeichnung(segment_), "");
}

}  // namespace
}  // namespace fuelnet
