/*
 * Checks the symbol tool-bar dialog and its drag buttons against a recording owner window: paging,
 * grid layout, button faces, painting, and drag and drop. The tool-bar tests write small trees
 * into the module's folders, open the dialog through OpenToolbar and compare its state with the
 * messages the owner received. SymbolDrag reuses the fixture but puts four separate buttons on the
 * owner instead of a tool-bar. Messages may still be queued after an action, so the queue is
 * pumped before results are compared. Cursor, key state and drag mode outlive a single test and
 * are put back in TearDown.
 */
#include "../../toolshelf/tests/PictureFixtures.h"
#include "DataTree.h"
#include "DlgSchemaSymbols.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "RadiatorRecord.h"
#include "SchemeFixture.h"
#include "SchemeNodes.h"
#include "SchemeSlide.h"
#include "SymbolFiles.h"
#include "SymbolToolbarFixture.h"
#include "VxUiInterface.h"
#include "gfx/Image.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Cursor.h"
#include "ui/Host.h"
#include "ui/Paint.h"
#include "ui/ResourcePictures.h"
#include "ui/ScriptPlayer.h"
#include "ui/WindowQuery.h"

#include <map>

using namespace schemetest;

namespace {

using ToolbarLeaves = std::vector<std::pair<std::string, std::string>>;
using ToolbarPage = std::vector<ToolbarLeaves>;

// The assistant's place: it takes drops of kind 0, records what the tool-bar and its buttons send.
class ToolbarOwner : public ui::CWnd {
 public:
  // The defaulted comparison lets whole message lists be checked with one EXPECT_EQ, including
  // their order.
  struct Received {
    ui::UINT message;
    ui::WPARAM wParam;
    ui::LPARAM lParam;
    bool operator==(const Received&) const = default;
  };
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // wParam carries the kind of the dragged button. Kind 0 is answered with 1 and any other kind
    // with 0, so the owner's free area refuses riser buttons.
    if (message == kMsgSymbolCanDrop) return wParam == 0 ? 1 : 0;
    if (message == kMsgSymbolDrop || message == kMsgSymbolDropColumn || message == kMsgDesktopDrop ||
        message == kMsgDesktopDragOver) {
      received.push_back({message, wParam, lParam});
      // The value itself is arbitrary: a button that passes a desktop message on has to hand back
      // this 7, which shows that the reply came from the owner.
      return 7;
    }
    // Page reports and clicks are noted in passing and still reach the base class, unlike the
    // drops above.
    if (message == kMsgToolbarPageShown) pagesShown.push_back(static_cast<int>(wParam));
    if (message == ui::WM_COMMAND && ui::HIWORD(wParam) == ui::BN_CLICKED)
      clicks.push_back(ui::LOWORD(wParam));
    return ui::CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<Received> received;
  std::vector<int> pagesShown;
  std::vector<int> clicks;
};

// The module installed in the test's folder, its tool-bar files read by the module's registry (in
// master mode, which reads them again at every reload).
class SymbolToolbar : public schemetest::SymbolToolbarModuleTest {
 protected:
  void SetUp() override {
    SymbolToolbarModuleTest::SetUp();
    // The base SetUp has to run first because the module's paths are read here. Both folders keep
    // a trailing slash, so file names are appended directly.
    program_ = getModulePaths().supportFolder + "Symbol Toolbars/Sanitaer/";
    user_ = getModulePaths().userStandardsFolder + "Symbol Toolbars/Sanitaer/";
    // Drags change the cursor for the whole process, so the one found here is restored in
    // TearDown.
    savedCursor_ = ui::GetCursor();
    ASSERT_TRUE(owner_.CreateEx(0, "Frame", "Assistent", ui::WS_POPUP | ui::WS_VISIBLE,
                                ui::RECT{100, 100, 500, 400}, nullptr, 0));
  }
  void TearDown() override {
    // The tool-bar goes before the owner it is a child of. The pump then clears what is still
    // queued while the fixture exists.
    toolbar_.reset();
    owner_.DestroyWindow();
    ui::PumpMessages();
    // The drag mode is static in the button class and the Ctrl state is global; left set, either
    // would carry over into the next test.
    CStrangSymbolButton::SetDragMode(0, 0);
    ui::SetKeyState(static_cast<int>(ui::VK_CONTROL), false);
    ui::SetCursor(savedCursor_);
    SymbolToolbarModuleTest::TearDown();
  }

