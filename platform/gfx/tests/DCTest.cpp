#include "TestSupport.h"
#include "gfx/DC.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace gfx;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class TempDir : public ostest::TempDir {
 public:
  TempDir() : ostest::TempDir("mvkgfx") {}
};

// Dark pixels inside a rectangle of an image context.
int CountDark(const DC& dc, const RECT& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      COLORREF c = dc.GetPixel(x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) ++n;
    }
  }
  return n;
}

std::string PdfText(const std::string& pdf) {
  return gfxtest::RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
}

TEST(Shapes, RectangleCoversLeftTopAndExcludesRightBottom) {
  auto dc = DC::CreateImage(40, 40);
  Pen pen(PS_SOLID, 1, kRed);
  Brush brush(kBlue);
  dc->SelectObject(&pen);
  dc->SelectObject(&brush);
  dc->Rectangle(10, 10, 20, 20);
  struct Case {
    int x, y;
    COLORREF expected;
  };
  for (const Case& c :
       {Case{10, 10, kRed}, Case{19, 19, kRed}, Case{19, 10, kRed}, Case{15, 15, kBlue}, Case{11, 11, kBlue},
        Case{20, 15, kWhite}, Case{15, 20, kWhite}, Case{9, 9, kWhite}}) {
    EXPECT_EQ(dc->GetPixel(c.x, c.y), c.expected) << c.x << "," << c.y;
  }
  // Without a pen the inside is one pixel smaller on the right and bottom.
  dc->SelectStockObject(NULL_PEN);
  dc->Rectangle(25, 25, 30, 30);
  EXPECT_EQ(dc->GetPixel(25, 25), kBlue);
  EXPECT_EQ(dc->GetPixel(28, 28), kBlue);
  EXPECT_EQ(dc->GetPixel(29, 29), kWhite);
}

TEST(Shapes, LinesFillsInvertAndPixels) {
  auto dc = DC::CreateImage(30, 30);
  Pen pen(PS_SOLID, 0, kBlack);
  dc->SelectObject(&pen);
  dc->MoveTo(2, 5);
  dc->LineTo(12, 5);
  EXPECT_EQ(dc->GetPixel(2, 5), kBlack);
  EXPECT_EQ(dc->GetPixel(11, 5), kBlack);
  EXPECT_EQ(dc->GetPixel(12, 5), kWhite);  // the end point is not drawn
  EXPECT_EQ(dc->GetCurrentPosition(), (POINT{12, 5}));

  dc->FillSolidRect({0, 10, 10, 20}, kRed);
  EXPECT_EQ(dc->GetPixel(9, 19), kRed);
  EXPECT_EQ(dc->GetPixel(10, 19), kWhite);
  dc->InvertRect({5, 10, 15, 20});
  EXPECT_EQ(dc->GetPixel(6, 12), RGB(0, 255, 255));
  EXPECT_EQ(dc->GetPixel(12, 12), kBlack);

  Brush frame(kBlue);
  dc->FrameRect({20, 20, 28, 28}, &frame);
  EXPECT_EQ(dc->GetPixel(20, 24), kBlue);
  EXPECT_EQ(dc->GetPixel(27, 24), kBlue);
  EXPECT_EQ(dc->GetPixel(24, 24), kWhite);

  EXPECT_EQ(dc->SetPixel(1, 1, kRed), kRed);
  EXPECT_EQ(dc->GetPixel(1, 1), kRed);
  EXPECT_EQ(dc->GetPixel(100, 1), CLR_INVALID);
}

