/*
 * Runs the splash window against a real frame: pictures and their description files go into a
 * temporary folder, are shown over the frame, and are checked through the getters, the window
 * rectangle and the painted pixels. The splash is one shared instance reached through GetSplash
 * and Current, so what one test leaves would be seen by the next; TearDown therefore hides any
 * that remains. Time comes from a fixed clock and key and timer handling from PumpMessages, so the
 * expiry can be tested to the millisecond.
 */
#include "Fixture.h"
#include "SplashWnd.h"
#include "gfx/DC.h"
#include "os/Clock.h"
#include "ui/App.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace dirur::test {
namespace {

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the test body be skipped, so no test shows a splash over a
    // frame that could not be created.
    ASSERT_TRUE(frame.CreateEx(0, "Frame", "Dirur", ui::WS_OVERLAPPED | ui::WS_VISIBLE,
                               ui::RECT{100, 50, 900, 650}, nullptr, 0));
  }
  void TearDown() override {
    // Current is null when the test has already ended its splash. One still there goes before the
    // frame it was shown over.
    if (CDynSplashWnd* splash = CDynSplashWnd::Current()) splash->HideNow();
    frame.DestroyWindow();
  }
  // A picture of one colour, and its description when given.
  std::string Picture(ui::COLORREF colour, const char* description = nullptr,
                      const std::string& name = "Splash.bmp") {
    const std::string path = dir.File(name);
    // The name may contain folders, as in Support/de/Splash.bmp, and neither the picture nor its
    // description can be written before they exist.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The size is fixed because the position checks rely on it: half of 200 x 100 is the 100 and
    // 50 around the centre.
    gfx::Bitmap picture(200, 100, colour);
    EXPECT_TRUE(picture.SavePng(path));
    // The description's name is the picture's full name plus .inf, so Splash.bmp goes with
    // Splash.bmp.inf.
    if (description) std::ofstream(path + ".inf") << description;
    return path;
  }
  CDynSplashWnd* ShowOver(const std::string& picture) {
    CDynSplashWnd* splash = CDynSplashWnd::GetSplash();
    splash->SetImageFile(picture);
    splash->Show(true, &frame);
    return splash;
  }

  ui::CWnd frame;
  TempDir dir;
};

TEST_F(SplashTest, TheDescriptionSetsBorderColourAndTextArea) {
  // A colour part above 255 keeps its low byte: 300 - 256 = 44. A colour with only two parts is
  // dropped and stays 0. The window grows by 1 pixel even for a border of 2, and a border of -1
  // grows it too, but without WS_BORDER.
  const struct {
    const char* description;
    int border;
    ui::COLORREF colour;
    bool borderLine;
    int grow;  // pixels added on each side
  } cases[] = {
      {nullptr, 1, 0, true, 1},
      {"[S]\r\nDrawBorder:0\r\nTextColor:0,0,0\r\n[ENDE_S]\r\n", 0, 0, false, 0},  // black means automatic
      {"[S]\r\nDrawBorder:-1\r\nTextColor:300,0,0\r\n[ENDE_S]\r\n", -1, ui::RGB(44, 0, 0), false, 1},
      {"[S]\r\nDrawBorder:2\r\nTextColor:10,20\r\n[ENDE_S]\r\n", 2, 0, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description ? c.description : "none");
    // Picture writes a description only when it gets one, so a file left by another case would
    // still apply to a case without any.
    std::filesystem::remove(dir.File("Splash.bmp.inf"));
    CDynSplashWnd* splash = ShowOver(Picture(ui::RGB(0, 0, 0), c.description));
    EXPECT_EQ(splash->GetBorder(), c.border);
    EXPECT_EQ(splash->GetTextColor(), c.colour);
    EXPECT_EQ((splash->GetStyle() & ui::WS_BORDER) != 0, c.borderLine);
    // Centred on the frame's client area (800 x 600 at 100, 50 on the screen).
    ui::RECT window;
    splash->GetWindowRect(&window);
    ui::RECT client;
    frame.GetClientRect(&client);
    ui::POINT centre{client.right / 2, client.bottom / 2};
    frame.ClientToScreen(&centre);
    // The client centre 400, 300 is 500, 350 on the screen, so a 200 x 100 picture without a
    // border covers 400, 300 to 600, 400, and with grow 1 it covers 399, 299 to 601, 401.
    EXPECT_EQ(window, (ui::RECT{centre.x - 100 - c.grow, centre.y - 50 - c.grow, centre.x + 100 + c.grow,
                                centre.y + 50 + c.grow}));
    splash->HideNow();
  }
  CDynSplashWnd* splash =
      ShowOver(Picture(ui::RGB(0, 0, 0),
                       "[S]\r\n[TextAreaRect]\r\nleft:10\r\ntop:60\r\nright:190\r\nbottom:90\r\n"
                       "[ENDE_TextAreaRect]\r\n[ENDE_S]\r\n"));
  // The area comes back as written, not shifted by the border pixel.
  EXPECT_EQ(splash->GetTextArea(), (ui::RECT{10, 60, 190, 90}));
}

