/*
 * These tests cover the log page inside the output pane: how entries are added, limited, counted,
 * drawn, clicked and saved. Messages arrive as plain text or as entries tied to a module and
 * element; both paths drop repeats and raise the error or warning counter for what they accept.
 * EndCheck turns the counters into a closing line and resets them, so the order of output and
 * closing calls decides what the line says. Scroll position, selection and navigation are then
 * checked through window messages.
 */
#include "Fixture.h"
#include "gfx/DC.h"
#include "os/FileSystem.h"
#include "ui/FileDialog.h"
#include "ui/Host.h"
#include "ui/Paint.h"

namespace dirur::test {
namespace {

using ui::LPARAM;

// The log page belongs to the pane, so log is a borrowed pointer that is fetched after the pane
// has been made.
class LogTest : public PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    // A failure here ends SetUp and keeps the test body from running with a null log.
    ASSERT_TRUE(MakePane({{true, false, false, false}}));
    log = pane->GetLogPage();
  }
  // Copies the texts in log order, so a test can compare the whole log at once and notice extra
  // lines too.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < log->GetEntryCount(); ++i) texts.push_back(log->GetEntry(i).text);
    return texts;
  }
  CProtokollView* log = nullptr;
};

// The counts are appended as soon as either one is above zero, and a null text selects the
// standard line. A beep needs both the switch and at least one problem: three errors with the
// switch off stay silent, and so does a clean check with it on.
TEST_F(LogTest, EndCheckAppendsTheCountsAndBeepsOnlyWithTheSwitch) {
  struct Case {
    int errors;
    int warnings;
    bool beepSwitch;
    const char* text;
    std::string line;
    std::size_t beeps;
  } cases[] = {
      {0, 2, true, nullptr, "...Prüfung beendet, (0) Fehler und (2) Warnungen", 1},
      {0, 2, false, nullptr, "...Prüfung beendet, (0) Fehler und (2) Warnungen", 0},
      {3, 0, false, "Fertig", "Fertig, (3) Fehler und (0) Warnungen", 0},
      {0, 0, true, nullptr, "...Prüfung beendet", 0},
  };
  for (const auto& c : cases) {
    // A new host for each row, so the number of beeps starts at zero.
    ui::ScriptedHost host;
    Command(0);
    GetShell().beepOnProblems = c.beepSwitch;
    Command(4, reinterpret_cast<LPARAM>("Beginn"));
    // The texts are numbered because a repeated text is dropped and would not be counted.
    for (int i = 0; i < c.errors; ++i) gw::GetCentralObject().OutputText(0, "Fehler " + std::to_string(i));
    for (int i = 0; i < c.warnings; ++i) gw::GetCentralObject().OutputText(1, "Warnung " + std::to_string(i));
    Command(5, reinterpret_cast<LPARAM>(c.text));
    EXPECT_EQ(Texts().back(), c.line);
    EXPECT_EQ(host.beeps.size(), c.beeps) << c.line;
    // Closing a check resets both counters: 11 holds the errors and 12 the warnings.
    EXPECT_EQ(Counter(11), 0);
    EXPECT_EQ(Counter(12), 0);
  }
}

TEST_F(LogTest, BeginCheckWithoutTextUsesTheStandardLine) {
  log->BeginCheck(nullptr);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Projekt wird geprüft..."}));
}

// The repeat check looks past the last entry: "...Prüfung beendet" is still found after "Fehler"
// has been added. The first of the two equal closings carries the count of one error and resets
// it; the second has nothing to count, so it yields the plain line that already exists and adds
// nothing.
TEST_F(LogTest, SameClosingTextTwiceGivesOneLineAndStillResetsTheCounters) {
  log->EndCheck(nullptr);
  gw::GetCentralObject().OutputEntry(10, 0, 5, "Fehler");
  EXPECT_EQ(Counter(11), 1);
  gw::GetCentralObject().OutputText(0, "...Prüfung beendet");  // already there: no count
  EXPECT_EQ(Counter(11), 1);
  log->EndCheck("...Prüfung beendet");
  log->EndCheck("...Prüfung beendet");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"...Prüfung beendet", "Fehler",
                                               "...Prüfung beendet, (1) Fehler und (0) Warnungen"}));
  gw::GetCentralObject().OutputEntry(10, 1, 5, "Warnung");
  log->EndCheck("...Prüfung beendet, (1) Fehler und (0) Warnungen");  // a repeat
  EXPECT_EQ(Counter(12), 0);
}

