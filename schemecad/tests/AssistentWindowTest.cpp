#include "../../cadframework/tests/ExportsTestModule.h"
#include "AssistentGrid.h"
#include "DlgSchemaAssistent.h"
#include "HeatingDeskDouble.h"
#include "MarvekLib.h"
#include "SchemeFixture.h"
#include "SchemeProvider.h"
#include "StrangSymbolButton.h"
#include "SymbolFiles.h"
#include "VxUiInterface.h"
#include "gfx/DC.h"
#include "modelcore/LayerParts.h"
#include "os/Clock.h"
#include "os/MessageBox.h"
#include "ui/FileDialog.h"
#include "ui/Host.h"
#include "ui/Paint.h"
#include "ui/WindowQuery.h"

#include <fstream>
#include <memory>
#include <optional>

using namespace SchemaData;
using schemetest::ProvidedScheme;

namespace {

// A desktop module object whose project lies at a path of the test's choice.
class AssistentDesk : public schemetest::HeatingDeskDouble {
 public:
  AssistentDesk(CVxRnModuleExports* exports, int netType, std::string path)
      : HeatingDeskDouble(exports, netType), path_(std::move(path)) {}
  std::string& GetProjectPath(std::string& path) override { return path = path_; }

 private:
  std::string path_;
};

class AssistentWindow : public schemetest::SchemeSettingsTest {
 protected:
  void SetUp() override {
    SchemeSettingsTest::SetUp();
    initLanguage(0, "de");
    resources_.emplace();
    ASSERT_TRUE(frame_.CreateEx(0, "Frame", "DesktopPartWnd", ui::WS_OVERLAPPED | ui::WS_VISIBLE,
                                ui::RECT{0, 0, 1400, 1000}, nullptr, 0));
  }
  void TearDown() override {
    dialog_.reset();
    frame_.DestroyWindow();
    ui::SetFileDialogAnswerer(nullptr);
    resources_.reset();
    SchemeSettingsTest::TearDown();
  }
  // A scheme of storeys by risers over the test's provider, each riser with the medium keys given.
  void MakeScheme(int netType, int storeys, int risers, std::vector<std::string> keys = {"VL", "RL"}) {
    p_.emplace(netType);
    p_->Grid(storeys, risers, keys);
  }
  CDlgSchemaAssistent& Open() {
    dialog_ = std::make_unique<CDlgSchemaAssistent>(p_->scheme, &frame_);
    EXPECT_TRUE(dialog_->Create(CDlgSchemaAssistent::IDD, &frame_));
    dialog_->ShowWindow(ui::SW_SHOW);  // the desktop shows the window it docks
    return *dialog_;
  }
  CStrangSchema& Scheme() { return p_->scheme; }
  ui::LRESULT Send(ui::UINT message, ui::WPARAM wParam = 0, ui::LPARAM lParam = 0) {
    return dialog_->SendMessage(message, wParam, lParam);
  }
  // Answers the next file dialog with the path; records the name it proposed.
  void AnswerFile(const std::string& path, std::string* proposed = nullptr) {
    ui::SetFileDialogAnswerer([path, proposed](ui::CFileDialog& dialog, std::string& chosen) {
      if (proposed) *proposed = dialog.m_fileName;
      chosen = path;
      return ui::IDOK;
    });
  }

