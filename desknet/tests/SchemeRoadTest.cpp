// The calculation road and the scheme view's commands over a test CAD module and a test SchemeCad
// service: what is drawn, calculated, asked and posted to the check log.

#include "DeskExports.h"
#include "DeskFixture.h"
#include "DlgCadView.h"
#include "SchemeRoad.h"
#include "SchemeView.h"
#include "SettingsViews.h"
#include "VxUiInterface.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "gfx/DC.h"
#include "groundwork/ChoiceList.h"
#include "groundwork/Modules.h"
#include "groundwork/ProjectData.h"
#include "groundwork/ProjectFile.h"
#include "os/DebugOutput.h"
#include "os/MessageBox.h"
#include "ui/FileDialog.h"
#include "ui/PrintInfo.h"
#include "viewkit/GsCtrl.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using desktest::DeskTest;

// Gives distinct non-null ids without a drawing: each is the address of one byte in a static
// array, so the same n yields the same id in every call. They serve for comparison only and must
// not be opened. n has to stay within 0 to 15.
cad::ObjectId FakeId(int n) {
  static char slots[16];
  return cad::ObjectId(reinterpret_cast<cad::ObjectSlot*>(&slots[n]));
}

// SchemeCad's service as the road uses it: drawing succeeds or fails on request; drawn objects
// belong to symbols by a table.
class FakeUi : public CVxUiInterface {
 public:
  int DrawScheme(CStrangSchema& scheme, int labels, int keep) override {
    calls.push_back("DrawScheme " + std::to_string(labels) + " " + std::to_string(keep));
    // Cleared first, so after several drawings the heights are those of the last one.
    drawnHeights.clear();
    for (int s = 0; s < scheme.GetStoreyCount(); ++s) drawnHeights.push_back(scheme.GetStorey(s).Height);
    return drawResult;
  }
  int UpdateSchemeExtents() override { return calls.push_back("UpdateSchemeExtents"), 1; }
  int FindSymbolOfType(CStrangSchema& scheme, int type, SchemaData::tSymbolPos& pos) override {
    // Searches riser 0 alone, from the lowest storey up and side 0 before side 1, and returns the
    // first match. When nothing matches, pos is left as the caller passed it.
    for (int s = 0; s < scheme.GetStoreyCount(); ++s)
      for (int side = 0; side < 2; ++side) {
        SchemaData::tStrangSide& symbols = scheme.GetStrang(s, 0).GetSide(side);
        for (const SchemaData::tSymbol& symbol : symbols.Symbols)
          if (symbol.Type == type) return pos.Set(s, 0, side, symbol.Slot), 1;
      }
    return 0;
  }
  int CollectSchemeEntities(cad::ObjectId id, SchemaData::tSymbolPos& pos) override {
    // Unlike the search by type, a miss here leaves a cleared position behind and not the caller's
    // old value.
    pos.Clear();
    for (const auto& [object, at] : owners)
      if (object == id) return pos = at, 1;
    return 0;
  }
  int SetLabelAttribute(const std::string& tag, const std::string& text) override {
    return calls.push_back(tag + "=" + text), 1;
  }
  CBqRnModuleExports* GetModule(int netType) override {
    // Falls back to the base class until a test supplies its own exports object.
    return module ? module : CVxUiInterface::GetModule(netType);
  }
  void ReadRadiatorData(SchemaData::tSymbol& symbol, CNode* node) override {
    // A null node simply leaves the name off, so the record shows whether the element was found:
    // "ReadRadiatorData 12 HK1" against "ReadRadiatorData 12".
    calls.push_back("ReadRadiatorData " + std::to_string(symbol.Pin) + (node ? " " + node->GetName() : ""));
  }
  // Not owned. A test that points it at a local object must reset it before that object goes out
  // of scope.
  CBqRnModuleExports* module = nullptr;
  // Returned by every DrawScheme; 0 plays a failed drawing.
  int drawResult = 1;
  // Which symbol a drawn object belongs to. Objects not listed count as belonging to none.
  std::vector<std::pair<cad::ObjectId, SchemaData::tSymbolPos>> owners;
  // Calls in the order they arrive. Tests that loop over several cases clear it after each one, or
  // the counts would add up.
  std::vector<std::string> calls;
  std::vector<int> drawnHeights;  // the storeys' heights (mm) the scheme was drawn with
};

