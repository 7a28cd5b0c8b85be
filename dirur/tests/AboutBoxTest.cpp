/*
 * Checks the about box from the inside out: first the helpers that choose a text colour, read a
 * picture's description and split text, then the text of the program information, then the dialog
 * itself. The information is built from a scrambled revision file and dated files in a temporary
 * folder, so its warnings follow from dates the tests set. The dialog runs modally under a
 * scripted host whose steps look at the open box and then close it, since DoModal does not return
 * before that. The last test goes through the main frame's command instead of making the box
 * itself. Texts are compared in German, so each fixture selects that language first.
 */
#include "AboutBox.h"
#include "AppFixture.h"
#include "DataTree.h"
#include "MainFrame.h"
#include "PictureText.h"
#include "gfx/DC.h"
#include "os/Clock.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>

namespace dirur::test {
namespace {

// The lightness is the mean of the largest and smallest channel over 255, so (40, 250, 200) gives
// (250 + 40) / 510, about 0.57, and the middle channel does not count. Black text starts above
// 0.65: 330 / 510 is 0.647 and still gets white, 332 / 510 is 0.651 and gets black.
TEST(PictureText, TextIsWhiteOnDarkAndBlackOnLightPictures) {
  const struct {
    ui::COLORREF background;
    double lightness;
    ui::COLORREF text;
  } cases[] = {
      {ui::RGB(0, 0, 0), 0.0, ui::RGB(255, 255, 255)},
      {ui::RGB(255, 255, 255), 1.0, ui::RGB(0, 0, 0)},
      {ui::RGB(255, 0, 0), 0.5, ui::RGB(255, 255, 255)},  // saturated red is dark enough
      {ui::RGB(165, 165, 165), 330 / 510.0, ui::RGB(255, 255, 255)},
      {ui::RGB(166, 166, 166), 332 / 510.0, ui::RGB(0, 0, 0)},  // just above 0.65
      {ui::RGB(40, 250, 200), 290 / 510.0, ui::RGB(255, 255, 255)},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(GetLightness(c.background), c.lightness);
    EXPECT_EQ(ReadableTextColor(c.background), c.text);
  }
}

// Edges are held within 1 << 20, or 1048576, on both sides of zero, also where the number does not
// fit 32 bits, as with 3000000000. Text that is no number counts as 0, and a blank before the
// number does no harm.
TEST(PictureText, TextAreaEdgesAreReadWithinReachOfThePicture) {
  TempDir dir;
  const std::string picture = dir.File("Bild.bmp");
  constexpr int kFar = 1 << 20;
  const struct {
    const char* leaves;
    ui::RECT area;
  } cases[] = {
      {"left:10\r\ntop:-20\r\nright:300\r\n", {10, -20, 300, 0}},  // a missing edge is 0
      {"left:abc\r\nbottom: 42\r\n", {0, 0, 0, 42}},
      {"left:3000000000\r\nright:99999999999\r\n", {kFar, 0, kFar, 0}},
      {"top:-99999999999\r\nbottom:2147483647\r\n", {0, -kFar, 0, kFar}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.leaves);
    // The description belongs to the picture by name: the full file name with ".inf" added, so
    // Bild.bmp.inf. The picture itself need not exist for it to be read.
    WriteText(picture + ".inf",
              std::string("[S]\r\n[TextAreaRect]\r\n") + c.leaves + "[ENDE_TextAreaRect]\r\n[ENDE_S]\r\n");
    auto description = ReadPictureDescription(picture);
    // Fatal, because the next line reads through the pointer.
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(ReadTextAreaRect(description.get()), c.area);
  }
}

// A separator at the end leaves an empty last piece, so "a\nb\n" gives three. Empty text gives no
// piece at all rather than one empty piece, and an empty separator gives none either.
TEST(PictureText, SplitTextGivesThePiecesBetweenSeparators) {
  using V = std::vector<std::string>;
  const struct {
    const char* text;
    const char* separator;
    V pieces;
  } cases[] = {{"a\nb\n", "\n", {"a", "b", ""}}, {"a--b", "--", {"a", "b"}}, {"", "\n", {}}, {"a", "", {}}};
  for (const auto& c : cases) {
    V pieces;
    SplitText(c.text, c.separator, pieces);
    EXPECT_EQ(pieces, c.pieces) << c.text;
  }
}

// A file with its last write time on a local day and hour.
void MakeFile(const std::string& path, int year, int month, int day, int hour) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteText(path, "x");
  // The minute is fixed at 30, so hour 0 means half an hour into the day and hour 23 half an hour
  // before its end.
  const int64_t when = os::MakeLocalTime(year, month, day, hour, 30, 0);
  struct utimbuf times {};
  times.actime = times.modtime = static_cast<time_t>(when);
  // A fatal assertion needs a function that returns nothing, which is why this helper has no
  // result.
  ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

// The path is made canonical, with links resolved, so that it names the real folder of the running
// test program; parent_path leaves no separator at the end.
std::string ProgramFolder() {
  return std::filesystem::canonical(os::GetModuleFileName(nullptr)).parent_path().string();
}

// Builds a support folder where each file stands for one outcome of the date check, and a revision
// file with two revisions that name these files. Recorded paths use backslashes and start from the
// support folder.
class ProgramInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    initLanguage(0, "de");
    revision = dir.File("Support/Revision.prdx");
    // The first revision asks for 01.01.2020 and the second for 10.03.2026. Against the first date
    // this file would be newer, against the second it is too old, so the result tells which date
    // was used.
    MakeFile(dir.File("Support/Data/Alt.dat"), 2026, 3, 1, 12);
    // Half an hour into the day after the recorded 10.03.2026, which is enough to be too new.
    MakeFile(dir.File("Support/Data/Neu.dat"), 2026, 3, 11, 0);
    // Late on the recorded day itself: it must give no warning, which shows that days are compared
    // and not times.
    MakeFile(dir.File("Support/Data/Heute.dat"), 2026, 3, 10, 23);
    // Four days newer than recorded, yet below User-Standards, so it is reported as a modified
    // standard under the hints and not as a warning.
    MakeFile(dir.File("Support/User-Standards/Vorlage.pro"), 2026, 2, 5, 8);
    // Lies beside the support folder, not in it, and is reached through the "..\" of its entry.
    MakeFile(dir.File("Extern.dat"), 2025, 12, 24, 8);
    // A name holds two parts: the short form of the information shows 2026.1, the detail form
    // 26.1.0.0. Dirur.exe is recorded without a path and must not show up among the missing files,
    // while Cad\X.arx must.
    WriteScrambled(revision,
                   "[Revisionen]\r\n"
                   "[R]\r\nName:2025.2:25.2.0.0\r\nComment:Erste Fassung:Zweiter Absatz\r\n"
                   "File:Data\\Alt.dat:01.01.2020\r\n[ENDE_R]\r\n"
                   "[R]\r\nName:2026.1:26.1.0.0\r\nInternalVersion:x:26100\r\nComment:Neue Fassung\r\n"
                   "Module:Dirur.exe:01.01.2026\r\nModule:Cad\\X.arx:01.01.2026\r\n"
                   "File:Data\\Alt.dat:10.03.2026\r\nFile:Data\\Neu.dat:10.03.2026\r\n"
                   "File:Data\\Heute.dat:10.03.2026\r\nFile:Data\\Fehlt.dat:10.03.2026\r\n"
                   "File:User-Standards\\Vorlage.pro:01.02.2026\r\nFile:..\\Extern.dat:01.01.2026\r\n"
                   "[ENDE_R]\r\n[ENDE_Revisionen]\r\n");
  }
  TempDir dir;
  std::string revision;
};

