/*
 * Checks the hygiene printouts: the XML list of flushing stations, the position lists of flushing
 * points and sampling valves, the peak flow table and the protocol forms. A test puts components
 * and segments into a capture and a network, calls a fill function, and then reads the resulting
 * data tree, the exported file or the text of a printed PDF. The named trees and the global
 * configuration are shared, so helpers empty a tree before filling it again. Component and segment
 * numbers count from 0 in the data and from 1 in print.
 */
#include "PotableReportTestSupport.h"

#include "BauteilStammdaten.h"
#include "ComponentTestSupport.h"
#include "FluxContainer.h"
#include "HygieneReports.h"
#include "ModuleHelpers.h"
#include "NetCapture.h"
#include "PartialFlux.h"
#include "PrintEngine.h"
#include "PrintInfoRegistry.h"
#include "Verbraucher.h"
#include "gfx/DC.h"
#include "ui/PrintInfo.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps the line ends as they are, which the byte-for-byte comparisons need. A file
// that cannot be opened reads as an empty string.
std::string HygieneReportsRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The report fixture with a drawing capture of its own.
class HygieneReportsTest : public PotableReportTest {
 protected:
  void SetUp() override {
    // The base sets up its part first; the capture then installed is the one that point() adds to.
    PotableReportTest::SetUp();
    setNetErfassung(std::make_unique<mvkNetErfassung>());
  }
  void TearDown() override {
    PotableReportTest::TearDown();
    setNetErfassung(nullptr);
  }
  // A draw-off point of the capture.
  Verbraucher* point(int number, int16_t kind, float cold, float warm, int16_t coldPipes = 1,
                     int16_t warmPipes = 1) {
    auto made = makeComponent<Verbraucher>(kTwVerbraucher);
    made->setNumber(number);
    made->kind = kind;
    // The sign tells who set a volume: a positive one was entered by hand, a negative one comes
    // from the design calculation and is printed without its sign.
    made->coldFlushVolume = cold;
    made->warmFlushVolume = warm;
    made->coldPipes = coldPipes;
    made->warmPipes = warmPipes;
    // Taken before the move: the capture owns the component from then on, and the tests go on
    // changing it through this pointer.
    Verbraucher* raw = made.get();
    getNetErfassung()->add(std::move(made));
    return raw;
  }
  // A segment located in the first riser of the ambient data.
  mvkNetTeilstrecke* locatedSegment(int32_t number, const std::string& riser) {
    // Replaces the whole list, so a test works with one riser name at a time. The ambient data are
    // loaded again to take the name over.
    getC1988Config().strangNames = {riser};
    loadAmbientData();
    mvkNetTeilstrecke* made = segment(number);
    // Risers count from 1 here, so this picks the single name set above.
    made->location.ints[3] = 1;
    return made;
  }
  // A cold path ending at the point through one segment of that length and inner diameter.
  void coldPath(Verbraucher* end, float length, double diameter) {
    // The offset of 40 keeps these segments clear of the small numbers the tests give to their
    // own.
    mvkNetTeilstrecke* s = segment(40 + end->getNumber(), {}, length);
    s->dimension.innerDiameter = diameter;
    path(end->getNumber(), {s}, end);
  }
  static std::string text(const CDataTree* row) { return value(row, "BEZ"); }
  // The entry's printout as a PDF file, every page; its text as pdftotext reads it ("" without pages).
  static std::string printToPdf(int number, const std::string& pdf, int& pages) {
    // A count of 0 or less means there is nothing to extract, so the PDF is read only when pages
    // were printed.
    pages = printEntryToPdf(*potableReportEntry(number), pdf);
    return pages > 0 ? pdfText(pdf) : std::string();
  }
};

// Flushing-station XML.

