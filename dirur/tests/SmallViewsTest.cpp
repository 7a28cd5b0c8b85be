/*
 * These tests cover several small parts of the desktop: the command line reader, the views shown
 * when a module is off or an element has no view, the welcome page, the print preview's tool bar
 * and the wait dialog. The views take their state from the shared shell, so a test fills in the
 * current element, module and tab window there and then sends window messages. Results are read
 * back from recording classes, painted images and the views' own getters. Timed behaviour runs on
 * a fixed clock that the test moves forward by hand.
 */
#include "Fixture.h"
#include "MarvekLib.h"
#include "Shell.h"
#include "SmallViews.h"
#include "gfx/DC.h"
#include "groundwork/ProElements.h"
#include "groundwork/Project.h"
#include "groundwork/Services.h"
#include "os/Clock.h"
#include "os/FileSystem.h"
#include "ui/Paint.h"

namespace dirur::test {
namespace {

// An option starts with "/" or "-" and its name must match as a whole, whatever the case, so "/xy"
// is not "x" and "/optx:1" is not "opt". The value follows a colon or a space, and quotes keep
// blanks inside it; an unclosed quote runs to the end of the line. A following word that itself
// starts with "/" or "-" is the next option and leaves the value empty.
TEST(CommandLineOption, PatternsValuesAndCase) {
  struct Case {
    const char* line;
    const char* name;
    bool found;
    std::string value;
  } cases[] = {
      {"/opt:Abc -x", "opt", true, "Abc"},
      {"prog -opt \"zwei Worte\" /y", "opt", true, "zwei Worte"},
      {"-opt:\"offen bis zum Ende", "opt", true, "offen bis zum Ende"},
      {"/opt /x", "opt", true, ""},
      {"/x /OPT", "opt", true, ""},
      {"   /Opt Wert", " OPT ", true, "Wert"},
      {"/opt   -x", "opt", true, ""},
      {"/xy", "x", false, ""},
      {"/optx:1", "opt", false, ""},
      {"opt:1", "opt", false, ""},
      {"", "opt", false, ""},
      {"/opt", "", false, ""},
      {"/opt:", "opt", true, ""},
  };
  for (const auto& c : cases) {
    // Preset so that a value left over from before would show: the reader must clear it even if
    // the option isn't found.
    std::string value = "alt";
    EXPECT_EQ(getCommandLineOption(c.line, c.name, value), c.found) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
  std::string value = "alt";
  EXPECT_FALSE(getCommandLineOption(nullptr, "opt", value));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(getCommandLineOption("/opt", nullptr, value));
}

// Records the calls a view makes to the tab window. The element pointers are borrowed and are just
// compared.
class Tabs : public IModuleTabWindow {
 public:
  void ToggleActivation(gw::CElement* element, int moduleId) override {
    toggles.emplace_back(element, moduleId);
  }
  void ShowViewClass(const std::string& viewClass) override { shown.push_back(viewClass); }
  std::vector<std::pair<gw::CElement*, int>> toggles;
  std::vector<std::string> shown;
};

TEST_F(PaneTest, DisabledViewLinkFollowsTheMouseAndSwitchesTheModuleOn) {
  Tabs tabs;
  gw::CElement* element = gw::GetCentralObject().Project().AddElement(0, 7, 4000, "Strang");
  GetShell().moduleTabWindow = &tabs;
  GetShell().currentElement = element;
  GetShell().currentModule = 20;
  CDisabledView view;
  ASSERT_TRUE(view.Create(RECT{0, 0, 500, 200}, &frame, 1));
  // The link's size depends on its font, so the mouse positions are derived from the rectangle the
  // view reports.
  RECT link = view.GetLinkRect();
  EXPECT_EQ(link.left, 18);
  EXPECT_GT(link.top, 18);
  gfx::LOGFONT lf;
  // Moves outside, inside, outside to the right and inside again. The last point uses bottom - 1
  // because a rectangle's bottom edge no longer belongs to it. Ending inside leaves the hover
  // state on for the mouse-leave check that follows.
  struct Step {
    POINT at;
    bool hover;
  } steps[] = {{{5, 5}, false},
               {{link.left + 2, link.top + 2}, true},
               {{link.right + 5, link.top}, false},
               {{link.left + 1, link.bottom - 1}, true}};
  for (const auto& s : steps) {
    view.SendMessage(ui::WM_MOUSEMOVE, 0, ui::MAKELPARAM(s.at.x, s.at.y));
    EXPECT_EQ(view.IsHover(), s.hover);
    view.LinkFont().GetLogFont(&lf);
    EXPECT_EQ(lf.lfUnderline != 0, s.hover);
    // Under the mouse the link is underlined in normal weight, 400; otherwise it is bold, 700,
    // without a line.
    EXPECT_EQ(lf.lfWeight, s.hover ? 400 : 700);
    EXPECT_EQ(view.GetCursor() == gw::GetLinkCursor(), s.hover);
  }
  view.SendMessage(ui::WM_MOUSELEAVE);
  EXPECT_FALSE(view.IsHover());
  view.SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MAKELPARAM(5, 5));
  EXPECT_TRUE(tabs.toggles.empty());
  view.SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MAKELPARAM(link.left + 2, link.top + 2));
  // The click outside the link recorded nothing, so this one entry comes from the click on it. It
  // carries the shell's current element and module.
  ASSERT_EQ(tabs.toggles.size(), 1u);
  EXPECT_EQ(tabs.toggles[0], std::make_pair(element, 20));
  // White background, blue link.
  auto image = gfx::DC::CreateImage(500, 200, gfx::RGB(1, 2, 3));
  ui::PaintWindow(view.m_hWnd, *image);
  EXPECT_EQ(image->GetPixel(300, 150), gfx::RGB(255, 255, 255));
  // Looks for a single pure blue pixel, since the exact place of the letters depends on the font.
  bool blue = false;
  for (int x = link.left; x < link.right && !blue; ++x)
    for (int y = link.top; y < link.bottom && !blue; ++y) blue = image->GetPixel(x, y) == gfx::RGB(0, 0, 255);
  EXPECT_TRUE(blue);
}

TEST_F(PaneTest, EmptyViewFillsWithTheFaceColourAndHasNoHelp) {
  CNoView view;
  ASSERT_TRUE(view.Create(RECT{0, 0, 100, 80}, &frame, 2));
  // TRUE reports the help request as handled although the view offers no topic.
  EXPECT_EQ(view.SendMessage(ui::WM_HELP), ui::TRUE);
  auto image = gfx::DC::CreateImage(100, 80, gfx::RGB(1, 2, 3));
  ui::PaintWindow(view.m_hWnd, *image);
  EXPECT_EQ(image->GetPixel(50, 40), ui::GetSysColor(ui::COLOR_BTNFACE));
}

// Shown for an element no module shows (a building selected in the tree), the empty view says so
// instead of staying blank; shown while nothing is selected (a project switch), it stays blank.
TEST_F(PaneTest, EmptyViewForAnElementSaysThatItHasNoView) {
  gw::CElement building(7, gw::kProGebaeude, "Haus");
  CNoView view;
  ASSERT_TRUE(view.Create(RECT{0, 0, 400, 120}, &frame, 2));
  // Paints the view afresh and counts the pixels that differ from the face colour. Zero therefore
  // means both that the whole area was filled and that no text was drawn.
  auto inked = [&] {
    auto image = gfx::DC::CreateImage(400, 120, gfx::RGB(1, 2, 3));
    ui::PaintWindow(view.m_hWnd, *image);
    int ink = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 400; ++x) ink += image->GetPixel(x, y) != ui::GetSysColor(ui::COLOR_BTNFACE);
    return ink;
  };
  EXPECT_EQ(inked(), 0);
  // The element is set after the view was created, which shows that the view looks at the shell
  // when it paints.
  GetShell().currentElement = &building;
  EXPECT_GT(inked(), 50);
  // The building is a local object, so the shell must not keep its address after the test.
  GetShell().currentElement = nullptr;
}

