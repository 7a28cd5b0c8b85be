#include "GridColor.h"
#include "GridCtrl.h"
#include "GridCtrlSupport.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

struct ColorCellCase {
  const char* format;
  const char* typed;  // into the dialog's colour text, then OK; null: cancel
  int stored;         // the cell's value afterwards
  bool metaButtons;   // "by layer" and "by block" usable
  int valueNotes;     // -901 sent
};

TEST(GridColorCell, DoubleClickOpensTheIndexDialogAndStoresTheChoice) {
  const ColorCellCase cases[] = {
      {"BY", "44", 44, true, 1},
      {"", "rot", 1, false, 1},
      {"BY", nullptr, 3, true, 0},
  };
  for (const ColorCellCase& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + (c.typed ? c.typed : "cancel"));
    GridSetup s;
    s.owner.rows = 2;
    s.owner.ints[{0, 1}] = 3;
    s.grid.AddColumn(GK_COLORINDEX, "Farbe", c.format, 8, 0, 0);
    s.grid.SetRowCount(2);
    s.grid.SetCurCell(0, 1);
    s.Pump();
    std::string shown;
    bool layerEnabled = false;
    bool entering = false;
    s.host.Then([&](HWND dlg) {
      shown = GetWindowText(GetDlgItem(dlg, CAcColor::IDC_COLOR_TEXT));
      entering = s.grid.GetGridData()->entering;
      layerEnabled = IsWindowEnabled(GetDlgItem(dlg, CAcColor::IDC_BY_LAYER));
      if (c.typed) {
        SetWindowText(GetDlgItem(dlg, CAcColor::IDC_COLOR_TEXT), c.typed);
        Click(GetDlgItem(dlg, IDOK));
      } else {
        Click(GetDlgItem(dlg, IDCANCEL));
      }
    });
    RECT cell;
    ASSERT_TRUE(s.grid.GetCellRect(0, 1, &cell));
    int before = s.owner.Count(GN_VALUECHANGING);
    s.grid.SendMessage(WM_LBUTTONDBLCLK, 0,
                       MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    s.Pump();
    ASSERT_EQ(s.host.modalCaptions.size(), 1u);
    EXPECT_EQ(s.host.modalCaptions[0], "Farbe wählen");
    EXPECT_EQ(shown, "grün");
    EXPECT_TRUE(entering);
    EXPECT_FALSE(s.grid.GetGridData()->entering);
    EXPECT_EQ(layerEnabled, c.metaButtons);
    EXPECT_EQ(s.owner.Count(GN_VALUECHANGING) - before, c.valueNotes);
    CGrColumn* column = s.grid.GetGridData()->Column(0);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->GetCell(1)->value.i, c.stored);
  }
}

}  // namespace