class FlushingStationXml : public HygieneReportsTest {
 protected:
  std::string build() {
    CDataTree tree;
    buildFlushingStationXml(tree);
    // The whole XML text sits in one field of the first row; a tree without rows gives an empty
    // string.
    return tree.GetChildren().empty() ? std::string()
                                      : value(tree.GetChildren().front().get(), "TEXTBAUSTEIN");
  }
  // Stations 7 and 3, a flush plate and a plain point.
  void stations() {
    point(7, Verbraucher::kFlushingPoint, 0, 0);
    // The cold volume is entered by hand and the warm one comes from the design, so both kinds
    // pass through one station.
    Verbraucher* located = point(3, Verbraucher::kFlushingPoint, 0.125f, -2.5f);
    point(1, Verbraucher::kFlushPlate, 4, 4);
    point(0, Verbraucher::kOrdinary, 4, 4);
    // The name holds characters with a meaning in XML, so it has to be escaped on writing for the
    // file to parse.
    located->owningSegment = locatedSegment(5, "Bad & WC <1>");
    // Content of the pipe: π/4 · 0.02² · 2 m = 0.000628 m³.
    coldPath(located, 2.0f, 0.02);                                                   // 0.628 l
    coldPath(dynamic_cast<Verbraucher*>(getNetErfassung()->getAt(0)), 2.0f, 0.001);  // 0.0016 l
  }
};

TEST_F(FlushingStationXml, MatchesTheExpectedFileByteForByte) {
  stations();
  EXPECT_EQ(build(), HygieneReportsRead(MVK_TEST_DATA_DIR "/Spuelstationen.xml"));
}

TEST_F(FlushingStationXml, ALongFilePrintsOnAsManyPagesAsItNeeds) {
  // A non-zero exit means the tool is not installed; the test is then skipped and does not fail.
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no poppler tools";
  installLayouts();
  // Numbers 0 to 59 print as 1 to 60, so "Bauteil Nr. 60" below is the last station.
  for (int number = 0; number < 60; ++number) point(number, Verbraucher::kFlushingPoint, 1, 1);
  int pages = 0;
  const std::string printed = printToPdf(26, folder_.path() + "/Spuelstationen.pdf", pages);
  EXPECT_GT(pages, 1);
  size_t stations = 0;
  // The step past each hit makes the next search start behind it; without it the loop would find
  // the same tag for ever.
  for (size_t at = 0; (at = printed.find("<Station>", at)) != std::string::npos; ++at) ++stations;
  EXPECT_EQ(stations, 60u);
  EXPECT_NE(printed.find("Bauteil Nr. 60"), std::string::npos);
  // The closing root tag stands at the very end of the text, so finding it shows that the last
  // page was not cut off.
  EXPECT_NE(printed.find("</CleanflowPlus>"), std::string::npos);
}

