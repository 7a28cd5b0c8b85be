/*
 * Drives the module tab window with real mouse and command messages and checks its rows, buttons,
 * splitter, tool tips, help ids and cached views. The fixture registers small test forms by class
 * name; their state lives in the fixture, so it can be read whichever view is showing. A test
 * usually fills in module entries, hands them over with SetModuleTabs and then calls SelectModule,
 * which picks the view for the module and element. Commands and activation changes reach the frame
 * as posted messages and are recorded there, so the queue has to be pumped before they are
 * checked. Time comes from a fixed clock that moves only when a test advances it.
 */
#include "BemerkungView.h"
#include "Fixture.h"
#include "GridCtrl.h"
#include "GridEditors.h"
#include "GridNotify.h"
#include "GridOwner.h"
#include "HelpMap.h"
#include "MarvekLib.h"
#include "ModuleTabWnd.h"
#include "SmallViews.h"
#include "groundwork/Services.h"
#include "groundwork/ViewDocument.h"
#include "os/Clock.h"
#include "os/Registry.h"
#include "ui/App.h"
#include "ui/Cursor.h"
#include "ui/ImageList.h"
#include "ui/Paint.h"

namespace dirur::test {
namespace {

using ui::MAKELPARAM;

// A form with one edit field whose text is the project's value; "bad" fails validation.
struct FormState {
  // Stands in for the project's data: a save writes it and a refill reads it back into the edit
  // field.
  std::string projectValue;
  // Counts accepted saves only; a rejected text returns before it is reached.
  int saves = 0;
  int created = 0;
};

class TestForm : public ui::CWnd {
 public:
  explicit TestForm(FormState& state) : state_(state) {}
  // FALSE fills the edit field from the state, TRUE takes the text back. A rejected "bad" returns
  // before the state is touched, so the old value survives a failed save.
  BOOL UpdateData(BOOL save) override {
    HWND edit = ui::GetDlgItem(m_hWnd, 100);
    if (!save) {
      ui::SetWindowText(edit, state_.projectValue);
      return TRUE;
    }
    std::string text = ui::GetWindowText(edit);
    if (text == "bad") return FALSE;
    state_.projectValue = text;
    ++state_.saves;
    return TRUE;
  }
  // Changes the field without saving, as typing would; the value reaches the state with the next
  // UpdateData(TRUE).
  void Type(const std::string& text) { ui::SetWindowText(ui::GetDlgItem(m_hWnd, 100), text); }

