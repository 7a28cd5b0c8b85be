#include "GridCtrlSupport.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <climits>
#include <filesystem>

using namespace ui;

namespace {

std::unique_ptr<gfx::DC> Paint(CMvkGridCtrl& grid) {
  RECT r;
  grid.GetClientRect(&r);
  auto image = gfx::DC::CreateImage(r.Width(), r.Height());
  PaintWindow(grid.m_hWnd, *image);
  return image;
}

int DarkPixels(gfx::DC& image, const RECT& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += gfx::GetRValue(image.GetPixel(x, y)) < 128;
  return n;
}

TEST(GridLayout, EqualWeightsShareTheFreePixelsLeftoverFirst) {
  // 117 client pixels less the 17 of the scroll strip leave 100 for the columns.
  GridSetup s({0, 0, 117, 200});
  for (int c = 0; c < 3; ++c) s.grid.AddColumn(GK_INT, "A", nullptr, 1, 0, 0);
  s.grid.RecalcLayout();
  EXPECT_EQ(s.grid.ColumnPixelWidth(0), 34);
  EXPECT_EQ(s.grid.ColumnPixelWidth(1), 33);
  EXPECT_EQ(s.grid.ColumnPixelWidth(2), 33);
}

TEST(GridLayout, FixedSeparatorHiddenAndSpinColumnsTakeTheirShare) {
  GridSetup s({0, 0, 317, 200});
  s.grid.AddColumn(GK_INT, "F", nullptr, 4, GF_FIXEDWIDTH, 0);
  s.grid.AddColumn(GK_INT, "S", nullptr, 3, GF_SEPARATOR, 0);
  s.grid.AddColumn(GK_INT, "H", nullptr, 3, GF_HIDDEN, 0);
  s.grid.AddColumn(GK_INT, "P", nullptr, 1, GF_SPIN, 0);
  s.grid.AddColumn(GK_INT, "Q", nullptr, 1, 0, 0);
  s.grid.RecalcLayout();
  int cw = s.grid.GetGridData()->charWidth;
  EXPECT_EQ(s.grid.ColumnPixelWidth(0), 4 * cw);
  EXPECT_EQ(s.grid.ColumnPixelWidth(1), 4);
  EXPECT_EQ(s.grid.ColumnPixelWidth(2), 0);
  int rest = 300 - 4 * cw - 4 - 20;
  EXPECT_EQ(s.grid.ColumnPixelWidth(3) + s.grid.ColumnPixelWidth(4), rest + 20);
  EXPECT_EQ(s.grid.ColumnPixelWidth(3) - 20 - s.grid.ColumnPixelWidth(4), rest % 2);
}

TEST(GridLayout, RowHeightsGrowWithDefaultsUpToTheRowSet) {
  GridSetup s;
  s.owner.rows = 10;
  s.grid.AddColumn(GK_INT, "A", nullptr, 5, 0, 0);
  s.grid.SetRowCount(10);
  s.grid.RecalcLayout();
  int def = s.grid.DefaultRowHeight();
  s.grid.GetGridData()->rowHeights.assign(3, def + 7);
  s.grid.SetRowHeight(5, 2);
  EXPECT_EQ(s.grid.RowHeight(3), def);
  EXPECT_EQ(s.grid.RowHeight(4), def);
  EXPECT_EQ(s.grid.RowHeight(5), 2 * s.grid.LineHeight() + 5);
  EXPECT_EQ(s.grid.RowHeight(2), def + 7);
  RECT r5, r6;
  s.grid.GetCellRect(0, 5, &r5);
  s.grid.GetCellRect(0, 6, &r6);
  EXPECT_EQ(r6.top - r5.top, 2 * s.grid.LineHeight() + 5);
}

TEST(GridPaint, ZeroIsBlankUnlessTheColumnShowsZeros) {
  for (uint32_t flags : {0u, static_cast<uint32_t>(GF_SHOWZERO)}) {
    GridSetup s;
    s.owner.rows = 2;
    s.owner.ints[{0, 0}] = 0;
    s.grid.AddColumn(GK_INT, "A", nullptr, 5, flags, 0);
    s.grid.SetRowCount(2);
    auto image = Paint(s.grid);
    RECT r;
    ASSERT_TRUE(s.grid.GetCellRect(0, 0, &r));
    if (flags)
      EXPECT_GT(DarkPixels(*image, r), 3);
    else
      EXPECT_EQ(DarkPixels(*image, r), 0);
  }
}

TEST(GridPaint, TooWideTextEndsInDotsAndItsTooltipShowsItWhole) {
  GridSetup s({0, 0, 120, 200});
  s.owner.rows = 2;
  const std::string text = "Trinkwassererwärmer mit Zirkulation";
  s.owner.texts[{0, 0}] = text;
  s.owner.texts[{0, 1}] = "kurz";
  s.grid.AddColumn(GK_TEXT, "A", nullptr, 5, 0, 0);
  s.grid.SetRowCount(2);
  Paint(s.grid);
  CGrColumn* c = s.grid.GetGridData()->Column(0);
  EXPECT_EQ(c->GetCell(0)->clipped, 1);
  EXPECT_EQ(c->GetCell(1)->clipped, 0);
  RECT r;
  s.grid.GetCellRect(0, 0, &r);
  s.grid.ShowTooltipAt({r.left + 3, r.top + 3});
  EXPECT_EQ(s.grid.TooltipText(), text);
  s.grid.GetCellRect(0, 1, &r);
  s.grid.ShowTooltipAt({r.left + 3, r.top + 3});
  EXPECT_EQ(s.grid.TooltipText(), "");
}

TEST(GridPaint, SpinButtonsOnlyOnCellsWiderThanTwentyPixels) {
  for (int width : {18, 60}) {
    GridSetup s({0, 0, 300, 200});
    s.owner.rows = 1;
    s.grid.DisableAutoFit();
    s.grid.AddColumn(GK_INT, "A", nullptr, 0, GF_SPIN | GF_FIXEDWIDTH, 0);
    s.grid.RecalcLayout();
    s.grid.GetGridData()->Column(0)->pixelWidth = width;
    s.grid.SetRowCount(1);
    s.grid.GetGridData()->layoutDirty = false;
    auto image = Paint(s.grid);
    RECT r;
    s.grid.GetCellRect(0, 0, &r);
    COLORREF p = image->GetPixel(r.left + 3, r.top + 3);
    if (width > 20)
      EXPECT_NE(p, RGB(255, 255, 255)) << width;
    else
      EXPECT_EQ(p, RGB(255, 255, 255)) << width;
  }
}

// The picture follows the computed layout: header band, grid lines, text, row header, current row.
TEST(GridPaint, APictureOfFourColumnsAndSixRowsHasItsLayout) {
  GridSetup s({0, 0, 420, 260});
  s.owner.rows = 6;
  for (int c = 0; c < 4; ++c)
    s.grid.AddColumn(GK_INT, "Spalte", nullptr, 4, c == 3 ? static_cast<uint32_t>(GF_SHOWZERO) : 0u, 0);
  s.grid.SetRowHeaderWidth(2);
  s.grid.SetRowCount(6);
  s.grid.SetCurCell(1, 2);
  s.Pump();
  s.grid.CancelEdit();
  const std::string path =
      (std::filesystem::temp_directory_path() / ("grid-" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_TRUE(PaintWindowToPng(s.grid.m_hWnd, path));
  gfx::Bitmap image;
  ASSERT_TRUE(image.LoadFile(path));
  std::filesystem::remove(path);
  COLORREF face = GetGridButtonFace(), shadow = GetGridButtonShadow();
  const RECT& area = s.grid.CellArea();
  ASSERT_GT(area.top, 0);
  // Header band: the corner over the row header is face coloured.
  EXPECT_EQ(image.GetPixel(1, area.top / 2), face);
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < 4; ++col) {
      RECT r;
      ASSERT_TRUE(s.grid.GetCellRect(col, row, &r)) << col << "," << row;
      int mid = (r.top + r.bottom) / 2;
      // Vertical line at the right boundary, horizontal line at the row bottom.
      EXPECT_EQ(image.GetPixel(r.right - 1, mid), shadow) << col << "," << row;
      EXPECT_EQ(image.GetPixel((r.left + r.right) / 2, r.bottom), shadow) << col << "," << row;
      // Text: every cell holds col * 100 + row, blank only for zero.
      int dark = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) dark += gfx::GetRValue(image.GetPixel(x, y)) < 128;
      if (col * 100 + row == 0)
        EXPECT_EQ(dark, 0);
      else
        EXPECT_GT(dark, 2) << col << "," << row;
    }
    // Row header: face colour with the row number; the current row carries the tint.
    RECT r;
    s.grid.GetCellRect(0, row, &r);
    COLORREF strip = image.GetPixel(2, r.top + 1);
    if (row == 2)
      EXPECT_NE(strip, face);
    else
      EXPECT_EQ(strip, face) << row;
    int digits = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = 0; x < r.left; ++x) digits += gfx::GetRValue(image.GetPixel(x, y)) < 100;
    EXPECT_GT(digits, 2) << row;
  }
}

