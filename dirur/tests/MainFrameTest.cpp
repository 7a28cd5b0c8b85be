/*
 * Drives the desktop's main frame window by messages, command ids and update queries and checks
 * what it changes in the shell, the project, the tool bar, the menus, the status bar and the place
 * history. The fixture makes a new application and frame for a test and replaces hooks of the
 * frame with recorders, so the effect of a command can be read from plain vectors and counters.
 * Project, shell, library tool bar and registrations are reached through global accessors, so
 * setup, teardown and the tests that add to them put them back. View classes have to be registered
 * before the frame is created, and the frame goes before the application. One test at the end
 * works without the fixture because it needs a frame whose creation fails.
 */
#include "AppFixture.h"
#include "Bars.h"
#include "Desktop.h"
#include "GridCtrl.h"
#include "GridOwner.h"
#include "MainFrame.h"
#include "ModuleTabWnd.h"
#include "Printing.h"
#include "ProjectDoc.h"
#include "Shell.h"
#include "gfx/DC.h"
#include "gfx/Image.h"
#include "groundwork/Application.h"
#include "groundwork/CadInterplay.h"
#include "groundwork/ElementTree.h"
#include "groundwork/ExtensionModule.h"
#include "groundwork/MaterialList.h"
#include "groundwork/Modules.h"
#include "groundwork/ProjectCommands.h"
#include "groundwork/ProjectData.h"
#include "groundwork/Projekt.h"
#include "groundwork/VisualManager.h"
#include "groundwork/VisualStyle.h"
#include "ui/Dialog.h"
#include "ui/DialogBuilder.h"
#include "ui/FileDialog.h"
#include "ui/FrameSupport.h"
#include "ui/Host.h"
#include "ui/Menu.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

namespace dirur::test {
namespace {

// A view that records the place messages it is passed and holds an edit field 501; a grid on it
// shows the row number in every cell.
class PlaceView : public GridOwner {
 public:
  // The message is recorded before the base class sees it, so the record does not depend on how
  // GridOwner treats it. The WPARAM is kept as the bare pointer value, good for comparing with the
  // sender's place but not for use after that place is gone.
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == CMainFrame::kMsgGoTo) places.push_back({wParam, lParam});
    return GridOwner::WindowProc(message, wParam, lParam);
  }
  // Static because the registered factory makes the view and the tests get no typed pointer to it.
  // It therefore outlives a view and a test, and SetUp empties it.
  static inline std::vector<std::pair<ui::WPARAM, ui::LPARAM>> places;
};

// Owns one application and one created frame per test, with recorders for the element and module
// selections the frame asks for. Tests that need other behaviour overwrite single hooks on the
// frame; these go with the frame, while anything set through a global accessor has to be reset.
class MainFrameTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gw::ResetProjectCommands();
    // A fresh shell drops the current element and the form data hook of an earlier test; a
    // leftover takeFormData that refuses would make the frame drop commands sent as WM_COMMAND.
    GetShell() = CShell{};
    RegisterMainViewClass();
    // The factory hands ownership of the view to its caller and answers null when the window
    // cannot be made. The edit field becomes a child of the view's window, so it can be made only
    // after CreateEx has succeeded.
    RegisterViewClass("CPlaceView", [](ui::CWnd* parent, DWORD style, UINT id) -> std::unique_ptr<ui::CWnd> {
      auto view = std::make_unique<PlaceView>();
      if (!view->CreateEx(0, "PlaceView", "", style, RECT{0, 0, 100, 100}, parent, id)) return nullptr;
      ui::CreateWindowEx(0, "Edit", "Heizlast", ui::WS_CHILD | ui::WS_VISIBLE, 0, 0, 80, 20, view->m_hWnd,
                         501);
      return view;
    });
    PlaceView::places.clear();
    app = MakeApp();
    app->SetRegistryKey("Marvek GmbH");
    app->m_pszAppName = "MarvekBQ13";
    frame = std::make_unique<CMainFrame>();
    // A fatal failure here leaves SetUp at once, and googletest then skips the test body but still
    // runs TearDown. The hooks below are set only on a frame that exists.
    ASSERT_TRUE(frame->CreateFrame("Dirur", nullptr));
    // A null element is recorded as id -1, which differs from the 0 that the history place gets
    // for it. Calling AddHistory from here matters for the history tests: going back selects an
    // element, the selection reports a place, and the frame must not take that as a new entry.
    frame->workBench.selectElement = [this](gw::CElement* e, int kind) {
      selected.push_back({e ? e->id : -1, kind});
      // The tab window reports every place it shows.
      gw::CAusgabePageHelper place;
      place.kind = -1;
      place.elementId = e ? e->id : 0;
      place.moduleId = kind;
      frame->AddHistory(place);
    };
    frame->workBench.showModuleOverview = [this] { ++overviews; };
  }
  void TearDown() override {
    // The frame is destroyed while the application still exists, and its hooks, which capture this
    // fixture, go with it. Only then are the shared commands, the shell and the monitor list put
    // back.
    frame.reset();
    app.reset();
    gw::ResetProjectCommands();
    GetShell() = CShell{};
    ui::SetMonitors({});
    AppTest::TearDown();
  }
  // The modules' flag word as the program makes it: with a module that edits the structure or none.
  void EditStructure(bool on = true) {
    // The module is registered by address, so it is a member of the fixture and not a local. With
    // on false it stays unregistered, and InitModules then works out the flags without it;
    // InitModules has to follow the registration for the module to count.
    structureModule.flags = gw::kStructureEditing;
    if (on) gw::GetProjekt().RegisterModule(&structureModule);
    app->InitModules();
  }
  // The element selected as a click in its tree selects it.
  void Select(gw::CElement* element) {
    // The tree is filled from the topmost element, so the parents are climbed first; the element
    // must not be null. Filling comes before selecting because the element has to be in the tree
    // to be selected.
    gw::CElement* root = element;
    while (root->parent) root = root->parent;
    tree.Fill(root);
    tree.SelectElement(element);
  }
  // Parent 0 puts the element directly under the project's root. The name follows from the id, so
  // id 40 is called E40, and the project owns the element, so the returned pointer is good only
  // until the element is removed.
  gw::CElement* Add(int parent, int id, int kind) {
    return gw::GetCentralObject().Project().AddElement(parent, id, kind, "E" + std::to_string(id));
  }
  // Sends synchronously, so results can be checked on the next line. What a handler posts instead
  // has not run yet when this returns; such tests call PumpMessages.
  ui::LRESULT Send(ui::UINT message, ui::WPARAM w = 0, ui::LPARAM l = 0) {
    return frame->SendMessage(message, w, l);
  }
  // Asks the frame for a command's state as a menu or button would, starting from a default state.
  // It returns a value, so a missing rule is reported with EXPECT and the command id rather than
  // ending the test.
  CFrameCmdUI Update(ui::UINT id) {
    CFrameCmdUI cmdUI;
    cmdUI.id = id;
    EXPECT_TRUE(frame->UpdateCommand(cmdUI)) << id;
    return cmdUI;
  }
  // Only the element is filled in and the module keeps its default, which is why the history tests
  // expect module 0 in the recorded selections, such as {2, 0} for element 2.
  void Place(int elementId) {
    gw::CAusgabePageHelper place;
    place.kind = -1;
    place.elementId = elementId;
    frame->AddHistory(place);
  }

  std::unique_ptr<CMarvekZYApp> app;
  std::unique_ptr<CMainFrame> frame;
  std::vector<std::pair<int, int>> selected;
  int overviews = 0;
  gw::CZyExtensionModule structureModule;
  gw::CElementTree tree;
};

// ---- messages

TEST_F(MainFrameTest, ShowElementSkipsTheCurrentOneAndFallsBackToTheOverview) {
  gw::CElement* a = Add(0, 1, 2);
  gw::CElement* b = Add(1, 2, 3);
  GetShell().currentElement = a;
  // The first parameter is an element id and the second the module kind. Id 1 is the current
  // element, so nothing is selected; id 2 is selected with kind 7; id 99 belongs to no element, so
  // the overview is shown. The answer is 1 in the three cases.
  EXPECT_EQ(Send(0x4D5, 1, 7), 1);
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(overviews, 0);
  EXPECT_EQ(Send(0x4D5, 2, 7), 1);
  EXPECT_EQ(selected, (std::vector<std::pair<int, int>>{{b->id, 7}}));
  EXPECT_EQ(Send(0x4D5, 99, 7), 1);
  EXPECT_EQ(overviews, 1);
}

TEST_F(MainFrameTest, AddImageTakesWhiteAsTransparentAndAnswersTheCountBefore) {
  // A 16 x 16 picture, 24 bits, white but for a red pixel at (1, 0) (rows bottom-up).
  gfx::BITMAPINFOHEADER header;
  header.biWidth = 16;
  header.biHeight = 16;
  header.biBitCount = 24;
  // A row is 16 pixels of 3 bytes, 48 bytes, already a multiple of 4, so no padding is needed.
  // Filling with 255 makes every pixel white before the header is copied over the front.
  std::vector<uint8_t> dib(sizeof header + 16 * 48, 255);
  std::memcpy(dib.data(), &header, sizeof header);
  // Rows are stored bottom-up, so the top row is the last one, 15 * 48 bytes behind the header;
  // pixel 1 begins 3 bytes further on. The bytes are blue, green, red, so 255 in the third makes
  // it red.
  uint8_t* red = dib.data() + sizeof header + 15 * 48 + 3;
  red[0] = 0, red[1] = 0, red[2] = 255;
  CBitmapRecord record{dib};
  const int before = frame->CommandImages().GetImageCount();
  // The answer is the count before the picture was added, which is also the index of the new
  // picture. The same record sent twice makes two images, and the first one's index is used for
  // the drawing below.
  EXPECT_EQ(Send(0x59B, reinterpret_cast<ui::WPARAM>(&record)), before);
  EXPECT_EQ(Send(0x59B, reinterpret_cast<ui::WPARAM>(&record)), before + 1);
  EXPECT_EQ(Send(0x592), reinterpret_cast<ui::LRESULT>(&frame->CommandImages()));

  // The target starts black, so a white pixel that is treated as transparent shows as black there
  // and one that is drawn would show as white.
  auto target = gfx::DC::CreateImage(16, 16, gfx::RGB(0, 0, 0));
  ui::CDC dc(target.get());
  ASSERT_TRUE(frame->CommandImages().Draw(&dc, before, POINT{0, 0}));
  EXPECT_EQ(target->GetPixel(0, 0), gfx::RGB(0, 0, 0));    // white left out
  EXPECT_EQ(target->GetPixel(1, 0), gfx::RGB(255, 0, 0));  // red drawn
}

TEST_F(MainFrameTest, UnusedRequestsAnswerZeroAndClearingShowsTheEmptyView) {
  EXPECT_EQ(Send(0x59D, 5, 5), 0);
  EXPECT_EQ(Send(0x5A8, 5, 5), 0);
  // The frame starts with the main view; the clearing message replaces it by the empty view, which
  // other tests use as a quick way to get rid of the start view.
  EXPECT_EQ(frame->TabWindow()->CurrentViewClass(), "CMainView");
  EXPECT_EQ(Send(0x5A9), 0);
  EXPECT_EQ(frame->TabWindow()->CurrentViewClass(), "CNoView");
}

TEST_F(MainFrameTest, ToolButtonsGoToTheLibraryOnlyWithItsHandlerFlag) {
  // While the library handler flag is off the button request ends up in the tab window's command
  // list, which grows by one, and the library's bar stays empty.
  CToolBarRequest request{&frame->CommandImages(), 3, 53000, 1};
  const auto before = frame->TabWindow()->Commands().size();
  EXPECT_EQ(Send(0x5A0, reinterpret_cast<ui::WPARAM>(&request)), 0);
  EXPECT_TRUE(gw::GetLibraryToolBar().Buttons().empty());
  EXPECT_EQ(frame->TabWindow()->Commands().size(), before + 1);

  // With the flag set the same message adds to the library's bar instead. The tab window's count
  // stays at before + 1, which shows that the request goes to one receiver and not to both.
  gw::GetProjectState().settings.libraryHandler = 1;
  request.command = 53001;
  Send(0x5A0, reinterpret_cast<ui::WPARAM>(&request));
  ASSERT_EQ(gw::GetLibraryToolBar().Buttons().size(), 1u);
  EXPECT_EQ(gw::GetLibraryToolBar().Buttons()[0].command, 53001u);
  EXPECT_TRUE(gw::GetLibraryToolBar().Buttons()[0].shown);
  EXPECT_EQ(frame->TabWindow()->Commands().size(), before + 1);
}

