#include "GridCtrlSupport.h"
#include "GridRuntimeClass.h"
#include "os/Clock.h"
#include "os/Module.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ui;

namespace {

POINT Centre(CMvkGridCtrl& grid, int col, int row) {
  RECT r;
  grid.GetCellRect(col, row, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void PaintGrid(CMvkGridCtrl& grid) {
  RECT r;
  grid.GetClientRect(&r);
  auto image = gfx::DC::CreateImage(r.Width(), r.Height());
  PaintWindow(grid.m_hWnd, *image);
}

// A grid whose first cell holds a text too wide for it; the mouse moves as the user moves it.
struct HoverSetup : GridSetup {
  os::FixedClock clock{0, 1000};
  const std::string longText = "Trinkwassererwärmer mit Zirkulation";
  HoverSetup() : GridSetup({0, 0, 160, 200}) {
    owner.rows = 3;
    owner.texts[{0, 0}] = longText;
    owner.texts[{0, 1}] = "kurz";
    owner.texts[{0, 2}] = "auch kurz";
    grid.AddColumn(GK_TEXT, "A", nullptr, 5, 0, 0);
    grid.SetRowCount(3);
    PaintGrid(grid);  // painting finds the clipped texts
  }
  void MoveTo(POINT p) {
    POINT screen = p;
    ClientToScreen(grid.m_hWnd, screen);
    SetCursorPos(screen.x, screen.y);
    grid.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    Pump();
  }
  void Wait(int ms) {
    clock.Advance(ms);
    Pump();
  }
  bool Shown() { return IsWindowVisible(grid.HintWindow()->m_hWnd) != FALSE; }
};

TEST(GridHints, HoverShowsTheHintWindowWhichHidesWhenTheMouseLeavesItsCell) {
  HoverSetup s;
  ASSERT_NE(s.grid.HintWindow(), nullptr);
  ASSERT_NE(s.grid.HintWindow()->m_hWnd, nullptr);
  POINT first = Centre(s.grid, 0, 0);
  s.MoveTo(first);
  s.Wait(kGridHintDelay - 1);
  EXPECT_TRUE(s.grid.HintWindow()->Lines().empty());  // still within the hover delay
  s.Wait(1);
  EXPECT_EQ(s.grid.HintWindow()->Lines(), std::vector<std::string>{s.longText});
  EXPECT_FALSE(s.Shown());  // the hint window's own delay
  s.Wait(800);
  ASSERT_TRUE(s.Shown());
  POINT screen = first;
  ClientToScreen(s.grid.m_hWnd, screen);
  RECT tip;
  GetWindowRect(s.grid.HintWindow()->m_hWnd, tip);
  EXPECT_EQ(tip.left, screen.x + 4);

  // Moving inside the cell keeps it; moving to a cell without hint hides it for good.
  s.MoveTo({first.x + 3, first.y + 1});
  EXPECT_TRUE(s.Shown());
  s.MoveTo(Centre(s.grid, 0, 1));
  EXPECT_FALSE(s.Shown());
  EXPECT_TRUE(s.grid.HintWindow()->Lines().empty());
  EXPECT_EQ(s.grid.TooltipText(), "");
  s.Wait(kGridHintDelay + 800);
  EXPECT_FALSE(s.Shown());

  // Back over the clipped cell: shown again, and gone when the mouse leaves the grid.
  s.MoveTo(first);
  s.Wait(kGridHintDelay);
  s.Wait(800);
  ASSERT_TRUE(s.Shown());
  s.grid.SendMessage(ui::WM_MOUSELEAVE);
  EXPECT_FALSE(s.Shown());
  s.Wait(kGridHintDelay + 800);
  EXPECT_FALSE(s.Shown());
}

TEST(GridHints, TheHintHidesByItselfAndOnFocusLoss) {
  HoverSetup s;
  POINT first = Centre(s.grid, 0, 0);
  s.MoveTo(first);
  s.Wait(kGridHintDelay);
  s.Wait(800);
  ASSERT_TRUE(s.Shown());
  s.Wait(5000);
  EXPECT_FALSE(s.Shown());

  s.MoveTo(Centre(s.grid, 0, 1));
  s.MoveTo(first);
  s.Wait(kGridHintDelay);
  s.Wait(800);
  ASSERT_TRUE(s.Shown());
  s.grid.SendMessage(WM_KILLFOCUS);
  EXPECT_FALSE(s.Shown());
}

// A window that records the mouse buttons it gets.
class ClickRecorder : public CWnd {
 public:
  ClickRecorder() { CreateEx(0, "ClickRecorder", "", WS_POPUP | WS_VISIBLE, {0, 0, 3000, 3000}, nullptr, 0); }
  ~ClickRecorder() override { DestroyWindow(); }
  std::vector<std::pair<UINT, POINT>> clicks;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONUP)
      clicks.emplace_back(message, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST(GridHints, AClickOnTheHintHidesItAndGoesToTheWindowBelow) {
  HoverSetup s;
  s.MoveTo(Centre(s.grid, 0, 0));
  s.Wait(kGridHintDelay);
  s.Wait(800);
  ASSERT_TRUE(s.Shown());
  ClickRecorder below;  // made last, so it lies under the hint's place
  HWND tip = s.grid.HintWindow()->m_hWnd;
  RECT r;
  GetWindowRect(tip, r);
  for (UINT message : {WM_LBUTTONDOWN, WM_RBUTTONUP}) {
    SendMessage(tip, message, 0, MAKELPARAM(2, 3));
    s.Pump();
    EXPECT_FALSE(s.Shown());
  }
  ASSERT_EQ(below.clicks.size(), 2u);
  EXPECT_EQ(below.clicks[0].first, WM_LBUTTONDOWN);
  EXPECT_EQ(below.clicks[1].first, WM_RBUTTONUP);
  POINT client{r.left + 2, r.top + 3};
  ScreenToClient(below.m_hWnd, client);
  EXPECT_EQ(below.clicks[0].second, client);
}

TEST(GridHints, TheParentsTextComesFirstAndOffTheCellsNothingShows) {
  HoverSetup s;
  s.owner.answer = [](NMGRIDCELL& r) {
    if (static_cast<int>(r.code) != GN_TOOLTIPTEXT || r.row != 2) return false;
    const char text[] = "  Hinweis der Eltern";
    auto* copy = static_cast<char*>(std::malloc(sizeof text));
    std::memcpy(copy, text, sizeof text);
    *static_cast<char**>(r.data) = copy;
    return true;
  };
  s.MoveTo(Centre(s.grid, 0, 2));
  s.Wait(kGridHintDelay);
  EXPECT_EQ(s.grid.HintWindow()->Lines(), std::vector<std::string>{"Hinweis der Eltern"});  // trimmed left
  s.Wait(800);
  EXPECT_TRUE(s.Shown());

  // Below the last row there is no tool: no hint is asked for.
  s.MoveTo({5, 190});
  EXPECT_FALSE(s.Shown());
  size_t asked = static_cast<size_t>(s.owner.Count(GN_TOOLTIPTEXT));
  s.Wait(kGridHintDelay + 800);
  EXPECT_FALSE(s.Shown());
  EXPECT_EQ(static_cast<size_t>(s.owner.Count(GN_TOOLTIPTEXT)), asked);
}

// ---- column captions in the parent

// The texts of the owner's caption windows (id 0xFFFF), in creation order.
std::vector<std::string> CaptionTexts(const GridSetup& s) {
  std::vector<std::string> texts;
  EnumChildWindows(
      s.owner.m_hWnd,
      [](HWND child, LPARAM list) -> BOOL {
        if (GetDlgCtrlID(child) == 0xFFFF)
          reinterpret_cast<std::vector<std::string>*>(list)->push_back(GetWindowText(child));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  return texts;
}

RECT InOwner(const GridSetup& s, HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(s.owner.m_hWnd, a);
  ScreenToClient(s.owner.m_hWnd, b);
  return {a.x, a.y, b.x, b.y};
}

TEST(GridCaptions, RecreatedInTheParentAfterEveryColumnScroll) {
  GridSetup s({10, 20, 210, 220});
  s.owner.rows = 2;
  s.grid.DisableAutoFit();  // the columns keep their widths and overflow the grid
  s.grid.AddColumn(GK_TEXT, "Alpha", nullptr, 8, 0, 0);
  s.grid.AddColumn(GK_TEXT, "", nullptr, 8, 0, 0);
  s.grid.AddColumn(GK_TEXT, "Gamma", nullptr, 8, 0, 0);
  s.grid.AddColumn(GK_TEXT, "Delta", nullptr, 8, 0, 0);
  s.grid.SetRowCount(2);
  s.grid.RecalcLayout();
  CGridData* data = s.grid.GetGridData();
  EXPECT_EQ(data->Column(0)->caption, nullptr);  // none before the first scroll
  int w0 = s.grid.ColumnPixelWidth(0), w1 = s.grid.ColumnPixelWidth(1), w2 = s.grid.ColumnPixelWidth(2);
  int bottom = 20 + data->cellArea.top - 2;
  ASSERT_LT(12 + w0 + w1, 210);  // the third caption starts inside the grid

  s.grid.HScroll(SB_THUMBPOSITION, 0);
  ASSERT_NE(data->Column(0)->caption, nullptr);
  EXPECT_EQ(data->Column(1)->caption, nullptr);  // no title, no window; its width is kept free
  ASSERT_NE(data->Column(2)->caption, nullptr);
  HWND alpha = data->Column(0)->caption->m_hWnd;
  EXPECT_EQ(GetParent(alpha), s.owner.m_hWnd);
  EXPECT_EQ(GetDlgCtrlID(alpha), 0xFFFF);
  EXPECT_EQ(GetWindowText(alpha), "Alpha");
  EXPECT_EQ(InOwner(s, alpha), (RECT{12, bottom - 18, 12 + w0, bottom}));
  EXPECT_EQ(InOwner(s, data->Column(2)->caption->m_hWnd),
            (RECT{12 + w0 + w1, bottom - 18, 12 + w0 + w1 + w2, bottom}));
  EXPECT_EQ(data->Column(3)->caption, nullptr);  // starts right of the grid
  EXPECT_EQ(CaptionTexts(s), (std::vector<std::string>{"Alpha", "Gamma"}));
  EXPECT_EQ(data->captionHeight, 18);

  // Scrolled past the first column: the row starts with the second.
  s.grid.HScroll(SB_THUMBPOSITION, w0);
  ASSERT_EQ(s.grid.HScrollPos(), w0);
  EXPECT_EQ(CaptionTexts(s), (std::vector<std::string>{"Gamma", "Delta"}));
  EXPECT_EQ(data->Column(0)->caption, nullptr);
  ASSERT_NE(data->Column(2)->caption, nullptr);
  EXPECT_EQ(InOwner(s, data->Column(2)->caption->m_hWnd).left, 12 + w1);
  ASSERT_NE(data->Column(3)->caption, nullptr);
  EXPECT_EQ(GetWindowText(data->Column(3)->caption->m_hWnd), "Delta");

  // A title with a line feed makes the strip two lines high.
  s.grid.SetColumnTitle(2, "Gam\nma");
  s.grid.HScroll(SB_THUMBPOSITION, 0);
  EXPECT_EQ(data->captionHeight, 34);
  EXPECT_EQ(InOwner(s, data->Column(2)->caption->m_hWnd).top, bottom - 34);

  // The parent may go first, as a dialog's window does before its object: the captions go with it.
  s.owner.DestroyWindow();
  EXPECT_TRUE(CaptionTexts(s).empty());
}

// ---- control colours

TEST(GridCtlColor, EditorsGetTheCurrentCellsColours) {
  GridSetup s;
  s.owner.rows = 1;
  s.owner.texts[{0, 0}] = "Wert";
  s.grid.AddColumn(GK_TEXT, "A", nullptr, 10, 0, 0);
  s.grid.SetRowCount(1);
  CGridData* data = s.grid.GetGridData();
  for (size_t i = 0; i < data->colors.size(); ++i)
    data->colors[i] = RGB(static_cast<int>(20 * i + 10), 200, static_cast<int>(100 + i));
  ASSERT_TRUE(s.grid.EditCell(0, 0));
  ASSERT_NE(s.grid.TextEditor(), nullptr);
  CGrCell* cell = s.grid.CurrentCell();
  ASSERT_NE(cell, nullptr);
  struct Case {
    BOOL useColors;
    uint8_t back, text;
    size_t wantBack, wantText;
  } cases[] = {
      {TRUE, 2, 2, 2, 6},
      {TRUE, 254, 1, 0, 5},  // 254 is the default background
      {FALSE, 2, 2, 0, 4},
  };
  HWND editor = s.grid.TextEditor()->m_hWnd;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.back));
    data->useColors = c.useColors;
    cell->backColor = c.back;
    cell->textColor = c.text;
    for (UINT message : {WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX}) {
      auto image = gfx::DC::CreateImage(4, 4);
      CDC dc(image.get());
      auto* brush = reinterpret_cast<const gfx::Brush*>(
          s.grid.SendMessage(message, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(editor)));
      ASSERT_NE(brush, nullptr);
      EXPECT_EQ(brush->color(), data->colors[c.wantBack]);
      EXPECT_EQ(image->GetTextColor(), data->colors[c.wantText]);
      EXPECT_EQ(image->GetBkColor(), data->colors[c.wantBack]);
    }
  }
  auto image = gfx::DC::CreateImage(4, 4);
  CDC dc(image.get());
  auto* other = reinterpret_cast<const gfx::Brush*>(
      s.grid.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(editor)));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->color(), GetSysColor(0));  // COLOR_SCROLLBAR

  // The editor paints itself in them: background 2, text 6.
  data->useColors = TRUE;
  cell->backColor = 2;
  cell->textColor = 2;
  RECT client;
  s.grid.GetClientRect(&client);
  auto picture = gfx::DC::CreateImage(client.Width(), client.Height());
  PaintWindow(s.grid.m_hWnd, *picture);
  RECT r;
  GetWindowRect(editor, r);
  POINT a{r.left, r.top};
  ScreenToClient(s.grid.m_hWnd, a);
  int back = 0, text = 0;
  for (int y = a.y; y < a.y + r.Height(); ++y)
    for (int x = a.x; x < a.x + r.Width(); ++x) {
      back += picture->GetPixel(x, y) == data->colors[2];
      text += picture->GetPixel(x, y) == data->colors[6];
    }
  EXPECT_GT(back, r.Width() * r.Height() / 2);
  EXPECT_GT(text, 0);
}

// ---- the run-time class record

struct DerivedGrid : CMvkGridCtrl {};

TEST(GridRuntimeClass, OrdinalGivesNameSizeCreationAndKindCheck) {
  auto get = reinterpret_cast<const CGridRuntimeClass* (*)()>(
      os::GetProcAddressByOrdinal(os::GetModuleHandle(std::string(MVK_PROGRAM_DIR) + "/Gridkit.so"), 334));
  ASSERT_NE(get, nullptr);
  const CGridRuntimeClass* rc = get();
  ASSERT_EQ(rc, GetGridRuntimeClass());
  EXPECT_STREQ(rc->className, "CMvkGridCtrl");
  EXPECT_STREQ(rc->baseClassName, "CWnd");
  EXPECT_EQ(rc->objectSize, static_cast<int>(sizeof(CMvkGridCtrl)));

  ModelOwner owner;
  std::unique_ptr<CMvkGridCtrl> made = rc->createObject();
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->Create(WS_CHILD | WS_VISIBLE, {0, 0, 100, 100}, &owner, 1002));
  // A control found by its window is recognised as a grid.
  EXPECT_TRUE(rc->isKindOf(CWnd::FromHandle(GetDlgItem(owner.m_hWnd, 1002))));
  DerivedGrid derived;
  CWnd plain;
  CZellEdit editor;
  EXPECT_TRUE(rc->isKindOf(&derived));
  EXPECT_FALSE(rc->isKindOf(&plain));
  EXPECT_FALSE(rc->isKindOf(&editor));
  EXPECT_FALSE(rc->isKindOf(nullptr));
  made->DestroyWindow();
}

}  // namespace
