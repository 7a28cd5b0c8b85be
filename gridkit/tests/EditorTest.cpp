/*
 * Drives the grid's cell editors, drop-down lists and tooltip with window messages and checks both
 * their own state and what they ask of the grid. TestGrid plays the grid: keystrokes passed on to
 * it land in keys, callbacks land in calls, and its public fields decide its answers. In the
 * Editor fixture a test calls Open before it touches the editor, because Open links owner, grid,
 * data and column and then creates the editor over a cell; ListFixture does the grid part in
 * SetUp. Notifications to the parent window are read from RecordingOwner, and queued commands from
 * CGridData.
 */
#include "GridButtons.h"
#include "GridEditors.h"
#include "GridTestSupport.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ui;

namespace {

// A grid control as its editors see it: records the keys it gets and what it is asked.
class TestGrid : public CWnd, public IGridHost {
 public:
  CGridData* data = nullptr;
  CGrCell* current = nullptr;
  std::string cellText;
  // nextCell and endEditAnswer are scripted replies, returned by FindNextCell and EndEdit. EndEdit
  // notes its call before it answers, so a refused ending still appears in calls.
  bool nextCell = false;
  bool endEditAnswer = true;
  std::vector<UINT> keys;
  std::vector<std::string> calls;
  int rowLines = 0;

  CGridData* GetGridData() override { return data; }
  CWnd* GetGridWnd() override { return this; }
  CGridListHeaderCtrl* GetHeader() override { return nullptr; }
  void ShrinkZoomedEditor() override { calls.push_back("shrink"); }
  void EndEditAndRecalcLayout() override { calls.push_back("end+layout"); }
  CGrCell* GetCurrentCell() override { return current; }
  std::string GetCurrentCellText() override { return cellText; }
  bool FindNextCell() override { return nextCell; }
  void RecalcCurrentRowHeight() override { calls.push_back("row height"); }
  void SetCurrentRowLines(int lines) override { rowLines = lines; }
  void CommitAndMove() override { calls.push_back("commit+move"); }
  void TakeEditorValue() override { calls.push_back("take"); }
  bool EndEdit() override {
    calls.push_back("end");
    return endEditAnswer;
  }
  void CancelEdit() override { calls.push_back("cancel"); }
  void ScrollByWheel(int) override { calls.push_back("wheel"); }

  // A key is noted before the default handling runs, so one that the editor passes on counts even
  // if CWnd does nothing with it. A key the editor keeps never reaches this window, which is how
  // the tests tell the two apart.
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_KEYDOWN) keys.push_back(static_cast<UINT>(w));
    return CWnd::WindowProc(m, w, l);
  }
};

struct Editor : ::testing::Test {
  RecordingOwner owner;
  TestGrid grid;
  CGridData data;
  std::unique_ptr<CGrColumn> column;
  CZellEdit edit;
  ScriptedHost host;

  // The grid window comes first because data takes its handle, and the column comes before the
  // cell because GetCell(2) hands out a pointer into it. The text is given twice: as the editor's
  // starting text, and as grid.cellText, which the Escape test expects to get back after the
  // editor's text was changed.
  void Open(int kind, uint32_t flags, const std::string& text) {
    grid.CreateEx(0, "MvkGridCtrl", "", WS_CHILD | WS_VISIBLE, {10, 10, 310, 210}, &owner, 1001);
    data.owner = owner.m_hWnd;
    data.gridWnd = grid.m_hWnd;
    data.curCol = 0;
    data.curRow = 2;
    grid.data = &data;
    column = std::make_unique<CGrColumn>(kind, "T", "", 10, flags, 0);
    grid.current = column->GetCell(2);
    grid.cellText = text;
    grid.SetFocus();
    ASSERT_TRUE(edit.CreateOverCell(&grid, {0, 20, 100, 40}, *grid.current, *column,
                                    GetStockFont(gfx::DEFAULT_GUI_FONT), text));
  }
  // Some tests press Shift or Ctrl and leave them down, so both are released here; otherwise the
  // next test's Enter would be taken for a modified one.
  void TearDown() override {
    for (int vk : {VK_SHIFT, VK_CONTROL}) SetKeyState(vk, false);
  }
  void Caret(int at) { edit.SetSel(at, at); }
  std::pair<int, int> Sel() {
    int a = 0, b = 0;
    edit.GetSel(a, b);
    return {a, b};
  }
  // Sent straight to the window procedure, so the pre-translation does not run. A test of
  // something done there, such as Tab turning into Enter, has to use Queued instead.
  void Key(UINT vk) { edit.SendMessage(WM_KEYDOWN, vk, 1); }
  // Through the message loop, so the pre-translation runs first.
  void Queued(UINT vk) {
    PostMessage(edit.m_hWnd, WM_KEYDOWN, vk, 1);
    PumpMessages();
  }
  void Char(UINT ch) { edit.SendMessage(WM_CHAR, ch, 1); }
};