TEST_F(ProgramInfo, WarnsAboutFilesHintsAtModifiedStandardsAndListsTheProgramsModules) {
  // Text already in the string has to stay: the information is appended.
  std::string text = "keep:";
  BuildProgramInfo(ProgramFolder(), revision, text);
  // The warnings are not in the order of the revision file but sorted by the recorded path, which
  // is why "..\Extern.dat" comes before "Cad\X.arx" although it is printed without its "..\". The
  // dates in brackets are the file's own, then the recorded one.
  const std::string expected =
      "keep:Versionsstand: 2026.1"
      "\n\n### Warnungen: "
      "\n  Zu alt:  Extern.dat (24.12.2025 -> 01.01.2026)"     // the "..\" goes
      "\n  Fehlt: Cad\\X.arx"                                  // a module with a path is a file too
      "\n  Zu alt:  Data\\Alt.dat (01.03.2026 -> 10.03.2026)"  // the later revision's date counts
      "\n  Fehlt: Data\\Fehlt.dat"
      "\n  Zu neu:  Data\\Neu.dat (11.03.2026 -> 10.03.2026)"
      "\n\n### Hinweise: "
      "\n  modifiziert:  User-Standards\\Vorlage.pro";
  // Fatal, because the substr below throws if the text is shorter than the expected part.
  ASSERT_EQ(text.substr(0, expected.size()), expected) << text;
  // Then the modules from the program's folder only, sorted, and the language modules apart.
  const std::string rest = text.substr(expected.size());
  const size_t modules = rest.find("\n\n### Geladene Module:");
  const size_t languages = rest.find("\n\n### Geladene Sprachpakete:");
  // Position 0 means that the module list follows the hints with nothing in between.
  ASSERT_EQ(modules, 0u) << rest;
  ASSERT_NE(languages, std::string::npos) << rest;
  std::vector<std::string> lines;
  // The heading has no line break followed by two blanks, so it comes out whole as the first piece
  // and is dropped; what remains is one piece for each module.
  SplitText(rest.substr(0, languages), "\n  ", lines);
  lines.erase(lines.begin());
  // The order ignores case. The lambda takes its strings by value because it turns them to lower
  // case before comparing.
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(), [](std::string a, std::string b) {
    for (std::string* s : {&a, &b}) std::transform(s->begin(), s->end(), s->begin(), ::tolower);
    return a < b;
  }));
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.starts_with("libmvkui.so ("); }),
            lines.end());
  EXPECT_EQ(rest.find("libc.so"), std::string::npos);
  // Found right behind the heading, so the German language module is the first entry there.
  EXPECT_EQ(rest.substr(languages).find("\n  Dirur.de ("),
            std::string("\n\n### Geladene Sprachpakete:").size());
}

