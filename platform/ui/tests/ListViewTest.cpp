#include "gfx/DC.h"
#include "gfx/Objects.h"
#include "ui/Controls.h"
#include "ui/Host.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ui {
namespace {

// A parent that records the list's change notifications and may refuse changes.
class Parent : public CWnd {
 public:
  struct Change {
    UINT code;
    int item;
    UINT oldState;
    UINT newState;
    bool operator==(const Change&) const = default;
  };
  std::vector<Change> changes;
  bool refuse = false;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY && lParam) {
      const auto& nm = *reinterpret_cast<const NMLISTVIEW*>(lParam);
      if (nm.hdr.code == LVN_ITEMCHANGING || nm.hdr.code == LVN_ITEMCHANGED) {
        changes.push_back(Change{nm.hdr.code, nm.iItem, nm.uOldState, nm.uNewState});
        return nm.hdr.code == LVN_ITEMCHANGING && refuse;
      }
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<Change> Changed() const {
    std::vector<Change> out;
    for (const Change& c : changes)
      if (c.code == LVN_ITEMCHANGED) out.push_back(c);
    return out;
  }
};

class ListView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0));
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                             RECT{0, 0, 200, 120}, &parent_, 1084));
  }
  void TearDown() override { parent_.DestroyWindow(); }
  void Fill(int count) {
    for (int i = 0; i < count; ++i)
      list_.InsertItem(LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE, i, "Eintrag " + std::to_string(i), 0, 0, i % 3,
                       100 + i);
  }
  void ClickItem(int index) {
    RECT r;
    ASSERT_TRUE(list_.GetItemRect(index, &r, LVIR_LABEL));
    ClickAt(list_.m_hWnd, POINT{r.left + 3, r.top + 2});
    PumpMessages();
  }
  Parent parent_;
  CListCtrl list_;
};

TEST_F(ListView, ReportColumnsKeepHeadingAndWidth) {
  EXPECT_EQ(list_.InsertColumn(0, "Hersteller", LVCFMT_LEFT, 80), 0);
  EXPECT_EQ(list_.InsertColumn(0, "Erste"), 0);
  LVCOLUMN info;
  info.mask = LVCF_TEXT | LVCF_WIDTH;
  ASSERT_TRUE(list_.GetColumn(1, &info));
  EXPECT_STREQ(info.pszText, "Hersteller");
  EXPECT_EQ(info.cx, 80);
  EXPECT_TRUE(list_.SetColumnWidth(0, 150));
  EXPECT_EQ(list_.GetColumnWidth(0), 150);
  EXPECT_FALSE(list_.SetColumnWidth(5, 10));
  Fill(1);
  ASSERT_TRUE(list_.SetColumnWidth(0, LVSCW_AUTOSIZE));
  int fitted = list_.GetColumnWidth(0);
  EXPECT_GT(fitted, 0);
  EXPECT_LT(fitted, 150);
}

TEST_F(ListView, ItemsKeepTextDataAndImage) {
  Fill(3);
  LVITEM item;
  item.mask = LVIF_IMAGE | LVIF_PARAM;
  item.iItem = 2;
  ASSERT_TRUE(list_.GetItem(&item));
  EXPECT_EQ(item.iImage, 2);
  EXPECT_EQ(item.lParam, 102);
  EXPECT_EQ(list_.GetItemText(1, 0), "Eintrag 1");
  item.mask = LVIF_IMAGE;
  item.iImage = 0;
  ASSERT_TRUE(list_.SetItem(&item));
  item.iImage = 7;
  list_.GetItem(&item);
  EXPECT_EQ(item.iImage, 0);
  EXPECT_TRUE(list_.DeleteItem(0));
  EXPECT_EQ(list_.GetItemText(0, 0), "Eintrag 1");
  EXPECT_FALSE(list_.DeleteItem(5));
}

TEST_F(ListView, SelectionChangesAreNotifiedWithOldAndNewState) {
  Fill(3);
  list_.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list_.GetSelectionMark(), 0);
  parent_.changes.clear();
  // One selected item in a single-selection list: the old one is deselected first.
  list_.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  using C = Parent::Change;
  EXPECT_EQ(parent_.Changed(),
            (std::vector<C>{{LVN_ITEMCHANGED, 0, LVIS_SELECTED, 0}, {LVN_ITEMCHANGED, 2, 0, LVIS_SELECTED}}));
  EXPECT_EQ(list_.GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(list_.GetSelectionMark(), 2);
  // No change, no notification.
  parent_.changes.clear();
  list_.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_TRUE(parent_.changes.empty());
  // A refused change does not happen.
  parent_.refuse = true;
  list_.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list_.GetItemState(1, LVIS_SELECTED), 0u);
  EXPECT_TRUE(parent_.Changed().empty());
}