TEST_F(Editor, CreatedOverTheCellWithItsText) {
  Open(GK_TEXT, GF_RIGHT, "Wert");
  RECT r;
  edit.GetWindowRect(&r);
  grid.ScreenToClient(&r);
  // The editor is inset from the cell so that the cell's border stays visible: {0, 20, 100, 40}
  // loses 1 pixel at the left, top and bottom and 2 at the right, giving {1, 21, 98, 39}.
  EXPECT_EQ(r, (RECT{1, 21, 98, 39}));
  EXPECT_EQ(edit.GetDlgCtrlID(), 999);
  EXPECT_TRUE(edit.GetStyle() & ES_RIGHT);
  EXPECT_FALSE(edit.GetStyle() & ES_MULTILINE);
  EXPECT_EQ(edit.GetWindowText(), "Wert");
  EXPECT_EQ(Sel(), std::make_pair(0, 4));
  EXPECT_EQ(GetFocus(), edit.m_hWnd);
}

// Does without Open because the tab stops have to be in the cell before the editor is created.
// With a stop at 3 the editor opens with the caret at 3 and nothing selected, whereas the
// single-line editor of the test above opens with its whole text selected.
TEST_F(Editor, MultiLineTextStartsAtTheFirstTabStop) {
  grid.CreateEx(0, "MvkGridCtrl", "", WS_CHILD | WS_VISIBLE, {10, 10, 310, 210}, &owner, 1001);
  CGrColumn c(GK_TEXT, "T", "", 10, GF_MULTILINE, 0);
  CGrCell* cell = c.GetCell(0);
  cell->tabStops = {3};
  grid.SetFocus();
  edit.CreateOverCell(&grid, {0, 0, 100, 40}, *cell, c, GetStockFont(gfx::DEFAULT_GUI_FONT), "ab\r\ncdefg");
  EXPECT_TRUE(edit.GetStyle() & ES_MULTILINE);
  EXPECT_EQ(Sel(), std::make_pair(3, 3));
}

TEST_F(Editor, CharactersAreCheckedByKind) {
  struct Case {
    int kind;
    UINT ch;
    bool taken;
  } cases[] = {{GK_UINT, '-', false}, {GK_UINT, '7', true}, {GK_UINT, 'a', false}, {GK_INT, '-', true},
               {GK_INT, ',', false},  {GK_REAL, ',', true}, {GK_REAL, '.', true},  {GK_REAL, '-', true},
               {GK_REAL, 'e', false}, {GK_TEXT, 'x', true}, {GK_UINT, ' ', true}};
  Open(GK_TEXT, 0, "");
  for (const Case& c : cases) {
    // One editor serves all the cases: the kind is changed on the live cell, so the check has to
    // read it at each character and not once at creation. Text, caret and beeps are reset each
    // time, so an accepted '7' gives "17", and a refused 'a' leaves "1" and one beep.
    grid.current->kind = c.kind;
    edit.SetWindowText("1");
    Caret(1);
    host.beeps.clear();
    Char(c.ch);
    EXPECT_EQ(edit.GetWindowText(), c.taken ? "1" + std::string(1, static_cast<char>(c.ch)) : "1") << c.ch;
    EXPECT_EQ(host.beeps, c.taken ? std::vector<UINT>{} : std::vector<UINT>{kGridToneBeep}) << c.kind << c.ch;
  }
  // The last case left "1 " with the caret behind the blank, so the backspace takes the blank away
  // and "1" remains.
  grid.current->kind = GK_UINT;
  Char(VK_BACK);  // never checked
  EXPECT_EQ(edit.GetWindowText(), "1");
}