 private:
  // Refers to an entry of the fixture's map, which must outlive the form. Entries of a std::map
  // stay in place when others are added.
  FormState& state_;
};

class Frame : public ui::CWnd {
 public:
  // TRUE marks the command as handled. The low word of wParam is the command id, and the list
  // keeps the order of arrival.
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(ui::LOWORD(wParam));
    return TRUE;
  }
  // Records the two messages of interest and still passes them on, so the frame otherwise behaves
  // like an ordinary window.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ACTIVATION_CHANGED)
      activationChanges.push_back(reinterpret_cast<gw::CElement*>(wParam));
    if (message == WM_SETMESSAGESTRING) prompts.push_back(static_cast<UINT>(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> commands;
  std::vector<gw::CElement*> activationChanges;
  std::vector<UINT> prompts;
};

// The main frame's command state: every command enabled except the ones listed.
class Updater : public Frame, public ICommandUpdater {
 public:
  std::vector<UINT> disabled;
  bool UpdateCommand(CModuleTabCmdUI& cmdUI) override {
    // find gives end() when the id is not in the list, so an unlisted command is enabled and an
    // empty list enables them all.
    cmdUI.Enable(std::find(disabled.begin(), disabled.end(), cmdUI.GetId()) == disabled.end());
    return true;
  }
};

class ModuleTabTest : public ::testing::Test {
 protected:
  // The order matters: the registry directory and key come first, because the tab window reads its
  // saved strip width when it is constructed, and the frame must exist before it can be a parent.
  void SetUp() override {
    // Sends registry access to the test's own temporary directory, so a width stored by one test
    // cannot leak into another.
    os::SetRegistryDirectory(dir.File(""));
    app.SetRegistryKey("Marvek GmbH");
    app.m_pMainWnd = &frame;
    gw::GetCentralObject().NewProject();
    GetShell() = CShell{};
    ASSERT_TRUE(
        frame.CreateEx(0, "Frame", "", ui::WS_POPUP | ui::WS_VISIBLE, RECT{0, 0, 1000, 700}, nullptr, 0));
    for (const char* name : {"CFormA", "CFormB", "CMainView"}) {
      std::string n = name;
      // The name is captured by value, since the loop variable is gone when the factory runs. The
      // factory is called later, on first use of the class.
      RegisterViewClass(n, [this, n](ui::CWnd* parent, DWORD style, UINT id) -> std::unique_ptr<ui::CWnd> {
        auto view = std::make_unique<TestForm>(forms[n]);
        if (!view->CreateEx(0, n, "", style, RECT{}, parent, id)) return nullptr;
        // Child id 100 is the one TestForm looks up for its text, so the two have to agree.
        ui::CreateWindowEx(0, "Edit", "", ui::WS_CHILD | ui::WS_VISIBLE, 10, 10, 100, 20, view->m_hWnd, 100);
        ++forms[n].created;
        return view;
      });
    }
    // Returns no view at all, to play a class whose creation fails.
    RegisterViewClass("CFail", [](ui::CWnd*, DWORD, UINT) { return std::unique_ptr<ui::CWnd>(); });
    tabs = std::make_unique<CModuleTabWnd>();
    ASSERT_TRUE(tabs->Create(&frame, RECT{0, 0, 800, 600}));
    // Replaces the string resources with the strings map. An id without an entry answers false,
    // which is how tests get a button without a text.
    tabs->loadString = [this](UINT id, std::string& text) {
      auto it = strings.find(id);
      if (it == strings.end()) return false;
      text = it->second;
      return true;
    };
    tabs->ShowViewClass("CMainView", nullptr);
    images.Add(gfx::Bitmap(64, 16, ui::RGB(0, 0, 200)));  // four module images
    // The children name 11, this element's id, as their parent. Their extensions can therefore
    // disagree and give the element a mixed state.
    element = gw::GetCentralObject().Project().AddElement(0, 11, 3, "Strang 1");
    child1 = gw::GetCentralObject().Project().AddElement(11, 12, 4, "Teil A");
    child2 = gw::GetCentralObject().Project().AddElement(11, 13, 4, "Teil B");
  }
  // The tab window goes first, while the frame, the application and the form states still exist:
  // its views refer to those states, and its end stores the strip width. The answerer is cleared
  // because it captures local variables of a test that is over.
  void TearDown() override {
    tabs.reset();
    frame.DestroyWindow();
    app.m_pMainWnd = nullptr;
    gw::SetQuestionAnswerer({});
    GetShell() = CShell{};
  }
  // Asking again for the same id resets and returns the same entry. Its address stays valid for
  // the whole test, which matters because the tab window is handed pointers.
  gw::CModuleEntry& Entry(uint32_t id, const std::string& viewClass = "CFormA", uint8_t switchable = 1) {
    auto& e = entries[id];
    e.id = id;
    e.caption = "Modul " + std::to_string(id);
    e.viewClass = viewClass;
    e.switchable = switchable;
    return e;
  }
  // Offers the module as the only one, so no tab row appears. Tests that need several tabs call
  // the two steps themselves.
  void Select(gw::CModuleEntry& e, gw::CElement* el) {
    tabs->SetModuleTabs({&e});
    tabs->SelectModule(&e, el);
  }
  // Null when the active view is not a test form, for instance when the disabled view is showing.
  TestForm* Form() { return dynamic_cast<TestForm*>(tabs->GetActiveView()); }
  // Sent, not posted, so the window has dealt with the event on return; commands it posts in turn
  // still wait in the queue. The button flag accompanies the press alone.
  LRESULT Mouse(UINT message, POINT p) {
    return tabs->SendMessage(message, message == ui::WM_LBUTTONDOWN ? ui::MK_LBUTTON : 0,
                             MAKELPARAM(p.x, p.y));
  }
  // Moves the mouse before pressing, as a real click would, so that hover state is up to date.
  void Click(POINT p) {
    Mouse(ui::WM_MOUSEMOVE, p);
    Mouse(ui::WM_LBUTTONDOWN, p);
    Mouse(ui::WM_LBUTTONUP, p);
  }
  static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  TempDir dir;
  ui::CWinApp app{"Dirur"};
  os::FixedClock clock{0, 1000000};
  Updater frame;
  std::unique_ptr<CModuleTabWnd> tabs;
  std::map<std::string, FormState> forms;
  std::map<uint32_t, gw::CModuleEntry> entries;
  std::map<UINT, std::string> strings;
  ui::CImageList images{16, 16};
  gw::CElement* element = nullptr;
  gw::CElement* child1 = nullptr;
  gw::CElement* child2 = nullptr;
};

TEST_F(ModuleTabTest, TabRowsFromTheModuleList) {
  struct Case {
    std::vector<uint32_t> ids;
    std::vector<uint32_t> tabs;
    int viewTop;  // in row heights
  } cases[] = {
      {{5}, {5}, 1},
      {{7, 3, 5}, {3, 5, 7}, 2},
      {{4, 4}, {4}, 1},
      {{9, 2, 9, 1}, {1, 2, 9}, 2},
  };
  for (const Case& c : cases) {
    std::vector<gw::CModuleEntry*> list;
    for (uint32_t id : c.ids) list.push_back(&Entry(id));
    tabs->SetModuleTabs(list);
    // The first id in the given order is chosen, which need not be the first tab: with 9, 2, 9, 1
    // it is the last one.
    tabs->SelectModule(list.front(), element);
    std::vector<uint32_t> got;
    for (auto& b : tabs->Tabs()) got.push_back(b->id);
    EXPECT_EQ(got, c.tabs);
    for (std::size_t i = 1; i < tabs->Tabs().size(); ++i)
      EXPECT_LE(tabs->Tabs()[i - 1]->rect.right, tabs->Tabs()[i]->rect.left);
    RECT view;
    tabs->GetViewRect(view);
    EXPECT_EQ(view.top, c.viewTop * tabs->RowHeight()) << c.ids.size();
    // Sub-tabs sit in the first row without a tab row, else in the second.
    auto sub =
        std::find_if(tabs->SubTabs().begin(), tabs->SubTabs().end(), [](auto& b) { return !b->hidden; });
    ASSERT_NE(sub, tabs->SubTabs().end());
    // The sub-tabs take the row directly above the view: the top one if the view starts after one
    // row, otherwise the second.
    EXPECT_EQ((*sub)->rect.top, (c.viewTop - 1) * tabs->RowHeight());
    EXPECT_LT(tabs->ActivationButton().rect.bottom, view.top);
    EXPECT_TRUE(tabs->ActivationButton().visible);
    if (c.viewTop < 2) continue;
    // The chosen tab's white box stays on its band: the row's top edge and the sub-tab row's first
    // pixels show above and below it.
    auto chosen = std::find_if(tabs->Tabs().begin(), tabs->Tabs().end(),
                               [](auto& b) { return (b->style & TBBS_CHECKED) != 0; });
    ASSERT_NE(chosen, tabs->Tabs().end());
    auto image = gfx::DC::CreateImage(800, 600);
    ui::PaintWindow(tabs->m_hWnd, *image);
    const int x = (*chosen)->rect.left + 2;  // inside the box, clear of its caption
    // The mask drops the highest byte, so only the three colour channels are compared.
    EXPECT_NE(image->GetPixel(x, 1) & 0xFFFFFF, ui::RGB(255, 255, 255));
    EXPECT_NE(image->GetPixel(x, tabs->RowHeight()) & 0xFFFFFF, ui::RGB(255, 255, 255));
    EXPECT_EQ(image->GetPixel(x, tabs->RowHeight() / 2) & 0xFFFFFF, ui::RGB(255, 255, 255));
  }
}

TEST_F(ModuleTabTest, MixedStateAsksAndTheThirdButtonChangesNothing) {
  gw::CModuleEntry& e = Entry(5);
  child1->AddExtension(5).active = true;
  child2->AddExtension(5).active = false;
  struct Case {
    // The answer is the number of the button, counted from 1 in the order of the question's button
    // text. 0 is an answer without a button and must act like the third.
    int answer;
    // The activation state afterwards: 0 is off, 1 is on, and 2 means that the elements below
    // disagree.
    int state;
  } cases[] = {{3, 2}, {0, 2}, {1, 1}, {2, 0}};
  for (const Case& c : cases) {
    // Set up afresh in each round, because answers 1 and 2 bring the children into agreement and
    // the next round would then have nothing to ask.
    child1->AddExtension(5).active = true;
    child2->AddExtension(5).active = false;
    element->AddExtension(5).active = true;
    Select(e, element);
    std::vector<gw::CQuestion> asked;
    // Replaced in each round, since it captures that round's own list of questions by reference.
    gw::SetQuestionAnswerer([&](const gw::CQuestion& q) {
      asked.push_back(q);
      return c.answer;
    });
    frame.activationChanges.clear();
    tabs->ToggleActivation();
    // The frame hears of a change through a posted message; without pumping, the list would be
    // empty even after a real change.
    ui::PumpMessages();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].buttons, "Aktivieren;Deaktivieren;Abbrechen");
    EXPECT_EQ(asked[0].caption, "Frage");
    EXPECT_EQ(asked[0].icon, 0x20u);
    EXPECT_EQ(gw::GetActivationState(element, 5), c.state) << c.answer;
    if (c.state == 2) {
      // Leaving the state alone also means telling the frame nothing.
      EXPECT_TRUE(frame.activationChanges.empty());
    } else {
      ASSERT_EQ(frame.activationChanges.size(), 1u);
      EXPECT_EQ(frame.activationChanges[0], element);
      EXPECT_EQ(tabs->ActivationButton().id, c.state == 1 ? ID_ACTIVATION_ON : ID_ACTIVATION_OFF);
    }
  }
}

TEST_F(ModuleTabTest, SwitchedOffModuleShowsTheDisabledViewAndItsLinkSwitchesItOn) {
  gw::CModuleEntry& e = Entry(5);
  element->AddExtension(5).active = false;
  Select(e, element);
  ASSERT_EQ(tabs->CurrentViewClass(), "CDisabledView");
  EXPECT_EQ(tabs->ActivationButton().id, ID_ACTIVATION_OFF);
  auto* disabled = dynamic_cast<CDisabledView*>(tabs->GetActiveView());
  ASSERT_NE(disabled, nullptr);
  RECT link = disabled->GetLinkRect();
  // The click lands 2 pixels inside the link. The element is switched on within this call, whereas
  // the frame's notice arrives only with the pumping below.
  disabled->SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, MAKELPARAM(link.left + 2, link.top + 2));
  EXPECT_EQ(gw::GetActivationState(element, 5), 1);
  EXPECT_TRUE(gw::GetCentralObject().Project().IsModified());
  ui::PumpMessages();
  ASSERT_EQ(frame.activationChanges.size(), 1u);
  EXPECT_EQ(frame.activationChanges[0], element);
  // The main frame rebuilds the tabs: the module's own view now.
  Select(e, element);
  EXPECT_EQ(tabs->CurrentViewClass(), "CFormA");
  // The project element stands for its root: no extension counts as on.
  Select(e, &gw::GetCentralObject().Project().Root());
  EXPECT_EQ(tabs->CurrentViewClass(), "CFormA");
}

