/*
 * Checks the way from alias files to help topics, from a screen point to a help id and its topic,
 * and from a resting or moving mouse to the hint window. Alias files are written to a temporary
 * folder and registered in a map that the whole process shares, so each test that looks up topics
 * registers its own set first. The window tests build small window trees whose help ids match
 * entries in that map. The hint tests replace the clock, so time passes only when a test advances
 * it, and feed mouse messages either through the message pump or directly to Relay.
 */
#include "Fixture.h"
#include "HelpMap.h"
#include "gfx/Image.h"
#include "groundwork/Services.h"
#include "groundwork/ViewDocument.h"
#include "os/Clock.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Dialog.h"
#include "ui/Host.h"
#include "ui/Paint.h"
#include "ui/ResourcePictures.h"
#include "ui/WindowQuery.h"

#include <cstring>

#include <fstream>

namespace dirur::test {
namespace {

// Binary mode writes the bytes as given, which matters for the explicit "\r\n" line ends and for
// the contents with embedded zero bytes.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

TEST(HelpMapTest, LinesOfAHelpFile) {
  TempDir dir;
  WriteFile(dir.File("Basis.ali"),
            "4259840;Tab;html/Page.htm\r\n"
            "65536;A;./html\\Sub.htm\r\n"
            "131072;B;HTML/Upper.htm\r\n"
            "196608;C;./Plain.htm\r\n"
            "0;Zero;zero.htm\r\n"
            "abc;X;bad.htm\r\n"
            "12\r\n"
            "13;only-two\r\n"
            "99999999999;Huge;huge.htm\r\n"
            "-5;Neg;neg.htm\r\n"
            "\r\n");
  registerHelpAliases({dir.File("Basis.ali")});
  // The topic is built from the alias file's base name, the page and the middle field as anchor:
  // "65536;A;./html\Sub.htm" in Basis.ali gives "Basis.chm::/html/Sub.htm#A". A leading "./", a
  // backslash and a capitalised "HTML" folder are all normalised. Id 65543 is 0x00010007, so
  // without an entry of its own it falls back to 0x00010000.
  struct Case {
    uint32_t id;
    const char* topic;
  } cases[] = {
      {4259840, "Basis.chm::/html/Page.htm#Tab"},
      {65536, "Basis.chm::/html/Sub.htm#A"},
      {131072, "Basis.chm::/html/Upper.htm#B"},
      {196608, "Basis.chm::/html/Plain.htm#C"},
      {65536 + 7, "Basis.chm::/html/Sub.htm#A"},  // low word without entry: the high word's topic
      {0, ""},
      {13, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FindHelpTopic(c.id), c.topic) << c.id;
  // Four of the eleven lines count. Dropped are id 0, the text id, the lines with fewer than three
  // fields, the id too large for 32 bits, the negative id and the blank line.
  EXPECT_EQ(GetHelpMap().size(), 4u);
  // Start.htm occurs in none of the lines; the default is formed from the name of the registered
  // file.
  EXPECT_EQ(defaultHelpTopic(), "Basis.chm::/html/Start.htm");
}

TEST(HelpMapTest, FirstFileWinsAndDeveloperModeNamesBoth) {
  TempDir dir;
  WriteFile(dir.File("Erst.ali"), "65536;Eins;html/a.htm\r\n");
  WriteFile(dir.File("Zweit.ali"), "65536;Zwei;html/b.htm\r\n131072;Z;html/c.htm\r\n");
  std::vector<std::string> files = readHelpAliases(dir.File(""));
  // Which entry wins depends on the order of the files, and a directory listing need not be
  // sorted. Sorting puts Erst before Zweit, as the expectations require.
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 2u);
  for (bool developer : {false, true}) {
    // Set before registering, because the duplicate is reported while the files are being read.
    // The lookups give the same topics in both modes; only the message differs.
    gw::GetSharedState().developerMode = developer;
    os::RecordingMessageBoxHost boxes;
    registerHelpAliases(files);
    EXPECT_EQ(FindHelpTopic(65536), "Erst.chm::/html/a.htm#Eins");
    EXPECT_EQ(FindHelpTopic(131072), "Zweit.chm::/html/c.htm#Z");
    if (developer) {
      ASSERT_EQ(boxes.boxes.size(), 1u);
      EXPECT_EQ(boxes.boxes[0].text,
                "Für Hilfe-ID <0x00010000> ist sowohl 'Erst.chm::/html/a.htm#Eins' als auch "
                "'Zweit.chm::/html/b.htm#Zwei' definiert");
    } else {
      EXPECT_TRUE(boxes.boxes.empty());
    }
  }
  // The flag lives in shared state and would otherwise make later tests report duplicates.
  gw::GetSharedState().developerMode = false;
}

TEST(HelpMapTest, DamagedAndForeignFilesAreSkipped) {
  TempDir dir;
  static const char binary[] = "\0\xff\xfe;;;\x01\x02\n\xff;\xff;\xff";
  // The explicit length keeps the embedded zero byte, at which a plain C string would end, and
  // subtracting one drops the literal's own terminator.
  WriteFile(dir.File("Bin.ali"), std::string(binary, sizeof binary - 1));
  // UTF-16 with its byte-order mark: "65536;W;w".
  static const char wide[] =
      "\xff\xfe"
      "6\0"
      "5\0"
      "5\0"
      "3\0"
      "6\0"
      ";\0"
      "W\0"
      ";\0"
      "w\0";
  // The pieces of the literal above must stay separate: joined, "\xfe" followed by "6" would be
  // read as one longer hex escape and "\0" followed by "5" as an octal one.
  WriteFile(dir.File("Wide.ali"), std::string(wide, sizeof wide - 1));
  WriteFile(dir.File("Good.ali"), "262144;G;html/g.htm\n");
  // The usable file stands last, behind two unreadable ones and one that does not exist, so its
  // topic shows that reading went on after each of them.
  registerHelpAliases(
      {dir.File("Bin.ali"), dir.File("Wide.ali"), dir.File("Missing.ali"), dir.File("Good.ali")});
  EXPECT_EQ(FindHelpTopic(262144), "Good.chm::/html/g.htm#G");
  for (const auto& [id, topic] : GetHelpMap()) EXPECT_NE(id, 0u) << topic;
}

// A window that names help ids itself.
class Answering : public ui::CWnd {
 public:
  // The help id to report; 0 means that this window has none, and the search goes on to its
  // parent.
  uint32_t answer = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == GetContextHelpIdMessage()) {
      // wParam carries the x coordinate; keeping it lets the test check whose coordinate system is
      // used.
      lastX = static_cast<int>(wParam);
      return answer;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int lastX = -1;
};

// Sets up a frame without a help id and a view with one. The ids in the file are decimal forms of
// those set on the windows: 4259840 is 0x00410000, 4325376 is 0x00420000, 4390912 is 0x00430000
// and 4456448 is 0x00440000.
class HelpPointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TempDir dir;
    WriteFile(dir.File("Basis.ali"),
              "4259840;View;html/View.htm\r\n"
              "4325376;Panel;html/Panel.htm\r\n"
              "4390912;Own;html/Own.htm\r\n"
              "4456448;Browser;html/Browser.htm\r\n");
    registerHelpAliases({dir.File("Basis.ali")});
    frame = ui::CreateWindowEx(0, "Frame", "", ui::WS_POPUP | ui::WS_VISIBLE, 0, 0, 800, 600, nullptr, 0);
    // Smaller than the frame, so a point such as (700, 500) hits the frame alone.
    view = ui::CreateWindowEx(0, "View", "", ui::WS_CHILD | ui::WS_VISIBLE, 0, 0, 600, 400, frame, 0xE900);
    ui::SetWindowContextHelpId(view, 0x00410000);
  }
  // Destroying the frame takes the view and remaining child windows with it, so tests need not
  // remove them.
  void TearDown() override { ui::DestroyWindow(frame); }
  // The rectangle holds edges relative to the parent and is turned into the position and size that
  // CreateWindowEx expects.
  HWND Child(HWND parent, const char* cls, RECT r, int id = 1) {
    return ui::CreateWindowEx(0, cls, "", ui::WS_CHILD | ui::WS_VISIBLE, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, parent, id);
  }
  HWND frame = nullptr;
  HWND view = nullptr;
};