// The WPARAM selects the kind, 0 for an error and 1 for a warning. The third message repeats the
// second, so it adds neither an entry nor a count.
TEST_F(LogTest, AddTextSentToThePageCountsLikeThroughThePane) {
  log->SendMessage(gw::WM_OUTPUT_ADDTEXT, 0, reinterpret_cast<LPARAM>("Fehler"));
  log->SendMessage(gw::WM_OUTPUT_ADDTEXT, 1, reinterpret_cast<LPARAM>("Warnung"));
  log->SendMessage(gw::WM_OUTPUT_ADDTEXT, 1, reinterpret_cast<LPARAM>("Warnung"));
  EXPECT_EQ(log->GetEntryCount(), 2u);
  EXPECT_EQ(Counter(11), 1);
  EXPECT_EQ(Counter(12), 1);
}

// AddText returns 1 for a text it adds and 0 for one already in the log. At 513 entries a new text
// pushes out the oldest, so "Zeile 0" goes and "Zeile 1" moves to the front.
TEST_F(LogTest, TextPathKeepsAtMost513Entries) {
  for (int i = 0; i < 513; ++i) ASSERT_EQ(log->AddText("Zeile " + std::to_string(i)), 1);
  EXPECT_EQ(log->GetEntryCount(), 513u);
  EXPECT_EQ(log->AddText("Zeile 514"), 1);
  EXPECT_EQ(log->GetEntryCount(), 513u);
  EXPECT_EQ(log->GetEntry(0).text, "Zeile 1");
  EXPECT_EQ(log->AddText("Zeile 0"), 1);  // the dropped text may come again
  EXPECT_EQ(log->AddText("Zeile 5"), 0);
}

// Elements 0 to 10000 give 10001 entries, so element 0 is dropped and element 1 becomes the first.
// The counter still shows 10001, because dropping an old entry does not take its count back. All
// the texts are equal; the differing element ids keep them from being treated as repeats.
TEST_F(LogTest, EntryPathKeepsTheNewest10000AndUpdatesTheScrollRange) {
  for (int i = 0; i < 10001; ++i) gw::GetCentralObject().OutputEntry(10, 1, i, "Warnung");
  EXPECT_EQ(log->GetEntryCount(), 10000u);
  EXPECT_EQ(log->GetEntry(0).elementId, 1);
  EXPECT_EQ(log->GetEntry(9999).elementId, 10000);
  EXPECT_EQ(Counter(12), 10001);
  int minPos = 0, maxPos = 0;
  log->VertBar().GetScrollRange(&minPos, &maxPos);
  EXPECT_GT(maxPos, 9000);
  EXPECT_EQ(log->VertBar().GetScrollPos(), maxPos);
  // Same text and element: dropped; same text, other element: kept.
  gw::GetCentralObject().OutputEntry(10, 1, 10000, "Warnung");
  EXPECT_EQ(log->GetEntry(9999).elementId, 10000);
  EXPECT_EQ(Counter(12), 10001);
}

// A tab always fills up to the next multiple of four, so after "abcd" it adds four spaces, not
// none. "ä" counts as one column although it takes two bytes in UTF-8. A line feed counts as a
// column and does not restart the count: in "a\n\tb" two characters precede the tab, so it adds
// two spaces.
TEST(LogText, TabsExpandToMultiplesOfFour) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"a\tb", "a   b"}, {"\tx", "    x"}, {"abcd\te", "abcd    e"}, {"abc\t", "abc "},
      {"ä\tb", "ä   b"}, {"", ""},         {"a\n\tb", "a\n  b"},
  };
  for (const auto& c : cases) EXPECT_EQ(CProtokollView::ExpandTabs(c.in), c.out) << c.in;
}

