#include "../../cadframework/tests/ExportsTestModule.h"
#include "BqRnModuleExports.h"
#include "CmdLineInput.h"
#include "DrawingFiles.h"
#include "FHManifoldRecord.h"
#include "HeatingDeskDouble.h"
#include "HeatingExportsDouble.h"
#include "InstalledModules.h"
#include "ModelessDialog.h"
#include "SchemeFixture.h"
#include "StrangSchema.h"
#include "VxRnModuleExports.h"
#include "VxUiInterface.h"
#include "cad/ResBuf.h"
#include "gfx/Image.h"
#include "modelcore/AppDbx.h"
#include "modelcore/CatalogManager.h"
#include "os/Module.h"
#include "os/Registry.h"
#include "ui/App.h"
#include "ui/DialogUtils.h"
#include "ui/Host.h"
#include "ui/Menu.h"
#include "ui/Paint.h"
#include "ui/Wnd.h"

#include <algorithm>
#include <memory>

namespace {

using AssistentModuleDesk = schemetest::InstalledModuleDesk;

// Distinct colours in a painted window: more than the dialog's face and a frame.
int AssistentModuleColours(const std::string& png) {
  gfx::Bitmap image;
  if (!gfx::LoadImageFile(png, image)) return 0;
  std::vector<gfx::COLORREF> seen;
  for (int y = 0; y < image.Height(); y += 2)
    for (int x = 0; x < image.Width(); x += 2) {
      const gfx::COLORREF c = image.GetPixel(x, y);
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
  return static_cast<int>(seen.size());
}

// The CAD host as the desktop program reaches it.
template <typename Function>
Function AssistentModuleHostCall(const char* name) {
  static const os::HMODULE host = os::LoadLibrary(SCHEMECAD_HOSTRUNNER);
  return reinterpret_cast<Function>(os::GetProcAddress(host, name));
}

// A window below the parent with the control id, searched depth first.
ui::HWND AssistentModuleDescendant(ui::HWND parent, int id) {
  for (ui::HWND child = ui::GetWindow(parent, ui::GW_CHILD); child;
       child = ui::GetWindow(child, ui::GW_HWNDNEXT)) {
    if (ui::GetDlgCtrlID(child) == id) return child;
    if (ui::HWND found = AssistentModuleDescendant(child, id)) return found;
  }
  return nullptr;
}

// The installed module as the desktop program has the host load it, opened as a desktop module does:
// its interface object through the exported accessor, the module object registered, the assistant
// and the docked storey options opened; their positions kept below the company and profile the host
// told the module, as is the tool-bar key at the host's quit.
class AssistentModule : public schemetest::SchemeTest {};

TEST_F(AssistentModule, TheInstalledModuleOpensTheAssistantAndTheStoreyOptions) {
  auto initHost = AssistentModuleHostCall<bool (*)(bool)>("initHostRunner");
  auto tellKey = AssistentModuleHostCall<void (*)(const char*, const char*)>("setModuleRegistryKey");
  auto load = AssistentModuleHostCall<os::HMODULE (*)(const char*)>("loadCadModule");
  auto quitHost = AssistentModuleHostCall<void (*)()>("uninitHostRunner");
  ASSERT_TRUE(initHost && tellKey && load && quitHost);
  ASSERT_TRUE(initHost(true));
  tellKey("Firma", "Profil");
  os::HMODULE module = load(SCHEMECAD_MODULE);
  ASSERT_TRUE(module);
  auto implPtr = reinterpret_cast<CVxUiInterface* (*)()>(
      os::GetProcAddress(module, "_ZN14CVxUiInterface10GetImplPtrEv"));
  ASSERT_TRUE(implPtr);
  // The desktop's language pass.
  auto language = reinterpret_cast<void (*)(int, const char*)>(os::GetProcAddress(module, "initLanguage"));
  ASSERT_TRUE(language);
  language(0, "de");
  CVxUiInterface* vx = implPtr();
  ASSERT_NE(vx, CVxUiInterface::GetImplPtr());  // the module's own object
  ExportsTestModule exports;
  AssistentModuleDesk desk(&exports);
  vx->RegisterModule(&desk, CStrangSchema::kHeating);

  CStrangSchema scheme;
  scheme.New(CStrangSchema::kHeating);
  scheme.InsertStrang(0);
  scheme.GetStrangData(0).MediumKeys.Add("VL");
  scheme.GetStrangData(0).MediumKeys.Add("RL");
  scheme.InsertStorey(0);
  scheme.InsertStorey(1);
  ui::CWnd part;
  ASSERT_TRUE(part.CreateEx(0, "Frame", "DesktopPartWnd", ui::WS_POPUP | ui::WS_VISIBLE,
                            ui::RECT{0, 0, 1400, 1000}, nullptr, 0));
  std::unique_ptr<CModelessDialog> assistant(vx->OpenSchemeAssistant(scheme, &part));
  ASSERT_TRUE(assistant);
  std::unique_ptr<ui::CDialogUtils> storeys(vx->OpenStoreyOptions(scheme, &part));
  ASSERT_TRUE(storeys);
  for (ui::HWND window : {assistant->m_hWnd, storeys->m_hWnd}) {
    ui::ShowWindow(window, ui::SW_SHOW);
    const std::string png = dir_ / (window == storeys->m_hWnd ? "geschoss.png" : "assistent.png");
    ASSERT_TRUE(ui::PaintWindowToPng(window, png));
    EXPECT_GT(AssistentModuleColours(png), 3);
  }
  EXPECT_EQ(CurrentSchemeNetType(), -1);  // the test's copy; the module keeps its own

  // A symbol of the tool-bar dragged onto the grid lands in the cell: the first heating page's boiler.
  ui::ShowWindow(storeys->m_hWnd, ui::SW_HIDE);  // docked over the assistant
  ui::HWND source = AssistentModuleDescendant(assistant->m_hWnd, 5000);
  ASSERT_TRUE(source);
  ui::HWND target = schemetest::InstalledAssistantCell(assistant->m_hWnd, 1);
  ASSERT_TRUE(target);
  ui::Drag(source, ui::POINT{18, 18}, target, ui::POINT{18, 18});
  ui::PumpMessages();
  const SchemaData::tSymbol* dropped =
      scheme.FindSymbolPtr(SchemaData::tSymbolPos(0, 0, SchemaData::kRight, 0));
  ASSERT_TRUE(dropped);
  EXPECT_EQ(dropped->BlockName, "X_KESSEL_GAS");
  EXPECT_EQ(scheme.IsModified(), 1);

  // The consumers' page: a radiator whose dialog is cancelled goes again; a floor-heating manifold
  // without the heating desktop module's manifolds gets the default record.
  scheme.Settings.PageInd = 1;
  assistant->SendMessage(2355);  // refresh: the stored page is shown
  {
    ui::ScriptedHost host;  // the radiator dialog is cancelled when it first idles
    ui::Drag(AssistentModuleDescendant(assistant->m_hWnd, 5000), ui::POINT{18, 18}, target,
             ui::POINT{18, 18});
    ui::PumpMessages();
    EXPECT_EQ(host.modalCaptions, std::vector<std::string>{"Heizkörper"});
  }
  const SchemaData::tSymbol* boiler =
      scheme.FindSymbolPtr(SchemaData::tSymbolPos(0, 0, SchemaData::kRight, 0));
  ASSERT_TRUE(boiler);
  EXPECT_EQ(boiler->BlockName, "X_KESSEL_GAS");
  ui::Drag(AssistentModuleDescendant(assistant->m_hWnd, 5002), ui::POINT{18, 18}, target, ui::POINT{18, 18});
  ui::PumpMessages();
  const SchemaData::tSymbol* manifold =
      scheme.FindSymbolPtr(SchemaData::tSymbolPos(0, 0, SchemaData::kRight, 0));
  ASSERT_TRUE(manifold);
  EXPECT_EQ(manifold->BlockName, "FHManifold");
  EXPECT_EQ(manifold->Extra.size(), 224u);

  // The docked scheme options of the scheme's net type, applied as the desktop's settings view does.
  std::unique_ptr<CModelessDialog> options(vx->OpenSchemeOptions(scheme, &part));
  ASSERT_TRUE(options);
  options->SendMessage(2359);
  ui::HWND distance = ui::GetDlgItem(options->m_hWnd, 2717);
  ui::SetFocus(distance);
  ui::SendMessage(distance, ui::EM_SETSEL, 0, -1);
  ui::TypeText("1,25");
  ui::PumpMessages();
  options->SendMessage(2360);
  EXPECT_DOUBLE_EQ(scheme.Settings.SymbolDist, 1.25);
  options.reset();
  storeys.reset();
  assistant.reset();
  part.DestroyWindow();
  vx->RegisterModule(nullptr, CStrangSchema::kHeating);
  const std::string key = "Software\\Firma\\Profil\\Settings\\SchemeCad12\\Dialogs";
  EXPECT_TRUE(os::RegGetValue(os::HKEY_CURRENT_USER, key, "DlgSchemaAssistent_WndPos"));
  EXPECT_FALSE(os::RegKeyExists(os::HKEY_CURRENT_USER, key + "\\DlgSymbolToolbar"));
  quitHost();  // quit and unload
  EXPECT_TRUE(os::RegKeyExists(os::HKEY_CURRENT_USER, key + "\\DlgSymbolToolbar"));
}

template <typename Function>
Function AssistentModuleCall(os::HMODULE module, const char* name) {
  return reinterpret_cast<Function>(os::GetProcAddress(module, name));
}

// A heating desktop module that keeps the texts written to its elements.
class AssistentTextDesk : public schemetest::HeatingDeskDouble {
 public:
  using HeatingDeskDouble::HeatingDeskDouble;
  void SetElementText(int id, const std::string& text) override { texts.emplace_back(id, text); }
  std::vector<std::pair<int, std::string>> texts;
};

// The two installed modules as the desktop program has them: SchemeCad loaded by the CAD host,
// PotableCad started as the host starts it, a catalogue list whose drinking-water symbol catalogue
// knows the scheme's wash-basin, the drinking-water desktop module's object registered with SchemeCad.
class AssistentComponentModule : public schemetest::SchemeSettingsTest {
 protected:
  void SetUp() override {
    SchemeSettingsTest::SetUp();
    ostest::Touch(
        dir_ / "Schema.tec",
        "#NUM 1\n#BLK S_76\n#BEZ Waschtisch\n#TYP Verbraucher\n#QKW 0.07\n#QWW 0.07\n#PMN 1000\n#END\n");
    ostest::Touch(dir_ / "desktop.info",
                  "[DESKTOP_INFO]\nVERSION:1\n[KATALOG]\nID:TW_SCHEMA\nNAME:Schema\nPFAD:" + dir_.path() +
                      "\nARTEN:TEC_TW\nTecFile_TW:Schema.tec\n[ENDE_KATALOG]\n[ENDE_DESKTOP_INFO]\n");
    ASSERT_NO_FATAL_FAILURE(schemetest::LoadInstalledSchemeCad(vx_, quitHost_));
    CVxRnModuleExports* exports = nullptr;
    ASSERT_NO_FATAL_FAILURE(schemetest::StartInstalledCadModule(POTABLECAD_MODULE, potableEntry_, exports));
    ASSERT_TRUE(mvkCatalogManager::getInstance()->init(dir_ / "desktop.info", "", {}));
    desk_ = std::make_unique<AssistentModuleDesk>(exports);
    vx_->RegisterModule(desk_.get(), CStrangSchema::kSanitary);

    ASSERT_TRUE(windows_.Create());
    schemetest::ChooseMenuKeyword(host_, pick_);
  }
  void TearDown() override {
    assistant_.reset();
    windows_.Destroy();
    if (vx_) {
      vx_->RegisterModule(nullptr, CStrangSchema::kSanitary);
      vx_->RegisterModule(nullptr, CStrangSchema::kHeating);
    }
    desk_.reset();
    if (potableEntry_) {
      EXPECT_EQ(potableEntry_(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
    }
    mvkCatalogManager::getInstance()->close();
    if (quitHost_) quitHost_();
    SchemeSettingsTest::TearDown();
  }
  // A heating scheme of one riser with supply and return in one storey, the heating desktop module
  // registered as the desktop registers it (until the test ends).
  void HeatingScheme() {
    heatingDesk_ = std::make_unique<AssistentTextDesk>(&heating_);
    vx_->RegisterModule(heatingDesk_.get(), CStrangSchema::kHeating);
    scheme_.New(CStrangSchema::kHeating);
    scheme_.InsertStrang(0);
    for (const char* key : {"VL", "RL"}) scheme_.GetStrangData(0).MediumKeys.Add(key);
    scheme_.InsertStorey(0);
  }
  // The assistant of the scheme and its first cell right of the riser.
  ui::HWND OpenAssistant() {
    assistant_.reset(vx_->OpenSchemeAssistant(scheme_, &windows_.part));
    if (!assistant_) return nullptr;
    ui::ShowWindow(assistant_->m_hWnd, ui::SW_SHOW);
    return schemetest::InstalledAssistantCell(assistant_->m_hWnd, 1);
  }
  int ModelSpaceCount() {
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    return static_cast<int>(space->entityIds().size());
  }

  schemetest::InstalledDesktopWindows windows_;
  ui::ScriptedHost host_;
  std::string pick_;
  CVxUiInterface* vx_ = nullptr;
  void (*quitHost_)() = nullptr;
  int (*potableEntry_)(int, void*) = nullptr;
  std::unique_ptr<AssistentModuleDesk> desk_;
  schemetest::HeatingExportsDouble heating_;
  std::unique_ptr<AssistentTextDesk> heatingDesk_;
  CStrangSchema scheme_;
  std::unique_ptr<CModelessDialog> assistant_;
};

// "Bauteildaten..." on a wash-basin of a drinking-water scheme: the symbol is drawn for the moment,
// the drinking-water module's dialog edits it, the data come back as the symbol's component text and
// the drawn entities go again. The next edit starts from that text.
TEST_F(AssistentComponentModule, ComponentDataAreEditedInTheDrinkingWaterModule) {
  scheme_.New(CStrangSchema::kSanitary);
  scheme_.InsertStrang(0);
  for (const char* key : {"TWK", "TWW"}) scheme_.GetStrangData(0).MediumKeys.Add(key);
  scheme_.InsertStorey(0);
  scheme_.GetStrangSide(SchemaData::tSymbolPos(0, 0, SchemaData::kRight, 0))
      .GetSymbol(0)
      .SetBlockName("S_76");
  ui::HWND cell = OpenAssistant();
  ASSERT_TRUE(cell);
  const int entities = ModelSpaceCount();

  std::string shown;
  host_.Then([&](ui::HWND d) {
    shown = ui::GetWindowText(ui::GetDlgItem(d, 21093));
    ui::SetFocus(ui::GetDlgItem(d, 21093));
    ui::SetWindowText(ui::GetDlgItem(d, 21093), "0.25");
  });
  host_.Then([](ui::HWND d) { ui::Click(ui::GetDlgItem(d, ui::IDOK)); });
  pick_ = "NetCalcProps";
  ui::SendMessage(cell, ui::BM_CLICK);
  ui::PumpMessages();
  EXPECT_EQ(shown, "0.07");
  const SchemaData::tSymbol& symbol = scheme_.GetSymbol(SchemaData::tSymbolPos(0, 0, SchemaData::kRight, 0));
  // The consumer's record of the drinking-water module, as ':'-separated leaves.
  EXPECT_NE(symbol.xData.find("1001:MVK_TW_BT"), std::string::npos) << symbol.xData;
  EXPECT_EQ(scheme_.IsModified(), 1);
  EXPECT_EQ(ModelSpaceCount(), entities);

  host_.Then([&](ui::HWND d) {
    shown = ui::GetWindowText(ui::GetDlgItem(d, 21093));
    ui::Click(ui::GetDlgItem(d, ui::IDCANCEL));
  });
  const std::string text = symbol.xData;
  ui::SendMessage(cell, ui::BM_CLICK);
  ui::PumpMessages();
  EXPECT_EQ(shown, "0.25");
  EXPECT_EQ(symbol.xData, text);
  EXPECT_EQ(ModelSpaceCount(), entities);
}

}  // namespace

namespace {

// "Bauteildaten..." and "Pumpendaten..." on a heat generator of a heating scheme, the heating module's
// exports object registered with the installed module as the heating desktop module registers it: the
// generator is drawn exploded, its body carries the data; a generator without data gets the riser's
// temperatures first; the pump's data go to the pump drawn in it. The drawing is as it was afterwards.
TEST_F(AssistentComponentModule, HeatGeneratorAndPumpDataAreEditedInTheHeatingModule) {
  schemetest::HeatingExportsDouble& heating = heating_;
  HeatingScheme();
  SchemaData::tStrangData& riser = scheme_.GetStrangData(0);
  riser.VLTemp = 70;
  riser.RLTemp = 50;
  const SchemaData::tSymbolPos at(0, 0, SchemaData::kRight, 0);
  SchemaData::tSymbol& generator = scheme_.GetStrangSide(at).GetSymbol(0);
  generator.SetBlockName("X_KESSEL_GAS");
  SchemaData::tSymbol pump;
  pump.SetBlockName("H_PUMPE");
  pump.xData = "[]\r\n1001:MARVEK\r\n1000:Pumpe alt\r\n[ENDE_]\r\n";
  generator.SetSubElement(pump);
  ui::HWND cell = OpenAssistant();
  ASSERT_TRUE(cell);
  addRegApp("MARVEK");
  const int entities = ModelSpaceCount();
  std::vector<std::string> carried;  // the text data on the edited entity
  heating.onEdit = [&](cad::ObjectId id) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    for (const cad::ResItem& item : cad::itemsFromChain(entity ? entity->xData().get() : nullptr))
      if (item.restype == 1000) carried.push_back(std::get<std::string>(item.value));
  };
  auto answer = [&](const char* text) {
    heating.answer = std::make_unique<CNode>();
    heating.answer->AddLeaf("1001", "MARVEK");
    heating.answer->AddLeaf("1000", text);
  };

  struct Step {
    const char* pick;
    const char* answer;  // null: the dialog is cancelled
    std::vector<std::string> calls;
    std::vector<std::string> carried;
    std::string generatorText;  // what the symbols hold afterwards
    std::string pumpText;
  };
  const Step steps[] = {
      {"NetCalcProps",
       "Kessel 24 kW",
       {"boiler H_KESSEL 70/50", "edit H_KESSEL"},
       {},
       "Kessel 24 kW",
       "Pumpe alt"},
      {"NetCalcProps", nullptr, {"edit H_KESSEL"}, {"Kessel 24 kW"}, "Kessel 24 kW", "Pumpe alt"},
      {"PumpProps", "Pumpe neu", {"edit H_PUMPE"}, {"Pumpe alt"}, "Kessel 24 kW", "Pumpe neu"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.pick);
    heating.calls.clear();
    carried.clear();
    if (step.answer) answer(step.answer);
    pick_ = step.pick;
    ui::SendMessage(cell, ui::BM_CLICK);
    ui::PumpMessages();
    EXPECT_EQ(heating.calls, step.calls);
    EXPECT_EQ(carried, step.carried);
    const SchemaData::tSymbol& symbol = scheme_.GetSymbol(at);
    EXPECT_NE(symbol.xData.find(step.generatorText), std::string::npos) << symbol.xData;
    ASSERT_TRUE(symbol.SubElements);
    EXPECT_NE(symbol.SubElements->Symbols[0].xData.find(step.pumpText), std::string::npos);
    EXPECT_EQ(ModelSpaceCount(), entities);
  }
}

}  // namespace

namespace {

// The manifold record a drawn manifold carries, renamed in place as the heating module's dialog does.
void AssistentRenameManifold(cad::ObjectId id, const char* name) {
  cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForWrite);
  if (!entity) return;
  std::vector<cad::ResItem> items = cad::itemsFromChain(entity->xData("MARVEK").get());
  cad::Bytes bytes;
  std::erase_if(items, [&](const cad::ResItem& item) {
    if (item.restype != 1004) return false;
    const auto& chunk = std::get<cad::Bytes>(item.value);
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return true;
  });
  FHManifoldRecord record;
  if (!record.FromBytes(bytes)) return;
  schemerecord::setText(record.name, name);
  const std::vector<uint8_t> renamed = record.ToBytes();
  for (size_t at = 0; at < renamed.size(); at += 127)
    items.push_back(
        {1004, cad::Bytes(renamed.begin() + at, renamed.begin() + std::min(renamed.size(), at + 127))});
  entity->setXData(cad::chainFromItems(items).get());
}

// "Bauteildaten..." on a floor-heating manifold linked to an element: the record the heating module left
// on the drawn block comes back into the symbol and its name goes to the element.
TEST_F(AssistentComponentModule, ALinkedManifoldTakesItsRecordBackAndNamesItsElement) {
  schemetest::HeatingExportsDouble& heating = heating_;
  HeatingScheme();
  const SchemaData::tSymbolPos at(0, 0, SchemaData::kRight, 0);
  SchemaData::tSymbol& manifold = scheme_.GetStrangSide(at).GetSymbol(0);
  manifold.SetBlockName("FHManifold");
  manifold.Pin = 7;
  FHManifoldRecord record;
  record.circuits = 4;
  schemerecord::setText(record.name, "alt");
  manifold.Extra = record.ToBytes();
  ui::HWND cell = OpenAssistant();
  ASSERT_TRUE(cell);
  const int entities = ModelSpaceCount();
  heating.onEdit = [](cad::ObjectId id) { AssistentRenameManifold(id, "Verteiler OG"); };
  heating.answer = std::make_unique<CNode>();
  heating.answer->AddLeaf("1001", "MARVEK");
  pick_ = "NetCalcProps";
  ui::SendMessage(cell, ui::BM_CLICK);
  ui::PumpMessages();
  EXPECT_EQ(heating.calls, std::vector<std::string>{"edit FBHVVL04"});
  EXPECT_EQ(heatingDesk_->texts, (std::vector<std::pair<int, std::string>>{{7, "Verteiler OG"}}));
  FHManifoldRecord back;
  ASSERT_TRUE(back.FromBytes(scheme_.GetSymbol(at).Extra));
  EXPECT_EQ(schemerecord::text(back.name), "Verteiler OG");
  EXPECT_EQ(back.circuits, 4);
  EXPECT_EQ(ModelSpaceCount(), entities);
}

}  // namespace
