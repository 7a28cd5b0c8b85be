/*
 * Tests the plain set chooser: how it lists the sets of a group, what its grid shows and lets the
 * user edit, and what OK and Cancel leave in the caller's set. The fixture builds one group in
 * which the sets differ in position, visibility and alternatives. Each dialog test queues steps on
 * a ScriptedHost, opens the dialog with MatChooseSet and compares the results afterwards; one test
 * calls the choice text functions directly, without a dialog.
 */
#include "SetDialogTestUtil.h"

namespace {

// A group "Verteiler" (display text, position) of set tables: V2 at position 1, a hidden one at 2,
// V1 at 4 (position 3 left empty), V3 without display text.
class ChooseSet : public SetDialogTest {
 public:
  void SetUp() override {
    SetDialogTest::SetUp();
    // NOKT is created without a text so that the grid has to show its substitute. Both articles
    // are made before V1, whose rows name them.
    h_["NOKT"] = Article("NOKT", nullptr);
    h_["KC"] = Article("KC", "Kugel C");
    group_ = MakeGroup("Verteiler", MAT_COL_INT);
    // KA, KB and KC share the 3 in their third field and become one grid row with three choices,
    // so these six table rows give four grid rows. FX is the one row with a flag.
    v1_ = AddSet(group_, "V1", "Verteiler 1", 4,
                 {{"P1", 2, 0, 0, 1},
                  {"KA", 1, 3, 0, 2},
                  {"KB", 1, 3, 0, 3},
                  {"KC", 1, 3, 0, 4},
                  {"NOKT", 1, 0, 0, 5},
                  {"FX", 1, 0, MAT_SET_FIXED, 6}});
    v2_ = AddSet(group_, "V2", "Verteiler 2", 1, {{"P1", 4, 0, 0, 1}});
    CMatTableBody* hidden = AddSet(group_, "VH", "Versteckt", 2, {{"P1", 1, 0, 0, 1}});
    MatChangeTableFlags(hidden, MAT_FLAG_HIDDEN, 0);
    AddSet(group_, "V3", "", 5, {{"P1", 1, 0, 0, 1}});
  }
  // The type of the second column decides the list order: with MAT_COL_INT the sets are sorted by
  // position, with a text column they stay in key order.
  CMatTableBody* MakeGroup(const char* name, uint32_t secondColumn) {
    CMatTableBody* group = MatCreateTable(nullptr, name, MAT_STRUCT, 1);
    const uint32_t definition[] = {2, MAT_COL_TEXT, secondColumn};
    MatSetStructDef(group, definition);
    return group;
  }
  CMatTableBody* AddSet(CMatTableBody* group, const char* name, const char* text, int32_t position,
                        const std::vector<Row>& rows) {
    CMatTableBody* table = MakeSetTable(group, name, rows);
    MATHANDLE key = MatAddString(name);
    MatAddKey(group, key);
    MatSetValue(text, group, key, 0, 0);
    // The position fits only an integer column. A text column gets a filler, and the position
    // argument is then ignored.
    if (MatGetColumnType(group, 1) == MAT_COL_INT)
      MatSetValue(position, group, key, 0, 1);
    else
      MatSetValue("x", group, key, 0, 1);
    return table;
  }
  static CChooseSetDlg& Dialog(ui::HWND modal) {
    return *static_cast<CChooseSetDlg*>(ui::CWnd::FromHandlePermanent(modal));
  }
  static std::vector<std::string> Entries(ui::HWND modal) {
    std::vector<std::string> texts;
    for (int i = 0; i < Dialog(modal).list.GetCount(); ++i) texts.push_back(Dialog(modal).list.GetText(i));
    return texts;
  }
  CMatTableBody* group_ = nullptr;
  CMatTableBody* v1_ = nullptr;
  CMatTableBody* v2_ = nullptr;
  CMatArtikelSet set_;
};

TEST_F(ChooseSet, SetsAreListedByPositionWithoutHiddenOnesElseInKeyOrder) {
  {
    ui::ScriptedHost host;
    std::vector<std::string> entries;
    host.Then([&](ui::HWND modal) {
      entries = Entries(modal);
      ui::PressKey(ui::VK_ESCAPE);
    });
    MatChooseSet(&set_, nullptr, "Verteiler", "Verteiler-Set auswählen", 0, 0, 0);
    // V2 at position 1 comes before V1 at 4, and the gap at 3 leaves no entry. A text of one line
    // gets a line end appended.
    EXPECT_EQ(entries, (std::vector<std::string>{"Verteiler 2\r\n", "Verteiler 1\r\n"}));
  }
  CMatTableBody* byKey = MakeGroup("Ohne", MAT_COL_TEXT);
  AddSet(byKey, "W1", "Erster", 0, {{"P1", 1, 0, 0, 1}});
  AddSet(byKey, "W2", "Zweiter\r\nZeile", 0, {{"P1", 1, 0, 0, 1}});
  ui::ScriptedHost host;
  std::vector<std::string> entries;
  host.Then([&](ui::HWND modal) {
    entries = Entries(modal);
    ui::PressKey(ui::VK_ESCAPE);
  });
  CMatArtikelSet other;
  MatChooseSet(&other, nullptr, "Ohne", "", 0, 0, 0);
  // The second text already has two lines and is listed unchanged, while the first gets its line
  // end.
  EXPECT_EQ(entries, (std::vector<std::string>{"Erster\r\n", "Zweiter\r\nZeile"}));
}

TEST_F(ChooseSet, TheGridShowsNumbersTextsAndChoiceLists) {
  set_.table = v1_;
  ui::ScriptedHost host;
  std::vector<std::string> titles, numbers, texts;
  std::string caption;
  host.Then([&](ui::HWND modal) {
    CChooseSetDlg& dialog = Dialog(modal);
    caption = ui::GetWindowText(modal);
    Show(dialog.grid);
    for (int col = 0; col < 4; ++col) titles.push_back(dialog.grid.GetGridData()->Column(col)->title);
    for (int row = 0; row < dialog.grid.RowCount(); ++row) {
      numbers.push_back(CellText(dialog.grid, 1, row));
      texts.push_back(CellTextAndChoices(dialog.grid, 2, row));
    }
    // V2 is entry 0 and V1 entry 1, so the preset table has been selected without a click.
    EXPECT_EQ(dialog.list.GetCurSel(), 1);
    // A control's help id is the dialog's base 0x083C0000 plus the control id, here 2010; the
    // dialog itself has the bare base.
    EXPECT_EQ(ui::GetWindowContextHelpId(ui::GetDlgItem(modal, 2010)), 0x083C0000u + 2010u);
    EXPECT_EQ(ui::GetWindowContextHelpId(modal), 0x083C0000u);
    ui::PressKey(ui::VK_ESCAPE);
  });
  MatChooseSet(&set_, nullptr, "", "Verteiler-Set auswählen", 0, 0, 0);
  EXPECT_EQ(caption, "Verteiler-Set auswählen");
  EXPECT_EQ(titles, (std::vector<std::string>{"Anz.", "Artikel Nr.", "Bezeichnung.", "A"}));
  EXPECT_EQ(numbers, (std::vector<std::string>{"P1", "KA", "NOKT", "FX"}));
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "Rohr");  // one alternative: no choice list
  EXPECT_EQ(texts[1].substr(0, 7), "Kugel A");
  EXPECT_EQ(texts[1].substr(texts[1].size() - 1), "|");
  EXPECT_NE(texts[1].find("Kugel B"), std::string::npos);
  EXPECT_NE(texts[1].find("Kugel C"), std::string::npos);
  EXPECT_EQ(texts[2], "KEIN KURZTEXT: NOKT");
}

