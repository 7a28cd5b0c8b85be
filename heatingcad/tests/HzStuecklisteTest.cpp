/*
 * Checks the bill of materials from its sorting rules to its printed and exported output. The
 * order tests sort hand-made StLList objects. The collecting, tree and export tests build an
 * HzStlNetwork, which fills the global capture and container that the tested functions read. The
 * report fixture adds module paths and takes such a network through text, print and PDF output.
 * Network, exporter, report tree and print engine are shared between tests, so the network helper
 * and the fixture reset them at the end.
 */
#include "HzStuecklisteTestSupport.h"

#include "HeatingReports.h"
#include "HzReportFill.h"
#include "HzStueckliste.h"
#include "ModulePaths.h"
#include "PrintEngine.h"
#include "PrintInfoRegistry.h"
#include "gfx/DC.h"
#include "os/FileSystem.h"
#include "ui/PrintInfo.h"

#include "../../platform/os/tests/TestSupport.h"

#include <algorithm>
#include <filesystem>

namespace {

using heating::Heizungsstrangausgang;
using namespace heating;

std::vector<std::string> hzStlTexts(const StLList& list) {
  std::vector<std::string> texts;
  for (size_t i = 0; i < list.GetSize(); ++i) texts.push_back(list.GetAt(i)->text);
  return texts;
}

// The constructor collects at once, so the network must be complete before one of these is made.
struct HzStlCollected {
  StLList pipes, fittings, valves, consumers, accessories;
  HzStlCollected() { collectHzStuecklisteLists(pipes, fittings, valves, consumers, accessories); }
};

// Sorting also rounds the quantities, by unit. Pieces go up to the next whole number (2.2 gives
// 3), a small length is lifted to 0.1 m (0.04 gives 0.1), while 0 m and 2.25 m stay as they are.
// Without a unit, 0.04 stays 0.04.
TEST(HzStlOrder, QuantitiesRoundByTheirUnit) {
  struct Case {
    const char* unit;
    float quantity;
    float rounded;
  };
  for (const Case& c : {Case{"Stck", 2.2f, 3.0f}, Case{"m", 0.04f, 0.1f}, Case{"m", 0.0f, 0.0f},
                        Case{"m", 2.25f, 2.25f}, Case{"", 0.04f, 0.04f}}) {
    StLList list;
    list.AddPosition(1, c.unit, "A", "", "1", "x", "", 0, "", 0);
    // Written straight into the stored entry, so a changed value can only come from the sort and
    // not from AddPosition.
    list.GetAt(0)->quantity = c.quantity;
    list.SortByManufacturerHz(kHzPreferredManufacturer);
    EXPECT_EQ(list.GetAt(0)->quantity, c.rounded) << c.unit << " " << c.quantity;
  }
}

// Positions of several manufacturers, keys and sizes, shuffled.
std::vector<HzStlPosition> hzStlPipeFixture() {
  return {
      {1, "m", "Acme", "", "1", "zz", "", 20, "ZZ01000001"},
      {1, "m", "Acme", "", "2", "iso", "", 20, "ISO-2"},
      {1, "m", "Acme", "", "3", "user25", "", 25, "USER-1"},
      {1, "m", "Acme", "", "4", "user20", "", 20, "USER-1#9"},
      {1, "m", "Acme", "", "5", "abc", "", 20, "ABC"},
      {1, "m", "Acme", "", "6", "r20 second", "", 20, "r20#1"},
      {1, "m", "Acme", "", "7", "r20 first", "", 20, "R20#5"},
      {1, "m", "Acme", "", "8", "hash", "", 20, "#7"},
      {1, "m", "marvek", "", "9", "preferred", "", 20, "ZY"},
      {1, "m", "marvek", "", "10", "preferred zz", "", 20, "ZZ9"},
      {1, "m", "", "", "11", "nobody", "", 20, "B"},
  };
}

// The key's category outranks the manufacturer: "preferred" leads the ordinary keys although ZY
// would come last among them, but "preferred zz" still waits behind the USER and ISO keys and
// leads only within the ZZ group. Among the other ordinary keys the order is alphabetical: empty,
// ABC, B, R20.
TEST(HzStlOrder, PipesComeByKeyCategoryAfterThePreferredManufacturer) {
  StLList list;
  hzStlAdd(list, hzStlPipeFixture());
  list.SortPipes(kHzPreferredManufacturer);
  // "#7" is an empty key; "r20#1" and "R20#5" compare equal and keep their order; "USER" by size.
  EXPECT_EQ(hzStlTexts(list),
            (std::vector<std::string>{"preferred", "hash", "abc", "nobody", "r20 second", "r20 first",
                                      "user20", "user25", "iso", "preferred zz", "zz"}));
}

// A standard sort needs a comparison in which no entry comes before itself and no two entries come
// before each other; otherwise its behaviour is undefined. Both rules are tried on every pair of
// the 13 entries, for both comparisons.
TEST(HzStlOrder, BothComparisonsAreStrictWeakOrders) {
  StLList list;
  hzStlAdd(list, hzStlPipeFixture());
  // These two bring in what the pipe fixture lacks: piece units, an alternative and "Heizung" as
  // manufacturer.
  hzStlAdd(list,
           {{1, "Stck", "", "", "a1", "t", "", 0, "K", 1}, {1, "Stck", "Heizung", "", "a2", "t", "", 0, ""}});
  using Less = bool (*)(const StLEntry&, const StLEntry&, const std::string&);
  for (Less less : {Less(&StLList::PipeLess), Less(&StLList::ManufacturerLess)})
    for (size_t i = 0; i < list.GetSize(); ++i) {
      const StLEntry& a = *list.GetAt(i);
      EXPECT_FALSE(less(a, a, kHzPreferredManufacturer)) << a.text;
      for (size_t j = 0; j < list.GetSize(); ++j) {
        const StLEntry& b = *list.GetAt(j);
        EXPECT_FALSE(less(a, b, kHzPreferredManufacturer) && less(b, a, kHzPreferredManufacturer))
            << a.text << " / " << b.text;
      }
    }
}

// The second text has the form "dimension|pre-text". After SortPipes the left part is the
// dimension text, and the right part is a heading, with a line break in front, wherever it differs
// from the one before. In the second case "b|" carries an empty pre-text, so A counts as new again
// at the third entry. In the third case "b" has no bar at all and leaves A standing, so the third
// entry gets no heading.
TEST(HzStlOrder, PreTextsBecomeHeadingsWhereTheyChange) {
  struct Case {
    std::vector<std::string> seconds;
    std::vector<std::string> headings;
  };
  for (const Case& c :
       {Case{{"a|A", "b|A", "c|B"}, {"\nA", "", "\nB"}}, Case{{"a|A", "b|", "c|A"}, {"\nA", "", "\nA"}},
        Case{{"a|A", "b", "c|A"}, {"\nA", "", ""}}}) {
    StLList list;
    // The rising keys K0, K1, K2 keep the entries in this order through the sort; the headings
    // depend on which entry comes before.
    for (size_t i = 0; i < c.seconds.size(); ++i)
      list.AddPosition(1, "m", "Acme", "", std::to_string(i), "p", c.seconds[i], 20, "K" + std::to_string(i),
                       0);
    list.SortPipes(kHzPreferredManufacturer);
    std::vector<std::string> headings, seconds;
    for (size_t i = 0; i < list.GetSize(); ++i) {
      headings.push_back(list.GetAt(i)->heading);
      seconds.push_back(list.GetAt(i)->dimensionText);
    }
    EXPECT_EQ(headings, c.headings) << c.seconds[1];
    EXPECT_EQ(seconds, (std::vector<std::string>{"a", "b", "c"}));
  }
}

// With a single entry the manufacturer is left alone. With two, "Heizung" is blanked and its entry
// ends up behind Acme, although it was added first.
TEST(HzStlOrder, HeizungIsClearedOnlyInListsOfTwoOrMore) {
  StLList one, two;
  hzStlAdd(one, {{1, "Stck", "heizung", "", "H1", "t"}});
  hzStlAdd(two, {{1, "Stck", "Heizung", "", "H1", "t"}, {1, "Stck", "Acme", "", "A1", "u"}});
  one.SortByManufacturerHz(kHzPreferredManufacturer);
  two.SortByManufacturerHz(kHzPreferredManufacturer);
  EXPECT_EQ(one.GetAt(0)->manufacturer, "heizung");
  EXPECT_EQ(two.GetAt(0)->manufacturer, "Acme");
  EXPECT_EQ(two.GetAt(1)->manufacturer, "");
  CDataTree row;
  addStLEntryToTree(1, row, *two.GetAt(1));
  // Empty, not "-": the row does have an ARTNR value, but an entry without a manufacturer shows no
  // article number there, even though it was added with "H1".
  EXPECT_EQ(hzStlValue(row, "ARTNR"), "");
}

// Ten component codes go into the capture and nine come back in the lists; the plain outlet's
// position is in none of them either, while the manifold outlet counts as a consumer. The
// accessory comes from the system and not from a component.
TEST(HzStlCollect, EachComponentGoesToTheListOfItsKind) {
  HzStlNetwork network;
  // The text is the type code itself, so a list's texts tell which kinds reached it.
  auto one = [](const char* text) { return std::vector<HzStlPosition>{{1, "Stck", "Acme", "", text, text}}; };
  for (uint16_t code : {kHzTStueck, kHzRohr, kHzWaermeverbraucher, kHzPumpe, kHzStrangeingang, kHzKessel,
                        kHzFormstueck, kHzStrangventil, kHzAnbindeverteiler, kHzEndbauteil})
    network.add(code, one(std::to_string(code).c_str()));
  network.add(std::make_unique<HzStlOutlet>(Heizungsstrangausgang::kLinkage, one("plain outlet")));
  network.add(std::make_unique<HzStlOutlet>(Heizungsstrangausgang::kManifold, one("manifold outlet")));
  network.system({{2, "Stck", "Acme", "", "Z1", "accessory"}});
  HzStlCollected lists;
  EXPECT_EQ(hzStlTexts(lists.pipes), std::vector<std::string>{"40"});
  EXPECT_EQ(hzStlTexts(lists.fittings), (std::vector<std::string>{"45", "46", "51"}));
  EXPECT_EQ(hzStlTexts(lists.valves), (std::vector<std::string>{"44", "49", "56"}));
  EXPECT_EQ(hzStlTexts(lists.consumers), (std::vector<std::string>{"42", "41", "manifold outlet"}));
  EXPECT_EQ(hzStlTexts(lists.accessories), std::vector<std::string>{"accessory"});
  // The mark is set on every captured component, including those whose positions reached no list.
  for (size_t i = 0; i < getHzNetErfassung()->getCount(); ++i)
    EXPECT_TRUE(dynamic_cast<mvkNetBauteil*>(getHzNetErfassung()->getAt(i))->processed);
}

// Follows one network through collecting, sorting and filling. The numbers run on across the
// groups, and rows that carry only text print none.
TEST(HzStlTree, GroupsAndRowsInReportOrder) {
  HzStlNetwork network;
  network.add(kHzRohr, {{12.34f, "m", "Acme", "", "R1", "Rohr 20", "x|Serie A", 20, "K1"},
                        {3, "m", "Acme", "", "R2", "Rohr 25", "x|Serie A", 25, "K2"},
                        {1, "m", "Acme", "", "R3", "Rohr 32", "x|Serie B", 32, "K3"},
                        {2.2f, "Stck", "Acme", "", "S1", "Schelle", "", 0, "K4"}});
  network.add(kHzTStueck, {{1, "Stck", "Acme", "", "T1", "", "", 0, "K"}});
  network.add(kHzPumpe, {{1, "Stck", "", "", "P1", "Pumpe", "", 0, "K", 1}});
  network.add(kHzWaermeverbraucher, {{1, "_VT", "", "", "", "Hinweis"}});
  network.system({{1, "Stck", "Acme", "", "Z1", "Zubehör"}});
  CDataTree root;
  fillHzStuecklisteTree(root);
  ASSERT_EQ(root.GetChildren().size(), 1u);
  const CDataTree& program = *root.GetChildren()[0];
  EXPECT_EQ(hzStlValue(program, "PROGRAM"), "Marvek Heizungsrohrnetz");
  // The reader returns "-" for a value that is missing, so the program node has no ANLAGE here.
  EXPECT_EQ(hzStlValue(program, "ANLAGE"), "-");
  std::vector<std::string> groups;
  for (const auto& group : program.GetChildren()) groups.push_back(hzStlValue(*group, "INHALT"));
  EXPECT_EQ(groups, (std::vector<std::string>{"Rohrleitungen", "Rohrleitungszubehör", "Formteile",
                                              "Armaturen", "Verbraucher und Erzeuger", "Anlagenzubehör"}));
  const auto& g = program.GetChildren();
  // Each heading uses up a number without printing it: Serie A takes 1, the pipes 2 and 3, Serie B
  // takes 4 and its pipe 5. The blank row before Serie B takes none. Lengths print with one
  // decimal, so 12.34 becomes 12.3.
  EXPECT_EQ(hzStlRows(*g[0]), (std::vector<std::string>{"-|-|\nSerie A", "2|12.3|Rohr 20", "3|3.0|Rohr 25",
                                                        "-|-| ", "-|-|\nSerie B", "5|1.0|Rohr 32"}));
  // The clamp was added by the pipe component but is listed with the accessories; its 2.2 pieces
  // are rounded up to 3.
  EXPECT_EQ(hzStlRows(*g[1]), std::vector<std::string>{"6|3|Schelle"});
  // An empty short text is replaced by a fixed note, so the row is never blank.
  EXPECT_EQ(hzStlRows(*g[2]), std::vector<std::string>{"7|1|Kein Kurztext verfügbar"});
  EXPECT_EQ(hzStlRows(*g[4]), std::vector<std::string>{"-|-|Hinweis"});
  // The unit "_VT" marks a line of text: its row holds KURZTEXT alone, without number, quantity or
  // unit.
  EXPECT_EQ(g[4]->GetChildren()[0]->GetValues().size(), 1u);
  const CDataTree& pump = *g[3]->GetChildren()[0];
  // The pump has no manufacturer, so its article number "P1" is not shown; its alternative 1 gives
  // the "A" below. The pipe, with alternative 0, has no ALT value at all.
  EXPECT_EQ(hzStlValue(pump, "ARTNR"), "");
  EXPECT_EQ(hzStlValue(pump, "ALT"), "A");
  EXPECT_EQ(hzStlValue(*g[0]->GetChildren()[1], "ARTNR"), "R1");
  EXPECT_EQ(hzStlValue(*g[0]->GetChildren()[1], "EINHEIT"), "m");
  EXPECT_EQ(hzStlValue(*g[0]->GetChildren()[1], "ALT"), "-");

  // A second fill gives the same tree; without a network it stays empty.
  CDataTree again;
  fillHzStuecklisteTree(again);
  EXPECT_EQ(hzStlRows(*again.GetChildren()[0]->GetChildren()[0]), hzStlRows(*g[0]));
  setHzNetContainer(nullptr);
  // The root still holds the first tree, so this shows that a fill empties it even when there is
  // no network. The references taken above point into that tree and must not be used from here on.
  fillHzStuecklisteTree(root);
  EXPECT_TRUE(root.GetChildren().empty());
}

// The row keeps its position number; ANZAHL is left out altogether and not written as 0.
TEST(HzStlTree, AZeroQuantityPrintsNoCount) {
  StLEntry entry(0, "m", "Acme", "A1", "Rohr", "", 20, 0, "", "");
  CDataTree row;
  addStLEntryToTree(4, row, entry);
  EXPECT_EQ(hzStlValue(row, "POS"), "4");
  EXPECT_EQ(hzStlValue(row, "ANZAHL"), "-");
}

// The text line of the pipes is added second, but its key K0 sorts before K1, so it leads the
// title. Pipes are exported without manufacturer and article number; the tee without a
// manufacturer shows its catalogue key "CAT" instead.
TEST(HzStlExport, PositionsArePreparedForTheirFormat) {
  HzStlNetwork network;
  network.add(kHzRohr, {{1, "m", "", "CAT", "R1", "Rohr", "", 20, "K1"},
                        {1, "_VT", "", "", "", "Rohrtext", "", 0, "K0"},
                        {1, "m", "Acme", "", "R#2", "Rohr 2", "", 20, "K2"}});
  network.add(kHzTStueck, {{1, "Stck", "", "CAT", "T1", "DN 20: Bogen\nGgf. weitere", "x", 0, "K1"},
                           {1, "_VT", "", "", "", "Formteiltext", "", 0, "K2"}});
  struct Case {
    const char* kind;
    std::vector<std::string> positions;
  };
  // ASD changes the tee's text most: the colon becomes the two UTF-8 bytes of "®", the part from
  // the line break on is dropped, and the second text follows after a bar. XLS and UGS keep the
  // text as given. The unit "_VT" is blanked for the pipes in ASD and XLS but kept in UGS, and
  // kept for the fittings in all three.
  for (const Case& c : {
           Case{"ASD",
                {"Rohrleitungen und Zubehör: 1||||Rohrtext", "Rohrleitungen und Zubehör: 1|m|||Rohr",
                 "Rohrleitungen und Zubehör: 1|m|||Rohr 2", "Formteile: 1|Stck|CAT|T1|DN 20\xC2\xAE Bogen| x",
                 "Formteile: 1|_VT|||Formteiltext"}},
           Case{"XLS",
                {"Rohrleitungen und Zubehör: 1||||Rohrtext", "Rohrleitungen und Zubehör: 1|m|||Rohr",
                 "Rohrleitungen und Zubehör: 1|m|||Rohr 2",
                 "Formteile: 1|Stck|CAT|T1|DN 20: Bogen\nGgf. weitere", "Formteile: 1|_VT|||Formteiltext"}},
           Case{"UGS",
                {"Rohrleitungen und Zubehör: 1|_VT|||Rohrtext", "Rohrleitungen und Zubehör: 1|m|||Rohr",
                 "Rohrleitungen und Zubehör: 1|m|||Rohr 2",
                 "Formteile: 1|Stck|CAT|T1|DN 20: Bogen\nGgf. weitere", "Formteile: 1|_VT|||Formteiltext"}},
       }) {
    // Each format gets a new exporter but the same network, so a fill must leave the components
    // able to give their positions again.
    CASCIIExport exporter;
    fillHzStuecklisteExport(c.kind, exporter);
    ASSERT_EQ(exporter.packages.size(), 1u);
    EXPECT_EQ(exporter.packages[0]->name, "Heizung");
    EXPECT_EQ(exporter.packages[0]->children.at(0)->name, "Heizung");
    EXPECT_EQ(hzStlExported(exporter), c.positions) << c.kind;
  }
}

// No HzStlNetwork is made here, so this relies on earlier tests having cleared the container.
TEST(HzStlExport, WithoutANetworkOnlyTheSectionAndTheTradeAreWritten) {
  CASCIIExport exporter;
  fillHzStuecklisteExport("ASD", exporter);
  ASSERT_EQ(exporter.packages.size(), 1u);
  ASSERT_EQ(exporter.packages[0]->children.size(), 1u);
  EXPECT_TRUE(exporter.packages[0]->children[0]->children.empty());
}

// The module in "<test>/Cad/Rohrnetz Heizung/", the shared layouts as installed one level up.
class HzStlReport : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = getModulePaths();
    getModulePaths().initFromPath(HEATINGCAD_MODULE);
    // Without an installed exporter only the text output is left, which is why XLS and PDF are
    // refused in the tests below.
    savedExporter_ = setHzStuecklisteExporter(nullptr);
  }
  // The report tree, the engine's DC and the static page width outlive a test; left as they are,
  // they would carry over into the next one.
  void TearDown() override {
    setHzStuecklisteExporter(savedExporter_);
    getHzReportTree(HzReportKind::kStueckliste)->cleanUp();
    getPrintEngineHzStueckliste()->SetEngineDC(nullptr);
    CPrintEngine::SetPageWidth(0);
    getModulePaths() = saved_;
  }
  static std::string read(const std::string& path) {
    std::string text;
    os::ReadFile(path, text);
    return text;
  }
  ostest::TempDir dir_{"hzstueckliste"};
  mvkModulePaths saved_;
  HzStuecklisteExporter savedExporter_ = nullptr;
};