TEST_F(FlushingStationXml, WithoutStationsTheRootStandsAlone) {
  point(2, Verbraucher::kFlushPlate, 3, 3);
  // The declaration ends in a bare line feed and the lines after it in carriage return and line
  // feed, so the line ends are part of the expected result.
  EXPECT_EQ(build(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CleanflowPlus>\r\n</CleanflowPlus>\r\n");
}

TEST_F(FlushingStationXml, TheFileParsesAndIsWrittenAfreshEachTime) {
  installLayouts();
  stations();
  const std::string target = folder_.path() + "/Spuelstation.xml";
  int pages = 0;
  fillTwExportXmlText("TXT", target, nullptr, &pages);
  EXPECT_GT(pages, 0);
  // A second export to the same path must replace the file. Had it been appended, the text would
  // differ from build() and hold two root elements.
  fillTwExportXmlText("TXT", target, nullptr, &pages);
  const std::string written = HygieneReportsRead(target);
  EXPECT_EQ(written, build());
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(written.c_str())) << written;
  // The parser undoes the escaping, so the riser name comes back as it was entered. Number 3
  // prints as 4.
  EXPECT_STREQ(document.child("CleanflowPlus").child("Station").child_value("Allgemein"),
               "Bauteil Nr. 4_Bad & WC <1>");
  // No temporary file may stay behind next to the target.
  EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
}

TEST_F(FlushingStationXml, TheFileKeepsItsMode) {
  installLayouts();
  stations();
  for (unsigned mode : {0600u, 0660u}) {
    const std::string target = folder_.path() + "/Spuelstation" + std::to_string(mode) + ".xml";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // mode changes.
    std::ofstream(target) << "alt";
    // Set explicitly because the mode of a newly created file depends on the process's umask.
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    int pages = 0;
    fillTwExportXmlText("TXT", target, nullptr, &pages);
    EXPECT_EQ(ostest::FileMode(target), mode);
    EXPECT_EQ(HygieneReportsRead(target), build());
  }
}

TEST_F(FlushingStationXml, AnUnwritableTargetIsLeftAloneAndCountsNothing) {
  stations();
  int pages = 3;
  // The folder "fehlt" does not exist, so the file cannot be created there.
  const std::string target = folder_.path() + "/fehlt/Spuelstation.xml";
  fillTwExportXmlText("TXT", target, nullptr, &pages);
  // This target could be written, but the format is not "TXT", so no file appears and the page
  // count stays at 3.
  fillTwExportXmlText("XLS", folder_.path() + "/x.xml", nullptr, &pages);
  EXPECT_EQ(pages, 3);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(folder_.path() + "/x.xml"));
}

// Position lists.

class PositionLists : public HygieneReportsTest {
 protected:
  const CDataTree* flushingRow(size_t i) {
    int pages = 0;
    // Rows of an earlier call would shift the index. It also means that a row returned before must
    // not be used after the next call.
    tree("TW_AutoSpuelkasten").cleanUp();
    fillTwAutoSpuelkasten(nullptr, nullptr, nullptr, &pages);
    // The path leads through the first node and its first child to row i.
    return node("TW_AutoSpuelkasten", {0, 0, i});
  }
};

TEST_F(PositionLists, AFlushPlateShowsItsDesignVolumeRaisedToTheCistern) {
  // 4.2 l from the design is raised to 5.00 l. With no warm pipes the row has no warm line.
  Verbraucher* plate = point(11, Verbraucher::kFlushPlate, -4.2f, 0, 1, 0);
  plate->owningSegment = segment(6);
  const CDataTree* row = flushingRow(0);
  EXPECT_EQ(value(row, "NR"), "1");
  EXPECT_EQ(text(row), "Bezeichnung: " + plate->getDisplayName() +
                           " Nr. 12, Teilstrecke Nr. 7\nSpülvolumen Kalt: 5.00 l (nach Auslegung)\n"
                           "Position: Nicht benannt");
}

TEST_F(PositionLists, VolumesByKindAndWhoSetThem) {
  // A flush plate's volume goes up to the next cistern size: 3.0 stays 3, 3.01 becomes 4 and 7.5
  // becomes 9. A flushing point prints its volume as stored, and a stored 0 counts as a design
  // value.
  struct Case {
    int16_t kind;
    float stored;
    const char* line;
  } cases[] = {{Verbraucher::kFlushPlate, 3.0f, "Kalt: 3.00 l (manuelle Vorgabe)"},
               {Verbraucher::kFlushPlate, -3.01f, "Kalt: 4.00 l (nach Auslegung)"},
               {Verbraucher::kFlushPlate, 7.5f, "Kalt: 9.00 l"},
               {Verbraucher::kFlushingPoint, 7.5f, "Kalt: 7.50 l"},
               {Verbraucher::kFlushingPoint, 0.0f, "Kalt: 0.00 l (nach Auslegung)"}};
  int number = 0;
  // The numbers rise with the cases, so row i belongs to case i.
  for (const Case& c : cases) point(number++, c.kind, c.stored, 0, 1, 0);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NE(text(flushingRow(i)).find(cases[i].line), std::string::npos) << i << text(flushingRow(i));
}

