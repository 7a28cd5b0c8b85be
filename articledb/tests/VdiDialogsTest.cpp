/*
 * Drives two modal VDI dialogs as a user would: the choice of a product below a main group and the
 * choice of that product's variants. Each test queues steps on a ui::ScriptedHost before it makes
 * the call that opens the dialog; the steps run in order while the call is under way, and its
 * result is checked afterwards. MainGroup works on records built by hand, VariantDialog on an
 * imported product with a few records added. Steps reach a dialog's members through its window
 * handle, so each step must fit the dialog that is open when its turn comes.
 */
#include "DialogTestUtil.h"
#include "MatVdiDialogs.h"
#include "VdiFixture.h"

#include <algorithm>

namespace {

// A record table as the VDI import makes it: its text under its own name.
CMatTableBody* Record(CMatTableBody* parent, const char* name, const char* text) {
  CMatTableBody* table = MatCreateTable(parent, name, MAT_STRING, 1);
  // The table's own handle doubles as the row key. VdiImport::TextOf() looks in the same cell when
  // it is given no key.
  MATHANDLE own = MatGetTableHandle(table);
  MatAddKey(table, own);
  MatSetValue(text, table, own, 0, 0);
  return table;
}

// Writes into the current record, so it has to follow the CreateRecord() it belongs to and come
// before the next one. The string table is created only if the lookup leaves the pointer null.
void SetManufacturer(const char* name) {
  CMatTableBody* strings = nullptr;
  MatGetTable(strings, nullptr, "StringTable");
  if (!strings) strings = MatCreateTable(nullptr, "StringTable", MAT_STRING, 1);
  MATHANDLE key = MatAddString("HERSTELLERNAME");
  MatAddKey(strings, key);
  MatSetValue(name, strings, key, 0, 0);
}

class VdiDialogs : public MatDialogTest {
 public:
  // The VDI data goes first, while the base fixture it was built on is still up.
  void TearDown() override {
    MatVdiReleaseData();
    MatDialogTest::TearDown();
  }
  // The cast is unchecked. It is valid only in a step that runs while the main-group dialog is the
  // open one; with the variants dialog open, Variants() is the one to use.
  static CGetVdiHauptgruppe& Group(ui::HWND modal) {
    return *static_cast<CGetVdiHauptgruppe*>(ui::CWnd::FromHandlePermanent(modal));
  }
  static CVdiProdVarianten& Variants(ui::HWND modal) {
    return *static_cast<CVdiProdVarianten*>(ui::CWnd::FromHandlePermanent(modal));
  }
  // The tree's items as "text" lines, children indented by two blanks.
  static std::vector<std::string> Items(const ui::CTreeCtrl& tree) {
    std::vector<std::string> lines;
    // A lambda cannot name itself, so it gets itself as the first argument. The loop covers the
    // siblings and the recursion the children, which puts a parent right before its children:
    // "Druckstufen", "  G1", "    H1". An empty tree has a null root and gives an empty list.
    auto walk = [&](auto& self, ui::HTREEITEM item, const std::string& indent) -> void {
      for (; item; item = tree.GetNextSiblingItem(item)) {
        lines.push_back(indent + tree.GetItemText(item));
        self(self, tree.GetChildItem(item), indent + "  ");
      }
    };
    walk(walk, tree.GetRootItem(), "");
    return lines;
  }
  // Returns the first match from the top, or null. Of two items with one text, such as the two
  // "Flachheizkörper" groups, only the upper one can be reached this way.
  static ui::HTREEITEM Find(const ui::CTreeCtrl& tree, const std::string& text) {
    ui::HTREEITEM found = nullptr;
    auto walk = [&](auto& self, ui::HTREEITEM item) -> void {
      for (; item && !found; item = tree.GetNextSiblingItem(item)) {
        if (tree.GetItemText(item) == text) found = item;
        // Also runs right after a match, but the loop below then ends at once because found is
        // set, so a later item cannot replace the first.
        self(self, tree.GetChildItem(item));
      }
    };
    walk(walk, tree.GetRootItem());
    return found;
  }
  static int Image(const ui::CTreeCtrl& tree, ui::HTREEITEM item) {
    // The -1 remains if the tree reports no image, and it equals neither of the images 2 and 3
    // that the tests expect.
    int image = -1, selected = -1;
    tree.GetItemImage(item, image, selected);
    return image;
  }
  // Clicks the item's label as the user does.
  static void ClickItem(ui::CTreeCtrl& tree, ui::HTREEITEM item) {
    ui::RECT r{};
    // TRUE asks for the rectangle of the text alone, so the point 4 pixels in and at half height
    // hits the label and not the expand button. A failed assertion leaves only this function; the
    // calling step goes on.
    ASSERT_TRUE(tree.GetItemRect(item, &r, ui::TRUE));
    ui::ClickAt(tree.m_hWnd, ui::POINT{r.left + 4, (r.top + r.bottom) / 2});
  }
  static bool Enabled(ui::HWND modal, int id) { return ui::IsWindowEnabled(ui::GetDlgItem(modal, id)); }
};

// Two manufacturers with the radiator sheet, one with the pump sheet only.
class MainGroup : public VdiDialogs {
 public:
  // The dialog lists what follows the first semicolon, so "P;Typ 22" appears as "Typ 22". AAAA and
  // BBBB both hold a product at 100-1, 110-1, which lets a test tell by the full table name which
  // record a choice came from.
  void SetUp() override {
    VdiDialogs::SetUp();
    ASSERT_NE(CreateRecord("AAAA"), nullptr);
    SetManufacturer("Alpha Heizung");
    CMatTableBody* sheet = MatCreateTable(nullptr, "VDI-Heizkoerper-2", MAT_STRING, 1);
    CMatTableBody* g1 = Record(sheet, "100-1", "Alpha;Flachheizkörper");
    product_ = Record(g1, "110-1", "P;Typ 22");
    Record(g1, "110-2", "P;Typ 33");
    // Sits beside the products but has another record type: it is listed in the tree, yet OK stays
    // disabled for it.
    Record(g1, "160-1", "x;kein Produkt");
    CMatTableBody* g2 = Record(sheet, "100-2", "Alpha;Flachheizkörper");  // the same text again
    Record(g2, "110-3", "P;Typ 11");
    Record(sheet, "200-1", "nicht;gelistet");  // no main group
    ASSERT_NE(CreateRecord("BBBB"), nullptr);  // without a manufacturer name
    CMatTableBody* strings = nullptr;
    MatGetTable(strings, nullptr, "StringTable");
    // Takes the name out of BBBB's string table again, which makes the dialog show this record as
    // "Unbenannt".
    MatDeleteKey(strings, MatStringToHandle("HERSTELLERNAME"));
    CMatTableBody* other = MatCreateTable(nullptr, "VDI-Heizkoerper-2", MAT_STRING, 1);
    // The inner call makes the main group and returns it as the parent for the product.
    Record(Record(other, "100-1", "Beta;Röhren"), "110-1", "P;Säule");
    ASSERT_NE(CreateRecord("CCCC"), nullptr);
    SetManufacturer("Pumpen AG");
    Record(Record(MatCreateTable(nullptr, "VDI-Pumpen", MAT_STRING, 1), "100-1", "P;Pumpen"), "110-1",
           "P;Nassläufer");
  }
  static std::vector<std::string> Manufacturers(ui::HWND modal) {
    std::vector<std::string> names;
    ui::CComboBox& box = Group(modal).manufacturers;
    for (int i = 0; i < box.GetCount(); ++i) names.push_back(box.GetLBText(i));
    return names;
  }
  CMatTableBody* product_ = nullptr;
};

TEST_F(MainGroup, SheetNumbersNameTheSheetsAndOtherNumbersGiveAnEmptyDialog) {
  struct Case {
    int sheet;
    std::vector<std::string> manufacturers;
  };
  // Sheet 6 finds the two radiator records and 4 the pump record. The other numbers match no
  // record made in SetUp; the dialog opens all the same, with an empty list and an empty tree.
  const Case cases[] = {
      {6, {"Alpha Heizung", "Unbenannt"}}, {4, {"Pumpen AG"}}, {3, {}}, {5, {}}, {2, {}}, {7, {}}};
  for (const Case& c : cases) {
    // A fresh host for each round, so no step is carried over, and the reference to c that the
    // step holds stays valid while the dialog runs.
    ui::ScriptedHost host;
    host.Then([&](ui::HWND modal) {
      EXPECT_EQ(Manufacturers(modal), c.manufacturers) << c.sheet;
      EXPECT_FALSE(Enabled(modal, ui::IDOK)) << c.sheet;
      EXPECT_FALSE(Enabled(modal, CGetVdiHauptgruppe::kVariantsId));
      if (c.manufacturers.empty()) {
        EXPECT_EQ(Group(modal).tree.GetCount(), 0u);
      }
      ClickButton(modal, ui::IDOK);  // disabled: nothing happens
    });
    // Getting this second step at all shows that the click on the disabled OK left the dialog
    // open. Cancel then makes the call return null.
    host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDCANCEL); });
    EXPECT_EQ(MatVdiChooseMainGroup(c.sheet), nullptr) << c.sheet;
  }
}