  // A tool-bar file of pages of symbols ("Seite <n>" each); more may go into the tree before it is written.
  static std::unique_ptr<CNode> ToolbarTree(const std::vector<ToolbarPage>& pages) {
    // Vector order becomes node order, and with it the order of pages and buttons. The counter is
    // raised before use, so two pages are named "Seite 1:x" and "Seite 2:x".
    auto root = std::make_unique<CNode>("Root");
    CNode* list = root->AddChild("Pages");
    int n = 0;
    for (const auto& symbols : pages) {
      CNode* page = list->AddChild("Page");
      page->AddLeaf("DisplayName", ("Seite " + std::to_string(++n) + ":x").c_str(), true);
      for (const ToolbarLeaves& leaves : symbols) {
        CNode* symbol = page->AddChild("Symbol");
        for (const auto& [name, value] : leaves) symbol->AddLeaf(name.c_str(), value.c_str(), true);
      }
    }
    return root;
  }
  static void WriteToolbar(const std::string& path, const CNode& root) {
    // The path is first created as an empty file, then the tree is written to it. A failing ASSERT
    // leaves just this helper; the calling test goes on.
    ostest::Touch(path, "");
    ASSERT_TRUE(root.WriteToFile(path.c_str(), false, true, false, 0, ':'));
  }

  CDlgSchemaSymbols& OpenToolbar(const std::string& subfolder = "Generator_S", int width = 160,
                                 int height = 240) {
    // Replaces the tool-bar of an earlier call, so a reference returned before must not be used
    // afterwards. The size is set before SetGroup, because the layout of the buttons depends on
    // the client width.
    toolbar_ = std::make_unique<CDlgSchemaSymbols>(&owner_);
    // EXPECT rather than ASSERT, since ASSERT needs a function that returns void.
    EXPECT_TRUE(toolbar_->Create(&owner_));
    toolbar_->MoveWindow(0, 0, width, height);
    toolbar_->ShowWindow(ui::SW_SHOW);
    toolbar_->SetGroup("S", subfolder, 0);
    return *toolbar_;
  }

  ui::HWND Item(int id) const { return ui::GetDlgItem(toolbar_->m_hWnd, id); }
  ui::RECT ItemRect(int id) const { return toolbar_->GetItemRect(id); }

