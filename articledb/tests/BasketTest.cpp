/*
 * Tests the plain basket dialog: scripted steps work on its grid of articles while MatEditBasket
 * runs, and the set is compared after the call returns. The fixture's set holds the three articles
 * of its definition table, so grid rows 0 to 2 are P1, KA and FX, and an item added beyond them
 * appears as row 3. The tests tell apart what the definition fixes from what the user may change.
 * Changes reach the set with OK; a cancelled dialog leaves it as it was.
 */
#include "SetDialogTestUtil.h"

namespace {

class Basket : public SetDialogTest {
 public:
  void SetUp() override {
    SetDialogTest::SetUp();
    set_.table = setTable_;
    Add(set_, "P1", 2);
    Add(set_, "KA", 1);
    Add(set_, "FX", 1);
  }
  // Valid only while modal is the basket itself. When the add button has opened the search, the
  // steps receive that dialog's window and must not use this cast.
  static CWarenkorbDlg& Dialog(ui::HWND modal) {
    return *static_cast<CWarenkorbDlg*>(ui::CWnd::FromHandlePermanent(modal));
  }
  CMatArtikelSet set_;
};

TEST_F(Basket, ASetFromItsDefinitionShowsNoSecondColourAndStaysUnchanged) {
  ui::ScriptedHost host;
  std::vector<std::string> texts;
  std::vector<uint32_t> colours;
  int rows = -1;
  // Each flag starts opposite to its expected value, so the assertions fail if the step does not
  // run.
  bool fixedQuantity = true, fixedTick = true, freeQuantity = false;
  std::string caption;
  host.Then([&](ui::HWND modal) {
    CWarenkorbDlg& dialog = Dialog(modal);
    caption = ui::GetWindowText(modal);
    Show(dialog.grid);
    for (int row = 0; row < 3; ++row) {
      texts.push_back(CellTextAndChoices(dialog.grid, 1, row));
      // Cells are addressed as column, then row. Three columns in three rows give the nine zeros
      // expected below.
      for (int col = 0; col < 3; ++col)
        colours.push_back(CellFlags(dialog.grid, col, row) & kMatSecondColour);
    }
    rows = dialog.grid.RowCount();
    // FX, in row 2, is fixed by the definition: neither its quantity nor its tick can be edited.
    // P1 in row 0 shows that other quantities can.
    fixedQuantity = !(CellFlags(dialog.grid, 0, 2) & GF_DISABLED);
    fixedTick = !(CellFlags(dialog.grid, 2, 2) & GF_DISABLED);
    freeQuantity = !(CellFlags(dialog.grid, 0, 0) & GF_DISABLED);
    EXPECT_EQ(ui::GetWindowContextHelpId(ui::GetDlgItem(modal, 2010)), 0x083D0000u + 2010u);
    ClickButton(modal, ui::IDOK);
  });
  EXPECT_EQ(MatEditBasket(&set_, "Zusatzmaterial"), ui::IDOK);
  EXPECT_EQ(caption, "Zusatzmaterial");
  EXPECT_EQ(rows, 3);
  // The text column is disabled (flags 0x1200): its choice list is not offered.
  EXPECT_EQ(texts, (std::vector<std::string>{"Rohr", "Kugel A", "Fest"}));
  EXPECT_EQ(colours, std::vector<uint32_t>(9, 0u));
  EXPECT_FALSE(fixedQuantity);
  EXPECT_FALSE(fixedTick);
  EXPECT_TRUE(freeQuantity);
  // FX returns with 0x4 after OK even though nothing was edited, and the set still counts as
  // unchanged.
  EXPECT_EQ(Describe(set_), "P1 2 0; KA 1 0; FX 1 0x4; ");
  EXPECT_EQ(set_.unchanged, 1);
  EXPECT_EQ(set_.table, setTable_);
}

TEST_F(Basket, QuantityZeroIsKeptWithoutTheChangedColour) {
  ui::ScriptedHost host;
  // The start values 0 and 1 both miss the expected results, so each reading has to take place.
  uint32_t colourAfterFive = 0, colourAfterZero = 1;
  host.Then([&](ui::HWND modal) { TypeIntoCell(Dialog(modal).grid, 0, 0, "5"); });
  host.Then([&](ui::HWND modal) {
    colourAfterFive = CellFlags(Dialog(modal).grid, 0, 0) & kMatSecondColour;
    TypeIntoCell(Dialog(modal).grid, 0, 0, "0");
  });
  host.Then(
      [&](ui::HWND modal) { colourAfterZero = CellFlags(Dialog(modal).grid, 0, 0) & kMatSecondColour; });
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
  EXPECT_EQ(MatEditBasket(&set_, ""), ui::IDOK);
  EXPECT_EQ(colourAfterFive, kMatSecondColour);
  EXPECT_EQ(colourAfterZero, 0u);
  // Zero does not remove the item: P1 stays in the set with quantity 0 and no flag for a changed
  // quantity.
  EXPECT_EQ(Describe(set_), "P1 0 0; KA 1 0; FX 1 0x4; ");
}

TEST_F(Basket, DefinitionRowsCannotBeDeletedButHandAddedOnesCan) {
  Add(set_, "X9", 3);  // not in the definition
  ui::ScriptedHost host;
  bool deleteOnDefinition = true, deleteOnExtra = false, gridDeleted = true;
  uint32_t extraColour = 0;
  host.Then([&](ui::HWND modal) {
    CWarenkorbDlg& dialog = Dialog(modal);
    Show(dialog.grid);
    extraColour = CellFlags(dialog.grid, 1, 3) & kMatSecondColour;
    // The delete button follows the current cell, so the cell is set here and the button read in
    // the next step.
    dialog.grid.SetCurCell(0, 0);
  });
  host.Then([&](ui::HWND modal) {
    CWarenkorbDlg& dialog = Dialog(modal);
    deleteOnDefinition = ui::IsWindowEnabled(ui::GetDlgItem(modal, 1058));
    // The grid's own delete has to refuse a definition row too, not only the disabled button 1058.
    gridDeleted = dialog.grid.DeleteRow(0);
    dialog.grid.SetCurCell(0, 3);
  });
  host.Then([&](ui::HWND modal) {
    deleteOnExtra = ui::IsWindowEnabled(ui::GetDlgItem(modal, 1058));
    ClickButton(modal, 1058);
  });
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
  EXPECT_EQ(MatEditBasket(&set_, ""), ui::IDOK);
  EXPECT_EQ(extraColour, kMatSecondColour);
  EXPECT_FALSE(deleteOnDefinition);
  EXPECT_FALSE(gridDeleted);
  EXPECT_TRUE(deleteOnExtra);
  EXPECT_EQ(Describe(set_), "P1 2 0; KA 1 0; FX 1 0x4; ");
}

// Button 1057 opens a search dialog on top of the basket. The two steps after each press run in
// that dialog, picking the first entry and confirming, and the next step is back in the basket.
// Leaving one out would shift all later steps to the wrong window.
TEST_F(Basket, TheAddButtonAddsOnePieceOfTheArticleFound) {
  ui::ScriptedHost host;
  std::vector<std::string> captions;
  host.Then([&](ui::HWND modal) { ClickButton(modal, 1057); });
  host.Then([&](ui::HWND modal) { ClickEntry(ui::GetDlgItem(modal, 2004), 0); });  // the search
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
  bool deleteEnabled = false;
  host.Then([&](ui::HWND modal) {
    deleteEnabled = ui::IsWindowEnabled(ui::GetDlgItem(modal, 1058));
    ClickButton(modal, 1057);
  });
  host.Then([&](ui::HWND modal) { ClickEntry(ui::GetDlgItem(modal, 2004), 0); });
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
  EXPECT_EQ(MatEditBasket(&set_, "Korb"), ui::IDOK);
  EXPECT_TRUE(deleteEnabled);
  // Both rounds find X9, and the second raises its quantity instead of adding an item, giving 2.
  // The flag 0x20000 goes with articles outside the definition.
  EXPECT_EQ(Describe(set_), "P1 2 0; KA 1 0; FX 1 0x4; X9 2 0x20000; ");
  EXPECT_EQ(set_.unchanged, 0);
}

TEST_F(Basket, CancelLeavesTheSetAlone) {
  ui::ScriptedHost host;
  // The typed 7 exists only in the dialog when Escape closes it.
  host.Then([&](ui::HWND modal) { TypeIntoCell(Dialog(modal).grid, 0, 0, "7"); });
  host.Then([&](ui::HWND) { ui::PressKey(ui::VK_ESCAPE); });
  std::string before = Describe(set_);
  EXPECT_EQ(MatEditBasket(&set_, ""), ui::IDCANCEL);
  EXPECT_EQ(Describe(set_), before);
}

// With no definition table each item counts as added by hand. X9 therefore gets 0x20000, and the
// set counts as changed although the step only presses OK.
TEST_F(Basket, ASetWithoutTableHoldsHandAddedItemsOnly) {
  CMatArtikelSet loose;
  Add(loose, "X9", 1);
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) { ClickButton(modal, ui::IDOK); });
  EXPECT_EQ(MatEditBasket(&loose, ""), ui::IDOK);
  EXPECT_EQ(Describe(loose), "X9 1 0x20000; ");
  EXPECT_EQ(loose.unchanged, 0);
}

}  // namespace