// The check log as the program's output pane receives it.
class LogWindow : public ui::CWnd {
 public:
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    // Command 4 opens a run and 5 closes it. The text may be null and is then recorded as empty.
    if (message == gw::WM_OUTPUT_COMMAND && (wParam == 4 || wParam == 5))
      lines.push_back((wParam == 4 ? "begin " : "end ") + std::string(lParam ? (const char*)lParam : ""));
    if (message == gw::WM_OUTPUT_ADDTEXT) lines.push_back("info " + std::string((const char*)lParam));
    if (message == gw::WM_OUTPUT_ADDENTRY) {
      // The entry arrives as a raw pointer in lParam and is taken over here. Keeping it in entries
      // lets a test inspect it later and send it back to the view as an activated entry.
      entries.push_back(gw::AdoptPageHelper(lParam));
      lines.push_back((entries.back()->kind == 0 ? "error " : "warning ") + entries.back()->text);
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::string> lines;
  std::vector<gw::PageHelperPtr> entries;
};

// The assistant: records the messages of the view.
class AssistantWindow : public ui::CWnd {
 public:
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message >= desknet::kMsgRebuild && message <= desknet::kMsgShowDrawingStop) {
      // The cast to int makes a wParam of -1 readable as "-1"; as the unsigned type it would print
      // as a huge number.
      std::string seen = std::to_string(message) + " " + std::to_string(static_cast<int>(wParam));
      // Here wParam is the number of positions and lParam points to the array. Two symbols give
      // "2358 2 0/1/0 0/1/1", each as storey/side/slot; the riser is left out. Everything is
      // turned into text while the message is handled, so the array pointer is not kept.
      if (message == desknet::kMsgSelectSymbols)
        for (ui::WPARAM i = 0; i < wParam; ++i) {
          const auto& pos = reinterpret_cast<const SchemaData::tSymbolPos*>(lParam)[i];
          seen += " " + std::to_string(pos.storey) + "/" + std::to_string(pos.side) + "/" +
                  std::to_string(pos.index);
        }
      seen_.push_back(seen);
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::string> seen_;
};

// Puts the view between recording partners: ui takes the drawing calls, binding.cad the
// calculation calls, log the messages to the check log and seen those to the assistant. A test
// calls Begin, fills the scheme, sends a command and compares the recorded lists. Tests that cover
// several networks call Begin and TearDown once per case and clear the lists themselves, because
// neither does it.
class RoadTest : public DeskTest {
 protected:
  void Begin(int netType) {
    Start(netType);
    desknet::SetSchemeUi(&ui);
    section = Building(2, 1)->children[0].get();
    // A failed ASSERT leaves Begin but not the test that called it, so later failures in the same
    // test may only be follow-ups of this one.
    ASSERT_TRUE(log.CreateEx(0, "Static", "", 0, ui::RECT{0, 0, 10, 10}, nullptr, 0));
    gw::GetCentralObject().SetOutputReceiver(&log);
    ASSERT_TRUE(view.Create(nullptr, 0, 1));
    auto assistant = std::make_unique<AssistantWindow>();
    ASSERT_TRUE(assistant->Create("Static", "", ui::WS_CHILD, ui::RECT{0, 0, 10, 10}, &view, 2));
    // The plain pointer is taken before ownership moves to the view. It is valid only as long as
    // the view keeps this assistant.
    seen = assistant.get();
    view.SetAssistant(std::move(assistant));
  }
  void TearDown() override {
    // Tests also call TearDown by hand, so each window is destroyed only if it still exists. The
    // receiver and the drawing service are reset afterwards, as both point at members of this
    // fixture.
    if (view.m_hWnd) view.DestroyWindow();
    if (log.m_hWnd) log.DestroyWindow();
    gw::GetCentralObject().SetOutputReceiver(nullptr);
    desknet::SetSchemeUi(nullptr);
    // These counts live outside the fixture and would otherwise carry over into the next case.
    desknet::LastSeenCounts() = {};
    DeskTest::TearDown();
  }
  // A component symbol (house connection or boiler) in the ground storey.
  SchemaData::tSymbol& Component(int type) {
    // The tests pass 30 for the heating network and 13 for the other two. Without xData the
    // calculation first opens the component dialog, so tests that want to go straight through fill
    // it at once.
    SchemaData::tSymbol symbol;
    symbol.SetBlockName("KOMPONENTE");
    symbol.Type = type;
    symbol.Drawing.BlockRefId = FakeId(0);
    SchemaData::tStrangSide& side = app->scheme.GetStrang(0, 0).GetSide(0);
    // AppendSymbol returns the slot, and the reference leads to the symbol stored in the scheme.
    // What a test sets through it is therefore seen by the road.
    return side.Symbols[side.AppendSymbol(symbol)];
  }
  // Runs the calculation command and its timer.
  void RunCommand(int commands = 1) {
    // All commands are sent before any message is handled, so the later ones meet a timer that is
    // still pending.
    for (int i = 0; i < commands; ++i) view.OnCmdMsg(desknet::kCmdCalculate, 0);
    // The wait lets the timer run out; it fires only when the messages are pumped afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ui::PumpMessages();
  }

  FakeUi ui;
  LogWindow log;
  desknet::CSchemeView view;
  AssistantWindow* seen = nullptr;
  gw::CElement* section = nullptr;
};

TEST_F(RoadTest, TheTimerDrawsWhenDueAndClosesTheRunOnlyAfterADrawing) {
  // Networks 0 and 2 reuse a scheme that is drawn and unmodified, while heating (1) draws every
  // time. A modified or undrawn scheme is drawn in network 0 too. In the last row the drawing
  // fails: it was attempted, but the run is neither closed nor calculated.
  const struct {
    int netType;
    bool drawn, modified;
    int drawResult;
    bool drawsAgain, closes;
  } cases[] = {
      {0, true, false, 1, false, true}, {2, true, false, 1, false, true}, {1, true, false, 1, true, true},
      {0, true, true, 1, true, true},   {0, false, false, 1, true, true}, {0, false, false, 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.netType) + " " + std::to_string(c.drawn) + std::to_string(c.modified));
    Begin(c.netType);
    // Filled data keeps the component dialog out of the way.
    Component(c.netType == 1 ? 30 : 13).xData = "[xData]";
    desknet::RunState().drawn = c.drawn;
    desknet::RunState().modified = c.modified;
    ui.drawResult = c.drawResult;
    RunCommand();
    // "0 1" stands for no labels and keep set. Requiring exactly one also catches a scheme drawn
    // twice.
    const bool drew = std::count(ui.calls.begin(), ui.calls.end(), "DrawScheme 0 1") == 1;
    EXPECT_EQ(drew, c.drawsAgain);
    ASSERT_FALSE(log.lines.empty());
    // The opening line comes even when the drawing then fails; only the closing line depends on
    // it.
    EXPECT_EQ(log.lines.front(), "begin Rohrnetzberechnung wird ausgeführt...\n");
    EXPECT_EQ(log.lines.back() == "end Rohrnetzberechnung ist abgeschlossen.", c.closes);
    EXPECT_EQ(std::count(binding.cad.calls.begin(), binding.cad.calls.end(), "Calculate"), c.closes ? 1 : 0);
    // The next case needs new windows and a new project. The recorders are members that survive
    // TearDown and are emptied separately.
    TearDown();
    ui.calls.clear();
    log.lines.clear();
    binding.cad.calls.clear();
  }
}

