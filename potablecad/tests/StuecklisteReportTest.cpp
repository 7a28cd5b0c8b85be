/*
 * Checks the bill of materials from the collected positions to the report tree, the export
 * packages, a text file and a PDF printout. Each test puts components with given positions into
 * the capture, runs one collecting, filling or exporting function, and compares the texts,
 * sections or rows that come out. The order of the positions matters, as headings and pipes take
 * running numbers.
 */
#include "StuecklisteTestSupport.h"

#include "ASCIIExport.h"
#include "CtrString.h"
#include "MarvekVars.h"
#include "NetCapture.h"
#include "PotableVars.h"
#include "PrintEngine.h"
#include "StLList.h"
#include "StuecklisteReport.h"
#include "Teilstrecke.h"
#include "gfx/DC.h"
#include "os/Process.h"
#include "ui/Host.h"
#include "ui/PrintInfo.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Nozzles, pipes, consumers and valves have lists of their own, and the house connection goes to
// the remaining list. The fittings list takes the T-piece, the unknown type 61 and the
// accessories, whichever component these came with.
TEST_F(StuecklisteReport, EachComponentGoesToTheListOfItsPass) {
  add(kTwVenturiDuese, {{1, "Stck", "", "", "Düse"}}, "Klemmring");
  add(kTwTstueck, {{1, "Stck", "", "", "T-Stück"}});
  add(61, {{1, "Stck", "", "", "Unbekannt"}});
  add(kTwRohr, {{2.5f, "m", "", "", "Rohr", 20}});
  add(kTwVerbraucher, {{1, "Stck", "", "", "Waschtisch"}}, "Eckventil");
  add(kTwHausanschluss, {{1, "Stck", "", "", "Hausanschluss"}});
  add(kTwAbsperrventil, {{1, "Stck", "", "", "Absperrventil"}});
  StLList pipes, nozzles, fittings, valves, consumers, other;
  collectBillOfMaterials(pipes, nozzles, fittings, valves, consumers, other);
  EXPECT_EQ(texts(nozzles), std::vector<std::string>{"Düse"});
  EXPECT_EQ(texts(pipes), std::vector<std::string>{"Rohr"});
  EXPECT_EQ(texts(consumers), std::vector<std::string>{"Waschtisch"});
  EXPECT_EQ(texts(valves), std::vector<std::string>{"Absperrventil"});
  EXPECT_EQ(texts(other), std::vector<std::string>{"Hausanschluss"});
  std::vector<std::string> fitting = texts(fittings);
  // Sorted because only the content of the list is checked, not the order in which the passes fill
  // it.
  std::sort(fitting.begin(), fitting.end());
  EXPECT_EQ(fitting, (std::vector<std::string>{"Eckventil", "Klemmring", "T-Stück", "Unbekannt"}));
}

// Two components share the sized segment, yet it must be asked only once. The segment with DN 0
// must not be asked at all.
TEST_F(StuecklisteReport, ASegmentIsListedOnceAndOnlyWithAPipeDimension) {
  StlTestPart* a = add(kTwRohr, {});
  StlTestPart* b = add(kTwTstueck, {});
  StlTestPart* c = add(kTwRohr, {});
  // The first segment made in a test gets number 1, hence "Bogen 1" in the fittings below.
  StlTestSegment* sized = onSegment({a, b}, 20);
  StlTestSegment* unsized = onSegment({c}, 0);
  StLList pipes, nozzles, fittings, valves, consumers, other;
  collectBillOfMaterials(pipes, nozzles, fittings, valves, consumers, other);
  EXPECT_EQ(sized->calls, 1);
  EXPECT_EQ(unsized->calls, 0);
  EXPECT_EQ(texts(fittings), std::vector<std::string>{"Bogen 1"});
}

