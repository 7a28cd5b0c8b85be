/*
 * Covers the command line input with its keywords, menu and hot keys, and beside it block
 * insertion, marker flashing and the insert class. A keyword text is parsed by SetKeywords() into
 * a prompt, a plain keyword list, menu items and keys; ShowMenu() or the input's hooks then turn a
 * choice into a keyword. The menus need a main window set in the application object and a scripted
 * host that answers them. Two things are shared across tests: the texts sent to the command line,
 * and the default menu position, which each menu with an alignment code replaces.
 */
#include "BlockOps.h"
#include "CmdLineInput.h"
#include "EditorSubstitutes.h"
#include "MarvekLib.h"
#include "SchemeFixture.h"
#include "SymbolInsert.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Host.h"
#include "ui/Menu.h"
#include "ui/Wnd.h"

using namespace schemetest;

namespace {

class SchemeInput : public SchemeTest {
 protected:
  void SetUp() override {
    SchemeTest::SetUp();
    // The document manager collects the sent texts for the whole process, so leftovers of earlier
    // tests must go before a test compares the list.
    schemecad::acDocManager().clearDropped();
  }
  void TearDown() override {
    // One test switches to English; the others expect German texts.
    initLanguage(0, "de");
    SchemeTest::TearDown();
  }
};

TEST_F(SchemeInput, KeywordTextsGivePromptKeywordsMenuAndHotKeys) {
  CCmdLineInput input;
  // The part before |CMD| is the prompt. "^LEFT" ties a key to Lswp, SEPARATOR becomes a menu line
  // but no keyword, and the words in brackets form a submenu of Ansicht. That makes five top-level
  // items, while the keyword list runs flat through the submenu: Ansicht, Oben, Seite.
  input.SetKeywords("Wahl|CMD|Bezugspunkt Lswp^LEFT SEPARATOR Ansicht<Oben Seite> Rswp", false);
  EXPECT_EQ(input.prompt(), "Wahl");
  EXPECT_EQ(input.keywords(), "Bezugspunkt Lswp Ansicht Oben Seite Rswp");
  const auto& items = input.menu().items;
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0]->keyword, "_Bezugspunkt");
  EXPECT_TRUE(items[2]->IsSeparator());
  ASSERT_EQ(items[3]->subItems.size(), 2u);
  EXPECT_EQ(items[3]->subItems[1]->keyword, "_Seite");
  ASSERT_EQ(input.keys().items.size(), 1u);
  EXPECT_EQ(input.keys().items[0].keyword, "_Lswp");
  // Lswp is already in the menu, and its existing item takes the check mark. items refers to the
  // input's own list, so the change is visible through it.
  input.AddMenuKeyword("Lswp,x", ui::MF_CHECKED, -1);
  EXPECT_EQ(items[1]->checkState, static_cast<int>(ui::MF_CHECKED));
  // Characters outside letters, digits and "-äöüß,%" become "-".
  input.SetKeywords("Größe/Maß 50%", false);
  // The slash is replaced, while "ß", "ö" and "%" stay.
  EXPECT_EQ(input.keywords(), "Größe-Maß 50%");
  // Unbalanced brackets end the list or stand as characters.
  input.SetKeywords("A<B C", false);
  EXPECT_EQ(input.keywords(), "A B C");
  input.SetKeywords("A> B", false);
  EXPECT_EQ(input.keywords(), "A- B");
}

TEST_F(SchemeInput, ItemsGiveTheirKeywordDisplayTextAndBitmap) {
  CCmdLineInput input;
  // In the bracket form the fields are divided by bars: the keyword first, the shown text third,
  // the bitmap number fourth. The separator again counts among the three items but not among the
  // two keywords.
  input.SetKeywords("|CMD|<RemoveSymbol||Symbol entfernen><SEPARATOR><Neu||Neu anlegen|1120>", false);
  EXPECT_EQ(input.keywords(), "RemoveSymbol Neu");
  const auto& items = input.menu().items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->keyword, "_RemoveSymbol");
  EXPECT_EQ(items[0]->display, "Symbol entfernen");
  EXPECT_TRUE(items[1]->IsSeparator());
  EXPECT_EQ(items[2]->display, "Neu anlegen");
  EXPECT_EQ(items[2]->bitmapId, 1120u);
}

TEST_F(SchemeInput, TranslatedKeywordsShowInTheMenuAndAMissingOneIsReported) {
  initLanguage(0, "en");
  os::RecordingMessageBoxHost boxes;
  CCmdLineInput input;
  // Only the shown text is translated. The keyword stays German, so code that compares keywords
  // works in any language.
  input.SetKeywords("Bezugspunkt Lswp Rswp", false);
  EXPECT_EQ(input.menu().items[0]->display, "Basepoint");
  EXPECT_EQ(input.menu().items[0]->keyword, "_Bezugspunkt");
  EXPECT_TRUE(boxes.boxes.empty());
  // Three keywords meet a translation of two words, "One Two". The mismatch is reported in one
  // message box, which the recording host catches.
  input.SetKeywords("Eins Zwei Drei", false);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "Error:Number of translated keywords does not match the original number!\nTranslated Keywords: "
            "One Two");
}

