#include "../../platform/gfx/tests/TestSupport.h"
#include "PrintEngine.h"
#include "ReportTestUtil.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

using report_test::Obj;
using report_test::ObjSpec;

using gfxtest::RunCommand;

bool HavePoppler() {
  return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1") == 0;
}

class PrintEngineTest : public report_test::EngineTest {
 protected:
  void Prepare(const std::vector<std::string>& body, CDataTree& tree, gfx::DC* dc = nullptr,
               const std::string& doc = "DOC(0,700)") {
    ASSERT_TRUE(writeMaskFile(dir / "mask.prx", MaskLines(body, doc)));
    engine = CPrintEngine::newInstance();
    ASSERT_EQ(engine->SetMaskFilePath(dir / "mask.prx"), 1);
    engine->SetEngineDC(dc);
    engine->SetDataPtr(&tree);
    EXPECT_EQ(engine->GetDataPtr(), &tree);
    engine->WriteTempFile(0);
  }
};

// A form with a page number, a filled and framed box and a line.
std::vector<std::string> FormMask() {
  ObjSpec page{
      .text = "Seite %s", .size = 10, .left = 20, .top = 20, .width = 200, .height = 20, .variable = "PAGE"};
  ObjSpec name{
      .text = "x", .size = 10, .left = 20, .top = 60, .width = 300, .height = 20, .variable = "Name"};
  ObjSpec box{.kind = 2,
              .text = "<*E*>",
              .size = 1,
              .left = 100,
              .top = 200,
              .width = 200,
              .height = 100,
              .frame = 1,
              .variable = "STATIC",
              .r = 0,
              .g = 0,
              .b = 255,
              .fr = 255,
              .fg = 0,
              .fb = 0};
  ObjSpec line{.kind = 1,
               .text = "<*E*>",
               .size = 3,
               .left = 50,
               .top = 400,
               .width = 300,
               .height = 0,
               .variable = "STATIC",
               .r = 0,
               .g = 128,
               .b = 0};
  return {"PAG(form,0)", Obj(page), Obj(name), Obj(box), Obj(line)};
}

TEST_F(PrintEngineTest, PageVariablesCountPagesWithTheOffset) {
  CDataTree tree;
  for (const char* name : {"a", "b", "c"}) tree.AddChild()->AddValue("Name", name);
  Prepare(FormMask(), tree);
  ASSERT_EQ(engine->GetPageCount(), 3);
  engine->SetCurPage(2);
  auto text = [&](const std::string& variable) {
    for (const PRINTOBJ& o : engine->GetPageObjects()) {
      if (o.variable == variable) return engine->pageVariableText(o);
    }
    return std::string("?");
  };
  EXPECT_EQ(text("PAGE"), "Seite 3");
  auto image = gfx::DC::CreateImage(100, 100);
  engine->SetEngineDC(image.get());
  engine->RenderPage(0, 10);
  EXPECT_EQ(text("PAGE"), "Seite 13");
  PRINTOBJ count;
  count.variable = "PAGECOUNT";
  EXPECT_EQ(engine->pageVariableText(count), "13");
  count.variable = "PREVPAGE";
  count.text = "<%s>";
  EXPECT_EQ(engine->pageVariableText(count), "<12>");

  EXPECT_THROW(engine->SetCurPage(-1), std::invalid_argument);
  engine->SetCurPage(7);  // beyond the last page: ignored
  EXPECT_EQ(engine->GetCurrentPage(), 3);
}

TEST_F(PrintEngineTest, PageDrawnToAnImageHasItsShapesWherePlaced) {
  CDataTree tree;
  tree.AddChild()->AddValue("Name", "Rohrnetz");
  Prepare(FormMask(), tree);
  engine->SetCurPage(0);
  // The view maps page units onto pixels: 700 units onto 350 pixels.
  auto image = gfx::DC::CreateImage(350, 495);
  image->SetMapMode(gfx::MM_ANISOTROPIC);
  image->SetWindowExt(700, 990);
  image->SetViewportExt(350, 495);
  engine->SetEngineDC(image.get());
  engine->RenderPage(0, 0);
  image->SetMapMode(gfx::MM_TEXT);
  EXPECT_EQ(image->GetPixel(100, 125), gfx::RGB(255, 0, 0));  // inside the box (200, 250)
  EXPECT_EQ(image->GetPixel(50, 125), gfx::RGB(0, 0, 255));   // its frame on the left edge (100)
  EXPECT_EQ(image->GetPixel(49, 125), gfx::RGB(255, 255, 255));
  EXPECT_EQ(image->GetPixel(100, 200), gfx::RGB(0, 128, 0));  // the line at y 400
  EXPECT_EQ(image->GetPixel(20, 200), gfx::RGB(255, 255, 255));
  int dark = 0;
  for (int y = 10; y < 20; ++y) {
    for (int x = 10; x < 60; ++x) {
      gfx::COLORREF c = image->GetPixel(x, y);
      dark += gfx::GetRValue(c) + gfx::GetGValue(c) + gfx::GetBValue(c) < 3 * 160;
    }
  }
  EXPECT_GT(dark, 5);  // "Seite 1"
  ASSERT_TRUE(image->SavePng(dir / "page.png"));
}