TEST_F(ChooseSet, ChoiceTextsOfThreeAlternativesEndInABar) {
  CMatArtikelSet2 set(v1_, 0, 0, 0);
  // Item 1 is the one with the alternatives KA, KB and KC. Item 0 has a single alternative and
  // gives an empty tail.
  EXPECT_EQ(matset::ChoiceTail(set, 1, "KEIN KURZTEXT: %s"), "|Kugel A|Kugel B|Kugel C|");
  EXPECT_EQ(matset::ChoiceTail(set, 0, "KEIN KURZTEXT: %s"), "");
  // The text before the first bar is the choice, and the tail behind it is the list. Kugel C
  // therefore selects KC although Kugel A comes first in the tail.
  matset::ChooseAlternative(set, 1, "Kugel C|Kugel A|Kugel B|Kugel C|", "KEIN KURZTEXT: %s");
  EXPECT_EQ(set.GetItemAt(1)->article, h_["KC"]);
  // A text that matches no alternative leaves the earlier choice in place.
  matset::ChooseAlternative(set, 1, "Unbekannt", "KEIN KURZTEXT: %s");
  EXPECT_EQ(set.GetItemAt(1)->article, h_["KC"]);
}

TEST_F(ChooseSet, ReadOnlyHidesTheButtonsButQuantitiesAndTicksStayEditable) {
  set_.table = v2_;
  ui::ScriptedHost host;
  std::vector<bool> visible;
  host.Then([&](ui::HWND modal) {
    for (int id : {1057, 1058, 1059}) visible.push_back(ui::IsWindowVisible(ui::GetDlgItem(modal, id)));
    // Column comes before row in the grid helpers: this is the quantity in column 0, and the next
    // step ticks column 3 of the same row.
    TypeIntoCell(Dialog(modal).grid, 0, 0, "6");
  });
  host.Then([&](ui::HWND modal) {
    CChooseSetDlg& dialog = Dialog(modal);
    dialog.grid.EditCell(3, 0);
    dialog.grid.SendMessage(ui::WM_KEYDOWN, ui::VK_SPACE);
  });
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
  EXPECT_EQ(MatChooseSet(&set_, nullptr, "", "", 0, 0, 1), ui::IDOK);
  EXPECT_EQ(visible, (std::vector<bool>{false, false, false}));
  // The quantity went from 4 to 6 and the flags from 0 to 0x40001, so both edits reached the
  // caller although the last argument made the dialog read-only.
  EXPECT_EQ(Describe(set_), "P1 6 0x40001; ");
  EXPECT_EQ(set_.table, v2_);
  EXPECT_EQ(set_.unchanged, 0);
}

