#include "GridHeader.h"
#include "GridTestSupport.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// The grid window of the fixture is a plain window: route its WM_NOTIFY to the owner.
class ForwardingGrid : public CWnd {
 public:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_NOTIFY && GetParent()) return GetParent()->SendMessage(m, w, l);
    return CWnd::WindowProc(m, w, l);
  }
};

struct Header : ::testing::Test {
  RecordingOwner owner;
  ForwardingGrid grid;
  CGridData data;
  std::unique_ptr<CGridListHeaderCtrl> header;
  std::vector<NMHEADER> notes;
  std::vector<HDITEM*> items;

  void Build(std::vector<uint32_t> flags, std::vector<int> widths) {
    grid.CreateEx(0, "MvkGridCtrl", "", WS_CHILD | WS_VISIBLE, {10, 10, 310, 210}, &owner, 1001);
    data.owner = owner.m_hWnd;
    data.gridWnd = grid.m_hWnd;
    data.headerHeight = 20;
    header = std::make_unique<CGridListHeaderCtrl>(&data);
    header->Create(WS_CHILD | WS_VISIBLE, {0, 0, 300, 30}, &grid);
    for (size_t i = 0; i < flags.size(); ++i) {
      CGrColumn* c = data.AppendColumn(std::make_unique<CGrColumn>(GK_INT, "T", "", 5, flags[i], 0));
      c->pixelWidth = widths[i];
      HDITEM item;
      item.text = "Spalte " + std::to_string(i);
      item.cxy = widths[i];
      item.lParam = reinterpret_cast<LPARAM>(c);
      header->InsertItem(static_cast<int>(i), item);
    }
    owner.onOther = [this](NMHDR* h) {
      if (h->hwndFrom == header->m_hWnd) notes.push_back(*reinterpret_cast<NMHEADER*>(h));
    };
  }
  void TearDown() override {
    header.reset();
    grid.DestroyWindow();
  }
  void Press(int x) { header->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5)); }
  HCURSOR CursorAt(int x, int y) {
    POINT p{x, y};
    ClientToScreen(header->m_hWnd, p);
    SetCursorPos(p.x, p.y);
    EXPECT_EQ(header->SendMessage(WM_SETCURSOR, 0, 0), TRUE);
    return header->GetShownCursor();
  }
};

TEST_F(Header, ClickOnAFixedWidthDividerIsAnItemClick) {
  Build({GF_FIXEDWIDTH, 0, 0}, {50, 60, 40});
  Press(49);
  EXPECT_FALSE(header->IsTracking());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(static_cast<int>(notes[0].hdr.code), HDN_ITEMCLICK);
  EXPECT_EQ(notes[0].hdr.idFrom, 777u);
  EXPECT_EQ(notes[0].iItem, 0);
  EXPECT_EQ(notes[0].iButton, 0);
  EXPECT_EQ(notes[0].pitem, header->GetItem(0));
  header->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(80, 5));
  EXPECT_EQ(header->GetItem(0)->cxy, 50);
}

TEST_F(Header, DividerOfASizableColumnIsDragged) {
  Build({0, 0, 0}, {50, 60, 40});
  Press(111);
  EXPECT_TRUE(header->IsTracking());
  EXPECT_EQ(static_cast<int>(notes.at(0).hdr.code), HDN_BEGINTRACK);
  EXPECT_EQ(notes[0].iItem, 1);
  header->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(130, 5));
  header->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(130, 5));
  EXPECT_EQ(header->GetItem(1)->cxy, 80);
  EXPECT_FALSE(header->IsTracking());
  EXPECT_EQ(static_cast<int>(notes.back().hdr.code), HDN_ITEMCHANGED);
}

TEST_F(Header, HiddenDividersArePassedOverAndLockedSizingClicks) {
  Build({GF_HIDDEN, 0, 0}, {0, 50, 40});
  Press(2);  // near the hidden column's divider: passed over, a click on the item under the mouse
  EXPECT_FALSE(header->IsTracking());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(static_cast<int>(notes[0].hdr.code), HDN_ITEMCLICK);
  EXPECT_EQ(notes[0].iItem, 1);
  notes.clear();
  Press(51);
  EXPECT_TRUE(header->IsTracking());
  EXPECT_EQ(notes.at(0).iItem, 1);
  header->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(51, 5));
  notes.clear();
  data.columnWidthsFixed = true;
  Press(51);
  EXPECT_FALSE(header->IsTracking());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(static_cast<int>(notes[0].hdr.code), HDN_ITEMCLICK);
  EXPECT_EQ(notes[0].iItem, 2);
}

TEST_F(Header, DoubleClicksReportTheItemUnderTheMouse) {
  Build({0, 0, 0}, {50, 60, 40});
  for (auto [x, item] : {std::pair{10, 0}, std::pair{55, 1}, std::pair{149, 2}, std::pair{200, 3}}) {
    notes.clear();
    header->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(x, 5));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(static_cast<int>(notes[0].hdr.code), HDN_ITEMDBLCLICK);
    EXPECT_EQ(notes[0].iItem, item) << x;
    EXPECT_EQ(notes[0].pitem, nullptr);
  }
}

