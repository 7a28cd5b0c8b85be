/*
 * Checks the report on water heaters, from the sizing data stored as text in a heater to the tree
 * of values and the printed pages. A test fills a sizing object, turns it into XML and gives it to
 * a heater in the network capture; the fill then reads the capture and builds one node per heater
 * with usable data, with dwellings and their fixtures below it. The last test sends the same data
 * through the registered report entry to PDF and text.
 */
#include "PotableReportTestSupport.h"

#include "ComponentTestSupport.h"
#include "Format.h"
#include "NetCapture.h"
#include "PrintEngine.h"
#include "TweDaten.h"
#include "Wassererwaermer.h"
#include "gfx/DC.h"
#include "ui/PrintInfo.h"

#include <cstdlib>
#include <functional>

namespace {

// Water heaters in the capture, each with the sizing text of the data it is given.
class TwSpeicherFill : public PotableReportTest {
 protected:
  void SetUp() override {
    PotableReportTest::SetUp();
    setNetErfassung(std::make_unique<mvkNetErfassung>());
    // Temperatures are in kelvin: 283.15 and 333.15 come out as 10 and 60 °C in the volume line of
    // the report.
    getC1988Config().tempColdWater = 283.15;
    getC1988Config().tempHotWater = 333.15;
  }
  // The capture owns the heaters, so pointers returned by heater() end here.
  void TearDown() override {
    setNetErfassung(nullptr);
    PotableReportTest::TearDown();
  }
  // The number counts from zero and is printed one higher: 1 becomes "Nr. 2". The returned pointer
  // does not own the heater.
  Wassererwaermer* heater(const std::string& sizing, int32_t number) {
    auto made = makeComponent<Wassererwaermer>(kTwWassererwaermer);
    made->sizingData = sizing;
    made->setNumber(number);
    Wassererwaermer* raw = made.get();
    getNetErfassung()->components.push_back(std::move(made));
    return raw;
  }
  static std::string sizing(const std::function<void(TweDaten&)>& fill) {
    TweDaten data;
    fill(data);
    std::string text;
    data.WriteXml(text);
    return text;
  }
  // The reference stays valid when more dwellings are added, because the list holds pointers and
  // the dwelling itself does not move. It ends with data, so it must not leave the lambda that
  // fills it.
  static Wohnungstyp& dwelling(TweDaten& data, int16_t count, const char* name, float rooms, float persons) {
    auto type = std::make_unique<Wohnungstyp>();
    type->Set(count, name, rooms, persons, -1);
    data.dwellingTypes.push_back(std::move(type));
    return *data.dwellingTypes.back();
  }
  const CDataTree* fill() {
    int pages = 0;
    fillTwSpeicher(nullptr, nullptr, nullptr, &pages);
    return node("TW_Speicher", {0});
  }
};

// Empty text and text that is not sizing data are both skipped without an error, and the header
// node is still there.
TEST_F(TwSpeicherFill, HeatersWithoutSizingDataAreLeftOut) {
  heater("", 0);
  heater("kein TWE-Text", 1);
  const CDataTree* header = fill();
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(header->GetChildren().empty());
}

TEST_F(TwSpeicherFill, ComputedDemandWithDwellingsAndFixturesInTableOrder) {
  heater("", 0);
  const std::string text = sizing([](TweDaten& data) {
    Wohnungstyp& flat = dwelling(data, 2, "Wohnung A", 4, 3);
    // Index 8 is set before index 1, so the order of the rows below cannot come from the order of
    // these calls.
    flat.SetZapfstellenAnzahl(8, 2);  // two washbasins
    flat.SetZapfstellenAnzahl(1, 1);  // one bath
    dwelling(data, 1, "Wohnung B", 3, 0);
  });
  Wassererwaermer* sized = heater(text, 1);
  // Reading the same text back gives an independent object from which the expected figures are
  // calculated.
  TweDaten expected;
  ASSERT_TRUE(expected.ReadXml(text));
  // Segment numbers also count from zero, so 4 is printed as "Teilstrecke Nr. 5".
  segment(4, {sized});
  const CDataTree* header = fill();
  ASSERT_EQ(header->GetChildren().size(), 1u);
  const CDataTree* node = header->GetChildren()[0].get();
  EXPECT_EQ(value(node, "NAME"), sized->getDisplayName() + ", Nr. 2, Teilstrecke Nr. 5");
  EXPECT_FALSE(has(node, "POSITION"));
  EXPECT_EQ(value(node, "NTEXT"), "(Die Bedarfskennzahl wurde anhand der Wohnungen berechnet)");
  EXPECT_EQ(value(node, "Z"), std::string("60 ") + getUnitText("min", true));
  const std::string celsius = getUnitText("°C", true);
  // Looks for a part of the line, so the volume itself is not fixed by this check.
  EXPECT_NE(value(node, "VOL")
                .find(std::string(getUnitText("l", true)) + std::string(18, ' ') + "Temperaturen 10 " +
                      celsius + "/ 60 " + celsius),
            std::string::npos)
      << value(node, "VOL");
  ASSERT_EQ(node->GetChildren().size(), 2u);
  const CDataTree* flat = node->GetChildren()[0].get();
  EXPECT_EQ(names(flat), (std::vector<std::string>{"ANZ", "BEZ", "RAU", "PER", "N", "SN"}));
  // The asterisk marks an occupancy entered as persons, here 3. The second dwelling has 0 persons
  // and gets its occupancy from the rooms, without the mark.
  EXPECT_EQ(value(flat, "PER"), "3.0*");
  const double figure = expected.dwellingTypes[0]->GetBedarfskennzahl(expected);
  EXPECT_EQ(value(flat, "N"), std::string(CStringFormat("%.2f", figure)));
  // The sum for the two dwellings is rounded after multiplying, so it can differ from twice the
  // printed figure: 1.004 prints as 1.00, but its double as 2.01.
  EXPECT_EQ(value(flat, "SN"), std::string(CStringFormat("%.2f", figure * 2)));
  // Fixtures hang below a table node that carries no values of its own, with one child per kind of
  // fixture. A dwelling without fixtures gets no table node.
  ASSERT_EQ(flat->GetChildren().size(), 1u);
  const CDataTree* table = flat->GetChildren()[0].get();
  EXPECT_TRUE(table->GetValues().empty());
  ASSERT_EQ(table->GetChildren().size(), 2u);
  EXPECT_NE(value(table->GetChildren()[0].get(), "BEZ").find("(NB 1)"), std::string::npos);
  const CDataTree* basins = table->GetChildren()[1].get();
  EXPECT_EQ(value(basins, "ANZ"), "2");
  EXPECT_NE(value(basins, "BEZ").find("(WT)"), std::string::npos);
  EXPECT_EQ(value(basins, "L"), "17");
  EXPECT_EQ(value(basins, "Q"), "700");
  const CDataTree* withoutFixtures = node->GetChildren()[1].get();
  EXPECT_EQ(value(withoutFixtures, "PER"),
            std::string(CStringFormat("%.1f", static_cast<double>(expected.dwellingTypes[1]->GetBelegung()))))
      << "occupancy by rooms carries no asterisk";
  EXPECT_TRUE(withoutFixtures->GetChildren().empty());
}

// A figure set by hand changes the explanatory text of the heater. At the dwelling it is marked by
// an asterisk instead, as in "1.25*".
TEST_F(TwSpeicherFill, HandEnteredDemandIsSaidSo) {
  heater(sizing([](TweDaten& data) {
           data.SetBedarfskennzahl(2.5f);
           dwelling(data, 1, "Wohnung", 3, 0).SetBedarfskennzahl(1.25f);
         }),
         0);
  const CDataTree* node = fill()->GetChildren()[0].get();
  // The last 24 characters are exactly the expected text, which leaves the display name in front
  // open. A heater in no segment is printed with segment number 0.
  EXPECT_EQ(value(node, "NAME").substr(value(node, "NAME").size() - 24), "Nr. 1, Teilstrecke Nr. 0");
  EXPECT_EQ(value(node, "N"), "2.50");
  EXPECT_EQ(value(node, "NTEXT"), "(Die Bedarfskennzahl wurde händisch angegeben)");
  EXPECT_EQ(value(node->GetChildren()[0].get(), "N"), "1.25*");
}

}  // namespace