  std::string program_, user_;
  // Declared before toolbar_, so that even without TearDown the tool-bar would be destroyed before
  // its owner.
  ToolbarOwner owner_;
  std::unique_ptr<CDlgSchemaSymbols> toolbar_;
  ui::HCURSOR savedCursor_ = nullptr;
};

// The cases have 3, 2 and 1 pages in total. Three pages give arrows and list, two give the list
// alone, and a single page gives neither, which moves the grid up to the corner.
TEST_F(SymbolToolbar, PagesShowArrowsAndListByTheirNumberAndOnlyTheListReportsThePage) {
  const struct {
    std::vector<int> pagesPerFile;
    bool arrows, list;
  } cases[] = {{{2, 1}, true, true}, {{1, 1}, false, true}, {{1}, false, false}};
  int n = 0;
  for (const auto& c : cases) {
    // The owner outlives the tool-bars of the cases, so its list has to start empty for each of
    // them.
    owner_.pagesShown.clear();
    // Each case in a subfolder of its own.
    const std::string subfolder = "Fall" + std::to_string(++n);
    // The letter makes the names differ within a case: the first one writes Fall1a.inf with two
    // pages and Fall1b.inf with one. Both count as files of "Fall1", which gives the three pages
    // expected below.
    char name = 'a';
    for (int pages : c.pagesPerFile)
      WriteToolbar(program_ + subfolder + (name++) + ".inf",
                   *ToolbarTree(std::vector<ToolbarPage>(
                       static_cast<size_t>(pages), ToolbarPage{ToolbarLeaves{{"BlockName", "Ventil"}}})));
    CDlgSchemaSymbols& toolbar = OpenToolbar(subfolder);
    ui::PumpMessages();
    const int pages = toolbar.GetPageList().GetCount();
    EXPECT_EQ(ui::IsWindowVisible(Item(CDlgSymbolToolbarBase::kBackId)), c.arrows) << pages;
    EXPECT_EQ(ui::IsWindowVisible(Item(CDlgSymbolToolbarBase::kForwardId)), c.arrows) << pages;
    EXPECT_EQ(ui::IsWindowVisible(Item(CDlgSymbolToolbarBase::kPageListId)), c.list) << pages;
    const ui::RECT back = ItemRect(CDlgSymbolToolbarBase::kBackId);
    const ui::POINT origin = toolbar.GetGridOrigin();
    if (c.list) {
      EXPECT_EQ(origin.x, back.left);
      EXPECT_EQ(origin.y, back.bottom + 5);
      // Without the arrows the list starts at the back button; it reaches to the right edge less the gap.
      EXPECT_EQ(ItemRect(CDlgSymbolToolbarBase::kPageListId).left == back.left, !c.arrows) << pages;
      // 160 is the default width of OpenToolbar, so the list ends at 157.
      EXPECT_EQ(ItemRect(CDlgSymbolToolbarBase::kPageListId).right, 160 - 3) << pages;
    } else {
      EXPECT_EQ(origin.x, 2);
      EXPECT_EQ(origin.y, 2);
    }
    // Opening reports page 0 exactly once, also in the case where there is no list to choose from.
    EXPECT_EQ(owner_.pagesShown, std::vector<int>{0});
    EXPECT_EQ(toolbar.GetButtons().size(), 1u);
    if (c.arrows) {
      // "zurück" on the first page wraps to the last, the third, which the second file holds.
      ui::Click(Item(CDlgSymbolToolbarBase::kBackId));
      ui::PumpMessages();
      EXPECT_EQ(toolbar.GetPageList().GetCurSel(), 2);
      EXPECT_EQ(toolbar.GetCurrentFileIndex(), 1);
      ui::Click(Item(CDlgSymbolToolbarBase::kForwardId));
      ui::PumpMessages();
      // Forward on the last page wraps as well, from 2 to 0, and the current file changes back
      // with it.
      EXPECT_EQ(toolbar.GetPageList().GetCurSel(), 0);
      EXPECT_EQ(toolbar.GetCurrentFileIndex(), 0);
      // The user choosing in the list: the page is posted to the owner.
      toolbar.GetPageList().SetCurSel(1);
      // Setting the selection in code sends no notification, so the test sends the CBN_SELCHANGE
      // that a user's choice would cause.
      toolbar.SendMessage(ui::WM_COMMAND,
                          ui::MAKEWPARAM(CDlgSymbolToolbarBase::kPageListId, ui::CBN_SELCHANGE),
                          reinterpret_cast<ui::LPARAM>(Item(CDlgSymbolToolbarBase::kPageListId)));
      toolbar.SelectPage(2);
      toolbar.SelectPage(2);  // the page shown already: nothing
      ui::PumpMessages();
      // Traced: 0 comes from opening, the two arrow clicks add nothing, 1 comes from the list and
      // 2 from the first SelectPage.
      EXPECT_EQ(owner_.pagesShown, (std::vector<int>{0, 1, 2}));
    }
  }
  // The same group again does not reload, even with another subfolder.
  toolbar_->SetGroup("S", "Fall1", 0);
  // Still the one page of Fall3; a reload with "Fall1" would have given three.
  EXPECT_EQ(toolbar_->GetPageList().GetCount(), 1);
}

// Cells of a placed button: row, column, width and height in cells; an empty rectangle as row -1.
struct ToolbarCell {
  // The defaults let an ordinary button be written as {row, column}. A button without a place is
  // {-1, 0} with the same 1 by 1 size, so it compares equal too.
  int row, column, wide = 1, high = 1;
  bool operator==(const ToolbarCell&) const = default;
};

// Drives BeginLayout and PlaceButton directly, without tool-bar files. The buttons stand 3 pixels
// apart from (2, 2) on: with size 36 two columns end at 2 + 2 * 39 - 3 = 77 and fit a width of 80,
// and five end at 194 and fit 200.
TEST_F(SymbolToolbar, ButtonsTakeTheFirstFreeCellsOfTheGridInOrder) {
  const ToolbarLeaves plain;
  // Builds long expectations from a formula. The cell functions are passed as plain function
  // pointers, so those lambdas must not capture anything.
  const auto many = [](int n, ToolbarCell (*cell)(int)) {
    std::vector<ToolbarCell> cells;
    for (int i = 0; i < n; ++i) cells.push_back(cell(i));
    return cells;
  };
  const struct {
    const char* name;
    int width, height, button;  // client size, button size
    std::vector<ToolbarLeaves> symbols;
    // Too wide a button is cut to the column count, so factor 3 becomes 2. A button that does not
    // fit the rest of its row moves to the next one, and the cell it skipped stays empty: after
    // the two-wide button at {1, 0} the plain one follows at {1, 2}, not at {0, 4}. For NewRow the
    // leaf's presence is enough, its value being empty.
    std::vector<ToolbarCell> cells;
  } cases[] = {
      {"width factor 3 in 2 columns", 80, 120, 36, {{{"ButtonSizeWidthFactor", "3"}}}, {{0, 0, 2, 1}}},
      {"factors below 1 count as 1",
       80,
       120,
       36,
       {{{"ButtonSizeWidthFactor", "0"}, {"ButtonSizeHeightFactor", "-2"}},
        {{"ButtonSizeHeightFactor", "2"}}},
       {{0, 0}, {0, 1, 1, 2}}},
      {"new row with room left", 200, 120, 36, {plain, {{"NewRow", ""}}}, {{0, 0}, {1, 0}}},
      {"two wide at column 4 of 5",
       200,
       120,
       36,
       {plain, plain, plain, plain, {{"ButtonSizeWidthFactor", "2"}}, plain},
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0, 2, 1}, {1, 2}}},
      {"40 symbols in 3 rows of 2", 80, 120, 36, std::vector<ToolbarLeaves>(40),
       many(40,
            [](int i) {
              // 26 buttons are placed, 13 rows of 2, although a height of 120 shows just 3 rows (2
              // + 3 * 39 - 3 = 116). The other 14 get an empty rectangle.
              return i < 26 ? ToolbarCell{i / 2, i % 2} : ToolbarCell{-1, 0};
            })},
      {"40 columns end at cell 1024", 160, 66, 1, std::vector<ToolbarLeaves>(1030),
       many(1030,
            [](int i) {
              // Here the total number of cells is the limit. The last button placed, i = 1023,
              // stands in row 25, column 23; the remaining six get no place.
              return i < 1024 ? ToolbarCell{i / 40, i % 40} : ToolbarCell{-1, 0};
            })},
  };
  for (const auto& c : cases) {
    CDlgSchemaSymbols& toolbar =
        OpenToolbar("Leer", c.width, c.height);  // no pages: the grid starts at (2, 2)
    // Starts an empty grid. It has to come before the first PlaceButton, as each placed button
    // takes cells and thereby decides where the next one goes.
    toolbar.BeginLayout(c.button, c.button);
    std::vector<ToolbarCell> placed;
    for (const ToolbarLeaves& leaves : c.symbols) {
      CNode symbol("Symbol");
      for (const auto& [name, value] : leaves) symbol.AddLeaf(name.c_str(), value.c_str());
      const ui::RECT r = toolbar.PlaceButton(symbol);
      if (r.IsEmpty()) {
        placed.push_back({-1, 0});
        continue;
      }
      // Turns pixels back into cells. With size 36 the step is 39, so left = 41 is column (41 - 2)
      // / 39 = 1. A two-wide button measures 2 * 36 + 3 = 75 pixels, and (75 + 3) / 39 = 2.
      const int step = c.button + 3;
      placed.push_back(
          {(r.top - 2) / step, (r.left - 2) / step, (r.Width() + 3) / step, (r.Height() + 3) / step});
    }
    EXPECT_EQ(placed, c.cells) << c.name;
  }
}