// The four-space indent is added before the cut. With first column 2, "    zwei" therefore keeps
// two spaces while "eins" loses two letters. A line shorter than the cut becomes an empty string
// and is not left out.
TEST(LogText, FollowingLinesAreIndentedAndTheFirstColumnCuts) {
  EXPECT_EQ(CProtokollView::DrawnLines("eins\nzwei\ndrei", 0),
            (std::vector<std::string>{"eins", "    zwei", "    drei"}));
  EXPECT_EQ(CProtokollView::DrawnLines("eins\nzwei", 2), (std::vector<std::string>{"ns", "  zwei"}));
  EXPECT_EQ(CProtokollView::DrawnLines("ab", 5), (std::vector<std::string>{""}));
}

// This one closing text sends the view to the top, whereas the standard closing scrolls to the
// end. Forty lines are added first so that there is something to scroll, which the check on maxPos
// confirms.
TEST_F(LogTest, PipeNetworkClosingLeavesTheLogAtItsTop) {
  for (int i = 0; i < 40; ++i) log->AddText("Zeile " + std::to_string(i));
  log->EndCheck("Rohrnetzberechnung ist abgeschlossen.");
  EXPECT_EQ(log->VertBar().GetScrollPos(), 0);
  log->EndCheck(nullptr);
  int minPos = 0, maxPos = 0;
  log->VertBar().GetScrollRange(&minPos, &maxPos);
  EXPECT_GT(maxPos, 0);
  EXPECT_EQ(log->VertBar().GetScrollPos(), maxPos);
}

// With line height h, the first entry spans 0 to h and the second h to 3h. Clicks exactly on h or
// 3h belong to neither entry and clear the selection. The first entry names no module, so
// selecting it navigates nowhere, while each click on the second one navigates again.
TEST_F(LogTest, ClickSelectsTheEntryStrictlyContainingItAndNavigates) {
  gw::GetCentralObject().Project().AddElement(0, 5, 4000, "Strang");
  std::vector<std::pair<int, int>> visits;
  gw::GetCentralObject().SetNavigator([&](int module, int element, const gw::CAusgabePageHelper&) {
    visits.emplace_back(module, element);
    return true;
  });
  log->AddText("Einfach");                               // 1 line, module 0
  gw::GetCentralObject().OutputEntry(10, 0, 5, "A\nB");  // 2 lines
  int h = log->GetLineHeight();
  // With a height of 1, h / 2 would be 0, which lies on the border and not inside the entry.
  ASSERT_GT(h, 1);
  // Adding entries scrolls to the end; the y values below count from the first entry, so the view
  // has to stand at the top.
  log->VertBar().SetScrollPos(0);
  struct Case {
    int y;
    int selected;  // -1 none
    std::size_t visits;
  } cases[] = {{h / 2, 0, 0}, {h, -1, 0}, {h + 1, 1, 1}, {3 * h - 1, 1, 2}, {3 * h, -1, 2}, {10 * h, -1, 2}};
  for (const auto& c : cases) {
    log->SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MAKELPARAM(20, c.y));
    for (std::size_t i = 0; i < log->GetEntryCount(); ++i)
      EXPECT_EQ(log->GetEntry(i).selected, static_cast<int>(i) == c.selected) << c.y;
    EXPECT_EQ(visits.size(), c.visits) << c.y;
  }
  EXPECT_EQ(visits.back(), std::make_pair(10, 5));
  // While the shown form rejects its data, clicks are ignored.
  GetShell().takeFormData = [] { return false; };
  log->SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MAKELPARAM(20, h / 2));
  EXPECT_FALSE(log->GetEntry(0).selected);
  EXPECT_EQ(visits.size(), 2u);
}