TEST_F(PositionLists, ColdComesBeforeWarmAndTheLocationHasItsOwnLine) {
  // The warm volume is negative, so its line says it comes from the design while the cold one
  // counts as entered by hand.
  Verbraucher* both = point(0, Verbraucher::kFlushingPoint, 2, -1.5f);
  both->owningSegment = locatedSegment(0, "Strang A");
  const std::string bez = text(flushingRow(0));
  EXPECT_NE(
      bez.find("\nSpülvolumen Kalt: 2.00 l (manuelle Vorgabe)\nSpülvolumen Warm: 1.50 l (nach Auslegung)\n"
               "Position:\nStrang A"),
      std::string::npos)
      << bez;
}

TEST_F(PositionLists, SamplingValvesAreNumberedInComponentOrder) {
  BauteilStammdatensatz marked;
  // This attribute is what makes an ordinary shut-off valve a sampling valve for the list.
  marked.addAttribute("#PBV", "1");
  // Added with the higher number first, so the order of the rows shows that the list goes by
  // component number and not by order of adding.
  for (int number : {9, 4}) {
    auto valve = std::make_unique<NetTestBauteil>(kTwAbsperrventil, "", nullptr, "Absperrventil");
    valve->setNumber(number);
    valve->stammdaten = &marked;
    // Only number 9 gets a segment. The other valve prints segment number 0 and the text for an
    // unnamed position.
    if (number == 9) valve->owningSegment = locatedSegment(2, "Keller");
    getNetErfassung()->add(std::move(valve));
  }
  int pages = 0;
  fillTwProbenahmeventile(nullptr, nullptr, nullptr, &pages);
  const CDataTree* first = node("TW_Probenahmeventile", {0, 0, 0});
  const CDataTree* second = node("TW_Probenahmeventile", {0, 0, 1});
  EXPECT_EQ(value(first, "NR"), "1");
  EXPECT_EQ(value(second, "NR"), "2");
  EXPECT_NE(text(first).find("Bauteil Nr. 5, Teilstrecke Nr. 0\nPosition: Nicht benannt"), std::string::npos)
      << text(first);
  EXPECT_NE(text(second).find("Bauteil Nr. 10, Teilstrecke Nr. 3\nPosition: Keller"), std::string::npos)
      << text(second);
  // A search backwards from position 0 can match only there, so this checks how the text begins.
  EXPECT_EQ(text(second).rfind("Probenahmeventil:\nBezeichnung:", 0), 0u) << text(second);
}

// Peak flow.

class PeakFlowPrintout : public HygieneReportsTest {
 protected:
  // A network start of the type on a segment of that level.
  mvkNetTeilstrecke* start(uint16_t type, int number, uint16_t level, uint16_t medium = 1,
                           std::vector<mvkNetBauteil*> components = {}) {
    NetTestBauteil* made = part(type, type == kTwHausanschluss ? "Hausanschluss" : "Strangeingang");
    made->setNumber(number);
    // A segment that is given components gets length 0, an empty one length 1.
    const float length = components.empty() ? 1.0f : 0.0f;
    mvkNetTeilstrecke* s = segment(number, std::move(components), length, medium);
    s->subNetLevel = level;
    made->owningSegment = s;
    // The report makes its blocks from this list of starts; a component outside it would not get
    // one.
    network_->netzStarts.push_back(made);
    return s;
  }
  const CDataTree* block(size_t i) { return node("TW_Spitzendurchfluss", {0, i}); }
  void fill() {
    int pages = 0;
    // Emptied first so that a test can fill again after changing the method without piling up
    // blocks.
    tree("TW_Spitzendurchfluss").cleanUp();
    fillTwSpitzendurchfluss(nullptr, nullptr, nullptr, &pages);
  }
  static void add(FluxContainer& flows, int type, uint32_t flags, double flow, int count = 1) {
    PartialFlux part;
    part.buildingType = type;
    part.flags = flags;
    part.summedFlow = flow;
    // Half the sum, so that the two flow columns print different numbers: 0.002 gives 2.00 and
    // 1.00 l/s.
    part.largestFlow = flow / 2;
    part.count = count;
    // The container takes a copy, so the local part may end with this function.
    flows.AddPartCopy(&part);
  }
};