// A focus frame inverts every other pixel along the frame and nothing inside; twice takes it away.
TEST(Shapes, FocusRectangleIsADottedInvertedFrame) {
  auto dc = DC::CreateImage(20, 20);
  dc->FillSolidRect({0, 0, 20, 20}, kRed);
  dc->DrawFocusRect({2, 3, 9, 8});
  const COLORREF inverted = RGB(0, 255, 255);
  EXPECT_EQ(dc->GetPixel(2, 3), inverted);
  EXPECT_EQ(dc->GetPixel(3, 3), kRed);
  EXPECT_EQ(dc->GetPixel(4, 3), inverted);
  EXPECT_EQ(dc->GetPixel(8, 3), inverted);  // the right column is the rectangle's last
  EXPECT_EQ(dc->GetPixel(9, 3), kRed);
  EXPECT_EQ(dc->GetPixel(8, 4), kRed);
  EXPECT_EQ(dc->GetPixel(8, 5), inverted);
  EXPECT_EQ(dc->GetPixel(5, 5), kRed);  // inside
  EXPECT_EQ(dc->GetPixel(2, 8), kRed);  // below the bottom row
  int dotted = 0;
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) dotted += dc->GetPixel(x, y) == inverted;
  EXPECT_EQ(dotted, 10);  // half of the 20 frame pixels
  dc->DrawFocusRect({2, 3, 9, 8});
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) ASSERT_EQ(dc->GetPixel(x, y), kRed) << x << "," << y;
}

TEST(Shapes, RoundRectEllipseAndPolygonFillTheirInside) {
  auto dc = DC::CreateImage(60, 60);
  Brush brush(kRed);
  dc->SelectObject(&brush);
  dc->SelectStockObject(NULL_PEN);
  dc->RoundRect(0, 0, 30, 30, 20, 20);
  EXPECT_EQ(dc->GetPixel(15, 15), kRed);
  EXPECT_EQ(dc->GetPixel(0, 0), kWhite);  // the corner is rounded off
  dc->Ellipse(30, 0, 60, 30);
  EXPECT_EQ(dc->GetPixel(45, 15), kRed);
  EXPECT_EQ(dc->GetPixel(31, 1), kWhite);
  POINT tri[] = {{0, 59}, {30, 31}, {59, 59}};
  dc->Polygon(tri, 3);
  EXPECT_EQ(dc->GetPixel(30, 50), kRed);
  EXPECT_EQ(dc->GetPixel(3, 35), kWhite);
}

TEST(State, SaveRestoreClipAndMapping) {
  auto dc = DC::CreateImage(100, 100);
  int level = dc->SaveDC();
  dc->IntersectClipRect(10, 10, 20, 20);
  RECT box;
  EXPECT_EQ(dc->GetClipBox(box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{10, 10, 20, 20}));
  dc->SetTextColor(kRed);
  dc->FillSolidRect({0, 0, 100, 100}, kBlue);
  EXPECT_EQ(dc->GetPixel(15, 15), kBlue);
  EXPECT_EQ(dc->GetPixel(25, 15), kWhite);
  ASSERT_TRUE(dc->RestoreDC(level));
  EXPECT_EQ(dc->GetTextColor(), kBlack);
  dc->GetClipBox(box);
  EXPECT_EQ(box, (RECT{0, 0, 100, 100}));
  EXPECT_FALSE(dc->RestoreDC(1));

  // Page units mapped onto the image: 1000 x 2000 units into 50 x 100 pixels.
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowExt(1000, 2000);
  dc->SetViewportExt(50, 100);
  dc->SetViewportOrg(10, 0);
  POINT p{400, 1000};
  dc->LPtoDP(&p);
  EXPECT_EQ(p, (POINT{30, 50}));
  dc->DPtoLP(&p);
  EXPECT_EQ(p, (POINT{400, 1000}));
  dc->FillSolidRect({0, 0, 200, 200}, kRed);
  EXPECT_EQ(dc->GetPixel(0, 0), kRed);  // logical point (0,0) is device (10,0)
  EXPECT_EQ(dc->GetPixel(-20, 0), kWhite);

  dc->SetMapMode(MM_LOMETRIC);  // tenths of a millimetre, y up
  POINT q{254, -254};
  dc->LPtoDP(&q);
  EXPECT_EQ(q, (POINT{106, 96}));  // viewport origin (10,0) plus one inch
}

