/*
 * Drives the work bench's panes, scroller, tab control and module buttons through real window
 * messages and compares the resulting state, pixels and sizes. Most cases share a fixture that
 * puts a frame window, an empty project and a recording stub into the global shell. A case builds
 * its items first, hands their address to a pane, has the pane laid out or painted, and then aims
 * mouse points at the rectangles this produced. Effects that leave the pane, such as navigation,
 * refreshes and view changes, are caught by callbacks that write to the case's locals. The button
 * size test needs no fixture, only an image to measure text on.
 */
#include "Fixture.h"
#include "MarvekLib.h"
#include "WorkBench.h"
#include "os/Clock.h"
#include "ui/App.h"
#include "ui/Host.h"
#include "ui/Paint.h"

namespace dirur::test {
namespace {

using ui::MAKELPARAM;

// Stands in for the module tab window in the shell. It drops activation requests and records the
// requested view classes in order, so a case can check both which view was asked for and that none
// was.
class TabWindowStub : public IModuleTabWindow {
 public:
  void ToggleActivation(gw::CElement*, int) override {}
  void ShowViewClass(const std::string& viewClass) override { shown.push_back(viewClass); }
  std::vector<std::string> shown;
};

// Holds the global state these cases touch. Shell, project, module list and hooks outlive a single
// case, so SetUp starts them afresh and TearDown takes out what refers to the fixture or to a
// case's locals.
class WorkBenchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetShell() = CShell{};
    // Must follow the reset in the line before, which would otherwise wipe the pointer again.
    GetShell().moduleTabWindow = &stub;
    gw::GetCentralObject().NewProject();
    gw::GetCentralObject().RemoveAllModules();
    ASSERT_TRUE(
        frame.CreateEx(0, "Frame", "", ui::WS_POPUP | ui::WS_VISIBLE, RECT{0, 0, 800, 600}, nullptr, 0));
    app.m_pMainWnd = &frame;
  }
  void TearDown() override {
    // The application lets go of the frame before the window is destroyed, so its main window
    // pointer does not refer to a dead window.
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
    // The shell points at the stub and may hold a form callback that captured a local by
    // reference. Neither outlives the case, so the shell, the hooks, the notifier and the
    // navigator are all emptied here.
    GetShell() = CShell{};
    gw::GetRefreshHooks() = gw::CRefreshHooks{};
    gw::SetElementNotifier({});
    gw::GetCentralObject().SetNavigator({});
  }
  // Sends the button flag with the press only. Moves carry 0 even during a drag, so the splitter
  // drag below has to work from the earlier press and not from the flags of the move.
  static LRESULT Mouse(ui::CWnd& w, UINT message, POINT p) {
    return w.SendMessage(message, message == ui::WM_LBUTTONDOWN ? ui::MK_LBUTTON : 0, MAKELPARAM(p.x, p.y));
  }
  // Moves to the point before pressing, as a real mouse would, so the control sees the hover
  // first.
  static void Click(ui::CWnd& w, POINT p) {
    Mouse(w, ui::WM_MOUSEMOVE, p);
    Mouse(w, ui::WM_LBUTTONDOWN, p);
    Mouse(w, ui::WM_LBUTTONUP, p);
  }
  static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  ui::CWinApp app{"Dirur"};
  ui::CWnd frame;
  TabWindowStub stub;
};

// Builds switched-off items without an element; id 7 gets the caption "Modul 7\nBeschreibung". The
// panes are given the vector's address, so the vector has to be declared before the pane and
// outlive it.
std::vector<CWbModuleItem> Items(std::initializer_list<uint32_t> ids) {
  std::vector<CWbModuleItem> items;
  for (uint32_t id : ids)
    items.push_back({"Modul " + std::to_string(id) + "\nBeschreibung", id, nullptr, 0, {}, nullptr});
  return items;
}

