/*
 * Drives the scheme assistant window as a user would and checks what its menus, drags, drops and
 * dialogs do to the scheme behind it. A test builds a scheme with MakeScheme and Put, opens the
 * window, then clicks grid cells or sends it messages. Scripted hosts choose menu entries and
 * answer boxes, and EditingDesk records what the window asks of the heating desktop module. Menu
 * picks are queued before the click that opens the menu, and each opened menu is recorded for
 * later checks.
 */
#include "../../cadframework/tests/ExportsTestModule.h"
#include "AssistentGrid.h"
#include "CmdLineInput.h"
#include "DataTree.h"
#include "DlgSchemaAssistent.h"
#include "HeatingDeskDouble.h"
#include "MarvekLib.h"
#include "RegUtil.h"
#include "SchemeFixture.h"
#include "SchemeProvider.h"
#include "StrangSymbolButton.h"
#include "VxUiInterface.h"
#include "os/Clock.h"
#include "os/MessageBox.h"
#include "os/Registry.h"
#include "ui/App.h"
#include "ui/Host.h"
#include "ui/Menu.h"
#include "ui/Wnd.h"

#include <deque>
#include <memory>
#include <optional>

using namespace SchemaData;
using schemetest::ProvidedScheme;

namespace {

// A heating desktop module that records the element requests of the assistant.
class EditingDesk : public schemetest::HeatingDeskDouble {
 public:
  using HeatingDeskDouble::HeatingDeskDouble;
  // Counts the calls, which lets a test tell edits that reach the desktop module from those that
  // stay inside the window.
  int SelectProjectElement() override { return ++notified; }
  int ShowElement(int id) override {
    shown.push_back(id);
    return 0;
  }
  void LinkElementToRiser(int id, int riser) override { linked.emplace_back(id, riser); }
  // Returns the flag a test has set in used, whichever element is asked about; 1 marks a radiator
  // as already connected.
  int GetBuildingFlag(const gw::CElement*) override { return used; }
  // A negative elementStorey means that the element has no storey. The index is written even then,
  // so a caller has to look at the result first.
  bool GetStoreyIndex(const gw::CElement*, int& index) override {
    index = elementStorey;
    return elementStorey >= 0;
  }
  // A heating surface of the project: element 321.
  bool GetElementTree(const gw::CElement*, CNode*& tree) override {
    // The caller takes over the node, so it is allocated with new. The leaf's second field, 321,
    // is the id that a dropped radiator later carries as its Pin.
    tree = new CNode("HEIZFLAECHE");
    tree->AddLeaf("ProEl", "1:321:0:HK 1", true);
    return true;
  }

  // The project's tree in its text form; none when empty.
  bool GetPlainElementTree(const gw::CElement* element, CNode*& tree) override {
    // Recorded before the early return, so a test can see that the element was asked for even when
    // no tree is given.
    plainElement = element;
    std::unique_ptr<CNode> read;
    if (plainTree.empty() || !TreeItems::ReadFromString(plainTree, read, 1)) return false;
    // The tree is held in a unique_ptr while it is parsed and passes to the caller only on
    // success; a failed parse frees it and leaves the caller's pointer untouched.
    tree = read.release();
    return true;
  }

