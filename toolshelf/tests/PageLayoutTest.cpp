/*
 * Checks how the engine spreads a data tree over pages: form masks, list masks with head, record
 * and foot bands, growing texts and pictures, sums and rich text. Most tests describe a mask with
 * ObjSpec lines and a CDataTree and hand both to Layout, which runs the engine and copies each
 * page's objects into plain Placed records. Expected positions follow from adding up band heights
 * on a page of 990 units. Layout leaves its engine in the fixture, so a test can go on to load
 * pages again for fields that Placed does not carry.
 */
#include "PrintEngine.h"
#include "ReportTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using report_test::Obj;
using report_test::ObjSpec;

struct Placed {
  std::string text;
  int kind;
  int top;
  int bottom;
};
using Page = std::vector<Placed>;

// Mask units on a page 700 wide: the page is 990 high.
constexpr int kPageHeight = 990;

class PageLayout : public report_test::EngineTest {
 protected:
  // Mask and data must be set before WriteTempFile lays out the pages; loadPage then reads them
  // back one by one. The engine gets a pointer to the tree, so the tree has to outlive the layout.
  // Each call starts a new engine, and the pages returned earlier stay valid as they are copies.
  std::vector<Page> Layout(const std::vector<std::string>& body, CDataTree& tree) {
    EXPECT_TRUE(writeMaskFile(dir / "mask.prx", MaskLines(body)));
    engine = CPrintEngine::newInstance();
    EXPECT_EQ(engine->SetMaskFilePath(dir / "mask.prx"), 1);
    engine->SetDataPtr(&tree);
    engine->WriteTempFile(0);
    std::vector<Page> pages;
    for (int n = 0; n < engine->GetPageCount(); ++n) {
      engine->loadPage(n);
      Page page;
      for (const PRINTOBJ& o : engine->GetPageObjects()) page.push_back({o.text, o.kind, o.top, o.bottom});
      pages.push_back(page);
    }
    return pages;
  }

  // Returns the first object with exactly this text, or nullptr. The pointer leads into the page
  // passed in and ends with it.
  static const Placed* Find(const Page& page, const std::string& text) {
    for (const Placed& p : page) {
      if (p.text == text) return &p;
    }
    return nullptr;
  }
};

// The "x" is a filler that the value of the variable replaces in the output.
ObjSpec Var(const std::string& variable, int top = 0, int height = 20) {
  return ObjSpec{.text = "x", .top = top, .height = height, .variable = variable};
}

// The variable name STATIC makes the object print its own text instead of a value from the data.
ObjSpec Fixed(const std::string& text, int top = 0, int height = 20) {
  return ObjSpec{.text = text, .top = top, .height = height, .variable = "STATIC"};
}

// A list: page head 100, a record band per child, an empty record foot, page foot 50.
std::vector<std::string> ListMask(int recordHeight, const std::vector<std::string>& recordObjects,
                                  int repeat = 0, const std::string& pag = "PAG(liste,1)") {
  // FRM takes the band's name, its height and a repeat flag; with the flag set, the band comes
  // back at the top of a following page.
  std::vector<std::string> m{pag, "FRM(kopf,100,0)", Obj(Fixed("Kopf")),
                             "FRM(satz," + std::to_string(recordHeight) + "," + std::to_string(repeat) + ")"};
  m.insert(m.end(), recordObjects.begin(), recordObjects.end());
  m.insert(m.end(), {"FRM(satzfuss,0,0)", "FRM(fuss,50,0)", Obj(Fixed("Fuss", 0, 20))});
  return m;
}

