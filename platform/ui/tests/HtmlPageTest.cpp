/*
 * Checks HTML pages from source text to pixels, first the page alone and then the view window that
 * shows it. A page is loaded with its own address, laid out for a width, and then drawn, clicked
 * or asked for an anchor. Drawing goes into an image in memory or a PNG file. Boxes of fixed size
 * are checked at exact points, while text and pictures are counted within an area, because their
 * place depends on the font.
 */
#include "gfx/DC.h"
#include "gfx/Objects.h"
#include "os/FileSystem.h"
#include "ui/HtmlPage.h"
#include "ui/HtmlView.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

using namespace ui;

// A folder of the test's own, removed afterwards.
struct HtmlPageFolder {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("htmlpage-" + std::to_string(::getpid()));
  HtmlPageFolder() { std::filesystem::create_directories(path / "html"); }
  ~HtmlPageFolder() { std::filesystem::remove_all(path); }
  std::string File(const std::string& name) const { return (path / name).string(); }
};

// Right and bottom edges are not part of the area. As match is a plain function pointer, a lambda
// passed here cannot capture anything.
int HtmlPageCountPixels(const gfx::Bitmap& image, const RECT& area, bool (*match)(gfx::COLORREF)) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (match(image.GetPixel(x, y))) ++n;
  return n;
}

bool HtmlPageIsBlueText(gfx::COLORREF c) {
  // The limits also accept the smoothed edges of blue letters on white: (100,100,255) still
  // counts, while the paler (128,128,255) does not.
  return gfx::GetBValue(c) > 150 && gfx::GetRValue(c) < 120 && gfx::GetGValue(c) < 120;
}

TEST(HtmlPage, DrawsTextBordersBackgroundsListsAndImages) {
  HtmlPageFolder folder;
  gfx::Bitmap picture(4, 4, gfx::RGB(255, 128, 0));
  // Saved next to the address given to Load, since the page names the picture by the relative path
  // 'bild.png'.
  ASSERT_TRUE(picture.SavePng(folder.File("html/bild.png")));
  HtmlPage page;
  page.Load(
      "<html><head><title>Probe</title><style>p { color: #0000ff; }</style></head>"
      "<body style='margin:0'>"
      "<div style='background:#ff0000;width:50px;height:20px'></div>"
      "<div style='border-top:3px solid #00ff00;width:40px;height:10px'></div>"
      "<p style='margin:0'>Hallo Welt</p>"
      "<img src='bild.png' style='width:8px;height:8px'>"
      "<ul style='margin:0'><li>Punkt</li></ul></body></html>",
      "file://" + folder.File("html/seite.htm"));
  EXPECT_EQ(page.Title(), "Probe");
  const int height = page.Layout(200);
  EXPECT_GT(height, 60);
  auto dc = gfx::DC::CreateImage(200, 200);
  page.Draw(*dc, 0, 0, RECT{0, 0, 200, 200});
  const gfx::Bitmap& image = *dc->GetImage();
  // The first block covers x 0 to 49 and y 0 to 19, so x = 60 must already show the white
  // background.
  EXPECT_EQ(image.GetPixel(10, 10), gfx::RGB(255, 0, 0));
  EXPECT_EQ(image.GetPixel(60, 10), gfx::RGB(255, 255, 255));
  // The second block starts at y = 20 and its 3 pixel border fills rows 20 to 22; row 21 is the
  // middle one.
  EXPECT_EQ(image.GetPixel(5, 21), gfx::RGB(0, 255, 0));
  EXPECT_GT(HtmlPageCountPixels(image, RECT{0, 30, 100, 50}, HtmlPageIsBlueText), 20);
  // The 4 by 4 picture is drawn at 8 by 8, which makes 64 pixels. The area is generous because the
  // height of the text line above decides where the picture starts.
  EXPECT_GT(HtmlPageCountPixels(image, RECT{0, 45, 20, 70},
                                [](gfx::COLORREF c) { return c == gfx::RGB(255, 128, 0); }),
            10);
  // The list's bullet stands left of its text.
  EXPECT_GT(
      HtmlPageCountPixels(image, RECT{0, 55, 40, height},
                          [](gfx::COLORREF c) { return gfx::GetRValue(c) < 80 && gfx::GetBValue(c) < 80; }),
      4);

  // Drawn at an offset (scrolled), the red block moves up.
  auto scrolled = gfx::DC::CreateImage(200, 200);
  // Moved up by 15, the block's rows 0 to 19 land on -15 to 4. Row 2 is therefore red and row 10
  // no longer is.
  page.Draw(*scrolled, 0, -15, RECT{0, 0, 200, 200});
  EXPECT_EQ(scrolled->GetImage()->GetPixel(10, 2), gfx::RGB(255, 0, 0));
  EXPECT_NE(scrolled->GetImage()->GetPixel(10, 10), gfx::RGB(255, 0, 0));
}