TEST_F(HelpPointTest, ControlWithoutIdGivesItsViewsTopic) {
  // The edit has no help id, so the id of the view around it has to answer.
  Child(view, "Edit", {10, 10, 100, 30});
  EXPECT_EQ(getHelpTopicAt({20, 20}, false), "Basis.chm::/html/View.htm#View");
  EXPECT_EQ(getHelpTopicAt({700, 500}, false), "");  // only the frame, without an id
}

TEST_F(HelpPointTest, SmallestCompetingWindowWins) {
  HWND panel = Child(view, "Panel", {0, 0, 300, 200});
  ui::SetWindowContextHelpId(panel, 0x00420000);
  HWND edit = Child(panel, "Edit", {10, 10, 100, 30});
  ui::SetWindowContextHelpId(edit, 0x00420003);  // low word without entry: the panel's high word
  // The edit (90 x 20) beats the panel (300 x 200) and the view (600 x 400), all of which contain
  // the point. The raw id is returned as set; only the topic lookup falls back from 0x00420003 to
  // 0x00420000.
  EXPECT_EQ(GetHelpIdAtPoint({20, 20}), 0x00420003u);
  EXPECT_EQ(getHelpTopicAt({20, 20}, false), "Basis.chm::/html/Panel.htm#Panel");
  // This point lies in the panel but outside the edit; the next one lies in the view alone.
  EXPECT_EQ(getHelpTopicAt({200, 150}, true), "Basis.chm::/html/Panel.htm#Panel");
  EXPECT_EQ(getHelpTopicAt({400, 300}, false), "Basis.chm::/html/View.htm#View");
}

