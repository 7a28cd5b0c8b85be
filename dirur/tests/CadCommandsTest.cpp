#include "FrameCommands.h"
#include "MainView.h"
#include "cadlink/CadConnection.h"
#include "groundwork/Application.h"
#include "groundwork/CadInterplay.h"
#include "groundwork/Groundwork.h"
#include "groundwork/ProjectData.h"
#include "os/MessageBox.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <memory>

namespace dirur {
namespace {

constexpr const char* kNoElement = "Kein zugeordnetes Element gefunden !";

// A view that names its element when asked (0x5A4).
class ElementView : public ui::CWnd {
 public:
  gw::CElement* element = nullptr;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CCadCommands::kMsgViewElement) return reinterpret_cast<LRESULT>(element);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The project: building 1 > storey 2 > room 3 > radiator 4 (type 5000) and surface 5 (type 6);
// manifold list element 6 (type 8) > manifold 7 (type 9).
class CadCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gw::GetCentralObject().NewProject();
    gw::ResetInterplayState();
    gw::CProject& p = gw::GetCentralObject().Project();
    building = p.AddElement(0, 1, 2, "Haus");
    storey = p.AddElement(1, 2, 3, "EG");
    room = p.AddElement(2, 3, 4, "Bad");
    radiator = p.AddElement(3, 4, 5000, "HK 1");
    surface = p.AddElement(3, 5, 6, "FBH");
    manifolds = p.AddElement(0, 6, 8, "Verteiler");
    manifold = p.AddElement(6, 7, 9, "V1");
    gw::SetProjectOpen(true, true);
    gw::SetCadMode(true);
    ASSERT_TRUE(view.CreateEx(0, "TestView", "", ui::WS_OVERLAPPED, RECT{0, 0, 10, 10}, nullptr, 0));
    context.currentView = [this] { return &view; };
    context.switchView = [this](const std::string& name) {
      switches.push_back(name);
      return allowSwitch;
    };
    context.postCommand = [this](UINT id) { posted.push_back(id); };
    context.uiLanguage = [] { return std::string("DE"); };
  }
  void TearDown() override {
    view.DestroyWindow();
    gw::ResetInterplayState();
    gw::GetCentralObject().NewProject();
  }

 public:
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes) texts.push_back(box.text);
    return texts;
  }

  os::RecordingMessageBoxHost boxes;
  ElementView view;
  CFrameContext context;
  std::vector<std::string> switches;
  std::vector<UINT> posted;
  bool allowSwitch = true;
  gw::CElement *building, *storey, *room, *radiator, *surface, *manifolds, *manifold;
};

TEST_F(CadCommandsTest, WithoutACadProgram) {
  CCadCommands commands(context);
  gw::SetElementHandle(room, gw::kHandleFirst, 0, "3A");
  view.element = room;
  commands.OnCommand(12140);
  commands.OnCommand(30211);
  commands.OnCommand(30200);  // the pick fails: no message
  ASSERT_EQ((std::vector<std::string>{kNoElement, kNoElement}), BoxTexts());
  gw::SetCanTakeDataOver(true);
  gw::SetProjectCadDrawing("");
  bool enabled = true, checked = true;
  for (UINT id : {32789u, 32848u}) {
    ASSERT_TRUE(commands.OnUpdate(id, enabled, checked));
    EXPECT_FALSE(enabled) << id;
  }
  commands.OnCommand(32789);
  commands.OnCommand(32791);
  EXPECT_TRUE(switches.empty());
  commands.ShowElementInCad(storey);
  ASSERT_EQ(3u, boxes.boxes.size());
  EXPECT_EQ("CAD-Handle für dieses Element ist unbekannt.", boxes.boxes[2].text);
  EXPECT_TRUE(gw::ShowRequests().empty());
}

