#include "GridTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace ui;

namespace {

TEST(GridNotify, RecordLayoutIsTheSharedOne) {
  EXPECT_EQ(offsetof(NMGRIDCELL, answer), 20u);
  EXPECT_EQ(offsetof(NMGRIDCELL, data), 40u);
  EXPECT_EQ(offsetof(NMGRIDCELL, textColor), 48u);
  EXPECT_EQ(sizeof(NMGRIDCELL), 56u);
  EXPECT_EQ(GM_SELECTROW, 0x0B00u);
  EXPECT_EQ(GM_RUNCOMMANDS, 0x0B04u);
}

// Each sender fills the record's fields and presets the answer it is specified with.
TEST(GridNotify, SendersCarryTheirFieldsAndPresetAnswers) {
  GridFixture f;
  int newValue = 42;
  struct Case {
    int code;
    std::function<void()> send;
    int column, row, preset;
  };
  std::vector<Case> cases = {
      {GN_VALUECHANGING, [&] { f.data.NotifyValueChanging(2, 5, GK_INT, &newValue); }, 2, 5, 1},
      {GN_ENTERCELL, [&] { f.data.NotifyEnterCell(1, 3); }, 1, 3, 1},
      {GN_DBLCLICK, [&] { f.data.NotifyDblClick(4, 6); }, 4, 6, 1},
      {GN_ROWSELECTED, [&] { f.data.NotifyRowSelected(7, 8); }, 7, 8, 1},
      {GN_DELETEROWS, [&] { f.data.NotifyDeleteRows(9, 2); }, 9, 2, 0},
      {GN_LINKCLICK, [&] { f.data.NotifyLinkClick(0, 1); }, 0, 1, 1},
      {GN_TOOLTIPTEXT, [&] { std::free(f.data.RequestTooltip(3, 4)); }, 3, 4, 0},
      {GN_FOCUSLOST, [&] { f.data.NotifyFocusLost(5, 9); }, 5, 9, 0},
  };
  for (const Case& c : cases) {
    f.owner.seen.clear();
    c.send();
    ASSERT_EQ(f.owner.seen.size(), 1u) << c.code;
    const NMGRIDCELL& r = f.owner.seen[0].record;
    EXPECT_EQ(static_cast<int>(r.code), c.code);
    EXPECT_EQ(r.hwndFrom, f.grid.m_hWnd) << c.code;
    EXPECT_EQ(r.idFrom, 0u) << c.code;
    EXPECT_EQ(r.column, c.column) << c.code;
    EXPECT_EQ(r.row, c.row) << c.code;
    EXPECT_EQ(r.answer, c.preset) << c.code;
    EXPECT_EQ(f.owner.seen[0].wParam, 0u) << c.code;
  }
  f.owner.seen.clear();
  f.data.NotifyValueChanging(0, 0, GK_REAL, &newValue);
  EXPECT_EQ(f.owner.seen[0].record.value, GK_REAL);
  EXPECT_EQ(f.owner.seen[0].record.data, &newValue);
}

TEST(GridNotify, ParentAnswersComeBack) {
  GridFixture f;
  f.owner.answer = [](NMGRIDCELL& r) { r.answer = 0; };
  int v = 1;
  EXPECT_EQ(f.data.NotifyValueChanging(0, 0, GK_INT, &v), 0);
  EXPECT_EQ(f.data.NotifyEnterCell(0, 0), 0);
  f.owner.answer = [](NMGRIDCELL& r) { r.answer = 1; };
  EXPECT_EQ(f.data.NotifyDeleteRows(0, 3), 1);
  f.owner.result = 77;
  EXPECT_EQ(f.data.NotifyDblClick(0, 0), 77);
  EXPECT_EQ(f.data.NotifyRowSelected(1, 2), 77);
}

TEST(GridNotify, SecondValueChangeWhileOneIsOutIsAnsweredOneUnsent) {
  GridFixture f;
  int inner = -1;
  int v = 5;
  f.owner.answer = [&](NMGRIDCELL& r) {
    if (static_cast<int>(r.code) != GN_VALUECHANGING) return;
    EXPECT_TRUE(f.data.commitPending);
    if (inner < 0) inner = f.data.NotifyValueChanging(1, 1, GK_INT, &v);
    r.answer = 0;
  };
  EXPECT_EQ(f.data.NotifyValueChanging(0, 0, GK_INT, &v), 0);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(f.owner.seen.size(), 1u);
  EXPECT_FALSE(f.data.commitPending);
  // A link click holds the same guard.
  f.owner.seen.clear();
  f.owner.answer = [&](NMGRIDCELL& r) {
    if (static_cast<int>(r.code) == GN_LINKCLICK) inner = f.data.NotifyValueChanging(0, 0, GK_INT, &v);
  };
  inner = -1;
  f.data.NotifyLinkClick(0, 0);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(f.owner.seen.size(), 1u);
}

TEST(GridNotify, DeleteRowsIsNotSentForANegativeRowAndRaisesTheDepth) {
  GridFixture f;
  EXPECT_EQ(f.data.NotifyDeleteRows(0, -1), 0);
  EXPECT_TRUE(f.owner.seen.empty());
  int depth = -1;
  f.owner.answer = [&](NMGRIDCELL&) { depth = f.data.notifyDepth; };
  f.data.NotifyDeleteRows(0, 0);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(f.data.notifyDepth, 0);
}

TEST(GridNotify, EnterCellHoldsTheDialogOpenFlag) {
  GridFixture f;
  bool during = false;
  f.owner.answer = [&](NMGRIDCELL&) { during = f.data.entering; };
  f.data.NotifyEnterCell(0, 0);
  EXPECT_TRUE(during);
  EXPECT_FALSE(f.data.entering);
}

TEST(GridNotify, TooltipTextIsTheOwnersMallocedText) {
  GridFixture f;
  f.owner.answer = [](NMGRIDCELL& r) {
    char** slot = static_cast<char**>(r.data);
    EXPECT_EQ(*slot, nullptr);
    *slot = strdup("Hinweis");
  };
  char* text = f.data.RequestTooltip(0, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Hinweis");
  std::free(text);
  f.owner.answer = nullptr;
  EXPECT_EQ(f.data.RequestTooltip(0, 0), nullptr);
}

TEST(GridNotify, ValueFetchGoesWithItsCodeAsWParamAndFillsTheCell) {
  GridFixture f;
  CGrColumn column(GK_TEXT, "T", "", 10, 0, 0);
  CGrCell* cell = column.GetCell(0);
  f.owner.answer = [](NMGRIDCELL& r) {
    EXPECT_EQ(r.textColor, 255);
    EXPECT_EQ(r.backColor, 255);
    static_cast<CGrCellValue*>(r.data)->text = strdup("Wert");
    r.backColor = 2;
    r.answer = 1;
  };
  EXPECT_EQ(f.data.FetchValue(0, 0, cell), 1);
  EXPECT_EQ(f.owner.seen[0].wParam, static_cast<WPARAM>(static_cast<intptr_t>(GN_GETVALUE)));
  EXPECT_EQ(f.owner.seen[0].record.answer, 0);
  EXPECT_STREQ(cell->value.text, "Wert");
  EXPECT_EQ(cell->backColor, 2);
  EXPECT_EQ(cell->textColor, 0);
  EXPECT_FALSE(cell->flags & GF_STALE);
}

TEST(GridNotify, AParentThatIgnoresTheFetchCutsTheRows) {
  GridFixture f;
  CGrColumn column(GK_INT, "N", "", 10, 0, 0);
  f.data.rowCount = 10;
  EXPECT_EQ(f.data.FetchValue(0, 4, column.GetCell(4)), 0);
  EXPECT_EQ(f.data.rowCount, 4);
}

TEST(GridNotify, AFetchNeverNests) {
  GridFixture f;
  CGrColumn column(GK_INT, "N", "", 10, 0, 0);
  int nested = 0;
  f.owner.answer = [&](NMGRIDCELL& r) {
    if (f.owner.seen.size() == 1) nested = f.data.FetchValue(0, 1, column.GetCell(1));
    r.answer = 1;
  };
  f.data.FetchValue(0, 0, column.GetCell(0));
  EXPECT_EQ(nested, -1);
  EXPECT_EQ(f.owner.seen.size(), 1u);
}

TEST(GridNotify, DeferredCommandsArePostedToTheGrid) {
  GridFixture f;
  struct Grid : CWnd {
    std::vector<UINT> messages;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
      if (m == GM_RUNCOMMANDS) messages.push_back(m);
      return CWnd::WindowProc(m, w, l);
    }
  } grid;
  grid.CreateEx(0, "MvkGridCtrl", "", WS_CHILD, {0, 0, 10, 10}, &f.owner, 5);
  f.data.gridWnd = grid.m_hWnd;
  f.data.PostCommand({kGridCommandCancelEdit, 0, 0, 0});
  PumpMessages();
  EXPECT_EQ(grid.messages.size(), 1u);
  ASSERT_EQ(f.data.commands.size(), 1u);
  EXPECT_EQ(f.data.commands.front().command, 1);
  grid.DestroyWindow();
}

}  // namespace
