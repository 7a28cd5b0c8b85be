/*
 * Pins down the arithmetic, colours and texts of the assistant's button grid with plain numbers
 * and records, creating no window. Rows count upwards from the grid's bottom, while slots count
 * outwards from the riser's column. Scrolling ties the pieces together: a range gives the limits,
 * ScrollTo clamps a position into them, and that position is subtracted from the riser's column
 * before slots are mapped. The tests share no state, so they can run in any order.
 */
#include "AssistentGrid.h"
#include "ui/Panes.h"

#include <gtest/gtest.h>

using namespace SchemaData;
using namespace assistent;

namespace {

TEST(AssistentGrid, RowsColumnsAndButtonsStackFromTheBottom) {
  const struct {
    // Rows are 76 pixels high and columns 39 wide, rounded down: 75 gives no row, 153 still two. A
    // width of 20 nevertheless gives one column.
    int width, height, rows, columns;
  } sizes[] = {{600, 760, 10, 15}, {42, 75, 0, 1}, {20, 152, 2, 1}, {81, 153, 2, 2}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.width);
    EXPECT_EQ(RowCount(s.height), s.rows);
    EXPECT_EQ(ColumnCount(s.width), s.columns);
  }
  const ui::RECT grid{100, 10, 700, 770};
  EXPECT_EQ(ButtonRect(grid, 0, 0), (ui::RECT{103, 694, 139, 730}));
  // Column 3 starts at 3 * 39 = 117 past the first; row 2 has its top 3 * 76 = 228 above the
  // bottom edge.
  EXPECT_EQ(ButtonRect(grid, 2, 3), (ui::RECT{103 + 117, 770 - 228, 103 + 117 + 36, 770 - 228 + 36}));
}

TEST(AssistentGrid, SlotsMapToColumnsAroundTheRiserAndBack) {
  EXPECT_EQ(ColumnOfSlot(5, kRight, 0), 6);
  EXPECT_EQ(ColumnOfSlot(5, kLeft, 2), 2);
  EXPECT_EQ(ColumnOfSlot(5, kLeft, -1), -1);
  for (int column : {0, 4, 5, 6, 9}) {
    // Neither start value is a valid answer, so an output left unset shows up, even for the
    // riser's own column, which must give index -1.
    int side = -1, index = -2;
    SlotOfColumn(5, column, side, index);
    if (column == 5) {
      EXPECT_EQ(index, -1);
    } else {
      EXPECT_EQ(ColumnOfSlot(5, side, index), column);
    }
  }
}

TEST(AssistentGrid, RiserButtonsCentreUnderTheNameOrShareANarrowGrid) {
  const ui::RECT grid{0, 0, 600, 500};
  const ui::RECT name{200, 510, 400, 530};
  RiserButtons wide = LayoutRiserButtons(grid, name, 3);
  ASSERT_EQ(wide.buttons.size(), 3u);
  // Three buttons of 60 with gaps of 3 take 186 pixels; centred on the name's middle, 300, they
  // run from 207 to 393.
  EXPECT_EQ(wide.buttons[0], (ui::RECT{207, 533, 267, 553}));
  EXPECT_EQ(wide.buttons[2].right, 393);
  EXPECT_EQ(wide.addLeft, (ui::RECT{184, 533, 204, 553}));
  EXPECT_EQ(wide.addRight.left, 396);
  // Twelve risers do not fit 600 pixels: 50 each, 48 wide with a gap of 2, all reachable.
  RiserButtons narrow = LayoutRiserButtons(grid, name, 12);
  // The narrower gap of 2 also applies below the name: 530 + 2, not 533.
  EXPECT_EQ(narrow.buttons[0], (ui::RECT{0, 532, 48, 552}));
  EXPECT_EQ(narrow.buttons[11], (ui::RECT{550, 532, 598, 552}));
  EXPECT_TRUE(LayoutRiserButtons(grid, name, 0).buttons.empty());
}

TEST(AssistentGrid, VerticalBarOnlyWhenRowsDoNotFit) {
  EXPECT_FALSE(VerticalRange(760, 9, 0).Enabled());  // 10 rows for 9 storeys and the one above
  ScrollRange range = VerticalRange(760, 12, 0);
  EXPECT_TRUE(range.Enabled());
  // Twelve storeys and the one above make rows 0 to 12; with a page of 10 the last position is 12
  // - 10 + 1 = 3.
  EXPECT_EQ(range.max, 12);
  EXPECT_EQ(range.page, 10);
  EXPECT_EQ(range.pos, 3);  // the top storey at the top
  // At 60 pixels not even one row fits, so there is no page to scroll by.
  EXPECT_FALSE(VerticalRange(60, 12, 0).Enabled());
  EXPECT_EQ(ScrollTo(range, 3, ui::SB_PAGEUP, 0), 0);
  EXPECT_EQ(ScrollTo(range, 0, ui::SB_BOTTOM, 0), 3);
  EXPECT_EQ(ScrollTo(range, 1, ui::SB_LINEDOWN, 0), 2);
  EXPECT_EQ(ScrollTo(range, 1, ui::SB_THUMBTRACK, 9), 3);
}