TEST(HtmlPage, ResolvesLinksAgainstThePage) {
  // The anchor belongs to the base on purpose: a link to another page must drop it, "#abschnitt"
  // must replace it, and only the empty link gives the base back whole.
  const std::string base = "file:///h/Basis.chm/html/start.htm#oben";
  struct Case {
    std::string link, expected;
  } cases[] = {
      {"projekt.htm", "file:///h/Basis.chm/html/projekt.htm"},
      {"../../Haupt.chm/html/x.htm#y", "file:///h/Haupt.chm/html/x.htm#y"},
      {"#abschnitt", "file:///h/Basis.chm/html/start.htm#abschnitt"},
      {"http://example.org/", "http://example.org/"},
      {"/abs/x.htm", "file:///abs/x.htm"},
      {"../../../../../x.htm", "file:///x.htm"},
      {"sub\\y.htm", "file:///h/Basis.chm/html/sub/y.htm"},
      {"", base},
  };
  // Each ".." removes one folder, so two of them lead from /h/Basis.chm/html to /h. Any beyond the
  // root are ignored, and backslashes count as slashes.
  for (const Case& c : cases) EXPECT_EQ(HtmlPage::ResolveLink(base, c.link), c.expected) << c.link;
  // Relative links are resolved only against file addresses; with an http base the link comes back
  // unchanged.
  EXPECT_EQ(HtmlPage::ResolveLink("http://example.org/a/", "b.htm"), "b.htm");
}

TEST(HtmlPage, ClicksFollowLinksAndAnchorsHaveTheirPlace) {
  HtmlPage page;
  page.Load(
      "<body style='margin:0'><p style='margin:0'><a href='zwei.htm#teil'>Weiter</a></p>"
      "<div style='height:400px'></div><h2 id='unten'>Unten</h2><a name='marke'>M</a></body>",
      "/hilfe/eins.htm");
  page.Layout(300);
  EXPECT_EQ(page.Click(POINT{5, 5}), "file:///hilfe/zwei.htm#teil");
  EXPECT_EQ(page.Click(POINT{250, 200}), "");
  // Anchors are found both by id and by the name of an <a>. The first lies below a block of 400
  // pixels, so its top must be greater than that.
  EXPECT_GT(page.AnchorTop("unten"), 400);
  EXPECT_GT(page.AnchorTop("marke"), page.AnchorTop("unten"));
  // Quotes, brackets and spaces in a name must not upset the search: like an unknown or empty name
  // they give -1.
  for (const char* bad : {"fehlt", "", "a\"]", "x y"}) EXPECT_EQ(page.AnchorTop(bad), -1) << bad;
}

TEST(HtmlPage, DamagedPagesDrawWithoutHarm) {
  std::string binary;
  // Yields the same bytes on every run, with values from 1 to 251, so no zero byte occurs.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 251 + 1);
  const std::string pages[] = {"",
                               binary,
                               "<html><body><p>offen<table><tr><td>",
                               "\xff\xfe<\x00h\x00t\x00",
                               std::string(2000, '<') + "div>",
                               "<title>" + std::string(100, '\xe4') + "</title><p>\xc3</p>"};
  // There is nothing to compare here. The test passes when loading, layout, drawing and clicking
  // all return for each page.
  for (const std::string& html : pages) {
    HtmlPage page;
    page.Load(html, "file:///nirgends/seite.htm");
    page.Layout(120);
    auto dc = gfx::DC::CreateImage(120, 80);
    page.Draw(*dc, 0, 0, RECT{0, 0, 120, 80});
    page.Click(POINT{10, 10});
  }
}

