#include "../../cadframework/tests/ExportsTestModule.h"
#include "BqRnModuleExports.h"
#include "ModelessDialog.h"
#include "SchemeFixture.h"
#include "StrangSchema.h"
#include "VxUiInterface.h"
#include "gfx/Image.h"
#include "modelcore/AppDbx.h"
#include "os/Module.h"
#include "os/Registry.h"
#include "ui/DialogUtils.h"
#include "ui/Host.h"
#include "ui/Paint.h"
#include "ui/Wnd.h"

#include <algorithm>
#include <memory>

namespace {

// A heating desktop module's object as a desktop module registers it with the installed module.
class AssistentModuleDesk : public CBqRnModuleExports {
 public:
  using CBqRnModuleExports::CBqRnModuleExports;
  int SelectProjectElement() override { return 0; }
  int ShowElement(int) override { return 0; }
  std::string& GetProjectPath(std::string& path) override { return path = "/Projekte/Haus.pro"; }
  std::string GetPrintLayoutFolder() override { return {}; }
};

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
  // The grid's bottom row holds the first ids, left to right; the riser column is its middle.
  auto topOf = [&](int id) {
    ui::RECT rect{};
    ui::HWND button = ui::GetDlgItem(assistant->m_hWnd, id);
    if (button) ui::GetWindowRect(button, rect);
    return button ? rect.top : -1;
  };
  int columns = 0;
  while (columns < 500 && topOf(6000) >= 0 && topOf(6000 + columns) == topOf(6000)) ++columns;
  ui::HWND target = ui::GetDlgItem(assistant->m_hWnd, 6000 + columns / 2 + 1);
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
    ui::Drag(AssistentModuleDescendant(assistant->m_hWnd, 5000), ui::POINT{18, 18}, target, ui::POINT{18, 18});
    ui::PumpMessages();
    EXPECT_EQ(host.modalCaptions, std::vector<std::string>{"Heizkörper"});
  }
  const SchemaData::tSymbol* boiler = scheme.FindSymbolPtr(SchemaData::tSymbolPos(0, 0, SchemaData::kRight, 0));
  ASSERT_TRUE(boiler);
  EXPECT_EQ(boiler->BlockName, "X_KESSEL_GAS");
  ui::Drag(AssistentModuleDescendant(assistant->m_hWnd, 5002), ui::POINT{18, 18}, target, ui::POINT{18, 18});
  ui::PumpMessages();
  const SchemaData::tSymbol* manifold = scheme.FindSymbolPtr(SchemaData::tSymbolPos(0, 0, SchemaData::kRight, 0));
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

}  // namespace