TEST_F(PageLayout, FormGivesOnePagePerDocument) {
  CDataTree tree;
  for (const char* name : {"eins", "zwei", "drei"}) tree.AddChild()->AddValue("Name", name);
  auto pages = Layout({"PAG(form,0)", Obj(Var("Name", 30)), Obj(Fixed("immer", 60))}, tree);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NE(Find(pages[0], "eins"), nullptr);
  EXPECT_NE(Find(pages[1], "zwei"), nullptr);
  EXPECT_NE(Find(pages[2], "drei"), nullptr);
  EXPECT_NE(Find(pages[2], "immer"), nullptr);
  EXPECT_EQ(Find(pages[0], "eins")->top, 30);

  // No documents means no pages at all, not one empty page.
  CDataTree empty;
  EXPECT_TRUE(Layout({"PAG(form,0)", Obj(Var("Name"))}, empty).empty());
  EXPECT_EQ(engine->GetPageCount(), 0);

  // A document that only carries values takes no page and no page section.
  CDataTree values;
  values.AddChild()->AddValue("Name", "Werte");
  values.GetChildren()[0]->layoutFlag = 0;
  values.AddChild()->AddValue("Name", "Ergebnis");
  pages = Layout({"PAG(form,0)", Obj(Var("Name", 30))}, values);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(Find(pages[0], "Ergebnis"), nullptr);
  EXPECT_EQ(Find(pages[0], "Werte"), nullptr);
}

TEST_F(PageLayout, FormTallerThanThePageGoesOnOverFurtherPages) {
  std::string longText;
  // Numbered lines in brackets make a lost, doubled or swapped piece visible when the pages' texts
  // are strung together.
  for (int i = 0; i < 120; ++i) longText += "<Zeile" + std::to_string(i) + ">\r\n";
  CDataTree tree;
  tree.AddChild()->AddValue("Text", longText);
  ObjSpec grow{
      .text = "x", .size = 10, .top = 10, .width = 600, .height = 20, .grows = 1, .variable = "Text"};
  auto pages = Layout({"PAG(form,0)", Obj(Fixed("Titel", 0, 10)), Obj(grow)}, tree);
  ASSERT_GE(pages.size(), 2u);
  std::string all;
  for (const Page& page : pages) {
    for (const Placed& p : page) {
      EXPECT_LE(p.bottom, kPageHeight) << p.text;
      if (p.text != "Titel") all += p.text;
    }
  }
  // Line ends are removed on both sides because the cut between two pages may take one away; only
  // the order and completeness of the lines count.
  std::erase(all, '\n');
  std::string expected = longText;
  std::erase(expected, '\r');
  std::erase(expected, '\n');
  EXPECT_EQ(all, expected);
  EXPECT_NE(Find(pages[0], "Titel"), nullptr);

  // What cannot be cut stays on the one page of its document.
  CDataTree tall;
  tall.AddChild()->AddValue("Name", "eins");
  ObjSpec frame{.kind = 2, .text = "<*E*>", .top = 0, .height = 3000, .frame = 1};
  EXPECT_EQ(Layout({"PAG(form,0)", Obj(frame), Obj(Var("Name", 5))}, tall).size(), 1u);
}

TEST_F(PageLayout, ListBandsFillPagesAndMoveOnWhenFull) {
  CDataTree tree;
  CDataTree* doc = tree.AddChild();
  for (int i = 0; i < 12; ++i) doc->AddChild()->AddValue("Nr", "r" + std::to_string(i));
  // Room per page: 990 - 100 - 50 = 840, so eight records of 100 fit on the first page.
  auto pages = Layout(ListMask(100, {Obj(Var("Nr", 10, 90))}), tree);
  ASSERT_EQ(pages.size(), 2u);
  for (int i = 0; i < 8; ++i) ASSERT_NE(Find(pages[0], "r" + std::to_string(i)), nullptr) << i;
  EXPECT_EQ(Find(pages[0], "r8"), nullptr);
  EXPECT_EQ(Find(pages[1], "r8")->top, 100 + 10);
  EXPECT_EQ(Find(pages[0], "r1")->top, 100 + 100 + 10);
  // The second page holds four records and would end at 100 + 4 * 100 = 500, but the foot stays at
  // the bottom of the page, at 940.
  EXPECT_EQ(Find(pages[1], "Fuss")->top, kPageHeight - 50);
  EXPECT_NE(Find(pages[1], "Kopf"), nullptr);
}