TEST_F(ChooseSet, ReadOnlyKeepsTheChoiceListsEditable) {
  set_.table = v1_;
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) { ChooseInCell(Dialog(modal).grid, 2, 1, "Kugel B"); });
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
  EXPECT_EQ(MatChooseSet(&set_, nullptr, "", "", 0, 0, 1), ui::IDOK);
  // KB takes the place of KA in the same row, and the other three items stay as the definition has
  // them.
  EXPECT_EQ(Describe(set_), "P1 2 0; KB 1 0; NOKT 1 0; FX 1 0x4; ");
  EXPECT_EQ(set_.unchanged, 0);
}

TEST_F(ChooseSet, ACallerItemOutsideTheDefinitionIsSecondColourAndCanBeDeleted) {
  set_.table = v2_;
  // With unchanged at 0 the caller's own items are shown instead of the definition. X9 does not
  // occur in V2 and lands in row 1.
  set_.unchanged = 0;
  Add(set_, "P1", 4);
  Add(set_, "X9", 2);
  ui::ScriptedHost host;
  uint32_t colour = 0;
  // These start with the opposite of what is expected, so a step that does not run makes the
  // checks fail.
  bool resetBefore = false, resetAfter = true, insertAllowed = true, deleteAllowed = true;
  host.Then([&](ui::HWND modal) {
    CChooseSetDlg& dialog = Dialog(modal);
    Show(dialog.grid);
    colour = CellFlags(dialog.grid, 2, 1) & kMatSecondColour;
    resetBefore = ui::IsWindowEnabled(ui::GetDlgItem(modal, 1059));
    // The grid itself refuses to insert or delete rows. Deleting goes through button 1058, which
    // works on the current row, so row 1 is made current first.
    insertAllowed = dialog.grid.InsertRow(1);
    deleteAllowed = dialog.grid.DeleteRow(1);
    dialog.grid.SetCurCell(0, 1);
  });
  host.Then([&](ui::HWND modal) { ClickButton(modal, 1058); });
  host.Then([&](ui::HWND modal) {
    resetAfter = ui::IsWindowEnabled(ui::GetDlgItem(modal, 1059));
    ClickButton(modal, ui::IDOK);
  });
  EXPECT_EQ(MatChooseSet(&set_, nullptr, "", "", 0, 0, 0), ui::IDOK);
  EXPECT_EQ(colour, kMatSecondColour);
  EXPECT_TRUE(resetBefore);
  EXPECT_FALSE(insertAllowed);
  EXPECT_FALSE(deleteAllowed);
  EXPECT_FALSE(resetAfter);  // back to the definition
  EXPECT_EQ(Describe(set_), "P1 4 0; ");
  // Without X9 only P1 with quantity 4 is left, exactly V2's definition, so the set counts as
  // unchanged again.
  EXPECT_EQ(set_.unchanged, 1);
}