TEST_F(MainFrameTest, GoingToAPlaceTakesTheRootSelectsTheControlTextAndPassesTheMessageOn) {
  gw::CElement* root = Add(0, 40, 1);
  // Only module 0x20 has a root element here. The place names no element, so the frame has to ask
  // this hook, and the later 0x30 case gets null from it.
  frame->workBench.moduleRoot = [&](int kind) { return kind == 0x20 ? root : nullptr; };
  frame->TabWindow()->ShowViewClass("CPlaceView", nullptr);
  ui::CWnd* view = frame->TabWindow()->GetActiveView();
  ASSERT_NE(view, nullptr);

  gw::CAusgabePageHelper place;
  place.moduleId = 0x20;
  place.controlId = 501;
  EXPECT_EQ(Send(0x5A2, reinterpret_cast<ui::WPARAM>(&place), 9), 0);
  EXPECT_EQ(selected, (std::vector<std::pair<int, int>>{{40, 0x20}}));
  ui::HWND edit = ui::GetDlgItem(view->m_hWnd, 501);
  EXPECT_EQ(ui::GetFocus(), edit);
  // The values start at 99 so that a selection query that does nothing cannot pass for a selection
  // from 0. The field holds Heizlast, eight characters, so the whole text selected reads as 0 to
  // 8.
  DWORD start = 99, end = 99;
  ui::SendMessage(edit, ui::EM_GETSEL, reinterpret_cast<ui::WPARAM>(&start),
                  reinterpret_cast<ui::LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 8u);
  // The view gets the message once, with the same place pointer and the same second parameter,
  // after the frame has selected the element.
  ASSERT_EQ(PlaceView::places.size(), 1u);
  EXPECT_EQ(PlaceView::places[0],
            (std::pair<ui::WPARAM, ui::LPARAM>{reinterpret_cast<ui::WPARAM>(&place), 9}));

  // No element: nothing happens.
  place.moduleId = 0x30;
  EXPECT_EQ(Send(0x5A2, reinterpret_cast<ui::WPARAM>(&place), 9), 0);
  place.moduleId = 0x20;
  place.elementId = 777;
  EXPECT_EQ(Send(0x5A2, reinterpret_cast<ui::WPARAM>(&place), 9), 0);
  EXPECT_EQ(selected.size(), 1u);
  EXPECT_EQ(PlaceView::places.size(), 1u);
}

// ---- element views (0x4D8)

struct ElementViewCase {
  const char* name;
  uint32_t currentModule;
  // The order counts: among entries of the current module the last one wins, while the choice by
  // module id does not depend on the position in the table.
  std::vector<std::pair<uint32_t, const char*>> entries;  // of element type 5, in table order
  const char* expected;                                   // null: the empty view
};

TEST_F(MainFrameTest, ElementViewsChooseTheEntryByModule) {
  // In the first case module 0x40 has entries A and C, and the later one, C, is shown. In the
  // second the current module 0x99 has no entry, so the lowest of 0x10 and 0x100A0 is taken,
  // although 0x10 stands last. With neither present the lowest id decides: of 0x30, 0x20 and 0x50
  // that is 0x20, view B.
  const ElementViewCase cases[] = {
      {"last entry of the current module", 0x40, {{0x40, "A"}, {0x10, "B"}, {0x40, "C"}}, "C"},
      {"first 0x10 or 0x100A0 by id", 0x99, {{0x30, "A"}, {0x100A0, "B"}, {0x10, "C"}}, "C"},
      {"0x100A0 when no 0x10", 0x99, {{0x30, "A"}, {0x100A0, "B"}}, "B"},
      {"lowest id otherwise", 0x99, {{0x30, "A"}, {0x20, "B"}, {0x50, "D"}}, "B"},
      {"none", 0x40, {}, nullptr},
  };
  gw::CElement* element = Add(0, 5, 5);
  for (const ElementViewCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is global, so each case starts from an empty one; an entry left from the case
    // before would change both the choice and the tab count.
    gw::ViewParamTable().clear();
    for (auto [module, view] : c.entries) {
      gw::ViewParamTable().push_back(gw::CViewParam{5, 0, module, view, true, false});
      gw::SwitchModuleForProject(module, true);
    }
    // Entries of other types, of modules switched off and of views the library refuses never count.
    gw::ViewParamTable().push_back(gw::CViewParam{6, 0, c.currentModule, "X", true, false});
    gw::ViewParamTable().push_back(gw::CViewParam{5, 0, 0x77, "Y", true, false});
    gw::SwitchModuleForProject(0x77, false);
    // This entry belongs to the right type and the current module and stands last, so it would win
    // the first rule if it counted. Its false in the fifth field is what keeps it out.
    gw::ViewParamTable().push_back(gw::CViewParam{5, 0, c.currentModule, "Z", false, false});
    std::vector<std::string> shown;
    std::vector<std::size_t> tabCounts;
    frame->workBench.currentModule = [&] { return c.currentModule; };
    // The tabs are built once per message from the usable entries only: three for the first case,
    // none for the last one. The three extra entries pushed above would show up here as a larger
    // number.
    frame->viewArea.buildTabs = [&](const std::vector<const gw::CViewParam*>& list) {
      tabCounts.push_back(list.size());
    };
    frame->viewArea.showEntry = [&](const gw::CViewParam& e, gw::CElement*) {
      shown.push_back(e.viewClass);
      return true;
    };
    frame->viewArea.showNoView = [&](gw::CElement*) {
      shown.push_back("CNoView");
      return true;
    };
    EXPECT_EQ(Send(0x4D8, reinterpret_cast<ui::WPARAM>(element)), 0);
    EXPECT_EQ(shown, std::vector<std::string>{c.expected ? c.expected : "CNoView"});
    EXPECT_EQ(tabCounts, std::vector<std::size_t>{c.entries.size()});
  }
}

TEST_F(MainFrameTest, ARefusedSwitchRestoresTheCurrentElement) {
  gw::CElement* before = Add(0, 4, 2);
  gw::CElement* element = Add(0, 5, 5);
  gw::ViewParamTable().push_back(gw::CViewParam{5, 0, 0x40, "A", true, false});
  gw::SwitchModuleForProject(0x40, true);
  // Runs the refusal both ways, first through an entry's view and then, with the table emptied,
  // through the empty view. The frame has to restore the element on either path.
  for (bool withEntry : {true, false}) {
    if (!withEntry) gw::ViewParamTable().clear();
    GetShell().currentElement = before;
    // Imitates a switch that has already moved the shell's current element when it fails. Without
    // the frame putting the old one back, the shell would name an element whose view never came
    // up.
    auto refuse = [&](gw::CElement* e) {
      GetShell().currentElement = e;  // the switch had begun
      return false;
    };
    frame->viewArea.showEntry = [&](const gw::CViewParam&, gw::CElement* e) { return refuse(e); };
    frame->viewArea.showNoView = refuse;
    Send(0x4D8, reinterpret_cast<ui::WPARAM>(element));
    EXPECT_EQ(GetShell().currentElement, before) << withEntry;
  }
}

// ---- frame

// The tool bar's pictures are copies of the strips' images of the language module.
bool SamePicture(const ui::CImageList& a, int ia, const ui::CImageList& b, int ib) {
  // Compares 20 x 20 pixels, transparent ones included. Two fully transparent pictures would be
  // equal pixel by pixel, so the flag makes sure that at least one pixel was really drawn.
  bool drawn = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      if (a.GetPixel(ia, x, y) != b.GetPixel(ib, x, y)) return false;
      drawn = drawn || a.GetPixel(ia, x, y) != ui::CLR_NONE;
    }
  return drawn;  // an empty picture matches nothing
}

TEST_F(MainFrameTest, ToolBarFollowsTheTableWithItsPicturesAndTheCadBlockOnlyInCadMode) {
  const gw::CLibraryToolBar& bar = gw::GetLibraryToolBar();
  // Gives the bar's command ids in order, with 0 for a separator, so whole layouts can be compared
  // as lists.
  auto commands = [&] {
    std::vector<ui::UINT> ids;
    for (const gw::CToolBarButton& b : bar.Buttons()) ids.push_back(b.command);
    return ids;
  };
  // The 21 entries both layouts begin with. Tests that address buttons by index rely on this
  // order: entries 14 and 15 are 12147 and 12148, back and forward. The plain bar adds two entries
  // and the CAD bar seventeen, which gives 23 and 38.
  const std::vector<ui::UINT> head = {57600, 57601, 57603, 0,     57643, 57644, 0,     57635, 57634, 57637, 0,
                                      57607, 57609, 0,     12147, 12148, 0,     12107, 12139, 12137, 12208};
  frame->BuildToolBar();
  std::vector<ui::UINT> plain = head;
  plain.insert(plain.end(), {0, 57664});
  EXPECT_EQ(commands(), plain);
  EXPECT_EQ(bar.Buttons()[3], (gw::CToolBarButton{0, -1, false}));
  const ui::CImageList file = CMainFrame::LoadStrip(4051, gfx::RGB(192, 192, 192));
  const ui::CImageList project = CMainFrame::LoadStrip(4064, gfx::RGB(192, 192, 192));
  const ui::CImageList navigate = CMainFrame::LoadStrip(4078, gfx::RGB(192, 192, 192));
  EXPECT_TRUE(SamePicture(bar.Images(), bar.Buttons()[1].image, file, 1));
  // The counter-check: the same button must differ from the neighbouring picture, otherwise the
  // match above could come from strips whose pictures all look alike.
  EXPECT_FALSE(SamePicture(bar.Images(), bar.Buttons()[1].image, file, 2));
  EXPECT_TRUE(SamePicture(bar.Images(), bar.Buttons().back().image, project, 0));
  // The light grey around a picture is see-through.
  EXPECT_EQ(file.GetPixel(0, 0, 0), ui::CLR_NONE);
  // Commands without a button keep their pictures for the menus; 4069 is see-through in magenta.
  const ui::CImageList activation = CMainFrame::LoadStrip(4069, gfx::RGB(255, 0, 255));
  const struct {
    ui::UINT command;
    const ui::CImageList& strip;
    int image;
  } menuImages[] = {{30238, project, 24}, {32857, project, 25}, {30217, navigate, 4},
                    {1430, navigate, 5},  {1435, navigate, 10}, {30005, activation, 2}};
  // These commands have no button in the plain layout, yet the bar can still give a picture for
  // them, because the menus draw theirs from the same image list.
  for (const auto& c : menuImages)
    EXPECT_TRUE(SamePicture(bar.Images(), bar.CommandImage(c.command), c.strip, c.image)) << c.command;
  EXPECT_EQ(activation.GetPixel(0, 0, 0), ui::CLR_NONE);
  // The menus' command images come from 314, white being see-through there.
  ASSERT_GT(frame->CommandImages().GetImageCount(), 0);
  EXPECT_EQ(frame->CommandImages().GetPixel(0, 0, 0), ui::CLR_NONE);
  // A transparent corner alone would also fit an empty image, so a pixel inside the picture is
  // checked to be drawn.
  EXPECT_NE(frame->CommandImages().GetPixel(0, 4, 8), ui::CLR_NONE);

  gw::SetCadMode(true);
  frame->BuildToolBar();
  std::vector<ui::UINT> cad = head;
  cad.insert(cad.end(), {0, 12109, 30201, 30203, 30209, 12141, 0, 12110, 30210, 0, 30211, 12140, 30200, 0,
                         12142, 0, 57664});
  EXPECT_EQ(commands(), cad);
  // Entry 22 is the first command of the CAD block, 12109, after the 21 common entries and one
  // separator.
  EXPECT_TRUE(SamePicture(bar.Images(), bar.Buttons()[22].image, project, 7));
}

TEST_F(MainFrameTest, ButtonsTheModulesRegisteredOutliveTheFramesToolBar) {
  const gw::CLibraryToolBar& bar = gw::GetLibraryToolBar();
  // The flag has to be set before the request, or the button would go to the tab window and never
  // reach the library's bar.
  gw::GetProjectState().settings.libraryHandler = 1;
  CToolBarRequest request{&frame->CommandImages(), 2, 53001, 1};
  Send(0x5A0, reinterpret_cast<ui::WPARAM>(&request));
  // Built once, built again in CAD mode, and a module button coming in between.
  const struct {
    bool cadMode;
    ui::UINT laterModuleButton;  // 0: none
  } builds[] = {{false, 0}, {true, 53002}, {false, 0}};
  std::vector<ui::UINT> expected = {53001};
  for (const auto& b : builds) {
    gw::SetCadMode(b.cadMode);
    frame->BuildToolBar();
    // Sorts the buttons by id: 53000 to 53999 are the modules' buttons, and the rest, separators
    // included, are the frame's own.
    std::size_t own = 0;
    std::vector<ui::UINT> modules;
    for (const gw::CToolBarButton& button : bar.Buttons())
      if (button.command >= 53000 && button.command < 54000)
        modules.push_back(button.command);
      else
        ++own;
    EXPECT_EQ(modules, expected) << b.cadMode;
    EXPECT_EQ(own, b.cadMode ? 38u : 23u);
    // The closing button must be there once after each build. Own buttons that were appended again
    // instead of replaced would make this count grow with the builds.
    EXPECT_EQ(std::count_if(bar.Buttons().begin(), bar.Buttons().end(),
                            [](const gw::CToolBarButton& x) { return x.command == 57664; }),
              1);
    // After the CAD build a second module button arrives, so the last build has to keep 53001 and
    // 53002 in the order they came while its own buttons shrink from 38 back to 23.
    if (b.laterModuleButton) {
      request.command = b.laterModuleButton;
      Send(0x5A0, reinterpret_cast<ui::WPARAM>(&request));
      expected.push_back(b.laterModuleButton);
    }
  }
  // The module's button keeps its picture.
  EXPECT_GE(bar.Buttons().front().image, 0);
  EXPECT_EQ(bar.CommandImage(53001), bar.Buttons().front().image);
}

