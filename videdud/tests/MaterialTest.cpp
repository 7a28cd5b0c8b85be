// The material output: refused export options, material lists per wall printed and exported, module
// numbers with a suffix, tenders by covered area grouped by flat, and the wall descriptions.

#include "VidedudCatalogueFixture.h"
#include "VidedudMaterial.h"
#include "VidedudReport.h"
#include "gfx/DC.h"
#include "groundwork/MaterialList.h"
#include "groundwork/PrintObject.h"
#include "os/MessageBox.h"

#include <algorithm>

namespace videdudtest {

using gw::CMaterialPosition;
using P = videdud::CVidedudProjektDaten;

// MaterialOutput puts its positions into one list shared by the whole process, so the tests read
// that list back and empty it between two outputs.
class VidedudMaterialTest : public VidedudCatalogueTest {
 protected:
  // Emptied before the base class closes down, because a position left behind would break the next
  // test that expects an empty list.
  void TearDown() override {
    gw::GetMaterialList().Clear();
    VidedudCatalogueTest::TearDown();
  }
  static const std::vector<CMaterialPosition>& Positions() { return gw::GetMaterialList().Positions(); }
  // The pointers lead into the shared list and keep its order, so they hold only until the list is
  // cleared or filled again.
  static std::vector<const CMaterialPosition*> OfKind(CMaterialPosition::Kind kind) {
    std::vector<const CMaterialPosition*> out;
    for (const CMaterialPosition& p : Positions())
      if (p.kind == kind) out.push_back(&p);
    return out;
  }
  // A reference to the open project's own settings: what a test sets here is what the next output
  // reads.
  static P& Options() { return *videdud::ProjektDaten(); }
  static std::string Number(const CIfIwandStListeItem& row) {
    return videdud::ArticleNumber(IfIwand::text(row.artikelNr));
  }
};

TEST_F(VidedudMaterialTest, AnExportNeedsRailsCladdingAndFillerInPieces) {
  // One planned wall, so that a refused export is due to the options and not to a project without
  // material.
  PlannedWall("");
  const P::Field fields[] = {P::kSchienen, P::kBeplankungAusgabe, P::kSpachtel};
  for (P::Field field : fields) {
    const int before = Options().Get(field);
    // One field at a time goes to 0 while the others keep their values, so each refusal can be put
    // down to that field alone.
    Options().SetOutput(field, 0);
    // A new recorder in each round starts with no boxes, which is why exactly one is expected
    // every time.
    os::RecordingMessageBoxHost boxes;
    EXPECT_FALSE(videdud::MaterialOutput(false, true)) << field;
    ASSERT_EQ(boxes.boxes.size(), 1u) << field;
    EXPECT_EQ(boxes.boxes[0].text,
              "Die Einstellungen in den Druckoptionen eignen sich nicht für den Materialexport.");
    EXPECT_EQ(boxes.boxes[0].caption, "Strovan Schnellauslegung");
    // The refusal comes before anything is listed: a failed export leaves no partial list.
    EXPECT_TRUE(Positions().empty()) << field;
    // Printing takes them.
    EXPECT_TRUE(videdud::MaterialOutput(false, false));
    EXPECT_FALSE(Positions().empty());
    // The next round expects an empty list after its refusal, so the printed positions have to go
    // first.
    gw::GetMaterialList().Clear();
    Options().SetOutput(field, before);
  }
}

TEST_F(VidedudMaterialTest, AWallOfCountTwoByWallsPrintedAndExported) {
  // With true as the first argument the call only answers whether there is something to put out:
  // no without a wall, yes with one, and the list stays empty.
  EXPECT_FALSE(videdud::MaterialOutput(true, false));
  videdud::CVidedudProElement& wall = PlannedWall("");
  EXPECT_TRUE(videdud::MaterialOutput(true, false));
  EXPECT_TRUE(Positions().empty());
  // A count of two tells the two outputs apart: printing doubles each row's quantity, exporting
  // writes the 2 into a heading and leaves the rows single. A rail quantity of 3 would print as 6
  // and export as 3.
  wall.anzahl = 2;
  Options().SetOutput(P::kListenform, 0);
  // Printed: the wall's title, every row doubled with its own unit and the catalogue's text.
  ASSERT_TRUE(videdud::MaterialOutput(false, false));
  ASSERT_EQ(OfKind(CMaterialPosition::kGroup).size(), 1u);
  EXPECT_EQ(Positions()[0].title, "Haus, BA 1, EG, W1, Bad, IW01");
  EXPECT_EQ(Positions()[0].manufacturer, "Quillon Strovan");
  const CIfIwandStListeItem& rail = wall.material1.front();
  // Refers into the list, so it must not be read after the Clear below.
  const CMaterialPosition& first = Positions()[1];
  EXPECT_EQ(first.kind, CMaterialPosition::kText);
  EXPECT_FLOAT_EQ(first.quantity, static_cast<float>(2 * rail.menge));
  EXPECT_EQ(first.unit, IfIwand::text(rail.einheit));
  EXPECT_EQ(first.articleNumber, Number(rail));
  EXPECT_EQ(first.text, IfIwand::text(rail.kurztext));
  EXPECT_EQ(first.flags, 0x1000000u);
  gw::GetMaterialList().Clear();
  // Exported: a heading of the wall's count, then articles of one wall below it.
  ASSERT_TRUE(videdud::MaterialOutput(false, true));
  // The heading takes the place right after the group, which moves the first rail from index 1 to
  // index 2.
  const CMaterialPosition& heading = Positions()[1];
  EXPECT_EQ(heading.kind, CMaterialPosition::kText);
  EXPECT_FLOAT_EQ(heading.quantity, 2);
  EXPECT_EQ(heading.text, "Quillon Strovan Installationswand\r\n\r\nIW01\r\n\r\nbestehend aus je:");
  EXPECT_EQ(heading.flags, 0x1000000u);
  const CMaterialPosition& article = Positions()[2];
  EXPECT_EQ(article.kind, CMaterialPosition::kArticle);
  EXPECT_FLOAT_EQ(article.quantity, static_cast<float>(rail.menge));
  EXPECT_NE(article.article, 0u);
  // The heading's flags 0x1000000 with 0x40000 added.
  EXPECT_EQ(article.flags, 0x1040000u);
  // The wall's name is missing here because the export carries it in the heading's text instead.
  EXPECT_EQ(Positions()[0].title, "Haus, BA 1, EG, W1, Bad");
}

TEST_F(VidedudMaterialTest, ModuleNumbersAreLookedUpWithoutTheirSuffix) {
  videdud::CVidedudProElement& wall = PlannedWall("");
  ASSERT_FALSE(wall.module.empty());
  const std::string number = Number(wall.module.front());
  // The lookup has to cut the number at the bar: the row now holds the number with "|x" behind it,
  // and the output below must show the bare number again.
  wall.module.front().artikelNr = IfIwand::keep(number + "|x");
  // An unknown number is dropped.
  wall.module.push_back(wall.module.front());
  // The copied row keeps a valid text, so only its unknown number can be the reason for dropping
  // it.
  wall.module.back().artikelNr = IfIwand::keep("99999|x");
  Options().SetOutput(P::kListenform, 6);
  ASSERT_TRUE(videdud::MaterialOutput(false, false));
  const auto texts = OfKind(CMaterialPosition::kText);
  // The description, the module, the two plates.
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0]->unit, "Stck.");
  EXPECT_EQ(texts[0]->articleNumber, " ");
  EXPECT_EQ(texts[1]->articleNumber, number);
  EXPECT_EQ(texts[1]->unit, "Stck");
  EXPECT_EQ(texts[1]->text, IfIwand::text(wall.module.front().kurztext));
}

