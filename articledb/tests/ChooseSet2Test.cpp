/*
 * Drives the modal chooser for amount-dependent sets through scripted steps and checks both the
 * dialog's state and the set it hands back. SetUp builds two sets that share articles. A test
 * queues its steps on a ScriptedHost and then calls MatChooseSet2, which runs them while its
 * dialog is open, so the steps must be queued before the call. The lambdas copy what they see into
 * locals, and most checks follow once the call has returned.
 */
#include "SetDialogTestUtil.h"

namespace {

// A group "Kasten" of amount-model set tables (key = article; quantity, kind, flags, value, group).
class ChooseSet2 : public SetDialogTest {
 public:
  // The fields stand in column order. AddSet writes them one by one to columns 0 to 4, so a new
  // field needs a column in its definition and a write there as well.
  struct AmountRow {
    const char* article;
    float quantity;
    uint32_t kind;
    uint32_t flags;
    float value;
    int32_t group;
  };
  void SetUp() override {
    SetDialogTest::SetUp();
    group_ = MatCreateTable(nullptr, "Kasten", MAT_STRUCT, 1);
    const uint32_t definition[] = {2, MAT_COL_TEXT, MAT_COL_INT};
    MatSetStructDef(group_, definition);
    a1_ = AddSet("A1", "Kasten A", 1,
                 {{"P", 1, 0, 0, 0, 0},
                  {"Q", 2, 0, 0, 3, 0},
                  {"R", 1, 0, 0, 5, 0},
                  {"K1a", 1, 1, 0, 3, 1},
                  {"K1b", 1, 1, 0, 5, 1}});
    a2_ = AddSet("A2", "Kasten B", 2, {{"P", 3, 0, 0, 0, 0}, {"Q", 1, 0, 0, 4, 0}});
  }
  CMatTableBody* AddSet(const char* name, const char* text, int32_t position,
                        const std::vector<AmountRow>& rows) {
    CMatTableBody* table = MatCreateTable(group_, name, MAT_STRUCT, 1);
    const uint32_t definition[] = {5, MAT_COL_FLOAT, MAT_COL_INT, MAT_COL_INT, MAT_COL_FLOAT, MAT_COL_INT};
    MatSetStructDef(table, definition);
    for (const AmountRow& r : rows) {
      // P and Q occur in both sets. The article made for A1 is reused for A2, so both tables hold
      // the same key.
      MATHANDLE key = h_.count(r.article) ? h_[r.article] : (h_[r.article] = Article(r.article, r.article));
      MatSetValueFloat(r.quantity, table, key, 0, 0);
      MatSetValue(r.kind, table, key, 0, 1);
      MatSetValue(r.flags, table, key, 0, 2);
      MatSetValueFloat(r.value, table, key, 0, 3);
      MatSetValue(r.group, table, key, 0, 4);
    }
    MATHANDLE key = MatAddString(name);
    MatAddKey(group_, key);
    MatSetValue(text, group_, key, 0, 0);
    MatSetValue(position, group_, key, 0, 1);
    return table;
  }
  // The cast is unchecked: the handle must belong to an open dialog of this class, as it does
  // inside a scripted step.
  static CChooseSetDlg2& Dialog(ui::HWND modal) {
    return *static_cast<CChooseSetDlg2*>(ui::CWnd::FromHandlePermanent(modal));
  }
  CMatTableBody* group_ = nullptr;
  CMatTableBody* a1_ = nullptr;
  CMatTableBody* a2_ = nullptr;
  CMatArtikelSet set_;
};

TEST_F(ChooseSet2, AmountZeroTakesEachSetsSmallestAmountAndOkCopiesTheShownItems) {
  ui::ScriptedHost host;
  std::vector<std::string> entries;
  std::vector<float> amounts;
  std::string title;
  host.Then([&](ui::HWND modal) {
    CChooseSetDlg2& dialog = Dialog(modal);
    for (int i = 0; i < dialog.list.GetCount(); ++i) entries.push_back(dialog.list.GetText(i));
    // A1 holds the values 0, 3, 5, 3 and 5, A2 holds 0 and 4. The 0 of P is passed over, which
    // gives 3 and 4. The none entry has no element in sets.
    for (auto& set : dialog.sets) amounts.push_back(set->amount);
    title = dialog.grid.GetGridData()->Column(2)->title;
    EXPECT_EQ(dialog.list.GetCurSel(), 0);  // the none entry
    ClickEntry(ui::GetDlgItem(modal, 2004), 1);
  });
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
  EXPECT_EQ(MatChooseSet2(&set_, nullptr, "Kasten", "Kasten wählen", "(kein Set)", 0, nullptr, 0), ui::IDOK);
  EXPECT_EQ(entries, (std::vector<std::string>{"(kein Set)", "Kasten A", "Kasten B"}));
  EXPECT_EQ(amounts, (std::vector<float>{3, 4}));
  EXPECT_EQ(title, "Bezeichnnung");
  EXPECT_EQ(set_.table, a1_);
  EXPECT_EQ(set_.amount, 3);
  std::string items = Describe(set_);
  EXPECT_NE(items.find("K1a"), std::string::npos) << items;
  EXPECT_EQ(items.find("K1b"), std::string::npos) << items;
  // R and K1b carry the value 5 and drop out at amount 3. The blank after R matches the end of the
  // article name in the described text.
  EXPECT_EQ(items.find("R "), std::string::npos) << items;
  EXPECT_NE(items.find("Q 2"), std::string::npos) << items;
}

TEST_F(ChooseSet2, TheNoneEntryClearsTheSet) {
  // The set starts with a table and an item, so the checks below show that both were cleared.
  set_.table = a1_;
  Add(set_, "P", 1);
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) { ClickEntry(ui::GetDlgItem(modal, 2004), 0); });
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
  EXPECT_EQ(MatChooseSet2(&set_, nullptr, "", "", "(kein Set)", 3, nullptr, 0), ui::IDOK);
  EXPECT_EQ(set_.table, nullptr);
  EXPECT_TRUE(set_.IsEmpty());
}

TEST_F(ChooseSet2, CopyingTakesShownFirstListItemsAndVisibleOthers) {
  // The copy rule: first-list items with (flags & 0x81000) == 0x80000, then visible other rows.
  set_.table = a1_;
  ui::ScriptedHost host;
  std::string before;
  host.Then([&](ui::HWND modal) {
    CChooseSetDlg2& dialog = Dialog(modal);
    ASSERT_NE(dialog.chosen, nullptr);
    for (MATLISTPOS pos = dialog.chosen->alternatives.GetHeadPosition(); pos;) {
      CMatArtikelSetItem* item = dialog.chosen->alternatives.GetNext(pos);
      // Both bits are cleared first, so the earlier state does not matter. K1b gets 0x80000 and
      // passes the copy rule; the others get 0x81000 and fail it.
      item->flags = (item->flags & ~0x81000u) | (item->article == h_["K1b"] ? 0x80000u : 0x81000u);
    }
    ClickButton(modal, ui::IDOK);
  });
  EXPECT_EQ(MatChooseSet2(&set_, nullptr, "", "", "", 5, nullptr, 0), ui::IDOK);
  std::string items = Describe(set_);
  EXPECT_NE(items.find("K1b"), std::string::npos) << items;
  EXPECT_EQ(items.find("K1a"), std::string::npos) << items;
  EXPECT_EQ(set_.amount, 5);
}

}  // namespace
