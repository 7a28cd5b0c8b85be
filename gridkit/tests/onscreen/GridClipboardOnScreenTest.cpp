#include "../../../platform/uix11/tests/XvfbSupport.h"
#include "../GridCtrlSupport.h"
#include "os/Clipboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace ui;

namespace {

class GridOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(xvfb_.Name().empty()) << "Xvfb did not start";
    host_ = X11Host::Open(xvfb_.Name().c_str());
    ASSERT_TRUE(host_);
  }
  void TearDown() override { host_.reset(); }

  std::string X(const std::string& command) {
    return x11test::RunCommand(xvfb_.Name(), command, host_.get());
  }

  x11test::Xvfb xvfb_;
  std::unique_ptr<X11Host> host_;
};

TEST_F(GridOnScreen, CellsTheUserCopiesReachOtherProgramsAndTheirTextPastes) {
  ModelOwner owner(WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, {40, 40, 480, 260});
  owner.rows = 3;
  const char* parts[] = {"Rohr", "Bogen", "T-Stück"};
  for (int r = 0; r < 3; ++r) {
    owner.texts[{0, r}] = parts[r];
    owner.reals[{2, r}] = r + 0.5;
  }
  CMvkGridCtrl grid;
  grid.Create(WS_CHILD | WS_VISIBLE, {0, 0, 440, 220}, &owner, 1001);
  grid.AddColumn(GK_TEXT, "Bauteil", nullptr, 10, 0, 0);
  grid.AddColumn(GK_INT, "DN", nullptr, 5, 0, 0);
  grid.AddColumn(GK_REAL, "Länge", nullptr, 6, 0, 0);
  grid.SetRowCount(3);
  ASSERT_TRUE(x11test::Until(*host_, [&] { return host_->XWindowOf(owner) != 0; }));
  // Where a cell's middle lies on the screen: without a window manager the host shows the window,
  // frame and all, where the window lies.
  auto at = [&](int col, int row) {
    RECT cell{};
    EXPECT_TRUE(grid.GetCellRect(col, row, &cell));
    POINT p{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    ClientToScreen(grid, p);
    return std::to_string(p.x) + " " + std::to_string(p.y);
  };
  auto drag = [&](int c0, int r0, int c1, int r1) {
    X("xdotool mousemove " + at(c0, r0) + " mousedown 1 mousemove " + at(c1, r1) + " mouseup 1");
    return x11test::Until(*host_, [&] {
      return grid.BlockAnchorCol() == c0 && grid.BlockAnchorRow() == r0 && grid.BlockEndCol() == c1 &&
             grid.BlockEndRow() == r1 && GetCapture() == nullptr;
    });
  };

  ASSERT_TRUE(drag(0, 1, 2, 2));
  unsigned before = os::GetClipboardSequenceNumber();
  X("xdotool key ctrl+c");
  ASSERT_TRUE(x11test::Until(*host_, [&] { return os::GetClipboardSequenceNumber() != before; }));
  EXPECT_EQ(X("xclip -o -selection clipboard"), "Bogen\t101\t1.50\r\nT-Stück\t102\t2.50\r\n");

  // Another program's lines go into the rows of the block, from column 0 on.
  X("sh -c 'printf \"Muffe\\t7\\t2,25\\nKappe\\t8\\t3\\n\" | xclip -i -selection clipboard >/dev/null 2>&1 "
    "&'");
  ASSERT_TRUE(x11test::Until(*host_, [&] {  // once that program holds the clipboard
    std::optional<std::string> wide;
    if (os::OpenClipboard(&owner)) {
      wide = os::GetClipboardData(os::CF_UNICODETEXT);
      os::CloseClipboard();
    }
    return wide && wide->starts_with(std::string("M\0u\0f\0f\0e\0", 10));
  }));
  ASSERT_TRUE(drag(1, 0, 2, 1));
  X("xdotool key ctrl+v");
  CGridData* d = grid.GetGridData();
  auto text = [&](int col, int row) {
    const char* t = d->Column(col)->GetCell(row)->value.text;
    return std::string(t ? t : "");
  };
  ASSERT_TRUE(x11test::Until(*host_, [&] { return text(0, 1) == "Kappe"; }));
  EXPECT_EQ(text(0, 0), "Muffe");
  EXPECT_EQ(d->Column(1)->GetCell(0)->value.i, 7);
  EXPECT_DOUBLE_EQ(d->Column(2)->GetCell(0)->value.d, 2.25);
  EXPECT_EQ(d->Column(1)->GetCell(1)->value.i, 8);
  EXPECT_EQ(text(0, 2), "T-Stück");  // past the block
  grid.DestroyWindow();
}

}  // namespace