TEST_F(Editor, ArrowsLeaveTheCellAtItsEdges) {
  Open(GK_TEXT, 0, "abc");
  Caret(0);
  Key(VK_LEFT);
  EXPECT_EQ(grid.keys, std::vector<UINT>{VK_LEFT});
  Caret(3);
  Key(VK_RIGHT);
  EXPECT_EQ(grid.keys, (std::vector<UINT>{VK_LEFT, VK_RIGHT}));
  Caret(1);
  Key(VK_LEFT);
  EXPECT_EQ(Sel(), std::make_pair(0, 0));
  EXPECT_EQ(grid.keys.size(), 2u);
  // With a selection the key has something to do inside the editor, even though the selection
  // already reaches the end of the text. It therefore must not count as leaving the cell.
  edit.SetSel(0, 3);
  Key(VK_RIGHT);  // the selection collapses; the cell stays
  EXPECT_EQ(Sel(), std::make_pair(3, 3));
  Key(VK_END);  // at the end already
  EXPECT_EQ(grid.keys.back(), VK_END);
  Key(VK_HOME);
  EXPECT_EQ(Sel(), std::make_pair(0, 0));
  // Zoomed, the keys stay in the editor.
  data.zoomed = 1;
  // The caret stands at 0 after Home, so without the zoom Left would go to the grid here, as it
  // did at the start of the test.
  grid.keys.clear();
  Key(VK_LEFT);
  Key(VK_TAB);
  Key(VK_UP);
  EXPECT_TRUE(grid.keys.empty());
}

// Offsets count the \r\n pairs: the lines start at 0, 4 and 8. Caret 5 is thus column 1 of the
// second line, and moving up or down keeps the column and lands on 1 or 9. The size of keys shows
// that these moves were not passed on as well.
TEST_F(Editor, UpAndDownLeaveOnlyFromTheOuterLines) {
  Open(GK_TEXT, GF_MULTILINE, "ab\r\ncd\r\nef");
  Caret(1);
  Key(VK_UP);
  EXPECT_EQ(grid.keys, std::vector<UINT>{VK_UP});
  Caret(5);  // second line
  Key(VK_UP);
  EXPECT_EQ(grid.keys.size(), 1u);
  EXPECT_EQ(Sel(), std::make_pair(1, 1));
  Caret(5);
  Key(VK_DOWN);
  EXPECT_EQ(grid.keys.size(), 1u);
  EXPECT_EQ(Sel(), std::make_pair(9, 9));
  Key(VK_DOWN);  // last line
  EXPECT_EQ(grid.keys, (std::vector<UINT>{VK_UP, VK_DOWN}));
  // Without a line feed both leave.
  edit.SetWindowText("single");
  // Caret 3 is in the middle of the text, so it is the lack of a second line, not the caret's
  // column, that sends Up and Down to the grid. The two keys raise the count from 2 to 4.
  Caret(3);
  Key(VK_UP);
  Key(VK_DOWN);
  EXPECT_EQ(grid.keys.size(), 4u);
}

TEST_F(Editor, KeysThatGoToTheGrid) {
  Open(GK_TEXT, 0, "x");
  for (UINT vk : {VK_TAB, gridkey::kPrior, gridkey::kNext, gridkey::kF5, gridkey::kF6}) Key(vk);
  EXPECT_EQ(grid.keys,
            (std::vector<UINT>{VK_TAB, gridkey::kPrior, gridkey::kNext, gridkey::kF5, gridkey::kF6}));
  grid.keys.clear();
  Key(VK_RETURN);
  EXPECT_EQ(grid.keys, std::vector<UINT>{VK_RETURN});
  SetKeyState(VK_SHIFT, true);
  Key(VK_RETURN);  // Shift+Enter commits through the line-feed rule
  EXPECT_EQ(grid.calls, std::vector<std::string>{"commit+move"});
  // Shift is still down, so this is Ctrl+Shift+Enter. It goes to the grid as a key like plain
  // Enter, which makes two; the Shift+Enter in between called CommitAndMove and added no key.
  SetKeyState(VK_CONTROL, true);
  Key(VK_RETURN);
  EXPECT_EQ(grid.keys.size(), 2u);
}