TEST_F(PageLayout, PageWrapEndsThePageAndIsNotWritten) {
  CDataTree tree;
  CDataTree* doc = tree.AddChild();
  doc->AddChild()->AddValue("Nr", "a");
  doc->AddChild()->AddValue("Nr", "b");
  // Both records would fit on one page, 2 * 100 in a room of 840, so the second page can come only
  // from this object.
  ObjSpec wrap{.text = "WRAP", .top = 0, .height = 5, .variable = "PAGE_WRAP"};
  auto pages = Layout(ListMask(100, {Obj(Var("Nr", 10)), Obj(wrap)}), tree);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(Find(pages[0], "a"), nullptr);
  EXPECT_NE(Find(pages[1], "b"), nullptr);
  for (const Page& page : pages) EXPECT_EQ(Find(page, "WRAP"), nullptr);
  EXPECT_EQ(Find(pages[0], "Fuss")->top, kPageHeight - 50);
}

TEST_F(PageLayout, RepeatedHeadShowsTheLastTextsOnTheNextPage) {
  // Two levels: group head (repeated), item, item foot, group foot.
  std::vector<std::string> mask{
      "PAG(liste,1)",         "FRM(kopf,100,0)",   Obj(Fixed("Kopf")),        "FRM(gruppe,50,1)",
      Obj(Var("Gruppe", 5)),  "FRM(posten,100,0)", Obj(Var("Posten", 5, 95)), "FRM(postenfuss,0,0)",
      "FRM(gruppenfuss,0,0)", "FRM(fuss,50,0)",    Obj(Fixed("Fuss"))};
  CDataTree tree;
  CDataTree* doc = tree.AddChild();
  CDataTree* g1 = doc->AddChild();
  g1->AddValue("Gruppe", "G1");
  g1->AddChild()->AddValue("Posten", "p1");
  CDataTree* g2 = doc->AddChild();
  g2->AddValue("Gruppe", "G2");
  // Page one has 840 units of room: 150 go to G1 with p1 and 50 to the head of G2, which leaves
  // 640, enough for p2 to p7. The break thus falls inside G2 and its head must be repeated.
  for (int i = 2; i < 12; ++i) g2->AddChild()->AddValue("Posten", "p" + std::to_string(i));
  auto pages = Layout(mask, tree);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_NE(Find(pages[0], "G1"), nullptr);
  EXPECT_NE(Find(pages[0], "G2"), nullptr);
  // The continued group's head comes back under the page head, with the last group's values.
  const Placed* repeated = Find(pages[1], "G2");
  ASSERT_NE(repeated, nullptr);
  EXPECT_EQ(repeated->top, 100 + 5);
  EXPECT_EQ(Find(pages[1], "G1"), nullptr);
}

TEST_F(PageLayout, ContinuedDocumentStartsTenUnitsBelowTheLast) {
  CDataTree tree;
  for (const char* name : {"a", "b"}) {
    CDataTree* doc = tree.AddChild();
    doc->AddChild()->AddValue("Nr", name);
  }
  // The last PAG field is the continue flag. The second document goes below the first without a
  // page head of its own: 100 head + 100 record + 10 gap = 210.
  auto pages = Layout(ListMask(100, {Obj(Var("Nr", 0, 100))}, 0, "PAG(liste,1,1)"), tree);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(Find(pages[0], "a")->top, 100);
  EXPECT_EQ(Find(pages[0], "b")->top, 100 + 100 + 10);

  // Without the continue flag every document starts a page.
  pages = Layout(ListMask(100, {Obj(Var("Nr", 0, 100))}), tree);
  EXPECT_EQ(pages.size(), 2u);
}

TEST_F(PageLayout, GrowingTextBreaksIntoLinesAndSplitsAcrossPages) {
  std::string longText;
  for (int i = 0; i < 300; ++i) longText += "Wort" + std::to_string(i) + " ";
  CDataTree tree;
  CDataTree* doc = tree.AddChild();
  doc->AddChild()->AddValue("Text", longText);
  ObjSpec grow{.text = "x", .size = 10, .top = 0, .width = 300, .height = 20, .grows = 1, .variable = "Text"};
  auto pages = Layout(ListMask(20, {Obj(grow)}), tree);
  ASSERT_GE(pages.size(), 2u);
  std::string all;
  for (const Page& page : pages) {
    for (const Placed& p : page) {
      if (p.text != "Kopf" && p.text != "Fuss") {
        all += p.text;
        EXPECT_LE(p.bottom, kPageHeight - 50);
      }
    }
  }
  std::string joined;
  for (char c : all) joined += c == '\n' ? ' ' : c;
  std::string expected = longText;
  while (expected.back() == ' ') expected.pop_back();
  // A blank at a line or page break may vanish in the layout, so blanks are left out of the
  // comparison.
  std::erase(joined, ' ');
  std::erase(expected, ' ');
  EXPECT_EQ(joined, expected);
  // The source text has no line ends, so one found here shows that the layout did the wrapping.
  EXPECT_NE(all.find('\n'), std::string::npos);
}