TEST_F(PrintEngineTest, TwoPageReportPrintsToPdf) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  auto printer = gfx::DC::CreatePdf(dir / "report.pdf");
  CDataTree tree;
  tree.AddChild()->AddValue("Name", "Trinkwasser");
  tree.AddChild()->AddValue("Name", "Heizung");
  Prepare(FormMask(), tree, printer.get(), "DOC(0,794)");
  EXPECT_EQ(CPrintEngine::GetPageWidth(), 10931);
  ASSERT_EQ(engine->GetPageCount(), 2);
  printer->StartDoc("Bericht");
  for (int page = 0; page < engine->GetPageCount(); ++page) {
    printer->StartPage();
    engine->SetCurPage(page);
    engine->RenderPage(0, 0);
    printer->EndPage();
  }
  ASSERT_EQ(printer->EndDoc(), 1);
  std::string text = RunCommand("pdftotext -layout '" + (dir / "report.pdf") + "' -");
  size_t first = text.find("Trinkwasser"), pageBreak = text.find('\f'), second = text.find("Heizung");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, pageBreak);
  EXPECT_GT(second, pageBreak);
  EXPECT_NE(text.find("Seite 2"), std::string::npos);
}

// The share of a rendered PDF page's width that is not white, read from a small raster.
double InkedWidthShare(const std::string& pdf, const std::string& stem) {
  RunCommand("pdftoppm -r 10 -png -singlefile '" + pdf + "' '" + stem + "'");
  gfx::Bitmap bitmap;
  if (!bitmap.LoadFile(stem + ".png")) return -1;
  int inked = 0;
  int y = bitmap.Height() / 3;
  for (int x = 0; x < bitmap.Width(); ++x) inked += bitmap.GetPixel(x, y) != gfx::RGB(255, 255, 255);
  return static_cast<double>(inked) / bitmap.Width();
}

TEST_F(PrintEngineTest, StretchFillsTheAreaOtherwiseThePageKeepsItsShape) {
  if (!HavePoppler()) GTEST_SKIP() << "poppler-utils missing";
  ObjSpec fill{.kind = 2,
               .text = "<*E*>",
               .left = 0,
               .top = 0,
               .width = 700,
               .height = 990,
               .fr = 0,
               .fg = 0,
               .fb = 0};
  CDataTree tree;
  tree.AddChild();
  double share[2];
  for (int stretch : {0, 1}) {
    std::string pdf = dir / ("landscape" + std::to_string(stretch) + ".pdf");
    auto printer = gfx::DC::CreatePdf(pdf, true);
    // A portrait mask on the landscape printer: page units come from the printer.
    Prepare({"PAG(form,0)", Obj(fill)}, tree, printer.get(), "DOC(0,700)");
    engine->SetCurPage(0);
    engine->RenderPage(stretch, 0);
    printer->EndPage();
    printer->EndDoc();
    share[stretch] = InkedWidthShare(pdf, dir / ("shot" + std::to_string(stretch)));
  }
  // Landscape A4 area: a portrait page fills about (1/1.414)^2 = half of its width.
  EXPECT_NEAR(share[0], 0.48, 0.06);
  EXPECT_GT(share[1], 0.9);
}

