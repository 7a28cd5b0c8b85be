/*
 * Runs clipboard, deletion and menu commands on a complete grid whose parent is a scripted
 * ModelOwner, then checks the notifications the parent saw, the clipboard's bytes and the cells.
 * Table fills a three-column grid and its Block helper marks the cells a command works on; Accept
 * decides which requests the parent grants. Tests that count notifications after some setup clear
 * owner.seen first, since selecting cells and copying send notifications of their own. The
 * clipboard is shared by all the tests, so each one puts or copies its own content before it
 * reads.
 */
#include "GridCtrlSupport.h"
#include "os/Clipboard.h"
#include "os/CodePage.h"
#include "ui/Paint.h"
#include "ui/Popup.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Gives the raw bytes of a Unicode clipboard entry: UTF-16 with the low byte first and the
// terminating zero included, so "7" becomes 37 00 00 00. Comparing bytes also catches a missing
// terminator.
std::string Wide(const std::string& utf8) {
  std::u16string w = os::Utf8ToUtf16(utf8);
  w.push_back(u'\0');
  std::string bytes;
  for (char16_t c : w) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

void PutClipboard(unsigned format, const std::string& utf8) {
  // Its address identifies who opened the clipboard; the value is never used. It is static so that
  // the address stays the same from call to call.
  static int owner;
  ASSERT_TRUE(os::OpenClipboard(&owner));
  os::EmptyClipboard();
  os::SetClipboardData(format, Wide(utf8));
  os::CloseClipboard();
}

// Yields nullopt if the clipboard cannot be opened, and the tests expect the same for a format
// that was not stored.
std::optional<std::string> ReadClipboard(unsigned format) {
  static int owner;
  if (!os::OpenClipboard(&owner)) return std::nullopt;
  auto data = os::GetClipboardData(format);
  os::CloseClipboard();
  return data;
}

void Accept(ModelOwner& owner, std::initializer_list<int> codes) {
  // The codes are copied because the array behind an initializer_list ends with the call, while
  // the lambda stays in owner.answer and runs much later. An empty list makes a parent that grants
  // nothing.
  std::vector<int> accepted(codes);
  owner.answer = [accepted](NMGRIDCELL& r) {
    for (int code : accepted)
      if (static_cast<int>(r.code) == code) {
        r.answer = 1;
        return true;
      }
    return false;
  };
}

struct Table : GridSetup {
  // The owner's values are keyed by column and then row. They are filled in and the columns added
  // before SetRowCount, so the data is there as soon as the grid has rows. middleFlags applies to
  // column B, which lets a test hide a column between two visible ones.
  explicit Table(int rows, uint32_t middleFlags = 0) {
    owner.rows = rows;
    for (int r = 0; r < rows; ++r) owner.texts[{2, r}] = "T" + std::to_string(r);
    grid.AddColumn(GK_INT, "A", nullptr, 5, 0, 0);
    grid.AddColumn(GK_REAL, "B", nullptr, 5, middleFlags, 0);
    grid.AddColumn(GK_TEXT, "C", nullptr, 5, 0, 0);
    for (int r = 0; r < rows; ++r) owner.reals[{1, r}] = r + 0.5;
    grid.SetRowCount(rows);
  }
  // After clearing, the first ExtendBlock sets one corner and the second stretches the block to
  // the opposite one. Both corners belong to it: (0, 0) to (2, 1) is three columns by two rows.
  void Block(int c0, int r0, int c1, int r1) {
    grid.ClearBlock();
    grid.ExtendBlock(c0, r0);
    grid.ExtendBlock(c1, r1);
  }
};

TEST(GridClipboard, CopyGivesTabSeparatedLinesAsUnicodeText) {
  Table t(3);
  t.Block(0, 0, 2, 1);
  ASSERT_TRUE(t.grid.Copy());
  EXPECT_EQ(ReadClipboard(os::CF_UNICODETEXT), Wide("0\t0.50\tT0\r\n1\t1.50\tT1\r\n"));
  EXPECT_EQ(ReadClipboard(os::CF_TEXT), std::nullopt);

  Table hidden(3, GF_HIDDEN);
  hidden.Block(0, 1, 2, 1);
  ASSERT_TRUE(hidden.grid.Copy());
  // A hidden column leaves no empty field behind: the line has a single tab, not two.
  EXPECT_EQ(ReadClipboard(os::CF_UNICODETEXT), Wide("1\tT1\r\n"));

  // No block is marked here, so there is nothing to copy and Copy reports false.
  Table none(2);
  EXPECT_FALSE(none.grid.Copy());
}

TEST(GridClipboard, CopiedCellsAreTheTextsThePaintingShows) {
  struct Column {
    int type;
    const char* format;
    const char* shown;
  } columns[] = {
      {GK_INT, "%05d", "00042"},
      {GK_INT, "%o", "10"},
      {GK_INT, "Nr. %x", "Nr. ff"},
      {GK_REAL, "%8.3f", "1.500"},  // without the leading blanks
      {GK_REAL, "%lf", "2.250000"},
      {GK_REAL, "%.1e", "1.2e+03"},
      {GK_REAL, "%d", "3.50"},  // a format that does not fit the value: the default form for both
      {GK_TEXT, "[%s]", "[Rohr]"},
      {GK_TEXT, nullptr, "a       b"},  // a tab expanded as painted, no field separator
      {GK_CHECK, nullptr, "1"},
  };
  GridSetup t({0, 0, 900, 200});
  t.owner.rows = 1;
  // Keys are column and row, so the entries follow the order of the columns table above. 8 in
  // octal is "10", and 255 in hexadecimal is "ff".
  t.owner.ints = {{{0, 0}, 42}, {{1, 0}, 8}, {{2, 0}, 255}, {{9, 0}, 1}};
  t.owner.reals = {{{3, 0}, 1.5}, {{4, 0}, 2.25}, {{5, 0}, 1234}, {{6, 0}, 3.5}};
  t.owner.texts = {{{7, 0}, "Rohr"}, {{8, 0}, "a\tb"}};
  for (const Column& c : columns) t.grid.AddColumn(c.type, "T", c.format, 6, 0, 0);
  t.grid.SetRowCount(1);
  int last = static_cast<int>(std::size(columns)) - 1;
  t.grid.ClearBlock();
  t.grid.ExtendBlock(0, 0);
  t.grid.ExtendBlock(last, 0);
  ASSERT_TRUE(t.grid.Copy());
  std::string expected;
  // The tab goes in front of each text but the first. This works because the first shown text is
  // not empty.
  for (const Column& c : columns) expected += std::string(expected.empty() ? "" : "\t") + c.shown;
  EXPECT_EQ(ReadClipboard(os::CF_UNICODETEXT), Wide(expected + "\r\n"));
  // Painting draws the display text of the same cells.
  for (int col = 0; col <= last; ++col) {
    CGrColumn* column = t.grid.GetGridData()->Column(col);
    ASSERT_NE(column, nullptr);
    std::string painted;
    column->GetCell(0)->GetText(*column, painted);
    EXPECT_EQ(painted, columns[col].shown) << col;
  }
}

TEST(GridClipboard, PastingMoreLinesThanRowsAsksForOneRowBeforeTheThird) {
  Table t(2);
  Accept(t.owner, {GN_INSERTROW});
  PutClipboard(os::CF_UNICODETEXT, "7\t1,25\teins\r\n8\t2\tzwei\r\n9\t3\tdrei\r\n");
  t.grid.SetCurCell(0, 0);
  t.Pump();
  // Moving to the start cell has already caused notifications, so they are dropped and the order
  // checked below belongs to the paste alone.
  t.owner.seen.clear();
  ASSERT_TRUE(t.grid.Paste());
  EXPECT_EQ(t.owner.Count(GN_INSERTROW), 1);
  int insertAt = -1, lastSecondRowStore = -1;
  for (size_t i = 0; i < t.owner.seen.size(); ++i) {
    const NMGRIDCELL& r = t.owner.seen[i];
    if (static_cast<int>(r.code) == GN_INSERTROW) insertAt = static_cast<int>(i);
    if (static_cast<int>(r.code) == GN_VALUECHANGING && r.row == 1) lastSecondRowStore = static_cast<int>(i);
  }
  // The extra row is requested after the second line has been stored, so a parent sees complete
  // rows before it is asked for another. The comma in "1,25" is read as a decimal point.
  EXPECT_GT(insertAt, lastSecondRowStore);
  EXPECT_EQ(t.grid.RowCount(), 3);
  CGridData* d = t.grid.GetGridData();
  EXPECT_EQ(d->Column(0)->GetCell(2)->value.i, 9);
  EXPECT_DOUBLE_EQ(d->Column(1)->GetCell(0)->value.d, 1.25);
  EXPECT_STREQ(d->Column(2)->GetCell(1)->value.text, "zwei");
}

TEST(GridClipboard, TextAnotherProgramCopiedPastesAsItsCharacters) {
  // Such text arrives as CF_UNICODETEXT and as CF_TEXT, the grid's own format.
  bool offered = false;
  // Acts as another program that offers its text once; further calls yield nothing.
  os::SetClipboardImporter([&]() -> std::optional<std::string> {
    if (offered) return std::nullopt;
    offered = true;
    return "9\t2,5\tKälte\n";
  });
  Table t(2);
  t.grid.SetCurCell(0, 1);
  t.Pump();
  bool pasted = t.grid.Paste();
  // The importer refers to the local variable offered, so it is removed before the ASSERT, which
  // would otherwise leave the test early with the importer still installed.
  os::SetClipboardImporter(nullptr);
  ASSERT_TRUE(pasted);
  CGridData* d = t.grid.GetGridData();
  EXPECT_EQ(d->Column(0)->GetCell(1)->value.i, 9);
  EXPECT_DOUBLE_EQ(d->Column(1)->GetCell(1)->value.d, 2.5);
  EXPECT_STREQ(d->Column(2)->GetCell(1)->value.text, "Kälte");
}

TEST(GridClipboard, ACustomFormatCopiesRecordsAndPastesThem) {
  Table t(3);
  UINT format = t.grid.SetClipboardFormat("Gridkit Testzeilen");
  EXPECT_GE(format, os::kFirstRegisteredFormat);
  std::vector<std::string> records;
  t.owner.answer = [&](NMGRIDCELL& r) {
    int code = static_cast<int>(r.code);
    // A pasted record is noted here and then granted further down. Its text is copied into a
    // std::string, as the pointer is borrowed for the duration of the call.
    if (code == GN_PASTERECORD) {
      EXPECT_EQ(r.column, 1);
      records.push_back(static_cast<const char*>(r.data));
    }
    // The record goes back through the char** in r.data. strdup is needed because the temporary
    // string ends with this statement.
    if (code == GN_COPYRECORD) {
      *static_cast<char**>(r.data) = strdup(("Zeile " + std::to_string(r.row)).c_str());
      r.answer = 1;
      return true;
    }
    if (code == GN_INSERTROW || code == GN_PASTERECORD) {
      r.answer = 1;
      return true;
    }
    return false;
  };
  t.Block(0, 0, 2, 1);
  ASSERT_TRUE(t.grid.Copy());
  EXPECT_EQ(t.owner.Count(GN_COPYRECORD), 2);
  // Each record is followed by the separator, the last one too. That is why the paste below finds
  // a third, empty record between its last two separators, and why a tab inside a record remains
  // plain text.
  EXPECT_EQ(ReadClipboard(format), Wide("Zeile 0<®>Zeile 1<®>"));
  t.owner.seen.clear();
  PutClipboard(format, "eins<®>zw\tei<®><®>");
  ASSERT_TRUE(t.grid.Paste());
  EXPECT_EQ(records, (std::vector<std::string>{"eins", "zw\tei", ""}));
  EXPECT_EQ(t.owner.Count(GN_INSERTROW), 3);
}

// A parent that gives no record copies nothing: the clipboard keeps what it had and a cut deletes no row.
TEST(GridClipboard, ACustomFormatWithoutRecordsCopiesAndCutsNothing) {
  Table t(3);
  t.grid.SetDeleteRowsAtOnce(1);
  UINT format = t.grid.SetClipboardFormat("Gridkit Testzeilen");
  // Deletion would be granted, so a count of zero shows that the grid never asked, and not that it
  // was refused. No record is granted, which is what makes the copy fail.
  Accept(t.owner, {GN_DELETEROWS});
  PutClipboard(format, "vorher<®>");
  t.Block(0, 0, 2, 1);
  EXPECT_FALSE(t.grid.Copy());
  t.grid.SendMessage(WM_COMMAND, ID_EDIT_CUT, 0);
  EXPECT_EQ(t.owner.Count(GN_DELETEROWS), 0);
  EXPECT_EQ(t.grid.RowCount(), 3);
  EXPECT_EQ(ReadClipboard(format), Wide("vorher<®>"));
}

TEST(GridClipboard, DeletingWholeRowsAtOnceAsksOnceWithTheCount) {
  Table t(5);
  t.grid.SetDeleteRowsAtOnce(1);
  Accept(t.owner, {GN_DELETEROWS});
  t.Block(0, 1, 2, 3);
  t.grid.SendMessage(WM_KEYDOWN, VK_DELETE);
  ASSERT_EQ(t.owner.Count(GN_DELETEROWS), 1);
  for (const NMGRIDCELL& r : t.owner.seen)
    if (static_cast<int>(r.code) == GN_DELETEROWS) {
      // For this request column carries the first row and row carries the number of rows: 1 and 3
      // for the block from row 1 to 3.
      EXPECT_EQ(r.column, 1);
      EXPECT_EQ(r.row, 3);
    }
  EXPECT_EQ(t.grid.RowCount(), 2);
  // Row by row, a refusal stops the deletion.
  Table u(5);
  int asked = 0;
  u.owner.answer = [&](NMGRIDCELL& r) {
    if (static_cast<int>(r.code) != GN_DELETEROWS) return false;
    // Grants the first request and refuses the second. One of five rows is gone, four remain, and
    // the third row of the block is never asked about.
    r.answer = ++asked < 2;
    return true;
  };
  u.Block(0, 0, 2, 2);
  u.grid.DeleteBlock();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(u.grid.RowCount(), 4);
}

TEST(GridClipboard, ClearingPartOfARowOffersEmptyValues) {
  Table t(3);
  Accept(t.owner, {});
  t.Block(1, 0, 2, 0);
  ASSERT_TRUE(t.grid.DeleteBlock());
  // One request for each cell of the block, two columns in one row. The text ends up as a null
  // pointer, not as an empty string, and the row stays because column A was not in the block.
  EXPECT_EQ(t.owner.Count(GN_VALUECHANGING), 2);
  EXPECT_EQ(t.grid.GetGridData()->Column(2)->GetCell(0)->value.text, nullptr);
  EXPECT_EQ(t.grid.RowCount(), 3);
}

TEST(GridMenu, RowHeaderMenuHoldsOnlyTheClipboardItemsOnceAccepted) {
  for (bool accept : {false, true}) {
    Table t(3);
    t.grid.SetRowHeaderWidth(2);
    t.grid.RecalcLayout();
    std::vector<std::pair<UINT, std::string>> shown;
    // Takes the place of the user: it notes every item and returns 0, which chooses nothing, so no
    // command runs afterwards.
    t.host.chooseMenuItem = [&](const ui::PopupMenuRequest& request) {
      HMENU menu = request.menu;
      for (int i = 0; i < GetMenuItemCount(menu); ++i)
        shown.emplace_back(GetMenuItemID(menu, i), GetMenuString(menu, i));
      return 0u;
    };
    if (accept) Accept(t.owner, {GN_CONTEXTMENU});
    RECT r;
    t.grid.GetCellRect(0, 1, &r);
    // x = 3 lies in the row header, and r.top + 2 is just inside row 1. The menu needs the press
    // and the release.
    t.grid.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(3, r.top + 2));
    t.grid.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(3, r.top + 2));
    EXPECT_EQ(t.owner.Count(GN_CONTEXTMENU), 1);
    if (!accept) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].first, ID_EDIT_CUT);
    EXPECT_EQ(shown[1].first, ID_EDIT_COPY);
    EXPECT_EQ(shown[2].first, ID_EDIT_PASTE);
    EXPECT_EQ(shown[0].second, "Ausschneiden");
  }
}