TEST_F(HelpPointTest, SkippedWindows) {
  struct Case {
    const char* name;
    const char* cls;
    bool disable;
    int id;
  } cases[] = {
      {"browser", "Shell Embedding", false, 1},
      {"ie", "Internet Explorer_Server", false, 1},
      {"disabled", "Panel", true, 1},
      {"id -1", "Panel", false, -1},
  };
  for (const Case& c : cases) {
    HWND w = Child(view, c.cls, {0, 0, 50, 50}, c.id);
    // This id has a topic of its own in the file, so getting the view's topic shows that the
    // window was passed over, not that its id was unknown.
    ui::SetWindowContextHelpId(w, 0x00440000);
    if (c.disable) ui::EnableWindow(w, FALSE);
    EXPECT_EQ(getHelpTopicAt({10, 10}, false), "Basis.chm::/html/View.htm#View") << c.name;
    // Removed in each round so that it cannot cover the next window at the same place.
    ui::DestroyWindow(w);
  }
}

TEST_F(HelpPointTest, WindowAnswersTheRegisteredMessage) {
  Answering own;
  ASSERT_TRUE(own.CreateEx(0, "Own", "", ui::WS_CHILD | ui::WS_VISIBLE, RECT{100, 100, 200, 200},
                           ui::CWnd::FromHandle(view), 5));
  own.answer = 0x00430000;
  EXPECT_EQ(getHelpTopicAt({130, 150}, false), "Basis.chm::/html/Own.htm#Own");
  // The window is asked with a point relative to itself: it starts at x = 100, so 130 becomes 30.
  EXPECT_EQ(own.lastX, 30);
  own.answer = 0;
  EXPECT_EQ(getHelpTopicAt({130, 150}, false), "Basis.chm::/html/View.htm#View");
}