// On a keyboard Ctrl+Enter yields a key message and then the character '\n'. The break is inserted
// on the key, so the character has to be dropped, or "a\r\nb" would get a second break. The grid
// must hear nothing, since editing goes on in the same cell.
TEST_F(Editor, CtrlEnterBreaksTheLineInAMultiLineCell) {
  Open(GK_TEXT, GF_MULTILINE, "ab");
  Caret(1);
  SetKeyState(VK_CONTROL, true);
  Key(VK_RETURN);
  Char('\n');  // the character that follows the key is not taken twice
  EXPECT_EQ(edit.GetWindowText(), "a\r\nb");
  EXPECT_TRUE(grid.keys.empty());
  EXPECT_TRUE(grid.calls.empty());
}

// The swap happens in the pre-translation and asks FindNextCell at every Tab, so changing nextCell
// between two keys changes the outcome without reopening the editor.
TEST_F(Editor, TabBecomesEnterWhenTheGridHasANextCell) {
  Open(GK_TEXT, 0, "x");
  grid.nextCell = true;
  Queued(VK_TAB);
  EXPECT_EQ(grid.keys, std::vector<UINT>{VK_RETURN});
  grid.nextCell = false;
  Queued(VK_TAB);
  EXPECT_EQ(grid.keys.back(), VK_TAB);
}

TEST_F(Editor, DeleteAtALineEndRemovesTheLineBreak) {
  Open(GK_TEXT, GF_MULTILINE, "ab\r\ncd");
  // Caret 2 is just before the \r. Both characters of the break have to go in one step, since a
  // lone \n would otherwise stay behind, and the row height is then recalculated because the cell
  // has lost a line.
  Caret(2);
  Queued(VK_DELETE);
  EXPECT_EQ(edit.GetWindowText(), "abcd");
  EXPECT_EQ(grid.calls, std::vector<std::string>{"row height"});
  Caret(1);
  Queued(VK_DELETE);
  EXPECT_EQ(edit.GetWindowText(), "acd");
  // A selection takes precedence over the caret: "ac" is removed from "acd" as a whole.
  edit.SetSel(0, 2);
  Queued(VK_DELETE);
  EXPECT_EQ(edit.GetWindowText(), "d");
}

TEST_F(Editor, EscapePutsTheCellTextBack) {
  Open(GK_TEXT, 0, "alt");
  edit.SetWindowText("neu");
  Queued(VK_ESCAPE);
  EXPECT_EQ(edit.GetWindowText(), "alt");
  EXPECT_TRUE(grid.keys.empty());
}

// Tab stops are character offsets into the text, so each edit must shift them to keep them on the
// same characters. Typing at 4 moves 8 to 9 and leaves 2 alone; typing at 2, exactly on a stop,
// pushes that stop along to 3. The backspace at 3 undoes this.
TEST_F(Editor, TabStopsFollowTyping) {
  Open(GK_TEXT, 0, "ab    cd    ");
  grid.current->tabStops = {2, 8};
  Caret(4);
  Char('x');
  EXPECT_EQ(grid.current->tabStops, (std::vector<uint16_t>{2, 9}));
  Caret(2);
  Char('y');
  EXPECT_EQ(grid.current->tabStops, (std::vector<uint16_t>{3, 10}));
  Caret(3);
  Char(VK_BACK);
  EXPECT_EQ(grid.current->tabStops, (std::vector<uint16_t>{2, 9}));
  // The selection covers offsets 1 to 4, three characters. The stop at 2 lies inside and
  // disappears, and the one at 9 lies behind and moves back by three to 6.
  edit.SetSel(1, 4);  // a selection over a stop removes it
  Char(VK_BACK);
  EXPECT_EQ(grid.current->tabStops, (std::vector<uint16_t>{6}));
}

// Ctrl+A arrives as character code 1. It must be handled ahead of the check by kind, which would
// otherwise refuse it in an unsigned column and beep.
TEST_F(Editor, CtrlASelectsAll) {
  Open(GK_UINT, 0, "123");
  Caret(1);
  host.beeps.clear();
  Char(1);
  EXPECT_EQ(Sel(), std::make_pair(0, 3));
  EXPECT_TRUE(host.beeps.empty());
}

