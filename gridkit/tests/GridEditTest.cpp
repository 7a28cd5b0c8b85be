#include "GridCtrlSupport.h"
#include "GridHtmlEdit.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Opens the editor on (col, row), types the text and commits.
bool EditAndCommit(GridSetup& s, int col, int row, const std::string& text) {
  s.grid.SetCurCell(col, row);
  s.Pump();
  if (!s.grid.TextEditor()) return false;
  s.grid.TextEditor()->SetWindowText(text);
  s.grid.TextEditor()->SendMessage(EM_SETMODIFY, TRUE);
  return s.grid.EndEdit();
}

TEST(GridEdit, DecimalCommaAndThousandsSeparatorsAreRead) {
  struct Case {
    int kind;
    std::string text;
    double stored;
  } cases[] = {
      {GK_REAL, "1,5", 1.5},
      {GK_REAL, "2.25", 2.25},
      {GK_AMOUNT, "1.234,5", 1234.5},
      {GK_AMOUNT, "12,75", 12.75},
  };
  for (const Case& c : cases) {
    GridSetup s;
    s.owner.rows = 2;
    s.owner.reals[{0, 0}] = 0.0;
    s.grid.AddColumn(c.kind, "Wert", nullptr, 8, 0, 0);
    ASSERT_TRUE(EditAndCommit(s, 0, 0, c.text)) << c.text;
    EXPECT_DOUBLE_EQ(s.grid.GetGridData()->Column(0)->GetCell(0)->value.d, c.stored) << c.text;
    EXPECT_EQ(s.owner.Count(GN_VALUECHANGING), 1) << c.text;
    EXPECT_EQ(s.owner.Count(GN_EDITCOMMIT), 1) << c.text;
  }
}

TEST(GridEdit, ARefusedValueKeepsTheEditorOpenWithABeep) {
  for (int refused : {GN_VALUECHANGING, GN_EDITCOMMIT}) {
    GridSetup s;
    s.owner.rows = 2;
    s.grid.AddColumn(GK_INT, "A", nullptr, 8, 0, 0);
    s.owner.answer = [&](NMGRIDCELL& r) {
      if (static_cast<int>(r.code) != refused) return false;
      r.answer = 0;
      return true;
    };
    EXPECT_FALSE(EditAndCommit(s, 0, 0, "5"));
    ASSERT_NE(s.grid.TextEditor(), nullptr);
    int start = -1, end = -1;
    s.grid.TextEditor()->GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(s.host.beeps.size(), 1u);
    EXPECT_EQ(s.grid.GetGridData()->Column(0)->GetCell(0)->value.i, 0);
  }
}

TEST(GridEdit, CountingProbesThenHalves) {
  GridSetup s;
  s.owner.rows = 1000;
  s.grid.AddColumn(GK_INT, "A", nullptr, 8, 0, 0);
  s.owner.fetchedRows.clear();
  ASSERT_TRUE(s.grid.CountRows());
  EXPECT_EQ(s.grid.RowCount(), 1000);
  const std::vector<int>& probes = s.owner.fetchedRows;
  ASSERT_GE(probes.size(), 4u);
  EXPECT_EQ(probes[0], 0);
  EXPECT_EQ(probes[1], 32);
  EXPECT_EQ(probes[2], 65000);
  EXPECT_EQ(probes[3], (32 + 65000) / 2);
  EXPECT_LT(probes.size(), 25u);
  for (size_t i = 3; i < probes.size(); ++i) EXPECT_TRUE(probes[i] > 32 && probes[i] < 65000) << probes[i];
  // A known count is confirmed with two probes.
  s.owner.fetchedRows.clear();
  s.grid.CountRows();
  EXPECT_EQ(s.owner.fetchedRows, (std::vector<int>{0, 999, 1000}));
}

TEST(GridEdit, CountingAnswersSmallAndHugeParents) {
  for (int rows : {0, 1, 2, 3, 31, 32, 33, 64999, 65000, 65001, 900000, kMaxGridRows, 3000000}) {
    GridSetup s;
    s.owner.rows = rows;
    s.grid.AddColumn(GK_INT, "A", nullptr, 8, 0, 0);
    s.grid.CountRows();
    EXPECT_EQ(s.grid.RowCount(), std::min(rows, kMaxGridRows));
  }
}