// One free column stays beyond the outermost used slot at either end.
TEST(AssistentGrid, HorizontalRangeKeepsOneFreeColumnBeyondTheOutermostSlot) {
  // Six slots each side of column 7 fill columns 1 to 13, leaving 0 and 14 free.
  EXPECT_FALSE(HorizontalRange(15, 7, 6, 6).Enabled());
  ScrollRange left = HorizontalRange(15, 7, 9, 0);
  // The ninth left slot lies in column 7 - 9 = -2, and the free one beyond it is -3.
  EXPECT_EQ(left.min, -3);
  EXPECT_EQ(left.max, 14);
  EXPECT_EQ(left.page, 15);
  // At the left end the riser column is 10: the ninth slot (index 8) lies in column 1.
  EXPECT_EQ(ColumnOfSlot(7 - left.min, kLeft, 8), 1);
  ScrollRange right = HorizontalRange(15, 7, 0, 7);
  EXPECT_EQ(right.min, 0);
  EXPECT_EQ(right.max, 15);
  // The last position is 15 - 15 + 1 = 1, which moves the riser to column 6 and the seventh slot
  // to 13, with 14 free.
  EXPECT_EQ(ColumnOfSlot(7 - ScrollTo(right, 0, ui::SB_BOTTOM, 0), kRight, 6), 13);
}

TEST(AssistentGrid, ColoursOfMediaAndUnits) {
  EXPECT_EQ(MediumColour("TWK"), ui::RGB(0, 220, 0));
  EXPECT_EQ(MediumColour("GAS"), ui::RGB(236, 183, 0));
  EXPECT_EQ(MediumColour("RL"), ui::RGB(0, 0, 204));
  EXPECT_EQ(ConsumUnitColour(4), ui::RGB(128, 255, 128));
  EXPECT_EQ(ConsumUnitColour(7), ui::RGB(255, 192, 255));
  tStrangData riser;
  for (const char* key : {"SW", "TWZ", "TWK"}) riser.MediumKeys.Add(key);
  // The order is neither that of insertion nor alphabetical.
  EXPECT_EQ(SortedMediumKeys(riser), (std::vector<std::string>{"TWK", "TWZ", "SW"}));
}

TEST(AssistentGrid, RiserTooltipsAndSectionLabels) {
  tStrangData riser;
  riser.Name = "1. Strang";
  riser.ValveType = 1;
  riser.ControlValveType = 1;
  riser.VLTemp = 70;
  riser.RLTemp = 55;
  EXPECT_EQ(RiserDescription(riser, true), "1. Strang, Statisches Regulierventil, 70°/55°, 3-Wege-Ventil");
  riser.ValveType = 0;
  riser.ControlValveType = 2;
  riser.SingleMixed = 1;
  riser.Filter = 1;
  // The temperatures are left out here although 70 and 55 are still set on the riser.
  EXPECT_EQ(RiserDescription(riser, false),
            "1. Strang, Separater Abgang am Hauptverteiler, Durchgangsventil, Schmutzfänger");
  const struct {
    double length;
    int bends;
    const char* label;
  } labels[] = {{12, 2, "12,0/2"}, {3.5, 0, "3,50"}, {0, 1, "../1"}, {0, 0, ""}, {10.05, 0, "10,05"}};
  for (const auto& l : labels) {
    tSection section;
    section.Length = l.length;
    section.AddBend90Count = l.bends;
    EXPECT_EQ(SectionLabel(section), l.label);
  }
}

// A distance of 2 pixels hits on either side and 3 misses; the end points themselves miss, but y =
// 49, one short of the end, hits.
TEST(AssistentGrid, PointsHitSegmentsCloseByAndStrictlyBetweenTheEnds) {
  const tIntSegment flat{10, 20, 40, 20};
  const tIntSegment upright{10, 20, 10, 50};
  const struct {
    int x, y;
    bool flat, upright;
  } points[] = {{20, 22, true, false},  {20, 23, false, false}, {10, 20, false, false},
                {40, 20, false, false}, {12, 30, false, true},  {8, 49, false, true}};
  for (const auto& p : points) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_EQ(HitsSegment(flat, ui::POINT{p.x, p.y}), p.flat);
    EXPECT_EQ(HitsSegment(upright, ui::POINT{p.x, p.y}), p.upright);
  }
}

}  // namespace