  ui::CWnd frame_;
  std::optional<ProvidedScheme> p_;
  std::unique_ptr<CDlgSchemaAssistent> dialog_;
  std::optional<CLangResourceScope> resources_;
  os::RecordingMessageBoxHost boxes_;
};

TEST_F(AssistentWindow, StoringIntoTheDrawingAndSavingTakeTheNetTypesNames) {
  MakeScheme(CStrangSchema::kGas, 2, 1, {"GAS"});
  Open();
  ExportsTestModule exports;
  AssistentDesk desk(&exports, CStrangSchema::kGas, (dir_ / "Projekte/Haus Nord.pro"));
  for (int round = 0; round < 2; ++round) {
    Scheme().GetStorey(0).Name = round ? "EG neu" : "EG";
    Scheme().Modified = 1;
    EXPECT_EQ(Send(CDlgSchemaAssistent::kMsgStore, 1), 0);
    std::string stored, expected;
    ASSERT_TRUE(vars_->getString("SchemeDefinition_G", &stored, kVarsDrawing));
    Scheme().WriteToString(expected, false);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(Scheme().IsModified(), 0);
  }
  std::string proposed;
  AnswerFile((dir_ / "fehlt/nirgends/a.scheme"), &proposed);
  Send(CDlgSchemaAssistent::kMsgStore, 0);
  EXPECT_EQ(proposed, "Haus Nord_Gas");
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Datei konnte nicht gespeichert werden.");
}

TEST_F(AssistentWindow, MessagesMarkSelectStorePagesAndAnswerTheDesktop) {
  MakeScheme(CStrangSchema::kHeating, 3, 2);
  for (int r = 0; r < 2; ++r) {
    tSymbol s;
    s.SetBlockName("H_PUMPE");
    Scheme().GetStrangSide(tSymbolPos(1, r, kRight, 0)).AppendSymbol(s);
  }
  CDlgSchemaAssistent& w = Open();
  ASSERT_GT(w.GetRowCount(), 3);
  Send(CDlgSchemaAssistent::kMsgMarkStorey, 1);
  EXPECT_EQ(w.GetMarkedStorey(), 1);
  EXPECT_EQ(w.GetGridButton(1, 0)->GetFaceColour(), std::optional(assistent::kMarkedRowColour));
  EXPECT_EQ(w.GetGridButton(0, 0)->GetFaceColour(), std::nullopt);

  const tSymbolPos chosen[] = {tSymbolPos(1, 1, kRight, 0)};
  Send(CDlgSchemaAssistent::kMsgSelect, 1, reinterpret_cast<ui::LPARAM>(chosen));
  EXPECT_EQ(w.GetCurrentRiser(), 1);
  EXPECT_EQ(w.GetMarkedStorey(), -1);
  ASSERT_EQ(w.GetSelection().size(), 1u);
  EXPECT_EQ(w.GetGridButton(1, w.GetRiserColumn() + 1)->GetFaceColour(),
            std::optional(assistent::kSelectionColour));
  EXPECT_EQ(Scheme().Settings.ActualStrangInd, 1);

  Send(kMsgToolbarPageShown, 3);
  EXPECT_EQ(Scheme().Settings.PageInd, 3);

  CVxUiInterface::GetImplPtr()->SetProjectInfo(0xC101, 0xC102, 0xC103);
  EXPECT_EQ(Send(0xC101, 0, 0), 1);
  EXPECT_EQ(Send(0xC101, 0, 7), 0);
  CVxUiInterface::GetImplPtr()->SetProjectInfo(0, 0, 0);

  // The riser name is stored when the field loses the focus; a riser added on the right becomes
  // current with the keys of the riser current before.
  Scheme().Modified = 0;
  ui::SetWindowText(ui::GetDlgItem(w.m_hWnd, 2531), "Nord");
  Send(ui::WM_COMMAND, ui::MAKEWPARAM(2531, ui::EN_KILLFOCUS));
  EXPECT_EQ(Scheme().GetStrangData(1).Name, "Nord");
  EXPECT_EQ(w.ToolTipOf(w.GetRiserButton(1)).rfind("Nord, ", 0), 0u);
  EXPECT_EQ(Scheme().IsModified(), 1);
  Scheme().GetStrangData(1).MediumKeys.RemoveAll();
  Scheme().GetStrangData(1).MediumKeys.Add("VL");
  Send(ui::WM_COMMAND, CDlgSchemaAssistent::kCmdAddRiserRight);
  ASSERT_EQ(Scheme().GetStrangCount(), 3);
  EXPECT_EQ(w.GetCurrentRiser(), 2);
  EXPECT_EQ(Scheme().GetStrangData(2).MediumKeys.GetSize(), 1);
  ASSERT_TRUE(w.GetRiserButton(2));
  EXPECT_TRUE(w.GetRiserButton(2)->IsWindowVisible());

  Send(ui::WM_COMMAND, ui::IDCANCEL);  // Escape without a drag
  EXPECT_TRUE(ui::IsWindow(w.m_hWnd));
  const std::string section = "Dialogs";
  dialog_->DestroyWindow();
  EXPECT_TRUE(os::RegGetValue(os::HKEY_CURRENT_USER, section, "DlgSchemaAssistent_WndPos"));
}

TEST_F(AssistentWindow, NewSchemeAsksAndTakesTheStoreyTable) {
  MakeScheme(CStrangSchema::kHeating, 2, 2);
  os::FixedClock clock(0, 1000);
  const struct {
    const char* key;
    const char* name;
    int height;
  } table[] = {{"KG", "Keller", -2600}, {"EG", "Erdgeschoss", 2800}, {"OG1", "1. Obergeschoss", 2750}};
  for (int i = 0; i < 3; ++i) {
    mvkGeschossRecord record;
    record.key = table[i].key;
    record.designation = table[i].name;
    record.number = i;
    record.height = table[i].height;
    record.floorBuildUp = 100 + i;
    record.suspendedCeiling = 10 * i;
    ASSERT_TRUE(mvkGeschossManager::instance()->add(record, db_.get()));
  }
  CDlgSchemaAssistent& w = Open();
  boxes_.Answer(os::IDNO);  // keep the scheme
  Send(ui::WM_COMMAND, CDlgSchemaAssistent::kCmdNew);
  EXPECT_EQ(Scheme().GetStrangCount(), 2);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Das aktuelle Schema verwerfen?");

  boxes_.Answer(os::IDYES);
  boxes_.Answer(os::IDYES);  // take the storeys
  Send(ui::WM_COMMAND, CDlgSchemaAssistent::kCmdNew);
  EXPECT_EQ(Scheme().GetStrangCount(), 1);
  ASSERT_EQ(Scheme().GetStoreyCount(), 1);
  EXPECT_EQ(Scheme().GetStorey(0).Height, 2800);
  EXPECT_EQ(Scheme().IsModified(), 1);
  EXPECT_EQ(w.GetCurrentRiser(), 0);
  clock.Advance(100);
  ui::PumpMessages();
  ASSERT_EQ(boxes_.boxes.size(), 3u);
  EXPECT_EQ(boxes_.boxes[2].text, "Sollen die Geschosse aus der Geschosstabelle übernommen werden?");
  ASSERT_EQ(Scheme().GetStoreyCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const tStorey& storey = Scheme().GetStorey(i);
    EXPECT_EQ(storey.LayerKey, table[i].key);
    EXPECT_EQ(storey.Name, table[i].name);
    EXPECT_EQ(storey.Height, table[i].height);
    EXPECT_EQ(storey.Bodenaufbau, 100 + i);
    EXPECT_EQ(storey.Abhangdecke, 10 * i);
  }
  clock.Advance(1000);
  ui::PumpMessages();
  EXPECT_EQ(boxes_.boxes.size(), 3u);  // the timer went with its first turn
}

TEST_F(AssistentWindow, FilesThatFailChangeNothingAndALoadedSchemeIsModified) {
  MakeScheme(CStrangSchema::kHeating, 2, 1);
  Open();
  const std::string bad = (dir_ / "kein.scheme");
  std::ofstream(bad) << "kein Baum";
  CStrangSchema gas;
  gas.New(CStrangSchema::kGas);
  gas.InsertStrang(0);
  const std::string other = (dir_ / "gas.scheme");
  ASSERT_TRUE(gas.WriteToFile(other));
  CStrangSchema heating;
  heating.New(CStrangSchema::kHeating);
  heating.InsertStrang(0);
  heating.InsertStorey(0);
  heating.InsertStorey(1);
  heating.InsertStorey(2);
  const std::string good = (dir_ / "hz.scheme");
  ASSERT_TRUE(heating.WriteToFile(good));
  const struct {
    std::string path;
    const char* message;
  } loads[] = {{bad, "Diese Datei enthält kein Strangschema."},
               {other, "Diese Datei enthält ein unpassendes Strangschema."}};
  for (const auto& load : loads) {
    boxes_.boxes.clear();
    AnswerFile(load.path);
    Send(ui::WM_COMMAND, CDlgSchemaAssistent::kCmdLoad);
    ASSERT_GE(boxes_.boxes.size(), 1u);  // the tree reader may have told its own finding first
    EXPECT_EQ(boxes_.boxes.back().text, load.message);
    EXPECT_EQ(Scheme().GetStoreyCount(), 2);
    EXPECT_EQ(Scheme().IsModified(), 0);
    EXPECT_EQ(p_->provider.modified, 0);
  }
  AnswerFile(good);
  Send(ui::WM_COMMAND, CDlgSchemaAssistent::kCmdLoad);
  EXPECT_EQ(Scheme().GetStoreyCount(), 3);
  EXPECT_EQ(Scheme().IsModified(), 1);

  // A file that is no project, a project without a building: the scheme stays as it is.
  Scheme().GetSymbol(tSymbolPos(0, 0, kLeft, 0)).SetBlockName("H_PUMPE");
  const std::string noBuilding = (dir_ / "leer.pro");
  std::ofstream(noBuilding, std::ios::binary) << "[PROJEKT]\r\nVERSION:8\r\n[ENDE_PROJEKT]\r\n";
  for (const std::string& path : {bad, noBuilding}) {
    SCOPED_TRACE(path);
    boxes_.boxes.clear();
    AnswerFile(path);
    Send(ui::WM_COMMAND, CDlgSchemaAssistent::kCmdImport);
    ASSERT_GE(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes.back().text, "Fehler beim Lesen der Datei.");
    EXPECT_EQ(Scheme().GetStoreyCount(), 3);
    const tStrangSide& left = Scheme().GetStrang(0, 0).GetSide(kLeft);
    ASSERT_EQ(left.Symbols.GetSize(), 1);
    EXPECT_EQ(left.Symbols[0].BlockName, "H_PUMPE");
  }
}

TEST_F(AssistentWindow, GridRowsColumnsAndBarsFollowTheScheme) {
  MakeScheme(CStrangSchema::kHeating, 0, 0);
  CDlgSchemaAssistent& w = Open();
  const ui::RECT grid = w.GetGridRect();
  EXPECT_EQ(w.GetRowCount(), (grid.bottom - grid.top) / 76);
  EXPECT_EQ(w.GetColumnCount(), (grid.right - grid.left - 3) / 39);
  ui::RECT button;
  w.GetGridButton(2, 3)->GetWindowRect(&button);
  w.ScreenToClient(&button);
  EXPECT_EQ(button, (ui::RECT{grid.left + 3 + 3 * 39, grid.bottom - 3 * 76, grid.left + 3 + 3 * 39 + 36,
                              grid.bottom - 3 * 76 + 36}));
  // Without risers: the riser field and both bars are off.
  for (int id : {2531, 2541, 2686}) EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(w.m_hWnd, id))) << id;
  EXPECT_EQ(w.GetCurrentRiser(), -1);

  // A riser without storeys shows the row above the top storey only.
  Scheme().InsertStrang(0);
  Send(CDlgSchemaAssistent::kMsgRefresh);
  EXPECT_TRUE(w.GetGridButton(0, w.GetRiserColumn())->IsWindowVisible());
  EXPECT_FALSE(w.GetGridButton(1, w.GetRiserColumn())->IsWindowVisible());
  EXPECT_FALSE(w.GetGridButton(0, 0)->IsWindowEnabled());
  EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(w.m_hWnd, 2531)));
  EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(w.m_hWnd, 2686)));  // all rows fit

  // More storeys than rows switch the vertical bar on.
  for (int s = 0; s < w.GetRowCount() + 2; ++s) Scheme().InsertStorey(s);
  Send(CDlgSchemaAssistent::kMsgRefresh);
  EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(w.m_hWnd, 2686)));
  Send(ui::WM_VSCROLL, ui::SB_TOP);
  EXPECT_EQ(w.GetFirstVisibleStorey(), Scheme().GetStoreyCount() + 1 - w.GetRowCount());
}