TEST(GridMenu, OtherCommandsGoToTheParent) {
  Table t(3);
  t.grid.SendMessage(WM_COMMAND, 4711, 5);
  // A command the grid does not know is passed on with both parameters unchanged.
  ASSERT_EQ(t.owner.commands.size(), 1u);
  EXPECT_EQ(t.owner.commands[0], (std::pair<WPARAM, LPARAM>{4711, 5}));
}

// Parents that misbehave and pasted rubbish: no crash, no endless loop.
TEST(GridRobustness, BadParentsAndRubbishPastes) {
  {
    Table t(3);
    t.owner.answer = [](NMGRIDCELL& r) {
      if (static_cast<int>(r.code) == GN_GETVALUE) {
        r.answer = 1;  // claims every row exists, leaves texts null
        return true;
      }
      r.answer = 0;
      return true;
    };
    t.grid.CountRows();
    // Since this parent confirms every row it is asked about, counting ends at kMaxGridRows and
    // not at an answer. The steps after it paint and move at that last row, where page down has
    // nowhere to go.
    EXPECT_EQ(t.grid.RowCount(), kMaxGridRows);
    auto image = gfx::DC::CreateImage(400, 300);
    PaintWindow(t.grid.m_hWnd, *image);
    t.grid.SetCurCell(0, t.grid.RowCount() - 1);
    t.Pump();
    t.grid.SendMessage(WM_KEYDOWN, 0x22);  // page down
    t.Pump();
  }
  {
    Table t(2);
    t.owner.texts[{2, 0}] = std::string(200000, 'x') + "|" + std::string(5000, '|');
    auto image = gfx::DC::CreateImage(400, 300);
    PaintWindow(t.grid.m_hWnd, *image);
    Accept(t.owner, {GN_INSERTROW});
    // Holds empty fields, record separators in plain text, empty lines, a line of 3000 tabs and
    // more fields than there are columns.
    std::string rubbish = "\t\t\t\t\r\n<®>\t<®>x\n\n\n" + std::string(3000, '\t') + "\n1\t2\t3\t4\t5\t6\n";
    PutClipboard(os::CF_UNICODETEXT, rubbish);
    EXPECT_TRUE(t.grid.Paste());
    t.Pump();
    // The text has six lines and the table two rows, so even if every line added a row there could
    // be no more than eight.
    EXPECT_LE(t.grid.RowCount(), 8);
  }
}

}  // namespace
