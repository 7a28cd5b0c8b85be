/*
 * Drives the basket dialog with its article catalogue through scripted input and checks what the
 * dialog shows and what it leaves in the edited set. A test queues steps on a ui::ScriptedHost and
 * then calls MatEditBasketEx, whose modal dialog runs them; the outcome of a click or typed value
 * is read in a later step or after the call. The fixture supplies the catalogue groups and a set
 * of three items, and Describe turns that set into text for comparison. The search options live
 * outside the dialog, so SetUp resets them before each test.
 */
#include "MatWarenkorbEx.h"
#include "SetDialogTestUtil.h"

namespace {

// The set record of the basket tests with a catalogue: G1 (from the fixture, label without text),
// an empty group, "Rohre" and "Kupfer".
class BasketEx : public SetDialogTest {
 public:
  void SetUp() override {
    SetDialogTest::SetUp();
    // The options survive a closed dialog, so settings left by one test would otherwise steer the
    // next test's search.
    MatGetBasketSearchOptions() = MatBasketSearchOptions{};
    Group("LEER", "Leer", {});
    Group("G2", "Rohre",
          {{"B90", "BOGEN 90"},
           {"W1", "ROHRSCHELLE"},
           {"OHNE", nullptr},
           {"A15", "ROHR 15"},
           {"W2", "KUPFER ROHR, 15"}});
    Group("G3", "Kupfer", {{"K1", "KUPFERROHR"}, {"T1", "T-STUECK"}, {"P1", nullptr}});
    set_.table = setTable_;
    Add(set_, "P1", 2);
    Add(set_, "KA", 1);
    Add(set_, "FX", 1);
  }
  // Creates the group's table below the main table and stores its label in StringTable under the
  // group's own handle, at row 0, column 0. The tab captions are expected to come from there. The
  // order of the articles becomes the order of the list entries.
  void Group(const char* name, const char* label,
             std::initializer_list<std::pair<const char*, const char*>> articles) {
    CMatTableBody* main = nullptr;
    MatGetTable(main, nullptr, "HauptWarenGruppen");
    CMatTableBody* group = MatCreateTable(main, name, MAT_STRING, 1);
    CMatTableBody* strings = nullptr;
    MatGetTable(strings, nullptr, "StringTable");
    MatAddKey(strings, MatGetTableHandle(group));
    MatSetValue(label, strings, MatGetTableHandle(group), 0, 0);
    for (auto [number, text] : articles) {
      // An article number already in h_ is reused and its text argument ignored. P1 in group G3 is
      // therefore the very article the set holds, and it is listed as "Rohr" although the table
      // above passes nullptr for it.
      if (!h_.count(number)) h_[number] = Article(number, text);
      MatAddKey(group, h_[number]);
    }
  }
  // The cast is unchecked, so modal has to be the window of a CWarenkorbDlgEx.
  static CWarenkorbDlgEx& Dialog(ui::HWND modal) {
    return *static_cast<CWarenkorbDlgEx*>(ui::CWnd::FromHandlePermanent(modal));
  }
  // Reads the list as it stands, which means the entries of the active tab only, from top to
  // bottom.
  static std::vector<std::string> Entries(ui::HWND modal) {
    std::vector<std::string> texts;
    matdb::CDblListBox& list = Dialog(modal).list;
    for (int i = 0; i < list.GetCount(); ++i) texts.push_back(list.GetText(i));
    return texts;
  }
  // Clicks the middle of the tab's rectangle, so the change of tab goes through the control's
  // mouse handling. A tab from 10 to 50 would be hit at x = 30.
  static void ClickTab(ui::HWND modal, int tab) {
    ui::CMFCTabCtrl* tabs = Dialog(modal).GetTabs();
    ui::RECT r = tabs->GetTabRect(tab);
    ui::ClickAt(tabs->m_hWnd, ui::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // Fills the search field 2030 and presses the search button 2013. An empty text is passed on as
  // well, because one test relies on the beep it causes.
  static void Search(ui::HWND modal, const char* text) {
    ui::SendMessage(ui::GetDlgItem(modal, 2030), ui::WM_SETTEXT, 0, reinterpret_cast<ui::LPARAM>(text));
    ClickButton(modal, 2013);
  }
  static std::string Text(ui::HWND modal, int id) { return ui::GetWindowText(ui::GetDlgItem(modal, id)); }
  CMatArtikelSet set_;
};

TEST_F(BasketEx, OpensFoldedAndTheFirstPressUnfoldsTheCatalogue) {
  ui::ScriptedHost host;
  ui::RECT folded{};
  int half = 0;
  host.Then([&](ui::HWND modal) {
    CWarenkorbDlgEx& dialog = Dialog(modal);
    EXPECT_FALSE(dialog.IsCatalogueOpen());
    EXPECT_EQ(Text(modal, 5), "Katalog\r\nöffnen");
    ui::GetWindowRect(modal, folded);
    // The window grows by half the fold width on each side. The value is kept outside the step
    // because the next step compares the unfolded rectangle with it.
    half = dialog.GetFoldWidth() / 2;
    EXPECT_GT(half, 0);
    EXPECT_EQ(ui::GetWindowContextHelpId(modal), 0x08400000u);
    // A control's help id is the dialog's help id plus the control id.
    EXPECT_EQ(ui::GetWindowContextHelpId(ui::GetDlgItem(modal, 2010)), 0x08400000u + 2010);
    EXPECT_EQ(dialog.GetTabs()->GetDlgCtrlID(), 1);
    EXPECT_FALSE(ui::IsWindowVisible(ui::GetDlgItem(modal, 2006)));
    EXPECT_FALSE(dialog.GetSearchBitmap().IsEmpty());
    // The button shows the picture, its grey turned into the button face.
    EXPECT_EQ(reinterpret_cast<const gfx::Bitmap*>(
                  ui::SendMessage(ui::GetDlgItem(modal, 2013), ui::BM_GETIMAGE, ui::IMAGE_BITMAP, 0)),
              &dialog.GetSearchBitmap());
    // The mask drops the top byte of the pixel, as a system colour uses only the lower 24 bits.
    EXPECT_EQ(dialog.GetSearchBitmap().GetPixel(0, 0) & 0xFFFFFF, ui::GetSysColor(ui::COLOR_BTNFACE));
    ClickButton(modal, 5);
  });
  host.Then([&](ui::HWND modal) {
    EXPECT_TRUE(Dialog(modal).IsCatalogueOpen());
    EXPECT_EQ(Text(modal, 5), "Katalog\r\nschließen");
    ui::RECT open{};
    ui::GetWindowRect(modal, open);
    EXPECT_EQ(open.left, folded.left - half);
    EXPECT_EQ(open.right, folded.right + half);
    ClickButton(modal, 5);
  });
  // The second press has to restore the left edge exactly; moving out and back by different
  // amounts would make the window wander.
  host.Then([&](ui::HWND modal) {
    ui::RECT again{};
    ui::GetWindowRect(modal, again);
    EXPECT_EQ(again.left, folded.left);
    EXPECT_EQ(Text(modal, 5), "Katalog\r\nöffnen");
    ClickButton(modal, ui::IDCANCEL);
  });
  EXPECT_EQ(MatEditBasketEx(&set_, "Korb"), ui::IDCANCEL);
  EXPECT_EQ(Describe(set_), "P1 2 0; KA 1 0; FX 1 0; ");  // untouched
}

TEST_F(BasketEx, GroupsWithKeysGetTabsAndArticlesWithoutShortTextAreLeftOut) {
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) {
    ui::CMFCTabCtrl* tabs = Dialog(modal).GetTabs();
    // Four groups have been set up, but LEER has no keys and gets no tab, which leaves G1, G2 and
    // G3 at the indexes 0, 1 and 2.
    ASSERT_EQ(tabs->GetTabsNum(), 3);
    EXPECT_EQ(tabs->GetTabLabel(0), "G1");  // no text in the string table: the handle's own text
    EXPECT_EQ(tabs->GetTabLabel(1), "Rohre");
    EXPECT_EQ(tabs->GetTabLabel(2), "Kupfer");
    EXPECT_EQ(tabs->GetActiveTab(), 0);
    EXPECT_EQ(Entries(modal), std::vector<std::string>{"Zusatz"});
    ClickButton(modal, 5);  // the catalogue is folded away at first
  });
  host.Then([&](ui::HWND modal) { ClickTab(modal, 1); });
  host.Then([&](ui::HWND modal) {
    EXPECT_EQ(Entries(modal),
              (std::vector<std::string>{"BOGEN 90", "ROHRSCHELLE", "ROHR 15", "KUPFER ROHR, 15"}));
    // The add button 1057 stays disabled until an entry is selected, even after a change of tab.
    EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(modal, 1057)));
    // Index 2 counts listed entries, not keys of the group. OHNE is the third key but is left out,
    // so the click lands on ROHR 15, article A15.
    ClickEntry(Dialog(modal).list.m_hWnd, 2);
  });
  host.Then([&](ui::HWND modal) {
    EXPECT_EQ(Dialog(modal).current, h_["A15"]);
    EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(modal, 1057)));
    ClickButton(modal, ui::IDCANCEL);
  });
  MatEditBasketEx(&set_, "");
}