TEST_F(Editor, FocusToTheCalculatorKeepsEditingAnyOtherCommits) {
  Open(GK_TEXT, 0, "x");
  CWnd calculator, display, other;
  calculator.CreateEx(0, "CalcFrame", kCalculatorTitle, WS_POPUP | WS_VISIBLE, {500, 500, 600, 600}, nullptr,
                      0);
  display.CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, {0, 0, 50, 20}, &calculator, 1);
  other.CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, {0, 0, 50, 20}, &owner, 2);
  edit.SetFocus();
  // Focus goes to a child of the calculator and not to its frame, so the editor has to recognise
  // the calculator from a window inside it. Neither a callback nor a notification may result, or
  // the cell would be closed while a value is being worked out.
  display.SetFocus();
  EXPECT_TRUE(grid.calls.empty());
  EXPECT_TRUE(owner.seen.empty());
  edit.SetFocus();
  other.SetFocus();
  // The value is taken before editing ends, since ending first would lose what was typed. The
  // parent then gets one notification with the column and row that Open put into data.
  EXPECT_EQ(grid.calls, (std::vector<std::string>{"take", "end"}));
  ASSERT_EQ(owner.seen.size(), 1u);
  EXPECT_EQ(static_cast<int>(owner.seen[0].record.code), GN_FOCUSLOST);
  EXPECT_EQ(owner.seen[0].record.column, 0);
  EXPECT_EQ(owner.seen[0].record.row, 2);
  // Refused ending: the cell is fetched again and editing cancelled.
  grid.calls.clear();
  grid.endEditAnswer = false;
  // GF_STALE is cleared first so that finding it set afterwards proves that the refused ending set
  // it.
  grid.current->flags &= ~static_cast<uint32_t>(GF_STALE);
  edit.SetFocus();
  other.SetFocus();
  EXPECT_EQ(grid.calls, (std::vector<std::string>{"take", "end", "cancel"}));
  EXPECT_TRUE(grid.current->flags & GF_STALE);
  // Focus to the grid itself: no -920.
  owner.seen.clear();
  grid.endEditAnswer = true;
  edit.SetFocus();
  grid.SetFocus();
  EXPECT_TRUE(owner.seen.empty());
  // While a value is committed nothing happens.
  grid.calls.clear();
  // A commit can itself move the focus. While commitPending is set, losing the focus must not take
  // the value or end editing a second time.
  data.commitPending = true;
  edit.SetFocus();
  other.SetFocus();
  EXPECT_TRUE(grid.calls.empty());
  data.commitPending = false;
  other.DestroyWindow();
  display.DestroyWindow();
  calculator.DestroyWindow();
}

// The row gets as many lines as the text has, but no fewer than defaultLines: three lines give 3,
// while a single line gives 2. OnTextUpdate is called by hand after each change of the text.
TEST_F(Editor, GrowingRowFollowsTheLineCount) {
  Open(GK_TEXT, GF_MULTILINE | GF_AUTOHEIGHT, "a");
  data.defaultLines = 2;
  edit.SetWindowText("a\r\nb\r\nc");
  edit.OnTextUpdate();
  EXPECT_EQ(grid.rowLines, 3);
  edit.SetWindowText("a");
  edit.OnTextUpdate();
  EXPECT_EQ(grid.rowLines, 2);
}

TEST_F(Editor, EditCommandsAndDialogCode) {
  Open(GK_TEXT, 0, "Rohr");
  edit.SetSel(0, 2);
  EXPECT_TRUE(edit.IsCommandEnabled(ID_EDIT_COPY));
  EXPECT_TRUE(edit.IsCommandEnabled(ID_EDIT_PASTE));
  // Cut takes "Ro" out of "Rohr" and leaves a caret without a selection, which is why the command
  // is disabled right after. Pasting at the end of "hr" then gives "hrRo".
  edit.OnCmdMsg(ID_EDIT_CUT, 0);
  EXPECT_EQ(edit.GetWindowText(), "hr");
  EXPECT_FALSE(edit.IsCommandEnabled(ID_EDIT_CUT));
  Caret(2);
  edit.OnCmdMsg(ID_EDIT_PASTE, 0);
  EXPECT_EQ(edit.GetWindowText(), "hrRo");
  // DLGC_WANTALLKEYS keeps a surrounding dialog from using Tab, Enter and Escape for itself before
  // the editor sees them.
  EXPECT_TRUE(edit.SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS);
  edit.SendMessage(WM_MOUSEWHEEL_GRID, MAKEWPARAM(0, -120), 0);
  EXPECT_EQ(grid.calls, std::vector<std::string>{"wheel"});
}

// ---- the drop-down list

