/*
 * Runs the main view inside a test desktop and checks what a user would see or trigger: list rows,
 * child rectangles, painted pixels, posted commands and rendered report pages. A test first puts
 * data into shared objects such as the desktop shell, the desktop state or the print object, then
 * creates the view and calls the handler under test directly or through a window message. The
 * order matters, because the handlers read that shared state when they run. Posted commands show
 * up only once the message queue is pumped, so tests drain the queue before the action they
 * measure.
 */
#include "ArticleDb.h"
#include "DesktopFixture.h"
#include "MainView.h"
#include "groundwork/VisualStyle.h"
#include "os/MessageBox.h"
#include "ui/Paint.h"

namespace dirur::test {
namespace {

class MainViewTest : public DesktopTest {
 protected:
  // Creates the view as a child of the fixture's frame and leaves the rest to the test:
  // OnInitialUpdate fills the templates, OnShowWindow the recent projects, and OnSize places the
  // children.
  bool MakeView() { return view.Create(RECT{0, 0, 800, 600}, &frame, 100) != FALSE; }
  // Sorted, so that a comparison does not depend on the order in which the list holds its rows;
  // the expected texts have to be sorted the same way.
  std::vector<std::string> TemplateTexts() {
    std::vector<std::string> texts;
    for (int i = 0; i < view.TemplateList().GetCount(); ++i) texts.push_back(view.TemplateList().GetText(i));
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  // GetWindowRect answers in screen coordinates. Converting to the view's client area makes the
  // result comparable with the sizes given to OnSize and usable for mouse points.
  RECT ChildRect(ui::CWnd& child) {
    RECT r;
    child.GetWindowRect(&r);
    view.ScreenToClient(&r);
    return r;
  }
  CMainView view;
};

TEST_F(MainViewTest, TemplatesAreListedByProElNameOrTitle) {
  struct Case {
    const char* file;
    const char* proEl;  // null: no "ProEl" line
    const char* shown;
  };
  const Case cases[] = {
      {"Heizung.alt.pro", nullptr, "Heizung"},  // cut at the first remaining dot, its case kept
      {"Kunde.pro", "STANDARD", "Kunde"},       // "standard" in any case gives the title
      {"Leer.pro", "", "Leer"},                 // an empty name gives the title
      {"Sanitaer.pro", "Sanitär Neubau", "Sanitär Neubau"},
      {".versteckt.pro", nullptr, ".versteckt"},  // a leading dot is kept
      {"Kaputt.pro", nullptr, "Kaputt"},          // damaged below: listed by title
  };
  for (const Case& c : cases) WriteTemplate(c.file, c.proEl);
  // Replaces the well-formed file the loop has just written. The section has no closing line here,
  // and the name "Nie" inside it must not reach the list.
  ASSERT_TRUE(os::WriteFileAtomic(TemplatesDir() + "Kaputt.pro", "[PROJEKT]\r\nProEl:1:2:3:Nie\r\n"));
  // A complete section in a file of another extension. The exact comparison of the texts below
  // would fail if it were listed.
  ASSERT_TRUE(os::WriteFileAtomic(TemplatesDir() + "Andere.txt", "[A]\r\n[ENDE_A]\r\n"));
  // Has to exist before the view does, so that a message about the damaged file would be recorded
  // here; the test expects none.
  os::RecordingMessageBoxHost boxes;
  ASSERT_TRUE(MakeView());
  view.OnInitialUpdate();
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.push_back(c.shown);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(TemplateTexts(), expected);
  EXPECT_TRUE(boxes.boxes.empty());
  // Item data index the paths, which name the files.
  for (int i = 0; i < view.TemplateList().GetCount(); ++i) {
    // The item data is an index into TemplatePaths, not necessarily the row number, so it is
    // checked against the size before it is used as a subscript.
    std::size_t index = view.TemplateList().GetItemData(i);
    ASSERT_LT(index, view.TemplatePaths().size());
    EXPECT_TRUE(view.TemplatePaths()[index].starts_with(TemplatesDir()));
  }
  EXPECT_GT(view.TemplatesExtent(), 0);
  // Filled once: a second initial update with a new file adds nothing.
  WriteTemplate("Neu.pro", nullptr);
  view.OnInitialUpdate();
  // Still the six rows of the table, although a seventh matching file now lies in the folder.
  EXPECT_EQ(view.TemplateList().GetCount(), static_cast<int>(std::size(cases)));
}

// No template is written first, so the fill has to cope with having nothing to list, and the
// folder must exist afterwards.
TEST_F(MainViewTest, MissingTemplatesFolderIsMadeAndLeavesTheListEmpty) {
  ASSERT_TRUE(MakeView());
  view.OnInitialUpdate();
  EXPECT_EQ(view.TemplateList().GetCount(), 0);
  EXPECT_TRUE(os::IsDirectory(TemplatesDir()));
}

TEST_F(MainViewTest, ChoosingATemplateSetsThePendingPathAndRunsNewFile) {
  WriteTemplate("Standard.pro", nullptr);
  std::vector<ui::UINT> commands;
  // The callback runs in the middle of the selection handler. Checking the path here, not
  // afterwards, proves it is already set when the command starts and looks for it.
  GetDesktopShell().runCommand = [&](ui::UINT id) {
    commands.push_back(id);
    EXPECT_EQ(GetDesktopShell().pendingTemplatePath, TemplatesDir() + "Standard.pro");
  };
  // The flag is static and outlives a view, so it is set by hand to prove that choosing a template
  // clears it.
  CMainView::s_blank = true;
  ASSERT_TRUE(MakeView());
  view.OnInitialUpdate();
  view.TemplateList().SetCurSel(0);
  view.OnSelchangeTemplateList();
  EXPECT_EQ(commands, std::vector<ui::UINT>{57600});
  // The choice is not kept as a selection; the list goes back to having no current row.
  EXPECT_EQ(view.TemplateList().GetCurSel(), -1);
  EXPECT_FALSE(CMainView::s_blank);
  EXPECT_EQ(tabs.shown, (std::vector<std::string>{"CNoView", "CMainView"}));
}

TEST_F(MainViewTest, RecentProjectsSkipEmptyEntriesAndOpenByPosition) {
  // Two of the four slots are empty and give no row. The file name is cut after the last
  // separator, and the two paths cover both the backslash and the slash.
  GetDesktopShell().recentFiles = {"C:\\Projekte\\Haus A.pro", "/home/u/Halle.pro", "", ""};
  ASSERT_TRUE(MakeView());
  view.OnShowWindow(true);
  ASSERT_EQ(view.ProjectList().GetCount(), 2);
  EXPECT_EQ(view.ProjectList().GetText(0), "Haus A.pro");
  EXPECT_EQ(view.ProjectList().GetText(1), "Halle.pro");
  // Here the item data is a pointer to the full path, unlike in the template list, where it is an
  // index.
  EXPECT_EQ(*static_cast<std::string*>(view.ProjectList().GetItemDataPtr(1)), "/home/u/Halle.pro");
  // Going backwards shows that the command follows the row and not the order of the clicks: row 1
  // posts 57617, then row 0 posts 57616. Pumping and clearing first removes what earlier steps
  // left behind.
  for (int i : {1, 0}) {
    PumpCommands();
    tabs.shown.clear();
    view.ProjectList().SetCurSel(i);
    view.OnSelchangeProjectList();
    EXPECT_EQ(tabs.shown, std::vector<std::string>{"CNoView"});
    EXPECT_EQ(PumpCommands(), std::vector<int>{57616 + i});
    EXPECT_EQ(view.ProjectList().GetCurSel(), -1);
  }
  // Tool tips: the full path of the entry under the point.
  view.OnSize(800, 600);
  // The list's rectangle is in view coordinates, the item's in the list's own. A point over row 1
  // therefore needs both tops added together.
  RECT list = ChildRect(view.ProjectList());
  RECT item{};
  ASSERT_GE(view.ProjectList().GetItemRect(1, &item), 0);
  std::string tip;
  EXPECT_EQ(view.OnToolHitTest(POINT{list.left + 2, list.top + item.top + 1}, tip), 1);
  EXPECT_EQ(tip, "/home/u/Halle.pro");
  EXPECT_EQ(view.OnToolHitTest(POINT{list.left - 5, list.top + 1}, tip), -1);
  // This point is inside the list but under its last row. With a client height of 600 the list
  // ends at 293, far below two entries.
  EXPECT_EQ(view.OnToolHitTest(POINT{list.left + 2, list.bottom - 1}, tip), -1);
  // Shown again: rebuilt, not appended.
  view.OnShowWindow(true);
  EXPECT_EQ(view.ProjectList().GetCount(), 2);
  // Hiding the view clears the flag just as choosing a template does.
  CMainView::s_blank = true;
  view.OnShowWindow(false);
  EXPECT_FALSE(CMainView::s_blank);
}

TEST_F(MainViewTest, GroupBoxesTakeTheVisualStylesCaptionColours) {
  // These colours are shared by the whole process. Two clearly different values tell which one
  // paints which part, and the last line puts the defaults back for later tests.
  gw::AppliedVisualColors().captionFirst = gfx::RGB(200, 0, 0);
  gw::AppliedVisualColors().captionSecond = gfx::RGB(0, 160, 0);
  ASSERT_TRUE(MakeView());
  view.OnSize(800, 600);
  RECT r = ChildRect(view.GroupProjects());
  // The image has the size of the box, so pixel positions count from the box's own corner. At 800
  // by 600 the box is 200 by 272 and the frame is probed at (0, 136).
  auto image = gfx::DC::CreateImage(r.right - r.left, r.bottom - r.top);
  ui::PaintWindow(view.GroupProjects(), *image);
  const gfx::Bitmap& shot = *image->GetImage();
  EXPECT_EQ(shot.GetPixel(0, (r.bottom - r.top) / 2), gfx::RGB(0, 160, 0));  // the frame's left side
  EXPECT_EQ(shot.GetPixel(9, 2), gfx::RGB(200, 0, 0));                       // the caption band starts flat
  gw::AppliedVisualColors() = gw::CVisualColors{};
}

TEST_F(MainViewTest, LayoutFollowsTheClientSize) {
  ASSERT_TRUE(MakeView());
  struct Case {
    int cx, cy;
  };
  // The second size has divisions with a remainder: 1001 / 4 gives 250 and 703 / 2 gives 351, so x
  // is 745 and the box spans 745 to 995. The third leaves lists just 2 pixels wide, from 29 to 31,
  // which must still not be turned inside out.
  for (Case c : {Case{800, 600}, Case{1001, 703}, Case{41, 120}}) {
    SCOPED_TRACE(c.cx);
    view.OnSize(c.cx, c.cy);
    int w = c.cx / 4, h = c.cy / 2, x = c.cx - w - 6;
    RECT g = ChildRect(view.GroupProjects());
    EXPECT_EQ(g.left, x);
    EXPECT_EQ(g.top, 22);
    EXPECT_EQ(g.right, c.cx - 6);
    EXPECT_EQ(g.bottom, h - 6);
    RECT p = ChildRect(view.ProjectList());
    EXPECT_EQ(p.left, x + 4);
    EXPECT_EQ(p.top, 46);
    EXPECT_EQ(p.right, c.cx - 10);
    EXPECT_EQ(p.bottom, h - 7);
    RECT t = ChildRect(view.TemplateList());
    EXPECT_EQ(t.left, x + 4);
    EXPECT_EQ(t.top, h + 30);
    EXPECT_EQ(t.right, c.cx - 10);
    EXPECT_EQ(t.bottom, c.cy - 7);
    ASSERT_NE(view.StartPage(), nullptr);
    RECT s = ChildRect(*view.StartPage());
    // At a width of 800 the page gets 800 - 210 = 590 pixels, 4 less than the x of the group box.
    // The full width applies when the quarter rounds down to 0, which needs a width below 4.
    EXPECT_EQ(s.right - s.left, w == 0 ? c.cx : c.cx - (w + 10));
    EXPECT_EQ(s.bottom - s.top, c.cy);
  }
  view.DropStartPage();
  EXPECT_EQ(view.StartPage(), nullptr);
}

TEST_F(MainViewTest, StatusHeaderAndModuleLines) {
  ASSERT_TRUE(MakeView());
  EXPECT_EQ(view.HeaderText(), "Bearbeitungs-Status von Projekt ");
  GetDesktopShell().documentTitle = "Schule";
  EXPECT_EQ(view.HeaderText(), "Bearbeitungs-Status von Projekt Schule");
  // After the caption come the display word and a second word; both must be set for a module to
  // appear. The last two lists are the labels and their values.
  GetDesktopShell().moduleStatus = {
      {"Heizlast", 1, 1, {"Räume", "Leistung"}, {"12"}},
      {"Versteckt", 0, 1, {"x"}, {"y"}},  // display bit clear
      {"Ohne", 1, 0, {"x"}, {"y"}},       // second word zero
      {"Rohrnetz", 1, 2, {}, {"fertig"}},
  };
  using Lines = std::vector<std::pair<std::string, std::string>>;
  // Labels and values are paired by position and the shorter list is filled up with empty texts:
  // "Leistung" has no value, and "fertig" has no label. The header line always comes first.
  EXPECT_EQ(view.StatusLines(), (Lines{{"Bearbeitungs-Status von Projekt Schule", ""},
                                       {"Heizlast", ""},
                                       {"Räume", "12"},
                                       {"Leistung", ""},
                                       {"Rohrnetz", ""},
                                       {"", "fertig"}}));
}

TEST_F(MainViewTest, TakeoverLinkPostsItsCommandWhileHovered) {
  ASSERT_TRUE(MakeView());
  view.OnSize(800, 600);
  view.DropStartPage();
  struct Case {
    bool flag, open, blank, shown;
  };
  // The link needs the takeover flag and an open project, and the blank state hides it even then.
  for (Case c : {Case{true, true, false, true}, Case{true, false, false, false},
                 Case{false, true, false, false}, Case{true, true, true, false}}) {
    gw::GetDesktopState().buildingTakeover = c.flag;
    gw::SetProjectOpen(c.open, c.open);
    CMainView::s_blank = c.blank;
    EXPECT_EQ(view.LinkShown(), c.shown);
  }
  CMainView::s_blank = false;
  gw::GetDesktopState().buildingTakeover = true;
  gw::SetProjectOpen(true, true);
  auto dc = gfx::DC::CreateImage(800, 600);
  ui::CDC cdc(dc.get());
  // Drawn before the link rectangle is read; the ASSERT below makes sure that the mouse points
  // derived from it lie in a real area.
  view.OnDraw(cdc);
  RECT link = view.GetLinkRect();
  ASSERT_GT(link.right, link.left);
  EXPECT_EQ(link.left, 16);
  PumpCommands();
  // A press counts only while the view is in its hover state, and that state comes from a mouse
  // move. The same press is repeated after the move and then posts the command.
  view.SendMessage(ui::WM_LBUTTONDOWN, 0, ui::MAKELPARAM(link.left + 1, link.top + 1));
  EXPECT_TRUE(PumpCommands().empty());  // not hovered yet
  view.SendMessage(ui::WM_MOUSEMOVE, 0, ui::MAKELPARAM(link.left + 1, link.top + 1));
  EXPECT_TRUE(view.IsHover());
  view.SendMessage(ui::WM_LBUTTONDOWN, 0, ui::MAKELPARAM(link.left + 1, link.top + 1));
  EXPECT_EQ(PumpCommands(), std::vector<int>{32791});
  view.SendMessage(ui::WM_MOUSEMOVE, 0, ui::MAKELPARAM(link.right + 5, link.bottom + 5));
  EXPECT_FALSE(view.IsHover());
}

// A report laid out by an engine of a fixed page count that records what it renders.
class FakeEngine : public gw::IReportEngine {
 public:
  explicit FakeEngine(int pages) : pages_(pages) {}
  void Reset() override { ++resets; }
  void Bind(gfx::DC*) override {}
  int Layout() override { return pages_; }
  // The index counts from 0 inside the report and the offset is what precedes it in the job, so
  // the printed number is index + 1 + offset.
  void Render(int index, int offset) override { rendered.emplace_back(index, offset); }
  int resets = 0;
  std::vector<std::pair<int, int>> rendered;