TEST_F(VidedudMaterialTest, AreaTendersPerFlatGroupTheFlatsWalls) {
  // The storey's flat W1 with the rooms Bad and Küche, and a flat W2 in the same storey.
  gw::CElement* w1 = storey->children.front().get();
  gw::CElement* kitchen = gw::InsertChildAt(*w1, gw::NewElement(gw::kProRaum, "Küche"));
  gw::CElement* w2 = gw::InsertChildAt(*storey, gw::NewElement(gw::kProWohnung, "W2"));
  videdud::CVidedudProElement& a = PlannedWall("");
  videdud::CVidedudProElement& b = PlannedWall("", kitchen);
  // This wall hangs directly below its flat, without a room between them; the grouping must find
  // the flat either way.
  videdud::CVidedudProElement& c = PlannedWall("", w2);
  c.anzahl = 2;
  Options().SetOutput(P::kListenform, 4);
  ASSERT_TRUE(videdud::MaterialOutput(false, false));
  const auto groups = OfKind(CMaterialPosition::kGroup);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0]->title, "Haus, BA 1, EG, W1");
  EXPECT_EQ(groups[1]->title, "Haus, BA 1, EG, W2");
  char area[64];
  // The areas are added first and rounded once. Two walls of 2.4 give 4.8 and print as 5, whereas
  // rounding each first would give 4.
  std::snprintf(area, sizeof area, "Beplankte Fläche:   %.0f m2", a.flaeche + b.flaeche);
  const auto texts = OfKind(CMaterialPosition::kText);
  ASSERT_GE(texts.size(), 3u);
  EXPECT_NE(texts[0]->text.find(area), std::string::npos) << texts[0]->text;
  EXPECT_NE(texts[0]->text.find("mit Quillon Strovan-Schienen"), std::string::npos);
  EXPECT_EQ(texts[1]->text.rfind("Verkleidung der Quillon Strovan-", 0), 0u);
  EXPECT_EQ(texts[2]->text.rfind("Verspachtelung der Quillon Strovan-", 0), 0u);
  EXPECT_EQ(OfKind(CMaterialPosition::kArticleSet).size(), 2u);
  // List form 2 makes one group of everything.
  gw::GetMaterialList().Clear();
  Options().SetOutput(P::kListenform, 2);
  ASSERT_TRUE(videdud::MaterialOutput(false, false));
  ASSERT_EQ(OfKind(CMaterialPosition::kGroup).size(), 1u);
  EXPECT_EQ(OfKind(CMaterialPosition::kGroup)[0]->title, "Installationswände");
  // The wall of count two enters with twice its area, so the count matters for tenders by area as
  // well.
  std::snprintf(area, sizeof area, "Beplankte Fläche:   %.0f m2", a.flaeche + b.flaeche + 2 * c.flaeche);
  EXPECT_NE(OfKind(CMaterialPosition::kText)[0]->text.find(area), std::string::npos);
}