TEST_F(AssistentWindow, ButtonsShowTooltipsUnitsAndUnconnectedRadiators) {
  MakeScheme(CStrangSchema::kHeating, 2, 2);
  tStrangData& riser = Scheme().GetStrangData(0);
  riser.Name = "1. Strang";
  riser.ValveType = 1;
  riser.ControlValveType = 1;
  riser.VLTemp = 70;
  riser.RLTemp = 55;
  tSymbol pump;
  pump.SetBlockName("H_PUMPE");
  pump.ConsumUnitId = 6;
  tSymbol radiator;
  radiator.SetBlockName("Radiator1");
  radiator.Type = Symbol::kRadiator;
  radiator.Slot = 1;
  tStrangSide& left = Scheme().GetStrangSide(tSymbolPos(0, 0, kLeft, 0));
  left.AppendSymbol(pump);
  left.Symbols.Add(radiator);
  CDlgSchemaAssistent& w = Open();
  EXPECT_EQ(w.ToolTipOf(w.GetRiserButton(0)), "1. Strang, Statisches Regulierventil, 70°/55°, 3-Wege-Ventil");
  EXPECT_EQ(w.GetGridButton(0, w.GetRiserColumn() - 1)->GetFaceColour(),
            std::optional(assistent::ConsumUnitColour(6)));
  // The pump and the radiator are not in one group the preview connects: the radiator is yellow.
  CStrangSymbolButton* yellow = w.GetGridButton(0, w.GetRiserColumn() - 2);
  const tSymbol& drawn = Scheme().GetStrangSide(tSymbolPos(0, 0, kLeft, 0)).Symbols[1];
  const bool connected = drawn.Drawing.HorzSegment.x1 != drawn.Drawing.HorzSegment.x2;
  EXPECT_EQ(yellow->GetFaceColour() == std::optional(assistent::kUnconnectedColour), !connected);
  if (!connected) {
    EXPECT_EQ(w.ToolTipOf(yellow), "Falscher Anbindetyp");
  }
  // Stripes in the riser column, one per medium key.
  EXPECT_EQ(w.GetGridButton(1, w.GetRiserColumn())->GetStripeColours().size(), 2u);

  // The "+||" buttons: their texts, on the screen once the mouse rests on one, gone when it leaves.
  os::FixedClock clock(0, 1000);
  struct Add {
    int id;
    const char* text;
  } adds[] = {{CDlgSchemaAssistent::kCmdAddRiserLeft, "neuen Strang links anlegen"},
              {CDlgSchemaAssistent::kCmdAddRiserRight, "neuen Strang rechts anlegen"}};
  ASSERT_NE(w.GetToolTip(), nullptr);
  for (const Add& a : adds) {
    ui::HWND button = ui::GetDlgItem(w.m_hWnd, a.id);
    ASSERT_NE(button, nullptr) << a.text;
    EXPECT_EQ(w.ToolTipOf(ui::CWnd::FromHandle(button)), a.text);
    ui::PostMessage(button, ui::WM_MOUSEMOVE, 0, ui::MAKELPARAM(3, 3));
    ui::PumpMessages();
    EXPECT_EQ(w.GetToolTip()->GetTipWindow(), nullptr) << a.text;
    clock.Advance(500);
    ui::PumpMessages();
    ASSERT_NE(w.GetToolTip()->GetTipWindow(), nullptr) << a.text;
    EXPECT_EQ(ui::GetWindowText(w.GetToolTip()->GetTipWindow()), a.text);
    ui::PostMessage(button, ui::WM_MOUSELEAVE, 0, 0);
    ui::PumpMessages();
    EXPECT_EQ(w.GetToolTip()->GetTipWindow(), nullptr) << a.text;
  }
}