// A radiator symbol of the user's page, as the assistant stores it there.
std::unique_ptr<CNode> ToolbarRadiatorSymbol() {
  SchemaData::tSymbol radiator;
  radiator.Slot = 0;
  radiator.SetBlockName("Radiator_Kompakt");
  // The record travels as bytes in Extra. Its three texts and three measures come back on the
  // button as "Mx My Mz" and "600/1000/100".
  RadiatorRecord record;
  schemerecord::setText(record.manufacturer, "Mx");
  schemerecord::setText(record.model, "My");
  schemerecord::setText(record.type, "Mz");
  record.height = 600;
  record.length = 1000;
  record.depth = 100;
  radiator.Extra = record.ToBytes();
  CNode holder;
  SchemeNodes::WriteSymbol(holder, radiator, SchemeNodes::Form::kFile);
  // WriteSymbol adds its node to a parent, so a temporary holder serves as one. Detaching hands
  // the node's ownership to the caller before the holder is destroyed.
  std::unique_ptr<CNode> symbol = holder.DetachChild(holder.GetChild(0));
  // The node needs the name that ToolbarTree gives the other symbols of a page.
  symbol->SetName("Symbol");
  return symbol;
}

// Covers one tool-bar built from a program page and a user page: first the face, tip and
// visibility of each button, then removing a symbol from the user's page through its menu.
TEST_F(SymbolToolbar, ButtonsShowSlidesBitmapsTipsAndTheUsersRadiatorsAsText) {
  const std::string& folder = program_;
  // Written in capitals on purpose: the button reports Slides/Ventil.sld and still loads it, so
  // the case of the file name does not matter.
  ostest::Touch(folder + "Slides/VENTIL.SLD",
                picturefixtures::SlideBuilder(100, 100, false).Color(7).Vector(10, 10, 90, 90).End().bytes);
  ASSERT_TRUE(gfx::SaveBmpFile(gfx::Bitmap(8, 8, gfx::RGB(0, 0, 255)), folder + "Slides/Pumpe.bmp"));
  // The file exists but holds no slide: the button keeps the slide's name while nothing is loaded.
  ostest::Touch(folder + "Slides/Kaputt.sld", "no slide");
  WriteToolbar(folder + "Generator_S.inf",
               *ToolbarTree({ToolbarPage{
                   ToolbarLeaves{{"BlockName", "Ventil"}, {"DisplayName", "Absperrventil:1"}},
                   ToolbarLeaves{{"BlockName", "Pumpe"}, {"SlideName", "Pumpe.bmp"}},
                   ToolbarLeaves{{"BlockName", "Alt"}, {"Debug", ""}}, ToolbarLeaves{{"BlockName", "Kaputt"}},
                   ToolbarLeaves{{"BlockName", "Platz"}, {"HideButton", ""}}}}));
  // The user's page: a symbol of the program's page and a radiator; a file after it is not listed.
  std::unique_ptr<CNode> own = ToolbarTree({ToolbarPage{ToolbarLeaves{{"BlockName", "Ventil"}}}});
  own->FindChild("Pages")->FindChild("Page")->AddChild(ToolbarRadiatorSymbol());
  const std::string ownPath = user_ + "Generator_S_Eigene.inf";
  WriteToolbar(ownPath, *own);
  WriteToolbar(user_ + "Generator_S_Zweite.inf", *ToolbarTree({ToolbarPage{}}));
  // Files that are no tree or have no pages are left out without a word.
  ostest::Touch(folder + "Generator_S_Kaputt.inf", "[Root]\r\n[Pages");
  ostest::Touch(folder + "Generator_S_Leer.inf", "[Root]\r\n[ENDE_Root]\r\n");
  // Has to exist before the tool-bar opens, so that message boxes shown while loading are
  // recorded.
  os::RecordingMessageBoxHost boxes;
  CDlgSchemaSymbols& toolbar = OpenToolbar();
  ASSERT_NE(toolbar.GetUserPageFile(), nullptr);
  // The user's page does not count in the list; its buttons follow those of the program's page.
  EXPECT_EQ(toolbar.GetPageList().GetCount(), 1);
  const auto& buttons = toolbar.GetButtons();
  ASSERT_EQ(buttons.size(), 6u);  // four of the page (the debug symbol left out) and two of the user's page
  // In button order: entries 0 to 3 belong to the program's page, 4 and 5 to the user's. A symbol
  // with HideButton still gets a button and an id, only an invisible one. The radiator shows text
  // in place of a picture.
  const struct {
    const char* slide;
    bool slideLoaded, bitmap, visible;
    const char* tip;
    const char* text;
  } expected[] = {{"Slides/Ventil.sld", true, false, true, "Absperrventil", ""},
                  {"", false, true, true, "", ""},
                  {"Slides/Kaputt.sld", false, false, true, "", ""},
                  {"", false, false, false, "", ""},
                  {"Slides/Ventil.sld", true, false, true, "", ""},
                  {"", false, false, true, "", "Mx My Mz\n600/1000/100"}};
  ui::CToolTipCtrl* tips = toolbar.GetToolTip();
  ASSERT_NE(tips, nullptr);
  for (size_t k = 0; k < buttons.size(); ++k) {
    const CStrangSymbolButton& b = *buttons[k];
    EXPECT_EQ(b.GetDlgCtrlID(), 5000 + static_cast<int>(k));
    // The folder is cut off for the comparison. An empty name is handled first, since substr with
    // a start beyond the end throws.
    EXPECT_EQ(b.GetSlideName().empty() ? "" : b.GetSlideName().substr(folder.size()), expected[k].slide) << k;
    EXPECT_EQ(b.GetSlide().IsLoaded(), expected[k].slideLoaded) << k;
    EXPECT_EQ(b.HasBitmap(), expected[k].bitmap) << k;
    EXPECT_EQ(b.IsWindowVisible() != 0, expected[k].visible) << k;
    EXPECT_EQ(b.GetWindowText(), expected[k].text) << k;
    EXPECT_EQ(b.GetNoDefaultButton(), 1);
    for (const auto& tool : tips->Tools()) {
      if (tool.hwnd == b.m_hWnd) {
        EXPECT_EQ(tool.text, expected[k].tip) << k;
      }
    }
  }
  EXPECT_NE(toolbar.GetButtonSymbol(5001), nullptr);
  EXPECT_EQ(toolbar.GetButtonSymbol(5001)->FindLeaf("SlideName")->GetRawData(), "Pumpe.bmp");
  EXPECT_EQ(toolbar.GetButtonSymbol(4999), nullptr);
  // Ids run from 5000 to 5005 for the six buttons; a number on either side of that range has no
  // symbol.
  EXPECT_EQ(toolbar.GetButtonSymbol(5006), nullptr);
  EXPECT_TRUE(boxes.boxes.empty());  // the bad slide shows nothing

  // The user's page offers to remove its symbols: the page is saved and the buttons rebuilt.
  ui::CWinApp app;  // the menus belong to the application's main window
  app.m_pMainWnd = &owner_;
  ui::ScriptedHost host;
  // Answers for the menus in the order they open: the first is left without a choice, the second
  // takes the entry that removes the symbol.
  host.menuAnswers = {0, 1};
  // 5000 opens no menu. The first 5004 uses up answer 0 and changes nothing, the second removes
  // the user's Ventil. Item(id) is looked up anew each time because a removal rebuilds the
  // buttons.
  for (int id : {5000, 5004, 5004}) {
    toolbar.SendMessage(ui::WM_COMMAND, ui::MAKEWPARAM(id, 0), reinterpret_cast<ui::LPARAM>(Item(id)));
  }
  EXPECT_EQ(host.menuRequests.size(), 2u);  // none for a button of the program's page
  // Read back from disk, so that the check covers the saved page and not merely the one in memory.
  std::unique_ptr<CNode> stored = CNode::ReadFromFile(ownPath.c_str(), false, ':');
  ASSERT_NE(stored, nullptr);
  const CNode* page = stored->FindChild("Pages")->FindChild("Page");
  ASSERT_EQ(page->NrOfChildren(), 1u);
  EXPECT_NE(page->GetChild(0)->FindLeaf("RadiatorData"), nullptr);
  // The radiator was 5005 and has moved up to 5004, leaving no visible button behind at 5005.
  EXPECT_NE(toolbar.GetButtonSymbol(5004)->FindLeaf("RadiatorData"), nullptr);
  EXPECT_FALSE(ui::IsWindowVisible(Item(5005)));
  // The block's key goes to a definition that is still there (the program page's, or another loaded).
  CNode* ventil = nullptr;
  ASSERT_TRUE(GetSymbolFiles().FindSymbolNode("Ventil", ventil));
  EXPECT_EQ(ventil->FindLeaf("BlockName")->GetRawData(), "Ventil");
}