// A window that vanishes while the walk asks it.
class Vanishing : public ui::CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == GetContextHelpIdMessage()) {
      // Destroys the window inside its own answer, so the handle the walk is holding is no longer
      // valid when the call returns.
      DestroyWindow();
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(HelpPointTest, WindowThatVanishesDuringTheWalkIsSkipped) {
  // The C++ object outlives its window, which allows the check at the end that the window has
  // really gone.
  auto gone = std::make_unique<Vanishing>();
  ASSERT_TRUE(gone->CreateEx(0, "Gone", "", ui::WS_CHILD | ui::WS_VISIBLE, RECT{0, 0, 50, 50},
                             ui::CWnd::FromHandle(view), 6));
  // Adds a deeper window at the same point, which disappears together with its parent during the
  // walk.
  Child(gone->GetSafeHwnd(), "Edit", {0, 0, 20, 20});
  EXPECT_EQ(getHelpTopicAt({10, 10}, false), "Basis.chm::/html/View.htm#View");
  EXPECT_FALSE(ui::IsWindow(gone->GetSafeHwnd()));
}

// ---- hint window

class HintTarget : public ui::CWnd {
 public:
  std::string hint;
  int asked = 0;
  WPARAM lastId = 0;
  // Plays a window that can supply hints. An empty hint returns 0, which sends the query on to the
  // next ancestor; otherwise the record is filled and 1 ends the search. The query is counted
  // either way.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_QUERYHINT) {
      ++asked;
      lastId = wParam;
      if (hint.empty()) return 0;
      auto* record = reinterpret_cast<CHintRecord*>(lParam);
      record->text = hint;
      record->imageList = images;
      record->image = image;
      return 1;
    }
    // The text behind lParam is copied into the list, so the checks do not depend on the sender's
    // buffer.
    if (message == WM_SHOWHELPTOPIC) topics.push_back(reinterpret_cast<const char*>(lParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::string> topics;
  const ui::CImageList* images = nullptr;
  int image = -1;
};

class HintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Help topics are sent to the application's main window, so the frame has to be registered as
    // such for the topic test.
    app.m_pMainWnd = &frame;
    ASSERT_TRUE(
        frame.CreateEx(0, "Frame", "", ui::WS_POPUP | ui::WS_VISIBLE, RECT{0, 0, 800, 600}, nullptr, 0));
    ASSERT_TRUE(
        dialog.CreateEx(0, "#32770", "", ui::WS_CHILD | ui::WS_VISIBLE, RECT{0, 0, 400, 300}, &frame, 7));
    ui::SetForegroundWindow(frame);
    ASSERT_TRUE(hint.Create(&frame));
  }
  void TearDown() override {
    // The hint goes before the frame it was created on, and the application's pointer is cleared
    // because the frame does not outlive the test.
    hint.DestroyWindow();
    frame.DestroyWindow();
    app.m_pMainWnd = nullptr;
  }
  HWND Edit(const char* text, RECT r, HWND parent = nullptr) {
    return ui::CreateWindowEx(0, "Edit", text, ui::WS_CHILD | ui::WS_VISIBLE, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, parent ? parent : dialog.GetSafeHwnd(), 42);
  }
  // Rests the mouse at a point for a number of 100 ms ticks.
  void Rest(POINT at, int ticks) {
    ui::SetCursorPos(at.x, at.y);
    // Runs ticks + 1 times, so 7 lets 800 ms pass and 5 only 600 ms. The clock moves before each
    // pump, so timers that have come due fire in that round.
    for (int i = 0; i <= ticks; ++i) {
      clock.Advance(100);
      ui::PumpMessages();
    }
  }
  // Builds a mouse move with the position in msg.pt. It is handed straight to Relay, so the real
  // cursor stays where it is.
  ui::MSG Move(HWND hwnd, POINT at) {
    ui::MSG msg;
    msg.hwnd = hwnd;
    msg.message = ui::WM_MOUSEMOVE;
    msg.pt = at;
    return msg;
  }
  // Declared first, so it is in place before the application and windows are constructed and
  // outlives them.
  os::FixedClock clock{0, 100000};
  ui::CWinApp app{"Dirur"};
  HintTarget frame;
  HintTarget dialog;
  CHintWnd hint;
};