TEST_F(MainGroup, OnlyProductsOfMainGroupsAreListedAndOnlyProductsCanBeChosen) {
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) {
    CGetVdiHauptgruppe& dialog = Group(modal);
    EXPECT_EQ(dialog.manufacturers.GetCurSel(), 0);
    EXPECT_TRUE(dialog.tree.IsWindowEnabled());
    // Two main groups with one text both appear; "160" below a group is listed, only "110" is a product.
    EXPECT_EQ(Items(dialog.tree),
              (std::vector<std::string>{"Flachheizkörper", "  Typ 22", "  Typ 33", "  kein Produkt",
                                        "Flachheizkörper", "  Typ 11"}));
    // The help id of a control is the dialog's own id plus the control id: 0x07D20000 + 1006 =
    // 0x07D203EE.
    EXPECT_EQ(ui::GetWindowContextHelpId(modal), 0x07D20000u);
    EXPECT_EQ(ui::GetWindowContextHelpId(ui::GetDlgItem(modal, 1006)), 0x07D20000u + 1006);
    // The click ends its step, and its effect is checked at the start of the next one. The later
    // clicks in this test follow the same pattern.
    ClickItem(dialog.tree, Find(dialog.tree, "kein Produkt"));
  });
  host.Then([&](ui::HWND modal) {
    EXPECT_FALSE(Enabled(modal, ui::IDOK));
    EXPECT_EQ(Group(modal).chosen, nullptr);
    ClickItem(Group(modal).tree, Find(Group(modal).tree, "Typ 22"));
  });
  host.Then([&](ui::HWND modal) {
    EXPECT_TRUE(Enabled(modal, ui::IDOK));
    EXPECT_TRUE(Enabled(modal, CGetVdiHauptgruppe::kVariantsId));
    ClickItem(Group(modal).tree, Group(modal).tree.GetRootItem());  // a main group
  });
  host.Then([&](ui::HWND modal) {
    EXPECT_FALSE(Enabled(modal, ui::IDOK));
    // Clicking a main group disables OK but does not clear the earlier choice, so chosen alone
    // does not tell whether the selected item is a product.
    EXPECT_EQ(Group(modal).chosen, product_);  // kept
    // The unnamed manufacturer's tree.
    Group(modal).manufacturers.SetCurSel(1);
    // SetCurSel() sends no notification when called from code, so the test sends the CBN_SELCHANGE
    // that a user's choice would cause. Without it the tree would still show the first
    // manufacturer.
    ui::SendMessage(modal, ui::WM_COMMAND, ui::MAKEWPARAM(1084, ui::CBN_SELCHANGE),
                    reinterpret_cast<ui::LPARAM>(ui::GetDlgItem(modal, 1084)));
    EXPECT_EQ(Items(Group(modal).tree), (std::vector<std::string>{"Röhren", "  Säule"}));
    ClickItem(Group(modal).tree, Find(Group(modal).tree, "Säule"));
  });
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
  CMatTableBody* chosen = MatVdiChooseMainGroup(6);
  ASSERT_NE(chosen, nullptr);
  std::string name;
  MatGetTableName(name, chosen);
  // AAAA has a product at the same path, so only the BBBB prefix proves that the choice came from
  // the second manufacturer's tree.
  EXPECT_EQ(name, "BBBB\\VDI-Heizkoerper-2.100-1.110-1");
}