TEST_F(CadCommandsTest, ShowSendsTheSecondHandleElseTheFirst) {
  cadlink::CCadConnectionDouble cad;
  cad.Offer("BqTechShowElements", "Ok");
  CCadCommands commands(context);
  gw::SetElementHandle(room, gw::kHandleFirst, 0, "F1");
  gw::SetElementHandle(room, gw::kHandleSecond, 0, "S1");
  gw::SetElementHandle(storey, gw::kHandleFirst, 0, "F2");
  view.element = room;
  commands.OnCommand(12140);
  commands.ShowElementInCad(storey);
  // The tree has the focus: the selected element goes to the application's show.
  gw::SetSelectedElement(building);
  gw::SetElementHandle(building, gw::kHandleSecond, 0, "S0");
  context.treeHasFocus = [] { return true; };
  CCadCommands fromTree(context);
  fromTree.OnCommand(12140);
  EXPECT_EQ((std::vector<std::string>{"send BqTechShowElements S1 1", "send BqTechShowElements F2 1",
                                      "send BqTechShowElements S0 1"}),
            cad.CallsStartingWith("send"));
  EXPECT_EQ(3u, cad.CallsStartingWith("scope 0 0").size());
  EXPECT_TRUE(boxes.boxes.empty());
  // No reply to a show from the view: the message.
  cad.Offer("BqTechShowElements");
  commands.OnCommand(12140);
  EXPECT_EQ(std::vector<std::string>{kNoElement}, BoxTexts());
}

TEST_F(CadCommandsTest, ZoomTriesTheTwoCommandsInOrder) {
  cadlink::CCadConnectionDouble cad;
  CCadCommands commands(context);
  gw::SetElementHandle(room, gw::kHandleFirst, 0, "F3");
  view.element = room;
  cad.Offer("BaseZoomEntities", "Ok");
  commands.OnCommand(30211);
  cad.Offer("BqTechZoomElements", "Ok");
  commands.OnCommand(30211);
  EXPECT_EQ((std::vector<std::string>{"send BaseZoomEntities F3 1", "send BqTechZoomElements F3 1"}),
            cad.CallsStartingWith("send"));
  EXPECT_TRUE(boxes.boxes.empty());
  cad.commands.clear();
  commands.OnCommand(30211);
  EXPECT_EQ(std::vector<std::string>{kNoElement}, BoxTexts());
  EXPECT_EQ(2u, cad.CallsStartingWith("send").size());
}

TEST_F(CadCommandsTest, ZoomWithoutOwnHandleFollowsAncestorsThenTheSelection) {
  struct Case {
    const char* what;
    std::function<void(CadCommandsTest&)> setUp;
    std::string direct;   // zoomed through the CAD link
    std::string library;  // zoomed through the library
    bool fromSurface = false;
  };
  const Case cases[] = {
      {"variant 0 on an ancestor", [](CadCommandsTest& t) { gw::SetElementHandle(t.storey, 1, 0, "S2"); },
       "zoom S2", ""},
      {"first before second on the same ancestor",
       [](CadCommandsTest& t) {
         gw::SetElementHandle(t.storey, 1, 0, "S2");
         gw::SetElementHandle(t.storey, 0, 1, "F2v1");
       },
       "", "ZoomToElement 2 F2v1"},
      {"variant 1 on a storey goes through the library",
       [](CadCommandsTest& t) { gw::SetElementHandle(t.storey, 1, 1, "S2v1"); }, "", "ZoomToElement 2 S2v1"},
      {"variant 1 on an element of another type goes direct",
       [](CadCommandsTest& t) { gw::SetElementHandle(t.surface, 0, 1, "P5v1"); }, "zoom P5v1", "", true},
      {"nearest ancestor first",
       [](CadCommandsTest& t) {
         gw::SetElementHandle(t.building, 0, 0, "B1");
         gw::SetElementHandle(t.room, 1, 1, "R3v1");
       },
       "", "ZoomToElement 3 R3v1"},
      {"the selection: second 0 before first 1",
       [](CadCommandsTest& t) {
         gw::SetSelectedElement(t.manifold);
         gw::SetElementHandle(t.manifold, 0, 1, "M7v1");
         gw::SetElementHandle(t.manifold, 1, 0, "M7s");
       },
       "zoom M7s", ""},
      {"no handle anywhere", [](CadCommandsTest&) {}, "", ""},
  };
  for (const Case& c : cases) {
    gw::ClearElementHandles();
    gw::ClearInterplayCalls();
    gw::SetSelectedElement(nullptr);
    cadlink::CCadConnectionDouble cad;
    c.setUp(*this);
    view.element = c.fromSurface ? surface : room;
    CCadCommands commands(context);
    commands.OnCommand(30211);
    const std::vector<std::string> zooms = cad.CallsStartingWith("zoom");
    EXPECT_EQ(c.direct.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.direct}, zooms)
        << c.what;
    EXPECT_EQ(c.library.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.library},
              gw::InterplayCalls())
        << c.what;
    EXPECT_TRUE(cad.CallsStartingWith("send").empty()) << c.what;
  }
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CadCommandsTest, ZoomIsEnabledByHandlesBelowTheSelection) {
  CCadCommands commands(context);
  bool enabled = true, checked = false;
  view.element = room;
  commands.OnUpdate(30211, enabled, checked);
  EXPECT_FALSE(enabled);
  gw::SetElementHandle(building, 0, 1, "B");
  gw::SetSelectedElement(storey);
  commands.OnUpdate(30211, enabled, checked);
  EXPECT_FALSE(enabled);  // the building is above the selection
  gw::SetSelectedElement(building);
  commands.OnUpdate(30211, enabled, checked);
  EXPECT_TRUE(enabled);
}