TEST(HtmlPage, APageNestedTooDeeplyIsNotLaidOutButAFlatOneIs) {
  std::string deep, flat;
  // These spans are never closed, so each sits inside the one before, 20000 deep. The flat page
  // has many elements too, but side by side, as a new <li> closes the one before.
  for (int i = 0; i < 20000; ++i) deep += "<span>";
  for (int i = 0; i < 5000; ++i) flat += "<p>Absatz<br></p><li>Punkt";
  HtmlPage page;
  page.Load(deep + "x", "/hilfe/tief.htm");
  // In place of the refused page stands a message page with its own title, which can be laid out
  // like any other.
  EXPECT_EQ(page.Title(), "Seite nicht darstellbar");
  EXPECT_GT(page.Layout(300), 0);
  // Loaded into the same object to show that a refusal does not stick to later pages.
  page.Load("<title>Flach</title>" + flat, "/hilfe/flach.htm");
  EXPECT_EQ(page.Title(), "Flach");
  // Each of the 5000 rounds adds at least two lines of text, so 20 pixels per round is a low
  // bound.
  EXPECT_GT(page.Layout(300), 5000 * 20);
}

TEST(HtmlView, DrawsThePageFollowsAnchorsAndSaysWhenAPageIsMissing) {
  HtmlPageFolder folder;
  const std::string one = folder.File("html/eins.htm");
  ASSERT_TRUE(os::WriteFileAtomic(one,
                                  "<title>Eins</title><body style='margin:0'>"
                                  "<p style='margin:0'><a href='fehlt.htm'>Weiter</a></p>"
                                  "<div style='height:600px'></div><h1 id='unten'>Unten</h1>"
                                  "<div style='height:50px;background:#00ff00'></div></body>"));
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, "Frame", "", WS_OVERLAPPED, RECT{0, 0, 300, 200}, nullptr, 0));
  CHtmlView view;
  ASSERT_TRUE(view.Create("", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &frame, 119));
  ASSERT_TRUE(view.Navigate2("file://" + one + "#unten"));
  const std::string picture = folder.File("view.png");
  ASSERT_TRUE(PaintWindowToPng(view.m_hWnd, picture));
  // The heading lies more than 600 pixels down, in a view only 200 high, so the view must have
  // scrolled to the anchor.
  EXPECT_GT(view.GetScrollTop(), 500);
  gfx::Bitmap shot;
  ASSERT_TRUE(shot.LoadFile(picture));
  // The green block after the heading would fill 300 by 50 pixels. More than 1000 of them show
  // that the lower part of the page was really painted.
  EXPECT_GT(HtmlPageCountPixels(shot, RECT{0, 0, 300, 200},
                                [](gfx::COLORREF c) { return c == gfx::RGB(0, 255, 0); }),
            1000);

  // Back at the top, a click on the link to a missing page: the location stays, the view says why.
  view.ScrollTo(0);
  // The link is followed when the button is released. At the top of the page the point 5,5 lies on
  // the word "Weiter".
  view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(view.GetLocationURL(), "file://" + one + "#unten");
  ASSERT_NE(view.GetPage(), nullptr);
  EXPECT_EQ(view.GetPage()->Title(), "Seite nicht gefunden");
  ASSERT_TRUE(PaintWindowToPng(view.m_hWnd, picture));
  ASSERT_TRUE(shot.LoadFile(picture));
  EXPECT_GT(
      HtmlPageCountPixels(shot, RECT{0, 0, 300, 200}, [](gfx::COLORREF c) { return gfx::GetRValue(c) < 80; }),
      50);

  // The wheel scrolls within the page.
  view.SendMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(-120)) << 16, 0);
  // A wheel value of -120 is one notch down, yet the position must stay at 0.
  EXPECT_EQ(view.GetScrollTop(), 0);  // the message page fits the view
}

}  // namespace
