/*
 * Runs the modal article search against a small article database and checks what it shows, finds
 * and hands back. The fixture builds one record with three product groups and keeps the article
 * handles by number, so that tests can name articles. A test queues its user steps in a
 * ScriptedHost and then calls MatSearchArticle, which returns once a step has closed the dialog;
 * the handle is checked after that. The search options are one shared object that outlasts a
 * dialog, so SetUp resets them and some tests set their own.
 */
#include "DialogTestUtil.h"

namespace {

class GlobalSearch : public MatDialogTest {
 public:
  void SetUp() override {
    MatDialogTest::SetUp();
    MatGetSearchOptions() = MatSearchOptions{};
    // The record has to exist before SetString and Group run: they name no record when they look
    // up a table, so they work on the current one.
    ASSERT_NE(CreateRecord(), nullptr);
    SetString("HERSTELLERNAME", "Rohrwerk");
    groups_ = {Group("G1", "Rohre", {{"A15", "ROHR 15"}, {"B90", "BOGEN 90"}, {"OHNE", nullptr}}),
               Group("G2", "Muffen", {{"M1", "MUFFE"}}),
               Group("G3", "Kupfer", {{"K1", "KUPFERROHR"}, {"T1", "T-STUECK"}})};
  }
  // This form turns a text key into a string handle first. Group uses the other form, because a
  // group's title is stored under the handle of the group's own table.
  static void SetString(const char* key, const char* text) { SetString(MatAddString(key), text); }
  static void SetString(MATHANDLE handle, const char* text) {
    CMatTableBody* strings = nullptr;
    MatGetTable(strings, nullptr, "StringTable");
    MatAddKey(strings, handle);
    MatSetValue(text, strings, handle, 0, 0);
  }
  // A main product group with its articles; the articles name it as their main group.
  CMatTableBody* Group(const char* name, const char* title,
                       std::initializer_list<std::pair<const char*, const char*>> articles) {
    CMatTableBody* main = nullptr;
    MatGetTable(main, nullptr, "HauptWarenGruppen");
    CMatTableBody* group = MatCreateTable(main, name, MAT_STRING, 1);
    SetString(MatGetTableHandle(group), title);
    CMatTableBody* info = nullptr;
    MatGetTable(info, nullptr, "ArtikelInfo2");
    for (auto [number, text] : articles) {
      MATHANDLE article = Article(number, text);
      MatAddKey(group, article);
      MatAddKey(info, article);
      // This is the way back from article to group: the group table lists the article, and
      // ArtikelInfo2 holds the group's table handle under the article.
      MatSetValue(MatGetTableHandle(group), info, article, 0, 1);
      handles_[number] = article;
    }
    return group;
  }
  // FromHandlePermanent returns the object already bound to the window. The cast is unchecked, so
  // modal has to be the search dialog.
  static CGblArtSrchDlg& Dialog(ui::HWND modal) {
    return *static_cast<CGblArtSrchDlg*>(ui::CWnd::FromHandlePermanent(modal));
  }
  static void Search(ui::HWND modal, const char* text) {
    // TypeText is given no window, so the field takes the focus first. It is also emptied, because
    // typing would otherwise add to text left in it.
    ui::SetFocus(ui::GetDlgItem(modal, 2030));
    ui::SendMessage(ui::GetDlgItem(modal, 2030), ui::WM_SETTEXT, 0, reinterpret_cast<ui::LPARAM>(""));
    ui::TypeText(text);
    ClickButton(modal, 2013);
  }
  static std::vector<std::string> Entries(ui::HWND modal) {
    std::vector<std::string> texts;
    matdb::CDblListBox& list = Dialog(modal).list;
    for (int i = 0; i < list.GetCount(); ++i) texts.push_back(list.GetText(i));
    return texts;
  }
  std::vector<CMatTableBody*> groups_;
  std::map<std::string, MATHANDLE> handles_;
};

TEST_F(GlobalSearch, OpensOnThePresetArticlesGroupWithTabsFromTheStringTable) {
  ui::ScriptedHost host;
  // An ASSERT that fails inside a step leaves that step only, not the whole test.
  host.Then([&](ui::HWND modal) {
    CGblArtSrchDlg& dialog = Dialog(modal);
    ASSERT_NE(dialog.GetTabs(), nullptr);
    ASSERT_EQ(dialog.GetTabs()->GetTabsNum(), 3);
    EXPECT_EQ(dialog.GetTabs()->GetTabLabel(0), "Rohre");
    EXPECT_EQ(dialog.GetTabs()->GetTabLabel(2), "Kupfer");
    // The preset T1 is the second article of the third group, which gives tab 2 and, further down,
    // entry 1, both counted from 0.
    EXPECT_EQ(dialog.GetTabs()->GetActiveTab(), 2);
    EXPECT_EQ(Entries(modal), (std::vector<std::string>{"KUPFERROHR", "T-STUECK"}));
    EXPECT_EQ(dialog.list.GetCurSel(), 1);
    EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(modal, ui::IDOK)));
    EXPECT_FALSE(ui::IsWindowVisible(ui::GetDlgItem(modal, 2000)));  // the record is fixed
    // A help id is this base plus the control id: the search button 2013 is 0x7DD and so has
    // 0x83F07DD. The dialog itself has the bare base.
    EXPECT_EQ(ui::GetWindowContextHelpId(modal), 0x83F0000u);
    for (int id : {2004, 2013, 2030, 2014})
      EXPECT_EQ(ui::GetWindowContextHelpId(ui::GetDlgItem(modal, id)),
                0x83F0000u + static_cast<unsigned>(id));
    // A click on the first tab shows its listed articles; the one without short text is left out.
    ui::RECT tab = dialog.GetTabs()->GetTabRect(0);
    ui::ClickAt(dialog.GetTabs()->m_hWnd, ui::POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  });
  host.Then([&](ui::HWND modal) {
    EXPECT_EQ(Entries(modal), (std::vector<std::string>{"ROHR 15", "BOGEN 90"}));
    // Entry 1 is BOGEN 90, so OK has to hand back B90 in place of the preset T1.
    ClickEntry(ui::GetDlgItem(modal, 2004), 1);
  });
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
  MATHANDLE handle = handles_["T1"];
  EXPECT_EQ(MatSearchArticle(handle, "unbenutzt", nullptr), ui::IDOK);
  EXPECT_EQ(handle, handles_["B90"]);
}