TEST_F(PrintEngineTest, TextOutputWritesTheGridAndKeepsThePageCount) {
  ObjSpec head{.text = "Liste", .size = 10, .left = 0, .top = 0, .width = 400, .height = 15};
  ObjSpec hidden{
      .text = "unsichtbar", .left = 0, .top = 15, .width = 400, .height = 15, .r = 255, .g = 255, .b = 255};
  ObjSpec page{
      .text = "Seite %s", .left = 400, .top = 0, .width = 160, .height = 15, .align = 2, .variable = "PAGE"};
  ObjSpec nr{.text = "x", .left = 0, .top = 0, .width = 80, .height = 15, .variable = "Nr"};
  ObjSpec name{.text = "x", .left = 80, .top = 0, .width = 160, .height = 15, .variable = "Name"};
  ObjSpec len{.text = "x", .left = 240, .top = 0, .width = 120, .height = 15, .align = 2, .variable = "Len"};
  ObjSpec total{.text = "Summe %s m",
                .left = 240,
                .top = 0,
                .width = 200,
                .height = 15,
                .align = 2,
                .variable = "SUM(Len;2)"};
  std::vector<std::string> mask{"PAG(liste,1)", "FRM(kopf,45,0)",    Obj(head),        Obj(hidden),
                                Obj(page),      "FRM(satz,15,0)",    Obj(nr),          Obj(name),
                                Obj(len),       "FRM(satzfuss,0,0)", "FRM(fuss,15,0)", Obj(total)};
  CDataTree tree;
  CDataTree* doc = tree.AddChild();
  const char* names[] = {"Kaltwasser", "Warmwasser", "Zirkulation"};
  const char* lengths[] = {"12,50", "7,25", "3,00"};
  for (int i = 0; i < 3; ++i) {
    CDataTree* r = doc->AddChild();
    r->AddValue("Nr", i + 1);
    r->AddValue("Name", names[i]);
    r->AddValue("Len", lengths[i]);
  }
  Prepare(mask, tree, nullptr, "DOC(0,560)");
  ASSERT_EQ(engine->GetPageCount(), 1);
  std::string out = dir / "liste.txt";
  ASSERT_TRUE(os::WriteFileAtomic(out, "Vorher\r\n"));
  engine->OutputToTextFile(out.c_str(), 1);
  EXPECT_EQ(engine->GetPageCount(), 1);
  EXPECT_TRUE(engine->GetPageFiles().empty());
  std::string written, golden;
  ASSERT_TRUE(os::ReadFile(out, written));
  ASSERT_TRUE(os::ReadFile(std::string(MVK_TEST_DATA_DIR) + "/liste.golden.txt", golden));
  EXPECT_EQ(written.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(written.find("unsichtbar"), std::string::npos);
  EXPECT_EQ(written.find("\xEF\xBB\xBFVorher\r\n"), 0u);
  EXPECT_EQ(written, golden);

  engine->OutputToTextFile(out.c_str(), 0);
  std::string fresh;
  os::ReadFile(out, fresh);
  EXPECT_EQ(fresh.find("Vorher"), std::string::npos);  // no pages any more, nothing kept
}

TEST_F(PrintEngineTest, TextOutputBreaksLongTextsInTheirCells) {
  // Cells are 8 x 15: the rectangle is 10 columns wide and 3 rows high.
  ObjSpec text{.text = "x", .left = 16, .top = 30, .width = 80, .height = 45, .variable = "T"};
  ObjSpec low{.text = "flach", .left = 200, .top = 31, .width = 80, .height = 5};
  CDataTree tree;
  tree.AddChild()->AddValue("T", "Kaltwasserleitung im Keller und mehr");
  Prepare({"PAG(form,0)", Obj(text), Obj(low)}, tree, nullptr, "DOC(0,400)");
  std::string out = dir / "t.txt";
  engine->OutputToTextFile(out.c_str(), 0);
  std::string written;
  ASSERT_TRUE(os::ReadFile(out, written));
  EXPECT_EQ(written.rfind("\xEF\xBB\xBF\r\n\r\n  Kaltwasser" + std::string(13, ' ') + "flach\r\n", 0), 0u)
      << written;
  EXPECT_NE(written.find("\r\n  leitung im\r\n  Keller und\r\n\r\n"), std::string::npos) << written;
  EXPECT_EQ(written.find("mehr"), std::string::npos);  // no fourth row in the rectangle
}

TEST_F(PrintEngineTest, AMissingMaskKeepsThePreviousOneAndPagesGoWithTheEngine) {
  CDataTree tree;
  tree.AddChild()->AddValue("Name", "a");
  Prepare(FormMask(), tree);
  EXPECT_EQ(engine->SetMaskFilePath(dir / "missing.prx"), 0);
  EXPECT_EQ(engine->GetDataPtr(), nullptr);  // the trees are forgotten all the same
  engine->SetDataPtr(&tree);
  engine->WriteTempFile(0);
  ASSERT_EQ(engine->GetPageCount(), 1);
  std::string page = engine->GetPageFiles().at(0);
  EXPECT_TRUE(os::FileExists(page));
  engine.reset();
  EXPECT_FALSE(os::FileExists(page));
}

}  // namespace