namespace {

// Through its registered entry, as the print view reaches it: to PDF and to text.
TEST_F(TwSpeicherFill, TheRegisteredEntryPrintsToPdfAndToText) {
  // The PDF can be checked only with pdftotext, so the test is skipped where the shell does not
  // find it.
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no poppler tools";
  installLayouts();
  installTwSpeicherReport();
  heater(sizing([](TweDaten& data) { dwelling(data, 3, "Wohnung Ost", 4, 0).SetZapfstellenAnzahl(1, 1); }),
         0);
  // Layouts and report are installed before the entry is fetched, since the result is dereferenced
  // at once.
  const PotableReportEntry& entry = *potableReportEntry(7);
  ASSERT_TRUE(entry.fill && entry.fillText);
  const std::string pdf = folder_.path() + "/speicher.pdf";
  ASSERT_GT(printEntryToPdf(entry, pdf, 0), 0);
  // The final "-" sends the extracted text to standard output, where RunCommand can collect it.
  const std::string text = gfxtest::RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  for (const char* word : {"Trinkwassererwärmer", "Wohnung Ost", "(NB 1)", "anhand der Wohnungen"})
    EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
  const std::string txt = folder_.path() + "/speicher.txt";
  // Starts at zero so that a positive value proves the text output counted its pages.
  int pages = 0;
  entry.fillText("TXT", txt, nullptr, &pages);
  EXPECT_GT(pages, 0);
  const std::string written = readReportFile(txt);
  for (const char* word : {"Wohnung Ost", "(NB 1)", "Speichervolumen:"})
    EXPECT_NE(written.find(word), std::string::npos) << word << "\n" << written;
}

}  // namespace
