// The gas scheme options as the desktop gas module reaches them: the installed SchemeCad loaded by the
// CAD host, the installed FuelNetCad started as the host starts it, its exports object registered for
// the gas net type. "Konfiguration..." runs the gas module's configuration dialog on the options'
// working copy; the scheme is stored and read back, and the desktop hands the read text to the module.
#include "BqRnModuleExports.h"
#include "DlgSchemaOptions.h"
#include "InstalledModules.h"
#include "MarvekVars.h"
#include "ModelessDialog.h"
#include "ProNode.h"
#include "SchemeFixture.h"
#include "StrangSchema.h"
#include "StrangSchemaIO.h"
#include "VxRnModuleExports.h"
#include "VxUiInterface.h"
#include "modelcore/AppDbx.h"
#include "modelcore/CatalogManager.h"
#include "os/Module.h"
#include "ui/Controls.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using SchemaData::tSchemeSettings;

// The configuration dialog's calculation page.
constexpr int kGasOptionsRecalcMat = 21052;
constexpr int kGasOptionsZulDruckverlust = 30093;
constexpr int kGasOptionsWmax = 30094;
// The options' "Konfiguration..." button.
constexpr int kGasOptionsConfig = 2697;

// The control anywhere below the window (the page lies inside its section).
ui::HWND GasOptionsControl(ui::HWND window, int id) {
  if (ui::HWND direct = ui::GetDlgItem(window, id)) return direct;
  for (ui::HWND child = ui::GetWindow(window, ui::GW_CHILD); child;
       child = ui::GetWindow(child, ui::GW_HWNDNEXT))
    if (ui::HWND inner = GasOptionsControl(child, id)) return inner;
  return nullptr;
}

// The nine calculation settings the desktop keeps, as the drawing stores them, in the text's order.
constexpr const char* kGasOptionsKeys[] = {
    "GAS_GSABGLEICH", "GAS_RECALCMAT",       "GAS_RECALCEDIT",          "GAS_WMAX",
    "GAS_USEWMAX",    "GAS_LEISTUNGANZEIGE", "GAS_DRUCKVERLUSTANZEIGE", "GAS_EINZELWIDERSTANDANZEIGE",
    "GAS_ZULDP"};

std::vector<std::string> GasOptionsFields(const std::string& text) {
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == ':')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