// Two start pages exist, and the one in the folder named by startSelection wins over the general
// one. The history puts the newest page first and numbers the entries upwards from 4096.
TEST_F(PaneTest, WelcomeViewKeepsOneHistoryEntryPerPage) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("data/Start/Wahl"));
  ASSERT_TRUE(os::WriteFileAtomic(dir.File("data/Start/Willkommen.htm"), "<title>Allgemein</title>"));
  ASSERT_TRUE(os::WriteFileAtomic(dir.File("data/Start/Wahl/Willkommen.htm"), "<title>Willkommen</title>"));
  gw::SetDataFolder(dir.File("data"));
  GetShell().startSelection = "Wahl";
  Tabs tabs;
  GetShell().moduleTabWindow = &tabs;
  CStartView view;
  ASSERT_TRUE(view.Create(RECT{0, 0, 300, 200}, &frame, 3));
  EXPECT_TRUE(view.GetAddressBar());
  ASSERT_EQ(view.History().size(), 1u);
  EXPECT_EQ(view.History()[0].title, "Willkommen");
  EXPECT_EQ(view.History()[0].address, "file:///" + dir.File("data/Start/Wahl/Willkommen.htm").substr(1));
  EXPECT_EQ(view.History()[0].number, 4096);
  // Going to the page already shown must not add a second entry.
  view.Navigate2(view.GetLocationURL());
  EXPECT_EQ(view.History().size(), 1u);
  view.Navigate2(dir.File("data/Start/Willkommen.htm"));
  ASSERT_EQ(view.History().size(), 2u);
  EXPECT_EQ(view.History()[0].title, "Allgemein");
  EXPECT_EQ(view.History()[0].number, 4097);
  EXPECT_EQ(view.GetPosition(), 0);
  // 412 goes back and 413 forward; on the newest page there is nothing to go forward to.
  EXPECT_TRUE(view.IsCommandEnabled(412));
  EXPECT_FALSE(view.IsCommandEnabled(413));
  // Twelve more pages on top of the two present make fourteen visits, enough to fill the history
  // to its limit.
  for (int i = 0; i < 12; ++i) {
    std::string page = dir.File("seite" + std::to_string(i) + ".htm");
    ASSERT_TRUE(os::WriteFileAtomic(page, "<title>S" + std::to_string(i) + "</title>"));
    view.Navigate2(page);
  }
  EXPECT_EQ(view.History().size(), CStartView::kHistorySize);
  view.SendMessage(ui::WM_COMMAND, 417);
  EXPECT_EQ(tabs.shown, (std::vector<std::string>{"CMainView"}));
  view.SendMessage(ui::WM_COMMAND, 412);
  // The last page opened was S11, so one step back shows S10.
  EXPECT_EQ(view.GetLocationName(), "S10");
  // The data folder is a global setting and points into the temporary folder of this test.
  gw::SetDataFolder("");
}

