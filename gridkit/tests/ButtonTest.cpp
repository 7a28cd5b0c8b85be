#include "GridButtons.h"
#include "GridTestSupport.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// A grid control as the buttons see it.
struct FakeGrid : IGridHost {
  CGridData* data = nullptr;
  CWnd* wnd = nullptr;
  std::vector<std::string> calls;
  CGridData* GetGridData() override { return data; }
  CWnd* GetGridWnd() override { return wnd; }
  CGridListHeaderCtrl* GetHeader() override { return nullptr; }
  void ShrinkZoomedEditor() override { calls.push_back("shrink"); }
  void EndEditAndRecalcLayout() override { calls.push_back("end+layout"); }
  CGrCell* GetCurrentCell() override { return nullptr; }
  std::string GetCurrentCellText() override { return {}; }
  bool FindNextCell() override { return false; }
  void RecalcCurrentRowHeight() override {}
  void SetCurrentRowLines(int) override {}
  void CommitAndMove() override {}
  void TakeEditorValue() override {}
  bool EndEdit() override { return true; }
  void CancelEdit() override {}
  void ScrollByWheel(int) override {}
};

void AddColumns(CGridData& data, std::vector<uint32_t> flags) {
  for (size_t i = 0; i < flags.size(); ++i) {
    CGrColumn* c = data.AppendColumn(
        std::make_unique<CGrColumn>(GK_TEXT, "Spalte " + std::to_string(i + 1), "", 8, flags[i], 0));
    c->pixelWidth = 40;
  }
}

TEST(ColumnMenu, OptionalColumnsBecomeCommandsByPosition) {
  CGridData data;
  AddColumns(data, {0, GF_OPTIONAL, 0, 0, GF_OPTIONAL | GF_HIDDEN, 0});
  data.Column(4)->altTitle = "Zeta-Wert";
  CGrMenuButton button(&data);
  std::vector<CGrMenuButton::Command> offered;
  button.SetPopupChooser([&](const std::vector<CGrMenuButton::Command>& commands) {
    EXPECT_TRUE(button.IsPopupOpen());
    offered = commands;
    return 804u;
  });
  EXPECT_EQ(button.OnClick(nullptr), 804u);
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0].id, 801u);
  EXPECT_EQ(offered[0].text, "Spalte 2");
  EXPECT_TRUE(offered[0].checked);
  EXPECT_EQ(offered[1].id, 804u);
  EXPECT_EQ(offered[1].text, "Zeta-Wert");
  EXPECT_FALSE(offered[1].checked);
  // A second click starts from an empty sub-menu.
  EXPECT_EQ(button.OnClick(nullptr), 804u);
  EXPECT_EQ(button.SubMenu().size(), 2u);
  EXPECT_FALSE(button.IsPopupOpen());
}

TEST(ColumnMenu, WithoutOptionalColumnsNothingOpens) {
  CGridData data;
  AddColumns(data, {0, GF_HIDDEN, 0});
  CGrMenuButton button(&data);
  bool opened = false;
  button.SetPopupChooser([&](const std::vector<CGrMenuButton::Command>&) {
    opened = true;
    return 800u;
  });
  EXPECT_EQ(button.OnClick(nullptr), 0u);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(button.SubMenu().empty());
}

TEST(ColumnMenu, ImageIsDrawnWithMagentaTransparent) {
  CGridData data;
  CGrMenuButton button(&data);
  EXPECT_EQ(button.m_image.Width(), 16);
  EXPECT_EQ(button.m_image.Height(), 16);
  EXPECT_EQ(button.m_image.GetPixel(0, 0), RGB(255, 0, 255));
  SetGridButtonColorValues(RGB(200, 210, 220), RGB(90, 90, 90));
  auto image = gfx::DC::CreateImage(20, 20);
  CDC dc(image.get());
  button.OnDraw(&dc, {0, 0, 20, 20});
  EXPECT_EQ(image->GetPixel(0, 0), RGB(200, 210, 220));  // transparent corner shows the face
  EXPECT_EQ(image->GetPixel(5, 4), RGB(0, 0, 0));        // the bar
  EXPECT_EQ(image->GetPixel(8, 9), RGB(0, 0, 0));        // the triangle
  EXPECT_EQ(image->GetPixel(18, 19), RGB(90, 90, 90));   // the bottom line
  SetGridButtonColorValues(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW));
}

struct Buttons : ::testing::Test {
  GridFixture f;
  FakeGrid grid;
  void SetUp() override {
    grid.data = &f.data;
    grid.wnd = &f.grid;
  }
};

TEST_F(Buttons, EditorButtonEndsOrShrinksTheEditorOnRelease) {
  CGrButton editor(&grid);
  editor.Create({200, 0, 220, 20}, &f.grid, CGrButton::kEditorId);
  editor.SendMessage(WM_LBUTTONUP, 0, 0);  // released without a press: nothing
  EXPECT_TRUE(grid.calls.empty());
  editor.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_EQ(editor.m_pressed, 1);
  editor.SendMessage(WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(editor.m_pressed, 0);
  f.data.zoomed = 1;
  editor.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  editor.SendMessage(WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(grid.calls, (std::vector<std::string>{"end+layout", "shrink"}));

  CGrButton corner(&grid);
  corner.Create({0, 0, 20, 20}, &f.grid, CGrButton::kCornerId);
  corner.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  corner.SendMessage(WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(grid.calls.size(), 2u);
}

TEST_F(Buttons, HoverFlags) {
  CGrButton corner(&grid);
  corner.Create({0, 0, 20, 20}, &f.grid, CGrButton::kCornerId);
  corner.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(corner.m_mouseOver, 1);
  EXPECT_TRUE(corner.IsLeaveTracking());
  corner.SendMessage(ui::WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(corner.m_mouseOver, 0);
  EXPECT_FALSE(corner.IsLeaveTracking());
}

TEST_F(Buttons, CornerButtonHasAShadowAtTheRightToo) {
  SetGridButtonColorValues(RGB(200, 210, 220), RGB(90, 90, 90));
  for (int id : {CGrButton::kCornerId, CGrButton::kEditorId}) {
    CGrButton button(&grid);
    button.Create({0, 0, 20, 10}, &f.grid, static_cast<UINT>(id));
    auto image = gfx::DC::CreateImage(20, 10);
    CDC dc(image.get());
    button.SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0);
    EXPECT_EQ(image->GetPixel(5, 9), RGB(90, 90, 90)) << id;
    EXPECT_EQ(image->GetPixel(19, 3), id == CGrButton::kCornerId ? RGB(90, 90, 90) : RGB(200, 210, 220))
        << id;
    EXPECT_EQ(image->GetPixel(5, 3), RGB(200, 210, 220)) << id;
  }
  SetGridButtonColorValues(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW));
}

TEST(HintWindow, StartsEmptyAndIsNoWindow) {
  CGridData data;
  ASSERT_NE(data.hint, nullptr);
  EXPECT_TRUE(data.hint->m_text.empty());
  EXPECT_EQ(data.hint->m_pos, (POINT{0, 0}));
  EXPECT_EQ(data.hint->m_hWnd, nullptr);
}

}  // namespace