// With both keys down the header changes to the second part of the name and the internal version,
// and the history is added at the end. Revisions keep the order of the file, and a colon in a
// comment starts a new paragraph.
TEST_F(ProgramInfo, ShiftAndCtrlAddTheRevisionHistoryWithItsComments) {
  ui::SetKeyState(ui::VK_SHIFT, true);
  ui::SetKeyState(ui::VK_CONTROL, true);
  std::string text;
  BuildProgramInfo(dir.File("Elsewhere"), revision, text);
  // Released before the checks, so that the key state does not reach later tests.
  ui::SetKeyState(ui::VK_SHIFT, false);
  ui::SetKeyState(ui::VK_CONTROL, false);
  EXPECT_TRUE(text.starts_with("Versionsstand: 26.1.0.0\n26100\n\n### Warnungen: ")) << text;
  EXPECT_EQ(text.find("### Geladene"), std::string::npos);  // nothing loaded from that folder
  EXPECT_TRUE(
      text.ends_with("\n\n### Revisionen:"
                     "\n\n### Revision :2025.2\n\nErste Fassung\n\nZweiter Absatz"
                     "\n\n### Revision :2026.1\n\nNeue Fassung"))
      << text;
}

// Without a revision there is nothing to compare files with, so the headings for warnings and
// hints are left out as well and the module list comes straight after the "-".
TEST_F(ProgramInfo, WithoutRevisionFileOnlyTheModulesFollowTheHeader) {
  std::string text;
  BuildProgramInfo(ProgramFolder(), dir.File("Support/Fehlt.prdx"), text);
  EXPECT_TRUE(text.starts_with("Versionsstand: -\n\n### Geladene Module:\n  ")) << text;
}

// A picture of a colour with marker pixels.
void MakePicture(const std::string& path, int width, int height, std::initializer_list<ui::POINT> markers,
                 ui::COLORREF fill = ui::RGB(20, 40, 90)) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  gfx::Bitmap picture(width, height, fill);
  auto dc = gfx::DC::CreateCompatibleDC();
  dc->SelectObject(&picture);
  for (const ui::POINT& p : markers) dc->SetPixel(p.x, p.y, ui::RGB(254, 0, 254));
  // The bitmap is taken out of the DC before it is saved and before both go out of scope.
  dc->SelectObject(static_cast<gfx::Bitmap*>(nullptr));
  ASSERT_TRUE(picture.SavePng(path));
}