// Keeps the non-client left button messages, whose numbers run in sequence from down to double
// click, and still passes each message on to the base class.
class FrameRecorder : public ui::CWnd {
 public:
  std::vector<std::pair<ui::UINT, ui::WPARAM>> messages;
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message >= ui::WM_NCLBUTTONDOWN && message <= ui::WM_NCLBUTTONDBLCLK)
      messages.emplace_back(message, wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The free part of the tool bar acts like a title bar: left button messages there are passed to
// the parent frame as caption messages. The buttons and the area below the bar are excluded. The
// point 599,29 is the last one inside, as right and bottom edges don't count.
TEST(PrintPreview, EmptyToolBarPartDragsTheFrame) {
  FrameRecorder frame;
  ASSERT_TRUE(frame.CreateEx(0, "Frame", "", ui::WS_OVERLAPPED, RECT{0, 0, 600, 400}, nullptr, 0));
  CmvkPrintPreview preview;
  ASSERT_TRUE(preview.Create("Preview", "", ui::WS_CHILD | ui::WS_VISIBLE, RECT{0, 0, 600, 400}, &frame, 4));
  preview.SetToolBar(RECT{0, 0, 600, 30}, {RECT{4, 4, 60, 26}, RECT{64, 4, 120, 26}});
  struct Case {
    POINT at;
    ui::LRESULT hit;
  } cases[] = {{{300, 10}, ui::HTCAPTION},
               {{10, 10}, ui::HTNOWHERE},
               {{100, 20}, ui::HTNOWHERE},
               {{300, 100}, ui::HTNOWHERE},
               {{599, 29}, ui::HTCAPTION}};
  for (const auto& c : cases) EXPECT_EQ(preview.HitTest(c.at), c.hit) << c.at.x << "," << c.at.y;
  for (ui::UINT message : {ui::WM_LBUTTONDOWN, ui::WM_LBUTTONUP, ui::WM_LBUTTONDBLCLK, ui::WM_RBUTTONDOWN}) {
    ui::MSG msg{preview.m_hWnd, message, 0, 0, 0, POINT{300, 10}};
    // The result stays false even when the frame has been told, so the message is still dispatched
    // in the normal way.
    EXPECT_FALSE(preview.PreTranslateMessage(&msg));
    ui::MSG below{preview.m_hWnd, message, 0, 0, 0, POINT{300, 100}};
    preview.PreTranslateMessage(&below);
  }
  EXPECT_EQ(frame.messages,
            (std::vector<std::pair<ui::UINT, ui::WPARAM>>{{ui::WM_NCLBUTTONDOWN, ui::HTCAPTION},
                                                          {ui::WM_NCLBUTTONUP, ui::HTCAPTION},
                                                          {ui::WM_NCLBUTTONDBLCLK, ui::HTCAPTION}}));
}

// The dialog starts with 2000 ms and loses 200 per tick, so the tenth tick reaches 0 with the
// window still open and the eleventh closes it. The bar gains 2 per tick and stands at 20 by then.
TEST_F(PaneTest, WaitDialogShowsThePageAndEndsAtTheEleventhTick) {
  initLanguage(0, "de");
  // In place before the dialog is created, so that its timer runs on this clock.
  os::FixedClock clock(0, 1000);
  CDruckenWaitDlg dialog;
  ASSERT_TRUE(dialog.Create(&frame));
  dialog.SetPage(3);
  EXPECT_EQ(dialog.GetDlgItemText(CDruckenWaitDlg::kTextId), "Seite 3...");
  ui::CWnd* bar = dialog.GetDlgItem(CDruckenWaitDlg::kProgressId);
  ASSERT_NE(bar, nullptr);
  for (int tick = 1; tick <= 10; ++tick) {
    // Moving the clock makes the timer due, but the tick is handled when the messages are pumped,
    // so both steps are needed for each one.
    clock.Advance(200);
    ui::PumpMessages();
    ASSERT_TRUE(ui::IsWindow(dialog.m_hWnd)) << tick;
    EXPECT_EQ(dialog.GetRemaining(), 2000 - 200 * tick);
    EXPECT_EQ(bar->SendMessage(ui::PBM_GETPOS), 2 * tick);
  }
  clock.Advance(200);
  ui::PumpMessages();
  EXPECT_FALSE(ui::IsWindow(dialog.m_hWnd));
}

// One tick adds 2 to 98; 100 is above 99, so the bar starts again at 0.
TEST_F(PaneTest, WaitDialogProgressWrapsAboveNinetyNine) {
  initLanguage(0, "de");
  os::FixedClock clock(0, 1000);
  CDruckenWaitDlg dialog;
  ASSERT_TRUE(dialog.Create(&frame));
  dialog.SetProgress(98);
  clock.Advance(200);
  ui::PumpMessages();
  EXPECT_EQ(dialog.GetDlgItem(CDruckenWaitDlg::kProgressId)->SendMessage(ui::PBM_GETPOS), 0);
}

}  // namespace
}  // namespace dirur::test