 private:
  int pages_;
};

TEST_F(MainViewTest, PrintJobNumbersPagesAndReachesTheRightEntry) {
  ASSERT_TRUE(MakeView());
  FakeEngine first(2), data(1), third(3);
  std::vector<int> plainPages;
  std::string languageDuringPrint;
  gw::CPrintObject& print = gw::GetPrintObject();
  print.firstPageNumber = 5;
  // Used by the reports that have an engine. It answers false, meaning no further page of its own,
  // and notes the data language in force during the call.
  auto fill = [&](gfx::DC*, gw::CPrintInfo&, gw::IReportEngine*) {
    languageDuringPrint = MatGetDataLanguage();
    return false;
  };
  // Without engine: two pages (answers true once while counting).
  int counting = 0;
  // Plays two roles. While counting is 0 or more, the first call answers true and the second
  // false, which makes two pages; once counting is -1 it records the page it is asked to print.
  auto plain = [&](gfx::DC*, gw::CPrintInfo& info, gw::IReportEngine*) {
    if (counting >= 0) return ++counting < 2;
    plainPages.push_back(info.pageInEntry);
    return false;
  };
  // Of the six entries, the deselected one and the one without a function must take no pages. Both
  // share the engine of "Heizlast", so a wrong call would show up in its record.
  print.reports.push_back({"Deckblatt", true, fill, &first});
  print.reports.push_back({"Projektdaten", true, fill, &data});
  print.reports.push_back({"Abgewählt", false, fill, &third});
  print.reports.push_back({"Ohne Funktion", true, nullptr, &third});
  print.reports.push_back({"Heizlast", true, fill, &third});
  print.reports.push_back({"Liste", true, plain, nullptr});
  int prepared = 0;
  // Adds exactly 1 when called once with arguments that sum to 0; the deselected theme would add
  // 100.
  print.themes.push_back({true, [&](int a, int b) { prepared += 1 + a + b; }});
  print.themes.push_back({false, [&](int, int) { prepared += 100; }});
  gw::GetDesktopState().languagePrint = "EN";
  MatPushDataLanguage("DE");
  std::string before = MatGetDataLanguage();
  std::string outputBefore = gw::GetDesktopState().outputLanguage;

  gw::CPrintInfo info;
  ASSERT_TRUE(view.OnPreparePrinting(info));
  // The number of pages is still unknown here. It is counted in OnBeginPrinting, and the limit has
  // come down to 8 by the end of the loop.
  EXPECT_EQ(info.maxPage, 65535);
  view.OnBeginPrinting(nullptr, info);
  // Must follow OnBeginPrinting, which does the counting, and precede OnPrint, whose calls are to
  // be recorded.
  counting = -1;
  EXPECT_EQ(languageDuringPrint, "EN");
  EXPECT_EQ(gw::GetDesktopState().outputLanguage, "EN");
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(print.preparations, 2);
  // Each entry starts at its place in the job, the project data included.
  EXPECT_EQ(print.reports[0].firstPage, 5);
  // The printed entries are 2, 1, 3 and 2 pages long and the job starts at 5, so they begin at 5,
  // 7, 8 and 11, 8 pages in all.
  EXPECT_EQ(print.reports[1].firstPage, 5 + 2);
  EXPECT_EQ(print.reports[4].firstPage, 5 + 3);
  EXPECT_EQ(print.reports[5].firstPage, 5 + 6);
  EXPECT_EQ(print.reports[5].pageCount, 2);
  EXPECT_EQ(print.TotalPages(), 8);
  EXPECT_EQ(view.WaitText(), "Seite 8...");

  // Stands in for the framework's print loop. It leaves with currentPage at 9, one past the last
  // page.
  for (info.currentPage = 1; info.continuePrinting && info.currentPage <= info.maxPage; ++info.currentPage)
    view.OnPrint(nullptr, info);
  EXPECT_EQ(info.currentPage, 9);
  EXPECT_EQ(info.maxPage, 8);
  // The offset is the entry's first page less 1: 5 - 1 = 4 here, then 6 and 7 for the next two
  // engines.
  EXPECT_EQ(first.rendered, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}}));
  EXPECT_EQ(data.rendered, (std::vector<std::pair<int, int>>{{0, 6}}));
  EXPECT_EQ(third.rendered, (std::vector<std::pair<int, int>>{{0, 7}, {1, 7}, {2, 7}}));
  EXPECT_EQ(plainPages, (std::vector<int>{1, 2}));
  view.OnEndPrinting();
  // Compared before the test pops its own language; popping first would hide an entry left over by
  // the print run.
  EXPECT_EQ(MatGetDataLanguage(), before);
  MatPopDataLanguage();
  EXPECT_EQ(gw::GetDesktopState().outputLanguage, outputBefore);
  EXPECT_GE(first.resets, 2);
}