// Ids with bits above the low 16 are left out: 0x010002 and 0xFF0000 vanish, while 1, 3 and 5 stay
// in their order.
TEST_F(WorkBenchTest, OverviewListsModulesWithoutTheHighBits) {
  auto items = Items({1, 0x010002, 3, 0xFF0000, 5});
  CWorkBenchPaneMU pane;
  ASSERT_TRUE(pane.Create(&frame, RECT{0, 0, 200, 500}, 1, &items));
  ui::CClientDC dc(&pane);
  pane.LayoutItems(dc);
  std::vector<uint32_t> listed;
  for (auto& b : pane.Buttons()) listed.push_back(b->id);
  EXPECT_EQ(listed, (std::vector<uint32_t>{1, 3, 5}));
  const int h = pane.TextHeight();
  ASSERT_GT(h, 0);
  for (std::size_t i = 0; i < pane.Buttons().size(); ++i) {
    const auto& b = *pane.Buttons()[i];
    // Two text lines plus 4 pixels make an entry, and 4 more separate it from the next. With a
    // text height of 14 the tops would be 4, 40 and 76, and each entry 32 high.
    EXPECT_EQ(b.rect.top, 4 + static_cast<int>(i) * (2 * h + 8));
    EXPECT_EQ(b.rect.bottom - b.rect.top, 2 * h + 4);
    EXPECT_EQ(b.rect.right, 200);
    EXPECT_EQ(b.captionRect.left, 24);
  }
  EXPECT_FALSE(pane.Scroller().active);
}

