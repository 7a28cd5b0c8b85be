/*
 * Checks the output pane through the two ways its users reach it: numbered commands sent with
 * Command, and the central object's OutputText and OutputEntry. A test first names the modules,
 * each as four flags for log, results, remarks and help page, and the pane makes a tab for each
 * page that some module asks for. The outcome is then read back from the pages, the tab control
 * and the counters, of which 11 counts errors and 12 warnings. Tab numbers shift when a page is
 * absent, so the numbers in each test hold only for its own flags.
 */
#include "Fixture.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

namespace dirur::test {
namespace {

using ui::LPARAM;

TEST_F(PaneTest, NoPageAskedForGivesNoPaneAndOutputIsDropped) {
  // A module is registered here but wants no page, so creation fails; the output calls and the
  // command after it must still return 0 with no window behind them.
  EXPECT_FALSE(MakePane({{false, false, false, false}}));
  EXPECT_EQ(pane->m_hWnd, nullptr);
  EXPECT_EQ(pane->GetTabCtrl(), nullptr);
  EXPECT_EQ(gw::GetCentralObject().OutputText(0, "Fehler"), 0);
  EXPECT_EQ(gw::GetCentralObject().OutputEntry(10, 0, 1, "Fehler"), 0);
  EXPECT_EQ(Command(4), 0);
}

TEST_F(PaneTest, NoModuleAtAllGivesNoPane) {
  // Unlike the module without pages above, here the list of modules itself is empty.
  EXPECT_FALSE(MakePane({}));
}

// The pages of all modules are merged and keep one fixed order, whatever the order of
// registration. In the second case module 10 wants only help and module 11 only the log, yet
// "Protokoll" comes before "Hilfe".
TEST_F(PaneTest, TabsComeInTheirOrderWithAbsentPagesLeftOut) {
  struct Case {
    std::vector<Pages> modules;
    std::vector<std::string> labels;
  } cases[] = {
      {{{true, true, true, true}}, {"Protokoll", "Ergebnisse", "Bemerkungen", "Hilfe"}},
      {{{false, false, false, true}, {true, false, false, false}}, {"Protokoll", "Hilfe"}},
      {{{false, false, true, false}, {false, true, false, false}}, {"Ergebnisse", "Bemerkungen"}},
      {{{false, false, false, true}}, {"Hilfe"}},
  };
  for (const auto& c : cases) {
    // Modules left from the case before would add their pages to this one.
    gw::GetCentralObject().RemoveAllModules();
    int id = 10;
    for (const Pages& p : c.modules)
      gw::GetCentralObject().RegisterModule({id++, "Modul", "CView", p.log, p.results, p.remarks, p.help});
    // The new pane is constructed before the assignment destroys the old one, so two of them exist
    // for a moment.
    pane = std::make_unique<COutputPane>();
    ASSERT_TRUE(pane->Create(&frame));
    std::vector<std::string> labels;
    for (int i = 0; i < pane->GetTabCtrl()->GetTabsNum(); ++i) {
      labels.push_back(pane->GetTabCtrl()->GetTabLabel(i));
      EXPECT_FALSE(pane->GetTabCtrl()->IsTabDetachable(i));
    }
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(pane->GetTabCtrl()->GetActiveTab(), 0);
  }
  // These checks look at the pane of the last case, which is the one with a help page alone; a new
  // last case must ask for help too, or GetHelpPage has nothing to return.
  EXPECT_EQ(pane->GetDlgCtrlID(), static_cast<int>(kPaneId));
  EXPECT_EQ(pane->GetWindowText(), "Output");
  EXPECT_EQ(pane->GetCurrentAlignment(), ui::CBRS_ALIGN_BOTTOM);
  EXPECT_EQ(pane->GetHelpPage()->GetWindowContextHelpId(), kHelpPageId << 16);
}

TEST_F(PaneTest, OnlyHelpPageMakesItTabZeroAndCommandFourActivatesIt) {
  ASSERT_TRUE(MakePane({{false, false, false, true}}));
  EXPECT_EQ(pane->GetTabCtrl()->GetTabWnd(0), pane->GetHelpPage());
  EXPECT_EQ(Command(4, reinterpret_cast<LPARAM>("Prüfung")), 0);
  EXPECT_EQ(pane->GetTabCtrl()->GetActiveTab(), 0);
  EXPECT_EQ(pane->GetLogPage(), nullptr);
  // In a full pane tab 0 is the log, where the button is disabled. That it is enabled here shows
  // that the page behind the tab decides, not the tab's number.
  EXPECT_TRUE(pane->GetTabCtrl()->BackButton().IsWindowEnabled());
}

TEST_F(PaneTest, BrowserButtonsAreEnabledOnlyOnTheHelpTab) {
  // With the remarks left out, the log is tab 0, the results are tab 1 and the help page moves up
  // to tab 2.
  ASSERT_TRUE(MakePane({{true, true, false, true}}));
  CReittabCtrl& tabs = *pane->GetTabCtrl();
  EXPECT_EQ(tabs.BackButton().GetDlgCtrlID(), 412);
  EXPECT_EQ(tabs.ForwardButton().GetDlgCtrlID(), 413);
  EXPECT_EQ(tabs.ExtraButtons().size(), 2u);
  EXPECT_EQ(tabs.BackButton().GetStdImage(), 27);
  EXPECT_EQ(tabs.ForwardButton().GetTooltip(), "Vorwärts");
  EXPECT_FALSE(tabs.BackButton().IsWindowEnabled());
  // Goes to the help tab twice and leaves it for a different tab each time, so both switching on
  // and switching off are seen.
  for (int tab : {2, 0, 2, 1}) {
    EXPECT_EQ(Command(3, tab), 0);
    bool help = tab == 2;
    EXPECT_EQ(tabs.BackButton().IsWindowEnabled() != FALSE, help) << tab;
    EXPECT_EQ(tabs.ForwardButton().IsWindowEnabled() != FALSE, help) << tab;
  }
}

TEST_F(PaneTest, BrowserButtonsMoveTheHelpPageBackAndForward) {
  ASSERT_TRUE(MakePane({{false, false, false, true}}));
  TempDir dir;
  ASSERT_TRUE(os::WriteFileAtomic(dir.File("a.htm"), "<title>A</title>"));
  ASSERT_TRUE(os::WriteFileAtomic(dir.File("b.htm"), "<title>B</title>"));
  ui::CHtmlView& help = *pane->GetHelpPage();
  help.Navigate2(dir.File("a.htm"));
  help.Navigate2(dir.File("b.htm"));
  CReittabCtrl& tabs = *pane->GetTabCtrl();
  // Sends the tab control the message a clicked button sends its parent: control id and BN_CLICKED
  // in one parameter, the button's handle in the other.
  auto press = [&](ui::CWnd& button) {
    tabs.SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(button.GetDlgCtrlID(), ui::BN_CLICKED),
                     reinterpret_cast<LPARAM>(button.m_hWnd));
  };
  press(tabs.BackButton());
  EXPECT_EQ(help.GetLocationName(), "A");
  press(tabs.ForwardButton());
  EXPECT_EQ(help.GetLocationName(), "B");
}

TEST_F(PaneTest, UnknownCommandsChangeNothingAndReturnZero) {
  ASSERT_TRUE(MakePane({{true, true, true, true}}));
  // One error and one warning give counters and entries a value other than zero, so that a command
  // resetting them would be noticed; tab 1 is activated for the same reason.
  gw::GetCentralObject().OutputText(0, "Fehler 1");
  gw::GetCentralObject().OutputText(1, "Warnung 1");
  Command(3, 1);
  for (int command : {6, 8, 14, 99, 100000}) {
    EXPECT_EQ(Command(command, 12345), 0) << command;
    EXPECT_EQ(pane->GetLogPage()->GetEntryCount(), 2u);
    EXPECT_EQ(Counter(11), 1);
    EXPECT_EQ(Counter(12), 1);
    EXPECT_EQ(pane->GetTabCtrl()->GetActiveTab(), 1);
  }
  EXPECT_EQ(Counter(13), 0);
  Command(1, 77);
  EXPECT_EQ(pane->GetLogPage()->GetValue(), 77);
  Command(0);
  EXPECT_EQ(pane->GetLogPage()->GetEntryCount(), 0u);
  EXPECT_EQ(Counter(11), 1);  // clearing leaves the counters
}

TEST_F(PaneTest, AddTextCountsByKindAndSkipsRepeatedTexts) {
  ASSERT_TRUE(MakePane({{true, false, false, false}}));
  struct Case {
    int kind;
    const char* text;
    std::size_t entries;
    int errors;
    int warnings;
  } cases[] = {
      {2, "Hinweis", 1, 0, 0},  {0, "Fehler A", 2, 1, 0}, {1, "Warnung A", 3, 1, 1},
      {0, "Fehler A", 3, 1, 1}, {1, "Hinweis", 3, 1, 1},  {7, "Zeile", 4, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gw::GetCentralObject().OutputText(c.kind, c.text), 0);
    EXPECT_EQ(pane->GetLogPage()->GetEntryCount(), c.entries) << c.text;
    EXPECT_EQ(Counter(11), c.errors) << c.text;
    EXPECT_EQ(Counter(12), c.warnings) << c.text;
  }
}

TEST_F(PaneTest, EntriesWithoutLogPageAreDestroyedByThePane) {
  ASSERT_TRUE(MakePane({{false, true, false, false}}));
  // Under the address sanitizer a kept entry would show as a leak.
  EXPECT_EQ(gw::GetCentralObject().OutputEntry(10, 0, 1, "Fehler"), 0);
  EXPECT_EQ(Counter(11), -1);  // no log page: the counter stays untouched
}

TEST_F(PaneTest, CommandsForMissingPagesAreIgnored) {
  ASSERT_TRUE(MakePane({{false, false, true, false}}));
  std::vector<std::string> lines{"a"};
  // No such file exists, so a command 7 that tried to open it would put up a message box; the
  // empty list of boxes below rules that out.
  gw::CResultsFileArg file{"/nicht/da.erg", 0};
  os::RecordingMessageBoxHost boxes;
  for (int command : {0, 1, 2, 5, 7, 9, 10}) EXPECT_EQ(Command(command, reinterpret_cast<LPARAM>(&file)), 0);
  EXPECT_TRUE(boxes.boxes.empty());
  pane->ShowElementRemark(nullptr, 0);
}

TEST_F(PaneTest, ResultsFileThatCannotBeOpenedIsReported) {
  ASSERT_TRUE(MakePane({{false, true, false, false}}));
  TempDir dir;
  std::string damaged = dir.File("kaputt.erg");
  // The length of 10 is needed: without it the string would end at its leading zero byte and the
  // file would be empty.
  ASSERT_TRUE(os::WriteFileAtomic(damaged, std::string("\x00\x01\x02garbage", 10)));
  std::string huge = dir.File("riesig.erg");
  // 17u << 20 makes 17,825,792 characters. They follow the same header line as in the good file
  // below, so the header is not what gets this file refused.
  ASSERT_TRUE(os::WriteFileAtomic(huge, "[MVKERG1]\n" + std::string(17u << 20, 'x')));
  for (const std::string& name : {dir.File("fehlt.erg"), damaged, huge}) {
    // A new recorder for each file, so that the one box expected belongs to this file.
    os::RecordingMessageBoxHost boxes;
    gw::CResultsFileArg file{name, 3};
    EXPECT_EQ(Command(7, reinterpret_cast<LPARAM>(&file)), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u) << name;
    EXPECT_EQ(boxes.boxes[0].text, "Datei: " + name + " kann nicht geöffnet werden");
    EXPECT_TRUE(pane->GetResultsPage()->GetTable()->Rows().empty());
  }
  std::string good = dir.File("gut.erg");
  ASSERT_TRUE(os::WriteFileAtomic(good, "[MVKERG1]\n=Titel\nA\t1\n"));
  std::vector<std::string> left{"x\t1"}, right;
  gw::CListPair pair{&left, &right};
  // Shows a pair of lists first, so that loading the file has something to replace.
  Command(9, reinterpret_cast<LPARAM>(&pair));
  os::RecordingMessageBoxHost boxes;
  gw::CResultsFileArg file{good, 1};
  Command(7, reinterpret_cast<LPARAM>(&file));
  EXPECT_TRUE(boxes.boxes.empty());
  ASSERT_NE(pane->GetResultsPage()->GetTable(), nullptr);
  EXPECT_EQ(pane->GetResultsPage()->GetTable()->GetValue(), 1);
  // The title line and the data line make the two rows; the header line is not counted.
  EXPECT_EQ(pane->GetResultsPage()->GetTable()->Rows().size(), 2u);
  EXPECT_TRUE(pane->GetResultsPage()->LayoutPair().empty());  // the pair was dropped
}

}  // namespace
}  // namespace dirur::test