// A click on a button: pressed and released over it.
void Click(gw::CToolBarWnd& bar, int index) {
  // The index counts separators too, as the bar's rectangles do. The middle of the rectangle is
  // used for both messages, so press and release fall on the same button.
  const RECT r = bar.ButtonRects()[static_cast<std::size_t>(index)];
  const ui::LPARAM at = ui::MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  bar.SendMessage(ui::WM_LBUTTONDOWN, 0, at);
  bar.SendMessage(ui::WM_LBUTTONUP, 0, at);
}

// A module's view that answers its command 13005 (enabled while the view shows) and counts the runs.
class CalcView : public ui::CWnd {
 public:
  // The command is answered for any code and reported as handled; other ids go to the base class.
  // Only a real run adds to the counter, which is how the test tells a button that reaches the
  // view from one that does not.
  ui::BOOL OnCmdMsg(ui::UINT id, int code) override {
    if (id != 13005) return CWnd::OnCmdMsg(id, code);
    ++runs;
    return ui::TRUE;
  }
  ui::BOOL IsCommandEnabled(ui::UINT id) override { return id == 13005 ? IsWindowVisible() : ui::TRUE; }
  // Static for the same reason as in the other view: the factory makes the object. The test sets
  // it to 0 before it starts counting.
  static inline int runs = 0;
};

// The commands a module registered with its pictures are where the user looks: a button of the tool
// bar and an item of the module's own menu while the view that answers them shows, gone with it; the
// button explains itself (tool tip, status bar) from the command's text and runs the view's command.
TEST_F(MainFrameTest, ModuleCommandsShowWithTheirViewOnTheToolBarAndInTheModulesMenu) {
  // The registrations are global to the process, so the test clears them at both ends; a module
  // left registered would add buttons and menus to later frames.
  gw::ResetModuleRegistrations();
  RegisterViewClass("Desk.CSchemeView",
                    [](ui::CWnd* parent, DWORD style, UINT id) -> std::unique_ptr<ui::CWnd> {
                      auto view = std::make_unique<CalcView>();
                      if (!view->CreateEx(0, "CalcView", "", style, RECT{0, 0, 100, 100}, parent, id))
                        return nullptr;
                      return view;
                    });
  CalcView::runs = 0;
  // Two plain colours, red as image 0 and blue as image 1, so that a single pixel of the button
  // tells which image of the strip was taken.
  auto strip = std::make_shared<ui::CImageList>(20, 20);
  strip->Add(gfx::Bitmap(20, 20, gfx::RGB(200, 0, 0)));
  strip->Add(gfx::Bitmap(20, 20, gfx::RGB(0, 0, 200)));
  gw::RegisterModuleTitle(816, "Trinkwasser\nRohrnetzberechnung");
  // The text has two parts divided by a line break: the first becomes the status bar's prompt, the
  // second the tool tip and the menu item. The view class at the end ties the command to the view
  // with which it shows.
  gw::SetCommandImage(
      {816, 13005, 1, strip, "Berechnet das Rohrnetz\nRohrnetz berechnen", "Desk.CSchemeView"});
  // Another module's view answers the same command: one button, each module its own registration.
  gw::RegisterModuleTitle(800, "Heizung\nRohrnetzberechnung");
  // This registration names image 0 and a view that is never shown here. The bar must still hold
  // one button for 13005, with the first module's blue picture.
  gw::SetCommandImage(
      {800, 13005, 0, strip, "Berechnet die Heizung\nHeizung berechnen", "Other.CSchemeView"});
  frame->BuildToolBar();
  gw::CToolBarWnd& bar = *frame->ToolBar();
  const std::vector<gw::CToolBarButton>& buttons = gw::GetLibraryToolBar().Buttons();
  // The position is found by command id because the module buttons' place depends on what is
  // registered. A missing button gives the size of the list, which the assertion after it catches
  // before the index is used. The list is held by reference, so later changes of its state are
  // seen through it.
  const auto calc =
      static_cast<int>(std::find_if(buttons.begin(), buttons.end(),
                                    [](const gw::CToolBarButton& b) { return b.command == 13005; }) -
                       buttons.begin());
  ASSERT_LT(calc, static_cast<int>(buttons.size()));
  EXPECT_EQ(std::count_if(buttons.begin(), buttons.end(),
                          [](const gw::CToolBarButton& b) { return b.command == 13005; }),
            1);
  // The second picture of the strip, the module's image 1.
  EXPECT_EQ(gw::GetLibraryToolBar().Images().GetPixel(buttons[static_cast<std::size_t>(calc)].image, 5, 5),
            gfx::RGB(0, 0, 200));
  const std::vector<std::string> menus = frame->MenuBar()->Items();
  // Searches the menu bar by text each time it is called, because the module's menu comes and
  // goes; it answers a null handle when there is none. The menu's name is the first part of the
  // module's title, with a mnemonic.
  auto moduleMenu = [&] {
    ui::HMENU bar = frame->MenuBar()->GetHMenu();
    for (int i = 0; i < ui::GetMenuItemCount(bar); ++i)
      if (ui::GetMenuString(bar, static_cast<UINT>(i)) == "&Trinkwasser") return ui::GetSubMenu(bar, i);
    return ui::HMENU{};
  };
  // Not with the start view.
  frame->UpdateModuleCommands();
  EXPECT_FALSE(buttons[static_cast<std::size_t>(calc)].shown);
  EXPECT_EQ(frame->MenuBar()->Items(), menus);
  EXPECT_FALSE(frame->IsCommandEnabled(13005));

  gw::CElement* storey = Add(0, 7, 3);
  frame->TabWindow()->ShowViewClass("Desk.CSchemeView", storey);
  // The shown view alone changes nothing on the bar: this call compares it with the registrations
  // and shows the button and the menu, and UpdateButtons then asks whether the command is enabled.
  frame->UpdateModuleCommands();
  bar.UpdateButtons();
  ASSERT_TRUE(buttons[static_cast<std::size_t>(calc)].shown);
  EXPECT_TRUE(bar.IsEnabled(calc));
  // The module's menu stands before the last two (Extras, Hilfe), its item with a mnemonic.
  ASSERT_TRUE(moduleMenu());
  EXPECT_EQ(frame->MenuBar()->Items().size(), menus.size() + 1);
  // With n menus before, there are now n + 1, and index n - 2 leaves two behind it. The module's
  // menu is therefore put in before the last two and not appended.
  EXPECT_EQ(frame->MenuBar()->Items()[menus.size() - 2], "&Trinkwasser");
  EXPECT_EQ(ui::GetMenuString(moduleMenu(), 0), "&Rohrnetz berechnen");
  EXPECT_EQ(ui::GetMenuItemID(moduleMenu(), 0), 13005u);
  // The mouse on the button: its prompt in the status bar, its tip after a rest; away, neither.
  const RECT r = bar.ButtonRects()[static_cast<std::size_t>(calc)];
  bar.SendMessage(ui::WM_MOUSEMOVE, 0, ui::MAKELPARAM(r.left + 4, r.top + 4));
  EXPECT_EQ(bar.HotButton(), calc);
  EXPECT_EQ(frame->StatusBar()->GetPaneText(0), "Berechnet das Rohrnetz");
  // The tip's timer message is sent directly, so the test need not wait for the rest time.
  bar.SendMessage(ui::WM_TIMER, gw::CToolBarWnd::kTipTimer, 0);
  EXPECT_EQ(bar.ShownTip(), "Rohrnetz berechnen");
  bar.SendMessage(ui::WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(bar.HotButton(), -1);
  EXPECT_EQ(bar.ShownTip(), "");
  EXPECT_EQ(frame->StatusBar()->GetPaneText(0), "Bereit");
  // The button and the menu item run the view's command.
  Click(bar, calc);
  EXPECT_EQ(CalcView::runs, 1);
  frame->SendMessage(ui::WM_COMMAND, 13005, 0);
  EXPECT_EQ(CalcView::runs, 2);

  // Another view: the button and the menu go.
  frame->TabWindow()->ShowViewClass("CMainView", nullptr);
  frame->UpdateModuleCommands();
  EXPECT_FALSE(buttons[static_cast<std::size_t>(calc)].shown);
  EXPECT_FALSE(moduleMenu());
  EXPECT_EQ(frame->MenuBar()->Items(), menus);
  // With the view gone the command finds nobody to answer it, so the count stays at 2 although the
  // frame still receives the message.
  frame->SendMessage(ui::WM_COMMAND, 13005, 0);
  EXPECT_EQ(CalcView::runs, 2);
  gw::ResetModuleRegistrations();
}

// A frame made anew (another language) takes the module buttons its predecessor made over, once; a
// module that ends takes its buttons along.
TEST_F(MainFrameTest, ModuleButtonsFollowTheRegistrationsIntoANewFrame) {
  gw::ResetModuleRegistrations();
  auto strip = std::make_shared<ui::CImageList>(20, 20);
  strip->Add(gfx::Bitmap(20, 20, gfx::RGB(200, 0, 0)));
  gw::SetCommandImage({816, 13005, 0, strip, "Berechnet\nRohrnetz berechnen", "Desk.CSchemeView"});
  frame->BuildToolBar();
  const std::vector<gw::CToolBarButton>& buttons = gw::GetLibraryToolBar().Buttons();
  auto count = [&] {
    return std::count_if(buttons.begin(), buttons.end(),
                         [](const gw::CToolBarButton& b) { return b.command == 13005; });
  };
  const std::size_t size = buttons.size();
  ASSERT_EQ(count(), 1);
  // The new frame object is constructed while the old one still lives; the assignment then
  // destroys the old one, and only after that is the new window created. Hooks that SetUp placed
  // on the old frame are not on this one.
  frame = std::make_unique<CMainFrame>();
  ASSERT_TRUE(frame->CreateFrame("Dirur", nullptr));
  frame->UpdateModuleCommands();
  EXPECT_EQ(count(), 1);
  // The unchanged total shows that nothing else on the bar was lost or doubled either, which the
  // count of one command could not show.
  EXPECT_EQ(buttons.size(), size);
  EXPECT_TRUE(frame->ModuleCommands().Find(13005));
  gw::UnregisterCommandImages(816);
  // The frame learns of the ended module in this call; afterwards both the button and the frame's
  // own entry for the command are gone.
  frame->UpdateModuleCommands();
  EXPECT_EQ(count(), 0);
  EXPECT_FALSE(frame->ModuleCommands().Find(13005));
  gw::ResetModuleRegistrations();
}

// The desktop's shortcut keys come from the language module's table: Ctrl+S saves, F5 updates the
// project; the menu items name them.
TEST_F(MainFrameTest, ShortcutKeysOfTheLanguageModuleRunTheirCommands) {
  std::vector<UINT> ran;
  // Handlers that only note their id take the place of the program's, so pressing the keys neither
  // saves nor prints. The id is captured by value because the loop variable changes.
  for (UINT id : {57600u, 57601u, 57603u, 57607u, 12144u})
    frame->RegisterCommand(id, {[&ran, id] { ran.push_back(id); }, {}});
  const struct {
    ui::WPARAM key;
    bool control;
    UINT command;
  } cases[] = {{'N', true, 57600},
               {'O', true, 57601},
               {'S', true, 57603},
               {'P', true, 57607},
               {0x74 /* F5 */, false, 12144},
               {'S', false, 0}};
  for (const auto& c : cases) {
    ran.clear();
    // The key state is global, so Ctrl is released again after each message. The last case depends
    // on that: S without Ctrl must run nothing.
    if (c.control) ui::SetKeyState(static_cast<int>(ui::VK_CONTROL), true);
    ui::MSG msg{};
    msg.hwnd = frame->m_hWnd;
    msg.message = ui::WM_KEYDOWN;
    msg.wParam = c.key;
    ui::ProcessMessage(msg);
    ui::SetKeyState(static_cast<int>(ui::VK_CONTROL), false);
    EXPECT_EQ(ran, c.command ? std::vector<UINT>{c.command} : std::vector<UINT>{}) << c.key;
  }
  // Typed into a form inside the frame's window (a child dialog, whose dialog keys would take it).
  ui::DialogTemplate layout;
  layout.style = ui::WS_CHILD | ui::WS_VISIBLE;
  layout.cx = 100;
  layout.cy = 50;
  layout.items = {ui::DialogItemTemplate{ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP, 0, 5, 5, 60, 12,
                                         1001, "Edit", ""}};
  ui::CDialog form;
  ASSERT_TRUE(form.CreateIndirect(ui::BuildDialogTemplate(layout), frame.get()));
  ran.clear();
  ui::SetKeyState(static_cast<int>(ui::VK_CONTROL), true);
  ui::MSG msg{};
  // The message is addressed to the edit field and not to the frame, as it is while the user types
  // in a form. The shortcut must be found before the dialog's own key handling takes the message.
  msg.hwnd = ui::GetDlgItem(form.m_hWnd, 1001);
  msg.message = ui::WM_KEYDOWN;
  msg.wParam = 'S';
  ui::ProcessMessage(msg);
  ui::SetKeyState(static_cast<int>(ui::VK_CONTROL), false);
  EXPECT_EQ(ran, std::vector<UINT>{57603});
  form.DestroyWindow();
  std::string text;
  // Looks the item up by its command id, so the test does not depend on its place. The key's name
  // follows the text after a tab.
  ui::GetMenuString(frame->MenuBar()->GetHMenu(), 57603, text, ui::MF_BYCOMMAND);
  EXPECT_EQ(text, "&Speichern\tStrg+S");
}

TEST_F(MainFrameTest, ToolBarButtonsRunTheirCommandsWhenTheirRulesEnableThem) {
  frame->BuildToolBar();
  gw::CToolBarWnd& bar = *frame->ToolBar();
  const int back = 14, forward = 15;  // 12147, 12148
  // The frame's own rules: both disabled on an empty history, back once there are two places.
  bar.UpdateButtons();
  EXPECT_FALSE(bar.IsEnabled(back));
  EXPECT_FALSE(bar.IsEnabled(forward));
  // No element with these ids is added here: the enable rule goes by the number of places and the
  // position, not by whether the elements can still be found.
  Place(1), Place(2);
  bar.UpdateButtons();
  EXPECT_TRUE(bar.IsEnabled(back));
  EXPECT_FALSE(bar.IsEnabled(forward));

  int runs = 0;
  bool enabled = false, checked = false;
  // Registering again replaces the frame's own rule for the forward button, so the test can switch
  // the state through the two captured flags.
  frame->RegisterCommand(12148, {[&] { ++runs; },
                                 [&](CFrameCmdUI& ui) {
                                   ui.Enable(enabled);
                                   ui.SetCheck(checked ? 1 : 0);
                                 }});
  // The run count is cumulative: 0 while disabled, 1 and 2 for the two enabled clicks, and still 2
  // for the last case, since a checked button that is disabled does not run.
  const struct {
    bool enabled, checked;
    int runs;
  } cases[] = {{false, false, 0}, {true, false, 1}, {true, true, 2}, {false, true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.runs);
    enabled = c.enabled, checked = c.checked;
    bar.UpdateButtons();
    EXPECT_EQ(bar.IsEnabled(forward), c.enabled);
    EXPECT_EQ(bar.IsChecked(forward), c.checked);
    Click(bar, forward);
    EXPECT_EQ(runs, c.runs);
  }
  // A rule that changed since the last update counts at the click.
  enabled = false;
  Click(bar, forward);
  EXPECT_EQ(runs, 2);
  // Pressed on one button and released on another runs nothing.
  enabled = true;
  bar.UpdateButtons();
  const RECT from = bar.ButtonRects()[forward], to = bar.ButtonRects()[back];
  bar.SendMessage(ui::WM_LBUTTONDOWN, 0, ui::MAKELPARAM(from.left + 2, from.top + 2));
  bar.SendMessage(ui::WM_LBUTTONUP, 0, ui::MAKELPARAM(to.left + 2, to.top + 2));
  EXPECT_EQ(runs, 2);
  // Position 0 is the newest place. Had the release on the back button run its command, the
  // position would have moved to 1.
  EXPECT_EQ(frame->HistoryPosition(), 0);
  // The tip is the command string's.
  const RECT open = bar.ButtonRects()[1];
  ui::MSG move{};
  move.hwnd = bar.m_hWnd;
  move.message = ui::WM_MOUSEMOVE;
  move.lParam = ui::MAKELPARAM(open.left + 4, open.top + 4);
  // The mouse move goes to the tool tip directly, which finds the button under the point and takes
  // its text from the command string.
  bar.ToolTip()->RelayEvent(move);
  EXPECT_EQ(bar.ToolTip()->GetText(), "Öffnen (Strg+O)");
}

// The menu bar from the keyboard: Alt with a menu's underlined letter opens that menu, F10 the first
// one; other keys open nothing.
TEST_F(MainFrameTest, AltAndAMenusLetterOpenItFromTheKeyboard) {
  // The scripted host answers the pop-up menu in place of a user. Returning 0 chooses nothing, so
  // opening a menu has no further effect, and its first item's text tells which menu it was.
  ui::ScriptedHost host;
  ASSERT_TRUE(frame->MenuBar() && frame->MenuBar()->m_hWnd);
  std::vector<std::string> opened;
  host.chooseMenuItem = [&](const ui::PopupMenuRequest& request) {
    opened.push_back(ui::GetMenuString(request.menu, 0));
    return 0u;
  };
  frame->SetFocus();
  // Alt+X opens the menu that begins with the user standards, Alt+D the one that begins with New,
  // and F10 the first, which is that same menu. Alt+Q fits no menu and D without Alt is an
  // ordinary key, so five keys give three openings.
  const std::pair<ui::UINT, ui::WPARAM> keys[] = {{ui::WM_SYSKEYDOWN, 'X'},
                                                  {ui::WM_SYSKEYDOWN, 'D'},
                                                  {ui::WM_KEYDOWN, ui::VK_F10},
                                                  {ui::WM_SYSKEYDOWN, 'Q'},
                                                  {ui::WM_KEYDOWN, 'D'}};
  for (auto [message, key] : keys) {
    // Posted and pumped rather than sent, so that the keys pass through the message loop, where
    // they are translated.
    ui::PostMessage(frame->m_hWnd, message, key, 1);
    ui::PumpMessages();
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"&Benutzerstandards...", "&Neu\tStrg+N", "&Neu\tStrg+N"}));
}