TEST_F(ListView, ClicksAndKeysSelectAsAUserDoes) {
  list_.InsertColumn(0, "Hersteller", LVCFMT_LEFT, 180);
  Fill(3);
  ClickItem(1);
  EXPECT_EQ(list_.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(list_.GetSelectionMark(), 1);
  ASSERT_FALSE(parent_.Changed().empty());
  EXPECT_EQ(parent_.Changed().back(), (Parent::Change{LVN_ITEMCHANGED, 1, 0, LVIS_SELECTED | LVIS_FOCUSED}));
  PressKey(VK_DOWN);
  PumpMessages();
  EXPECT_EQ(list_.GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(list_.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), 0u);
  // Below the last item nothing is hit and the selection goes.
  ClickAt(list_.m_hWnd, POINT{5, 115});
  PumpMessages();
  EXPECT_EQ(list_.GetNextItem(-1, LVNI_SELECTED), -1);
}

TEST_F(ListView, TheScrollBarComesWithMoreRowsThanFit) {
  list_.InsertColumn(0, "Hersteller", LVCFMT_LEFT, 180);
  Fill(2);
  EXPECT_FALSE(list_.GetStyle() & WS_VSCROLL);
  int page = list_.GetCountPerPage();
  ASSERT_GT(page, 2);
  Fill(page);
  EXPECT_TRUE(list_.GetStyle() & WS_VSCROLL);
  int last = list_.GetItemCount() - 1;
  ASSERT_TRUE(list_.EnsureVisible(last, FALSE));
  EXPECT_EQ(list_.GetTopIndex(), last - page + 1);
  EXPECT_EQ(list_.HitTest(POINT{5, 125}), -1);
  RECT r;
  ASSERT_TRUE(list_.GetItemRect(last, &r, LVIR_BOUNDS));
  EXPECT_EQ(list_.HitTest(POINT{5, r.top + 1}), last);
  list_.DeleteAllItems();
  EXPECT_FALSE(list_.GetStyle() & WS_VSCROLL);
  EXPECT_EQ(list_.GetTopIndex(), 0);
  EXPECT_EQ(list_.GetSelectionMark(), -1);
}

// The mouse wheel scrolls three rows a notch and stops at either end, the selection untouched.
TEST_F(ListView, TheWheelScrollsTheRows) {
  list_.InsertColumn(0, "Modul", LVCFMT_LEFT, 180);
  int page = list_.GetCountPerPage();
  Fill(page + 5);
  list_.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  auto wheel = [&](int notches) {
    list_.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(notches * 120))), 0);
    return list_.GetTopIndex();
  };
  EXPECT_EQ(wheel(-1), 3);
  EXPECT_EQ(wheel(-1), 5);  // the last row is at the bottom
  EXPECT_EQ(wheel(1), 2);
  EXPECT_EQ(wheel(5), 0);
  EXPECT_EQ(list_.GetNextItem(-1, LVNI_SELECTED), 1);
}

// A strip of three 4 x 4 images: red, green, blue, each with a white (masked) corner pixel.
gfx::Bitmap Strip() {
  auto dc = gfx::DC::CreateImage(12, 4, RGB(0, 0, 0));
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  for (int i = 0; i < 3; ++i)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        dc->SetPixel(4 * i + x, y, x == 0 && y == 0 ? RGB(255, 255, 255) : colours[i]);
  std::string path = ::testing::TempDir() + "/strip.png";
  dc->SavePng(path);
  gfx::Bitmap strip;
  strip.LoadFile(path);
  return strip;
}

TEST(ImageList, CutsAStripAndLeavesTheMaskColourOut) {
  CImageList images;
  EXPECT_EQ(images.Add(Strip(), RGB(255, 255, 255)), -1);  // not created
  ASSERT_TRUE(images.Create(4, 4, ILC_COLOR24 | ILC_MASK, 0, 1));
  EXPECT_EQ(images.Add(Strip(), RGB(255, 255, 255)), 0);
  EXPECT_EQ(images.GetImageCount(), 3);
  EXPECT_EQ(images.GetPixel(1, 2, 2), RGB(0, 255, 0));
  EXPECT_EQ(images.GetPixel(2, 0, 0), CLR_NONE);
  EXPECT_EQ(images.GetPixel(3, 1, 1), CLR_NONE);
  EXPECT_EQ(images.Add(Strip(), CLR_NONE), 3);
  EXPECT_EQ(images.GetPixel(3, 0, 0), RGB(255, 255, 255));
  CImageList missing;
  EXPECT_FALSE(missing.Create(64999, 4, 1, RGB(255, 255, 255)));
  EXPECT_EQ(missing.GetImageCount(), 0);
}

TEST_F(ListView, RowsShowTheirSmallImage) {
  CImageList images;
  ASSERT_TRUE(images.Create(4, 4, ILC_COLOR24 | ILC_MASK, 0, 1));
  images.Add(Strip(), RGB(255, 255, 255));
  EXPECT_EQ(list_.SetImageList(&images, LVSIL_SMALL), nullptr);
  EXPECT_EQ(list_.GetImageList(LVSIL_SMALL), images.GetSafeHandle());
  list_.InsertColumn(0, "Hersteller", LVCFMT_LEFT, 180);
  Fill(3);
  auto dc = gfx::DC::CreateImage(300, 200, RGB(0, 0, 0));
  PaintWindow(parent_.m_hWnd, *dc);
  for (int i = 0; i < 3; ++i) {
    RECT r;
    ASSERT_TRUE(list_.GetItemRect(i, &r, LVIR_ICON));
    int top = r.top + (r.Height() - 4) / 2;
    EXPECT_EQ(dc->GetPixel(2 + 1, top + 1) & 0xFFFFFF, images.GetPixel(i, 1, 1)) << i;
    EXPECT_EQ(dc->GetPixel(2, top) & 0xFFFFFF, GetSysColor(COLOR_WINDOW)) << i;  // masked corner
  }
}

}  // namespace
}  // namespace ui