TEST_F(PeakFlowPrintout, RiserInletsBehindAnOutletGetNoBlock) {
  start(kTwHausanschluss, 0, 0);
  // Level 1 lies behind an outlet and gets no block. The inlet on level 0 does, which makes two
  // blocks out of three starts.
  start(kTwStrangeingang, 1, 1);
  start(kTwStrangeingang, 2, 0);
  fill();
  ASSERT_EQ(node("TW_Spitzendurchfluss", {0})->GetChildren().size(), 2u);
  EXPECT_EQ(value(block(0), "TS"), "Teilstrecke Nr. 1, Kaltwasser, Hausanschluss Nr. 1");
  EXPECT_EQ(value(block(1), "TS"), "Teilstrecke Nr. 3, Kaltwasser, Strangeingang Nr. 3");
  EXPECT_EQ(value(block(0), "QRMAX_HEADER"), "Q<sub>r,max</sub>");
}

TEST_F(PeakFlowPrintout, AMixedWaterDrawOffSegmentIsTitledWithoutMedium) {
  // Medium is a set of bits, 1 for cold and 2 for warm. With both set on a segment that holds a
  // draw-off point, the title names no medium.
  start(kTwHausanschluss, 4, 0, 3, {part(kTwVerbraucher)});
  mvkNetTeilstrecke* located = locatedSegment(9, "Nord");
  located->calcRecord.mediumFlags = 2;
  NetTestBauteil* inlet = part(kTwStrangeingang, "Strangeingang");
  inlet->owningSegment = located;
  network_->netzStarts.push_back(inlet);
  fill();
  EXPECT_EQ(value(block(0), "TS"), "Teilstrecke Nr. 5, Hausanschluss Nr. 5");
  EXPECT_EQ(value(block(1), "TS"), "Teilstrecke Nr. 10, Warmwasser, Strangeingang Nr. 1");
  // The riser name travels as extra text beside the title and is empty for a segment without a
  // location.
  EXPECT_EQ(lookupExtra(*block(0), "TS"), "");
  EXPECT_EQ(lookupExtra(*block(1), "TS"), "Nord");
}

TEST_F(PeakFlowPrintout, FireWaterCountsOnlyInItsOwnSum) {
  mvkNetTeilstrecke* s = start(kTwHausanschluss, 0, 0);
  FluxContainer& flows = s->getFlowParts();
  // Building type 0 is the fire water. Its 2.00 l/s appears in the fire water line only, although
  // its flags are those of a counted continuous flow.
  add(flows, 0, PartialFlux::kCold | PartialFlux::kContinuous | PartialFlux::kCounted, 0.002);
  add(flows, 1, PartialFlux::kCold | PartialFlux::kDrawOff | PartialFlux::kCounted, 0.001, 3);
  add(flows, 1, PartialFlux::kWarm | PartialFlux::kDrawOff | PartialFlux::kNotCounted, 0.0005);
  // Marked neither as counted nor as not counted, so its column shows "?", yet its 0.25 l/s still
  // goes into the continuous flow.
  add(flows, 1, PartialFlux::kContinuous | PartialFlux::kCold, 0.00025);
  s->calcRecord.peakFlow = 0.0015;
  fill();
  const CDataTree* fire = block(0)->GetChildren()[0].get();
  EXPECT_EQ(value(fire, "BEZ"), getBuildingTypeText(0));
  // The added "(D)" marks a continuous flow.
  EXPECT_EQ(lookupExtra(*fire, "BEZ"), " (D)");
  EXPECT_EQ(value(fire, "TEMP"), "Kalt");
  EXPECT_EQ(value(fire, "CONSIDER"), "Ja");
  EXPECT_EQ(value(fire, "QR"), "  2.00");
  EXPECT_EQ(value(fire, "QRMAX"), "  1.00");
  const CDataTree* warm = block(0)->GetChildren()[2].get();
  EXPECT_EQ(value(warm, "TEMP"), "Warm");
  EXPECT_EQ(value(warm, "CONSIDER"), "Nein");
  EXPECT_EQ(value(block(0)->GetChildren()[3].get(), "CONSIDER"), "?");
  EXPECT_EQ(value(block(0), "QS"),
            "Summendurchfluss :\nDauerdurchfluss :\nLöschwasserdurchfluss :\nSpitzendurchfluss :");
  // Line by line: the counted draw-off with the uncounted 0.50 in brackets, the continuous flow,
  // the fire water, and the peak flow taken from the calculation record.
  EXPECT_EQ(value(block(0), "QS1"), "1.00 l/s (n.b. 0.50 l/s)\n0.25 l/s\n2.00 l/s\n1.50 l/s");
}