// Opening from a product table must select its manufacturer and its item, so that OK is enabled
// without a click and returns the same table. Cancel gives null, not the table passed in.
TEST_F(MainGroup, AProductTablePresetsItsManufacturerAndItem) {
  CMatTableBody* typ33 = nullptr;
  // Fetched by name from the parent of "Typ 22". Not being the first product, it shows that the
  // preset looks for the table and does not just take the first item.
  MatGetTable(typ33, MatGetParentTable(product_), "110-2");
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) {
    CGetVdiHauptgruppe& dialog = Group(modal);
    EXPECT_EQ(dialog.manufacturers.GetLBText(dialog.manufacturers.GetCurSel()), "Alpha Heizung");
    EXPECT_EQ(dialog.tree.GetItemText(dialog.tree.GetSelectedItem()), "Typ 33");
    EXPECT_TRUE(Enabled(modal, ui::IDOK));
    ClickButton(modal, ui::IDOK);
  });
  EXPECT_EQ(MatVdiChooseMainGroupOf(typ33), typ33);
  ui::ScriptedHost cancel;
  cancel.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDCANCEL); });
  EXPECT_EQ(MatVdiChooseMainGroupOf(typ33), nullptr);
  EXPECT_EQ(MatVdiChooseMainGroupOf(nullptr), nullptr);
}