// Radiators named with their connection mode ("Radiator1") show the slide and the name of the plain
// block; a name whose own definition ends in a digit keeps its own.
TEST_F(AssistentWindow, SymbolsShowTheSlidesAndNamesOfTheirBlocksRadiatorsThoseWithoutTheirConnectionMode) {
  const std::string base = MVK_PROGRAM_DIR "/Cad/Schema";
  vars_->addString("SYMBOLE_PATH", &base, kVarsConfig);
  // The names come from the definitions the program reads at its start.
  ASSERT_TRUE(GetSymbolFiles().LoadFile(base + "/Support/Symbol Toolbars/Heizung/Generator_H.inf"));
  MakeScheme(CStrangSchema::kHeating, 1, 1);
  const struct {
    const char* block;
    int type;
    const char* slide;
    const char* tip;
  } cases[] = {{"H_PUMPE", Symbol::kOther, "H_PUMPE.sld", "Pumpe"},
               {"H_Manometer1", Symbol::kOther, "H_Manometer1.sld", "Manometer"},
               {"Radiator", Symbol::kRadiator, "Radiator.sld", "Heizkörper"},
               {"H_UNBEKANNT", Symbol::kOther, "", ""}};
  tStrangSide& left = Scheme().GetStrangSide(tSymbolPos(0, 0, kLeft, 0));
  for (const auto& c : cases) {
    tSymbol symbol;
    symbol.SetBlockName(c.block);
    symbol.Type = c.type;
    symbol.SetConnMode(1);  // a radiator's block name becomes "Radiator1"
    left.AppendSymbol(symbol);
  }
  ASSERT_EQ(left.Symbols[2].BlockName, "Radiator1");
  CDlgSchemaAssistent& w = Open();
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i].block);
    const CStrangSymbolButton* button = w.GetGridButton(0, w.GetRiserColumn() - 1 - i);
    ASSERT_TRUE(button);
    const std::string expected =
        *cases[i].slide ? base + "/Support/Symbol Toolbars/Heizung/Slides/" + cases[i].slide : "";
    EXPECT_EQ(button->GetSlideName(), expected);
    EXPECT_EQ(w.ToolTipOf(button), cases[i].tip);
  }
}