TEST_F(PeakFlowPrintout, TheMethodChoosesValuesAndHeaders) {
  mvkNetTeilstrecke* s = start(kTwHausanschluss, 0, 0);
  add(s->getFlowParts(), 1, PartialFlux::kCold | PartialFlux::kContinuous, 0.001);
  // The method decides the columns of a row, the header of the largest flow and whether the
  // closing sums are written; with kNone there are no sums at all.
  struct Case {
    int method;
    std::vector<std::string> row;
    const char* header;
    bool closing;
  } cases[] = {
      {C1988Config::kSvgw, {"BEZ", "TEMP", "ANZ", "CONSIDER", "QR", "QRMAX"}, "Q<sub>A,max</sub>", true},
      {C1988Config::kVewin, {"BEZ", "TEMP", "ANZ", "CONSIDER", "CV", "BSH"}, "Q<sub>r,max</sub>", true},
      {C1988Config::kNone, {"BEZ", "TEMP", "ANZ", "CONSIDER"}, "Q<sub>r,max</sub>", false},
  };
  for (const Case& c : cases) {
    getC1988Config().method = c.method;
    // Filled anew for each method from the same flow part, so the differences come from the method
    // alone.
    fill();
    EXPECT_EQ(names(block(0)->GetChildren()[0].get()), c.row) << c.method;
    EXPECT_EQ(value(block(0), "QRMAX_HEADER"), c.header) << c.method;
    EXPECT_EQ(has(block(0), "QS1"), c.closing) << c.method;
  }
  getC1988Config().method = C1988Config::kSvgw;
  fill();
  EXPECT_EQ(value(block(0), "QR_HEADER"), "\u03a3Q<sub>A</sub>");
  getC1988Config().method = C1988Config::kVewin;
  fill();
  // The single continuous part of 0.001 m³/s shows as 1.00 in its row and again in the third of
  // the five closing lines; the other sums are 0.
  EXPECT_EQ(value(block(0)->GetChildren()[0].get(), "CV"), "1.00");
  EXPECT_EQ(value(block(0), "QS1"), "0.00\n0.00\n1.00 l/s\n0.00 l/s\n0.00 l/s");
}

// Protocol forms.

class ProtocolForms : public HygieneReportsTest {};