TEST_F(SymbolToolbar, APaintedToolbarShowsItsSlidesThroughTheHost) {
  // The four vectors draw a closed square in colour 1, which is red; the pixel count below relies
  // on that.
  ostest::Touch(program_ + "Slides/KESSEL.SLD", picturefixtures::SlideBuilder(100, 100, false)
                                                    .Color(1)
                                                    .Vector(10, 10, 90, 10)
                                                    .Vector(90, 10, 90, 90)
                                                    .Vector(90, 90, 10, 90)
                                                    .Vector(10, 90, 10, 10)
                                                    .End()
                                                    .bytes);
  // The same block twice, to show that both buttons paint the slide.
  WriteToolbar(program_ + "Generator_S.inf",
               *ToolbarTree({ToolbarPage{ToolbarLeaves{{"BlockName", "Kessel"}},
                                         ToolbarLeaves{{"BlockName", "Kessel"}}}}));
  CDlgSchemaSymbols& toolbar = OpenToolbar();
  ui::ScriptPlayer player;
  player.SetPictureFolder(dir_.path());
  std::string error;
  // The script writes its picture as toolbar.png into the folder set above.
  ASSERT_TRUE(player.Parse("snap toolbar\n", error)) << error;
  while (!player.Done()) player.Step();
  // errors[0] is evaluated only if the assertion fails, that is when the list has an entry.
  ASSERT_TRUE(player.errors.empty()) << player.errors[0];
  gfx::Bitmap picture;
  ASSERT_TRUE(gfx::LoadImageFile(dir_ / "toolbar.png", picture));
  // Each button's square slide in red, inside its face.
  for (const auto& button : toolbar.GetButtons()) {
    ui::RECT r;
    button->GetWindowRect(&r);
    // The picture is read in the owner's client coordinates, so the button's screen rectangle is
    // converted first.
    owner_.ScreenToClient(&r);
    int red = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) red += picture.GetPixel(x, y) == gfx::RGB(255, 0, 0);
    EXPECT_GT(red, 60) << button->GetDlgCtrlID();
  }
}