// Runs a box modally and hands it to a look function while its window exists. Checks on controls
// and positions belong in that function, because the windows are gone after Run.
class AboutBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { initLanguage(0, "de"); }
  // Runs the box and looks at it once it shows.
  intptr_t Run(CDynAboutBox& box, const std::function<void(CDynAboutBox&)>& look) {
    ui::ScriptedHost host;
    host.Then([&](ui::HWND) {
      look(box);
      // Stands outside the look function, so the box closes even if a fatal assertion there
      // returns early; otherwise DoModal would wait on.
      box.EndDialog(ui::IDOK);
    });
    return box.DoModal();
  }
  // Gives a control's rectangle in the dialog's client coordinates, the ones the text area is
  // given in, so that the two can be compared directly.
  static ui::RECT At(ui::CWnd& dialog, ui::HWND control) {
    ui::RECT r;
    ui::GetWindowRect(control, r);
    dialog.ScreenToClient(&r);
    return r;
  }
  TempDir dir;
};

// The picture is searched row by row for exactly two markers, the top left and the bottom right
// corner of the area. After a marker the search goes on in the next row and no further left than
// the first marker's column. So (250, 20) hides (30, 160), and (100, 20) is passed over since its
// row already gave (30, 20). A third marker in a row of its own spoils the area, as does a missing
// second one.
TEST_F(AboutBoxTest, ThePictureSizesTheBoxAndTwoMarkersPlaceTheList) {
  const struct {
    std::initializer_list<ui::POINT> markers;
    ui::RECT area;
  } cases[] = {
      {{{30, 20}, {250, 160}}, {30, 20, 250, 160}},
      {{{250, 20}, {30, 160}}, {0, 0, 0, 0}},  // the search goes on from the first marker's column
      {{{30, 20}}, {0, 0, 0, 0}},
      {{{30, 20}, {100, 50}, {250, 160}}, {0, 0, 0, 0}},
      {{{30, 20}, {100, 20}, {250, 160}}, {30, 20, 250, 160}},  // one marker a row
  };
  for (const auto& c : cases) {
    const std::string picture = dir.File("About.png");
    MakePicture(picture, 320, 200, c.markers);
    CDynAboutBox box(nullptr);
    box.SetImageFile(picture);
    box.SetText("Versionsstand: 2026.1\r\n\n### Geladene Module:\n  Toolshelf.so (01.03.2026)",
                CDynAboutBox::kListMode);
    Run(box, [&](CDynAboutBox& b) {
      ui::RECT client;
      b.GetClientRect(&client);
      EXPECT_EQ(client, (ui::RECT{0, 0, 320, 200}));
      EXPECT_EQ(b.TextArea(), c.area);
      ASSERT_NE(b.List(), nullptr);
      // The list exists in each case and takes the area as it is, even the empty one.
      EXPECT_EQ(At(b, b.List()->m_hWnd), c.area);
    });
  }
}

TEST_F(AboutBoxTest, ListShowsTheTextLinesAndTheButtonsSitBottomRight) {
  CDynAboutBox box(nullptr);
  // The line ends are mixed on purpose: "\r\n" counts as one break, the "\n" after it makes the
  // empty line, and the two "\r" at the end add no line.
  box.SetText("Versionsstand: 2026.1\r\n\n### Geladene Module:\n  Toolshelf.so (01.03.2026)\r\r",
              CDynAboutBox::kListMode);
  Run(box, [](CDynAboutBox& b) {
    EXPECT_EQ(b.GetWindowText(), "Programminfo");
    ui::RECT client;
    b.GetClientRect(&client);
    EXPECT_EQ(client, (ui::RECT{0, 0, 500, 300}));  // no picture
    // The margins are 15 at the left, top and right, and the area ends at 250 to leave room for
    // the buttons.
    EXPECT_EQ(b.TextArea(), (ui::RECT{15, 15, 485, 250}));
    std::vector<std::string> lines;
    for (int i = 0; i < b.List()->GetCount(); ++i) lines.push_back(b.List()->GetText(i));
    // A heading shows without its marks, in bold (its item data 1).
    EXPECT_EQ(lines, (std::vector<std::string>{"Versionsstand: 2026.1", "",
                                               "Geladene Module:", "  Toolshelf.so (01.03.2026)"}));
    EXPECT_EQ(b.List()->GetItemData(2), 1u);
    EXPECT_EQ(b.List()->GetItemData(3), 0u);
    // Both buttons are 24 high and end 15 above the bottom edge, at 285. The right one is 90 wide
    // and ends at the margin, 500 - 15 = 485; OK is 60 wide and sits 4 to its left.
    EXPECT_EQ(At(b, b.SystemInfoButton().m_hWnd), (ui::RECT{395, 261, 485, 285}));
    EXPECT_EQ(At(b, b.OkButton().m_hWnd), (ui::RECT{331, 261, 391, 285}));
    EXPECT_EQ(b.OkButton().GetWindowText(), "&OK");
    EXPECT_EQ(b.SystemInfoButton().GetWindowText(), "&Systeminfo");
    EXPECT_TRUE(b.GetStyle() & ui::WS_CAPTION);
  });
}