// The file starts with one UTF-8 byte order mark, and each entry ends with CR LF. Line feeds
// inside an entry and tabs are written as they are, without the expansion used for drawing.
TEST_F(LogTest, SavingWritesUtf8OneItemPerEntryAndCancelWritesNothing) {
  TempDir dir;
  log->AddText("Prüfung\tbegonnen");
  gw::GetCentralObject().OutputEntry(10, 0, 3, "Zeile 1\nZeile 2");
  std::string chosen = dir.File("protokoll");
  std::vector<std::string> filters;
  // Takes the place of the file dialog. It refers to locals of this test, which is why it is
  // removed again further down.
  ui::SetFileDialogAnswerer([&](const ui::CFileDialog& d, std::string& path) {
    filters.push_back(d.m_filter);
    path = chosen;
    return ui::IDOK;
  });
  log->SendMessage(ui::WM_COMMAND, 32850);
  std::string bytes;
  // The chosen name has no extension, so the view adds ".txt" to it.
  ASSERT_TRUE(os::ReadFile(chosen + ".txt", bytes));
  EXPECT_EQ(bytes, "\xEF\xBB\xBFPrüfung\tbegonnen\r\nZeile 1\nZeile 2\r\n");
  EXPECT_EQ(filters[0].substr(0, 24), "Textdatei (*.txt)|*.txt|");
  std::string other = dir.File("abgebrochen.txt");
  // Supplies a path and still cancels, so the test proves that the return value decides and not
  // the path.
  ui::SetFileDialogAnswerer([&](const ui::CFileDialog&, std::string& path) {
    path = other;
    return ui::IDCANCEL;
  });
  log->SaveAsText();
  EXPECT_FALSE(os::FileExists(other));
  ui::SetFileDialogAnswerer({});
  // This command empties the log, while 32850 above saved it.
  log->SendMessage(ui::WM_COMMAND, 12144);
  EXPECT_EQ(log->GetEntryCount(), 0u);
}

TEST_F(LogTest, HugeTextsAreDrawnAndTheSelectedEntryIsHighlighted) {
  // After tab expansion this one line is 20000 columns wide before its text begins.
  log->AddText(std::string(5000, '\t') + "Ende");
  std::string feeds;
  for (int i = 0; i < 3000; ++i) feeds += "Zeile\n\t";
  gw::GetCentralObject().OutputEntry(10, 0, 1, feeds);
  log->AddText(std::string(100000, 'x'));
  // 3000 line feeds separate 3001 lines, the last of which holds just a tab.
  EXPECT_EQ(log->GetEntry(1).lineCount, 3001);
  log->VertBar().SetScrollPos(0);
  log->SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MAKELPARAM(20, log->GetLineHeight() / 2));
  log->SendMessage(ui::WM_HSCROLL, ui::SB_PAGEDOWN);
  // One page step to the right moves the text by eight columns.
  EXPECT_EQ(log->GetFirstColumn(), 8);
  RECT r;
  log->GetClientRect(&r);
  auto image = gfx::DC::CreateImage(r.Width(), r.Height(), gfx::RGB(1, 2, 3));
  ui::PaintWindow(log->m_hWnd, *image);
  // The band of the selected first entry is not the window colour; the corner is the face colour.
  EXPECT_NE(image->GetPixel(r.Width() / 2, 1), gfx::RGB(255, 255, 255));
  EXPECT_EQ(image->GetPixel(r.Width() - 3, r.Height() - 3), ui::GetSysColor(ui::COLOR_BTNFACE));
}

TEST_F(LogTest, EmptyLogDrawsBackgroundAndCorner) {
  RECT r;
  log->GetClientRect(&r);
  ASSERT_GT(r.Height(), 40);
  // The image starts in a colour that neither check expects, so a matching pixel must have been
  // painted.
  auto image = gfx::DC::CreateImage(r.Width(), r.Height(), gfx::RGB(1, 2, 3));
  ui::PaintWindow(log->m_hWnd, *image);
  EXPECT_EQ(image->GetPixel(10, 10), gfx::RGB(255, 255, 255));
  EXPECT_EQ(image->GetPixel(r.Width() - 3, r.Height() - 3), ui::GetSysColor(ui::COLOR_BTNFACE));
}

}  // namespace
}  // namespace dirur::test