class GasOptionsModule : public schemetest::SchemeSettingsTest {
 protected:
  void SetUp() override {
    SchemeSettingsTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(schemetest::LoadInstalledSchemeCad(vx_, quitHost_));
    ASSERT_NO_FATAL_FAILURE(schemetest::StartInstalledCadModule(FUELNETCAD_MODULE, gasEntry_, exports_));
    ASSERT_EQ(gasEntry_(MvkAppDbx::kLoadDwgMsg, nullptr), 0);  // the fixture's drawing, now a gas drawing
    ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));  // as the host does
    desk_ = std::make_unique<schemetest::InstalledModuleDesk>(exports_);
    vx_->RegisterModule(desk_.get(), CStrangSchema::kGas);
    ASSERT_TRUE(part_.CreateEx(0, "Frame", "DesktopPartWnd", ui::WS_POPUP | ui::WS_VISIBLE,
                               ui::RECT{0, 0, 1400, 1000}, nullptr, 0));
  }
  void TearDown() override {
    part_.DestroyWindow();
    if (vx_) vx_->RegisterModule(nullptr, CStrangSchema::kGas);
    desk_.reset();
    if (gasEntry_) {
      EXPECT_EQ(gasEntry_(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
    }
    mvkCatalogManager::getInstance()->close();
    if (quitHost_) quitHost_();
    SchemeSettingsTest::TearDown();
  }
  // The docked options of the scheme, "Konfiguration..." clicked with the dialog answered by the script,
  // then applied as the desktop's settings view applies them.
  void Configure(CStrangSchema& scheme, const std::function<void(ui::HWND)>& answer) {
    std::unique_ptr<CModelessDialog> options(vx_->OpenSchemeOptions(scheme, &part_));
    ASSERT_TRUE(options);
    options->SendMessage(CDlgSchemaOptionsBase::kMsgReload);
    ui::HWND button = ui::GetDlgItem(options->m_hWnd, kGasOptionsConfig);
    ASSERT_TRUE(button);
    bool asked = false;
    {
      ui::ScriptedHost host;
      host.Then([&](ui::HWND modal) {
        asked = true;
        answer(modal);
        ui::Click(ui::GetDlgItem(modal, ui::IDOK));
      });
      ui::Click(button);
      ui::PumpMessages();
    }
    EXPECT_TRUE(asked);
    options->SendMessage(CDlgSchemaOptionsBase::kMsgApply);
  }
  // What the desktop gas module hands the module at a project's load.
  void LoadProjectSettings(const tSchemeSettings& settings) {
    exports_->SetCalcSettings(settings.ModuleConfig);
    exports_->SetDeactivatedPipes(settings.MaterialList, settings.DeactivatedList);
    exports_->SetDefaultPipeSeries(true, settings.MatIndStarr);
    exports_->SetDefaultPipeSeries(false, settings.MatIndFlex);
    exports_->SetCatalog(settings.CatId, settings.CatId);
  }
  // The nine settings of the drawing's gas container, as the module stores them with the drawing.
  std::vector<double> ContainerFields() {
    EXPECT_EQ(gasEntry_(MvkAppDbx::kSaveMsg, nullptr), 0);
    std::vector<double> values;
    for (const char* key : kGasOptionsKeys) {
      double value = -1;
      int flag = -1;
      if (!vars_->getDouble(key, &value, kVarsDrawing) && vars_->getInt(key, &flag, kVarsDrawing))
        value = flag;
      values.push_back(value);
    }
    return values;
  }

  // The installation's catalogues.
  ostest::EnvVar common_{"MVK_PROGRAM_FILES_COMMON", MVK_COMMON_DIR};
  CVxUiInterface* vx_ = nullptr;
  CVxRnModuleExports* exports_ = nullptr;
  void (*quitHost_)() = nullptr;
  int (*gasEntry_)(int, void*) = nullptr;
  std::unique_ptr<schemetest::InstalledModuleDesk> desk_;
  ui::CWnd part_;
};

struct GasOptionsStore {
  const char* name;
  // Writes the scheme where the program keeps it and reads it back into the second.
  std::function<bool(CStrangSchema&, CStrangSchema&, const std::string&)> roundTrip;
};

// The scheme file, and the project node the desktop module writes into its project file.
const GasOptionsStore kGasOptionsStores[] = {
    {"scheme file",
     [](CStrangSchema& scheme, CStrangSchema& back, const std::string& folder) {
       const std::string path = folder + "/Gas.sch";
       return scheme.WriteToFile(path) && back.ReadFromFile(path) == CStrangSchema::kRead;
     }},
    {"project node",
     [](CStrangSchema& scheme, CStrangSchema& back, const std::string& folder) {
       const std::string path = folder + "/Gas.pro";
       CProNodeBase root("Modulerweiterung");
       if (!StrangSchemaIO::AddSettingsNode(&root, scheme.Settings) || !root.SaveFile(path, false, true))
         return false;
       ProNodePtr loaded = ProNodeLoadFile(path, false);
       return loaded && StrangSchemaIO::ReadSettingsNode(loaded->FindNode("Settings"), back.Settings);
     }},
};

// A switch and a value changed in the gas module's dialog reach the scheme's settings; stored and read
// back, they are what the desktop hands to the module at the project's load, and the module's container
// takes them over. The dialog opened again shows them, and OK without a change leaves the scheme alone.
TEST_F(GasOptionsModule, TheGasSwitchesSurviveStoringTheScheme) {
  for (const GasOptionsStore& store : kGasOptionsStores) {
    SCOPED_TRACE(store.name);
    CStrangSchema scheme;
    scheme.New(CStrangSchema::kGas);
    scheme.Settings.ModuleConfig = "0:1:1:1:6:0:0:0:300";
    scheme.Settings.CatId = "GAS_KATALOG";
    const std::string before = scheme.Settings.ModuleConfig;
    scheme.Modified = 0;
    Configure(scheme, [](ui::HWND modal) {
      ui::HWND recalc = GasOptionsControl(modal, kGasOptionsRecalcMat);
      ui::HWND loss = GasOptionsControl(modal, kGasOptionsZulDruckverlust);
      ASSERT_TRUE(recalc && loss);
      EXPECT_EQ(ui::SendMessage(recalc, ui::BM_GETCHECK), ui::BST_CHECKED);
      ui::Click(recalc);
      ui::SetWindowText(loss, "250");
      ui::HWND speed = GasOptionsControl(modal, kGasOptionsWmax);
      ASSERT_TRUE(speed);
      ui::SetWindowText(speed, "7,5");  // as a German user types it
    });
    const std::string edited = scheme.Settings.ModuleConfig;
    EXPECT_EQ(scheme.IsModified(), 1);
    const std::vector<std::string> fields = GasOptionsFields(edited);
    ASSERT_EQ(fields.size(), 9u) << edited;
    EXPECT_EQ(fields[1], "0") << edited;
    EXPECT_EQ(std::stod(fields[8]), 250.0) << edited;
    EXPECT_EQ(std::stod(fields[4]), 7.5) << edited;
    for (std::size_t i : {0u, 2u, 3u, 5u, 6u, 7u})
      EXPECT_EQ(fields[i], GasOptionsFields(before)[i]) << edited;

    CStrangSchema back;
    back.New(CStrangSchema::kGas);
    ASSERT_TRUE(store.roundTrip(scheme, back, dir_.path()));
    EXPECT_EQ(back.Settings.ModuleConfig, edited);

    // Another project's settings and catalogue first: the container must take the read ones over.
    tSchemeSettings other = scheme.Settings;
    other.ModuleConfig = before;
    other.CatId = "RN_USER";
    LoadProjectSettings(other);
    LoadProjectSettings(back.Settings);
    const std::vector<double> container = ContainerFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
      EXPECT_EQ(container[i], std::stod(fields[i])) << kGasOptionsKeys[i];

    back.Modified = 0;
    Configure(back, [](ui::HWND modal) {
      ui::HWND recalc = GasOptionsControl(modal, kGasOptionsRecalcMat);
      ui::HWND loss = GasOptionsControl(modal, kGasOptionsZulDruckverlust);
      ASSERT_TRUE(recalc && loss);
      EXPECT_EQ(ui::SendMessage(recalc, ui::BM_GETCHECK), 0);
      EXPECT_EQ(std::stod(ui::GetWindowText(loss)), 250.0);
      EXPECT_EQ(std::stod(ui::GetWindowText(GasOptionsControl(modal, kGasOptionsWmax))), 7.5);
    });
    EXPECT_EQ(back.Settings.ModuleConfig, edited);
    EXPECT_EQ(back.IsModified(), 0);
  }
}

}  // namespace