// Metres are written with a decimal, pieces without one. A quantity of 0 leaves out ANZAHL, and
// ALT appears only with an alternative. Without a manufacturer ARTNR is still there but empty. The
// unit "_VT" marks a heading, which gives nothing but its text.
TEST_F(StuecklisteReport, QuantitiesByUnitAndArticleOnlyWithManufacturer) {
  struct Case {
    float quantity;
    std::string unit, manufacturer;
    int32_t alternative;
    std::vector<std::string> values;
    std::string quantityText;
  } cases[] = {
      {2.5f, "m", "Acme", 0, {"POS", "ANZAHL", "EINHEIT", "KURZTEXT", "ARTNR"}, "2.5"},
      {3, "Stck", "", 1, {"POS", "ANZAHL", "EINHEIT", "KURZTEXT", "ARTNR", "ALT"}, "3"},
      {0, "m", "Acme", 0, {"POS", "EINHEIT", "KURZTEXT", "ARTNR"}, ""},
      {1, "_VT", "Acme", 0, {"KURZTEXT"}, ""},
  };
  for (const Case& c : cases) {
    StLEntry entry(c.quantity, c.unit, c.manufacturer, "A-1", "Text", "", 0, c.alternative, "", "");
    CDataTree row;
    writeStuecklisteEntry(7, &row, entry);
    EXPECT_EQ(names(&row), c.values) << c.unit;
    // A heading keeps its text as it is; the positions checked further down get a line break at
    // the end.
    if (c.unit == "_VT") {
      EXPECT_EQ(value(&row, "KURZTEXT"), "Text");
      continue;
    }
    EXPECT_EQ(value(&row, "POS"), "7");
    EXPECT_EQ(value(&row, "KURZTEXT"), "Text\n");
    EXPECT_EQ(value(&row, "ARTNR"), c.manufacturer.empty() ? "" : "A-1");
    if (!c.quantityText.empty()) {
      EXPECT_EQ(value(&row, "ANZAHL"), c.quantityText);
    }
  }
}

// The numbers run over headings and sections. The first heading takes 1 without showing it, the
// pipe gets 2, the second heading takes 3, and the next pipe gets 4. The blank row between two
// manufacturers takes none.
TEST_F(StuecklisteReport, OnlyPipesGiveTheirSectionsAndHeadingsTakeNumbers) {
  add(kTwRohr, {{1, "_VT", "Acme", "", "Acme Rohre"}, {3, "m", "Acme", "R1", "Rohr 20", 20}}, "Pressfitting");
  add(kTwRohr, {{1, "_VT", "Best", "", "Best Rohre"},
                {4, "m", "Best", "B1", "Rohr 25", 25},
                {2, "m", "Best", "D1", "Dämmschlauch"}});
  fillStuecklisteReport(tree("Stueckliste"));
  EXPECT_EQ(sections(), (std::vector<std::string>{"Rohrleitungen", "Dämmung", "Formteile und Zubehör"}));
  EXPECT_EQ(rows(node("Stueckliste", {0, 0})),
            (std::vector<std::string>{"-|-|Acme Rohre", "2|3.0|Rohr 20\n", "-|-| ", "-|-|Best Rohre",
                                      "4|4.0|Rohr 25\n"}));
  // The hose was listed by a pipe but without a size, and it ends up in the insulation section.
  // Numbering goes on there with 5 and in the fittings with 6.
  EXPECT_EQ(rows(node("Stueckliste", {0, 1})), std::vector<std::string>{"5|2.0|Dämmschlauch\n"});
  EXPECT_EQ(rows(node("Stueckliste", {0, 2})), std::vector<std::string>{"6|1|Pressfitting\n"});
}

// The component is still in the capture; it is the missing network alone that leaves the tree
// without children.
TEST_F(StuecklisteReport, WithoutNetworkTheReportStaysEmpty) {
  add(kTwRohr, {{3, "m", "Acme", "R1", "Rohr 20", 20}});
  setNetContainer(nullptr);
  fillStuecklisteReport(tree("Stueckliste"));
  EXPECT_TRUE(tree("Stueckliste").GetChildren().empty());
}

// With grouping on, the pipes of a manufacturer are divided by the part of the sort key after
// "R#", and each group gets a heading such as "TW:". These group headings take no number,
// manufacturer headings do: Acme is 1, its pipes 2 and 3, Best is 4, its pipes 5 and 6. A
// manufacturer heading without pipes is still listed.
TEST_F(StuecklisteReport, GroupedPipesComeInOneBlockPerManufacturer) {
  // SetUp switches grouping off, so a test has to switch it on itself, before the report is
  // filled.
  getC1988Config().pipeListSingle = 1;
  add(kTwRohr, {{1, "_VT", "Acme", "", "Acme Rohre"},
                {3, "m", "Acme", "A1", "Acme kalt", 20, "R#TW"},
                {4, "m", "Acme", "A2", "Acme warm", 20, "R#TWW"}});
  add(kTwRohr, {{1, "_VT", "Best", "", "Best Rohre"},
                {5, "m", "Best", "B1", "Best kalt", 25, "R#TW"},
                {6, "m", "Best", "B2", "Best warm", 25, "R#TWW"},
                {1, "_VT", "Cern", "", "Cern Rohre"}});
  fillStuecklisteReport(tree("Stueckliste"));
  EXPECT_EQ(sections(), std::vector<std::string>{"Rohrleitungen"});
  EXPECT_EQ(rows(node("Stueckliste", {0, 0})),
            (std::vector<std::string>{"-|-|Acme Rohre", "-|-|\nTW:", "2|3.0|Acme kalt\n",
                                      "-|-|\nTWW:", "3|4.0|Acme warm\n", "-|-| ", "-|-|Best Rohre",
                                      "-|-|\nTW:", "5|5.0|Best kalt\n", "-|-|\nTWW:", "6|6.0|Best warm\n",
                                      "-|-| ", "-|-|Cern Rohre"}));
}