// The preview between the buttons: nothing for a riser without medium keys, the stubs towards the
// neighbouring risers only where there is one, dotted under the mouse.
TEST_F(AssistentWindow, PreviewDrawsPipesConnectionsAndHover) {
  MakeScheme(CStrangSchema::kHeating, 2, 3);
  Scheme().GetStrangData(0).MediumKeys.RemoveAll();
  CDlgSchemaAssistent& w = Open();
  const ui::HWND name = ui::GetDlgItem(w.m_hWnd, 2531);
  auto paint = [&] {
    ui::RECT client;
    w.GetClientRect(&client);
    auto image = gfx::DC::CreateImage(client.right, client.bottom);
    w.SendMessage(ui::WM_PAINT, reinterpret_cast<ui::WPARAM>(std::make_unique<ui::CDC>(image.get()).get()));
    return image;
  };
  (void)name;
  // The stubs towards the neighbouring risers lie left and right of the riser name.
  const ui::COLORREF pen = assistent::MediumColour("VL");
  for (int riser : {0, 1, 2}) {
    SCOPED_TRACE(riser);
    w.SetCurrentRiser(riser);
    auto image = paint();
    const ui::RECT field = w.GetItemRect(2531);
    const tIntSegment& cellSegment = Scheme().GetStrang(0, riser).PreviewSegment;
    EXPECT_EQ(cellSegment.y1 != cellSegment.y2, riser != 0);
    EXPECT_EQ(image->GetPixel(field.left - 30, field.bottom - 6) == pen, riser == 2 || riser == 1);
    EXPECT_EQ(image->GetPixel(field.right + 30, field.bottom - 6) == pen, riser == 1);
  }
  w.SetCurrentRiser(1);
  auto image = paint();
  // The riser segment of storey 0 runs from 20 pixels above its button to the button's bottom.
  const tIntSegment riserLine = Scheme().GetStrang(0, 1).PreviewSegment;
  ASSERT_NE(riserLine.y1, riserLine.y2);
  const int y = riserLine.y1 + 5;
  EXPECT_EQ(image->GetPixel(riserLine.x1, y), assistent::MediumColour("VL"));
  w.SendMessage(ui::WM_MOUSEMOVE, 0, ui::MAKELPARAM(riserLine.x1 + 1, y));
  image = paint();
  const bool a = image->GetPixel(riserLine.x1, y) == assistent::MediumColour("VL");
  const bool b = image->GetPixel(riserLine.x1, y + 1) == assistent::MediumColour("VL");
  EXPECT_NE(a, b);  // dotted
  ASSERT_TRUE(ui::PaintWindowToPng(w.m_hWnd, (dir_ / "assistent.png")));
}