TEST_F(ProtocolForms, EachFormLaysOutItsHeaderWithoutContext) {
  installLayouts();
  struct Case {
    bool (*fill)(gfx::DC*, ui::CPrintInfo*, std::vector<std::string>*, int*);
    const char* tree;
    const char* program;
  } cases[] = {
      {fillDruckprobeWasser, "DruckprobeWasser", "Marvek Trinkwasserrohrnetzberechnung"},
      {fillDruckprobeLuft, "DruckprobeLuft", "Marvek Trinkwasserrohrnetzberechnung"},
      {fillSpuelprotokoll, "Spuelprotokoll", "Marvek "},
      {fillProbenahmeProtokoll, "ProbenahmeProtokoll", "Marvek Trinkwasserrohrnetzberechnung"},
      {fillInbetriebnahmeProtokoll, "InbetriebnahmeProtokoll", "Marvek Trinkwasserrohrnetzberechnung"},
      {fillWerkstoffanfrage, "Werkstoffanfrage", "Marvek Trinkwasserrohrnetzberechnung"}};
  for (const Case& c : cases) {
    int pages = 0;
    // Without a drawing context the form is only laid out: its tree is filled and one page is
    // counted.
    EXPECT_TRUE(c.fill(nullptr, nullptr, nullptr, &pages)) << c.tree;
    EXPECT_EQ(pages, 1) << c.tree;
    ASSERT_EQ(tree(c.tree).GetChildren().size(), 1u) << c.tree;
    // The program name is the only field in the header row, so nothing else is filled in without
    // data.
    EXPECT_EQ(names(node(c.tree, {0})), std::vector<std::string>{"PROGRAM"}) << c.tree;
    EXPECT_EQ(value(node(c.tree, {0}), "PROGRAM"), c.program) << c.tree;
  }
}

TEST_F(ProtocolForms, AllButTheSamplingFormAreOfferedBeforeAnyCapture) {
  // With no network at all, the blank forms are still on offer; only the sampling form, number 22,
  // needs a capture.
  setNetContainer(nullptr);
  for (int number = 19; number <= 24; ++number)
    EXPECT_EQ(potableReportEntry(number)->isAvailable(), number != 22) << number;
  // While this flag is set, none of the six forms is available, not even those that need no data.
  chartPrintFlag() = 1;
  for (int number = 19; number <= 24; ++number)
    EXPECT_FALSE(potableReportEntry(number)->isAvailable()) << number;
}

// Every printout to PDF, every text variant to a file.

