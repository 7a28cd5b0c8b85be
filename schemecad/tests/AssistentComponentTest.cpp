/*
 * Runs the installed SchemeCad and PotableCad modules together and checks that a wash-basin's
 * component data travel from the scheme assistant to the drinking-water dialog and back. The
 * fixture loads SchemeCad through the CAD host and starts PotableCad through its entry point, then
 * joins them by registering a desk object that carries PotableCad's exports. A scripted host picks
 * the menu entry and answers the dialogs. The result is read from the symbol's xData and from the
 * number of entities in model space. Start-up order matters throughout, and TearDown releases
 * things roughly in reverse.
 */
#include "BqRnModuleExports.h"
#include "CmdLineInput.h"
#include "ModelessDialog.h"
#include "SchemeFixture.h"
#include "StrangSchema.h"
#include "VxRnModuleExports.h"
#include "VxUiInterface.h"
#include "modelcore/AppDbx.h"
#include "modelcore/CatalogManager.h"
#include "os/Module.h"
#include "ui/App.h"
#include "ui/Host.h"
#include "ui/Menu.h"
#include "ui/Wnd.h"

#include <memory>
#include <string>
#include <vector>

using namespace SchemaData;

namespace {

// The drinking-water desktop module's object: the pointer to the CAD module's exports object first.
class ComponentDesk : public CBqRnModuleExports {
 public:
  using CBqRnModuleExports::CBqRnModuleExports;
  int SelectProjectElement() override { return 0; }
  int ShowElement(int) override { return 0; }
  // Fills the caller's string and returns a reference to that same string, as the interface
  // demands.
  std::string& GetProjectPath(std::string& path) override { return path = "/Projekte/Haus.pro"; }
  std::string GetPrintLayoutFolder() override { return {}; }
};

// Looks up a function of the host runner by name. The caller gives the full pointer type, and
// nothing checks it against the real signature, so a wrong type compiles and fails only when
// called. The static handle exists once for each pointer type used.
template <typename Function>
Function ComponentHostCall(const char* name) {
  static const os::HMODULE host = os::LoadLibrary(SCHEMECAD_HOSTRUNNER);
  return reinterpret_cast<Function>(os::GetProcAddress(host, name));
}

// Same lookup for a module that is already loaded. A missing name gives a null pointer, which is
// why SetUp asserts the pointers before calling through them.
template <typename Function>
Function ComponentModuleCall(os::HMODULE module, const char* name) {
  return reinterpret_cast<Function>(os::GetProcAddress(module, name));
}

// The two installed modules as the desktop program has them: SchemeCad loaded by the CAD host,
// PotableCad started as the host starts it, a catalogue list whose drinking-water symbol catalogue
// knows the scheme's wash-basin, the drinking-water desktop module's object registered with SchemeCad.
class AssistentComponentModule : public schemetest::SchemeSettingsTest {
 protected:
  void SetUp() override {
    SchemeSettingsTest::SetUp();
    // The catalogue file names block S_76, the same block the test puts into the scheme. Both
    // flows are 0.07, the value the dialog is expected to show at first.
    ostest::Touch(
        dir_ / "Schema.tec",
        "#NUM 1\n#BLK S_76\n#BEZ Waschtisch\n#TYP Verbraucher\n#QKW 0.07\n#QWW 0.07\n#PMN 1000\n#END\n");
    ostest::Touch(dir_ / "desktop.info",
                  "[DESKTOP_INFO]\nVERSION:1\n[KATALOG]\nID:TW_SCHEMA\nNAME:Schema\nPFAD:" + dir_.path() +
                      "\nARTEN:TEC_TW\nTecFile_TW:Schema.tec\n[ENDE_KATALOG]\n[ENDE_DESKTOP_INFO]\n");
    auto initHost = ComponentHostCall<bool (*)(bool)>("initHostRunner");
    auto tellKey = ComponentHostCall<void (*)(const char*, const char*)>("setModuleRegistryKey");
    auto load = ComponentHostCall<os::HMODULE (*)(const char*)>("loadCadModule");
    quitHost_ = ComponentHostCall<void (*)()>("uninitHostRunner");
    ASSERT_TRUE(initHost && tellKey && load && quitHost_);
    ASSERT_TRUE(initHost(true));
    // The names are told before SchemeCad is loaded, so the module finds them from its start.
    tellKey("Firma", "Profil");
    os::HMODULE scheme = load(SCHEMECAD_MODULE);
    ASSERT_TRUE(scheme);
    // The exported symbol is the mangled C++ name of CVxUiInterface::GetImplPtr(). Going through
    // the library handle gives the interface object of the loaded module.
    auto implPtr = ComponentModuleCall<CVxUiInterface* (*)()>(scheme, "_ZN14CVxUiInterface10GetImplPtrEv");
    auto schemeLanguage = ComponentModuleCall<void (*)(int, const char*)>(scheme, "initLanguage");
    ASSERT_TRUE(implPtr && schemeLanguage);
    schemeLanguage(0, "de");
    vx_ = implPtr();

    // GetModuleHandle only finds a library that is already in the process, so Toolshelf has to
    // have come in with the modules loaded before.
    auto common =
        ComponentModuleCall<void (*)(int, const char*)>(os::GetModuleHandle("Toolshelf.so"), "initLanguage");
    ASSERT_TRUE(common);
    common(0, "de");
    os::HMODULE potable = os::LoadLibrary(POTABLECAD_MODULE);
    ASSERT_TRUE(potable);
    potableEntry_ = ComponentModuleCall<int (*)(int, void*)>(potable, "acrxEntryPoint");
    auto exports = ComponentModuleCall<CVxRnModuleExports* (*)()>(potable, "GetImplPtr");
    auto potableLanguage = ComponentModuleCall<void (*)(int, const char*)>(potable, "initLanguage");
    ASSERT_TRUE(potableEntry_ && exports && potableLanguage);
    ASSERT_EQ(potableEntry_(MvkAppDbx::kInitAppMsg, nullptr), 0);
    potableLanguage(0, "de");
    // The catalogue list is read after PotableCad has started, and from the two files written at
    // the top of SetUp.
    ASSERT_TRUE(mvkCatalogManager::getInstance()->init(dir_ / "desktop.info", "", {}));
    desk_ = std::make_unique<ComponentDesk>(exports());
    // From here on SchemeCad reaches the drinking-water module through desk_. The module keeps
    // using the pointer, so desk_ must outlive the registration.
    vx_->RegisterModule(desk_.get(), CStrangSchema::kSanitary);

    // The menus belong to the program's main window.
    ASSERT_TRUE(main_.CreateEx(0, "Frame", "Dirur", ui::WS_OVERLAPPED, ui::RECT{0, 0, 200, 100}, nullptr, 0));
    app_.m_pMainWnd = &main_;
    ASSERT_TRUE(part_.CreateEx(0, "Frame", "DesktopPartWnd", ui::WS_POPUP | ui::WS_VISIBLE,
                               ui::RECT{0, 0, 1400, 1000}, nullptr, 0));
    // Answers a context menu by returning the id of the entry whose keyword is pick_. Menu
    // keywords carry a leading underscore, so "NetCalcProps" matches "_NetCalcProps"; separators
    // have no item data and are skipped. An unmatched pick returns 0, which closes the menu
    // without a choice.
    host_.chooseMenuItem = [this](const ui::PopupMenuRequest& request) {
      for (int i = 0; i < ui::GetMenuItemCount(request.menu); ++i) {
        const auto* item = reinterpret_cast<const CContextMenuItem*>(
            ui::GetMenuItemData(request.menu, static_cast<ui::UINT>(i), ui::MF_BYPOSITION));
        if (item && item->keyword == "_" + pick_) return ui::GetMenuItemID(request.menu, i);
      }
      return ui::UINT(0);
    };
  }
  void TearDown() override {
    // The assistant goes first, since it is a child of part_ and works on scheme_ through the
    // modules released below.
    assistant_.reset();
    part_.DestroyWindow();
    app_.m_pMainWnd = nullptr;
    main_.DestroyWindow();
    // Unregistering comes before desk_.reset(), so SchemeCad never holds a pointer to a destroyed
    // desk. The null checks here and below matter when an assertion ended SetUp early, because
    // TearDown still runs then.
    if (vx_) vx_->RegisterModule(nullptr, CStrangSchema::kSanitary);
    desk_.reset();
    if (potableEntry_) {
      EXPECT_EQ(potableEntry_(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
    }
    mvkCatalogManager::getInstance()->close();
    if (quitHost_) quitHost_();
    SchemeSettingsTest::TearDown();
  }
  // The assistant of the scheme; the grid button right of the riser in the bottom row.
  ui::HWND OpenAssistant() {
    assistant_.reset(vx_->OpenSchemeAssistant(scheme_, &part_));
    if (!assistant_) return nullptr;
    ui::ShowWindow(assistant_->m_hWnd, ui::SW_SHOW);
    auto topOf = [&](int id) {
      ui::RECT rect{};
      ui::HWND button = ui::GetDlgItem(assistant_->m_hWnd, id);
      if (button) ui::GetWindowRect(button, rect);
      return button ? rect.top : -1;
    };
    // Button ids start at 6000 and run along the row, so the columns are counted until a button's
    // top edge differs from the first one's. With 11 columns the riser stands at 6000 + 5 and the
    // returned cell is 6006. The limit of 500 ends the loop if only one row exists.
    int columns = 0;
    while (columns < 500 && topOf(6000) >= 0 && topOf(6000 + columns) == topOf(6000)) ++columns;
    return ui::GetDlgItem(assistant_->m_hWnd, 6000 + columns / 2 + 1);
  }
  int ModelSpaceCount() {
    cad::ObjectPointer<cad::BlockTableRecord> space(db_->modelSpaceId(), cad::OpenMode::kForRead);
    return static_cast<int>(space->entityIds().size());
  }

  ui::CWinApp app_;
  ui::CWnd main_;
  ui::CWnd part_;
  ui::ScriptedHost host_;
  // Keyword of the menu entry to choose, without the underscore. It stays set after a choice, so
  // the second click in the test picks the same entry.
  std::string pick_;
  CVxUiInterface* vx_ = nullptr;
  void (*quitHost_)() = nullptr;
  int (*potableEntry_)(int, void*) = nullptr;
  std::unique_ptr<ComponentDesk> desk_;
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
  scheme_.GetStrangSide(tSymbolPos(0, 0, kRight, 0)).GetSymbol(0).SetBlockName("S_76");
  ui::HWND cell = OpenAssistant();
  ASSERT_TRUE(cell);
  // Taken after the assistant is open, so that only entities left behind by the edit itself could
  // change the number.
  const int entities = ModelSpaceCount();

  std::string shown;
  // The steps given to Then answer the dialog in order, one at a time. The first reads and changes
  // the field, the second presses OK, so the dialog can handle the new text in between.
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
  // A reference into the scheme, not a copy, so the checks after the second edit see the symbol as
  // it is by then.
  const tSymbol& symbol = scheme_.GetSymbol(tSymbolPos(0, 0, kRight, 0));
  // The consumer's record of the drinking-water module, as ':'-separated leaves.
  EXPECT_NE(symbol.xData.find("1001:MVK_TW_BT"), std::string::npos) << symbol.xData;
  EXPECT_EQ(scheme_.IsModified(), 1);
  EXPECT_EQ(ModelSpaceCount(), entities);

  host_.Then([&](ui::HWND d) {
    shown = ui::GetWindowText(ui::GetDlgItem(d, 21093));
    ui::Click(ui::GetDlgItem(d, ui::IDCANCEL));
  });
  // A copy of the text from the first edit. The second dialog is cancelled, so the symbol must
  // still hold exactly this, and the dialog must have opened with 0.25 from it and not with the
  // catalogue's 0.07.
  const std::string text = symbol.xData;
  ui::SendMessage(cell, ui::BM_CLICK);
  ui::PumpMessages();
  EXPECT_EQ(shown, "0.25");
  EXPECT_EQ(symbol.xData, text);
  EXPECT_EQ(ModelSpaceCount(), entities);
}

}  // namespace