TEST_F(BasketEx, TheSearchFollowsItsSettings) {
  // One search: the tab it starts from, the options, and the expected outcome. tabAfter is checked
  // in each case, selectedAfter only when an article is found.
  struct Case {
    const char* text;
    int startTab;
    MatBasketSearchOptions options;
    const char* found;  // null: nothing, a beep
    int tabAfter;
    int selectedAfter;
  };
  // The cases show what the defaults do: ignore case, accept parts of words, search downwards and
  // go through all tabs. Each variant below changes one of these settings.
  const MatBasketSearchOptions plain;
  MatBasketSearchOptions whole = plain, exact = plain, up = plain, oneTab = plain;
  whole.wholeWords = true;
  exact.matchCase = true;
  up.down = false;
  oneTab.allTabs = false;
  // The list on tab 1 is BOGEN 90, ROHRSCHELLE, ROHR 15, KUPFER ROHR, 15. So "rohr" stops at index
  // 1 inside ROHRSCHELLE, while the whole word "ROHR" passes it and stops at index 2.
  const Case cases[] = {
      {"rohr", 1, plain, "W1", 1, 1},
      {"ROHR", 1, whole, "A15", 1, 2},
      {"15", 1, whole, "A15", 1, 2},          // "A15" is no whole word, "ROHR 15" holds one
      {"SCHELLE", 1, whole, nullptr, 1, -1},  // only inside a word
      {"OHNE", 1, plain, nullptr, 1, -1},     // not listed: no short text
      {"rohr", 1, exact, nullptr, 1, -1},
      {"ZUSATZ", 2, plain, "X9", 0, 0},  // from the last tab over to the first
      {"ZUSATZ", 1, up, "X9", 0, 0},
      {"ZUSATZ", 1, oneTab, nullptr, 1, -1},
      {"STUECK", 1, plain, "T1", 2, 1},
  };
  for (const Case& c : cases) {
    // Set before the dialog opens, so the search runs with this case's options.
    MatGetBasketSearchOptions() = c.options;
    ui::ScriptedHost host;
    host.Then([&](ui::HWND modal) { ClickTab(modal, c.startTab); });
    host.Then([&](ui::HWND modal) { Search(modal, c.text); });
    host.Then([&](ui::HWND modal) {
      CWarenkorbDlgEx& dialog = Dialog(modal);
      EXPECT_EQ(dialog.GetTabs()->GetActiveTab(), c.tabAfter) << c.text;
      if (c.found) {
        EXPECT_EQ(dialog.current, h_[c.found]) << c.text;
        EXPECT_EQ(dialog.list.GetCurSel(), c.selectedAfter) << c.text;
        EXPECT_TRUE(host.beeps.empty()) << c.text;
      } else {
        // A failed search selects nothing and stays on the tab it started from; the single beep is
        // its only sign.
        EXPECT_EQ(dialog.current, 0u) << c.text;
        EXPECT_EQ(host.beeps, std::vector<ui::UINT>{0x10}) << c.text;
      }
      ClickButton(modal, ui::IDCANCEL);
    });
    MatEditBasketEx(&set_, "");
  }
  // An empty search text only beeps.
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) { Search(modal, ""); });
  host.Then([&](ui::HWND modal) {
    EXPECT_EQ(host.beeps, std::vector<ui::UINT>{0x10});
    ClickButton(modal, ui::IDCANCEL);
  });
  MatEditBasketEx(&set_, "");
}