// The project's levels are absolute: every module's scheme is drawn with each storey's own height,
// its upper level less the one beneath (a riser in a 2.8 m storey is 2.8 m long).
TEST_F(RoadTest, TheSchemeIsDrawnWithEachStoreysOwnHeightFromTheAbsoluteLevels) {
  for (int netType : {0, 1, 2}) {
    SCOPED_TRACE(netType);
    Begin(netType);
    // Begin builds two storeys; a third gives a second difference to check, not just the ground
    // storey and one above.
    gw::InsertChildAt(*section, gw::NewElement(gw::kProGeschoss, "OG"));
    const double levels[] = {2.5, 5.3, 8.1};
    for (int s = 0; s < 3; ++s) section->children[static_cast<std::size_t>(s)]->upperLevel = levels[s];
    Component(netType == 1 ? 30 : 13).xData = "[xData]";
    RunCommand();
    // 2.5 m is taken from zero, then 5.3 - 2.5 and 8.1 - 5.3 both give 2.8 m, in millimetres 2800.
    // Passing on the levels themselves would give 5300 and 8100.
    EXPECT_EQ(ui.drawnHeights, (std::vector<int>{2500, 2800, 2800}));
    TearDown();
    ui.calls.clear();
    log.lines.clear();
    binding.cad.calls.clear();
  }
}

TEST_F(RoadTest, ASecondCommandWhileTheTimerIsPendingGivesOneRun) {
  Begin(0);
  Component(13).xData = "[xData]";
  // Both commands are sent before the timer can fire, so they must end in a single drawing and a
  // single calculation.
  RunCommand(2);
  EXPECT_EQ(std::count(binding.cad.calls.begin(), binding.cad.calls.end(), "Calculate"), 1);
  EXPECT_EQ(std::count(ui.calls.begin(), ui.calls.end(), "DrawScheme 0 1"), 1);
}

// An empty scheme is never drawn or calculated; the check log's run says it is empty.
TEST_F(RoadTest, AnEmptySchemeIsNeverDrawnAndTheRunSaysSo) {
  Begin(0);
  // No component was placed, so the scheme is empty. The run is still opened and closed in the
  // log, with the reason in place of the usual closing text.
  RunCommand();
  EXPECT_TRUE(ui.calls.empty());
  EXPECT_EQ(std::count(binding.cad.calls.begin(), binding.cad.calls.end(), "Calculate"), 0);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"begin Rohrnetzberechnung wird ausgeführt...\n",
                                                 "end Das Schema ist noch leer."}));
}

TEST_F(RoadTest, TheComponentDialogStopsOrStoresTheDataAsUnindentedText) {
  Begin(0);
  SchemaData::tSymbol& house = Component(13);
  app->scheme.GetStrangData(0).Name = "Strang 1";
  // Set beforehand to show that a cancelled dialog leaves the earlier state alone.
  desknet::RunState().calculated = true;
  // The dialog is cancelled: the calls end with EditComponent, no Calculate follows, and the
  // symbol keeps its empty data.
  binding.cad.editOk = false;
  {
    // The calculation did not run, and the trace says so.
    os::DebugOutputCapture trace;
    EXPECT_EQ(desknet::CalculateScheme(nullptr), 0);
    EXPECT_NE(trace.text().find(": calculated 0\n"), std::string::npos) << trace.text();
  }
  EXPECT_EQ(binding.cad.calls,
            (std::vector<std::string>{"ClearReports", "PrepareComponent Strang 1", "EditComponent"}));
  EXPECT_TRUE(desknet::RunState().calculated);
  EXPECT_TRUE(house.xData.empty());

  binding.cad.editOk = true;
  binding.cad.calls.clear();
  EXPECT_EQ(desknet::CalculateScheme(nullptr), 1);
  // Nested sections are written without indentation and every line ends in CR LF, the last one
  // included.
  EXPECT_EQ(house.xData,
            "[xData]\r\nDruck:4000\r\n[Anschluss]\r\nDN:25\r\n[ENDE_Anschluss]\r\n[ENDE_xData]\r\n");
  EXPECT_EQ(binding.cad.calls.back(), "Calculate");
  // With data the dialog is not asked again.
  binding.cad.calls.clear();
  desknet::CalculateScheme(nullptr);
  EXPECT_EQ(binding.cad.calls, (std::vector<std::string>{"ClearReports", "Calculate"}));
}

// The project's extension of the module that keeps the heating systems: its node's attributes.
class HeatingSystemsElex : public gw::CProElex {
 public:
  // With node set to false the extension exists but writes nothing, which is a different case from
  // a project without the extension.
  explicit HeatingSystemsElex(std::vector<std::pair<std::string, std::string>> attributes, bool node = true)
      : CProElex("HZSYSTEME", 96), atts_(std::move(attributes)), node_(node) {}
  bool ReadData(ProNodePtr) override { return false; }
  ProNodePtr WriteData() override {
    if (!node_) return nullptr;
    auto node = std::make_unique<CProNodeBase>("HZSYSTEME");
    for (const auto& [name, value] : atts_) node->AddAtt(name, value);
    return node;
  }