TEST_F(AboutBoxTest, TheListScrollsToItsLastLineByWheelKeysAndScrollBar) {
  std::string text = "Versionsstand: 2026.1\n\n### Geladene Module:";
  // With the version, the empty line and the heading this makes 33 lines, far more than fit into
  // the 122 pixels between the markers' rows 64 and 186.
  for (int i = 1; i <= 30; ++i) text += "\n  Modul" + std::to_string(i) + ".so (01.03.2026)";
  const std::string picture = dir.File("About.png");
  MakePicture(picture, 360, 240, {{20, 64}, {339, 186}});
  CDynAboutBox box(nullptr);
  box.SetImageFile(picture);
  box.SetText(text, CDynAboutBox::kListMode);
  Run(box, [](CDynAboutBox& b) {
    ui::HWND list = b.List()->m_hWnd;
    const int last = b.List()->GetCount() - 1;
    auto top = [&] { return static_cast<int>(ui::SendMessage(list, ui::LB_GETTOPINDEX, 0, 0)); };
    // True only if the last line is visible in full: its rectangle is in the list's client
    // coordinates and must not reach past the bottom.
    auto lastShown = [&] {
      ui::RECT row{}, client{};
      ui::SendMessage(list, ui::LB_GETITEMRECT, static_cast<ui::WPARAM>(last),
                      reinterpret_cast<ui::LPARAM>(&row));
      ui::GetClientRect(list, client);
      return row.top >= 0 && row.bottom <= client.bottom;
    };
    EXPECT_EQ(top(), 0);
    EXPECT_FALSE(lastShown());
    // The wheel: three lines a notch, down and back up.
    ui::SendMessage(list, ui::WM_MOUSEWHEEL, ui::MAKEWPARAM(0, static_cast<ui::WORD>(-120)), 0);
    EXPECT_EQ(top(), 3);
    ui::SendMessage(list, ui::WM_MOUSEWHEEL, ui::MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(top(), 0);
    // Keys, in the list with the focus: End reaches the last line, Home the first.
    b.GotoDlgCtrl(b.List());
    ui::PressKey(ui::VK_END);
    // Key presses and clicks are queued, so they take effect only once the messages are pumped; a
    // check before that would see the old state.
    ui::PumpMessages();
    EXPECT_TRUE(lastShown());
    EXPECT_EQ(b.List()->GetCurSel(), last);
    ui::PressKey(ui::VK_HOME);
    ui::PumpMessages();
    EXPECT_EQ(top(), 0);
    // The scroll bar at the right edge: its lower arrow steps a line, the track below the thumb a page.
    ui::RECT client{};
    ui::GetClientRect(list, client);
    ui::ClickAt(list, ui::POINT{client.right - 4, client.bottom - 4});
    ui::PumpMessages();
    EXPECT_EQ(top(), 1);
    // The limit of 20 clicks lets a list that does not scroll end in a failed check instead of an
    // endless loop. The click lies 30 above the bottom edge, clear of the arrow.
    for (int i = 0; i < 20 && !lastShown(); ++i) {
      ui::ClickAt(list, ui::POINT{client.right - 4, client.bottom - 30});
      ui::PumpMessages();
    }
    EXPECT_TRUE(lastShown());
    // A click on a line beside the bar selects the line shown there.
    ui::ClickAt(list, ui::POINT{10, 2});
    ui::PumpMessages();
    // The selection is an index into all lines, not a row on the screen, so after scrolling a
    // click on the topmost row must give the top index and not 0.
    EXPECT_EQ(b.List()->GetCurSel(), top());
  });
}

TEST_F(AboutBoxTest, TheProductAndCopyrightLinesStandAboveTheList) {
  const std::string picture = dir.File("About.png");
  // The fill has a lightness of (90 + 20) / 510, about 0.22, so the text comes out white and can
  // be counted by that colour.
  MakePicture(picture, 360, 240, {{20, 64}, {339, 186}}, ui::RGB(20, 40, 90));
  CDynAboutBox box(nullptr);
  box.SetImageFile(picture);
  box.SetText("Versionsstand: 2026.1", CDynAboutBox::kListMode);
  box.SetProductLines({"Marvek Werkraum 8.0", "© Marvek GmbH"});
  Run(box, [](CDynAboutBox& b) {
    auto image = gfx::DC::CreateImage(360, 240, ui::RGB(0, 0, 0));
    ui::CDC dc(image.get());
    // Painted straight into a memory image, so the pixels do not depend on a screen.
    b.OnPaint(&dc);
    // White text on the dark picture, in the band above the list only.
    int above = 0, left = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 360; ++x)
        if (image->GetPixel(x, y) == ui::RGB(255, 255, 255)) (x >= 20 ? above : left)++;
    // A loose lower limit: it proves that text was drawn without tying the test to the exact
    // shapes of a font.
    EXPECT_GT(above, 100);
    EXPECT_EQ(left, 0);
  });
}