TEST_F(ModuleTabTest, EachViewClassIsCreatedOnceAndFailedCreationKeepsTheView) {
  gw::CModuleEntry& a = Entry(5, "CFormA");
  gw::CModuleEntry& b = Entry(6, "CFormB");
  gw::CModuleEntry& fail = Entry(7, "CFail");
  // Alternates between the two classes, so each is asked for twice; the creation counters must
  // still stand at 1.
  for (gw::CModuleEntry* e : {&a, &b, &a, &b}) Select(*e, element);
  EXPECT_EQ(forms["CFormA"].created, 1);
  EXPECT_EQ(forms["CFormB"].created, 1);
  ui::CWnd* shown = tabs->GetActiveView();
  // The failed class must not take down what is on screen. CFormB was selected last and has to
  // remain the active, visible child.
  Select(fail, element);
  EXPECT_EQ(tabs->GetActiveView(), shown);
  EXPECT_EQ(tabs->CurrentViewClass(), "CFormB");
  EXPECT_TRUE(shown->IsWindowVisible());
  EXPECT_EQ(shown->GetParent(), tabs.get());
}

TEST_F(ModuleTabTest, ActivationToolTipNamesTabAndElement) {
  Select(Entry(5), element);
  CToolTipRequest request;
  // The pointer travels in the LPARAM and the window writes the text into the request. An answer
  // of 1 means that it did.
  EXPECT_EQ(tabs->SendMessage(WM_TOOLTIP_REQUEST, ID_ACTIVATION_ON, reinterpret_cast<LPARAM>(&request)), 1);
  EXPECT_EQ(request.text,
            "Aktiviert/Deaktiviert <Modul 5> für <Element Strang 1>\r\nDeaktivierte Elemente werden nicht "
            "gerechnet "
            "und haben keine Ergebnisse.");
  // This request covers the activation button alone; another id answers 0, and so does the button
  // itself while a view without a module is showing.
  EXPECT_EQ(tabs->SendMessage(WM_TOOLTIP_REQUEST, 412, reinterpret_cast<LPARAM>(&request)), 0);
  tabs->ShowViewClass("CMainView", nullptr);
  EXPECT_EQ(tabs->SendMessage(WM_TOOLTIP_REQUEST, ID_ACTIVATION_ON, reinterpret_cast<LPARAM>(&request)), 0);
}