TEST(Text, ArialTenPointSentenceHasTheRecordedWidth) {
  auto dc = DC::CreateImage(10, 10);
  ASSERT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 96);
  Font arial = Font::PointFont(100, "Arial", dc->GetDeviceCaps(LOGPIXELSY));
  EXPECT_EQ(arial.logFont().lfHeight, -13);
  dc->SelectObject(&arial);
  // Recorded with Liberation Sans 2 through pango, kerned and hinted: another font gives another width.
  EXPECT_EQ(dc->GetTextExtent("The quick brown fox jumps over the lazy dog.").cx, 264);
  TEXTMETRIC tm;
  ASSERT_TRUE(dc->GetTextMetrics(tm));
  EXPECT_EQ(tm.tmHeight, 15);
  EXPECT_EQ(tm.tmAscent, 12);
  EXPECT_EQ(tm.tmDescent, 3);
  EXPECT_EQ(dc->GetTextExtent("").cx, 0);

  // The cell of text output: "W" of the stock fixed-pitch font.
  dc->SelectStockObject(ANSI_FIXED_FONT);
  EXPECT_EQ(dc->GetTextExtent("W"), (SIZE{8, 15}));
}

TEST(Text, FaceTableMapsNamesOntoTheFixedFiles) {
  struct Case {
    const char* face;
    bool bold, italic;
    const char* file;
  };
  for (const Case& c : {Case{"Arial", false, false, "LiberationSans-Regular.ttf"},
                        Case{"arial", true, false, "LiberationSans-Bold.ttf"},
                        Case{"Times New Roman", false, true, "LiberationSerif-Italic.ttf"},
                        Case{"Courier New", true, true, "LiberationMono-BoldItalic.ttf"},
                        Case{"MS Shell Dlg", false, false, "LiberationSans-Regular.ttf"},
                        Case{"Wingdings of nowhere", false, false, "LiberationSans-Regular.ttf"}}) {
    EXPECT_EQ(FontFileFor(c.face, c.bold, c.italic), FontDirectory() + "/" + c.file) << c.face;
  }
  auto dc = DC::CreateImage(10, 10);
  Font times = Font::PointFont(100, "Times New Roman");
  Font courier = Font::PointFont(100, "Courier New");
  dc->SelectObject(&times);
  int timesWidth = dc->GetTextExtent("iiiii").cx;
  dc->SelectObject(&courier);
  EXPECT_EQ(dc->GetTextExtent("iiiii").cx, dc->GetTextExtent("WWWWW").cx);  // fixed pitch
  EXPECT_LT(timesWidth, dc->GetTextExtent("iiiii").cx);
  Font bold = Font::Create(-13, 0, 0, 0, FW_BOLD, false, false, false, DEFAULT_CHARSET, "Arial");
  Font plain = Font::Create(-13, 0, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, "Arial");
  dc->SelectObject(&bold);
  int boldWidth = dc->GetTextExtent("Wand").cx;
  dc->SelectObject(&plain);
  EXPECT_GT(boldWidth, dc->GetTextExtent("Wand").cx);
}

TEST(Text, TextOutDrawsInTheCellAndTurnsWithTheEscapement) {
  auto dc = DC::CreateImage(200, 200);
  Font font = Font::PointFont(120, "Arial");
  dc->SelectObject(&font);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(kBlack);
  dc->TextOut(10, 10, "HHHH");
  SIZE size = dc->GetTextExtent("HHHH");
  EXPECT_GT(CountDark(*dc, {10, 10, 10 + size.cx, 10 + size.cy}), 20);
  EXPECT_EQ(CountDark(*dc, {0, 10 + size.cy, 200, 60}), 0);

  // -900: the text runs downwards from its start point.
  Font down = Font::Create(-16, 0, -900, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, "Arial");
  dc->SelectObject(&down);
  dc->TextOut(150, 80, "HHHH");
  EXPECT_GT(CountDark(*dc, {130, 80, 150, 80 + size.cx}), 20);
  EXPECT_EQ(CountDark(*dc, {151, 60, 200, 200}), 0);

  // Opaque background fills the cell.
  auto opaque = DC::CreateImage(100, 40);
  opaque->SelectObject(&font);
  opaque->SetBkColor(kBlue);
  opaque->TextOut(5, 5, "ii");
  EXPECT_EQ(opaque->GetPixel(5, 5), kBlue);
  EXPECT_EQ(opaque->GetPixel(80, 5), kWhite);
}