TEST_F(HintTest, RestingOverAnExpressionShowsItsValue) {
  // A value appears only if the rest is long enough and the text is an expression whose result
  // differs from it: "2*3" gives 6 after 7 ticks but nothing after 5, while "6" would merely
  // repeat itself. Plain words and incomplete expressions show nothing.
  struct Case {
    const char* text;
    int ticks;
    const char* shown;
  } cases[] = {
      {"2*3", 7, "6"}, {"6", 7, ""}, {"2*3", 5, ""}, {"Länge", 7, ""}, {"(1+", 7, ""}, {"1/4", 7, "0.25"},
  };
  int x = 10;
  for (const Case& c : cases) {
    HWND edit = Edit(c.text, {x, 10, x + 60, 30});
    Rest({x + 5, 15}, c.ticks);
    // GetText may still hold an earlier value while the window is hidden, so a hidden hint counts
    // as empty.
    EXPECT_EQ(hint.IsShown() ? hint.GetText() : std::string(), c.shown) << c.text << " " << c.ticks;
    ui::DestroyWindow(edit);
    x += 70;
    // Moves the mouse off the controls so that the next row starts a new rest; each edit also
    // stands 70 pixels further right.
    Rest({x + 500, 500}, 1);  // away
  }
}

TEST_F(HintTest, RestingSendsTheHelpTopicToTheMainFrame) {
  TempDir dir;
  WriteFile(dir.File("Basis.ali"), "458752;Dlg;html/Dlg.htm\n");
  registerHelpAliases({dir.File("Basis.ali")});
  // 0x00070000 is 458752, the id in the file. The mouse then rests on the dialog itself, and the
  // size check below shows that one rest sends the topic once, not at every tick.
  ui::SetWindowContextHelpId(dialog.GetSafeHwnd(), 0x00070000);
  Rest({300, 200}, 7);
  ASSERT_EQ(frame.topics.size(), 1u);
  EXPECT_EQ(frame.topics[0], "Basis.chm::/html/Dlg.htm#Dlg");
}

TEST_F(HintTest, QueryClimbsTheAncestorsUntilOneAnswers) {
  HWND edit = Edit("x", {10, 10, 60, 30});
  // Queries are made only under a window with tool tips enabled; the next test shows the silent
  // case.
  ui::EnableToolTips(dialog.GetSafeHwnd());
  // The dialog stays silent; the frame above it answers.
  frame.hint = "Vom Rahmen";
  hint.Relay(Move(edit, {20, 20}));
  EXPECT_EQ(dialog.asked, 1);
  // The query carries the control id of the window under the mouse, here the edit's 42, and not
  // that of the window being asked.
  EXPECT_EQ(dialog.lastId, 42u);
  EXPECT_EQ(frame.asked, 1);
  EXPECT_TRUE(hint.IsShown());
  EXPECT_EQ(hint.GetText(), "Vom Rahmen");

  // Within 300 ms of the show nothing is asked; afterwards the nearer window answers.
  dialog.hint = "Vom Dialog";
  clock.Advance(299);
  hint.Relay(Move(edit, {21, 20}));
  EXPECT_EQ(dialog.asked, 1);
  clock.Advance(1);
  // Repeats the position that was refused 1 ms earlier. It is asked now because exactly 300 ms
  // have passed and the refused move was not remembered as the last position.
  hint.Relay(Move(edit, {21, 20}));
  EXPECT_EQ(dialog.asked, 2);
  EXPECT_EQ(hint.GetText(), "Vom Dialog");

  // The same position again does nothing; nobody answering empties the hint.
  clock.Advance(1000);
  dialog.hint.clear();
  frame.hint.clear();
  hint.Relay(Move(edit, {21, 20}));
  EXPECT_EQ(dialog.asked, 2);
  hint.Relay(Move(edit, {22, 20}));
  EXPECT_EQ(hint.GetText(), "");
  ui::EnableToolTips(dialog.GetSafeHwnd(), FALSE);
}