// Grid buttons of the assistant's kinds on the owner, dragged as the user drags them.
class SymbolDrag : public SymbolToolbar {
 protected:
  // Puts four 36 pixel buttons in a row: 2001 and 2002 of kind 0, 2003 and 2004 of kind 1 for the
  // riser columns. Each pair allows a drop within its kind, and one across the pairs must be
  // refused.
  void SetUp() override {
    SymbolToolbar::SetUp();
    const struct {
      int id, kind, left;
    } made[] = {{2001, 0, 10}, {2002, 0, 110}, {2003, 1, 210}, {2004, 1, 310}};
    for (const auto& m : made) {
      auto button = std::make_unique<CStrangSymbolButton>();
      ASSERT_TRUE(button->Create("", ui::WS_CHILD | ui::WS_VISIBLE, ui::RECT{m.left, 10, m.left + 36, 46},
                                 &owner_, static_cast<ui::UINT>(m.id)));
      button->SetKind(m.kind);
      buttons_[m.id] = std::move(button);
    }
    // Key input goes to the window with the focus, and the Ctrl cases need one in this test.
    ui::SetFocus(owner_.m_hWnd);
  }
  void TearDown() override {
    // The buttons are children of the owner and go before the base class destroys it.
    buttons_.clear();
    SymbolToolbar::TearDown();
  }
  // Drags from the centre of one button to the point "at", given in the target's own coordinates;
  // target 0 means the owner. Ctrl is held until after the drop. The ids must be those made in
  // SetUp, as operator[] would add an empty pointer for another one.
  void DragFrom(int from, int to, ui::POINT at = ui::POINT{18, 18}, bool ctrl = false) {
    if (ctrl) ui::KeyDown(ui::VK_CONTROL);
    ui::HWND target = to ? buttons_[to]->m_hWnd : owner_.m_hWnd;
    ui::Drag(buttons_[from]->m_hWnd, ui::POINT{18, 18}, target, at);
    if (ctrl) ui::KeyUp(ui::VK_CONTROL);
    ui::PumpMessages();
  }
  // The tests compare handles, which works because loading the same id again yields the same
  // cursor.
  ui::HCURSOR Cursor(ui::UINT id) const { return ui::LoadCursor(getLanguageResourceHandle(), id); }

  std::map<int, std::unique_ptr<CStrangSymbolButton>> buttons_;
};

