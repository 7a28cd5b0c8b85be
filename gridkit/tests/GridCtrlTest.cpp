#include "DelayLoad.h"
#include "GridCtrlSupport.h"
#include "GridTestSupport.h"
#include "GridkitExports.h"
#include "os/Module.h"
#include "os/Registry.h"
#include "ui/App.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>
#include <filesystem>
#include <set>

using namespace ui;

namespace {

TEST(GridCtrl, OrdinalTableHoldsExactlyTheHundredOrdinals) {
  std::set<unsigned> expected = {3, 4};
  for (unsigned o = 200; o <= 265; ++o) expected.insert(o);
  for (unsigned o : {208u, 221u, 240u, 246u, 255u, 261u}) expected.erase(o);
  for (unsigned o = 300; o <= 341; ++o) expected.insert(o);
  for (unsigned o : {302u, 303u, 304u, 305u}) expected.erase(o);
  std::set<unsigned> found;
  unsigned previous = 0;
  for (const os::OrdinalExport* e = GridkitOrdinalTable(); e->ordinal; ++e) {
    EXPECT_NE(e->function, nullptr) << e->ordinal;
    EXPECT_GT(e->ordinal, previous);
    previous = e->ordinal;
    found.insert(e->ordinal);
  }
  EXPECT_EQ(found.size(), 100u);
  EXPECT_EQ(found, expected);
}

// A dialog of another deliverable keeps the grid by value and reaches it only through ordinals
// (and the object's own virtual Create).
class OrdinalDialog : public ModelOwner {
 public:
  explicit OrdinalDialog(CDelayLoadedLibrary& lib)
      : construct(lib, 201u),
        destroy(lib, 200u),
        addColumn(lib, 203u),
        setRowCount(lib, 211u),
        setCurCell(lib, 215u),
        getCurRow(lib, 214u),
        getCurCol(lib, 224u),
        getCellRect(lib, 330u),
        versionText(lib, 244u),
        menuText(lib, 338u) {
    grid = construct(storage);
  }
  ~OrdinalDialog() override {
    grid->DestroyWindow();
    destroy(grid);
  }
  alignas(CMvkGridCtrl) unsigned char storage[sizeof(CMvkGridCtrl)];
  CMvkGridCtrl* grid;
  CDelayLoadedFunction<CMvkGridCtrl*(void*)> construct;
  CDelayLoadedFunction<void(CMvkGridCtrl*)> destroy;
  CDelayLoadedFunction<BOOL(CMvkGridCtrl*, int, const char*, const char*, int, uint32_t, int)> addColumn;
  CDelayLoadedFunction<void(CMvkGridCtrl*, int)> setRowCount;
  CDelayLoadedFunction<BOOL(CMvkGridCtrl*, int, int, int)> setCurCell;
  CDelayLoadedFunction<int(CMvkGridCtrl*)> getCurRow, getCurCol;
  CDelayLoadedFunction<BOOL(CMvkGridCtrl*, int, int, RECT*)> getCellRect;
  CDelayLoadedFunction<std::string()> versionText;
  CDelayLoadedFunction<std::string(CMvkGridCtrl*, int)> menuText;
};

TEST(GridCtrl, ADialogDrivesAnEmbeddedGridThroughOrdinals) {
  os::RecordingMessageBoxHost boxes;
  ScriptedHost host;
  CDelayLoadedLibrary library(kGridkit);
  OrdinalDialog dialog(library);
  dialog.rows = 8;
  ASSERT_TRUE(dialog.grid->Create(WS_CHILD | WS_VISIBLE, {0, 0, 300, 200}, &dialog, 1001));
  EXPECT_TRUE(dialog.addColumn(dialog.grid, GK_INT, "Nr", nullptr, 5, GF_FIXEDWIDTH, 0));
  EXPECT_TRUE(dialog.addColumn(dialog.grid, GK_INT, "<B>Menge", "%d", 10, 0, 0));
  dialog.setRowCount(dialog.grid, 8);
  dialog.setCurCell(dialog.grid, 1, 3, 0);
  EXPECT_EQ(dialog.getCurRow(dialog.grid), 3);  // pending until the move runs
  PumpMessages();
  EXPECT_EQ(dialog.getCurCol(dialog.grid), 1);
  EXPECT_EQ(dialog.getCurRow(dialog.grid), 3);
  RECT r;
  EXPECT_TRUE(dialog.getCellRect(dialog.grid, 1, 3, &r));
  EXPECT_GT(r.Width(), 0);
  EXPECT_EQ(dialog.menuText(dialog.grid, 7), "");
  EXPECT_EQ(dialog.Count(GN_ENTERCELL), 1);
  EXPECT_EQ(dialog.versionText().substr(0, 18), "Gridkit80 Version ");
}

TEST(GridCtrl, AParentThatFetchesNothingGivesNoRowsAndTheEmptyTextIsDrawn) {
  auto darkPixels = [](bool withText) {
    GridSetup s;
    s.owner.answer = [](NMGRIDCELL& r) { return static_cast<int>(r.code) == GN_GETVALUE; };  // answer stays 0
    s.grid.AddColumn(GK_INT, "A", nullptr, 10, 0, 0);
    if (withText) s.grid.SetEmptyText("Keine Einträge");
    auto image = gfx::DC::CreateImage(400, 300);
    PaintWindow(s.grid.m_hWnd, *image);
    EXPECT_EQ(s.grid.RowCount(), 0);
    const RECT& area = s.grid.CellArea();
    // The grid lines are exactly the shadow colour on the face colour; only the text's antialiased
    // edges lie between them.
    int between = 0;
    for (int y = area.top + area.Height() / 3; y < area.bottom; ++y)
      for (int x = 0; x < area.right - 1; ++x) {
        int red = gfx::GetRValue(image->GetPixel(x, y));
        between += red > 160 && red < 240;
      }
    return between;
  };
  EXPECT_EQ(darkPixels(false), 0);
  EXPECT_GT(darkPixels(true), 50);
}

TEST(GridCtrl, SetCurCellInsideValueChangeOnlyStoresTheTargetAndCommitMovesThere) {
  GridSetup s;
  s.owner.rows = 6;
  for (int c = 0; c < 3; ++c) s.grid.AddColumn(GK_INT, "C", nullptr, 5, 0, 0);
  s.grid.SetCurCell(0, 0);
  s.Pump();
  ASSERT_NE(s.grid.TextEditor(), nullptr);
  int rowDuringHandler = -1;
  s.owner.answer = [&](NMGRIDCELL& r) {
    if (static_cast<int>(r.code) != GN_VALUECHANGING) return false;
    s.grid.SetCurCell(2, 4);
    rowDuringHandler = s.grid.GetCurRow();
    return true;
  };
  s.grid.TextEditor()->SetWindowText("17");
  s.grid.TextEditor()->SendMessage(EM_SETMODIFY, TRUE);
  EXPECT_TRUE(s.grid.CommitAndAdvance());
  s.Pump();
  EXPECT_EQ(rowDuringHandler, 0);  // nothing was posted: the row stays until the commit moves
  EXPECT_EQ(s.grid.GetCurCol(), 2);
  EXPECT_EQ(s.grid.GetCurRow(), 4);
  EXPECT_EQ(s.grid.GetGridData()->Column(0)->GetCell(0)->value.i, 17);
}

TEST(GridCtrl, GetCurRowReportsThePendingRow) {
  GridSetup s;
  s.owner.rows = 10;
  s.grid.AddColumn(GK_INT, "A", nullptr, 5, 0, 0);
  s.grid.SetCurCell(0, 1);
  s.Pump();
  s.grid.SetCurCell(0, 7);
  EXPECT_EQ(s.grid.GetCurRow(), 7);
  EXPECT_EQ(s.grid.GetGridData()->curRow, 1);
  s.Pump();
  EXPECT_EQ(s.grid.GetGridData()->curRow, 7);

  // Row mode: inside SelectRow the -907 handler already sees the new row.
  GridSetup rows;
  rows.owner.rows = 10;
  rows.grid.AddColumn(GK_INT, "A", nullptr, 5, GF_DISABLED, 0);
  int seen = -1;
  rows.owner.answer = [&](NMGRIDCELL& r) {
    if (static_cast<int>(r.code) == GN_ROWSELECTED) seen = rows.grid.GetCurRow();
    return false;
  };
  rows.grid.SetRowCount(10);
  rows.grid.SelectRow(5);
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(rows.grid.GetSelRow(), 5);
}

TEST(GridCtrl, CellColourIndexTwoGivesBackgroundTwoAndTextSix) {
  GridSetup s;
  s.owner.rows = 3;
  for (int row = 0; row < 3; ++row) s.owner.texts[{0, row}] = "WWWWWW";
  s.grid.AddColumn(GK_TEXT, "A", nullptr, 10, 0, 0);
  s.grid.SetRowCount(3);
  auto image = gfx::DC::CreateImage(400, 300);
  PaintWindow(s.grid.m_hWnd, *image);
  s.grid.SetCellColor(0, 1, 2);
  CGrCell* cell = s.grid.GetGridData()->Column(0)->GetCell(1);
  EXPECT_EQ(cell->backColor, 2);
  EXPECT_EQ(cell->textColor, 2);
  PaintWindow(s.grid.m_hWnd, *image);
  RECT r;
  ASSERT_TRUE(s.grid.GetCellRect(0, 1, &r));
  EXPECT_EQ(image->GetPixel(r.right - 3, r.bottom - 2), s.grid.GetGridData()->colors[2]);
  int textish = 0;  // blue text of entry 6 on yellow
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      COLORREF p = image->GetPixel(x, y);
      textish += gfx::GetBValue(p) > 120 && gfx::GetRValue(p) < 120;
    }
  EXPECT_GT(textish, 5);
}

class GridProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("gridkit-profile-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    previous_ = os::RegistryDirectory();
    os::SetRegistryDirectory(dir_.string());
    app_.SetRegistryKey("Testfirma");
    SetGridProfileApp(&app_);
  }
  void TearDown() override {
    SetGridProfileApp(nullptr);
    os::SetRegistryDirectory(previous_);
    std::filesystem::remove_all(dir_);
  }
  CWinApp app_{"Planer"};
  std::filesystem::path dir_;
  std::string previous_;
};

TEST_F(GridProfile, SetUseColorsWritesOnlyAChange) {
  GridSetup s;
  ASSERT_TRUE(s.grid.GetUseColors());
  s.grid.SetUseColors(TRUE);
  EXPECT_EQ(app_.GetProfileString("GListColor", "Tabellen_UseColors", "unset"), "unset");
  s.grid.SetUseColors(FALSE);
  EXPECT_EQ(app_.GetProfileString("GListColor", "Tabellen_UseColors", "unset"), "0");
  s.grid.SetUseColors(TRUE);
  EXPECT_EQ(app_.GetProfileString("GListColor", "Tabellen_UseColors", "unset"), "1");
}

TEST_F(GridProfile, ColoursComeFromTheProfile) {
  app_.WriteProfileInt("GListColor", "Tabellen_Color2", 0x00112233);
  GridSetup s;
  int colors[8];
  s.grid.ColorSettings(colors, FALSE);
  EXPECT_EQ(colors[2], 0x00112233);
  EXPECT_EQ(colors[1], 16777088);
  EXPECT_EQ(colors[6], 12322818);
}