TEST_F(SplashTest, StatusTextIsCentredInTheAreaInAColourThatReads) {
  const char* area =
      "[S]\r\n[TextAreaRect]\r\nleft:0\r\ntop:50\r\nright:200\r\nbottom:100\r\n[ENDE_TextAreaRect]\r\n[ENDE_"
      "S]\r\n";
  const struct {
    ui::COLORREF picture;
    ui::COLORREF text;
    ui::COLORREF kept;  // black is chosen again at every paint
  } cases[] = {{ui::RGB(20, 30, 90), ui::RGB(255, 255, 255), ui::RGB(255, 255, 255)},
               {ui::RGB(230, 230, 200), ui::RGB(0, 0, 0), 0}};
  for (const auto& c : cases) {
    CDynSplashWnd* splash = ShowOver(Picture(c.picture, area));
    splash->SetStatusText("Module werden geladen ...Toolshelf.so");
    auto image = gfx::DC::CreateImage(200, 100);
    ui::CDC dc(image.get());
    // The device context travels in WPARAM, so the window paints into the image, where the pixels
    // can be read.
    splash->SendMessage(ui::WM_PAINT, reinterpret_cast<ui::WPARAM>(&dc));
    int text = 0, above = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) {
        // Text is smoothed: a pixel near the text colour counts.
        const double off =
            CDynSplashWnd::GetLightness(image->GetPixel(x, y)) - CDynSplashWnd::GetLightness(c.text);
        // Squaring drops the sign, so a lightness less than 0.2 away from the text's counts in
        // either direction.
        if (off * off < 0.04) ++(y < 50 ? above : text);
      }
    EXPECT_GT(text, 20);
    EXPECT_EQ(above, 0);  // the text lies in its area
    EXPECT_EQ(splash->GetTextColor(), c.kept);
    splash->HideNow();
  }
}

TEST_F(SplashTest, EndsAfterTheMinimumTimeAndFreesItself) {
  os::FixedClock clock(0, 10000);
  // The frame gets the focus first, so that the check at the end can tell that the splash gave it
  // back.
  frame.SetFocus();
  CDynSplashWnd* splash = CDynSplashWnd::GetSplash();
  EXPECT_EQ(splash->GetMinimumTime(), 3000u);
  splash->SetImageFile(Picture(ui::RGB(0, 0, 0)));
  splash->Show(true, &frame);
  EXPECT_TRUE(splash->IsWindowVisible());
  EXPECT_EQ(ui::GetFocus(), splash->m_hWnd);
  splash->SetStatusText("Module werden initialisiert ...");
  EXPECT_EQ(splash->GetStatusText(), "Module werden initialisiert ...");
  clock.Advance(1000);
  // This asks for the end only. With 1000 ms gone of the 3000, the window stays until the rest has
  // passed and messages are pumped: 1000 + 1999 is one short.
  splash->Show(false);
  clock.Advance(1999);
  ui::PumpMessages();
  ASSERT_EQ(CDynSplashWnd::Current(), splash);  // still there
  clock.Advance(1);
  ui::PumpMessages();
  EXPECT_EQ(CDynSplashWnd::Current(), nullptr);
  EXPECT_EQ(ui::GetFocus(), frame.m_hWnd);  // the keyboard is back where it was
  // With the minimum time 0 it ends at once.
  splash = ShowOver(dir.File("Splash.bmp"));
  splash->SetMinimumTime(0);
  // No messages are pumped here: with no time left to wait, Show itself ends the instance.
  splash->Show(false);
  EXPECT_EQ(CDynSplashWnd::Current(), nullptr);
}

TEST_F(SplashTest, SpaceEndsItAndALaterTextGoesToANewInstanceNeverShown) {
  CDynSplashWnd* splash = ShowOver(Picture(ui::RGB(0, 0, 0)));
  ui::PressKey(ui::VK_SPACE);
  // The key takes effect while messages are pumped, and the pointer from ShowOver must not be used
  // afterwards.
  ui::PumpMessages();
  EXPECT_EQ(CDynSplashWnd::Current(), nullptr);
  CDynSplashWnd::GetSplash()->SetStatusText("Module werden geladen ...HeatingDesk.so");
  EXPECT_NE(CDynSplashWnd::Current(), nullptr);
  EXPECT_EQ(CDynSplashWnd::Current()->m_hWnd, nullptr);
  CDynSplashWnd::Current()->Show(false);  // the start-up's end: nothing to end
  EXPECT_NE(CDynSplashWnd::Current(), nullptr);
  (void)splash;
}

TEST_F(SplashTest, StartUpTakesTheLocalisedPictureOverTheMainWindow) {
  ui::CWinApp app;
  app.m_pMainWnd = &frame;
  const std::string support = dir.File("Support/");
  // No picture: no splash.
  ShowStartupSplash(support, "DE");
  EXPECT_EQ(CDynSplashWnd::Current(), nullptr);
  Picture(ui::RGB(0, 0, 0), nullptr, "Support/Splash.bmp");
  Picture(ui::RGB(0, 0, 0), nullptr, "Support/de/Splash.bmp");
  ShowStartupSplash(support, "DE");
  ASSERT_NE(CDynSplashWnd::Current(), nullptr);
  // The language is passed as DE but the folder is de, and its picture wins over the general one
  // in Support.
  EXPECT_EQ(CDynSplashWnd::Current()->GetImageFile(), support + "de/Splash.bmp");
  EXPECT_EQ(CDynSplashWnd::Current()->GetMinimumTime(), 0u);
  EXPECT_TRUE(CDynSplashWnd::Current()->IsWindowVisible());
  CDynSplashWnd::Current()->Show(false);
  EXPECT_EQ(CDynSplashWnd::Current(), nullptr);
  // The frame belongs to the fixture, so the application lets go of it before it is destroyed.
  app.m_pMainWnd = nullptr;
}

}  // namespace
}  // namespace dirur::test