 private:
  std::vector<std::pair<std::string, std::string>> atts_;
  bool node_;
};

TEST_F(RoadTest, HeatingTellsTheModuleTheProjectsValveSystemsAndEachDrawnRadiatorsOwn) {
  using Atts = std::vector<std::pair<std::string, std::string>>;
  // Expected for heating in all cases: the valve and return valve keys of each radiator joined by
  // "|". The second one has no return valve, so its text ends at the bar.
  const std::vector<std::string> radiators = {"WriteComponentData V1|R1", "WriteComponentData V2|"};
  // A missing attribute leaves its side of the bar empty, as in "|RL". No lists are sent if the
  // extension is missing or writes no node, nor for drinking water even when the attributes are
  // there.
  const struct {
    int netType;
    int extension;  // 0 none, 1 with a node, 2 without
    Atts project;
    std::vector<std::string> lists;
  } cases[] = {
      {1, 1, {{"hkVentil", "TV"}, {"hkRlv", "RL"}}, {"SetSystemLists TV|RL"}},
      {1, 1, {{"hkRlv", "RL"}}, {"SetSystemLists |RL"}},
      {1, 2, {{"hkVentil", "TV"}}, {}},
      {1, 0, {}, {}},
      {0, 1, {{"hkVentil", "TV"}, {"hkRlv", "RL"}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.netType) + " " + std::to_string(c.extension));
    Begin(c.netType);
    Component(c.netType == 1 ? 30 : 13).xData = "[xData]";
    if (c.extension) {
      auto elex = std::make_unique<HeatingSystemsElex>(c.project, c.extension == 1);
      // The extension gets its element before it is handed over, as the local pointer is empty
      // afterwards.
      elex->element = &gw::ProjectElement();
      gw::ProjectElement().elex[elex->key] = std::move(elex);
    }
    // Radiators: with data (two storeys), a surface without data, a lost element, another symbol.
    auto radiator = [&](int storey, int type, int pin, int ref) {
      // Radiators go to side 1, which keeps them apart from the component on side 0.
      SchemaData::tSymbol symbol;
      symbol.SetBlockName("HEIZKOERPER");
      symbol.Type = type;
      symbol.Pin = pin;
      symbol.Drawing.BlockRefId = FakeId(ref);
      app->scheme.GetStrang(storey, 0).GetSide(1).AppendSymbol(symbol);
    };
    auto surface = [&](int storey, Atts atts) {
      gw::CElement* room = Room(section->children[static_cast<size_t>(storey)].get(), "W", "Bad");
      gw::CElement* added = gw::InsertChildAt(*room, gw::NewElement(gw::kProHeizflaeche, "HK"));
      // With no attributes the surface gets no data node at all, not an empty one.
      if (!atts.empty()) {
        CProNodeBase data("Daten");
        for (const auto& [name, value] : atts) data.AddAtt(name, value);
        gw::SetElementData(*added, &data);
      }
      return added->id;
    };
    // Of these five only refs 4 and 8 qualify. Ref 5 has a surface without data, 6 points to an
    // element that does not exist, and 7 has data but is not a radiator.
    radiator(0, Symbol::kRadiator, surface(0, {{"hkVentil", "V1"}, {"hkRlv", "R1"}}), 4);
    radiator(0, Symbol::kRadiator, surface(0, {}), 5);
    radiator(0, Symbol::kRadiator, 99999, 6);
    radiator(1, Symbol::kHeatMeter, surface(1, {{"hkVentil", "X"}}), 7);
    radiator(1, Symbol::kRadiator, surface(1, {{"hkVentil", "V2"}}), 8);
    EXPECT_EQ(desknet::CalculateScheme(nullptr), 1);
    // The order matters here: reports are cleared first, then the project's lists and each
    // radiator's own values are passed on, and Calculate comes last.
    std::vector<std::string> expected = {"ClearReports"};
    expected.insert(expected.end(), c.lists.begin(), c.lists.end());
    if (c.netType == 1) expected.insert(expected.end(), radiators.begin(), radiators.end());
    expected.push_back("Calculate");
    EXPECT_EQ(binding.cad.calls, expected);
    std::vector<cad::ObjectId> refs;
    // The ids show which drawn objects were written to; for drinking water there must be none.
    if (c.netType == 1) refs = {FakeId(4), FakeId(8)};
    EXPECT_EQ(binding.written, refs);
    TearDown();
    binding.cad.calls.clear();
    binding.written.clear();
  }
}