// Left and Right in an open menu of the bar go on to its neighbours, round at the ends.
TEST_F(MainFrameTest, LeftAndRightInAnOpenMenuGoToTheNeighbouringMenus) {
  ui::ScriptedHost host;
  CBqMenuBar* bar = frame->MenuBar();
  ASSERT_TRUE(bar && bar->m_hWnd);
  const int count = static_cast<int>(bar->Items().size());
  ASSERT_GT(count, 2);
  std::vector<ui::HMENU> opened;
  // Starting at menu 0, the steps lead to 1, 2, 1, 0 and then round the left end to the last menu,
  // where step 0 ends the walk. That makes six openings, one for each entry of this table.
  const int steps[] = {1, 1, -1, -1, -1, 0};
  host.chooseMenuItem = [&](const ui::PopupMenuRequest& request) {
    EXPECT_NE(request.sideStep, nullptr);
    if (request.sideStep) *request.sideStep = steps[opened.size()];
    opened.push_back(request.menu);
    return 0u;
  };
  bar->OpenItem(0);
  ASSERT_EQ(opened.size(), 6u);
  // Opens a single menu to learn its handle. The script is replaced by one that leaves the side
  // step alone, so the bar does not go on to a neighbour.
  auto menuOf = [&](int item) {
    std::vector<ui::HMENU> all;
    host.chooseMenuItem = [&](const ui::PopupMenuRequest& request) {
      all.push_back(request.menu);
      return 0u;
    };
    bar->OpenItem(item);
    return all.empty() ? nullptr : all.front();
  };
  const std::vector<ui::HMENU> expected{menuOf(0), menuOf(1), menuOf(2),
                                        menuOf(1), menuOf(0), menuOf(count - 1)};
  EXPECT_EQ(opened, expected);
}

TEST_F(MainFrameTest, TheNewButtonDropsDownItsMenuFromItsArrow) {
  ui::ScriptedHost host;
  frame->BuildToolBar();
  ui::HMENU menu = ui::CreatePopupMenu();
  ui::InsertMenu(menu, 0, ui::MF_BYPOSITION | ui::MF_STRING, 12111, "Leer");
  // The drop-down menu makes the button wider by the arrow's width, so the rectangle has to be
  // read after this call.
  gw::GetLibraryToolBar().SetDropDown(57600, menu);
  int runs = 0;
  frame->RegisterCommand(57600, {[&] { ++runs; }, {}});
  gw::CToolBarWnd& bar = *frame->ToolBar();
  const RECT r = bar.ButtonRects()[0];
  EXPECT_EQ(r.right - r.left, gw::CToolBarWnd::kButtonSize + gw::CToolBarWnd::kDropArrowWidth);
  Click(bar, 0);  // the middle of the wider button is still the button's own part
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(host.menuRequests.empty());
  // Three pixels from the right edge lies the arrow's part. The menu opens on the press alone,
  // without a release, and the button's command does not run.
  bar.SendMessage(ui::WM_LBUTTONDOWN, 0, ui::MAKELPARAM(r.right - 3, r.top + 5));
  EXPECT_EQ(runs, 1);
  ASSERT_EQ(host.menuRequests.size(), 1u);
  EXPECT_EQ(host.menuRequests[0].owner, frame->m_hWnd);
  POINT below{r.left, r.bottom};
  // The menu is placed in screen coordinates, whereas button rectangles are relative to the bar,
  // so the lower edge is converted before it is compared.
  ui::ClientToScreen(bar.m_hWnd, below);
  EXPECT_EQ(host.menuRequests[0].point.y, below.y);
  // The bar is global and would keep the handle after the test, so it is taken off the button
  // before the menu is destroyed.
  gw::GetLibraryToolBar().SetDropDown(57600, nullptr);
  ui::DestroyMenu(menu);
}

TEST_F(MainFrameTest, TheToolBarLiesUnderTheMenuBarAndAboveTheViewsAndGoesWithFullScreen) {
  frame->BuildToolBar();
  auto rect = [&](ui::CWnd* wnd) {
    RECT r;
    ui::GetWindowRect(wnd->m_hWnd, r);
    return r;
  };
  const RECT menu = rect(frame->MenuBar()), bar = rect(frame->ToolBar()), views = rect(frame->TabWindow());
  EXPECT_EQ(bar.top, menu.bottom);
  EXPECT_EQ(bar.bottom - bar.top, 28);
  EXPECT_EQ(views.top, bar.bottom);
  EXPECT_EQ(bar.left, menu.left);
  EXPECT_EQ(bar.right, menu.right);
  // The band spans the caption, the menu bar, the tool bar's 28 and a margin of 24; the 28 are a
  // 26 high button with 1 above and below.
  EXPECT_EQ(frame->BackgroundHeight(), gw::CCaptionBar::kHeight + (menu.bottom - menu.top) + 28 + 24);
  // 26 x 26 buttons behind a margin of 1, a separator between groups.
  const std::vector<RECT> buttons = frame->ToolBar()->ButtonRects();
  EXPECT_EQ(buttons[0].left, 1);
  EXPECT_EQ(buttons[0].top, 1);
  EXPECT_EQ(buttons[0].right - buttons[0].left, 26);
  EXPECT_EQ(buttons[0].bottom - buttons[0].top, 26);
  // Entry 3 is a separator, so button 4 begins one separator width to the right of button 2.
  EXPECT_EQ(buttons[4].left, buttons[2].right + gw::CToolBarWnd::kSeparatorWidth);

  frame->ToggleFullScreen();
  EXPECT_FALSE(frame->ToolBar()->IsWindowVisible());
  // In full screen the views move up into the freed room; the second toggle must bring them back
  // to exactly the former line.
  EXPECT_LT(rect(frame->TabWindow()).top, views.top);
  frame->ToggleFullScreen();
  EXPECT_TRUE(frame->ToolBar()->IsWindowVisible());
  EXPECT_EQ(rect(frame->TabWindow()).top, views.top);
}

// The buttons in the visual manager's colours: the hot one framed in the caption colour, a disabled
// one's picture without colour.
TEST_F(MainFrameTest, TheToolBarPaintsHotAndDisabledButtonsInTheVisualManagersColours) {
  frame->BuildToolBar();
  gw::CToolBarWnd& bar = *frame->ToolBar();
  Place(1), Place(2);
  bar.UpdateButtons();
  const int back = 14, forward = 15;  // enabled, disabled
  const RECT r = bar.ButtonRects()[back];
  bar.SendMessage(ui::WM_MOUSEMOVE, 0, ui::MAKELPARAM(r.left + 3, r.top + 3));
  EXPECT_EQ(bar.HotButton(), back);
  const std::string path = dir.File("bar.png");
  ASSERT_TRUE(ui::PaintWindowToPng(bar.m_hWnd, path));
  gfx::Bitmap shot;
  ASSERT_TRUE(gfx::LoadImageFile(path, shot));
  const gw::CVisualColors& colors = gw::GetVisualColors();
  EXPECT_EQ(shot.GetPixel(r.left, r.top), colors.captionFirst);
  EXPECT_EQ(shot.GetPixel(r.left + 1, r.top + 1), colors.gradientLeft);
  // A pixel has colour when its red, green and blue parts are not equal, so a picture made only of
  // greys gives false. The whole button is scanned, its frame and background included.
  auto coloured = [&](int index) {
    const RECT b = bar.ButtonRects()[static_cast<std::size_t>(index)];
    for (int y = b.top; y < b.bottom; ++y)
      for (int x = b.left; x < b.right; ++x) {
        const gfx::COLORREF c = shot.GetPixel(x, y);
        if (gfx::GetRValue(c) != gfx::GetGValue(c) || gfx::GetGValue(c) != gfx::GetBValue(c)) return true;
      }
    return false;
  };
  EXPECT_TRUE(coloured(back));
  EXPECT_FALSE(coloured(forward));
  // Moving off the bar leaves no hot button.
  bar.SendMessage(0x02A3, 0, 0);
  EXPECT_EQ(bar.HotButton(), -1);
}