// What goes out as manufacturer is the manufacturer key, not the name: "Best" replaces "Acme" for
// T2. The lines without a key lose both manufacturer and article number.
TEST_F(StuecklisteReport, ExportPreparesTextsManufacturersAndArticles) {
  add(kTwRohr, {{3, "m", "Acme", "R#20", "Rohr:\nkalt", 20},
                {2, "m", "", "R2", "Rohr 2", 20},
                {1, "m", "Acme", "R3", "Rohr 3", 20, "", "Acme-Key"}});
  add(kTwTstueck, {{1, "Stck", "", "T1", "T:\r\nStück"}, {1, "Stck", "Acme", "T2", "T2", 0, "", "Best"}});
  struct Case {
    const char* kind;
    // For "ASD" the colon becomes the sign ® and a line feed becomes "|"; for "XLS" both stay. A
    // carriage return turns into a space in either format, which is where the space in the T-piece
    // text comes from.
    std::string pipeText, fittingText;
  } cases[] = {{"ASD", "Rohr\xC2\xAE|kalt", "T\xC2\xAE |Stück"}, {"XLS", "Rohr:\nkalt", "T: \nStück"}};
  for (const Case& c : cases) {
    CASCIIExport exporter;
    fillStuecklisteExport(c.kind, exporter);
    ASSERT_EQ(exporter.packages.size(), 1u);
    EXPECT_EQ(exporter.packages[0]->name, CtrString::translate("Tinkwasser"));
    const auto& titles = exporter.packages[0]->children[0]->children;
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0]->name, "Rohrleitungen und Zubehör");
    EXPECT_EQ(titles[1]->name, "Formteile und Zubehör");
    std::vector<std::string> pipes, fittings;
    for (const auto& p : titles[0]->children)
      pipes.push_back(p->manufacturer + "/" + p->articleNumber + "/" + p->text);
    for (const auto& p : titles[1]->children)
      fittings.push_back(p->manufacturer + "/" + p->articleNumber + "/" + p->text);
    std::vector<std::string> expectedPipes{"//" + c.pipeText, "//Rohr 2", "Acme-Key/R3/Rohr 3"};
    std::vector<std::string> expectedFittings{"//" + c.fittingText, "Best/T2/T2"};
    // Both the results and the expected lists are sorted, so the order inside a title is left
    // open.
    for (auto* list : {&pipes, &fittings, &expectedPipes, &expectedFittings})
      std::sort(list->begin(), list->end());
    EXPECT_EQ(pipes, expectedPipes) << c.kind;
    EXPECT_EQ(fittings, expectedFittings) << c.kind;
  }
}

// Needs the layout files on disk, so they are copied in before anything is printed.
TEST_F(StuecklisteReport, TextExportAndPrintoutUseTheSharedLayouts) {
  installSharedLayouts();
  add(kTwRohr, {{3, "m", "Acme", "R1", "Rohr 20", 20}});
  const std::string target = folder_.path() + "/liste.txt";
  int pages = 0;
  exportStuecklisteText("TXT", target, nullptr, &pages);
  EXPECT_EQ(pages, 1);
  const std::string text = read(target);
  EXPECT_NE(text.find("Rohrleitungen"), std::string::npos) << text;
  EXPECT_NE(text.find("Rohr 20"), std::string::npos) << text;

  std::unique_ptr<gfx::DC> dc = gfx::DC::CreatePdf(folder_.path() + "/liste.pdf");
  ui::CPrintInfo info;
  // Starts at 2 to show that the printout adds its one page to the count instead of overwriting
  // it.
  pages = 2;
  ASSERT_TRUE(fillStueckliste(dc.get(), &info, nullptr, &pages));
  // The print engine is reached through a global accessor and lives on, while dc ends with this
  // test, so the device context is taken from it here.
  getPrintEngineStueckliste()->SetEngineDC(nullptr);
  EXPECT_EQ(pages, 3);
}
}  // namespace