struct ListFixture : ::testing::Test {
  RecordingOwner owner;
  TestGrid grid;
  CGridData data;
  void SetUp() override {
    grid.CreateEx(0, "MvkGridCtrl", "", WS_CHILD | WS_VISIBLE, {10, 10, 310, 210}, &owner, 1001);
    data.gridWnd = grid.m_hWnd;
    data.owner = owner.m_hWnd;
    grid.data = &data;
  }
};

// The selection stops at both ends and does not wrap around: Down on item 4 of five stays at 4,
// and Up on item 0 stays at 0. Enter commits through the same grid callback as a click on a row.
TEST_F(ListFixture, DownOnTheLastItemKeepsIt) {
  CZellListBox list(&grid);
  for (const char* s : {"eins", "zwei", "drei", "vier", "fünf"}) list.AddString(s);
  list.CreatePopup({100, 100, 200, 200}, GetStockFont(gfx::DEFAULT_GUI_FONT));
  list.SetCurSel(4);
  list.SendMessage(WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(list.GetCurSel(), 4);
  list.SendMessage(WM_KEYDOWN, VK_UP);
  EXPECT_EQ(list.GetCurSel(), 3);
  list.SetCurSel(0);
  list.SendMessage(WM_KEYDOWN, VK_UP);
  EXPECT_EQ(list.GetCurSel(), 0);
  list.SendMessage(WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(grid.calls, std::vector<std::string>{"commit+move"});
}

TEST_F(ListFixture, ItemsMeasureAndLookUp) {
  // The second list borrows the item list it is given, hence the refused AddString and the count
  // that stays at 2. FindString compares case-sensitively.
  CListBoxItemList shared = ParseChoiceList("<1|eins><2|zwei>");
  CZellListBox list(&grid, &shared);
  EXPECT_EQ(list.AddString("drei"), -1);  // the grid's list stays as it is
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.FindString("zwei"), 1);
  EXPECT_EQ(list.FindString("Zwei"), -1);
  // The string starts out non-empty to show that an index out of range clears it and does not
  // leave the old text standing. The empty list further down is checked the same way with "eins".
  std::string text = "x";
  list.GetText(5, text);
  EXPECT_EQ(text, "");
  list.GetText(0, text);
  EXPECT_EQ(text, "eins");
  CZellListBox empty(&grid);
  empty.GetText(0, text);
  EXPECT_EQ(text, "");
  SIZE s = list.MeasureList();
  EXPECT_EQ(s.cy, 2 * list.RowHeight() + 4);
  EXPECT_GT(list.RowHeight(), 2);
  EXPECT_GT(s.cx, 10);
}

TEST_F(ListFixture, RowColoursAlternate) {
  SetGridButtonColorValues(RGB(200, 100, 0), RGB(128, 128, 128));
  CZellListBox list(&grid);
  // Each channel moves nine tenths of the way to 255 in integer arithmetic: 200 + 49, 100 + 139
  // and 0 + 229 give (249, 239, 229). Color50 goes half the way, to (227, 177, 127).
  EXPECT_EQ(list.Color90(), RGB(200 + 9 * 55 / 10, 100 + 9 * 155 / 10, 0 + 9 * 255 / 10));
  EXPECT_EQ(list.Color50(), RGB(200 + 55 / 2, 100 + 155 / 2, 127));
  EXPECT_EQ(list.RowColor(1), list.Color90());
  EXPECT_EQ(list.RowColor(2), list.Color50());
  // The colours are set through a free function and outlast this list, so the system's values are
  // put back for the tests that follow.
  SetGridButtonColorValues(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(ListFixture, MouseAndFocus) {
  CZellListBox list(&grid);
  for (int i = 0; i < 3; ++i) list.AddString("Eintrag " + std::to_string(i));
  list.CreatePopup({100, 100, 200, 200}, GetStockFont(gfx::DEFAULT_GUI_FONT));
  SIZE size = list.MeasureList();
  list.MoveWindow(100, 100, size.cx + 20, size.cy + 4);
  int row = list.RowHeight();
  // The rows begin 2 pixels below the top edge, so this y is the middle of the second row.
  // Hovering alone selects it.
  list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 2 + row + row / 2));
  EXPECT_EQ(list.GetCurSel(), 1);
  list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 5));  // no press before: nothing
  EXPECT_TRUE(grid.calls.empty());
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
  list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
  // This press is on a row but the release is outside the list, which cancels; the pair before it
  // stayed inside and committed.
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
  list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(-50, 5));
  EXPECT_EQ(grid.calls, (std::vector<std::string>{"commit+move", "cancel"}));
  list.SendMessage(WM_KILLFOCUS, 0, 0);
  // Losing the focus queues a command in data and does not call CancelEdit directly, so the list
  // is not torn down while it is still handling the message.
  ASSERT_EQ(data.commands.size(), 1u);
  EXPECT_EQ(data.commands.back().command, kGridCommandCancelEdit);
}