// Before drawing, the heating scheme reads each linked radiator's data from its surface element
// (through the module's exports object); a symbol whose element is gone, another symbol and the
// drinking-water scheme read none.
TEST_F(RoadTest, HeatingReadsEachLinkedRadiatorsDataBeforeDrawing) {
  for (int netType : {1, 0}) {
    SCOPED_TRACE(netType);
    Begin(netType);
    desknet::CBqHeatingDeskImpl exports(nullptr);
    // The module is asked for through the drawing service, so the fake has to hand out this object
    // for the radiators to be read.
    ui.module = &exports;
    Component(netType == 1 ? 30 : 13);
    auto add = [&](int storey, int type, int pin) {
      SchemaData::tSymbol symbol;
      symbol.SetBlockName("HEIZKOERPER");
      symbol.Type = type;
      symbol.Pin = pin;
      app->scheme.GetStrang(storey, 0).GetSide(1).AppendSymbol(symbol);
    };
    auto surface = [&](int storey, const char* name) {
      gw::CElement* room = Room(section->children[static_cast<size_t>(storey)].get(), "W", "Bad");
      return gw::InsertChildAt(*room, gw::NewElement(gw::kProHeizflaeche, name))->id;
    };
    const int linked = surface(1, "HK1");
    // Only this symbol should be read. The next one has a Pin without an element, and the third is
    // a heat meter, although its surface exists.
    add(1, Symbol::kRadiator, linked);
    add(1, Symbol::kRadiator, 99999);
    add(0, Symbol::kHeatMeter, surface(0, "HK2"));
    EXPECT_EQ(desknet::DrawScheme(false, true), 1);
    std::vector<std::string> expected;
    // The read is expected before the drawing, since the drawing is to show the data just read.
    if (netType == 1) expected.push_back("ReadRadiatorData " + std::to_string(linked) + " HK1");
    expected.push_back("DrawScheme 0 1");
    std::vector<std::string> reads;
    // Other calls, such as those for the title block, are left out so that only the order of
    // reading and drawing is compared.
    for (const std::string& call : ui.calls)
      if (call.rfind("ReadRadiatorData", 0) == 0 || call.rfind("DrawScheme", 0) == 0) reads.push_back(call);
    EXPECT_EQ(reads, expected);
    // The exports object ends with this pass of the loop, so the pointer to it is taken back
    // first.
    ui.module = nullptr;
    TearDown();
    ui.calls.clear();
  }
}

TEST(SchemeMessageText, ShortFirstLinesJoinAndRunsOfBlanksShrink) {
  // 32 characters are enough for a first line to keep its break, while the 12 of "Rohrleitung:"
  // are not. A comma at the end joins even the long line to the next, and blank lines at the end
  // are dropped.
  const std::string longLine(32, 'x');
  const struct {
    std::string in, out;
  } cases[] = {
      {"Rohrleitung:\r\nzu klein", "Rohrleitung: zu klein"},
      {longLine + "\nzweite", longLine + "\nzweite"},
      {"a        b  c", "a b c"},
      {longLine + ",\nweiter\n \n", longLine + ", weiter"},
  };
  for (const auto& c : cases) EXPECT_EQ(desknet::CleanMessageText(c.in), c.out) << c.in;
}

TEST_F(RoadTest, MessagesOfKindsOneAndTwoLeadBackToTheirSymbolOrElement) {
  Begin(0);
  gw::CElement* room = Room(section->children[1].get(), "Wohnung", "Bad");
  SchemaData::tSymbol linked;
  linked.SetBlockName("S_76");
  linked.Pin = room->id;
  const int slot = app->scheme.GetStrang(1, 0).GetSide(1).AppendSymbol(linked);
  // Object 1 leads to a symbol linked to the room, object 3 to a position where no symbol was
  // placed. Objects 2 and 5 are not in the table and have no owner.
  ui.owners = {{FakeId(1), SchemaData::tSymbolPos(1, 0, 1, slot)},
               {FakeId(3), SchemaData::tSymbolPos(0, 0, 0, 4)}};
  // The first id has no owner, so the position can be found only if the search goes on to the
  // second.
  cad::ObjectId list[] = {FakeId(2), FakeId(3)};
  auto add = [&](int kind, const char* text, cad::ObjectId id, cad::ObjectId* ids, int count) {
    VxRnModule::tReport report;
    report.kind = kind;
    report.text = text;
    report.objectId = id;
    report.extraIds = ids;
    report.extraCount = count;
    binding.cad.reports.Add(report);
  };
  add(1, "Fehler am Objekt", FakeId(1), nullptr, 0);
  // This report has a null object id of its own; its place comes from the list alone.
  add(2, "Warnung an der Liste", cad::ObjectId(), list, 2);
  // Kind 3 is left out of the log even though its object has an owner.
  add(3, "nicht gezeigt", FakeId(1), nullptr, 0);
  add(2, "ohne Symbol", FakeId(5), nullptr, 0);
  desknet::PostSchemeMessages();
  binding.cad.reports.RemoveAll();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"error Fehler am Objekt", "warning Warnung an der Liste",
                                                 "warning ohne Symbol"}));
  ASSERT_EQ(log.entries.size(), 3u);
  // Only the first entry carries an element id, taken from the symbol's Pin. The other two stay at
  // 0: one has just a position, the other neither.
  EXPECT_EQ(log.entries[0]->elementId, room->id);
  EXPECT_EQ(log.entries[0]->moduleId, 816);
  EXPECT_EQ(log.entries[1]->elementId, 0);
  EXPECT_EQ(log.entries[2]->elementId, 0);

  // Activated, an entry with its element is left to the program; one with a position selects it.
  for (auto& entry : log.entries)
    view.SendMessage(desknet::kMsgEntryActivated, reinterpret_cast<ui::WPARAM>(entry.get()), 0);
  EXPECT_EQ(seen->seen_, std::vector<std::string>{"2358 1 0/0/4"});
}

TEST_F(RoadTest, ADrawingFillsTheTitleBlockFromTheProject) {
  Begin(0);
  Component(13);
  gw::SetProjectName("Demo");
  gw::GetProjectData().address[1][gw::CProjectMasterData::kName] = "Planer GmbH";
  gw::GetProjectData().date = "15.12.2026";
  app->shortTitle = "Trinkwasser";
  EXPECT_EQ(desknet::DrawScheme(false, true), 1);
  // One call for the drawing and five for the title block, which is filled after it.
  ASSERT_EQ(ui.calls.size(), 6u);
  EXPECT_EQ(ui.calls[1], "PROJEKT=Demo");
  EXPECT_EQ(ui.calls[2], "GEWERK=Trinkwasser");
  EXPECT_EQ(ui.calls[3], "FIRMA=Planer GmbH");
  // Only the tag is checked, because the test does not set the name that follows it.
  EXPECT_EQ(ui.calls[4].rfind("GEZ_NAME=", 0), 0u);
  EXPECT_EQ(ui.calls[5], "GEZ_DAT=15.12.2026");
  // The project name and master data are shared beyond the fixture and must be emptied for later
  // tests.
  gw::SetProjectName("");
  gw::GetProjectData() = gw::CProjectMasterData();
}