  // Number of SelectProjectElement calls so far.
  int notified = 0;
  int used = 0;
  std::string plainTree;
  // The element last asked for by GetPlainElementTree. It is only compared and not dereferenced,
  // so a test may pass the address of any object.
  const gw::CElement* plainElement = nullptr;
  int elementStorey = -1;
  // Ids passed to ShowElement, in call order.
  std::vector<int> shown;
  // Pairs of element id and new riser index, in call order.
  std::vector<std::pair<int, int>> linked;
};

// One entry of a context menu as it stood when the menu opened. The entries are copied out at
// once, so they can still be examined after the menu is gone.
struct EditingMenuEntry {
  std::string keyword;  // "SEPARATOR" for a separator
  bool checked = false;
  bool disabled = false;
};

// Gives each test a parent window, scripted menu and message box hosts and a scheme provider. The
// dialog works on the scheme held in p_, so a scheme has to be made before Open is called.
class AssistentEditing : public schemetest::SchemeSettingsTest {
 protected:
  void SetUp() override {
    SchemeSettingsTest::SetUp();
    initLanguage(0, "de");
    resources_.emplace();
    // The context menus belong to the program's main window.
    ASSERT_TRUE(main_.CreateEx(0, "Frame", "Dirur", ui::WS_OVERLAPPED, ui::RECT{0, 0, 200, 100}, nullptr, 0));
    app_.m_pMainWnd = &main_;
    ASSERT_TRUE(frame_.CreateEx(0, "Frame", "DesktopPartWnd", ui::WS_OVERLAPPED | ui::WS_VISIBLE,
                                ui::RECT{0, 0, 1400, 1000}, nullptr, 0));
    // Records the whole menu and chooses the entry named by the first pick in the queue. One pick
    // is used up per menu, whether it matches or not; with an empty queue or the pick "" nothing
    // is chosen.
    host_.chooseMenuItem = [this](const ui::PopupMenuRequest& request) {
      std::vector<EditingMenuEntry> entries;
      ui::UINT chosen = 0;
      const std::string pick = picks_.empty() ? std::string() : picks_.front();
      if (!picks_.empty()) picks_.pop_front();
      for (int i = 0; i < ui::GetMenuItemCount(request.menu); ++i) {
        const ui::UINT state = ui::GetMenuState(request.menu, static_cast<ui::UINT>(i), ui::MF_BYPOSITION);
        EditingMenuEntry entry;
        const auto* item = reinterpret_cast<const CContextMenuItem*>(
            ui::GetMenuItemData(request.menu, static_cast<ui::UINT>(i), ui::MF_BYPOSITION));
        // substr(1) drops the underscore that menu keywords begin with. An entry without item data
        // is a separator.
        entry.keyword = item ? item->keyword.substr(1) : "SEPARATOR";
        entry.checked = state & ui::MF_CHECKED;
        entry.disabled = state & ui::MF_GRAYED;
        // The grayed state is not looked at, so a test can choose a disabled entry and see whether
        // the command itself refuses.
        if (entry.keyword == pick) chosen = ui::GetMenuItemID(request.menu, i);
        entries.push_back(entry);
      }
      menus_.push_back(entries);
      return chosen;
    };
  }
  void TearDown() override {
    // The dialog is a child of frame_ and uses the language resources, so it is destroyed before
    // either of them.
    dialog_.reset();
    frame_.DestroyWindow();
    app_.m_pMainWnd = nullptr;
    main_.DestroyWindow();
    // A test that stopped at an assertion may have left the control key down, which would turn
    // clicks into selections in the next test.
    ui::SetKeyState(ui::VK_CONTROL, false);
    resources_.reset();
    SchemeSettingsTest::TearDown();
  }
  // Replaces the current scheme. By default the risers carry supply and return, "VL" and "RL"; an
  // empty list makes risers without media.
  void MakeScheme(int netType, int storeys, int risers, std::vector<std::string> keys = {"VL", "RL"}) {
    p_.emplace(netType);
    p_->Grid(storeys, risers, keys);
  }
  // Writes a symbol straight into the scheme, past the window's own rules and notifications. A pin
  // of 0 means no link to a project element, and mode -1 leaves the connection mode unset.
  tSymbol& Put(const tSymbolPos& pos, const std::string& block, int type, int pin = 0, int mode = -1) {
    tSymbol& symbol = Scheme().GetStrangSide(pos).GetSymbol(pos.index);
    symbol.SetBlockName(block);
    symbol.Type = type;
    symbol.Pin = pin;
    symbol.ConnMode = mode;
    return symbol;
  }
  CDlgSchemaAssistent& Open() {
    // Building the scheme has marked it as modified. Clearing that here means that IsModified
    // later speaks only of what the window did.
    Scheme().Modified = 0;
    dialog_ = std::make_unique<CDlgSchemaAssistent>(Scheme(), &frame_);
    EXPECT_TRUE(dialog_->Create(CDlgSchemaAssistent::IDD, &frame_));
    dialog_->ShowWindow(ui::SW_SHOW);
    // A larger window shows more columns; without this, slots such as index 13 would have no
    // button to click.
    const ui::RECT whole{0, 0, 1400, 1000};  // room for the slots the tests use
    dialog_->MoveWindow(&whole);
    return *dialog_;
  }
  CStrangSchema& Scheme() { return p_->scheme; }
  ui::LRESULT Send(ui::UINT message, ui::WPARAM wParam = 0, ui::LPARAM lParam = 0) {
    return dialog_->SendMessage(message, wParam, lParam);
  }
  // The grid button of a position of the current riser (index -1: the riser column).
  ui::UINT Cell(int storey, int side, int index) {
    // Slots count outwards from the riser column on both sides, and the row is relative to the
    // first visible storey. The id is therefore valid only for the current scroll position and the
    // current riser.
    const int column = index < 0 ? dialog_->GetRiserColumn()
                                 : assistent::ColumnOfSlot(dialog_->GetRiserColumn(), side, index);
    CStrangSymbolButton* button = dialog_->GetGridButton(storey - dialog_->GetFirstVisibleStorey(), column);
    EXPECT_TRUE(button);
    // Returns 0 when the slot has no button, after the expectation above has failed. In a drop
    // message 0 also means a target outside the grid.
    return button ? static_cast<ui::UINT>(button->GetDlgCtrlID()) : 0;
  }
  void Click(ui::UINT id) {
    ui::SendMessage(dialog_->GetDlgItem(static_cast<int>(id))->m_hWnd, ui::BM_CLICK);
  }
  void Drop(ui::UINT source, ui::UINT target, bool copy = false) {
    // Source and target ids travel in the low and high word of wParam, and lParam tells a copy
    // from a move. This is the message the window gets at the end of a drag, so no mouse movement
    // needs to be simulated.
    Send(kMsgSymbolDrop, ui::MAKEWPARAM(source, target), copy ? 1 : 0);
  }
  // Keywords of a recorded menu in display order, separators included; menus are numbered from 0
  // in the order they opened.
  std::vector<std::string> Keywords(size_t menu) const {
    std::vector<std::string> words;
    for (const auto& entry : menus_.at(menu)) words.push_back(entry.keyword);
    return words;
  }
  // Null when the menu had no such entry, which tests use to check that something is not offered.
  // The pointer leads into menus_ and becomes invalid when another menu is recorded.
  const EditingMenuEntry* Entry(size_t menu, const std::string& keyword) const {
    for (const auto& entry : menus_.at(menu))
      if (entry.keyword == keyword) return &entry;
    return nullptr;
  }