TEST_F(BasketEx, QuantityZeroClearsTheHighlightAnyOtherSetsIt) {
  ui::ScriptedHost host;
  std::vector<uint32_t> colours;
  for (const char* value : {"2", "0", "7"}) {  // 2 equals the definition
    // The step runs later, inside MatEditBasketEx, when the loop variable is gone; value is
    // therefore captured by copy.
    host.Then([&, value](ui::HWND modal) { TypeIntoCell(Dialog(modal).grid, 0, 0, value); });
    host.Then(
        [&](ui::HWND modal) { colours.push_back(CellFlags(Dialog(modal).grid, 0, 0) & kMatSecondColour); });
  }
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
  EXPECT_EQ(MatEditBasketEx(&set_, ""), ui::IDOK);
  // Typing 2 highlights the cell although P1 already had 2: being typed counts, not being
  // different. Only 0 takes the highlight away.
  EXPECT_EQ(colours, (std::vector<uint32_t>{kMatSecondColour, 0, kMatSecondColour}));
  EXPECT_EQ(Describe(set_), "P1 7 0x40000; KA 1 0; FX 1 0x4; ");
  EXPECT_EQ(set_.unchanged, 0);
}

// Rows and items differ here: the grid may show an article twice, but OK merges the rows. P1 has 2
// from its definition row and 1 from the added row, and comes back once with 3.
TEST_F(BasketEx, TwoRowsOfOneArticleBecomeOneItemWithTheSum) {
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) { ClickButton(modal, 5); });
  host.Then([&](ui::HWND modal) { ClickTab(modal, 2); });
  host.Then([&](ui::HWND modal) {
    EXPECT_EQ(Entries(modal), (std::vector<std::string>{"KUPFERROHR", "T-STUECK", "Rohr"}));
    ClickEntry(Dialog(modal).list.m_hWnd, 2);
  });
  host.Then([&](ui::HWND modal) {
    EXPECT_EQ(Dialog(modal).current, h_["P1"]);
    ClickButton(modal, 1057);  // a hand-added row beside the definition's P1
  });
  host.Then([&](ui::HWND modal) { ClickTab(modal, 0); });
  host.Then([&](ui::HWND modal) { ClickEntry(Dialog(modal).list.m_hWnd, 0); });
  host.Then([&](ui::HWND modal) { ClickButton(modal, 1057); });
  host.Then([&](ui::HWND modal) { ClickButton(modal, 1057); });  // the same row gets one more
  host.Then([&](ui::HWND modal) {
    CWarenkorbDlgEx& dialog = Dialog(modal);
    Show(dialog.grid);
    // Three definition rows, the added P1 and X9; the second press for X9 raised its quantity to 2
    // instead of adding a sixth row.
    EXPECT_EQ(dialog.grid.RowCount(), 5);
    EXPECT_EQ(CellText(dialog.grid, 1, 3), "Rohr");
    EXPECT_TRUE(CellFlags(dialog.grid, 1, 3) & kMatSecondColour);
    ClickButton(modal, ui::IDOK);
  });
  EXPECT_EQ(MatEditBasketEx(&set_, ""), ui::IDOK);
  EXPECT_EQ(Describe(set_), "P1 3 0; KA 1 0; FX 1 0x4; X9 2 0x20000; ");
}