TEST_F(PageLayout, OverTallObjectsStillEndTheLayout) {
  CDataTree tree;
  CDataTree* doc = tree.AddChild();
  doc->AddChild()->AddValue("Nr", "eins");
  doc->AddChild()->AddValue("Nr", "zwei");
  ObjSpec tall{.kind = 2, .text = "<*E*>", .top = 0, .height = 3000, .frame = 1};
  auto pages = Layout(ListMask(3000, {Obj(tall), Obj(Var("Nr", 5)), Obj(Var("Nr", 2000))}), tree);
  ASSERT_FALSE(pages.empty());
  // A loose upper limit: it catches a layout that keeps opening pages because the 3000 high object
  // never fits.
  EXPECT_LT(pages.size(), 20u);
  int named = 0;
  for (const Page& page : pages) {
    for (const Placed& p : page) {
      EXPECT_LE(p.bottom, kPageHeight) << p.text;
      if (p.text == "eins" || p.text == "zwei") ++named;
    }
  }
  // Two records with two Nr objects each, at 5 and at 2000 in the band, give four texts; a higher
  // count would mean that a text was repeated on a further page.
  EXPECT_EQ(named, 4);

  // A growing picture taller than a page.
  auto image = gfx::DC::CreateImage(4, 2000);
  ASSERT_TRUE(image->SavePng(dir / "tall.png"));
  CDataTree pictures;
  pictures.AddChild()->AddChild()->AddValue("Bild", dir / "tall.png");
  ObjSpec picture{.kind = 3, .text = "x", .top = 0, .height = 10, .grows = 1, .variable = "Bild"};
  pages = Layout(ListMask(10, {Obj(picture)}), pictures);
  ASSERT_FALSE(pages.empty());
  EXPECT_LT(pages.size(), 5u);
}

TEST_F(PageLayout, SumsAddUpAcrossPagesAndBindingMovesObjects) {
  CDataTree tree;
  CDataTree* doc = tree.AddChild();
  for (int i = 0; i < 10; ++i) doc->AddChild()->AddValue("Len", "1,5");
  ObjSpec total{.text = "Summe %s", .top = 0, .height = 20, .variable = "SUM(Len;1)"};
  ObjSpec bottom{.text = "unten", .top = 0, .height = 10, .binding = 1, .variable = "STATIC"};
  std::vector<std::string> mask{"PAG(liste,1)",      "FRM(kopf,100,0)",       Obj(Fixed("Kopf")),
                                "FRM(satz,100,0)",   Obj(Var("Len", 0, 100)), Obj(bottom),
                                "FRM(satzfuss,0,0)", "FRM(fuss,50,0)",        Obj(total)};
  auto pages = Layout(mask, tree);
  ASSERT_EQ(pages.size(), 2u);
  // The foot shows a running total: eight records make 8 * 1,5 = 12,0 on page one, and page two
  // counts on to 10 * 1,5 = 15,0 rather than starting again with 3,0.
  EXPECT_NE(Find(pages[0], "Summe 12,0"), nullptr);
  EXPECT_NE(Find(pages[1], "Summe 15,0"), nullptr);
  // Bound to the bottom of its 100 high band.
  const Placed* down = Find(pages[0], "unten");
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->top, 100 + 90);
}