  ui::CWinApp app_;
  ui::CWnd main_;
  ui::CWnd frame_;
  std::optional<ProvidedScheme> p_;
  std::unique_ptr<CDlgSchemaAssistent> dialog_;
  std::optional<CLangResourceScope> resources_;
  os::RecordingMessageBoxHost boxes_;
  ui::ScriptedHost host_;
  // Keywords still to be chosen, one per menu.
  std::deque<std::string> picks_;
  // The menus opened so far in this test; a loop over cases clears it to start counting at 0
  // again.
  std::vector<std::vector<EditingMenuEntry>> menus_;
};

TEST_F(AssistentEditing, MediaTogglesFollowEachOtherAndTheMenuOpensAgain) {
  MakeScheme(CStrangSchema::kSanitary, 2, 1, {});
  Open();
  // One click yields three menus, because the window opens the menu again after each toggle.
  // Choosing TWZ switches on TWK and TWW as well, choosing TWK then switches all three off, and
  // the empty pick ends the round.
  picks_ = {"TWZ", "TWK", ""};
  Click(Cell(0, kLeft, -1));
  ASSERT_EQ(menus_.size(), 3u);
  for (const char* key : {"TWK", "TWW", "TWZ"}) {
    EXPECT_FALSE(Entry(0, key)->checked) << key;
    EXPECT_TRUE(Entry(1, key)->checked) << key;
    EXPECT_FALSE(Entry(2, key)->checked) << key;
  }
  EXPECT_EQ(Keywords(0)[3], "SEPARATOR");
  // The media are back to none, yet the scheme counts as modified, since edits are not compared
  // with the starting state.
  EXPECT_EQ(Scheme().GetStrangData(0).MediumKeys.GetSize(), 0);
  EXPECT_EQ(Scheme().IsModified(), 1);
}

TEST_F(AssistentEditing, StoreyAndRiserMenusByNetTypeWithRemovalBlockedByARadiator) {
  const struct {
    int netType;
    std::vector<std::string> storey;
    std::vector<std::string> riser;
  } cases[] = {
      {CStrangSchema::kHeating,
       {"InsertStorey", "RemoveStorey", "CopyStorey", "RemoveSymbols", "StoreyOptions", "SEPARATOR",
        "StrangOptions", "StrangMaterial", "CopyStrang", "RemoveStrang"},
       {"StrangOptions", "CopyStrang", "RemoveStrang", "SEPARATOR", "ManifoldSection"}},
      {CStrangSchema::kGas,
       {"InsertStorey", "RemoveStorey", "CopyStorey", "RemoveSymbols", "MirrorLeftSide", "StoreyOptions",
        "SEPARATOR", "StrangMaterial", "CopyStrang", "RemoveStrang"},
       {"CopyStrang", "RemoveStrang"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.netType);
    menus_.clear();
    MakeScheme(c.netType, 2, 1);
    // The pin 5 links the radiator to a project element, and its presence is what disables
    // RemoveStrang in both menus.
    Put(tSymbolPos(0, 0, kLeft, 0), "Radiator1", Symbol::kRadiator, 5);
    CDlgSchemaAssistent& w = Open();
    // The chooser returns the id of a grayed entry too, so the riser count of 1 below shows that
    // neither attempt removed anything.
    picks_ = {"RemoveStrang", "RemoveStrang"};
    Click(Cell(0, kLeft, -1));
    // A context menu message carries the clicked window in wParam, so the riser button's handle
    // stands in for a right click on it.
    Send(ui::WM_CONTEXTMENU, reinterpret_cast<ui::WPARAM>(w.GetRiserButton(0)->m_hWnd));
    ASSERT_EQ(menus_.size(), 2u);
    EXPECT_EQ(Keywords(0), c.storey);
    EXPECT_EQ(Keywords(1), c.riser);
    EXPECT_TRUE(Entry(0, "RemoveStrang")->disabled);
    EXPECT_TRUE(Entry(1, "RemoveStrang")->disabled);
    EXPECT_EQ(Scheme().GetStrangCount(), 1);
  }
}

TEST_F(AssistentEditing, RemovingAStoreyAsksAndRemovingTheLastRiserEmptiesTheGrid) {
  MakeScheme(CStrangSchema::kHeating, 3, 1);
  CDlgSchemaAssistent& w = Open();
  EditingDesk desk(nullptr, CStrangSchema::kHeating);
  // The answers are used in order: the first removal is refused and leaves 3 storeys, the second
  // is confirmed and leaves 2, and the insertion, which asks nothing, brings the count back to 3.
  boxes_.Answer(os::IDNO);
  boxes_.Answer(os::IDYES);
  picks_ = {"RemoveStorey", "RemoveStorey", "InsertStorey"};
  for (int i = 0; i < 3; ++i) Click(Cell(1, kLeft, -1));
  ASSERT_EQ(boxes_.boxes.size(), 2u);
  EXPECT_EQ(
      boxes_.boxes[0].text,
      "Wollen Sie das Geschoss wirklich löschen?\nEventuell vorhandene Daten aus anderen Gewerken\nwerden "
      "dabei auch gelöscht.");
  EXPECT_EQ(Scheme().GetStoreyCount(), 3);  // one removed, one inserted
  EXPECT_EQ(desk.notified, 1);              // the insertion is structural
  picks_ = {"RemoveStrang"};
  Send(ui::WM_CONTEXTMENU, reinterpret_cast<ui::WPARAM>(w.GetRiserButton(0)->m_hWnd));
  EXPECT_EQ(Scheme().GetStrangCount(), 0);
  // With no riser left there is no current one either, and -1 stands for that.
  EXPECT_EQ(w.GetCurrentRiser(), -1);
  EXPECT_FALSE(w.GetDlgItem(2531)->IsWindowEnabled());
  EXPECT_EQ(desk.notified, 2);
}

TEST_F(AssistentEditing, SymbolMenuChecksTheModeAndLeavesComponentItemsOutForASelection) {
  MakeScheme(CStrangSchema::kSanitary, 1, 1, {"TWK"});
  Put(tSymbolPos(0, 0, kRight, 0), "TW_WT", Symbol::kOther);
  Put(tSymbolPos(0, 0, kRight, 1), "TW_WC", Symbol::kOther, 0, 2);
  Put(tSymbolPos(0, 0, kRight, 2), "TW_T4", Symbol::kTPiece, 0, 4);
  Open();
  // The first menu sets mode 3 and closes on the spot, the second is opened and left without a
  // choice. Changing the mode of a T-piece also swaps its block, from TW_T4 to TW_T3.
  picks_ = {"ConnMode3", ""};
  Click(Cell(0, kRight, 2));
  EXPECT_EQ(Scheme().GetSymbol(tSymbolPos(0, 0, kRight, 2)).ConnMode, 3);
  EXPECT_EQ(Scheme().GetSymbol(tSymbolPos(0, 0, kRight, 2)).BlockName, "TW_T3");
  // The menu was recorded before the choice took effect, so it still shows mode 4 as checked.
  EXPECT_TRUE(Entry(0, "ConnMode4")->checked);
  EXPECT_FALSE(Entry(0, "NetCalcProps"));  // a T-piece has no component data here
  Click(Cell(0, kRight, 1));
  EXPECT_TRUE(Entry(1, "NetCalcProps"));
  EXPECT_FALSE(Entry(1, "CreateUnit"));

  // With the control key down a click adds the symbol to the selection and opens no menu, which is
  // why the next menu recorded has index 2.
  ui::SetKeyState(ui::VK_CONTROL, true);
  Click(Cell(0, kRight, 0));
  Click(Cell(0, kRight, 1));
  ui::SetKeyState(ui::VK_CONTROL, false);
  EXPECT_EQ(dialog_->GetSelection().size(), 2u);
  picks_ = {"CreateUnit"};
  Click(Cell(0, kRight, 1));
  // Component data belong to a single symbol, so the entry disappears while several are selected,
  // and CreateUnit, missing for a single symbol, takes its turn.
  EXPECT_FALSE(Entry(2, "NetCalcProps"));
  ASSERT_TRUE(Entry(2, "CreateUnit"));
  const int unit = Scheme().GetSymbol(tSymbolPos(0, 0, kRight, 0)).ConsumUnitId;
  // Both symbols get the same number, and it is above 0. The selection is emptied once the unit
  // exists.
  EXPECT_GT(unit, 0);
  EXPECT_EQ(Scheme().GetSymbol(tSymbolPos(0, 0, kRight, 1)).ConsumUnitId, unit);
  EXPECT_TRUE(dialog_->GetSelection().empty());
}

// A symbol's menu opens at the pointer, its top left corner there; a gas appliance's menu offers no
// pump (only a heating scheme's heat generator carries one) and ends in no separator.
TEST_F(AssistentEditing, SymbolMenusOpenAtThePointerAndOfferOnlyWhatTheSymbolHas) {
  const struct {
    int netType;
    const char* block;
    bool pump;
  } cases[] = {{CStrangSchema::kGas, "X_KWH_V", false}, {CStrangSchema::kHeating, "X_KESSEL_GAS", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    menus_.clear();
    host_.menuRequests.clear();
    MakeScheme(c.netType, 1, 1, {c.netType == CStrangSchema::kGas ? "GAS" : "VL"});
    Put(tSymbolPos(0, 0, kLeft, 0), c.block, c.pump ? Symbol::kBoiler : Symbol::kType50);
    Open();
    // An arbitrary point away from the clicked button, so a menu placed by the button's position
    // would be noticed.
    ui::SetCursorPos(321, 234);
    picks_ = {""};
    Click(Cell(0, kLeft, 0));
    ASSERT_EQ(menus_.size(), 1u);
    EXPECT_EQ(Entry(0, "PumpProps") != nullptr, c.pump);
    ASSERT_FALSE(Keywords(0).empty());
    EXPECT_NE(Keywords(0).back(), "SEPARATOR");
    ASSERT_EQ(host_.menuRequests.size(), 1u);
    EXPECT_EQ(host_.menuRequests[0].point, (ui::POINT{321, 234}));
    // Left and top alignment are the absence of these four flags, so a zero result means that the
    // point is the menu's top left corner.
    EXPECT_EQ(host_.menuRequests[0].flags &
                  (ui::TPM_CENTERALIGN | ui::TPM_RIGHTALIGN | ui::TPM_BOTTOMALIGN | ui::TPM_VCENTERALIGN),
              0u);
  }
}

TEST_F(AssistentEditing, RadiatorMenuShowsTheElementAndCheckesSeriesWhenUnset) {
  MakeScheme(CStrangSchema::kHeating, 1, 1);
  EditingDesk desk(nullptr, CStrangSchema::kHeating);
  // The mode is left at its default of -1. The menu must show this as mode 1, the series
  // connection, without writing it into the symbol first.
  Put(tSymbolPos(0, 0, kLeft, 0), "Radiator", Symbol::kRadiator, 42);
  Open();
  picks_ = {"ConnMode2"};
  Click(Cell(0, kLeft, 0));
  ASSERT_EQ(menus_.size(), 1u);
  EXPECT_TRUE(Entry(0, "ConnMode1")->checked);
  EXPECT_TRUE(Entry(0, "RadiatorProps"));
  // 42 is the radiator's pin. The pick was ConnMode2, so the element is shown because the radiator
  // was clicked and not because a menu entry asked for it.
  EXPECT_EQ(desk.shown, std::vector<int>{42});
  EXPECT_EQ(Scheme().GetSymbol(tSymbolPos(0, 0, kLeft, 0)).ConnMode, 2);
}

// Drags two linked symbols to different targets. In each row, expect says where the dragged symbol
// must be afterwards, mode the connection mode it has there, and sourceKept whether its old slot
// still holds it.
TEST_F(AssistentEditing, SymbolDrops) {
  struct Case {
    const char* what;
    tSymbolPos from;
    int target;  // 0 a grid cell, 1 the riser button of riser 1, 2 out of the grid
    tSymbolPos to;
    bool copy;
    tSymbolPos expect;  // where the symbol is afterwards (storey -1: gone)
    int mode;
    bool sourceKept;
  };
  // The shut-off valve starts on the right with mode 3. Moving it to another storey on the same
  // side keeps 3, moving it to the left mirrors it to 5, and dropping it on a riser button gives
  // 1. The radiator stays where it is when its target lies in another storey.
  const Case cases[] = {
      {"radiator to another storey", {0, 0, kLeft, 0}, 0, {1, 0, kLeft, 0}, false, {0, 0, kLeft, 0}, 0, true},
      {"linked copy moves", {0, 0, kRight, 0}, 0, {1, 0, kRight, 2}, true, {1, 0, kRight, 2}, 3, false},
      {"side change mirrors", {0, 0, kRight, 0}, 0, {0, 0, kLeft, 3}, false, {0, 0, kLeft, 3}, 5, false},
      {"onto a riser button", {0, 0, kRight, 0}, 1, {}, false, {0, 1, kRight, 0}, 1, false},
      {"out of the grid", {0, 0, kLeft, 0}, 2, {}, false, {-1, -1, -1, -1}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeScheme(CStrangSchema::kHeating, 2, 2);
    EditingDesk desk(nullptr, CStrangSchema::kHeating);
    Put(tSymbolPos(0, 0, kLeft, 0), "Radiator0", Symbol::kRadiator, 7, 0);
    // The valve has pin 9 and is therefore linked to a project element. That is why the row asking
    // for a copy ends as a move: two symbols must not share one element.
    Put(tSymbolPos(0, 0, kRight, 0), "H_VENTIL", Symbol::kShutOffValve, 9, 3);
    CDlgSchemaAssistent& w = Open();
    // A copy, since the drop may remove or overwrite the symbol that the later checks compare
    // with.
    const tSymbol before = Scheme().GetSymbol(c.from);
    ui::UINT target = 0;
    if (c.target == 0) target = Cell(c.to.storey, c.to.side, c.to.index);
    if (c.target == 1) target = static_cast<ui::UINT>(w.GetRiserButton(1)->GetDlgCtrlID());
    Drop(Cell(c.from.storey, c.from.side, c.from.index), target, c.copy);
    const tSymbol* source = Scheme().FindSymbolPtr(c.from);
    // A slot that was emptied may either be missing or still exist with an invalid symbol, so both
    // count as gone.
    EXPECT_EQ(source && source->IsValid(), c.sourceKept);
    if (c.expect.storey < 0) {
      // Dropping the radiator out of the grid deletes it and tells the desktop that element 7 is
      // no longer used, flag 0.
      EXPECT_EQ(desk.flags, (std::vector<std::pair<int, int>>{{7, 0}}));
      continue;
    }
    const tSymbol* after = Scheme().FindSymbolPtr(c.expect);
    ASSERT_TRUE(after && after->IsValid());
    EXPECT_EQ(after->Pin, before.Pin);
    EXPECT_EQ(after->ConnMode, c.mode);
    if (c.target == 1) {
      // A new riser concerns the project as well, so the desktop is told to link element 9 to
      // riser 1.
      EXPECT_EQ(desk.linked, (std::vector<std::pair<int, int>>{{9, 1}}));
    }
  }
}

TEST_F(AssistentEditing, ASingleConnectionManifoldFeedsTwelveAtMost) {
  MakeScheme(CStrangSchema::kSanitary, 1, 1, {"TWK"});
  Put(tSymbolPos(0, 0, kLeft, 0), "ConnType_Einzel", Symbol::kConnType);
  // The manifold sits in slot 0 with 11 fixtures beside it. The first drop adds the 12th, making
  // 13 symbols in all; the second would be the 13th fixture and is refused with a message, so the
  // count stays at 13.
  for (int i = 1; i <= 11; ++i) Put(tSymbolPos(0, 0, kLeft, i), "TW_WT", Symbol::kOther);
  Put(tSymbolPos(0, 0, kRight, 0), "TW_WC", Symbol::kOther);
  Open();
  Drop(Cell(0, kRight, 0), Cell(0, kLeft, 12), true);
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_EQ(Scheme().GetStrangSide(tSymbolPos(0, 0, kLeft, 0)).Symbols.GetSize(), 13);
  Drop(Cell(0, kRight, 0), Cell(0, kLeft, 13), true);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text,
            "Es dürfen maximal 12 Einrichtungsgegenstände an einem Verteiler angeschlossen werden.");
  EXPECT_EQ(Scheme().GetStrangSide(tSymbolPos(0, 0, kLeft, 0)).Symbols.GetSize(), 13);
  EXPECT_TRUE(Scheme().FindSymbolPtr(tSymbolPos(0, 0, kRight, 0)));  // the copy's source stays
}

TEST_F(AssistentEditing, StoreyCellDrops) {
  const struct {
    bool toGrid;
    bool copy;
    bool sourceKept;
    // Looked at only when the drop lands in the grid.
    bool targetFilled;
  } cases[] = {{true, false, false, true},
               {true, true, true, true},
               {false, false, false, false},
               {false, true, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.toGrid << c.copy);
    MakeScheme(CStrangSchema::kHeating, 2, 1);
    Put(tSymbolPos(0, 0, kRight, 0), "H_PUMPE", Symbol::kPump);
    Open();
    // A target of 0 means that the storey was dropped outside the grid. Moving it there empties
    // its symbols but keeps the storey, so the count stays at 2; copying it there changes nothing.
    Send(kMsgSymbolDropColumn, ui::MAKEWPARAM(Cell(0, kLeft, -1), c.toGrid ? Cell(2, kLeft, -1) : 0),
         c.copy ? 1 : 0);
    // The scheme has storeys 0 and 1, so the cell of storey 2 lies one above the top and the drop
    // creates that storey: 2 becomes 3.
    EXPECT_EQ(Scheme().GetStoreyCount(), c.toGrid ? 3 : 2);  // above the top storey: a new one
    EXPECT_EQ(Scheme().FindSymbolPtr(tSymbolPos(0, 0, kRight, 0)) != nullptr, c.sourceKept);
    if (c.toGrid) {
      EXPECT_EQ(Scheme().FindSymbolPtr(tSymbolPos(2, 0, kRight, 0)) != nullptr, c.targetFilled);
    }
  }
}

// Opens each dialog from the place where a user would find it, then cancels it. The caption proves
// that the right dialog came up, and the unchanged scheme proves that cancelling writes nothing
// back.
TEST_F(AssistentEditing, MenusAndTheOptionsCommandOpenTheirDialogs) {
  struct Case {
    int netType;
    int clicked;  // 0 the riser column of storey 0, 1 the symbol right of it, 2 the riser button, 3 command
                  // 2546
    int type;
    const char* block;
    const char* pick;
    const char* caption;
  };
  const Case cases[] = {
      {CStrangSchema::kHeating, 0, 0, "", "CopyStorey", "Geschoss kopieren"},
      {CStrangSchema::kHeating, 0, 0, "", "StrangMaterial", "Teilstreckendaten"},
      {CStrangSchema::kHeating, 0, 0, "", "StoreyOptions", "Geschossoptionen"},
      {CStrangSchema::kHeating, 0, 0, "", "StrangOptions", "Strangoptionen"},
      {CStrangSchema::kHeating, 2, 0, "", "CopyStrang", "Strang kopieren"},
      {CStrangSchema::kHeating, 2, 0, "", "ManifoldSection", "Teilstreckendaten"},
      {CStrangSchema::kSanitary, 1, Symbol::kHotWaterTank, "TW_SPEICHER", "HotWaterTankProps",
       "Warmwasserspeicher"},
      {CStrangSchema::kGas, 1, Symbol::kGasMeter, "X_GasMeter", "GasMeterProps", "Gaszähler"},
      {CStrangSchema::kSanitary, 3, 0, "", "", "Optionen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pick);
    MakeScheme(c.netType, 1, 1);
    // Type 0 marks the rows that need no symbol, because they start from the riser column, the
    // riser button or a command.
    if (c.type) Put(tSymbolPos(0, 0, kRight, 0), c.block, c.type);
    CDlgSchemaAssistent& w = Open();
    const tSchemeSettings settings = Scheme().Settings;
    ui::ScriptedHost modal;  // each dialog is cancelled when it first idles
    // This host answers the menus as well while it exists, so it takes over the chooser that reads
    // picks_.
    modal.chooseMenuItem = host_.chooseMenuItem;
    picks_ = {c.pick};
    if (c.clicked == 0) Click(Cell(0, kLeft, -1));
    if (c.clicked == 1) Click(Cell(0, kRight, 0));
    if (c.clicked == 2) Send(ui::WM_CONTEXTMENU, reinterpret_cast<ui::WPARAM>(w.GetRiserButton(0)->m_hWnd));
    if (c.clicked == 3)
      Send(ui::WM_COMMAND, ui::MAKEWPARAM(CDlgSchemaAssistent::kCmdOptions, ui::BN_CLICKED));
    EXPECT_EQ(modal.modalCaptions, std::vector<std::string>{c.caption});
    EXPECT_EQ(Scheme().IsModified(), 0);
    EXPECT_EQ(Scheme().Settings.SymbolDist, settings.SymbolDist);
  }
}

// The drinking-water options show "none" alone until their timer has read the installation types.
TEST_F(AssistentEditing, TheModalDrinkingWaterOptionsReadTheInstallationTypesAfterShowing) {
  MakeScheme(CStrangSchema::kSanitary, 1, 1, {"TWK"});
  const std::string empty;
  vars_->addString("EINBAUART_KZL", &empty, kVarsDrawing);
  Open();
  // The clock stands still until a step moves it, so the dialog's timer can't fire before the
  // first step has looked at the list.
  os::FixedClock clock(0, 1000);
  ui::ScriptedHost modal;
  std::vector<std::string> before, stored;
  modal.Then([&](ui::HWND dialog) {
    ui::HWND combo = ui::GetDlgItem(dialog, 2046);
    for (int i = 0; i < ui::SendMessage(combo, ui::CB_GETCOUNT); ++i)
      before.push_back(ui::GetWindowText(combo));
    stored.push_back(vars_->getStringValue("EINBAUART_KZL", kVarsDrawing, ""));
    // Enough for the timer to run before the second step, which then finds the stored value
    // changed from "" to "_NONE_".
    clock.Advance(20);
  });
  modal.Then([&](ui::HWND dialog) {
    stored.push_back(vars_->getStringValue("EINBAUART_KZL", kVarsDrawing, ""));
    ui::SendMessage(dialog, ui::WM_COMMAND, ui::MAKEWPARAM(ui::IDCANCEL, ui::BN_CLICKED), 0);
  });
  Send(ui::WM_COMMAND, ui::MAKEWPARAM(CDlgSchemaAssistent::kCmdOptions, ui::BN_CLICKED));
  EXPECT_EQ(before, std::vector<std::string>{"keine"});
  EXPECT_EQ(stored, (std::vector<std::string>{"", "_NONE_"}));
}

TEST_F(AssistentEditing, ARubberBandSelectsTheSymbolsItTouches) {
  MakeScheme(CStrangSchema::kSanitary, 1, 1, {"TWK"});
  for (int i = 0; i < 3; ++i) Put(tSymbolPos(0, 0, kRight, i), "TW_WT", Symbol::kOther);
  CDlgSchemaAssistent& w = Open();
  const ui::RECT grid = w.GetGridRect();
  const ui::RECT first = assistent::ButtonRect(grid, 0, w.GetRiserColumn() + 1);
  const ui::RECT second = assistent::ButtonRect(grid, 0, w.GetRiserColumn() + 2);
  auto at = [](int x, int y) { return static_cast<ui::LPARAM>(ui::MAKELPARAM(x, y)); };
  // The band starts two pixels below the second button, outside any button, since a press on a
  // button would start something else. Dragging up and to the left covers the second and the first
  // symbol; the third lies to the right of the starting point.
  Send(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, at(second.right - 4, second.bottom + 2));
  Send(ui::WM_MOUSEMOVE, ui::MK_LBUTTON, at(first.left + 20, first.top + 10));
  Send(ui::WM_LBUTTONUP, 0, at(first.left + 5, first.top + 5));
  ASSERT_EQ(w.GetSelection().size(), 2u);
  // Slots 0 and 1 add up to 1, so the check holds in whichever order the two were selected.
  EXPECT_EQ(w.GetSelection()[0].index + w.GetSelection()[1].index, 1);
}

TEST_F(AssistentEditing, ProjectRadiatorsAreTakenOverOnceAndOnlyInTheirStorey) {
  MakeScheme(CStrangSchema::kHeating, 2, 1);
  EditingDesk desk(nullptr, CStrangSchema::kHeating);
  Open();
  int element = 0;
  // The address of a plain int stands in for the project element. The desk's answers come from its
  // own fields, so nothing reads through the pointer.
  const auto lParam = reinterpret_cast<ui::LPARAM>(&element);
  // The target cell lies in storey 1, slot 0 on the left, and goes into the high word.
  const ui::WPARAM target = ui::MAKEWPARAM(0, Cell(1, kLeft, 0));
  // Only an unused radiator whose storey is the target's is accepted. Storey 0 is the wrong one,
  // used 1 means already connected, and -1 means that the desk knows no storey for it.
  const struct {
    int used, storey;
    ui::LRESULT allowed;
  } tests[] = {{0, 1, 1}, {0, 0, 0}, {1, 1, 0}, {0, -1, 0}};
  for (const auto& t : tests) {
    desk.used = t.used;
    desk.elementStorey = t.storey;
    EXPECT_EQ(Send(kMsgDesktopDragOver, target, lParam), t.allowed) << t.used << t.storey;
  }
  // The drop asks for the flag again instead of relying on the drag-over before it, and unlike
  // that it tells the user why nothing happens.
  desk.used = 1;
  Send(kMsgDesktopDrop, target, lParam);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Dieser Heizkörper ist schon angebunden.");
  EXPECT_FALSE(Scheme().FindSymbolPtr(tSymbolPos(1, 0, kLeft, 0)));
  desk.used = 0;
  Send(kMsgDesktopDrop, target, lParam);
  const tSymbol* radiator = Scheme().FindSymbolPtr(tSymbolPos(1, 0, kLeft, 0));
  ASSERT_TRUE(radiator);
  EXPECT_EQ(radiator->BlockName, "Radiator");
  EXPECT_EQ(radiator->ConnMode, 1);
  // The id comes from the ProEl leaf that the desk's GetElementTree returns.
  EXPECT_EQ(radiator->Pin, 321);
  // Just one entry: the refused drop must not have marked the element, and the accepted one marks
  // it as used with 1.
  EXPECT_EQ(desk.flags, (std::vector<std::pair<int, int>>{{321, 1}}));
}

// A linked radiator moved onto a riser of other temperatures: a hint, silenced for good by its box.
// A project of one riser and one storey whose heating surface 701 holds two radiators.
std::string EditingBuildingText(const std::string& version) {
  // The loop appends each field with a colon in front, which gives GD:::500:2:600:1000:100, so the
  // first two fields are empty.
  std::string gd = "GD::";
  for (const char* field : {"500", "2", "600", "1000", "100"}) gd += std::string(":") + field;
  return "[PROJEKT]\r\n" + version +
         "[GEBAEUDE]\r\n[RootWarm]\r\nGD:70:50\r\n[STRANG]\r\nProEl:1:500:0:Strang A\r\nGD:75:55\r\n"
         "[ENDE_STRANG]\r\n[ENDE_RootWarm]\r\n[BAUABSCHNITT]\r\n[GESCHOSS]\r\nProEl:1:601:0:EG\r\nGD:2.75\r\n"
         "[WOHNUNG]\r\n[RAUM]\r\n[HEIZFLAECHE]\r\nProEl:1:701:0:HK\r\n" +
         gd +
         "\r\n[ENDE_HEIZFLAECHE]\r\n[ENDE_RAUM]\r\n[ENDE_WOHNUNG]\r\n[ENDE_GESCHOSS]\r\n[ENDE_BAUABSCHNITT]"
         "\r\n"
         "[ENDE_GEBAEUDE]\r\n[ENDE_PROJEKT]\r\n";
}

// The desktop hands a building to the window by its third message, the project's element in lParam: a
// heating scheme takes the project's radiators and marks them used; another net type, a tree the
// desktop does not give, a project version below 8 or a project without a building change nothing.
TEST_F(AssistentEditing, ABuildingHandedOverBringsItsRadiators) {
  // Tells the window which message numbers the desktop uses. The numbers are free to choose here,
  // as long as the third is the one sent below; they are set back to 0 at the end because the
  // interface object is shared by the whole process.
  CVxUiInterface::GetImplPtr()->SetProjectInfo(0xC101, 0xC102, 0xC103);
  struct Case {
    int netType;
    std::string tree;
    int radiators;
  };
  // The first project has no version line and is still accepted, so only a version that is present
  // and too low is refused. The fourth has a sufficient version but no building section, and the
  // last has a full building but the wrong net type.
  const Case cases[] = {{CStrangSchema::kHeating, EditingBuildingText(""), 2},
                        {CStrangSchema::kHeating, EditingBuildingText("VERSION:7\r\n"), 0},
                        {CStrangSchema::kHeating, "", 0},
                        {CStrangSchema::kHeating, "[PROJEKT]\r\nVERSION:8\r\n[ENDE_PROJEKT]\r\n", 0},
                        {CStrangSchema::kSanitary, EditingBuildingText(""), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.netType);
    // The previous case's window goes before MakeScheme replaces the scheme it was opened on.
    dialog_.reset();
    MakeScheme(c.netType, 1, 1);
    // A symbol that is already there shows whether the scheme was replaced or left alone.
    Put(tSymbolPos(0, 0, kRight, 0), "H_PUMPE", Symbol::kOther);
    EditingDesk desk(nullptr, CStrangSchema::kHeating);
    desk.plainTree = c.tree;
    Open();
    int element = 0;
    Send(0xC103, 0, reinterpret_cast<ui::LPARAM>(&element));
    const tStrangSide& left = Scheme().GetStrang(0, 0).GetSide(kLeft);
    int radiators = 0;
    for (const tSymbol& symbol : left.Symbols) radiators += symbol.Is(Symbol::kRadiator) && symbol.Pin == 701;
    EXPECT_EQ(radiators, c.radiators);
    // A building taken over replaces the scheme's symbols; otherwise they stay, with no boiler added.
    EXPECT_EQ(Scheme().GetStrang(0, 0).GetSide(kRight).Symbols.GetSize(), c.radiators ? 0 : 1);
    // Two radiators and the boiler make 3 symbols on the left; when nothing is taken over the side
    // stays empty.
    EXPECT_EQ(left.Symbols.GetSize(), c.radiators ? c.radiators + 1 : 0);
    // Builds as many equal pairs as there are radiators. Both radiators belong to heating surface
    // 701, so the same element is marked once for each of them, and with 0 radiators no mark is
    // expected.
    const std::vector<std::pair<int, int>> flags(c.radiators, {701, 1});
    EXPECT_EQ(desk.flags, flags);
    EXPECT_EQ(Scheme().IsModified(), c.radiators ? 1 : 0);
    // For the other net type it is left open whether the desk is asked at all; what counts there
    // is that the scheme stays as it was.
    if (c.netType == CStrangSchema::kHeating) {
      EXPECT_EQ(desk.plainElement, reinterpret_cast<const gw::CElement*>(&element));
    }
  }
  CVxUiInterface::GetImplPtr()->SetProjectInfo(0, 0, 0);
}

TEST_F(AssistentEditing, TheTemperatureHintCanBeSilenced) {
  MakeScheme(CStrangSchema::kHeating, 1, 3);
  EditingDesk desk(nullptr, CStrangSchema::kHeating);
  // Risers 1 and 2 now differ from riser 0 in their supply temperature, so either move would call
  // for the hint.
  Scheme().GetStrangData(1).VLTemp = 55;
  Scheme().GetStrangData(2).VLTemp = 55;
  Put(tSymbolPos(0, 0, kLeft, 0), "Radiator1", Symbol::kRadiator, 11, 1);
  Put(tSymbolPos(0, 0, kLeft, 1), "Radiator1", Symbol::kRadiator, 12, 1);
  // The program's company and application name (the test's own, given back afterwards).
  struct KeptRegistryKey {
    // Putting this into a destructor restores the names even when an assertion leaves the test
    // early. The old names are held as copies, and a missing one is given back as null.
    ~KeptRegistryKey() {
      CRegUtil::setRegistryKey(company ? company->c_str() : nullptr,
                               application ? application->c_str() : nullptr);
    }
    std::optional<std::string> company =
        CRegUtil::getRegCompany() ? std::optional<std::string>(CRegUtil::getRegCompany()) : std::nullopt;
    std::optional<std::string> application = CRegUtil::getRegApplikation()
                                                 ? std::optional<std::string>(CRegUtil::getRegApplikation())
                                                 : std::nullopt;
  } kept;
  // The hint's setting is stored below the company and application name, so these must be known
  // for the registry check further down.
  CRegUtil::setRegistryKey("Marvek GmbH", "Planung");
  CDlgSchemaAssistent& w = Open();
  ui::ScriptedHost modal;
  std::string text;
  os::FixedClock clock(0, 1000);
  // Finds a control of the box by its text, going through the direct children in order. Without a
  // match it returns a null handle.
  auto child = [](ui::HWND box, auto match) {
    for (ui::HWND c = ui::GetWindow(box, ui::GW_CHILD); c; c = ui::GetWindow(c, ui::GW_HWNDNEXT))
      if (match(ui::GetWindowText(c))) return c;
    return ui::HWND{};
  };
  modal.Then([&](ui::HWND box) {
    // Time has to pass before the click, or the box would ignore it and the check mark would not
    // be set.
    clock.Advance(400);  // the box takes no input at once
    text = ui::GetWindowText(
        child(box, [](const std::string& t) { return t.find("Strangtemperaturen") != t.npos; }));
    ui::Click(child(box, [](const std::string& t) { return t == "Hinweis nicht mehr anzeigen"; }));
  });
  // The second step closes the box. Ticking and closing are separate steps so that the tick is
  // handled before the box ends.
  modal.Then([&](ui::HWND box) { ui::Click(child(box, [](const std::string& t) { return t == "OK"; })); });
  auto riserButton = [&w](int r) { return static_cast<ui::UINT>(w.GetRiserButton(r)->GetDlgCtrlID()); };
  Drop(Cell(0, kLeft, 0), riserButton(1));
  EXPECT_EQ(modal.modalCaptions.size(), 1u);
  EXPECT_EQ(
      text,
      "Heizkörper wurde an Strang mit abweichenden Strangtemperaturen verschoben. Bitte Heizkörper ggf. "
      "neu auslegen.");
  const auto stored = os::RegGetValue(os::HKEY_CURRENT_USER, "Software\\Marvek GmbH\\Planung\\InfoMessages",
                                      "MovedToStrangTempWarning");
  ASSERT_TRUE(stored);
  // 1 means that the hint is silenced. It has to be in the registry, because that is what keeps it
  // silent in later sessions.
  EXPECT_EQ(stored->dword, 1u);
  // The same cell is used again: radiator 11 has left slot 0 and radiator 12 has moved up into it,
  // as the linked pairs below confirm.
  Drop(Cell(0, kLeft, 0), riserButton(2));  // the other radiator, temperatures differing again: silent
  EXPECT_EQ(modal.modalCaptions.size(), 1u);
  EXPECT_EQ(desk.linked, (std::vector<std::pair<int, int>>{{11, 1}, {12, 2}}));
}

// A selection whose symbols went meanwhile: the rest is moved, nothing else happens.
TEST_F(AssistentEditing, AStaleSelectionMovesWhatIsLeft) {
  MakeScheme(CStrangSchema::kSanitary, 1, 1, {"TWK"});
  // The numbered block names, TW_WT0 to TW_WT2, allow the order after the move to be checked.
  for (int i = 0; i < 3; ++i) Put(tSymbolPos(0, 0, kRight, i), "TW_WT" + std::to_string(i), Symbol::kOther);
  CDlgSchemaAssistent& w = Open();
  ui::SetKeyState(ui::VK_CONTROL, true);
  for (int i = 0; i < 3; ++i) Click(Cell(0, kRight, i));
  ui::SetKeyState(ui::VK_CONTROL, false);
  ASSERT_EQ(w.GetSelection().size(), 3u);
  // Removes the third symbol behind the window's back, so its selection still holds a position
  // that no longer exists.
  Scheme().GetStrangSide(tSymbolPos(0, 0, kRight, 0)).RemoveSymbol(2, false);
  // Dragging one selected symbol moves the whole selection. The two that are left arrive in slots
  // 0 and 1 in their old order, and the missing position is passed over.
  Drop(Cell(0, kRight, 0), Cell(0, kLeft, 0));
  const auto& left = Scheme().GetStrangSide(tSymbolPos(0, 0, kLeft, 0)).Symbols;
  ASSERT_EQ(left.GetSize(), 2);
  EXPECT_EQ(left[0].BlockName, "TW_WT0");
  EXPECT_EQ(left[1].BlockName, "TW_WT1");
  EXPECT_EQ(Scheme().GetStrangSide(tSymbolPos(0, 0, kRight, 0)).Symbols.GetSize(), 0);
  // The selection follows the moved symbols and has dropped the stale entry, going from 3 to 2.
  EXPECT_EQ(w.GetSelection().size(), 2u);
}

}  // namespace