TEST_F(ModuleTabTest, FormThatRejectsItsDataBlocksChanges) {
  gw::CModuleEntry& a = Entry(5, "CFormA");
  gw::CModuleEntry& b = Entry(6, "CFormB");
  int commands = 0;
  a.command0 = [&](gw::CElement*) { ++commands; };
  a.command1 = [&](gw::CElement*) { ++commands; };
  a.command2 = [&] { ++commands; };
  tabs->SetModuleTabs({&a, &b});
  tabs->SelectModule(&a, element);
  int navigations = 0;
  gw::GetCentralObject().RegisterModule({6, "Modul 6", "CFormB"});
  // A click on a module tab goes through the navigator, so counting its calls shows whether the
  // click was let through. The expression counts and answers true in one go.
  gw::GetCentralObject().SetNavigator(
      [&](int, int, const gw::CAusgabePageHelper&) { return ++navigations > 0; });
  Form()->Type("bad");
  // Moves past the save throttle, so that the selection really attempts a save and meets the
  // rejected text.
  clock.Advance(1000);
  tabs->SelectModule(&b, element);
  EXPECT_EQ(tabs->CurrentViewClass(), "CFormA");
  // The three ids lead to command0, command1 and command2 of the selected module. Each must save
  // the form first and give up if that fails.
  for (UINT id : {53000u, 53001u, 53002u}) tabs->SendMessage(ui::WM_COMMAND, id, 0);
  EXPECT_EQ(commands, 0);
  Click(Centre(tabs->Tabs()[1]->rect));
  EXPECT_EQ(navigations, 0);
  // With an acceptable text the same commands and the same click go through, which shows that only
  // the form was holding them back.
  Form()->Type("gut");
  for (UINT id : {53000u, 53001u, 53002u}) tabs->SendMessage(ui::WM_COMMAND, id, 0);
  EXPECT_EQ(commands, 3);
  Click(Centre(tabs->Tabs()[1]->rect));
  EXPECT_EQ(navigations, 1);
  // The central object outlasts the test, and the navigator holds a reference to a local counter.
  gw::GetCentralObject().SetNavigator({});
}

TEST_F(ModuleTabTest, SavesWithinTheThrottle) {
  Select(Entry(5), element);
  // Edit, save, edit again at once, save: the second edit reaches the project.
  Form()->Type("1");
  EXPECT_TRUE(tabs->CommitViewData(TRUE));
  clock.Advance(50);
  // Only 50 after the last save, so the throttle is still running; a changed text has to be saved
  // regardless.
  Form()->Type("2");
  EXPECT_TRUE(tabs->CommitViewData(TRUE));
  EXPECT_EQ(forms["CFormA"].projectValue, "2");
  // Two saves without a change: the second reports success without a transfer.
  int saves = forms["CFormA"].saves;
  clock.Advance(50);
  EXPECT_TRUE(tabs->CommitViewData(TRUE));
  EXPECT_EQ(forms["CFormA"].saves, saves);
  // After the throttle the transfer runs again.
  clock.Advance(101);
  // By now 151 have passed since the last real transfer and 101 since the last call, so the save
  // runs although the text is unchanged.
  EXPECT_TRUE(tabs->CommitViewData(TRUE));
  EXPECT_EQ(forms["CFormA"].saves, saves + 1);
  // Refilling clears the throttle.
  EXPECT_TRUE(tabs->CommitViewData(FALSE));
  // No time passes between the refill and this save, so the additional transfer can only come from
  // the refill having reset the throttle.
  EXPECT_TRUE(tabs->CommitViewData(TRUE));
  EXPECT_EQ(forms["CFormA"].saves, saves + 2);
  // Each guard taken along the way must have been released again, whether the save ran or was
  // skipped.
  EXPECT_EQ(gw::GuardDepth(), 0);
}