TEST_F(RoadTest, DeletingAHeatingSchemeFreesEverySurface) {
  Begin(1);
  gw::CElement* room = Room(section->children[0].get(), "W1", "Bad");
  gw::CElement* surface = gw::InsertChildAt(*room, gw::NewElement(gw::kProHeizflaeche, "HK"));
  // Marks the surface as taken by hand, so that the deletion has something to free.
  gw::SetAttribute(*surface, gw::AttributeKey("GEBD"), 1);
  SchemaData::tSymbol radiator;
  radiator.SetBlockName("HEIZKOERPER");
  radiator.Pin = surface->id;
  app->scheme.GetStrang(0, 0).GetSide(1).AppendSymbol(radiator);
  // A riser value that is not a symbol, to show that the deletion resets the riser data as well.
  app->scheme.GetStrangData(0).Section.Length = 7.5;
  os::RecordingMessageBoxHost boxes;
  // Answered with No the command must change nothing; the same command is then repeated with Yes.
  // Two boxes in all mean one question per command.
  boxes.Answer(os::IDNO);
  view.OnCmdMsg(desknet::kCmdDeleteScheme, 0);
  EXPECT_FALSE(app->scheme.IsEmpty());
  boxes.Answer(os::IDYES);
  view.OnCmdMsg(desknet::kCmdDeleteScheme, 0);
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text, "Soll das aktuelle Schema gelöscht werden?");
  EXPECT_EQ(boxes.boxes[0].style, os::MB_YESNO | os::MB_ICONQUESTION);
  EXPECT_TRUE(app->scheme.IsEmpty());
  EXPECT_EQ(gw::GetAttribute(*surface, gw::AttributeKey("GEBD")), 0);
  EXPECT_EQ(app->scheme.GetStrangData(0).Section.Length, 0.0);
  EXPECT_TRUE(desknet::RunState().modified);
}

TEST_F(RoadTest, MaterialExportNamesTheFileByNetAndKeepsTheOldFileWhenNothingIsWritten) {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("desknet-asd-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  gw::SetProjectPath((dir / "Haus.pro").string());
  const struct {
    int netType;
    const char* name;
  } nets[] = {{0, "Haus_TW"}, {1, "Haus_HZ"}, {2, "Haus_Gas"}};
  for (const auto& net : nets) {
    Begin(net.netType);
    os::RecordingMessageBoxHost boxes;
    std::string offered;
    const std::string path = (dir / (std::string(net.name) + ".asd")).string();
    // The answerer takes offered and path by reference, and both end with the loop pass. The
    // previous one therefore has to be put back before that.
    ui::FileDialogAnswerer previous = ui::SetFileDialogAnswerer([&](ui::CFileDialog& d, std::string& chosen) {
      offered = d.m_fileName + " " + d.m_defExt + " " + d.m_title;
      chosen = path;
      return ui::IDOK;
    });
    // On an empty scheme the command stops at the message box; offered stays empty because no file
    // dialog was opened.
    view.OnCmdMsg(desknet::kCmdExportMaterial, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Das Schema ist noch leer.");
    EXPECT_TRUE(offered.empty());

    Component(net.netType == 1 ? 30 : 13).xData = "[xData]";
    // A CAD module that writes nothing leaves the user's file.
    std::ofstream(path) << "alt";
    // The module now runs through without producing a file. The old content must survive and the
    // log must not claim that a file was made.
    binding.cad.writeAsd = false;
    view.OnCmdMsg(desknet::kCmdExportMaterial, 0);
    EXPECT_EQ(offered, std::string(net.name) + " asd ASD-Datei exportieren");
    std::ifstream kept(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "alt");
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "info Eine ASD-Datei wurde erstellt."), 0);
    binding.cad.writeAsd = true;
    // The same command again, this time with a file: the old content is replaced and the success
    // line ends the log.
    view.OnCmdMsg(desknet::kCmdExportMaterial, 0);
    std::ifstream written(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "ASD");
    EXPECT_EQ(log.lines.back(), "info Eine ASD-Datei wurde erstellt.");
    // Calculated and unchanged: no second calculation, but a heating scheme is drawn (and so
    // calculated) every time.
    EXPECT_EQ(std::count(binding.cad.calls.begin(), binding.cad.calls.end(), "Calculate"),
              net.netType == 1 ? 2 : 1);
    ui::SetFileDialogAnswerer(previous);
    TearDown();
    log.lines.clear();
    binding.cad.calls.clear();
  }
  gw::SetProjectPath("");
  std::filesystem::remove_all(dir);
}

TEST_F(RoadTest, ShowingAStoreyOrAnAddedStoreyReachesTheAssistant) {
  Begin(0);
  gw::CElement* storey = section->children[1].get();
  gw::SetCurrentElement(&gw::ProjectElement());
  view.UpdateData(ui::FALSE);
  // Reset after the first update, so that the flag answers for the following steps alone.
  desknet::RunState().modified = false;
  gw::SetCurrentElement(storey);
  view.UpdateData(ui::FALSE);
  // Merely showing another storey is no change of the scheme, while the storey added next is one.
  EXPECT_FALSE(desknet::RunState().modified);
  gw::InsertChildAt(*section, gw::NewElement(gw::kProGeschoss, "G2"));
  view.UpdateData(ui::FALSE);
  EXPECT_TRUE(desknet::RunState().modified);
  // After 2357 comes the storey index: -1 for the project element, which is no storey, and 1 for
  // the chosen storey. 2356 appears when the storey has been added, and the current storey is then
  // shown again.
  EXPECT_EQ(seen->seen_, (std::vector<std::string>{"2355 0", "2357 -1", "2357 1", "2356 0", "2357 1"}));
  gw::SetCurrentElement(nullptr);
}