TEST_F(BasketEx, TheGridsDeleteRemovesHandAddedRowsOnlyAndEmptyTextsShowTheNumber) {
  Add(set_, "OHNE", 3);  // not in the definition, no short text
  ui::ScriptedHost host;
  // Both flags start with the opposite of the expected value, so a step that never ran would fail
  // the test.
  bool deletedDefinition = true, deletedExtra = false;
  std::string text;
  host.Then([&](ui::HWND modal) {
    CWarenkorbDlgEx& dialog = Dialog(modal);
    Show(dialog.grid);
    text = CellText(dialog.grid, 1, 3);
    deletedDefinition = dialog.grid.DeleteRow(0);
    dialog.grid.SetCurCell(0, 3);
  });
  host.Then([&](ui::HWND modal) {
    EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(modal, 1058)));
    // Row 3 is OHNE, the item outside the definition. The grid itself deletes it, without the
    // delete button, and the item is missing from the set after OK.
    deletedExtra = Dialog(modal).grid.DeleteRow(3);
  });
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
  EXPECT_EQ(MatEditBasketEx(&set_, ""), ui::IDOK);
  EXPECT_EQ(text, "OHNE - No Shorttext");
  EXPECT_FALSE(deletedDefinition);
  EXPECT_TRUE(deletedExtra);
  EXPECT_EQ(Describe(set_), "P1 2 0; KA 1 0; FX 1 0x4; ");
}

}  // namespace