TEST_F(CadCommandsTest, SelectFindsTheElementByItsHandles) {
  struct Case {
    int type;
    int handleKind;
    int shownKind;
    UINT posted;
  };
  const Case cases[] = {
      {6, 0, 0x40, 30237},    {6, 1, 0x40, 30238},    {9, 0, 0x80, 30237},    {9, 1, 0, 30238},
      {5500, 0, 0x70, 30237}, {5500, 1, 0, 30238},    {5504, 0, 0x80, 30237}, {5504, 1, 0, 30238},
      {4, 0, 0, 30237},       {5000, 1, 0x60, 30238},
  };
  for (const Case& c : cases) {
    gw::ResetInterplayState();
    gw::SetProjectOpen(true, true);
    gw::SetCadMode(true);
    posted.clear();
    cadlink::CCadConnectionDouble cad;
    cad.Offer("BqTechSelectElement", "Reply", {{"RetCode", "AB"}});
    gw::CElement* element = c.type == 5000 ? radiator : surface;
    element->kind = c.type;
    gw::SetElementHandle(element, c.handleKind, 1, "AB");
    CCadCommands commands(context);
    commands.OnCommand(30200);
    ASSERT_EQ(1u, gw::ShowRequests().size()) << c.type;
    const gw::CShowRequest& shown = gw::ShowRequests()[0];
    EXPECT_EQ(c.shownKind, shown.kind) << c.type;
    if (c.type == 5000) {
      EXPECT_EQ(room->id, shown.elementId);
      EXPECT_EQ(radiator, shown.element);
    } else {
      EXPECT_EQ(surface->id, shown.elementId) << c.type;
    }
    EXPECT_EQ(std::vector<UINT>{c.posted}, posted) << c.type;
    EXPECT_EQ("send BqTechSelectElement - 1", cad.CallsStartingWith("send").at(0));
    EXPECT_EQ("scope 1 1", cad.calls.at(0));
  }
  surface->kind = 6;
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CadCommandsTest, SelectSearchesBuildingsThenManifolds) {
  struct Case {
    gw::CElement* CadCommandsTest::*owner;
    int shownKind;
    std::string note;
  };
  const Case cases[] = {
      {&CadCommandsTest::room, 0x10, ""},
      {&CadCommandsTest::radiator, 0x60, "Heizkörper gefunden"},
      {&CadCommandsTest::surface, 0x70, "Heizfläche/Heizkreis gefunden"},
      {&CadCommandsTest::manifold, 0x71, "Verteiler 7 gefunden"},
  };
  for (const Case& c : cases) {
    gw::ResetInterplayState();
    gw::SetCadMode(true);
    cadlink::CCadConnectionDouble cad;
    cad.pickHandle = "OBJ";
    gw::AddElementObjectHandle(this->*c.owner, "OBJ");
    CCadCommands commands(context);
    commands.OnCommand(30200);
    ASSERT_EQ(1u, gw::ShowRequests().size()) << c.shownKind;
    EXPECT_EQ(c.shownKind, gw::ShowRequests()[0].kind);
    EXPECT_EQ(c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note}, gw::Notes());
    EXPECT_EQ((std::vector<std::string>{"scope 1 1", "pick \nObjekt wählen:", "end scope", "release"}),
              cad.calls);
  }
  EXPECT_TRUE(posted.empty());
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CadCommandsTest, SelectWithoutFindCancelOrRetCode) {
  cadlink::CCadConnectionDouble cad;
  cad.pickHandle = "NONE";
  CCadCommands commands(context);
  commands.OnCommand(30200);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("Das gewählte Objekt ist im aktuellen Projekt nicht vorhanden.", boxes.boxes[0].text);
  EXPECT_EQ("Hinweis", boxes.boxes[0].caption);
  EXPECT_EQ(unsigned(os::MB_ICONERROR), boxes.boxes[0].Icon());
  // A cancelled or failed pick ends silently and is released.
  for (int status : {-5002, -5001}) {
    cad.calls.clear();
    cad.pickStatus = status;
    commands.OnCommand(30200);
    EXPECT_EQ("release", cad.calls.back());
  }
  // A reply without "RetCode", or no reply, gives no handle.
  cad.Offer("BqTechSelectElement", "Reply", {{"Other", "NONE"}});
  commands.OnCommand(30200);
  cad.Offer("BqTechSelectElement");
  commands.OnCommand(30200);
  EXPECT_EQ(1u, boxes.boxes.size());
  // Without the CAD mode nothing happens.
  gw::SetCadMode(false);
  cad.calls.clear();
  commands.OnCommand(30200);
  EXPECT_TRUE(cad.calls.empty());
}