TEST_F(SymbolDrag, ADropGoesToTheWindowThatTakesItWithBothIdsAndTheCopyMode) {
  using R = ToolbarOwner::Received;
  // Expected messages carry the source id in the low word and the target id in the high word, 0
  // for the free area. lParam is 1 for a copy, be it through Ctrl or through a source that always
  // copies.
  const struct {
    const char* name;
    int from, to;  // 0: the owner's free area
    bool ctrl, alwaysCopy, noDrop;
    ui::POINT at;
    std::vector<R> received;
    // Releasing over the starting button is a click and no drop, whether the mouse moved 3 pixels
    // or went 12 to {30, 30}. A refused drop leaves both lists empty.
    std::vector<int> clicks;
  } cases[] = {
      {"grid to grid",
       2001,
       2002,
       false,
       false,
       false,
       {18, 18},
       {{kMsgSymbolDrop, ui::MAKEWPARAM(2001, 2002), 0}},
       {}},
      {"with Ctrl",
       2001,
       2002,
       true,
       false,
       false,
       {18, 18},
       {{kMsgSymbolDrop, ui::MAKEWPARAM(2001, 2002), 1}},
       {}},
      {"a tool-bar button copies",
       2001,
       2002,
       false,
       true,
       false,
       {18, 18},
       {{kMsgSymbolDrop, ui::MAKEWPARAM(2001, 2002), 1}},
       {}},
      {"riser column",
       2003,
       2004,
       false,
       false,
       false,
       {18, 18},
       {{kMsgSymbolDropColumn, ui::MAKEWPARAM(2003, 2004), 0}},
       {}},
      {"free area",
       2001,
       0,
       false,
       false,
       false,
       {200, 200},
       {{kMsgSymbolDrop, ui::MAKEWPARAM(2001, 0), 0}},
       {}},
      {"a button that takes no drops", 2001, 2002, false, false, true, {18, 18}, {}, {}},
      {"another kind", 2001, 2003, false, false, false, {18, 18}, {}, {}},
      {"onto itself", 2001, 2001, false, false, false, {30, 30}, {}, {2001}},
      {"3 pixels: a click", 2001, 2001, false, false, false, {21, 15}, {}, {2001}},
  };
  // The setting is static, so one call covers all four buttons.
  CStrangSymbolButton::SetDragMode(0, 1);
  for (const auto& c : cases) {
    owner_.received.clear();
    owner_.clicks.clear();
    buttons_[c.from]->SetAlwaysCopy(c.alwaysCopy);
    buttons_[2002]->SetNoDrop(c.noDrop);
    DragFrom(c.from, c.to, c.at, c.ctrl);
    EXPECT_EQ(owner_.received, c.received) << c.name;
    EXPECT_EQ(owner_.clicks, c.clicks) << c.name;
    // Drag state and mouse capture have to be gone in each case, including refused drops and mere
    // clicks.
    EXPECT_FALSE(buttons_[c.from]->IsDragging()) << c.name;
    EXPECT_EQ(ui::GetCapture(), nullptr) << c.name;
    // Both flags are reset so that the next case starts from the same state.
    buttons_[c.from]->SetAlwaysCopy(0);
    buttons_[2002]->SetNoDrop(0);
  }
}

TEST_F(SymbolDrag, TheCursorTellsWhatADropWouldDo) {
  // With a missing cursor the comparisons below could match null with null and prove nothing.
  ASSERT_NE(Cursor(kCursorSymbolRefused), nullptr);
  const ui::HCURSOR before = ui::GetCursor();
  const ui::HWND from = buttons_[2001]->m_hWnd;
  // The mouse functions take screen coordinates, and ClientToScreen changes the point in place.
  auto at = [](ui::HWND window, int x, int y) {
    ui::POINT p{x, y};
    ui::ClientToScreen(window, p);
    return p;
  };
  ui::MouseDown(at(from, 18, 18));
  ui::MouseMove(at(from, 30, 18));  // the drag begins, over the button itself
  ui::PumpMessages();
  EXPECT_TRUE(buttons_[2001]->IsDragging());
  EXPECT_EQ(ui::GetCursor(), Cursor(kCursorSymbolRefused));
  // Over the free area the cursor names the parent, over the other kind it refuses, and over the
  // same kind it shows move or, with Ctrl, copy.
  const struct {
    ui::POINT point;
    bool ctrl;
    ui::UINT cursor;
  } steps[] = {{at(owner_.m_hWnd, 200, 200), false, kCursorSymbolOverParent},
               {at(buttons_[2003]->m_hWnd, 18, 18), false, kCursorSymbolRefused},
               {at(buttons_[2002]->m_hWnd, 18, 18), false, kCursorSymbolMove},
               {at(buttons_[2002]->m_hWnd, 18, 18), true, kCursorSymbolCopy}};
  CStrangSymbolButton::SetDragMode(0, 1);
  for (const auto& s : steps) {
    // Ctrl is pressed in the last step and stays down past the loop, so that its release can be
    // tested during the drag.
    if (s.ctrl) ui::KeyDown(ui::VK_CONTROL);
    ui::MouseMove(s.point);
    ui::PumpMessages();
    EXPECT_EQ(ui::GetCursor(), Cursor(s.cursor)) << s.cursor;
  }
  ui::KeyUp(ui::VK_CONTROL);  // released while dragging: the move cursor again
  ui::PumpMessages();
  EXPECT_EQ(ui::GetCursor(), Cursor(kCursorSymbolMove));
  // Cancelling ends the drag with the mouse button still down: cursor and capture return to their
  // earlier state, and the release over 2002 that follows must not cause a drop.
  buttons_[2001]->CancelDrag();  // Escape in the assistant
  EXPECT_FALSE(buttons_[2001]->IsDragging());
  EXPECT_EQ(ui::GetCursor(), before);
  EXPECT_EQ(ui::GetCapture(), nullptr);
  ui::MouseUp(at(buttons_[2002]->m_hWnd, 18, 18));
  ui::PumpMessages();
  EXPECT_TRUE(owner_.received.empty());
}