TEST_F(RoadTest, ThePlotPreviewOffersTheLabellingModesAndDrawsWithoutLabelsUncalculated) {
  Begin(0);
  Component(13).xData = "[xData]";
  std::vector<std::string> offered;
  gw::ChoiceAnswerer previous = gw::SetChoiceAnswerer([&](const gw::CChoiceList& list) {
    offered.push_back(list.Current() + "|" + list.Items()[0].key + "|" + std::to_string(list.Items().size()));
    // The first answer is empty and stands for cancelling; from the second on NOLABEL is chosen.
    return offered.size() == 1 ? std::string() : std::string("NOLABEL");
  });
  EXPECT_EQ(desknet::LabelModeList(),
            "|CMD|<NOLABEL||ohne Beschriftung><SEPARATOR><TSDIM||Werkstoffkürzel + Außendurchmesser x "
            "Wandstärke><TSDIMLEN||TS-Nummer + Nennweite + Länge><TSDIMQ||" +
                desknet::DeskTr(desknet::Desk().thirdLabelMode) + "><TDIM||Nennweite>");
  // Cancelled: nothing drawn.
  view.OnCmdMsg(desknet::kCmdPlotPreview, 0);
  EXPECT_TRUE(ui.calls.empty());
  view.OnCmdMsg(desknet::kCmdPlotPreview, 0);
  ASSERT_FALSE(ui.calls.empty());
  EXPECT_EQ(ui.calls[0], "DrawScheme 0 1");
  // The component has data and could be calculated, but the preview only draws.
  EXPECT_EQ(std::count(binding.cad.calls.begin(), binding.cad.calls.end(), "Calculate"), 0);
  // The mode chosen last is offered next time.
  view.OnCmdMsg(desknet::kCmdPlotPreview, 0);
  // The first part is the preset choice. It is still empty after the cancelled round and becomes
  // NOLABEL in the third. The 6 counts the five modes and the separator.
  EXPECT_EQ(offered, (std::vector<std::string>{"|NOLABEL|6", "|NOLABEL|6", "NOLABEL|NOLABEL|6"}));
  gw::SetChoiceAnswerer(previous);
  // The last mode outlives the fixture and would be preset in a later test.
  desknet::LastLabelMode().clear();
}