TEST_F(Header, HitItemGivesIndexAndDistance) {
  Build({0, 0, 0}, {50, 60, 40});
  EXPECT_EQ(header->HitItem(3), MAKELONG(0, 3));
  EXPECT_EQ(header->HitItem(48), MAKELONG(0, 2));
  EXPECT_EQ(header->HitItem(50), MAKELONG(1, 0));
  EXPECT_EQ(header->HitItem(108), MAKELONG(1, 2));
  EXPECT_EQ(header->HitItem(500), MAKELONG(3, 0));
}

TEST_F(Header, Cursors) {
  Build({0, GF_FIXEDWIDTH, 0, 0}, {50, 60, 2, 40});
  EXPECT_EQ(CursorAt(49, 5), header->SizingCursor());
  EXPECT_EQ(CursorAt(109, 5), header->ArrowCursor());  // fixed width: no sizing
  EXPECT_EQ(CursorAt(25, 5), header->ArrowCursor());
  EXPECT_EQ(CursorAt(30, 19), header->HeightCursor());
  EXPECT_EQ(CursorAt(30, 22), header->HeightCursor());
  EXPECT_EQ(CursorAt(30, 23), header->ArrowCursor());
  // Right of a divider whose next item is narrower than 4 pixels: unfold.
  EXPECT_EQ(CursorAt(111, 5), header->UnfoldCursor());
  data.columnWidthsFixed = true;
  EXPECT_EQ(CursorAt(49, 5), header->ArrowCursor());
  EXPECT_EQ(CursorAt(111, 5), header->ArrowCursor());
  EXPECT_EQ(CursorAt(49, 20), header->HeightCursor());
}

TEST_F(Header, HeightCursorPicture) {
  Build({}, {});
  const GridCursor& c = header->HeightCursorImage();
  EXPECT_EQ(c.hotSpot, (POINT{16, 14}));
  EXPECT_EQ(c.PixelAt(8, 14), 1);
  EXPECT_EQ(c.PixelAt(23, 15), 1);
  EXPECT_EQ(c.PixelAt(24, 14), 2);  // outline
  EXPECT_EQ(c.PixelAt(15, 1), 1);
  EXPECT_EQ(c.PixelAt(16, 29), 1);
  EXPECT_EQ(c.PixelAt(9, 7), 1);  // the widest row of the upper head
  EXPECT_EQ(c.PixelAt(16, 0), 2);
  EXPECT_EQ(c.PixelAt(2, 2), 0);
}

TEST_F(Header, ContextHelpIdsCountFromTheBase) {
  Build({0, 0, 0}, {50, 60, 40});
  EXPECT_EQ(header->SendMessage(GridHelpIdMessage(), 70, 0), 0);
  grid.SetWindowContextHelpId(0x00120034);
  EXPECT_EQ(header->SendMessage(GridHelpIdMessage(), 70, 0), 0x0012BF01);
  data.headerHelpBase = 0x100;
  EXPECT_EQ(header->SendMessage(GridHelpIdMessage(), 5, 0), 0x00120100);
}

TEST_F(Header, SyncTakesTheColumnWidths) {
  Build({0, 0, 0}, {50, 60, 40});
  data.Column(0)->pixelWidth = 77;
  data.Column(2)->pixelWidth = 11;
  header->SyncItemWidths();
  EXPECT_EQ(header->GetItem(0)->cxy, 77);
  EXPECT_EQ(header->GetItem(1)->cxy, 60);
  EXPECT_EQ(header->GetItem(2)->cxy, 11);
  EXPECT_TRUE(header->IsWindowVisible());
}

TEST_F(Header, TitleWithALineFeedIsDrawnOnTwoLines) {
  Build({0}, {120});
  auto lines = CGridListHeaderCtrl::TitleLines("Länge\nin m", {5, 3, 115, 43});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].first, "Länge");
  EXPECT_EQ(lines[0].second, (RECT{5, 3, 115, 23}));
  EXPECT_EQ(lines[1].first, "in m");
  EXPECT_EQ(lines[1].second, (RECT{5, 23, 115, 43}));
  EXPECT_EQ(CGridListHeaderCtrl::TitleLines("Länge", {0, 0, 9, 9}).size(), 1u);

  // Painted: ink in the upper and the lower half; a one-line title only around the middle.
  auto inkRows = [&](const std::string& title) {
    header->GetItem(0)->text = title;
    auto image = gfx::DC::CreateImage(120, 60);
    CDC dc(image.get());
    header->DrawItem(&dc, 0, {0, 0, 120, 60});
    std::vector<int> rows;
    for (int y = 4; y < 56; ++y)
      for (int x = 6; x < 114; ++x)
        if (image->GetPixel(x, y) == GetSysColor(COLOR_WINDOWTEXT)) {
          rows.push_back(y);
          break;
        }
    return rows;
  };
  std::vector<int> two = inkRows("A\nB");
  ASSERT_FALSE(two.empty());
  EXPECT_LT(two.front(), 25);
  EXPECT_GT(two.back(), 35);
  std::vector<int> one = inkRows("AB");
  ASSERT_FALSE(one.empty());
  EXPECT_GE(one.front(), 18);
  EXPECT_LE(one.back(), 42);
}

}  // namespace
