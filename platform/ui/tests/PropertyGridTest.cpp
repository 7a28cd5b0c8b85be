#include "ui/Host.h"
#include "ui/Paint.h"
#include "ui/PropertyGrid.h"
#include "ui/PropertySheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

// An owner that keeps the grid's change notices.
class PropertyOwner : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == AFX_WM_PROPERTY_CHANGED) {
      changed.push_back({static_cast<int>(wParam), reinterpret_cast<CMFCPropertyGridProperty*>(lParam)});
      return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::pair<int, CMFCPropertyGridProperty*>> changed;
};

class PropertyGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateEx(0, "Frame", "", WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 400, 400}, nullptr, 0));
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 310, 310}, &owner, 2));
    grid.EnableDescriptionArea();
    grid.MarkModifiedProperties(TRUE, TRUE);
    auto window = std::make_unique<CMFCPropertyGridProperty>("Fenster");
    window->AddSubItem(std::make_unique<CMFCPropertyGridColorProperty>("Hintergrund", RGB(240, 240, 240),
                                                                       "Fläche der Fenster", 11));
    window->AddSubItem(std::make_unique<CMFCPropertyGridColorProperty>("Rahmen", RGB(0, 0, 0), "", 12));
    auto bars = std::make_unique<CMFCPropertyGridProperty>("Leisten");
    bars->AddSubItem(std::make_unique<CMFCPropertyGridColorProperty>("Oben", RGB(255, 255, 255), "", 21));
    bars->Expand(FALSE);
    EXPECT_EQ(grid.AddProperty(std::move(window)), 0);
    EXPECT_EQ(grid.AddProperty(std::move(bars)), 1);
  }
  void TearDown() override { SetColorDialogAnswerer({}); }
  static LPARAM At(int row) { return MAKELPARAM(150, row * CMFCPropertyGridCtrl::kRowHeight + 5); }
  std::vector<std::string> Rows() const {
    std::vector<std::string> names;
    for (CMFCPropertyGridProperty* p : grid.VisibleRows()) names.push_back(p->GetName());
    return names;
  }
  PropertyOwner owner;
  CMFCPropertyGridCtrl grid;
};

TEST_F(PropertyGridTest, GroupsExpandAndCollapseByClickAndKeys) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(Rows(), (Names{"Fenster", "Hintergrund", "Rahmen", "Leisten"}));
  ASSERT_EQ(grid.GetPropertyCount(), 2);
  CMFCPropertyGridProperty* bars = grid.GetProperty(1);
  EXPECT_FALSE(bars->IsExpanded());
  EXPECT_EQ(grid.GetProperty(0)->GetSubItem(1)->GetParent(), grid.GetProperty(0));
  EXPECT_EQ(grid.GetProperty(2), nullptr);
  grid.SendMessage(WM_LBUTTONDOWN, 0, At(3));  // "Leisten"
  EXPECT_TRUE(bars->IsExpanded());
  EXPECT_EQ(grid.GetCurSel(), bars);
  grid.SendMessage(WM_LBUTTONDOWN, 0, At(0));  // "Fenster" collapses
  EXPECT_EQ(Rows(), (Names{"Fenster", "Leisten", "Oben"}));
  EXPECT_EQ(grid.HitTest(POINT{150, 2 * CMFCPropertyGridCtrl::kRowHeight + 1})->GetData(), 21u);
  // Nothing below the rows, nothing in the description area.
  EXPECT_EQ(grid.HitTest(POINT{150, 5 * CMFCPropertyGridCtrl::kRowHeight}), nullptr);
  EXPECT_EQ(grid.HitTest(POINT{150, 299}), nullptr);
  grid.SetFocus();
  for (UINT key : {VK_RIGHT, VK_DOWN}) grid.SendMessage(WM_KEYDOWN, key);
  EXPECT_EQ(grid.GetCurSel()->GetName(), "Hintergrund");
  grid.SendMessage(WM_KEYDOWN, VK_UP);
  grid.SendMessage(WM_KEYDOWN, VK_LEFT);
  EXPECT_FALSE(grid.GetProperty(0)->IsExpanded());
  EXPECT_TRUE(owner.changed.empty());
}

TEST_F(PropertyGridTest, AChosenColourIsReportedToTheOwner) {
  auto* background = static_cast<CMFCPropertyGridColorProperty*>(grid.GetProperty(0)->GetSubItem(0));
  EXPECT_EQ(background->FormatValue(), "240, 240, 240");
  EXPECT_EQ(background->GetDescription(), "Fläche der Fenster");
  COLORREF offered = 0;
  SetColorDialogAnswerer([&](COLORREF& c) {
    offered = c;
    c = RGB(1, 2, 3);
    return IDOK;
  });
  grid.SendMessage(WM_LBUTTONDOWN, 0, At(1));  // a single click only selects
  EXPECT_TRUE(owner.changed.empty());
  grid.SendMessage(WM_LBUTTONDBLCLK, 0, At(1));
  EXPECT_EQ(offered, RGB(240, 240, 240));
  EXPECT_EQ(background->GetColor(), RGB(1, 2, 3));
  EXPECT_TRUE(background->IsModified());
  ASSERT_EQ(owner.changed.size(), 1u);
  EXPECT_EQ(owner.changed[0], (std::pair<int, CMFCPropertyGridProperty*>{2, background}));
  // Cancelled, or the same colour again: no notice.
  SetColorDialogAnswerer([](COLORREF&) { return IDCANCEL; });
  grid.SendMessage(WM_KEYDOWN, VK_RETURN);
  SetColorDialogAnswerer([](COLORREF&) { return IDOK; });
  grid.SendMessage(WM_LBUTTONDBLCLK, 0, At(1));
  EXPECT_EQ(owner.changed.size(), 1u);
  EXPECT_FALSE(grid.EditProperty(grid.GetProperty(0)));  // a group has no value
  background->SetColor(RGB(240, 240, 240));
  EXPECT_FALSE(background->IsModified());
}

TEST_F(PropertyGridTest, ValuesArePaintedAsSwatchesInTheValueColumn) {
  auto* frame = static_cast<CMFCPropertyGridColorProperty*>(grid.GetProperty(0)->GetSubItem(1));
  frame->SetColor(RGB(200, 10, 10));
  auto image = gfx::DC::CreateImage(300, 300);
  PaintWindow(grid, *image);
  // Row 2 ("Rahmen"): the swatch starts 3 pixels into the value column, half the width.
  int y = 2 * CMFCPropertyGridCtrl::kRowHeight + CMFCPropertyGridCtrl::kRowHeight / 2;
  EXPECT_EQ(image->GetImage()->GetPixel(150 + 8, y), RGB(200, 10, 10));
  EXPECT_NE(image->GetImage()->GetPixel(150 + 8, y - CMFCPropertyGridCtrl::kRowHeight), RGB(200, 10, 10));
}

}  // namespace