TEST(GridEdit, ReadOnlyCellsOpenNoEditorAndSpaceLeavesReadOnlyChecksAlone) {
  GridSetup s;
  s.owner.rows = 2;
  s.owner.ints[{1, 0}] = 1;
  s.grid.AddColumn(GK_INT, "A", nullptr, 8, GF_READONLY, 0);
  s.grid.AddColumn(GK_CHECK, "B", nullptr, 8, GF_READONLY, 0);
  s.grid.SetRowCount(2);
  EXPECT_TRUE(s.grid.EditCell(0, 0));
  EXPECT_EQ(s.grid.TextEditor(), nullptr);
  s.grid.EditCell(1, 0);
  s.grid.SendMessage(WM_KEYDOWN, VK_SPACE);
  EXPECT_EQ(s.grid.GetGridData()->Column(1)->GetCell(0)->value.i, 1);
  EXPECT_EQ(s.owner.Count(GN_VALUECHANGING), 0);
  // An enterable check box steps on Space.
  s.grid.ClearCellFlags(1, -1, GF_READONLY);
  s.grid.EditCell(1, 0);
  EXPECT_TRUE(s.grid.IsDirectEntry());
  s.grid.SendMessage(WM_KEYDOWN, VK_SPACE);
  EXPECT_EQ(s.grid.GetGridData()->Column(1)->GetCell(0)->value.i, 0);
  EXPECT_EQ(s.owner.Count(GN_VALUECHANGING), 1);
}

TEST(GridEdit, ZoomOnlyForMultiLineCells) {
  GridSetup s;
  s.owner.rows = 3;
  for (int row = 0; row < 3; ++row) {
    s.owner.texts[{0, row}] = "eins";
    s.owner.texts[{1, row}] = "zwei\r\ndrei";
  }
  s.grid.AddColumn(GK_TEXT, "A", nullptr, 8, 0, 0);
  s.grid.AddColumn(GK_TEXT, "B", nullptr, 8, GF_MULTILINE, 0);
  s.grid.SetRowCount(3);
  s.grid.EditCell(0, 1);
  s.grid.ToggleZoom();
  EXPECT_EQ(s.grid.IsZoomed(), 0);
  EXPECT_EQ(s.owner.Count(GN_ZOOM), 0);
  int before = s.grid.RowHeight(1);
  s.grid.EditCell(1, 1);
  s.grid.ToggleZoom();
  EXPECT_EQ(s.grid.IsZoomed(), 1);
  EXPECT_EQ(s.owner.Count(GN_ZOOM), 1);
  EXPECT_EQ(s.grid.ColumnPixelWidth(0), 0);
  EXPECT_EQ(s.grid.RowHeight(1), s.grid.CellArea().Height());
  ASSERT_NE(s.grid.TextEditor(), nullptr);
  s.grid.ToggleZoom();
  EXPECT_EQ(s.grid.IsZoomed(), 0);
  EXPECT_EQ(s.grid.RowHeight(1), before);
  EXPECT_GT(s.grid.ColumnPixelWidth(0), 0);
}

TEST(GridEdit, ChoiceTextsOpenTheirLists) {
  GridSetup s;
  s.owner.rows = 2;
  s.grid.AddColumn(GK_TEXT, "A", nullptr, 8, 0, 0);
  s.grid.SetRowCount(2);
  s.grid.EditCell(0, 0);
  s.grid.ShowChoiceList("b|<a|Alpha|1><b|Beta|>");
  ASSERT_NE(s.grid.ListEditor(), nullptr);
  const CListBoxItemList& items = s.grid.ListEditor()->Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], (CListBoxItem{"a", "Alpha", 1}));
  EXPECT_EQ(items[1], (CListBoxItem{"b", "Beta", -1}));
  EXPECT_EQ(s.grid.ListEditor()->GetCurSel(), 1);
  s.grid.CancelEdit();
  EXPECT_EQ(s.grid.ListEditor(), nullptr);

  const CListBoxItemList* plain = s.grid.GetChoiceList("x|one|two|three");
  ASSERT_EQ(plain->size(), 3u);
  EXPECT_EQ((*plain)[2], (CListBoxItem{"", "three", -1}));
  EXPECT_EQ(s.grid.GetChoiceList("x|one|two|three"), plain);  // cached
}