TEST_F(HintTest, WithoutAToolTipWindowOrWithAButtonHeldNothingIsAsked) {
  HWND edit = Edit("x", {10, 10, 60, 30});
  dialog.hint = "nie";
  // The dialog would answer, but no window above the edit has tool tips enabled yet.
  hint.Relay(Move(edit, {20, 20}));
  EXPECT_EQ(dialog.asked, 0);
  ui::EnableToolTips(dialog.GetSafeHwnd());
  ui::SetKeyState(ui::VK_LBUTTON, true);
  // Uses a new position, so the held button is the only reason for the silence.
  hint.Relay(Move(edit, {25, 20}));
  // The key state is shared and must be released, or later moves would count as dragging.
  ui::SetKeyState(ui::VK_LBUTTON, false);
  EXPECT_EQ(dialog.asked, 0);
  ui::MSG click = Move(edit, {26, 20});
  // Tool tips are on and the button is up again, so only the kind of message keeps the query away.
  click.message = ui::WM_LBUTTONDOWN;
  hint.Relay(click);
  EXPECT_EQ(dialog.asked, 0);
  ui::EnableToolTips(dialog.GetSafeHwnd(), FALSE);
}

TEST_F(HintTest, AWindowInAModalLoopIsAskedWithoutToolTips) {
  // A bare dialog template, run modally over the frame.
  std::vector<uint8_t> bytes(24, 0);
  uint32_t style = ui::WS_POPUP | ui::WS_CAPTION;
  std::memcpy(bytes.data(), &style, 4);
  // In the DLGTEMPLATE layout the width starts at byte 14 and the height at byte 16. The remaining
  // zeros mean no controls, no menu, the default class and an empty title.
  bytes[14] = 100;
  bytes[16] = 50;
  class Modal : public ui::CDialog {
   public:
    int asked = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message != WM_QUERYHINT) return CDialog::WindowProc(message, wParam, lParam);
      ++asked;
      reinterpret_cast<CHintRecord*>(lParam)->text = "Im Dialog";
      return 1;
    }
  } modal;
  ASSERT_TRUE(modal.InitModalIndirect(bytes, &frame));
  ui::ScriptedHost host;
  HWND edit = nullptr;
  // Runs while DoModal is looping, the state the test needs: no tool tips are enabled, yet the
  // query reaches the dialog. The cancel at the end lets DoModal return.
  host.Then([&](HWND h) {
    edit = ui::CreateWindowEx(0, "Edit", "", ui::WS_CHILD | ui::WS_VISIBLE, 0, 0, 20, 20, h, 5);
    hint.Relay(Move(edit, {3, 3}));
    ui::SendMessage(h, ui::WM_COMMAND, ui::IDCANCEL, 0);
  });
  modal.DoModal();
  EXPECT_EQ(modal.asked, 1);
  EXPECT_EQ(hint.GetText(), "Im Dialog");
  // The dialog answered first, so the query did not climb to its owner.
  EXPECT_EQ(frame.asked, 0);
}