TEST_F(RoadTest, ThePreviewRefusesPageCountsOutsideOneTo99AndPrintsOnePageOrAPoster) {
  Begin(0);
  cad::Database drawing;
  {
    // The block ends the write access to the model space before the drawing is shown.
    cad::ObjectPointer<cad::BlockTableRecord> space(drawing.modelSpaceId(), cad::OpenMode::kForWrite);
    cad::ObjectId id;
    space->appendAcDbEntity(id,
                            std::make_unique<cad::Line>(cad::Point3d(0, 0, 0), cad::Point3d(1000, 3000, 0)));
  }
  // The working database is global. It is remembered here and restored before the local drawing
  // goes away.
  cad::Database* working = cad::workingDatabase();
  cad::setWorkingDatabase(&drawing);
  desknet::CDlgCadView dialog(view);
  ASSERT_TRUE(dialog.CreateIndirect(desknet::CDlgCadView::Template(), &view));
  ASSERT_TRUE(dialog.View());
  EXPECT_EQ(dialog.View()->viewStyle(), 5);
  view.preview = &dialog;
  // The values just outside the range at either end; UpdateData must reject both.
  for (const char* refused : {"0", "100"}) {
    dialog.SetDlgItemText(desknet::CDlgCadView::kPages, refused);
    EXPECT_FALSE(dialog.UpdateData(ui::TRUE)) << refused;
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  for (int pages : {1, 4}) {
    dialog.SetDlgItemText(desknet::CDlgCadView::kPages, std::to_string(pages));
    ASSERT_TRUE(dialog.UpdateData(ui::TRUE));
    EXPECT_EQ(view.pageCount, pages);
    const std::string pdf = (dir / ("desknet-plot-" + std::to_string(::getpid()) + ".pdf")).string();
    {
      // The PDF context lives in a block of its own, so it is gone before the file is read back.
      auto dc = gfx::DC::CreatePdf(pdf, true);
      ui::CPrintInfo info;
      view.OnBeginPrinting(info);
      // The page count from the dialog must arrive as the last page to print; 4 makes a poster of
      // four pages.
      EXPECT_EQ(info.maxPage, pages);
      dc->StartDoc("Schema");
      for (int page = info.minPage; page <= info.maxPage; ++page) {
        info.currentPage = page;
        dc->StartPage();
        view.OnPrint(dc.get(), info);
        dc->EndPage();
      }
      dc->EndDoc();
      view.OnEndPrinting();
    }
    std::ifstream in(pdf, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    size_t count = 0;
    // Counts page objects by their type entry. The character after "Page" is part of the search
    // text, a line break here and a blank in the second loop, so that "/Pages", the page tree, is
    // not counted.
    for (size_t at = text.find("/Type /Page\n"); at != std::string::npos;
         at = text.find("/Type /Page\n", at + 1))
      ++count;
    for (size_t at = text.find("/Type /Page "); at != std::string::npos;
         at = text.find("/Type /Page ", at + 1))
      ++count;
    EXPECT_EQ(count, static_cast<size_t>(pages)) << pages;
    std::filesystem::remove(pdf);
  }
  // The dialog is local, so the view must forget it before it is destroyed.
  view.preview = nullptr;
  dialog.DestroyWindow();
  cad::setWorkingDatabase(working);
  // Beside the module's own settings key: shared by the three networks of a profile.
  app->settingsKey = "Software\\Marvek GmbH\\Profil\\Settings\\PotableDesk\\";
  // The last part of the module's key is replaced, not extended, which makes the key the same for
  // every module beneath the same Settings branch.
  EXPECT_EQ(desknet::CDlgCadView::PositionKey(), "Software\\Marvek GmbH\\Profil\\Settings\\WindowPlacement");
}

TEST_F(RoadTest, AFailedDrawingSaveIsReported) {
  Begin(0);
  desknet::CDlgCadView dialog(view);
  ASSERT_TRUE(dialog.CreateIndirect(desknet::CDlgCadView::Template(), &view));
  os::RecordingMessageBoxHost boxes;
  std::string offered;
  ui::FileDialogAnswerer previous = ui::SetFileDialogAnswerer([&](ui::CFileDialog& d, std::string& chosen) {
    offered = d.m_fileName + " " + d.m_title;
    // A folder that does not exist makes the save fail after the dialog has been accepted.
    chosen = "/nonexistent/folder/PotableDesk.dwg";
    return ui::IDOK;
  });
  dialog.OnCmdMsg(desknet::CDlgCadView::kSave, 0);
  EXPECT_EQ(offered, "PotableDesk.dwg Zeichnung speichern");
  EXPECT_EQ(seen->seen_, std::vector<std::string>{"2362 1"});
  // The failure is reported once, and the assistant has still received its message.
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Ein Fehler ist aufgetreten!");
  ui::SetFileDialogAnswerer(previous);
  dialog.DestroyWindow();
}

TEST_F(RoadTest, ShowingAHeatingRoomSelectsTheSymbolsOfItsSurfaces) {
  Begin(1);
  gw::CElement* room = Room(section->children[0].get(), "W1", "Bad");
  // A room without surfaces, shown second, checks that the earlier selection is replaced by an
  // empty one.
  gw::CElement* empty = Room(section->children[1].get(), "W2", "Flur");
  for (const char* name : {"HK 1", "HK 2"}) {
    gw::CElement* surface = gw::InsertChildAt(*room, gw::NewElement(gw::kProHeizflaeche, name));
    SchemaData::tSymbol radiator;
    radiator.SetBlockName("HEIZKOERPER");
    radiator.Pin = surface->id;
    app->scheme.GetStrang(0, 0).GetSide(1).AppendSymbol(radiator);
  }
  gw::SetCurrentElement(room);
  view.UpdateData(ui::FALSE);
  gw::SetCurrentElement(empty);
  view.UpdateData(ui::FALSE);
  gw::SetCurrentElement(nullptr);
  // Only the last two messages count; those from before concern the start of the view. The room
  // gives two symbols in storey 0, side 1, slots 0 and 1, the empty room a selection of 0.
  EXPECT_EQ(std::vector<std::string>(seen->seen_.end() - 2, seen->seen_.end()),
            (std::vector<std::string>{"2358 2 0/1/0 0/1/1", "2358 0"}));
}

TEST_F(RoadTest, TheSettingsViewsLoadAndStoreThroughTheirWindows) {
  Begin(0);
  desknet::CSchemeSettingsView options;
  desknet::CStoreySettingsView storeyOptions;
  std::vector<std::string> seenBy[2];
  for (int i = 0; i < 2; ++i) {
    // Both views are set up through their common base class, each with its own recording child.
    desknet::CSettingsViewBase& view =
        i == 0 ? static_cast<desknet::CSettingsViewBase&>(options) : storeyOptions;
    ASSERT_TRUE(view.CreateEx(0, "Static", "", 0, ui::RECT{0, 0, 10, 10}, nullptr, 0));
    auto child = std::make_unique<AssistantWindow>();
    ASSERT_TRUE(child->Create("Static", "", ui::WS_CHILD, ui::RECT{0, 0, 10, 10}, &view, 2));
    view.SetChild(std::move(child));
  }
  EXPECT_TRUE(options.UpdateData(ui::FALSE));
  // The child answers both views in the same way. This view accepts the input regardless, whereas
  // the storey view below takes an answer of 0 as a refusal.
  EXPECT_TRUE(options.UpdateData(ui::TRUE));
  gw::SetCurrentElement(section->children[1].get());
  EXPECT_TRUE(storeyOptions.UpdateData(ui::FALSE));
  // The storey window answers 0: the input is rejected and stays.
  EXPECT_FALSE(storeyOptions.UpdateData(ui::TRUE));
  gw::SetCurrentElement(nullptr);
  // The cast holds because SetChild was given an AssistantWindow above. The first message of each
  // view comes from loading, the second from storing; the storey view loads with the index of the
  // current storey.
  EXPECT_EQ(static_cast<AssistantWindow*>(options.Child())->seen_,
            (std::vector<std::string>{"2359 0", "2360 0"}));
  EXPECT_EQ(static_cast<AssistantWindow*>(storeyOptions.Child())->seen_,
            (std::vector<std::string>{"2357 1", "2361 0"}));
  // Both views are local and stand outside the fixture, so TearDown does not destroy their
  // windows.
  options.DestroyWindow();
  storeyOptions.DestroyWindow();
}

}  // namespace