TEST_F(AboutBoxTest, TheDescriptionHidesTheCaptionAndGivesTheTextArea) {
  const std::string picture = dir.File("About.png");
  // Taken alone, the markers would give the area (1, 1, 299, 179), so a wrong source would show at
  // once in the result.
  MakePicture(picture, 300, 180, {{1, 1}, {299, 179}});  // markers lose against the description
  WriteText(picture + ".inf",
            "[About]\r\nShowCaption:0\r\n[TextAreaRect]\r\nleft:10\r\ntop:12\r\nright:200\r\n[ENDE_"
            "TextAreaRect]\r\n"
            "[ENDE_About]\r\n");
  CDynAboutBox box(nullptr);
  box.SetImageFile(picture);
  box.SetText("Zeile", 0);  // not the list: the text is drawn on the picture
  Run(box, [](CDynAboutBox& b) {
    EXPECT_FALSE(b.GetStyle() & ui::WS_CAPTION);
    EXPECT_EQ(b.TextArea(), (ui::RECT{10, 12, 200, 0}));  // a missing edge is 0
    EXPECT_EQ(b.List(), nullptr);
  });
}

TEST_F(AboutBoxTest, MarkersArePaintedOverWithTheColourAroundThem) {
  const std::string picture = dir.File("About.png");
  MakePicture(picture, 60, 40, {{5, 5}, {50, 30}}, ui::RGB(200, 200, 200));
  CDynAboutBox box(nullptr);
  box.SetImageFile(picture);
  // The paint must not show the markers although they are in the picture file: each gets the
  // average colour of its neighbours.
  Run(box, [](CDynAboutBox& b) {
    auto image = gfx::DC::CreateImage(60, 40, ui::RGB(0, 0, 0));
    ui::CDC dc(image.get());
    b.OnPaint(&dc);
    EXPECT_EQ(image->GetPixel(5, 5), ui::RGB(200, 200, 200));
    EXPECT_EQ(image->GetPixel(50, 30), ui::RGB(200, 200, 200));
  });
  gfx::Bitmap corner(3, 3, ui::RGB(100, 0, 0));
  ui::COLORREF average = 0;
  // The corner of a 3 x 3 picture has only the neighbours (1, 0), (0, 1) and (1, 1); positions
  // outside must not be counted in, or the average would not be the plain fill.
  ASSERT_TRUE(AverageColor(corner, {0, 0}, average));  // three neighbours inside the picture
  EXPECT_EQ(average, ui::RGB(100, 0, 0));
  gfx::Bitmap single(1, 1);
  // A single pixel has no neighbours and so no average, which the function reports by returning
  // false.
  EXPECT_FALSE(AverageColor(single, {0, 0}, average));
}