TEST_F(HzStlReport, TextOutputAppendsAndCountsItsPagesOnce) {
  HzStlNetwork network;
  network.add(kHzTStueck, {{1, "Stck", "Acme", "", "T1", "T-Stück"}});
  const std::string path = dir_ / "liste.txt";
  std::vector<std::string> strings;
  int pages = 2;
  // The kind is matched by case: "txt" is refused where "TXT" is written. A refused kind neither
  // counts pages nor creates the file.
  for (const char* kind : {"txt", "XLS", "PDF"})
    EXPECT_FALSE(exportHzStueckliste(kind, path, strings, &pages));
  EXPECT_EQ(pages, 2);
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_TRUE(exportHzStueckliste("TXT", path, strings, &pages));
  EXPECT_EQ(pages, 3);
  const std::string first = read(path);
  EXPECT_NE(first.find("T-Stück"), std::string::npos);
  EXPECT_NE(first.find("Formteile"), std::string::npos);
  ASSERT_TRUE(exportHzStueckliste("TXT", path, strings, &pages));
  EXPECT_EQ(pages, 4);
  const std::string both = read(path);
  // The second output must start with the whole first one, and the tee must turn up again behind
  // it: the file is appended to, not rewritten.
  EXPECT_EQ(both.rfind(first, 0), 0u);
  EXPECT_NE(both.find("T-Stück", first.size()), std::string::npos);
}