TEST_F(ModuleTabTest, CommandButtons) {
  Select(Entry(5), element);
  // The button takes the part after the line break as its text. Id 701 has no second line and so
  // gets an empty one.
  strings[700] = "Rechnet das Netz\nNetz berechnen";
  strings[701] = "Nur eine Zeile";
  const int before = tabs->Images().GetImageCount();
  // Of six calls three add a button: the repeated 700, the missing image list and the id 0 are
  // ignored. Id 702 has no string but is still added.
  tabs->AddCommandButton(&images, 0, 700, true);
  tabs->AddCommandButton(&images, 1, 700, true);
  tabs->AddCommandButton(&images, 2, 701, true);
  tabs->AddCommandButton(&images, 3, 702, true);
  tabs->AddCommandButton(nullptr, 3, 703, true);
  tabs->AddCommandButton(&images, 3, 0, true);
  ASSERT_EQ(tabs->Commands().size(), 3u);
  EXPECT_EQ(tabs->Commands()[0]->text, "Netz berechnen");
  // Each button's image is copied into the window's own list.
  EXPECT_EQ(tabs->Images().GetImageCount(), before + 3);
  EXPECT_EQ(tabs->Commands()[0]->image, before);
  EXPECT_EQ(tabs->Commands()[2]->image, before + 2);
  EXPECT_EQ(tabs->Commands()[1]->text, "");
  EXPECT_EQ(tabs->Commands()[2]->text, "");

  frame.disabled = {701};
  // Asks the frame about each command; only after this does the button for 701 count as disabled.
  tabs->UpdateCommandButtons();
  POINT enabled = Centre(tabs->Commands()[0]->rect);
  POINT disabled = Centre(tabs->Commands()[1]->rect);
  struct Case {
    const char* name;
    POINT down, up;
    std::vector<UINT> posted;
  } cases[] = {
      {"click", enabled, enabled, {700}},
      {"disabled", disabled, disabled, {}},
      {"released elsewhere", enabled, POINT{enabled.x, enabled.y + 200}, {}},
      {"released on another", enabled, Centre(tabs->Commands()[2]->rect), {}},
  };
  for (const Case& c : cases) {
    frame.commands.clear();
    Mouse(ui::WM_MOUSEMOVE, c.down);
    Mouse(ui::WM_LBUTTONDOWN, c.down);
    if (std::string(c.name) == "disabled") {
      EXPECT_FALSE(tabs->Commands()[1]->style & TBBS_PRESSED);
    }
    Mouse(ui::WM_MOUSEMOVE, c.up);
    Mouse(ui::WM_LBUTTONUP, c.up);
    ui::PumpMessages();
    EXPECT_EQ(frame.commands, c.posted) << c.name;
    // However the attempt ended, the mouse must be free again and no button may stay pressed, or
    // the next case would start in a wrong state.
    EXPECT_EQ(ui::GetCapture(), nullptr) << c.name;
    for (auto& b : tabs->Commands()) EXPECT_FALSE(b->style & TBBS_PRESSED) << c.name;
  }
}