TEST(GridEdit, NewHtmlCellsOpenInTheSkeletonDocument) {
  for (const char* value : {"", "Hinweis"}) {
    GridSetup s;
    s.owner.rows = 1;
    s.owner.texts[{0, 0}] = value;
    s.grid.AddColumn(GK_HTML, "A", nullptr, 8, 0, 0);
    s.grid.SetRowCount(1);
    ASSERT_TRUE(s.grid.EditCell(0, 0));
    std::string html;
    ASSERT_TRUE(GridHtmlEditor().GetDocumentHTML(html));
    EXPECT_EQ(html, MakeHtmlCellDocument(value));
    EXPECT_EQ(html.rfind("<!DOCTYPE HTML PUBLIC", 0), 0u);
    s.grid.CancelEdit();
    EXPECT_FALSE(GridHtmlEditor().GetDocumentHTML(html));
  }
  // A cell that holds a document opens it as it is.
  GridSetup s;
  s.owner.rows = 1;
  s.owner.texts[{0, 0}] = MakeHtmlCellDocument("fertig");
  s.grid.AddColumn(GK_HTML, "A", nullptr, 8, 0, 0);
  s.grid.SetRowCount(1);
  ASSERT_TRUE(s.grid.EditCell(0, 0));
  std::string html;
  GridHtmlEditor().GetDocumentHTML(html);
  EXPECT_EQ(html, MakeHtmlCellDocument("fertig"));
  s.grid.CancelEdit();
}

TEST(GridEdit, RowsAreInsertedAndDeletedOnlyWhenThePartnerAgrees) {
  GridSetup s;
  s.owner.rows = 3;
  s.grid.AddColumn(GK_INT, "A", nullptr, 8, 0, 0);
  s.grid.SetRowCount(3);
  EXPECT_FALSE(s.grid.InsertRow(1));  // -904 preset 0
  EXPECT_EQ(s.grid.RowCount(), 3);
  s.owner.answer = [&](NMGRIDCELL& r) {
    int code = static_cast<int>(r.code);
    if (code == GN_INSERTROW || code == GN_DELETEROWS) {
      r.answer = 1;
      return true;
    }
    return false;
  };
  EXPECT_TRUE(s.grid.InsertRow(1));
  EXPECT_EQ(s.grid.RowCount(), 4);
  EXPECT_TRUE(s.grid.DeleteRow(0));
  EXPECT_EQ(s.grid.RowCount(), 3);
  EXPECT_FALSE(s.grid.DeleteRow(7));
}

}  // namespace

namespace {

TEST(GridEdit, ATypedLineBreakGrowsAnAutoHeightRow) {
  GridSetup s;
  s.owner.rows = 2;
  for (int row = 0; row < 2; ++row) s.owner.texts[{0, row}] = "eins";
  s.grid.AddColumn(GK_TEXT, "A", nullptr, 10, GF_MULTILINE | GF_AUTOHEIGHT, 0);
  s.grid.SetRowCount(2);
  s.grid.SetFocus();
  s.grid.SetCurCell(0, 0);
  s.Pump();
  ASSERT_NE(s.grid.TextEditor(), nullptr);
  int before = s.grid.RowHeight(0);
  s.grid.TextEditor()->SetSel(4, 4);
  s.grid.TextEditor()->ReplaceSel("\r\nzwei\r\ndrei");  // the editor reports the change to the grid
  EXPECT_EQ(s.grid.RowHeight(0), 3 * s.grid.LineHeight() + 5);
  EXPECT_GT(s.grid.RowHeight(0), before);
}

}  // namespace