TEST_F(SymbolDrag, ButtonsAnswerTheDropTestByKindAndPassDesktopElementsOn) {
  // A button answers 1 for its own kind and 0 for the other; NoDrop turns even its own kind into
  // 0.
  const struct {
    int id;
    bool noDrop;
    int asked, answer;
  } cases[] = {{2002, false, 0, 1}, {2002, false, 1, 0}, {2002, true, 0, 0}, {2003, false, 1, 1}};
  for (const auto& c : cases) {
    buttons_[c.id]->SetNoDrop(c.noDrop);
    EXPECT_EQ(buttons_[c.id]->SendMessage(kMsgSymbolCanDrop, static_cast<ui::WPARAM>(c.asked)), c.answer)
        << c.id;
    buttons_[c.id]->SetNoDrop(0);
  }
  CVxUiInterface* desktop = CVxUiInterface::GetImplPtr();
  // Sets the desktop's message numbers: the second one announces dragging over a button, the third
  // one a drop.
  desktop->SetProjectInfo(0xC100, 0xC101, 0xC102);
  using R = ToolbarOwner::Received;
  // The button forwards the message to the owner with its own id in the high word, so (5, 0)
  // arrives as (5, 2002), while lParam 9 stays as it is. The 7 is the owner's reply.
  EXPECT_EQ(buttons_[2002]->SendMessage(0xC101, ui::MAKEWPARAM(5, 0), 9), 7);
  EXPECT_EQ(buttons_[2002]->SendMessage(0xC102, ui::MAKEWPARAM(5, 0), 9), 7);
  EXPECT_EQ(buttons_[2003]->SendMessage(0xC102, ui::MAKEWPARAM(5, 0), 9), 0);  // a riser column takes none
  EXPECT_EQ(owner_.received, (std::vector<R>{{kMsgDesktopDragOver, ui::MAKEWPARAM(5, 2002), 9},
                                             {kMsgDesktopDrop, ui::MAKEWPARAM(5, 2002), 9}}));
  // The interface object is shared by the whole program, so its numbers are cleared for later
  // tests.
  desktop->SetProjectInfo(0, 0, 0);
}

// For n stripes the first stands at 18 - 2 * (n - 1) and the others follow at steps of 4: three
// give 14, 18 and 22, two give 16 and 20. Colours set by a second call go in front of those
// already there.
TEST_F(SymbolDrag, StripesStandFourPixelsApartAboutTheCentre) {
  const gfx::COLORREF red = gfx::RGB(255, 0, 0), green = gfx::RGB(0, 160, 0), blue = gfx::RGB(0, 0, 255);
  CStrangSymbolButton& button = *buttons_[2001];  // 36 wide: the centre of its inner area at 18
  const struct {
    std::vector<gfx::COLORREF> first, inFront;
    std::vector<std::pair<int, gfx::COLORREF>> lines;
  } cases[] = {{{red, green}, {blue}, {{14, blue}, {18, red}, {22, green}}},
               {{red}, {green}, {{16, green}, {20, red}}},
               {{}, {}, {}}};
  for (const auto& c : cases) {
    // SetStripeColours adds to the existing stripes, so those of the previous case have to be
    // cleared.
    button.ClearStripeColours();
    button.SetStripeColours(c.first);
    button.SetStripeColours(c.inFront);
    const std::string png = dir_ / "stripes.png";
    ASSERT_TRUE(ui::PaintWindowToPng(owner_.m_hWnd, png));
    gfx::Bitmap picture;
    ASSERT_TRUE(gfx::LoadImageFile(png, picture));
    std::vector<std::pair<int, gfx::COLORREF>> lines;
    for (int x = 0; x < 36; ++x) {
      // The button covers 10 to 45 in both directions, so rows 11 and 44 lie just inside its
      // edges. A column counts as a stripe if both show the same of the three colours, that is if
      // the line runs the full height.
      const gfx::COLORREF top = picture.GetPixel(10 + x, 11), bottom = picture.GetPixel(10 + x, 44);
      if ((top == red || top == green || top == blue) && bottom == top) lines.emplace_back(x, top);
    }
    EXPECT_EQ(lines, c.lines) << c.first.size() + c.inFront.size();
  }
}

}  // namespace