TEST_F(HygieneReportsTest, EachPrintoutGoesToPdfAndItsTextToAFile) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no poppler tools";
  installLayouts();
  Verbraucher* station = point(3, Verbraucher::kFlushingPoint, 2.5f, 1, 1, 1);
  station->owningSegment = locatedSegment(2, "Strang Ost");
  BauteilStammdatensatz marked;
  marked.addAttribute("#PBV", "1");
  auto valve = std::make_unique<NetTestBauteil>(kTwAbsperrventil, "", nullptr, "Absperrventil");
  valve->setNumber(6);
  valve->stammdaten = &marked;
  getNetErfassung()->add(std::move(valve));
  NetTestBauteil* house = part(kTwHausanschluss, "Hausanschluss");
  // The house connection shares the station's segment, so one location and one set of flow parts
  // serve both reports.
  house->owningSegment = station->owningSegment;
  network_->netzStarts.push_back(house);
  PartialFlux flow;
  flow.buildingType = 1;
  flow.flags = PartialFlux::kCold | PartialFlux::kDrawOff | PartialFlux::kCounted;
  flow.summedFlow = 0.0012;
  house->owningSegment->getFlowParts().AddPartCopy(&flow);
  // Reusing the object is possible because the first part was copied; changing the flags here does
  // not touch it.
  flow.flags = PartialFlux::kCold | PartialFlux::kContinuous | PartialFlux::kCounted;
  house->owningSegment->getFlowParts().AddPartCopy(&flow);
  const std::string continuous = getBuildingTypeText(1) + " (D)";
  // A part without a third text shows its name once.
  const std::string twice = getBuildingTypeText(1) + " " + getBuildingTypeText(1);
  // Words must occur in the PDF text and, where the entry has a text export, in that file as well;
  // absent words must occur in neither.
  struct Case {
    int entry;
    int method;
    std::vector<std::string> words;
    std::vector<std::string> absent = {};
  } cases[] = {
      {6,
       C1988Config::kDin1988_300,
       {"Hausanschluss Nr. 1, Strang Ost", "Spitzendurchfluss :", "1.20 l/s", continuous},
       {twice}},
      {6, C1988Config::kVewin, {"Zapfeinheit TE", "Hausanschluss Nr. 1, Strang Ost", continuous}},
      {17, C1988Config::kDin1988_300, {"Probenahmeventil:", "Bauteil Nr. 7"}},
      {18, C1988Config::kDin1988_300, {"Spülvolumen Kalt: 2.50", "Strang Ost"}},
      {19, C1988Config::kDin1988_300, {"Druckprobenprotokoll (Wasser)", "Prüfdruck"}},
      {20, C1988Config::kDin1988_300, {"Druckprobenprotokoll (Druckluft)"}},
      {21, C1988Config::kDin1988_300, {"Spülprotokoll"}},
      {22, C1988Config::kDin1988_300, {"Probenahme"}},
      {23, C1988Config::kDin1988_300, {"Inbetriebnahme und Einweisungsprotokoll"}},
      {24, C1988Config::kDin1988_300, {"Werkstoffanfrage"}},
      {26, C1988Config::kDin1988_300, {"<Spuelmenge>2,50</Spuelmenge>"}},
  };
  for (const Case& c : cases) {
    // Adds the entry number to each failure message of this round.
    SCOPED_TRACE(c.entry);
    getC1988Config().method = c.method;
    const PotableReportEntry& entry = *potableReportEntry(c.entry);
    const std::string pdf = folder_.path() + "/entry" + std::to_string(c.entry) + ".pdf";
    int pages = 0;
    const std::string printed = printToPdf(c.entry, pdf, pages);
    // Ends the test at once, because the word checks would say nothing about a printout without
    // pages.
    ASSERT_GT(pages, 0);
    // Kept for looking at: MVK_REPORT_PDFS=<folder>.
    if (const char* keep = std::getenv("MVK_REPORT_PDFS"))
      std::filesystem::copy_file(
          pdf,
          std::string(keep) + "/hygiene" + std::to_string(c.entry) + "-" + std::to_string(c.method) + ".pdf",
          std::filesystem::copy_options::overwrite_existing);
    for (const std::string& word : c.words)
      EXPECT_NE(printed.find(word), std::string::npos) << word << printed;
    for (const std::string& word : c.absent)
      EXPECT_EQ(printed.find(word), std::string::npos) << word << printed;
    // Entries without a text export are done after the PDF.
    if (!entry.fillText) continue;
    const std::string txt = folder_.path() + "/entry" + std::to_string(c.entry) + ".txt";
    // Reset so that the count checked below comes from the text export and not from the PDF.
    pages = 0;
    entry.fillText("TXT", txt, nullptr, &pages);
    EXPECT_GT(pages, 0);
    const std::string written = HygieneReportsRead(txt);
    for (const std::string& word : c.words)
      EXPECT_NE(written.find(word), std::string::npos) << word << written;
    for (const std::string& word : c.absent)
      EXPECT_EQ(written.find(word), std::string::npos) << word << written;
    // This copy's name leaves out the method, so of the two runs of entry 6 the later one is kept,
    // whereas the PDFs are kept for both.
    if (const char* keep = std::getenv("MVK_REPORT_PDFS"))
      std::filesystem::copy_file(txt, std::string(keep) + "/hygiene" + std::to_string(c.entry) + ".txt",
                                 std::filesystem::copy_options::overwrite_existing);
    // Entry 6 runs twice with the same file name; removing the file makes the second run write its
    // own and not pass on the first one's text.
    std::filesystem::remove(txt);
  }
}

}  // namespace