TEST_F(CadCommandsTest, TakeBuildingOverOnlyOnTheProjectsDrawing) {
  cadlink::CCadConnectionDouble cad;
  CCadCommands commands(context);
  gw::SetCanTakeDataOver(true);
  gw::SetProjectCadDrawing("C:\\Bau\\haus.dwg");
  bool enabled = false, checked = false;
  cad.drawing = "C:\\Bau\\anderes.dwg";
  commands.OnUpdate(32789, enabled, checked);
  EXPECT_FALSE(enabled);
  cad.drawing = "C:\\Bau\\haus.dwg";
  commands.OnUpdate(32789, enabled, checked);
  EXPECT_TRUE(enabled);
  gw::SetCanTakeDataOver(false);
  commands.OnUpdate(32789, enabled, checked);
  EXPECT_FALSE(enabled);

  gw::SetSelectedElement(storey);
  allowSwitch = false;
  commands.OnCommand(32789);
  EXPECT_TRUE(gw::InterplayCalls().empty());
  allowSwitch = true;
  commands.OnCommand(32789);
  EXPECT_EQ((std::vector<std::string>{"CNoView", "CNoView"}), switches);
  EXPECT_EQ((std::vector<std::string>{"PrepareTakeover", "RefreshElementState", "ShowTakeoverView 144 3 2"}),
            gw::InterplayCalls());
  EXPECT_EQ(2u, cad.CallsStartingWith("link on 3").size());
  // Not linkable: nothing.
  cad.linked = false;
  cad.linkable = false;
  switches.clear();
  commands.OnCommand(32789);
  commands.OnCommand(32791);
  EXPECT_TRUE(switches.empty());
}

TEST_F(CadCommandsTest, NewProjectFromCad) {
  cadlink::CCadConnectionDouble cad;
  gw::GetCentralObject().NewProject();  // no building
  bool made = false;
  context.newDocument = [&made] { return made = true; };
  context.documentModified = [] { return false; };
  CCadCommands commands(context);
  commands.OnCommand(32791);
  EXPECT_TRUE(made);
  ASSERT_NE(nullptr, gw::GetFirstBuilding());
  EXPECT_EQ((std::vector<std::string>{"CNoView", "CMainView"}), switches);
  EXPECT_EQ((std::vector<std::string>{"CompleteNewProject", "TakeBuildingOver 1", "NotifyProjectChanged"}),
            gw::InterplayCalls());
}