// Ink (dark pixels) of a picture inside a rectangle: its count, bounding box and the runs of columns
// that hold any.
struct Ink {
  int count = 0;
  RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  int columnRuns = 0;
};
Ink InkIn(const gfx::Bitmap& image, const RECT& r) {
  Ink ink;
  bool previous = false;
  for (int x = r.left; x < r.right; ++x) {
    bool any = false;
    for (int y = r.top; y < r.bottom; ++y) {
      if (gfx::GetRValue(image.GetPixel(x, y)) >= 100) continue;
      any = true;
      ++ink.count;
      ink.box = {std::min<int>(ink.box.left, x), std::min<int>(ink.box.top, y),
                 std::max<int>(ink.box.right, x + 1), std::max<int>(ink.box.bottom, y + 1)};
    }
    ink.columnRuns += any && !previous;
    previous = any;
  }
  return ink;
}

TEST(GridPaint, HeaderTitlesMarkedVerticalAreTurnedAndThoseMarkedBoldAreBold) {
  GridSetup s({0, 0, 420, 260});
  s.owner.rows = 2;
  s.grid.AddColumn(GK_INT, "<V>Durchfluss", nullptr, 6, 0, 0);
  s.grid.AddColumn(GK_INT, "<V><B>Länge\nin m", nullptr, 6, 0, 0);
  s.grid.AddColumn(GK_INT, "<B>Menge", nullptr, 8, 0, 0);
  s.grid.AddColumn(GK_INT, "Menge", nullptr, 8, 0, 0);
  s.grid.SetRowCount(2);
  s.Pump();
  const std::string path =
      (std::filesystem::temp_directory_path() / ("grid-header-" + std::to_string(::getpid()) + ".png"))
          .string();
  ASSERT_TRUE(PaintWindowToPng(s.grid.m_hWnd, path));
  gfx::Bitmap image;
  ASSERT_TRUE(image.LoadFile(path));
  std::filesystem::remove(path);
  CGridListHeaderCtrl* header = s.grid.GetHeader();
  ASSERT_NE(header, nullptr);
  RECT headerWindow, gridWindow;
  header->GetWindowRect(&headerWindow);
  s.grid.GetWindowRect(&gridWindow);
  auto item = [&](int i) {
    RECT r;
    EXPECT_TRUE(header->GetItemRect(i, &r));
    int dx = headerWindow.left - gridWindow.left, dy = headerWindow.top - gridWindow.top;
    return RECT{r.left + dx + 1, r.top + dy + 1, r.right + dx - 1, r.bottom + dy - 1};  // inside the frame
  };
  // Turned: the title runs up from 2 pixels above the item's bottom, taller than wide.
  RECT first = item(0);
  Ink turned = InkIn(image, first);
  ASSERT_GT(turned.count, 20);
  EXPECT_GT(turned.box.bottom - turned.box.top, 3 * (turned.box.right - turned.box.left));
  EXPECT_GE(turned.box.bottom, first.bottom - 6);
  EXPECT_LE(turned.box.bottom, first.bottom - 1);
  // Two turned lines stand side by side: wider than one, with a gap between them.
  Ink twoLines = InkIn(image, item(1));
  EXPECT_GE(twoLines.columnRuns, 2);
  EXPECT_GT(twoLines.box.right - twoLines.box.left, turned.box.right - turned.box.left + 4);
  EXPECT_GT(twoLines.box.bottom - twoLines.box.top, twoLines.box.right - twoLines.box.left);
  // The bold title takes more ink than the same title drawn normal; both lie flat.
  Ink bold = InkIn(image, item(2)), normal = InkIn(image, item(3));
  EXPECT_GT(bold.box.right - bold.box.left, bold.box.bottom - bold.box.top);
  EXPECT_GT(normal.box.right - normal.box.left, normal.box.bottom - normal.box.top);
  EXPECT_GT(bold.count, normal.count * 6 / 5);
}

}  // namespace