TEST_F(HzStlReport, ThePrintoutAddsItsPagesToTheCounter) {
  HzStlNetwork network;
  network.add(kHzTStueck, {{1, "Stck", "Acme", "", "T1", "T-Stück"}});
  std::vector<std::string> strings;
  int pages = 5;
  // The result is the number of pages printed, 1, while the counter goes on from 5 to 6.
  EXPECT_EQ(printHzStueckliste(nullptr, nullptr, strings, &pages), 1);
  EXPECT_EQ(pages, 6);
  // The engine works on the shared report tree itself and not on a copy, so clearing that tree
  // also changes what the engine sees.
  EXPECT_EQ(getPrintEngineHzStueckliste()->GetDataPtr(), getHzReportTree(HzReportKind::kStueckliste));
}

TEST_F(HzStlReport, AFailedTextOutputLeavesTheFileAsItWas) {
  HzStlNetwork network;
  network.add(kHzTStueck, {{1, "Stck", "Acme", "", "T1", "T-Stück"}});
  std::vector<std::string> strings;
  int pages = 0;
  // The folder is missing and must not be created for the output; the page counter stays at 0 as
  // well.
  EXPECT_FALSE(exportHzStueckliste("TXT", dir_ / "missing/liste.txt", strings, &pages));
  EXPECT_EQ(pages, 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

TEST_F(HzStlReport, TheModulesEntryPrintsToPdfAndWritesText) {
  HzStlNetwork network;
  network.add(kHzTStueck, {{1, "Stck", "Acme", "", "T1", "T-Stück"}});
  // Taking the routines out passes their ownership to the test, which has to hand them back at the
  // end.
  std::unique_ptr<HzReportRoutines> saved = setHzReportRoutines(nullptr);
  installHzReportRoutines();
  const PRINTINFO_DATA entry = makeHzReportEntry(HzReportKind::kStueckliste);
  const std::string pdf = dir_ / "liste.pdf";
  std::unique_ptr<gfx::DC> dc = gfx::DC::CreatePdf(pdf);
  ui::CPrintInfo info;
  std::vector<std::string> texts;
  int pages = 0;
  // The layout comes before the document is started; it counts the one page that is then printed
  // between StartPage and EndPage.
  entry.pfnLayout(dc.get(), &info, texts, pages);
  EXPECT_EQ(pages, 1);
  dc->StartDoc("Stückliste");
  dc->StartPage();
  entry.pfnPrintPage(dc.get(), &info, 1, 1);
  dc->EndPage();
  // The engine has been given this DC and must let go of it before it is destroyed below.
  getPrintEngineHzStueckliste()->SetEngineDC(nullptr);
  dc->EndDoc();
  // Destroyed before the size is read, so that the file is no longer being written when it is
  // measured.
  dc.reset();
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
  // The text goes through the same entry and the same counter, which therefore rises from 1 to 2.
  ASSERT_TRUE(entry.pfnExport("TXT", dir_ / "liste.txt", texts, pages));
  EXPECT_EQ(pages, 2);
  EXPECT_NE(read(dir_ / "liste.txt").find("T-Stück"), std::string::npos);
  setHzReportRoutines(std::move(saved));
}

}  // namespace