// A T-piece's branch: a counter-flow T-piece (mode 4) sends it both ways, as two chains from the
// T-piece; any other mode draws it as one chain.
TEST_F(AssistentWindow, ACounterFlowBranchIsDrawnAsTwoChainsFromItsTPiece) {
  for (int mode : {4, 3}) {
    SCOPED_TRACE(mode);
    MakeScheme(CStrangSchema::kHeating, 1, 1);
    tStrangSide& side = Scheme().GetStrangSide(tSymbolPos(0, 0, kRight, 0));
    for (const char* block : {"Ventil", "T", "Zapf"}) {
      tSymbol symbol;
      symbol.SetBlockName(block);
      side.AppendSymbol(symbol);
    }
    side.Symbols[1].Type = Symbol::kTPiece;
    side.Symbols[1].ConnMode = mode;
    // The group the walk gives such a T-piece: its branch holds the symbols on both of its sides.
    tSymbolRef tee(1);
    tee.sub = new CArrayEx<tSymbolRef>();
    tee.sub->Add(tSymbolRef(0));
    tee.sub->Add(tSymbolRef(2));
    CArrayEx<tSymbolRef> group;
    group.Add(tee);
    std::string key;
    side.Groups[MediumFlagToIndex(assistent::PreviewMedium(CStrangSchema::kHeating, key))].Groups.Add(group);
    Scheme().Modified = 0;
    Open();  // its fill runs the preview
    const tIntSegment teeLine = side.Symbols[1].Drawing.HorzSegment;
    const tIntSegment inner = side.Symbols[0].Drawing.HorzSegment;
    const tIntSegment outer = side.Symbols[2].Drawing.HorzSegment;
    ASSERT_NE(teeLine.x1, teeLine.x2);
    // The branch lies 4 pixels above the T-piece's level.
    EXPECT_EQ(inner.y1, teeLine.y1 - 4);
    EXPECT_EQ(inner.x1, teeLine.x2);
    if (mode == 4) {
      EXPECT_EQ(outer.x1, teeLine.x2);  // from the T-piece, not from the inner symbol
      EXPECT_EQ(side.Symbols[0].Drawing.LastOfGroup, 1);
    } else {
      EXPECT_EQ(outer.x1, inner.x2);
      EXPECT_EQ(side.Symbols[0].Drawing.LastOfGroup, 0);
    }
    EXPECT_EQ(side.Symbols[2].Drawing.LastOfGroup, 1);
    dialog_.reset();
  }
}

}  // namespace