TEST(Text, ExtTextOutClipsToItsRectangle) {
  auto dc = DC::CreateImage(200, 50);
  Font font = Font::PointFont(200, "Arial");
  dc->SelectObject(&font);
  dc->SetBkMode(TRANSPARENT);
  RECT clip{10, 10, 40, 40};
  dc->ExtTextOut(10, 10, ETO_CLIPPED, &clip, "WWWWWWWWWW");
  EXPECT_GT(CountDark(*dc, clip), 10);
  EXPECT_EQ(CountDark(*dc, {40, 0, 200, 50}), 0);
  dc->SetBkColor(kRed);
  RECT box{100, 0, 150, 50};
  dc->ExtTextOut(100, 0, ETO_OPAQUE, &box, "");
  EXPECT_EQ(dc->GetPixel(149, 49), kRed);
}

TEST(Text, DrawTextBreaksAlignsAndMeasures) {
  auto dc = DC::CreateImage(300, 200);
  Font font = Font::PointFont(100, "Arial");
  dc->SelectObject(&font);
  const int lineHeight = dc->GetTextExtent("W").cy;
  const int word = dc->GetTextExtent("Wasser").cx;

  RECT calc{0, 0, word + 5, 0};
  EXPECT_EQ(dc->DrawText("Wasser Wasser Wasser", calc, DT_WORDBREAK | DT_CALCRECT), 3 * lineHeight);
  EXPECT_EQ(calc.bottom, 3 * lineHeight);
  EXPECT_EQ(calc.right, word);

  RECT two{0, 0, 300, 0};
  EXPECT_EQ(dc->DrawText("a\r\nb", two, DT_CALCRECT), 2 * lineHeight);
  RECT single{0, 0, 300, 0};
  EXPECT_EQ(dc->DrawText("a\r\nb", single, DT_CALCRECT | DT_SINGLELINE), lineHeight);
  RECT prefix{0, 0, 300, 0}, noPrefix{0, 0, 300, 0};
  dc->DrawText("&&W&W", prefix, DT_CALCRECT | DT_SINGLELINE);
  dc->DrawText("&W", noPrefix, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(prefix.right, dc->GetTextExtent("&WW").cx);
  EXPECT_EQ(noPrefix.right, dc->GetTextExtent("&W").cx);

  dc->SetBkMode(TRANSPARENT);
  RECT right{0, 0, 300, 100};
  int bottom = dc->DrawText("III", right, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(bottom, (100 - lineHeight) / 2 + lineHeight);
  int w = dc->GetTextExtent("III").cx;
  EXPECT_GT(CountDark(*dc, {300 - w, 40, 300, 60}), 5);
  EXPECT_EQ(CountDark(*dc, {0, 0, 300 - w - 1, 100}), 0);
  EXPECT_EQ(CountDark(*dc, {0, 0, 300, 40}), 0);

  RECT centred{0, 100, 300, 200};
  dc->DrawText("III", centred, DT_CENTER | DT_TOP | DT_NOPREFIX);
  EXPECT_GT(CountDark(*dc, {(300 - w) / 2, 100, (300 + w) / 2 + 1, 100 + lineHeight}), 5);
}

// The letter after a single '&' is underlined, one pixel row just below the letters' baseline under it
// alone; "&&" and DT_NOPREFIX underline nothing.
TEST(Text, MnemonicLetterIsUnderlined) {
  Font font = Font::PointFont(100, "Arial");
  // Dark pixels of each column in the row below the baseline.
  auto underline = [&](std::string_view text, unsigned format) {
    auto dc = DC::CreateImage(200, 40);
    dc->FillSolidRect(RECT{0, 0, 200, 40}, RGB(255, 255, 255));
    dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(tm);
    RECT r{0, 0, 200, 40};
    dc->DrawText(text, r, DT_SINGLELINE | format);
    std::vector<int> dark;
    for (int x = 0; x < 200; ++x)
      if (GetRValue(dc->GetPixel(x, tm.tmAscent + 1)) < 100) dark.push_back(x);
    return dark;
  };
  auto probe = DC::CreateImage(10, 10);
  probe->SelectObject(&font);
  const int d = probe->GetTextExtent("D").cx, da = probe->GetTextExtent("Da").cx;
  const std::vector<int> first = underline("&Datei", 0);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), 0);
  EXPECT_EQ(first.back(), d - 1);
  const std::vector<int> second = underline("D&atei", 0);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.front(), d);
  EXPECT_EQ(second.back(), da - 1);
  EXPECT_TRUE(underline("Datei", 0).empty());
  EXPECT_TRUE(underline("&&Datei", 0).empty());
  EXPECT_TRUE(underline("&Datei", DT_NOPREFIX).empty());
}