// The host takes one step for each time a modal dialog waits: first the box, then the dialog its
// button opens, then the box again after that dialog has closed. The order of the three steps is
// therefore part of the test.
TEST_F(AboutBoxTest, SystemInfoButtonOpensTheSystemInformationDialog) {
  CDynAboutBox box(nullptr);
  box.SetText("Versionsstand: -", CDynAboutBox::kListMode);
  ui::ScriptedHost host;
  host.Then([&](ui::HWND) { ui::Click(box.SystemInfoButton().m_hWnd); });
  std::string nested;
  host.Then([&](ui::HWND modal) {
    nested = ui::GetWindowText(modal);
    ui::SendMessage(modal, ui::WM_COMMAND, ui::IDOK);
  });
  host.Then([&](ui::HWND modal) {
    // Back in the same window: closing the nested dialog must not have closed the box.
    EXPECT_EQ(modal, box.m_hWnd);
    box.SendMessage(ui::WM_COMMAND, ui::IDOK);
  });
  EXPECT_EQ(box.DoModal(), ui::IDOK);
  EXPECT_EQ(nested, "Systeminfo");
}

// Reads the demo data in the source tree instead of pictures made here, so a change to those
// pictures or their descriptions has to be matched by the numbers below.
TEST_F(AboutBoxTest, TheDemoInstallationsPicturesCarryTheirTextAreas) {
  const std::string support = std::string(MVK_SOURCE_DIR) + "/data/demo/Support/";
  CDynAboutBox box(nullptr);
  box.SetImageFile(support + "About.bmp");
  box.SetText("Versionsstand: 2026.1", CDynAboutBox::kListMode);
  Run(box, [](CDynAboutBox& b) {
    EXPECT_EQ(b.PictureRect(), (ui::RECT{0, 0, 360, 240}));
    EXPECT_EQ(b.TextArea(), (ui::RECT{20, 64, 339, 186}));
    EXPECT_TRUE(b.GetStyle() & ui::WS_CAPTION);
  });
  auto description = ReadPictureDescription(support + "Splash.bmp");
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(ReadTextAreaRect(description.get()), (ui::RECT{10, 170, 350, 198}));
}

class AboutCommand : public AppTest {};

// Runs the whole way from the command to the box, with a program folder from which no module is
// loaded and a support folder that holds nothing but the picture.
TEST_F(AboutCommand, HelpInfoOpensTheAboutBoxWithTheProgramInformation) {
  auto app = MakeApp();
  CMainFrame frame;
  ASSERT_TRUE(frame.CreateFrame("Dirur", nullptr));
  gw::SetProgramFolder(dir.File("Programs/"));
  MakePicture(dir.File("Support/About.bmp"), 240, 160, {{20, 20}, {220, 120}});
  ui::ScriptedHost host;
  std::vector<std::string> lines;
  ui::RECT client{};
  host.Then([&](ui::HWND modal) {
    // The host gives only a window handle. The permanent lookup returns the C++ object that owns
    // it, which makes the cast to the box's type possible.
    auto* box = static_cast<CDynAboutBox*>(ui::CWnd::FromHandlePermanent(modal));
    ASSERT_NE(box, nullptr);
    for (int i = 0; box->List() && i < box->List()->GetCount(); ++i) lines.push_back(box->List()->GetText(i));
    box->GetClientRect(&client);
    box->EndDialog(ui::IDOK);
  });
  EXPECT_TRUE(frame.ExecuteCommand(CMarvekZYApp::kCmdAbout));
  // The command returns only after the box has closed, so the lines and the client size are filled
  // by now.
  ASSERT_EQ(host.modalCaptions, std::vector<std::string>{"Programminfo"});
  EXPECT_EQ(lines,
            std::vector<std::string>{"Versionsstand: -"});  // no revision file, no module of that folder
  // The test program has no version resource: no product lines.
  EXPECT_TRUE(ProductLines(os::GetModuleOfAddress(reinterpret_cast<const void*>(&ShowAboutBox))).empty());
  EXPECT_EQ(client, (ui::RECT{0, 0, 240, 160}));
  frame.DestroyWindow();
}

}  // namespace
}  // namespace dirur::test