// The menus belong to the application's main window; the host answers them.
struct SchemeInputMenuStage {
  SchemeInputMenuStage() {
    main.CreateEx(0, "Frame", "Dirur", ui::WS_OVERLAPPED | ui::WS_VISIBLE, ui::RECT{0, 0, 800, 600}, nullptr,
                  0);
    app.m_pMainWnd = &main;
  }
  ~SchemeInputMenuStage() { main.DestroyWindow(); }
  ui::CWinApp app;
  ui::CWnd main;
  ui::ScriptedHost host;
};

// The default position is module-wide: whatever an earlier menu left, a menu without alignment code
// opens there; one with a code makes its point and code the new default.
TEST_F(SchemeInput, TheMenuOpensAtItsDefaultThenWhereAskedAndAnswersTheKeyword) {
  SchemeInputMenuStage stage;
  ASSERT_TRUE(stage.main.m_hWnd);
  CCmdLineInput input;
  input.SetKeywords("Bezugspunkt Lswp Rswp", false);
  // Read before the first menu, since an earlier test in the same process may have moved the
  // default.
  const ui::POINT before = contextMenuDefaultPoint();
  const int beforeCode = contextMenuDefaultAlignment();
  stage.host.chooseMenuItem = [&](const ui::PopupMenuRequest& request) {
    return ui::GetMenuItemID(request.menu, 1);  // Lswp
  };
  // The answer comes without the underscore that the menu item's keyword carries.
  EXPECT_EQ(input.ShowMenu(0, nullptr), "Lswp");
  ASSERT_EQ(stage.host.menuRequests.size(), 1u);
  EXPECT_EQ(stage.host.menuRequests[0].point.x, before.x);
  EXPECT_EQ(stage.host.menuRequests[0].point.y, before.y);
  EXPECT_EQ(contextMenuDefaultAlignment(), beforeCode);
  const ui::POINT at{40, 50};
  // Without a chooser the menu is dismissed and the answer is empty. Even so, code 6 with the
  // point (40, 50) becomes the default, so the third menu, asked for with code 0 and no point,
  // opens there aligned right and bottom.
  stage.host.chooseMenuItem = nullptr;
  EXPECT_EQ(input.ShowMenu(6, &at), "");  // dismissed
  EXPECT_EQ(input.ShowMenu(0, nullptr), "");
  ASSERT_EQ(stage.host.menuRequests.size(), 3u);
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(stage.host.menuRequests[i].point.x, 40) << i;
    EXPECT_EQ(stage.host.menuRequests[i].flags & (ui::TPM_RIGHTALIGN | ui::TPM_BOTTOMALIGN),
              ui::TPM_RIGHTALIGN | ui::TPM_BOTTOMALIGN)
        << i;
  }
  EXPECT_EQ(contextMenuDefaultAlignment(), 6);
}

TEST_F(SchemeInput, HooksOpenTheMenuOnTheRightButtonAndSendKeywordsToTheCommandLine) {
  ui::CWinApp app;  // the menus belong to the application's main window
  ui::CWnd main;
  ASSERT_TRUE(main.CreateEx(0, "Frame", "Dirur", ui::WS_OVERLAPPED | ui::WS_VISIBLE, ui::RECT{0, 0, 800, 600},
                            nullptr, 0));
  app.m_pMainWnd = &main;
  main.SetFocus();
  ui::ScriptedHost host;
  // Position 2 is Rswp.
  host.chooseMenuItem = [](const ui::PopupMenuRequest& request) {
    return ui::GetMenuItemID(request.menu, 2);
  };
  {
    CCmdLineInput input;
    // With true the input reacts to the window's messages by itself; this test never calls
    // ShowMenu().
    input.SetKeywords("Bezugspunkt Lswp^LEFT Rswp", true);
    ui::SetKeyState(ui::VK_SHIFT, true);
    ui::PostMessage(main.m_hWnd, ui::WM_RBUTTONUP, 0, 0);
    ui::PumpMessages();
    EXPECT_TRUE(host.menuRequests.empty());  // Shift held: no menu
    ui::SetKeyState(ui::VK_SHIFT, false);
    ui::PostMessage(main.m_hWnd, ui::WM_RBUTTONUP, 0, 0);
    ui::KeyDown(ui::VK_LEFT);
    // "X" is no hot key of this input, so it must add nothing to the sent texts.
    ui::KeyDown('X');
    ui::PumpMessages();
    EXPECT_EQ(host.menuRequests.size(), 1u);
    // The menu's choice is sent without an underscore, the hot key's with one. Both end in a
    // carriage return.
    EXPECT_EQ(schemecad::acDocManager().dropped(), (std::vector<std::string>{"Rswp\r", "_Lswp\r"}));
  }
  // The input gone, its hooks went with it.
  schemecad::acDocManager().clearDropped();
  // The same click and key as before: the menu count stays at 1 and nothing is sent.
  ui::PostMessage(main.m_hWnd, ui::WM_RBUTTONUP, 0, 0);
  ui::KeyDown(ui::VK_LEFT);
  ui::PumpMessages();
  EXPECT_EQ(host.menuRequests.size(), 1u);
  EXPECT_TRUE(schemecad::acDocManager().dropped().empty());
  main.DestroyWindow();
}

