// The installed module as the desktop heating module reaches it: linked against the module alone (its
// exports object's headers), loaded with its language module, its one object taken by name and cast.
#include "../../../cadframework/tests/InstalledCadModule.h"
#include "ArticleDb.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "VxHeatingDesk.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "gfx/DC.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/Host.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class InstalledHeatingDesk : public InstalledCadModule {
 protected:
  InstalledHeatingDesk()
      : InstalledCadModule(HEATINGCAD_MODULE, std::string(MVK_TEST_DATA_DIR) + "/SchemeRadiators.dxf",
                           "heatingdesk") {}
};

TEST_F(InstalledHeatingDesk, TheDesktopTakesTheOneObjectAndWorksOnTheDrawing) {
  CVxRnModuleExports* kept = module_.exports();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(module_.exports(), kept);
  CVxHeatingDesk* desk = dynamic_cast<CVxHeatingDesk*>(kept);
  ASSERT_NE(desk, nullptr);
  EXPECT_EQ(CVxHeatingDesk::GetImplPtr(), desk);

  // The installation's user catalogue serves heating pipes: the manufacturer data load.
  EXPECT_TRUE(desk->ReloadSettings());
  EXPECT_TRUE(boxes_.boxes.empty());
  cad::ObjectPointer<cad::SymbolTable> applications(db_.regAppTableId(), cad::OpenMode::kForRead);
  for (const char* name : {"Marvek", "LSE", "MVK_HEIZUNG_BT"}) EXPECT_TRUE(applications->has(name)) << name;
  applications.close();

  desk->SetCalcSettings("1:0:0,5");
  const cad::ObjectId boiler = referenceOf("H_KESSEL");
  ASSERT_FALSE(boiler.isNull());
  EXPECT_EQ(desk->SaveKessel(boiler, 70, 55), 1);
  cad::ObjectId radiator = referenceOf("V_HK_");
  ASSERT_FALSE(radiator.isNull());
  EXPECT_EQ(desk->WriteComponentData(&radiator, "Hersteller:Typ:Ausführung", ""), 1);
  EXPECT_EQ(desk->SaveKessel(radiator, 70, 55), 0);
}

// The desktop's calculation of the fixture drawing through the module's own commands, each radiator
// handed a valve of the installation's valve catalogue as the desktop hands them: a clean run, the
// balancing presets every valve, nothing for the check log.
TEST_F(InstalledHeatingDesk, TheDesktopCalculatesTheFixtureDrawing) {
  CVxHeatingDesk* desk = dynamic_cast<CVxHeatingDesk*>(module_.exports());
  ASSERT_NE(desk, nullptr);
  ui::ScriptedHost host;
  ASSERT_TRUE(desk->ReloadSettings());
  std::vector<cad::ObjectId> radiators;
  {
    cad::ObjectPointer<cad::BlockTableRecord> space(db_.modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds()) {
      cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
      if (!ref) continue;
      cad::ObjectPointer<cad::BlockTableRecord> block(ref->blockTableRecord(), cad::OpenMode::kForRead);
      if (block && block->getName().rfind("V_HK_", 0) == 0) radiators.push_back(id);
    }
  }
  ASSERT_EQ(radiators.size(), 4u);
  for (cad::ObjectId id : radiators)
    EXPECT_EQ(desk->WriteComponentData(&id, "Heizungsventile:Thermostatventil TV:Durchgang", ""), 1);
  desk->SetCalcSettings("1:1:0,5:3:150:0:0:0,8:0:25000:0");
  desk->Calculate();
  EXPECT_EQ(desk->calculated, 1);
  EXPECT_EQ(desk->reports.GetSize(), 0);
  for (int i = 0; i < desk->reports.GetSize(); ++i) ADD_FAILURE() << desk->reports[i].text;
  EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes[0].text;
  desk->ClearReports();
}

// Each pipe line's stored block under "Marvek" (the 1004 chunks joined) by the line's handle; an empty
// block for a line without one.
std::map<std::string, std::string> pipeBlocks(cad::Database& drawing) {
  std::map<std::string, std::string> blocks;
  cad::ObjectPointer<cad::BlockTableRecord> space(drawing.modelSpaceId(), cad::OpenMode::kForRead);
  for (cad::ObjectId id : space->entityIds()) {
    cad::ObjectPointer<cad::Line> line(id, cad::OpenMode::kForRead);
    if (!line || line->layer().rfind("H_ZEICHNEN_", 0) != 0) continue;
    std::string& block = blocks[line->handle().text()];
    const cad::ResBufPtr data = line->xData("Marvek");
    for (const cad::ResBuf* item = data.get(); item; item = item->next())
      if (const auto* bytes = std::get_if<cad::Bytes>(&item->value); bytes && item->restype == 1004)
        block.append(bytes->begin(), bytes->end());
  }
  return blocks;
}