TEST_F(PageLayout, MarkupAndRichBlocksBecomeRunsAndBlockRanges) {
  CDataTree tree;
  CDataTree* record = tree.AddChild()->AddChild();
  record->AddValue("Html", "<b>fett</b> normal");
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\fs20 ";
  for (int i = 0; i < 120; ++i) rtf += "Zeile " + std::to_string(i) + "\\par ";
  rtf += "}";
  record->AddValue("Rtf", rtf);
  ObjSpec html{.text = "x", .top = 0, .width = 400, .height = 20, .grows = 1, .variable = "Html", .rich = 1};
  ObjSpec block{.text = "x", .top = 30, .width = 400, .height = 20, .grows = 1, .variable = "Rtf"};
  auto pages = Layout(ListMask(20, {Obj(html), Obj(block)}), tree);
  ASSERT_GE(pages.size(), 2u);
  engine->loadPage(0);
  std::vector<std::string> runs;
  std::vector<std::pair<int, int>> ranges;
  for (const PRINTOBJ& o : engine->GetPageObjects()) {
    if (o.variable == "Html") {
      runs.push_back(o.text);
      // The markup is already split into runs with plain text and a bold flag, so a run must not
      // be marked as rich text again.
      EXPECT_FALSE(o.richText);
      if (o.text == "fett") {
        EXPECT_TRUE(o.bold);
      }
    }
    if (o.variable == "Rtf") {
      EXPECT_EQ(o.richBlock, 1);
      EXPECT_TRUE(o.text.empty());
      ranges.emplace_back(o.blockStart, o.blockEnd);
    }
  }
  EXPECT_EQ(runs, (std::vector<std::string>{"fett", " ", "normal"}));
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_EQ(ranges[0].first, 0);
  EXPECT_GT(ranges[0].second, 0);
  engine->loadPage(1);
  bool continued = false;
  for (const PRINTOBJ& o : engine->GetPageObjects()) {
    // The second page has to start exactly where the first one stopped, otherwise text would be
    // lost or printed twice.
    if (o.variable == "Rtf") continued = o.blockStart == ranges[0].second;
  }
  EXPECT_TRUE(continued);
}

TEST_F(PageLayout, GrowingPictureHeightFollowsThePageUnits) {
  auto image = gfx::DC::CreateImage(10, 96);  // one inch on the screen
  ASSERT_TRUE(image->SavePng(dir / "inch.png"));
  CDataTree tree;
  tree.AddChild()->AddValue("Bild", dir / "inch.png");
  ObjSpec picture{.kind = 3, .text = "x", .top = 10, .height = 10, .grows = 1, .variable = "Bild"};
  std::vector<std::string> form{"PAG(form,0)", Obj(picture)};

  // Mask units (a screen): screen pixels as they are.
  auto screen = gfx::DC::CreateImage(10, 10);
  // Layout is not used because it gives the engine no device; here the same mask runs once with an
  // image and once with a PDF.
  std::vector<std::string> lines{"VER(2.0)", "DOC(0,700)"};
  lines.insert(lines.end(), form.begin(), form.end());
  ASSERT_TRUE(writeMaskFile(dir / "bild.txt", lines));
  for (bool printer : {false, true}) {
    auto pdf = gfx::DC::CreatePdf(dir / "bild.pdf");
    engine = CPrintEngine::newInstance();
    ASSERT_EQ(engine->SetMaskFilePath(dir / "bild.txt"), 1);
    // The device must be set before WriteTempFile, since the units of the page depend on it: 96
    // pixels are 96 units on the image and one inch, 1322 units, in the PDF.
    engine->SetEngineDC(printer ? pdf.get() : screen.get());
    engine->SetDataPtr(&tree);
    engine->WriteTempFile(0);
    ASSERT_EQ(engine->GetPageCount(), 1);
    engine->loadPage(0);
    const PRINTOBJ& o = engine->GetPageObjects().at(0);
    if (printer) {
      // 1/1322 inch page units; the mask scale moves the top.
      EXPECT_EQ(o.Height(), 1322);
    } else {
      EXPECT_EQ(o.top, 10);
      EXPECT_EQ(o.Height(), 96);
    }
    ASSERT_NE(o.picture, nullptr);
    // The loaded picture keeps its 96 pixels; only the space given to it on the page is scaled.
    EXPECT_EQ(o.picture->Height(), 96);
  }
}

}  // namespace