TEST_F(HintTest, TheHintDrawsItsIcon) {
  // A 16 x 16 red image whose corner is magenta, the key colour.
  gfx::BITMAPINFOHEADER h;
  h.biWidth = 16;
  h.biHeight = 16;
  h.biBitCount = 24;
  std::vector<uint8_t> dib(sizeof h);
  std::memcpy(dib.data(), &h, sizeof h);
  for (int row = 0; row < 16; ++row)
    for (int x = 0; x < 16; ++x) {
      // With a positive height the rows of a DIB run from bottom to top, so row 15 is the top one
      // and this is the top left pixel. Bytes are in blue, green, red order, and a row of 16 x 3 =
      // 48 bytes needs no padding.
      bool corner = row == 15 && x == 0;
      dib.insert(dib.end(), {static_cast<uint8_t>(corner ? 255 : 0), 0, 255});
    }
  gfx::Bitmap strip;
  ASSERT_TRUE(ui::DibBytesToBitmap(dib, strip, ui::RGB(255, 0, 255)));
  ui::CImageList images(16, 16);
  images.Add(std::move(strip));

  HWND edit = Edit("x", {10, 10, 60, 30});
  ui::EnableToolTips(dialog.GetSafeHwnd());
  for (bool withImage : {false, true}) {
    dialog.hint = withImage ? "Mit Bild" : "Ohne Bild";
    dialog.images = withImage ? &images : nullptr;
    dialog.image = withImage ? 0 : -1;
    // Goes well past the 300 ms during which a new query is ignored. The y coordinate below
    // differs between the rounds for a similar reason: an unchanged position is not asked again.
    clock.Advance(1000);
    hint.Relay(Move(edit, {20, withImage ? 21 : 20}));
    ASSERT_TRUE(hint.IsShown());
    EXPECT_EQ(hint.GetIconSize().cx, withImage ? 20 : 0);
    RECT r;
    hint.GetClientRect(&r);
    auto image = gfx::DC::CreateImage(r.right, r.bottom);
    // Paints into a memory image, so that pixels can be read without a screen.
    ui::PaintWindow(hint.GetSafeHwnd(), *image);
    // The icon sits centred in its 20 x 20 room at (4, 3); its corner lets the tip colour through.
    EXPECT_EQ(image->GetPixel(4 + 2 + 5, 3 + 2 + 5) == ui::RGB(255, 0, 0), withImage)
        << std::hex << image->GetPixel(4 + 2 + 5, 3 + 2 + 5) << " " << r.right << "x" << r.bottom;
    // The 16 pixel icon has a margin of (20 - 16) / 2 = 2 in its room, so its corner lies at (6,
    // 5). The check above reads (11, 10), well inside the red area.
    EXPECT_NE(image->GetPixel(4 + 2, 3 + 2), ui::RGB(255, 0, 255));
  }
  // An index without a list takes the library's standard images.
  dialog.hint = "Standard";
  dialog.images = nullptr;
  dialog.image = 3;
  clock.Advance(1000);
  hint.Relay(Move(edit, {22, 22}));
  EXPECT_EQ(hint.GetImageList(), &gw::GetStandardImageList());
  ui::EnableToolTips(dialog.GetSafeHwnd(), FALSE);
  ui::DestroyWindow(edit);
}

// A grid cell editor counts as its grid.
class CZellEdit : public ui::CWnd {};

TEST_F(HintTest, CellEditorCountsAsItsGrid) {
  HWND grid =
      ui::CreateWindowEx(0, "Grid", "", ui::WS_CHILD | ui::WS_VISIBLE, 100, 100, 200, 100, dialog, 77);
  CZellEdit cell;
  ASSERT_TRUE(cell.CreateEx(0, "Edit", "", ui::WS_CHILD | ui::WS_VISIBLE, RECT{0, 0, 50, 20},
                            ui::CWnd::FromHandle(grid), 1001));
  ui::EnableToolTips(dialog.GetSafeHwnd());
  dialog.hint = "Zelle";
  hint.Relay(Move(cell.GetSafeHwnd(), {110, 110}));
  // The grid's id 77 is reported, although the mouse was over the editor with id 1001.
  EXPECT_EQ(dialog.lastId, 77u);
  ui::EnableToolTips(dialog.GetSafeHwnd(), FALSE);

  // The value tooltip goes on the grid.
  cell.SetWindowText("3+4");
  // The editor covers x from 100 to 150 and y from 100 to 120 on the screen, so the mouse rests on
  // the editor and not on the bare grid.
  Rest({110, 110}, 7);
  ASSERT_TRUE(hint.IsShown());
  EXPECT_EQ(hint.GetText(), "7");
  ASSERT_FALSE(hint.ToolTip().Tools().empty());
  // The text comes from the editor, but the tool is registered for the grid's window.
  EXPECT_EQ(hint.ToolTip().Tools().back().hwnd, grid);
}

}  // namespace
}  // namespace dirur::test