TEST_F(GlobalSearch, SearchStepsThroughTheGroups) {
  struct Case {
    const char* name;
    // As the cases show, the four values stand for other groups, forward, whole words and match
    // case, in this order.
    MatSearchOptions options;
    const char* preset;
    const char* text;
    const char* found;  // null: nothing found, one beep
    int tab;
  };
  // Going forward from M1, the whole word ROHR does not match KUPFERROHR, so the search runs past
  // the third group and stops at ROHR 15 in the first. Without whole words it stops at KUPFERROHR.
  // With other groups off, MUFFE from M1 and ROHR from K1 find nothing, as the preset itself does
  // not count as a hit.
  const Case cases[] = {
      {"past the third group into the first", {true, true, true, false}, "M1", "ROHR", "A15", 0},
      {"part of a word without whole words", {true, true, false, false}, "M1", "ROHR", "K1", 2},
      {"backward into the previous group", {true, false, false, false}, "M1", "bogen", "B90", 0},
      {"match case", {true, true, false, true}, "M1", "bogen", nullptr, 1},
      {"by number", {true, true, false, false}, "A15", "T1", "T1", 2},
      {"one article, other groups off", {false, true, false, false}, "M1", "MUFFE", nullptr, 1},
      {"within the group only", {false, true, false, false}, "K1", "ROHR", nullptr, 2},
      {"no short text, not found", {true, true, false, false}, "A15", "OHNE", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatGetSearchOptions() = c.options;
    ui::ScriptedHost host;
    int tab = -1;
    host.Then([&](ui::HWND modal) { Search(modal, c.text); });
    // The tab is read in a step of its own, after the search but while the dialog still exists.
    host.Then([&](ui::HWND modal) {
      tab = Dialog(modal).GetTabs()->GetActiveTab();
      ui::PressKey(ui::VK_ESCAPE);
    });
    MATHANDLE handle = handles_[c.preset];
    MatSearchArticle(handle, "", nullptr);
    // Escape closes the dialog, yet the handle holds the article that the search found. A search
    // without a hit leaves the preset in place.
    EXPECT_EQ(handle, c.found ? handles_[c.found] : handles_[c.preset]);
    EXPECT_EQ(host.beeps.size(), c.found ? 0u : 1u);
    EXPECT_EQ(tab, c.tab);
  }
}

TEST_F(GlobalSearch, AMatchSelectsItsOwnEntry) {
  // Two articles with the same short text: the selection names the article found.
  Group("G4", "Doppelt", {{"D1", "GLEICH"}, {"D2", "GLEICH"}});
  MatGetSearchOptions() = MatSearchOptions{false, true, false, false};
  ui::ScriptedHost host;
  int selected = -1;
  host.Then([&](ui::HWND modal) { Search(modal, "D2"); });
  host.Then([&](ui::HWND modal) {
    selected = Dialog(modal).list.GetCurSel();
    ui::PressKey(ui::VK_ESCAPE);
  });
  MATHANDLE handle = handles_["D1"];
  MatSearchArticle(handle, "", nullptr);
  EXPECT_EQ(handle, handles_["D2"]);
  // Looking the entry up by its text would give 0, the place of D1.
  EXPECT_EQ(selected, 1);
}

TEST_F(GlobalSearch, AnEmptyTextBeeps) {
  ui::ScriptedHost host;
  // Nothing is typed before the button is pressed. The dialog stays open after the beep, so a
  // second step has to close it.
  host.Then([&](ui::HWND modal) { ClickButton(modal, 2013); });
  host.Then([&](ui::HWND) { ui::PressKey(ui::VK_ESCAPE); });
  MATHANDLE handle = handles_["A15"];
  MatSearchArticle(handle, "", nullptr);
  EXPECT_EQ(host.beeps.size(), 1u);
  EXPECT_EQ(handle, handles_["A15"]);
}

TEST_F(GlobalSearch, OptionsPersistBetweenRuns) {
  {
    // The inner block ends the first host before the second one is set up.
    ui::ScriptedHost host;
    host.Then([&](ui::HWND modal) {
      ClickButton(modal, 2027);
      ClickButton(modal, 2014);
      ClickButton(modal, 2031);
      // 2028 and 2029 are the two directions: after this click backward is set, and the second run
      // reads 1 and 0 for them.
      ClickButton(modal, 2028);
    });
    // Closing with Escape keeps the changed options too; OK is not needed for that.
    host.Then([&](ui::HWND) { ui::PressKey(ui::VK_ESCAPE); });
    MATHANDLE handle = 0;
    MatSearchArticle(handle, "", nullptr);
  }
  const MatSearchOptions& options = MatGetSearchOptions();
  EXPECT_TRUE(options.wholeWords);
  EXPECT_FALSE(options.otherGroups);
  EXPECT_TRUE(options.matchCase);
  EXPECT_FALSE(options.forward);
  ui::ScriptedHost host;
  std::vector<int> checks;
  host.Then([&](ui::HWND modal) {
    for (int id : {2014, 2027, 2031, 2028, 2029})
      checks.push_back(static_cast<int>(ui::SendMessage(ui::GetDlgItem(modal, id), ui::BM_GETCHECK)));
    ui::PressKey(ui::VK_ESCAPE);
  });
  MATHANDLE handle = 0;
  MatSearchArticle(handle, "", nullptr);
  EXPECT_EQ(checks, (std::vector<int>{0, 1, 1, 1, 0}));
}

TEST_F(GlobalSearch, APresetOfAnotherRecordOpensOnTheFirstGroup) {
  CMatTableBody* fixing = groups_[0];
  // The new record becomes the current one, so F1 is created in it, while the group passed as
  // third argument below ties the dialog to the first record.
  CreateRecord("ZWEI");
  MATHANDLE foreign = Article("F1", "FREMD");
  ui::ScriptedHost host;
  // Both start values differ from the expected ones, so the test fails if the step does not run.
  int tab = -1, selected = 0;
  host.Then([&](ui::HWND modal) {
    tab = Dialog(modal).GetTabs()->GetActiveTab();
    selected = Dialog(modal).list.GetCurSel();
    ui::PressKey(ui::VK_ESCAPE);
  });
  MATHANDLE handle = foreign;
  MatSearchArticle(handle, "", fixing);
  EXPECT_EQ(tab, 0);
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(handle, foreign);
}

TEST_F(GlobalSearch, TheRecordListNamesEveryRecordWithTables) {
  CreateRecord("ZWEI");
  CMatTableBody* strings = nullptr;
  // The second record is the current one, so its string table goes and its name in the list
  // becomes Unbenannt. The first record keeps Rohrwerk.
  MatGetTable(strings, nullptr, "StringTable");
  MatDeleteTable(strings);  // no manufacturer name
  ui::ScriptedHost host;
  std::vector<std::string> names;
  bool visible = false;
  std::size_t tabs = 99;
  host.Then([&](ui::HWND modal) {
    CGblArtSrchDlg& dialog = Dialog(modal);
    // The record list is shown because the handle does not settle the record. In the opening test
    // the preset does, and the list is hidden.
    visible = ui::IsWindowVisible(ui::GetDlgItem(modal, 2000));
    for (int i = 0; i < dialog.records.GetCount(); ++i) names.push_back(dialog.records.GetLBText(i));
    tabs = static_cast<std::size_t>(dialog.GetTabs()->GetTabsNum());
    ui::PressKey(ui::VK_ESCAPE);
  });
  MATHANDLE handle = 0x7F000001;  // no such record
  MatSearchArticle(handle, "", nullptr);
  EXPECT_TRUE(visible);
  EXPECT_EQ(names, (std::vector<std::string>{"Rohrwerk", "Unbenannt"}));
  EXPECT_EQ(tabs, 3u);  // the first record in use
}

TEST_F(GlobalSearch, ARecordWithoutGroupTablesShowsNothing) {
  // Just the string table goes and the three groups stay, yet without it the dialog has neither
  // tabs nor entries, and a search ends in one beep.
  CMatTableBody* strings = nullptr;
  MatGetTable(strings, nullptr, "StringTable");
  MatDeleteTable(strings);
  ui::ScriptedHost host;
  int tabs = -1, entries = -1;
  host.Then([&](ui::HWND modal) {
    tabs = Dialog(modal).GetTabs()->GetTabsNum();
    entries = Dialog(modal).list.GetCount();
    Search(modal, "ROHR");
  });
  host.Then([&](ui::HWND) { ui::PressKey(ui::VK_ESCAPE); });
  MATHANDLE handle = handles_["A15"];
  MatSearchArticle(handle, "", nullptr);
  EXPECT_EQ(tabs, 0);
  EXPECT_EQ(entries, 0);
  EXPECT_EQ(host.beeps.size(), 1u);
}

}  // namespace

