#include "../../cadframework/tests/CadTestDrawing.h"
#include "../../platform/os/tests/TestSupport.h"
#include "InstalledModuleSupport.h"
#include "MarvekVars.h"
#include "PotableCadApp.h"
#include "VxRnModuleExports.h"
#include "modelcore/CatalogManager.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The installed module as the host loads it: the desktop's settings command opens the settings
// dialog from the module's own language module, and OK stores the velocity the user typed.
TEST_F(CadTestDrawing, TheInstalledModuleRunsTheCalculationSettingsDialog) {
  ostest::EnvVar common("MVK_PROGRAM_FILES_COMMON", MVK_COMMON_DIR);
  InstalledPotableModule installed;
  ASSERT_NO_FATAL_FAILURE(installed.start());
  auto [entry, exports] = installed;
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));  // as the host does
  os::RecordingMessageBoxHost boxes;
  ui::ScriptedHost host;
  host.Then([](ui::HWND d) {
    ui::SetWindowText(ui::GetDlgItem(d, 21009), "1.5");
    ui::Click(ui::GetDlgItem(d, ui::IDOK));
  });
  std::string settings;
  exports()->EditCalcSettings(settings);
  EXPECT_EQ(host.modalCaptions, std::vector<std::string>{"Berechnungseinstellungen"});
  MARVEKVARS drawing;
  EXPECT_DOUBLE_EQ(drawing.getDoubleValue("TW_VMAX1", kVarsDrawing), 1.5);
  EXPECT_EQ(entry(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
  mvkCatalogManager::getInstance()->close();
}

// The desktop's calculation through the installed module: without an open catalogue the module says
// so and stays uninitialised; once the host has opened them, the next command initialises the
// manufacturer data under the wait message and registers the reports, and a further one waits no more.
TEST_F(CadTestDrawing, TheInstalledModulesCalculationInitialisesTheManufacturerDataOnce) {
  ostest::EnvVar common("MVK_PROGRAM_FILES_COMMON", MVK_COMMON_DIR);
  InstalledPotableModule installed;
  ASSERT_NO_FATAL_FAILURE(installed.start());
  auto [entry, exports] = installed;
  os::RecordingMessageBoxHost boxes;
  CVxRnModuleExports& desk = *exports();
  desk.Calculate();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text.rfind("Es sind keine Herstellerdaten für Trinkwasser installiert.", 0), 0u)
      << boxes.boxes[0].text;
  EXPECT_EQ(desk.calculated, 0);

  ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));  // as the host does
  ui::ScriptedHost host;
  desk.Calculate();
  // Initialised, the calculation runs: it captures the (empty) drawing.
  ASSERT_EQ(boxes.boxes.size(), 3u);
  EXPECT_EQ(boxes.boxes[2].text, "Auf den Trinkwasser-Layern wurden keine Objekte gefunden.");
  EXPECT_EQ(desk.calculated, 0);
  CArrayEx<VxRnModule::tMainTheme> themes;
  EXPECT_EQ(desk.GetReportThemes(themes), 4);
  desk.Calculate();
  ASSERT_EQ(boxes.boxes.size(), 4u) << "no second initialisation";
  EXPECT_EQ(boxes.boxes[3].text, boxes.boxes[2].text);
  EXPECT_EQ(entry(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
  mvkCatalogManager::getInstance()->close();
}

// The installed module on the installation's shared data, unloaded and the catalogues closed after
// each test.
class InstalledModuleShell : public CadTestDrawing {
 protected:
  void TearDown() override {
    cad::setWorkingDatabase(&db);
    installed.unload();
    mvkCatalogManager::getInstance()->close();
    CadTestDrawing::TearDown();
  }
  ostest::EnvVar common{"MVK_PROGRAM_FILES_COMMON", MVK_COMMON_DIR};
  InstalledPotableModule installed;
  os::RecordingMessageBoxHost boxes;
  cad::Database other;  // a second drawing
};

// The desktop's catalogue combo lists the user catalogue and the installed manufacturer catalogue of
// drinking-water data, each with its database id, and selects the current one.
TEST_F(InstalledModuleShell, TheCatalogueComboListsTheInstalledManufacturerCatalogue) {
  ASSERT_NO_FATAL_FAILURE(installed.start());
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));  // as the host does
  CVxRnModuleExports& desk = *installed.exports();
  ASSERT_TRUE(desk.ReloadSettings());
  ui::CComboBox combo;
  combo.Attach(
      ui::CreateWindowEx(0, "ComboBox", "", ui::WS_CHILD | ui::CBS_DROPDOWNLIST, 0, 0, 100, 200, nullptr, 1));
  desk.FillCatalogCombo(&combo);
  std::vector<std::pair<std::string, std::string>> listed;
  for (int i = 0; i < combo.GetCount(); ++i)
    listed.emplace_back(combo.GetLBText(i), *static_cast<const std::string*>(combo.GetItemDataPtr(i)));
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{{"Benutzerdefiniert", "USER"},
                                                                      {"Corvalt", "CORV"}}));
  EXPECT_TRUE(desk.SetCatalog("CORV", "Corvalt"));
  EXPECT_EQ(desk.FillCatalogCombo(&combo), 1);
  combo.DestroyWindow();
}

// The desktop's reload defines the module's drawing settings in the drawing open now.
TEST_F(InstalledModuleShell, TheDesktopsReloadDefinesTheDrawingSettingsOfTheOpenDrawing) {
  ASSERT_NO_FATAL_FAILURE(installed.start());
  cad::setWorkingDatabase(&other);
  MARVEKVARS drawing;
  int mode = -1;
  std::string distributor = "<missing>";
  ASSERT_FALSE(drawing.getInt("TW_MODE", &mode, kVarsDrawing));
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));  // as the host does
  EXPECT_TRUE(installed.exports()->ReloadSettings());
  EXPECT_TRUE(drawing.getInt("TW_MODE", &mode, kVarsDrawing));
  EXPECT_EQ(mode, 0);
  EXPECT_TRUE(drawing.getString("STDVERTEILER_1988", &distributor, kVarsDrawing));
  EXPECT_EQ(distributor, "");
  EXPECT_DOUBLE_EQ(drawing.getDoubleValue("ZEICHNUNGSEINHEIT", kVarsDrawing), 1.0);
}

}  // namespace