// The imported radiator product: pressure stages 200-1 (with 250 records) and 200-2, "160" record 1.
class VariantDialog : public VdiDialogs {
 public:
  // The extra records go in before the tag tree is built from the product. "160-12" and "160-7"
  // add codes 12 and 7 to the imported 1; a path in front of the name does not matter, but a
  // record type other than 160 gives no code.
  void SetUp() override {
    VdiDialogs::SetUp();
    ASSERT_NE(CreateRecord("VDIX"), nullptr);
    WriteAll(Path("data.vdi"), vdifix::Lines(vdifix::kProduct));
    MatVdiImport(Path("data.vdi").c_str());
    product_ = vdifix::VdiImport::At("VDI-Heizkoerper-2/100-1/110-1");
    ASSERT_NE(product_, nullptr);
    Record(product_, "160-12", "Zwölf;x");
    Record(product_, "Pfad\\160-7", "Sieben;x");
    Record(product_, "Pfad\\200-9", "kein Code;x");
    root_ = MatVdiGetTagTree(nullptr, product_);
    ASSERT_NE(root_, nullptr);
  }
  // The codes are taken by value: the dialog edits this copy and the caller gets it back. The step
  // runs first, then the answer button is clicked.
  std::vector<std::string> Run(std::vector<std::string> codes, const std::function<void(ui::HWND)>& step,
                               int answer) {
    ui::ScriptedHost host;
    host.Then(step);
    host.Then([&](ui::HWND modal) { ClickButton(modal, answer); });
    MatVdiChooseVariants(root_, &codes);
    return codes;
  }
  CMatTableBody* product_ = nullptr;
  Cvdi3805Tag* root_ = nullptr;
};

TEST_F(VariantDialog, GroupsTheRecordsAndListsTheCodesOfItsTickList) {
  // Code 12 has a record and starts ticked. Code 99 has none, so it gets no row in the list.
  Run(
      {"12", "99"},
      [&](ui::HWND modal) {
        CVdiProdVarianten& dialog = Variants(modal);
        std::vector<std::string> items = Items(dialog.tree);
        ASSERT_GE(items.size(), 4u);
        EXPECT_EQ(items[0], "Druckstufen");
        EXPECT_NE(std::find(items.begin(), items.end(), "Oberflächen"), items.end());
        EXPECT_NE(std::find(items.begin(), items.end(), "Anschlussarten"), items.end());
        EXPECT_NE(std::find(items.begin(), items.end(), "Verfügbarkeiten"), items.end());
        // The default pressure stage shows its "250" records; the other does not.
        EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 5),
                  (std::vector<std::string>{"Druckstufen", "  G1", "    H1", "    H2", "  G2"}));
        // Image 3 marks the default pressure stage, image 2 one that is not the default.
        EXPECT_EQ(Image(dialog.tree, Find(dialog.tree, "G1")), 3);
        EXPECT_EQ(Image(dialog.tree, Find(dialog.tree, "G2")), 2);
        // The codes come in the order the records were added, not sorted by number; the tick
        // states below rely on these positions.
        EXPECT_EQ(dialog.GetEntryCodes(), (std::vector<std::string>{"1", "12", "7"}));
        EXPECT_EQ(dialog.checks.GetText(1), "Zwölf");
        EXPECT_EQ(dialog.checks.GetCheck(0), 0);
        EXPECT_EQ(dialog.checks.GetCheck(1), 1);
        EXPECT_EQ(ui::GetWindowContextHelpId(ui::GetDlgItem(modal, 1051)), 0x00670000u + 1051);
      },
      ui::IDCANCEL);
}