TEST_F(GridProfile, SetColoursReachEveryGridAndTheGridsToCome) {
  GridSetup live;
  int colors[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  {
    CMvkGridCtrl temporary;
    temporary.ColorSettings(colors, TRUE);
  }
  int seen[8];
  live.grid.ColorSettings(seen, FALSE);
  EXPECT_TRUE(std::equal(colors, colors + 8, seen));
  // A new grid has the keyed entries from the profile; 0 and 4 follow the system colours.
  CMvkGridCtrl later;
  later.ColorSettings(seen, FALSE);
  const int expected[8] = {static_cast<int>(GetSysColor(COLOR_WINDOW)),     2, 3, 4,
                           static_cast<int>(GetSysColor(COLOR_WINDOWTEXT)), 6, 7, 8};
  EXPECT_TRUE(std::equal(expected, expected + 8, seen));
}

TEST(GridCtrl, VersionLineUsesGermanMonths) {
  EXPECT_EQ(FormatVersionText(8, 0, "Oct 12 2012", "16:12:44"),
            "Gridkit80 Version 8.0 vom Okt 12 2012 (16:12:44)\r\n");
  EXPECT_EQ(FormatVersionText(8, 1, "Mar  3 2020", "01:02:03"),
            "Gridkit80 Version 8.1 vom Mär  3 2020 (01:02:03)\r\n");
  EXPECT_EQ(GetVersionText(), GetVersionText());
}

TEST(GridCtrl, OperationsOnMissingColumnsChangeNothing) {
  GridSetup s;
  EXPECT_FALSE(s.grid.SetColumnTitle(3, "x"));
  EXPECT_FALSE(s.grid.SetCellFlags(3, 0, GF_HIDDEN));
  EXPECT_FALSE(s.grid.EnableCells(-1, 0, FALSE));
  EXPECT_EQ(s.grid.GetColumnMenuText(5), "");
  s.grid.SetCellColor(4, 0, 1);
  s.grid.SetItemData(4, 0, nullptr);
}

TEST(GridCtrl, TemplateMadeGridsAnswerTheNotifyFormat) {
  ModelOwner owner;
  HWND hwnd = CreateWindowEx(0, "mvkgridctrl", "", WS_CHILD, 0, 0, 100, 100, owner.m_hWnd, 5);
  EXPECT_EQ(SendMessage(hwnd, WM_NOTIFYFORMAT_GRID, 0, 0), 1);
  CMvkGridCtrl grid;
  os::RecordingMessageBoxHost boxes;
  EXPECT_TRUE(grid.SubclassGrid(hwnd));
  EXPECT_EQ(grid.GetGridData()->owner, owner.m_hWnd);
  grid.DestroyWindow();
}

}  // namespace