// The flow-path number a pipe's block carries (behind the 26-byte header, the segment record's
// seventh value); 0 without the current block.
int32_t flowPathOf(const std::string& block) {
  int32_t number = 0;
  if (block.size() == 70) std::memcpy(&number, block.data() + 26 + 24, sizeof number);
  return number;
}

// The desktop's calculation leaves its results on every pipe of the drawing (the pipe's block with the
// segment record, the flow paths' numbers at their last segments), and a saved drawing opened again
// holds them as they were.
TEST_F(InstalledHeatingDesk, TheCalculatedPipesKeepTheirResultsInTheSavedDrawing) {
  CVxHeatingDesk* desk = dynamic_cast<CVxHeatingDesk*>(module_.exports());
  ASSERT_NE(desk, nullptr);
  ui::ScriptedHost host;
  ASSERT_TRUE(desk->ReloadSettings());
  const std::map<std::string, std::string> before = pipeBlocks(db_);
  ASSERT_EQ(before.size(), 27u);
  for (const auto& [handle, block] : before) EXPECT_TRUE(block.empty()) << handle;
  desk->Calculate();
  ASSERT_EQ(desk->calculated, 1);
  const std::map<std::string, std::string> blocks = pipeBlocks(db_);
  std::set<int32_t> paths;
  for (const auto& [handle, block] : blocks) {
    EXPECT_EQ(block.size(), 70u) << handle;
    if (flowPathOf(block) != 0) paths.insert(flowPathOf(block));
  }
  // The fixture's four radiators end four flow paths.
  EXPECT_EQ(paths, (std::set<int32_t>{1, 2, 3, 4}));
  const std::string saved = folder_.path() + "/berechnet.dxf";
  ASSERT_EQ(db_.saveAsDxf(saved), cad::eOk);
  cad::Database opened(false);
  ASSERT_EQ(opened.readDxfFile(saved), cad::eOk);
  EXPECT_EQ(pipeBlocks(opened), blocks);
  desk->ClearReports();
}

// EditCalcSettings opens the module's configuration dialog; the text comes back changed only when the
// user changed a value.
TEST_F(InstalledHeatingDesk, EditCalcSettingsHandsBackWhatTheDialogChanged) {
  CVxHeatingDesk* desk = dynamic_cast<CVxHeatingDesk*>(module_.exports());
  ASSERT_NE(desk, nullptr);
  ASSERT_TRUE(desk->ReloadSettings());
  const std::string stored = "1:1:0.5:3:150:0:0:0.8:0:25000:0";
  struct Case {
    const char* dpMaxRadiatorValve;  // typed into the dialog, or left as it is
    const char* expected;
  };
  for (const Case& c :
       {Case{nullptr, "1:1:0.5:3:150:0:0:0.8:0:25000:0"}, Case{"20000", "1:1:0.5:3:150:0:0:0.8:0:20000:0"}}) {
    ui::ScriptedHost host;
    host.Then([&c](ui::HWND d) {
      if (c.dpMaxRadiatorValve) ui::SetWindowText(ui::GetDlgItem(d, 1384), c.dpMaxRadiatorValve);
      ui::Click(ui::GetDlgItem(d, ui::IDOK));
    });
    std::string settings = stored;
    desk->EditCalcSettings(settings);
    EXPECT_EQ(host.modalCaptions, std::vector<std::string>{"Einstellungen Heizung"});
    EXPECT_EQ(settings, c.expected);
  }
  EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes[0].text;
}

// A manufacturer's database with connection sets: the trade "Heizung" with one pipe system PX whose
// consumer set SHKO has sets for the kinds 4 (flow H, return G) and 12 (A-B) at row 0. The drawing
// names it as its catalogue, so the radiator dialog offers the sets.
class InstalledHeatingDeskWithSets : public InstalledHeatingDesk {
 protected:
  static constexpr const char* kCatalogue = "HZTS";

  void drawingOpened() override {
    cad::ObjectPointer<cad::DbDictionary> named(db_.namedObjectsDictionaryId(), cad::OpenMode::kForRead);
    ASSERT_TRUE(named);
    cad::ObjectId varsId;
    ASSERT_EQ(named->getAt("Marvek", varsId), cad::eOk);
    named.close();
    cad::ObjectPointer<cad::DbDictionary> vars(varsId, cad::OpenMode::kForWrite);
    ASSERT_TRUE(vars);
    auto name = std::make_unique<cad::Xrecord>();
    name->itemStorage().push_back({300, std::string(kCatalogue)});
    cad::ObjectId added;
    ASSERT_EQ(vars->setAt("HERSTELLER_KATALOGNAME", std::move(name), added), cad::eOk);
  }

