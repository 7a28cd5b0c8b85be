/*
 * Feeds the results page of the output pane with a table file, a text list or a pair of lists,
 * then checks the computed layout, the scroll bars and the dragging of column separators. Content
 * arrives through numbered commands whose argument is the address of a matching object; the cast
 * hides its type from the compiler, so number and type have to be kept in step by hand. Most
 * checks read the layout methods or the last drawn size instead of comparing pixels. Paint draws
 * into an image, which also lets a test run the drawing code for extreme input.
 */
#include "Fixture.h"
#include "gfx/DC.h"
#include "os/FileSystem.h"
#include "ui/Paint.h"

namespace dirur::test {
namespace {

using ui::LPARAM;

class ResultsTest : public PaneTest {
 protected:
  // The pane must exist before the page can be fetched from it. The page pointer is borrowed from
  // the pane, and the 400 x 300 set here is the size the tests start from.
  void SetUp() override {
    PaneTest::SetUp();
    ASSERT_TRUE(MakePane({{false, true, false, false}}));
    page = pane->GetResultsPage();
    Size(400, 300);
  }
  void Size(int cx, int cy) { page->SetWindowPos(nullptr, 0, 0, cx, cy, ui::SWP_NOZORDER); }
  // Draws the client area into an image of the same size. The lower bound of 1 keeps the image
  // valid when the client area is empty.
  std::unique_ptr<gfx::DC> Paint() {
    RECT r;
    page->GetClientRect(&r);
    auto image = gfx::DC::CreateImage(std::max(1, r.Width()), std::max(1, r.Height()));
    ui::PaintWindow(page->m_hWnd, *image);
    return image;
  }
  CErgebnissView* page = nullptr;
};

TEST_F(ResultsTest, TableIsDrawnAtMost900WideOnAnA4Page) {
  TempDir dir;
  std::string file = dir.File("ergebnis.erg");
  ASSERT_TRUE(os::WriteFileAtomic(file, "[MVKERG1]\n=Ergebnis\nVolumenstrom\t1,2 l/s\n"));
  gw::CResultsFileArg arg{file, -1};
  Command(7, reinterpret_cast<LPARAM>(&arg));
  ASSERT_NE(page->GetTable(), nullptr);
  // Height follows width as 297 to 210, cut to whole pixels: 420 gives exactly 594 and 900 gives
  // 1272.86, so 1272. A page 1200 wide is drawn like one of 900.
  struct Case {
    int width;
    int drawnWidth;
    int drawnHeight;
  } cases[] = {{1200, 900, 1272}, {900, 900, 1272}, {420, 420, 594}};
  for (const auto& c : cases) {
    Size(c.width, 500);
    Paint();
    EXPECT_EQ(page->GetTable()->LastDrawWidth(), c.drawnWidth) << c.width;
    EXPECT_EQ(page->GetTable()->LastDrawHeight(), c.drawnHeight) << c.width;
  }
  // The table mode hides the horizontal bar and scrolls over the table's height by the page.
  EXPECT_FALSE(page->HorzBar().GetStyle() & ui::WS_VISIBLE);
  int minPos = 0, maxPos = 0;
  page->VertBar().GetScrollRange(&minPos, &maxPos);
  EXPECT_EQ(maxPos, page->GetTable()->GetHeight());
  // The last case left the page 420 wide, so the range has to belong to that width and not to one
  // of the wider cases before it.
  EXPECT_EQ(maxPos, page->GetTable()->HeightAt(420));
}

TEST_F(ResultsTest, ShortListsAreDrawnFromTheTopLongOnesBottomAligned) {
  Paint();
  int h = page->GetLineHeight();
  // A line of one pixel would make h / 2 zero, and no row could be cut in half below.
  ASSERT_GT(h, 1);
  int textBottom = 10 * h + h / 2;
  // The text area is ten and a half lines high. The height of the horizontal bar is added because
  // the text ends above that strip.
  Size(400, textBottom + ui::GetSystemMetrics(ui::SM_CYHSCROLL));
  std::vector<std::string> three{"eins", "zwei", "drei"};
  Command(2, reinterpret_cast<LPARAM>(&three));
  auto rows = page->LayoutTextList();
  ASSERT_EQ(rows.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[i].y, i * h);
  EXPECT_EQ(rows[1].text, "zwei");

  std::vector<std::string> thirty;
  for (int i = 0; i < 30; ++i) thirty.push_back("Zeile " + std::to_string(i));
  Command(2, reinterpret_cast<LPARAM>(&thirty));
  int minPos = 0, maxPos = 0;
  page->VertBar().GetScrollRange(&minPos, &maxPos);
  // Ten whole lines fit, so 30 - 10 = 20 positions remain to scroll.
  EXPECT_EQ(maxPos, 20);
  rows = page->LayoutTextList();
  ASSERT_FALSE(rows.empty());
  // Eleven rows cover ten and a half lines. Aligned to the bottom, the first begins at 10h + h/2 -
  // 11h, about half a line above the page, so its upper part is hidden.
  EXPECT_EQ(rows.back().y + h, textBottom);
  EXPECT_LT(rows.front().y, 0);  // the top row is cut
  EXPECT_EQ(rows.front().text, "Zeile 0");
  // Positions 0 and 1 both start with the first line; 2 skips one.
  for (auto [pos, first] : {std::pair{1, "Zeile 0"}, std::pair{2, "Zeile 1"}}) {
    page->VertBar().SetScrollPos(pos);
    EXPECT_EQ(page->LayoutTextList().front().text, first);
  }
  // The horizontal offset cuts characters before the tabs are expanded.
  std::vector<std::string> tabbed{"ab\tc"};
  Command(2, reinterpret_cast<LPARAM>(&tabbed));
  // One step right drops the "a", and the tab then fills up to column 4: "b" and three blanks.
  // Expanding first would give "ab  c" and, after the cut, only two blanks.
  page->SendMessage(ui::WM_HSCROLL, ui::SB_LINERIGHT);
  EXPECT_EQ(page->LayoutTextList().front().text, "b   c");
  EXPECT_TRUE(page->HorzBar().GetStyle() & ui::WS_VISIBLE);
}

TEST_F(ResultsTest, LabelsAreCutWithDotsAndMarkedValuesSplitAtTheMiddle) {
  // One row for each case: a label too long for its column, a value split by " $ ", a value that
  // begins with the mark, an empty row, and a row that begins with a tab. The right list is
  // shorter on purpose.
  std::vector<std::string> left{"Ein sehr langer Bezeichner einer Größe, der nicht passt\t12 kW",
                                "Druck\t2,5 $ bar", "Marke\t $ vorn", "", "\tWert"};
  std::vector<std::string> right{"Kurz\t1"};
  gw::CListPair pair{&left, &right};
  Command(9, reinterpret_cast<LPARAM>(&pair));
  auto cells = page->LayoutPair();
  // Per row: left label, left value part(s), right label, right value part(s).
  auto row = [&](int y) {
    // Cells of one row share the same y, so row n of the lists is found at n * h.
    std::vector<CErgebnissView::Cell> out;
    for (const auto& c : cells)
      if (c.y == y) out.push_back(c);
    return out;
  };
  int h = page->GetLineHeight();
  auto first = row(0);
  ASSERT_GE(first.size(), 4u);
  EXPECT_TRUE(first[0].text.ends_with("...")) << first[0].text;
  EXPECT_EQ(first[0].x, 4);
  ui::CClientDC dc(page);
  dc.SelectObject(page->GetFont());
  // The first separator is at 0.35 * 400 = 140. A label starts at 4 and may be 136 wide, so it
  // ends at the separator at the latest.
  EXPECT_LE(dc.GetTextExtent(first[0].text).cx, static_cast<int>(0.35 * 400) - 4);
  EXPECT_EQ(first[1].text, "12 kW");
  EXPECT_EQ(first[2].text, "Kurz");

  // Halfway between the separators at 140 and 200, so 170. The number ends at 166 and the unit
  // starts at 170, which lines up marked values below each other.
  int middle = (static_cast<int>(0.35 * 400) + static_cast<int>(0.5 * 400)) / 2;
  auto second = row(h);
  // Label, two value parts, and a label and value for the right side, although the right list has
  // no second row.
  ASSERT_EQ(second.size(), 5u);
  EXPECT_EQ(second[1].text, "2,5");
  EXPECT_EQ(second[1].x + dc.GetTextExtent("2,5").cx, middle - 4);
  EXPECT_EQ(second[2].text, "bar");
  EXPECT_EQ(second[2].x, middle);

  auto third = row(2 * h);
  // With nothing before the mark the value stays whole, mark included, and starts 4 pixels after
  // the separator like an unmarked one.
  EXPECT_EQ(third[1].text, " $ vorn");
  EXPECT_EQ(third[1].x, static_cast<int>(0.35 * 400) + 4);
  EXPECT_EQ(row(3 * h)[0].text, "");
  EXPECT_EQ(row(4 * h)[0].text.substr(0, 1), "\t");  // a tab at the start does not split
  EXPECT_EQ(CErgebnissView::FitLabel(dc, "", 0), "");
  // Not even the dots fit into one pixel, so the label becomes empty.
  EXPECT_EQ(CErgebnissView::FitLabel(dc, "Langer Text", 1), "");
  Paint();
}

TEST_F(ResultsTest, DraggingSeparatorOneOntoTwoStopsJustLeftOfIt) {
  // The page keeps the address of this object and writes to it on later size changes and drags
  // without a new command, so it has to stay alive while the page is used here.
  gw::CColumnLayout layout;
  std::vector<std::string> left{"a\t1"}, right{"b\t2"};
  gw::CListPair pair{&left, &right};
  Command(9, reinterpret_cast<LPARAM>(&pair));
  Command(10, reinterpret_cast<LPARAM>(&layout));
  Size(400, 250);
  EXPECT_EQ(layout.height, 250 + 7);
  // A separator stops 0.004 of the width from its neighbour or the right edge. Dropping the first
  // at 200 asks for 0.5, where the second stands, and yields 0.496. The last case meets no
  // neighbour: 300 / 400 = 0.75.
  struct Case {
    int separator;
    int to;
    double expected[4];
  } cases[] = {
      {1, 200, {0.5 - 0.004, 0.5, 0.85, 1.0}},  // onto separator 2
      {2, 10, {0.35, 0.354, 0.85, 1.0}},        // not left of separator 1
      {3, 420, {0.35, 0.5, 0.996, 1.0}},        // not onto the right edge
      {1, -20, {0.0, 0.5, 0.85, 1.0}},          // not left of the page
      {2, 300, {0.35, 0.75, 0.85, 1.0}},
  };
  for (const auto& c : cases) {
    // Each case starts again from the default bounds; otherwise one drag would change the limits
    // of the next.
    gw::CColumnLayout fresh;
    std::copy(std::begin(fresh.bounds), std::end(fresh.bounds), layout.bounds);
    Command(10, reinterpret_cast<LPARAM>(&layout));
    int from = static_cast<int>(page->GetBounds()[c.separator - 1] * 400);
    // Five pixels beside the separator still count as a hit.
    EXPECT_EQ(page->HitSeparator(from + 5), c.separator);
    page->SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MAKELPARAM(from, 20));
    EXPECT_TRUE(page->IsDragging());
    // The target -20 travels in a 16-bit half of the parameter and has to be read back as signed.
    // Taken as 65516 it would push the separator to its right limit instead of 0.
    page->SendMessage(ui::WM_MOUSEMOVE, ui::MK_LBUTTON, ui::MAKELPARAM(c.to, 20));
    page->SendMessage(ui::WM_LBUTTONUP, 0, ui::MAKELPARAM(c.to, 20));
    EXPECT_FALSE(page->IsDragging());
    for (int i = 0; i < 4; ++i) {
      // The page and the caller's object must agree after the drag.
      EXPECT_NEAR(page->GetBounds()[i], c.expected[i], 1e-9) << c.separator << " " << i;
      EXPECT_NEAR(layout.bounds[i], c.expected[i], 1e-9);
    }
  }
  gw::CColumnLayout defaults;
  std::copy(std::begin(defaults.bounds), std::end(defaults.bounds), layout.bounds);
  Command(10, reinterpret_cast<LPARAM>(&layout));
  // Separator 4 cannot be dragged; a miss does nothing.
  page->SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, ui::MAKELPARAM(399, 20));
  EXPECT_FALSE(page->IsDragging());
  // 100 is 40 pixels from the nearest separator at 140, and 0 means none was hit.
  EXPECT_EQ(page->HitSeparator(100), 0);
  page->SendMessage(ui::WM_MOUSEMOVE, 0, ui::MAKELPARAM(100, 20));
  EXPECT_NE(page->GetCursor(), CErgebnissView::SplitterCursor());
  // No button is down, so this only hovers: 343 is three pixels beside the separator at 340 and
  // changes the cursor.
  page->SendMessage(ui::WM_MOUSEMOVE, 0, ui::MAKELPARAM(static_cast<int>(0.85 * 400) + 3, 20));
  EXPECT_EQ(page->GetCursor(), CErgebnissView::SplitterCursor());
  Paint();
  // A square page lays out too.
  Size(300, 300);
  EXPECT_EQ(layout.height, 307);
  RECT bar;
  page->VertBar().GetWindowRect(&bar);
  // The vertical bar leaves the strip of the horizontal bar free at the bottom.
  EXPECT_EQ(bar.Height(), 300 - ui::GetSystemMetrics(ui::SM_CYHSCROLL));
}