TEST_F(SchemeInput, InsertionInTheHostInsertsNothingAndLeavesTheBlockAsItWas) {
  std::vector<std::unique_ptr<cad::Entity>> entities;
  entities.push_back(std::make_unique<cad::AttributeDefinition>(cad::Point3d(1, 0, 0), "", "SWP1", "", 1.0));
  entities.push_back(std::make_unique<cad::AttributeDefinition>(cad::Point3d(0, 0, 0), "", "NAME", "", 1.0));
  cad::ObjectId block = AddBlock("VENTIL", std::move(entities));
  // Starts as a valid id, so the null id afterwards shows that the call reset it.
  cad::ObjectId inserted = block;
  BlockInsertRequest request;
  request.blockName = "VENTIL";
  insertBlockInteractive(request, inserted);
  EXPECT_TRUE(inserted.isNull());
  cad::ObjectPointer<cad::BlockTableRecord> record(block, cad::OpenMode::kForRead);
  // Both attribute definitions are still in the block, and the insertion state is no longer
  // active.
  EXPECT_EQ(record->entityIds().size(), 2u);
  EXPECT_FALSE(insertionState().active);
  const auto& said = schemecad::acDocManager().dropped();
  EXPECT_NE(std::find(said.begin(), said.end(), "\nHinweis: Pfeiltasten für Einfügepunktwechsel benutzen"),
            said.end());

  // Uncommon start values make any write to the point or the rotation visible when the call fails.
  mvkBasePoint3d point{7, 8, 9};
  double rotation = 2.5;
  EXPECT_EQ(insertSymbolBlock(0, "VENTIL", 0, 2, point, rotation), cad::RTERROR);
  EXPECT_EQ(point.x, 7);
  EXPECT_EQ(rotation, 2.5);
  EXPECT_EQ(pickBlockInsertionPoint("VENTIL", 1, 1, point), cad::RTERROR);
  // No block of this name was added; the answer is the same error code.
  EXPECT_EQ(pickBlockInsertionPoint("FEHLT", 1, 1, point), cad::RTERROR);
}

TEST(SchemeMarker, FlashingPausesAfterEachFlashOnlyWhenRepeated) {
  ui::ScriptedHost host;
  // Three flashes give three pauses, so one follows the last flash too. A single flash gives none.
  flashMarker({1, 2, 0}, 3, 1);
  EXPECT_EQ(host.pauses, (std::vector<ui::UINT>{100, 100, 100}));
  host.pauses.clear();
  flashMarker({1, 2, 0}, 1, 1);
  EXPECT_TRUE(host.pauses.empty());
}

TEST(SchemeAdsClasses, ANewInsertIsUnsetAndCreatingFails) {
  ADS_INSERTCLASS insert;
  // HUGE_VAL marks scale and insertion point as not set, and -1 does so for the colour.
  EXPECT_EQ(insert.scale[0], HUGE_VAL);
  EXPECT_EQ(insert.scale[2], HUGE_VAL);
  EXPECT_EQ(insert.insertion.x, HUGE_VAL);
  EXPECT_EQ(insert.applications->asText(), "MARVEK");
  EXPECT_EQ(insert.color, -1);
  EXPECT_EQ(insert.create(), cad::RTERROR);
}

}  // namespace

// The first input of the process sets the default: the centre of the screen, centred both ways.
TEST(SchemeInputIsolated, TheFirstInputPutsTheMenuAtTheScreenCentre) {
  // Holds only while no menu of this process has set another default. After the test that uses
  // code 6 the menu would open at (40, 50), so this one has to run in a process of its own.
  SchemeInputMenuStage stage;
  CCmdLineInput input;
  input.SetKeywords("Bezugspunkt Lswp Rswp", false);
  EXPECT_EQ(input.ShowMenu(0, nullptr), "");
  ASSERT_EQ(stage.host.menuRequests.size(), 1u);
  EXPECT_EQ(stage.host.menuRequests[0].point.x, ui::GetSystemMetrics(ui::SM_CXSCREEN) / 2);
  EXPECT_EQ(stage.host.menuRequests[0].point.y, ui::GetSystemMetrics(ui::SM_CYSCREEN) / 2);
  EXPECT_EQ(stage.host.menuRequests[0].flags & (ui::TPM_CENTERALIGN | ui::TPM_VCENTERALIGN),
            ui::TPM_CENTERALIGN | ui::TPM_VCENTERALIGN);
}