TEST_F(VidedudMaterialTest, DescriptionsLabelEachDimension) {
  videdud::CVidedudProElement& wall = NewWall();
  const struct {
    int typ;
    const char* expected;
  } cases[] = {
      {0, " Installationswand teilhoch/raumhoch\nvor einer Massivwand"},
      {0, "Linke Seite befestigt\nRechte Seite frei\nBeplankung: GKFI"},
      {4, " Videdud im Eck\nvor einer Massivwand"},
      {6, " mm\nTiefe 2:   "},
      {7, "Höhe 2 über OKFF:   "},
  };
  for (const auto& c : cases) {
    wall.SetTyp(c.typ);
    const std::string text = videdud::WallDescription(wall);
    // rfind from position 0 matches only at the start, so this asks whether the text begins with
    // these lines.
    EXPECT_EQ(text.rfind("Quillon Strovan Installationswand\ninkl. Verkleidung", 0), 0u) << c.typ;
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.typ << ":\n" << text;
    // The second search starts one character behind the first hit, so the label may occur once at
    // most. Without a first hit npos + 1 wraps to 0, the search runs over the whole text and again
    // finds nothing.
    EXPECT_EQ(text.find("Tiefe 1:", text.find("Tiefe 1:") + 1), std::string::npos) << c.typ;
  }
}

TEST_F(VidedudMaterialTest, TheMaterialListPrintsWithTheProjectsReports) {
  videdud::CVidedudProElement& wall = PlannedWall("");
  Options().SetOutput(P::kListenform, 6);
  app->RegisterReportThemes();
  gw::CReportEntry* entry = nullptr;
  // The title is compared in the source text's spelling, which holds as long as no language module
  // replaces it.
  for (gw::CReportEntry& e : gw::GetPrintObject().reports)
    if (e.title == "Strovan Schnellauslgung - Strovan Materialliste / Ausschreibung") entry = &e;
  ASSERT_NE(entry, nullptr);
  auto* engine = dynamic_cast<gw::CTextReportEngine*>(entry->engine);
  ASSERT_NE(engine, nullptr);
  auto dc = gfx::DC::CreatePrinterInfo();
  gw::CPrintInfo info;
  // The order counts: reset the engine, bind the device, let the entry fill it, then lay it out;
  // the lines are read only after that.
  engine->Reset();
  engine->Bind(dc.get());
  ASSERT_TRUE(entry->print(dc.get(), info, engine));
  EXPECT_GE(engine->Layout(), 1);
  // The wall's title, its description over several lines, its module and plates; the list is left
  // empty for the next run.
  const auto& lines = engine->Lines();
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[1].text, "Haus, BA 1, EG, W1, Bad, IW01");
  EXPECT_TRUE(lines[1].heading);
  // Quantity and unit share a line with the first line of the text; the text's further lines
  // follow with an indent of 2.
  EXPECT_EQ(lines[2].text, "1.00 Stck.  Quillon Strovan Installationswand");
  EXPECT_EQ(lines[3].text, "inkl. Verkleidung und Verspachtelung");
  EXPECT_EQ(lines[3].indent, 2);
  // Only the part before the first carriage return stands beside the number. A text without one is
  // taken whole, since substr accepts npos as its length.
  const std::string module = IfIwand::text(wall.module.front().kurztext);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& l) {
    return l.text.find(Number(wall.module.front()) + "  " + module.substr(0, module.find('\r'))) !=
           std::string::npos;
  }));
  EXPECT_TRUE(Positions().empty());
  // The engine belongs to the registered entry and outlives this test's device, so it is reset
  // while the device still exists.
  engine->Reset();
}

}  // namespace videdudtest