  void SetUp() override {
    InstalledHeatingDesk::SetUp();
    if (HasFatalFailure()) return;
    constexpr char kSets[] =
        "\xEF\xBB\xBF[MMD1]\n"
        "[MMTB]\n(*Heizung*)(**)V,1\n"
        "[MMTB]\n(*Texte*)(*Heizung*)C,1\n(*Einbauart0*) (*Unten*)\n[Ende_MMTB]\n"
        "[MMTB]\n(*ArtikelSetGruppen*)(*Heizung*)S,1\nStrucDef=3,F,H,I\n"
        "(*SET-HG*) {\n 1 (*TV*) 0\n}\n(*SET-AB*) {\n 1 (*AV*) 0\n}\n[Ende_MMTB]\n"
        "[MMTB]\n(*Systeme*)(*Heizung*)V,1\nDefaultitem(*PX*)\n(*PX*)\n"
        "[MMTB]\n(*PX*)(*Systeme*)V,1\n"
        "[MMTB]\n(*VerbraucherSets*)(*PX*)S,1\nStrucDef=1,H\n"
        "(*SHKO*) {\n (**)\n (**)\n (**)\n (**)\n (*SET-HG*)\n (**)\n (**)\n (**)\n (**)\n (**)\n (**)\n"
        " (**)\n (*SET-AB*)\n}\n"
        "[Ende_MMTB]\n[Ende_MMTB]\n[Ende_MMTB]\n[Ende_MMTB]\n";
    const std::string texts = folder_.path() + "/sets.txt";
    ostest::Touch(texts, kSets);
    // A manufacturer's database loaded beside the installation's.
    ASSERT_GE(MatCreateRecord(kCatalogue, "Heiztest", nullptr), 0);
    ASSERT_EQ(MatImportTextFileFrom(0, texts.c_str()), 1);
  }
  void TearDown() override {
    InstalledHeatingDesk::TearDown();
    MatReleaseAll();
  }
};

// The radiator's connection-set dialog as the desktop reaches it: the module's component dialog of a
// radiator, its connection-set button. Positions that no set of the chosen row uses are shaded.
TEST_F(InstalledHeatingDeskWithSets, TheRadiatorsConnectionSetDialogShadesThePositionsNoSetUses) {
  CVxHeatingDesk* desk = dynamic_cast<CVxHeatingDesk*>(module_.exports());
  ASSERT_NE(desk, nullptr);
  ASSERT_TRUE(desk->ReloadSettings());
  const cad::ObjectId radiator = referenceOf("V_HK_");
  ASSERT_FALSE(radiator.isNull());

  constexpr int kConnectionSetButton = 3;
  constexpr int kPositionA = 1069, kPositionB = 1071, kPositionC = 1067, kPositionP = 1077;
  auto colourOf = [](ui::HWND dialog, int position) {
    auto image = gfx::DC::CreateImage(8, 8, ui::RGB(1, 2, 3));
    ui::PaintWindow(ui::GetDlgItem(dialog, position), *image);
    return image->GetPixel(4, 4) & 0xFFFFFF;
  };
  bool offered = false;
  std::vector<ui::COLORREF> shown;
  ui::ScriptedHost host;
  host.Then([&](ui::HWND radiatorDialog) {
    ui::HWND button = ui::GetDlgItem(radiatorDialog, kConnectionSetButton);
    offered = button && ui::IsWindowEnabled(button);
    if (offered) ui::PostMessage(button, ui::BM_CLICK, 0, 0);
  });
  host.Then([&](ui::HWND setDialog) {
    for (int position : {kPositionA, kPositionB, kPositionC, kPositionP})
      shown.push_back(colourOf(setDialog, position));
    ui::Click(ui::GetDlgItem(setDialog, ui::IDCANCEL));
  });
  host.Then([](ui::HWND radiatorDialog) { ui::Click(ui::GetDlgItem(radiatorDialog, ui::IDCANCEL)); });
  void* tree = nullptr;
  desk->EditComponent(radiator, &tree, 0);
  ASSERT_TRUE(offered) << "the drawing's catalogue has connection sets";
  ASSERT_EQ(host.modalCaptions.size(), 2u);
  EXPECT_EQ(host.modalCaptions[1], "Material am Heizkörper");
  const ui::COLORREF face = ui::GetSysColor(ui::COLOR_BTNFACE) & 0xFFFFFF;
  const ui::COLORREF shade = ui::GetSysColor(ui::COLOR_BTNSHADOW) & 0xFFFFFF;
  EXPECT_EQ(shown, (std::vector<ui::COLORREF>{face, face, shade, shade}))
      << "A and B have the set of kind 12";
}

}  // namespace