TEST_F(MainFrameTest, BackgroundHeightAddsTheScaledMarginCut) {
  // Only the margin of 24 is scaled and the bar heights are added as they are: 24 * 1.15 = 27.6 is
  // cut to 27, while 10 + 20 + 30 gives 60 + 24 = 84 at scale 1 and 60 + 36 = 96 at 1.5.
  EXPECT_EQ(CMainFrame::BackgroundHeight(0, 0, 0, 1.15), 27);
  EXPECT_EQ(CMainFrame::BackgroundHeight(10, 20, 30, 1.0), 84);
  EXPECT_EQ(CMainFrame::BackgroundHeight(10, 20, 30, 1.5), 96);
}

// The band behind the bars as the frame paints it: the strip colours top to bottom, the logo at the
// right; nothing without the library's visual manager.
TEST_F(MainFrameTest, TheBackgroundBandIsPaintedByTheVisualManager) {
  // The applied colours are global and are put back at the end of the test. Red on top and blue at
  // the bottom make the ends of the band easy to tell apart, and the green logo differs from both.
  gw::AppliedVisualColors().stripTop = gfx::RGB(200, 0, 0);
  gw::AppliedVisualColors().stripBottom = gfx::RGB(0, 0, 200);
  ASSERT_TRUE(gfx::Bitmap(6, 6, gfx::RGB(0, 160, 0)).SavePng(dir.File("logo.png")));
  // The bars and views in front of the band are put aside to see it.
  for (ui::CWnd* child : {static_cast<ui::CWnd*>(frame->CaptionBar()),
                          static_cast<ui::CWnd*>(frame->MenuBar()), static_cast<ui::CWnd*>(frame->ToolBar()),
                          static_cast<ui::CWnd*>(frame->TabWindow()), frame->workBench.window})
    if (child && child->m_hWnd) child->ShowWindow(ui::SW_HIDE);
  const int height = frame->BackgroundHeight();
  ASSERT_GT(height, 24);
  RECT window, client;
  ui::GetWindowRect(frame->m_hWnd, window);
  ui::GetClientRect(frame->m_hWnd, client);
  POINT origin{0, 0};
  ui::ClientToScreen(frame->m_hWnd, origin);
  // The picture covers the whole window with its border, while the band is measured in the client
  // area, so the client area's offset inside the window is added to each point that is read.
  const int x0 = origin.x - window.left, y0 = origin.y - window.top;
  // The order matters: the manager is first given a logo, then destroyed, and the second pass
  // shows that without it neither the strip nor the logo is painted.
  for (bool manager : {true, false}) {
    SCOPED_TRACE(manager);
    if (manager) {
      ASSERT_TRUE(gw::CVisualManager::GetInstance().SetLogo(dir.File("logo.png")));
    } else {
      gw::CVisualManager::DestroyInstance();
    }
    // The size is the one the frame already has; the message is sent to have the band made again
    // for the manager's present state.
    frame->SendMessage(ui::WM_SIZE, 0, ui::MAKELPARAM(client.right, client.bottom));
    const std::string path = dir.File("frame.png");
    ASSERT_TRUE(ui::PaintWindowToPng(frame->m_hWnd, path));
    gfx::Bitmap shot;
    ASSERT_TRUE(gfx::LoadImageFile(path, shot));
    const int middle = x0 + client.right / 2;  // clear of the work bench's place
    const bool top = shot.GetPixel(middle, y0) == gfx::RGB(200, 0, 0);
    // The band's rows run from y0 to y0 + height - 1, so the last of them has the bottom colour
    // and the row after it must not.
    const bool bottom = shot.GetPixel(middle, y0 + height - 1) == gfx::RGB(0, 0, 200);
    const bool logo = shot.GetPixel(x0 + client.right - 3, y0 + height / 2) == gfx::RGB(0, 160, 0);
    EXPECT_EQ(top, manager);
    EXPECT_EQ(bottom, manager);
    EXPECT_EQ(logo, manager);
    EXPECT_NE(shot.GetPixel(middle, y0 + height), gfx::RGB(0, 0, 200));  // the band ends there
  }
  gw::AppliedVisualColors() = gw::CVisualColors{};
}

TEST_F(MainFrameTest, MaximisedFillsTheWorkAreaOfTheCentresMonitor) {
  // Two monitors side by side, 1920 x 1080 and 1280 x 1024, of different sizes so that the answer
  // tells which one was used.
  ui::SetMonitors({RECT{0, 0, 1920, 1080}, RECT{1920, 0, 3200, 1024}});
  const int fx = ui::GetSystemMetrics(ui::SM_CXFRAME), fy = ui::GetSystemMetrics(ui::SM_CYFRAME);
  ui::MINMAXINFO info;
  frame->MoveWindow(100, 100, 800, 600);
  Send(ui::WM_GETMINMAXINFO, 0, reinterpret_cast<ui::LPARAM>(&info));
  // The primary monitor keeps its task bar visible.
  EXPECT_EQ(info.ptMaxSize.x, 1920 + 2 * fx);
  EXPECT_EQ(info.ptMaxSize.y, 1040 + 2 * fy);
  EXPECT_EQ(info.ptMaxPosition.x, -fx);
  EXPECT_EQ(info.ptMaxPosition.y, -fy);

  frame->MoveWindow(2000, 100, 800, 600);
  Send(ui::WM_GETMINMAXINFO, 0, reinterpret_cast<ui::LPARAM>(&info));
  EXPECT_EQ(info.ptMaxSize.x, 1280 + 2 * fx);
  EXPECT_EQ(info.ptMaxSize.y, 1024 + 2 * fy);
  EXPECT_EQ(info.ptMaxPosition.x, -fx);  // relative to that monitor

  // Above the screen the centre of the last call counts.
  frame->MoveWindow(100, -50, 800, 600);
  Send(ui::WM_GETMINMAXINFO, 0, reinterpret_cast<ui::LPARAM>(&info));
  EXPECT_EQ(info.ptMaxSize.x, 1280 + 2 * fx);
}

TEST_F(MainFrameTest, EscapeLeavesFullScreenAndIsSwallowedElseReachesTheView) {
  ui::MSG escape{};
  escape.hwnd = frame->m_hWnd;
  escape.message = ui::WM_KEYDOWN;
  escape.wParam = ui::VK_ESCAPE;
  // Not in full screen the key is not consumed, so the message goes on to the window it was meant
  // for.
  EXPECT_FALSE(frame->PreTranslateMessage(&escape));

  // The command works as a toggle: from the normal state it enters full screen, and the one Escape
  // posts afterwards leaves it.
  EXPECT_TRUE(frame->ExecuteCommand(CMainFrame::kCmdLeaveFullScreen));
  ASSERT_TRUE(frame->IsFullScreen());
  EXPECT_FALSE(frame->StatusBar()->IsWindowVisible());
  EXPECT_TRUE(frame->PreTranslateMessage(&escape));
  EXPECT_TRUE(frame->IsFullScreen());  // posted, not yet run
  ui::PumpMessages();
  EXPECT_FALSE(frame->IsFullScreen());
  EXPECT_TRUE(frame->StatusBar()->IsWindowVisible());
}

TEST_F(MainFrameTest, AFailedTakeOverDropsAnyCommand) {
  bool accepts = false;
  // The hook reads the flag by reference, so the same frame first refuses and later accepts. While
  // it refuses, neither a view mode nor the full screen command gets through.
  GetShell().takeFormData = [&] { return accepts; };
  gw::GetProjectState().settings.viewMode = 0;
  Send(ui::WM_COMMAND, 12112);
  EXPECT_EQ(gw::GetProjectState().settings.viewMode, 0);
  Send(ui::WM_COMMAND, CMainFrame::kCmdLeaveFullScreen);
  EXPECT_FALSE(frame->IsFullScreen());
  accepts = true;
  Send(ui::WM_COMMAND, 12112);
  EXPECT_EQ(gw::GetProjectState().settings.viewMode, 3);
}

// ---- history

TEST_F(MainFrameTest, BackAndForwardAreEnabledByPosition) {
  EXPECT_FALSE(Update(12147).enabled);
  EXPECT_FALSE(Update(12148).enabled);
  // These elements must exist, unlike for the enable rule alone, because the back command below
  // really shows a place.
  Add(0, 1, 2), Add(0, 2, 2);
  Place(1), Place(2);
  EXPECT_TRUE(Update(12147).enabled);
  EXPECT_FALSE(Update(12148).enabled);
  frame->ExecuteCommand(12147);
  EXPECT_FALSE(Update(12147).enabled);
  EXPECT_TRUE(Update(12148).enabled);
}