TEST_F(ListFixture, ScrollStripScrollsByArrowsAndThumb) {
  CZellListBox list(&grid);
  for (int i = 0; i < 10; ++i) list.AddString("Zeile " + std::to_string(i));
  list.CreatePopup({100, 100, 200, 200}, GetStockFont(gfx::DEFAULT_GUI_FONT));
  list.MeasureList();
  int row = list.RowHeight();
  // Room for four of the ten rows, plus 4 pixels for the borders and 4 for the shadow.
  list.MoveWindow(100, 100, 120, 4 * row + 4 + 4);
  list.EnableScrollStrip(4);
  EXPECT_TRUE(list.IsScrollStripActive());
  // The bottom arrow box of the strip (10 pixels at the right, above the shadow).
  RECT client;
  list.GetClientRect(&client);
  int stripX = client.right - 4 - 6;
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(stripX, client.bottom - 4 - 5));
  list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(stripX, client.bottom - 4 - 5));
  EXPECT_EQ(list.FirstVisible(), 1);
  // The view starts at row 1 here, so the first press brings it to 0 and the second has nowhere
  // left to go.
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(stripX, 3));
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(stripX, 3));  // again: not above the first
  list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(stripX, 3));
  EXPECT_EQ(list.FirstVisible(), 0);
  EXPECT_TRUE(grid.calls.empty());  // strip clicks end no editing
  list.SetCurSel(9);                // the selection scrolls into view
  // Row 9 becomes the last of four visible rows, so the first is 9 - 4 + 1 = 6.
  EXPECT_EQ(list.FirstVisible(), 6);
}

// ---- the tooltip

TEST(Tooltip, LinesAreSplitAndTabsExpanded) {
  // \r\n and \n\r each count as one break. Tabs fill up to the next multiple of eight, so after
  // "ab" six blanks follow.
  EXPECT_EQ(SplitTooltipLines("a\r\nb\n\rc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(SplitTooltipLines("ab\tc"), (std::vector<std::string>{"ab      c"}));
  std::vector<std::string> long_ = SplitTooltipLines(std::string(300, 'x'));
  ASSERT_EQ(long_.size(), 2u);
  EXPECT_EQ(long_[0].size(), 258u);
  EXPECT_EQ(long_[1].size(), 42u);
  // Tabs are expanded before the line is cut at 258 characters. At column 257 the tab yields seven
  // blanks up to 264; the first one fills the first line and six begin the second.
  EXPECT_EQ(SplitTooltipLines(std::string(257, 'y') + "\tz")[1], "      z");
}

TEST(Tooltip, NearTheRightEdgeItIsMovedOntoTheMonitor) {
  CmvkTooTipCtrl tip;
  ASSERT_TRUE(tip.Create(nullptr));
  SetCursorPos(1915, 500);
  tip.ShowText("Ein langer Hinweis, der nicht neben den Mauszeiger passt");
  RECT r;
  tip.GetWindowRect(&r);
  MONITORINFO info;
  GetMonitorInfo(MonitorFromPoint({1915, 500}, MONITOR_DEFAULTTONEAREST), info);
  // The tip normally sits with its lower edge at the cursor's y and its left edge 4 pixels to the
  // right of it. Here it is shifted left until it ends at the work area, keeping its full width.
  EXPECT_EQ(r.right, info.rcWork.right);
  EXPECT_GT(r.Width(), 100);
  EXPECT_EQ(r.bottom, 500);
  // ShowText places the window but leaves it hidden; showing it is the timer's job.
  EXPECT_FALSE(tip.IsWindowVisible());
  // Near the top it is moved down.
  SetCursorPos(100, 2);
  tip.ShowText("Oben");
  tip.GetWindowRect(&r);
  EXPECT_EQ(r.top, info.rcWork.top);
  EXPECT_EQ(r.left, 104);
  tip.ShowText(nullptr);
  EXPECT_TRUE(tip.Lines().empty());
}

TEST(Tooltip, TimerShowsThenHides) {
  CmvkTooTipCtrl tip;
  tip.Create(nullptr);
  SetCursorPos(300, 300);
  tip.ShowText("Hinweis");
  // The timer message is sent by hand, so nothing has to wait. One timer serves both steps: the
  // first tick shows the tip, the next hides it and drops its lines.
  tip.SendMessage(WM_TIMER, CmvkTooTipCtrl::kTimerId);
  EXPECT_TRUE(tip.IsWindowVisible());
  tip.SendMessage(WM_TIMER, CmvkTooTipCtrl::kTimerId);
  EXPECT_FALSE(tip.IsWindowVisible());
  EXPECT_TRUE(tip.Lines().empty());
}

TEST(Tooltip, MovingAwayHidesIt) {
  CmvkTooTipCtrl tip;
  tip.Create(nullptr);
  SetCursorPos(300, 300);
  tip.ShowText("Hinweis");
  tip.SendMessage(WM_TIMER, CmvkTooTipCtrl::kTimerId);
  // The first move after showing sets the reference point and hides nothing. Distance is the sum
  // of both axes: (9, 10) is 4 + 5 away from (5, 5), and (12, 10) is 7 + 5.
  tip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  tip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(9, 10));  // 9 pixels away
  EXPECT_TRUE(tip.IsWindowVisible());
  tip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(12, 10));  // 12 pixels away
  EXPECT_FALSE(tip.IsWindowVisible());
}