TEST_F(MainViewTest, CancelledReportSelectionPrintsNothing) {
  ASSERT_TRUE(MakeView());
  FakeEngine engine(1);
  gw::GetPrintObject().reports.push_back(
      {"Heizlast", true, [](gfx::DC*, gw::CPrintInfo&, gw::IReportEngine*) { return false; }, &engine});
  // The chooser's answer decides the run: 0 cancels before printing begins, 1 goes ahead.
  gw::GetPrintObject().chooser = [] { return 0; };
  view.OnFilePrint();
  EXPECT_EQ(gw::GetPrintObject().printBegun, 0);
  EXPECT_TRUE(engine.rendered.empty());
  // The empty view of the print run, then the start page again.
  EXPECT_EQ(tabs.shown, (std::vector<std::string>{"CNoView", "CMainView"}));
  gw::GetPrintObject().chooser = [] { return 1; };
  view.SendMessage(ui::WM_COMMAND, CMainView::kCmdPrint);
  EXPECT_EQ(gw::GetPrintObject().printBegun, 1);
  EXPECT_EQ(gw::GetPrintObject().printEnded, 1);
  EXPECT_EQ(engine.rendered.size(), 1u);
  EXPECT_FALSE(gw::GetPrintObject().preview);
  // The engine's record is not cleared between the runs, so the one page of the preview brings it
  // from 1 to 2.
  view.SendMessage(ui::WM_COMMAND, CMainView::kCmdPrintPreview);
  EXPECT_TRUE(gw::GetPrintObject().preview);
  EXPECT_EQ(engine.rendered.size(), 2u);
}

}  // namespace
}  // namespace dirur::test