TEST_F(MainFrameTest, BackBackForwardShowsTheMiddlePlaceWithoutNewEntries) {
  Add(0, 1, 2), Add(0, 2, 2), Add(0, 3, 2);
  Place(1), Place(2), Place(3);
  frame->ExecuteCommand(12147);
  frame->ExecuteCommand(12147);
  frame->ExecuteCommand(12148);
  // From the newest place 3, back shows 2, back shows 1, and forward shows 2 again. The selection
  // hook reports a place every time, so a count of still 3 shows that places reported while
  // stepping are not added.
  EXPECT_EQ(selected, (std::vector<std::pair<int, int>>{{2, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(frame->HistoryCount(), 3);
  EXPECT_EQ(frame->HistoryPosition(), 1);
  // Forward to the newest, then no further.
  frame->ExecuteCommand(12148);
  // The second step forward finds nothing newer and selects nothing, hence four selections and not
  // five.
  frame->ExecuteCommand(12148);
  EXPECT_EQ(selected.back(), (std::pair<int, int>{3, 0}));
  EXPECT_EQ(selected.size(), 4u);
}

TEST_F(MainFrameTest, ANewPlaceAfterBackDropsTheNewerEntries) {
  Add(0, 1, 2), Add(0, 2, 2), Add(0, 3, 2), Add(0, 4, 2);
  Place(1), Place(2), Place(3);
  frame->GoBack();
  frame->GoBack();
  Place(4);
  // After going back twice the user stands on place 1; the new place cuts off 2 and 3 and is added
  // behind it, leaving 1 and 4. Entries are numbered from the oldest, the position from the
  // newest, so it is 0 again.
  ASSERT_EQ(frame->HistoryCount(), 2);
  EXPECT_EQ(frame->HistoryEntry(0).elementId, 1);
  EXPECT_EQ(frame->HistoryEntry(1).elementId, 4);
  EXPECT_EQ(frame->HistoryPosition(), 0);
}

TEST_F(MainFrameTest, EntriesOfVanishedElementsAreSkippedAndTheEndsHold) {
  gw::CElement* root = &gw::GetCentralObject().Project().Root();
  Add(0, 1, 2), Add(0, 2, 2), Add(0, 3, 2);
  Place(1), Place(2), Place(3);
  // Erasing the child destroys the element, but the history holds ids, so its entry stays and is
  // found to lead nowhere when it is stepped on.
  root->children.erase(root->children.begin() + 1);  // element 2 goes
  frame->GoBack();
  EXPECT_EQ(selected, (std::vector<std::pair<int, int>>{{1, 0}}));
  // The step from place 3 passes over the lost 2 and lands on 1. The position becomes 2, not 1,
  // because the skipped entry still counts.
  EXPECT_EQ(frame->HistoryPosition(), 2);
  root->children.erase(root->children.begin());  // element 1 goes as well
  frame->GoForward();
  EXPECT_EQ(selected.back(), (std::pair<int, int>{3, 0}));
  frame->GoBack();  // nothing left behind: the position stays
  EXPECT_EQ(frame->HistoryPosition(), 0);
  EXPECT_EQ(selected.size(), 2u);
}

// ---- commands

TEST_F(MainFrameTest, StructureItemsAreRemovedWithoutStructureEditing) {
  for (bool editing : {false, true}) {
    SCOPED_TRACE(editing);
    EditStructure(editing);
    ui::HMENU menu = ui::CreatePopupMenu();
    // Seven plain items and three sub-menus make ten. Without structure editing six of the plain
    // items go, and so do the two sub-menus that hold only structure commands; the third stays
    // because its command does not edit the structure.
    for (ui::UINT id : {12100u, 12101u, 12102u, 12105u, 12106u, 32812u, 12111u})
      ui::AppendMenu(menu, ui::MF_STRING, id, "x");
    ui::HMENU sections = ui::AppendPopup(menu, "Abschnitte");
    ui::AppendMenu(sections, ui::MF_STRING, 12105, "a");
    ui::HMENU levels = ui::AppendPopup(menu, "Ebenen");
    ui::AppendMenu(levels, ui::MF_STRING, 12106, "b");
    ui::HMENU other = ui::AppendPopup(menu, "Andere");
    ui::AppendMenu(other, ui::MF_STRING, 12111, "c");
    // The items are removed when the menu is about to open, so the same menu has to be built anew
    // for the second pass.
    Send(ui::WM_INITMENUPOPUP, reinterpret_cast<ui::WPARAM>(menu));
    std::vector<ui::UINT> left;
    for (int i = 0; i < ui::GetMenuItemCount(menu); ++i) left.push_back(ui::GetMenuItemID(menu, i));
    if (editing)
      EXPECT_EQ(left.size(), 10u);
    else
      EXPECT_EQ(left, (std::vector<ui::UINT>{12111, 0}));  // the last a sub-menu
    ui::DestroyMenu(menu);
  }
}

TEST_F(MainFrameTest, NewBuildingIsMadeMarkedAndShownWhenThereIsNone) {
  EditStructure();
  std::vector<int> shown;
  gw::GetViewRequests().showInTree = [&](gw::CElement* e) { shown.push_back(e->id); };
  gw::CElement* root = &gw::GetCentralObject().Project().Root();
  Select(root);
  EXPECT_TRUE(Update(12100).enabled);
  // With a building already there the command makes no second one but shows the first again, which
  // is why the same id is recorded twice.
  frame->ExecuteCommand(12100);
  ASSERT_EQ(root->children.size(), 1u);
  gw::CElement* building = root->children[0].get();
  EXPECT_EQ(building->kind, 2);
  EXPECT_EQ(gw::GetElementFlags(building), gw::kElementNew);
  EXPECT_EQ(shown, std::vector<int>{building->id});
  frame->ExecuteCommand(12100);  // the existing one is shown
  EXPECT_EQ(root->children.size(), 1u);
  EXPECT_EQ(shown, (std::vector<int>{building->id, building->id}));
}

TEST_F(MainFrameTest, BuildingSectionsStayDisabledFromTwoSections) {
  EditStructure();
  // Enabled for 0 and 1, disabled for 2 and 5: the limit lies at two sections. The item stays in
  // the menu in these cases, since structure editing is on.
  for (auto [count, enabled] : {std::pair{0, true}, {1, true}, {2, false}, {5, false}}) {
    gw::GetProjectState().sectionCount = count;
    CFrameCmdUI cmdUI = Update(12105);
    EXPECT_EQ(cmdUI.enabled, enabled) << count;
    EXPECT_FALSE(cmdUI.removed);
  }
}

TEST_F(MainFrameTest, DefaultPositionPlacesTheWindow) {
  frame->ExecuteCommand(12111);
  ui::WINDOWPLACEMENT placement;
  ASSERT_TRUE(ui::GetWindowPlacement(frame->m_hWnd, placement));
  // The four numbers are edges, not a size: the window reaches from (10, 10) to (1024, 768) and is
  // thus 1014 wide and 758 high.
  EXPECT_EQ(placement.rcNormalPosition, (RECT{10, 10, 1024, 768}));
  EXPECT_EQ(placement.showCmd, static_cast<ui::UINT>(ui::SW_SHOWNORMAL));
  EXPECT_EQ(placement.ptMaxPosition.x, -ui::GetSystemMetrics(ui::SM_CXBORDER));
}

TEST_F(MainFrameTest, ViewModeCommandsSetAndCheckTheirMode) {
  // The modes do not follow the order of the ids: 12112 sets mode 3 and 12114 mode 0. The inner
  // loop shows that the commands exclude each other, since exactly one of the four is checked.
  for (auto [id, mode] : {std::pair{12114u, 0}, {12115u, 1}, {12113u, 2}, {12112u, 3}}) {
    frame->ExecuteCommand(id);
    EXPECT_EQ(gw::GetProjectState().settings.viewMode, mode);
    for (ui::UINT other : {12112u, 12113u, 12114u, 12115u})
      EXPECT_EQ(Update(other).check, other == id ? 1 : 0);
  }
}

TEST_F(MainFrameTest, ChecksReportNothingFoundOnlyWithAllCountsZero) {
  // A check log to count in.
  gw::GetCentralObject().RegisterModule({10, "Modul", "CView", true, false, false, false});
  COutputPane log;
  ASSERT_TRUE(log.Create(frame.get()));
  int runs = 0;
  bool extendedDuringCheck = false;
  int errors = 0;
  // The checker reads the error count by reference, so it first finds nothing and later one error.
  // The first two runs each add a report that nothing was found; the third logs an entry, and the
  // number of reports stays at 2.
  gw::SetChecker([&](gw::CheckKind, bool extended) {
    ++runs;
    extendedDuringCheck = extended;
    for (int i = 0; i < errors; ++i) gw::GetCentralObject().OutputEntry(10, 0, 0, "Fehler");
  });
  frame->ExecuteCommand(12107);
  EXPECT_EQ(gw::NothingFoundReports(), 1);
  frame->ExecuteCommand(12139);
  EXPECT_TRUE(extendedDuringCheck);
  // The second command checks in extended mode, but only for the length of the check; a mode left
  // on would also extend later checks.
  EXPECT_FALSE(gw::GetExtendedMode());
  errors = 1;
  frame->ExecuteCommand(12144);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(gw::NothingFoundReports(), 2);
  gw::GetCentralObject().RemoveAllModules();
}

TEST_F(MainFrameTest, BatchCollectsHeatingSurfacesBreadthFirst) {
  gw::CElement* building = Add(0, 1, 2);
  Add(1, 2, 3);
  Add(2, 3, 6);  // deep, missing link
  Add(1, 4, 6);  // shallow, empty link
  Add(1, 5, 6);  // linked
  Add(1, 6, 7);
  const std::string empty, text = "HK 1";
  // The links are pointers to these strings, so the strings have to live until the command has
  // run.
  gw::SetLinkedObject(gw::FindProjectElement(4), &empty);
  gw::SetLinkedObject(gw::FindProjectElement(5), &text);
  Select(building);
  std::vector<int> ids;
  std::string caption;
  gw::SetBatchRunner([&](const std::vector<gw::CElement*>& elements, const std::string& c) {
    for (gw::CElement* e : elements) ids.push_back(e->id);
    caption = c;
  });
  frame->ExecuteCommand(1433);
  // Elements of kind 6 without a link or with an empty one are taken: 3 and 4. Element 5 has a
  // text and element 6 is of another kind. Element 4 lies directly under the building and 3 a
  // level deeper, so 4 comes first despite its higher id.
  EXPECT_EQ(ids, (std::vector<int>{4, 3}));
  EXPECT_EQ(caption, "Gebäude: " + gw::GetElementKindText(building) + " " + gw::GetElementNameText(building));
  EXPECT_EQ(gw::ProjectChangeReports(), 1);
}

// A window derived from the library's tree: the clipboard commands pass it by.
class OwnTree : public gw::CElementTree {};

TEST_F(MainFrameTest, ClipboardReachesOnlyTheLibrarysTreeClass) {
  gw::CElementTree tree;
  OwnTree own;
  ASSERT_TRUE(tree.Create(frame.get(), RECT{0, 0, 50, 50}, 700));
  ASSERT_TRUE(own.Create(frame.get(), RECT{0, 0, 50, 50}, 701));
  tree.SetFocus();
  // The focus decides, and the window's class must be the library's tree itself: a derived tree is
  // passed over although it is a CElementTree too.
  EXPECT_EQ(frame->ClipboardTarget(), &tree);
  own.SetFocus();
  EXPECT_EQ(frame->ClipboardTarget(), nullptr);
  frame->SetFocus();
  EXPECT_EQ(frame->ClipboardTarget(), nullptr);
}

TEST_F(MainFrameTest, ColourCommandsOpenTheirDialogsFromTheLanguageModule) {
  const std::pair<ui::UINT, const char*> cases[] = {{12136, "Farben der Tabellen"},
                                                    {32830, "Farben der Oberfläche"}};
  for (auto [id, caption] : cases) {
    ui::ScriptedHost host;
    std::string shown;
    // The step runs while the dialog is open and cancels it; without that the modal loop would not
    // end and ExecuteCommand would not come back.
    host.Then([&](ui::HWND modal) {
      ui::CWnd* dialog = ui::CWnd::FromHandle(modal);
      dialog->GetWindowText(shown);
      dialog->SendMessage(ui::WM_COMMAND, ui::IDCANCEL);
    });
    EXPECT_TRUE(frame->ExecuteCommand(id));
    EXPECT_EQ(shown, caption) << id;
  }
}

TEST_F(MainFrameTest, StyleCommandStoresTheChosenStyle) {
  app->styleFiles = {"A_Style.xml", "B_Style.xml"};
  // The style commands count from 32820, so 32821 takes the second file. 32829 would be the tenth,
  // and with two files it leaves the name as it was.
  frame->ExecuteCommand(32821);
  EXPECT_EQ(app->styleName, "B_Style.xml");
  app->SaveSettings();
  auto stored = Setting("AppLookStyle");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->text, "B_Style.xml");
  frame->ExecuteCommand(32829);  // no tenth style: unchanged
  EXPECT_EQ(app->styleName, "B_Style.xml");
}

TEST_F(MainFrameTest, StyleMenuTakesTheFirstTenStylesAtTheTop) {
  ui::HMENU bar = ui::CreatePopupMenu();
  ui::HMENU file = ui::AppendPopup(bar, "Datei");
  ui::AppendPopup(file, "Zuletzt");  // the first menu is never used
  ui::HMENU view = ui::AppendPopup(bar, "Ansicht");
  ui::AppendMenu(view, ui::MF_STRING, 32777, "Arbeitsplatz");
  ui::HMENU extras = ui::AppendPopup(bar, "Extras");
  ui::AppendMenu(extras, ui::MF_STRING, 4137, "Standards");
  ui::HMENU look = ui::AppendPopup(extras, "Aussehen");
  ui::AppendMenu(look, ui::MF_STRING, 32830, "Farben");
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("Stil " + std::to_string(i));
  ASSERT_TRUE(CMainFrame::BuildStyleMenu(bar, names));
  // Of the twelve names ten are taken, and with the colour item that was there before this makes
  // eleven. The styles go in front, so that item moves to index 10.
  ASSERT_EQ(ui::GetMenuItemCount(look), 11);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(ui::GetMenuItemID(look, i), 32820u + static_cast<ui::UINT>(i));
    EXPECT_EQ(ui::GetMenuString(look, i), names[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(ui::GetMenuItemID(look, 10), 32830u);
  EXPECT_EQ(ui::GetMenuItemCount(ui::GetSubMenu(file, 0)), 0);
  ui::DestroyMenu(bar);
}

TEST_F(MainFrameTest, UserStandardsWriteTheBackupFolderBackWhateverTheResult) {
  os::RegCreateKey(os::HKEY_CURRENT_USER, SettingsKey());
  os::RegSetValue(os::HKEY_CURRENT_USER, SettingsKey(), "UserStandardBackupPath",
                  os::RegValue::Text("/alt/"));
  CUserStandardsRequest seen;
  // The dialog changes the folder and then answers Cancel. The new value must still reach the
  // settings, since the frame writes it back without looking at the result.
  frame->userStandardsDialog = [&](CUserStandardsRequest& r) {
    seen = r;
    r.backupFolder = "/neu/";
    return ui::IDCANCEL;
  };
  frame->ExecuteCommand(4137);
  EXPECT_EQ(seen.backupFolder, "/alt/");
  EXPECT_EQ(seen.programFolder, dir.File("Programs/"));
  EXPECT_EQ(seen.parent, frame.get());
  EXPECT_EQ(Setting("UserStandardBackupPath")->text, "/neu/");

  // The program's folder is taken from this path. Without a folder part the command stops before
  // the dialog, so a call of the hook is itself the failure.
  app->programFile = "Dirur";  // no folder: the command ends
  frame->userStandardsDialog = [&](CUserStandardsRequest&) -> int {
    ADD_FAILURE();
    return 0;
  };
  frame->ExecuteCommand(4137);
}

TEST_F(MainFrameTest, UserStandardsRevisionFileFallsBackToTheUserStandardsFolder) {
  gw::CDesktopState& desktop = gw::GetDesktopState();
  // The base folder belongs to the global desktop state, so it is remembered here and put back
  // after the last case.
  const std::string previous = desktop.userStandardsBase;
  desktop.userStandardsBase = dir.File("data/");
  const std::string support = dir.File("Support/revision.prdx");
  const std::string own = dir.File("data/User-Standards/revision.prdx");
  struct Case {
    bool inSupport, inUserStandards;
    std::string expected;
  } cases[] = {
      {true, true, support},
      {false, true, own},
      {false, false, support},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    std::filesystem::remove(support);
    std::filesystem::remove(own);
    if (c.inSupport) WriteText(support, "support");
    if (c.inUserStandards) WriteText(own, "own");
    std::string seen;
    frame->userStandardsDialog = [&](CUserStandardsRequest& r) {
      seen = r.revisionFile;
      return ui::IDCANCEL;
    };
    frame->ExecuteCommand(4137);
    EXPECT_EQ(seen, c.expected);
  }
  desktop.userStandardsBase = previous;
}

TEST_F(MainFrameTest, LibraryOperationsAnswerTheirEnableQueries) {
  CMarvekZYDoc document;
  EXPECT_FALSE(Update(32805).enabled);
  ASSERT_TRUE(document.OnNewDocument(""));  // a project is open
  EXPECT_TRUE(Update(32805).enabled);
  gw::CElement* a = Add(0, 1, 4);
  bool canDo = false;
  int runs = 0;
  // The operation comes with its own enable query. The flag it reads is captured by reference, so
  // the same registration answers first no and then yes.
  gw::SetLibraryOperation(gw::kCmdOpenElementOperation,
                          {[&](gw::CElement*) { ++runs; }, [&](gw::CElement*) { return canDo; }});
  gw::OpenElements() = {a};
  EXPECT_FALSE(Update(12134).enabled);
  Send(ui::WM_COMMAND, 12134);  // a command its update disables does not run
  EXPECT_EQ(runs, 0);
  canDo = true;
  EXPECT_TRUE(Update(12134).enabled);
  Send(ui::WM_COMMAND, 12134);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(Update(12223).enabled);
  // A running library task disables this command although the project and the open elements have
  // not changed.
  gw::SetLibraryTaskRunning(true);
  EXPECT_FALSE(Update(12223).enabled);
  EXPECT_FALSE(Update(30209).enabled);  // the project list shows
  Send(0x5A9);
  EXPECT_TRUE(Update(30209).enabled);
  EXPECT_FALSE(Update(30203).enabled);  // no selection
}

TEST_F(MainFrameTest, ClosingWindsDownUnlessTheViewOrTheDocumentRefuses) {
  std::vector<std::string> steps;
  bool accepts = false, preview = true, closes = false;
  GetShell().takeFormData = [&] { return accepts; };
  frame->closePrintPreview = [&] {
    steps.push_back("preview");
    // Answers true once and false from then on, like a preview that is open for the first close
    // only.
    return std::exchange(preview, false);
  };
  frame->cadShutdown = [&] { steps.push_back("cad"); };
  frame->workBench.showModuleOverview = [&] { steps.push_back("overview"); };
  frame->queryClose = [&] {
    steps.push_back("document:" + frame->TabWindow()->CurrentViewClass());
    return closes;
  };
  // The handle is kept aside because the last close destroys the window, and the check for that
  // must not go through the frame.
  const ui::HWND hwnd = frame->m_hWnd;
  Send(ui::WM_CLOSE);  // the preview closes instead
  Send(ui::WM_CLOSE);  // the view refuses its input
  EXPECT_EQ(steps, (std::vector<std::string>{"preview", "preview"}));
  accepts = true;
  Send(ui::WM_CLOSE);  // the document stays
  EXPECT_TRUE(ui::IsWindow(hwnd));
  EXPECT_EQ(gw::GuardDepth(), 0);
  closes = true;
  Send(ui::WM_CLOSE);
  EXPECT_FALSE(ui::IsWindow(hwnd));
  // The first two attempts end at the preview and at the refused input. The third goes through the
  // shutdown and is stopped by the document, and the fourth repeats the same steps and succeeds.
  // The document is asked when the empty view is already showing, so no view still holds project
  // data on screen.
  EXPECT_EQ(steps,
            (std::vector<std::string>{"preview", "preview", "preview", "cad", "overview", "document:CNoView",
                                      "preview", "cad", "overview", "document:CNoView"}));
}

// A close while a module calculates waits for the calculation's end; then the question comes.
TEST_F(MainFrameTest, AClosingWaitsForTheRunningCalculation) {
  int asked = 0;
  // Answers no after counting, so the frame survives the question and the test can read the count.
  frame->queryClose = [&] { return ++asked, false; };
  gw::BeginCalculation();
  Send(ui::WM_CLOSE);
  // The timer comes while the calculation still runs. The pump lets anything posted by it take
  // effect, so a count of 0 shows that no close was waiting in the queue either.
  Send(ui::WM_TIMER, CMainFrame::kCloseAfterCalculationTimer);
  ui::PumpMessages();
  EXPECT_EQ(asked, 0);
  gw::EndCalculation();
  Send(ui::WM_TIMER, CMainFrame::kCloseAfterCalculationTimer);
  ui::PumpMessages();
  EXPECT_EQ(asked, 1);
}

// Datei > Druckereinrichtung: the printer confirmed in the print dialog is the one the next print
// proposes; a cancelled choice keeps it.
TEST_F(MainFrameTest, ThePrinterChosenInThePrintSetupIsProposedByTheNextPrint) {
  ui::ScriptedHost host;
  // Installing the printing changes the global desktop shell, so a copy is taken beforehand and
  // put back at the end.
  const CDesktopShell shell = GetDesktopShell();
  InstallPrinting(*frame);
  EXPECT_TRUE(Update(kCmdPrintSetup).enabled);
  ui::PrintDialogAnswer chosen;
  chosen.ok = true;
  chosen.printer = "Buero";
  // The first set-up is confirmed with a printer and the second cancelled; for the print itself no
  // answer is left, which counts as cancelled and gives no device context. Requests 1 and 2 both
  // propose the chosen printer, so the cancelled set-up did not clear it.
  host.printAnswers = {chosen, ui::PrintDialogAnswer{}};
  Send(ui::WM_COMMAND, kCmdPrintSetup);
  Send(ui::WM_COMMAND, kCmdPrintSetup);
  EXPECT_EQ(GetDesktopShell().makePrinterDC(), nullptr);  // the print dialog cancelled
  ASSERT_EQ(host.printRequests.size(), 3u);
  EXPECT_EQ(host.printRequests[1].printer, "Buero");
  EXPECT_EQ(host.printRequests[2].printer, "Buero");
  GetDesktopShell() = shell;
  gw::GetPrintObject() = gw::CPrintObject{};
}

// A command disabled for want of what it needs says why in the status bar while its menu item is
// highlighted; the menu closed, the status bar is idle again.
TEST_F(MainFrameTest, ADisabledCommandsReasonIsItsStatusHint) {
  initLanguage(0, "de");
  gw::SetProductBrowserPath("/nonexistent/Produktbrowser");
  gw::SetBatchRunner({});
  const struct {
    UINT id;
    const char* reason;
  } cases[] = {{12209, "Der Produktbrowser ist nicht installiert."},
               {1433, "Es ist kein Modul zum Bearbeiten der Heizflächen geladen."}};
  ui::HMENU menu = ui::CreatePopupMenu();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const CFrameCmdUI state = Update(c.id);
    EXPECT_FALSE(state.enabled);
    EXPECT_EQ(state.reason, c.reason);
    Send(ui::WM_MENUSELECT, ui::MAKEWPARAM(static_cast<int>(c.id), 0), reinterpret_cast<ui::LPARAM>(menu));
    EXPECT_EQ(frame->StatusBar()->GetPaneText(0), c.reason);
  }
  // Windows reports a closed menu with flags of 0xFFFF and no menu handle; the status bar then
  // goes back to its idle text.
  Send(ui::WM_MENUSELECT, ui::MAKEWPARAM(0xFFFF, 0xFFFF), 0);
  EXPECT_EQ(frame->StatusBar()->GetPaneText(0), "Bereit");
  // With a runner in place the first obstacle is gone, and the rule names the next one: nothing is
  // selected in the project tree.
  gw::SetBatchRunner([](const std::vector<gw::CElement*>&, const std::string&) {});
  EXPECT_EQ(Update(1433).reason, "Wählen Sie zuerst ein Element im Projektbaum.");
  gw::SetBatchRunner({});
  ui::DestroyMenu(menu);
}

// A print preview lies below the caption and the menu and above the status bar.
TEST_F(MainFrameTest, APrintPreviewLeavesTheCaptionTheMenuAndTheStatusBarFree) {
  // The bars give screen coordinates and the preview area is in the frame's client coordinates, so
  // the rectangles are converted before they are compared.
  auto inFrame = [&](ui::CWnd* bar) {
    RECT r{};
    bar->GetWindowRect(&r);
    frame->ScreenToClient(&r);
    return r;
  };
  const RECT area = frame->PreviewArea();
  EXPECT_EQ(area.top, inFrame(frame->MenuBar()).bottom);
  EXPECT_GE(area.top, inFrame(frame->CaptionBar()).bottom);
  EXPECT_EQ(area.bottom, inFrame(frame->StatusBar()).top);
  RECT client{};
  frame->GetClientRect(&client);
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.right, client.right);
}

TEST_F(MainFrameTest, DroppedFilesOpenOneByOne) {
  std::vector<std::string> opened;
  frame->openFile = [&](const std::string& file) {
    opened.push_back(file);
    return true;
  };
  ui::CDropFiles drop;
  drop.files = {"/p/a.pro", "/p/b.pro"};
  Send(ui::WM_DROPFILES, reinterpret_cast<ui::WPARAM>(&drop));
  EXPECT_EQ(opened, drop.files);
  // The drop has to be marked as finished after its files are opened, since the receiver of the
  // message is the one that releases it.
  EXPECT_TRUE(drop.finished);
}

TEST_F(MainFrameTest, ActivationIsRecordedAndToldToTheCadLink) {
  int told = 0;
  frame->cadDesktopActive = [&] { ++told; };
  Send(ui::WM_ACTIVATEAPP, 1);
  EXPECT_TRUE(CMainFrame::s_appActive);
  Send(ui::WM_ACTIVATEAPP, 0);
  EXPECT_FALSE(CMainFrame::s_appActive);
  // Both changes are recorded in the static flag, but the CAD link hears only of the activation,
  // hence one call for two messages.
  EXPECT_EQ(told, 1);
}

TEST_F(MainFrameTest, UndoAndTogglesFollowTheirStates) {
  EXPECT_FALSE(Update(57643).enabled);
  int undone = 0;
  gw::RecordUndoStep([&] { ++undone; }, {});
  EXPECT_TRUE(Update(57643).enabled);
  // The step is still recorded, yet the command is disabled: the availability flag overrides the
  // list of steps, and setting it again makes the same step usable.
  gw::SetUndoAvailable(false);
  EXPECT_FALSE(Update(57643).enabled);
  gw::SetUndoAvailable(true);
  frame->ExecuteCommand(57643);
  EXPECT_EQ(undone, 1);
  EXPECT_TRUE(Update(57644).enabled);

  EXPECT_EQ(Update(12216).check, 0);
  frame->ExecuteCommand(12216);
  EXPECT_EQ(Update(12216).check, 1);
  EXPECT_FALSE(gw::GetProjectState().viewDetailInLibrary);  // the library gets the inverse

  app->beepAtError = 1;
  frame->ExecuteCommand(4117);
  EXPECT_EQ(app->beepAtError, 0);
  EXPECT_EQ(Update(4117).check, 0);
}

TEST_F(MainFrameTest, ModuleButtonsSelectTheirModule) {
  std::vector<ui::UINT> chosen;
  frame->workBench.selectModule = [&](ui::UINT id) { chosen.push_back(id); };
  frame->ExecuteCommand(901);
  frame->ExecuteCommand(930);
  EXPECT_EQ(chosen, (std::vector<ui::UINT>{901, 930}));
}

TEST_F(MainFrameTest, TheCaptionBarFollowsTitleActivationAndSize) {
  gw::CCaptionBar* caption = frame->CaptionBar();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetDlgCtrlID(), 128);
  EXPECT_EQ(caption->Title(), "Dirur");
  frame->SetWindowText("Projekt.pro - Dirur");
  EXPECT_EQ(caption->Title(), "Projekt.pro - Dirur");
  Send(ui::WM_ACTIVATE, 0);
  EXPECT_FALSE(caption->IsActive());
  Send(ui::WM_ACTIVATE, 1);
  EXPECT_TRUE(caption->IsActive());
  // In WM_SIZE the first parameter 2 means maximised and 0 restored; the caption bar takes its
  // state from there and not from the size, which is the same in both messages.
  Send(ui::WM_SIZE, 2, ui::MAKELONG(800, 600));
  EXPECT_TRUE(caption->IsMaximised());
  Send(ui::WM_SIZE, 0, ui::MAKELONG(800, 600));
  EXPECT_FALSE(caption->IsMaximised());
  EXPECT_EQ(frame->BackgroundHeight(), gw::CCaptionBar::kHeight + 20 + gw::CToolBarWnd::kHeight + 24);
}

// A change of the system's settings gives the caption bar the system's caption height and a bold
// -16 caption font; the bars below move up and the band is drawn again for the client width.
TEST_F(MainFrameTest, ASettingChangeGivesTheCaptionBarTheSystemCaption) {
  // The manager draws the band, so it has to exist before the size message for the band to have a
  // size of 300.
  gw::CVisualManager::GetInstance();
  gw::CCaptionBar* caption = frame->CaptionBar();
  Send(ui::WM_SIZE, 0, ui::MAKELONG(300, 200));
  ASSERT_EQ(frame->BackgroundSize().cx, 300);
  ASSERT_EQ(caption->CaptionFont(), nullptr);
  const int before = frame->BackgroundHeight();
  Send(ui::WM_SETTINGCHANGE);
  const int system = ui::GetSystemMetrics(ui::SM_CYCAPTION);
  // If the system's height were the same as the bar's own, the comparisons below would hold
  // without any change having taken place.
  ASSERT_NE(system, gw::CCaptionBar::kHeight);
  EXPECT_EQ(caption->Height(), system);
  RECT bar, menu, client;
  caption->GetWindowRect(&bar);
  ui::GetWindowRect(frame->MenuBar()->m_hWnd, menu);
  ui::GetClientRect(frame->m_hWnd, client);
  EXPECT_EQ(bar.bottom - bar.top, system);
  EXPECT_EQ(menu.top, bar.bottom);
  ASSERT_NE(caption->CaptionFont(), nullptr);
  gfx::LOGFONT font, standard;
  caption->CaptionFont()->GetLogFont(&font);
  ui::GetObject(ui::GetStockFont(gfx::DEFAULT_GUI_FONT), standard);
  EXPECT_EQ(font.lfHeight, -16);
  EXPECT_EQ(font.lfWeight, 700);
  EXPECT_EQ(font.lfFaceName, standard.lfFaceName);
  // The band's height changes by exactly the difference of the two caption heights; the menu, the
  // tool bar and the margin keep their share.
  EXPECT_EQ(frame->BackgroundSize(), (SIZE{client.right, before - gw::CCaptionBar::kHeight + system}));
}

TEST_F(MainFrameTest, BarsCarryTheirContextHelpIds) {
  EXPECT_EQ(frame->CaptionBar()->GetWindowContextHelpId(), 0x800000u);
  EXPECT_EQ(ui::GetWindowContextHelpId(frame->MenuBar()->m_hWnd), 0xE8060000u);
  EXPECT_EQ(frame->ToolBar()->GetWindowContextHelpId(), 0xE8000000u);
  EXPECT_EQ(frame->TabWindow()->GetWindowContextHelpId(), 0xE9000000u);
}

TEST_F(MainFrameTest, ColourPropertiesGoWhenTheLibraryDoesNotOfferThem) {
  EXPECT_FALSE(Update(32830).removed);
  gw::GetProjectState().offersColorProperties = false;
  EXPECT_TRUE(Update(32830).removed);
}

// A shown element comes forward in its tree, selected there: the library's selection moves to it.
TEST_F(MainFrameTest, RoomsAndLevelsAreShownOrMade) {
  EditStructure();
  std::vector<int> shown;
  // The program's own handler is kept in the lambda and still called, because it is what moves the
  // selection in the tree. Recording alone would leave the level selected and the checks on the
  // selected element would fail.
  gw::GetViewRequests().showInTree = [&, program = gw::GetViewRequests().showInTree](gw::CElement* e) {
    shown.push_back(e->id);
    program(e);
  };
  Add(0, 1, 2);
  gw::CElement* level = Add(1, 2, 3);
  Select(level);
  EXPECT_TRUE(Update(12102).enabled);
  EXPECT_FALSE(Update(12101).enabled);
  frame->ExecuteCommand(12102);  // no room yet: one is made
  ASSERT_EQ(level->children.size(), 1u);
  gw::CElement* room = level->children[0].get();
  EXPECT_EQ(room->kind, 4);
  EXPECT_EQ(gw::GetElementFlags(room), gw::kElementNew);
  EXPECT_EQ(gw::GetSelectedElement(), room);
  // Making the room has moved the selection to it, so the level is selected again before the
  // command runs a second time and finds the room already there.
  Select(level);
  frame->ExecuteCommand(12102);  // now it is shown
  EXPECT_EQ(level->children.size(), 1u);
  EXPECT_EQ(shown, (std::vector<int>{room->id, room->id}));
  EXPECT_EQ(gw::GetSelectedElement(), room);

  Select(level);
  // With the second structure on, the two commands change places for a selected level: the one for
  // rooms is disabled and 12101 is enabled, which shows the level itself.
  gw::GetProjectState().secondStructure = 1;
  EXPECT_FALSE(Update(12102).enabled);
  EXPECT_TRUE(Update(12101).enabled);
  frame->ExecuteCommand(12101);
  EXPECT_EQ(shown.back(), level->id);
}

TEST_F(MainFrameTest, TheSecondLevelIsSwitchedOnTheRoomsBelowLevelsOfBuildings) {
  EditStructure();
  // Room 3 hangs below a level of a building and gets the flags; room 5 has the same kind of
  // parent, but that level hangs directly under the root, so it stays untouched.
  Add(0, 1, 2), Add(1, 2, 3), Add(2, 3, 4);
  Add(0, 4, 3), Add(4, 5, 4);  // a level outside a building
  frame->ExecuteCommand(12106);
  EXPECT_EQ(gw::GetProjectState().secondStructure, 1);
  EXPECT_EQ(Update(12106).check, 1);
  EXPECT_NE(gw::GetElementFlags(gw::FindProjectElement(3)), 0u);
  EXPECT_EQ(gw::GetElementFlags(gw::FindProjectElement(5)), 0u);
  frame->ExecuteCommand(12106);
  EXPECT_EQ(gw::GetProjectState().secondStructure, 0);
  EXPECT_EQ(gw::GetElementFlags(gw::FindProjectElement(3)), 0u);
  gw::GetProjectState().secondStructure = 2;  // fixed by the project
  EXPECT_FALSE(Update(12106).enabled);
  // Executing directly does not ask the enable rule first, so the command itself also has to leave
  // the fixed value 2 alone.
  frame->ExecuteCommand(12106);
  EXPECT_EQ(gw::GetProjectState().secondStructure, 2);
}

TEST_F(MainFrameTest, ANewProjectNeedsTheEmptyViewFirst) {
  std::vector<int> tabs;
  frame->workBench.activateTab = [&](int tab) { tabs.push_back(tab); };
  // A view that will not give way ends the command before the work bench is touched. Once it does,
  // the tabs are activated as -1 and then 0.
  frame->viewArea.showNoView = [](gw::CElement*) { return false; };
  frame->ExecuteCommand(57600);
  EXPECT_TRUE(tabs.empty());
  frame->viewArea.showNoView = [](gw::CElement*) { return true; };
  frame->ExecuteCommand(57600);
  EXPECT_EQ(tabs, (std::vector<int>{-1, 0}));
}

TEST(MainFrameHooks, TheWorkBenchSetupRunsInCreationAndExtensionsAddCommands) {
  GetShell() = CShell{};
  RegisterMainViewClass();
  int runs = 0;
  bool benchWorks = false;
  // The set-up is a static hook and applies to any frame created after it. It runs when the tab
  // window already exists, and its answer decides whether the creation succeeds.
  CMainFrame::SetWorkBenchSetup([&](CMainFrame& f) {
    ++runs;
    EXPECT_NE(f.TabWindow(), nullptr);
    return benchWorks;
  });
  CMainFrame::AddFrameExtension([&](CMainFrame& f) { f.RegisterCommand(12140, {[&] { ++runs; }, {}}); });
  {
    CMainFrame failing;
    EXPECT_FALSE(failing.CreateFrame("Dirur", nullptr));
  }
  benchWorks = true;
  {
    CMainFrame frame;
    ASSERT_TRUE(frame.CreateFrame("Dirur", nullptr));
    EXPECT_TRUE(frame.HasCommand(12140));
    EXPECT_TRUE(frame.ExecuteCommand(12140));
  }
  // One run from the set-up of the failed frame, one from that of the second frame, and one from
  // the command the extension added.
  EXPECT_EQ(runs, 3);
  // The hooks capture locals of this test, so they must be removed before it ends; a later frame
  // would otherwise call into variables that are gone.
  CMainFrame::ResetFrameHooks();
  GetShell() = CShell{};
}

TEST_F(MainFrameTest, GoingBackRestoresTheGridCellOrTheFocus) {
  Add(0, 1, 2), Add(0, 2, 2);
  frame->TabWindow()->ShowViewClass("CPlaceView", nullptr);
  ui::CWnd* view = frame->TabWindow()->GetActiveView();
  CMvkGridCtrl grid;
  ASSERT_TRUE(grid.Create(ui::WS_CHILD | ui::WS_VISIBLE, RECT{0, 30, 300, 160}, view, 502));
  grid.AddColumn(GK_INT, "A", nullptr, 5, 0, 0);
  grid.AddColumn(GK_INT, "B", nullptr, 5, 0, 0);
  grid.SetRowCount(6);
  gw::CAusgabePageHelper place;
  place.kind = -1;
  place.elementId = 1;
  place.controlId = 502;
  place.gridColumn = 1;
  place.gridRow = 4;
  frame->AddHistory(place);
  // The same place is changed and added a second time, so the grid column and row are still set;
  // with the edit field as its control, the second entry only gives the focus back.
  place.elementId = 2;
  place.controlId = 501;
  frame->AddHistory(place);
  frame->GoBack();
  // The grid cell is checked after the posted messages have run; the focus in the step forward is
  // already right without pumping.
  ui::PumpMessages();
  EXPECT_EQ(grid.GetCurCol(), 1);
  EXPECT_EQ(grid.GetCurRow(), 4);
  frame->GoForward();
  EXPECT_EQ(ui::GetFocus(), ui::GetDlgItem(view->m_hWnd, 501));
  grid.DestroyWindow();
}

// "Materialliste exportieren...": without a project or a module with material it says so and asks
// for no file; otherwise the modules' export positions become the ASD file, the count is told, a
// module that refuses leaves no file, and the material list is empty afterwards.
TEST_F(MainFrameTest, MaterialExportWritesTheModulesPositionsAsAsd) {
  int dialogs = 0;
  std::string chosen;
  // Takes the place of the file dialog, counts the calls and answers with the path of the moment.
  // The count is what shows whether the export got as far as asking for a file.
  ui::SetFileDialogAnswerer([&](ui::CFileDialog& dialog, std::string& path) {
    ++dialogs;
    EXPECT_EQ(dialog.m_filter, "ASD-Dateien (*.asd)|*.asd|");
    path = chosen;
    return ui::IDOK;
  });
  bool refuse = false;
  // The module is first queried whether it has something to give and later called to fill the
  // list, with the export flag set. The refusal answers the query with yes and fails only at the
  // second call.
  const auto output = [&](bool query, bool exportFlag) {
    if (query) return true;
    if (refuse || !exportFlag) return false;
    gw::CMaterialList& list = gw::GetMaterialList();
    list.StartGroup("Demo", "Quillon Strovan", "IW01");
    list.AddText(2, "Stck", " ", "Wand\r\nbestehend aus je:", 0x1000000);
    gw::CMaterialPosition pipe;
    pipe.quantity = 1.5f;
    pipe.unit = "m";
    pipe.articleNumber = "R1";
    pipe.text = "Rohr";
    list.AddArticleSet({pipe}, 2);
    return true;
  };
  // Three ways to have nothing to export: no open project, no registered module, and a module that
  // answers the query with no. In each one box tells the reason and the dialog count stays 0.
  const struct {
    const char* name;
    bool open;
    std::vector<gw::CMaterialOutput> outputs;
    const char* box;
  } refused[] = {
      {"no project", false, {{77, "Liste", output}}, "Es ist kein Projekt geöffnet."},
      {"no module", true, {}, "Kein Modul hat Material für den Export."},
      {"nothing to export",
       true,
       {{77, "Liste", [](bool, bool) { return false; }}},
       "Kein Modul hat Material für den Export."},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    gw::SetProjectOpen(c.open, c.open);
    for (const gw::CMaterialOutput& o : c.outputs) gw::RegisterMaterialOutput(o);
    boxes.boxes.clear();
    frame->ExecuteCommand(CMainFrame::kCmdExportMaterial);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, c.box);
    EXPECT_EQ(dialogs, 0);
    gw::UnregisterMaterialOutput(77);
  }
  gw::SetProjectOpen(true, true);
  gw::RegisterMaterialOutput({77, "Liste", output});
  chosen = dir.File("liste.asd");
  boxes.boxes.clear();
  frame->ExecuteCommand(CMainFrame::kCmdExportMaterial);
  std::string written;
  ASSERT_TRUE(os::ReadFile(chosen, written));
  // The set holds 1.5 m of pipe and is added twice, so the file says 3.00. In the text the line
  // break becomes a bar and the colon another character, because a colon separates the fields of a
  // position.
  EXPECT_NE(written.find("[LOS]\r\nName:Demo\r\n[GEWERK]\r\nName:Quillon Strovan\r\n[TITEL]\r\nName:IW01\r\n"
                         "[POSITIONEN]\r\n:2.00::::Wand |bestehend aus je\xAE:Stck\r\n:3.00::R1::Rohr:m\r\n"
                         "[ENDE_POSITIONEN]\r\n"),
            std::string::npos)
      << written;
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "2 Positionen wurden exportiert !");
  EXPECT_TRUE(gw::GetMaterialList().Positions().empty());
  // A module that refuses the export (it says why itself): no file, no count.
  refuse = true;
  chosen = dir.File("abgelehnt.asd");
  boxes.boxes.clear();
  frame->ExecuteCommand(CMainFrame::kCmdExportMaterial);
  EXPECT_FALSE(os::FileExists(chosen));
  EXPECT_TRUE(boxes.boxes.empty());
  // The file dialog did come up for the refused export, since the module's query still said yes;
  // only the filling failed, so nothing was written to the chosen path.
  EXPECT_EQ(dialogs, 2);
  gw::UnregisterMaterialOutput(77);
  gw::SetProjectOpen(false, false);
  ui::SetFileDialogAnswerer(nullptr);
}

}  // namespace
}  // namespace dirur::test