TEST_F(ModuleTabTest, ToolTipsOfTheButtons) {
  Select(Entry(5), element);
  strings[740] = "Rechnet\nBerechnen";
  strings[412] = "Zurück blättern\nZurück";
  tabs->AddCommandButton(&images, 0, 740, true);
  tabs->AddCommandButton(&images, 0, 741, true);
  // The browser button is shown first, so that the point taken from its rectangle finds it.
  tabs->ShowCommandButton(412, false);
  struct Case {
    const char* name;
    POINT at;
    std::string tip;
  } cases[] = {
      {"command", Centre(tabs->Commands()[0]->rect), "Berechnen"},
      {"no string", Centre(tabs->Commands()[1]->rect), ""},
      {"browser", Centre(tabs->BrowserButton(412).rect), "Zurück"},
      {"activation", Centre(tabs->ActivationButton().rect),
       "Aktiviert/Deaktiviert <Modul 5> für <Element Strang 1>\r\nDeaktivierte Elemente werden nicht "
       "gerechnet und "
       "haben keine Ergebnisse."},
      {"nothing", POINT{700, 500}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(tabs->GetToolTipText(c.at), c.tip) << c.name;
}

TEST_F(ModuleTabTest, CheckBoxButtonTogglesOnRelease) {
  Select(Entry(5), element);
  tabs->AddCommandButton(&images, 0, 710, true);
  // Commands() gives read access only, but the test has to set the check box style by hand after
  // the button is made.
  auto& button = const_cast<CToolButton&>(*tabs->Commands()[0]);
  button.style |= TBBS_CHECKBOX;
  POINT at = Centre(button.rect);
  Mouse(ui::WM_LBUTTONDOWN, at);
  // The press alone changes nothing; the mark follows on release.
  EXPECT_FALSE(button.style & TBBS_CHECKED);
  Mouse(ui::WM_LBUTTONUP, at);
  EXPECT_TRUE(button.style & TBBS_CHECKED);
  // The button is now both checked and indeterminate. One click has to clear both bits instead of
  // just dropping the indeterminate one.
  button.style |= TBBS_INDETERMINATE;
  Mouse(ui::WM_LBUTTONDOWN, at);
  Mouse(ui::WM_LBUTTONUP, at);
  EXPECT_FALSE(button.style & (TBBS_CHECKED | TBBS_INDETERMINATE));
}

TEST_F(ModuleTabTest, SplitterStopsAtTheWidestTextAndTheWidthSurvives) {
  Select(Entry(5), element);
  strings[720] = "x\nKurz";
  strings[721] = "x\nEin viel längerer Befehlstext";
  tabs->AddCommandButton(&images, 0, 720, true);
  tabs->AddCommandButton(&images, 0, 721, true);
  ui::CClientDC dc(tabs.get());
  dc.SelectFont(ui::GetStockFont(gfx::DEFAULT_GUI_FONT));
  // The strip may grow until the longest text fits: the button's right edge, a gap of 2, the text
  // measured in the same font, and another 2 as margin.
  int widest = tabs->Commands()[1]->rect.right + 2 + dc.GetTextExtent("Ein viel längerer Befehlstext").cx;
  EXPECT_EQ(tabs->StripMax(), widest + 2);
  RECT view;
  tabs->GetViewRect(view);
  // The splitter band lies directly left of the view, so 2 pixels before the view's edge is on it.
  POINT band{view.left - 2, view.top + 50};
  // Over the band the split-bar cursor shows; beside it the window leaves the cursor alone.
  auto setCursorAt = [&](POINT client) {
    POINT screen = client;
    tabs->ClientToScreen(&screen);
    ui::SetCursorPos(screen.x, screen.y);
    // Clearing the cursor first makes sure that the one found afterwards was set by this message.
    ui::SetCursor(nullptr);
    return tabs->SendMessage(ui::WM_SETCURSOR, reinterpret_cast<ui::WPARAM>(tabs->m_hWnd), ui::HTCLIENT);
  };
  EXPECT_EQ(setCursorAt(POINT{view.left + 20, band.y}), 0);
  EXPECT_EQ(ui::GetCursor(), ui::LoadCursor(ui::IDC_ARROW));
  EXPECT_EQ(setCursorAt(band), ui::TRUE);
  EXPECT_EQ(ui::GetCursor(), ui::LoadFrameworkCursor(0x7904));
  ui::SetCursor(nullptr);
  Mouse(ui::WM_LBUTTONDOWN, band);
  EXPECT_TRUE(tabs->IsDragging());
  EXPECT_EQ(ui::GetCapture(), tabs->m_hWnd);
  // The mouse goes far beyond the limit, and the strip must stop at the widest text instead of
  // following it.
  Mouse(ui::WM_MOUSEMOVE, POINT{700, band.y});
  Mouse(ui::WM_LBUTTONUP, POINT{700, band.y});
  EXPECT_FALSE(tabs->IsDragging());
  EXPECT_EQ(ui::GetCapture(), nullptr);
  EXPECT_EQ(tabs->StripWidth(), widest + 2);
  tabs->GetViewRect(view);
  EXPECT_EQ(view.left, widest + 2 + CModuleTabWnd::kSplitterWidth);
  EXPECT_EQ(tabs->GetActiveView()->m_hWnd ? 1 : 0, 1);
  // To the left it stops at the minimum.
  Mouse(ui::WM_LBUTTONDOWN, POINT{view.left - 2, band.y});
  Mouse(ui::WM_MOUSEMOVE, POINT{1, band.y});
  Mouse(ui::WM_LBUTTONUP, POINT{1, band.y});
  EXPECT_EQ(tabs->StripWidth(), tabs->StripMin());
  // The strip is now at its minimum, so the band is found 2 pixels to its right. Releasing at 60
  // gives a width of 60: the width follows the mouse position itself, without subtracting the 2
  // pixels of the grip.
  Mouse(ui::WM_LBUTTONDOWN, POINT{tabs->StripMin() + 2, band.y});
  Mouse(ui::WM_MOUSEMOVE, POINT{60, band.y});
  Mouse(ui::WM_LBUTTONUP, POINT{60, band.y});
  EXPECT_EQ(tabs->StripWidth(), 60);
  // Destroying the window stores the width, and the constructor of the next one reads it, before
  // any window is created.
  tabs.reset();
  EXPECT_EQ(gw::GetRegDword("Software\\Marvek GmbH\\Dirur", "cxModuleTabToolBarCur", 0), 60u);
  CModuleTabWnd next;
  EXPECT_EQ(next.StripWidth(), 60);
}

TEST_F(ModuleTabTest, HelpIdsOverStripTabsAndButtons) {
  gw::CModuleEntry& a = Entry(5);
  gw::CModuleEntry& b = Entry(6);
  tabs->SetModuleTabs({&a, &b});
  tabs->SelectModule(&a, element);
  // The view's help id is the base for everything around it: 1, 2 and 3 are added for module tab,
  // sub-tab and activation button.
  tabs->GetActiveView()->SetWindowContextHelpId(0x00500000);
  tabs->AddCommandButton(&images, 0, 730, true);
  const UINT message = GetContextHelpIdMessage();
  // The message carries no full position, so the cursor itself is moved to the point before
  // asking.
  auto at = [&](POINT p) {
    POINT screen = p;
    tabs->ClientToScreen(&screen);
    ui::SetCursorPos(screen.x, screen.y);
    return static_cast<uint32_t>(tabs->SendMessage(message, static_cast<WPARAM>(p.x), 0));
  };
  RECT view;
  tabs->GetViewRect(view);
  struct Case {
    const char* name;
    POINT p;
    uint32_t id;
  } cases[] = {
      {"command", Centre(tabs->Commands()[0]->rect), 730u + 0xE8010000u},
      {"strip, no button", POINT{3, view.bottom - 5}, 0xE8010000u},
      {"module tab", Centre(tabs->Tabs()[1]->rect), 0x00500001u},
      {"sub-tab", Centre(tabs->SubTabs()[0]->rect), 0x00500002u},
      {"activation button", Centre(tabs->ActivationButton().rect), 0x00500003u},
  };
  for (const Case& c : cases) EXPECT_EQ(at(c.p), c.id) << c.name;
  // The browser buttons, once shown, give their command ids.
  tabs->ShowCommandButton(414, false);
  EXPECT_EQ(at(Centre(tabs->BrowserButton(414).rect)), 0x00500000u + 414u);
}

TEST_F(ModuleTabTest, ToolTipsShowOnHoverThroughTheControl) {
  Select(Entry(5), element);
  strings[740] = "Rechnet\nBerechnen";
  tabs->AddCommandButton(&images, 0, 740, true);
  ASSERT_NE(tabs->ToolTip(), nullptr);
  EXPECT_TRUE(ui::GetFrameworkFlags(tabs->m_hWnd) & ui::WF_TOOLTIPS);
  // Going through ProcessMessage matters here: a message sent straight to the window would skip
  // the pre-translation, and the tip would never hear of it.
  auto send = [&](UINT message, POINT p) {
    ui::MSG msg;
    msg.hwnd = tabs->m_hWnd;
    msg.message = message;
    msg.lParam = MAKELPARAM(p.x, p.y);
    ui::ProcessMessage(msg);  // pre-translation relays it to the tool tip
  };
  const std::string activation =
      "Aktiviert/Deaktiviert <Modul 5> für <Element Strang 1>\r\nDeaktivierte Elemente werden nicht "
      "gerechnet "
      "und haben keine Ergebnisse.";
  struct Step {
    const char* name;
    UINT message;
    POINT at;
    std::string shown;  // empty: no tip
  } steps[] = {
      {"over a command", ui::WM_MOUSEMOVE, Centre(tabs->Commands()[0]->rect), "Berechnen"},
      {"over the activation button", ui::WM_MOUSEMOVE, Centre(tabs->ActivationButton().rect), activation},
      {"over nothing", ui::WM_MOUSEMOVE, POINT{700, 500}, ""},
      {"back over the command", ui::WM_MOUSEMOVE, Centre(tabs->Commands()[0]->rect), "Berechnen"},
      {"key pressed", ui::WM_KEYDOWN, POINT{0, 0}, ""},
  };
  // The steps build on each other. Each starts with the tip left by the one before, so moving off,
  // coming back and pressing a key are all tested as changes.
  for (const Step& st : steps) {
    send(st.message, st.at);
    EXPECT_EQ(tabs->ToolTip()->IsVisible() != FALSE, !st.shown.empty()) << st.name;
    if (!st.shown.empty()) {
      EXPECT_EQ(tabs->ToolTip()->GetText(), st.shown) << st.name;
    }
  }
  tabs->DestroyWindow();
  // The control must not outlive its window: the pointer is null afterwards.
  EXPECT_EQ(tabs->ToolTip(), nullptr);
}

TEST_F(ModuleTabTest, ViewsJoinAndLeaveTheDocumentAndTheRemarksFollow) {
  gw::CElementExt& ext = element->AddExtension(5);
  ext.remark = "Bemerkung zu Modul 5";
  gw::GetCentralObject().RegisterModule({5, "Modul", "CFormA", false, false, true, false});
  COutputPane pane;
  ASSERT_TRUE(pane.Create(&frame));
  // The shell keeps a plain pointer to a local pane, which is why it is set back to null at the
  // end of the test.
  GetShell().outputPane = &pane;
  gw::CDocument& document = gw::GetCurrentDocument();
  // Kept for comparison: this view must leave the document when the next one takes over.
  ui::CWnd* mainView = tabs->GetActiveView();
  EXPECT_TRUE(document.HasView(mainView));

  Select(Entry(5, "CFormA"), element);
  ui::CWnd* formA = tabs->GetActiveView();
  EXPECT_TRUE(document.HasView(formA));
  EXPECT_FALSE(document.HasView(mainView));
  ASSERT_NE(pane.GetRemarksPage(), nullptr);
  EXPECT_EQ(pane.GetRemarksPage()->GetElement(), element);
  EXPECT_EQ(pane.GetRemarksPage()->Edit().GetWindowText(), "Bemerkung zu Modul 5");

  Select(Entry(6, "CFormB"), child1);
  EXPECT_FALSE(document.HasView(formA));
  EXPECT_TRUE(document.HasView(tabs->GetActiveView()));
  // The remarks page follows the selected element, even though a different module was chosen along
  // with it.
  EXPECT_EQ(pane.GetRemarksPage()->GetElement(), child1);
  // A cached view comes back into the document.
  Select(Entry(5, "CFormA"), element);
  EXPECT_EQ(tabs->GetActiveView(), formA);
  EXPECT_TRUE(document.HasView(formA));
  // Three views have been created by now, but only the one being shown belongs to the document.
  EXPECT_EQ(document.GetViews().size(), 1u);

  tabs->DestroyViews();
  EXPECT_TRUE(document.GetViews().empty());
  GetShell().outputPane = nullptr;
  // The module list is shared between tests, so the registration is taken back.
  gw::GetCentralObject().RemoveAllModules();
}

TEST_F(ModuleTabTest, SelectingTellsTheLibraryElementModuleSubViewAndMinusOne) {
  gw::CModuleEntry& e = Entry(9);
  e.elementSubViews = {{"Eins", "CFormA", 0, 91}, {"Zwei", "CFormB", 0, 92}};
  tabs->SetModuleTabs({&e});
  // Chosen before the module is selected, since SelectModule reports the sub-view that is current
  // at that time.
  tabs->SetSubTabIndex(1);
  tabs->SelectModule(&e, element);
  gw::CModulePosition p = gw::GetModulePosition();
  EXPECT_EQ(p.elementId, element->id);
  EXPECT_EQ(p.moduleId, 9u);
  EXPECT_EQ(p.subView, 1);
  EXPECT_EQ(p.extra, -1);
  // A replayed navigation tells nothing.
  gw::SetModulePosition(0, 0, 0, 0);
  gw::GetSharedState().replaying = true;
  tabs->SelectModule(&e, child1);
  // Reset at once, because the flag is shared and would silence later selections too.
  gw::GetSharedState().replaying = false;
  EXPECT_EQ(gw::GetModulePosition().moduleId, 0u);
}

// A module's own page strip chose another page of the element: at the program's refresh the sub-tab
// row shows that one checked; the view shown stays.
TEST_F(ModuleTabTest, TheSubTabRowFollowsTheElementsSubViewOnRefresh) {
  gw::CModuleEntry& e = Entry(9);
  e.elementSubViews = {{"Eins", "CFormA", 0, 91}, {"Zwei", "CFormB", 0, 92}};
  tabs->SetModuleTabs({&e});
  tabs->SetSubTabIndex(0);
  tabs->SelectModule(&e, element);
  // Collects all visible checked sub-tabs, not just the first, so two marks at once would fail the
  // comparison as well.
  const auto checked = [this] {
    std::vector<std::string> texts;
    for (const auto& b : tabs->SubTabs())
      if (!b->hidden && (b->style & TBBS_CHECKED)) texts.push_back(b->text);
    return texts;
  };
  EXPECT_EQ(checked(), std::vector<std::string>{"Eins"});
  const std::string shown = tabs->CurrentViewClass();
  // Changes the choice in the element's data only, behind the window's back; the window learns of
  // it at the refresh.
  gw::SetElementSubView(element, 9, 1);
  tabs->RefreshTabRows();
  EXPECT_EQ(checked(), std::vector<std::string>{"Zwei"});
  EXPECT_EQ(tabs->CurrentViewClass(), shown);
  // Takes the stored choice back by setting it to -1.
  gw::SetElementSubView(element, 9, -1);
}

TEST_F(ModuleTabTest, TheHistoryRemembersTheFocusedControlAndTheGridCell) {
  std::vector<gw::CAusgabePageHelper> records;
  tabs->history = [&](const gw::CAusgabePageHelper& where) { records.push_back(where); };
  Select(Entry(5, "CFormA"), element);
  // A grid on the form, editing its cell (1, 3).
  GridOwner owner;
  // Made a child of the form, so that focus inside the grid counts as focus inside the active
  // view.
  ASSERT_TRUE(owner.CreateEx(0, "GridOwner", "", ui::WS_CHILD | ui::WS_VISIBLE, RECT{0, 40, 300, 200},
                             tabs->GetActiveView(), 301));
  CMvkGridCtrl grid;
  ASSERT_TRUE(grid.Create(ui::WS_CHILD | ui::WS_VISIBLE, RECT{0, 0, 300, 160}, &owner, 300));
  grid.AddColumn(GK_INT, "A", nullptr, 5, 0, 0);
  grid.AddColumn(GK_INT, "B", nullptr, 5, 0, 0);
  grid.SetRowCount(6);
  // Column first, then row, matching the record checked below.
  grid.SetCurCell(1, 3);
  ui::PumpMessages();
  ASSERT_NE(grid.TextEditor(), nullptr);
  // Focus is on the grid's inner text editor, so the record holds that editor's control id
  // together with the current cell of the grid around it.
  grid.TextEditor()->SetFocus();
  Select(Entry(6, "CFormB"), element);
  // Each selection adds one record. The second was made on leaving the form, so it describes the
  // focus the user left behind there.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].controlId, ::CZellEdit::kControlId);
  EXPECT_EQ(records[1].gridColumn, 1);
  EXPECT_EQ(records[1].gridRow, 3);
  // An ordinary control gives its id and no cell.
  Select(Entry(5, "CFormA"), element);
  ui::SetFocus(ui::GetDlgItem(tabs->GetActiveView()->m_hWnd, 100));
  Select(Entry(6, "CFormB"), element);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[3].controlId, 100);
  EXPECT_EQ(records[3].gridColumn, 0);
  EXPECT_EQ(records[3].gridRow, 0);
  // Both are local objects, whereas the form stays cached in the tab window. Their windows are
  // destroyed here, child first, before the objects go away.
  grid.DestroyWindow();
  owner.DestroyWindow();
}

TEST_F(ModuleTabTest, ButtonsFromTheLanguageModuleAndTextsCutWithEllipsis) {
  initLanguage(0, "de");
  // A second, independent window, only 160 pixels wide so that the long text cannot fit.
  CModuleTabWnd narrow;
  ASSERT_TRUE(narrow.Create(&frame, RECT{0, 0, 160, 400}));
  EXPECT_EQ(narrow.Images().GetImageCount(), 10);
  EXPECT_EQ(narrow.BrowserButton(412).image, 0);
  EXPECT_EQ(narrow.BrowserButton(417).image, 9);
  // Gives the same long text for whatever id is asked.
  narrow.loadString = [](UINT, std::string& text) {
    text = "x\nEin sehr langer Befehlstext, der nicht in den Streifen passt";
    return true;
  };
  narrow.ShowViewClass("CFormA", element);
  narrow.AddCommandButton(&images, 0, 750, true);
  RECT view;
  narrow.GetViewRect(view);
  const CToolButton& b = *narrow.Commands()[0];
  // The room a text has: from 2 pixels after the button to the start of the splitter band.
  RECT measured{b.rect.right + 2, b.rect.top, view.right - CModuleTabWnd::kSplitterWidth, b.rect.bottom};
  ui::CClientDC dc(&narrow);
  dc.SelectFont(ui::GetStockFont(gfx::DEFAULT_GUI_FONT));
  // Calculates without drawing. With the ellipsis flag the rectangle shrinks to the shortened
  // text, so the strip's limit is checked against the cut text and not the full one.
  dc.DrawText(b.text, &measured,
              gfx::DT_CALCRECT | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX | gfx::DT_WORD_ELLIPSIS);
  EXPECT_LE(measured.right, view.right - CModuleTabWnd::kSplitterWidth);
  EXPECT_EQ(narrow.StripMax(), measured.right + 2);

  // The browser button shows its image from the bitmap: blue of the back arrow.
  narrow.ShowCommandButton(412, false);
  RECT client;
  narrow.GetClientRect(&client);
  auto image = gfx::DC::CreateImage(client.right, client.bottom);
  ui::PaintWindow(narrow.m_hWnd, *image);
  const RECT& back = narrow.BrowserButton(412).rect;
  // Counts pixels of one exact colour in the 22 columns at the button's left, where the image
  // sits. Asking for more than 10 proves that the image is there without fixing its shape.
  int blue = 0;
  for (int y = back.top; y < back.bottom; ++y)
    for (int x = back.left; x < back.left + 22; ++x)
      if (image->GetPixel(x, y) == ui::RGB(0, 90, 160)) ++blue;
  EXPECT_GT(blue, 10);
  // Removes the views while the window object still exists; it goes out of scope right after.
  narrow.DestroyViews();
}

}  // namespace
}  // namespace dirur::test