TEST_F(ChooseSet, CancelReturnsTheCallersSetAndOkTheConvertedOne) {
  set_.table = v2_;
  set_.amount = 7.9f;
  Add(set_, "P1", 4);
  {
    ui::ScriptedHost host;
    host.Then([&](ui::HWND modal) { TypeIntoCell(Dialog(modal).grid, 0, 0, "9"); });
    host.Then([&](ui::HWND modal) { ClickEntry(ui::GetDlgItem(modal, 2004), 1); });
    // By now a quantity has been typed and another set chosen. Escape must drop both, and the
    // second dialog below relies on set_ still holding V2.
    host.Then([&](ui::HWND) { ui::PressKey(ui::VK_ESCAPE); });
    EXPECT_EQ(MatChooseSet(&set_, nullptr, "", "", 0, 0, 0), ui::IDCANCEL);
    EXPECT_EQ(Describe(set_), "P1 4 0; ");
    EXPECT_EQ(set_.table, v2_);
  }
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) { ClickEntry(ui::GetDlgItem(modal, 2004), 1); });
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
  EXPECT_EQ(MatChooseSet(&set_, nullptr, "", "", 0, 0, 0), ui::IDOK);
  EXPECT_EQ(set_.table, v1_);
  EXPECT_EQ(Describe(set_), "P1 2 0; KA 1 0; NOKT 1 0; FX 1 0x4; ");
  // 7.9 is cut to 7, not rounded to 8.
  EXPECT_EQ(set_.variant1, 7);  // the amount, as no variant value came back
  EXPECT_EQ(set_.variant2, 7);
}

TEST_F(ChooseSet, NoGroupGivesAnEmptyDialogAndOkClearsTheSet) {
  Add(set_, "P1", 1);
  ui::ScriptedHost host;
  // The -1 cannot come from a list, so a 0 afterwards shows that the step ran and found the list
  // empty.
  int entries = -1;
  host.Then([&](ui::HWND modal) {
    entries = Dialog(modal).list.GetCount();
    ClickButton(modal, ui::IDOK);
  });
  EXPECT_EQ(MatChooseSet(&set_, nullptr, "Fehlt", "", 0, 0, 0), ui::IDOK);
  EXPECT_EQ(entries, 0);
  EXPECT_EQ(set_.table, nullptr);
  EXPECT_TRUE(set_.IsEmpty());
}

}  // namespace