namespace {

TEST_F(GlobalSearch, TheSearchButtonShowsTheMagnifierOnTheButtonFace) {
  ui::ScriptedHost host;
  // The checks sit inside the step, so this flag proves that the step ran.
  bool shown = false;
  host.Then([&](ui::HWND modal) {
    shown = true;
    ui::HWND button = ui::GetDlgItem(modal, 2013);
    EXPECT_TRUE(ui::GetWindowLong(button, ui::GWL_STYLE) & ui::BS_BITMAP);
    auto picture = reinterpret_cast<ui::HBITMAP>(ui::SendMessage(button, ui::BM_GETIMAGE, ui::IMAGE_BITMAP));
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->Width(), 16);
    ASSERT_EQ(picture->Height(), 16);
    int face = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        ui::COLORREF pixel = picture->GetPixel(x, y) & 0xFFFFFF;
        // Light grey must not be left in the picture, while more than 100 of its 256 pixels must
        // have the button face colour. Both can hold only if the system's button face is not
        // 0xC0C0C0 itself.
        EXPECT_NE(pixel, 0xC0C0C0u);
        face += pixel == ui::GetSysColor(ui::COLOR_BTNFACE);
      }
    EXPECT_GT(face, 100);                                 // the background
    EXPECT_EQ(picture->GetPixel(14, 14) & 0xFFFFFF, 0u);  // the handle
    ClickButton(modal, ui::IDCANCEL);
  });
  MATHANDLE handle = 0;
  MatSearchArticle(handle, "", nullptr);
  EXPECT_TRUE(shown);
}

}  // namespace