TEST(Text, WordEllipsisCutsTheLineAtTheBoxEdge) {
  auto dc = DC::CreateImage(300, 100);
  Font font = Font::PointFont(100, "Arial");
  dc->SelectObject(&font);
  auto w = [&](const char* s) { return static_cast<int>(dc->GetTextExtent(s).cx); };
  struct Case {
    const char* text;
    int box;
    const char* shown;  // what the measured width must equal
  } cases[] = {
      {"Wasser Heizung", w("Wasser Heizung"), "Wasser Heizung"},  // fits: unchanged
      {"Wasser Heizung", w("Wasser Hei..."), "Wasser Hei..."},    // cut inside the second word
      {"Wasser Heizung", w("Wass..."), "Wass..."},                // the rest dropped
      {"Größe Übersicht", w("Größe Ü..."), "Größe Ü..."},         // cut between UTF-8 characters
      {"Wasser", 1, "..."},                                       // nothing but the dots
  };
  for (const Case& c : cases) {
    RECT r{10, 0, 10 + c.box, 20};
    dc->DrawText(c.text, r, DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS | DT_CALCRECT);
    EXPECT_EQ(r.right - 10, w(c.shown)) << c.text << " in " << c.box;
  }
  // Without the flag the line keeps its full width.
  RECT plain{0, 0, w("Wass..."), 20};
  dc->DrawText("Wasser Heizung", plain, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(plain.right, w("Wasser Heizung"));

  // Drawn: nothing lands right of the box, and the dots are there.
  dc->SetBkMode(TRANSPARENT);
  RECT box{0, 40, w("Wass..."), 60};
  dc->DrawText("Wasser Heizung", box, DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS | DT_NOCLIP);
  EXPECT_EQ(CountDark(*dc, {box.right + 1, 40, 300, 60}), 0);
  EXPECT_GT(CountDark(*dc, {w("Wass"), 40, box.right, 60}), 0);
}

TEST(Bitmaps, PngRoundTripMemoryContextAndBlt) {
  TempDir dir;
  auto dc = DC::CreateImage(20, 10, kRed);
  dc->SetPixel(3, 4, kBlue);
  ASSERT_TRUE(dc->SavePng(dir / "a.png"));
  Bitmap loaded;
  ASSERT_TRUE(loaded.LoadFile(dir / "A.PNG"));  // names ignore case
  EXPECT_EQ(loaded.Width(), 20);
  EXPECT_EQ(loaded.Height(), 10);
  EXPECT_EQ(loaded.GetPixel(3, 4), kBlue);
  EXPECT_EQ(loaded.GetPixel(0, 0), kRed);
  EXPECT_EQ(loaded.SizeHimetric(), (SIZE{529, 265}));  // 96 dpi

  auto memory = DC::CreateCompatibleDC(dc.get());
  Bitmap canvas(20, 10, kWhite);
  EXPECT_EQ(memory->SelectObject(&canvas), nullptr);
  memory->DrawBitmap(loaded, {0, 0, 20, 10});
  EXPECT_EQ(canvas.GetPixel(3, 4), kBlue);

  auto target = DC::CreateImage(40, 40);
  ASSERT_TRUE(target->BitBlt(10, 10, 20, 10, memory.get(), 0, 0, SRCCOPY));
  EXPECT_EQ(target->GetPixel(13, 14), kBlue);
  EXPECT_EQ(target->GetPixel(10, 10), kRed);
  EXPECT_EQ(target->GetPixel(9, 10), kWhite);
  ASSERT_TRUE(target->StretchBlt(0, 20, 40, 20, memory.get(), 0, 0, 20, 10, SRCCOPY));
  EXPECT_EQ(target->GetPixel(7, 29), kBlue);

  Bitmap broken;
  std::ofstream(dir / "bad.png") << "\x89PNG\r\n\x1a\nnot really";
  EXPECT_FALSE(broken.LoadFile(dir / "bad.png"));
  EXPECT_FALSE(broken.LoadFile(dir / "missing.png"));
  EXPECT_TRUE(broken.IsEmpty());
  EXPECT_FALSE(target->DrawBitmap(broken, {0, 0, 10, 10}));
}

TEST(Recording, PlaysScaledIntoATargetRectangle) {
  auto rec = DC::CreateRecording(1000, 1000);
  EXPECT_EQ(rec->GetDeviceCaps(TECHNOLOGY), DT_METAFILE);
  EXPECT_EQ(rec->GetDeviceCaps(LOGPIXELSX), 96);
  rec->FillSolidRect({0, 0, 500, 500}, kRed);
  rec->FillSolidRect({500, 500, 1000, 1000}, kBlue);
  std::unique_ptr<Recording> recording = rec->CloseRecording();
  ASSERT_NE(recording, nullptr);
  EXPECT_FALSE(rec->Rectangle(0, 0, 1, 1));  // closed

  auto dc = DC::CreateImage(100, 100);
  ASSERT_TRUE(dc->PlayRecording(*recording, {10, 10, 50, 50}));
  EXPECT_EQ(dc->GetPixel(12, 12), kRed);
  EXPECT_EQ(dc->GetPixel(28, 28), kRed);
  EXPECT_EQ(dc->GetPixel(32, 32), kBlue);
  EXPECT_EQ(dc->GetPixel(48, 48), kBlue);
  EXPECT_EQ(dc->GetPixel(52, 52), kWhite);
  EXPECT_EQ(dc->GetPixel(40, 20), kWhite);  // nothing was drawn there
}

TEST(Printer, ReportsAnA4PageAndWritesItsTextToPdf) {
  TempDir dir;
  std::string path = dir / "out.pdf";
  {
    auto dc = DC::CreatePdf(path);
    EXPECT_TRUE(dc->IsPrinting());
    EXPECT_EQ(dc->GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), kPrinterDpi);
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALWIDTH), 4961);
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALHEIGHT), 7016);
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALOFFSETX), kPrinterMargin);
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 4961 - 2 * kPrinterMargin);
    EXPECT_NE(dc->GetDeviceCaps(NUMCOLORS), 2);
    // Page units of 1/1322 inch across the physical page.
    EXPECT_EQ(static_cast<long long>(dc->GetDeviceCaps(PHYSICALWIDTH)) * 1322 / dc->GetDeviceCaps(LOGPIXELSX),
              10930);
    Font font = Font::PointFont(120, "Arial", dc->GetDeviceCaps(LOGPIXELSY));
    dc->SelectObject(&font);
    EXPECT_EQ(dc->StartDoc("Prüfbericht – Strang 1"), 1);
    dc->StartPage();
    dc->TextOut(100, 100, "Erste Seite Öl");
    dc->EndPage();
    dc->StartPage();
    auto rec = DC::CreateRecording(2000, 2000, dc.get());
    rec->SelectObject(&font);
    rec->TextOut(100, 100, "Zweite Seite");
    dc->PlayRecording(*rec->CloseRecording(), {0, 0, 2000, 2000});
    dc->EndPage();
    EXPECT_EQ(dc->EndDoc(), 1);
    EXPECT_EQ(dc->EndDoc(), 0);
  }
  ASSERT_TRUE(fs::exists(path));
  std::string text = PdfText(path);
  if (text.empty() && std::system("command -v pdftotext >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no pdftotext";
  size_t first = text.find("Erste Seite Öl");
  size_t pageBreak = text.find('\f');
  size_t second = text.find("Zweite Seite");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, pageBreak);
  EXPECT_GT(second, pageBreak);

  auto landscape = DC::CreatePdf(dir / "l.pdf", true);
  EXPECT_EQ(landscape->GetDeviceCaps(PHYSICALWIDTH), 7016);
}