TEST(DateEditor, HoldsTheTimeAndSwallowsDoubleClicks) {
  RecordingOwner owner;
  CmvkDateTimeCtrl date;
  ASSERT_TRUE(date.CreateOverCell(&owner, {10, 10, 90, 30}, GetStockFont(gfx::DEFAULT_GUI_FONT), 86400));
  RECT r;
  date.GetWindowRect(&r);
  owner.ScreenToClient(&r);
  // The date control is 2 pixels taller than the cell at the top and at the bottom, while its
  // width stays the same.
  EXPECT_EQ(r, (RECT{10, 8, 90, 32}));
  EXPECT_EQ(date.GetDlgCtrlID(), 782);
  EXPECT_EQ(date.GetTime(), 86400);
  EXPECT_EQ(date.SendMessage(WM_LBUTTONDBLCLK, 0, 0), 0);
  MSG msg;
  EXPECT_FALSE(date.PreTranslateMessage(&msg));
}

}  // namespace

namespace {

TEST(ImageListEditor, OneRowPerListWithTheCurrentListSelected) {
  RecordingOwner owner;
  CWnd grid;
  grid.CreateEx(0, "MvkGridCtrl", "", WS_CHILD | WS_VISIBLE, {0, 0, 300, 200}, &owner, 1);
  CGridImageList a(16, 12), b(16, 12), c(16, 12);
  for (CGridImageList* l : {&a, &b, &c}) l->Add(gfx::Bitmap(16, 12, RGB(1, 2, 3)));
  CGridImageList* lists[] = {&a, &b, &c};
  CGrColumn column(GK_INT, "Bild", "", 4, 0, 0);
  CGrCell* cell = column.GetCell(0);
  cell->object = lists;
  cell->editorKind = 3;
  // The upper hex digit picks the list: 0x21 selects row 2. 0x71 asks for list 7 of three and
  // falls back to row 0.
  cell->value.i = 0x21;
  auto list = cell->OpenImageList(nullptr, {100, 100, 140, 118});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCount(), 3);
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_EQ(list->RowHeight(), 12);
  RECT r;
  list->GetWindowRect(&r);
  // The popup hangs directly below the cell and has its width. Its height is three rows of the
  // 12-pixel images plus 2.
  EXPECT_EQ(r, (RECT{100, 118, 140, 118 + 3 * 12 + 2}));
  cell->value.i = 0x71;  // beyond the lists: the first row
  EXPECT_EQ(cell->OpenImageList(nullptr, {0, 0, 10, 10})->GetCurSel(), 0);
  cell->editorKind = 1;
  EXPECT_EQ(cell->OpenImageList(nullptr, {0, 0, 10, 10}), nullptr);
}

}  // namespace