TEST_F(CadCommandsTest, StoreysHandleMapAndRoomLabels) {
  cadlink::CCadConnectionDouble cad;
  CCadCommands commands(context);
  bool enabled = false, checked = false;
  commands.OnUpdate(32848, enabled, checked);
  EXPECT_FALSE(enabled);
  // No reply: the command stops.
  commands.OnCommand(32803);
  cad.Offer("BqTechSetGeschosse", "Reply", {{"RetCode", "eOk"}, {"RetVal", "1"}});
  commands.OnCommand(32803);
  EXPECT_EQ((std::vector<std::string>{"scope 1 1", "send BqTechSetGeschosse Gebaeude 1", "end scope",
                                      "scope 1 1", "send BqTechSetGeschosse Gebaeude 1", "end scope"}),
            cad.calls);

  cad.calls.clear();
  cad.commands["BqTechGetPinAndHandle"] = [](const CProNodeBase*) {
    auto map = std::make_unique<CProNodeBase>("DwgHdlMap");
    map->AddAtt("3", "3A");
    map->AddAtt("42", "FF");
    return map;
  };
  commands.OnUpdate(32848, enabled, checked);
  EXPECT_TRUE(enabled);
  commands.OnCommand(32848);
  EXPECT_EQ("3A", gw::GetElementHandle(room, gw::kHandleFirst, 0));
  // Another reply's name: nothing taken.
  cad.Offer("BqTechGetPinAndHandle", "Other", {{"2", "2B"}});
  commands.OnCommand(32848);
  EXPECT_EQ("", gw::GetElementHandle(storey, gw::kHandleFirst, 0));

  gw::CDesktopState& state = gw::GetDesktopState();
  const std::string previous = state.userStandardsBase;
  state.userStandardsBase = "/std/";
  struct Case {
    std::string block;
    std::string sent;
  };
  const Case cases[] = {
      {"Raum", "/std/User-Standards/Labels/Raum.DWG"},
      {"C:\\Labels\\Raum.dwg", "C:\\Labels\\Raum.dwg"},
      {"/opt/labels/Raum.dwg", "/opt/labels/Raum.dwg"},
  };
  for (const Case& c : cases) {
    cad.calls.clear();
    gw::GetLabelSettings() = {c.block, 3, "RAUM-TEXT"};
    commands.OnCommand(12224);
    EXPECT_EQ((std::vector<std::string>{
                  "scope 1 0", "begin settings", "define RAUMBESCHRIFTUNGS_BLOCK '' 0",
                  "text RAUMBESCHRIFTUNGS_BLOCK " + c.sent, "define RAUMBESCHRIFTUNGS_FARBE '' 0",
                  "number RAUMBESCHRIFTUNGS_FARBE 3", "define RAUMBESCHRIFTUNGS_LAYER '' 0",
                  "text RAUMBESCHRIFTUNGS_LAYER RAUM-TEXT", "commit", "end scope"}),
              cad.calls);
  }
  state.userStandardsBase = previous;
}

TEST_F(CadCommandsTest, LinkActivationAndClose) {
  cadlink::CCadConnectionDouble cad;
  int refreshed = 0;
  context.refreshView = [&refreshed] { ++refreshed; };
  CCadCommands commands(context);
  bool enabled = false, checked = false;
  commands.OnUpdate(12109, enabled, checked);
  EXPECT_TRUE(checked);
  commands.OnCommand(12109);
  EXPECT_FALSE(cad.linked);
  commands.OnUpdate(12109, enabled, checked);
  EXPECT_FALSE(checked);
  commands.OnActivateApp(true);
  EXPECT_TRUE(cad.CallsStartingWith("desktop").empty());
  commands.OnCommand(12109);
  EXPECT_TRUE(cad.linked);
  commands.OnActivateApp(true);
  commands.OnActivateApp(false);
  commands.OnFrameClose();
  EXPECT_EQ((std::vector<std::string>{"link off", "link on 1", "desktop active 1", "shutdown"}), cad.calls);
  EXPECT_EQ(2, refreshed);
}

TEST_F(CadCommandsTest, EnableQueriesOfTheProjectCommands) {
  CCadCommands commands(context);
  bool enabled = false, checked = false;
  for (UINT id : {30200u, 12140u, 32803u, 12224u}) {
    commands.OnUpdate(id, enabled, checked);
    EXPECT_TRUE(enabled) << id;
  }
  // The project list view is no place to select from.
  CMainView list;
  context.currentView = [&list] { return &list; };
  CCadCommands onList(context);
  onList.OnUpdate(30200, enabled, checked);
  EXPECT_FALSE(enabled);
  gw::SetProjectOpen(false, false);
  for (UINT id : {12140u, 32803u, 12224u}) {
    commands.OnUpdate(id, enabled, checked);
    EXPECT_FALSE(enabled) << id;
  }
  EXPECT_FALSE(commands.OnUpdate(57667, enabled, checked));
}

}  // namespace
}  // namespace dirur