// The action after the document: told whether the file was written; its refusal fails the document.
TEST(Printer, EndDocActionIsToldWhetherTheFileWasWritten) {
  TempDir dir;
  struct Case {
    std::string path;
    bool accepts, written;
    int result;
  };
  const Case cases[] = {
      {dir / "a.pdf", true, true, 1}, {dir / "b.pdf", false, true, 0}, {dir / "fehlt/c.pdf", true, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto dc = DC::CreatePdf(c.path);
    std::vector<bool> told;
    bool onDisk = false;
    dc->SetEndDocAction([&](bool written) {
      told.push_back(written);
      onDisk = fs::exists(c.path) && fs::file_size(c.path) > 0;
      return c.accepts;
    });
    dc->StartDoc("x");
    dc->StartPage();
    dc->EndPage();
    EXPECT_EQ(dc->EndDoc(), c.result);
    EXPECT_EQ(dc->EndDoc(), 0);
    dc.reset();
    EXPECT_EQ(told, std::vector<bool>{c.written});
    EXPECT_EQ(onDisk, c.written);
  }
}

// The document's name is the PDF file's title, as a PDF reader shows it.
TEST(Printer, DocumentNameIsTheTitle) {
  if (std::system("command -v pdfinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdfinfo";
  TempDir dir;
  const struct {
    std::string name, title;
  } cases[] = {{"Prüfbericht – Strang 1", "Prüfbericht – Strang 1"},
               {std::string("kaputt \xFF"), "kaputt \xEF\xBF\xBD"},
               {std::string("a\0b", 3), "a"}};
  for (const auto& c : cases) {
    const std::string path = dir / "titel.pdf";
    auto dc = DC::CreatePdf(path);
    ASSERT_EQ(dc->StartDoc(c.name), 1);
    dc->StartPage();
    dc->TextOut(100, 100, "x");
    dc->EndPage();
    ASSERT_EQ(dc->EndDoc(), 1);
    const std::string info = gfxtest::RunCommand("pdfinfo -enc UTF-8 '" + path + "' 2>&1");
    auto field = [&](const std::string& name) {
      std::istringstream lines(info);
      for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + ":", 0) == 0) return line.substr(line.find_first_not_of(' ', name.size() + 1));
      return std::string("(none)");
    };
    EXPECT_EQ(field("Title"), c.title) << info;
    EXPECT_EQ(field("Creator"), "Dirur") << info;
  }
}

TEST(Robustness, BadSizesAndArgumentsDoNotCrash) {
  auto dc = DC::CreateImage(-5, 1 << 30);
  EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 1);
  EXPECT_FALSE(dc->Polygon(nullptr, 3));
  EXPECT_FALSE(dc->Polyline(nullptr, 0));
  dc->FillRect({10, 10, 0, 0}, nullptr);
  EXPECT_FALSE(dc->BitBlt(0, 0, 10, 10, nullptr, 0, 0, SRCCOPY));
  dc->TextOut(0, 0, "\xff\xfe broken \xc3");
  RECT r{0, 0, 0, 0};
  dc->DrawText("", r, DT_CALCRECT);
  EXPECT_EQ(r.bottom, 0);
  EXPECT_EQ(Bitmap(0, 10).IsEmpty(), true);
  EXPECT_TRUE(Bitmap(20000, 20000).IsEmpty());  // 400 million pixels are refused

  // A PNG header claiming a gigantic image is refused before decoding.
  TempDir dir;
  static const char kHeader[] =
      "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\x00\x00\x4e\x20\x00\x00\x4e\x20\x08\x06\0\0\0";
  std::string huge(kHeader, sizeof kHeader - 1);
  ASSERT_EQ(huge.size(), 29u);
  std::ofstream(dir / "huge.png", std::ios::binary) << huge;
  Bitmap bitmap;
  EXPECT_FALSE(bitmap.LoadFile(dir / "huge.png"));

  // A font of absurd size measures, and draws nothing.
  auto small = DC::CreateImage(50, 50);
  Font giant = Font::Create(-100000000, 0, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, "Arial");
  small->SelectObject(&giant);
  EXPECT_GT(small->GetTextExtent("W").cx, 100000);
  EXPECT_TRUE(small->TextOut(0, 0, "W"));
}

}  // namespace