TEST_F(VariantDialog, OkAddsTickedAndRemovesUntickedCodesCancelLeavesTheList) {
  auto toggle = [&](ui::HWND modal) {
    CVdiProdVarianten& dialog = Variants(modal);
    for (int i : {0, 1}) {  // tick "1", untick "12" as the user does
      ui::RECT r{};
      // Three pixels from the left edge is within the tick box, so the click changes the tick and
      // not just the selection.
      dialog.checks.GetItemRect(i, &r);
      ui::ClickAt(dialog.checks.m_hWnd, ui::POINT{3, r.top + 2});
    }
  };
  // 12 is unticked and removed, 99 has no row and is kept, and 1 is newly ticked and appended,
  // hence "99", "1".
  EXPECT_EQ(Run({"12", "99"}, toggle, ui::IDOK), (std::vector<std::string>{"99", "1"}));
  EXPECT_EQ(Run({"12", "99"}, toggle, ui::IDCANCEL), (std::vector<std::string>{"12", "99"}));
}

TEST_F(VariantDialog, ASecondPressureStageBecomesTheDefaultAndStaysSo) {
  Cvdi3805Tag* g1 = nullptr;
  Cvdi3805Tag* g2 = nullptr;
  // The stages are direct children of root_, although the dialog shows them one level below
  // "Druckstufen". The raw pointers are read again after the dialog closes, so they count on the
  // tree keeping the same tags.
  for (auto& child : root_->children) {
    if (child->text == "G1") g1 = child.get();
    if (child->text == "G2") g2 = child.get();
  }
  ASSERT_TRUE(g1 && g2);
  ASSERT_TRUE(g1->isDefault);
  std::vector<std::string> codes{"1"};
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) { ClickItem(Variants(modal).tree, Find(Variants(modal).tree, "G2")); });
  host.Then([&](ui::HWND modal) {
    ui::CTreeCtrl& tree = Variants(modal).tree;
    EXPECT_EQ(Image(tree, Find(tree, "G1")), 2);
    EXPECT_EQ(Image(tree, Find(tree, "G2")), 3);
    ClickItem(tree, tree.GetRootItem());  // a group item changes nothing
  });
  host.Then([&](ui::HWND modal) {
    EXPECT_EQ(Image(Variants(modal).tree, Find(Variants(modal).tree, "G2")), 3);
    ClickButton(modal, ui::IDCANCEL);
  });
  MatVdiChooseVariants(root_, &codes);
  EXPECT_EQ(codes, std::vector<std::string>{"1"});
  // Cancel protects only the code list. The new default was written to the tags at the click and
  // stays.
  EXPECT_FALSE(g1->isDefault);
  EXPECT_TRUE(g2->isDefault);
  // Opened again in the same process, and from the main-group dialog's button.
  ui::ScriptedHost again;
  // This step runs on the main-group dialog, where the preset product has enabled the button. The
  // next one runs on the variants dialog opened from it, and the last on the main-group dialog
  // again.
  again.Then([&](ui::HWND modal) { ClickButton(modal, CGetVdiHauptgruppe::kVariantsId); });
  again.Then([&](ui::HWND modal) {
    ui::CTreeCtrl& tree = Variants(modal).tree;
    EXPECT_EQ(Image(tree, Find(tree, "G1")), 2);
    EXPECT_EQ(Image(tree, Find(tree, "G2")), 3);
    EXPECT_EQ(Find(tree, "H1"), nullptr);  // G1's records are no longer shown
    ClickButton(modal, ui::IDCANCEL);
  });
  again.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDCANCEL); });
  EXPECT_EQ(MatVdiChooseMainGroupOf(product_), nullptr);
}

}  // namespace
