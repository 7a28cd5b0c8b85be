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
#include "ui/Paint.h"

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
  ASSERT_TRUE(part.CreateEx(0, "Frame", "DesktopPartWnd", ui::WS_OVERLAPPED | ui::WS_VISIBLE,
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