// Twelve entries end at 12 * (2h + 8), which is beyond the 250 pixels available. The scroller then
// becomes active and takes 10 pixels of the width, so the entries end at 190 instead of 200.
TEST_F(WorkBenchTest, MoreModulesThanFitNarrowTheListAndScrollToTheEnd) {
  auto items = Items({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  CWorkBenchPaneMU pane;
  ASSERT_TRUE(pane.Create(&frame, RECT{0, 0, 200, 250}, 1, &items));
  ui::CClientDC dc(&pane);
  pane.LayoutItems(dc);
  const int h = pane.TextHeight();
  CWbScroller& s = pane.Scroller();
  ASSERT_TRUE(s.active);
  EXPECT_EQ(s.total, pane.Buttons().back()->rect.bottom);
  EXPECT_EQ(s.visible, 250);
  EXPECT_EQ(s.step, 2 * h + 8);
  for (auto& b : pane.Buttons()) EXPECT_EQ(b->rect.right, 190);
  // Fifty steps are far more than the list has, so this checks the stop at the end. The last
  // position need not be a multiple of the step: with h = 14 the total is 432, the step 36 and the
  // end 182.
  for (int i = 0; i < 50; ++i) s.Scroll(1);
  EXPECT_EQ(s.pos, s.total - s.visible);
  s.Scroll(-1);
  // A step back from such an uneven end returns to the grid of whole steps, so an entry again
  // starts at its usual offset. The position must also really have moved.
  EXPECT_EQ(s.pos % s.step, 0);
  EXPECT_LT(s.pos, s.total - s.visible);
  for (int i = 0; i < 50; ++i) s.Scroll(-1);
  EXPECT_EQ(s.pos, 0);
  // A smaller total keeps the position only while it fits.
  s.pos = 100;
  // The largest position is now 300 - 250 = 50, so 100 is pulled back to 50.
  s.SetSizes(300, 250, 10);
  EXPECT_EQ(s.pos, 50);
}

TEST_F(WorkBenchTest, HeldArrowScrollsAtOnceAfter600AndThenEvery120) {
  // The clock stands still until advanced, which makes the repeat times exact. It is set up before
  // the pane and the press, so the hold is timed by it from the start.
  os::FixedClock clock(0, 10000);
  auto items = Items({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
  CWorkBenchPaneMU pane;
  ASSERT_TRUE(pane.Create(&frame, RECT{0, 0, 200, 250}, 1, &items));
  ui::CClientDC dc(&pane);
  pane.LayoutItems(dc);
  CWbScroller& s = pane.Scroller();
  // The arrow lies just below the bar, in the middle of the thumb's width. Both rectangles come
  // from the layout, so LayoutItems has to run first.
  POINT arrow{(s.thumb.left + s.thumb.right) / 2, s.bar.bottom + 5};
  Mouse(pane, ui::WM_LBUTTONDOWN, arrow);
  struct Step {
    int advance;
    int steps;
  } steps[] = {{0, 1}, {599, 1}, {1, 2}, {119, 2}, {1, 3}, {120, 4}};
  // The advances add up: 599 ms after the press there is still one step, at 600 the second, at 719
  // no more, at 720 the third and at 840 the fourth. Twenty entries leave enough room that the end
  // does not cut these steps short.
  for (const Step& st : steps) {
    clock.Advance(st.advance);
    ui::PumpMessages();
    EXPECT_EQ(s.pos, st.steps * s.step) << st.advance;
  }
  Mouse(pane, ui::WM_LBUTTONUP, arrow);
  // A full second after the release adds nothing, so letting go must end the repeat.
  clock.Advance(1000);
  ui::PumpMessages();
  EXPECT_EQ(s.pos, 4 * s.step);
}

// The two parts of an entry act differently. The caption switches the module on and navigates to
// its element; the button only toggles the module and leaves the list of navigations at one.
TEST_F(WorkBenchTest, CaptionClickSwitchesOnAndOpensButtonClickSwitches) {
  gw::CElement* element = gw::GetCentralObject().Project().AddElement(0, 21, 3, "Strang");
  gw::GetCentralObject().RegisterModule({7, "Modul 7", "CFormA"});
  std::vector<gw::CAusgabePageHelper> navigations;
  gw::GetCentralObject().SetNavigator([&](int, int, const gw::CAusgabePageHelper& where) {
    navigations.push_back(where);
    return true;
  });
  auto items = Items({7, 8});
  items[0].element = element;
  gw::CElementTree tree;
  tree.Fill(&gw::GetCentralObject().Project().Root());
  tree.SelectElement(element);
  CWorkBenchPaneMU pane;
  ASSERT_TRUE(pane.Create(&frame, RECT{0, 0, 200, 500}, 1, &items));
  // The pane gets the tree through this lookup, which knows only the one element. That element is
  // already selected in the tree before the click.
  pane.findTree = [&](gw::CElement* e) { return e == element ? &tree : nullptr; };
  int listRepaints = 0, refreshes = 0;
  pane.repaintProjectList = [&] { ++listRepaints; };
  gw::GetRefreshHooks().projectViews = [&] { ++refreshes; };
  ui::CClientDC dc(&pane);
  pane.LayoutItems(dc);
  // Starting states are opposite, 7 off and 8 on. The flag of item 8 is set by hand to agree with
  // the project, since Items creates it with 0.
  gw::SwitchModuleForProject(7, false);
  gw::SwitchModuleForProject(8, true);
  items[1].flags = 1;

  Click(pane, Centre(pane.Buttons()[0]->captionRect));
  EXPECT_TRUE(gw::IsModuleOnForProject(7));
  EXPECT_EQ(items[0].flags & 1, 1u);
  ASSERT_EQ(navigations.size(), 1u);
  EXPECT_EQ(navigations[0].moduleId, 7);
  EXPECT_EQ(navigations[0].elementId, 21);

  // The button (left of the caption) switches the module.
  POINT button{10, Centre(pane.Buttons()[1]->rect).y};
  // x = 10 lies left of the caption, which begins at 24. The first click takes module 8 and bit 0
  // of its flags off, the second switches the module on again.
  Click(pane, button);
  EXPECT_FALSE(gw::IsModuleOnForProject(8));
  EXPECT_EQ(items[1].flags & 1, 0u);
  Click(pane, button);
  EXPECT_TRUE(gw::IsModuleOnForProject(8));
  // Three clicks switched a module, yet both counters stand at 2, so these callbacks do not run
  // once per click.
  EXPECT_EQ(refreshes, 2);
  EXPECT_EQ(listRepaints, 2);
  EXPECT_EQ(navigations.size(), 1u);
  for (auto& b : pane.Buttons()) EXPECT_FALSE(b->style & TBBS_PRESSED);
}

TEST_F(WorkBenchTest, ShowingPagesRefreshesTreesAndShowsTheProjectList) {
  gw::CElement& root = gw::GetCentralObject().Project().Root();
  gw::CElement* a = gw::GetCentralObject().Project().AddElement(0, 31, 3, "A");
  gw::GetCentralObject().Project().AddElement(31, 32, 4, "B");
  std::vector<std::pair<gw::CElement*, int>> notified;
  gw::SetElementNotifier([&](gw::CElement* e, int code, intptr_t, intptr_t) {
    notified.push_back({e, code});
  });
  int recoveries = 0;
  gw::GetRefreshHooks().recoveryRoot = [&] { ++recoveries; };

  CWorkBenchPaneST pane;
  ASSERT_TRUE(pane.Create(&frame, 0, 5, 99));
  EXPECT_EQ(pane.GetWindowText(), "CWorkBenchPaneST");
  EXPECT_EQ(pane.UserValue(), 99);
  pane.SetRoot(&root);
  pane.ShowWindow(ui::SW_SHOW);
  // Showing the page sends one notification for the root with code -17 and fills the tree with
  // three entries: the root, A, and B below A.
  ASSERT_EQ(notified.size(), 1u);
  EXPECT_EQ(notified[0], std::make_pair(&root, -17));
  EXPECT_EQ(pane.Tree().Items().size(), 3u);
  EXPECT_EQ(pane.Tree().GetSelectedElement(), &root);
  pane.Tree().SelectElement(a);
  int before = pane.Tree().SelectionNotifications();
  pane.RefreshTree();
  EXPECT_EQ(pane.Tree().GetSelectedElement(), a);
  // A refresh keeps the selected element but raises the selection count by exactly two, which
  // matters to whoever reacts to selection changes.
  EXPECT_EQ(pane.Tree().SelectionNotifications(), before + 2);
  pane.ShowWindow(ui::SW_HIDE);
  EXPECT_FALSE(pane.Tree().IsWindowVisible());
  EXPECT_TRUE(stub.shown.empty());

  CWorkBenchPaneRestore restore;
  ASSERT_TRUE(restore.Create(&frame, 0, 6, 0));
  EXPECT_EQ(restore.GetWindowText(), "");
  // The help id is the window id in the upper 16 bits, here 6 * 65536.
  EXPECT_EQ(restore.GetWindowContextHelpId(), 6u << 16);
  restore.ShowWindow(ui::SW_SHOW);
  EXPECT_EQ(recoveries, 1);
  EXPECT_EQ(stub.shown, std::vector<std::string>{"CMainView"});

  auto items = Items({1});
  CWorkBenchPaneMU overview;
  ASSERT_TRUE(overview.Create(&frame, RECT{0, 0, 100, 100}, 7, &items));
  // Hidden first, with the count taken afterwards, so that only the change to visible is measured.
  overview.ShowWindow(ui::SW_HIDE);
  std::size_t shown = stub.shown.size();
  overview.ShowWindow(ui::SW_SHOW);
  ASSERT_EQ(stub.shown.size(), shown + 1);
  EXPECT_EQ(stub.shown.back(), "CMainView");
}

TEST_F(WorkBenchTest, TreeViewTakesItsTreeFromTheFormAndKeepsItAtTheClientSize) {
  initLanguage(0, "de");
  CWorkBenchTreeView view;
  ASSERT_TRUE(view.Create(&frame, RECT{0, 0, 100, 100}, 1));
  HWND tree = ui::GetDlgItem(view, CWorkBenchTreeView::kTreeId);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(ui::GetClassName(tree), "SysTreeView32");
  ui::SetWindowPos(tree, nullptr, 3, 4, 10, 10, ui::SWP_NOZORDER);
  view.MoveWindow(0, 0, 300, 200);
  RECT r;
  ui::GetWindowRect(tree, r);
  POINT origin{0, 0};
  // The tree was placed in client coordinates but is read back in screen coordinates, so the
  // view's origin is subtracted. The tree takes the full 300 by 200 and keeps its offset of 3 and
  // 4.
  view.ClientToScreen(&origin);
  EXPECT_EQ(r.left - origin.x, 3);  // its top-left stays
  EXPECT_EQ(r.top - origin.y, 4);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);
}

TEST_F(WorkBenchTest, TabControlPageButtonsAndCommands) {
  CWorkBenchBarTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(&frame, RECT{0, 0, 200, 400}, 1));
  for (const char* t : {"Startseite", "Projekt", "Gebäude"}) tabs.AddTab(t);
  struct Case {
    int visible;
    bool more, fewer;
    std::vector<UINT> toolBar;
  } cases[] = {
      {3, false, true, {}},
      {2, true, true, {0xF203}},
      {0, true, false, {0xF203, 0xF204, 0xF205}},
  };
  for (const Case& c : cases) {
    tabs.SetVisiblePageButtons(c.visible);
    EXPECT_EQ(tabs.IsCommandEnabled(CWorkBenchBarTabCtrl::kShowMore), c.more) << c.visible;
    EXPECT_EQ(tabs.IsCommandEnabled(CWorkBenchBarTabCtrl::kShowFewer), c.fewer) << c.visible;
    EXPECT_EQ(tabs.ToolBarCommands(), c.toolBar) << c.visible;
  }
  tabs.SetVisiblePageButtons(3);
  // Sent although the command is disabled at three, to check that the count does not run past the
  // number of tabs.
  tabs.SendMessage(ui::WM_COMMAND, CWorkBenchBarTabCtrl::kShowMore, 0);
  EXPECT_EQ(tabs.GetVisiblePageButtons(), 3);
  tabs.SendMessage(ui::WM_COMMAND, CWorkBenchBarTabCtrl::kShowFewer, 0);
  EXPECT_EQ(tabs.GetVisiblePageButtons(), 2);
  tabs.SendMessage(ui::WM_COMMAND, CWorkBenchBarTabCtrl::kShowMore, 0);

  // A page button click is refused while the form rejects its data.
  bool accepts = false;
  // The callback reads the variable at the time of the click, so the same click can be tried with
  // both answers.
  GetShell().takeFormData = [&] { return accepts; };
  tabs.SetActiveTab(0);
  Click(tabs, Centre(tabs.PageButtonRect(2)));
  EXPECT_EQ(tabs.GetActiveTab(), 0);
  accepts = true;
  Click(tabs, Centre(tabs.PageButtonRect(2)));
  EXPECT_EQ(tabs.GetActiveTab(), 2);

  // Dragging the splitter by one button height shows one button fewer.
  RECT first = tabs.PageButtonRect(0);
  // Two pixels above the first page button is the splitter. The rectangle is fetched once before
  // the drag, because the buttons move with it.
  Mouse(tabs, ui::WM_LBUTTONDOWN, POINT{50, first.top - 2});
  Mouse(tabs, ui::WM_MOUSEMOVE, POINT{50, first.top - 2 + CWorkBenchBarTabCtrl::kPageButtonHeight});
  Mouse(tabs, ui::WM_LBUTTONUP, POINT{50, first.top - 2 + CWorkBenchBarTabCtrl::kPageButtonHeight});
  EXPECT_EQ(tabs.GetVisiblePageButtons(), 2);

  // The options dialog (from the language module) changes nothing; OK lays out again, Cancel not.
  initLanguage(0, "de");
  for (UINT answer : {ui::IDCANCEL, ui::IDOK}) {
    ui::ScriptedHost host;
    // The starting values differ from the expected 0, false and -1, so a dialog that never ran its
    // script fails the checks.
    int rows = -1, selected = -2;
    bool upEnabled = true, downEnabled = true;
    host.Then([&](HWND dialog) {
      HWND list = ui::GetDlgItem(dialog, CWorkBenchOptionsDlg::kCheckList);
      rows = static_cast<int>(ui::SendMessage(list, ui::LB_GETCOUNT));
      upEnabled = ui::IsWindowEnabled(ui::GetDlgItem(dialog, CWorkBenchOptionsDlg::kMoveUp));
      downEnabled = ui::IsWindowEnabled(ui::GetDlgItem(dialog, CWorkBenchOptionsDlg::kMoveDown));
      ui::SendMessage(dialog, ui::WM_COMMAND, CWorkBenchOptionsDlg::kReset, 0);
      ui::SendMessage(dialog, ui::WM_COMMAND, CWorkBenchOptionsDlg::kMoveDown, 0);
      selected = static_cast<int>(ui::SendMessage(list, ui::LB_GETCURSEL));
      // The answer goes last, since it ends the dialog that the messages before it need.
      ui::SendMessage(dialog, ui::WM_COMMAND, answer, 0);
    });
    int layouts = tabs.LayoutCount();
    tabs.SendMessage(ui::WM_COMMAND, CWorkBenchBarTabCtrl::kOptions, 0);
    ASSERT_EQ(host.modalCaptions.size(), 1u);
    EXPECT_EQ(host.modalCaptions[0], "Optionen für den Navigationsbereich");
    EXPECT_EQ(rows, 0);
    EXPECT_FALSE(upEnabled);
    EXPECT_FALSE(downEnabled);
    EXPECT_EQ(selected, -1);  // reset selects the first row: there is none
    EXPECT_EQ(tabs.LayoutCount(), layouts + (answer == ui::IDOK ? 1 : 0));
    EXPECT_EQ(tabs.GetVisiblePageButtons(), 2);
    EXPECT_EQ(tabs.GetTabsNum(), 3);
  }
}

TEST_F(WorkBenchTest, OverviewDrawsTheOnAndOffImagesOfTheLanguageModule) {
  initLanguage(0, "de");
  auto items = Items({1, 2});
  items[0].flags = 1;
  CWorkBenchPaneMU pane;
  ASSERT_TRUE(pane.Create(&frame, RECT{0, 0, 200, 300}, 1, &items));
  ASSERT_EQ(pane.Images().GetImageCount(), 2);
  RECT client;
  pane.GetClientRect(&client);
  auto image = gfx::DC::CreateImage(client.right, client.bottom);
  ui::PaintWindow(pane.m_hWnd, *image);
  // LayoutItems is not called here, so buttons and rectangles are read only after the painting.
  ASSERT_EQ(pane.Buttons().size(), 2u);
  // The discs' centres: green for on, grey for off; the corners are see-through (the gradient).
  const RECT on = pane.Buttons()[0]->rect, off = pane.Buttons()[1]->rect;
  EXPECT_EQ(image->GetPixel(on.left + 4, on.top + 12), ui::RGB(0, 150, 60));
  EXPECT_EQ(image->GetPixel(off.left + 4, off.top + 12), ui::RGB(150, 150, 150));
  EXPECT_NE(image->GetPixel(on.left, on.top), ui::RGB(255, 0, 255));
  EXPECT_EQ(pane.Buttons()[0]->image, 0);
  EXPECT_EQ(pane.Buttons()[1]->image, 1);
}

TEST(WbModuleAktivButtonTest, Sizes) {
  auto image = gfx::DC::CreateImage(400, 200);
  ui::CDC dc(image.get());
  const SIZE def{23, 22};
  // The bold text's size as the button measures it.
  auto text = [&](const std::string& s, bool bold) {
    CWbModuleAktivButton probe;
    probe.showText = true;
    probe.text = s;
    SIZE withText = probe.OnCalculateSize(dc, SIZE{1000, 0}, bold);
    return SIZE{withText.cx - 12 - 4, withText.cy - 11};
  };
  const SIZE kurz = text("Kurz", true);
  ASSERT_GT(kurz.cx, 0);
  // Without text the size is the default, or along the bar 16 for an extra size and 0 for nothing.
  // With an image the text's width counts only above the default: text 15 wide gives max(19, 23) +
  // 12 = 35, without an image 31.
  struct Case {
    const char* name;
    bool visible;
    DWORD style;
    int image;
    bool extra;
    bool horizontal;
    const char* caption;
    SIZE expected;
  } cases[] = {
      {"hidden", false, 0, 0, false, true, "", {0, 0}},
      {"separator", true, TBBS_SEPARATOR, -1, false, true, "", def},
      {"image", true, 0, 2, false, true, "", def},
      {"extra size, horizontal", true, 0, -1, true, true, "", {16, def.cy}},
      {"extra size, vertical", true, 0, -1, true, false, "", {def.cx, 16}},
      {"nothing, horizontal", true, 0, -1, false, true, "", {0, def.cy}},
      {"nothing, vertical", true, 0, -1, false, false, "", {def.cx, 0}},
      {"text over image",
       true,
       0,
       2,
       false,
       true,
       "Kurz",
       {std::max<int>(kurz.cx + 4, def.cx) + 12, kurz.cy + 11}},
      {"text alone", true, 0, -1, false, true, "Kurz", {kurz.cx + 4 + 12, kurz.cy + 11}},
  };
  for (const Case& c : cases) {
    CWbModuleAktivButton b;
    b.SetHidden(!c.visible);
    b.style = c.style;
    b.image = c.image;
    b.extraSize = c.extra;
    b.horizontalBar = c.horizontal;
    b.text = c.caption;
    b.showText = *c.caption != 0;
    // Without the third argument the result has to match the bold measurement, as the reference
    // text was taken in bold.
    SIZE s = b.OnCalculateSize(dc, def);
    EXPECT_EQ(s.cx, c.expected.cx) << c.name;
    EXPECT_EQ(s.cy, c.expected.cy) << c.name;
  }
  // Long texts wrap within three default widths, so the button grows in height, not beyond that width.
  CWbModuleAktivButton wide;
  wide.showText = true;
  wide.text = "Trinkwasser Heizung Gas Lüftung Abwasser";
  SIZE s = wide.OnCalculateSize(dc, def);
  // The limit is 3 * 23 + 4 + 12 = 85 pixels.
  EXPECT_LE(s.cx, 3 * def.cx + 4 + 12);
  EXPECT_GT(s.cy, kurz.cy + 11);
  // Bold text is wider than regular.
  EXPECT_GT(text("Wasserleitung", true).cx, text("Wasserleitung", false).cx);
}

}  // namespace
}  // namespace dirur::test