TEST_F(ResultsTest, NoContentShowsBackgroundAndVerticalBar) {
  // No content command has been sent by this class or the test, so this is the page as it opens.
  auto image = Paint();
  EXPECT_EQ(image->GetPixel(20, 20), gfx::RGB(255, 255, 255));
  EXPECT_TRUE(page->VertBar().GetStyle() & ui::WS_VISIBLE);
  EXPECT_FALSE(page->HorzBar().GetStyle() & ui::WS_VISIBLE);
}

TEST_F(ResultsTest, HugeLinesAndLabelsAreDrawn) {
  // With tab stops every four columns the first line expands to 80000 blanks before its only
  // letter.
  std::vector<std::string> lines{std::string(20000, '\t') + "x", std::string(100000, 'y'), ""};
  Command(2, reinterpret_cast<LPARAM>(&lines));
  Paint();
  std::vector<std::string> left{std::string(50000, 'L') + "\t" + std::string(50000, 'V') + " $ " + "z"};
  // A pair may lack its right list altogether; layout and drawing have to cope with the null
  // pointer.
  gw::CListPair pair{&left, nullptr};
  Command(9, reinterpret_cast<LPARAM>(&pair));
  auto cells = page->LayoutPair();
  ASSERT_FALSE(cells.empty());
  EXPECT_TRUE(cells[0].text.ends_with("..."));
  Paint();
}

}  // namespace
}  // namespace dirur::test
